/*
 * Drives the login page against an emulated gateway and checks which account command goes out and
 * what the operator is told. The tests connect a link or set its type, put texts into the edits
 * and press a button; the page then either refuses with a message or sends AT%X80 with user and
 * password joined by a slash. The host keeps the messages and the emulator keeps the commands, so
 * both grow through a test. One test changes the UI code page and sets it back at its end, and
 * another occupies the link from a second thread to check that the command waits.
 */
#include "edit_roads.h"
#include "pages_fixture.h"
#include "support/linksettings.h"

#include "pages/interface/loginpage.h"
#include "platform/textcodec.h"
#include "platform/waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace rz;
using rz::emu::FaultKind;

namespace
{

class LoginPageTest : public PageTest<LoginPage>
{
  public:
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }
    // Sets the texts directly instead of typing them, so a letter that is refused key by key can
    // still reach the edits and meet the check made by Save. A limit on an edit's length still
    // applies, since setText cuts a longer text.
    void fill(const QString& user, const QString& password, const QString& verify)
    {
        edit("eLoginUser")->setText(user);
        edit("eLoginPass")->setText(password);
        edit("eLoginPassVer")->setText(verify);
    }
    QList<QByteArray> accountCommands() const { return host.sentWith("AT%X80"); }
};

TEST_F(LoginPageTest, SetsTheAccountOverTheSerialLine)
{
    ASSERT_TRUE(host.connectSerial());
    fill("abcdefg", "1234567", "1234567");
    button("sbLoginSave")->click();

    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(66));
    EXPECT_EQ(host.messages.back().caption, L(54));
    // Comparing the whole list also proves that the command went out exactly once.
    ASSERT_EQ(accountCommands(), QList<QByteArray>{"AT%X80=abcdefg/1234567"});
    // The longest user name the edit takes gives 7 for "AT%X80=", 7 for the user, 1 for the slash,
    // 7 for the password and 1 for the carriage return, 23 in all.
    EXPECT_EQ(QByteArray("AT%X80=abcdefg/1234567\r").size(), 23);
    EXPECT_EQ(host.gateway.emulator.config().user, "abcdefg");
    EXPECT_EQ(host.gateway.emulator.config().password, "1234567");
    EXPECT_EQ(edit("eLoginUser")->text(), "abcdefg") << "the edits keep their texts";
}

// The account goes to the gateway in the bytes of the chosen language's
// code page ("ř" is 0xF8 in Czech, "ø" in English). A letter the code page
// lacks is refused with label 1160 as it is typed, and Save refuses a text
// holding one however it got in, sending nothing.
TEST_F(LoginPageTest, ALetterTheCodePageLacksIsRefusedWithItsMessage)
{
    // The code page outlives the test, so the guard sets it back to Windows-1252 on every way out,
    // including the early return of a failed ASSERT.
    const auto english = qScopeGuard([] { setUiCodePage(CodePage::Windows1252); });
    ASSERT_TRUE(host.connectSerial());
    struct Case {
        const char* what;
        CodePage page;
        const char* typedInto;
        QString lacking;                      // a letter the code page lacks
        QString userLacking, passwordLacking; // an account holding it
        QString user, password;               // one the code page holds
        QByteArray sent;
    };
    // Both rows expect the same byte 0xF8 for different letters, so a command encoded with the
    // wrong code page can't pass in either.
    const Case cases[] = {
        {"UserInEnglish", CodePage::Windows1252, "eLoginUser", QString::fromUtf8("ř"),
         QString::fromUtf8("jiř"), "pass", QString::fromUtf8("jiø"), "pass", "AT%X80=ji\xf8/pass"},
        {"PasswordInCzech", CodePage::Windows1250, "eLoginPass", QString::fromUtf8("ø"), "user",
         QString::fromUtf8("pasø"), "user", QString::fromUtf8("pasř"), "AT%X80=user/pas\xf8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setUiCodePage(c.page);
        QLineEdit* typed = edit(c.typedInto);
        // The rows share one page, and the second finds the password "pass" left by the first;
        // without clearing it the check for an empty edit would fail.
        typed->clear();
        // Messages pile up over the rows, so the letter's refusal is counted from here.
        const qsizetype messagesBefore = host.messages.size();
        typeText(typed, c.lacking);
        QCoreApplication::processEvents();
        EXPECT_EQ(typed->text(), QString()) << "the letter never got in";
        ASSERT_EQ(host.messages.size(), messagesBefore + 1);
        EXPECT_EQ(host.messages.back().text, L(1160));

        // The first row leaves a sent command behind, so the refusal is judged by an unchanged
        // count and not by an empty list.
        const qsizetype sentBefore = accountCommands().size();
        // The verify edit gets the same password, which keeps a mismatch from being the reason for
        // the refusal.
        fill(c.userLacking, c.passwordLacking, c.passwordLacking);
        button("sbLoginSave")->click();
        EXPECT_EQ(host.messages.back().text, L(1160));
        EXPECT_EQ(accountCommands().size(), sentBefore) << "nothing is sent";

        fill(c.user, c.password, c.password);
        button("sbLoginSave")->click();
        EXPECT_EQ(host.messages.back().text, L(66));
        // With no command at all, value(-1) gives an empty array and the comparison fails, where
        // at() would be out of range.
        EXPECT_EQ(accountCommands().value(accountCommands().size() - 1), c.sent);
    }
}

struct RefusalCase {
    const char* name;
    QString user, password, verify;
    int label;
};
// GoogleTest finds this by the argument's type and prints the row's name in its reports.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoginRefusals : public LoginPageTest, public ::testing::WithParamInterface<RefusalCase>
{
};

TEST_P(LoginRefusals, OneMessageAndNothingSent)
{
    const RefusalCase& c = GetParam();
    ASSERT_TRUE(host.connectSerial());
    fill(c.user, c.password, c.verify);
    button("sbLoginSave")->click();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(c.label));
    EXPECT_EQ(host.messages.back().caption, L(47));
    EXPECT_TRUE(accountCommands().isEmpty());
}

