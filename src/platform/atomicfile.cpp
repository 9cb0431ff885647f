#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rz
{

namespace
{

std::function<bool(SaveStep)>& interruption()
{
    static std::function<bool(SaveStep)> hook;
    return hook;
}

bool interruptedAt(SaveStep step)
{
    return interruption() && interruption()(step);
}

QString systemCause(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Saves into one folder take turns, so that one save never removes or
// renames the temporary file another one is still writing. The lock goes
// with the descriptor, also when the process is killed.
class FolderLock
{
  public:
    explicit FolderLock(const QByteArray& folder)
        : fd_(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (fd_ < 0)
            error_ = errno;
        // A file system without locks still gets the save, only unguarded.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; }
    // The rename is only durable once the folder's entry is on disk too.
    void sync() const { ::fsync(fd_); }

  private:
    int fd_;
    int error_ = 0;
};

struct Target {
    QString path;
    QByteArray file;
    QByteArray temporary;
    QByteArray folder;
};

Target targetOf(const QString& path)
{
    Target target;
    // A link is followed, so the file it points to is replaced, not the link.
    const QFileInfo info(path);
    const QString real = info.isSymLink() ? info.canonicalFilePath() : QString();
    target.path = path;
    const QString file = real.isEmpty() ? path : real;
    target.file = QFile::encodeName(file);
    target.temporary = QFile::encodeName(temporaryPathFor(file));
    target.folder = QFile::encodeName(QFileInfo(file).absolutePath());
    return target;
}

mode_t processUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    return 022;
}

// The mode the replacing file ends up with: the old file's, or what a newly
// created file would get.
mode_t finalMode(const QByteArray& file, bool ownerOnly)
{
    if (ownerOnly)
        return 0600;
    struct stat old {
    };
    if (::stat(file.constData(), &old) == 0)
        return old.st_mode & 07777;
    return 0666 & ~processUmask();
}

bool writeAll(int fd, QByteArrayView data)
{
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, next, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        next += n;
        left -= n;
    }
    return true;
}

enum class Written { Done, Failed, Abandoned };

// The temporary file, written and flushed, still open: it is widened to its
// final mode only after the rename, so no copy is ever readable by others.
class Temporary
{
  public:
    explicit Temporary(const Target& target) : target_(target) {}
    ~Temporary()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // First removes the copy an interrupted save may have left.
    Written write(QByteArrayView data, QString* error)
    {
        if (::unlink(target_.temporary.constData()) != 0 && errno != ENOENT) {
            fail(error, QStringLiteral("Cannot remove the unfinished copy %1: %2")
                            .arg(QFile::decodeName(target_.temporary), systemCause(errno)));
            return Written::Failed;
        }
        fd_ =
            ::open(target_.temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0) {
            fail(error, QStringLiteral("Cannot create a file in the folder of %1: %2")
                            .arg(target_.path, systemCause(errno)));
            return Written::Failed;
        }
        if (interruptedAt(SaveStep::TemporaryCreated))
            return Written::Abandoned;
        if (!writeAll(fd_, data) || ::fsync(fd_) != 0) {
            const int cause = errno;
            discard();
            fail(error, QStringLiteral("Cannot write %1: %2").arg(target_.path, systemCause(cause)));
            return Written::Failed;
        }
        return interruptedAt(SaveStep::BeforeRename) ? Written::Abandoned : Written::Done;
    }

    // After the rename: the file's own mode, and the close that may still
    // report a late write error.
    bool finish(mode_t mode, QString* error)
    {
        bool ok = mode == 0600 || ::fchmod(fd_, mode) == 0;
        int cause = ok ? 0 : errno;
        if (::close(fd_) != 0 && ok) {
            ok = false;
            cause = errno;
        }
        fd_ = -1;
        return ok || fail(error, QStringLiteral("Cannot write %1: %2").arg(target_.path, systemCause(cause)));
    }

    void discard()
    {
        ::close(fd_);
        fd_ = -1;
        ::unlink(target_.temporary.constData());
    }

  private:
    const Target& target_;
    int fd_ = -1;
};

bool interruptedFail(QString* error, const QString& path)
{
    return fail(error, QStringLiteral("The save of %1 was interrupted").arg(path));
}

} // namespace

QString temporaryPathFor(const QString& path)
{
    const QFileInfo info(path);
    return QDir(info.path()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".tmp"));
}

bool writeFileAtomically(const QString& path, QByteArrayView data, bool ownerOnly, QString* error)
{
    const Target target = targetOf(path);
    const FolderLock lock(target.folder);
    if (!lock.isOpen())
        return fail(error, QStringLiteral("Cannot create a file in the folder of %1: %2")
                               .arg(path, systemCause(lock.error())));
    const mode_t mode = finalMode(target.file, ownerOnly);
    Temporary temporary(target);
    const Written written = temporary.write(data, error);
    if (written == Written::Abandoned)
        return interruptedFail(error, path);
    if (written == Written::Failed)
        return false;
    if (::rename(target.temporary.constData(), target.file.constData()) != 0) {
        const int cause = errno;
        temporary.discard();
        return fail(error, QStringLiteral("Cannot replace %1: %2").arg(path, systemCause(cause)));
    }
    const bool finished = temporary.finish(mode, error);
    lock.sync();
    return finished;
}

CreateResult createFileAtomically(const QString& path, QByteArrayView data, QString* error)
{
    const Target target = targetOf(path);
    const FolderLock lock(target.folder);
    if (!lock.isOpen()) {
        fail(error, QStringLiteral("Cannot create a file in the folder of %1: %2")
                        .arg(path, systemCause(lock.error())));
        return CreateResult::Failed;
    }
    struct stat existing {
    };
    if (::lstat(target.file.constData(), &existing) == 0)
        return CreateResult::AlreadyExists;
    Temporary temporary(target);
    const Written written = temporary.write(data, error);
    if (written == Written::Abandoned) {
        interruptedFail(error, path);
        return CreateResult::Failed;
    }
    if (written == Written::Failed)
        return CreateResult::Failed;
    // link() never replaces a file that a program not taking the lock has
    // created meanwhile.
    const int linked = ::link(target.temporary.constData(), target.file.constData());
    const int cause = errno;
    temporary.discard();
    if (linked != 0 && cause == EEXIST)
        return CreateResult::AlreadyExists;
    if (linked != 0) {
        fail(error, QStringLiteral("Cannot create %1: %2").arg(path, systemCause(cause)));
        return CreateResult::Failed;
    }
    lock.sync();
    return CreateResult::Created;
}

void removeInterruptedSaves(const QString& folder, const QStringList& namePatterns)
{
    const FolderLock lock(QFile::encodeName(folder));
    if (!lock.isOpen())
        return;
    QStringList temporaries;
    for (const QString& pattern : namePatterns)
        temporaries << QLatin1Char('.') + pattern + QStringLiteral(".tmp");
    const QDir dir(folder);
    for (const QString& name : dir.entryList(temporaries, QDir::Files | QDir::Hidden | QDir::System))
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

void setSaveInterruptionForTest(std::function<bool(SaveStep)> hook)
{
    interruption() = std::move(hook);
}

} // namespace rz
