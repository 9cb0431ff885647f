#include "platform/atomicfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

namespace rz
{

namespace
{

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The rename is only durable once the folder's entry is on disk too.
void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& data, bool ownerOnly, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(
            error,
            QStringLiteral("Cannot create a file in the folder of %1: %2").arg(path, file.errorString()));
    // Narrow the permissions before any byte is written, so a secret is never
    // readable by others, not even in the temporary file.
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return fail(
            error, QStringLiteral("Cannot restrict the permissions of %1: %2").arg(path, file.errorString()));
    }
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write %1 to disk").arg(path));
    }
    if (!file.commit())
        return fail(error, QStringLiteral("Cannot replace %1: %2").arg(path, file.errorString()));
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

} // namespace rz
