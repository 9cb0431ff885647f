/*
 * Ties the four streaming pages to the link, the main window's topic switch and the shell's hooks.
 * install() creates the pages, then the router that holds references to them, and registers
 * callbacks through which topic changes, label changes and incoming Telnet text reach the pages.
 * The pages call back through the host methods here, which pass on to the shell, the link or the
 * connect commands. Two flags keep a lost link from being handled again while activities stop or
 * an earlier loss is still being ended.
 */
#include "shell/monitorpages.h"

#include "link/link.h"
#include "monitor/commandspage.h"
#include "monitor/monitorlabels.h"
#include "monitor/telnetrouting.h"
#include "monitor/terminalpage.h"
#include "monitor/testcallspage.h"
#include "monitor/tracingpage.h"
#include "shell/connectcommands.h"
#include "shell/mainwindow.h"
#include "shell/shell.h"
#include "windows/msgbox.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QToolButton>

namespace rz
{

MonitorPages::MonitorPages(Shell& shell, Link& link, ConnectCommands& connect)
    : shell_(shell), link_(link), connect_(connect)
{
}

MonitorPages::~MonitorPages()
{
    // The router callbacks capture this object and use routing_, so they are taken off the link
    // before the members go.
    link_.setTelnetRouter({});
    stopAllWorkers();
}

const Labels& MonitorPages::labels() const
{
    return shell_.state().labels;
}

QWidget* MonitorPages::window()
{
    return &shell_.mainWindow();
}

QString MonitorPages::documentsFolder() const
{
    return shell_.state().documentsFolder;
}

bool MonitorPages::connectLink()
{
    return connect_.connectLink(0);
}

void MonitorPages::disconnect()
{
    // Emitting the signal directly runs the connected slots even when the action is disabled,
    // which trigger() would not do. Without such an action nothing happens.
    if (QAction* action = shell_.mainWindow().action("mDisconnect"))
        emit action->triggered();
}

void MonitorPages::linkLost()
{
    // A voice command's port is no connection, but it is the link's all the same.
    if (stopping_ || endingLostLink_ || (!link_.record().connected && !link_.record().hasOpenPort()))
        return;
    // Stays set until the message box below is closed, so losses reported meanwhile return at the
    // guard above.
    const QScopedValueRollback ending(endingLostLink_, true);
    // Read before the disconnect, so the message depends on the state in which the link was lost.
    const bool hungUp = link_.hungUp();
    disconnect();
    if (hungUp)
        msgBox(labels()[monitorlabel::HungUp], labels()[47], mb::Ok | mb::IconError);
}

int MonitorPages::msgBox(const QByteArray& text, const QByteArray& caption, int flags)
{
    // The qualification is needed: a plain msgBox would find this member and call itself.
    return rz::msgBox(text, caption, flags);
}

void MonitorPages::setLoadSaveEnabled(bool enabled, bool menusToo)
{
    MainWindow& main = shell_.mainWindow();
    for (const char* name : {"tbLoadGate", "tbSaveGate"})
        if (QToolButton* button = main.toolButton(name))
            button->setEnabled(enabled);
    // With menusToo false the menu entries keep their present state; only the tool buttons have
    // changed.
    if (!menusToo)
        return;
    for (const char* name : {"mLoad", "mSave"})
        if (QAction* action = main.action(name))
            action->setEnabled(enabled);
}

void MonitorPages::install()
{
    MainWindow& main = shell_.mainWindow();
    terminal = new TerminalPage(*this);
    tracing = new TracingPage(*this);
    testCalls = new TestCallsPage(*this);
    commands = new CommandsPage(*this);
    // Takes the pages by reference, so all four must exist by now.
    routing_ = std::make_unique<TelnetRouting>(*this, *commands, *testCalls, *tracing, *terminal);
    terminal->setRouteWaiting([this](const QByteArray& text) { routing_->route(text); });
    link_.setTelnetRouter([this](const QByteArray& text) { return routing_->route(text); },
                          [this] { return routing_->anyMode(); });

    main.registerPage(TerminalPage::topic, terminal);
    main.registerPage(TracingPage::topic, tracing);
    main.registerPage(TestCallsPage::topic, testCalls);
    main.registerPage(CommandsPage::topic, commands);

    TopicNavigator& navigator = main.navigator();
    using Entry = TopicNavigator::Entry;
    navigator.setEnterWork(TerminalPage::topic, [this] {
        terminal->openTerminal();
        // The terminal shows itself once the link is open.
        return Entry::KeepHidden;
    });
    navigator.addLeaveWork(
        TerminalPage::topic,
        [this] {
            terminal->leave();
            return true;
        },
        EndsWork([this] { return terminal->isOpen(); }));
    for (const auto& [topic, page] : {std::pair<int, StreamPage*>{TracingPage::topic, tracing},
                                      {TestCallsPage::topic, testCalls},
                                      {CommandsPage::topic, commands}}) {
        // The page pointer is captured by value, since the callback outlives this loop.
        navigator.setEnterWork(topic, [page] {
            page->enter();
            return Entry::ShowPage;
        });
        navigator.addLeaveWork(
            topic, [page] { return page->leave(); }, EndsWork([page] { return page->leaveEndsWork(); }));
    }
    // Every switch stops a running console before anything else, also one
    // to the console's own topic or to no topic.
    navigator.addPrologue([this] { commands->leave(); },
                          EndsWork([this] { return commands->leaveEndsWork(); }));

    main.addLabelStep(6, [this](const Labels& l) { tracing->applyLabels(l); });
    main.addLabelStep(9, [this](const Labels& l) { testCalls->applyLabels(l); });
    main.addLabelStep(11, [this](const Labels& l) { commands->applyLabels(l); });

    // The program composes the keep-alive's activity hooks from these pages'
    // and the other readers'; they are set there, once.
    connect_.setTerminalMode([this] { return terminal->terminalMode; },
                             [this] { terminal->terminalMode = false; });
    // Closing the window: every reader has left its step before the link goes.
    ShellHooks& hooks = shell_.hooks();
    // Keeps the hook set earlier and runs it first, so installing here adds to the chain instead
    // of replacing it.
    hooks.beforeStopWorkers = [this, before = hooks.beforeStopWorkers] {
        if (before)
            before();
        stopAllWorkers();
    };
}

void MonitorPages::stopActivities()
{
    // Makes linkLost() return at once if stopping a page reports a loss.
    const QScopedValueRollback stopping(stopping_, true);
    terminal->stopActivity();
    if (tracing->running())
        tracing->sbTracStartClick();
    testCalls->stopActivity();
    commands->stopActivity();
}

void MonitorPages::stopAllWorkers()
{
    // Null until install() has run; the destructor comes here in that case too.
    if (!terminal)
        return;
    terminal->stopActivity();
    tracing->tracingThread.stop();
    testCalls->stopActivity();
    commands->stopActivity();
}

void MonitorPages::setReadersRunning(std::function<bool()> sayingTheirEnd,
                                     std::function<bool()> endingAsStreams)
{
    // Needs install() first, which creates routing_.
    routing_->setReadersRunning(std::move(sayingTheirEnd), std::move(endingAsStreams));
}

bool MonitorPages::streamRunning() const
{
    // Wider than activityRunning(): terminal mode alone gives true here but false there.
    return activityRunning() || terminal->terminalMode || terminal->terminalThread.isSet();
}

bool MonitorPages::activityRunning() const
{
    return tracing->running() || testCalls->running() || commands->running();
}

} // namespace rz
