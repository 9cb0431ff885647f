// The one rule that cuts an answer at its limit, for every link type: the
// head up to the limit, then the newest bytes in place of its tail, so the
// answer's end can still be seen; every byte left out is counted.
#include "link/answercollector.h"

#include <QList>
#include <gtest/gtest.h>

using rz::AnswerCollector;

TEST(AnswerCollector, KeepsTheHeadAndTheNewestTailAndCountsTheRest)
{
    const struct {
        const char* name;
        qsizetype limit;
        QList<QByteArray> chunks;
        QByteArray kept;
        qsizetype dropped;
        bool complete;
    } cases[] = {
        {"within the limit",
         64,
         {"\r\nline 1\r\n", "line 2\r\nOK\r\n"},
         "\r\nline 1\r\nline 2\r\nOK\r\n",
         0,
         true},
        {"exactly the limit", 20, {"0123456789", "abcdefghij"}, "0123456789abcdefghij", 0, false},
        // 20 kept: 4 of the head, then the last 16 bytes.
        {"one byte past it",
         20,
         {"0123456789", "abcdefghijK"},
         "0123"
         "56789abcdefghijK",
         1,
         false},
        {"an end that comes after the cut",
         24,
         {"head....", QByteArray(100, 'x'), "\r\nOK\r\n"},
         "head...." + QByteArray(10, 'x') + "\r\nOK\r\n",
         90,
         true},
        {"one chunk far past it",
         18,
         {"ab" + QByteArray(1000, '-') + "\r\nERROR\r\n"},
         "ab" + QByteArray(7, '-') + "\r\nERROR\r\n",
         1000 + 11 - 18,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerCollector answer(c.limit);
        for (const QByteArray& chunk : c.chunks)
            answer.add(chunk);
        EXPECT_EQ(answer.text(), c.kept);
        EXPECT_EQ(answer.dropped(), c.dropped);
        EXPECT_LE(answer.text().size(), c.limit);
        EXPECT_EQ(answer.complete(), c.complete);
        EXPECT_EQ(answer.full(), c.dropped > 0 || answer.text().size() == c.limit);
    }
}
