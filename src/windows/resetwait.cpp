#include "windows/resetwait.h"

#include "texts/labels.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace rz
{

TwReset::TwReset(QWidget* parent) : QDialog(parent)
{
    setObjectName("wReset");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Gateway restart");
    label1_ = new QLabel("Gateway is reseting ... please wait ...", this);
    label1_->setObjectName("Label1");
    label1_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
}

void TwReset::applyLabels(const Labels& labels)
{
    label1_->setText(plainCaption(uiLabel(labels, 108, "Gateway is reseting ... please wait ...")));
    setWindowTitle(uiLabel(labels, 109, "Gateway restart"));
}

// The reset topics hide it when the gateway is back.
void TwReset::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace rz
