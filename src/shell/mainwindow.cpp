/*
 * Builds the main window and ties its commands, topic trees, pages, texts, start-up and close
 * together. The menus come first, because later parts look their actions up by name. Topic choices
 * from the menu, either tree or a page host end in runSwitch, which hands the topic tree's
 * selected node to the navigator. A language change reloads the labels and runs setLabels, which
 * applies the texts in numbered steps, including those that others registered. The first
 * activation runs the start-up once, and closeEvent asks formClose first. The hooks that the
 * window calls itself may be unset and are tested before use.
 */
#include "shell/mainwindow.h"

#include "pages/valuedialogs/causedialog.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "platform/textcodec.h"
#include "shell/closeguard.h"
#include "shell/frametexts.h"
#include "shell/languagesetting.h"
#include "shell/pagearea.h"
#include "shell/sharedwindows.h"
#include "shell/shellhooks.h"
#include "shell/topics.h"
#include "shell/topictree.h"
#include "shell/workerregistry.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/leavewatch.h"
#include "windows/aboutbox.h"
#include "windows/dialingwindow.h"
#include "windows/msgbox.h"
#include "windows/resetwait.h"
#include "windows/shellstate.h"

#include <QAction>
#include <QCloseEvent>
#include <QCollator>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rz
{

namespace
{

// The label is an index into the label table; in the gateway-control menu it is also the topic the
// item opens. builtIn is the text shown before any labels are applied, and a null shortcut means
// none.
struct MenuItem {
    const char* name;
    int label;
    const char* builtIn;
    const char* shortcut;
};

struct Menu {
    const char* name;
    int label;
    const char* builtIn;
    std::vector<MenuItem> items; // a null name is a kSeparator
};

const MenuItem kSeparator{nullptr, 0, nullptr, nullptr};

// The main menu as the window shows it.
const std::vector<Menu>& mainMenu()
{
    // Built once and never changed, so applyMenuTexts can keep pointers to its items. The order of
    // the menus counts: index 2, mGatewayControl, is used for the topic jumps and for the captions
    // of the topic tree.
    static const std::vector<Menu> menu = {
        {"mFile",
         9,
         "File",
         {{"mLoad", 3, "Load", "F3"},
          {"mSave", 4, "Save", "F2"},
          {"mLoadO", 5, "Load otherwise...", "Alt+F3"},
          {"mSaveAs", 6, "Save as...", "Alt+F2"},
          {"mDefault", 7, "Default settings", nullptr},
          kSeparator,
          {"mClose", 8, "Close", "Alt+F4"}}},
        {"mGateway",
         10,
         "Gateway",
         {{"mConnect", 0, "Connect gateway", "F8"},
          {"mDisconnect", 1, "Disconnect gateway", "F5"},
          kSeparator,
          {"mGatewayList", 2, "List of gateways...", nullptr}}},
        {"mGatewayControl",
         11,
         "Gateway control",
         {{"mLogin", 17, "Login account", nullptr},
          {"mDate", 18, "Date/time", nullptr},
          {"mFirm", 19, "Firmware", nullptr},
          kSeparator,
          {"mTrac", 20, "Tracing", nullptr},
          {"mTerm", 21, "Terminal", nullptr},
          kSeparator,
          {"mLogFile", 22, "Log file", nullptr},
          {"mCallData", 23, "Call data records", nullptr},
          {"mStat", 24, "Statistics", nullptr},
          kSeparator,
          {"mVoiceMess", 25, "Voice message", nullptr},
          kSeparator,
          {"mDiag", 26, "Diagnostic calls...", nullptr},
          {"mActual", 27, "Actual calls...", nullptr},
          {"mBuffer", 494, "Buffer state...", nullptr},
          {"mConState", 505, "Connection state...", nullptr},
          {"mGsmInfo", 543, "GSM monitor info...", nullptr},
          {"mTest", 548, "Test calls...", nullptr},
          {"mCommands", 685, "Online commands...", nullptr},
          {"mDynamic", 704, "Show dynamic CLIP routing table...", nullptr}}},
        {"mSettings",
         12,
         "Settings",
         {{"mCommSett", 13, "Communication settings...", nullptr},
          {"mLanguage", 14, "Language", nullptr},
          {"mIsdnModems", 671, "ISDN modems...", nullptr}}},
        {"mHelp", 15, "Help", {{"mAbout", 16, "About...", nullptr}}},
    };
    return menu;
}

// The order in which the label texts go onto the menu items.
constexpr const char* kMenuLabelOrder[] = {
    "mConnect",  "mDisconnect", "mGatewayList", "mLoad",    "mSave",           "mLoadO",    "mSaveAs",
    "mDefault",  "mClose",      "mFile",        "mGateway", "mGatewayControl", "mSettings", "mCommSett",
    "mLanguage", "mHelp",       "mAbout",       "mLogin",   "mDate",           "mFirm",     "mTrac",
    "mTerm",     "mLogFile",    "mCallData",    "mStat",    "mVoiceMess",      "mDiag",     "mActual",
    "mBuffer",   "mConState",   "mGsmInfo",     "mTest",    "mIsdnModems",     "mCommands", "mDynamic",
};

// A null name is a separator. SP_CustomBase on a named item means that the button shows a short
// text instead of an icon.
struct ToolItem {
    const char* name;
    QStyle::StandardPixmap icon;
    int hintLabel; // 0: no hint
    const char* hint;
};

constexpr ToolItem kToolItems[] = {
    {"tbLoad", QStyle::SP_DialogOpenButton, 468, "Load from file"},
    {"tbSave", QStyle::SP_DialogSaveButton, 469, "Save to file"},
    {nullptr, QStyle::SP_CustomBase, 0, nullptr},
    {"tbConnect", QStyle::SP_DriveNetIcon, 470, "Connect gateway"},
    {"tbDisconnect", QStyle::SP_BrowserStop, 471, "Disconnect gateway"},
    {nullptr, QStyle::SP_CustomBase, 0, nullptr},
    {"tbLoadGate", QStyle::SP_ArrowDown, 472, "Load parametres from file"},
    {"tbSaveGate", QStyle::SP_ArrowUp, 473, "Save parametres parametres from file"},
    {"tbList", QStyle::SP_FileDialogDetailedView, 0, nullptr},
    {nullptr, QStyle::SP_CustomBase, 0, nullptr},
    {"tbTerminal", QStyle::SP_ComputerIcon, 21, "Terminal"},
    {nullptr, QStyle::SP_CustomBase, 0, nullptr},
    {"tbCzech", QStyle::SP_CustomBase, 474, "\u010ce\u0161tina"},
    {"tbEnglish", QStyle::SP_CustomBase, 475, "English"},
    {nullptr, QStyle::SP_CustomBase, 0, nullptr},
    {"tbClose", QStyle::SP_DialogCloseButton, 476, "Close program"},
};

// Holds both languages because it is shown before the start-up has loaded any labels.
const char* const kMissingLanguageFileText =
    "Language file not found, program will be closed.\n"
    "Soubor s jazykov\u00fdm nastaven\u00edm nebyl nalezen, program bude ukon\u010den.";

} // namespace

MainWindow::MainWindow(ShellState& state, ShellHooks& hooks, WorkerRegistry& workers, QWidget* parent)
    : QMainWindow(parent), state_(state), hooks_(hooks), workers_(workers)
{
    setObjectName("fMain");
    setWindowTitle("Radozir");
    // The order is needed: the tool bar connects to actions that the menus create, and the
    // navigator takes the title label and the page area that buildNavigation creates.
    buildMenus();
    buildToolBar();
    buildNavigation();
    buildStatusBar();
    navigator_ = std::make_unique<TopicNavigator>(state_, lbMain_, pages_, [this] {
        return hooks_.linkGeneration ? hooks_.linkGeneration() : quint64(0);
    });

    // Leaving the terminal gives the whole-configuration commands back.
    navigator_->addLeaveWork(
        topicTerminal,
        [this] {
            // mLoad and mSave work by clicking these two buttons, and a click on a disabled button
            // does nothing, so the buttons and the menu items have to be enabled together.
            for (const char* name : {"tbLoadGate", "tbSaveGate"})
                tools_.value(name)->setEnabled(true);
            for (const char* name : {"mLoad", "mSave"})
                actions_.value(name)->setEnabled(true);
            if (hooks_.restoreSerialTimeouts)
                hooks_.restoreSerialTimeouts();
            return true;
        },
        EndsWork::never());
    // No worker may still use a link that is being closed: every disconnect
    // first stops them (this runs before the command's own handlers).
    connect(actions_.value("mDisconnect"), &QAction::triggered, this, [this] { workers_.stopAll(); });
    // A menu opened, a Disconnect and the window's close (which asks before
    // it saves) store and send nothing: a refused field does not hold them.
    takesNoValue(menuBar());
    for (const char* name : {"mDisconnect", "mClose"})
        takesNoValue(actions_.value(name));
    for (const char* name : {"tbDisconnect", "tbClose"})
        takesNoValue(tools_.value(name));
    resize(900, 640);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    for (const Menu& m : mainMenu()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.builtIn));
        menu->setObjectName(m.name);
        menu->menuAction()->setObjectName(m.name);
        menus_.insert(m.name, menu);
        // The menu's own action is stored under the menu's name too, so applyMenuTexts can set the
        // text of menus and items through one map.
        actions_.insert(m.name, menu->menuAction());
        for (const MenuItem& item : m.items) {
            if (!item.name) {
                menu->addSeparator();
                continue;
            }
            // mLanguage is a submenu but is stored like an item, so it takes its label the
            // ordinary way. The two language names below it are not in kMenuLabelOrder and stay as
            // written here in either language.
            if (QByteArray(item.name) == "mLanguage") {
                QMenu* language = menu->addMenu(QString::fromUtf8(item.builtIn));
                language->setObjectName(item.name);
                language->menuAction()->setObjectName(item.name);
                menus_.insert(item.name, language);
                actions_.insert(item.name, language->menuAction());
                for (const auto& [name, caption] :
                     {std::pair{"mCzech", "\u010ce\u0161tina"}, std::pair{"mEnglish", "English"}}) {
                    QAction* a = language->addAction(QString::fromUtf8(caption));
                    a->setObjectName(name);
                    a->setCheckable(true);
                    actions_.insert(name, a);
                }
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(item.builtIn));
            a->setObjectName(item.name);
            if (item.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            actions_.insert(item.name, a);
        }
    }
    // Disabled from the start, like its tool button, because the window opens without a link.
    actions_.value("mDisconnect")->setEnabled(false);

    // Jumps of the gateway-control menu to their topics.
    for (const MenuItem& item : mainMenu()[2].items) {
        if (!item.name)
            continue;
        // The label number doubles as the topic number: Tracing has label 20 and opens topic 20.
        const int topic = item.label;
        connect(actions_.value(item.name), &QAction::triggered, this, [this, topic] { jumpToTopic(topic); });
    }
    connect(actions_.value("mCzech"), &QAction::triggered, this, [this] { switchLanguage(0); });
    connect(actions_.value("mEnglish"), &QAction::triggered, this, [this] { switchLanguage(1); });
    connect(actions_.value("mClose"), &QAction::triggered, this, &QWidget::close);
    connect(actions_.value("mAbout"), &QAction::triggered, this, [this] {
        // Looked up at the click and not while building, as the windows may not be there yet.
        if (windows_ && windows_->aboutBox)
            windows_->aboutBox->showAbout();
    });
}

