/*
 * Tests the modem dialogs without a main window: the number and login dialog, the list of ISDN
 * modems, the dialog that edits one of them, and the port settings. The ISDN tests share a fixture
 * with a list file in a temporary folder; the list dialog hands a name and that file to the config
 * dialog, whose OK writes the record back. The tests set the dialogs' fields and call formActivate
 * and the click handlers directly, so the fields must be set before the activation that reads
 * them. Messages and nested dialogs go to scripted prompts, which the tests count and read. The
 * last ISDN test runs a table of message cases through three label tables.
 */
#include "edit_roads.h"
#include "link/isdnmodems.h"
#include "link/ui/addnumberdialog.h"
#include "link/ui/isdnconfigdialog.h"
#include "link/ui/isdnmodemsdialog.h"
#include "link/ui/portsetupdialog.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rz;
using C = IsdnModemRecord::Command;

namespace
{

// A missing child is reported by name but the null is still returned: ASSERT cannot be used in a
// function that returns a value.
template <typename T> T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The same arguments give the same bytes, so tests build a second record with this to compare
// against the stored one.
IsdnModemRecord modem(const QByteArray& name, quint8 port = 1)
{
    IsdnModemRecord r;
    r.setName(name);
    r.setComPort(port);
    r.setPortSettings(PortDcb::defaults());
    r.setCommand(C::Dial, "ATD");
    r.setOkList(C::Dial, "CONNECT");
    r.setCommand(C::CommandLine, "+++");
    r.setOkList(C::CommandLine, "OK");
    return r;
}

// A file that cannot be opened gives the same empty bytes as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class IsdnModemDialogs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fixed set of ports makes the numbers the same on any machine. The tests below show the
        // mapping: ttyS0 is COM1 and counts up from there, ttyUSB0 is COM33, so ttyUSB2 is COM35.
        config.setPortLister([] {
            return QStringList{"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2"};
        });
        // The list dialog gets the folder and works out the file's path itself; it must come to
        // the same path as `file`.
        list.dataFolder = dir.path();
    }
    // Appends to what the file already holds. A test that calls this in a loop removes the file
    // first, or the names of the last round would still be there.
    void writeList(const QList<QByteArray>& names)
    {
        for (const QByteArray& name : names)
            ASSERT_TRUE(isdnModemAppend(file, modem(name)));
    }
    QStringList shownNames()
    {
        QStringList names;
        auto* box = child<QListWidget>(list, "lstISDNModems");
        for (int i = 0; i < box->count(); ++i)
            names << box->item(i)->text();
        return names;
    }
    QList<QByteArray> storedNames()
    {
        QList<QByteArray> names;
        isdnModemNames(file, names);
        return names;
    }
    void select(int row) { child<QListWidget>(list, "lstISDNModems")->setCurrentRow(row); }
    int selectedRow() { return child<QListWidget>(list, "lstISDNModems")->currentRow(); }
    // Opens a stored modem as the list dialog's Configure would. The three fields come first,
    // since formActivate reads the record by them and fills the edits.
    void editInConfig(const QByteArray& name)
    {
        config.editedName = name;
        config.modemFile = file;
        config.editExisting = true;
        config.formActivate();
    }

    // Members are built in this order and lean on the ones above: the path needs the folder, both
    // dialogs need the labels, and the list dialog needs the config dialog.
    QTemporaryDir dir;
    QString file = isdnModemFile(dir.path());
    Labels labels;
    IsdnConfigDialog config{labels};
    IsdnModemsDialog list{config, labels};
    ScriptedPrompts prompts;
};

} // namespace

