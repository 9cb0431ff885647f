/*
 * Builds a window with a status line above a progress bar and refuses close requests; both widgets
 * are driven from outside through their accessors.
 */
#include "windows/transferprogress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace rz
{

TransferProgress::TransferProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName("fFirm");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Upgrading firmware...");
    lbFirmStatus_ = new QLabel(this);
    lbFirmStatus_->setObjectName("lbFirmStatus");
    lbFirmStatus_->setMinimumWidth(320);
    pbStatus_ = new QProgressBar(this);
    pbStatus_->setObjectName("pbStatus");
    // A range of 0 to 0 would show a busy indicator instead of progress.
    pbStatus_->setRange(0, 100);
    pbStatus_->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbFirmStatus_);
    layout->addWidget(pbStatus_);
}

void TransferProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace rz
