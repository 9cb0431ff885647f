#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>

namespace rz::emu
{

// What the gateway reports of itself on request: its statistics blocks, the
// calls in progress, the states of its ports, the information blocks of its
// GSM modules and the dynamic CLIP routing table. Thread-safe.
class LiveStateStore
{
  public:
    // A statistics block by its command without "AT&": "T", "TALL", "TPR",
    // "TIN", "TOUT", "T<m>" and "T<m>F" for modules 0..31. Unset blocks
    // hold counters made up from their name.
    void setStatistics(const QByteArray& block, const QByteArray& body);
    QByteArray statistics(const QByteArray& block) const;
    // A reset command ("at%tgall=0,0,0,0" ...) zeroes the counters of the
    // blocks it clears; false for a command the gateway does not know.
    bool resetStatistics(const QByteArray& command);
    QList<QByteArray> resets() const;

    // The calls in progress for "AT&XP", "AT&XG", "AT&XE", "AT&XC" (by the
    // command's last letter).
    void setActualCalls(char arrangement, const QByteArray& body);
    QByteArray actualCalls(char arrangement) const;

    // The "AT&U" table: header "ix ..." then one row for the console and one
    // for each of COM1, COM2, GSM1, DAT1, DAT2, TCP1..TCP9.
    struct PortRow {
        QByteArray port, shell, telnet, tunnel, user, connected;
    };
    void setPortRow(int row, const PortRow& states);
    QByteArray portTable() const;

    void setModuleInfo(int module, const QByteArray& body);
    void setModuleBusy(int module, bool busy);
    bool moduleBusy(int module) const;
    QByteArray moduleInfo(int module) const;

    void setDynamicClipLines(const QList<QByteArray>& lines);
    void setDynamicClipLinesPerPage(int lines);
    QList<QByteArray> dynamicClipPages() const;

  private:
    mutable QMutex mutex_;
    QMap<QByteArray, QByteArray> statistics_;
    QSet<QByteArray> zeroed_;
    QList<QByteArray> resets_;
    QMap<char, QByteArray> actualCalls_;
    QMap<int, PortRow> portRows_;
    QMap<int, QByteArray> moduleInfo_;
    QSet<int> busyModules_;
    QList<QByteArray> dynamicClipLines_;
    int dynamicClipLinesPerPage_ = 20;
};

} // namespace rz::emu
