#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <memory>

namespace rz
{

// A trace or test-call file: opened for appending, every write flushed at
// once, closed back to nothing so that no later text reaches a closed file.
class MonitorFile
{
  public:
    bool isOpen() const { return file_ != nullptr; }
    // False (and closed) when the file cannot be opened for appending.
    bool open(const QString& path);
    void write(const QByteArray& bytes);
    void close();
    QString path() const { return file_ ? file_->fileName() : QString(); }

    // "\r\n[<title> : <date and time>]\r\n\r\n", the date and time as
    // every file is stamped.
    static QByteArray header(const QByteArray& title, const QDateTime& when);

  private:
    std::unique_ptr<QFile> file_;
};

// The default file of a page, in the documents folder.
QString defaultMonitorFile(const QString& documentsFolder, const QString& name);

} // namespace rz
