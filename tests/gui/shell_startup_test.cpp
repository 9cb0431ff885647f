/*
 * Checks the start and the closing of the shell with files in the fixture's folders and a script
 * that answers the message boxes. The start runs on the first activation, so a case writes its
 * files before start(); one that needs a hook or a signal spy in place builds the shell itself and
 * calls formActivate() afterwards. Closing cases get a started shell whose hooks answer from
 * fields of the fixture: a case sets the fields, closes the window and reads back what was asked,
 * saved and disconnected. Worker threads have to end before the link does.
 */
#include "platform/inifile.h"
#include "shell/shellhooks.h"
#include "shell/topictree.h"
#include "shell_fixture.h"
#include "windows/aboutbox.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <atomic>

using namespace rz;
using namespace rz::testing;

namespace
{

// Nothing is started here, so that a case can prepare files before the first start.
class StartupTest : public ShellTest
{
};

TEST_F(StartupTest, FirstStartCreatesTheFoldersAndCopiesTheModemList)
{
    QFile modems(programFolder + "ISDNModems.dat");
    ASSERT_TRUE(modems.open(QIODevice::WriteOnly));
    modems.write(QByteArray(2016, 'm'));
    modems.close();

    start();
    EXPECT_TRUE(QFileInfo(documentsFolder()).isDir());
    EXPECT_TRUE(QFileInfo(appDataFolder()).isDir());
    EXPECT_EQ(shell->state().documentsFolder, documentsFolder());
    EXPECT_EQ(shell->state().appDataFolder, appDataFolder());
    EXPECT_EQ(QFileInfo(appDataFolder() + "ISDNModems.dat").size(), 2016);

    // A second start leaves the user's own modem list alone.
    QFile own(appDataFolder() + "ISDNModems.dat");
    // WriteOnly empties the file first, so it holds just the four bytes of "mine"; a second copy
    // at start would bring the size back to 2016.
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    shell.reset();
    start();
    EXPECT_EQ(QFileInfo(appDataFolder() + "ISDNModems.dat").size(), 4);
}

TEST_F(StartupTest, NoSettingsStartsInEnglishWithNothingChosen)
{
    // With no settings file the language falls back to 1, English; 0 is Czech.
    MainWindow& main = start();
    const ShellState& state = shell->state();
    EXPECT_EQ(state.language, 1);
    EXPECT_TRUE(main.toolButton("tbEnglish")->isChecked());
    EXPECT_FALSE(main.toolButton("tbCzech")->isChecked());
    EXPECT_TRUE(main.action("mEnglish")->isChecked());
    EXPECT_EQ(state.currentTopic, -1);
    EXPECT_EQ(main.findChild<QLabel*>("lbMain")->text(), "");
    EXPECT_EQ(main.topicTree()->selectedNode(), nullptr);
    EXPECT_EQ(main.topicTree()->topLevelItem(0)->text(0), "Online configuration");
    EXPECT_EQ(main.statusPanel(0), "unnamed : disconnected");
    EXPECT_EQ(main.windowTitle(), "Radozir ");
    EXPECT_EQ(prompts->prompts().size(), 0);
    EXPECT_FALSE(state.firstActivation);
}

TEST_F(StartupTest, StoredLanguageZeroStartsInCzech)
{
    // No start has made the folder yet, so it is created here. The file has to be on disk before
    // start() reads it.
    QDir().mkpath(appDataFolder());
    IniFile settings(appDataFolder() + "settings.ini");
    settings.writeInteger("main", "Language", 0);
    settings.writeString("main", "Gateway", "office");
    ASSERT_TRUE(settings.save());

    MainWindow& main = start();
    EXPECT_TRUE(main.toolButton("tbCzech")->isChecked());
    EXPECT_TRUE(main.action("mCzech")->isChecked());
    EXPECT_FALSE(main.action("mEnglish")->isChecked());
    EXPECT_EQ(main.topicTree()->topLevelItem(0)->text(0), QString::fromUtf8("Online konfigurace"));
    EXPECT_EQ(main.action("mLogin")->text(), QString::fromUtf8("Přihlašovací účet"));
}

TEST_F(StartupTest, MissingLanguageFileEndsTheProgramWithBuiltInTexts)
{
    QFile::remove(programFolder + "languages.ini");
    shell = std::make_unique<Shell>(programFolder);
    // The request to terminate comes during the first activation, so the spy is attached between
    // building the shell and activating it; after start() it would be too late.
    QSignalSpy terminate(&shell->mainWindow(), &MainWindow::terminateRequested);
    shell->mainWindow().formActivate();

    ASSERT_EQ(prompts->prompts().size(), 1);
    const PromptScript::Prompt& box = prompts->prompts()[0];
    EXPECT_TRUE(box.text.startsWith("Language file not found, program will be closed.\n"));
    EXPECT_TRUE(box.text.endsWith(QString::fromUtf8("program bude ukončen.")));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.flags, mb::Ok | mb::IconError);
    EXPECT_EQ(terminate.count(), 1);
    // The start-up still ran to its end, with the built-in texts.
    EXPECT_EQ(shell->state().labels.size(), 700);
    EXPECT_EQ(shell->mainWindow().action("mConnect")->text(), "Connect gateway");
    EXPECT_FALSE(shell->state().firstActivation);
    // Going down asks nothing.
    EXPECT_TRUE(shell->mainWindow().close());
}

