/*
 * Drives the New gateway dialog, chiefly through the gateway list's own buttons, and checks what
 * lands in the list file. The fixture ties one list and one dialog to a shared gateway state in a
 * temporary folder, with numbered labels so that a title or message shows which label it took. A
 * test opens the dialog, fills its fields and clicks OK or Cancel, then looks at the scripted
 * prompts, the dialog's accepted flag and the file's raw bytes or entries. Gateways needed
 * beforehand are written to the file before the list is shown.
 */
#include "label_table.h"

#include "link/currentgateway.h"
#include "link/gatewaylistfile.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/linkmessages.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/secretstore.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/prompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class NewGatewayTest : public ::testing::Test
{
  protected:
    // Runs after the members below are constructed, so the secret store and the gateway state are
    // built while both folders are still absent.
    void SetUp() override
    {
        QDir().mkpath(documents());
        QDir().mkpath(appData());
    }
    QString documents() const { return QDir(dir.path()).filePath("docs"); }
    QString appData() const { return QDir(dir.path()).filePath("appdata"); }
    // A file that is missing or cannot be opened reads as empty, so tests that must know the list
    // was never created ask QFile::exists instead.
    QByteArray listBytes() const
    {
        QFile file(state.gatewayListPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    template <typename T> T* child(QWidget& parent, const char* name)
    {
        // findChild searches by object name at any depth. A name not found is reported here, but
        // EXPECT_NE does not end the test and the null pointer is still returned.
        T* widget = parent.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(dialog, name); }
    void addGateway(const QByteArray& name)
    {
        // Goes straight to the file, past the dialog's checks. Everything but the name is fixed,
        // and the edit test expects "u", "p" and /tmp/x.ini to come back in the fields.
        rz::GatewayEntry entry{name, "10.0.0.1", "23", "2222", "u", "p", "/tmp/x.ini", ""};
        ASSERT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).writeEntry(entry),
                  rz::GatewayListFile::WriteResult::Written);
    }
    // A New gateway dialog opened by the list, every field filled validly.
    void openNew()
    {
        list.show();
        child<QPushButton>(list, "sbNew")->click();
        edit("edIp")->setText("192.168.1.20");
        edit("edUser")->setText("admin");
        edit("edPassword")->setText("Tajne-heslo");
        edit("edNumber")->setText("420555");
    }
    QString lastMessage() { return rz::PromptScript::instance().lastText(); }
    // Tests take this count before a step and compare it afterwards, so a message shown twice
    // fails just like one not shown.
    int messages() { return rz::PromptScript::instance().count(rz::PromptScript::Prompt::Message); }

    // The order of these members matters: the initialisers of secrets and state read dir, and the
    // dialogs are built from state and labels, so each must follow what it uses. Destruction runs
    // backwards and removes the folder last.
    QTemporaryDir dir;
    rz::SecretStore secrets{QDir(dir.path()).filePath("appdata/gtws.key")};
    rz::CurrentGateway state{documents(), appData(), secrets};
    rz::Labels labels = numberedLabels();
    rz::NewGatewayDialog dialog{state, labels};
    rz::GatewayListDialog list{state, dialog, labels};
    rz::ScriptedPrompts prompts;
};