// The first row breaks two rules, an empty user and differing passwords, and expects 64 and not
// 65: the user is checked first. A slash would blur the border between user and password in the
// command, and a carriage return would end the command early.
const RefusalCase kRefusals[] = {
    {"EmptyUserWhateverThePasswords", "", "a", "b", 64},
    {"PasswordsDiffer", "user", "pass1", "pass2", 65},
    {"SlashInUser", "us/er", "p", "p", 1072},
    {"SlashInPassword", "user", "p/q", "p/q", 1072},
    {"LineBreakInPassword", "user", "p\rq", "p\rq", 1071},
};

INSTANTIATE_TEST_SUITE_P(Page, LoginRefusals, ::testing::ValuesIn(kRefusals), CaseName());

// Another thread's exchange in progress (the keep-alive's probe, a reader's
// step): it holds the link for a while and notes what the gateway received
// meanwhile.
class ExchangeInProgress : public QThread
{
  public:
    // Keeps references only, so the link and the gateway must outlive the thread.
    ExchangeInProgress(Link& link, const emu::GatewayEmulator& gateway) : link_(link), gateway_(gateway) {}
    // Atomic because the test's thread polls it while run() sets it.
    std::atomic<bool> holding{false};
    // Not guarded: run() fills it, and it may be read only after wait() has returned.
    QList<QByteArray> receivedMeanwhile;

  protected:
    void run() override
    {
        // Held until run() returns, so the list below is copied before the link is free again. If
        // the hold fails, holding stays false and the test stops at its waitFor.
        const Link::Hold hold(link_);
        if (!hold)
            return;
        // Counted before holding is set; a command sent as soon as the test sees the flag then
        // still falls into the copied range.
        const qsizetype before = gateway_.receivedCommands().size();
        holding = true;
        QThread::msleep(600);
        receivedMeanwhile = gateway_.receivedCommands().mid(before);
    }

  private:
    Link& link_;
    const emu::GatewayEmulator& gateway_;
};

TEST_F(LoginPageTest, TheAccountCommandWaitsForARunningExchange)
{
    ASSERT_TRUE(host.connectSerial());
    ExchangeInProgress exchange(host.gateway.link, host.gateway.emulator);
    exchange.start();
    // Without this wait the click could take the link before the thread does, and the test would
    // show nothing about waiting.
    ASSERT_TRUE(waitFor([&] { return exchange.holding.load(); }, 5000));
    fill("user", "pw", "pw");
    button("sbLoginSave")->click();
    // Joins the thread, which makes its list complete and readable here.
    ASSERT_TRUE(exchange.wait(5000));
    EXPECT_TRUE(exchange.receivedMeanwhile.isEmpty()) << exchange.receivedMeanwhile.join(' ').constData();
    EXPECT_EQ(accountCommands(), QList<QByteArray>{"AT%X80=user/pw"});
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(66));
}