void MainWindow::buildToolBar()
{
    QToolBar* bar = addToolBar("Tools");
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    for (const ToolItem& item : kToolItems) {
        if (!item.name) {
            bar->addSeparator();
            continue;
        }
        auto* button = new QToolButton(bar);
        button->setObjectName(item.name);
        // Among the named tools just tbCzech and tbEnglish have no standard icon, so anything that
        // is not tbCzech can be given EN.
        if (item.icon != QStyle::SP_CustomBase)
            button->setIcon(style()->standardIcon(item.icon));
        else
            button->setText(QByteArray(item.name) == "tbCzech" ? "CZ" : "EN");
        if (item.hint)
            button->setToolTip(QString::fromUtf8(item.hint));
        bar->addWidget(button);
        tools_.insert(item.name, button);
    }
    tools_.value("tbDisconnect")->setEnabled(false);
    for (const char* name : {"tbCzech", "tbEnglish"})
        tools_.value(name)->setCheckable(true);

    // Tool buttons that run a menu item's command.
    const std::pair<const char*, const char*> sameAsMenu[] = {
        {"tbConnect", "mConnect"}, {"tbDisconnect", "mDisconnect"}, {"tbList", "mGatewayList"}};
    for (const auto& [tool, menuItem] : sameAsMenu) {
        QAction* target = actions_.value(menuItem);
        // trigger() does nothing on a disabled action, so the menu item's state decides even if
        // the button can still be clicked.
        connect(tools_.value(tool), &QToolButton::clicked, target, &QAction::trigger);
    }
    // The File menu's Load and Save run the toolbar's gateway commands.
    connect(actions_.value("mLoad"), &QAction::triggered, tools_.value("tbLoadGate"), &QToolButton::click);
    connect(actions_.value("mSave"), &QAction::triggered, tools_.value("tbSaveGate"), &QToolButton::click);
    connect(tools_.value("tbTerminal"), &QToolButton::clicked, this, [this] { jumpToTopic(topicTerminal); });
    connect(tools_.value("tbCzech"), &QToolButton::clicked, this, [this] { switchLanguage(0); });
    connect(tools_.value("tbEnglish"), &QToolButton::clicked, this, [this] { switchLanguage(1); });
    connect(tools_.value("tbClose"), &QToolButton::clicked, this, &QWidget::close);
}

