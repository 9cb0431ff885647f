// The page framework's field descriptions: one declaration gives the
// controls, their texts, the changed flag, the listing read, the setting
// values and the copies to and from the record.

#include "pages/interface/configpage.h"
#include "pages/interface/pagefields.h"
#include "params/paramstate.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

// Codes 0, 10, 20 stand for the items 0, 1, 2; any other code is unknown.
std::optional<int> codeToItem(int code)
{
    // The remainder test turns away 15, but -10 and 30 pass it, so both ends of the range are
    // checked as well. Code 20 gives item 2.
    if (code % 10 != 0 || code < 0 || code > 20)
        return std::nullopt;
    return code / 10;
}
int itemToCode(int item)
{
    // Goes the opposite way without a range check: item 1 gives 10, and the -1 of a combo box
    // without a choice would give -10.
    return item * 10;
}

// One field of each kind, with register E02 shared by two of them: the spin edit is its item 0 and
// the combo box its item 1. The check box is copied to logInHour and the radio group to
// portModes[2], which is where the record test looks for them. edOwn and edNeeded name no register
// and no record part.
QList<Field> probeFields()
{
    QList<Field> fields{
        Field::edit("edName", 10)
            .caption("lbName", 1, "Name :")
            .at("E01")
            .copies(recordPart(&Parametres::system, &SystemRecord::ipAddress))
            .error("Probe - Name\n"),
        Field::spin("seCount", 1, 99)
            .caption("lbCount", 2, "Count :")
            .at("E02", 0)
            .copies(recordPart(&Parametres::system, &SystemRecord::gateId))
            .error("Probe - Count\n"),
        Field::combo("cbMode", {{3, "Off", {}}, {4, "Slow", {}}, {5, "Fast", {}}})
            .at("E02", 1)
            .codes(codeToItem, itemToCode)
            .copies(recordPart(&Parametres::system, &SystemRecord::cdrMode))
            .error("Probe - Mode\n"),
        Field::check("cbOn", {6, "On", {}}, false)
            .at("E03")
            .copies(recordPart(&Parametres::system, &SystemRecord::logInHour))
            .error("Probe - On\n"),
        Field::radios("gbPort", {7, "Port", {}},
                      {{"rbReject", '0', {8, "Reject", {}}},
                       {"rbPri1", '1', {9, "To PRI %d", {}}, 1},
                       {"rbVoip", 'V', {10, "To VoIP", {}}}})
            .at("E05")
            .copies(recordArray(&Parametres::portModes, 2)),
        Field::edit("edOwn", 5).ownChangeRule(),
        Field::edit("edNeeded", 5).required(),
    };
    // Rows repeated by index: item i of E04 and of the record's array.
    fields += repeated(3, [](int i) {
        // The index i is used three times and must agree each time: in the control's name, as the
        // item of E04 and as the element of the array. All rows share one error line.
        return Field::combo(indexed("cbRow", i), {{0, "A", {}}, {0, "B", {}}, {0, "C", {}}})
            .caption(indexed("lbRow", i), 11, "Row")
            .at("E04", i)
            .copies(recordArray(&Parametres::incomingAssignment, i))
            .error("Probe - Rows\n");
    });
    return fields;
}

class PageFieldsTest : public ::testing::Test
{
  protected:
    // The first callback counts change reports, which the changed-flag test reads; the second does
    // nothing here.
    PageFieldsTest() : fields([this] { ++changes; }, [] {})
    {
        // The descriptions have to be added before build, which makes the controls under parent.
        fields.add(probeFields());
        fields.build(&parent);
    }
    template <typename T> T* get(const char* name) { return fields.get<T>(name); }

    // Declared before fields and so destroyed after it: the controls, which belong to this widget,
    // still exist while fields is taken down.
    QWidget parent;
    PageFields fields;
    int changes = 0;
    QByteArray errors;
    // Holds a line back when the text is already there, so rows that fail with the same line leave
    // it once.
    ErrorSink sink = [this](const QByteArray& line) {
        if (!errors.contains(line))
            errors += line;
    };
};

