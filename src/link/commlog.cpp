#include "link/commlog.h"

#include <QDateTime>
#include <QLocale>
#include <QMutexLocker>
#include <QRegularExpression>

namespace rz
{

namespace
{
const QByteArray kMask = "****";

// Registers whose whole value is secret: the SIP credentials, the PIN and
// the login account, in listings, echoes and settings commands.
const char* const kSecretRegisters[] = {"E80", "S98", "X80"};

QByteArray maskLineValues(QByteArray text, const QByteArray& key)
{
    // KEY[ blanks]=value up to the end of the line.
    qsizetype from = 0;
    while ((from = text.indexOf(key, from)) >= 0) {
        qsizetype pos = from + key.size();
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos >= text.size() || text[pos] != '=') {
            from = pos;
            continue;
        }
        ++pos;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        qsizetype end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        if (end > pos)
            text.replace(pos, end - pos, kMask);
        from = pos;
    }
    return text;
}

// Extension rows carry "name/user/password": in the settings command
// (AT%Mnn=name/user/password,...) and in the table listing.
QByteArray maskExtensionPasswords(const QByteArray& text)
{
    static const QRegularExpression settingRow(
        QStringLiteral("(%M\\d+=[^/\\r\\n,]*/[^/\\r\\n,]*/)([^,\\r\\n]*)"));
    static const QRegularExpression tableCell(
        QStringLiteral("(^|[ \\t])([^ \\t/\\r\\n]*/[^ \\t/\\r\\n]*/)([^ \\t\\r\\n]+)"),
        QRegularExpression::MultilineOption);
    QString s = QString::fromLatin1(text);
    s.replace(settingRow, QStringLiteral("\\1****"));
    if (s.contains(QLatin1String("name/user/password"))) {
        s.replace(tableCell, QStringLiteral("\\1\\2****"));
        s.replace(QLatin1String("name/user/****"), QLatin1String("name/user/password"));
    }
    return s.toLatin1();
}
} // namespace

QByteArray maskSecretRegisters(const QByteArray& text)
{
    QByteArray result = text;
    for (const char* reg : kSecretRegisters)
        result = maskLineValues(result, reg);
    return maskExtensionPasswords(result);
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

QByteArray CommLog::maskEcho(const QByteArray& text)
{
    QMutexLocker lock(&mutex_);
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
    const QByteArray text = data.left(data.indexOf('\0') < 0 ? data.size() : data.indexOf('\0'));
    if (text.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = QLocale::system();
    const QByteArray stamp = (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                              now.time().toString(QStringLiteral("HH:mm:ss")))
                                 .toLatin1();
    writeRecord("->[" + stamp + "]\r\n" + masked(text));
}

void CommLog::recordRead(const QByteArray& text)
{
    if (!text.isEmpty())
        writeRecord("<-" + masked(maskEcho(text)));
}

void CommLog::recordNote(const QByteArray& note)
{
    writeRecord("!![" + note + "]\r\n");
}

void CommLog::writeRecord(const QByteArray& record)
{
    QMutexLocker lock(&mutex_);
    if (!file_.isOpen())
        return;
    file_.write(record);
    file_.flush();
}

} // namespace rz
