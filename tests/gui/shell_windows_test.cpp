/*
 * Runs the program's small windows without an operator and checks their texts, layout, enabled
 * states and ways of closing. Message and question boxes take their answers from a ScriptedPrompts
 * object, which each such test creates before asking and which also records what was asked. The
 * busy, progress and dialing windows are built on a ShellState: its labels supply their wording,
 * with built-in text where a label is missing, and its flags busyShown and dialCancelled tell the
 * rest of the program what happened.
 */
#include "label_table.h"

#include "windows/aboutbox.h"
#include "windows/busybox.h"
#include "windows/dialingwindow.h"
#include "windows/loadprogress.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"
#include "windows/questiondialog.h"
#include "windows/shellstate.h"
#include "windows/transferprogress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace rz;

namespace
{

TEST(MessageBox, ScriptedAnswersAndDefaults)
{
    ScriptedPrompts prompts;
    prompts->queueButton(id::Yes);
    EXPECT_EQ(msgBox(QByteArray("Save?"), QByteArray("Info"), mb::YesNoCancel | mb::IconQuestion), id::Yes);
    // Without a queued answer the box answers like Esc would.
    EXPECT_EQ(msgBox(QByteArray("Save?"), QByteArray("Info"), mb::YesNoCancel), id::Cancel);
    // The default depends on the buttons offered: No where there is no Cancel, and Ok where it is
    // the only button.
    EXPECT_EQ(msgBox(QByteArray("Sure?"), QByteArray("Info"), mb::YesNo), id::No);
    EXPECT_EQ(msgBox(QByteArray("Done"), QByteArray("Info"), mb::Ok | mb::IconInformation), id::Ok);
    // Boxes answered by default are recorded too, so one queued answer and three defaults give
    // four prompts.
    ASSERT_EQ(prompts->prompts().size(), 4);
    EXPECT_EQ(prompts->prompts()[0].caption, "Info");
    EXPECT_EQ(prompts->prompts()[0].flags, mb::YesNoCancel | mb::IconQuestion);
}

TEST(QuestionWindow, LayoutFollowsTheText)
{
    ScriptedPrompts prompts;
    QuestionDialog dialog;
    dialog.prepare("Load the whole configuration of the gateway now ?", "ZQ", "Yes", "No", 0);
    auto* text = dialog.findChild<QLabel*>("lb1");
    // The window is as wide as its text plus a margin of 47 on each side. With a text 300 wide the
    // window is 394, Yes starts at 127 and ends at 192, and No starts at 202, which leaves a gap
    // of 10 around the middle.
    const int width = text->width() + 2 * 47;
    EXPECT_EQ(dialog.width(), width);
    EXPECT_EQ(text->x(), 47);
    EXPECT_EQ(dialog.yesButton()->x(), width / 2 - 65 - 5);
    EXPECT_EQ(dialog.noButton()->x(), width / 2 + 5);
    EXPECT_EQ(dialog.yesButton()->y(), 44);
    EXPECT_EQ(dialog.yesButton()->size(), QSize(65, 21));
    // The last argument of prepare picks the button that comes first in the tab order: 0 gives No,
    // while 1 and even 7 give Yes.
    EXPECT_EQ(dialog.firstInTabOrder(), dialog.noButton());
    EXPECT_EQ(dialog.windowTitle(), "ZQ");
    EXPECT_EQ(dialog.yesButton()->text(), "Yes");
    dialog.prepare("?", "", "A", "N", 1);
    EXPECT_EQ(dialog.firstInTabOrder(), dialog.yesButton());
    dialog.prepare("?", "", "A", "N", 7);
    EXPECT_EQ(dialog.firstInTabOrder(), dialog.yesButton());
}

TEST(QuestionWindow, AnswersComeFromTheScript)
{
    ScriptedPrompts prompts;
    QuestionDialog dialog;
    prompts->queueAnswer(true);
    EXPECT_TRUE(dialog.askYesNo("Load?", "ZW", "Yes", "No", 0));
    // The single queued answer was used up by the first question, so this one falls back to false,
    // yet it still counts as asked.
    EXPECT_FALSE(dialog.askYesNo("Load?", "ZW", "Yes", "No", 0));
    EXPECT_EQ(prompts->count(PromptScript::Prompt::Question), 2);
}

class BusyBoxTest : public ::testing::Test
{
  protected:
    ShellState state;
    QWidget owner;
    // The button is a child of owner, so it has to be declared after it: members are destroyed in
    // reverse order, and the button leaves its parent before the parent would delete its children.
    QPushButton caller{"Load", &owner};
    BusyBox box{state, &owner};
};

TEST_F(BusyBoxTest, KindsTakeTheirTextsWithBuiltInFallback)
{
    // Only some labels are supplied, so kind 3 mixes both sources: its caption is built in and its
    // text is label 222. Kind 7 gets the same wording as kind 0.
    state.labels = labelsWith({{110, "Reading"}, {111, "Reading, wait"}, {222, "Loading, wait"}});
    const struct {
        int kind;
        QString caption;
        QString text;
    } cases[] = {{2, "Reading", "Reading, wait"},
                 {3, "Loading from gateway", "Loading, wait"},
                 {0, "Saving parametres", "Saving parametres ... please wait"},
                 {7, "Saving parametres", "Saving parametres ... please wait"},
                 {1, "Loading parametres", "Loading parametres ... please wait"}};
    for (const auto& c : cases) {
        // The box is shown again for each kind without being hidden in between, so a second
        // showBusy has to replace both texts of the first.
        box.showBusy(c.kind, &caller);
        EXPECT_EQ(box.windowTitle(), c.caption) << c.kind;
        EXPECT_EQ(box.text(), c.text) << c.kind;
    }
    box.hideBusy(&caller);
}

TEST_F(BusyBoxTest, CallerIsDisabledWhileTheBoxShows)
{
    box.showBusy(BusyBox::LoadingFromGateway, &caller);
    EXPECT_TRUE(state.busyShown);
    EXPECT_FALSE(caller.isEnabled());
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.cancelButton()->isHidden());
    // The box refuses a close request; only hideBusy takes it down and enables the caller again.
    box.close();
    EXPECT_TRUE(box.isVisible());
    box.hideBusy(&caller);
    EXPECT_FALSE(state.busyShown);
    EXPECT_TRUE(caller.isEnabled());
    EXPECT_FALSE(box.isVisible());
    // Hiding a box that is already hidden must change nothing.
    box.hideBusy(&caller);
    EXPECT_FALSE(state.busyShown);
}