TEST_F(PageFieldsTest, ControlsAreBuiltWithTheirNamesAndLimits)
{
    EXPECT_EQ(typingLimit(get<QLineEdit>("edName")), 10);
    EXPECT_EQ(get<SpinEdit>("seCount")->minValue(), 1);
    EXPECT_EQ(get<SpinEdit>("seCount")->maxValue(), 99);
    EXPECT_EQ(get<QComboBox>("cbMode")->count(), 3);
    EXPECT_FALSE(get<QCheckBox>("cbOn")->isChecked());
    EXPECT_TRUE(parent.findChild<QRadioButton*>("rbReject")->isChecked()) << "the first choice at start";
    // Repeated names count from 0, so the suffix 2 belongs to the third and last row.
    EXPECT_NE(parent.findChild<QLabel*>("lbRow2"), nullptr);
    EXPECT_NE(parent.findChild<QComboBox*>("cbRow2"), nullptr);
    EXPECT_EQ(parent.findChild<QLabel*>("lbName")->text(), "Name :");
}

TEST_F(PageFieldsTest, ListingGivesValuesOrTheDefaultAndOneLine)
{
    // The controls first get values other than the expected ones, so a default that was really set
    // can be told from a control left alone.
    get<QLineEdit>("edName")->setText("old");
    get<QCheckBox>("cbOn")->setChecked(true);
    get<QComboBox>("cbRow0")->setCurrentIndex(2);
    parent.findChild<QRadioButton*>("rbVoip")->setChecked(true);
    // E01 is missing, E04 has one good item, one unreadable and none for the third row, and E05
    // carries a letter outside the group. That last one leaves the radio choice as it was and adds
    // no line, since gbPort has no error text.
    const QByteArray answer = "E02=12,20\r\nE03=0\r\nE04=1,x\r\nE05=Z\r\nOK\r\n";

    fields.readListing(answer, sink);

    EXPECT_EQ(get<QLineEdit>("edName")->text(), "") << "missing: the default";
    EXPECT_EQ(get<SpinEdit>("seCount")->value(), 12);
    EXPECT_EQ(get<QComboBox>("cbMode")->currentIndex(), 2) << "code 20 is the third item";
    EXPECT_FALSE(get<QCheckBox>("cbOn")->isChecked());
    EXPECT_EQ(get<QComboBox>("cbRow0")->currentIndex(), 1);
    EXPECT_EQ(get<QComboBox>("cbRow1")->currentIndex(), 0) << "unreadable: the default";
    EXPECT_EQ(get<QComboBox>("cbRow2")->currentIndex(), 0) << "missing item: the default";
    EXPECT_TRUE(parent.findChild<QRadioButton*>("rbVoip")->isChecked()) << "a letter the group does not take";
    // One line per field, the shared line of the rows once.
    EXPECT_EQ(errors, "Probe - Name\nProbe - Rows\n");
}

TEST_F(PageFieldsTest, ListingOfSomeRegistersOnly)
{
    get<QLineEdit>("edName")->setText("kept");
    // The last argument limits the read to the named registers. E01 is absent from the answer too,
    // but as it was not asked for, its edit keeps the text and no error is raised.
    fields.readListing("E03=1\r\nOK\r\n", sink, {"E03"});
    EXPECT_TRUE(get<QCheckBox>("cbOn")->isChecked());
    EXPECT_EQ(get<QLineEdit>("edName")->text(), "kept");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PageFieldsTest, UnknownCodeIsUnreadable)
{
    get<QComboBox>("cbMode")->setCurrentIndex(2);
    // The 15 is a number, but codeToItem has no item for it, so the combo box falls back to item
    // 0. The 5 beside it is readable and adds no line of its own.
    fields.readListing("E01=a\r\nE02=5,15\r\n", sink, {"E02"});
    EXPECT_EQ(get<QComboBox>("cbMode")->currentIndex(), 0);
    EXPECT_EQ(errors, "Probe - Mode\n");
}

