#include "link/okanswer.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace rz
{

namespace
{
// The words by which the gateway ends an answer on a line of its own: the
// command interpreter's results and a paged listing's page prompt first,
// then those a GSM module's call gives.
const QByteArray kResultWords[] = {"OK",         "BUSY",      "ERROR",      "<SPACE>",
                                   "NO CARRIER", "NO ANSWER", "NO DIALTONE"};
// The first of them end a complete answer as the answer collection tells it.
constexpr int kCompletingWords = 4;

bool wordBeforeLastTwo(const QByteArray& text, const QByteArray& word)
{
    return text.size() >= word.size() + 2 && text.mid(text.size() - 2 - word.size(), word.size()) == word;
}
} // namespace

bool isResultLine(const QByteArray& line)
{
    const QByteArray word = line.trimmed();
    return std::find(std::begin(kResultWords), std::end(kResultWords), word) != std::end(kResultWords);
}

bool isCompleteAnswer(const QByteArray& answer)
{
    for (int i = 0; i < kCompletingWords; ++i)
        if (wordBeforeLastTwo(answer, kResultWords[i]))
            return true;
    return holdsLoginPrompt(answer);
}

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

bool holdsLoginPrompt(const QByteArray& text)
{
    return text.contains("ZQ login:") || text.contains("ZW login:") || text.contains("ZX login:");
}

bool interpreterAnswered(const QByteArray& answer)
{
    // Where the text after the last OK or ERROR line begins.
    qsizetype after = -1;
    qsizetype lineStart = 0;
    for (const QByteArray& line : answer.split('\n')) {
        lineStart += line.size() + 1;
        const QByteArray word = line.trimmed();
        if (word == "OK" || word == "ERROR")
            after = lineStart;
    }
    if (after < 0)
        return false;
    const QByteArray rest = answer.mid(after);
    return !holdsLoginPrompt(rest) && !rest.contains("Password:");
}

bool holdsResultWordLine(const QByteArray& text)
{
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray word = line.trimmed();
        if (word == "OK" || word == "ERROR")
            return true;
    }
    return false;
}

bool endsWithOkLine(const QByteArray& text)
{
    return text.size() >= 4 && text.at(text.size() - 4) == 'O' && text.at(text.size() - 3) == 'K';
}

} // namespace rz
