/*
 * Checks that splitByChar returns the non-empty runs between separators, with spaces kept and no
 * limit on their number.
 */
#include "link/textsplit.h"

#include <gtest/gtest.h>

namespace
{

TEST(SplitByChar, TokensAreRunsBetweenSeparators)
{
    using List = QList<QByteArray>;
    struct Case {
        QByteArray text;
        char separator;
        List expected;
    };
    // A NUL ends the text: the 17 bytes of "OK;BUSY\0junk;more" give just OK and BUSY. Those rows
    // pass an explicit length, since a QByteArray made from a bare literal would stop at the NUL
    // itself.
    const Case cases[] = {
        {";OK;;CONNECT;", ';', {"OK", "CONNECT"}},
        {"OK", ';', {"OK"}},
        {"", ';', {}},
        {";;;", ';', {}},
        {" OK ; ERROR", ';', {" OK ", " ERROR"}},
        {"a,b;c", ',', {"a", "b;c"}},
        {QByteArray("OK;BUSY\0junk;more", 17), ';', {"OK", "BUSY"}},
        {QByteArray("\0OK", 3), ';', {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rz::splitByChar(c.text, c.separator), c.expected) << c.text.constData();

    EXPECT_TRUE(rz::splitByChar(QByteArrayView(), ';').isEmpty());
}

TEST(SplitByChar, HasNoLimitOfItsOwn)
{
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += "e" + QByteArray::number(i) + ";";
    const QList<QByteArray> tokens = rz::splitByChar(text, ';');
    ASSERT_EQ(tokens.size(), 30);
    EXPECT_EQ(tokens.last(), "e29");
}

} // namespace
