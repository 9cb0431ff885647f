/*
 * Drives the program's gateway list, address dialog and LCR page by clicks and reads the results
 * back from the window and from the files on disk. A typical path writes an entry to the list
 * file, connects it to the emulated gateway, loads the LCR table from the emulator's registers and
 * saves it to the gateway's own file. The helpers share the program, the prompt script and the
 * emulator of the base fixture. Answers to questions and dialogs must be set up before the click
 * that raises them, and registers before the table is loaded.
 */
#pragma once

// The whole program with a gateway list to select from: the helpers of the
// tests that follow a gateway through the roads that change it.

#include "link/gatewaylistfile.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/inifile.h"
#include "platform/textcodec.h"
#include "program_fixture.h"
#include "shell/radozir.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

namespace gatewayroads
{

using namespace rz;

// Makes paths comparable as plain strings: absolute, with "." and ".." folded away. The file need
// not exist, and symbolic links are not resolved.
inline QString clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the whole content. The folder must exist already, since QFile creates none.
inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A failed ASSERT in one of these helpers leaves only that helper; the calling test runs on unless
// it checks for the failure itself. The macro also needs a void return type, so helpers that
// return a value cannot use it.
class GatewayRoadsTest : public ProgramTest
{
  public:
    QString documents() const { return program->gateways.documentsFolder(); }
    QString docPath(const QString& relative) const { return clean(QDir(documents()).filePath(relative)); }
    QString brnoFile() const { return docPath("Brno/Brno.ini"); }
    GatewayListDialog& list() { return program->linkDialogs.gatewayListDialog; }
    NewGatewayDialog& gatewayDialog() { return program->linkDialogs.newGatewayDialog; }

    void writeBrno(const QByteArray& port, const QByteArray& user, const QByteArray& password)
    {
        // The entry is filled by position, so these values must follow the field order of
        // GatewayEntry.
        writeGateway({"Brno", "127.0.0.1", port, "2222", user, password, QFile::encodeName(brnoFile()), ""});
    }
    void writeGateway(const GatewayEntry& entry)
    {
        ASSERT_EQ(GatewayListFile(program->gateways.gatewayListPath(), program->secrets).writeEntry(entry),
                  GatewayListFile::WriteResult::Written);
    }

    // The list opened with entry `row` selected (none when -1); `button` clicked.
    void clickInList(const char* button, int row = 0)
    {
        program->mainWindow().toolButton("tbList")->click();
        list().findChild<QListWidget*>("lbGateways")->setCurrentRow(row);
        list().findChild<QPushButton*>(button)->click();
    }
    void connectFromList()
    {
        // Queued first, as the question would come during the click. The link is checked straight
        // after it, so the connect has to finish within the click.
        prompts->queueAnswer(false);
        clickInList("sbConnect");
        ASSERT_TRUE(program->link.record().connected);
    }
    void disconnect()
    {
        program->mainWindow().toolButton("tbDisconnect")->click();
        ASSERT_FALSE(program->link.record().connected);
    }

    // "Brno" connected from the list, its LCR table loaded from the gateway
    // and saved to Brno's file by the page, then disconnected.
    void brnoWithItsTableSaved()
    {
        // Two registers, hence the two rows expected on the page and again in the file.
        emulator.setRegister("R00", "3,07:00/19:00,31,0");
        emulator.setRegister("R01", "5,20:00/06:00,52,1");
        writeBrno(QByteArray::number(emulator.telnetPort()), "admin", "s3cret");
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        connectFromList();
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrLoad")->click();
        ASSERT_EQ(child<QTreeWidget>("lvLcr")->topLevelItemCount(), 2);
        saveLcrToFile();
        // Counted from the file, not the page, so it proves that the save reached Brno's file and
        // not another one.
        ASSERT_EQ(lcrRowsIn(brnoFile()), 2);
        disconnect();
    }

    void saveLcrToFile()
    {
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrSaveFile")->click();
    }
    qsizetype lcrRowsIn(const QString& file)
    {
        const std::optional<Parametres> stored = recordIn(file);
        // -1 means no readable file, 0 a readable file with an empty table.
        return stored ? stored->lcr.rows.size() : -1;
    }
    static std::optional<Parametres> recordIn(const QString& file)
    {
        // Loads into fresh records, so looking at a file leaves the parameters held by the program
        // alone. A file that is absent or fails to load gives nullopt.
        Parametres stored;
        GatewayIdentity storedIdentity;
        if (!QFile::exists(file) || !ParamFile(storedIdentity, nullptr).loadFromFile(stored, file, MaskAll))
            return std::nullopt;
        return stored;
    }
    static QList<QByteArray> lcrRowsOf(const QString& file)
    {
        const std::optional<Parametres> stored = recordIn(file);
        // A one-row marker, so that a missing file does not compare equal to an empty table.
        return stored ? stored->lcr.rows : QList<QByteArray>{"<missing>"};
    }
    qsizetype lcrRowsShown() { return child<QTreeWidget>("lvLcr")->topLevelItemCount(); }
    QString unnamedFile() const { return docPath("unnamed.ini"); }

