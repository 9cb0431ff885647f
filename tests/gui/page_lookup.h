#pragma once

#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

// Finds a page's controls by their object names and works them as the
// operator does.
class PageLookup
{
  public:
    explicit PageLookup(QWidget& page) : page_(page) {}

    template <typename T> T* child(const char* name) const
    {
        T* widget = page_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    rz::SpinEdit* spin(const char* name) const { return child<rz::SpinEdit>(name); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }
    QCheckBox* check(const char* name) const { return child<QCheckBox>(name); }
    void press(const char* name) const { child<QPushButton>(name)->click(); }
    // The operator picks an item: the list's own change handler runs.
    void pick(const char* name, int item) const
    {
        QComboBox* c = combo(name);
        c->setCurrentIndex(item);
        emit c->activated(item);
    }
    // The entries a list box shows, top to bottom.
    QStringList listTexts(const char* name) const
    {
        QStringList texts;
        const QListWidget* box = child<QListWidget>(name);
        for (int i = 0; i < box->count(); ++i)
            texts << box->item(i)->text();
        return texts;
    }

  private:
    QWidget& page_;
};
