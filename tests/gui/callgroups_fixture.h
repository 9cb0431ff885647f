#pragma once

// The Outgoing and Incoming groups pages in the real main window, with the
// main window's page host, against the emulated gateway over Telnet.

#include "connect_fixture.h"

#include "pages/gsm/callgrouppages.h"
#include "pages/interface/interfacepages.h"
#include "pages/interface/pageregistry.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "shell/mainpagehost.h"
#include "shell/pageinstall.h"

#include <QWidget>
#include <memory>

class CallGroupsTest : public connectgui::ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        paramFile = std::make_unique<rz::ParamFile>(identity, nullptr);
        host = std::make_unique<rz::MainPageHost>(*shell, link(), params, *paramFile, connection->gateways,
                                                  commands());
        rz::addInterfacePages(registry, *host);
        pages = rz::addCallGroupPages(registry, *host, nullptr);
        rz::installPages(*main, registry);
        main->setLabels(shell->state().labels);
        ASSERT_TRUE(emulator.start());
    }
    void TearDown() override
    {
        host.reset();
        ConnectTest::TearDown();
    }

    // Connects without the whole-configuration load and shows the page of `topic`.
    void connectAndShow(int topic, QWidget* page)
    {
        useTelnet();
        answerAddress();
        prompts->queueAnswer(false);
        clickConnect();
        ASSERT_TRUE(connected());
        main->jumpToTopic(topic);
        ASSERT_TRUE(page->isVisibleTo(main));
    }

    rz::GatewayIdentity identity;
    rz::ParamState params;
    std::unique_ptr<rz::ParamFile> paramFile;
    std::unique_ptr<rz::MainPageHost> host;
    rz::PageRegistry registry;
    rz::CallGroupPages pages;
};