TEST(AddNumberDialog, OkNeedsAllThreeEditsOnceOneChanged)
{
    AddNumberDialog dialog;
    auto* ok = child<QPushButton>(dialog, "sbOk");
    // Untouched, the dialog offers OK even with empty edits; the check for all three begins with
    // the first change.
    EXPECT_TRUE(ok->isEnabled());
    child<QLineEdit>(dialog, "ed1")->setText("123");
    EXPECT_FALSE(ok->isEnabled());
    child<QLineEdit>(dialog, "edUser")->setText("admin");
    EXPECT_FALSE(ok->isEnabled());
    child<QLineEdit>(dialog, "edPassword")->setText("secret");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(child<QLineEdit>(dialog, "edPassword")->echoMode(), QLineEdit::Password);
}

TEST(AddNumberDialog, TheNumberTakesDigitsOnly)
{
    AddNumberDialog dialog;
    auto* number = child<QLineEdit>(dialog, "ed1");
    // Typed key by key, so that each character meets the edit's own filter: the letter, the dash
    // and the blank drop out and 1234 is left.
    QTest::keyClicks(number, "12a-3 4");
    EXPECT_EQ(number->text(), "1234");
}

TEST(AddNumberDialog, GivesTheLoginOnlyOnOkAndForgetsThePassword)
{
    AddNumberDialog dialog;
    auto fillAndPress = [&](const char* button) {
        // ask() blocks until the dialog closes, so the filling is queued before it and runs inside
        // its event loop. The button's name is captured by value because the outer lambda has
        // returned by then.
        QTimer::singleShot(0, &dialog, [&dialog, button] {
            dialog.findChild<QLineEdit*>("ed1")->setText("5551234");
            dialog.findChild<QLineEdit*>("edUser")->setText("admin");
            dialog.findChild<QLineEdit*>("edPassword")->setText("secret");
            QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
        });
    };
    fillAndPress("sbCancel");
    EXPECT_FALSE(dialog.ask());
    // Cancel clears the password too, not just OK.
    EXPECT_TRUE(child<QLineEdit>(dialog, "edPassword")->text().isEmpty());

    fillAndPress("sbOk");
    const auto entry = dialog.ask();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->number, "5551234");
    EXPECT_EQ(entry->username, "admin");
    EXPECT_EQ(entry->password, "secret");
    EXPECT_EQ(dialog.number, "5551234");
    // The user name is proposed next time; the password never is.
    EXPECT_EQ(child<QLineEdit>(dialog, "edUser")->text(), "admin");
    EXPECT_TRUE(child<QLineEdit>(dialog, "edPassword")->text().isEmpty());
}

TEST_F(IsdnModemDialogs, ListShowsTheNamesInFileOrder)
{
    // Names out of alphabetical order, so that a sorted list would fail.
    writeList({"Beta", "Alpha"});
    list.formActivate();
    EXPECT_EQ(list.isdnModemFile, file);
    EXPECT_EQ(shownNames(), (QStringList{"Beta", "Alpha"}));
}

TEST_F(IsdnModemDialogs, ADamagedListIsKeptAsideWithAWarning)
{
    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // One whole record with three stray bytes after it. The entire file is refused: not even the
    // readable record is listed.
    damaged.write(modem("A").bytes() + "xyz");
    damaged.close();
    list.formActivate();
    EXPECT_TRUE(shownNames().isEmpty());
    ASSERT_EQ(prompts->count(PromptScript::Prompt::Message), 1);
    EXPECT_TRUE(prompts->lastText().contains(file + ".damaged"));
    // The bytes are kept unchanged under the new name and the old name is free again, so a new
    // list can start there.
    EXPECT_EQ(fileBytes(file + ".damaged"), modem("A").bytes() + "xyz");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(IsdnModemDialogs, AddProposesTheFirstFreeName)
{
    // The gap between 1 and 3 is to be filled: counting the entries would give 3, which is taken.
    writeList({"ISDN Modem 1", "ISDN Modem 3"});
    list.formActivate();
    list.sbAddClick();
    EXPECT_EQ(config.editedName, "ISDN Modem 2");
    EXPECT_FALSE(config.editExisting);
    EXPECT_EQ(config.modemFile, file);
    EXPECT_EQ(config.newModemRecord.portSettings(), PortDcb::defaults());
}

TEST_F(IsdnModemDialogs, ConfigureNeedsASelectedEntry)
{
    writeList({"A", "B"});
    list.formActivate();
    // Activating the list selects no row, so this click has nothing to configure and opens no
    // dialog.
    list.sbConfigClick();
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Dialog), 0);
    select(1);
    // A double click takes the same way as the Configure button, here with row 1, which is B.
    list.lstISDNModemsDblClick();
    EXPECT_EQ(config.editedName, "B");
    EXPECT_TRUE(config.editExisting);
}

