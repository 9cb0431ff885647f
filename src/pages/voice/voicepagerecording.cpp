// The voice page's recording through the gateway: the erase, the recording
// and its countdown, Stop, and the page left while any of them runs.

#include "link/link.h"
#include "link/okanswer.h"
#include "pages/interface/pagehost.h"
#include "pages/voice/voicehost.h"
#include "pages/voice/voicepage.h"
#include "texts/labels.h"
#include "voice/voicecommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>

#include <functional>
#include <utility>

namespace rz
{

namespace
{
constexpr int kNotConfirmed = 806;
constexpr int kEraseLimitSeconds = 60;
// Stop of a recording: two empty lines.
const QByteArray kVoiceStop = QByteArrayLiteral("\r\n\r\n");

// What the link's reader tells of an answer, in its own thread, carried to
// the page in the window's thread (unless the page has gone meanwhile).
std::function<void(bool)> toPage(VoicePage* page, std::function<void(VoicePage&, bool)> told)
{
    return [page = QPointer<VoicePage>(page), told = std::move(told)](bool ok) {
        QMetaObject::invokeMethod(
            qApp,
            [page, told, ok] {
                if (page)
                    told(*page, ok);
            },
            Qt::QueuedConnection);
    };
}
} // namespace

void VoicePage::sbVoiceDialClick()
{
    if (!host_.connectLink(0))
        return;
    Link& link = host_.link();
    const Labels& labels = host_.labels();
    const int item = cbVoiceRecord_->currentIndex();
    const int number = voiceMessageNumber(item);
    if (number < 0)
        return;
    ++recordingRun_;
    lbVoiceStatus_->setText(uiLabel(labels, 676, QStringLiteral("Erasing voice message ... ")));
    lbVoiceStatus_->repaint();
    sbVoiceDial_->setEnabled(false);
    auto fail = [&] {
        errorBox(communicationFailedLabel);
        sbVoiceDial_->setEnabled(true);
    };
    {
        // From the erase on, no keep-alive "AT" may reach the gateway.
        const QScopedValueRollback erasing(erasing_, true);
        link.pause(200);
        const QByteArray erase = voiceCommand(number, "ERASE", "\r");
        if (link.commWrite(erase) < erase.size())
            return fail();
        switch (waitForErase()) {
        case EraseEnd::Confirmed:
            break;
        case EraseEnd::Failed:
            return fail();
        case EraseEnd::LinkGone:
            erasing_ = false;
            sbVoiceDial_->setEnabled(true);
            return voice_.linkLost();
        case EraseEnd::Left:
            // No recording begins on a page the operator has left.
            lbVoiceStatus_->clear();
            sbVoiceDial_->setEnabled(true);
            return;
        }
        lbVoiceStatus_->setText(uiLabel(labels, 682, QStringLiteral("Recording message ... ")));
        const QByteArray record = voiceCommand(number, "RECORD", "\r");
        if (link.commWrite(record) < record.size())
            return fail();
        voiceRecordSeconds_ = voiceRecordSeconds(item);
        lbVoiceTime_->setText(QString::number(voiceRecordSeconds_));
        voiceRecordStart_ = recordClock();
        if (link.record().linkType == LinkModem) {
            recordVoiceThread_.worker()->begin(voiceRecordSeconds_, voiceRecordStart_, recordClock);
            recordVoiceThread_.start(QThread::HighPriority);
        } else {
            stopPending_ = false;
            tVoice_.start();
        }
    }
    sbVoiceStop_->setEnabled(true);
}

VoicePage::EraseEnd VoicePage::waitForErase()
{
    Link& link = host_.link();
    const qint64 start = recordClock();
    eraseStart_ = start;
    const bool dialUp = link.record().linkType == LinkModem;
    if (dialUp) {
        eraseLinkLost_ = false;
        deleteVoiceThread_.worker()->reset();
        deleteVoiceThread_.start(QThread::HighPriority);
    }
    eraseLeft_ = false;
    eraseAnswer_ = EraseAnswer::Waiting;
    const QScopedValueRollback waiting(eraseWaiting_, true);
    for (;;) {
        if (eraseAnswer_ != EraseAnswer::Waiting) {
            // The page was left: the link's reader has the erase's answer. A
            // recording begins only if the operator has come back.
            QCoreApplication::processEvents();
            link.pause(100);
            if (eraseAnswer_ == EraseAnswer::Ok)
                return left_ ? EraseEnd::Left : EraseEnd::Confirmed;
            if (eraseAnswer_ == EraseAnswer::NotOk)
                return left_ ? EraseEnd::Left : EraseEnd::Failed;
        } else if (dialUp) {
            QCoreApplication::processEvents();
            link.pause(100);
            if (eraseAnswer_ != EraseAnswer::Waiting)
                continue;
            if (deleteVoiceThread_.worker()->eraseDone()) {
                deleteVoiceThread_.stop();
                return EraseEnd::Confirmed;
            }
            if (eraseLinkLost_) {
                deleteVoiceThread_.stop();
                return EraseEnd::LinkGone;
            }
            // Stopped by a disconnect: the link is gone, waiting is pointless.
            if (!deleteVoiceThread_.isSet())
                return EraseEnd::Failed;
        } else {
            link.pause(100);
            if (eraseAnswer_ != EraseAnswer::Waiting)
                continue;
            QByteArray text;
            {
                const QScopedValueRollback reading(eraseReading_, true);
                text = link.commReadTimeout(voiceRecordAnswerSize, 0.01);
            }
            if (eraseLeft_) {
                // Left inside the read: what it did not bring goes to the
                // link's reader.
                eraseLeft_ = false;
                if (holdsOk(text))
                    eraseAnswer_ = EraseAnswer::Ok;
                else
                    handOverErase();
                continue;
            }
            if (holdsOk(text))
                return EraseEnd::Confirmed;
            // Nothing comes of a link that is gone.
            if (text.isEmpty() && link.transport().lost())
                return EraseEnd::LinkGone;
            QCoreApplication::processEvents();
        }
        if (recordClock() - start > kEraseLimitSeconds) {
            deleteVoiceThread_.stop();
            return EraseEnd::Failed;
        }
    }
}

void VoicePage::handOverErase()
{
    eraseLeft_ = false;
    Link& link = host_.link();
    if (link.record().linkType == LinkModem) {
        deleteVoiceThread_.stop();
        if (deleteVoiceThread_.worker()->eraseDone()) {
            eraseAnswer_ = EraseAnswer::Ok;
            return;
        }
    }
    eraseAnswer_ = EraseAnswer::HandedOver;
    const qint64 secondsLeft = kEraseLimitSeconds - (recordClock() - eraseStart_);
    RestReadOff rest = link.answerRest(qMax<qint64>(0, secondsLeft) * 1000);
    rest.kind = RestKind::VoiceErase;
    rest.answered = toPage(this, [run = recordingRun_](VoicePage& page, bool ok) {
        if (run == page.recordingRun_ && page.eraseAnswer_ == EraseAnswer::HandedOver)
            page.eraseAnswer_ = ok ? EraseAnswer::Ok : EraseAnswer::NotOk;
    });
    link.readOffRest(rest);
}

void VoicePage::recordingLinkLost()
{
    // Its run has ended by itself; nothing is left for Stop to end.
    recordVoiceThread_.stop();
    tVoice_.stop();
    stopPending_ = false;
    lbVoiceTime_->clear();
    sbVoiceStop_->setEnabled(false);
    sbVoiceDial_->setEnabled(true);
    voice_.linkLost();
}

void VoicePage::voiceRecordTick()
{
    // A Telnet read lets window messages through: no tick inside a tick.
    if (ticking_)
        return;
    const QScopedValueRollback guard(ticking_, true);
    const qint64 remaining = voiceRecordSeconds_ - (recordClock() - voiceRecordStart_);
    lbVoiceTime_->setText(QString::number(remaining));
    lbVoiceTime_->repaint();
    QByteArray text;
    {
        const QScopedValueRollback reading(tickReading_, true);
        text = host_.link().commReadTimeout(voiceRecordAnswerSize, 0.05);
    }
    const bool confirmed = holdsOk(text);
    if (!confirmed && text.isEmpty() && host_.link().transport().lost())
        return recordingLinkLost();
    if (!confirmed && remaining > 0) {
        if (left_)
            return leaveRecording();
        if (std::exchange(stopPending_, false))
            sbVoiceStopClick();
        return;
    }
    stopPending_ = false; // the end writes its own Stop
    endRecording(confirmed);
}

void VoicePage::endRecording(bool confirmed)
{
    // A recording whose end the gateway never confirmed is not called recorded.
    recordingEndRead(recordingRun_, confirmed);
    lbVoiceTime_->clear();
    sbVoiceDial_->setEnabled(true);
    // The countdown's worker has read its last; it is joined before Stop
    // writes to the link.
    recordVoiceThread_.stop();
    tVoice_.stop();
    sbVoiceStop_->setEnabled(false);
    sbVoiceStopClick();
    host_.link().commReadTimeout(voiceRecordAnswerSize, 0.05);
}

void VoicePage::stopRecording()
{
    if (recordVoiceThread_.isSet()) {
        sbVoiceStopClick();
        recordVoiceThread_.stop();
        // Its recording is over: a later Stop would only write to a closed
        // link. Record waits for the page to be shown again.
        sbVoiceStop_->setEnabled(false);
    }
    deleteVoiceThread_.stop();
    if (tVoice_.isActive())
        sbVoiceStopClick();
}

void VoicePage::sbVoiceStopClick()
{
    // Pressed while the countdown's read waits (a Telnet read lets clicks
    // through), it would find the link held by that read: it goes out as
    // soon as the read is over.
    if (tickReading_) {
        stopPending_ = true;
        return;
    }
    Link& link = host_.link();
    if (link.commWrite(kVoiceStop) < kVoiceStop.size())
        errorBox(communicationFailedLabel);
}

void VoicePage::leaveRecording()
{
    // The countdown ends here: it would read the link under the next page's
    // commands. The link's reader presses Stop and reads the gateway's end
    // of the recording, then writes the end's own Stop and reads its echo,
    // before any other command goes out.
    stopPending_ = false;
    tVoice_.stop();
    recordVoiceThread_.stop();
    const RecordVoiceWorker::End over = recordVoiceThread_.worker()->end();
    if (host_.link().record().linkType == LinkModem && over != RecordVoiceWorker::End::None)
        return endRecording(over == RecordVoiceWorker::End::Confirmed);
    lbVoiceTime_->clear();
    sbVoiceStop_->setEnabled(false);
    sbVoiceDial_->setEnabled(true);
    Link& link = host_.link();
    const qint64 secondsLeft = voiceRecordSeconds_ - (recordClock() - voiceRecordStart_);
    RestReadOff end = link.answerRest(qMax<qint64>(0, secondsLeft) * 1000);
    end.steps = {{kVoiceStop, 0}};
    end.answered =
        toPage(this, [run = recordingRun_](VoicePage& page, bool ok) { page.recordingEndRead(run, ok); });
    link.readOffRest(end);
    RestReadOff endStop = link.answerRest();
    endStop.wholeAnswer = false;
    endStop.steps = {{kVoiceStop, 0}};
    link.readOffRest(endStop);
}

void VoicePage::recordingEndRead(quint64 run, bool confirmed)
{
    // A recording begun since has a status of its own.
    if (run != recordingRun_)
        return;
    const Labels& labels = host_.labels();
    lbVoiceStatus_->setText(
        confirmed ? uiLabel(labels, 683, QStringLiteral("Voice message recorded sucessfully ... "))
                  : uiLabel(labels, kNotConfirmed, QStringLiteral("Recording not confirmed by the gateway")));
}

} // namespace rz
