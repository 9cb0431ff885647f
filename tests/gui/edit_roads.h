#pragma once

// Roads by which the operator puts text into an edit besides typing.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

// Opens the context menu of `target` as a right click at `at` does; the
// menu shown, or none.
inline QMenu* openContextMenu(QWidget* target, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &event);
    QMenu* menu = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible())
            menu = m;
    return menu;
}

// Opens the edit's context menu and chooses its Paste.
inline void pasteFromTheMenu(QLineEdit& edit)
{
    QMenu* menu = openContextMenu(&edit, QPoint(2, 2));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("&Paste")))
            action->trigger();
    menu->close();
}

// Types `text` key by key as a keyboard of any layout does: QTest's key
// clicks give only Latin-1 characters.
inline void typeText(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}
