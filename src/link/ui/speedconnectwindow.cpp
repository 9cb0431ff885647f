/*
 * Shows a small window during a connect and turns Cancel or Esc into the flag cancelRequested.
 * Neither hides the window; the code that runs the connect has to read the flag and act on it.
 */
#include "link/ui/speedconnectwindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace rz
{

SpeedConnectWindow::SpeedConnectWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName("fSpeedConnect");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Connecting...");
    tryingLabel_ = new QLabel("Trying to connect ", this);
    tryingLabel_->setObjectName("Label1");
    sbCancel_ = new QPushButton("Cancel", this);
    sbCancel_->setObjectName("sbCancel");
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tryingLabel_, 1);
    layout->addWidget(sbCancel_);
    setMinimumSize(372, 48);
    connect(sbCancel_, &QPushButton::clicked, this, &SpeedConnectWindow::sbCancelClick);
}

void SpeedConnectWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example a restore after minimizing, and
    // must not wipe out a Cancel already requested.
    if (!event->spontaneous())
        cancelRequested = false;
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void SpeedConnectWindow::closeEvent(QCloseEvent* event)
{
    // This refuses a close() from the program as well.
    event->ignore();
}

} // namespace rz
