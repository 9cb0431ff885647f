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

constexpr int kTextWidth = 313;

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
    textLabel_->setFixedWidth(kTextWidth);
    // A wait's reason is a sentence or two: it wraps and the box grows down.
    textLabel_->setWordWrap(true);
    cancelButton_ = new QPushButton("Cancel", this);
    cancelButton_->setObjectName("Button1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textLabel_);
    layout->addWidget(cancelButton_, 0, Qt::AlignHCenter);
    connect(cancelButton_, &QPushButton::clicked, this, [this] {
        // A Cancel pressed while a command waits for the link ends that wait
        // and whatever the caller's own Cancel ends.
        if (waitCancel_)
            waitCancel_();
        if (cancelMethod_ && (!callers_ || callers_->shown))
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
        const QString title = uiLabel(state_.labels, t.captionLabel, t.caption);
        const QString text = uiLabel(state_.labels, t.textLabel, t.text);
        // A wait's reason stays on show until the wait is over.
        if (callers_) {
            callers_->title = title;
            callers_->text = text;
        } else {
            setWindowTitle(title);
            showText(text);
        }
    }
    if (callers_)
        callers_->shown = true;
    state_.busyShown = true;
    centre();
    show();
    textLabel_->repaint();
    repaint();
    if (caller)
        caller->repaint();
    activateWindow();
    if (caller)
        caller->setEnabled(false);
    cancelButton_->setVisible(bool(waitCancel_));
}

void BusyBox::showText(const QString& text)
{
    textLabel_->setText(text);
    textLabel_->setFixedHeight(textLabel_->heightForWidth(kTextWidth));
    adjustSize();
}

void BusyBox::centre()
{
    if (owner_)
        move(owner_->window()->geometry().center() - rect().center());
}

void BusyBox::offerCancel(std::function<void()> cancelMethod)
{
    cancelMethod_ = std::move(cancelMethod);
    cancelButton_->setVisible((cancelMethod_ && isVisible()) || waitCancel_);
}

void BusyBox::showWaitReason(const QString& why, std::function<void()> cancel)
{
    if (!callers_) {
        callers_ = CallersBox{textLabel_->text(), windowTitle(), isVisible()};
        if (!callers_->shown && owner_)
            setWindowTitle(owner_->window()->windowTitle());
    }
    waitCancel_ = std::move(cancel);
    showText(why);
    if (!isVisible()) {
        centre();
        show();
    }
    cancelButton_->show();
    textLabel_->repaint();
    repaint();
}

void BusyBox::endWaitReason()
{
    if (!callers_)
        return;
    waitCancel_ = {};
    showText(callers_->text);
    setWindowTitle(callers_->title);
    if (!callers_->shown)
        hide();
    cancelButton_->setVisible(cancelMethod_ && isVisible());
    callers_.reset();
}

void BusyBox::hideBusy(QWidget* caller)
{
    state_.busyShown = false;
    // A wait's reason keeps the box until the wait is over.
    if (callers_)
        callers_->shown = false;
    else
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
