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

void CommLog::rememberSecret(const QByteArray& secret)
{
    const QByteArray trimmed = secret.trimmed();
    if (trimmed.size() >= 1) {
        QMutexLocker lock(&mutex_);
        secrets_.insert(trimmed);
    }
}

QByteArray CommLog::masked(const QByteArray& text) const
{
    QByteArray result = maskSecretRegisters(text);
    QMutexLocker lock(&mutex_);
    for (const QByteArray& secret : secrets_)
        result.replace(secret, kMask);
    return result;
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
        writeRecord("<-" + masked(text));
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
