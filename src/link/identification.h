#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

namespace rz
{

class Link;
class ConnectUi;

// The program's own version and the oldest gateway firmware it expects.
inline constexpr const char* programVersion = "2.0k";
inline constexpr const char* minFirmwareText = "V-02.30.15 and higher";
inline constexpr int firmwareMajor = 30;
inline constexpr int firmwareMinor = 15;

// How an identification ended.
enum class IdentifyOutcome {
    Identified,   // the device type is known; `text` is the status text
    NoAnswer,     // no ATI4 answer on a live link; `text` stays empty
    NoDeviceType, // the ATI3 answer names no kind of gateway
    LinkLost,     // the gateway hung up or the port failed meanwhile
};

// What one identification read from the gateway. The ATI3 part is missing
// when the gateway gave no ATI4 answer (nothing more was asked then).
struct Identification {
    IdentifyOutcome outcome = IdentifyOutcome::NoAnswer;
    QByteArray text;
    QByteArray ati4Reply;
    QByteArray ati4Answer;
    std::optional<QByteArray> ati3Reply;
    QByteArray ati3Answer;
};

using LabelText = std::function<QByteArray(int)>;

// Asks the gateway who it is ("AT", "ATI4", "ATI3") and builds the status
// bar's identification text. With `warn` an old firmware is reported.
// `gatewayType` changes only when the answer names a kind.
Identification identifyGateway(Link& link, ConnectUi& ui, bool warn, int& gatewayType);

// The same text from kept answers, with the labels of the current language.
// Without a device type `gatewayType` becomes 0 and the text starts with
// the processor.
QByteArray rebuildIdentification(const QByteArray& ati3Reply, const QByteArray& ati4Reply,
                                 const LabelText& label, int& gatewayType);

QByteArray parseSerialNumber(const QByteArray& ati4Answer);
// The form an answer is kept in: CR becomes a comma, the character after it
// is dropped, the closing "\r\nOK\r\n" is left out; then `dropFront`
// characters at the front and the last one go.
QByteArray storedAnswerForm(const QByteArray& answer, int dropFront);

// The kind an answer names (0 ZQ, 1 ZX, 2 ZW): "ZQ", "ZW" and "ZX" are
// looked for anywhere in it and the last one found wins, so an answer
// holding both ZQ and ZX is a ZX. nullopt when it holds none. The port
// search, the identification and the parameter file all use this rule.
std::optional<int> kindNamedIn(QByteArrayView answer);

// Any firmware major number other than 30 warns, a higher one included, and
// so does 30 below minor 15; an answer without "V-02." counts as 0.0.
bool firmwareWarns(const QByteArray& ati3Reply);
// The text after the first "V-" up to the next blank or line end.
QByteArray firmwareVersion(const QByteArray& ati3Reply);

} // namespace rz
