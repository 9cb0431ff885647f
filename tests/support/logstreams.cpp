/*
 * Splits a log at its record headers: the data of a record runs from the end of its header to the
 * start of the next one. For example "->[t]\r\nAT<-OK" gives "AT" as written and "OK" as read.
 */
#include "support/logstreams.h"

#include <QRegularExpression>
#include <QString>

LogStreams streamsOf(const QByteArray& log)
{
    static const QRegularExpression header(
        QStringLiteral("->\\[[^\\]\\r\\n]*\\]\\r\\n|<-|!!\\[[^\\]]*\\]\\r\\n"));
    LogStreams streams;
    const QString text = QString::fromLatin1(log);
    QRegularExpressionMatch current;
    // Text before the first header is dropped, and so is what follows a "!!" header.
    auto take = [&](qsizetype end) {
        if (!current.hasMatch())
            return;
        const QByteArray data = text.mid(current.capturedEnd(), end - current.capturedEnd()).toLatin1();
        if (current.captured().startsWith(QLatin1String("->")))
            streams.written += data;
        else if (current.captured().startsWith(QLatin1String("<-")))
            streams.read += data;
    };
    QRegularExpressionMatchIterator it = header.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch next = it.next();
        take(next.capturedStart());
        current = next;
    }
    take(text.size());
    return streams;
}
