#include "link/okanswer.h"

#include <QList>

namespace rz
{

bool isOkAnswer(const QByteArray& answer)
{
    bool ok = false;
    for (QByteArray line : answer.split('\n')) {
        line = line.trimmed();
        if (line == "OK")
            ok = true;
        else if (line == "ERROR" || line == "BUSY")
            ok = false;
    }
    return ok;
}

bool holdsOk(const QByteArray& text)
{
    return text.contains("OK");
}

bool holdsOkLine(const QByteArray& text)
{
    return text.contains("\r\nOK\r\n");
}

bool holdsResultLine(const QByteArray& text)
{
    return text.contains("OK\r\n") || text.contains("BUSY\r\n") || text.contains("ERROR\r\n");
}

bool endsWithOkOrError(const QByteArray& answer)
{
    const QList<QByteArray> lines = answer.split('\n');
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QByteArray word = line->trimmed();
        if (!word.isEmpty())
            return word == "OK" || word == "ERROR";
    }
    return false;
}

bool endsWithOkLine(const QByteArray& text)
{
    return text.size() >= 4 && text.at(text.size() - 4) == 'O' && text.at(text.size() - 3) == 'K';
}

} // namespace rz
