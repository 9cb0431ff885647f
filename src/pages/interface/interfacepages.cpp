#include "pages/interface/interfacepages.h"

#include "pages/interface/datetimepage.h"
#include "pages/interface/isdnpage.h"
#include "pages/interface/loginpage.h"
#include "pages/interface/portmodespage.h"
#include "pages/interface/systempage.h"
#include "pages/interface/voippage.h"
#include "shell/mainwindow.h"
#include "shell/topicnavigator.h"

namespace rz
{

namespace
{

// Topics by the label numbers of their tree nodes.
constexpr int kLoginTopic = 17;
constexpr int kDateTimeTopic = 18;
constexpr int kSystemTopic = 30;
constexpr int kVoipTopic = 31;
constexpr int kIsdnTopic = 584;
constexpr int kPortModesTopic = 814;

// Steps of the label application.
constexpr int kStepDateTimeAndLogin = 5;
constexpr int kStepSystem = 12;
// The VoIP, ISDN PRI and Port modes pages, in this order.
constexpr int kStepVoipIsdnPortModes = 13;

} // namespace

InterfacePages installInterfacePages(TfMain& main, PageHost& host)
{
    InterfacePages pages;
    pages.system = new SystemPage(host);
    pages.voip = new VoipPage(host);
    pages.isdn = new IsdnPage(host);
    pages.portModes = new PortModesPage(host);
    pages.login = new LoginPage(host);
    pages.dateTime = new DateTimePage(host);
    main.registerPage(kSystemTopic, pages.system);
    main.registerPage(kVoipTopic, pages.voip);
    main.registerPage(kIsdnTopic, pages.isdn);
    main.registerPage(kPortModesTopic, pages.portModes);
    main.registerPage(kLoginTopic, pages.login);
    main.registerPage(kDateTimeTopic, pages.dateTime);

    main.addLabelStep(kStepDateTimeAndLogin, [pages](const Tlabels& labels) {
        pages.dateTime->applyLabels(labels);
        pages.login->applyLabels(labels);
    });
    main.addLabelStep(kStepSystem, [pages](const Tlabels& labels) { pages.system->applyLabels(labels); });
    main.addLabelStep(kStepVoipIsdnPortModes, [pages](const Tlabels& labels) {
        pages.voip->applyLabels(labels);
        pages.isdn->applyLabels(labels);
        pages.portModes->applyLabels(labels);
    });

    TopicNavigator& navigator = main.navigator();
    navigator.setEnterWork(kLoginTopic, [pages] {
        pages.login->enterPage();
        return TopicNavigator::Entry::ShowPage;
    });
    navigator.setEnterWork(kDateTimeTopic, [pages] {
        return pages.dateTime->enterPage() ? TopicNavigator::Entry::ShowPage
                                           : TopicNavigator::Entry::KeepHidden;
    });
    return pages;
}

} // namespace rz
