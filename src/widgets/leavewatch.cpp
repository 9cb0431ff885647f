#include "widgets/leavewatch.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

namespace rz
{

// Hands the program's events to the watch while the edit has the focus;
// the edit's own events go to the watch through the edit's filter only.
class LeaveWatch::ProgramFilter : public QObject
{
  public:
    explicit ProgramFilter(LeaveWatch* watch) : QObject(watch), watch_(watch) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return watched != watch_->edit_ && watch_->programEvent(watched, event);
    }

  private:
    LeaveWatch* watch_;
};

LeaveWatch::LeaveWatch(QWidget* field, QLineEdit* edit, LeaveRule rule)
    : QObject(field), field_(field), edit_(edit), fieldType_(field->metaObject()), rule_(std::move(rule))
{
    programFilter_ = new ProgramFilter(this);
    edit_->installEventFilter(this);
    held_ = heldText(edit_);
    // setText clears the modified flag before the change is told.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        if (!edit_->isModified())
            held_ = heldText(edit_);
    });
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
        QCoreApplication::instance()->installEventFilter(programFilter_);
    else
        QCoreApplication::instance()->removeEventFilter(programFilter_);
}

bool LeaveWatch::inField(QObject* target) const
{
    auto* widget = qobject_cast<QWidget*>(target);
    return widget && (widget == field_ || field_->isAncestorOf(widget));
}

namespace
{
const char kLeavesWithoutRule[] = "leavesWithoutRule";
const char kTakesNoValue[] = "takesNoValue";

enum class Mark { None, ReadsNoField, TakesNoValue };

// How the control, or the control it is part of, is marked.
Mark markOf(const QObject* target)
{
    for (const QObject* o = target; o; o = o->parent()) {
        if (o->property(kLeavesWithoutRule).toBool())
            return Mark::ReadsNoField;
        if (o->property(kTakesNoValue).toBool())
            return Mark::TakesNoValue;
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow())
            return Mark::None;
    }
    return Mark::None;
}

bool readsNoField(const QObject* target)
{
    return markOf(target) == Mark::ReadsNoField;
}
} // namespace

void leavesWithoutRule(QWidget* control)
{
    control->setProperty(kLeavesWithoutRule, true);
}

void takesNoValue(QObject* act)
{
    act->setProperty(kTakesNoValue, true);
}

LeaveWatch::Act LeaveWatch::actElsewhere(QObject* target, const QEvent* event) const
{
    // The type first: every event of the program comes here while the edit
    // has the focus, and few of them are acts.
    bool elsewhere = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // A disabled control does nothing: its parent gets the click next.
        elsewhere = target->isWidgetType() && static_cast<QWidget*>(target)->isEnabled() && !inField(target);
        break;
    case QEvent::Shortcut:
        elsewhere = !inField(target);
        break;
    case QEvent::Close:
        // A dialog's close reads nothing: its OK is a click or Return. The
        // main window's close stores only after its own question.
        return target == field_->window() && !qobject_cast<QDialog*>(target) ? Act::TakesNoValue : Act::None;
    default:
        return Act::None;
    }
    if (!elsewhere)
        return Act::None;
    switch (markOf(target)) {
    case Mark::ReadsNoField:
        return Act::None;
    case Mark::TakesNoValue:
        return Act::TakesNoValue;
    case Mark::None:
        break;
    }
    return Act::TakesValue;
}

bool LeaveWatch::alive() const
{
    // While a widget is destroyed its type is the base's: a field going
    // away with the focus is not left.
    return field_->metaObject() == fieldType_ &&
           qobject_cast<const QLineEdit*>(static_cast<const QObject*>(edit_));
}

bool LeaveWatch::leave()
{
    if (running_ || !alive() || !typedByOperator(edit_))
        return true;
    // A message the rule shows must not run it again.
    const QScopedValueRollback<bool> guard(running_, true);
    if (!rule_())
        return false;
    held_ = heldText(edit_);
    return true;
}

void LeaveWatch::dropRefusedText()
{
    const HeldText earlier = held_;
    putBack(edit_, earlier);
    held_ = earlier;
}

bool LeaveWatch::editEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        watchProgram(true);
        return false;
    case QEvent::FocusOut: {
        watchProgram(false);
        // Only a move to another control of the window leaves the field;
        // the window losing the focus (a message, a menu) does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            readsNoField(QApplication::focusWidget()) || leave())
            return false;
        // The menu bar taken by the keyboard opens a menu: it goes on.
        if (reason == Qt::MenuBarFocusReason) {
            dropRefusedText();
            return false;
        }
        // Refused: the focus comes back, and a click that took it away
        // (handed on once the focus has moved) is dropped with it.
        if (reason == Qt::MouseFocusReason) {
            dropPress_ = true;
            watchProgram(true);
        }
        QPointer<LeaveWatch> self = this;
        QTimer::singleShot(0, edit_, [self] {
            if (!self)
                return;
            self->dropPress_ = false;
            self->edit_->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }
    case QEvent::KeyPress: {
        // Return goes on to a dialog's default button, which reads the field
        // as it shows once left; a refused leave keeps the key.
        const int key = static_cast<QKeyEvent*>(event)->key();
        return (key == Qt::Key_Return || key == Qt::Key_Enter) && !leave();
    }
    default:
        return false;
    }
}

bool LeaveWatch::eventFilter(QObject* watched, QEvent* event)
{
    return watched == edit_ && editEvent(event);
}

bool LeaveWatch::programEvent(QObject* watched, QEvent* event)
{
    if (dropPress_ && event->type() == QEvent::MouseButtonPress) {
        dropPress_ = false;
        event->accept();
        return true;
    }
    if (!watching_)
        return false;
    const Act act = actElsewhere(watched, event);
    if (act == Act::None)
        return false;
    if (QApplication::focusWidget() != edit_) {
        watchProgram(false);
        return false;
    }
    if (leave())
        return false;
    if (act == Act::TakesNoValue) {
        dropRefusedText();
        return false;
    }
    // Dropped here: a click goes to no parent either.
    event->accept();
    return true;
}

void watchLeaving(QLineEdit* edit, LeaveRule rule)
{
    new LeaveWatch(edit, edit, std::move(rule));
}

// The edit's own modified flag: set by every change the operator makes and
// cleared by setText, and by an undo back to the program's text.
bool typedByOperator(const QLineEdit* edit)
{
    return edit->isModified();
}

HeldText heldText(const QLineEdit* edit)
{
    return {edit->text(), edit->isModified()};
}

void putBack(QLineEdit* edit, const HeldText& held)
{
    edit->setText(held.text);
    edit->setModified(held.typed);
}

} // namespace rz
