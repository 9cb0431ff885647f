#pragma once

// A link-road fixture whose acts are written as free functions in a table
// of cases: the window's steps a case needs, open to them.

#include "linkroads_fixture.h"

#include <QLineEdit>
#include <functional>

class LinkRoadActsFixture : public LinkRoadFixture
{
  public:
    void show(int topic) { jump(topic); }
    void click(const char* name) { press(name); }
    void edit(const char* name, const QString& text) { child<QLineEdit>(name)->setText(text); }
    QString file(const char* name) const { return programFolder + QString::fromLatin1(name); }
    template <typename T> T* named(const char* name) { return child<T>(name); }
    rz::emu::GatewayEmulator& gateway() { return emulator; }
    // Lets the window run until `done` holds; false when it never did.
    static bool until(const std::function<bool()>& done, int boundMs = 10000)
    {
        return waitUntil(done, boundMs);
    }
};
