// The date and time the program's files are stamped with (a listing's
// export, a trace's header, the communication LOG's records) are the user's
// short date and time in the code page the rest of the file is in: a locale
// whose text that code page cannot hold stamps in digits, year first, never
// in another encoding or with a character the code page lacks.

#include "monitor_fixture.h"

#include "edit_roads.h"
#include "monitor/listingmemo.h"
#include "support/linksettings.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

using namespace rz;

namespace
{

struct StampCase {
    const char* name;
    const char* locale;
    int language;
    const char* header; // the stamp of an export's and a trace's header
    const char* log;    // the stamp of a LOG record
};
void PrintTo(const StampCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* const kDigits = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)";

class FileStamps : public ProgramTest, public ::testing::WithParamInterface<StampCase>
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
        ProgramTest::SetUp();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        QLocale::setDefault(QLocale::system());
    }
    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    static QByteArray fileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The text between `before` and `after` in `text`.
    static QByteArray between(const QByteArray& text, const QByteArray& before, const QByteArray& after)
    {
        const qsizetype start = text.indexOf(before);
        if (start < 0)
            return "<no " + before + ">";
        const qsizetype end = text.indexOf(after, start + before.size());
        return end < 0 ? "<no end>" : text.mid(start + before.size(), end - start - before.size());
    }
    static void expectStamp(const QByteArray& stamp, const char* pattern, const char* where)
    {
        const QRegularExpression form(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
        EXPECT_TRUE(form.match(QString::fromLatin1(stamp)).hasMatch())
            << where << ": " << stamp.toHex(' ').constData() << " \"" << stamp.constData() << "\"";
    }
};

TEST_P(FileStamps, AreTheLocalesTextInTheFilesCodePageOrDigits)
{
    const StampCase& c = GetParam();
    program->mainWindow().switchLanguage(c.language);
    changeLinkSettings(program->link, [](CommSettings& s) {
        s.logEnabled = true;
        s.logAppend = true;
    });
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);

    // A dynamic CLIP table typed in and exported.
    const QString exported = programFolder + "clip.txt";
    program->mainWindow().jumpToTopic(704);
    typeText(child<ListingMemo>("mDynamicClip"), QStringLiteral("note"));
    child<QLineEdit>("edDynamicClipFile")->setText(exported);
    press("sbDynamicClipSaveFile");
    expectStamp(between(fileText(exported), "\r\n[unnamed : ", "]\r\n\r\nnote\r\n"), c.header, "export");

    // A trace started and stopped.
    const QString traced = programFolder + "trace.txt";
    program->mainWindow().jumpToTopic(TracingPage::topic);
    child<QLineEdit>("edTracFile")->setText(traced);
    press("sbTracStart");
    ASSERT_TRUE(program->monitor.tracing->running());
    press("sbTracStart");
    expectStamp(between(fileText(traced), "\r\n[Tracing : ", "]\r\n\r\n"), c.header, "trace");

    // The LOG's record of a command.
    program->mainWindow().toolButton("tbDisconnect")->click();
    const QByteArray log = fileText(documentsFolder() + "log.txt");
    expectStamp(between(log, "->[", "]\r\n"), c.log, "LOG");
}

const StampCase kStampCases[] = {
    // Held whole by the code page: the locale's own text.
    {"UnitedStatesInEnglish", "en_US", 1, R"(\d{1,2}/\d{1,2}/\d\d \d{1,2}:\d\d:\d\d [AP]M \S+)",
     R"(\d{1,2}/\d{1,2}/\d\d \d\d:\d\d:\d\d)"},
    {"CzechInCzech", "cs_CZ", 0, R"(\d{1,2}\.\d{1,2}\.\d\d \d{1,2}:\d\d:\d\d \S+)",
     R"(\d{1,2}\.\d{1,2}\.\d\d \d\d:\d\d:\d\d)"},
    // A long time in other letters: the digits, where the LOG's plain time
    // and short date are held.
    {"KoreanInEnglish", "ko_KR", 1, kDigits, R"(\d\d\. \d{1,2}\. \d{1,2}\. \d\d:\d\d:\d\d)"},
    {"KoreanInCzech", "ko_KR", 0, kDigits, R"(\d\d\. \d{1,2}\. \d{1,2}\. \d\d:\d\d:\d\d)"},
    // Other digits everywhere.
    {"ArabicInCzech", "ar_EG", 0, kDigits, kDigits},
};

INSTANTIATE_TEST_SUITE_P(Locales, FileStamps, ::testing::ValuesIn(kStampCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
