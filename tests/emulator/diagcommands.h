#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPair>
#include <QSet>

namespace rz::emu
{

class CommandTable;

// The boards the diagnostics ask about: the PRI board ("AT&SPR"), the VoIP
// board ("AT&SVI"), GSM board k ("AT&S<k>") and module m ("at&q<m>"). Every
// value is made from its board, interface, channel or module number, so a
// swapped or lost field shows. A board can be reported as NONE; the board and
// module commands ("AT&BPR=", "AT&B<k>=", "AT&G<m>=", "AT&T<m>=0,0") are taken
// with OK. Thread-safe.
class DiagBoards
{
  public:
    void setPriMissing(bool missing);
    void setGsmBoardMissing(int board, bool missing);
    // The type and status words of GSM board k's answer (its modules stay).
    void setGsmBoardWords(int board, const QByteArray& type, const QByteArray& status);

    QByteArray priAnswer() const;
    QByteArray voipAnswer() const;
    QByteArray gsmBoardAnswer(int board) const;
    QByteArray moduleAnswer(int module) const;

    // The expected values of the answers above.
    static QByteArray priLayer(int layer, int pri);
    static QByteArray priChannel(int position, int pri);
    static QByteArray voipChannel(int channel);
    static QByteArray moduleValue(const char* field, int module);
    static QByteArray networkId(int module);
    static QByteArray signal(int module);

  private:
    mutable QMutex mutex_;
    bool priMissing_ = false;
    QSet<int> missingBoards_;
    QHash<int, QPair<QByteArray, QByteArray>> boardWords_;
};

DiagBoards& installDiagCommands(CommandTable& table);

} // namespace rz::emu
