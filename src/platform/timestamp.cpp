/*
 * Formats a date and time in the user's locale and falls back to a fixed digit form when the code
 * page of the moment lacks a character.
 */
#include "platform/timestamp.h"

#include "platform/textcodec.h"

#include <QDateTime>
#include <QLocale>

namespace rz
{

QByteArray localTimeStamp(const QDateTime& when, StampTime time)
{
    const QLocale locale;
    const QString clock = time == StampTime::Long ? locale.toString(when.time(), QLocale::LongFormat)
                                                  : when.time().toString(QStringLiteral("HH:mm:ss"));
    const QString text = locale.toString(when.date(), QLocale::ShortFormat) + u' ' + clock;
    if (const std::optional<QByteArray> bytes = codePageBytes(text, uiCodePage()))
        return *bytes;
    // Digits, hyphens, colons and a blank survive Latin-1 unchanged.
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
}

} // namespace rz
