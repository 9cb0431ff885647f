// No secret reaches the communication LOG however the gateway's text is cut
// into reads and whatever comes between a secret's keys. Each session below
// runs under every way of cutting its reads in one place, in two places up
// to a short read apart, and with one read per byte, each with its foreign
// text (a gateway line, another writer's command) after each of the keys of
// its typed line. The secrets use letters
// and digits that no other text of their session holds, so any of them in
// the LOG, however little, is a leak.

#include "link/commlog.h"
#include "support/logstreams.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// One step of a session, in the order it happens.
struct Step {
    enum Kind {
        Gate,        // text the gateway sends
        Keys,        // typed in the terminal, one write per key
        Write,       // one whole write (a page, the console, the keep-alive)
        SecretWrite, // a write sent without a record (the login's password)
    };
    Kind kind;
    QByteArray text;
    // Keys only: the gateway echoes each key (a Return as CR LF).
    bool echoed = false;
    // The writer waited for what the gateway had sent so far: a read ends
    // before it. Keys wait before the first key only.
    bool waits = true;
};

struct Session {
    const char* name;
    std::vector<Step> steps;
    // Text that comes between the keys of the step marked by `typedLine`,
    // in turn after each of its keys but the last.
    std::vector<Step> foreign;
    int typedLine = -1;
    // The gateway's foreign text stands whole in the LOG (none of it falls
    // inside a secret).
    bool foreignShown = false;
    std::vector<QByteArray> secrets;
    // What must stay readable: the LOG is no blanket.
    std::vector<QByteArray> keptWritten;
    std::vector<QByteArray> keptRead;
};

Step gate(const char* text)
{
    return {Step::Gate, text};
}
Step typed(const char* text, bool echoed = true)
{
    return {Step::Keys, text, echoed};
}
Step written(const char* text, bool waits = true)
{
    return {Step::Write, text, false, waits};
}

const QByteArray kExtListing = "AT&M\r\r\n"
                               "idx  name/user/password        dial   cfgbits\r\n"
                               "M00  front/f1/jVqY             201    A\r\n"
                               "M01  back/b1/                  202\r\n"
                               "M02  desk/d2/YJvq              203    AS\r\n"
                               "\r\nOK\r\n";

// Names and user names may hold blanks. The command's echo comes before it.
const QByteArray kExtListingWithBlanks = "idx  name/user/password        dial   cfgbits\r\n"
                                         "M04  my ext/user4/jVqY         301    A\r\n"
                                         "M05  back/b 5/                 302\r\n"
                                         "M06  desk/d6/YJvq              303    AS\r\n"
                                         "\r\nOK\r\n";

// A password may hold blanks as well: the LOG cannot tell where it ends, so
// the rest of its row is masked with it.
const QByteArray kExtListingWithBlankPasswords = "idx  name/user/password        dial   cfgbits\r\n"
                                                 "M04  my ext/user4/jV qY        301    A\r\n"
                                                 "M05  back/b5/ Xh               302\r\n"
                                                 "M06  desk/d6/Wz  Hv  303       303    AS\r\n"
                                                 "\r\nOK\r\n";

// A login whose password is typed at `prompt`, which the gateway does not echo.
Session loginAt(const char* name, const char* prompt)
{
    return {name,
            {gate("\r\nZQ login: "), typed("oper\r"), gate(prompt), typed("jVqY\r", false),
             gate("\r\n\r\nOK\r\n"), typed("ATI4\r"), gate("\r\nZQ2\r\nOK\r\n")},
            {},
            -1,
            false,
            {"jVqY"},
            {"oper\r", "ATI4\r"},
            {"ZQ login: ", "ZQ2"}};
}

