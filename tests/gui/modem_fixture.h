/*
 * Readies a connect through a modem: SetUp brings up the emulated gateway and the modem in front
 * of it, puts the modem's serial path in the program's dial-up list and sets the link's modem
 * name. A test then picks the link type, queues the number dialog's answer and clicks connect.
 * useIsdnAdapter turns the same emulated modem into an adapter and sets its own ISDN connect
 * branch, so it belongs between SetUp and that click.
 */
#pragma once

// The main window with the modem links installed, against an emulated
// gateway behind an emulated dial-up modem or ISDN terminal adapter.

#include "connect_fixture.h"
#include "isdn_adapter.h"
#include "support/linksettings.h"

#include "emulator/hayesmodem.h"
#include "link/dialup.h"
#include "link/isdnmodems.h"
#include "link/ui/mainconnectui.h"
#include "link/ui/modemdialogs.h"
#include "platform/serialport.h"
#include "windows/dialingwindow.h"

#include <QListWidget>
#include <memory>

class ModemConnectGui : public connectgui::ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        modems = std::make_unique<rz::ModemDialogs>(link(), commands().ui(), shell->state(),
                                                    *shell->windows().dialingWindow, appDataFolder());
        modems->install(*main, commands().routine());
        emulator.setSerialLoginRequired(true);
        ASSERT_TRUE(emulator.start());
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        modem.setGuardTime(100);
        // The program and the emulated modem get the same 100 ms guard time, the silence around
        // the Hayes escape; change both together.
        modems->modem.setGuardTimeMs(100);
        modems->modem.setModems({{modem.serialPath(), "Test modem"}});
        changeLinkSettings(link(), [&](rz::CommSettings& s) {
            s.modemTimeout = 20;
            s.modemName = "Test modem";
        });
    }
    void TearDown() override
    {
        if (link().record().handle)
            link().record().handle->close();
        // The dialogs were built on the link, the shell's state and its dialling window, so they
        // go before ConnectTest's own teardown.
        modems.reset();
        modem.stop();
        ConnectTest::TearDown();
    }
    // The number dialog's OK, as the operator fills it.
    void answerNumber(const QString& number)
    {
        // Filled and queued before the dialog opens, so call this ahead of the click that
        // connects.
        modems->addNumberDialog.findChild<QLineEdit*>("ed1")->setText(number);
        modems->addNumberDialog.findChild<QLineEdit*>("edUser")->setText("admin");
        modems->addNumberDialog.findChild<QLineEdit*>("edPassword")->setText("s3cret");
        prompts->queueModalResult(1);
    }
    QStringList dialingLines()
    {
        QStringList lines;
        QListWidget* list = shell->windows().dialingWindow->lines();
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    // The emulated modem acts as the ISDN terminal adapter "TA" of the
    // modem list, on port 1, and the link is set to it.
    void useIsdnAdapter()
    {
        ASSERT_TRUE(rz::isdnModemAppend(rz::isdnModemFile(appDataFolder()), emulatedIsdnAdapter("TA")));
        modem.actAsIsdnAdapter();
        const QString adapterPath = modem.serialPath();
        // The path is copied, but modems is reached through this when the connect runs. Port 1
        // gives the emulated modem's path, any other number an empty string.
        commands().routine().setBranch(rz::LinkIsdnModem, [this, adapterPath](rz::ConnectRoutine& routine,
                                                                              int mode, QObject* caller) {
            return rz::connectIsdnModem(routine, mode, caller, modems->windows,
                                        [adapterPath](int n) { return n == 1 ? adapterPath : QString(); });
        });
        changeLinkSettings(link(), [&](rz::CommSettings& s) {
            s.linkType = rz::LinkIsdnModem;
            s.isdnModemName = "TA";
        });
    }

    std::unique_ptr<rz::ModemDialogs> modems;
    rz::emu::HayesModemEmulator modem{emulator};
};
