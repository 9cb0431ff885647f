#pragma once

#include "monitor/core/diagpanels.h"
#include "pages/interface/pageregistry.h"

#include <QHash>
#include <QTimer>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QTabBar;
class QTableWidget;
class QThread;
class QToolButton;

namespace rz
{

class DiagPoller;
class PageHost;
class Labels;

// The diagnostics page: the live state of the PRI, VoIP and GSM boards of
// the gateway, filled by the poll, with the board and module buttons.
class DiagnosticsPage : public QWidget
{
    Q_OBJECT
  public:
    static const PageDescription description;
    // Hands a started poll to the window, with what stops it, so that a
    // disconnect or the window's end stops and joins it first.
    using AddWorker = std::function<void(QThread* worker, std::function<void()> stopRequest)>;

    DiagnosticsPage(PageHost& host, AddWorker addWorker = {}, QWidget* parent = nullptr);
    ~DiagnosticsPage() override;

    // Entering the topic: the poll starts when the link is (or can be made) up.
    PageEntry enter();
    // Leaving the topic: the display stops, then the poll as stopPoll().
    void leave();
    // The link closing: the poll ends and is joined, a waiting button command
    // is forgotten and nothing it read any more is shown.
    void stopPoll();
    // The poll or its display runs: leaving the topic would end it.
    bool pollRunning() const;

    void setLabels(const Labels& labels);

    DiagPoller& poller() { return *poller_; }
    QTimer& displayTimer() { return tDiagFlag_; } // tDiagFlag

  private:
    QLabel* label(const char* name, QWidget* parent, bool value = false);
    QToolButton* button(const char* name, const char* text, int code, QWidget* parent);
    QWidget* buildPri(const char* panel, int number);
    QWidget* buildVoip();
    QWidget* buildModules();
    void setText(const char* name, const QByteArray& text);
    QByteArray text(const char* name) const;

    void pg1Change(int index);
    void tDiagFlagTimer();
    // Output of the current run, read for the tab on show.
    bool showsTab(quint64 generation, int tab) const;
    void showPri(quint64 generation, const diag::PriPanel& panel);
    void showVoip(quint64 generation, const diag::VoipPanel& panel);
    void showGsm(quint64 generation, const diag::GsmPanel& panel);
    void gaveUp(quint64 generation);

    PageHost& host_;
    AddWorker addWorker_;
    DiagPoller* poller_;
    // The run whose output is shown; 0 once the poll has been stopped.
    quint64 shownGeneration_ = 0;
    QTimer tDiagFlag_;
    QTabBar* boardTabs_;
    QGroupBox* detailsBox_;
    QWidget *pri1Panel_, *modulesPanel_, *pri2Panel_, *voipPanel_;
    QTableWidget *pri1Channels_, *pri2Channels_, *lvVoip_;
    QHash<QByteArray, QLabel*> labels_;
    QHash<QByteArray, QToolButton*> buttons_;
    QByteArray notConnected_ = "Not connected ?";
    QByteArray unknown_ = "unknown";
    // The board words the display timer goes by.
    QByteArray priBoardWord_, voipBoardWord_, gsmBoardWord_, gsmStatusWord_;
};

// Creates the page and describes it to the registry.
DiagnosticsPage* addDiagnosticsPage(PageRegistry& registry, PageHost& host,
                                    DiagnosticsPage::AddWorker addWorker);

} // namespace rz
