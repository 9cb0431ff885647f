#include "link/commlog.h"

#include "link/uptonul.h"
#include "platform/timestamp.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QRegularExpression>

namespace rz
{

namespace
{
const QByteArray kMask = "****";

// What is kept of the reads to see the password prompt in them.
const QByteArray kPasswordPrompt = "Password:";
const qsizetype kReadTailKept = 16;

// KEY[ blanks]=[ blanks]value up to the end of the line, the key in any case.
QByteArray maskLineValues(const QByteArray& text)
{
    static const QRegularExpression value(
        QStringLiteral("(E80|S98|X80|\\+CPIN)( *= *)([^ \\r\\n][^\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    // The PINs of a SIM PIN change (+CPWD=facility,old,new) and of a SIM
    // lock (+CLCK=facility,mode,PIN).
    static const QRegularExpression simPins(
        QStringLiteral("((?:\\+CPWD *= *[^,;\\r\\n]*|\\+CLCK *= *[^,;\\r\\n]*,[^,;\\r\\n]*),)( *)([^ "
                       "\\r\\n][^\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString s = QString::fromLatin1(text);
    s.replace(value, QStringLiteral("\\1\\2****"));
    s.replace(simPins, QStringLiteral("\\1\\2****"));
    return s.toLatin1();
}

// Extension rows carry "name/user/password": in the settings command
// (AT%Mnn=name/user/password,...) and in the table listing.
QByteArray maskExtensionPasswords(const QByteArray& text)
{
    static const QRegularExpression settingRow(
        QStringLiteral("(%M\\d+=[^/\\r\\n,]*/[^/\\r\\n,]*/)([^,\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableCell(
        QStringLiteral("(^|[ \\t])([^ \\t/\\r\\n]*/[^ \\t/\\r\\n]*/)([^ \\t\\r\\n]+)"),
        QRegularExpression::MultilineOption);
    // A row keyed "M" and two digits, whose name and user name may hold
    // blanks; so may its password, so the rest of the row is masked.
    static const QRegularExpression keyedRow(
        QStringLiteral("(^[ \\t]*M\\d\\d[ \\t]+[^/\\r\\n]*/[^/\\r\\n]*/)([^\\r\\n]+)"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QString s = QString::fromLatin1(text);
    s.replace(settingRow, QStringLiteral("\\1****"));
    s.replace(keyedRow, QStringLiteral("\\1****"));
    if (s.contains(QLatin1String("name/user/password"))) {
        s.replace(tableCell, QStringLiteral("\\1\\2****"));
        s.replace(QLatin1String("name/user/****"), QLatin1String("name/user/password"));
    }
    return s.toLatin1();
}

bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// What is kept of the reads: their last characters before any blanks and
// line ends, which stand as one, so that blanks after a prompt do not push
// it out.
QByteArray readTailAfter(const QByteArray& seen)
{
    qsizetype end = seen.size();
    while (end > 0 && isBlank(seen[end - 1]))
        --end;
    return seen.left(end).right(kReadTailKept) + seen.mid(end).right(1);
}

} // namespace

QByteArray maskSecretRegisters(const QByteArray& text)
{
    return maskExtensionPasswords(maskLineValues(text));
}

CommLog::~CommLog()
{
    close();
}

bool CommLog::open(const QString& path)
{
    QMutexLocker lock(&mutex_);
    file_.close();
    file_.setFileName(path);
    const bool existed = file_.exists();
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (!existed)
        file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void CommLog::close()
{
    QMutexLocker lock(&mutex_);
    file_.close();
}

bool CommLog::isOpen() const
{
    QMutexLocker lock(&mutex_);
    return file_.isOpen();
}

void CommLog::expectSecretEcho(const QByteArray& line)
{
    QMutexLocker lock(&mutex_);
    pendingEcho_ = line;
    while (pendingEcho_.endsWith('\n') || pendingEcho_.endsWith('\r'))
        pendingEcho_.chop(1);
}

void CommLog::withholdWrite()
{
    QMutexLocker lock(&mutex_);
    // The gateway took a whole line: a line typed at the keys ends too.
    keys_.lineEnded();
    writes_.lineEnded();
}

QByteArray CommLog::maskEcho(const QByteArray& text)
{
    if (pendingEcho_.isEmpty())
        return text;
    QByteArray result = text;
    qsizetype pos = 0;
    // Line ends may come before the echo itself.
    while (pos < result.size() && (result[pos] == '\r' || result[pos] == '\n'))
        ++pos;
    qsizetype matched = 0;
    while (pos + matched < result.size() && matched < pendingEcho_.size() &&
           result[pos + matched] == pendingEcho_[matched])
        ++matched;
    const qsizetype after = pos + matched;
    const bool echoGoesOn = after == result.size() && matched < pendingEcho_.size();
    // The echo is the whole line: "10.0.0.1" after a password "1" is none.
    const bool wholeEcho = matched == pendingEcho_.size() &&
                           (after == result.size() || result[after] == '\r' || result[after] == '\n');
    if (matched > 0 && (wholeEcho || echoGoesOn))
        result.replace(pos, matched, kMask);
    // Whatever follows is no echo of the secret any more.
    pendingEcho_ =
        echoGoesOn && (matched > 0 || pos == result.size()) ? pendingEcho_.mid(matched) : QByteArray();
    return result;
}

QByteArray CommLog::masked(const QByteArray& text) const
{
    return maskSecretRegisters(text);
}

void CommLog::recordWrite(const QByteArray& data)
{
    const QByteArray text = upToNul(data);
    if (text.isEmpty())
        return;
    const QByteArray stamp = localTimeStamp(QDateTime::currentDateTime(), StampTime::Seconds);
    QMutexLocker lock(&mutex_);
    // A key typed inside a secret whose mask stands already leaves no record.
    const QByteArray shown = text.size() == 1 ? passKey(text[0]) : writes_.pass(text);
    if (!shown.isEmpty())
        writeRecord("->[" + stamp + "]\r\n" + masked(shown));
}

QByteArray CommLog::passKey(char key)
{
    SecretStreamMask::KeyKind kind = SecretStreamMask::KeyKind::Text;
    const QByteArray shown = keys_.passKey(key, kind);
    // The gateway echoes the keys (but not a line typed at its password
    // prompt); the echo of a secret key is masked wherever it comes.
    if (kind != SecretStreamMask::KeyKind::PromptLine && key != '\r' && key != '\n')
        reads_.expectEcho(key, kind == SecretStreamMask::KeyKind::Secret);
    return shown;
}

void CommLog::recordRead(const QByteArray& text)
{
    if (text.isEmpty())
        return;
    QMutexLocker lock(&mutex_);
    const QByteArray shown = reads_.pass(maskEcho(text));
    // What is typed at the gateway's password prompt is the password, also
    // when the prompt came over two reads.
    readTail_ = readTailAfter(readTail_ + text);
    if (!text.trimmed().isEmpty() && readTail_.trimmed().endsWith(kPasswordPrompt)) {
        keys_.secretLineFollows();
        writes_.secretLineFollows();
    }
    if (!shown.isEmpty())
        writeRecord("<-" + masked(shown));
}

void CommLog::recordNote(const QByteArray& note)
{
    QMutexLocker lock(&mutex_);
    writeRecord("!![" + note + "]\r\n");
}

void CommLog::writeRecord(const QByteArray& record)
{
    if (!file_.isOpen())
        return;
    file_.write(record);
    file_.flush();
}

} // namespace rz
