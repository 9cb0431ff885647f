/*
 * Builds the gateway commands of the diagnostics buttons and turns gateway answers into plain
 * panel values. DiagPoller sends the commands, collects the answers and passes them here; no state
 * is kept between calls. An unusable answer gives an empty optional, which the poller counts as an
 * early end of its pass, while a partly readable one still gives a panel with what was found.
 * Commands and parsing share one numbering: board k carries modules 2k and 2k + 1.
 */
#include "monitor/core/diagpanels.h"

#include "link/okanswer.h"
#include "link/parsers.h"

#include <algorithm>

namespace rz::diag
{

namespace
{
QByteArray number(int n)
{
    return QByteArray::number(n);
}

// An index past the end gives an empty word, so a short answer line leaves its remaining cells
// unset instead of reading out of range.
QByteArray wordAt(const QList<QByteArray>& words, qsizetype i)
{
    return i < words.size() ? words.at(i) : QByteArray();
}

// The character of a group assignment (commas skipped) for a module.
QByteArray groupOf(const QByteArray& assignment, int module)
{
    // Counts assignment characters only: in "12,3" module 2 gets '3'. A module past the end gets
    // an empty text.
    int count = 0;
    for (char c : assignment) {
        if (c == ',')
            continue;
        if (count++ == module)
            return QByteArray(1, c);
    }
    return {};
}

// The 1-based position of `what` in `s`, 0 when absent.
qsizetype positionOf(const QByteArray& s, const QByteArray& what)
{
    return s.indexOf(what) + 1;
}
} // namespace

int lastVisibleTab(int gatewayType)
{
    // Tab i is shown when i <= n + 2, n by the kind of gateway.
    int n = 0;
    switch (gatewayType) {
    case 0:
        n = 16;
        break;
    case 1:
        n = 3;
        break;
    case 2:
        n = 7;
        break;
    default:
        break;
    }
    // Kind 0 would reach 18, so the cap holds it at 17, the last tab there is; kinds 1 and 2 end
    // at 5 and 9, an unlisted kind at 2.
    return std::min(n + 2, tabCount - 1);
}

std::optional<ButtonCommand> buttonCommand(int code, int tab)
{
    if (code < firstButtonCode || code > lastButtonCode || tab < 0 || tab >= tabCount)
        return std::nullopt;
    if (code <= 2) {
        const char* action = code == 1 ? "=DOWN\r\n" : "=RESET\r\n";
        if (tab == priTab)
            return ButtonCommand{QByteArray("AT&BPR") + action};
        if (tab == voipTab)
            return std::nullopt;
        return ButtonCommand{"AT&B" + number(tab - firstBoardTab) + action};
    }
    // Module buttons exist on the board tabs only.
    if (tab < firstBoardTab)
        return std::nullopt;
    // Codes 8..12 fold onto 3..7 with the odd module. Code 10 on tab 5 gives module 2 * 3 + 1 = 7
    // and case 5, so "AT&T7=0,0".
    const int second = code >= 8 ? 1 : 0;
    const int module = 2 * (tab - firstBoardTab) + second;
    switch (code - 5 * second) {
    case 3:
        return ButtonCommand{"AT&G" + number(module) + "=BLOCK\r\n"};
    case 4:
        return ButtonCommand{"AT&G" + number(module) + "=RESET\r\n"};
    case 5:
        return ButtonCommand{"AT&T" + number(module) + "=0,0\r\n", 2048};
    case 6:
        return ButtonCommand{"AT&G" + number(module) + "=DOWN\r\n"};
    default:
        return ButtonCommand{"AT&G" + number(module) + "=ON\r\n"};
    }
}

std::optional<PriPanel> readPriAnswer(const QByteArray& answer)
{
    if (!holdsOk(answer))
        return std::nullopt;
    PriPanel panel;
    const QByteArray b = wordAfterKey("#pr", answer);
    if (!b.isEmpty()) {
        panel.board = b;
        // The board word just found serves as the key for the status word behind it.
        panel.status = wordAfterKey(b, answer);
    }
    panel.boardWord = b;

    static const char* const layerKeys[] = {"Layer1:", "Layer2:", "Layer3:", "Mode:"};
    for (int i = 0; i < 4; ++i) {
        const QList<QByteArray> w = wordsAfterKey(layerKeys[i], answer);
        // A key without any word ends the panel here; what was read stands.
        if (w.isEmpty())
            return panel;
        // Layer 1 of PRI 1 is set even when its word is empty, which clears the control; an empty
        // word elsewhere leaves the old text standing.
        if (!w.at(0).isEmpty() || i == 0)
            panel.pri1[i] = w.at(0);
        if (w.size() >= 2 && !w.at(1).isEmpty())
            panel.pri2[i] = w.at(1);
    }

    // Number 16 is left out, as E1 keeps that timeslot for signalling, so positions run on without
    // a gap: "#17" is index 3 * 5 + 0 = 15, position 16.
    static const char* const channelKeys[] = {"#01..03:", "#04..06:", "#07..09:", "#10..12:", "#13..15:",
                                              "#17..19:", "#20..22:", "#23..25:", "#26..28:", "#29..31:"};
    for (int key = 0; key < 10; ++key) {
        const QList<QByteArray> w = wordsAfterKey(channelKeys[key], answer);
        // The first three words of a line belong to PRI 1, the next three to PRI 2.
        for (int j = 0; j < 3; ++j) {
            const int index = 3 * key + j;
            if (const QByteArray first = wordAt(w, j); !first.isEmpty())
                panel.channels1[index] = first;
            if (const QByteArray second = wordAt(w, j + 3); !second.isEmpty())
                panel.channels2[index] = second;
        }
    }
    return panel;
}

std::optional<VoipPanel> readVoipAnswer(const QByteArray& answer)
{
    if (!holdsOkLine(answer))
        return std::nullopt;
    VoipPanel panel;
    panel.boardWord = wordAfterKey("#vi", answer);
    panel.status = wordAfterKey(panel.boardWord, answer);
    panel.statusText = valueAfterKey("Status:", answer);
    panel.dspFirmware = valueAfterKey("DSP-FW:", answer);
    panel.calls = valueAfterKey("Calls:", answer);
    static const char* const rowKeys[] = {"#00..07:", "#08..15:", "#16..23:", "#24..31:"};
    for (int row = 0; row < 4; ++row) {
        const QList<QByteArray> w = wordsAfterKey(rowKeys[row], answer);
        // Eight channels a row: the fourth word after "#16..23:" is channel 8 * 2 + 3 = 19.
        for (int j = 0; j < 8; ++j)
            if (const QByteArray word = wordAt(w, j); !word.isEmpty())
                panel.channels[8 * row + j] = word.toUpper();
    }
    return panel;
}

// readGsmAnswers also takes the length of this text off its column positions, so a change here
// shifts them.
QByteArray boardQuery(int board)
{
    return "AT&S" + number(board) + "\r\n";
}

QByteArray moduleQuery(int module)
{
    return "at&q" + number(module) + "\r\n";
}

// The name is searched for in the board answer. The padding keeps names apart: an unpadded "g1"
// would also be found in "g12".
QByteArray moduleName(int module)
{
    return (module < 10 ? "gsm module g0" : "gsm module g") + number(module);
}

QByteArray substring(const QByteArray& s, qsizetype i, qsizetype n)
{
    // A start before the text is moved to 1 without shortening n; a length past the end is cut by
    // mid().
    if (i < 1)
        i = 1;
    if (n <= 0 || i > s.size())
        return {};
    return s.mid(i - 1, n);
}

QByteArray activeSimOf(const QByteArray& networkId)
{
    int slashes = 0;
    // Up to the next-to-last character: a slash needs a character after it.
    for (qsizetype i = 0; i + 1 < networkId.size(); ++i) {
        // Takes the character after the second slash: "262/01/2" gives "2".
        if (networkId.at(i) == '/' && ++slashes == 2)
            return QByteArray(1, networkId.at(i + 1));
    }
    return {};
}

std::optional<GsmPanel> readGsmAnswers(int board, const GsmAnswers& a)
{
    // The board answer is only checked for being non-empty here; DiagPoller::pollGsm has put it
    // through isOkAnswer before.
    if (!holdsOkLine(a.v0) || !holdsOk(a.v9) || a.board.isEmpty() || !holdsOk(a.moduleA) ||
        !holdsOk(a.moduleB))
        return std::nullopt;
    const QByteArray& s = a.board;
    const int moduleA = 2 * board;
    const int moduleB = moduleA + 1;
    GsmPanel panel;
    // Two digits with a leading zero: board 3 is looked up as "#03".
    const QByteArray key = '#' + QByteArray::number(board).rightJustified(2, '0');
    panel.board = wordAfterKey(key, s);
    panel.status = wordAfterKey(panel.board, s);
    const QByteArray out = valueAfterKey("G00=", a.v0);
    const QByteArray in = valueAfterKey("G90=", a.v9);
    panel.groupA = groupOf(out, moduleA) + '/' + groupOf(in, moduleA);
    panel.groupB = groupOf(out, moduleB) + '/' + groupOf(in, moduleB);
    panel.moduleA = moduleA;
    panel.moduleB = moduleB;

    // Positions count from the start of the whole answer. Taking off the command's length makes
    // them columns of a line when the module names stand on the line right after the echoed
    // command.
    const qsizetype commandLength = boardQuery(board).size();
    const qsizetype posA = positionOf(s, moduleName(moduleA)) - commandLength;
    const qsizetype posB = positionOf(s, moduleName(moduleB)) - commandLength;
    // The width of the first module's column. It is negative when the second name comes first, or
    // is absent while the first is there.
    const qsizetype w = posB - posA;
    if (w < 0)
        return panel;

    std::array<ModuleFields, 2> m;
    // For values cut at the key: the first w characters go to the first module, the rest to the
    // second. With w = 20 and 30 characters that is 1..20 and 21..30; the length asked for is one
    // too many, which substring() cuts.
    const auto valueSplit = [&](const char* k, QByteArray ModuleFields::*field) {
        const QByteArray v = valueAfterKey(k, s);
        m[0].*field = substring(v, 1, w);
        m[1].*field = substring(v, w + 1, v.size() - w + 1);
    };
    // For whole lines, where the columns count from the line's start. The second part leaves out
    // the last two characters: with 50 characters and posB 30 it takes 30..48.
    const auto lineSplit = [&](const char* k, QByteArray ModuleFields::*field) {
        const QByteArray l = lineWithKey(k, s);
        m[0].*field = substring(l, posA, w);
        m[1].*field = substring(l, posB, l.size() - posB - 1);
    };
    valueSplit("Layer2:", &ModuleFields::layer2);
    valueSplit("Layer3:", &ModuleFields::layer3);
    lineSplit("Network:", &ModuleFields::network);
    for (ModuleFields& f : m) {
        if (isBlank(f.network)) {
            f.network.clear();
            f.notConnected = true;
        }
    }
    lineSplit("Netid:", &ModuleFields::networkId);
    lineSplit("Netcell:", &ModuleFields::cell);
    // Needs networkId, so it must come after the "Netid:" split.
    for (ModuleFields& f : m)
        f.activeSim = activeSimOf(f.networkId);
    valueSplit("Modid:", &ModuleFields::moduleId);
    valueSplit("Revid:", &ModuleFields::revision);
    valueSplit("Sernum:", &ModuleFields::serial);
    // Keys count from 1, the array from 0: "Simid-1:" fills simIds[0].
    for (int i = 0; i < 8; ++i) {
        const QByteArray simKey = "Simid-" + number(i + 1) + ':';
        const QByteArray v = valueAfterKey(simKey, s);
        m[0].simIds[i] = substring(v, 1, w);
        m[1].simIds[i] = substring(v, w + 1, v.size() - w + 1);
    }
    // The signal comes from each module's own answer, not from the board's columns; it is the
    // second word after the key, and stays empty when there are fewer.
    const QList<QByteArray> qa = wordsAfterKey("Signal:", a.moduleA);
    const QList<QByteArray> qb = wordsAfterKey("Signal:", a.moduleB);
    m[0].signal = qa.size() >= 2 ? qa.at(1) : QByteArray();
    m[1].signal = qb.size() >= 2 ? qb.at(1) : QByteArray();
    m[0].signalUnknown = m[0].signal.toUpper() == "UNKNOWN";
    m[1].signalUnknown = m[1].signal.toUpper().contains("UNKNOWN");
    panel.modules = m;
    return panel;
}

} // namespace rz::diag
