#include "platform/textcodec.h"

#include <gtest/gtest.h>

TEST(TextCodec, CzechAndEnglishCodePagesRoundTrip)
{
    const QString czech = QString::fromUtf8("Příliš žluťoučký kůň");
    const QByteArray bytes = rz::fromUi(czech, rz::CodePage::Windows1250);
    EXPECT_EQ(bytes.size(), czech.size());
    EXPECT_EQ(rz::toUi(bytes, rz::CodePage::Windows1250), czech);
    EXPECT_EQ(rz::toUi(QByteArray("\x80"), rz::CodePage::Windows1252), QString::fromUtf8("€"));
}

// No code page has a byte for a character outside the basic plane, nor for
// half of one (a text cut inside such a character): neither is sent or
// stored, and fromUi gives each its 0x1A.
TEST(TextCodec, NoByteForACharacterOutsideTheBasicPlaneOrHalfOfOne)
{
    const QChar high(char16_t(0xd83d));
    const QChar low(char16_t(0xde00));
    struct Case {
        const char* what;
        QString text;
        QByteArray substituted;
    };
    const Case cases[] = {
        {"whole", QStringLiteral("A") + high + low + QStringLiteral("B"),
         "A\x1a"
         "B"},
        {"high half at the end", QStringLiteral("AB") + high, "AB\x1a"},
        {"high half inside", QStringLiteral("A") + high + QStringLiteral("B"),
         "A\x1a"
         "B"},
        {"low half alone", QStringLiteral("A") + low + QStringLiteral("B"),
         "A\x1a"
         "B"},
    };
    for (const rz::CodePage page : {rz::CodePage::Windows1250, rz::CodePage::Windows1252}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_FALSE(rz::codePageHolds(c.text, page));
            EXPECT_EQ(rz::codePageBytes(c.text, page), std::nullopt);
            EXPECT_EQ(rz::fromUi(c.text, page).toHex(' '), c.substituted.toHex(' '));
        }
        EXPECT_EQ(rz::codePageBytes(QStringLiteral("AB"), page), QByteArray("AB"));
    }
}
