// The window's close asked while an entry step reads an answer the gateway
// pauses in, in the program's own event loop as main() runs it, with the
// message boxes the operator sees and answers. Answered No, the close ends
// the entry and the program: the event loop returns, the link is closed,
// no worker runs on and the port is free for the next start. Answered
// Cancel, the window stays and the entry ends with its page on show (the
// close's Disconnect came before its question, as it always has); a later
// close still ends the program.

#include "emulator/faultrule.h"
#include "entry_steps.h"
#include "linkroad_acts_fixture.h"
#include "platform/serialport.h"
#include "shell/programrun.h"
#include "shell/workerregistry.h"
#include "windows/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

using namespace rz;

namespace
{

constexpr int kSaveChangesQuestion = 456;
// The gateway's pause inside its answer: on every link the entry reads on
// for it all the while.
constexpr int kAnswerPauseMs = 6000;
// Far longer than a close and the end of the entry take, however busy the
// machine; the loop left running is ended with its own code.
constexpr int kRunBoundMs = 60000;
constexpr int kLoopLeftRunning = 77;

struct CloseRow {
    int step;
    // The answer to the close's question.
    int answer;
    LinkRoad road;
};

std::string closeRowText(const CloseRow& row)
{
    return std::string(entrySteps[row.step].name) +
           (row.answer == id::Cancel ? "_Cancelled_" : "_AnsweredNo_") + linkRoadText(row.road);
}

void PrintTo(const CloseRow& row, std::ostream* os)
{
    *os << closeRowText(row);
}

// How many descriptors of this process hold `device` open.
int descriptorsOn(const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

class CloseDuringEntryTest : public LinkRoadActsFixture, public ::testing::WithParamInterface<CloseRow>
{
  protected:
    LinkRoad road() const override { return GetParam().road; }
    const EntryStep& step() const { return entrySteps[GetParam().step]; }
    MainWindow& main() { return program->mainWindow(); }
    // The serial port the link takes on the road; none over Telnet.
    QString port() const
    {
        switch (road()) {
        case LinkRoad::Serial:
            return emulator.serialPath();
        case LinkRoad::Telnet:
            return {};
        default:
            return modem.serialPath();
        }
    }
    // Answers the message boxes on show as the operator does: the close's
    // question with `closeAnswer()`, any other box with its only button.
    void answerBoxes()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible())
                continue;
            said << box->text();
            if (box->text() == toUi(program->label(kSaveChangesQuestion))) {
                ++questions;
                box->button(closeAnswer() == id::Cancel ? QMessageBox::Cancel : QMessageBox::No)->click();
            } else {
                box->buttons().constFirst()->click();
            }
        }
    }
    // The first question takes the row's answer; a later one is answered No.
    int closeAnswer() const { return questions == 1 ? GetParam().answer : id::No; }

    QStringList said;
    int questions = 0;
};

TEST_P(CloseDuringEntryTest, TheCloseEndsTheProgramUnlessCancelled)
{
    const bool cancelled = GetParam().answer == id::Cancel;
    const QString device = port();
    const int heldBefore = device.isEmpty() ? 0 : descriptorsOn(device);
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    show(505);
    ASSERT_TRUE(until([&] { return !program->link.readingOff(); }));
    emu::FaultRule late;
    late.kind = emu::FaultKind::Slow;
    late.pattern = emu::CommandPattern::exact(step().late);
    late.pauseMs = kAnswerPauseMs;
    gateway().addFault(late);
    gateway().clearReceived();
    // A change, so that the close asks whether to save it.
    edit("edSystemPin", "4321");

    // From here the boxes are the real ones, each in its own modal loop.
    PromptScript::instance().stop();
    const auto scriptAgain = qScopeGuard([] { PromptScript::instance().start(); });
    QGuiApplication::setQuitOnLastWindowClosed(true);
    const auto quitFlagBack = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(false); });

    // The boxes are answered from their own loops, the close from the entry's wait.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] { answerBoxes(); });
    boxes.start(10);
    bool closedDuringEntry = false;
    bool enteredAfterCancel = false;
    QTimer operatorActs;
    QObject::connect(&operatorActs, &QTimer::timeout, [&] {
        // The entry reads the answer the gateway has begun.
        const bool waiting = main().navigator().running() &&
                             gateway().receivedCommands().contains(step().late) && program->link.inExchange();
        if (questions == 0 && waiting) {
            main().action("mClose")->trigger();
            closedDuringEntry = questions == 1;
        } else if (questions == 1 && cancelled && !main().navigator().running()) {
            enteredAfterCancel = main().isVisible() && program->shell.state().currentTopic == step().topic &&
                                 main().page(step().topic)->isVisible();
            main().action("mClose")->trigger();
        }
    });
    operatorActs.start(10);
    QTimer::singleShot(0, &main(), [&] { show(step().topic); });
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(kLoopLeftRunning); });
    bound.start(kRunBoundMs);

    EXPECT_EQ(runProgram(*program), 0) << "the program's event loop ran on after the close";
    bound.stop();
    operatorActs.stop();
    boxes.stop();

    EXPECT_TRUE(closedDuringEntry) << "the close was not asked during the entry";
    EXPECT_EQ(questions, cancelled ? 2 : 1) << said.join(" | ").toStdString();
    if (cancelled) {
        EXPECT_TRUE(enteredAfterCancel) << "the entry did not end with its page on show";
    }
    EXPECT_FALSE(main().isVisible());
    EXPECT_FALSE(program->link.record().connected);
    EXPECT_EQ(program->shell.workers().count(), 0);
    if (!device.isEmpty()) {
        EXPECT_EQ(descriptorsOn(device), heldBefore) << "the port is still held";
        SerialPort next;
        EXPECT_TRUE(next.open(device, 9600)) << next.errorString().toStdString();
    }
    if (road() == LinkRoad::DialUp || road() == LinkRoad::Isdn) {
        EXPECT_TRUE(until([&] { return !modem.online(); })) << "the call goes on";
    }
}

std::vector<CloseRow> closeRows()
{
    std::vector<CloseRow> rows;
    for (LinkRoad road : {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn})
        for (int step = 0; step < int(std::size(entrySteps)); ++step)
            rows.push_back({step, id::No, road});
    for (LinkRoad road : {LinkRoad::Serial, LinkRoad::Telnet})
        rows.push_back({0, id::Cancel, road});
    return rows;
}

std::string closeRowName(const ::testing::TestParamInfo<CloseRow>& info)
{
    return closeRowText(info.param);
}

INSTANTIATE_TEST_SUITE_P(Roads, CloseDuringEntryTest, ::testing::ValuesIn(closeRows()), closeRowName);

} // namespace
