#pragma once

#include "shell/topicnavigator.h"
#include "windows/mainframe.h"

#include <QHash>
#include <QMainWindow>
#include <QMap>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidgetItem;

namespace rz
{

class PageArea;
class Labels;
class TopicTree;
class WorkerRegistry;
struct SharedWindows;
struct ShellHooks;
struct ShellState;

// The main window's frame (mainWindow): menus, toolbar, status bar, the topic
// tree and glossary, the page title and the page area. Pages register
// themselves and their topic work; the frame owns no page.
class MainWindow : public QMainWindow, public MainFrame
{
    Q_OBJECT
  public:
    MainWindow(ShellState& state, ShellHooks& hooks, WorkerRegistry& workers, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The shared windows, handed in once created (they come after this one).
    void setWindows(const SharedWindows* windows) { windows_ = windows; }

    // --- pages and topics ---------------------------------------------------
    void registerPage(int topicLabel, QWidget* page);
    void addPage(QWidget* page);
    QWidget* page(int topicLabel) const;
    TopicNavigator& navigator() { return *navigator_; }
    // Selects the tree node of a topic and runs the switch once (menu and
    // toolbar jumps); asked while a switch runs, it runs after that one.
    void jumpToTopic(int topicLabel);
    // The same, but declined while a switch runs (false then, the tree
    // showing the page in front): for a road that must not wait.
    bool jumpToTopicUnlessSwitching(int topicLabel);
    // The switch for the node selected in the tree (tvTopicClick).
    void tvTopicClick();
    // Pictures of the gateway-control topics: 3 with a link, 4 without.
    void setGatewayTopicsImage(int image);
    void setGatewayTopicsConnected(bool connected) override;
    void refreshTopic() override { tvTopicClick(); }
    QWidget* frameWidget() override { return this; }

    // --- texts ----------------------------------------------------------------
    // Puts the texts of a label table on every window (setLabels). The areas
    // run in their fixed order (steps 1 to 25); windows of other subsystems add
    // their texts to a step.
    void setLabels(const Labels& labels);
    void addLabelStep(int step, std::function<void(const Labels&)> apply) override;
    // The language switch of the tool buttons and the menu (0 Czech, 1 English).
    void switchLanguage(int language);

    // --- status bar -----------------------------------------------------------
    QString statusPanel(int panel) const;
    void setStatusPanel(int panel, const QString& text) override;

    // --- start-up and close ---------------------------------------------------
    // formActivate: the start-up sequence on the first activation.
    void formActivate();

    QAction* action(const char* name) const override { return actions_.value(name); }
    QToolButton* toolButton(const char* name) const override { return tools_.value(name); }
    TopicTree* topicTree() const { return tvTopic_; }
    TopicTree* glossary() const { return tvAlpha_; }

  signals:
    // The program must end (languages.ini is missing).
    void terminateRequested();
    // The close was accepted: the window goes, and with it the program.
    void closed();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenus();
    void buildToolBar();
    void buildNavigation();
    void buildStatusBar();
    void runFirstActivation();
    void showLanguage(int language);
    // The code page of the language, for what the windows show of the
    // gateway's and the files' texts.
    void useCodePageOf(int language);
    void runSwitchForSelection();
    // The switch for the node selected in the tree.
    TopicNavigator::Switch runSwitch(TopicNavigator::WhileRunning whileRunning);
    void glossaryChosen();
    void selectTopicNodes(int identity);
    // Selects `node` (none: no node) without running the switch.
    void showInTree(QTreeWidgetItem* node);

    void applyStatusTexts(const Labels& labels);
    void applyMenuTexts(const Labels& labels);
    void applyNavigationTexts(const Labels& labels);
    void applyHints(const Labels& labels);
    void applyOwnWindowTexts(int step, const Labels& labels);
    void sortGlossary();

    ShellState& state_;
    ShellHooks& hooks_;
    WorkerRegistry& workers_;
    const SharedWindows* windows_ = nullptr;

    QHash<QByteArray, QAction*> actions_;
    QHash<QByteArray, QMenu*> menus_;
    QHash<QByteArray, QToolButton*> tools_;
    QLabel* panels_[3] = {};
    QTabWidget* pcMain_ = nullptr;
    TopicTree* tvTopic_ = nullptr;
    TopicTree* tvAlpha_ = nullptr;
    QLabel* lbMain_ = nullptr;
    PageArea* pages_ = nullptr;
    std::unique_ptr<TopicNavigator> navigator_;
    QMap<int, QList<std::function<void(const Labels&)>>> labelSteps_;

    bool selectingByCode_ = false;
    bool startupRunning_ = false;
    bool terminating_ = false;
};

} // namespace rz
