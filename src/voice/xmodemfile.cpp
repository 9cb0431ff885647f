#include "voice/xmodemtransfer.h"

#include <QFile>
#include <QFileInfo>

namespace rz
{

XmodemResult xmodemReceiveFile(ByteChannel& channel, const QString& path, const XmodemOptions& options)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return XmodemResult::FileError;
    const XmodemResult result = xmodemReceive(channel, file, options);
    // Frames the sender saw acknowledged are only safe once on disk.
    if (!file.flush() && result == XmodemResult::Done)
        return XmodemResult::FileError;
    return result;
}

XmodemResult xmodemSendFile(ByteChannel& channel, const QString& path, const XmodemOptions& options)
{
    QFile file(path);
    // A folder opens for reading here but has no bytes to give.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return XmodemResult::FileError;
    return xmodemSend(channel, file, options);
}

} // namespace rz
