/*
 * Converts one integer code into a choice among five radio buttons with three spin edits, and
 * back. setDayCode spreads a code over the widgets, getDayCode builds it again from the checked
 * button and its spin edit, and dayCodeText words a code without touching the widgets. These three
 * share the same ranges, so a change to one range belongs in all of them. Toggling a button runs
 * updateSpins, which enables the spin edit that belongs to the checked choice and disables the
 * others.
 */
#include "pages/valuedialogs/daycodedialog.h"

#include "widgets/spinedit.h"
#include "windows/shellstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace rz
{

DayCodeDialog::DayCodeDialog(ShellState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("fDayOfDeleteStats");
    setWindowTitle("Day of deleting statistics");
    auto radio = [this](const char* name, const char* text) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(name);
        // No button may be checked before the spin edits are created further down, because
        // updateSpins uses all three of them.
        connect(b, &QRadioButton::toggled, this, &DayCodeDialog::updateSpins);
        return b;
    };
    auto spin = [this](const char* name, int maximum) {
        auto* s = new SpinEdit(this);
        s->setObjectName(name);
        s->setRange(1, maximum);
        s->setValue(1);
        return s;
    };
    disabled_ = radio("RadioButton1", "Disabled");
    everyDay_ = radio("RadioButton3", "Every day");
    dayInMonth_ = radio("RadioButton2", "Day in month");
    dayInWeek_ = radio("RadioButton4", "Day in week");
    repeatly_ = radio("RadioButton5", "Repeatly after");
    // The maxima keep getDayCode inside its ranges: 31 gives at most code 31, 7 gives at most 47
    // and 49 gives at most 99.
    dayOfMonth_ = spin("CSpinEdit1", 31);
    dayOfWeek_ = spin("CSpinEdit2", 7);
    repeatAfter_ = spin("CSpinEdit3", 49);
    sbOk_ = new QPushButton("OK", this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton("Cancel", this);
    sbCancel_->setObjectName("sbCancel");
    connect(sbOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(sbCancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(disabled_, 0, 0);
    grid->addWidget(everyDay_, 1, 0);
    grid->addWidget(dayInMonth_, 2, 0);
    grid->addWidget(dayOfMonth_, 2, 1);
    grid->addWidget(dayInWeek_, 3, 0);
    grid->addWidget(dayOfWeek_, 3, 1);
    grid->addWidget(repeatly_, 4, 0);
    grid->addWidget(repeatAfter_, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);
    grid->addLayout(buttons, 5, 0, 1, 2);
    // The radio buttons were created before the spin edits, so the default order would visit the
    // five choices first. This chain puts a spin edit right after the choice it belongs to.
    setTabOrder(disabled_, everyDay_);
    setTabOrder(everyDay_, dayInMonth_);
    setTabOrder(dayInMonth_, dayOfMonth_);
    setTabOrder(dayOfMonth_, dayInWeek_);
    setTabOrder(dayInWeek_, dayOfWeek_);
    setTabOrder(dayOfWeek_, repeatly_);
    setTabOrder(repeatly_, repeatAfter_);
    // No button is checked yet, so this disables all three spin edits.
    updateSpins();
}

// The numbers follow the object names and not the order on screen: 2 is the day in month and 3 is
// every day. Other numbers give null.
QRadioButton* DayCodeDialog::radioButton(int n) const
{
    switch (n) {
    case 1:
        return disabled_;
    case 2:
        return dayInMonth_;
    case 3:
        return everyDay_;
    case 4:
        return dayInWeek_;
    case 5:
        return repeatly_;
    default:
        return nullptr;
    }
}

SpinEdit* DayCodeDialog::spinEdit(int n) const
{
    return n == 1 ? dayOfMonth_ : n == 2 ? dayOfWeek_ : n == 3 ? repeatAfter_ : nullptr;
}

// A code outside the ranges, such as 33 or 48, resets the spin edits to 1 but leaves the checked
// button as it was.
void DayCodeDialog::setDayCode(int code)
{
    dayOfMonth_->setValue(1);
    dayOfWeek_->setValue(1);
    repeatAfter_->setValue(1);
    if (code == 0) {
        disabled_->setChecked(true);
    } else if (code >= 1 && code <= 31) {
        dayInMonth_->setChecked(true);
        dayOfMonth_->setValue(code);
    } else if (code == 32) {
        everyDay_->setChecked(true);
    } else if (code >= 41 && code <= 47) {
        dayInWeek_->setChecked(true);
        // Code 43 sets day 3 of the week.
        dayOfWeek_->setValue(code - 40);
    } else if (code >= 51 && code <= 99) {
        repeatly_->setChecked(true);
        // Code 57 sets a repeat after 7 days.
        repeatAfter_->setValue(code - 50);
    }
    updateSpins();
}

int DayCodeDialog::getDayCode() const
{
    // The buttons share one parent, so Qt keeps them exclusive and the order of these tests does
    // not matter. With none checked the result is 0, the same as for Disabled.
    if (disabled_->isChecked())
        return 0;
    if (dayInMonth_->isChecked())
        return dayOfMonth_->value();
    if (everyDay_->isChecked())
        return 32;
    if (dayInWeek_->isChecked())
        return dayOfWeek_->value() + 40;
    if (repeatly_->isChecked())
        return repeatAfter_->value() + 50;
    return 0;
}

// Code 5 gives "5. " and label 892, code 43 gives "3. " and label 893, and code 57 gives label
// 894, " 7. " and label 895.
void DayCodeDialog::dayCodeText(int code, QByteArray& text) const
{
    const Labels& labels = state_.labels;
    if (code == 0)
        text = labels[890];
    else if (code >= 1 && code <= 31)
        text = QByteArray::number(code) + ". " + labels[892];
    else if (code == 32)
        text = labels[891];
    else if (code >= 41 && code <= 47)
        text = QByteArray::number(code - 40) + ". " + labels[893];
    else if (code >= 51 && code <= 99)
        text = labels[894] + " " + QByteArray::number(code - 50) + ". " + labels[895];
}

void DayCodeDialog::updateSpins()
{
    dayOfMonth_->setEnabled(dayInMonth_->isChecked());
    dayOfWeek_->setEnabled(dayInWeek_->isChecked());
    repeatAfter_->setEnabled(repeatly_->isChecked());
}

void DayCodeDialog::applyOwnLabels()
{
    const Labels& labels = state_.labels;
    setWindowTitle(uiLabel(labels, 896));
    disabled_->setText(uiLabel(labels, 890));
    everyDay_->setText(uiLabel(labels, 891));
    dayInMonth_->setText(uiLabel(labels, 897));
    dayInWeek_->setText(uiLabel(labels, 898));
    repeatly_->setText(uiLabel(labels, 899));
    sbOk_->setText(uiLabel(labels, 89));
    sbCancel_->setText(uiLabel(labels, 90));
}

void DayCodeDialog::showEvent(QShowEvent* event)
{
    applyOwnLabels();
    QDialog::showEvent(event);
}

} // namespace rz
