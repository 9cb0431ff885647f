/*
 * Appends bytes to a file object that exists only while the file is open, so a null file_ means
 * closed and write() then does nothing.
 */
#include "monitor/monitorfile.h"

#include "platform/timestamp.h"

#include <QDir>

namespace rz
{

bool MonitorFile::open(const QString& path)
{
    close();
    // Opened in a local and moved over only on success, so a failed open leaves file_ null.
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !file->open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file_ = std::move(file);
    return true;
}

void MonitorFile::write(const QByteArray& bytes)
{
    if (!file_)
        return;
    file_->write(bytes);
    file_->flush();
}

void MonitorFile::close()
{
    if (file_)
        file_->close();
    file_.reset();
}

QByteArray MonitorFile::header(const QByteArray& title, const QDateTime& when)
{
    return "\r\n[" + title + " : " + localTimeStamp(when) + "]\r\n\r\n";
}

QString defaultMonitorFile(const QString& documentsFolder, const QString& name)
{
    return QDir(documentsFolder).filePath(name);
}

} // namespace rz