TEST_F(StartupTest, StartUpRunsTheServicesInOrderOnce)
{
    shell = std::make_unique<Shell>(programFolder);
    QStringList calls;
    ShellHooks& hooks = shell->hooks();
    hooks.applyStartSettings = [&] { calls << "settings"; };
    hooks.selectStartGateway = [&] { calls << "gateway"; };
    hooks.afterStart = [&] { calls << "comm settings"; };
    hooks.clearChangedFlags = [&] { calls << "clear"; };
    shell->mainWindow().addLabelStep(24, [&](const Labels&) { calls << "labels"; });
    shell->mainWindow().formActivate();
    // settings.ini is read before the label table goes on the windows.
    EXPECT_EQ(calls, QStringList({"settings", "labels", "gateway", "comm settings", "clear"}));
    // Later activations (after any dialog closed) keep the changed flags.
    shell->mainWindow().formActivate();
    shell->mainWindow().formActivate();
    // Two more activations add nothing to the five calls of the first one. Running "clear" again
    // would lose the user's unsaved changes from view.
    EXPECT_EQ(calls.size(), 5);
}

TEST_F(StartupTest, LanguageSwitchChangesTreeMenusCaptionsAndIsStored)
{
    MainWindow& main = start();
    TopicTree* glossary = main.glossary();
    const QString firstEnglish = glossary->topLevelItem(0)->text(0);
    // A topic is opened first, as the title on show has to change with the language at once and
    // not only at the next choice.
    main.jumpToTopic(27);
    EXPECT_EQ(main.findChild<QLabel*>("lbMain")->text(), "Actual calls");

    main.action("mCzech")->trigger();
    EXPECT_TRUE(main.toolButton("tbCzech")->isChecked());
    EXPECT_FALSE(main.toolButton("tbEnglish")->isChecked());
    EXPECT_TRUE(main.action("mCzech")->isChecked());
    EXPECT_FALSE(main.action("mEnglish")->isChecked());
    EXPECT_EQ(main.action("mConnect")->text(), QString::fromUtf8("Připojit bránu"));
    EXPECT_EQ(main.findChild<QMenu*>("mFile")->title(), "&Soubor");
    EXPECT_EQ(main.topicTree()->topLevelItem(1)->child(0)->text(0), "Systémové parametry");
    EXPECT_EQ(main.topicTree()->topLevelItem(0)->child(4)->text(0), QString::fromUtf8("Terminál"));
    EXPECT_EQ(main.findChild<QTabWidget*>("pcMain")->tabText(1), QString::fromUtf8("Abecední rejstřík"));
    EXPECT_EQ(main.toolButton("tbTerminal")->toolTip(), QString::fromUtf8("Terminál"));
    EXPECT_EQ(main.findChild<QLabel*>("lbMain")->text(), QString::fromUtf8("Aktuální hovory"));
    EXPECT_EQ(main.statusPanel(0), "unnamed : odpojeno");
    EXPECT_EQ(shell->windows().aboutBox->windowTitle(), "O programu");
    // A new IniFile reads what reached the disk. The default of -1 tells a missing entry from a
    // stored 0.
    EXPECT_EQ(IniFile(appDataFolder() + "settings.ini").readInteger("main", "Language", -1), 0);
    // The glossary is sorted again in the new language.
    QStringList texts;
    for (int i = 0; i < glossary->topLevelItemCount(); ++i)
        texts << glossary->topLevelItem(i)->text(0);
    EXPECT_NE(texts.first(), firstEnglish);
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Režimy ISDN portů")));

    // The next start comes up in Czech; the tool button switches back.
    shell.reset();
    MainWindow& again = start();
    EXPECT_TRUE(again.toolButton("tbCzech")->isChecked());
    again.toolButton("tbEnglish")->click();
    EXPECT_EQ(again.action("mConnect")->text(), "Connect gateway");
    EXPECT_TRUE(again.action("mEnglish")->isChecked());
    EXPECT_EQ(IniFile(appDataFolder() + "settings.ini").readInteger("main", "Language", -1), 1);
}

