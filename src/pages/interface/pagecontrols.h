#pragma once

#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace rz::pagecontrols
{

// Controls named as the configuration pages' handlers and tests know them.

template <typename T> T* named(const char* name, QWidget* parent)
{
    auto* control = new T(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

inline QLabel* label(const char* name, QWidget* parent, const QString& text = QString())
{
    auto* l = named<QLabel>(name, parent);
    l->setText(text);
    return l;
}

inline QLineEdit* edit(const char* name, QWidget* parent, const QString& text = QString(), int maxLength = 0)
{
    auto* e = named<QLineEdit>(name, parent);
    limitTyping(e, maxLength);
    e->setText(text);
    return e;
}

inline SpinEdit* spin(const char* name, QWidget* parent, int minimum, int maximum, int value)
{
    auto* s = named<SpinEdit>(name, parent);
    s->setRange(minimum, maximum);
    s->setValue(value);
    s->setDigitsOnly(true);
    return s;
}

// A drop-down list on its first item.
inline QComboBox* combo(const char* name, QWidget* parent, const QStringList& items)
{
    auto* c = named<QComboBox>(name, parent);
    c->addItems(items);
    c->setCurrentIndex(0);
    return c;
}

inline QCheckBox* check(const char* name, QWidget* parent, bool checked = false)
{
    auto* c = named<QCheckBox>(name, parent);
    c->setChecked(checked);
    return c;
}

inline QGroupBox* group(const char* name, QWidget* parent)
{
    return named<QGroupBox>(name, parent);
}

// The caption a label, button or group box shows; empty for other widgets
// and for none.
inline QString caption(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return QString();
}

// Shows a caption on a label, button or group box; other widgets and none
// are left alone.
inline void setCaption(QWidget* w, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(text);
}

} // namespace rz::pagecontrols
