/*
 * Checks how the main window moves between topics. A choice in the tree, the glossary, a menu, a
 * tool button or a direct jump reaches the navigator, which runs the leave work, then the entry
 * work of the chosen topic, and then shows one page or none. The cases put their own callbacks
 * into the navigator, before the choice that should run them, and read back the title, the current
 * topic, the shown pages and the selected node. Topics go by number and nodes by their place in
 * the tree: node 19 is topic 30.
 */
#include "shell/pagearea.h"
#include "shell/shellhooks.h"
#include "shell/topics.h"
#include "shell/topictree.h"
#include "shell_fixture.h"

#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace rz;
using namespace rz::testing;

namespace
{

class NavigationTest : public ShellTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first and start() after it; main() can be used only once start()
        // has made the shell.
        ShellTest::SetUp();
        start();
    }
    MainWindow& main() { return shell->mainWindow(); }
    QString title() { return main().findChild<QLabel*>("lbMain")->text(); }
    int currentTopic() { return shell->state().currentTopic; }
    // The index counts the whole tree, groups included: the first group is 0 with children 1 to
    // 17, the second 18 with 19 to 29, the third 30 with 31 and 32. A topic put in between shifts
    // every later index used in the cases.
    QTreeWidgetItem* node(int index) { return main().topicTree()->nodes().at(index); }
    // The qualified name is needed, as the member hides the free function of the same name inside
    // the class.
    QStringList shownPages() { return rz::testing::shownPages(main()); }
    void clickNode(TopicTree* tree, QTreeWidgetItem* item)
    {
        // visualItemRect() answers in viewport coordinates, so the click goes to the viewport.
        // Scrolling first brings the item into the visible part.
        tree->scrollToItem(item);
        const QRect rect = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

TEST_F(NavigationTest, TreeAndGlossaryHoldEveryTopic)
{
    const QList<QTreeWidgetItem*> nodes = main().topicTree()->nodes();
    // Three groups with 17, 11 and 2 children make 33 nodes. The size is asserted because the
    // lines below index into the list.
    ASSERT_EQ(nodes.size(), 33);
    EXPECT_EQ(main().topicTree()->topLevelItemCount(), 3);
    EXPECT_EQ(main().topicTree()->topLevelItem(0)->childCount(), 17);
    EXPECT_EQ(main().topicTree()->topLevelItem(1)->childCount(), 11);
    EXPECT_EQ(main().topicTree()->topLevelItem(2)->childCount(), 2);
    EXPECT_EQ(nodes[17]->text(0), "Show dynamic CLIP routing table...");
    EXPECT_EQ(nodes[22]->text(0), "ISDN port modes");
    EXPECT_EQ(TopicTree::image(nodes[0]), ImageGroupClosed);
    EXPECT_EQ(TopicTree::image(nodes[5]), ImageGatewayTopicDisconnected);
    EXPECT_EQ(TopicTree::image(nodes[19]), ImageTopic);

    TopicTree* glossary = main().glossary();
    ASSERT_EQ(glossary->topLevelItemCount(), 30);
    QStringList texts;
    for (int i = 0; i < 30; ++i)
        texts << glossary->topLevelItem(i)->text(0);
    QStringList sorted = texts;
    // The expected order comes from a sorted copy, so the check follows the collation of the
    // locale in use instead of a fixed list.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
    EXPECT_EQ(texts, sorted);
    EXPECT_TRUE(texts.contains("Actual calls..."));
    EXPECT_FALSE(texts.contains("Reset"));
}

TEST_F(NavigationTest, ChoosingATopicShowsOnlyItsPage)
{
    // The cases share one window, so each also shows that the page of the case before is hidden
    // again. Groups (0 and 18) and node 31 clear the title and the topic as well.
    const struct {
        int node;
        QString title;
        int topic;
        QStringList pages;
    } cases[] = {
        {19, "System parametres", 30, {"pSystem"}},
        {11, "Actual calls", 235, {"pActual"}},
        {5, "Terminal", 21, {"mTerminal"}},
        {22, "ISDN port modes", 814, {"pPortModes"}},
        {0, "", -1, {}},
        {18, "", -1, {}},
        {31, "", -1, {}},
    };
    for (const auto& c : cases) {
        main().topicTree()->setCurrentItem(node(c.node));
        EXPECT_EQ(title(), c.title) << c.node;
        EXPECT_EQ(currentTopic(), c.topic) << c.node;
        EXPECT_EQ(shownPages(), c.pages) << c.node;
    }
}

TEST_F(NavigationTest, MenuToolbarAndGlossaryReachTheSameTopic)
{
    main().action("mStat")->trigger();
    EXPECT_EQ(shownPages(), QStringList{"pStatistics"});
    EXPECT_EQ(main().topicTree()->selectedNode(), node(8));

    main().toolButton("tbTerminal")->click();
    EXPECT_EQ(shownPages(), QStringList{"mTerminal"});
    EXPECT_EQ(main().topicTree()->selectedNode(), node(5));

    TopicTree* glossary = main().glossary();
    const QList<QTreeWidgetItem*> found = glossary->findItems("LCR table", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    glossary->setCurrentItem(found[0]);
    EXPECT_EQ(shownPages(), QStringList{"pLcr"});
    EXPECT_EQ(currentTopic(), 37);
    EXPECT_EQ(main().topicTree()->selectedNode(), node(28));
}

TEST_F(NavigationTest, EachChoiceRunsTheSwitchOnce)
{
    // Node 12 is topic 494. A mouse click both changes the selection and clicks the item, and the
    // count shows that the switch still runs once for it.
    int entries = 0;
    main().navigator().setEnterWork(494, [&entries] {
        ++entries;
        return TopicNavigator::Entry::ShowPage;
    });
    TopicTree* tree = main().topicTree();
    tree->expandItem(tree->topLevelItem(0));
    clickNode(tree, node(12));
    EXPECT_EQ(entries, 1);
    // A click on the topic on show enters it again.
    clickNode(tree, node(12));
    EXPECT_EQ(entries, 2);
    main().action("mBuffer")->trigger();
    EXPECT_EQ(entries, 3);
    // Moving by keyboard enters the next topic once.
    tree->setFocus();
    // Node 13 is topic 505, which has no counting callback, so the count stays at 3 while
    // selection and topic move on.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(main().topicTree()->selectedNode(), node(13));
    EXPECT_EQ(currentTopic(), 505);
    EXPECT_EQ(entries, 3);
}

TEST_F(NavigationTest, EnterOpensAClosedGroupWithEverythingBelow)
{
    TopicTree* tree = main().topicTree();
    tree->setCurrentItem(node(18));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(node(18)->isExpanded());
    EXPECT_EQ(TopicTree::image(node(18)), ImageGroupOpen);
    tree->collapseItem(node(18));
    EXPECT_EQ(TopicTree::image(node(18)), ImageGroupClosed);
}

TEST_F(NavigationTest, EmptyOrRepeatedTopicLabelsLeaveEveryPageReachable)
{
    // Labels 30 and 31 get the same text and 32 gets none. The tree falls back to the built-in
    // text for the empty one, but the title does not. Nodes 19 and 20 still lead to different
    // pages, so a topic must not be looked up by its label.
    QMap<int, QByteArray> english{{30, "Same"}, {31, "Same"}, {32, ""}};
    writeLanguageFile(programFolder + "languages.ini", 903, {}, english);
    main().switchLanguage(1);
    EXPECT_EQ(node(19)->text(0), "Same");
    EXPECT_EQ(node(23)->text(0), "GSM basic parametres");

    main().topicTree()->setCurrentItem(node(19));
    EXPECT_EQ(shownPages(), QStringList{"pSystem"});
    main().topicTree()->setCurrentItem(node(20));
    EXPECT_EQ(shownPages(), QStringList{"pEthernet"});
    main().topicTree()->setCurrentItem(node(23));
    EXPECT_EQ(shownPages(), QStringList{"pBasic"});
    EXPECT_EQ(currentTopic(), 32);
    EXPECT_EQ(title(), "");
}

TEST_F(NavigationTest, RegisteredPagesTakeThePlaceOfTheEmptyOnes)
{
    auto* system = new QLabel("system page");
    system->setObjectName("pSystem");
    // Registering replaces the page topic 30 had and leaves the new one hidden until the topic is
    // chosen.
    main().registerPage(30, system);
    EXPECT_EQ(main().page(30), system);
    EXPECT_TRUE(system->isHidden());
    auto* extensions = new QWidget;
    extensions->setObjectName("pExt");
    // A page added without a topic belongs to no node, so a walk over all 33 must not bring it up.
    main().addPage(extensions);
    for (int n = 0; n < 33; ++n) {
        main().topicTree()->setCurrentItem(node(n));
        EXPECT_TRUE(extensions->isHidden()) << n;
    }
    main().jumpToTopic(30);
    EXPECT_FALSE(system->isHidden());
}

TEST_F(NavigationTest, TopicWorkRunsInTheFixedOrder)
{
    TopicNavigator& navigator = main().navigator();
    QStringList calls;
    navigator.addPrologue([&calls] { calls << "console stop"; }, EndsWork::never());
    // 548 is registered before 20, yet 20 runs first: the navigator's own order decides, not that
    // of registration. Both run although neither topic was in front, so leave work must cope with
    // having nothing to leave.
    navigator.addLeaveWork(
        548,
        [&calls] {
            calls << "test-call stop";
            return true;
        },
        EndsWork::never());
    navigator.addLeaveWork(
        20,
        [&calls] {
            calls << "tracing stop";
            return true;
        },
        EndsWork::never());
    navigator.setEnterWork(26, [&calls] {
        calls << "diagnostics";
        return TopicNavigator::Entry::KeepHidden;
    });
    main().jumpToTopic(26);
    // Every topic left is left before the chosen one talks to the gateway,
    // wherever it stands in the order.
    EXPECT_EQ(calls, QStringList({"console stop", "tracing stop", "test-call stop", "diagnostics"}));
    // No link: the title is set, the page stays hidden.
    EXPECT_EQ(currentTopic(), 26);
    EXPECT_EQ(shownPages(), QStringList{});
}

TEST_F(NavigationTest, AFailedStepEndsTheSwitchThere)
{
    main().jumpToTopic(685);
    EXPECT_EQ(shownPages(), QStringList{"pCommands"});
    // The step reads the flag through a reference, so clearing it later lets the same step
    // succeed. After the failure the topic is -1 with the old page still on show, and the next
    // jump needs no repair before it.
    bool failTestCallStop = true;
    main().navigator().addLeaveWork(
        548, [&failTestCallStop] { return !failTestCallStop; }, EndsWork::never());
    main().jumpToTopic(30);
    // The switch ended at the test-call step, before the chosen topic was
    // entered: the console page, later in the order, kept its visibility and
    // no second page came up beside it.
    EXPECT_EQ(shownPages(), QStringList({"pCommands"}));
    EXPECT_EQ(currentTopic(), -1);
    failTestCallStop = false;
    main().jumpToTopic(30);
    EXPECT_EQ(shownPages(), QStringList{"pSystem"});
}

// An entry step that waits for the gateway lets the window take input: a
// choice made meanwhile runs once the running switch has ended, only the
// last of several, and a road that must not wait is declined. No page
// but the chosen one is on show while its entry runs.
TEST_F(NavigationTest, AChoiceMadeDuringAnEntryRunsAfterIt)
{
    main().jumpToTopic(685);
    QMap<int, int> entries;
    // A key appears in the map on its first count, so the final comparison also proves that topic
    // 30 was never entered.
    for (int topic : {30, 36})
        main().navigator().setEnterWork(topic, [&entries, topic] {
            ++entries[topic];
            return TopicNavigator::Entry::ShowPage;
        });
    QStringList shownDuringEntry;
    QString titleDuringEntry;
    bool declined = false;
    main().navigator().setEnterWork(494, [&] {
        ++entries[494];
        shownDuringEntry = shownPages();
        titleDuringEntry = title();
        // Three choices are made while 494 is being entered: topic 30 (node 19) is held, 36 takes
        // its place, and 31 is refused at once with a false result.
        main().topicTree()->setCurrentItem(node(19));
        main().jumpToTopic(36);
        declined = !main().jumpToTopicUnlessSwitching(31);
        // Still the running switch's page, under its own title.
        EXPECT_EQ(currentTopic(), 494);
        EXPECT_EQ(title(), "Buffer state...");
        return TopicNavigator::Entry::ShowPage;
    });
    main().jumpToTopic(494);
    // The console's page, later in the order, is hidden before the entry.
    EXPECT_EQ(shownDuringEntry, QStringList{});
    EXPECT_EQ(titleDuringEntry, "Buffer state...");
    EXPECT_TRUE(declined);
    EXPECT_EQ(entries, (QMap<int, int>{{494, 1}, {36, 1}}));
    EXPECT_EQ(shownPages(), QStringList{"pNet"});
    EXPECT_EQ(currentTopic(), 36);
    EXPECT_EQ(title(), "Network list");
    EXPECT_EQ(main().topicTree()->selectedNode(), node(27));
    EXPECT_FALSE(main().navigator().running());
}

// A choice held while the link it was made on ends, or while the window
// closes, is never entered; the tree shows the topic on show again. One
// held on the same link still runs.
TEST_F(NavigationTest, AChoiceHeldBeyondItsLinkIsDropped)
{
    // A new number marks the end of the link. A choice held at 7 runs while the hook still gives 7
    // and is dropped once it gives 8.
    quint64 link = 7;
    shell->hooks().linkGeneration = [&link] { return link; };
    // The window closes in the last case, so no round has to start from a closed window.
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        bool entered;
    } cases[] = {
        {"the same link", [] {}, true},
        {"the link ended", [&link] { ++link; }, false},
        {"the window closed", [this] { EXPECT_TRUE(main().close()); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main().jumpToTopic(30);
        int chosenEntries = 0;
        // Set again in each round, as the counter it captures lives for one round only.
        main().navigator().setEnterWork(36, [&chosenEntries] {
            ++chosenEntries;
            return TopicNavigator::Entry::ShowPage;
        });
        main().navigator().setEnterWork(494, [&] {
            main().jumpToTopic(36);
            c.meanwhile();
            return TopicNavigator::Entry::ShowPage;
        });
        main().jumpToTopic(494);
        EXPECT_FALSE(main().navigator().running());
        EXPECT_EQ(chosenEntries, c.entered ? 1 : 0);
        EXPECT_EQ(shownPages(), QStringList{c.entered ? "pNet" : "pBuffer"});
        EXPECT_EQ(currentTopic(), c.entered ? 36 : 494);
        EXPECT_EQ(main().topicTree()->selectedNode(), node(c.entered ? 27 : 12));
    }
}

// Whether leaving would end work is asked of the page in front only: work
// that goes on behind another page is not ended by leaving that one.
TEST_F(NavigationTest, ALeaveCheckAnswersWhileItsPageIsInFront)
{
    // The check reads the flag at the moment it is asked, so the answer can change while the page
    // stays on show.
    bool voiceWorks = false;
    main().navigator().addLeaveWork(
        25, [] { return true; }, EndsWork([&voiceWorks] { return voiceWorks; }));
    main().jumpToTopic(25);
    voiceWorks = true;
    // Going from 25 to 30 leaves the page in front, while going from 25 to 25 leaves nothing, so
    // the same flag gives true and then false.
    EXPECT_TRUE(main().navigator().wouldEndWork(30));
    EXPECT_FALSE(main().navigator().wouldEndWork(25));
    main().jumpToTopic(22);
    EXPECT_FALSE(main().navigator().wouldEndWork(30));
    main().jumpToTopic(25);
    EXPECT_TRUE(main().navigator().wouldEndWork(30));
    // A group shows no page: nothing is in front.
    main().topicTree()->setCurrentItem(node(18));
    EXPECT_FALSE(main().navigator().wouldEndWork(30));
}

TEST_F(NavigationTest, ResetTopicsRunTheirWorkWithoutATitle)
{
    // The callback returns ShowPage, yet topic 41 ends with no page and topic -1. Topic 30 is
    // opened first so that there is a page and a title to clear.
    int resets = 0;
    main().navigator().setEnterWork(41, [&resets] {
        ++resets;
        return TopicNavigator::Entry::ShowPage;
    });
    main().jumpToTopic(30);
    main().topicTree()->setCurrentItem(node(31));
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(currentTopic(), -1);
    EXPECT_EQ(title(), "");
    EXPECT_EQ(shownPages(), QStringList{});
}

TEST_F(NavigationTest, LeavingTheTerminalGivesTheLoadAndSaveCommandsBack)
{
    // The four commands are switched off by hand to have something to give back. Entering the
    // terminal, topic 21, does not bring the load button back; moving on to 24 enables all four.
    for (const char* name : {"tbLoadGate", "tbSaveGate"})
        main().toolButton(name)->setEnabled(false);
    for (const char* name : {"mLoad", "mSave"})
        main().action(name)->setEnabled(false);
    main().jumpToTopic(21);
    EXPECT_FALSE(main().toolButton("tbLoadGate")->isEnabled());
    main().jumpToTopic(24);
    EXPECT_TRUE(main().toolButton("tbLoadGate")->isEnabled());
    EXPECT_TRUE(main().toolButton("tbSaveGate")->isEnabled());
    EXPECT_TRUE(main().action("mLoad")->isEnabled());
    EXPECT_TRUE(main().action("mSave")->isEnabled());
}

TEST_F(NavigationTest, OnlyConnectIsOfferedWithoutALink)
{
    EXPECT_FALSE(main().action("mDisconnect")->isEnabled());
    EXPECT_FALSE(main().toolButton("tbDisconnect")->isEnabled());
    EXPECT_TRUE(main().action("mConnect")->isEnabled());
}

} // namespace