TEST_F(PageFieldsTest, SettingCommandsJoinTheItemsOfARegister)
{
    get<SpinEdit>("seCount")->setValue(7);
    get<QComboBox>("cbMode")->setCurrentIndex(1);
    get<QComboBox>("cbRow0")->setCurrentIndex(2);
    get<QComboBox>("cbRow2")->setCurrentIndex(1);
    parent.findChild<QRadioButton*>("rbPri1")->setChecked(true);
    get<QLineEdit>("edName")->setText("x y");
    // Items are joined in the order of their numbers within the register: the spin edit gives 7,
    // and item 1 of the combo box goes out as its code 10.
    EXPECT_EQ(fields.settingCommand("E02"), "AT%E02=7,10\r\n");
    // The middle row was never set and still sends its 0, so the items after it keep their places.
    EXPECT_EQ(fields.settingCommand("E04"), "AT%E04=2,0,1\r\n");
    EXPECT_EQ(fields.settingCommand("E05"), "AT%E05=1\r\n");
    EXPECT_EQ(fields.settingCommand("E01"), "AT%E01=x y\r\n");
    // settingValue gives the bare value, without the command's head and line end.
    EXPECT_EQ(fields.settingValue("E03"), "0");
}

TEST_F(PageFieldsTest, PageToRecordAndBack)
{
    get<QLineEdit>("edName")->setText("gate-7");
    get<SpinEdit>("seCount")->setValue(42);
    get<QComboBox>("cbMode")->setCurrentIndex(2);
    get<QCheckBox>("cbOn")->setChecked(true);
    parent.findChild<QRadioButton*>("rbVoip")->setChecked(true);
    // The rows get 2, 1 and 0, all different, so a mix-up of indexes would show in the array.
    for (int i = 0; i < 3; ++i)
        get<QComboBox>(indexed("cbRow", i).constData())->setCurrentIndex(2 - i);

    ParamState state;
    fields.pageToRecord(state);
    const Parametres& p = state.parametres;
    EXPECT_EQ(p.system.ipAddress, "gate-7");
    EXPECT_EQ(p.system.gateId, 42);
    EXPECT_EQ(p.system.cdrMode, 20) << "the code, not the item";
    EXPECT_EQ(p.system.logInHour, 1);
    EXPECT_EQ(p.portModes[2], 'V');
    EXPECT_EQ(p.incomingAssignment[0], 2);
    EXPECT_EQ(p.incomingAssignment[1], 1);
    EXPECT_EQ(p.incomingAssignment[2], 0);

    // A second set of controls, still at their defaults, takes the record; the values found there
    // can have come by no other road.
    QWidget otherParent;
    PageFields other([] {}, [] {});
    other.add(probeFields());
    other.build(&otherParent);
    other.recordToPage(state);
    EXPECT_EQ(other.get<QLineEdit>("edName")->text(), "gate-7");
    EXPECT_EQ(other.get<SpinEdit>("seCount")->value(), 42);
    EXPECT_EQ(other.get<QComboBox>("cbMode")->currentIndex(), 2);
    EXPECT_TRUE(other.get<QCheckBox>("cbOn")->isChecked());
    EXPECT_TRUE(otherParent.findChild<QRadioButton*>("rbVoip")->isChecked());
    EXPECT_EQ(other.get<QComboBox>("cbRow0")->currentIndex(), 2);
    EXPECT_EQ(other.get<QComboBox>("cbRow2")->currentIndex(), 0);
}

