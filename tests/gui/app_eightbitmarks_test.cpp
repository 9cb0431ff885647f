// Every control of the main window and of the dialogs the program keeps
// that holds a gateway's or a file's text carries the 8-bit rule: its bytes
// are kept across a language switch, and a letter the code page lacks is
// refused. The controls of other text (paths, numbers, the program's own
// texts) are named below with what they hold, so that a control added
// without its rule fails here.

#include "program_fixture.h"

#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <QTreeWidget>

using namespace rz;

namespace
{

struct OtherText {
    const char* control; // window name / control name
    const char* holds;
};

const OtherText kOtherText[] = {
    {"", ""},
};

// The window's and the control's names: a control name alone is not unique
// (several dialogs have an "edName").
QString pathOf(const QWidget* control)
{
    return control->window()->objectName() + u'/' + control->objectName();
}

// A control that shows text as its content: an edit, a memo, a list, a list
// view or a drop-down list. The edit inside a spin edit or a drop-down list
// is that control's own.
bool holdsText(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w)) {
        const QWidget* owner = w->parentWidget();
        return !(qobject_cast<const SpinEdit*>(owner) || qobject_cast<const QComboBox*>(owner) ||
                 qobject_cast<const QAbstractSpinBox*>(owner));
    }
    return qobject_cast<const SpinEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QListWidget*>(w) ||
           qobject_cast<const QTreeWidget*>(w) || qobject_cast<const QComboBox*>(w);
}

// The text controls of every window alive, without the 8-bit rule and not
// named among the controls of other text; `named` gets the names met.
QStringList unmarkedTextControls(QSet<QString>& named)
{
    QSet<QString> other;
    for (const OtherText& o : kOtherText)
        other.insert(QString::fromLatin1(o.control));
    QStringList unmarked;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!holdsText(w) || holdsEightBitText(w))
            continue;
        const QString path = pathOf(w);
        if (other.contains(path))
            named.insert(path);
        else
            unmarked << path;
    }
    unmarked.sort();
    return unmarked;
}

class EightBitMarks : public ProgramTest
{
};

TEST_F(EightBitMarks, EveryControlOfGatewayOrFileTextCarriesTheRule)
{
    QSet<QString> named;
    const QStringList unmarked = unmarkedTextControls(named);
    EXPECT_TRUE(unmarked.isEmpty()) << "without the 8-bit rule:\n" << unmarked.join(u'\n').toStdString();
    for (const OtherText& o : kOtherText)
        EXPECT_TRUE(named.contains(QString::fromLatin1(o.control))) << "no control " << o.control;
}

// The check finds an edit added without the rule.
TEST_F(EightBitMarks, AnEditAddedWithoutTheRuleIsFound)
{
    auto* added = new QLineEdit(program->mainWindow().page(32));
    added->setObjectName("edAddedLater");
    QSet<QString> named;
    const QStringList unmarked = unmarkedTextControls(named);
    EXPECT_TRUE(unmarked.contains(pathOf(added))) << unmarked.join(u'\n').toStdString();
    holdEightBitText(added, {});
    EXPECT_FALSE(unmarkedTextControls(named).contains(pathOf(added)));
}

} // namespace
