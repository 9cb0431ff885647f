#include "link/ui/linkdialogs.h"

#include "texts/labels.h"
#include "windows/mainframe.h"

#include <QAction>

namespace rz
{

void LinkDialogs::install(MainFrame& main)
{
    QObject::connect(main.action("mCommSett"), &QAction::triggered, &fCommSettings,
                     [this, &main] { fCommSettings.showFrom(main.frameWidget()); });
    QObject::connect(main.action("mGatewayList"), &QAction::triggered, &fGatewayList,
                     [this, &main] { fGatewayList.showFrom(main.frameWidget()); });
    fGatewayList.setTopicRefresh([&main] { main.refreshTopic(); });
    main.addLabelStep(4, [this](const Labels& labels) {
        fCommSettings.applyLabels(labels);
        fGatewayList.applyLabels(labels);
        fNewGateway.applyLabels(labels);
    });
}

} // namespace rz