TEST_F(PageFieldsTest, ChangedFlagFollowsTheEventRulesOfEachKind)
{
    // Qt's change signals come only when a value really changes, so each action sets something the
    // fresh control does not hold yet. A combo box emits activated for an operator's choice and
    // not for setCurrentIndex, which is why that case emits the signal by hand.
    const struct {
        const char* what;
        std::function<void()> act;
        bool marks;
    } cases[] = {
        {"edit set by the program", [&] { get<QLineEdit>("edName")->setText("a"); }, true},
        {"spin edit set by the program", [&] { get<SpinEdit>("seCount")->setValue(5); }, true},
        {"combo set by the program", [&] { get<QComboBox>("cbMode")->setCurrentIndex(1); }, false},
        {"combo chosen by the operator", [&] { emit get<QComboBox>("cbMode")->activated(2); }, true},
        {"check box set by the program", [&] { get<QCheckBox>("cbOn")->setChecked(true); }, true},
        {"radio button checked", [&] { parent.findChild<QRadioButton*>("rbPri1")->setChecked(true); }, true},
        {"field with its own rule", [&] { get<QLineEdit>("edOwn")->setText("b"); }, false},
    };
    for (const auto& c : cases) {
        // The counter starts again for each case, and only whether it moved matters: one action
        // may report more than once.
        changes = 0;
        c.act();
        EXPECT_EQ(changes > 0, c.marks) << c.what;
    }
}

TEST_F(PageFieldsTest, RequiredEditIsPaintedRedUntilItHoldsText)
{
    EXPECT_FALSE(fields.checkRequired());
    EXPECT_TRUE(isPaintedRed(get<QLineEdit>("edNeeded")));
    // One space is enough to count as text. The red goes away while typing, before checkRequired
    // is called again.
    QTest::keyClicks(get<QLineEdit>("edNeeded"), " ");
    EXPECT_FALSE(isPaintedRed(get<QLineEdit>("edNeeded")));
    EXPECT_TRUE(fields.checkRequired());
}

TEST_F(PageFieldsTest, LabelsReplaceTextsAndKeepTheChoice)
{
    get<QComboBox>("cbMode")->setCurrentIndex(1);
    // The index in this list is the label's number; entries left empty make the built-in text
    // stay.
    std::vector<QByteArray> texts(20);
    texts[1] = "Jmeno :";
    texts[4] = "Pomalu";
    texts[9] = "Do PRI %d";
    texts[11] = "Radek";
    fields.applyLabels(Labels(texts));
    EXPECT_EQ(parent.findChild<QLabel*>("lbName")->text(), "Jmeno :");
    EXPECT_EQ(parent.findChild<QLabel*>("lbCount")->text(), "Count :") << "empty label: built-in text";
    // The item's text is replaced while item 1 stays chosen.
    EXPECT_EQ(get<QComboBox>("cbMode")->currentText(), "Pomalu");
    // The number given with this choice takes the place of %d in the new label, as it does in the
    // built-in text.
    EXPECT_EQ(parent.findChild<QRadioButton*>("rbPri1")->text(), "Do PRI 1");
    EXPECT_EQ(parent.findChild<QLabel*>("lbRow1")->text(), "Radek");
    EXPECT_EQ(get<QGroupBox>("gbPort")->title(), "Port");
}

// Registers with rules of their own: a fallback other than the kind's
// default, a register read as one, values kept when a read fails, and a
// number shown in an edit.
QList<Field> ruleFields()
{
    // The two items of F01 fail together, but each then takes its own default: 7 for the first and
    // 0 for the second. F02 also fails as one, yet leaves both its controls as they were. edCause
    // shows a number as text and is copied to the integer gateId.
    return {
        Field::spin("seFirst", 0, 99).at("F01", 0).fallback("7").error("Rules - Pair\n").readTogether(),
        Field::spin("seSecond", 0, 99).at("F01", 1).error("Rules - Pair\n").readTogether(),
        Field::spin("seKept", 0, 99).at("F02", 0).error("Rules - Kept\n").readTogether().keepOnFailure(),
        Field::check("cbKept", {0, "Kept", {}}, false)
            .at("F02", 1)
            .error("Rules - Kept\n")
            .readTogether()
            .keepOnFailure(),
        Field::edit("edCause", 32767)
            .at("F03")
            .fallback("102")
            .copies(recordPart(&Parametres::system, &SystemRecord::gateId))
            .error("Rules - Cause\n"),
    };
}