TEST_F(NewGatewayTest, NewFromTheListProposesGateAndItsOwnFolder)
{
    list.show();
    child<QPushButton>(list, "sbNew")->click();
    EXPECT_TRUE(dialog.isVisible());
    // A disabled parent disables its buttons too, so New cannot be clicked again while the dialog
    // is up.
    EXPECT_FALSE(list.isEnabled());
    EXPECT_EQ(dialog.windowTitle(), "L98");
    EXPECT_FALSE(dialog.editMode());
    EXPECT_EQ(edit("edName")->text(), "Gate");
    EXPECT_EQ(edit("edPort")->text(), "23");
    EXPECT_EQ(edit("edFport")->text(), "2222");
    EXPECT_TRUE(edit("edIp")->text().isEmpty());
    EXPECT_EQ(edit("edFile")->text(), QDir(documents()).filePath("Gate/Gate.ini"));
    EXPECT_EQ(edit("edPassword")->echoMode(), QLineEdit::Password);

    // The name proposes the file until a file is typed or chosen.
    edit("edName")->setText("Brno");
    EXPECT_EQ(edit("edFile")->text(), QDir(documents()).filePath("Brno/Brno.ini"));
    // Key clicks make the edit emit textEdited, which setText does not, so this counts as typing.
    // The x lands at the end, giving Brno.inix, and the next change of name must leave that alone.
    QTest::keyClicks(edit("edFile"), "x");
    edit("edName")->setText("Ostrava");
    EXPECT_TRUE(edit("edFile")->text().endsWith("Brno.inix"));
    dialog.formActivate(); // a new showing proposes again
    edit("edName")->setText("Zlin");
    EXPECT_EQ(edit("edFile")->text(), QDir(documents()).filePath("Zlin/Zlin.ini"));

    // The answer has to be queued before the click, because click() runs the button's handler,
    // file prompt included, before it returns.
    prompts->queueFileName("/tmp/chosen.ini");
    child<QPushButton>(dialog, "sbFile")->click();
    EXPECT_EQ(edit("edFile")->text(), "/tmp/chosen.ini");
    edit("edName")->setText("Other");
    EXPECT_EQ(edit("edFile")->text(), "/tmp/chosen.ini");
}

TEST_F(NewGatewayTest, EachFailedCheckShowsItsMessageAndWritesNothing)
{
    addGateway("Brno");
    // One wrong value put into an otherwise valid form, with the label of the message it must
    // bring. An empty port (L409) and a zero port (L961) differ; an empty edFport is no case here
    // because OK accepts it. The name serves as a section heading and as a folder in the proposed
    // path, which is where brackets, "=", "/" and ".." would do harm.
    struct Case {
        const char* field;
        QString text;
        QString message;
    } cases[] = {
        {"edName", "", "L410"},     {"edName", "unnamed", "L410"}, {"edName", "a/b", "L960"},
        {"edName", "..", "L960"},   {"edName", "x[1]", "L960"},    {"edName", "k=v", "L960"},
        {"edName", "BRNO", "L415"}, // the same gateway in other letters
        {"edPort", "", "L409"},     {"edPort", "0", "L961"},       {"edFport", "0", "L961"},
        {"edUser", "", "L416"},     {"edPassword", "", "L411"},    {"edFile", "", "L412"},
        {"edIp", "", "L413"},       {"edIp", "1.2.3", "L480"},     {"edIp", "1.2.3.256", "L480"},
    };
    const QByteArray before = listBytes();
    for (const Case& c : cases) {
        openNew();
        edit("edName")->setText("Praha");
        edit(c.field)->setText(c.text);
        // Counted after the fields are filled, so only a message brought by OK makes up the
        // difference.
        const int shown = messages();
        child<QPushButton>(dialog, "sbOk")->click();
        EXPECT_EQ(messages(), shown + 1) << c.field << " " << c.text.toStdString();
        EXPECT_EQ(lastMessage(), c.message) << c.field << " " << c.text.toStdString();
        EXPECT_EQ(rz::PromptScript::instance().prompts().back().caption, "L47");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.newGatewayAccepted);
        EXPECT_EQ(listBytes(), before);
        // Closing the dialog enables the list again; without it the next round's click on New
        // would do nothing.
        dialog.reject();
    }
}

