#include "link/identification.h"

#include "link/connectui.h"
#include "link/link.h"
#include "link/login.h"
#include "platform/serialport.h"
#include "platform/waits.h"

#include <QList>
#include <algorithm>

namespace rz
{

namespace
{
struct KindCode {
    const char* code;
    int kind;
    int label;
};
constexpr KindCode kindCodes[] = {{"ZQ", 0, 724}, {"ZW", 2, 725}, {"ZX", 1, 726}};

int labelOfKind(int kind)
{
    for (const KindCode& k : kindCodes)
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

int leadingNumber(const QByteArray& text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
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

std::optional<int> kindOfAti3(const QByteArray& ati3Reply)
{
    if (holdsLoginPrompt(ati3Reply))
        return std::nullopt;
    QList<QByteArray> lines = ati3Reply.split('\n');
    // The echo of the command is no part of the answer.
    if (!lines.isEmpty() && lines.front().trimmed().toUpper().startsWith("ATI3"))
        lines.removeFirst();
    // The device type is a field of its own: a code that stands as a word,
    // not two letters found inside some other text.
    for (const QByteArray& line : lines) {
        QByteArray word;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            const char c = i < line.size() ? line[i] : ' ';
            if (c == ' ' || c == ',' || c == ':' || c == ';' || c == '\t' || c == '\r' || c == '=') {
                for (const KindCode& k : kindCodes)
                    if (word == k.code)
                        return k.kind;
                word.clear();
            } else {
                word += c;
            }
        }
    }
    return std::nullopt;
}

QByteArray firmwareVersion(const QByteArray& ati3Reply)
{
    return wordAfter(ati3Reply, "V-", false);
}

bool firmwareIsTooOld(const QByteArray& ati3Reply)
{
    const QByteArray version = firmwareVersion(ati3Reply);
    const QList<QByteArray> parts = version.split('.');
    if (version.isEmpty() || parts.size() < 3)
        return false;
    const int numbers[3] = {leadingNumber(parts[0]), leadingNumber(parts[1]), leadingNumber(parts[2])};
    const int oldest[3] = {2, firmwareMajor, firmwareMinor};
    return std::lexicographical_compare(numbers, numbers + 3, oldest, oldest + 3);
}

QByteArray rebuildIdentification(const QByteArray& ati3Reply, const QByteArray& ati4Reply,
                                 const LabelText& label, int& gatewayType)
{
    const std::optional<int> kind = kindOfAti3(ati3Reply);
    gatewayType = kind.value_or(0);
    if (!kind)
        return versionsPart(ati3Reply);
    return label(labelOfKind(*kind)) + " " + parseSerialNumber(ati4Reply) + ", " + versionsPart(ati3Reply);
}

namespace
{
bool linkLost(const Link& link)
{
    const TComm& comm = link.comm;
    if (comm.linkType == LinkLan)
        return comm.telnetBuffer->isClosed();
    return !comm.handle || !comm.handle->isOpen() || comm.handle->hasFailed();
}
} // namespace

Identification identifyGateway(Link& link, ConnectUi& ui, bool warn, int& gatewayType)
{
    Identification id;
    // The three questions are one exchange: nothing else gets in between.
    const Link::Hold hold(link);
    const int isdnPause = link.comm.linkType == LinkIsdnModem ? 200 : 0;

    link.commWrite(link.comm, "AT\r\n");
    link.readAnswer(400);
    pause(100 + isdnPause);

    link.commWrite(link.comm, "ATI4\r\n");
    pause(100 + isdnPause);
    id.ati4Reply = link.readAnswer(400);
    id.ati4Answer = storedAnswerForm(id.ati4Reply, 5);
    if (id.ati4Reply.isEmpty()) {
        id.outcome = linkLost(link) ? IdentifyOutcome::LinkLost : IdentifyOutcome::NoAnswer;
        return id;
    }

    link.commWrite(link.comm, "ATI3\r\n");
    pause(100 + isdnPause);
    const QByteArray ati3 = link.readAnswer(400);
    id.ati3Reply = ati3;
    id.ati3Answer = storedAnswerForm(ati3, 9);

    if (warn && firmwareIsTooOld(ati3)) {
        qsizetype end = 0;
        QByteArray text = fillFirst(ui.label(46), 0, firmwareVersion(ati3), &end);
        text = fillFirst(text, end, programVersion, &end);
        ui.msgBox(text, ui.label(45), 48 /* warning icon */);
    }

    if (linkLost(link)) {
        id.outcome = IdentifyOutcome::LinkLost;
        return id;
    }
    const std::optional<int> kind = kindOfAti3(ati3);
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