TEST_F(StartupTest, EmptyLabelsShowTheBuiltInTexts)
{
    // Only label 17 has a text. Menus, tree and tool tips fall back to built-in texts, while the
    // status panel and the window title have no fallback and keep only the parts that are not
    // labels.
    writeLanguageFile(programFolder + "languages.ini", 700, {}, {{17, "Login"}});
    MainWindow& main = start();
    EXPECT_EQ(main.action("mLogin")->text(), "Login");
    EXPECT_EQ(main.topicTree()->topLevelItem(0)->child(0)->text(0), "Login");
    EXPECT_EQ(main.action("mDynamic")->text(), "Show dynamic CLIP routing table...");
    EXPECT_EQ(main.action("mBuffer")->text(), "Buffer state...");
    EXPECT_EQ(main.toolButton("tbCzech")->toolTip(), QString::fromUtf8("Čeština"));
    EXPECT_EQ(main.statusPanel(0), "unnamed : ");
    EXPECT_EQ(main.windowTitle(), " ");
}

TEST_F(StartupTest, AboutBoxDisablesTheMainWindowUntilClosed)
{
    MainWindow& main = start();
    // The trigger returns while the box is still open: the main window is blocked by being
    // disabled, not by a call that waits. Closing the box has to enable it again, or it would take
    // no more input.
    main.action("mAbout")->trigger();
    AboutBox* about = shell->windows().aboutBox;
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(about->isEnabled());
    about->close();
    EXPECT_TRUE(main.isEnabled());
}

// --- closing ---------------------------------------------------------------------

class CloseTest : public ShellTest
{
  protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
        // The hooks read the fields below when they are called, so a case can set a field after
        // SetUp() and still steer the close.
        ShellHooks& hooks = shell->hooks();
        hooks.anyPageChanged = [this] { return changed; };
        hooks.currentParameterFile = [this] { return currentFile; };
        hooks.isConnected = [this] { return connected; };
        hooks.savePagesToFile = [this](const QString& file) {
            savedTo << file;
            return saveWorks;
        };
        // Closing the link also changes the current file. A save that asked for the name after
        // that would go to "saved gateway.ini" and show up in savedTo.
        QObject::connect(main().action("mDisconnect"), &QAction::triggered, [this] {
            connected = false;
            currentFile = "saved gateway.ini";
            ++disconnects;
        });
    }
    MainWindow& main() { return shell->mainWindow(); }

    // The defaults describe a shell with nothing changed and no link, which closes without a
    // question.
    bool changed = false;
    bool connected = false;
    bool saveWorks = true;
    int disconnects = 0;
    QString currentFile = "office.ini";
    QStringList savedTo;
};

TEST_F(CloseTest, NothingChangedAsksNothing)
{
    EXPECT_TRUE(main().close());
    EXPECT_EQ(prompts->prompts().size(), 0);
    EXPECT_TRUE(savedTo.isEmpty());
}

TEST_F(CloseTest, TheSaveQuestionsThreeAnswers)
{
    changed = true;
    const struct {
        int answer;
        bool closes;
        int saves;
    } cases[] = {{id::Cancel, false, 0}, {id::No, true, 0}, {id::Yes, true, 1}};
    for (const auto& c : cases) {
        // A close that went through hides the window, so it is shown again for the next answer.
        // savedTo is cleared each round; Yes comes last, so its file is still there for the check
        // after the loop.
        main().show();
        savedTo.clear();
        prompts->queueButton(c.answer);
        EXPECT_EQ(main().close(), c.closes) << c.answer;
        EXPECT_EQ(savedTo.size(), c.saves) << c.answer;
        const PromptScript::Prompt& question = prompts->prompts().back();
        EXPECT_EQ(question.text,
                  "Some parametres have been changed. Do you want to save them to the parameter file?");
        EXPECT_EQ(question.caption, "Information");
        EXPECT_EQ(question.flags, mb::YesNoCancel | mb::IconQuestion);
    }
    EXPECT_EQ(savedTo, QStringList{"office.ini"});
}

