#pragma once

// A page of the whole program loaded from the emulated gateway, with the
// gateway's registers and the parameter file at hand.

#include "pages/gsm/basicpage.h"
#include "pages/gsm/incomingpage.h"
#include "pages/gsm/outgoingpage.h"
#include "pages/interface/configpage.h"
#include "pages/interface/isdnpage.h"
#include "pages/interface/voippage.h"
#include "pages/routing/autopage.h"
#include "pages/routing/extpage.h"
#include "pages/routing/lcrpage.h"
#include "pages/routing/networkpage.h"
#include "params/paramfile.h"
#include "program_fixture.h"

#include <QPushButton>
#include <functional>
#include <string>

using Registers = QList<QPair<QByteArray, QByteArray>>;
using PageOf = std::function<rz::ConfigPage*(rz::Radozir&)>;

class PageValuesTest : public ProgramTest
{
  protected:
    // Connects, shows the page under its topic and loads it from the gateway.
    rz::ConfigPage* loadPage(const PageOf& pageOf, const Registers& registers)
    {
        for (const auto& [name, value] : registers)
            emulator.setRegister(name, value);
        connectOverTelnet();
        EXPECT_TRUE(program->link.record().connected);
        rz::ConfigPage* page = pageOf(*program);
        if (page->description().topic != 0)
            program->mainWindow().jumpToTopic(page->description().topic);
        press(page, "Load");
        return page;
    }
    static void press(rz::ConfigPage* page, const QByteArray& button)
    {
        auto* b = page->findChild<QPushButton*>(
            QString::fromLatin1("sb" + page->description().buttonPrefix + button));
        ASSERT_NE(b, nullptr) << button.constData();
        b->click();
    }
    // The parameter file as the page's "Save to file" left it.
    rz::Parametres storedFile(int mask)
    {
        rz::Parametres stored;
        rz::GatewayIdentity identity;
        rz::ParamFile(identity, nullptr)
            .loadFromFile(stored, rz::filePathOf(program->gateways.currentGateway()), mask);
        return stored;
    }
    // The record emptied, the page shown from it, then "Open" fills every
    // page from the parameter file again.
    void openFileAgain(rz::ConfigPage* page)
    {
        program->params.parametres = rz::Parametres{};
        page->pageLoadFile();
        program->mainWindow().toolButton("tbLoad")->click();
    }
    std::string reg(const QByteArray& name)
    {
        return emulator.registerValue(name).value_or("<none>").toStdString();
    }
    std::string lastMessage() { return prompts->lastText().toStdString(); }
    std::string label(int n) { return program->shell.state().labels[n].toStdString(); }
};

// The pages by their roles in the program.
inline rz::ConfigPage* networkPage(rz::Radozir& p)
{
    return p.routingPages.network;
}
inline rz::ConfigPage* lcrPage(rz::Radozir& p)
{
    return p.routingPages.lcr;
}
inline rz::ConfigPage* autoPage(rz::Radozir& p)
{
    return p.routingPages.autorouting;
}
inline rz::ConfigPage* extPage(rz::Radozir& p)
{
    return p.routingPages.extensions;
}
inline rz::ConfigPage* incomingPage(rz::Radozir& p)
{
    return p.callGroupPages.incoming;
}
inline rz::ConfigPage* voipPage(rz::Radozir& p)
{
    return p.pages.voip;
}
inline rz::ConfigPage* isdnPage(rz::Radozir& p)
{
    return p.pages.isdn;
}
inline rz::ConfigPage* basicPage(rz::Radozir& p)
{
    return p.gsmPages.basic;
}
inline rz::ConfigPage* outgoingPage(rz::Radozir& p)
{
    return p.callGroupPages.outgoing;
}