TEST_F(NewGatewayTest, OkWritesTheGatewayWithItsLoginSealedAndSelectsIt)
{
    addGateway("Brno");
    openNew();
    edit("edName")->setText("Praha");
    edit("edFport")->setText("");
    child<QPushButton>(dialog, "sbOk")->click();

    EXPECT_EQ(messages(), 0) << lastMessage().toStdString();
    EXPECT_TRUE(dialog.newGatewayAccepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(list.isEnabled());
    const QByteArray bytes = listBytes();
    // The password and user name must not be readable in the raw file; further down, reading
    // through the same secret store gives the password back.
    EXPECT_FALSE(bytes.contains("Tajne-heslo"));
    EXPECT_FALSE(bytes.contains("admin"));
    // FPort is stored empty, just as entered, so the 2222 read below is supplied by readGateway
    // and not by the dialog.
    EXPECT_TRUE(bytes.contains("[Praha]\r\nHost=192.168.1.20\r\nPort=23\r\nFPort=\r\nUsername=$sb1$"));

    rz::GatewayListFile file(state.gatewayListPath(), secrets);
    const rz::Gateway stored = file.readGateway("Praha");
    EXPECT_EQ(stored.password, "Tajne-heslo");
    EXPECT_EQ(stored.firmwarePort, 2222); // an empty firmware port falls back on its own
    EXPECT_EQ(stored.port, 23);
    EXPECT_EQ(stored.phoneNumber, "420555");
    EXPECT_EQ(rz::filePathOf(stored), QDir(documents()).filePath("Praha/Praha.ini"));

    auto* names = child<QListWidget>(list, "lbGateways");
    // Brno was there first and Praha is added after it, so the new gateway is row 1 and the list
    // moves to it.
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentRow(), 1);
    EXPECT_EQ(list.gatewayListIndex, 1);
    EXPECT_EQ(state.currentGateway().name, "unnamed"); // OK does not select
}

TEST_F(NewGatewayTest, EditRenamesWithoutLeavingTheOldSection)
{
    addGateway("Brno");
    addGateway("Olomouc");
    list.show();
    auto* names = child<QListWidget>(list, "lbGateways");
    names->setCurrentRow(0);
    child<QPushButton>(list, "sbEdit")->click();
    EXPECT_TRUE(dialog.editMode());
    EXPECT_EQ(dialog.windowTitle(), "L99");
    EXPECT_EQ(edit("edName")->text(), "Brno");
    EXPECT_EQ(edit("edUser")->text(), "u");
    EXPECT_EQ(edit("edPassword")->text(), "p");
    EXPECT_EQ(edit("edFile")->text(), "/tmp/x.ini");

    // Another gateway's name, in other letters, is refused.
    edit("edName")->setText("olomouc");
    // The refusal leaves the dialog open on the same gateway, so the next name is tried without
    // clicking Edit again.
    child<QPushButton>(dialog, "sbOk")->click();
    EXPECT_EQ(lastMessage(), "L415");

    edit("edName")->setText("Brno-Sever");
    child<QPushButton>(dialog, "sbOk")->click();
    EXPECT_TRUE(dialog.newGatewayAccepted);
    // A rename takes the old section out and puts the new one at the end: Brno, Olomouc becomes
    // Olomouc, Brno-Sever. A third name here would mean the old section was left behind.
    EXPECT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).names(),
              (QList<QByteArray>{"Olomouc", "Brno-Sever"}));
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->currentItem()->text(), "Brno-Sever");

    // Editing without a rename keeps the place; a change of case alone is allowed.
    names->setCurrentRow(0);
    child<QPushButton>(list, "sbEdit")->click();
    edit("edName")->setText("OLOMOUC");
    edit("edNumber")->setText("1234");
    child<QPushButton>(dialog, "sbOk")->click();
    EXPECT_TRUE(dialog.newGatewayAccepted);
    rz::GatewayListFile file(state.gatewayListPath(), secrets);
    // Still two names, so OLOMOUC replaced Olomouc instead of joining it. The lookup below uses a
    // third spelling and must find the same entry.
    EXPECT_EQ(file.names().size(), 2);
    EXPECT_EQ(file.readEntry("olomouc").phoneNumber, "1234");
}

