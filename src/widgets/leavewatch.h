#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace rz
{

// What leaving a field does with the text the operator typed: checks or
// corrects it. False refuses the leave: the field keeps the focus and the
// act that would have left it is dropped (see takesNoValue for the acts
// that go ahead).
using LeaveRule = std::function<bool()>;

// A text with whether the operator typed it, for a rule that puts an
// earlier text back while the operator edits.
struct HeldText {
    QString text;
    bool typed = false;
};

// Runs a field's leave rule whenever the operator leaves the field after
// editing its text since the program last put one in (setText): a text the
// program listed and nobody touched is never rewritten by a rule meant for
// typed ones. The field is left when the focus moves to another control of
// the window, on Return, and before an act of the operator that leaves the
// focus in it reaches its target: a click or a wheel turn on another
// control (a tab of a tab bar, a tool button), a shortcut, a main window
// closed. Such an act is done elsewhere, so the field counts as left for it:
// what it stores, writes or sends is what the field shows once left.
// A refused text holds up only acts that may store or send it; before an
// act that takes no value (takesNoValue, the main window's close) the field
// gets back the text it held before the operator typed, and the act goes
// ahead.
class LeaveWatch : public QObject
{
  public:
    // `field` is the whole control (its own buttons are no act elsewhere),
    // `edit` the part that takes the focus.
    LeaveWatch(QWidget* field, QLineEdit* edit, LeaveRule rule);
    ~LeaveWatch() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class ProgramFilter;
    enum class Act { None, TakesValue, TakesNoValue };
    bool programEvent(QObject* watched, QEvent* event);
    Act actElsewhere(QObject* target, const QEvent* event) const;
    bool inField(QObject* target) const;
    void watchProgram(bool on);
    // Runs the rule when the text is the operator's; false when it refused.
    bool leave();
    // The refused text goes: the field shows what it held before.
    void dropRefusedText();
    bool alive() const;
    bool editEvent(QEvent* event);

    QWidget* field_;
    QLineEdit* edit_;
    const QMetaObject* fieldType_;
    LeaveRule rule_;
    // The text the program last put in, or the last one the rule took.
    HeldText held_;
    ProgramFilter* programFilter_ = nullptr;
    bool watching_ = false;
    bool running_ = false;
    // A refused leave by a click drops that click.
    bool dropPress_ = false;
};

// A control that reads no field, such as a dialog's Cancel: going to it
// leaves a field without its rule, so a refusing rule cannot hold it up.
void leavesWithoutRule(QWidget* control);

// An act that stores and sends no value (a Disconnect, a menu bar, a close
// with its own questions): a control, an action or a widget holding them.
// A field's rule still runs before it, so a typed number is brought into
// range; a text the rule refuses goes back to the field's earlier text, and
// the act goes ahead.
void takesNoValue(QObject* act);

// Gives an edit its leave rule, for the life of the edit.
void watchLeaving(QLineEdit* edit, LeaveRule rule);

// True when the operator changed the edit's text since the program last
// put one in.
bool typedByOperator(const QLineEdit* edit);

HeldText heldText(const QLineEdit* edit);
void putBack(QLineEdit* edit, const HeldText& held);

} // namespace rz
