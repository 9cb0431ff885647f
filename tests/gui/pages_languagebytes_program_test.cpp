// The gateway's and the files' 8-bit texts in the whole program across a
// language switch: an untouched value goes back by every save road with the
// bytes it came with, and shows in the new language's code page; a character
// the code page has no byte for is refused with its own message by every
// road; the whole configuration's Save and Save as refuse what the pages'
// own Save to file refuses.

#include "edit_roads.h"
#include "pages/interface/configpage.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace rz;

namespace
{

constexpr int kCzech = 0;
constexpr int kEnglish = 1;

// The SMS text S85 of a gateway set up in Czech: "Hovřr později" there,
// "Hovør pozdìji" in English (0xF8 and 0xEC are other letters in each).
const QByteArray kSms = "\x48\x6f\x76\xf8\x72\x20\x70\x6f\x7a\x64\xec\x6a\x69";
// An autorouting CLIP with letters that only one of the two code pages has
// (č ř ě in Windows-1250, è ø ì in Windows-1252).
const QByteArray kClip = "\xe8\xf8\xec"
                         "420";
const QByteArray kDialled = "601";

// The roads that write the pages into the parameter file or send them to
// the gateway.
enum class Road { PageSaveToGate, PageSaveToFile, Save, SaveAs, SaveToGate, CloseSave };

const char* roadName(Road road)
{
    switch (road) {
    case Road::PageSaveToGate:
        return "PageSaveToGate";
    case Road::PageSaveToFile:
        return "PageSaveToFile";
    case Road::Save:
        return "Save";
    case Road::SaveAs:
        return "SaveAs";
    case Road::SaveToGate:
        return "SaveToGate";
    case Road::CloseSave:
        break;
    }
    return "CloseSave";
}
void PrintTo(Road road, std::ostream* os)
{
    *os << roadName(road);
}

bool toGateway(Road road)
{
    return road == Road::PageSaveToGate || road == Road::SaveToGate;
}

class LanguageBytesTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        currentFile = filePathOf(program->gateways.currentGateway());
        QFile::remove(currentFile);
    }

    void press(const char* name) { child<QPushButton>(name)->click(); }
    QString text(int label) { return toUi(program->label(label)); }
    QLineEdit* sms() { return child<QLineEdit>("edBasicSms"); }
    QTreeWidgetItem* firstAutoRow()
    {
        QTreeWidget* rows = child<QTreeWidget>("lvAuto");
        return rows->topLevelItemCount() > 0 ? rows->topLevelItem(0) : nullptr;
    }

    // The gateway holds the SMS text and an autorouting row; the Basic GSM
    // and autorouting pages load them.
    void loadFromGateway()
    {
        emulator.setRegister("S85", kSms);
        emulator.setRegister("A00", kClip + "," + kDialled);
        connectOverTelnet();
        ASSERT_TRUE(program->link.record().connected);
        press("sbBasicLoad");
        press("sbAutoLoad");
        ASSERT_EQ(sms()->text(), toUi(kSms));
    }

    QString savedAs() const { return QDir(programFolder).filePath("saved-as.ini"); }
    QString writtenFile(Road road) const { return road == Road::SaveAs ? savedAs() : currentFile; }

    // The page roads take the Basic GSM page and, `withTable`, the
    // autorouting page after it.
    void run(Road road, bool withTable = true)
    {
        switch (road) {
        case Road::PageSaveToGate:
            press("sbBasicSave");
            if (withTable)
                press("sbAutoSave");
            break;
        case Road::PageSaveToFile:
            press("sbBasicSaveFile");
            if (withTable)
                press("sbAutoSaveFile");
            break;
        case Road::Save:
            program->mainWindow().toolButton("tbSave")->click();
            break;
        case Road::SaveAs:
            prompts->queueFileName(savedAs());
            emit program->mainWindow().action("mSaveAs")->triggered();
            break;
        case Road::SaveToGate:
            program->mainWindow().toolButton("tbSaveGate")->click();
            break;
        case Road::CloseSave:
            prompts->queueButton(id::Yes);
            program->mainWindow().close();
            break;
        }
    }

    std::optional<Parametres> storedFile(const QString& file)
    {
        Parametres stored;
        GatewayIdentity identity;
        if (!QFile::exists(file) || !ParamFile(identity, nullptr).loadFromFile(stored, file, MaskAll))
            return std::nullopt;
        return stored;
    }
    QByteArray fileBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray reg(const QByteArray& name) { return emulator.registerValue(name).value_or("<none>"); }

    QString currentFile;
};