TEST_F(NewGatewayTest, NameIsLimitedAndAFolderThatCannotBeMadeIsRefused)
{
    openNew();
    // Of the 70 letters the first 64 stay; the edit cuts the rest off without a message.
    edit("edName")->setText(QString(70, 'N'));
    EXPECT_EQ(edit("edName")->text(), QString(64, 'N'));

    // A parameter file whose folder would have to be made inside a file.
    QFile blocker(QDir(dir.path()).filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    edit("edFile")->setText(QDir(dir.path()).filePath("blocker/Gate/Gate.ini"));
    // Nothing has been stored in this test, so this is empty, and it must still be empty after the
    // refused OK.
    const QByteArray before = listBytes();
    child<QPushButton>(dialog, "sbOk")->click();
    EXPECT_EQ(lastMessage(), "L965");
    EXPECT_FALSE(dialog.newGatewayAccepted);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(listBytes(), before);

    // A folder one level below an existing one is made by OK.
    edit("edFile")->setText(QDir(documents()).filePath("Nord/Nord.ini"));
    child<QPushButton>(dialog, "sbOk")->click();
    EXPECT_TRUE(dialog.newGatewayAccepted);
    EXPECT_TRUE(QDir(documents()).exists("Nord"));
}

TEST_F(NewGatewayTest, RenamingTheCurrentGatewayRenamesTheSelection)
{
    addGateway("Brno");
    addGateway("Olomouc");
    state.selectGateway("Brno");
    ASSERT_EQ(state.currentGateway().name, "Brno");

    list.show();
    child<QListWidget>(list, "lbGateways")->setCurrentRow(0);
    child<QPushButton>(list, "sbEdit")->click();
    edit("edName")->setText("Brno-Jih");
    child<QPushButton>(dialog, "sbOk")->click();
    ASSERT_TRUE(dialog.newGatewayAccepted);
    EXPECT_EQ(state.currentGateway().name, "Brno-Jih");
    // The saved selection has to follow the rename as well, or it would go on naming a section
    // that is no longer in the list.
    EXPECT_EQ(state.savedGateway().name, "Brno-Jih");

    // Renaming another gateway leaves the selection alone.
    child<QListWidget>(list, "lbGateways")->setCurrentRow(0);
    child<QPushButton>(list, "sbEdit")->click();
    ASSERT_EQ(edit("edName")->text(), "Olomouc");
    edit("edName")->setText("Olomouc-Sever");
    child<QPushButton>(dialog, "sbOk")->click();
    EXPECT_EQ(state.currentGateway().name, "Brno-Jih");
}

TEST_F(NewGatewayTest, PortAndNumberEditsTakeDigitsOnly)
{
    openNew();
    QLineEdit* port = edit("edPort");
    port->setFocus();
    port->clear();
    // 7, 70, 700 and 7000 are accepted, but the last 0 would make 70000, above 65535, so that key
    // is dropped and the cursor stays at 4.
    QTest::keyClicks(port, "70000");
    EXPECT_EQ(port->text(), "7000");
    EXPECT_EQ(port->cursorPosition(), 4);
    port->clear();
    QTest::keyClicks(port, "65535");
    EXPECT_EQ(port->text(), "65535");
    // A text set as a whole is refused as a whole: the old 65535 stays, and 12 is not picked out
    // of it.
    port->setText("12a"); // pasted
    EXPECT_EQ(port->text(), "65535");
    port->clear();
    QTest::keyClicks(port, "8x0");
    EXPECT_EQ(port->text(), "80");

    QLineEdit* number = edit("edNumber");
    number->clear();
    // The plus, the space and the hyphen are dropped one by one as they are typed, leaving
    // 4205551.
    QTest::keyClicks(number, "+420 555-1");
    EXPECT_EQ(number->text(), "4205551");

    QLineEdit* ip = edit("edIp");
    ip->clear();
    // The address edit takes dots as well as digits; only the "a" and the comma are lost.
    QTest::keyClicks(ip, "10a.0.0,.1");
    EXPECT_EQ(ip->text(), "10.0.0.1");
}

// An address typed wrong and then OK clicked, or Return pressed: the
// address's check says so once and the dialog stays with the address as
// typed; Cancel and Escape still close it without a word and nothing is
// stored.
TEST_F(NewGatewayTest, ATypedAddressIsCheckedOnceBeforeOk)
{
    openNew();
    edit("edName")->setText("Praha");
    // Keyboard focus is only given within the active window, and this test depends on the focus
    // moving between the address and the buttons, so it waits for activation first.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* ip = edit("edIp");
    ip->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), ip);
    ip->selectAll();
    QTest::keyClicks(ip, "10.0.0.300");
    for (const bool byReturn : {false, true}) {
        // The mouse click takes the focus out of the address before OK runs, while Return leaves
        // it there. Either way just one message may come, so leaving the field and OK must not
        // both report the address.
        const int shown = messages();
        if (byReturn)
            QTest::keyClick(ip, Qt::Key_Return);
        else
            QTest::mouseClick(child<QPushButton>(dialog, "sbOk"), Qt::LeftButton);
        QCoreApplication::processEvents(); // the focus comes back
        EXPECT_EQ(messages(), shown + 1) << byReturn;
        EXPECT_EQ(lastMessage(), "L480");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ip->text(), "10.0.0.300");
        EXPECT_EQ(QApplication::focusWidget(), ip);
    }
    const int shown = messages();
    // This click also takes the focus from a wrong address, yet the count must not move.
    QTest::mouseClick(child<QPushButton>(dialog, "sbCancel"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages(), shown);

    openNew();
    edit("edName")->setText("Praha");
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The pointer from before is still good: the same dialog object is shown again, not a new one.
    ip->setFocus(Qt::MouseFocusReason);
    ip->selectAll();
    QTest::keyClicks(ip, "10.0.0.300");
    QTest::keyClick(ip, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(messages(), shown);
    EXPECT_FALSE(QFile::exists(state.gatewayListPath()));
}

TEST_F(NewGatewayTest, CancelWritesNothingAndGivesTheListBack)
{
    openNew();
    child<QPushButton>(dialog, "sbCancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.newGatewayAccepted);
    EXPECT_TRUE(list.isEnabled());
    // No gateway was added beforehand, so the file would exist only if Cancel or opening the
    // dialog had written it.
    EXPECT_FALSE(QFile::exists(state.gatewayListPath()));
}

// The phone number is kept in the code page's bytes like the other texts
// of gtws.ini, whether pasted into a new gateway or left untouched in an
// edited one; a character the code page lacks is refused with its message.
struct NumberCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    rz::CodePage page;
    QString pasted; // empty: the number stored before is kept untouched
    // The exact bytes expected after "PhoneNumber="; for an untouched number, also the bytes put
    // there beforehand.
    QByteArray stored;
    bool refused;
};
// GoogleTest finds this by the argument's namespace, so it must stay beside the struct; a failure
// then prints the case's name instead of the object's raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberInTheCodePage : public NewGatewayTest, public ::testing::WithParamInterface<NumberCase>
{
  protected:
    // The code page is set through a free function and outlives the fixture. TearDown also runs
    // after a failed ASSERT, so later tests start from Windows-1252 in that case too.
    void TearDown() override { rz::setUiCodePage(rz::CodePage::Windows1252); }
};

TEST_P(NumberInTheCodePage, GoesToTheListAsTheCodePagesBytes)
{
    const NumberCase& c = GetParam();
    rz::setUiCodePage(c.page);
    const bool untouched = c.pasted.isEmpty();
    const int shown = messages();
    if (untouched) {
        rz::GatewayEntry entry{"Brno", "10.0.0.1", "23", "2222", "u", "p", "/tmp/x.ini", c.stored};
        ASSERT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).writeEntry(entry),
                  rz::GatewayListFile::WriteResult::Written);
        list.show();
        child<QListWidget>(list, "lbGateways")->setCurrentRow(0);
        child<QPushButton>(list, "sbEdit")->click();
        // Only the name changes, so OK writes a new section while the number passes through the
        // field unedited.
        edit("edName")->setText("Brno-Jih");
    } else {
        openNew();
        edit("edName")->setText("Praha");
        QLineEdit* number = edit("edNumber");
        number->clear();
        QApplication::clipboard()->setText(c.pasted);
        // Sent as a key press so that the paste takes the way a user's would; sendEvent delivers
        // it at once, whether or not the window is active.
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(number, &paste);
        QCoreApplication::processEvents();
    }
    if (c.refused) {
        EXPECT_EQ(messages(), shown + 1);
        EXPECT_EQ(lastMessage(), QString::fromLatin1(rz::msgBeyondCodePage.builtIn));
        EXPECT_EQ(edit("edNumber")->text(), "") << "nothing of the paste got in";
    }
    child<QPushButton>(dialog, "sbOk")->click();

    // OK adds no message of its own: a refused paste leaves the number empty, and an empty number
    // is accepted.
    EXPECT_EQ(messages(), shown + (c.refused ? 1 : 0)) << lastMessage().toStdString();
    ASSERT_TRUE(dialog.newGatewayAccepted);
    const QByteArray name = untouched ? "Brno-Jih" : "Praha";
    // The line ends on both sides pin the whole value, so extra bytes after the number, such as a
    // two-byte UTF-8 letter, would not match.
    EXPECT_TRUE(listBytes().contains("\r\nPhoneNumber=" + c.stored + "\r\n")) << listBytes().constData();
    EXPECT_EQ(rz::GatewayListFile(state.gatewayListPath(), secrets).readEntry(name).phoneNumber, c.stored);
}

