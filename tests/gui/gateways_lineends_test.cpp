// One-line fields whose text goes to the gateway or its modem (the gateway
// dialog's login and number, the address dialog's login, the dial-up number
// and login, the ISDN modem's commands) refuse a pasted line end or another
// control character at OK, as the pages' fields do: the dialog stays open
// and stores nothing, and the gateway never gets a line the operator did not
// end. A letter the chosen language's code page has no byte for is refused
// with its own message (label 1160), as it is pasted and at OK.

#include "label_table.h"
#include "program_fixture.h"

#include "link/gatewaylistfile.h"
#include "link/isdnmodems.h"
#include "link/ui/addnumberdialog.h"
#include "link/ui/gatewaylistdialog.h"
#include "link/ui/insertipdialog.h"
#include "link/ui/isdnconfigdialog.h"
#include "link/ui/newgatewaydialog.h"
#include "platform/textcodec.h"
#include "windows/prompts.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <string>

namespace
{

// Label 1071 as the dialogs show it when the language file lacks it.
const char kControlCharacter[] =
    "A field holds a line break or another control character, which cannot be sent to the gateway.";
// Label 1160 likewise.
const char kBeyondCodePage[] = "A character that the code page of the chosen language has no byte for can be "
                               "neither saved to a file nor sent to the gateway.";

// The operator pastes `text` over what the field holds, by Ctrl+V.
void pasteOver(QLineEdit* edit, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

enum class Dialog { Gateway, Address, Number, IsdnModem };

struct FieldCase {
    const char* name;
    Dialog dialog;
    const char* field;
    QString pasted; // holds a control character
    QString clean;  // what the operator pastes instead
};
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

// The link's dialogs, each opened with every field valid.
class LinkDialogs : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QDir().mkpath(documents());
        QDir().mkpath(appData());
        isdnConfig.setPortLister([] { return QStringList{"/dev/ttyS0"}; });
    }
    QString documents() const { return QDir(dir.path()).filePath("docs"); }
    QString appData() const { return QDir(dir.path()).filePath("appdata"); }
    QString modemFile() const { return rz::isdnModemFile(appData()); }

    // Shows the dialog with every field valid; returns it.
    QDialog* open(Dialog d)
    {
        switch (d) {
        case Dialog::Gateway:
            list.show();
            list.findChild<QPushButton*>("sbNew")->click();
            edit(gateway, "edIp")->setText("192.168.1.20");
            edit(gateway, "edUser")->setText("admin");
            edit(gateway, "edPassword")->setText("Tajne-heslo");
            edit(gateway, "edNumber")->setText("420555");
            return &gateway;
        case Dialog::Address:
            address.show();
            address.edit(1)->setText("192.168.1.20");
            address.edit(2)->setText("admin");
            address.edit(3)->setText("Tajne-heslo");
            address.edit(5)->setText("23");
            return &address;
        case Dialog::Number:
            number.show();
            edit(number, "ed1")->setText("420555");
            edit(number, "edUser")->setText("admin");
            edit(number, "edPassword")->setText("Tajne-heslo");
            return &number;
        case Dialog::IsdnModem:
            isdnConfig.modemFile = modemFile();
            isdnConfig.editedName = "Adapter";
            isdnConfig.editExisting = false;
            isdnConfig.show();
            for (const char* name : {"edSwitch", "edDial", "edEcho", "edHang", "edSwitch1", "edDisc"})
                edit(isdnConfig, name)->setText("AT");
            return &isdnConfig;
        }
        return nullptr;
    }
    static QLineEdit* edit(QDialog& dialog, const char* name)
    {
        auto* found = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QPushButton* okOf(QDialog& dialog)
    {
        if (auto* ok = dialog.findChild<QPushButton*>("sbOk"))
            return ok;
        return dialog.findChild<QPushButton*>("BitBtn1");
    }
    // What OK stored: the gateway list or the modem list.
    QByteArray stored(Dialog d)
    {
        if (d == Dialog::Gateway)
            return fileBytes(gateways.gatewayListPath());
        if (d == Dialog::IsdnModem)
            return fileBytes(modemFile());
        return {};
    }
    std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const auto& p : prompts->prompts())
            if (p.kind == rz::PromptScript::Prompt::Message)
                texts.push_back(p.text.toStdString());
        return texts;
    }

    QTemporaryDir dir;
    rz::SecretStore secrets{QDir(dir.path()).filePath("appdata/gtws.key")};
    rz::CurrentGateway gateways{documents(), appData(), secrets};
    rz::Labels labels = numberedLabels();
    rz::NewGatewayDialog gateway{gateways, labels};
    rz::GatewayListDialog list{gateways, gateway, labels};
    rz::InsertIpDialog address{labels};
    rz::AddNumberDialog number;
    rz::IsdnConfigDialog isdnConfig{labels};
    rz::ScriptedPrompts prompts;
};

