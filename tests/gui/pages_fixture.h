#pragma once

#include "page_lookup.h"
#include "pages/interface/pagehost.h"
#include "pages/valuedialogs/causedialog.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "pages/valuedialogs/sipaddressdialog.h"
#include "params/gatewayidentity.h"
#include "params/paramstate.h"
#include "support/emulatorlink.h"
#include "texts/labels.h"
#include "windows/shellstate.h"

#include <QList>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <type_traits>

// A page host for the page tests: the real link to a running emulator, a
// fresh parameter record, parameter files in a temporary folder, and
// recorded message boxes. Message labels read "L<number>"; every other
// label is empty, so captions show their built-in texts.
class TestPageHost : public rz::PageHost
{
  public:
    struct Message {
        QByteArray text;
        QByteArray caption;
        int flags = 0;
    };

    TestPageHost();
    ~TestPageHost() override;

    rz::Link& link() override { return gateway.link; }
    rz::ParamState& params() override { return state; }
    const rz::Labels& labels() const override { return labelTable; }
    QWidget* mainWindow() override { return &window; }
    int gatewayType() const override { return kind; }
    rz::FrequenciesDialog* frequencies() override { return &picker; }
    bool connectLink(int mode) override;
    int msgBox(const QByteArray& text, const QByteArray& caption, int flags) override;
    void showBusy(int kind) override;
    void hideBusy() override;
    // The operator presses the offered Cancel at once when cancelWhenOffered is set.
    void offerCancel(std::function<void()> cancel) override
    {
        cancelOffers.append(bool(cancel));
        if (cancel && cancelWhenOffered)
            cancel();
    }
    void showProgress(const QByteArray& line) override
    {
        progressLines.append(line);
        if (onProgress)
            onProgress(line);
    }
    bool loadProgressShown() const override { return wholeLoad; }
    void focusLoadProgress() override {}
    void showLoadProgressAgain() override {}
    QString parameterFile() const override;
    QString defaultsFile() const override;
    bool saveToFile(int mask) override;
    void loadFromFile(const QString& path, int mask) override;
    bool loginAgain(const QByteArray& answerSoFar) override;
    void reconnectAfterRestart() override;
    void showResetWait(bool shown) override { resetWaitShown.append(shown); }
    rz::CauseDialog& causeDialog() override { return causeWindow; }
    rz::SipAddressDialog& sipAddressDialog() override { return sipAddressWindow; }
    rz::DayCodeDialog& dayCodeDialog() override { return dayCodeWindow; }
    // Runs the next queued answer on the dialog; Rejected when none is queued.
    int execDialog(QDialog& dialog) override;

    bool connectTelnet();
    bool connectSerial();
    // Drops the Telnet link from our side the moment the page shows `line`
    // on the progress line: every later write of the run comes out short.
    void dropLinkOnProgress(const QByteArray& line);
    QString path(const QString& name) const { return folder.filePath(name); }
    // The registers as the emulator holds them now.
    QByteArray reg(const QByteArray& name) const;
    // Sets registers; the value "<none>" removes one.
    void setRegisters(const QList<QPair<QByteArray, QByteArray>>& registers);
    // The commands the emulator received that begin with `prefix`.
    QList<QByteArray> sentWith(const QByteArray& prefix) const;
    QByteArray lastMessage() const { return messages.isEmpty() ? QByteArray() : messages.back().text; }

    EmulatorLink gateway;
    rz::ParamState state;
    rz::GatewayIdentity identity;
    rz::Labels labelTable;
    QWidget window;
    QTemporaryDir folder;
    rz::FrequenciesDialog picker;

    int kind = rz::KindZQ;
    bool wholeLoad = false; // the load progress window of a whole-configuration load shows
    int connectCalls = 0;
    bool connectSucceeds = true;
    QList<Message> messages;
    std::deque<int> nextButtons; // answers of the next message boxes (OK when empty)
    QList<int> busyKinds;
    bool busyShown = false;
    bool windowDisabledWhileBusy = false;
    QList<QByteArray> progressLines;
    std::function<void(const QByteArray&)> onProgress; // runs on each progress line
    QList<bool> resetWaitShown;
    QList<bool> cancelOffers; // true: offered, false: taken away
    bool cancelWhenOffered = false;
    int reconnects = 0;

    rz::ShellState shellState;
    rz::CauseDialog causeWindow;
    rz::SipAddressDialog sipAddressWindow{shellState};
    rz::DayCodeDialog dayCodeWindow{shellState};
    // Each fills in the dialog as the operator would and returns the result.
    std::deque<std::function<int(QDialog&)>> dialogAnswers;
    int dialogsShown = 0;
};

// A label text as the host's table has it.
QByteArray L(int number);

// A page on its own test host, its controls found by name.
template <typename Page> class PageTest : public ::testing::Test, public PageLookup
{
  public:
    PageTest() : PageLookup(page) {}

    TestPageHost host;
    Page page{host};
};

// The first `count` rows of a table, each made by `row` from its index.
template <typename Row> QList<Row> rowsOf(int count, Row (*row)(int))
{
    QList<Row> rows;
    for (int i = 0; i < count; ++i)
        rows.append(row(i));
    return rows;
}

// A load against registers set beforehand: the section lines it leaves and
// what the fixture `F` then shows.
template <typename F> struct RegisterLoadCase {
    const char* name;
    QList<QPair<QByteArray, QByteArray>> registers; // value "<none>" removes the register
    QByteArray errors;
    std::function<void(F&)> check;
};
template <typename F> void PrintTo(const RegisterLoadCase<F>& c, std::ostream* os)
{
    *os << c.name;
}

// Sets the case's registers, connects over Telnet and runs `load`, which
// must succeed; then the section lines and the case's own checks.
template <typename F, typename Load>
void runLoadCase(std::type_identity_t<F>& fixture, const RegisterLoadCase<F>& c, Load load)
{
    fixture.host.setRegisters(c.registers);
    ASSERT_TRUE(fixture.host.connectTelnet());
    EXPECT_TRUE(load());
    EXPECT_EQ(fixture.host.state.sectionErrors, c.errors);
    c.check(fixture);
}

// A value the page's check refuses before anything is sent or written.
struct RefusedValue {
    const char* name;
    const char* field;
    QString text;
    QByteArray problem; // the lines after label 204
};
inline void PrintTo(const RefusedValue& c, std::ostream* os)
{
    *os << c.name;
}

// Types the refused value into its field and presses both save buttons:
// each press shows the check's message, the field turns red, and neither
// the gateway nor the parameter file gets anything.
void expectRefusedByBothSaves(TestPageHost& host, const PageLookup& page, const RefusedValue& c,
                              const char* saveButton, const char* saveFileButton);

// Names a parametrised case after its `name` member.
struct CaseName {
    template <typename Info> std::string operator()(const Info& info) const { return info.param.name; }
};
