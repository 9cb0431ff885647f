#include "widgets/eightbittext.h"

#include "widgets/spinedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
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
const char* const kOwnBytes = "eightBitOwnBytes";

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
        // The operator's change is on the edit's undo list; a text the
        // program sets clears that list first, and is not the operator's to
        // be told about.
        if (edit_->isUndoAvailable())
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
                // Undone, the edit holds what it held; a change the edit
                // kept (it held a text beyond the code page already) was
                // not refused.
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

using Again = std::function<std::optional<QString>(const QString&)>;

// Where the operator is in an edit: the caret, the selection (its anchor
// and the caret at its ends) and whether the text was edited.
struct Place {
    int cursor = 0;
    int selectionStart = -1;
    int selectionLength = 0;
    bool modified = false;
};

Place placeOf(const QLineEdit* edit)
{
    return {edit->cursorPosition(), edit->selectionStart(), int(edit->selectionLength()), edit->isModified()};
}

// A code page gives each character one byte, so a text shown anew is as
// long as it was and every position stays valid.
void restorePlace(QLineEdit* edit, const Place& place)
{
    if (place.selectionLength > 0 && place.cursor == place.selectionStart)
        edit->setSelection(place.selectionStart + place.selectionLength, -place.selectionLength);
    else if (place.selectionLength > 0)
        edit->setSelection(place.selectionStart, place.selectionLength);
    else
        edit->setCursorPosition(place.cursor);
    edit->setModified(place.modified);
}

// The texts of the edit's undo steps, the first the oldest, with the index
// of the one shown; the edit ends on its newest text.
QStringList undoSteps(QLineEdit* edit, int& current)
{
    // A bound against an edit that never runs out of steps.
    constexpr int maxSteps = 10000;
    QStringList steps{edit->text()};
    for (int n = 0; n < maxSteps && edit->isUndoAvailable(); ++n) {
        edit->undo();
        steps.prepend(edit->text());
    }
    current = int(steps.size()) - 1;
    for (int n = 0; n < current && edit->isRedoAvailable(); ++n)
        edit->redo();
    for (int n = 0; n < maxSteps && edit->isRedoAvailable(); ++n) {
        edit->redo();
        steps.append(edit->text());
    }
    return steps;
}

// Makes `from` into `to` as one undo step of the edit.
bool replayStep(QLineEdit* edit, const QString& from, const QString& to)
{
    qsizetype head = 0;
    while (head < from.size() && head < to.size() && from[head] == to[head])
        ++head;
    qsizetype tail = 0;
    while (tail < from.size() - head && tail < to.size() - head &&
           from[from.size() - 1 - tail] == to[to.size() - 1 - tail])
        ++tail;
    // A move of the caret parts this step from the one before, as the
    // operator's own moves do; an empty text has no caret to move, and
    // clearing it parts the steps alone.
    if (from.isEmpty())
        edit->clear();
    edit->setCursorPosition(head == 0 ? int(from.size()) : 0);
    edit->setCursorPosition(int(head));
    if (const qsizetype removed = from.size() - head - tail; removed > 0)
        edit->setSelection(int(head), int(removed));
    edit->insert(to.mid(head, to.size() - head - tail));
    return edit->text() == to;
}

// The edit's undo steps built again from `steps`, the one at `current`
// shown; false when the edit would not take them as they are.
bool rebuildSteps(QLineEdit* edit, const QStringList& steps, int current)
{
    edit->setText(steps.first());
    for (qsizetype i = 1; i < steps.size(); ++i)
        if (!replayStep(edit, steps[i - 1], steps[i]))
            return false;
    for (qsizetype i = steps.size() - 1; i > current && edit->isUndoAvailable(); --i)
        edit->undo();
    return edit->text() == steps[current] && edit->isUndoAvailable() == (current > 0);
}

// Shows the edit's text, and the texts its undo and redo steps give, in the
// new code page, leaving the caret, the selection and the undo steps where
// they were.
void reshowInPlace(QLineEdit* edit, const Again& again)
{
    const Place place = placeOf(edit);
    // The texts walked are the edit's own, in the page they were shown in:
    // its rules for what is typed (the code page's among them) take no part.
    QPointer<const QValidator> validator = edit->validator();
    edit->setValidator(nullptr);
    auto restoreValidator = qScopeGuard([edit, validator] { edit->setValidator(validator); });
    // A password edit's undo only clears it.
    const bool history =
        edit->echoMode() == QLineEdit::Normal && (edit->isUndoAvailable() || edit->isRedoAvailable());
    int current = 0;
    const QStringList steps = history ? undoSteps(edit, current) : QStringList{edit->text()};
    QStringList shown;
    bool changed = false;
    for (const QString& step : steps) {
        const std::optional<QString> text = again(step);
        changed = changed || text.has_value();
        shown.append(text.value_or(step));
    }
    if (changed && (!history || !rebuildSteps(edit, shown, current)))
        edit->setText(shown[current]);
    else if (!changed)
        for (qsizetype i = steps.size() - 1; i > current && edit->isUndoAvailable(); --i)
            edit->undo();
    restorePlace(edit, place);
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

void holdEightBitText(QComboBox* list)
{
    list->setProperty(kMark, true);
}

void keepOwnBytes(QWidget* control)
{
    control->setProperty(kOwnBytes, true);
}

bool holdsEightBitText(const QWidget* control)
{
    return marked(control) || control->property(kOwnBytes).toBool() ||
           !control->property(kColumns).toList().isEmpty();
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
        reshowInPlace(edit, again);
    }
    for (SpinEdit* spin : root->findChildren<SpinEdit*>()) {
        if (!marked(spin))
            continue;
        const QSignalBlocker quiet(spin);
        const QSignalBlocker quietEdit(spin->lineEdit());
        reshowInPlace(spin->lineEdit(), again);
    }
    for (QListWidget* list : root->findChildren<QListWidget*>()) {
        if (!marked(list))
            continue;
        const QSignalBlocker quiet(list);
        for (int i = 0; i < list->count(); ++i)
            if (const std::optional<QString> text = again(list->item(i)->text()))
                list->item(i)->setText(*text);
    }
    for (QComboBox* list : root->findChildren<QComboBox*>()) {
        if (!marked(list))
            continue;
        const QSignalBlocker quiet(list);
        for (int i = 0; i < list->count(); ++i)
            if (const std::optional<QString> text = again(list->itemText(i)))
                list->setItemText(i, *text);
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
