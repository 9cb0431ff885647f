/*
 * Holds the emulated gateway's changeable status and renders it as the text its status commands
 * answer with. Setters store bodies, rows and flags; for statistics, calls, ports and module
 * information the getters fall back to a default text built on the spot where nothing was set. A
 * reset only marks blocks as zeroed, and that mark wins over a stored body until the block is set
 * again. Public methods lock the one mutex themselves and must not call each other while holding
 * it, as it is not recursive.
 */
#include "emulator/livestatestore.h"

#include "emulator/recordstore.h"

namespace rz::emu
{

namespace
{

// The index is the row number of the port table, so the order matters: row 3 is GSM1.
const char* const kPortNames[] = {"CON",  "COM1", "COM2", "GSM1", "DAT1", "DAT2", "TCP1", "TCP2",
                                  "TCP3", "TCP4", "TCP5", "TCP6", "TCP7", "TCP8", "TCP9"};
constexpr int kColumnWidths[] = {4, 6, 8, 8, 14, 14, 14};

// Names the first column of a block's header line; whatever is not matched here, such as "T5" or
// "T5F", counts by "sim".
QByteArray statisticsKey(const QByteArray& block)
{
    if (block == "T")
        return "group";
    if (block == "TALL")
        return "network";
    if (block == "TPR")
        return "pri";
    if (block == "TIN" || block == "TOUT")
        return "module";
    return "sim";
}

// Which blocks each reset command clears.
bool clears(const QByteArray& command, const QByteArray& block)
{
    if (command == "at%tgall=0,0,0,0")
        return block == "T" || block == "TALL";
    if (command == "at%tiall=0,0")
        return block == "TIN";
    if (command == "at%tpall=0,0,0,0")
        return block == "TPR";
    // The digit after the T tells a module's block from "TALL" or "TPR", and the size check keeps
    // at(1) inside the bare "T". So "T5" is cleared here and "T5F" by the next command.
    if (command == "at%tall=all,0,0,0,0,0,0")
        return block == "TOUT" ||
               (block.size() > 1 && !block.endsWith('F') && block.at(1) >= '0' && block.at(1) <= '9');
    if (command == "at%tallf=all,0,0,0,0,0,0,0,0")
        return block.size() > 1 && block.endsWith('F') && block.at(1) >= '0' && block.at(1) <= '9';
    return false;
}

// Must list the same commands as clears(): one missing here is refused before clears() is asked.
bool knownReset(const QByteArray& command)
{
    return command == "at%tgall=0,0,0,0" || command == "at%tiall=0,0" || command == "at%tpall=0,0,0,0" ||
           command == "at%tall=all,0,0,0,0,0,0" || command == "at%tallf=all,0,0,0,0,0,0,0,0";
}

QByteArray tableLine(const QList<QByteArray>& cells)
{
    QByteArray line;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QByteArray cell = cells[i];
        // A cell is padded to one less than its width and then given a space, so a longer one is
        // not cut but still stays apart from its neighbour. "port" in a column of 6 becomes "port"
        // and two spaces. The last cell gets no padding.
        if (i + 1 < cells.size())
            cell = cell.leftJustified(kColumnWidths[i] - 1) + ' ';
        line += cell;
    }
    return line + "\r\n";
}

} // namespace

void LiveStateStore::setStatistics(const QByteArray& block, const QByteArray& body)
{
    QMutexLocker lock(&mutex_);
    statistics_[block] = body;
    // New counters end an earlier reset; without this the block would go on reading zero.
    zeroed_.remove(block);
}

QByteArray LiveStateStore::statistics(const QByteArray& block) const
{
    QMutexLocker lock(&mutex_);
    const QByteArray key = statisticsKey(block);
    if (zeroed_.contains(block))
        return key + "  calls  minutes\r\n" + block + "  0  0\r\n";
    if (statistics_.contains(block))
        return statistics_.value(block);
    // Differs by name length only: "TALL" has 4 characters and shows 28 calls and 44 minutes, "T"
    // shows 7 and 11.
    return key + "  calls  minutes\r\n" + block + "  " + QByteArray::number(block.size() * 7) + "  " +
           QByteArray::number(block.size() * 11) + "\r\n";
}