// --- what was not typed keeps its bytes -----------------------------------------------------------

struct SwitchCase {
    const char* name;
    Road road;
    int loadedIn;
    int savedIn;
};
void PrintTo(const SwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class UntouchedTextAcrossASwitch : public LanguageBytesTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(UntouchedTextAcrossASwitch, GoesBackWithItsBytesAndShowsInTheNewCodePage)
{
    const SwitchCase& c = GetParam();
    program->mainWindow().switchLanguage(c.loadedIn);
    ASSERT_NO_FATAL_FAILURE(loadFromGateway());
    const auto changedBefore = program->params.sectionDirty;

    program->mainWindow().switchLanguage(c.savedIn);
    const CodePage shownIn = codePageOfLanguage(c.savedIn);
    EXPECT_EQ(sms()->text(), toUi(kSms, shownIn));
    ASSERT_TRUE(firstAutoRow());
    EXPECT_EQ(firstAutoRow()->text(0), toUi(kClip, shownIn));
    EXPECT_EQ(firstAutoRow()->text(1), "601");
    EXPECT_EQ(program->params.sectionDirty, changedBefore) << "the switch changed nothing";

    if (toGateway(c.road)) {
        emulator.setRegister("S85", "Other text");
        emulator.setRegister("A00", "777,888");
    }
    const qsizetype promptsBefore = prompts->prompts().size();
    run(c.road);
    for (qsizetype i = promptsBefore; i < prompts->prompts().size(); ++i) {
        const QString shown = prompts->prompts()[i].text;
        EXPECT_NE(shown, text(1071)) << "untouched text is no control character";
        EXPECT_NE(shown, text(1160)) << "untouched text is never beyond the code page";
    }
    if (toGateway(c.road)) {
        EXPECT_EQ(reg("S85"), kSms);
        EXPECT_EQ(reg("A00"), kClip + "," + kDialled);
        return;
    }
    const std::optional<Parametres> stored = storedFile(writtenFile(c.road));
    ASSERT_TRUE(stored) << "nothing written";
    EXPECT_EQ(stored->basic.noAnswerSmsText, kSms);
    ASSERT_FALSE(stored->autorouting.rows.isEmpty());
    EXPECT_EQ(stored->autorouting.rows[0], kClip + "," + kDialled + ",");
    EXPECT_FALSE(fileBytes(writtenFile(c.road)).contains('\x1a'));
}

const SwitchCase kSwitchCases[] = {
    {"PageSaveToGateEnglishToCzech", Road::PageSaveToGate, kEnglish, kCzech},
    {"PageSaveToGateCzechToEnglish", Road::PageSaveToGate, kCzech, kEnglish},
    {"PageSaveToFileEnglishToCzech", Road::PageSaveToFile, kEnglish, kCzech},
    {"PageSaveToFileCzechToEnglish", Road::PageSaveToFile, kCzech, kEnglish},
    {"SaveEnglishToCzech", Road::Save, kEnglish, kCzech},
    {"SaveCzechToEnglish", Road::Save, kCzech, kEnglish},
    {"SaveAsEnglishToCzech", Road::SaveAs, kEnglish, kCzech},
    {"SaveAsCzechToEnglish", Road::SaveAs, kCzech, kEnglish},
    {"SaveToGateEnglishToCzech", Road::SaveToGate, kEnglish, kCzech},
    {"SaveToGateCzechToEnglish", Road::SaveToGate, kCzech, kEnglish},
    {"CloseSaveEnglishToCzech", Road::CloseSave, kEnglish, kCzech},
    {"CloseSaveCzechToEnglish", Road::CloseSave, kCzech, kEnglish},
};
INSTANTIATE_TEST_SUITE_P(Roads, UntouchedTextAcrossASwitch, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other holders of a file's text keep its bytes too: a network ID and
// a mobility extension row, loaded from a file in English, shown in Czech,
// written back whole.
TEST_F(LanguageBytesTest, ANetworkIdAndAnExtensionRowOfAFileKeepTheirBytes)
{
    const QByteArray networkId = "S\xedt\xe8"; // "Sítè" / "Sítč"
    const QByteArray extension = "\xc8"
                                 "en\xeck,jan,pw,601,1,0,0"; // "Èenìk" / "Čeněk"
    Parametres file = program->params.parametres;
    file.network[0].networkId = networkId;
    file.extensions.rows = {extension};
    const QString other = QDir(programFolder).filePath("other.ini");
    GatewayIdentity identity;
    ASSERT_TRUE(ParamFile(identity, nullptr).saveToFile(file, other, MaskAll));
    prompts->queueFileName(other);
    emit program->mainWindow().action("mLoadO")->triggered();
    ASSERT_EQ(child<QLineEdit>("edNetNetid")->text(), toUi(networkId));
    const auto changedBefore = program->params.sectionDirty;

    program->mainWindow().switchLanguage(kCzech);
    EXPECT_EQ(child<QLineEdit>("edNetNetid")->text(), toUi(networkId, CodePage::Windows1250));
    QTreeWidget* extensions = child<QTreeWidget>("lvExt");
    ASSERT_EQ(extensions->topLevelItemCount(), 1);
    EXPECT_EQ(extensions->topLevelItem(0)->text(0), QString::fromUtf8("Čeněk"));
    EXPECT_EQ(program->params.sectionDirty, changedBefore);

    program->mainWindow().toolButton("tbSave")->click();
    const std::optional<Parametres> stored = storedFile(currentFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->network[0].networkId, networkId);
    EXPECT_EQ(stored->extensions.rows, QList<QByteArray>{extension});
}

// A switch there and back leaves the text as it was; what is typed after a
// switch goes out in the code page of the language then chosen.
TEST_F(LanguageBytesTest, TextTypedAfterTheSwitchTakesTheNewCodePage)
{
    ASSERT_NO_FATAL_FAILURE(loadFromGateway());
    program->mainWindow().switchLanguage(kCzech);
    program->mainWindow().switchLanguage(kEnglish);
    EXPECT_EQ(sms()->text(), toUi(kSms, CodePage::Windows1252));
    program->mainWindow().switchLanguage(kCzech);

    sms()->end(false);
    typeText(sms(), QString::fromUtf8(" š ř"));
    QCoreApplication::processEvents();
    press("sbBasicSave");
    EXPECT_EQ(prompts->lastText(), text(66));
    EXPECT_EQ(reg("S85"), kSms + " \x9a \xf8");
}

// A switch while the operator types leaves the caret where it was: the next
// letter lands there, and undo takes back the operator's own steps.
TEST_F(LanguageBytesTest, ASwitchWhileTypingLeavesTheCaretAndUndoWhereTheyWere)
{
    struct Case {
        const char* what;
        int from;
        int to;
        QString letter; // 0xF8 in the language switched to
    };
    const Case cases[] = {
        {"EnglishToCzech", kEnglish, kCzech, QString::fromUtf8("ř")},
        {"CzechToEnglish", kCzech, kEnglish, QString::fromUtf8("ø")},
    };
    ASSERT_NO_FATAL_FAILURE(loadFromGateway());
    const qsizetype promptsBefore = prompts->prompts().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        program->mainWindow().switchLanguage(c.from);
        sms()->setText(toUi(kSms));
        sms()->setCursorPosition(3);
        typeText(sms(), QStringLiteral("x"));
        program->mainWindow().switchLanguage(c.to);
        EXPECT_EQ(sms()->cursorPosition(), 4);
        typeText(sms(), c.letter);
        EXPECT_EQ(fromUi(sms()->text()), kSms.left(3) + "x\xf8" + kSms.mid(3));
        // The letters typed on either side of the switch are one step, as
        // they would be without it.
        sms()->undo();
        EXPECT_EQ(fromUi(sms()->text()), kSms);
        EXPECT_FALSE(sms()->isUndoAvailable());
        sms()->redo();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts->prompts().size(), promptsBefore) << "neither switch says a word";
    press("sbBasicSave");
    EXPECT_EQ(reg("S85"), kSms.left(3) + "x\xf8" + kSms.mid(3));
}

// --- a switch while fields are edited ------------------------------------------------------------

// The messages that say a character is beyond the code page.
int beyondCodePageMessages(const QString& text1160)
{
    int count = 0;
    for (const PromptScript::Prompt& p : PromptScript::instance().prompts())
        count += p.text == text1160 ? 1 : 0;
    return count;
}

struct EditedFieldsCase {
    const char* name;
    int from;
    int to;
    int fields;
};
void PrintTo(const EditedFieldsCase& c, std::ostream* os)
{
    *os << c.name;
}

class SwitchWithEditedFields : public LanguageBytesTest,
                               public ::testing::WithParamInterface<EditedFieldsCase>
{
};

// A field whose undo steps hold letters the new code page lacks in the old
// one's form is no refusal: the switch says nothing, in either direction and
// however many fields were edited, and each field keeps its bytes, its caret
// and its undo steps.
TEST_P(SwitchWithEditedFields, SayNothingAndKeepTheirBytesCaretAndUndo)
{
    const EditedFieldsCase& c = GetParam();
    program->mainWindow().switchLanguage(c.from);
    // "Sítè" in English, "Sítč" in Czech: each has a letter the other lacks.
    const QByteArray networkId = "S\xedt\xe8";
    QLineEdit* netId = child<QLineEdit>("edNetNetid");
    struct Edited {
        QLineEdit* edit;
        QByteArray before;
        QByteArray after;
        int caret;
    };
    QList<Edited> edited = {{sms(), kSms, kSms.left(3) + "x" + kSms.mid(3), 4}};
    if (c.fields == 2)
        edited.append({netId, networkId,
                       "S\xed"
                       "5t\xe8",
                       3});
    for (const Edited& e : edited) {
        e.edit->setText(toUi(e.before));
        e.edit->setCursorPosition(e.caret - 1);
        typeText(e.edit, e.edit == netId ? QStringLiteral("5") : QStringLiteral("x"));
        ASSERT_EQ(fromUi(e.edit->text()), e.after);
    }
    QCoreApplication::processEvents();
    const int before = beyondCodePageMessages(text(1160));

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        program->mainWindow().switchLanguage(round % 2 == 0 ? c.to : c.from);
        QCoreApplication::processEvents();
        EXPECT_EQ(beyondCodePageMessages(text(1160)), before) << "a switch refuses nothing";
        for (const Edited& e : edited) {
            EXPECT_EQ(fromUi(e.edit->text()), e.after);
            EXPECT_EQ(e.edit->cursorPosition(), e.caret);
            EXPECT_TRUE(e.edit->isUndoAvailable());
        }
    }
    for (const Edited& e : edited) {
        e.edit->undo();
        EXPECT_EQ(fromUi(e.edit->text()), e.before);
        EXPECT_FALSE(e.edit->isUndoAvailable());
        e.edit->redo();
        EXPECT_EQ(fromUi(e.edit->text()), e.after);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(beyondCodePageMessages(text(1160)), before) << "nor do undo and redo";

    // The guard is back: a letter the code page of the moment lacks is
    // refused with one message.
    const QString lacking =
        codePageOfLanguage(c.to) == CodePage::Windows1250 ? QString::fromUtf8("ø") : QString::fromUtf8("ř");
    program->mainWindow().switchLanguage(c.to);
    sms()->end(false);
    typeText(sms(), lacking);
    QCoreApplication::processEvents();
    EXPECT_EQ(fromUi(sms()->text()), edited[0].after);
    EXPECT_EQ(beyondCodePageMessages(text(1160)), before + 1);
}

INSTANTIATE_TEST_SUITE_P(Switches, SwitchWithEditedFields,
                         ::testing::Values(EditedFieldsCase{"EnglishToCzechOneField", kEnglish, kCzech, 1},
                                           EditedFieldsCase{"EnglishToCzechTwoFields", kEnglish, kCzech, 2},
                                           EditedFieldsCase{"CzechToEnglishOneField", kCzech, kEnglish, 1},
                                           EditedFieldsCase{"CzechToEnglishTwoFields", kCzech, kEnglish, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long undo list survives any number of switches whole: a letter typed
// and erased in the empty field two hundred times, then three more edits,
// are 403 steps, and undo and redo walk them in order.
TEST_F(LanguageBytesTest, EveryUndoStepSurvivesTwoSwitches)
{
    program->mainWindow().switchLanguage(kEnglish);
    sms()->setText(QString());
    QList<QByteArray> texts{""};
    auto key = [this](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(sms(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QCoreApplication::sendEvent(sms(), &release);
    };
    for (int n = 0; n < 200; ++n) {
        typeText(sms(), QStringLiteral("q"));
        texts.append("q");
        key(Qt::Key_Backspace);
        texts.append("");
    }
    // "Hovør", then its first letter deleted, then "ì" at its end: letters
    // Czech has no byte for in the English form.
    typeText(sms(), QString::fromUtf8("Hovør"));
    texts.append("Hov\xf8r");
    key(Qt::Key_Home);
    key(Qt::Key_Delete);
    texts.append("ov\xf8r");
    key(Qt::Key_End);
    typeText(sms(), QString::fromUtf8("ì"));
    texts.append("ov\xf8r\xec");
    ASSERT_EQ(fromUi(sms()->text()), texts.last());
    ASSERT_EQ(texts.size(), 404);
    const int before = beyondCodePageMessages(text(1160));

    program->mainWindow().switchLanguage(kCzech);
    program->mainWindow().switchLanguage(kEnglish);
    QCoreApplication::processEvents();
    EXPECT_EQ(beyondCodePageMessages(text(1160)), before);

    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        ASSERT_TRUE(sms()->isUndoAvailable()) << "step " << i;
        sms()->undo();
        ASSERT_EQ(fromUi(sms()->text()), texts[i]) << "step " << i;
    }
    EXPECT_FALSE(sms()->isUndoAvailable());
    for (qsizetype i = 1; i < texts.size(); ++i) {
        ASSERT_TRUE(sms()->isRedoAvailable()) << "step " << i;
        sms()->redo();
        ASSERT_EQ(fromUi(sms()->text()), texts[i]) << "step " << i;
    }
    EXPECT_FALSE(sms()->isRedoAvailable());
    QCoreApplication::processEvents();
    EXPECT_EQ(beyondCodePageMessages(text(1160)), before);
}

// --- what the code page cannot hold --------------------------------------------------------------

// A character typed that English has no byte for never gets in, and the
// operator is told why.
TEST_F(LanguageBytesTest, ACharacterTheCodePageLacksIsRefusedAsItIsTyped)
{
    program->mainWindow().jumpToTopic(32);
    sms()->setText("Busy");
    sms()->end(false);
    const qsizetype promptsBefore = prompts->prompts().size();

    typeText(sms(), QString::fromUtf8("ř"));
    QCoreApplication::processEvents();
    EXPECT_EQ(sms()->text(), "Busy");
    ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
    EXPECT_EQ(prompts->lastText(), text(1160));

    typeText(sms(), QString::fromUtf8("ø"));
    QCoreApplication::processEvents();
    EXPECT_EQ(sms()->text(), QString::fromUtf8("Busyø"));
    EXPECT_EQ(prompts->prompts().size(), promptsBefore + 1) << "a character the code page has goes in";
}

class TextBeyondTheCodePage : public LanguageBytesTest, public ::testing::WithParamInterface<Road>
{
};

// However it got there, such a text is refused by every road with its own
// message before anything is written or sent.
TEST_P(TextBeyondTheCodePage, IsRefusedBeforeAnythingIsWrittenOrSent)
{
    const Road road = GetParam();
    connectOverTelnet();
    ASSERT_TRUE(program->link.record().connected);
    emulator.setRegister("S85", "Kept");
    emulator.clearReceived();
    sms()->setText(QString::fromUtf8("Zavolám později"));
    ASSERT_TRUE(fromUi(sms()->text()).contains('\x1a')) << "English has no byte for ě";

    run(road, false);
    EXPECT_EQ(prompts->lastText(), text(1160));
    EXPECT_EQ(reg("S85"), "Kept");
    for (const QByteArray& line : emulator.receivedCommands())
        EXPECT_FALSE(line.startsWith("AT%")) << "nothing is sent: " << line.constData();
    EXPECT_FALSE(QFile::exists(writtenFile(road))) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Roads, TextBeyondTheCodePage,
                         ::testing::Values(Road::PageSaveToGate, Road::PageSaveToFile, Road::Save,
                                           Road::SaveAs, Road::SaveToGate, Road::CloseSave),
                         [](const auto& info) { return std::string(roadName(info.param)); });

// --- the whole configuration's file roads check the pages ----------------------------------------

// The System page's Save to file refuses an empty PIN; the whole
// configuration's Save and Save as refuse it the same way and write nothing.
TEST_F(LanguageBytesTest, SaveAndSaveAsRefuseWhatAPageRefuses)
{
    program->mainWindow().show();
    child<QLineEdit>("edSystemPin")->setText("");
    press("sbSystemSaveFile");
    const QString refusal = prompts->lastText();
    ASSERT_TRUE(refusal.startsWith(text(204))) << refusal.toStdString();
    ASSERT_FALSE(QFile::exists(currentFile));

    for (const Road road : {Road::Save, Road::SaveAs}) {
        SCOPED_TRACE(roadName(road));
        const qsizetype promptsBefore = prompts->prompts().size();
        run(road);
        EXPECT_EQ(prompts->lastText(), refusal);
        EXPECT_EQ(prompts->count(PromptScript::Prompt::SaveFile), 0) << "no name asked for what is refused";
        EXPECT_GT(prompts->prompts().size(), promptsBefore);
        EXPECT_FALSE(QFile::exists(writtenFile(road)));
        EXPECT_TRUE(program->params.sectionDirty[DirtySystem]);
    }

    child<QLineEdit>("edSystemPin")->setText("4321");
    run(Road::Save);
    EXPECT_EQ(prompts->lastText(), text(75));
    const std::optional<Parametres> stored = storedFile(currentFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->system.pin, "4321");
}

// --- a refusal shows where the fault is ----------------------------------------------------------

enum class Fault { EmptyPin, BeyondCodePage };

struct RefusalCase {
    const char* name;
    Road road;
    Fault fault;
};
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusalOnTheWholeConfiguration : public LanguageBytesTest,
                                       public ::testing::WithParamInterface<RefusalCase>
{
};

// With the LCR page on show, a road of the whole configuration that a
// hidden page refuses shows that page, its field painted red, and says why;
// the field goes back to the window colour once it is mended.
TEST_P(RefusalOnTheWholeConfiguration, ShowsThePageThatRefusedWithItsFieldMarked)
{
    const RefusalCase& c = GetParam();
    const bool pin = c.fault == Fault::EmptyPin;
    const int topic = pin ? 30 : 32;
    QLineEdit* field = child<QLineEdit>(pin ? "edSystemPin" : "edBasicSms");
    program->mainWindow().show();
    program->mainWindow().jumpToTopic(37);
    ASSERT_EQ(program->shell.state().currentTopic, 37);
    field->setText(pin ? QString() : QString::fromUtf8("Zavolám později"));
    ASSERT_FALSE(isPaintedRed(field));

    run(c.road, false);
    if (pin)
        EXPECT_TRUE(prompts->lastText().startsWith(text(204))) << prompts->lastText().toStdString();
    else
        EXPECT_EQ(prompts->lastText(), text(1160));
    EXPECT_EQ(program->shell.state().currentTopic, topic);
    EXPECT_TRUE(program->mainWindow().page(topic)->isVisible());
    EXPECT_TRUE(program->mainWindow().page(37)->isHidden());
    EXPECT_TRUE(field->isVisible());
    EXPECT_TRUE(isPaintedRed(field));
    EXPECT_FALSE(QFile::exists(writtenFile(c.road)));

    if (!pin) {
        field->setText(QStringLiteral("Busy"));
        EXPECT_FALSE(isPaintedRed(field));
    }
}

const RefusalCase kRefusalCases[] = {
    {"SaveEmptyPin", Road::Save, Fault::EmptyPin},
    {"SaveAsEmptyPin", Road::SaveAs, Fault::EmptyPin},
    {"CloseSaveEmptyPin", Road::CloseSave, Fault::EmptyPin},
    {"SaveBeyondCodePage", Road::Save, Fault::BeyondCodePage},
    {"SaveAsBeyondCodePage", Road::SaveAs, Fault::BeyondCodePage},
    {"SaveToGateBeyondCodePage", Road::SaveToGate, Fault::BeyondCodePage},
    {"CloseSaveBeyondCodePage", Road::CloseSave, Fault::BeyondCodePage},
};
INSTANTIATE_TEST_SUITE_P(Roads, RefusalOnTheWholeConfiguration, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
