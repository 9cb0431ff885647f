#include "windows/busybox.h"

#include "windows/shellstate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{
struct KindTexts {
    int captionLabel;
    const char* caption;
    int textLabel;
    const char* text;
};

constexpr KindTexts kKindTexts[] = {
    {112, "Saving parametres", 113, "Saving parametres ... please wait"},
    {114, "Loading parametres", 115, "Loading parametres ... please wait"},
    {110, "Reading information", 111, "Reading information about gateway ... please wait"},
    {221, "Loading from gateway", 222, "Loading from gateway ... please wait"},
};
} // namespace

BusyBox::BusyBox(ShellState& state, QWidget* owner) : state_(state), owner_(owner)
{
    setObjectName("fParam");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle("Parametres");
    textLabel_ = new QLabel(this);
    textLabel_->setObjectName("lb1");
    textLabel_->setFixedWidth(313);
    cancelButton_ = new QPushButton("Cancel", this);
    cancelButton_->setObjectName("Button1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textLabel_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        if (cancelMethod_)
            cancelMethod_();
    });
}

QString BusyBox::text() const
{
    return textLabel_->text();
}

void BusyBox::showBusy(int kind, QWidget* caller)
{
    if (kind >= 0 && kind <= 3) {
        const KindTexts& t = kKindTexts[kind];
        setWindowTitle(uiLabel(state_.labels, t.captionLabel, t.caption));
        textLabel_->setText(uiLabel(state_.labels, t.textLabel, t.text));
    }
    state_.busyShown = true;
    if (owner_)
        move(owner_->window()->geometry().center() - rect().center());
    show();
    textLabel_->repaint();
    repaint();
    if (caller)
        caller->repaint();
    activateWindow();
    if (caller)
        caller->setEnabled(false);
    cancelButton_->hide();
}

void BusyBox::offerCancel(std::function<void()> cancelMethod)
{
    cancelMethod_ = std::move(cancelMethod);
    cancelButton_->setVisible(cancelMethod_ && isVisible());
}

void BusyBox::hideBusy(QWidget* caller)
{
    state_.busyShown = false;
    hide();
    if (caller) {
        caller->setEnabled(true);
        caller->setFocus();
    }
}

// The box goes away only through hideBusy.
void BusyBox::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace rz