void MainWindow::buildNavigation()
{
    auto* splitter = new QSplitter(this);
    pcMain_ = new QTabWidget(splitter);
    pcMain_->setObjectName("pcMain");
    tvTopic_ = new TopicTree;
    tvTopic_->setObjectName("tvTopic");
    tvAlpha_ = new TopicTree;
    tvAlpha_->setObjectName("tvAlpha");
    auto* tsTopic = new QWidget;
    tsTopic->setObjectName("tsTopic");
    auto* tsAlfa = new QWidget;
    tsAlfa->setObjectName("tsAlfa");
    // The trees are created without a parent; adding them to the layout gives them to their tab
    // page, which then deletes them.
    for (auto [page, tree] : {std::pair{tsTopic, tvTopic_}, std::pair{tsAlfa, tvAlpha_}}) {
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tree);
    }
    pcMain_->addTab(tsTopic, "Topics");
    pcMain_->addTab(tsAlfa, "Alphabetical glossary");

    QList<QTreeWidgetItem*> nodes;
    for (const TopicNode& node : topicNodes) {
        // node.parent is an index into the nodes made so far, so topicNodes must list a parent
        // before its children.
        QTreeWidgetItem* parent = node.parent >= 0 ? nodes[node.parent] : nullptr;
        // Nodes without a parent are group headings. The children of node 0 are the
        // gateway-control topics, whose image later follows the connection; the others keep the
        // plain topic image.
        const int image = node.parent < 0    ? ImageGroupClosed
                          : node.parent == 0 ? ImageGatewayTopicDisconnected
                                             : ImageTopic;
        QTreeWidgetItem* item = tvTopic_->addNode(parent, node.label, image);
        item->setText(0, QString::fromUtf8(node.builtIn));
        nodes.append(item);
    }
    // The glossary is a flat list of indices into topicNodes, so its entries carry the same labels
    // as the topic tree, and glossaryChosen can find the matching node.
    for (int n : glossaryNodes) {
        QTreeWidgetItem* item = tvAlpha_->addNode(nullptr, topicNodes[n].label, ImageTopic);
        item->setText(0, QString::fromUtf8(topicNodes[n].builtIn));
    }
    sortGlossary();

    connect(tvTopic_, &QTreeWidget::itemSelectionChanged, this, [this] {
        // selectingByCode_ separates the operator's choice from a selection made by the program.
        // Code that selects a node runs the switch itself, so without the test jumpToTopic would
        // switch twice.
        if (!selectingByCode_)
            runSwitchForSelection();
    });
    // Qt reports no selection change when the selected node is chosen again, so that case needs a
    // signal of its own.
    connect(tvTopic_, &TopicTree::reselected, this, &MainWindow::runSwitchForSelection);
    connect(tvAlpha_, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!selectingByCode_)
            glossaryChosen();
    });
    connect(tvAlpha_, &TopicTree::reselected, this, &MainWindow::glossaryChosen);

    auto* right = new QWidget(splitter);
    auto* layout = new QVBoxLayout(right);
    lbMain_ = new QLabel(right);
    lbMain_->setObjectName("lbMain");
    QFont titleFont = lbMain_->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    lbMain_->setFont(titleFont);
    pages_ = new PageArea(right);
    layout->addWidget(lbMain_);
    layout->addWidget(pages_, 1);
    // Extra width goes to the page side. The sizes 240 and 660 add up to the 900 pixels that the
    // constructor gives the window.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 660});
    setCentralWidget(splitter);
}

