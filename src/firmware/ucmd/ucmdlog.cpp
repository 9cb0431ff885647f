/*
 * Writes the loader's log as text, flushed piece by piece. Step lines come through timeStamp() and
 * write(); packet lines come through sent() or received() into packetLine(), which builds the
 * whole line before handing it to write(). open() has to succeed first, and it ends any log that
 * was open before.
 */
#include "firmware/ucmd/ucmdlog.h"

#include "platform/userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>

namespace rz::ucmd
{

namespace
{

// The opcode alone does not decide: only a MODE that was sent and a PSWERR that was received have
// their payload hidden.
bool carriesSecret(const UcmdPacket& packet, bool sent)
{
    return sent ? packet.opcode == MODE : packet.opcode == PSWERR;
}

} // namespace

QString UcmdLog::defaultPath()
{
    return documentsFolder() + fileName();
}

bool UcmdLog::open(const QString& path)
{
    close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Set before the first byte goes in, also over an older, more open file.
    if (!file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Leaves the file closed, so that isOpen() is false and later writes do nothing.
        file_.close();
        return false;
    }
    return true;
}

void UcmdLog::close()
{
    if (file_.isOpen())
        file_.close();
}

void UcmdLog::timeStamp()
{
    const QTime now = QTime::currentTime();
    write(QString::asprintf("[%2i:%02i:%02i] ", now.hour(), now.minute(), now.second()));
}

void UcmdLog::write(const QString& text)
{
    if (!file_.isOpen())
        return;
    QByteArray bytes = text.toLocal8Bit();
    // Callers pass bare line feeds; a text that already had CR LF would end up with CR CR LF.
    bytes.replace("\n", "\r\n");
    file_.write(bytes);
    file_.flush();
}

void UcmdLog::sent(const UcmdPacket& packet, qsizetype length)
{
    packetLine("<++  %-6s  (%3i   )  ", packet, length);
}

void UcmdLog::received(const UcmdPacket& packet, qsizetype length)
{
    packetLine("-->  %-6s  (   %3i)  ", packet, length);
}

void UcmdLog::packetLine(const char* headFormat, const UcmdPacket& packet, qsizetype length)
{
    if (!file_.isOpen())
        return;
    // The direction is read from the first character of the format, so the format for sent packets
    // must keep its leading '<'.
    const bool sent = headFormat[0] == '<';
    QString line = QString::asprintf(headFormat, ucmdOpcodeName(packet.opcode).constData(), packet.seq);
    line += QString::asprintf("%8X  %8X  %8X  ", packet.addr, packet.param1, packet.param2);
    if (length > headerSize) {
        if (carriesSecret(packet, sent)) {
            line += QStringLiteral("(hidden)");
        } else {
            // At most 16 payload bytes are shown, as 16-bit little-endian words: a datagram of
            // 1040 bytes gives eight words, and the bytes 34 12 read as 1234.
            const qsizetype words = qMin<qsizetype>(length - headerSize, 16) / 2;
            const auto* data = reinterpret_cast<const uchar*>(packet.payload.constData());
            for (qsizetype i = 0; i < words && 2 * i + 1 < packet.payload.size(); ++i)
                line += QString::asprintf("%04X ", qFromLittleEndian<quint16>(data + 2 * i));
        }
    }
    write(line + QLatin1Char('\n'));
}

} // namespace rz::ucmd
