#include "widgets/digitsonlyvalidator.h"

#include <QLineEdit>
#include <QScopedValueRollback>
#include <algorithm>

namespace rz
{

namespace
{

bool isAsciiDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// What `after` holds in place of a part of `before`: the text between the
// parts both share at their start and at their end.
QStringView insertedPart(QStringView before, QStringView after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return after.mid(head, after.size() - head - tail);
}

} // namespace

DigitsOnlyValidator::DigitsOnlyValidator(QLineEdit* edit)
    : QValidator(edit), edit_(edit), shown_(edit->text())
{
    held_.insert(shown_);
}

void DigitsOnlyValidator::putText(const QString& text)
{
    QScopedValueRollback<bool> guard(putting_, true);
    held_.clear();
    shown_ = text;
    held_.insert(text);
    edit_->setText(text);
}

// The edit asks before a change takes effect (and when it checks the text
// it holds); a change refused here is undone by the edit before anyone sees
// it.
QValidator::State DigitsOnlyValidator::validate(QString& input, int&) const
{
    if (!putting_ && !isAsciiDigits(insertedPart(shown_, input)) && !held_.contains(input))
        return Invalid;
    shown_ = input;
    held_.insert(input);
    return Acceptable;
}

} // namespace rz
