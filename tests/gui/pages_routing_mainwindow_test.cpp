// The routing table pages in the real main window, over the real connect
// commands, against the emulated gateway.

#include "pages_mainwindow_fixture.h"

#include "pages/interface/pageregistry.h"
#include "pages/routing/autopage.h"
#include "pages/routing/extpage.h"
#include "pages/routing/lcrpage.h"
#include "pages/routing/networkpage.h"
#include "pages/routing/routingpages.h"
#include "params/paramfile.h"
#include "params/paramstate.h"
#include "shell/mainpagehost.h"
#include "shell/pageinstall.h"
#include "shell/sharedwindows.h"
#include "windows/busybox.h"

#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace rz;
using namespace connectgui;

namespace
{

class RoutingPagesInMainWindow : public MainWindowPagesTest
{
  protected:
    // Order matters: the base fixture runs first because registry and host come from it, and the
    // pages join the registry before installAndStart brings up the window. The registers run from
    // A00 to A95, with a zero put before single digits, so entry 95 holds the number +420695.
    void SetUp() override
    {
        MainWindowPagesTest::SetUp();
        pages = addRoutingPages(registry, *host);
        installAndStart();
        // A full autorouting table: five pages of the listing.
        for (int i = 0; i < 96; ++i)
            emulator.setRegister((i < 10 ? "A0" : "A") + QByteArray::number(i),
                                 "+4206" + QByteArray::number(i) + ",,5");
    }

    RoutingPages pages;
};

TEST_F(RoutingPagesInMainWindow, PagesStandUnderTheirTopicsAndTheExtensionPageUnderNone)
{
    EXPECT_EQ(main->page(36), static_cast<QWidget*>(pages.network));
    EXPECT_EQ(main->page(37), static_cast<QWidget*>(pages.lcr));
    EXPECT_EQ(main->page(38), static_cast<QWidget*>(pages.autorouting));
    // Topic 0 ties this page to no topic, so the test reaches it through pages and not through
    // main->page().
    EXPECT_EQ(pages.extensions->description().topic, 0);
    EXPECT_EQ(child<QPushButton>("sbAutoNew")->text(), label(366));
    EXPECT_EQ(child<QPushButton>("sbLcrRemoveAll")->text(), label(369));
    // isVisibleTo asks whether the button would show if its page did, so the answer holds while
    // another page is in front.
    EXPECT_FALSE(child<QPushButton>("sbAutoDefault")->isVisibleTo(pages.autorouting));
}

// The click on the load button returns only after the load has ended, so Cancel has to be pressed
// from inside it. The zero-interval timer fires whenever the load lets events run.
TEST_F(RoutingPagesInMainWindow, CancelOnTheBusyBoxEndsTheAutoroutingListing)
{
    connectOverTelnet();
    main->jumpToTopic(38);
    BusyBox* busy = shell->windows().busyBox;
    int cancelShown = 0;
    // The operator presses Cancel as soon as the busy box offers it.
    QTimer operatorHand;
    QObject::connect(&operatorHand, &QTimer::timeout, [busy, &cancelShown] {
        if (busy->isVisible() && busy->cancelButton()->isVisible()) {
            ++cancelShown;
            busy->cancelButton()->click();
        }
    });
    operatorHand.start(0);
    child<QPushButton>("sbAutoLoad")->click();
    operatorHand.stop();
    EXPECT_GE(cancelShown, 1);
    // A cancelled listing keeps no partial rows and reports one line for the whole section.
    EXPECT_TRUE(pages.autorouting->rows().isEmpty());
    EXPECT_EQ(params.sectionErrors, "Autorouting table - All parametres\n");
    EXPECT_FALSE(busy->cancelButton()->isVisible());
    EXPECT_TRUE(main->isEnabled());

    // Without Cancel the whole table comes.
    child<QPushButton>("sbAutoLoad")->click();
    EXPECT_EQ(pages.autorouting->rows().size(), 96);
    EXPECT_EQ(pages.autorouting->rows().value(95).clip, "+420695");
}

} // namespace
