/*
 * Answers the diagnostic commands with made-up board and module data. The static helpers turn a
 * number into a value, and the answer methods lay these values out as text, so a test can call the
 * same helpers to get what it should find. The setters change what later answers report; a mutex
 * guards that state between them and the handlers. installDiagCommands() creates the boards and
 * registers the handlers that share them.
 */
#include "emulator/diagcommands.h"

#include "emulator/commandtable.h"
#include "emulator/reply.h"

#include <QMutexLocker>
#include <memory>

namespace rz::emu
{

namespace
{
QByteArray n(int value)
{
    return QByteArray::number(value);
}

QByteArray padded(const QByteArray& text, int width)
{
    // Text longer than the width is not cut, so an overlong value pushes the next column to the
    // right.
    return text.leftJustified(width, ' ');
}

// The two module columns of a board answer start at these columns.
constexpr int kFirstColumn = 10;
// Columns count from 1: nine characters stand before column 10, and the second module starts at
// column 40.
constexpr int kColumnWidth = 30;

QByteArray moduleName(int module)
{
    return (module < 10 ? "gsm module g0" : "gsm module g") + n(module);
}
} // namespace

void DiagBoards::setPriMissing(bool missing)
{
    QMutexLocker lock(&mutex_);
    priMissing_ = missing;
}

void DiagBoards::setGsmBoardMissing(int board, bool missing)
{
    QMutexLocker lock(&mutex_);
    if (missing)
        missingBoards_.insert(board);
    else
        missingBoards_.remove(board);
}

void DiagBoards::setGsmBoardWords(int board, const QByteArray& type, const QByteArray& status)
{
    QMutexLocker lock(&mutex_);
    // Words set earlier for the same board are replaced.
    boardWords_.insert(board, {type, status});
}

QByteArray DiagBoards::priLayer(int layer, int pri)
{
    // The layer is the index here and must be 0 to 3; layer 1 of interface 2 gives "L2P2".
    static const char* const words[] = {"L1", "L2", "L3", "MODE"};
    return words[layer] + QByteArray("P") + n(pri);
}

QByteArray DiagBoards::priChannel(int position, int pri)
{
    return (pri == 1 ? "a" : "b") + n(position);
}

QByteArray DiagBoards::voipChannel(int channel)
{
    // Odd channels are busy and even ones idle: 5 gives "busy5", 6 gives "idle6".
    return (channel % 2 ? "busy" : "idle") + n(channel);
}

QByteArray DiagBoards::moduleValue(const char* field, int module)
{
    return QByteArray(field) + n(module);
}

QByteArray DiagBoards::networkId(int module)
{
    // The last part runs from 1 to 8 and then starts again: module 9 gives "230/9/2".
    return "230/" + n(module) + "/" + n(1 + module % 8);
}

QByteArray DiagBoards::signal(int module)
{
    return "-" + n(60 + module);
}

QByteArray DiagBoards::priAnswer() const
{
    QMutexLocker lock(&mutex_);
    if (priMissing_)
        return "#pr NONE UNDEF\r\n";
    QByteArray body = "#pr E1PRI RUNNING\r\n";
    static const char* const keys[] = {"Layer1:", "Layer2:", "Layer3:", "Mode:"};
    for (int i = 0; i < 4; ++i)
        body += keys[i] + QByteArray(" ") + priLayer(i, 1) + " " + priLayer(i, 2) + "\r\n";
    for (int key = 0; key < 10; ++key) {
        // Each line covers three slots. Keys 0 to 4 start at 1, 4, 7, 10 and 13, keys 5 to 9 at
        // 17, 20, 23, 26 and 29, so slot 16 is left out. The channel positions below run on
        // without that gap: the line "#17..19:" carries positions 16 to 18.
        const int slot = key < 5 ? 1 + 3 * key : 17 + 3 * (key - 5);
        body += "#" + n(slot).rightJustified(2, '0') + ".." + n(slot + 2).rightJustified(2, '0') + ":";
        // All three values of interface 1 come before those of interface 2, for example "a1 a2 a3
        // b1 b2 b3".
        for (int pri = 1; pri <= 2; ++pri)
            for (int j = 0; j < 3; ++j)
                body += " " + priChannel(3 * key + j + 1, pri);
        body += "\r\n";
    }
    return body;
}

QByteArray DiagBoards::voipAnswer() const
{
    // No lock is taken, as this answer depends on no changeable state.
    QByteArray body = "#vi VIP32 ACTIVE\r\nStatus: running\r\nDSP-FW: 4.2.1\r\nCalls: 16\r\n";
    for (int row = 0; row < 4; ++row) {
        // Eight channels a line, counted from 0: row 1 is headed "#08..15:".
        body += "#" + n(8 * row).rightJustified(2, '0') + ".." + n(8 * row + 7).rightJustified(2, '0') + ":";
        for (int j = 0; j < 8; ++j)
            body += " " + voipChannel(8 * row + j);
        body += "\r\n";
    }
    return body;
}

QByteArray DiagBoards::gsmBoardAnswer(int board) const
{
    const QByteArray key = "#" + n(board).rightJustified(2, '0');
    QPair<QByteArray, QByteArray> words{"GSMX2", "ACTIVE"};
    {
        // The lock covers only the reading of the board's state; the text is built from the copy
        // in words after it is released.
        QMutexLocker lock(&mutex_);
        if (missingBoards_.contains(board))
            return key + " NONE UNDEF\r\n";
        // Boards without words of their own keep the default pair above.
        words = boardWords_.value(board, words);
    }
    // Each board carries two neighbouring modules: board 3 has modules 6 and 7.
    const int a = 2 * board;
    const int b = a + 1;
    // The line after the command names both modules at their columns.
    QByteArray body =
        padded(QByteArray(kFirstColumn - 1, ' ') + moduleName(a), kFirstColumn - 1 + kColumnWidth) +
        moduleName(b) + "\r\n" + key + " " + words.first + " " + words.second + "\r\n";
    // Values whose key is as long as the first column's start.
    const auto valueLine = [&](const QByteArray& k, const char* field) {
        // The key is padded to nine characters, so the first value starts at column 10, under its
        // module's name.
        body += padded(k, kFirstColumn - 1) + padded(moduleValue(field, a), kColumnWidth) +
                moduleValue(field, b) + "\r\n";
    };
    valueLine("Layer2:", "l2-");
    valueLine("Layer3:", "l3-");
    valueLine("Network:", "net-");
    // Written out because networkId() takes only a module number and does not fit valueLine().
    body += padded("Netid:", kFirstColumn - 1) + padded(networkId(a), kColumnWidth) + networkId(b) + "\r\n";
    valueLine("Netcell:", "cell-");
    valueLine("Modid:", "mod-");
    valueLine("Revid:", "rev-");
    valueLine("Sernum:", "ser-");
    // SIM 3 of module 6 gives "sim3-6". The temporary name lives until the call returns, which is
    // long enough for the pointer passed in.
    for (int sim = 1; sim <= 8; ++sim)
        valueLine("Simid-" + n(sim) + ":", QByteArray("sim" + n(sim) + "-").constData());
    return body;
}

QByteArray DiagBoards::moduleAnswer(int module) const
{
    // The first signal number wraps at 32 while the second does not: module 33 gives "Signal: 1
    // -93".
    return "Module: " + n(module) + "\r\nSignal: " + n(module % 32) + " " + signal(module) + "\r\n";
}

DiagBoards& installDiagCommands(CommandTable& table)
{
    // The table's handlers outlive any caller; the boards live with them.
    auto boards = std::make_shared<DiagBoards>();
    table.add(CommandPattern::exact("AT&SPR"),
              [boards](Session&, const QByteArray&) { return Reply::ok(boards->priAnswer()); });
    table.add(CommandPattern::exact("AT&SVI"),
              [boards](Session&, const QByteArray&) { return Reply::ok(boards->voipAnswer()); });
    // The pattern leaves one or two digits after the four characters "AT&S", so toInt() always has
    // a number to read.
    table.add(CommandPattern::regex("^AT&S\\d{1,2}$"), [boards](Session&, const QByteArray& line) {
        return Reply::ok(boards->gsmBoardAnswer(line.mid(4).toInt()));
    });
    table.add(CommandPattern::regex("^at&q\\d{1,2}$"), [boards](Session&, const QByteArray& line) {
        return Reply::ok(boards->moduleAnswer(line.mid(4).toInt()));
    });
    // This command and the next two are acknowledged only; they leave the boards as they are.
    table.add(CommandPattern::regex("^AT&B(PR|\\d{1,2})=(DOWN|RESET)$"),
              [](Session&, const QByteArray&) { return Reply::ok(); });
    table.add(CommandPattern::regex("^AT&G\\d{1,2}=(BLOCK|RESET|DOWN|ON)$"),
              [](Session&, const QByteArray&) { return Reply::ok(); });
    table.add(CommandPattern::regex("^AT&T\\d{1,2}=0,0$"),
              [](Session&, const QByteArray&) { return Reply::ok(); });
    // The reference is good only while some handler still holds the shared pointer; do not use it
    // after the table has been cleared.
    return *boards;
}

} // namespace rz::emu
