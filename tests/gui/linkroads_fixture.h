#pragma once

// The whole program against the emulated gateway over every link type it
// knows, at the numbers it ships: the serial line, Telnet at the shipped
// LAN time-out, and the gateway behind an emulated dial-up modem or ISDN
// terminal adapter. A rule about waiting reads the same on each. The modem
// roads come twice where the carrier line matters: once on a port without
// modem lines (the modem's words alone tell the call's end), once on a port
// that reports the carrier (DCD).

#include "emulator/emulatorstate.h"
#include "emulator/hayesmodem.h"
#include "emulator/recordstore.h"
#include "isdn_adapter.h"
#include "link/dialup.h"
#include "link/isdnmodems.h"
#include "link/ui/modemdialogs.h"
#include "monitor/listingmemo.h"
#include "monitor_fixture.h"
#include "support/carrierline.h"
#include "support/memolines.h"
#include "windows/busybox.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <string>

enum class LinkRoad { Serial, Telnet, DialUp, Isdn, DialUpCarrier, IsdnCarrier };

inline const char* linkRoadText(LinkRoad road)
{
    switch (road) {
    case LinkRoad::Serial:
        return "Serial";
    case LinkRoad::Telnet:
        return "Telnet";
    case LinkRoad::DialUp:
        return "DialUp";
    case LinkRoad::Isdn:
        return "Isdn";
    case LinkRoad::DialUpCarrier:
        return "DialUpCarrier";
    case LinkRoad::IsdnCarrier:
        return "IsdnCarrier";
    }
    return "?";
}

inline void PrintTo(LinkRoad road, std::ostream* os)
{
    *os << linkRoadText(road);
}

inline const char* linkRoadName(const ::testing::TestParamInfo<LinkRoad>& info)
{
    return linkRoadText(info.param);
}

