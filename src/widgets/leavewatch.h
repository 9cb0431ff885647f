#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace rz
{

// Runs `leave` while `edit` holds the focus, before an act of the operator
// that leaves the focus in it reaches its target: a click or a wheel turn
// on another control (a tab of a tab bar, a tool button), a shortcut, the
// window closed. Such an act is done elsewhere, so the field counts as left
// for it: what it stores, writes or sends is what the field shows once
// left. Moving the focus runs nothing here; the field's own focus-out does.
class LeaveWatch : public QObject
{
  public:
    // `field` is the whole control (its own buttons are no act elsewhere),
    // `edit` the part that takes the focus.
    LeaveWatch(QWidget* field, QWidget* edit, std::function<void()> leave);
    ~LeaveWatch() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool actsElsewhere(QObject* target, const QEvent* event) const;
    bool inField(QObject* target) const;
    void watchProgram(bool on);

    QWidget* field_;
    QWidget* edit_;
    std::function<void()> leave_;
    bool watching_ = false;
};

} // namespace rz