struct RuleCase {
    const char* name;
    QByteArray answer;
    // What the spin edits hold after the read; seKept starts at 33, so 33 here means it was left
    // alone.
    int first, second, kept;
    bool keptCheck;
    QString cause;
    QByteArray errors;
};
void PrintTo(const RuleCase& c, std::ostream* os)
{
    *os << c.name;
}

class PageFieldRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(PageFieldRules, FallbackTogetherAndKept)
{
    const RuleCase& c = GetParam();
    QWidget parent;
    PageFields fields([] {}, [] {});
    fields.add(ruleFields());
    fields.build(&parent);
    // Has to be checked before the edit is given another text below.
    EXPECT_EQ(fields.get<QLineEdit>("edCause")->text(), "102") << "an edit starts with its fallback";
    // These starting values appear in none of the answers and are no defaults, so the checks can
    // tell kept, read and fallen back apart: with F03 missing, the cause must go from 55 to 102
    // and not stay.
    fields.get<SpinEdit>("seKept")->setValue(33);
    fields.get<QCheckBox>("cbKept")->setChecked(true);
    fields.get<QLineEdit>("edCause")->setText("55");
    QByteArray errors;
    fields.readListing(c.answer, [&errors](const QByteArray& line) {
        if (!errors.contains(line))
            errors += line;
    });
    EXPECT_EQ(fields.get<SpinEdit>("seFirst")->value(), c.first);
    EXPECT_EQ(fields.get<SpinEdit>("seSecond")->value(), c.second);
    EXPECT_EQ(fields.get<SpinEdit>("seKept")->value(), c.kept);
    EXPECT_EQ(fields.get<QCheckBox>("cbKept")->isChecked(), c.keptCheck);
    EXPECT_EQ(fields.get<QLineEdit>("edCause")->text(), c.cause);
    EXPECT_EQ(errors, c.errors);
}

// In KeptOnMissingItem the 6 of F02 can be read, but its second item is missing, so the spin edit
// stays at 33 and the box stays checked. In AllMissing each of the three registers leaves one
// line, although two of them have two fields.
const RuleCase kRuleCases[] = {
    {"AllRead", "F01=4,5\r\nF02=6,0\r\nF03=21\r\nOK\r\n", 4, 5, 6, false, "21", ""},
    // The first value is readable, but the register fails as one.
    {"SecondUnreadable", "F01=4,x\r\nF02=6,0\r\nF03=21\r\nOK\r\n", 7, 0, 6, false, "21", "Rules - Pair\n"},
    {"KeptOnMissingItem", "F01=4,5\r\nF02=6\r\nF03=21\r\nOK\r\n", 4, 5, 33, true, "21", "Rules - Kept\n"},
    {"AllMissing", "OK\r\n", 7, 0, 33, true, "102", "Rules - Pair\nRules - Kept\nRules - Cause\n"},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Rules, PageFieldRules, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

TEST(PageFieldNumberEdit, NumberGoesToTheRecordAndBackAndNoNumberKeepsIt)
{
    QWidget parent;
    PageFields fields([] {}, [] {});
    fields.add(ruleFields());
    fields.build(&parent);
    ParamState state;
    // Any value other than 0 serves here: it shows that an empty edit is not written to the record
    // as zero.
    state.parametres.system.gateId = 88;
    auto* cause = fields.get<QLineEdit>("edCause");

    cause->setText("");
    fields.pageToRecord(state);
    EXPECT_EQ(state.parametres.system.gateId, 88) << "an edit without a number keeps the record's value";
    cause->setText("41");
    fields.pageToRecord(state);
    EXPECT_EQ(state.parametres.system.gateId, 41);

    state.parametres.system.gateId = 127;
    fields.recordToPage(state);
    EXPECT_EQ(cause->text(), "127");
}

} // namespace
