#pragma once

#include "monitor/core/diagpanels.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QTabBar;
class QTableWidget;
class QToolButton;

namespace rz
{

class DiagPoller;
class PageHost;
class TfMain;
class Tlabels;
class WorkerRegistry;

// The diagnostics page: the live state of the PRI, VoIP and GSM boards of
// the gateway, filled by the poll, with the board and module buttons.
class DiagnosticsPage : public QWidget
{
    Q_OBJECT
  public:
    static constexpr int topic = 26;

    DiagnosticsPage(PageHost& host, WorkerRegistry& workers, QWidget* parent = nullptr);
    ~DiagnosticsPage() override;

    // Puts the page on its topic with its entry, leave and label work.
    void install(TfMain& main);

    // Entering the topic: true when the link is up and the poll started.
    bool enter();
    // Leaving the topic, or the link closing: the poll ends and a waiting
    // button command is forgotten.
    void leave();

    void setLabels(const Tlabels& labels);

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
    void showPri(quint64 generation, const diag::PriPanel& panel);
    void showVoip(quint64 generation, const diag::VoipPanel& panel);
    void showGsm(quint64 generation, const diag::GsmPanel& panel);
    void gaveUp(quint64 generation);

    PageHost& host_;
    WorkerRegistry& workers_;
    DiagPoller* poller_;
    QTimer tDiagFlag_;
    QTabBar* pg1_;
    QGroupBox* gb2_;
    QWidget *p1_, *p2_, *p3_, *p4_;
    QTableWidget *lv1_, *lv2_, *lvVoip_;
    QHash<QByteArray, QLabel*> labels_;
    QHash<QByteArray, QToolButton*> buttons_;
    QByteArray notConnected_ = "Not connected ?";
    QByteArray unknown_ = "unknown";
    // The board words the display timer goes by.
    QByteArray priBoardWord_, voipBoardWord_, gsmBoardWord_, gsmStatusWord_;
};

} // namespace rz
