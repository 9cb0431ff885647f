#include "link/secretstreammask.h"

#include <QRegularExpression>

namespace rz
{

namespace
{
const QByteArray kMask = "****";

// Names whose whole value is secret: the SIP credentials, the PIN, the login
// account and the SIM PIN command (a PIN, or a PUK and the new PIN).
const char* const kSecretNames[] = {"E80", "S98", "X80", "+CPIN"};

// A line is kept this long for finding a secret's start; names and user
// names before a secret are far shorter.
const qsizetype kLineKept = 256;
// Keys whose echo has not come are kept at most this many, and let go after
// this many line breaks read without the echo of any of them.
const qsizetype kEchoKeysKept = 256;
const int kLinesWithoutEcho = 4;

// The line so far ends with the "=" of a secret name.
bool endsSecretName(const QByteArray& line)
{
    QByteArray name = line.chopped(1);
    while (name.endsWith(' '))
        name.chop(1);
    for (const char* secretName : kSecretNames)
        if (name.endsWith(secretName))
            return true;
    return false;
}

// The line so far ends with the "/" before an extension's password in the
// settings command.
bool endsExtensionUser(const QByteArray& line)
{
    static const QRegularExpression user(QStringLiteral("%M\\d+=[^/,]*/[^/,]*/$"));
    return user.match(QString::fromLatin1(line)).hasMatch();
}

// The line so far is a row of the extension table, keyed "M" and two digits,
// up to the "/" before the password of its "name/user/password" column. A
// name or a user name may hold blanks.
bool endsExtensionRowUser(const QByteArray& line)
{
    static const QRegularExpression row(QStringLiteral("^[ \\t]*M\\d\\d[ \\t]+[^/]*/[^/]*/$"));
    return row.match(QString::fromLatin1(line)).hasMatch();
}

// The line so far ends with the "," before the PINs of a SIM PIN change
// (+CPWD=facility,old,new) or before the PIN of a SIM lock (+CLCK=facility,
// mode,PIN), quoted or not.
bool endsSimPinItems(const QByteArray& line)
{
    static const QRegularExpression items(QStringLiteral("(\\+CPWD *= *[^,;]*|\\+CLCK *= *[^,;]*,[^,;]*),$"));
    return items.match(QString::fromLatin1(line)).hasMatch();
}

bool endsLine(char c)
{
    return c == '\r' || c == '\n';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
} // namespace

void SecretStreamMask::startSecret(Ends ends, bool byName, bool echo)
{
    secret_ = true;
    maskShown_ = false;
    ends_ = ends;
    byName_ = byName;
    echo_ = echo;
}

bool SecretStreamMask::endsSecret(char c) const
{
    switch (ends_) {
    case Ends::AtComma:
        return c == ',';
    case Ends::AtLineEnd:
        break;
    }
    return false;
}

void SecretStreamMask::secretLineFollows()
{
    line_.clear();
    startSecret(Ends::AtLineEnd, false);
}

void SecretStreamMask::lineEnded()
{
    line_.clear();
    secret_ = false;
}

void SecretStreamMask::expectEcho(char key, bool secret)
{
    echoKeys_ += key;
    echoSecret_ += secret ? '1' : '0';
    if (echoKeys_.size() > kEchoKeysKept) {
        echoKeys_.remove(0, 1);
        echoSecret_.remove(0, 1);
    }
}

bool SecretStreamMask::takeSecretEcho(char c)
{
    if (echoKeys_.isEmpty() || echoKeys_[0] != c)
        return false;
    const bool secret = echoSecret_[0] == '1';
    echoKeys_.remove(0, 1);
    echoSecret_.remove(0, 1);
    linesWithoutEcho_ = 0;
    return secret;
}

void SecretStreamMask::lineBreakRead()
{
    if (!lastWasLineEnd_ && !echoKeys_.isEmpty() && ++linesWithoutEcho_ >= kLinesWithoutEcho) {
        echoKeys_.clear();
        echoSecret_.clear();
    }
    lastWasLineEnd_ = true;
}

QByteArray SecretStreamMask::pass(const QByteArray& piece)
{
    QByteArray shown;
    shown.reserve(piece.size());
    for (const char c : piece)
        shown += shownOf(c, nullptr);
    return shown;
}

QByteArray SecretStreamMask::passKey(char key, KeyKind& kind)
{
    return shownOf(key, &kind);
}

QByteArray SecretStreamMask::shownOf(char c, KeyKind* kind)
{
    if (kind)
        *kind = KeyKind::Text;
    if (endsLine(c)) {
        lineBreakRead();
        line_.clear();
        secret_ = false;
        return QByteArray(1, c);
    }
    lastWasLineEnd_ = false;
    const bool secretEcho = takeSecretEcho(c);
    if (secret_ && echo_ && !secretEcho) {
        // The echo of the typed secret ends here; what follows is text.
        secret_ = false;
    } else if (secret_ && endsSecret(c)) {
        secret_ = false;
        return QByteArray(1, c);
    }
    if (!secret_ && secretEcho)
        startSecret(Ends::AtLineEnd, false, true);
    if (secret_) {
        // The blanks before the value are no part of it.
        if (!maskShown_ && c == ' ')
            return QByteArray(1, c);
        if (kind)
            *kind = byName_ ? KeyKind::Secret : KeyKind::PromptLine;
        if (maskShown_)
            return {};
        maskShown_ = true;
        return kMask;
    }
    if (c == '\b' || c == '\x7f') {
        line_.chop(1);
        return QByteArray(1, c);
    }
    line_ += upper(c);
    if (line_.size() > kLineKept)
        line_.remove(0, line_.size() - kLineKept);
    if (c == '=' && endsSecretName(line_))
        startSecret(Ends::AtLineEnd, true);
    else if (c == '/' && endsExtensionUser(line_))
        startSecret(Ends::AtComma, true);
    else if (c == '/' && endsExtensionRowUser(line_))
        // A password may hold blanks: where it ends in its row cannot be
        // told, so the rest of the row goes with it.
        startSecret(Ends::AtLineEnd, true);
    else if (c == ',' && endsSimPinItems(line_))
        startSecret(Ends::AtLineEnd, true);
    return QByteArray(1, c);
}

} // namespace rz
