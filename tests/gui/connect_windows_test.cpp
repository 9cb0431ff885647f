/*
 * Tests the connecting window and the address dialog by themselves, without a main window, link or
 * emulator. The dialog is modal, so a test hands its key strokes and clicks to ask(), which runs
 * them from inside the dialog's event loop. What they observe is kept in local variables and
 * checked once the dialog has returned its entry or nothing. Messages go to the scripted prompts.
 */
#include "link/ui/insertipdialog.h"
#include "link/ui/speedconnectwindow.h"
#include "texts/labels.h"
#include "windows/prompts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

TEST(ConnectWindows, TheConnectingWindowCancelsButDoesNotClose)
{
    SpeedConnectWindow window;
    window.show();
    EXPECT_FALSE(window.cancelRequested);
    // close() returns false when the window ignores the close event. Escape likewise leaves the
    // window up and just sets the flag that the running attempt can look at.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.cancelRequested);
    EXPECT_TRUE(window.isVisible());
    window.hide();
    window.show();
    EXPECT_FALSE(window.cancelRequested) << "showing clears the flag";
    window.cancelButton()->click();
    EXPECT_TRUE(window.cancelRequested);
}

class InsertIpTest : public ::testing::Test
{
  protected:
    InsertIpTest()
    {
        // The other texts stay empty; just the two that the tests compare are filled in.
        std::vector<QByteArray> texts(1000);
        texts[480] = "Bad address";
        texts[810] = "Telnet port :";
        labels = Labels(std::move(texts));
        dialog = std::make_unique<InsertIpDialog>(labels);
        dialog->applyLabels(labels);
    }
    // Shows the dialog for `gateway`, lets `work` act on it, returns the result.
    std::optional<AddressEntry> ask(const Gateway& gateway, bool firmwarePort, std::function<void()> work)
    {
        // The zero timer fires once the dialog's own event loop runs. `work` has to end with OK or
        // Cancel, or the modal call does not return.
        QTimer::singleShot(0, [work] { work(); });
        return dialog->ask(gateway, firmwarePort);
    }

    Labels labels;
    std::unique_ptr<InsertIpDialog> dialog;
    ScriptedPrompts prompts;
};

TEST_F(InsertIpTest, OkNeedsAddressLoginAndTelnetPortButNoFirmwarePort)
{
    Gateway gateway;
    gateway.port = 23;
    gateway.firmwarePort = 2222;
    // These start with the opposite of the expected values, so the test fails if the actions did
    // not run.
    bool okAtStart = true;
    bool okWithoutPassword = true;
    bool okWithoutFirmwarePort = false;
    const auto entry = ask(gateway, true, [&] {
        okAtStart = dialog->okButton()->isEnabled();
        QTest::keyClicks(dialog->edit(1), "10.0.0.7");
        QTest::keyClicks(dialog->edit(2), "admin");
        okWithoutPassword = dialog->okButton()->isEnabled();
        QTest::keyClicks(dialog->edit(3), "pw");
        // The field came filled with 2222 from the gateway; OK must stay enabled without it, and
        // the entry then holds an empty text.
        dialog->edit(4)->clear();
        okWithoutFirmwarePort = dialog->okButton()->isEnabled();
        dialog->okButton()->click();
    });
    EXPECT_FALSE(okAtStart);
    EXPECT_FALSE(okWithoutPassword);
    EXPECT_TRUE(okWithoutFirmwarePort);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->host, "10.0.0.7");
    EXPECT_EQ(entry->username, "admin");
    EXPECT_EQ(entry->password, "pw");
    EXPECT_EQ(entry->firmwarePort, "");
    EXPECT_EQ(entry->port, "23");
    EXPECT_TRUE(dialog->edit(3)->text().isEmpty()) << "the password does not stay in the dialog";
}

TEST_F(InsertIpTest, AnInvalidAddressIsRefusedAndEmptied)
{
    Gateway gateway;
    // The last part is above 255, the highest value in an IPv4 address.
    gateway.host = "10.0.0.256";
    gateway.username = "u";
    gateway.password = "p";
    QString afterRefusal = "unchanged";
    const auto entry = ask(gateway, true, [&] {
        dialog->okButton()->click();
        afterRefusal = dialog->edit(1)->text();
        QTest::keyClicks(dialog->edit(1), "10.x0.0.1"); // the letter is not taken
        dialog->okButton()->click();
    });
    EXPECT_EQ(afterRefusal, "");
    ASSERT_EQ(prompts->count(PromptScript::Prompt::Message), 1);
    EXPECT_EQ(prompts->lastText(), "Bad address");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->host, "10.0.0.1");
}

TEST_F(InsertIpTest, CredentialsLeaveTheFirmwarePortAloneAndCancelGivesNothing)
{
    Gateway gateway;
    bool firmwarePortEnabled = true;
    // With false for the firmware port, its edit and its label are both disabled.
    const auto entry = ask(gateway, false, [&] {
        firmwarePortEnabled = dialog->edit(4)->isEnabled();
        dialog->findChild<QPushButton*>("BitBtn2")->click();
    });
    EXPECT_FALSE(firmwarePortEnabled);
    EXPECT_FALSE(dialog->findChild<QLabel*>("Label4")->isEnabled());
    EXPECT_FALSE(entry);
    EXPECT_EQ(dialog->findChild<QLabel*>("Label5")->text(), "Telnet port :");
}

} // namespace
