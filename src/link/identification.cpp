#include "link/identification.h"

#include "link/connectui.h"
#include "link/link.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QList>
#include <limits>

namespace rz
{

namespace
{
struct KindCode {
    const char* code;
    int kind;
    int label;
};
constexpr KindCode kKindCodes[] = {{"ZQ", 0, 724}, {"ZW", 2, 725}, {"ZX", 1, 726}};

int labelOfKind(int kind)
{
    for (const KindCode& k : kKindCodes)
        if (k.kind == kind)
            return k.label;
    return 0;
}

bool endsWord(char c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

// The text after the first `key` up to the next blank or line end (the end
// of the answer when none follows); empty when the key is missing.
QByteArray wordAfter(const QByteArray& answer, const QByteArray& key, bool keepKey)
{
    const qsizetype at = answer.indexOf(key);
    if (at < 0)
        return {};
    qsizetype end = at + key.size();
    while (end < answer.size() && !endsWord(answer[end]))
        ++end;
    const qsizetype start = keepKey ? at : at + key.size();
    return answer.mid(start, end - start);
}

// The leading decimal digits; a longer run than an int holds stays at the
// largest int, which no expected version equals.
int leadingNumber(const QByteArray& text)
{
    constexpr int largest = std::numeric_limits<int>::max();
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        value = value > (largest - digit) / 10 ? largest : value * 10 + digit;
    }
    return value;
}

// The processor, boot and firmware part shared by both builders.
QByteArray versionsPart(const QByteArray& ati3)
{
    return wordAfter(ati3, "CPU", true) + ", SW : " + wordAfter(ati3, "B-", false) + "/" +
           wordAfter(ati3, "V-", false);
}

void pause(int ms)
{
    sleepProcessing(ms);
}

// The label is a template from a file: its first "%s" takes the value, byte
// for byte; nothing else in it is interpreted.
QByteArray fillFirst(const QByteArray& pattern, qsizetype from, const QByteArray& value, qsizetype* end)
{
    const qsizetype at = pattern.indexOf("%s", from);
    if (at < 0) {
        *end = pattern.size();
        return pattern;
    }
    *end = at + value.size();
    return pattern.left(at) + value + pattern.mid(at + 2);
}
} // namespace

QByteArray storedAnswerForm(const QByteArray& answer, int dropFront)
{
    QByteArray copied;
    for (qsizetype i = 0; i < answer.size(); ++i) {
        if (answer.mid(i) == "\r\nOK\r\n")
            break;
        if (answer[i] == '\r') {
            copied += ',';
            ++i; // the line feed after it
        } else {
            copied += answer[i];
        }
    }
    if (copied.size() <= dropFront + 1)
        return {};
    return copied.mid(dropFront, copied.size() - dropFront - 1);
}

QByteArray parseSerialNumber(const QByteArray& ati4Answer)
{
    const qsizetype key = ati4Answer.indexOf("SNumber:");
    qsizetype pos = key < 0 ? 7 : key + qsizetype(qstrlen("SNumber:"));
    while (key >= 0 && pos < ati4Answer.size() && ati4Answer[pos] == ' ')
        ++pos;
    QByteArray value;
    // The value never takes in the answer's last character.
    while (pos < ati4Answer.size() - 1 && ati4Answer[pos] != '\r' && value.size() < 99)
        value += ati4Answer[pos++];
    return value;
}

std::optional<int> kindNamedIn(QByteArrayView answer)
{
    std::optional<int> kind;
    for (const KindCode& k : kKindCodes)
        if (answer.contains(k.code))
            kind = k.kind;
    return kind;
}

QByteArray firmwareVersion(const QByteArray& ati3Reply)
{
    return wordAfter(ati3Reply, "V-", false);
}

bool firmwareWarns(const QByteArray& ati3Reply)
{
    int major = 0;
    int minor = 0;
    const qsizetype at = ati3Reply.indexOf("V-02.");
    if (at >= 0) {
        const QByteArray rest = ati3Reply.mid(at + 5);
        major = leadingNumber(rest);
        const qsizetype dot = rest.indexOf('.');
        if (dot >= 0)
            minor = leadingNumber(rest.mid(dot + 1));
    }
    return major != firmwareMajor || minor < firmwareMinor;
}

QByteArray rebuildIdentification(const QByteArray& ati3Reply, const QByteArray& ati4Reply,
                                 const LabelText& label, int& gatewayType)
{
    const std::optional<int> kind = kindNamedIn(ati3Reply);
    gatewayType = kind.value_or(0);
    if (!kind)
        return versionsPart(ati3Reply);
    return label(labelOfKind(*kind)) + " " + parseSerialNumber(ati4Reply) + ", " + versionsPart(ati3Reply);
}

namespace
{
bool linkLost(const Link& link)
{
    return link.transport().lost();
}
} // namespace

Identification identifyGateway(Link& link, ConnectUi& ui, bool warn, int& gatewayType)
{
    Identification id;
    // The three questions are one exchange: nothing else gets in between.
    const Link::Hold hold(link);
    const int isdnPause = link.record().linkType == LinkIsdnModem ? 200 : 0;

    link.commWrite("AT\r\n");
    link.readAnswer(400);
    pause(100 + isdnPause);

    link.commWrite("ATI4\r\n");
    pause(100 + isdnPause);
    id.ati4Reply = link.readAnswer(400);
    id.ati4Answer = storedAnswerForm(id.ati4Reply, 5);
    // A gateway that hung up after the echo of ATI4 is a lost link too.
    if (linkLost(link)) {
        id.outcome = IdentifyOutcome::LinkLost;
        return id;
    }
    if (id.ati4Reply.isEmpty()) {
        id.outcome = IdentifyOutcome::NoAnswer;
        return id;
    }

    link.commWrite("ATI3\r\n");
    pause(100 + isdnPause);
    const QByteArray ati3 = link.readAnswer(400);
    id.ati3Reply = ati3;
    id.ati3Answer = storedAnswerForm(ati3, 9);

    if (linkLost(link)) {
        id.outcome = IdentifyOutcome::LinkLost;
        return id;
    }
    if (warn && firmwareWarns(ati3)) {
        qsizetype end = 0;
        QByteArray text = fillFirst(ui.label(46), 0, firmwareVersion(ati3), &end);
        text = fillFirst(text, end, programVersion, &end);
        ui.msgBox(text, ui.label(45), 48 /* warning icon */);
    }

    const std::optional<int> kind = kindNamedIn(ati3);
    if (!kind) {
        id.outcome = IdentifyOutcome::NoDeviceType;
        return id;
    }
    id.outcome = IdentifyOutcome::Identified;
    gatewayType = *kind;
    id.text = rebuildIdentification(
        ati3, id.ati4Reply, [&ui](int n) { return ui.label(n); }, gatewayType);
    return id;
}

} // namespace rz