TEST_F(CloseTest, YesSavesToTheFileCurrentBeforeTheLinkClosed)
{
    changed = true;
    connected = true;
    prompts->queueButton(id::Yes);
    EXPECT_TRUE(main().close());
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(savedTo, QStringList{"office.ini"});
}

TEST_F(CloseTest, FailedSaveIsReportedAndTheProgramStillCloses)
{
    changed = true;
    saveWorks = false;
    // One button is queued, for the save question. The error box that follows is the last prompt
    // and does not hold up the close.
    prompts->queueButton(id::Yes);
    EXPECT_TRUE(main().close());
    EXPECT_EQ(prompts->lastText(), "The parametres were not saved to the file.");
    EXPECT_EQ(prompts->prompts().back().flags, mb::Ok | mb::IconError);
}

TEST_F(CloseTest, RefusedShortlyAfterACancelledConnect)
{
    changed = true;
    ShellState& state = shell->state();
    // Ten seconds after a cancelled connect the close is refused with a notice, and the save
    // question is not reached although changed is set. At 46 seconds the question comes and No
    // lets the window close, so the limit lies somewhere between the two.
    state.connectCancelTime = QDateTime::currentSecsSinceEpoch() - 10;
    main().show();
    EXPECT_FALSE(main().close());
    ASSERT_EQ(prompts->prompts().size(), 1);
    EXPECT_EQ(prompts->prompts()[0].flags, mb::Ok | mb::IconInformation);
    EXPECT_TRUE(savedTo.isEmpty());
    state.connectCancelTime = QDateTime::currentSecsSinceEpoch() - 46;
    prompts->queueButton(id::No);
    EXPECT_TRUE(main().close());
}

class Streamer : public QThread
{
  protected:
    // Ends only when an interruption is requested and looks for that every 5 ms; the request sets
    // a flag and does not wake a sleeping thread.
    void run() override
    {
        while (!isInterruptionRequested())
            msleep(5);
    }
};

TEST_F(CloseTest, WorkersAreStoppedAndWaitedForBeforeTheLinkCloses)
{
    Streamer worker;
    // Starts false and is written only by the disconnect slot, so true proves both that the link
    // was closed and that the thread had ended by then.
    bool stoppedBeforeDisconnect = false;
    connected = true;
    shell->workers().add(&worker);
    QObject::connect(main().action("mDisconnect"), &QAction::triggered,
                     [&] { stoppedBeforeDisconnect = worker.isFinished(); });
    worker.start();
    EXPECT_TRUE(main().close());
    EXPECT_TRUE(worker.isFinished());
    EXPECT_TRUE(stoppedBeforeDisconnect);
    EXPECT_EQ(shell->workers().count(), 0);
}

TEST_F(CloseTest, EveryDisconnectStopsTheWorkersFirst)
{
    Streamer worker;
    bool stoppedBeforeDisconnect = false;
    shell->workers().add(&worker);
    // Qt runs slots in the order they were connected, so whatever was connected earlier has run by
    // the time this one looks at the thread.
    QObject::connect(main().action("mDisconnect"), &QAction::triggered,
                     [&] { stoppedBeforeDisconnect = worker.isFinished(); });
    worker.start();
    // Emitting the signal runs the slots whether or not the action is enabled. No close is
    // involved here, and connected is still false.
    emit main().action("mDisconnect")->triggered();
    EXPECT_TRUE(stoppedBeforeDisconnect);
}

TEST(Workers, StopIsBoundedForAWorkerThatIgnoresIt)
{
    WorkerRegistry registry;
    std::atomic<bool> release{false};
    class Stubborn : public QThread
    {
      public:
        explicit Stubborn(std::atomic<bool>& r) : release(r) {}
        std::atomic<bool>& release;
        // Looks at release alone and ignores interruption requests, so no stop can end it before
        // the case allows it.
        void run() override
        {
            while (!release)
                msleep(5);
        }
    } worker(release);
    int stopRequests = 0;
    registry.add(&worker, [&] { ++stopRequests; });
    worker.start();
    // The thread still runs when the limit is up, so stopAll() gives false and keeps it
    // registered; a later call can try again.
    EXPECT_FALSE(registry.stopAll(50));
    EXPECT_EQ(stopRequests, 1);
    EXPECT_EQ(registry.count(), 1);
    release = true;
    // The thread has to end before the second stopAll() and before it goes out of scope, as
    // destroying a running QThread aborts the program.
    worker.wait(5000);
    EXPECT_TRUE(registry.stopAll(50));
    EXPECT_EQ(registry.count(), 0);
}

} // namespace
