#pragma once

#include "firmware/ucmd/loaderresult.h"
#include "firmware/ucmd/loadertimings.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace rz
{

class DialingWindow;
class Labels;

namespace ucmd
{
class BoardLoaderThread;
class LoaderClock;
} // namespace ucmd

// One network upgrade of a board at a time, followed in the dialling list
// window: the board loader runs on a worker thread, its lines reach the list
// through queued signals, and closing the window cancels the run. While it
// runs the main window is disabled. The end handling gives the main window
// back, shows the result (a failure with its own cause) and, after a
// success, reconnects.
class BoardUpgrade : public QObject
{
    Q_OBJECT
  public:
    BoardUpgrade(DialingWindow& window, QWidget& mainWindow, const Labels& labels);
    ~BoardUpgrade() override;

    // Called after a success, once the operator has confirmed the message.
    std::function<void()> reconnect;
    // Tests shorten the loader's intervals and the wait for the board's
    // restart, and may give the loader a clock they move.
    ucmd::LoaderTimings timings;
    int restartWaitMs = 10000;
    ucmd::LoaderClock* loaderClock = nullptr;

    // Parses the loader's argument vector and starts the run. False when the
    // vector is refused; the operator has then been told why.
    bool start(const QStringList& words);
    bool running() const { return running_; }
    const ucmd::LoaderResult& lastResult() const { return lastResult_; }

  signals:
    // After the end handling, for whoever waits on the run.
    void finished(bool ok);

  private:
    void addLine(quint64 generation, const QString& text);
    void setLine(quint64 generation, int index, const QString& text);
    void runEnded(quint64 generation);
    void succeeded();
    void giveBackMainWindow();
    void showFailure(const ucmd::LoaderResult& result);

    DialingWindow& window_;
    QWidget& mainWindow_;
    const Labels& labels_;
    std::unique_ptr<ucmd::BoardLoaderThread> thread_;
    quint64 generation_ = 0;
    bool running_ = false;
    ucmd::LoaderResult lastResult_;
};

// The text of a failed network upgrade: label 759, the cause in the
// operator's language and the loader's own line.
QByteArray boardUpgradeFailureText(const Labels& labels, const ucmd::LoaderResult& result);

} // namespace rz