// A case's name from its road and its words: "DialUp_CallDataLoadAndDelete".
inline std::string linkRoadCaseName(LinkRoad road, const char* words)
{
    std::string name = std::string(linkRoadText(road)) + "_";
    bool upper = true;
    for (const char* c = words; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

inline const auto everyLinkRoad =
    ::testing::Values(LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn);
// Every link type, the modem's on ports with and without the carrier line.
inline const auto everyLinkRoadAndCarrier =
    ::testing::Values(LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn,
                      LinkRoad::DialUpCarrier, LinkRoad::IsdnCarrier);
// The modem links, on ports with and without the carrier line.
inline const auto everyModemRoad =
    ::testing::Values(LinkRoad::DialUp, LinkRoad::Isdn, LinkRoad::DialUpCarrier, LinkRoad::IsdnCarrier);

// The program on one road; the case says which.
class LinkRoadFixture : public ProgramTest
{
  protected:
    virtual LinkRoad road() const = 0;

    static constexpr quint32 shippedLanTimeoutMs = 5000;

    void SetUp() override
    {
        ProgramTest::SetUp();
        changeLinkSettings(program->link, [](rz::CommSettings& s) { s.lanTimeout = shippedLanTimeoutMs; });
    }
    void TearDown() override
    {
        // The program lets go of the modem's port before the modem goes.
        program.reset();
        carrierLine.reset();
        modem.stop();
        ProgramTest::TearDown();
    }

    // The far end ends the link as it does on the road.
    void farEndEnds()
    {
        switch (road()) {
        case LinkRoad::Telnet:
            emulator.hangUp(rz::emu::Channel::Telnet);
            break;
        case LinkRoad::Serial:
            emulator.hangUp(rz::emu::Channel::Serial);
            break;
        case LinkRoad::DialUp:
        case LinkRoad::Isdn:
        case LinkRoad::DialUpCarrier:
        case LinkRoad::IsdnCarrier:
            modem.dropCall();
            break;
        }
    }
    // A link again after the last one went: the unplugged line is gone for
    // good, so the gateway comes back on a new one; a modem dials anew.
    void reconnect()
    {
        if (program->link.record().connected)
            program->mainWindow().toolButton("tbDisconnect")->click();
        if (road() == LinkRoad::Serial) {
            emulator.stop();
            ASSERT_TRUE(emulator.start());
        }
        connectByRoad();
    }
    void connectByRoad()
    {
        switch (road()) {
        case LinkRoad::Serial:
            connectOverSerial();
            break;
        case LinkRoad::Telnet:
            connectOverTelnet();
            break;
        case LinkRoad::DialUp:
        case LinkRoad::Isdn:
        case LinkRoad::DialUpCarrier:
        case LinkRoad::IsdnCarrier:
            callThroughModem();
            break;
        }
        ASSERT_TRUE(program->link.record().connected) << linkRoadText(road());
        emulator.clearReceived();
    }
    bool telnet() const { return road() == LinkRoad::Telnet; }
    bool isdn() const { return road() == LinkRoad::Isdn || road() == LinkRoad::IsdnCarrier; }
    // The modem's port reports the carrier line.
    bool carrierReported() const
    {
        return road() == LinkRoad::DialUpCarrier || road() == LinkRoad::IsdnCarrier;
    }
    // The gateway's text leaves at about `bytesPerSecond` on the road.
    void pace(int bytesPerSecond)
    {
        if (telnet())
            emulator.setTelnetPacing(bytesPerSecond);
        else
            emulator.setSerialPacing(bytesPerSecond * 10);
    }

    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    void jump(int topic) { program->mainWindow().jumpToTopic(topic); }
    rz::emu::RecordStore& records() { return emulator.state().records(); }
    rz::ListingMemo* listing(const char* name) { return child<rz::ListingMemo>(name); }
    std::string label(int n) { return program->shell.state().labels[n].toStdString(); }
    QPushButton* cancelButton() { return program->shell.windows().busyBox->cancelButton(); }
    // The window takes input again: no busy box holds it.
    bool windowFree() { return program->mainWindow().isEnabled() && !program->shell.state().busyShown; }
    // Presses `load` and clicks the busy box's Cancel once `cancelWhen`
    // holds; returns the milliseconds from the Cancel to the load's end,
    // when the window is free again (-1: no Cancel came).
    qint64 loadAndCancel(const char* load, const std::function<bool()>& cancelWhen)
    {
        QElapsedTimer sinceCancel;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!sinceCancel.isValid() && cancelWhen()) {
                sinceCancel.start();
                cancelButton()->click();
            }
        });
        watch.start(5);
        press(load);
        watch.stop();
        return sinceCancel.isValid() ? sinceCancel.elapsed() : -1;
    }
    // Cancel once the load has run for `ms`.
    qint64 loadAndCancelAfter(const char* load, int ms)
    {
        QElapsedTimer running;
        running.start();
        return loadAndCancel(load, [&] { return running.elapsed() >= ms; });
    }
    // Whether the status bar said, while `work` ran, that the gateway was
    // still sending: looked at each time the link tells the window, so that
    // a text shown and taken back at once counts too.
    bool saidStillSending(const std::function<void()>& work)
    {
        class LookingUi : public rz::LinkUi
        {
          public:
            LookingUi(rz::Radozir& program, const QString& text) : program_(program), text_(text) {}
            void showProgress(const QByteArray& line) override { program_.showProgress(line); }
            void showStillSending(bool sending) override
            {
                program_.showStillSending(sending);
                said = said || program_.mainWindow().statusPanel(2) == text_;
            }
            bool said = false;

          private:
            rz::Radozir& program_;
            QString text_;
        };
        LookingUi looking(*program, QString::fromStdString(label(1170)));
        program->link.setUi(&looking);
        const auto back = qScopeGuard([this] { program->link.setUi(program.get()); });
        work();
        // What the link's reader told the window is on its way to it.
        QCoreApplication::processEvents();
        return looking.said;
    }
    // One exchange of "ATI3" on the program's link, as any page would make it.
    QByteArray ati3()
    {
        QByteArray answer;
        bool error = false;
        program->link.sendAndReadAnswer("ATI3\r", answer, 4096, error);
        return answer;
    }
    // Typed in the Terminal once the link reads nothing off any more, ATI3
    // shows only its own echo and answer (`own`, as ati3() got it).
    void terminalShowsOnlyItsOwnAnswer(const QByteArray& own)
    {
        constexpr int answerMs = rz::LinkAccess::answerTimeLimitSeconds * 1000;
        ASSERT_TRUE(waitUntil([&] { return !program->link.readingOff(); }, 2 * answerMs));
        jump(rz::topicTerminal);
        rz::TerminalPage& terminal = *program->monitor.terminal;
        ASSERT_FALSE(terminal.isHidden());
        QTest::keyClicks(&terminal, QStringLiteral("ATI3"));
        QTest::keyClick(&terminal, Qt::Key_Return);
        const QList<QByteArray> expected = memoLines(own);
        waitUntil(
            [&] {
                const QList<QByteArray> shown = memoLines(terminal.text());
                return shown.size() >= expected.size() && shown.last() == "OK";
            },
            10000);
        const std::string shown = terminal.toPlainText().toStdString();
        EXPECT_EQ(memoLines(terminal.text()).join('|').toStdString(), expected.join('|').toStdString())
            << shown;
        EXPECT_TRUE(terminal.toPlainText().startsWith("ATI3")) << shown;
    }
    // The System page's own Load reads whole answers: it says it loaded.
    void systemPageLoads()
    {
        constexpr int systemTopic = 30;
        jump(systemTopic);
        const qsizetype messages = prompts->prompts().size();
        press("sbSystemLoad");
        ASSERT_EQ(prompts->prompts().size(), messages + 1);
        EXPECT_EQ(prompts->lastText().toStdString(), label(61)) << "the Load had no answers of its own";
    }

    rz::emu::HayesModemEmulator modem{emulator};
    std::unique_ptr<CarrierLineOf> carrierLine;

  private:
    // Dials the gateway behind the emulated modem or terminal adapter, the
    // number dialog answered as the operator fills it.
    void callThroughModem()
    {
        const bool isdn = this->isdn();
        emulator.setSerialLoginRequired(true);
        if (carrierReported() && !carrierLine)
            carrierLine = std::make_unique<CarrierLineOf>(modem);
        if (isdn)
            modem.actAsIsdnAdapter();
        ASSERT_TRUE(modem.start());
        modem.setAnswerDelay(50);
        modem.setGuardTime(100);
        rz::ModemDialogs& modems = program->modems;
        modems.modem.setGuardTimeMs(100);
        if (isdn) {
            ASSERT_TRUE(rz::isdnModemAppend(rz::isdnModemFile(appDataFolder()), emulatedIsdnAdapter("TA")));
            const QString adapter = modem.serialPath();
            rz::installModemLinks(program->connect.routine(), modems.modem, modems.windows,
                                  &program->mainWindow(),
                                  [adapter](int n) { return n == 1 ? adapter : QString(); });
        } else {
            modems.modem.setModems({{modem.serialPath(), "Test modem"}});
        }
        changeLinkSettings(program->link, [isdn](rz::CommSettings& s) {
            s.linkType = isdn ? rz::LinkIsdnModem : rz::LinkModem;
            s.modemTimeout = 20;
            s.modemName = "Test modem";
            s.isdnModemName = "TA";
        });
        modems.addNumberDialog.findChild<QLineEdit*>("ed1")->setText("5551234");
        modems.addNumberDialog.findChild<QLineEdit*>("edUser")->setText("admin");
        modems.addNumberDialog.findChild<QLineEdit*>("edPassword")->setText("s3cret");
        prompts->queueModalResult(1);
        prompts->queueAnswer(false);
        program->mainWindow().toolButton("tbConnect")->click();
    }
};

class LinkRoadTest : public LinkRoadFixture, public ::testing::WithParamInterface<LinkRoad>
{
  protected:
    LinkRoad road() const override { return GetParam(); }
};
