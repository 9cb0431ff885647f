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
