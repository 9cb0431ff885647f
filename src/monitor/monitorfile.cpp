#include "monitor/monitorfile.h"

#include <QDir>
#include <QLocale>

namespace rz
{

bool MonitorFile::open(const QString& path)
{
    close();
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
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + ' ' +
                          locale.toString(when.time(), QLocale::LongFormat);
    return "\r\n[" + title + " : " + stamp.toLocal8Bit() + "]\r\n\r\n";
}

QString defaultMonitorFile(const QString& documentsFolder, const QString& name)
{
    return QDir(documentsFolder).filePath(name);
}

} // namespace rz
