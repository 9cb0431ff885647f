#pragma once

// The Outgoing and Incoming groups pages in the real main window, with the
// main window's page host, against the emulated gateway over Telnet.

#include "pages_mainwindow_fixture.h"

#include "pages/gsm/callgrouppages.h"
#include "pages/interface/interfacepages.h"

#include <QWidget>

class CallGroupsTest : public MainWindowPagesTest
{
  protected:
    void SetUp() override
    {
        MainWindowPagesTest::SetUp();
        rz::addInterfacePages(registry, *host);
        pages = rz::addCallGroupPages(registry, *host, nullptr);
        installAndStart();
    }

    // Connects without the whole-configuration load and shows the page of `topic`.
    void connectAndShow(int topic, QWidget* page)
    {
        ASSERT_NO_FATAL_FAILURE(connectOverTelnet());
        main->jumpToTopic(topic);
        ASSERT_TRUE(page->isVisibleTo(main));
    }

    rz::CallGroupPages pages;
};
