#pragma once

#include <QByteArray>
#include <QList>

// The lines a memo shows, empty ones left out, without their CR: what an
// operator reads, however the gateway's text was cut into reads.
inline QList<QByteArray> memoLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    for (QByteArray line : text.split('\n')) {
        line.replace('\r', "");
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}
