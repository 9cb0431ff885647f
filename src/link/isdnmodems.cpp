/*
 * Keeps the modem list by reading the whole file into memory, building the new contents there and
 * writing them back in one go. Changes refuse a file whose size is not a whole number of records,
 * while lookups and name lists still use the whole records in it.
 */
#include "link/isdnmodems.h"

#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>

namespace rz
{

namespace
{

// Missing and Failed stay apart because append and replace start a new list for a missing file;
// doing so after a failed read would overwrite records that are still there.
enum class Read { Ok, Missing, Failed };

Read readWholeFile(const QString& path, QByteArray& data)
{
    data.clear();
    QFile file(path);
    if (!file.exists())
        return Read::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Read::Failed;
    data = file.readAll();
    // readAll() gives no sign of its own when it stops early, so the file's error state decides.
    return file.error() == QFileDevice::NoError ? Read::Ok : Read::Failed;
}

bool isWhole(const QByteArray& data)
{
    // Empty data passes, which lets a missing file begin as an empty list. 4032 bytes are two
    // records; 4100 leave 68 over and fail.
    return data.size() % IsdnModemRecord::Size == 0;
}

QList<IsdnModemRecord> records(const QByteArray& data)
{
    QList<IsdnModemRecord> list;
    // A partial record at the end is left out: of 4100 bytes those at 0 and 2016 are taken.
    for (qsizetype at = 0; at + IsdnModemRecord::Size <= data.size(); at += IsdnModemRecord::Size)
        list.append(IsdnModemRecord::fromBytes(data.mid(at, IsdnModemRecord::Size)));
    return list;
}

QByteArray withoutName(const QByteArray& data, const QByteArray& name)
{
    QByteArray kept;
    for (const IsdnModemRecord& record : records(data))
        if (record.name() != name)
            kept += record.bytes();
    return kept;
}

bool write(const QString& path, const QByteArray& data)
{
    return writeFileAtomically(path, data, false, nullptr);
}

} // namespace

QString isdnModemFile(const QString& folder)
{
    return QDir(folder).filePath("ISDNModems.dat");
}

bool isdnModemAppend(const QString& path, const IsdnModemRecord& record)
{
    QByteArray data;
    const Read read = readWholeFile(path, data);
    if (read == Read::Failed || !isWhole(data))
        return false;
    return write(path, data + record.bytes());
}

// A name that is not in the list still gives true, as the same records are written back.
bool isdnModemDelete(const QString& path, const QByteArray& name)
{
    QByteArray data;
    if (readWholeFile(path, data) != Read::Ok || !isWhole(data))
        return false;
    return write(path, withoutName(data, name));
}

bool isdnModemReplace(const QString& path, const QByteArray& oldName, const IsdnModemRecord& record)
{
    QByteArray data;
    const Read read = readWholeFile(path, data);
    if (read == Read::Failed || !isWhole(data))
        return false;
    // When no record has the old name, this amounts to an append.
    return write(path, withoutName(data, oldName) + record.bytes());
}

int isdnModemCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 size = file.size();
    if (size % IsdnModemRecord::Size != 0)
        return -1;
    return int(size / IsdnModemRecord::Size);
}

bool isdnModemNames(const QString& path, QList<QByteArray>& names)
{
    names.clear();
    QByteArray data;
    if (readWholeFile(path, data) != Read::Ok)
        return false;
    for (const IsdnModemRecord& record : records(data))
        names.append(record.name());
    return true;
}

// On false, `record` keeps what the caller had in it.
bool isdnModemFind(const QString& path, const QByteArray& name, IsdnModemRecord& record)
{
    QByteArray data;
    if (readWholeFile(path, data) != Read::Ok)
        return false;
    for (const IsdnModemRecord& candidate : records(data)) {
        if (candidate.name() == name) {
            record = candidate;
            return true;
        }
    }
    return false;
}

QString isdnModemSetAside(const QString& path)
{
    const QString base = path + ".damaged";
    for (int n = 1; n < 1000; ++n) {
        const QString target = n == 1 ? base : base + "-" + QString::number(n);
        if (QFile::exists(target))
            continue;
        // Only the first free name is tried; a failed rename ends the search.
        return QFile::rename(path, target) ? target : QString();
    }
    return QString();
}

} // namespace rz