class OneLineField : public LinkDialogs, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(OneLineField, RefusesAPastedControlCharacterAtOk)
{
    const FieldCase& c = GetParam();
    QDialog* dialog = open(c.dialog);
    QLineEdit* field = edit(*dialog, c.field);
    pasteOver(field, c.pasted);
    ASSERT_EQ(field->text(), c.pasted) << "the paste put the text in whole";
    const QByteArray before = stored(c.dialog);

    okOf(*dialog)->click();
    EXPECT_EQ(messages(), std::vector<std::string>{kControlCharacter});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(c.dialog), before);
    EXPECT_EQ(field->text(), c.pasted) << "the operator's text stays to be mended";

    // The same field with a text the gateway can take goes through.
    pasteOver(field, c.clean);
    okOf(*dialog)->click();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

const FieldCase kFieldCases[] = {
    {"GatewayUser", Dialog::Gateway, "edUser", "admin\r\nATZ", "admin"},
    {"GatewayPassword", Dialog::Gateway, "edPassword", "Taj\rne", "Tajne"},
    {"GatewayNumber", Dialog::Gateway, "edNumber", "420555\n", "420555"},
    {"AddressUser", Dialog::Address, "Edit2", "admin\n", "admin"},
    {"AddressPassword", Dialog::Address, "Edit3", "s3\tcret", "s3cret"},
    {"DialUpNumber", Dialog::Number, "ed1", "5551234\r", "5551234"},
    {"DialUpUser", Dialog::Number, "edUser", "ad\nmin", "admin"},
    {"DialUpPassword", Dialog::Number, "edPassword", "s3cret\r\n", "s3cret"},
    {"IsdnSwitchToX75", Dialog::IsdnModem, "edSwitch", "AT+X75\r", "AT+X75"},
    {"IsdnDial", Dialog::IsdnModem, "edDial", "ATD\n", "ATD"},
    {"IsdnEchoOn", Dialog::IsdnModem, "edEcho", "ATE1\r\nATZ", "ATE1"},
    {"IsdnHangOnDtr", Dialog::IsdnModem, "edHang", QString("AT&D2") + QChar(0x1b), "AT&D2"},
    {"IsdnCommandLine", Dialog::IsdnModem, "edSwitch1", "+++\r", "+++"},
    {"IsdnDisconnect", Dialog::IsdnModem, "edDisc", "ATH\n", "ATH"},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, OneLineField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The address dialog asked at a Telnet connect: a password pasted with a
// line end is refused, so the gateway never gets the rest as a command; the
// mended one logs in.
class AddressAtConnect : public ProgramTest
{
};

TEST_F(AddressAtConnect, APastedLineEndNeverReachesTheLogin)
{
    changeLinkSettings(program->link, [](rz::CommSettings& s) { s.linkType = rz::LinkLan; });
    rz::InsertIpDialog* dialog = &program->connect.fInsertIp();
    const quint16 port = emulator.telnetPort();
    bool stayedOpen = false;
    connectgui::whenShown(dialog, [dialog, port, &stayedOpen] {
        dialog->edit(1)->setText("127.0.0.1");
        dialog->edit(2)->setText("admin");
        dialog->edit(5)->setText(QString::number(port));
        pasteOver(dialog->edit(3), "s3cret\rATZ\r");
        dialog->okButton()->click();
        stayedOpen = dialog->isVisible();
        pasteOver(dialog->edit(3), "s3cret");
        dialog->okButton()->click();
    });
    prompts->queueAnswer(false);
    program->mainWindow().toolButton("tbConnect")->click();

    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(program->link.record().connected);
    EXPECT_FALSE(emulator.receivedCommands().contains("ATZ"));
}

// --- the chosen language's code page -------------------------------------------------------------

struct CodePageFieldCase {
    const char* name;
    Dialog dialog;
    const char* field;
    int language;   // 0 Czech (Windows-1250), 1 English (Windows-1252)
    QString beyond; // holds a letter that language's code page lacks
    QString clean;
};
void PrintTo(const CodePageFieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class CodePageField : public LinkDialogs, public ::testing::WithParamInterface<CodePageFieldCase>
{
};

// Pasted, the letter never gets in; put in by any other road, OK refuses
// it: with label 1160's words, not the control-character or name message,
// the dialog open and nothing stored.
TEST_P(CodePageField, RefusesALetterTheCodePageLacks)
{
    const CodePageFieldCase& c = GetParam();
    const auto english = qScopeGuard([] { rz::setUiCodePage(rz::CodePage::Windows1252); });
    rz::setUiCodePage(rz::codePageOfLanguage(c.language));
    QDialog* dialog = open(c.dialog);
    QLineEdit* field = edit(*dialog, c.field);
    field->setText(c.clean);
    pasteOver(field, c.beyond);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), c.clean) << "the paste is refused whole";
    EXPECT_EQ(messages(), std::vector<std::string>{kBeyondCodePage});
    const QByteArray before = stored(c.dialog);

    field->setText(c.beyond);
    okOf(*dialog)->click();
    EXPECT_EQ(messages(), (std::vector<std::string>{kBeyondCodePage, kBeyondCodePage}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(c.dialog), before);

    field->setText(c.clean);
    okOf(*dialog)->click();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(stored(c.dialog).contains('\x1a'));
}

const CodePageFieldCase kCodePageFieldCases[] = {
    {"GatewayNameInEnglish", Dialog::Gateway, "edName", 1, QString::fromUtf8("Brána ř"),
     QString::fromUtf8("Brána")},
    {"GatewayNameInCzech", Dialog::Gateway, "edName", 0, QString::fromUtf8("Porte ø"),
     QString::fromUtf8("Brána ř")},
    {"GatewayUserInEnglish", Dialog::Gateway, "edUser", 1, QString::fromUtf8("řidič"), "admin"},
    {"GatewayPasswordInCzech", Dialog::Gateway, "edPassword", 0, QString::fromUtf8("heslø"),
     QString::fromUtf8("heslo ř")},
    {"GatewayNumberInEnglish", Dialog::Gateway, "edNumber", 1, QString::fromUtf8("420ř"), "420555"},
    {"AddressUserInEnglish", Dialog::Address, "Edit2", 1, QString::fromUtf8("uživatel ř"),
     QString::fromUtf8("uživatel")},
    {"AddressPasswordInCzech", Dialog::Address, "Edit3", 0, QString::fromUtf8("s3cret ø"),
     QString::fromUtf8("s3cret ř")},
    {"DialUpNumberInEnglish", Dialog::Number, "ed1", 1, QString::fromUtf8("555ě"), "5551234"},
    {"DialUpUserInCzech", Dialog::Number, "edUser", 0, QString::fromUtf8("admin ø"),
     QString::fromUtf8("správce")},
    {"DialUpPasswordInEnglish", Dialog::Number, "edPassword", 1, QString::fromUtf8("heslo ě"), "heslo"},
    {"IsdnNameInEnglish", Dialog::IsdnModem, "edName", 1, QString::fromUtf8("TA č"),
     QString::fromUtf8("TA è")},
    {"IsdnOkListInCzech", Dialog::IsdnModem, "edOk1", 0, QString::fromUtf8("OK;ø"),
     QString::fromUtf8("OK;č")},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, CodePageField, ::testing::ValuesIn(kCodePageFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
