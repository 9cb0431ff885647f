#include "widgets/leavewatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace rz
{

LeaveWatch::LeaveWatch(QWidget* field, QWidget* edit, std::function<void()> leave)
    : QObject(field), field_(field), edit_(edit), leave_(std::move(leave))
{
    edit_->installEventFilter(this);
}

LeaveWatch::~LeaveWatch()
{
    watchProgram(false);
}

// The program's events are watched only while the edit has the focus.
void LeaveWatch::watchProgram(bool on)
{
    if (on == watching_ || !QCoreApplication::instance())
        return;
    watching_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool LeaveWatch::inField(QObject* target) const
{
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && (widget == field_ || field_->isAncestorOf(widget));
}

bool LeaveWatch::actsElsewhere(QObject* target, const QEvent* event) const
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return target->isWidgetType() && !inField(target);
    case QEvent::Shortcut:
        return !inField(target);
    case QEvent::Close:
        return target == field_->window();
    default:
        return false;
    }
}

bool LeaveWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_) {
        if (event->type() == QEvent::FocusIn)
            watchProgram(true);
        else if (event->type() == QEvent::FocusOut)
            watchProgram(false);
        return false;
    }
    if (watching_ && actsElsewhere(watched, event)) {
        if (QApplication::focusWidget() == edit_)
            leave_();
        else
            watchProgram(false);
    }
    return false;
}

} // namespace rz