void MainWindow::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("sbMain");
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(bar);
        panels_[i]->setObjectName(QString("sbMainPanel%1").arg(i));
        // Panel 2 takes the free width; panels 0 and 1 get no stretch.
        bar->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
}

// --- pages and topics ----------------------------------------------------------

void MainWindow::registerPage(int topicLabel, QWidget* page)
{
    pages_->registerPage(topicLabel, page);
}
void MainWindow::addPage(QWidget* page)
{
    pages_->addPage(page);
}
QWidget* MainWindow::page(int topicLabel) const
{
    return pages_->page(topicLabel);
}

void MainWindow::runSwitchForSelection()
{
    // The operator's choices and the connect routine's re-run are taken
    // after a switch that runs: the tree already shows the choice.
    runSwitch(TopicNavigator::WhileRunning::Wait);
}

TopicNavigator::Switch MainWindow::runSwitch(TopicNavigator::WhileRunning whileRunning)
{
    // The choice is read from the topic tree, so callers must select the node before the call. An
    // empty selection is passed on as noSelection.
    QTreeWidgetItem* node = tvTopic_->selectedNode();
    const TopicNavigator::Switch made =
        navigator_->run(node ? TopicTree::identity(node) : TopicNavigator::noSelection, whileRunning);
    // A choice dropped with its link is not on show: the tree shows the
    // topic that is.
    if (made == TopicNavigator::Switch::MadeHeldDropped)
        selectTopicNodes(navigator_->front());
    return made;
}