TEST_F(IsdnModemDialogs, RemoveSelectsTheEntryBefore)
{
    struct Case {
        QList<QByteArray> names;
        int removed;
        QStringList left;
        int selected;
    };
    // Removing the first entry keeps row 0 selected, as there is none before it, and an emptied
    // list has no selection (-1). In the last case both entries named A go at once, because a
    // modem is removed by its name and not by its row.
    const Case cases[] = {
        {{"A"}, 0, {}, -1},
        {{"A", "B", "C"}, 0, {"B", "C"}, 0},
        {{"A", "B", "C"}, 2, {"A", "B"}, 1},
        {{"A", "B", "A"}, 0, {"B"}, 0},
    };
    for (const Case& c : cases) {
        QFile::remove(file);
        writeList(c.names);
        list.formActivate();
        select(c.removed);
        list.sbRemoveClick();
        EXPECT_EQ(shownNames(), c.left) << c.removed;
        EXPECT_EQ(selectedRow(), c.selected) << c.removed;
    }
}

TEST_F(IsdnModemDialogs, ConfigShowsTheStoredModemAndItsPort)
{
    IsdnModemRecord stored = modem("TA", 35);
    stored.setCommand(C::EchoOn, "ATE1");
    stored.setErrorList(C::Dial, "BUSY;NO CARRIER");
    ASSERT_TRUE(isdnModemAppend(file, stored));
    editInConfig("TA");
    EXPECT_EQ(child<QLineEdit>(config, "edName")->text(), "TA");
    EXPECT_EQ(child<QComboBox>(config, "cbComPorts")->currentText(), "COM35 (/dev/ttyUSB2)");
    EXPECT_EQ(config.selectedComPort(), 35);
    EXPECT_EQ(child<QLineEdit>(config, "edEcho")->text(), "ATE1");
    EXPECT_EQ(child<QLineEdit>(config, "edDial")->text(), "ATD");
    // edOk2 and edError2 belong to the dial command, edSwitch1 and edOk5 to the command-line one.
    EXPECT_EQ(child<QLineEdit>(config, "edOk2")->text(), "CONNECT");
    EXPECT_EQ(child<QLineEdit>(config, "edError2")->text(), "BUSY;NO CARRIER");
    EXPECT_EQ(child<QLineEdit>(config, "edSwitch1")->text(), "+++");
    EXPECT_EQ(child<QLineEdit>(config, "edOk5")->text(), "OK");

    // A port that is not present now stays the modem's port.
    ASSERT_TRUE(isdnModemAppend(file, modem("Gone", 9)));
    editInConfig("Gone");
    EXPECT_EQ(config.selectedComPort(), 9);
    // The device name follows from the number alone: COM9 is ttyS8, though the lister does not
    // report that port.
    EXPECT_EQ(child<QComboBox>(config, "cbComPorts")->currentText(), "COM9 (/dev/ttyS8)");
}

