#pragma once

#include <QByteArray>
#include <QString>

namespace rz
{

// Replaces the file at path with data: the bytes go to a temporary file in the
// same folder, are flushed to disk and then renamed over the old file, so a
// reader never sees a half-written file and a failure leaves the old one as it
// was. With ownerOnly the file ends up readable and writable by its owner only
// (0600), also when an older file was more open. On failure returns false and
// puts a readable reason into *error (when error is not null).
bool writeFileAtomically(const QString& path, const QByteArray& data, bool ownerOnly, QString* error);

} // namespace rz