void MainWindow::tvTopicClick()
{
    runSwitchForSelection();
}

// Moves the selection without switching the page; the caller runs the switch. An identity that no
// node carries leaves the selection alone, and a switch run afterwards then works on the node
// selected before.
void MainWindow::selectTopicNodes(int identity)
{
    // Several nodes of one identity: the last in tree order wins.
    QTreeWidgetItem* match = nullptr;
    for (QTreeWidgetItem* node : tvTopic_->nodes())
        if (TopicTree::identity(node) == identity)
            match = node;
    if (match)
        showInTree(match);
}

void MainWindow::showInTree(QTreeWidgetItem* node)
{
    // setCurrentItem and clearSelection emit the selection signal before they return, so holding
    // the flag around them keeps the handlers quiet. It is set to false at the end and not to its
    // former value, so these calls must not be nested.
    selectingByCode_ = true;
    if (node)
        tvTopic_->setCurrentItem(node);
    else
        tvTopic_->clearSelection();
    selectingByCode_ = false;
}

void MainWindow::jumpToTopic(int topicLabel)
{
    selectTopicNodes(topicLabel);
    runSwitchForSelection();
}

bool MainWindow::jumpToTopicUnlessSwitching(int topicLabel)
{
    // Kept before the selection moves, since a declined switch has to put it back. Null means
    // nothing was selected, and showInTree then clears the selection.
    QTreeWidgetItem* shown = tvTopic_->selectedNode();
    selectTopicNodes(topicLabel);
    // Decline makes the navigator refuse instead of waiting for a running switch, unlike the
    // operator's own choices, which use Wait.
    if (runSwitch(TopicNavigator::WhileRunning::Decline) != TopicNavigator::Switch::Declined)
        return true;
    // The tree keeps showing the page in front.
    showInTree(shown);
    return false;
}

