// A topic chosen while an entry step talks to the gateway waits for that
// step, on the link it was chosen on. A road that ends that link meanwhile
// drops it: the Disconnect, the close answered No to its save question, the
// far end's end, and a connect to another gateway after a Disconnect. No
// entry of the chosen topic runs afterwards (it would connect again: ask
// for an address, search the serial line, dial), no dialog opens, nothing
// more reaches the gateway or the modem, at most one page is on show and
// the tree shows no topic that is not.

#include "emulator/faultrule.h"
#include "entry_steps.h"
#include "linkroad_acts_fixture.h"
#include "monitor/actualcallspage.h"
#include "monitor/core/diagpoller.h"
#include "monitor/diagnosticspage.h"
#include "shell/topictree.h"
#include "windows/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

using namespace rz;

namespace
{

// Label numbers of the texts that may be said on the way.
constexpr int kCommunicationFailed = 56;
constexpr int kSaveChangesQuestion = 456;
constexpr int kHungUp = 1173;
// Far longer than any act takes: the entry waits for it all the while.
constexpr int kLateAnswerMs = 6000;

class HeldChoiceTest;

// Of each entry step (entrySteps, in their order), a topic whose entry
// talks to the gateway, chosen meanwhile: Diagnostic calls connects, wakes
// and polls; Buffer state connects, wakes and asks AT!Q.
constexpr int kChosenMeanwhile[] = {26, 494, 26, 26, 494};
static_assert(std::size(kChosenMeanwhile) == std::size(entrySteps));

struct EntryStepRow {
    const char* name;
    int topic;
    // The command whose answer comes late: the entry waits for it.
    QByteArray late;
    int chosen;
};

EntryStepRow entryStepRow(int step)
{
    const EntryStep& entry = entrySteps[step];
    return {entry.name, entry.topic, entry.late, kChosenMeanwhile[step]};
}

struct LinkEndRow {
    const char* name;
    // Ends the link while the entry waits for the late answer.
    void (*end)(HeldChoiceTest&);
    // What follows once the entry no longer holds the link (still inside
    // the running switch); none for most. The late answer is then the
    // wake's, which every entry follows with a pause of its own.
    void (*afterwards)(HeldChoiceTest&);
    bool closesTheWindow;
    std::vector<LinkRoad> roads;
};

using HeldChoiceCase = std::tuple<int, int, LinkRoad>;

class HeldChoiceTest : public LinkRoadActsFixture, public ::testing::WithParamInterface<HeldChoiceCase>
{
  public:
    LinkRoad road() const override { return std::get<2>(GetParam()); }
    EntryStepRow entry() const { return entryStepRow(std::get<0>(GetParam())); }
    const LinkEndRow& linkEnd() const;

    MainWindow& main() { return program->mainWindow(); }
    void endFromFarEnd() { farEndEnds(); }
    void disconnectByMenu() { main().action("mDisconnect")->trigger(); }
    void closeAnsweredNo()
    {
        // A change, so that the close asks whether to save it.
        edit("edSystemPin", "4321");
        prompts->queueButton(id::No);
        const qsizetype before = prompts->prompts().size();
        closed = main().close();
        bool asked = false;
        for (const PromptScript::Prompt& p : prompts->prompts().mid(before))
            asked = asked || p.text == toUi(program->label(kSaveChangesQuestion));
        EXPECT_TRUE(asked) << "the close did not ask to save";
    }
    // Another gateway, over the same kind of link as the first.
    void connectToTheOtherGateway()
    {
        if (telnet()) {
            connectOverTelnet(&other);
        } else {
            changeLinkSettings(program->link, [&](CommSettings& s) {
                s.linkType = LinkSerial;
                s.portName.clear();
                s.searchPorts = {other.serialPath()};
            });
            prompts->queueAnswer(false);
            main().toolButton("tbConnect")->click();
        }
        connectedToOther = program->link.record().connected;
    }

    emu::GatewayEmulator other;
    bool closed = false;
    bool connectedToOther = false;