TEST_F(IsdnModemDialogs, OkStoresAChangedModemAtTheEndAndKeepsItsOtherBytes)
{
    writeList({"A", "B", "C"});
    editInConfig("A");
    child<QLineEdit>(config, "edName")->setText("Renamed");
    child<QComboBox>(config, "cbComPorts")->setCurrentIndex(2); // COM33, /dev/ttyUSB0
    child<QLineEdit>(config, "edHang")->setText("AT&D2");
    config.sbOkClick();
    // A changed modem is taken out and appended, so A does not keep its first place.
    EXPECT_EQ(storedNames(), (QList<QByteArray>{"B", "C", "Renamed"}));
    EXPECT_EQ(config.editedName, "Renamed");
    IsdnModemRecord stored;
    ASSERT_TRUE(isdnModemFind(file, "Renamed", stored));
    // Built from the original record with just the three edited fields changed. Comparing all
    // bytes shows that OK carries over the parts it has no edit for.
    IsdnModemRecord expected = modem("A");
    expected.setName("Renamed");
    expected.setComPort(33);
    expected.setCommand(C::HangOnDtr, "AT&D2");
    EXPECT_EQ(stored.bytes(), expected.bytes());
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), 0);
}

TEST_F(IsdnModemDialogs, OkRefusesAnEmptyOrTakenName)
{
    writeList({"A", "B"});
    // Read once for the whole table, so the one case that stores has to stay last: it rewrites the
    // file and would make this copy stale.
    const QByteArray before = fileBytes(file);
    struct Case {
        bool existing;
        QByteArray edited;
        QString name;
        bool stored;
    };
    const Case cases[] = {
        {false, "ISDN Modem 1", "", false},
        {false, "ISDN Modem 1", "A", false},
        {true, "A", "B", false},
        {true, "A", "", false},
        {true, "A", "A", true}, // its own name is no clash
    };
    for (const Case& c : cases) {
        if (c.existing) {
            editInConfig(c.edited);
        } else {
            config.editedName = c.edited;
            config.modemFile = file;
            config.editExisting = false;
            config.formActivate();
        }
        child<QLineEdit>(config, "edName")->setText(c.name);
        // The prompts pile up over the loop, so each case is measured from its own starting count.
        const int messages = prompts->count(PromptScript::Prompt::Message);
        config.sbOkClick();
        EXPECT_EQ(prompts->count(PromptScript::Prompt::Message), messages + (c.stored ? 0 : 1))
            << c.name.toStdString();
        if (!c.stored) {
            EXPECT_EQ(fileBytes(file), before) << c.name.toStdString();
        }
    }
    // Saving under its own name moves the entry as well: A goes out and comes back after B.
    EXPECT_EQ(storedNames(), (QList<QByteArray>{"B", "A"}));
}

TEST_F(IsdnModemDialogs, ANewModemIsAppendedWithTheTemplateSettings)
{
    writeList({"A"});
    list.formActivate();
    list.sbAddClick();
    // sbAddClick has handed over the proposed name and the template record; this activation fills
    // the edits from them.
    config.formActivate();
    EXPECT_EQ(child<QLineEdit>(config, "edName")->text(), "ISDN Modem 1");
    EXPECT_TRUE(child<QLineEdit>(config, "edDial")->text().isEmpty());
    auto* okList = child<QLineEdit>(config, "edOk5");
    okList->setText(QString(70, 'x'));
    // The edit cuts the text to its maximum length, so 63 of the 70 letters stay and the same 63
    // are found in the stored record below.
    EXPECT_EQ(okList->text().size(), 63);
    EXPECT_EQ(child<QLineEdit>(config, "edOk1")->maxLength(), 127);
    EXPECT_EQ(child<QLineEdit>(config, "edSwitch")->maxLength(), 63);
    config.sbOkClick();
    IsdnModemRecord stored;
    ASSERT_TRUE(isdnModemFind(file, "ISDN Modem 1", stored));
    EXPECT_EQ(stored.okList(C::CommandLine), QByteArray(63, 'x'));
    EXPECT_EQ(stored.comPort(), 1);
    EXPECT_EQ(stored.portSettings(), PortDcb::defaults());
    EXPECT_EQ(storedNames(), (QList<QByteArray>{"A", "ISDN Modem 1"}));
}

