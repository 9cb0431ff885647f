/*
 * Turns the loader's argument words into LoaderArgs, or into a refusal whose message ends with the
 * usage text. ldrParseArgs() first collects the words that start with a slash; the first word
 * without one ends that phase and is taken as the address or, for a report, as the file name. What
 * else the operation needs is read from the places right behind it. A refusal can leave the
 * arguments partly filled, so they count only after success.
 */
#include "firmware/ucmd/loaderargs.h"

#include <arpa/inet.h>

namespace rz::ucmd
{

namespace
{

// How much of the "ip:port" word is looked at.
constexpr int kAddressWordMax = 63;

LoaderResult refused(const QString& reason)
{
    return LoaderResult::failure(
        LoaderError::ArgumentsRefused,
        (reason.isEmpty() ? QString() : QStringLiteral("\nERROR: %1\n\n").arg(reason)) + loaderUsage());
}

// The decimal number after optional blanks and an optional sign, up to the
// first other character; no digits read as 0.
qint64 leadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    qint64 value = 0;
    // The bound keeps value from overflowing: it ends at 9999999 at most, still above 65535, so an
    // overlong port is refused and not wrapped into range. What follows the digits is ignored:
    // "5000x" reads as 5000.
    for (; i < text.size() && text[i].isDigit() && value < 1000000; ++i)
        value = value * 10 + text[i].digitValue();
    return negative ? -value : value;
}

bool parseAddress(const QString& word, LoaderArgs& args, QString& reason)
{
    const QString head = word.left(kAddressWordMax);
    const qsizetype colon = head.indexOf(QLatin1Char(':'));
    // A missing colon gives port 0 and so fails the range check, which keeps head.left(colon)
    // below from running with -1.
    const qint64 port = colon < 0 ? 0 : leadingNumber(head.mid(colon + 1));
    if (port < 1 || port > 65535) {
        reason =
            QStringLiteral("address word (%1) refused: ip:port with a port of 1 to 65535 expected").arg(word);
        return false;
    }
    in_addr address{};
    if (inet_pton(AF_INET, head.left(colon).toLatin1().constData(), &address) != 1) {
        reason = QStringLiteral("address word (%1) refused: not a dotted IPv4 address").arg(word);
        return false;
    }
    args.ipText = head.left(colon);
    args.port = quint16(port);
    return true;
}

bool parseLogin(const QString& word, LoaderArgs& args, QString& reason)
{
    if (word.size() > loginMax) {
        reason = QStringLiteral("user:pass longer than %1 characters").arg(loginMax);
        return false;
    }
    // Exactly one colon means exactly one separator after the replacement below: "user:pass"
    // becomes "user/pass".
    if (word.count(QLatin1Char(':')) != 1) {
        reason = QStringLiteral("login word refused: user:pass with exactly one \":\" expected");
        return false;
    }
    // Each character stands for one byte of the gateway's login.
    args.login = word.toLatin1().replace(':', '/');
    return true;
}

bool needsMemory(int operation)
{
    return operation == OperationErase || operation == OperationWrite || operation == OperationRead ||
           operation == OperationVerify;
}

bool needsAddress(int operation)
{
    // Relies on the order of LoaderOperation: erase, write, read, reset and verify are 1 to 5,
    // while none (0) and report (6) fall outside.
    return operation >= OperationErase && operation <= OperationVerify;
}

bool needsFile(int operation)
{
    return operation == OperationWrite || operation == OperationRead || operation == OperationVerify ||
           operation == OperationReport;
}

} // namespace

QString loaderBanner()
{
    return QStringLiteral("[WIN32]  D5EDEV  1.03\n");
}

QString loaderUsage()
{
    return QStringLiteral("Usage: D5EDEV /report filename\n"
                          "Usage: D5EDEV /reset ip:port user:pass\n"
                          "Usage: D5EDEV /erase /MEM ip:port user:pass\n"
                          "Usage: D5EDEV /OPER /MEM ip:port user:pass filename\n"
                          "  /report    make report of COFF/HEX file\n"
                          "  /reset     system reset of ZQ\n"
                          "  /MEM       select from: /cpu /cdr /kelp\n"
                          "  /OPER      select from: /write /read /verify\n"
                          "  ip:port    ip address & ucmd port of ZQ\n"
                          "  user:pass  username & password of ZQ\n\n");
}

LoaderResult ldrParseArgs(const QStringList& words, LoaderArgs& args)
{
    static const struct {
        const char* word;
        int operation;
    } operations[] = {{"/ERASE", OperationErase}, {"/WRITE", OperationWrite},   {"/READ", OperationRead},
                      {"/RESET", OperationReset}, {"/VERIFY", OperationVerify}, {"/REPORT", OperationReport}};
    static const struct {
        const char* word;
        int memory;
    } memories[] = {{"/CPU", 1}, {"/CDR", 2}, {"/KELP", 3}};

    // The tests for OperationNone and memory 0 below need a fresh start, whatever an earlier parse
    // left.
    args = LoaderArgs{};
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == QLatin1String("?"))
            return refused({});
        if (word.startsWith(QLatin1Char('/'))) {
            const QString upper = word.toUpper();
            for (const auto& entry : operations) {
                // The first operation word wins; later ones and unknown slash words are passed
                // over.
                if (args.operation == OperationNone && upper == QLatin1String(entry.word)) {
                    args.operation = entry.operation;
                    // Reset needs no memory word: it sets memory 1 itself, and a memory word after
                    // it no longer counts.
                    if (entry.operation == OperationReset)
                        args.memory = 1;
                }
            }
            for (const auto& entry : memories) {
                if (args.memory == 0 && upper == QLatin1String(entry.word))
                    args.memory = entry.memory;
            }
            continue;
        }
        if (args.operation == OperationNone)
            return refused(QStringLiteral("no operation chosen"));
        if (needsMemory(args.operation) && args.memory == 0)
            return refused(QStringLiteral("no memory chosen"));
        QString reason;
        // With the words program, /write, /cpu, ip:port, user:pass and file name, i is 3 here: the
        // address is read at 3, the login at 4 and the file name at 5. For /report the file name
        // is the word at i itself. Words further on are not read.
        qsizetype next = i;
        if (needsAddress(args.operation)) {
            if (!parseAddress(words[next++], args, reason))
                return refused(reason);
            if (next >= words.size())
                return refused(QStringLiteral("user:pass missing"));
            if (!parseLogin(words[next++], args, reason))
                return refused(reason);
        }
        if (needsFile(args.operation)) {
            if (next >= words.size())
                return refused(QStringLiteral("file name missing"));
            args.fileName = words[next];
        }
        return LoaderResult::success();
    }
    // Reached when no word came without a leading slash.
    return refused(QStringLiteral("arguments missing"));
}

} // namespace rz::ucmd
