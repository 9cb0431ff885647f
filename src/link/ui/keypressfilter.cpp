/*
 * Decides key by key what a line edit receives: returning true from the event filter swallows the
 * press, returning false lets it through. Nothing but key presses is examined, so pasted text and
 * text set by code are not held to the allowed characters here.
 */
#include "link/ui/keypressfilter.h"

#include "widgets/windowkeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace rz
{

KeyPressFilter::KeyPressFilter(const QString& allowed, bool caretKeysOnly, QObject* parent)
    : QObject(parent), allowed_(allowed), caretKeysOnly_(caretKeysOnly)
{
}

void KeyPressFilter::install(QLineEdit* edit, const QString& allowed, bool caretKeysOnly)
{
    // The edit is the filter's parent and deletes it along with itself.
    edit->installEventFilter(new KeyPressFilter(allowed, caretKeysOnly, edit));
}

const QString& KeyPressFilter::digits()
{
    static const QString text = QStringLiteral("0123456789");
    return text;
}

bool KeyPressFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Backspace || isWindowKey(key->key()))
        return false;
    if (key->modifiers() & Qt::ControlModifier)
        return key->key() != Qt::Key_C && key->key() != Qt::Key_V;
    const QString text = key->text();
    if (!text.isEmpty() && text.front().isPrint())
        return !allowed_.contains(text.front());
    if (caretKeysOnly_)
        return key->key() != Qt::Key_Left && key->key() != Qt::Key_Right && key->key() != Qt::Key_Delete;
    return false;
}

} // namespace rz