// Texts go into ISDNModems.dat in the bytes of the chosen language's code
// page: a name "TA č" is 54 41 20 e8 in Czech. A letter the code page lacks
// (č in English, ø in Czech) is refused with label 1160, typed or however
// it got in, and OK writes nothing: never a 0x1A for it.
TEST_F(IsdnModemDialogs, TextsAreStoredInTheCodePagesBytesOrRefused)
{
    // The code page is shared by the whole process. The guard puts it back even when an ASSERT
    // leaves the test early, so that later tests do not run in the last case's page.
    const auto english = qScopeGuard([] { setUiCodePage(CodePage::Windows1252); });
    // The fixture's label table is never loaded here, so this built-in English text is expected
    // under the Czech code page too.
    const QString beyond = QString::fromLatin1(
        "A character that the code page of the chosen language has no byte for can be neither saved to a "
        "file nor sent to the gateway.");
    struct Case {
        const char* what;
        CodePage page;
        const char* edit;
        QString text;
        QByteArray stored; // empty: refused
    };
    // One letter may be storable in one page and not in the other: ø is the byte f8 in
    // Windows-1252, while in Windows-1250 that byte is ř and ø has none. The refusals cover a
    // name, a command and both kinds of answer list.
    const Case cases[] = {
        {"CzechName", CodePage::Windows1250, "edName", QString::fromUtf8("TA č"), "TA \xe8"},
        {"EnglishName", CodePage::Windows1252, "edName", QString::fromUtf8("TA ø"), "TA \xf8"},
        {"NameLackingInEnglish", CodePage::Windows1252, "edName", QString::fromUtf8("TA č"), {}},
        {"NameLackingInCzech", CodePage::Windows1250, "edName", QString::fromUtf8("TA ø"), {}},
        {"OkListLackingInEnglish",
         CodePage::Windows1252,
         "edOk2",
         QString::fromUtf8("CONNECT;SPOJENO ř"),
         {}},
        {"ErrorListLackingInCzech", CodePage::Windows1250, "edError2", QString::fromUtf8("NO CARRIER;ø"), {}},
        {"CommandLackingInEnglish", CodePage::Windows1252, "edDial", QString::fromUtf8("ATDř"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        writeList({"A"});
        const QByteArray before = fileBytes(file);
        // The page is switched before the dialog reads the record, so that loading and storing use
        // the same one.
        setUiCodePage(c.page);
        editInConfig("A");
        auto* edit = child<QLineEdit>(config, c.edit);
        const QString was = edit->text();
        const qsizetype promptsBefore = prompts->prompts().size();

        // Typed, a letter the code page lacks never gets in.
        edit->setFocus();
        // Moves the cursor to the end without a selection, so the typed letter is added and
        // replaces nothing.
        edit->end(false);
        // The last letter is the one under test; those before it are plain ASCII and exist in both
        // pages.
        typeText(edit, c.text.right(1));
        // Events the typing has left in the queue run before the prompts are counted.
        QCoreApplication::processEvents();
        if (c.stored.isEmpty()) {
            EXPECT_EQ(edit->text(), was);
            ASSERT_EQ(prompts->prompts().size(), promptsBefore + 1);
            EXPECT_EQ(prompts->lastText(), beyond);
        }

        // However it got in, OK refuses it and writes nothing.
        edit->setText(c.text);
        config.sbOkClick();
        if (c.stored.isEmpty()) {
            EXPECT_EQ(prompts->lastText(), beyond);
            EXPECT_EQ(fileBytes(file), before);
            continue;
        }
        // Counted from before the typing, so a letter the page does have must raise no message
        // either when typed or on OK.
        EXPECT_EQ(prompts->prompts().size(), promptsBefore) << prompts->lastText().toStdString();
        IsdnModemRecord stored;
        ASSERT_TRUE(isdnModemFind(file, c.stored, stored));
        EXPECT_EQ(stored.name(), c.stored);
        EXPECT_FALSE(fileBytes(file).contains('\x1a'));
    }
}

// The dialogs' checks and messages are label texts, as their other texts:
// after a switch to Czech they show in Czech, in English in English, and
// with a language file that lacks them in their built-in English.
namespace
{
// Opens the fixture's protected members, since the cases below are plain functions outside the
// class and reach them through a reference.
class IsdnModemDialogTexts : public IsdnModemDialogs
{
  public:
    // Fills the fields itself instead of going through the list's Add. The name is set after the
    // activation, which would otherwise overwrite it with the proposed one.
    void newModemNamed(const QString& name)
    {
        config.editedName = "ISDN Modem 1";
        config.modemFile = file;
        config.editExisting = false;
        config.formActivate();
        child<QLineEdit>(config, "edName")->setText(name);
    }
    void damage()
    {
        // This local file hides the dialog member of the same name. Three bytes after the last
        // record are enough to make the list count as damaged.
        QFile list(file);
        ASSERT_TRUE(list.open(QIODevice::Append));
        list.write("xyz");
    }
    using IsdnModemDialogs::config;
    using IsdnModemDialogs::file;
    using IsdnModemDialogs::list;
    using IsdnModemDialogs::select;
    using IsdnModemDialogs::writeList;
};

// One way to bring up one message, with the text expected in both languages. The lambdas capture
// nothing, so they fit a plain function pointer.
struct MessageRoad {
    const char* name;
    // Brings the message up; returns what its "%s" stands for, if anything.
    QString (*run)(IsdnModemDialogTexts&);
    const char* czech;
    const char* english;
};

const MessageRoad kMessageRoads[] = {
    {"EmptyName",
     [](IsdnModemDialogTexts& t) {
         t.newModemNamed("");
         t.config.sbOkClick();
         return QString();
     },
     "Zadejte název modemu.", "Enter the name of the modem."},
    {"TakenName",
     [](IsdnModemDialogTexts& t) {
         t.writeList({"A"});
         t.newModemNamed("A");
         t.config.sbOkClick();
         return QString();
     },
     "Modem s tímto názvem už v seznamu je.", "A modem of this name is in the list already."},
    {"NoPort",
     [](IsdnModemDialogTexts& t) {
         // The lister is emptied before the activation, so that the dialog comes up with no port
         // to choose.
         t.config.setPortLister([] { return QStringList(); });
         t.newModemNamed("B");
         t.config.sbOkClick();
         return QString();
     },
     "Zvolte COM port modemu.", "Choose the COM port of the modem."},
    {"ListNotWrittenOnOk",
     [](IsdnModemDialogTexts& t) {
         t.newModemNamed("C");
         // Set after newModemNamed, which points modemFile at the real list. The folders in this
         // path do not exist, so the write fails.
         t.config.modemFile = t.file + "/missing/ISDNModems.dat";
         t.config.sbOkClick();
         return QString();
     },
     "Seznam ISDN modemů nelze zapsat.", "The list of ISDN modems could not be written."},
    {"ListNotWrittenOnRemove",
     [](IsdnModemDialogTexts& t) {
         t.writeList({"A"});
         t.list.formActivate();
         t.select(0);
         // The damage comes after the list has been shown and a row selected. Done earlier, the
         // activation would put the file aside and there would be no row to remove.
         t.damage();
         t.list.sbRemoveClick();
         return QString();
     },
     "Seznam ISDN modemů nelze zapsat.", "The list of ISDN modems could not be written."},
    {"DamagedListKeptAside",
     [](IsdnModemDialogTexts& t) {
         t.writeList({"A"});
         t.damage();
         t.list.formActivate();
         return t.file + ".damaged";
     },
     "Seznam ISDN modemů byl poškozený. Byl uschován jako %s; začíná se nový seznam.",
     "The list of ISDN modems was damaged. It has been kept as %s; a new list is started."},
    {"DamagedListNotKept",
     [](IsdnModemDialogTexts& t) {
         t.writeList({"A"});
         t.damage();
         // Every name the list could be kept under is taken.
         for (int n = 1; n < 1000; ++n) {
             // The first name has no number and the others count from 2: .damaged, .damaged-2 and
             // so on up to .damaged-999.
             QFile taken(t.file + ".damaged" + (n == 1 ? QString() : "-" + QString::number(n)));
             EXPECT_TRUE(taken.open(QIODevice::WriteOnly));
         }
         t.list.formActivate();
         // With no name left to keep it under, the message names the list file itself.
         return t.file;
     },
     "Seznam ISDN modemů %s je poškozený a nelze jej použít.",
     "The list of ISDN modems %s is damaged and cannot be used."},
};
} // namespace

TEST_F(IsdnModemDialogTexts, MessagesShowInTheChosenLanguage)
{
    const auto english = qScopeGuard([] { setUiCodePage(CodePage::Windows1252); });
    const QString shipped = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../languages.ini");
    const struct {
        const char* name;
        Labels table;
        int language;
        bool czech;
    } languages[] = {
        {"Czech", loadLabels(shipped, 0), 0, true},
        {"English", loadLabels(shipped, 1), 1, false},
        {"NoSuchLabels", Labels(), 1, false},
    };
    for (const auto& language : languages) {
        for (const MessageRoad& road : kMessageRoads) {
            SCOPED_TRACE(std::string(language.name) + " " + road.name);
            // Files left by the case before, the 999 taken names among them, would change the
            // outcome of the next one.
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
                QFile::remove(dir.filePath(name));
            // One case leaves an empty lister behind; the next ones need a port again to get past
            // that check.
            config.setPortLister([] { return QStringList{"/dev/ttyS0"}; });
            // The switch replaces the table the dialogs read.
            labels = language.table;
            setUiCodePage(codePageOfLanguage(language.language));
            const qsizetype before = prompts->prompts().size();

            const QString value = road.run(*this);

            // A case may raise more than one prompt. The first new one is compared, and this check
            // keeps its index in range.
            ASSERT_GT(prompts->prompts().size(), before);
            QString expected = QString::fromUtf8(language.czech ? road.czech : road.english);
            // Texts without a "%s" stay as they are, so the empty value those cases return does no
            // harm.
            expected.replace("%s", value);
            EXPECT_EQ(prompts->prompts()[before].text.toStdString(), expected.toStdString());
        }
    }
}

TEST(PortSetupDialog, GivesTheChoicesBackInTheSettingsBlock)
{
    PortDcb dcb = PortDcb::defaults();
    PortSetupDialog dialog;
    dialog.setSettings("COM1", dcb);
    // Nothing was chosen yet, so showing a block and reading it back must not alter it.
    EXPECT_EQ(dialog.settings(), dcb);
    child<QComboBox>(dialog, "cbBitsPerSecond")->setCurrentText("57600");
    child<QComboBox>(dialog, "cbDataBits")->setCurrentText("7");
    // Parity and stop bits are chosen by index, so the order of the entries in these boxes has to
    // follow the values of the enums.
    child<QComboBox>(dialog, "cbParity")->setCurrentIndex(PortDcb::EvenParity);
    child<QComboBox>(dialog, "cbStopBits")->setCurrentIndex(PortDcb::TwoStop);
    child<QComboBox>(dialog, "cbFlowControl")->setCurrentText("Hardware");
    const PortDcb changed = dialog.settings();
    EXPECT_EQ(changed.baudRate(), 57600u);
    EXPECT_EQ(changed.dataBits(), 7);
    EXPECT_EQ(changed.parity(), PortDcb::EvenParity);
    EXPECT_EQ(changed.stopBits(), PortDcb::TwoStop);
    // The flow control choices exclude each other: Hardware turns CTS on and leaves XON/XOFF off.
    EXPECT_TRUE(changed.ctsFlow());
    EXPECT_FALSE(changed.xonXoff());
    // Bytes the dialog does not show stay as they were.
    EXPECT_EQ(changed.bytes().mid(21, 2), dcb.bytes().mid(21, 2));
}
