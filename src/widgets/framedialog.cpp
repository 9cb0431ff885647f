/*
 * Keeps a main window disabled while a dialog is open over it, then hands input and focus back
 * when the dialog finishes.
 */
#include "widgets/framedialog.h"

namespace rz
{

void FrameDialog::showOver(QWidget* mainWindow)
{
    mainWindow_ = mainWindow;
    show();
    raise();
    activateWindow();
    if (mainWindow_)
        mainWindow_->setEnabled(false);
}

void FrameDialog::done(int result)
{
    QDialog::done(result);
    if (mainWindow_) {
        mainWindow_->setEnabled(true);
        mainWindow_->activateWindow();
        mainWindow_->setFocus();
    }
}

} // namespace rz