void MainWindow::glossaryChosen()
{
    QTreeWidgetItem* node = tvAlpha_->selectedNode();
    if (!node)
        return;
    // The glossary does not switch pages itself: it selects the same topic in the topic tree, and
    // the switch runs from there, so both trees share one path.
    selectTopicNodes(TopicTree::identity(node));
    runSwitchForSelection();
}

void MainWindow::setGatewayTopicsConnected(bool connected)
{
    setGatewayTopicsImage(connected ? ImageGatewayTopicConnected : ImageGatewayTopicDisconnected);
}

void MainWindow::setGatewayTopicsImage(int image)
{
    for (QTreeWidgetItem* node : tvTopic_->nodes()) {
        const TopicNode* def = topicNodeByLabel(TopicTree::identity(node));
        // Touches the direct children of node 0 alone; headings and other topics keep their image.
        if (def && def->parent == 0)
            tvTopic_->setImage(node, image);
    }
}

// --- texts ---------------------------------------------------------------------

void MainWindow::addLabelStep(int step, std::function<void(const Labels&)> apply)
{
    // Several functions may share a step and run in the order they were added. setLabels runs
    // steps 1 to 25, so a function added under another number is not called.
    labelSteps_[step].append(std::move(apply));
}

void MainWindow::setLabels(const Labels& labels)
{
    // Within a step the window's own texts come first, then the shell's dialogs, then the
    // registered functions. Step 2 must stay ahead of step 3, because the navigation copies its
    // captions from the menu items.
    for (int step = 1; step <= 25; ++step) {
        switch (step) {
        case 1:
            applyStatusTexts(labels);
            break;
        case 2:
            applyMenuTexts(labels);
            break;
        case 3:
            applyNavigationTexts(labels);
            break;
        case 20:
            setWindowTitle(mainCaptionText(hooks_.linkStatus ? hooks_.linkStatus() : LinkStatus{}, labels));
            break;
        case 22:
            applyHints(labels);
            break;
        case 23:
            // Read again from the topic in front, so the page title changes language with the
            // trees; with no topic it is blank.
            lbMain_->setText(state_.currentTopic > 0 ? plainCaption(uiLabel(labels, state_.currentTopic))
                                                     : QString());
            break;
        default:
            break;
        }
        applyOwnWindowTexts(step, labels);
        for (const auto& apply : labelSteps_.value(step))
            apply(labels);
    }
}

void MainWindow::applyStatusTexts(const Labels& labels)
{
    panels_[0]->setText(connectionStatusText(hooks_.linkStatus ? hooks_.linkStatus() : LinkStatus{}, labels));
    const QByteArray& ati3 = state_.ati3Reply;
    const QByteArray& ati4 = state_.ati4Reply;
    // The identification is rebuilt only when neither reply is "0" and the two differ; otherwise
    // panel 1 keeps its text.
    if (ati3 != "0" && ati4 != "0" && ati3 != ati4 && hooks_.rebuildIdentification)
        panels_[1]->setText(toUi(hooks_.rebuildIdentification(ati3, ati4)));
}

void MainWindow::applyMenuTexts(const Labels& labels)
{
    // Items are indexed by name first, so that a name in kMenuLabelOrder that is missing here,
    // such as mFile, can be recognised as a menu and looked up below.
    QHash<QByteArray, const MenuItem*> items;
    for (const Menu& m : mainMenu()) {
        for (const MenuItem& item : m.items)
            if (item.name)
                items.insert(item.name, &item);
    }
    for (const char* name : kMenuLabelOrder) {
        QAction* a = actions_.value(name);
        const MenuItem* item = items.value(name);
        if (item) {
            a->setText(uiLabel(labels, item->label, QString::fromUtf8(item->builtIn)));
            continue;
        }
        for (const Menu& m : mainMenu())
            if (QByteArray(m.name) == name)
                a->setText(uiLabel(labels, m.label, QString::fromUtf8(m.builtIn)));
    }
}

