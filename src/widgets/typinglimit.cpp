#include "widgets/typinglimit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

namespace rz
{

namespace
{

// Characters as the operator sees them: one outside the basic plane takes
// two UTF-16 units and counts as one.
bool pairAt(QStringView text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

qsizetype characterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += pairAt(text, i) ? 2 : 1)
        ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count)
{
    qsizetype i = 0;
    for (; count > 0 && i < text.size(); --count)
        i += pairAt(text, i) ? 2 : 1;
    return text.left(i);
}

// Whether the edit puts a key's text in, by the line edit's own rule: a
// format character (a joiner) always, otherwise not with Ctrl or Ctrl+Shift,
// and then a printable or private-use character or a whole pair.
bool insertsText(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = key->modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse || pairAt(text, 0);
}

bool bringsText(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::MouseButtonRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Stands between the operator and the edit: every road by which the
// operator puts text in (keys, pasting by key, menu or middle button,
// dropping, input methods) is cut to what fits; setText is left alone.
class TypingLimit : public QObject
{
  public:
    TypingLimit(QLineEdit* edit, int length) : QObject(edit), edit_(edit), length_(length) {}
    void setLength(int length) { length_ = length; }
    int length() const { return length_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event's type first: an edit being destroyed with the focus
        // still gets focus events when only its QWidget part is left.
        if (!bringsText(event->type()) || watched != edit_ || length_ <= 0 || edit_->isReadOnly() ||
            inserting_)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            return inputMethod(static_cast<QInputMethodEvent*>(event));
        case QEvent::ContextMenu:
            return contextMenu(static_cast<QContextMenuEvent*>(event));
        case QEvent::MouseButtonRelease:
            return middleButtonPaste(static_cast<QMouseEvent*>(event));
        case QEvent::Drop:
            return drop(static_cast<QDropEvent*>(event));
        default:
            return false;
        }
    }

  private:
    // Characters an insertion in place of the selection may bring.
    qsizetype room() const
    {
        return qMax<qsizetype>(
            0, length_ - (characterCount(edit_->text()) - characterCount(edit_->selectedText())));
    }
    bool fits(const QString& text) const { return characterCount(text) <= room(); }

    // Inserts what fits of `text` as the operator's own edit; with no room
    // left the selection still goes, as typing over it would remove it.
    void insertFitting(const QString& text)
    {
        QScopedValueRollback<bool> guard(inserting_, true);
        const QString part = firstCharacters(text, room());
        if (!part.isEmpty())
            edit_->insert(part);
        else if (edit_->hasSelectedText())
            edit_->del();
    }

    bool keyPress(QKeyEvent* key)
    {
        if (key->matches(QKeySequence::Paste)) {
            const QString clip = QGuiApplication::clipboard()->text();
            if (fits(clip))
                return false;
            insertFitting(clip);
            return true;
        }
        if (!insertsText(key) || fits(key->text()))
            return false;
        insertFitting(key->text());
        return true;
    }

    bool inputMethod(QInputMethodEvent* event)
    {
        const QString commit = event->commitString();
        if (fits(commit))
            return false;
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(firstCharacters(commit, room()), event->replacementStart(),
                            event->replacementLength());
        QScopedValueRollback<bool> guard(inserting_, true);
        QCoreApplication::sendEvent(edit_, &cut);
        return true;
    }

    // The edit's own menu, whose Paste inserts only what fits.
    bool contextMenu(QContextMenuEvent* event)
    {
        if (edit_->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;
        QMenu* menu = edit_->createStandardContextMenu();
        if (!menu)
            return false;
        for (QAction* action : menu->actions()) {
            // Paste is the action wired to the edit's paste(), in either form.
            const bool pastes = QObject::disconnect(action, &QAction::triggered, edit_, &QLineEdit::paste) ||
                                QObject::disconnect(action, SIGNAL(triggered()), edit_, SLOT(paste()));
            if (pastes)
                QObject::connect(action, &QAction::triggered, edit_,
                                 [this] { insertFitting(QGuiApplication::clipboard()->text()); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    bool middleButtonPaste(QMouseEvent* event)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection())
            return false;
        const QString clip = clipboard->text(QClipboard::Selection);
        if (fits(clip))
            return false;
        insertFitting(clip);
        return true;
    }

    // A drop that does not fit whole is refused.
    bool drop(QDropEvent* event)
    {
        const QMimeData* data = event->mimeData();
        if (!data || !data->hasText() || event->source() == edit_ ||
            characterCount(edit_->text()) + characterCount(data->text()) <= length_)
            return false;
        event->ignore();
        return true;
    }

    QLineEdit* edit_;
    int length_;
    bool inserting_ = false;
};

TypingLimit* limitOf(const QLineEdit* edit)
{
    for (QObject* child : edit->children())
        if (auto* limit = dynamic_cast<TypingLimit*>(child))
            return limit;
    return nullptr;
}

} // namespace

void limitTyping(QLineEdit* edit, int length)
{
    if (TypingLimit* limit = limitOf(edit))
        limit->setLength(length);
    else if (length > 0)
        edit->installEventFilter(new TypingLimit(edit, length));
}

int typingLimit(const QLineEdit* edit)
{
    const TypingLimit* limit = limitOf(edit);
    return limit && limit->length() > 0 ? limit->length() : 0;
}

} // namespace rz