TEST_F(BusyBoxTest, CancelCallsTheMethodAndLeavesTheBox)
{
    int cancelled = 0;
    box.showBusy(BusyBox::ReadingInformation, &caller);
    EXPECT_TRUE(box.cancelButton()->isHidden()) << "a plain busy box has no Cancel";
    box.offerCancel([&cancelled] { ++cancelled; });
    ASSERT_FALSE(box.cancelButton()->isHidden());
    // Cancel only calls the handler. The box stays up and busyShown stays set until the code that
    // showed it calls hideBusy.
    box.cancelButton()->click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(state.busyShown);
    box.hideBusy(&caller);
    box.showBusy(BusyBox::ReadingInformation, &caller);
    // An empty function means there is nothing to cancel, so no button is offered.
    box.offerCancel({});
    EXPECT_TRUE(box.cancelButton()->isHidden());
    box.hideBusy(&caller);
}

// The box shows its whole text, also a wait's reason of two sentences in
// either language: the lines the label needs at its width fit in it, and
// the label fits in the box.
TEST_F(BusyBoxTest, TheWholeTextShows)
{
    // Measures the text at the label's own inner width, wrapping only if the label wraps. The
    // height of 10000 leaves room for every line, so the result is what the text needs and not
    // what it was given.
    const auto showsWhole = [this](const QString& text) {
        auto* label = box.findChild<QLabel*>("lb1");
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->width(), 313);
        const int flags = label->wordWrap() ? Qt::TextWordWrap : 0;
        const QRect needed =
            label->fontMetrics().boundingRect(QRect(0, 0, label->contentsRect().width(), 10000), flags, text);
        EXPECT_LE(needed.width(), label->contentsRect().width()) << text.toStdString();
        EXPECT_LE(needed.height(), label->contentsRect().height()) << text.toStdString();
        EXPECT_TRUE(box.rect().contains(label->geometry())) << text.toStdString();
    };
    const QString reasons[] = {
        "The gateway is still erasing a voice message, which takes up to a minute: a command waits until "
        "the erase is over, or until its wait is cancelled.",
        QString::fromUtf8("Brána ještě maže hlasovou zprávu, což trvá až minutu: příkaz čeká, než mazání "
                          "skončí, nebo dokud jeho čekání nezrušíte."),
    };
    for (const QString& reason : reasons) {
        box.showBusy(BusyBox::ReadingInformation, &caller);
        // Pending events are handled first, so that posted layout work is done before the geometry
        // is measured.
        QCoreApplication::processEvents();
        showsWhole("Reading information about gateway ... please wait");
        box.showWaitReason(reason, [] {});
        QCoreApplication::processEvents();
        showsWhole(reason);
        EXPECT_TRUE(box.findChild<QPushButton*>("Button1")->isVisible());
        // Ending the wait brings back the busy text that the reason had replaced, since the box is
        // still busy for its caller.
        box.endWaitReason();
        QCoreApplication::processEvents();
        showsWhole("Reading information about gateway ... please wait");
        box.hideBusy(&caller);
        // Alone, where the caller has no box of its own.
        box.showWaitReason(reason, [] {});
        QCoreApplication::processEvents();
        showsWhole(reason);
        box.endWaitReason();
    }
    EXPECT_EQ(box.objectName(), "fParam");
}

