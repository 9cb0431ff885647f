#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace rz
{

class FwUpgradeThread;
class TransferProgress;
class Labels;

// One serial firmware upgrade at a time, shown in the transfer window: the
// upgrade thread's events reach the GUI thread in order through a queued
// signal; the end handling shows the result, gives the main window back and
// reconnects. Owns `upgradeThread`; destroying it waits for a run in progress.
class SerialUpgrade : public QObject
{
    Q_OBJECT
  public:
    SerialUpgrade(TransferProgress& window, QWidget& mainWindow, const Labels& labels);
    ~SerialUpgrade() override;

    // Called after every end handling, whatever the result.
    std::function<void()> reconnect;
    // Multiplies the port's pauses and time-outs; tests shrink them.
    double timeScale = 1.0;

    // Shows the window, disables the main window and starts the upgrade of
    // `device` with `file`. A unit that answers on the port in AT mode must
    // take the file, whatever was checked before (result 9 otherwise). False
    // when it refused to start (its end handling still follows, as for any
    // run).
    bool start(const QString& device, const QString& file);
    bool running() const { return running_; }
    int lastResult() const { return lastResult_; }

    std::unique_ptr<FwUpgradeThread> upgradeThread;

  signals:
    void firmwareEvent(unsigned event, int value);
    // After the end handling, for whoever waits on the run.
    void finished(int result);

  private:
    void firmwareProgress(unsigned event, int value);
    void applyEvent(unsigned event, int value);
    void endHandling();
    QByteArray resultText(int result) const;

    TransferProgress& window_;
    QWidget& mainWindow_;
    const Labels& labels_;
    bool running_ = false;
    int lastResult_ = 0;
};

} // namespace rz