const Session kSessions[] = {
    loginAt("PasswordPromptOverTwoReads", "Password: "),
    {"PasswordKeysAroundAnotherWritersCommand",
     {gate("\r\nZQ login: "), typed("oper\r"), gate("Password: "), typed("jVqY\r", false),
      gate("\r\n\r\nOK\r\n"), typed("ATI4\r"), gate("\r\nZQ2\r\nOK\r\n")},
     {written("AT\r\n", false), gate("\r\nERROR\r\n")},
     3,
     false,
     {"jVqY"},
     {"oper\r", "ATI4\r"},
     {"ZQ2"}},
    {"SipSecretKeysAroundAGatewayLine",
     {typed("AT%E80=alice/jVqY\r"), gate("\r\nOK\r\n"), typed("ATI4\r"), gate("\r\nZQ2\r\nOK\r\n")},
     {gate("\r\nRING\r\n")},
     0,
     true,
     {"jVqY"},
     {"ATI4\r"},
     {"AT%E80=", "\r\n\r\nOK\r\nATI4\r\n", "ZQ2"}},
    {"SipSecretKeysAroundAnotherWritersCommand",
     {typed("AT%E80=alice/jVqY\r"), gate("\r\nERROR\r\n"), typed("ATI4\r"), gate("\r\nZQ2\r\nOK\r\n")},
     {written("AT\r\n", false), gate("AT\r\n\r\nOK\r\n")},
     0,
     false,
     {"jVqY"},
     {"AT\r\n", "ATI4\r"},
     {"ZQ2"}},
    {"ExtensionPasswordKeysAroundAGatewayLine",
     {typed("AT%M03=desk/d2/jVqY,201,1,0\r"), gate("\r\nOK\r\n")},
     {gate("\r\nRING\r\n")},
     0,
     true,
     {"jVqY"},
     {",201,1,0\r"},
     {"AT%M03=desk/d2/", ",201,1,0\r\n"}},
    {"ExtensionRowsApartFromTheirHeader",
     {written("AT&M\r\n"), gate(kExtListing.constData()), typed("ATI4\r"), gate("\r\nZQ2\r\nOK\r\n")},
     {},
     -1,
     false,
     {"jVqY", "YJvq"},
     {"AT&M\r\n", "ATI4\r"},
     {"M00  front/f1/", "M01  back/b1/", "M02  desk/d2/", "ZQ2"}},
    {"SimPinTypedInAnyCase",
     {typed("aT+cPiN=5769\r"), gate("\r\nOK\r\n"), typed("at+cpin?\r"), gate("\r\n+CPIN: READY\r\nOK\r\n")},
     {gate("\r\n+CREG: 1\r\n")},
     0,
     true,
     {"5769"},
     {"at+cpin?\r"},
     {"aT+cPiN=", "+CPIN: READY"}},
    {"SimPinAndPukFromTheConsole",
     {written("at&g0=AT+CPIN=\"9675\",\"7596\"\r"), gate("at&g0=AT+CPIN=\"9675\",\"7596\"\r\r\nOK\r\n"),
      written("at&g1=at+cpin=6957\r"), gate("\r\nERROR\r\n")},
     {},
     -1,
     false,
     {"9675", "7596", "6957"},
     {"at&g0=AT+CPIN=", "at&g1=at+cpin="},
     {"\r\nOK\r\n", "ERROR"}},
    {"SimPinChangedTypedInAnyCase",
     {typed("aT+cPwD=\"sC\",\"6857\",\"9386\"\r"), gate("\r\nOK\r\n"), typed("ATI4\r"),
      gate("\r\nZQ2\r\nOK\r\n")},
     {gate("\r\nRING\r\n")},
     0,
     true,
     {"6857", "9386"},
     {"ATI4\r"},
     {"aT+cPwD=\"sC\",", "ZQ2"}},
    {"SimPinLockTypedUnquoted",
     {typed("AT+CLCK=SC,1,5937\r"), gate("\r\nOK\r\n"), typed("at+clck=sc,2\r"),
      gate("\r\n+CLCK: 1\r\nOK\r\n")},
     {gate("\r\n+CREG: 1\r\n")},
     0,
     true,
     {"5937"},
     {"at+clck=sc,2\r"},
     {"AT+CLCK=SC,1,", "+CLCK: 1"}},
    {"SimPinLockAndChangeFromTheConsole",
     {written("at&g0=at+clck=\"sc\",1,\"5937\"\r"), gate("at&g0=at+clck=\"sc\",1,\"5937\"\r\r\nOK\r\n"),
      written("at&g1=At+CpWd=Sc,6857,9386\r"), gate("at&g1=At+CpWd=Sc,6857,9386\r\r\nERROR\r\n")},
     {},
     -1,
     false,
     {"5937", "6857", "9386"},
     {"at&g0=at+clck=\"sc\",1,", "at&g1=At+CpWd=Sc,"},
     {"at&g0=at+clck=\"sc\",1,", "at&g1=At+CpWd=Sc,", "ERROR"}},
    {"ExtensionNameWithABlankTyped",
     {typed("at%m04=my ext/user4/jVqY,301,0,0\r"), gate("\r\nOK\r\n")},
     {gate("\r\nRING\r\n")},
     0,
     true,
     {"jVqY"},
     {",301,0,0\r"},
     {"at%m04=my ext/user4/", ",301,0,0\r\n"}},
    {"ExtensionRowWithABlankInItsName",
     {typed("AT&M\r"), gate(kExtListingWithBlanks.constData()), typed("ATI4\r"), gate("\r\nZQ2\r\nOK\r\n")},
     {},
     -1,
     false,
     {"jVqY", "YJvq"},
     {"AT&M\r", "ATI4\r"},
     {"M04  my ext/user4/", "M05  back/b 5/", "M06  desk/d6/", "ZQ2"}},
    {"ExtensionRowPasswordsWithBlanks",
     {typed("at&m\r"), gate(kExtListingWithBlankPasswords.constData()), typed("ATI4\r"),
      gate("\r\nZQ2\r\nOK\r\n")},
     {gate("\r\nRING\r\n")},
     0,
     true,
     {"jV", "qY", "Xh", "Wz", "Hv"},
     {"at&m\r", "ATI4\r"},
     {"M04  my ext/user4/", "M05  back/b5/", "M06  desk/d6/", "ZQ2"}},
    // The prompt's blanks or line ends, however many, keep it in sight.
    loginAt("PasswordPromptFollowedByBlanks", "Password:          "),
    loginAt("PasswordPromptFollowedByLineEnds", "Password:\r\n\r\n\r\n\r\n\r\n"),
};

