#pragma once

#include "link/workerslot.h"
#include "monitor/monitorworkers.h"
#include "monitor/streampage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace rz
{

// The Tracing page (pTracing): switches the gateway's protocol trace on and
// off, shows its lines and appends them to the trace file.
class TracingPage : public SavedStreamPage
{
    Q_OBJECT
  public:
    static constexpr int topic = 20;

    explicit TracingPage(MonitorHost& host, QWidget* parent = nullptr);

    void sbTracStartClick();
    void cbTracTypeChange();
    void sbTracClearClick();
    void sbTracDefaultsClick();
    void sbTracFileClick();
    void applyLabels(const Labels& labels) override;

    bool running() const override { return tracingThread.isSet() || tracingMode; }

    // Text routed to another page while the start exchange waits for the
    // gateway's answers (a test call over Telnet keeps its routing): the
    // exchange reads a copy, so that the answers reach both.
    void routedDuringStart(const QByteArray& text);

    bool tracingMode = false;
    WorkerSlot<TracingWorker> tracingThread;
    MonitorFile& traceFile = file_;

  protected:
    WorkerSlotBase& reader() override { return tracingThread; }
    void enterTopic() override;
    bool leaveTopic() override;

  private:
    int detailMask() const;
    int level() const;
    // The stop command, its answer left to the link's read-off.
    void writeStop();
    void finishStop();
    void traceLineRead(quint64 generation, const QByteArray& line);
    bool startTrace();

    QGroupBox* detailsBox_;
    QGroupBox* typeBox_;
    QLabel* lbTracSelect_;
    QComboBox* cbTracType_;
    QRadioButton* rbTracIpTcpTelnet_;
    QRadioButton* rbTracTcpTelnet_;
    QRadioButton* rbTracTelnet_;
    QCheckBox* layer34StateBox_;
    QCheckBox* cbTracTimestamp_;
    QCheckBox* cbTracSmp_;
    QCheckBox* layer2StateBox_;
    QCheckBox* cbTracLcr_;
    QPushButton* sbTracStart_;
    QPushButton* sbTracDefaults_;
    QPushButton* sbTracClear_;
    bool awaitingStartAnswers_ = false;
    bool copiesGiven_ = false;
};

} // namespace rz