void MainWindow::applyNavigationTexts(const Labels& labels)
{
    // Gateway-control topics show exactly their menu item's caption.
    QHash<int, QString> menuCaptions;
    // Keyed by label, which is the topic number, and read from the actions after applyMenuTexts
    // has set them.
    for (const MenuItem& item : mainMenu()[2].items)
        if (item.name)
            menuCaptions.insert(item.label, actions_.value(item.name)->text());
    const QList<QTreeWidgetItem*> nodes = tvTopic_->nodes();
    QHash<int, QString> nodeTexts;
    // Nodes and table entries are matched by position, so nodes() has to list the tree in the
    // order of topicNodes. The double limit keeps the index inside both when their lengths differ.
    for (int i = 0; i < nodes.size() && i < topicNodeCount; ++i) {
        const TopicNode& def = topicNodes[i];
        const QString text = def.parent == 0 ? menuCaptions.value(def.label)
                                             : uiLabel(labels, def.label, QString::fromUtf8(def.builtIn));
        nodes[i]->setText(0, text);
        // When several nodes share a label, the last one's text is kept for the glossary.
        nodeTexts.insert(def.label, text);
    }
    // The glossary takes the topic nodes' texts, then is sorted again.
    for (QTreeWidgetItem* node : tvAlpha_->nodes()) {
        const int identity = TopicTree::identity(node);
        const TopicNode* def = topicNodeByLabel(identity);
        // 814 takes its label directly. The other entries copy the topic tree's text, so a
        // gateway-control topic shows its menu caption in the glossary as well.
        node->setText(0, identity == 814 ? uiLabel(labels, 814, QString::fromUtf8(def->builtIn))
                                         : nodeTexts.value(identity));
    }
    sortGlossary();
    pcMain_->setTabText(1, uiLabel(labels, 43, "Alphabetical glossary"));
    pcMain_->setTabText(0, uiLabel(labels, 44, "Topics"));
}

void MainWindow::sortGlossary()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Taking the items out disturbs the selection. With the signals blocked, neither that nor
    // restoring it at the end reaches glossaryChosen, so sorting does not switch the page.
    const bool blocked = tvAlpha_->blockSignals(true);
    QTreeWidgetItem* selected = tvAlpha_->selectedNode();
    QList<QTreeWidgetItem*> items;
    while (tvAlpha_->topLevelItemCount() > 0)
        items.append(tvAlpha_->takeTopLevelItem(0));
    // Compares by the default locale's collation and not by character codes; the stable sort
    // leaves entries with equal texts in their previous order.
    std::stable_sort(items.begin(), items.end(), [&collator](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return collator.compare(a->text(0), b->text(0)) < 0;
    });
    tvAlpha_->addTopLevelItems(items);
    if (selected)
        tvAlpha_->setCurrentItem(selected);
    tvAlpha_->blockSignals(blocked);
}

void MainWindow::applyHints(const Labels& labels)
{
    // tbList has hint label 0, so it is passed over and stays without a tooltip.
    for (const ToolItem& item : kToolItems)
        if (item.name && item.hintLabel > 0)
            tools_.value(item.name)->setToolTip(
                uiLabel(labels, item.hintLabel, QString::fromUtf8(item.hint)));
}

// The shell's own dialogs in the steps of the label application.
void MainWindow::applyOwnWindowTexts(int step, const Labels& labels)
{
    // A label pass may run before the windows are handed over; their texts are then skipped, as is
    // any single dialog that is not there.
    if (!windows_)
        return;
    switch (step) {
    case 4:
        if (windows_->resetWait)
            windows_->resetWait->applyLabels(labels);
        break;
    case 14:
        if (windows_->frequenciesDialog)
            windows_->frequenciesDialog->applyLabels(labels);
        break;
    case 19:
        if (windows_->aboutBox)
            windows_->aboutBox->applyLabels(labels);
        break;
    case 21:
        // The about box is served twice: its labels in step 19, its caption here.
        if (windows_->aboutBox)
            windows_->aboutBox->applyCaption(labels);
        if (windows_->causeDialog)
            windows_->causeDialog->applyLabels(labels);
        break;
    case 24:
        if (windows_->dialingWindow)
            windows_->dialingWindow->applyLabels(labels);
        break;
    default:
        break;
    }
}

