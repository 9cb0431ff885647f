/*
 * Counts and strips erase echoes at the start of received text, and adds chunks to a list of
 * lines.
 */
#include "monitor/displayrule.h"

namespace rz
{

namespace
{
constexpr char kErasedEcho[] = "\b \b";
// Without the terminating zero, so the size is 3, the step from one echo to the next.
constexpr qsizetype kErasedEchoSize = sizeof(kErasedEcho) - 1;
} // namespace

int leadingErasedEchoes(const QByteArray& text)
{
    int count = 0;
    while (QByteArrayView(text).sliced(count * kErasedEchoSize).startsWith(kErasedEcho))
        ++count;
    return count;
}

QByteArray afterErasedEchoes(const QByteArray& text)
{
    return text.mid(leadingErasedEchoes(text) * kErasedEchoSize);
}

void appendByDisplayRule(QList<QByteArray>& lines, const QByteArray& chunk)
{
    if (lines.isEmpty())
        lines.append(QByteArray());
    const qsizetype n = chunk.size();
    qsizetype i = 0;
    qsizetype j = chunk.indexOf('\n');
    if (j < 0)
        j = n;
    while (i < n) {
        lines.last() += chunk.mid(i, j - i);
        if (j < n)
            lines.append(QByteArray());
        i = j + 1;
        if (i >= n)
            break;
        // Skips one LF directly after another: "a\n\nb" gives "a" and "b". Split between two
        // chunks, the same LFs give an empty line between them.
        if (chunk[i] == '\n')
            ++i;
        j = i;
        while (j < n && chunk[j] != '\n')
            ++j;
    }
}

} // namespace rz
