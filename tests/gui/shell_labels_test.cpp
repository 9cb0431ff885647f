/*
 * Checks how label texts are loaded from a language file and prepared for display, then checks the
 * shipped file itself. The table tests write small files into a temporary folder and load one
 * language section by its number, to pin down the table's size and what a missing text, section or
 * file gives. The pattern tests cover filling a placeholder and stripping the ampersands of a
 * caption. The last test reads the real languages.ini, so a text missing there fails here.
 */
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "shell/topics.h"
#include "shell_fixture.h"
#include "texts/labels.h"

#include <QSet>

using namespace rz;
using namespace rz::testing;

namespace
{

class LabelTableTest : public ::testing::Test
{
  protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("languages.ini"); }
};

TEST_F(LabelTableTest, CountIsAtLeastSevenHundred)
{
    const struct {
        int declared; // negative: no key
        int expected;
    } cases[] = {{500, 700}, {950, 950}, {-1, 700}, {700, 700}};
    // Each pass overwrites the same file. A declared 500 is raised to 700, 950 is taken as it is,
    // and a missing key counts as 700.
    for (const auto& c : cases) {
        writeLanguageFile(file(), c.declared, {}, {{5, "five"}});
        EXPECT_EQ(loadLabels(file(), 1).size(), c.expected) << c.declared;
    }
}

TEST_F(LabelTableTest, NumbersOutsideTheTableReadEmpty)
{
    writeLanguageFile(file(), 700, {}, {{0, "zero"}, {699, "last"}});
    const Labels labels = loadLabels(file(), 1);
    EXPECT_EQ(labels[0], "zero");
    EXPECT_EQ(labels[699], "last");
    EXPECT_EQ(labels[750], "");
    EXPECT_EQ(labels[-1], "");
    // The built-in text steps in for an empty label only; number 0 is a label like the others.
    EXPECT_EQ(uiLabel(labels, 750, "Built-in"), "Built-in");
    EXPECT_EQ(uiLabel(labels, 0, "Built-in"), "zero");
}

TEST_F(LabelTableTest, LabelMissingInOneLanguageFallsBackForControlsOnly)
{
    // The default "Two" differs from the English "two" in its capital, which shows that the
    // fallback comes from the caller and not from the other language's section.
    writeLanguageFile(file(), 700, {{1, "jedna"}}, {{1, "one"}, {2, "two"}});
    const Labels czech = loadLabels(file(), 0);
    EXPECT_EQ(czech[2], "");
    EXPECT_EQ(uiLabel(czech, 2, "Two"), "Two");
    EXPECT_EQ(uiLabel(czech, 2), "");
    EXPECT_EQ(labelOrDefault(czech[2], "Two"), "Two");
    EXPECT_EQ(labelOrDefault(czech[1], "One"), "jedna");
}

TEST_F(LabelTableTest, MissingFileOrSectionGivesEmptyTexts)
{
    const Labels none = loadLabels(dir.filePath("absent.ini"), 1);
    EXPECT_EQ(none.size(), 700);
    EXPECT_EQ(none[17], "");
    // The count stands in [main], so it holds even for language 3, which has no section: 800
    // labels, all empty.
    writeLanguageFile(file(), 800, {}, {{17, "Login"}});
    const Labels other = loadLabels(file(), 3);
    EXPECT_EQ(other.size(), 800);
    EXPECT_EQ(other[17], "");
}

TEST(LabelPattern, OnlyTheFirstPlaceholderIsReplacedLiterally)
{
    // Only %s, %d and %c count as placeholders here, and a doubled percent is no escape: in
    // "%n%x%%s" the second of the two percents begins the %s that is replaced. Placeholders inside
    // the value stay as they are.
    const struct {
        QByteArray pattern;
        QByteArray value;
        QByteArray expected;
    } cases[] = {
        {"Connect to %s ?", "ZQ", "Connect to ZQ ?"},
        {"Step %d of 150", "7", "Step 7 of 150"},
        {"Two%clines", "\n", "Two\nlines"},
        {"%s and %s", "A", "A and %s"},
        {"%n%x%%s", "V", "%n%x%V"},
        {"100% sure %d", "5", "100% sure 5"},
        {"no placeholder", "X", "no placeholder"},
        {"ends with %", "X", "ends with %"},
        {"%s", "%d%s%n", "%d%s%n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fillPattern(c.pattern, c.value), c.expected) << c.pattern.constData();
    EXPECT_EQ(fillPattern("Waiting %d/%d", 3), "Waiting 3/%d");
}

TEST(LabelPattern, CaptionsShowDoubledAmpersandOnce)
{
    EXPECT_EQ(plainCaption("R&&D"), "R&D");
    EXPECT_EQ(plainCaption("&File"), "File");
    // Of three ampersands the first two give one and the third is dropped as a shortcut mark.
    EXPECT_EQ(plainCaption("A&&&B"), "A&B");
    EXPECT_EQ(plainCaption("end&"), "end");
}

// The shipped file: every label the shell uses has a text in both languages,
// and the topic labels are non-empty and distinct within each language.
TEST(ShippedLanguageFile, CoversTheShellAndKeepsTopicsDistinct)
{
    const QString path = shippedLanguageFile();
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    // Some labels used below lie above 699, beyond the table's minimum size, and would read empty
    // if the file declared too small a count.
    EXPECT_GE(IniFile(path).readInteger("main", "labels_count", 0), 903);
    // Kept by hand: a label number is checked only if it is listed here or belongs to a topic
    // node.
    const int used[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,
                        16,  43,  44,  45,  47,  54,  56,  60,  89,  90,  108, 109, 110, 111, 112, 113,
                        114, 115, 213, 214, 221, 222, 235, 418, 419, 420, 426, 456, 466, 467, 468, 469,
                        470, 471, 472, 473, 474, 475, 476, 480, 571, 671, 714, 773, 784, 785, 850, 859,
                        887, 888, 890, 891, 892, 893, 894, 895, 896, 897, 898, 899};
    for (int language : {0, 1}) {
        const Labels labels = loadLabels(path, language);
        for (int n : used)
            EXPECT_FALSE(labels[n].isEmpty()) << "language " << language << " label " << n;
        // Equal texts collapse in the set, so a size below the node count means that two topics
        // read the same.
        QSet<QByteArray> topics;
        for (const TopicNode& node : topicNodes) {
            EXPECT_FALSE(labels[node.label].isEmpty()) << "language " << language << " topic " << node.label;
            topics.insert(labels[node.label]);
        }
        EXPECT_EQ(topics.size(), topicNodeCount) << "language " << language;
    }
    // Czech is Windows-1250: "Čeština" is the bytes C8 65 9A 74 69 6E 61.
    EXPECT_EQ(loadLabels(path, 0)[474], QByteArray("\xC8"
                                                   "e\x9A"
                                                   "tina"));
    EXPECT_EQ(toUi(loadLabels(path, 0)[474], CodePage::Windows1250), QString::fromUtf8("Čeština"));
}

} // namespace
