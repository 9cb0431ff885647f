#pragma once

#include "link/isdnmodemrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace rz
{

// ISDNModems.dat: the ISDN modem list, a plain sequence of 2016-byte records
// without header. Every change rewrites the whole file atomically in its own
// folder, so a failed write leaves the old list as it was.

// The list file in a folder (the application-data folder).
QString isdnModemFile(const QString& folder);

// Adds the record at the end; the file is created when missing. False when
// the file cannot be read or written, or is damaged.
bool isdnModemAppend(const QString& path, const IsdnModemRecord& record);
// Removes every record of that name. False when the file is missing,
// damaged or cannot be written.
bool isdnModemDelete(const QString& path, const QByteArray& name);
// Removes every record named `oldName` and appends `record`, in one write, so
// a changed modem moves to the end and is never lost or doubled.
bool isdnModemReplace(const QString& path, const QByteArray& oldName, const IsdnModemRecord& record);
// 0 when the file cannot be opened, -1 when its size is not a whole number
// of records, else the number of records.
int isdnModemCount(const QString& path);
// The names of all records in file order; false when the file cannot be
// opened. A damaged file gives the names of its whole records.
bool isdnModemNames(const QString& path, QList<QByteArray>& names);
// The first record whose name equals `name` exactly.
bool isdnModemFind(const QString& path, const QByteArray& name, IsdnModemRecord& record);

// A damaged file is not thrown away: it is renamed to a free name beside it
// ("ISDNModems.dat.damaged", then ".damaged-2" ...), so the operator can still
// recover it. Returns the new path, or an empty text when it stays in place.
QString isdnModemSetAside(const QString& path);

} // namespace rz
