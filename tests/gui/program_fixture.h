#pragma once

// The whole program as main() builds it, started in a test folder with the
// shipped defaults file, and an emulated gateway to connect to.

#include "connect_fixture.h"
#include "emulator/gatewayemulator.h"
#include "shell/radozir.h"
#include "shell_fixture.h"
#include "support/linksettings.h"

#include <memory>

class ProgramTest : public rz::testing::ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../defaults.ini",
                                programFolder + "defaults.ini"));
        program = std::make_unique<rz::Radozir>(programFolder);
        program->mainWindow().formActivate();
        changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.lanTimeout = 2000; });
        emulator.setCredentials("admin", "s3cret");
        ASSERT_TRUE(emulator.start());
    }
    void TearDown() override
    {
        program.reset();
        emulator.stop();
        ShellTest::TearDown();
    }
    template <typename T> T* child(const char* name)
    {
        return program->mainWindow().findChild<T*>(QString::fromLatin1(name));
    }
    // Connects to `gateway` (the fixture's own by default), answering the
    // question whether to load the whole configuration with `load`.
    void connectOverTelnet(rz::emu::GatewayEmulator* gateway = nullptr, bool load = false)
    {
        changeLinkSettings(program->link, [&](rz::CommSettings& s) { s.linkType = rz::LinkLan; });
        rz::InsertIpDialog* dialog = &program->connect.fInsertIp();
        const quint16 port = (gateway ? gateway : &emulator)->telnetPort();
        connectgui::whenShown(dialog, [dialog, port] {
            dialog->edit(1)->setText("127.0.0.1");
            dialog->edit(2)->setText("admin");
            dialog->edit(3)->setText("s3cret");
            dialog->edit(5)->setText(QString::number(port));
            dialog->okButton()->click();
        });
        prompts->queueAnswer(load);
        program->mainWindow().toolButton("tbConnect")->click();
    }

    // The link goes over the fixture gateway's serial line, found by the search.
    void useSerialLine()
    {
        changeLinkSettings(program->link, [&](rz::CommSettings& s) {
            s.linkType = rz::LinkSerial;
            s.portName.clear();
            s.searchPorts = {emulator.serialPath()};
        });
    }

    // Connects over the fixture gateway's serial line, without the whole load.
    void connectOverSerial()
    {
        useSerialLine();
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
    }

    rz::emu::GatewayEmulator emulator;
    std::unique_ptr<rz::Radozir> program;
};
