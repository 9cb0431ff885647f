/*
 * Wires the link dialogs to the main window: two menu actions open them over the frame, and one
 * label step renews the texts of all three. The lambdas refer to this object and the main window
 * without owning them.
 */
#include "link/ui/linkdialogs.h"

#include "texts/labels.h"
#include "windows/mainframe.h"

#include <QAction>

namespace rz
{

void LinkDialogs::install(MainFrame& main)
{
    QObject::connect(main.action("mCommSett"), &QAction::triggered, &commSettingsDialog,
                     [this, &main] { commSettingsDialog.showFrom(main.frameWidget()); });
    QObject::connect(main.action("mGatewayList"), &QAction::triggered, &gatewayListDialog,
                     [this, &main] { gatewayListDialog.showFrom(main.frameWidget()); });
    gatewayListDialog.setTopicRefresh([&main] { main.refreshTopic(); });
    main.addLabelStep(4, [this](const Labels& labels) {
        commSettingsDialog.applyLabels(labels);
        gatewayListDialog.applyLabels(labels);
        newGatewayDialog.applyLabels(labels);
    });
}

} // namespace rz
