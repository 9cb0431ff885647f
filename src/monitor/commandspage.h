#pragma once

#include "link/workerslot.h"
#include "monitor/monitorworkers.h"
#include "monitor/streampage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class SpinEdit;

// The Online commands page (pCommands): one command line to one GSM module
// ("at&g<module>=<command>") and its output until the module's end answer.
class CommandsPage : public StreamPage
{
    Q_OBJECT
  public:
    static constexpr int topic = 685;
    // The longest command the gateway takes, CR included.
    static constexpr qsizetype maxCommand = 127;

    explicit CommandsPage(MonitorHost& host, QWidget* parent = nullptr);

    void sbCommandsStartClick();
    void m1Change();
    void applyLabels(const Labels& labels) override;

    // The caption shows Stop.
    bool commandRunning() const { return stopCaption_; }
    bool running() const override { return onlineCommandsThread.isSet() || onlineCommandsOverTelnet; }
    // Its leave presses Stop while the caption shows it.
    bool leaveEndsWork() const override { return commandRunning() || running(); }
    // Disconnect: the command ends with the link (reader, Telnet routing and
    // the Stop caption), so the next click starts a command and the next
    // login's text reaches the link.
    void stopActivity();

    bool onlineCommandsOverTelnet = false;
    WorkerSlot<OnlineCommandsWorker> onlineCommandsThread;

  protected:
    WorkerSlotBase& reader() override { return onlineCommandsThread; }
    void enterTopic() override;
    bool leaveTopic() override;

  private:
    void onlineCommandsRead(quint64 generation, const QByteArray& text);
    void setStopCaption(bool stop);
    void clearConsole();
    // The line end that ended the command was written: its echo goes to the
    // link's read-off.
    void readOffLineEnd();

    QLabel* lbCommand_;
    QLineEdit* edCommand_;
    QLabel* lbCmdModule_;
    SpinEdit* seModule_;
    QPushButton* sbCommandsStart_;
    bool consoleClearing_ = false;
    // The reader's own end test follows the memo's.
    bool readerEndFollows_ = false;
    bool stopCaption_ = false;
};

} // namespace rz
