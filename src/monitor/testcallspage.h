#pragma once

#include "link/workerslot.h"
#include "monitor/monitorworkers.h"
#include "monitor/streampage.h"
#include "monitor/testcallcommand.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rz
{

class SpinEdit;

// The Test calls page (pTest): dial or wait commands of the gateway's AUX
// test interface, the call's progress in mmTest and in the test-call file.
class TestCallsPage : public SavedStreamPage
{
    Q_OBJECT
  public:
    static constexpr int topic = 548;

    explicit TestCallsPage(MonitorHost& host, QWidget* parent = nullptr);

    void sbDialClick();
    void sbConnectClick();
    void sbDisconnectClick();
    void sbStopClick();
    void sbFileClick();
    void sbClearClick();
    void seViaChange();
    void seConnect1Change();
    void seConnect2Change();
    void applyLabels(const Labels& labels) override;

    bool running() const override { return testCallThread.isSet() || testCallOverTelnet; }
    // Disconnect: the call's output ends with the link (reader and Telnet
    // routing); file and sbStop stay, as after a call the gateway ended.
    void stopActivity()
    {
        testCallThread.stop();
        testCallOverTelnet = false;
    }

    // The gateway ended the call ("BUSY" or "ERROR"); file and sbStop stay.
    void callEndedByGateway();

    bool testCallOverTelnet = false;
    WorkerSlot<TestCallWorker> testCallThread;
    MonitorFile& testCallFile = file_;

  protected:
    WorkerSlotBase& reader() override { return testCallThread; }
    void enterTopic() override;
    bool leaveTopic() override;

  private:
    // `numbers`: the edits whose texts the command carries.
    void startCall(const TestCallRequest& request, const QList<const QLineEdit*>& numbers = {});
    TestCallRequest request(TestCallChoice choice) const;
    void testCallRead(quint64 generation, const QByteArray& text);
    void stepApart(SpinEdit* moved, SpinEdit* other, int& last);

    QGroupBox* dialBox_;
    QGroupBox* waitBox_;
    QLabel* lbCalled_;
    QLabel* lb2called_;
    QLabel* lbLimit_;
    QLabel* zeroIsOffLabel_;
    QLineEdit* calledNumberEdit_;
    QLineEdit* secondCalledNumberEdit_;
    SpinEdit* seLimit_;
    QRadioButton* rbRotating_;
    QRadioButton* rbVia_;
    SpinEdit* seVia_;
    QRadioButton* rbViaGsm_;
    SpinEdit* seViaGsm_;
    QRadioButton* rbConnect_;
    SpinEdit* firstModuleSpin_;
    SpinEdit* secondModuleSpin_;
    QRadioButton* rbToGsm_;
    QPushButton* sbDial_;
    QRadioButton* rbFirstIsd_;
    QRadioButton* rbIncoming_;
    SpinEdit* seIncoming_;
    QRadioButton* rbFrom_;
    SpinEdit* seFrom_;
    QRadioButton* rbFirstGsm_;
    QPushButton* sbConnect_;
    QPushButton* sbDisconnect_;
    QPushButton* sbStop_;
    QPushButton* sbClear_;

    int lastVia_ = 1;
    int lastFirstModule_ = 0;
    int lastSecondModule_ = 1;
    bool testPageFirstShow_ = true;
    bool adjusting_ = false;
};

} // namespace rz
