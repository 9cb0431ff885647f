#include "link/ui/linkdialogs.h"

#include "shell/mainwindow.h"
#include "texts/labels.h"

#include <QAction>

namespace rz
{

void LinkDialogs::install(TfMain& main)
{
    QObject::connect(main.action("mCommSett"), &QAction::triggered, &fCommSettings,
                     [this, &main] { fCommSettings.showFrom(&main); });
    QObject::connect(main.action("mGatewayList"), &QAction::triggered, &fGatewayList,
                     [this, &main] { fGatewayList.showFrom(&main); });
    fGatewayList.setTopicRefresh([&main] { main.tvTopicClick(); });
    main.addLabelStep(4, [this](const Tlabels& labels) {
        fCommSettings.applyLabels(labels);
        fGatewayList.applyLabels(labels);
        fNewGateway.applyLabels(labels);
    });
}

} // namespace rz