TEST(LoadProgress, LineShowsTheCommand)
{
    ShellState state;
    state.labels = labelsWith({{773, "Command :"}});
    LoadProgress window(state);
    // The line break at the end is dropped and a doubled ampersand shows as one, while a single
    // ampersand and a percent sign come through unchanged.
    const struct {
        QByteArray text;
        QString line;
    } cases[] = {{"AT&V0\r\n", "Command : AT&V0"},
                 {"R&D", "Command : R&D"},
                 {"A&&B", "Command : A&B"},
                 {"AT%S01=1\r\n", "Command : AT%S01=1"},
                 {"plain", "Command : plain"}};
    for (const auto& c : cases) {
        window.showProgress(c.text);
        EXPECT_EQ(window.line(), c.line) << c.text.constData();
    }
    EXPECT_EQ(window.bar()->maximum(), 100);
}

TEST(ProgressWindows, OperatorCannotCloseThem)
{
    ShellState state;
    LoadProgress load(state);
    TransferProgress firm;
    for (QDialog* window : {static_cast<QDialog*>(&load), static_cast<QDialog*>(&firm)}) {
        window->show();
        EXPECT_FALSE(window->close());
        // Escape reaches a QDialog through reject() and not through close(), so it is a second way
        // out that has to be blocked separately.
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible()) << window->objectName().toStdString();
        window->hide();
    }
    EXPECT_EQ(firm.windowTitle(), "Upgrading firmware...");
}

TEST(DialingWindow, ClosingWhileDiallingCancelsTheDial)
{
    ShellState state;
    DialingWindow window(state);
    int cancelled = 0;
    window.setDialCancelHandler([&cancelled] { ++cancelled; });
    window.applyLabels(state.labels);
    EXPECT_EQ(window.windowTitle(), "Dialing...");

    window.show();
    window.sbClose()->click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(state.dialCancelled);
    EXPECT_EQ(cancelled, 1);

    // The firmware loader's caption: closing only closes.
    state.dialCancelled = false;
    // Only the caption differs from the first half, and the handler is still set, so the count
    // staying at 1 shows that this close did not call it.
    window.setWindowTitle("Upgrading firmware...");
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(state.dialCancelled);
    EXPECT_EQ(cancelled, 1);
}

TEST(DialingWindow, CaptionIsLabel714WhenItHasText)
{
    ShellState state;
    state.labels = labelsWith({{714, "Calling..."}, {571, "Stop"}});
    DialingWindow window(state);
    window.applyLabels(state.labels);
    EXPECT_EQ(window.windowTitle(), "Calling...");
    EXPECT_EQ(window.sbClose()->text(), "Stop");
    window.show();
    // A caption taken from label 714 counts as dialling too: closing sets the flag although the
    // title is not the built-in one and no handler was set.
    window.close();
    EXPECT_TRUE(state.dialCancelled);
}

TEST(AboutBox, KeepsTheMainWindowDisabledWhileOpen)
{
    QMainWindow main;
    AboutBox about(&main, "/tmp");
    about.applyLabels(Labels());
    EXPECT_EQ(about.findChild<QLabel*>("lb3")->text(), "Program version :  2.0k");
    EXPECT_EQ(about.findChild<QLabel*>("lb4")->text(), "For firmware :  V-02.30.15 and higher");
    about.applyCaption(labelsWith({{426, "O programu"}}));
    EXPECT_EQ(about.windowTitle(), "O programu");
    about.showAbout();
    EXPECT_FALSE(main.isEnabled());
    // Disabling a widget in Qt does not carry over to windows of their own, so the about box can
    // still be used and closed.
    EXPECT_TRUE(about.isEnabled());
    about.findChild<QPushButton*>("sbOk")->click();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(about.isVisible());
    about.showAbout();
    // OK and a plain close are separate ways out, and both have to enable the main window again or
    // the program would stay locked.
    about.close();
    EXPECT_TRUE(main.isEnabled());
}

} // namespace