  protected:
    void SetUp() override
    {
        LinkRoadActsFixture::SetUp();
        other.setCredentials("admin", "s3cret");
        ASSERT_TRUE(other.start());
        main().show();
        main().activateWindow();
    }
    void TearDown() override
    {
        LinkRoadActsFixture::TearDown();
        other.stop();
    }
    QTreeWidgetItem* treeNode(int topic)
    {
        for (QTreeWidgetItem* node : main().topicTree()->nodes())
            if (TopicTree::identity(node) == topic)
                return node;
        return nullptr;
    }
    // Every text said since `from`, as label numbers; -1 for another text.
    QList<int> saidSince(qsizetype from, QList<PromptScript::Prompt::Kind>& kinds)
    {
        QList<int> said;
        const QList<PromptScript::Prompt>& all = prompts->prompts();
        for (qsizetype i = from; i < all.size(); ++i) {
            kinds << all[i].kind;
            int label = -1;
            for (int known : {kCommunicationFailed, kSaveChangesQuestion, kHungUp})
                if (all[i].text == toUi(program->label(known)))
                    label = known;
            said << label;
        }
        return said;
    }
};

const LinkEndRow kLinkEnds[] = {
    {"Disconnect",
     [](HeldChoiceTest& t) { t.disconnectByMenu(); },
     nullptr,
     false,
     {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn}},
    {"CloseAnsweredNo",
     [](HeldChoiceTest& t) { t.closeAnsweredNo(); },
     nullptr,
     true,
     {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp}},
    {"FarEndEnds",
     [](HeldChoiceTest& t) { t.endFromFarEnd(); },
     nullptr,
     false,
     {LinkRoad::Serial, LinkRoad::Telnet, LinkRoad::DialUp, LinkRoad::Isdn}},
    {"ConnectToAnotherGateway",
     [](HeldChoiceTest& t) { t.disconnectByMenu(); },
     [](HeldChoiceTest& t) { t.connectToTheOtherGateway(); },
     false,
     {LinkRoad::Serial, LinkRoad::Telnet}},
};

const LinkEndRow& HeldChoiceTest::linkEnd() const
{
    return kLinkEnds[std::get<1>(GetParam())];
}

TEST_P(HeldChoiceTest, TheChoiceDiesWithItsLink)
{
    const EntryStepRow step = entry();
    const LinkEndRow& end = linkEnd();
    connectByRoad();
    ASSERT_FALSE(HasFatalFailure());
    show(505);
    // The connect's last answer is read before the entry begins.
    ASSERT_TRUE(until([&] { return !program->link.readingOff(); }));
    const QByteArray lateCommand = end.afterwards ? QByteArray("at") : step.late;
    emu::FaultRule late;
    late.kind = emu::FaultKind::Late;
    late.pattern = emu::CommandPattern::exact(lateCommand);
    late.pauseMs = kLateAnswerMs;
    gateway().addFault(late);
    gateway().clearReceived();

    bool chosenMeanwhile = false;
    bool ended = false;
    bool finished = false;
    qsizetype promptsAtEnd = 0;
    QByteArray gatewayAtEnd;
    QList<QByteArray> modemAtEnd;
    QList<QByteArray> otherAtEnd;
    QStringList dialogs;
    QTimer dialogWatch;
    QObject::connect(&dialogWatch, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            if (dialog && dialog->isVisible()) {
                dialogs << dialog->objectName() + " " + dialog->metaObject()->className();
                dialog->reject();
            }
        }
    });
    const auto takeStock = [&] {
        finished = true;
        promptsAtEnd = prompts->prompts().size();
        gatewayAtEnd = gateway().receivedBytes();
        modemAtEnd = modem.commands();
        otherAtEnd = other.receivedCommands();
        dialogWatch.start(10);
    };
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ended) {
            if (!main().navigator().running() || !gateway().receivedCommands().contains(lateCommand))
                return;
            ended = true;
            show(step.chosen);
            chosenMeanwhile = main().navigator().running();
            end.end(*this);
            if (!end.afterwards)
                takeStock();
        } else if (!finished && main().navigator().running() && !program->link.inExchange()) {
            end.afterwards(*this);
            takeStock();
        }
    });
    watch.start(5);
    show(step.topic);
    watch.stop();
    ASSERT_TRUE(ended) << "the entry never waited for " << lateCommand.constData();
    ASSERT_TRUE(chosenMeanwhile) << "the choice came after the entry";
    ASSERT_TRUE(finished) << "the entry ended before the act was over";
    if (end.afterwards) {
        ASSERT_TRUE(connectedToOther);
    }
    EXPECT_EQ(closed, end.closesTheWindow);

    // The chosen topic was never entered: the entry's page alone, or none,
    // and the tree shows the entry's topic.
    EXPECT_FALSE(main().navigator().running());
    EXPECT_NE(program->shell.state().currentTopic, step.chosen);
    EXPECT_TRUE(main().page(step.chosen)->isHidden());
    const QStringList shown = rz::testing::shownPages(main());
    EXPECT_LE(shown.size(), 1) << shown.join(", ").toStdString();
    for (const QString& page : shown)
        EXPECT_EQ(page, main().page(step.topic)->objectName());
    EXPECT_EQ(main().topicTree()->selectedNode(), treeNode(step.topic))
        << "the tree shows a topic that is not on show";
    EXPECT_FALSE(program->monitor.streamRunning());
    if (step.topic != ActualCallsPage::description.topic) {
        EXPECT_FALSE(child<ActualCallsPage>("pActual")->tActual()->isActive());
    }
    if (step.topic != DiagnosticsPage::description.topic) {
        EXPECT_FALSE(child<DiagnosticsPage>("pDiag")->poller().isRunning());
    }

    // Nothing more went to either gateway or the modem, no dialog opened,
    // and nothing was said but the entry's failure, the far end's hang-up
    // and the close's question.
    QCoreApplication::processEvents();
    dialogWatch.stop();
    EXPECT_EQ(dialogs.join(" | ").toStdString(), "");
    EXPECT_EQ(gateway().receivedBytes().mid(gatewayAtEnd.size()).toStdString(), "");
    EXPECT_EQ(modem.commands().mid(modemAtEnd.size()).join(" | ").toStdString(), "");
    // On the other gateway the entry's own steps may go on; the chosen
    // topic's would begin with its wake.
    EXPECT_FALSE(other.receivedCommands().mid(otherAtEnd.size()).contains("at"))
        << other.receivedCommands().mid(otherAtEnd.size()).join(" | ").toStdString();
    QList<PromptScript::Prompt::Kind> kinds;
    const QList<int> said = saidSince(promptsAtEnd, kinds);
    EXPECT_FALSE(said.contains(-1)) << "said: " << prompts->lastText().toStdString();
    EXPECT_EQ(kinds.count(PromptScript::Prompt::Dialog), 0);
    EXPECT_EQ(kinds.count(PromptScript::Prompt::Question), 0);
    EXPECT_LE(said.count(kCommunicationFailed), 1);
}

std::vector<HeldChoiceCase> heldChoiceCases()
{
    std::vector<HeldChoiceCase> cases;
    for (int end = 0; end < int(std::size(kLinkEnds)); ++end)
        for (LinkRoad road : kLinkEnds[end].roads)
            for (int step = 0; step < int(std::size(entrySteps)); ++step)
                cases.emplace_back(step, end, road);
    return cases;
}

std::string heldChoiceName(const ::testing::TestParamInfo<HeldChoiceCase>& info)
{
    const auto& [step, end, road] = info.param;
    return std::string(entrySteps[step].name) + "_" + kLinkEnds[end].name + "_" + linkRoadText(road);
}

INSTANTIATE_TEST_SUITE_P(Roads, HeldChoiceTest, ::testing::ValuesIn(heldChoiceCases()), heldChoiceName);

} // namespace
