#include "widgets/eightbittext.h"

#include "widgets/spinedit.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QValidator>
#include <optional>

namespace rz
{

namespace
{

const char* const kMark = "eightBitText";
const char* const kColumns = "eightBitColumns";

bool marked(const QObject* control)
{
    return control->property(kMark).toBool();
}

// Stands before the edit's own validator, if it has one: an insertion with
// a character the code page lacks never reaches the text.
class CodePageGuard : public QValidator
{
  public:
    CodePageGuard(QLineEdit* edit, std::function<void()> refused)
        : QValidator(edit), edit_(edit), inner_(const_cast<QValidator*>(edit->validator())),
          refused_(std::move(refused))
    {
    }

    State validate(QString& input, int& pos) const override
    {
        const State inner = inner_ ? inner_->validate(input, pos) : Acceptable;
        if (inner == Invalid || codePageHolds(input, uiCodePage()))
            return inner;
        tellLater();
        return Invalid;
    }
    void fixup(QString& input) const override
    {
        if (inner_)
            inner_->fixup(input);
    }

  private:
    // The edit is undoing the change while it asks: the message waits until
    // it has, and one message covers the characters of one paste or burst.
    void tellLater() const
    {
        if (pending_)
            return;
        pending_ = true;
        auto* self = const_cast<CodePageGuard*>(this);
        QMetaObject::invokeMethod(
            self,
            [self] {
                self->pending_ = false;
                // A text the program put in is not the operator's to be told about.
                if (codePageHolds(self->edit_->text(), uiCodePage()))
                    self->refused_();
            },
            Qt::QueuedConnection);
    }

    QLineEdit* edit_;
    QPointer<QValidator> inner_;
    std::function<void()> refused_;
    mutable bool pending_ = false;
};

// The text the same bytes give in the new page; none for a text that was
// never bytes of the old one.
std::optional<QString> shownAgain(const QString& text, CodePage shownIn, CodePage showIn)
{
    if (!codePageHolds(text, shownIn))
        return std::nullopt;
    const QString again = toUi(fromUi(text, shownIn), showIn);
    if (again == text)
        return std::nullopt;
    return again;
}

} // namespace

void holdEightBitText(QLineEdit* edit, const std::function<void()>& refused)
{
    edit->setProperty(kMark, true);
    if (refused && !dynamic_cast<const CodePageGuard*>(edit->validator()))
        edit->setValidator(new CodePageGuard(edit, refused));
}

void holdEightBitText(SpinEdit* spin)
{
    spin->setProperty(kMark, true);
}

void holdEightBitText(QListWidget* list)
{
    list->setProperty(kMark, true);
}

void holdEightBitText(QTreeWidget* tree, const QList<int>& columns)
{
    QVariantList kept;
    for (int column : columns)
        kept.append(column);
    tree->setProperty(kColumns, kept);
}

void reshowEightBitTexts(QWidget* root, CodePage shownIn, CodePage showIn)
{
    if (shownIn == showIn)
        return;
    auto again = [shownIn, showIn](const QString& text) { return shownAgain(text, shownIn, showIn); };
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        if (!marked(edit))
            continue;
        const QSignalBlocker quiet(edit);
        if (const std::optional<QString> text = again(edit->text()))
            edit->setText(*text);
    }
    for (SpinEdit* spin : root->findChildren<SpinEdit*>()) {
        if (!marked(spin))
            continue;
        const QSignalBlocker quiet(spin);
        const QSignalBlocker quietEdit(spin->lineEdit());
        if (const std::optional<QString> text = again(spin->text()))
            spin->setText(*text);
    }
    for (QListWidget* list : root->findChildren<QListWidget*>()) {
        if (!marked(list))
            continue;
        const QSignalBlocker quiet(list);
        for (int i = 0; i < list->count(); ++i)
            if (const std::optional<QString> text = again(list->item(i)->text()))
                list->item(i)->setText(*text);
    }
    for (QTreeWidget* tree : root->findChildren<QTreeWidget*>()) {
        const QVariantList columns = tree->property(kColumns).toList();
        if (columns.isEmpty())
            continue;
        const QSignalBlocker quiet(tree);
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (const QVariant& column : columns)
                if (const std::optional<QString> text = again((*it)->text(column.toInt())))
                    (*it)->setText(column.toInt(), *text);
    }
}

QLineEdit* editBeyondCodePage(const QWidget* root, CodePage page)
{
    const QWidget* window = root->window();
    auto beyond = [window, page](const QWidget* control, const QString& text) {
        return marked(control) && control->window() == window && !codePageHolds(text, page);
    };
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        if (beyond(edit, edit->text()))
            return edit;
    for (SpinEdit* spin : root->findChildren<SpinEdit*>())
        if (beyond(spin, spin->text()))
            return spin->lineEdit();
    return nullptr;
}

} // namespace rz