// The same text can pass or fail by page: "č" is the single byte E8 in Windows-1250 but has no
// place in Windows-1252, so "420č" is stored under the first and refused under the second.
INSTANTIATE_TEST_SUITE_P(Numbers, NumberInTheCodePage,
                         ::testing::Values(NumberCase{"PastedCzechLetter", rz::CodePage::Windows1250,
                                                      QString::fromUtf8("420č"), "420\xe8", false},
                                           NumberCase{"PastedEuroSignInEnglish", rz::CodePage::Windows1252,
                                                      QString::fromUtf8("420€"), "420\x80", false},
                                           NumberCase{"UntouchedCzechLetter", rz::CodePage::Windows1250,
                                                      QString(), "420\x9a", false},
                                           NumberCase{"UntouchedEuroSignInEnglish", rz::CodePage::Windows1252,
                                                      QString(), "420\x80", false},
                                           NumberCase{"PastedLetterCzechLacks", rz::CodePage::Windows1250,
                                                      QString::fromUtf8("420ø"), "", true},
                                           NumberCase{"PastedLetterEnglishLacks", rz::CodePage::Windows1252,
                                                      QString::fromUtf8("420č"), "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NewGatewayTest, NoKeyFileMeansNoGatewayIsStored)
{
    // The key's folder would have to be made under "blocked", which becomes a plain file just
    // below, so no key file can be created.
    rz::SecretStore noKey{QDir(dir.path()).filePath("blocked/sub/gtws.key")};
    QFile blocker(QDir(dir.path()).filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    rz::CurrentGateway blockedState{documents(), appData(), noKey};
    rz::NewGatewayDialog blocked{blockedState, labels};
    blocked.show();
    // Only the first pair is spelled out; the element type is deduced from it and the braced ones
    // convert to it. Ports and file are not filled in, so reaching L962 also needs the dialog's
    // own proposals, as an empty port would bring L409.
    for (auto [name, text] :
         {std::pair{"edName", "Praha"}, {"edIp", "1.2.3.4"}, {"edUser", "u"}, {"edPassword", "p"}}) {
        blocked.findChild<QLineEdit*>(name)->setText(text);
    }
    blocked.findChild<QPushButton*>("sbOk")->click();
    EXPECT_EQ(lastMessage(), "L962");
    EXPECT_FALSE(QFile::exists(blockedState.gatewayListPath()));
}

} // namespace