// Unlike an empty user, an empty password is allowed; the slash stays, giving "user/".
TEST_F(LoginPageTest, EmptyMatchingPasswordIsAccepted)
{
    ASSERT_TRUE(host.connectSerial());
    fill("user", "", "");
    button("sbLoginSave")->click();
    EXPECT_EQ(accountCommands(), QList<QByteArray>{"AT%X80=user/"});
    EXPECT_EQ(host.messages.back().text, L(66));
}

TEST_F(LoginPageTest, RefusedByTheGateway)
{
    ASSERT_TRUE(host.connectSerial());
    // The fault has to be in place before the click, and its prefix limits it to the account
    // command.
    host.gateway.emulator.addFault(FaultKind::Error, rz::emu::CommandPattern::prefix("AT%X80"));
    fill("user", "pw", "pw");
    button("sbLoginSave")->click();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(56));
    EXPECT_EQ(host.messages.back().caption, L(47));
}

// Nothing is filled in, yet the answer is the LAN message and not a refusal of the account; no
// connection is attempted either.
TEST_F(LoginPageTest, LanLinkOnlyInforms)
{
    ASSERT_TRUE(host.connectTelnet());
    button("sbLoginSave")->click();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(63));
    EXPECT_EQ(host.messages.back().caption, L(54));
    EXPECT_EQ(host.connectCalls, 0);
}

// Entered over a LAN link the page says why nothing can be set, and its
// button still gives that message, instead of a greyed-out page.
TEST_F(LoginPageTest, EnteredOverLanThePageSaysWhy)
{
    auto* note = page.findChild<QLabel*>("lbLoginLan");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(host.connectTelnet());
    page.enterPage();
    // isHidden() tells whether the note itself was hidden, so it works even when the page is not
    // on the screen.
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), "L63");
    EXPECT_FALSE(edit("eLoginUser")->isEnabled());
    ASSERT_TRUE(button("sbLoginSave")->isEnabled());
    button("sbLoginSave")->click();
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(63));

    changeLinkSettings(host.gateway.link, [&](rz::CommSettings& s) { s.linkType = LinkSerial; });
    // The changed link type is followed by entering the page again before the note and the edits
    // are checked.
    page.enterPage();
    EXPECT_TRUE(note->isHidden());
    EXPECT_TRUE(edit("eLoginUser")->isEnabled());
}

// No link is opened beforehand, so Save asks the host to connect, once; when that brings no link,
// the page adds no message of its own.
TEST_F(LoginPageTest, NoPortNoMessage)
{
    changeLinkSettings(host.gateway.link, [&](rz::CommSettings& s) { s.linkType = LinkSerial; });
    fill("user", "pw", "pw");
    button("sbLoginSave")->click();
    EXPECT_EQ(host.connectCalls, 1);
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_F(LoginPageTest, DisableLogin)
{
    EXPECT_FALSE(button("sbLoginDisable")->isEnabled());
    ASSERT_TRUE(host.connectSerial());

    host.nextButtons = {7};
    // The handler is called directly because click() does nothing on a disabled button.
    page.sbLoginDisableClick();
    EXPECT_EQ(host.messages.size(), 1);
    EXPECT_EQ(host.messages.back().text, L(772));
    EXPECT_TRUE(accountCommands().isEmpty());

    // After answer 7 nothing was sent; answer 6 sends an empty user and password, "AT%X80=/", an
    // account that Save would refuse for its empty user.
    host.nextButtons = {6};
    page.sbLoginDisableClick();
    EXPECT_EQ(accountCommands(), QList<QByteArray>{"AT%X80=/"});
    EXPECT_EQ(host.messages.back().text, L(66));
}

TEST_F(LoginPageTest, PasswordsAreMasked)
{
    EXPECT_EQ(edit("eLoginPass")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("eLoginPassVer")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("eLoginUser")->maxLength(), 7);
    EXPECT_EQ(button("sbLoginSave")->text(), "Save to gate");
    EXPECT_EQ(button("sbLoginDisable")->text(), "Disable login");
}

} // namespace
