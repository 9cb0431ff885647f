#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

namespace rz
{

// Replaces the file at path with data: the bytes go to a temporary file beside
// it (temporaryPathFor), are flushed to disk and then renamed over the old
// file, so a reader never sees a half-written file and a failure leaves the
// old one as it was. The temporary file is created readable by its owner only
// and has one fixed name per target, so a save killed midway leaves at most
// one copy, which the next save of the same file removes first. Saves into
// one folder take turns (a lock on the folder), also across processes.
// With ownerOnly the file ends up 0600, also when an older file was more
// open; otherwise it keeps the mode of the file it replaces. On failure
// returns false and puts a reason naming the system's cause into *error (when
// error is not null).
bool writeFileAtomically(const QString& path, QByteArrayView data, bool ownerOnly, QString* error);

enum class CreateResult { Created, AlreadyExists, Failed };

// Creates a file readable by its owner only with the given bytes, the same
// way, but never replaces an existing file: AlreadyExists then, and the file
// is left as it is (someone else created it first).
CreateResult createFileAtomically(const QString& path, QByteArrayView data, QString* error);

// ".<name>.tmp" beside the file.
QString temporaryPathFor(const QString& path);

// Removes what interrupted saves left in a folder: the temporaries of the
// files whose names match one of the patterns (for example "*.ini"). Run at
// start-up for the folders the program owns.
void removeInterruptedSaves(const QString& folder, const QStringList& namePatterns);

// Tests stop a save at a chosen step as if the process were killed there:
// the hook returns true to abandon the save on the spot, leaving the
// temporary file as a killed process would. An empty hook turns it off.
// TemporaryCreated: the copy exists but is empty; BeforeRename: it is complete.
enum class SaveStep { TemporaryCreated, BeforeRename };
void setSaveInterruptionForTest(std::function<bool(SaveStep)> hook);

} // namespace rz
