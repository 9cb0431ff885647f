/*
 * Names the port log's place and opens it as a C stream through a POSIX descriptor, which allows
 * control over its permissions.
 */
#include "firmware/serial/portlogfile.h"

#include "platform/userfolders.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz
{

std::string defaultPortLogPath()
{
    return (appDataFolder() + QStringLiteral("Q6wd-com.log")).toStdString();
}

std::FILE* openPortLog(const std::string& path, bool truncate)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).absolutePath());
    // With O_NOFOLLOW the open fails when the last part of the path is a symbolic link.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (truncate ? O_TRUNC : O_APPEND);
    // These permission bits count only for a newly created file; the fchmod below narrows one that
    // already existed.
    const int fd = ::open(path.c_str(), flags, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return nullptr;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    // On success the stream owns the descriptor and fclose closes it; only a failed fdopen leaves
    // it to be closed here.
    std::FILE* file = ::fdopen(fd, truncate ? "wb" : "ab");
    if (!file)
        ::close(fd);
    return file;
}

} // namespace rz
