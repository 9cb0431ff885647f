#pragma once

#include "firmware/ucmd/ucmdpacket.h"

#include <QFile>
#include <QString>

namespace rz::ucmd
{

// The board loader's log "D5edev.log" in the user's documents folder: step
// lines with time stamps and one line per UCMD packet. Lines end with CR LF.
// The file is readable by its owner only, and the login digest and the
// board's challenge are never written: their payload shows as hidden.
// Every call does nothing while no log is open.
class UcmdLog
{
  public:
    static QString fileName() { return QStringLiteral("D5edev.log"); }
    static QString defaultPath();

    // Creates (truncates) the log; false when it cannot be written.
    bool open(const QString& path = defaultPath());
    void close();
    bool isOpen() const { return file_.isOpen(); }

    // "[hh:mm:ss] " in local time.
    void timeStamp();
    void write(const QString& text);
    void sent(const UcmdPacket& packet, qsizetype length);
    void received(const UcmdPacket& packet, qsizetype length);

  private:
    void packetLine(const char* headFormat, const UcmdPacket& packet, qsizetype length);

    QFile file_;
};

} // namespace rz::ucmd
