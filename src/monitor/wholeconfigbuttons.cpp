/*
 * Looks up two toolbar buttons by object name below the main window and disables them, passing
 * over a missing window or button silently.
 */
#include "monitor/wholeconfigbuttons.h"

#include "pages/interface/pagehost.h"

#include <QToolButton>
#include <QWidget>

namespace rz
{

void disableWholeConfigButtons(PageHost& host)
{
    QWidget* main = host.mainWindow();
    if (!main)
        return;
    for (const char* name : {"tbLoadGate", "tbSaveGate"})
        if (auto* tool = main->findChild<QToolButton*>(QString::fromLatin1(name)))
            tool->setEnabled(false);
}

} // namespace rz
