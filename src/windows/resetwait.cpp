/*
 * Fills a wait window with one line of text that starts in English and is replaced by applyLabels,
 * and keeps close requests from taking the window away.
 */
#include "windows/resetwait.h"

#include "texts/labels.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace rz
{

ResetWait::ResetWait(QWidget* parent) : QDialog(parent)
{
    setObjectName("wReset");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Gateway restart");
    waitLabel_ = new QLabel("Gateway is reseting ... please wait ...", this);
    waitLabel_->setObjectName("Label1");
    waitLabel_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(waitLabel_);
}

void ResetWait::applyLabels(const Labels& labels)
{
    waitLabel_->setText(plainCaption(uiLabel(labels, 108, "Gateway is reseting ... please wait ...")));
    setWindowTitle(uiLabel(labels, 109, "Gateway restart"));
}

// The reset topics hide it when the gateway is back.
void ResetWait::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open even after close(); hide() does not come through
    // here and still works.
    event->ignore();
}

} // namespace rz
