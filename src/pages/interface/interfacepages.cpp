/*
 * Creates the six pages on one host, registers them in a fixed order and returns the pointers.
 * Four are registered by pointer alone; the login and date/time pages also pass a description, a
 * label callback and an entry callback.
 */
#include "pages/interface/interfacepages.h"

#include "pages/interface/datetimepage.h"
#include "pages/interface/isdnpage.h"
#include "pages/interface/loginpage.h"
#include "pages/interface/pageregistry.h"
#include "pages/interface/portmodespage.h"
#include "pages/interface/systempage.h"
#include "pages/interface/voippage.h"

namespace rz
{

InterfacePages addInterfacePages(PageRegistry& registry, PageHost& host)
{
    InterfacePages pages;
    pages.system = new SystemPage(host);
    pages.voip = new VoipPage(host);
    pages.isdn = new IsdnPage(host);
    pages.portModes = new PortModesPage(host);
    pages.login = new LoginPage(host);
    pages.dateTime = new DateTimePage(host);
    registry.add(pages.system);
    // The label step takes the VoIP, ISDN PRI and port modes pages in this order.
    registry.add(pages.voip);
    registry.add(pages.isdn);
    registry.add(pages.portModes);
    // The callbacks capture this copied pointer, because the local `pages` is gone by the time
    // they run.
    LoginPage* login = pages.login;
    registry.add(
        login, LoginPage::description, [login](const Labels& labels) { login->applyLabels(labels); },
        [login] {
            // Login always reports Show, while the date/time page below returns its own PageEntry.
            login->enterPage();
            return PageEntry::Show;
        });
    DateTimePage* dateTime = pages.dateTime;
    registry.add(
        dateTime, DateTimePage::description,
        [dateTime](const Labels& labels) { dateTime->applyLabels(labels); },
        [dateTime] { return dateTime->enterPage(); });
    return pages;
}

} // namespace rz
