#include "widgets/spinrangetie.h"

#include "widgets/spinedit.h"

#include <QObject>

namespace rz
{

namespace
{

void lowerMinimum(SpinEdit* minimum, SpinEdit* maximum);

// True when the value set changed the text, which is a change of that field.
bool setChanges(SpinEdit* spin, int value)
{
    const QString before = spin->text();
    spin->setValue(value);
    return spin->text() != before;
}

// Each rule follows with the other field's rule when it changed that field:
// a value held to its range may need the edited field to follow back.
void raiseMaximum(SpinEdit* minimum, SpinEdit* maximum)
{
    if (minimum->text().isEmpty() || minimum->value() <= maximum->value())
        return;
    if (setChanges(maximum, minimum->value()))
        lowerMinimum(minimum, maximum);
}

void lowerMinimum(SpinEdit* minimum, SpinEdit* maximum)
{
    if (maximum->text().isEmpty() || maximum->value() >= minimum->value())
        return;
    if (setChanges(minimum, maximum->value()))
        raiseMaximum(minimum, maximum);
}

} // namespace

void tieSpinRange(SpinEdit* minimum, SpinEdit* maximum)
{
    QObject::connect(minimum, &SpinEdit::edited, minimum,
                     [minimum, maximum] { raiseMaximum(minimum, maximum); });
    QObject::connect(maximum, &SpinEdit::edited, maximum,
                     [minimum, maximum] { lowerMinimum(minimum, maximum); });
}

void putRangeInOrder(SpinEdit* minimum, SpinEdit* maximum)
{
    lowerMinimum(minimum, maximum);
}

} // namespace rz
