/*
 * Builds a number field from a line edit and two repeating buttons, with the text as the only
 * store of the value: value() parses it on demand and setValue() writes it. Button clicks and the
 * Up and Down keys share stepByOperator, while leaving the field runs bringIntoRange through a
 * LeaveWatch. Both compare the text before and after, so they emit edited only on a real change.
 */
#include "widgets/spinedit.h"

#include "widgets/digitsonlyvalidator.h"
#include "widgets/leavewatch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace rz
{

SpinEdit::SpinEdit(QWidget* parent) : QWidget(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit");
    up_ = new QToolButton(this);
    up_->setObjectName("up");
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setObjectName("down");
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        // Clicking a button leaves the focus in the edit, so a step does not count as leaving the
        // field.
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    setFocusProxy(edit_);
    edit_->setText("0");
    edit_->installEventFilter(this);
    // The rule corrects but never refuses, so it cannot hold the focus in the field.
    new LeaveWatch(this, edit_, [this] {
        bringIntoRange();
        return true;
    });
    connect(edit_, &QLineEdit::textChanged, this, &SpinEdit::textChanged);
    connect(edit_, &QLineEdit::textEdited, this, &SpinEdit::edited);
    connect(up_, &QToolButton::clicked, this, [this] { stepByOperator(increment_); });
    connect(down_, &QToolButton::clicked, this, [this] { stepByOperator(-qint64(increment_)); });
}

void SpinEdit::setRange(int minimum, int maximum)
{
    // The text stays as it is, even when its number lies outside the new range.
    min_ = minimum;
    max_ = maximum;
}

int SpinEdit::held(int value) const
{
    // Equal limits mean no limit; with a minimum above the maximum, the minimum wins.
    return min_ == max_ ? value : qMax(min_, qMin(max_, value));
}

int SpinEdit::value() const
{
    bool ok = false;
    const int v = edit_->text().trimmed().toInt(&ok);
    return ok ? v : min_;
}

void SpinEdit::setValue(int value)
{
    setText(QString::number(held(value)));
}

void SpinEdit::step(qint64 by)
{
    // The sum is made in 64 bits, as a typed 2147483647 plus 1 would overflow an int. With a range
    // of 0 to 100, a text of 150 stepped down by 1 gives 149, which setValue holds to 100.
    setValue(int(std::clamp<qint64>(value() + by, INT_MIN, INT_MAX)));
}

void SpinEdit::stepByOperator(qint64 by)
{
    const QString before = text();
    step(by);
    if (text() != before)
        emit edited();
}

// A number too long for an int reads as the minimum and is shown as it;
// a text that is no number reads as the minimum as well and is kept.
void SpinEdit::bringIntoRange()
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = edit_->text().trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    // With a range of 0 to 100, 250 becomes 100 and 99999999999 becomes 0, while +5 is in range
    // and keeps its sign.
    if (ok ? held(v) != v : wholeNumber.match(text).hasMatch()) {
        const QString before = edit_->text();
        setValue(ok ? v : min_);
        if (edit_->text() != before)
            emit edited();
    }
}

QString SpinEdit::text() const
{
    return edit_->text();
}
void SpinEdit::setText(const QString& text)
{
    if (digitsOnly_)
        digitsOnly_->putText(text);
    else
        edit_->setText(text);
}

void SpinEdit::setDigitsOnly(bool digitsOnly)
{
    if (digitsOnly == bool(digitsOnly_))
        return;
    if (digitsOnly) {
        digitsOnly_ = new DigitsOnlyValidator(edit_);
        edit_->setValidator(digitsOnly_);
    } else {
        // The edit does not own its validator, so it is detached and then deleted here.
        edit_->setValidator(nullptr);
        delete digitsOnly_;
        digitsOnly_ = nullptr;
    }
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            stepByOperator(key->key() == Qt::Key_Up ? qint64(increment_) : -qint64(increment_));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        up_->setEnabled(isEnabled());
        down_->setEnabled(isEnabled());
    }
    QWidget::changeEvent(event);
}

} // namespace rz