    // The table another gateway holds: three rows, none of them Brno's.
    void otherGatewaysTable()
    {
        emulator.setRegister("R00", "7,01:00/02:00,11,0");
        emulator.setRegister("R01", "8,02:00/03:00,12,1");
        emulator.setRegister("R02", "9,03:00/04:00,13,0");
    }
    void loadLcrFromGateway(qsizetype rows)
    {
        program->mainWindow().jumpToTopic(37);
        child<QPushButton>("sbLcrLoad")->click();
        ASSERT_EQ(lcrRowsShown(), rows);
    }
    // The close's question, "save the changes?", as often as it was asked.
    qsizetype saveQuestions()
    {
        const QString question = toUi(program->label(456));
        qsizetype asked = 0;
        // Goes through the whole prompt record, so a test that closes twice has to compare with
        // the earlier count.
        for (const PromptScript::Prompt& prompt : prompts->prompts())
            asked += prompt.text == question ? 1 : 0;
        return asked;
    }
    // The buttons the close's question offered, each time it was asked.
    QList<int> saveQuestionButtons()
    {
        const QString question = toUi(program->label(456));
        QList<int> buttons;
        // The mask keeps the low four bits of the flags, the button set, and drops the rest: 0x23
        // would give 3.
        for (const PromptScript::Prompt& prompt : prompts->prompts())
            if (prompt.text == question)
                buttons << (prompt.flags & 0x0F);
        return buttons;
    }
    QString statusPanel() { return program->mainWindow().statusPanel(0); }
    QString statusOf(const char* gateway)
    {
        return QString::fromLatin1(gateway) + " : " + toUi(program->label(214));
    }
    bool captionNames(const QString& file)
    {
        // The leading space makes the whole path match: "Other.ini" alone does not fit a caption
        // ending in "/Other/Other.ini". Both separator forms are accepted.
        const QString caption = program->mainWindow().windowTitle();
        return caption.endsWith(" " + file) || caption.endsWith(" " + QDir::toNativeSeparators(file));
    }
    // The folder the voice page proposes its file in.
    QString voiceFolder() { return clean(QFileInfo(child<QLineEdit>("edVoiceFile")->text()).absolutePath()); }

    // The menu's Connect; its address dialog answered with `answer`.
    void menuConnect(std::function<void(InsertIpDialog*)> answer)
    {
        changeLinkSettings(program->link, [](CommSettings& s) { s.linkType = LinkLan; });
        InsertIpDialog* dialog = &program->connect.fInsertIp();
        // Registered before the click, because the dialog is answered while the click is still
        // being handled.
        connectgui::whenShown(dialog, [dialog, answer] { answer(dialog); });
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
    }
    void menuConnectGivenUp()
    {
        menuConnect([](InsertIpDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        ASSERT_FALSE(program->link.record().connected);
    }
    void menuConnectTyped(quint16 port)
    {
        // Field 4 is left as the dialog shows it. Whether the link opened is not checked here;
        // that is up to the caller.
        menuConnect([port](InsertIpDialog* dialog) {
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText("admin");
            dialog->edit(3)->setText("s3cret");
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
    }

    // Edit of the list's first gateway: `change` fills the dialog, then OK.
    void editBrno(std::function<void(NewGatewayDialog&)> change)
    {
        // Takes row 0, so the gateway to edit must be the first in the list.
        clickInList("sbEdit");
        ASSERT_TRUE(gatewayDialog().isVisible());
        change(gatewayDialog());
        gatewayDialog().findChild<QPushButton*>("sbOk")->click();
        // Stops here when OK did not accept the fields; otherwise the list, still open, is closed
        // below.
        ASSERT_TRUE(gatewayDialog().newGatewayAccepted);
        list().findChild<QPushButton*>("sbQuit")->click();
    }
    static void setField(NewGatewayDialog& dialog, const char* name, const QString& text)
    {
        // The name must be that of a line edit in the dialog: the lookup result is used without a
        // null check.
        dialog.findChild<QLineEdit*>(name)->setText(text);
    }

    QString otherFile() const { return docPath("Other/Other.ini"); }
    // The rows otherGatewaysTable() puts into R00 to R02, each with a comma added at the end;
    // change both together.
    const QList<QByteArray> otherRows{"7,01:00/02:00,11,0,", "8,02:00/03:00,12,1,", "9,03:00/04:00,13,0,"};

    // Another gateway's configuration: the shipped defaults with its own PIN and LCR table.
    void writeOtherFile()
    {
        Parametres other;
        GatewayIdentity identity;
        ParamFile io(identity, nullptr);
        // The defaults come first, since loading them later would overwrite the PIN and the rows
        // set below.
        io.loadFromFile(other, program->pageHost.defaultsFile(), MaskAll);
        other.system.pin = "1111";
        other.lcr.rows = otherRows;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(otherFile()).absolutePath()));
        ASSERT_TRUE(io.saveToFile(other, otherFile(), MaskAll));
    }
    QByteArray pinShown() { return child<QLineEdit>("edSystemPin")->text().toLatin1(); }

    QByteArray settingsGateway() const
    {
        return IniFile(program->gateways.settingsPath()).readString("main", "Gateway", "<none>");
    }
};

} // namespace gatewayroads
