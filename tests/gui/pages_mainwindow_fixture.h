#pragma once

// Pages in the real main window with the main window's page host, over the
// real connect commands, against the emulated gateway.

#include "connect_fixture.h"

#include "pages/interface/pageregistry.h"
#include "params/gatewayidentity.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "shell/mainpagehost.h"
#include "shell/pageinstall.h"

#include <QString>
#include <memory>

// A fixture's own SetUp adds its pages to `registry` after this one and
// then calls installAndStart().
class MainWindowPagesTest : public connectgui::ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        paramFile = std::make_unique<rz::ParamFile>(identity, nullptr);
        host = std::make_unique<rz::MainPageHost>(*shell, link(), params, *paramFile, connection->gateways,
                                                  commands());
    }
    void TearDown() override
    {
        host.reset();
        ConnectTest::TearDown();
    }

    // Puts the registered pages into the main window with the shipped texts
    // and starts the emulated gateway.
    void installAndStart()
    {
        rz::installPages(*main, registry);
        main->setLabels(shell->state().labels);
        ASSERT_TRUE(emulator.start());
    }
    template <typename T> T* child(const char* name)
    {
        return main->findChild<T*>(QString::fromLatin1(name));
    }

    rz::GatewayIdentity identity;
    rz::ParamState params;
    std::unique_ptr<rz::ParamFile> paramFile;
    std::unique_ptr<rz::MainPageHost> host;
    rz::PageRegistry registry;
};