void PrintTo(const Session& session, std::ostream* os)
{
    *os << session.name;
}

// A write or a read as the LOG gets it.
struct LogCall {
    enum Kind { Write, SecretWrite, Read } kind;
    QByteArray text;
};

// The steps as single events: each key its own write followed by its echo.
std::vector<Step> singleEvents(const std::vector<Step>& steps, const std::vector<Step>& foreign,
                               int typedLine, int foreignAfterKey)
{
    std::vector<Step> events;
    for (int i = 0; i < int(steps.size()); ++i) {
        const Step& step = steps[i];
        if (step.kind != Step::Keys) {
            events.push_back(step);
            continue;
        }
        for (int k = 0; k < step.text.size(); ++k) {
            const char key = step.text[k];
            events.push_back({Step::Write, QByteArray(1, key), false, k == 0});
            if (step.echoed)
                events.push_back(gate(key == '\r' ? "\r\n" : QByteArray(1, key).constData()));
            if (i == typedLine && k == foreignAfterKey)
                events.insert(events.end(), foreign.begin(), foreign.end());
        }
    }
    return events;
}

// The gateway's text, cut at `cuts` and where a writer waited, each read
// handed over as soon as its last byte has come.
std::vector<LogCall> logCalls(const std::vector<Step>& events, std::vector<qsizetype> cuts)
{
    qsizetype produced = 0;
    for (const Step& e : events) {
        if (e.kind == Step::Gate)
            produced += e.text.size();
        else if (e.waits)
            cuts.push_back(produced);
    }
    cuts.push_back(produced);
    std::sort(cuts.begin(), cuts.end());

    std::vector<LogCall> calls;
    QByteArray text;
    qsizetype handed = 0;
    auto handOver = [&](qsizetype upTo) {
        for (const qsizetype cut : cuts) {
            if (cut <= handed || cut > upTo)
                continue;
            calls.push_back({LogCall::Read, text.mid(handed, cut - handed)});
            handed = cut;
        }
    };
    for (const Step& e : events) {
        if (e.kind == Step::Gate) {
            text += e.text;
            handOver(text.size());
            continue;
        }
        calls.push_back({e.kind == Step::SecretWrite ? LogCall::SecretWrite : LogCall::Write, e.text});
    }
    handOver(text.size());
    return calls;
}

