/*
 * Runs one firmware upgrade at a time and mirrors its progress in the transfer window. A start
 * claims running_, prepares a fresh thread and the window, then launches. The thread's callback
 * only emits a signal, and the queued connection brings each event to applyEvent, which alone
 * touches the widgets during the run. The end event leads to endHandling, which gives the main
 * window back, waits for the thread, reports the result and only then releases running_.
 */
#include "firmware/ui/serialupgrade.h"

#include "firmware/serial/fwupgradethread.h"
#include "firmware/serial/upgradecheck.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/msgbox.h"
#include "windows/transferprogress.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace rz
{

namespace
{
constexpr int kCaptionError = 47;
constexpr int kUpgrading = 198;
constexpr int kDone = 202;
// Results 1..7 have labels 206..212; the two later results have their own.
constexpr int kFirstResultLabel = 206;
constexpr int kUnconfirmedLabel = 1068;
constexpr int kWrongUnitLabel = 1069;
} // namespace

SerialUpgrade::SerialUpgrade(TransferProgress& window, QWidget& mainWindow, const Labels& labels)
    : window_(window), mainWindow_(mainWindow), labels_(labels)
{
    // Queued also when sent from the GUI thread (a refused start), so the end
    // handling never runs inside Upgrade.
    connect(this, &SerialUpgrade::firmwareEvent, this, &SerialUpgrade::applyEvent, Qt::QueuedConnection);
}

SerialUpgrade::~SerialUpgrade()
{
    // The thread must not report to a window that is gone.
    upgradeThread.reset();
}

bool SerialUpgrade::start(const QString& device, const QString& file)
{
    // Refused without touching the run in progress: no event is sent for this call, and the window
    // keeps showing the earlier device.
    if (running_)
        return false;
    running_ = true;
    // The thread of the run before is kept until here, because resultText still reads its file
    // error after the run has ended.
    upgradeThread = std::make_unique<FwUpgradeThread>();
    upgradeThread->port.timing.scale = timeScale;
    // The port may lead to another unit than the gateway whose versions were read.
    upgradeThread->unitCheck = unitTakesFile(QFile::encodeName(QFileInfo(file).fileName()).toStdString());
    window_.pbStatus()->setRange(0, 100);
    window_.pbStatus()->setValue(0);
    window_.lbFirmStatus()->clear();
    window_.setWindowTitle(device + QStringLiteral(" : ") + uiLabel(labels_, kUpgrading));
    window_.show();
    window_.activateWindow();
    // Nothing below enables it again, not even when the launch is refused: that is left to
    // endHandling, reached through the queued end event.
    mainWindow_.setEnabled(false);
    return upgradeThread->upgrade(device.toStdString(), file.toStdString(),
                                  [this](unsigned event, int value) { firmwareProgress(event, value); });
}

void SerialUpgrade::firmwareProgress(unsigned event, int value)
{
    emit firmwareEvent(event, value);
}

void SerialUpgrade::applyEvent(unsigned event, int value)
{
    // Indexed by the event number, so event 0 shows label 194 and event 7 label 201. An event
    // added below EventEnd needs its entry here.
    static constexpr int statusLabels[] = {194, 195, 196, 197, kUpgrading, 199, 200, 201};
    QLabel* status = window_.lbFirmStatus();
    if (event == FwUpgradeThread::EventPercent) {
        status->setText(uiLabel(labels_, kUpgrading) + QString::number(value) + QStringLiteral(" %"));
        window_.pbStatus()->setValue(value);
    } else if (event < FwUpgradeThread::EventEnd) {
        status->setText(uiLabel(labels_, statusLabels[event]));
    } else if (event == FwUpgradeThread::EventEnd) {
        endHandling();
    }
}

QByteArray SerialUpgrade::resultText(int result) const
{
    if (result >= FwUpgradeThread::ResultBadPort && result <= FwUpgradeThread::ResultBlock) {
        // Results count from 1, hence the - 1: result 3 gives 206 + 3 - 1 = label 208.
        QByteArray text = labels_[kFirstResultLabel + result - 1];
        if (result == FwUpgradeThread::ResultFile && upgradeThread && upgradeThread->fileError())
            text += "\n" + QByteArray::fromStdString(describeHexError(*upgradeThread->fileError()));
        return text;
    }
    if (result == FwUpgradeThread::ResultUnconfirmed)
        return labels_[kUnconfirmedLabel];
    if (result == FwUpgradeThread::ResultWrongUnit)
        return labels_[kWrongUnitLabel];
    return {};
}

void SerialUpgrade::endHandling()
{
    window_.lbFirmStatus()->setText(uiLabel(labels_, kDone));
    // Enabled before it is activated and before the transfer window hides, since a disabled window
    // cannot take the focus.
    mainWindow_.setEnabled(true);
    mainWindow_.activateWindow();
    window_.hide();
    // The thread has left run once it sent its last event.
    if (upgradeThread)
        upgradeThread->wait();
    lastResult_ = upgradeThread ? upgradeResult(*upgradeThread) : FwUpgradeThread::ResultNoThread;
    if (lastResult_ != FwUpgradeThread::ResultOk)
        msgBox(resultText(lastResult_), labelOrDefault(labels_[kCaptionError], "Error"),
               mb::Ok | mb::IconError);
    // Still set while the message box is up, so a start made meanwhile is refused; cleared before
    // reconnect and finished, so that either may begin the next run.
    running_ = false;
    if (reconnect)
        reconnect();
    emit finished(lastResult_);
}

} // namespace rz
