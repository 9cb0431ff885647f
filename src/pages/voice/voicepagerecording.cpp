// The voice page's recording through the gateway: the erase, the recording
// and its countdown, Stop, and the page left while any of them runs.

#include "link/link.h"
#include "link/okanswer.h"
#include "link/restreader.h"
#include "pages/interface/pagehost.h"
#include "pages/voice/voicehost.h"
#include "pages/voice/voicepage.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "voice/voicecommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QThread>

#include <functional>
#include <utility>

namespace rz
{

namespace
{
constexpr int kNotConfirmed = 806;
constexpr int kMessageDeleted = 802;
constexpr int kMessageNotDeleted = 803;
constexpr int kNoRecordingMade = 1111;
// "The gateway or the network ended the connection."
constexpr int kHungUp = 1173;
constexpr int kEraseLimitSeconds = 60;
constexpr int kErasePauseMs = 200;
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
        erase_.emplace();
        erase_->command = voiceCommand(number, "ERASE", "\r");
        const auto eraseOver = qScopeGuard([this] { erase_.reset(); });
        const EraseEnd end = eraseForRecording();
        if (end == EraseEnd::LinkGone) {
            erase_.reset();
            return recordingLinkLost();
        }
        // No recording begins on a page the operator has left.
        if (erase_->answer != EraseWait::Answer::Waiting && left_)
            return recordingNotBegun(item, end == EraseEnd::Confirmed);
        if (end == EraseEnd::Failed)
            return fail();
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

VoicePage::EraseEnd VoicePage::eraseForRecording()
{
    Link& link = host_.link();
    EraseWait& erase = *erase_;
    const auto waitOver = qScopeGuard([&erase] { erase.step = EraseWait::Step::Over; });
    // Left inside the pause, the leave sends the erase (handOverErase).
    erase.pauseOver = QDeadlineTimer(kErasePauseMs);
    link.pause(kErasePauseMs);
    if (erase.step == EraseWait::Step::Pause) {
        if (link.commWrite(erase.command) < erase.command.size())
            return EraseEnd::Failed;
        erase.step = EraseWait::Step::Waiting;
        erase.start = recordClock();
        if (link.record().linkType == LinkModem) {
            deleteVoiceThread_.worker()->reset();
            deleteVoiceThread_.start(QThread::HighPriority);
        }
    }
    for (;;) {
        if (const std::optional<EraseEnd> end = eraseWaitLook())
            return *end;
        if (recordClock() - erase.start > kEraseLimitSeconds) {
            deleteVoiceThread_.stop();
            return EraseEnd::Failed;
        }
    }
}

std::optional<VoicePage::EraseEnd> VoicePage::eraseWaitLook()
{
    using Answer = EraseWait::Answer;
    Link& link = host_.link();
    EraseWait& erase = *erase_;
    const bool dialUp = link.record().linkType == LinkModem;
    // The dial-up waiter reads in its own thread; elsewhere the wait reads
    // after its pause.
    if (dialUp || erase.answer != Answer::Waiting)
        QCoreApplication::processEvents();
    link.pause(100);
    switch (erase.answer) {
    case Answer::Waiting:
        break;
    case Answer::HandedOver:
        return std::nullopt;
    case Answer::Ok:
        return EraseEnd::Confirmed;
    case Answer::NotOk:
        return EraseEnd::Failed;
    case Answer::LinkGone:
        return EraseEnd::LinkGone;
    }
    if (dialUp) {
        if (deleteVoiceThread_.worker()->eraseDone()) {
            deleteVoiceThread_.stop();
            return EraseEnd::Confirmed;
        }
        if (erase.linkLost) {
            deleteVoiceThread_.stop();
            return EraseEnd::LinkGone;
        }
        // Stopped by a disconnect: the link is gone, waiting is pointless.
        if (!deleteVoiceThread_.isSet())
            return EraseEnd::Failed;
        return std::nullopt;
    }
    QByteArray text;
    {
        const QScopedValueRollback reading(erase.reading, true);
        text = link.commReadTimeout(voiceRecordAnswerSize, 0.01);
    }
    if (std::exchange(erase.leftInRead, false)) {
        // Left inside the read: what it did not bring goes to the link's
        // reader.
        if (holdsOk(text))
            erase.answer = Answer::Ok;
        else
            handOverErase();
        return std::nullopt;
    }
    if (holdsOk(text))
        return EraseEnd::Confirmed;
    // Nothing comes of a link that is gone.
    if (text.isEmpty() && link.transport().lost())
        return EraseEnd::LinkGone;
    QCoreApplication::processEvents();
    return std::nullopt;
}

void VoicePage::handOverErase()
{
    EraseWait& erase = *erase_;
    Link& link = host_.link();
    const bool written = erase.step != EraseWait::Step::Pause;
    if (!written) {
        // Left in the pause before the erase: the pause runs out here and the
        // link's reader writes the erase, so that its answer is the reader's
        // before the next page uses the link.
        QThread::msleep(ulong(qMax<qint64>(0, erase.pauseOver.remainingTime())));
        erase.step = EraseWait::Step::Waiting;
        erase.start = recordClock();
    } else if (link.record().linkType == LinkModem) {
        deleteVoiceThread_.stop();
        if (deleteVoiceThread_.worker()->eraseDone()) {
            erase.answer = EraseWait::Answer::Ok;
            return;
        }
    }
    erase.answer = EraseWait::Answer::HandedOver;
    const qint64 secondsLeft = kEraseLimitSeconds - (recordClock() - erase.start);
    RestReadOff rest = link.answerRest(qMax<qint64>(0, secondsLeft) * 1000);
    if (!written)
        rest.steps = {{erase.command, 0}};
    rest.kind = RestKind::VoiceErase;
    rest.answered =
        toPage(this, [run = recordingRun_](VoicePage& page, bool ok) { page.eraseAnswerTold(run, ok); });
    link.readOffRest(rest);
}

void VoicePage::eraseAnswerTold(quint64 run, bool ok)
{
    using Answer = EraseWait::Answer;
    if (run != recordingRun_ || !erase_ || erase_->answer != Answer::HandedOver)
        return;
    // A reader that found the link gone ends the erase on the lost-link road.
    if (ok)
        erase_->answer = Answer::Ok;
    else
        erase_->answer = host_.link().transport().lost() ? Answer::LinkGone : Answer::NotOk;
}

void VoicePage::recordingNotBegun(int item, bool erased)
{
    const Labels& labels = host_.labels();
    const QByteArray message = fromUi(cbVoiceRecord_->itemText(item));
    lbVoiceStatus_->setText(
        toUi(fillPattern(labels[erased ? kMessageDeleted : kMessageNotDeleted], message)) + QLatin1Char(' ') +
        uiLabel(labels, kNoRecordingMade,
                QStringLiteral("No recording was made, as the page was left during the erase.")));
    sbVoiceDial_->setEnabled(true);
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
    // The status says how it ended: the far end's doing, or the link closed
    // under it.
    if (host_.link().hungUp())
        lbVoiceStatus_->setText(uiLabel(host_.labels(), kHungUp));
    else
        lbVoiceStatus_->clear();
    voice_.linkLost();
}

qint64 VoicePage::recordSecondsLeft() const
{
    return voiceRecordSeconds_ - (recordClock() - voiceRecordStart_);
}

void VoicePage::voiceRecordTick()
{
    // A Telnet read lets window messages through: no tick inside a tick.
    if (ticking_)
        return;
    const QScopedValueRollback guard(ticking_, true);
    const qint64 remaining = recordSecondsLeft();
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
    // One rest: the Stop, the end it brings, then the end's own Stop and its
    // echo, the gateway quiet once after both. The end's Stop goes out after
    // the recording's OK, as the countdown sends it, however late the OK
    // comes after the Stop's echo: at the latest when the time is up, as the
    // countdown would have sent it then. A late OK is still read after it.
    // The OK answers the recording's own command, whose echo may still be
    // unread: a Stop asks for nothing new.
    const qint64 timeLeftMs = qMax<qint64>(0, recordSecondsLeft()) * 1000;
    RestReadOff end = link.answerRest(timeLeftMs);
    end.steps = {{kVoiceStop, 0, int(timeLeftMs), false}, {kVoiceStop, 0, 0, false}};
    end.answered =
        toPage(this, [run = recordingRun_](VoicePage& page, bool ok) { page.recordingEndRead(run, ok); });
    link.readOffRest(end);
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