QByteArray runLog(const QString& path, const std::vector<LogCall>& calls)
{
    QFile::remove(path);
    {
        rz::CommLog log;
        if (!log.open(path))
            return {};
        for (const LogCall& call : calls) {
            if (call.kind == LogCall::Read) {
                log.recordRead(call.text);
            } else if (call.kind == LogCall::SecretWrite) {
                log.expectSecretEcho(call.text);
                log.withholdWrite();
            } else {
                log.recordWrite(call.text);
            }
        }
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No cut, every single cut, every pair of cuts with a short read between
// them, and a cut after every byte.
std::vector<std::vector<qsizetype>> everyCutting(qsizetype size)
{
    const qsizetype shortRead = 10;
    std::vector<std::vector<qsizetype>> cuttings{{}};
    std::vector<qsizetype> everyByte;
    for (qsizetype a = 1; a < size; ++a) {
        everyByte.push_back(a);
        cuttings.push_back({a});
        for (qsizetype b = a + 1; b < size && b <= a + shortRead; ++b)
            cuttings.push_back({a, b});
    }
    cuttings.push_back(everyByte);
    return cuttings;
}

class CommLogCuts : public ::testing::TestWithParam<Session>
{
};

TEST_P(CommLogCuts, NoSecretReachesTheLogHoweverTheBytesAreCut)
{
    const Session& session = GetParam();
    // The test's own power: no other text of the session holds a secret's
    // characters.
    QByteArray others;
    for (const std::vector<Step>* steps : {&session.steps, &session.foreign})
        for (const Step& step : *steps)
            others += step.text;
    for (const QByteArray& secret : session.secrets)
        others.replace(secret, "");
    for (const QByteArray& secret : session.secrets)
        for (const char c : secret)
            ASSERT_FALSE(others.contains(c)) << secret.constData() << " shares " << c;

    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    const int keys = session.typedLine < 0 ? 1 : int(session.steps[session.typedLine].text.size()) - 1;
    int failures = 0;
    for (int foreignAfter = 0; foreignAfter < keys && failures < 3; ++foreignAfter) {
        const std::vector<Step> events =
            singleEvents(session.steps, session.foreign, session.typedLine, foreignAfter);
        qsizetype gateBytes = 0;
        for (const Step& e : events)
            gateBytes += e.kind == Step::Gate ? e.text.size() : 0;
        for (const std::vector<qsizetype>& cuts : everyCutting(gateBytes)) {
            const std::vector<LogCall> calls = logCalls(events, cuts);
            const QByteArray log = runLog(path, calls);
            const LogStreams streams = streamsOf(log);
            bool leaked = false;
            for (const QByteArray& secret : session.secrets)
                for (const char c : secret)
                    leaked = leaked || streams.written.contains(c) || streams.read.contains(c);
            bool lost = false;
            for (const QByteArray& kept : session.keptWritten)
                lost = lost || !streams.written.contains(kept);
            // The echo around the foreign line reads as it would without it.
            QByteArray read = streams.read;
            for (const Step& foreign : session.foreign) {
                if (foreign.kind == Step::Gate && session.foreignShown) {
                    lost = lost || !read.contains(foreign.text);
                    read.replace(foreign.text, "");
                }
            }
            for (const QByteArray& kept : session.keptRead)
                lost = lost || !read.contains(kept);
            if (!leaked && !lost)
                continue;
            QByteArray cutList;
            for (const qsizetype cut : cuts)
                cutList += QByteArray::number(cut) + " ";
            ADD_FAILURE() << (leaked ? "secret in the LOG" : "kept text missing")
                          << ", foreign text after key " << foreignAfter << ", cuts " << cutList.constData()
                          << "\nLOG:\n"
                          << log.constData();
            if (++failures >= 3)
                break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, CommLogCuts, ::testing::ValuesIn(kSessions),
                         [](const ::testing::TestParamInfo<Session>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