bool LiveStateStore::resetStatistics(const QByteArray& command)
{
    if (!knownReset(command))
        return false;
    // Every block a reset could touch, 5 totals and 2 for each of 32 modules; clears() then picks
    // from these 69. Blocks never set are marked too, so their made-up counters also turn to zero.
    QList<QByteArray> blocks{"T", "TALL", "TPR", "TIN", "TOUT"};
    for (int m = 0; m < 32; ++m) {
        blocks.append("T" + QByteArray::number(m));
        blocks.append("T" + QByteArray::number(m) + "F");
    }
    QMutexLocker lock(&mutex_);
    // Only known commands get this far, so refused ones are not in resets().
    resets_.append(command);
    for (const QByteArray& block : blocks)
        if (clears(command, block))
            zeroed_.insert(block);
    return true;
}

QList<QByteArray> LiveStateStore::resets() const
{
    QMutexLocker lock(&mutex_);
    return resets_;
}

void LiveStateStore::setActualCalls(char arrangement, const QByteArray& body)
{
    QMutexLocker lock(&mutex_);
    actualCalls_[arrangement] = body;
}

QByteArray LiveStateStore::actualCalls(char arrangement) const
{
    QMutexLocker lock(&mutex_);
    if (actualCalls_.contains(arrangement))
        return actualCalls_.value(arrangement);
    const QByteArray key = arrangement == 'C' ? "status" : "cha-layer3";
    return key + "  from  to\r\n";
}

// Only rows 0 to 14 are shown by portTable(); any other number is stored without effect on it.
void LiveStateStore::setPortRow(int row, const PortRow& states)
{
    QMutexLocker lock(&mutex_);
    portRows_[row] = states;
}

QByteArray LiveStateStore::portTable() const
{
    QMutexLocker lock(&mutex_);
    QByteArray table = tableLine({"ix", "port", "shell", "telnet", "tunnel", "user", "connected"});
    for (int row = 0; row < int(std::size(kPortNames)); ++row) {
        PortRow states = portRows_.value(row, PortRow{kPortNames[row], "idle", "idle", "-", "-", "no"});
        // A row may be set without its port name and still shows the usual one for its place.
        if (states.port.isEmpty())
            states.port = kPortNames[row];
        table += tableLine({QByteArray::number(row), states.port, states.shell, states.telnet, states.tunnel,
                            states.user, states.connected});
    }
    return table;
}

void LiveStateStore::setModuleInfo(int module, const QByteArray& body)
{
    QMutexLocker lock(&mutex_);
    moduleInfo_[module] = body;
}

void LiveStateStore::setModuleBusy(int module, bool busy)
{
    QMutexLocker lock(&mutex_);
    if (busy)
        busyModules_.insert(module);
    else
        busyModules_.remove(module);
}

bool LiveStateStore::moduleBusy(int module) const
{
    QMutexLocker lock(&mutex_);
    return busyModules_.contains(module);
}

QByteArray LiveStateStore::moduleInfo(int module) const
{
    QMutexLocker lock(&mutex_);
    return moduleInfo_.value(module, "module " + QByteArray::number(module) + "\r\nstate: ready\r\n");
}

void LiveStateStore::setDynamicClipLines(const QList<QByteArray>& lines)
{
    QMutexLocker lock(&mutex_);
    dynamicClipLines_ = lines;
}

void LiveStateStore::setDynamicClipLinesPerPage(int lines)
{
    QMutexLocker lock(&mutex_);
    // A page holds at least one line, so 0 or a negative count becomes 1.
    dynamicClipLinesPerPage_ = qMax(1, lines);
}

QList<QByteArray> LiveStateStore::dynamicClipPages() const
{
    QMutexLocker lock(&mutex_);
    return listingPages("idx  clip             port  time", dynamicClipLines_, dynamicClipLinesPerPage_);
}

} // namespace rz::emu
