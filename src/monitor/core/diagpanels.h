#pragma once

#include <QByteArray>
#include <array>
#include <optional>

namespace rz::diag
{

// The tabs of the diagnostics strip: PRI, VoIP, then one tab per GSM board
// (board k on tab k + 2, with modules 2k and 2k + 1).
inline constexpr int priTab = 0;
inline constexpr int voipTab = 1;
inline constexpr int firstBoardTab = 2;
inline constexpr int tabCount = 18;

// The last tab shown for a gateway kind (gatewayType 0 ZQ, 1 ZX, 2 ZW).
int lastVisibleTab(int gatewayType);

// The button codes: 1 sleep, 2 board reset, 3..7 block, reset, credit, down,
// on of the first module, 8..12 the same for the second.
inline constexpr int firstButtonCode = 1;
inline constexpr int lastButtonCode = 12;

struct ButtonCommand {
    QByteArray text; // with CR LF
    int answerSize = 1024;
};
// The command of a button pressed on tab `tab`; none when the button sends
// nothing there (board buttons on the VoIP tab, module buttons off a board tab).
std::optional<ButtonCommand> buttonCommand(int code, int tab);

// What an answer changes on the page. An empty optional leaves the control
// as it is; a value (also an empty one) replaces its text.
using Update = std::optional<QByteArray>;

// PRI board: "AT&SPR".
inline constexpr int priChannels = 30;
struct PriPanel {
    Update board, status;
    QByteArray boardWord;
    // Layer 1, layer 2, layer 3 and mode of PRI 1 and PRI 2.
    std::array<Update, 4> pri1, pri2;
    // B-channel states by position 1..30 (index 0..29); PRI 2 only while its
    // panel is shown.
    std::array<Update, priChannels> channels1, channels2;
};
// None when the answer lacks "OK" (the block ends early).
std::optional<PriPanel> readPriAnswer(const QByteArray& answer);
// Row and cell of a B-channel position 1..30 (ten cells a row).
inline int priRow(int position)
{
    return (position - 1) / 10;
}
inline int priCell(int position)
{
    return (position - 1) % 10;
}

// VoIP board: "AT&SVI".
inline constexpr int voipChannels = 32;
struct VoipPanel {
    QByteArray boardWord, status; // board type and status words
    QByteArray statusText, dspFirmware, calls;
    std::array<Update, voipChannels> channels; // upper case
};
// None when the answer lacks its "OK" line.
std::optional<VoipPanel> readVoipAnswer(const QByteArray& answer);

// GSM board k with modules 2k and 2k + 1.
QByteArray boardQuery(int board);   // "AT&S<k>\r\n"
QByteArray moduleQuery(int module); // "at&q<m>\r\n"
QByteArray moduleName(int module);  // "gsm module g07", "gsm module g12"

struct ModuleFields {
    QByteArray layer2, layer3;
    QByteArray network; // empty when notConnected
    bool notConnected = false;
    QByteArray networkId, cell, activeSim;
    QByteArray moduleId, revision, serial;
    std::array<QByteArray, 8> simIds;
    QByteArray signal; // the signal word, shown with " dBm"
    bool signalUnknown = false;
};
struct GsmPanel {
    QByteArray board, status;  // also the board words of the display
    QByteArray groupA, groupB; // "out/in"
    int moduleA = 0, moduleB = 0;
    // None when the board answer gives the modules' columns in the wrong
    // order (the block ends early after the board and group labels).
    std::optional<std::array<ModuleFields, 2>> modules;
};
struct GsmAnswers {
    QByteArray v0, v9, board, moduleA, moduleB;
};
// None when one of the answers is unusable (the block ends early).
std::optional<GsmPanel> readGsmAnswers(int board, const GsmAnswers& answers);

// Helpers of the board answer, positions counted from 1.
QByteArray substring(const QByteArray& s, qsizetype i, qsizetype n);
QByteArray activeSimOf(const QByteArray& networkId);

} // namespace rz::diag