// setChecked does not emit clicked or triggered, so marking the choice does not start
// switchLanguage again. It also restores the mark when the operator clicks the language already in
// use, as that click has just unchecked it.
void MainWindow::showLanguage(int language)
{
    tools_.value("tbCzech")->setChecked(language == 0);
    tools_.value("tbEnglish")->setChecked(language == 1);
    actions_.value("mCzech")->setChecked(language == 0);
    actions_.value("mEnglish")->setChecked(language == 1);
}

void MainWindow::switchLanguage(int language)
{
    showLanguage(language);
    state_.language = language;
    // Comes before the labels are applied, so the label pass already shows its texts in the new
    // code page.
    useCodePageOf(language);
    state_.labels = loadLabels(state_.languageFile, language);
    setLabels(state_.labels);
    // The result is not used: when the setting cannot be written, the new language holds for this
    // run and the next start reads the old one.
    writeLanguageSetting(state_.settingsFile(), language);
}

void MainWindow::useCodePageOf(int language)
{
    // The gateway's and the files' texts keep their bytes: what the pages
    // hold is shown again in the new code page before any page reads it
    // back (the label pass re-shows some tables from their own rows).
    const CodePage shownIn = uiCodePage();
    setUiCodePage(codePageOfLanguage(language));
    // Needs the old code page as well as the new one, which is why shownIn is read before the
    // change.
    reshowEightBitTexts(this, shownIn, uiCodePage());
}

// --- status bar ----------------------------------------------------------------

QString MainWindow::statusPanel(int panel) const
{
    // A panel outside 0 to 2 reads as an empty text, and setStatusPanel ignores it.
    return panel >= 0 && panel < 3 ? panels_[panel]->text() : QString();
}

void MainWindow::setStatusPanel(int panel, const QString& text)
{
    if (panel >= 0 && panel < 3)
        panels_[panel]->setText(text);
}

// --- start-up and close --------------------------------------------------------

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The event also comes when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        formActivate();
}

void MainWindow::formActivate()
{
    // Later activations leave the changed flags alone: edits made before a
    // dialog was opened are still offered for saving at close.
    if (!state_.firstActivation || startupRunning_)
        return;
    // The start-up can open a message box, which takes the activation away and gives it back while
    // firstActivation is still true. This flag keeps that second activation from starting
    // everything again.
    startupRunning_ = true;
    runFirstActivation();
    // Whatever the start-up itself changed is not an edit by the operator, so the flags are
    // cleared once it is done.
    if (hooks_.clearChangedFlags)
        hooks_.clearChangedFlags();
    state_.firstActivation = false;
    startupRunning_ = false;
}

void MainWindow::runFirstActivation()
{
    // settings.ini first, then the language file and the labels.
    if (hooks_.applyStartSettings)
        hooks_.applyStartSettings();
    const int language = readLanguageSetting(state_.settingsFile());
    if (!QFileInfo::exists(state_.languageFile)) {
        msgBox(QString::fromUtf8(kMissingLanguageFileText), QStringLiteral("Error"), mb::Ok | mb::IconError);
        // Set before the signal, so that a close it brings about skips formClose and its
        // questions.
        terminating_ = true;
        emit terminateRequested();
    }
    showLanguage(language);
    // Draws the window at once, since the rest of the start-up runs before control returns to the
    // event loop.
    repaint();
    state_.language = language;
    useCodePageOf(language);
    state_.labels = loadLabels(state_.languageFile, language);
    setLabels(state_.labels);
    // Runs after the labels are in place, so texts shown by selecting the gateway can use the
    // chosen language.
    if (hooks_.selectStartGateway)
        hooks_.selectStartGateway();
    if (hooks_.afterStart)
        hooks_.afterStart();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // When formClose returns false, the window stays open and nothing below runs, so a held topic
    // is kept. A termination for the missing language file does not ask.
    if (!terminating_ && !formClose(state_, hooks_, workers_, actions_.value("mDisconnect"))) {
        event->ignore();
        return;
    }
    // A topic chosen while an entry step waits is not entered in a closed window.
    navigator_->dropHeld();
    event->accept();
    // Sent last, when the close has been accepted and can no longer be refused here.
    emit closed();
}

} // namespace rz
