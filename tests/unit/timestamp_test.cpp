/*
 * Checks the text localTimeStamp gives for one fixed UTC time under several pairs of locale and
 * code page, which are process-wide settings held by a scope object for each case.
 */
#include "platform/textcodec.h"
#include "platform/timestamp.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace
{

// The user's locale and the code page of one case, the program's own again
// after it.
class StampScope
{
  public:
    StampScope(const char* locale, rz::CodePage page)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        rz::setUiCodePage(page);
    }
    ~StampScope()
    {
        // Goes back to fixed defaults, not to values saved on entry, so scopes must not be nested.
        QLocale::setDefault(QLocale::system());
        rz::setUiCodePage(rz::CodePage::Windows1252);
    }
    // A copy's destructor would reset the settings while the first scope is still in use.
    StampScope(const StampScope&) = delete;
    StampScope& operator=(const StampScope&) = delete;
};

struct StampCase {
    const char* name;
    const char* locale;
    rz::CodePage page;
    QByteArray longStamp;
    QByteArray secondsStamp;
};

// 16 December 2025, 13:05:03, in a zone of a fixed name.
const QDateTime kWhen(QDate(2025, 12, 16), QTime(13, 5, 3), QTimeZone::utc());

TEST(LocalTimeStamp, IsTheLocalesTextInTheCodePageOrDigits)
{
    // The long and seconds forms fall back to digits separately: Korean under Windows1252 loses
    // its long text but keeps "25. 12. 16. 13:05:03", while Arabic under Windows1250 falls back in
    // both.
    const StampCase cases[] = {
        {"UnitedStates", "en_US", rz::CodePage::Windows1252, "12/16/25 1:05:03 PM UTC", "12/16/25 13:05:03"},
        {"Czech", "cs_CZ", rz::CodePage::Windows1250, "16.12.25 13:05:03 UTC", "16.12.25 13:05:03"},
        {"KoreanInEnglish", "ko_KR", rz::CodePage::Windows1252, "2025-12-16 13:05:03",
         "25. 12. 16. 13:05:03"},
        {"ArabicInCzech", "ar_EG", rz::CodePage::Windows1250, "2025-12-16 13:05:03", "2025-12-16 13:05:03"},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        StampScope scope(c.locale, c.page);
        EXPECT_EQ(rz::localTimeStamp(kWhen), c.longStamp);
        EXPECT_EQ(rz::localTimeStamp(kWhen, rz::StampTime::Seconds), c.secondsStamp);
    }
}

} // namespace
