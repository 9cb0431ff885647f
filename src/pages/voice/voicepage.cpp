/*
 * Moves voice messages between a file and a gateway slot over the serial port, and erases slots. A
 * command fixes its slot number, prepares the port, holds the link, sends its text commands and
 * closes the port at the end. The message itself goes by XMODEM through a worker thread, while a
 * local event loop runs and the main window is disabled. Because events can arrive during a
 * command, transferring_ marks its whole run. A failed step is reported through stepFailed, or
 * through endedByLostPort where the loss of the port matters.
 */
#include "pages/voice/voicepage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/serialtransport.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pagehost.h"
#include "pages/voice/voicefilename.h"
#include "pages/voice/voicehost.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "voice/voicecommands.h"
#include "voice/voicetransferworker.h"
#include "windows/filedialogs.h"
#include "windows/msgbox.h"
#include "windows/transferprogress.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace rz
{

namespace
{
constexpr int kCaptionError = 47;
constexpr int kCaptionInformation = 54;
constexpr int kNoGateway = 49;
constexpr int kOverwriteFile = 69;
constexpr int kMessageRead = 70;
constexpr int kNoFile = 71;
constexpr int kMessageWritten = 72;
constexpr int kCannotRead = 477;
constexpr int kUnreadableFile = 1091;
constexpr int kFileTooLong = 1110;
constexpr int kSerialOnly = 680;
constexpr int kGatewayBusy = 681;
constexpr int kAnswerSize = 512;
// How often a pause looks whether the command's port is lost.
constexpr int kPortLookMs = 50;

// The default clock of both the commands and the recording, in whole seconds of wall time.
qint64 wholeSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

// Start texts of both type lists. applyLabels overwrites the six texts by index, so the number of
// items matters more than the words: the items must stay at 0 to 5.
const QStringList kFormItems{QStringLiteral("DISA message"),
                             QStringLiteral("1"),
                             QStringLiteral("2"),
                             QStringLiteral("3"),
                             QStringLiteral("4"),
                             QStringLiteral("PRI")};
} // namespace

using namespace pagecontrols;

const PageDescription VoicePage::description{.topic = 25, .labelStep = 7};

// Creates the page and gives the registry its callbacks for labels, entering, leaving and the
// question whether work is under way. The callbacks hold the bare page pointer, so the page has to
// exist for as long as the registry may call them.
VoicePage* addVoicePage(PageRegistry& registry, PageHost& host, VoiceHost& voice)
{
    auto* page = new VoicePage(host, voice);
    registry.add(
        page, VoicePage::description, [page](const Labels& labels) { page->applyLabels(labels); },
        [page] {
            page->pageShown();
            // Entering asks for no link, as a command opens its port itself.
            return PageEntry::Show;
        },
        PageLeave{[page] { page->pageLeft(); }, EndsWork([page] { return page->working(); })});
    return page;
}

VoicePage::VoicePage(PageHost& host, VoiceHost& voice, QWidget* parent)
    : QWidget(parent), recordClock(wholeSeconds), host_(host), voice_(voice),
      worker_(new VoiceTransferWorker(host.link(), this)), deleteVoiceThread_(host.link(), this),
      recordVoiceThread_(host.link(), this)
{
    setObjectName(QStringLiteral("pVoice"));
    transferBox_ = named<QGroupBox>("gbVoice1", this);
    transferBox_->setTitle(QStringLiteral("Voice message through XMODEM"));
    rbVoiceWrite_ = named<QRadioButton>("rbVoiceWrite", transferBox_);
    rbVoiceWrite_->setText(QStringLiteral("Write voice message"));
    rbVoiceRead_ = named<QRadioButton>("rbVoiceRead", transferBox_);
    rbVoiceRead_->setText(QStringLiteral("Read voice message"));
    // One of the two buttons has to be checked from the start: the code asks rbVoiceRead_ alone
    // and would take no choice for writing.
    rbVoiceRead_->setChecked(true);
    lbVoiceFile_ = label("lbVoiceFile", transferBox_);
    edVoiceFile_ = edit("edVoiceFile", transferBox_);
    sbVoiceFile_ = named<QPushButton>("sbVoiceFile", transferBox_);
    sbVoiceFile_->setText(QStringLiteral("..."));
    transferTypeLabel_ = label("lbVoiceMessageType1", transferBox_);
    cbVoiceType_ = combo("cbVoiceType", transferBox_, kFormItems);
    sbVoiceReadWrite_ = named<QPushButton>("sbVoiceReadWrite", transferBox_);
    sbVoiceReadWrite_->setText(QStringLiteral("Read/write"));
    sbVoiceDelete_ = named<QPushButton>("sbVoiceDelete", transferBox_);
    sbVoiceDelete_->setText(QStringLiteral("Delete"));
    lbVoiceHint_ = label("lbVoiceHint", transferBox_);
    mVoice_ = named<QPlainTextEdit>("mVoice", transferBox_);
    mVoice_->setReadOnly(true);

    auto* upper = new QGridLayout(transferBox_);
    upper->addWidget(rbVoiceRead_, 0, 0);
    upper->addWidget(rbVoiceWrite_, 0, 1);
    upper->addWidget(lbVoiceFile_, 1, 0, 1, 3);
    upper->addWidget(edVoiceFile_, 2, 0, 1, 2);
    upper->addWidget(sbVoiceFile_, 2, 2);
    upper->addWidget(transferTypeLabel_, 3, 0);
    upper->addWidget(cbVoiceType_, 3, 1, 1, 2);
    upper->addWidget(sbVoiceReadWrite_, 4, 0);
    upper->addWidget(sbVoiceDelete_, 4, 1);
    upper->addWidget(lbVoiceHint_, 5, 0, 1, 3);
    upper->addWidget(mVoice_, 6, 0, 1, 3);

    recordBox_ = named<QGroupBox>("gbVoice2", this);
    recordBox_->setTitle(QStringLiteral("Record voice message"));
    recordTypeLabel_ = label("lbVoiceMessageType2", recordBox_);
    cbVoiceRecord_ = combo("cbVoiceRecord", recordBox_, kFormItems);
    sbVoiceDial_ = named<QPushButton>("sbVoiceDial", recordBox_);
    sbVoiceDial_->setText(QStringLiteral("Record"));
    sbVoiceStop_ = named<QPushButton>("sbVoiceStop", recordBox_);
    sbVoiceStop_->setText(QStringLiteral("Stop"));
    // The enabled state of this button doubles as a flag: pageLeft uses it to tell whether there
    // is a recording to leave.
    sbVoiceStop_->setEnabled(false);
    lbVoiceSta_ = label("lbVoiceSta", recordBox_, QStringLiteral("Status :"));
    lbVoiceStatus_ = label("lbVoiceStatus", recordBox_);
    lbVoiceTimeRem_ = label("lbVoiceTimeRem", recordBox_);
    lbVoiceTime_ = label("lbVoiceTime", recordBox_);
    auto* lower = new QGridLayout(recordBox_);
    lower->addWidget(recordTypeLabel_, 0, 0);
    lower->addWidget(cbVoiceRecord_, 0, 1, 1, 2);
    lower->addWidget(sbVoiceDial_, 1, 0);
    lower->addWidget(sbVoiceStop_, 1, 1);
    lower->addWidget(lbVoiceSta_, 2, 0);
    lower->addWidget(lbVoiceStatus_, 2, 1, 1, 2);
    lower->addWidget(lbVoiceTimeRem_, 3, 0);
    lower->addWidget(lbVoiceTime_, 3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(transferBox_);
    layout->addWidget(recordBox_);
    layout->addStretch();

    tVoice_.setObjectName(QStringLiteral("tVoice"));
    // An active tVoice_ also counts as a recording in recording(), so stopping the timer changes
    // more than the display.
    tVoice_.setInterval(500);
    connect(&tVoice_, &QTimer::timeout, this, &VoicePage::voiceRecordTick);
    connect(sbVoiceReadWrite_, &QPushButton::clicked, this, &VoicePage::sbVoiceReadWriteClick);
    connect(sbVoiceDelete_, &QPushButton::clicked, this, &VoicePage::sbVoiceDeleteClick);
    connect(sbVoiceFile_, &QPushButton::clicked, this, &VoicePage::sbVoiceFileClick);
    connect(sbVoiceDial_, &QPushButton::clicked, this, &VoicePage::sbVoiceDialClick);
    connect(sbVoiceStop_, &QPushButton::clicked, this, &VoicePage::sbVoiceStopClick);
    // Both lists propose the name of cbVoiceType's item, as the operator's
    // picks in either should refresh it.
    connect(cbVoiceType_, &QComboBox::activated, this, &VoicePage::cbVoiceTypeChange);
    // activated fires for picks by the user and not for setCurrentIndex, so applyLabels can
    // restore the indexes without touching the file name.
    connect(cbVoiceRecord_, &QComboBox::activated, this, &VoicePage::cbVoiceTypeChange);
    connect(worker_, &LinkWorker::output, this, [this](quint64 generation, const QByteArray& text) {
        // The text comes from the worker's thread through the event queue, so one from an earlier
        // run may arrive after a new run has begun. The generation tells them apart.
        if (generation != worker_->generation())
            return;
        const VoiceTransferWorker::Progress progress = VoiceTransferWorker::progressOf(text);
        TransferProgress& window = voice_.transferWindow();
        window.lbFirmStatus()->setText(transferStatus_ + QString::number(progress.frames));
        // A read learns the message's size only at its end: the bar grows.
        // A write counts whole frames, the last one padded past the file.
        QProgressBar* bar = window.pbStatus();
        int done = static_cast<int>(progress.bytes);
        // While receiving, the maximum follows the byte count, so the bar stays full as the
        // message grows. While sending, the maximum remains the file size set by writeMessage.
        if (done > bar->maximum() && receiving_)
            bar->setMaximum(done);
        // If a 1000-byte file goes out in 128-byte frames, the eighth frame brings the count to
        // 1024 and the bar stops at 1000.
        done = qMin(done, bar->maximum());
        bar->setValue(done);
    });
    RecordVoiceWorker* countdown = recordVoiceThread_.worker();
    // The recording's signals carry a generation as well; accepts() decides whether one still
    // belongs to the current recording.
    connect(countdown, &RecordVoiceWorker::remaining, this, [this](quint64 generation, qint64 seconds) {
        if (recordVoiceThread_.accepts(generation))
            lbVoiceTime_->setText(QString::number(seconds));
    });
    connect(countdown, &RecordVoiceWorker::ended, this, [this](quint64 generation, bool confirmed) {
        if (recordVoiceThread_.accepts(generation))
            endRecording(confirmed);
    });
    connect(countdown, &LinkWorker::linkLost, this, [this](quint64 generation) {
        if (recordVoiceThread_.accepts(generation))
            recordingLinkLost();
    });
    // A link lost during the erase is just noted in erase_ here. erase_ is tested first, because a
    // late signal may find no erase under way.
    connect(deleteVoiceThread_.worker(), &LinkWorker::linkLost, this, [this](quint64 generation) {
        if (deleteVoiceThread_.accepts(generation) && erase_)
            erase_->linkLost = true;
    });
    // This comes last because it needs the widgets and the six items of both lists.
    applyLabels(host_.labels());
}

VoicePage::~VoicePage()
{
    // The workers are stopped here, while the members that their signal handlers use still exist.
    stopWorkers();
}

void VoicePage::stopWorkers()
{
    worker_->stop();
    recordVoiceThread_.stop();
    deleteVoiceThread_.stop();
}

// A recording shows in different members as it goes on, so any one of the four signs is enough:
// the erase wait, the running timer, or either of the two threads.
bool VoicePage::recording() const
{
    return erase_ || tVoice_.isActive() || deleteVoiceThread_.isSet() || recordVoiceThread_.isSet();
}

// The registry gets this as the EndsWork query of the page. A delete counts too, since it sets
// transferring_ just as a read or write does.
bool VoicePage::working() const
{
    return recording() || transferring_;
}

void VoicePage::applyLabels(const Labels& labels)
{
    transferBox_->setTitle(uiLabel(labels, 163, QStringLiteral("Voice message through XMODEM")));
    recordBox_->setTitle(uiLabel(labels, 164, QStringLiteral("Voice message through GSM")));
    rbVoiceWrite_->setText(uiLabel(labels, 165, QStringLiteral("Write voice message")));
    rbVoiceRead_->setText(uiLabel(labels, 166, QStringLiteral("Write voice message")));
    lbVoiceFile_->setText(uiLabel(labels, 167, QStringLiteral("File for writing/reading voice message :")));
    transferTypeLabel_->setText(uiLabel(labels, 168, QStringLiteral("Voice message type :")));
    recordTypeLabel_->setText(uiLabel(labels, 168, QStringLiteral("Voice message type :")));
    sbVoiceReadWrite_->setText(uiLabel(labels, 169, QStringLiteral("Read/Write")));
    sbVoiceDelete_->setText(uiLabel(labels, 804, QStringLiteral("Delete")));
    lbVoiceHint_->setText(uiLabel(
        labels, 805, QStringLiteral("To disable Virtual Ring Tone, you have to delete the VRT message")));
    // The status text sits in the transfer window and not on this page, and it has to match the
    // direction chosen at the moment.
    voice_.transferWindow().lbFirmStatus()->setText(
        rbVoiceRead_->isChecked() ? uiLabel(labels, 170, QStringLiteral("Received packet :"))
                                  : uiLabel(labels, 171, QStringLiteral("Transmitted packet : ")));
    lbVoiceTimeRem_->setText(uiLabel(labels, 174, QStringLiteral("Remaining time [s] : ")));
    sbVoiceDial_->setText(uiLabel(labels, 176, QStringLiteral("Dial")));
    sbVoiceStop_->setText(uiLabel(labels, 177, QStringLiteral("Hang")));
    // The message is identified by its index and not by its text, so both selections are saved
    // before the texts change and put back afterwards.
    const int typeIndex = cbVoiceType_->currentIndex();
    const int recordIndex = cbVoiceRecord_->currentIndex();
    // Items 1 to 4 share label 186 as a pattern: for item 3 the group number 3 is filled in.
    for (int item = 0; item < 6; ++item) {
        QString text;
        if (item == 0)
            text = uiLabel(labels, 185, QStringLiteral("Disa message"));
        else if (item == 5)
            text = uiLabel(labels, 187, QStringLiteral("Voice message to PRI2 when PRI is not reachable"));
        else
            text = toUi(fillPattern(
                labelOrDefault(labels[186], "Outgoing call to GSM connection message (outgoing group %d)"),
                item));
        cbVoiceType_->setItemText(item, text);
        cbVoiceRecord_->setItemText(item, text);
    }
    cbVoiceType_->setCurrentIndex(typeIndex);
    cbVoiceRecord_->setCurrentIndex(recordIndex);
}

void VoicePage::pageShown()
{
    left_ = false;
    mVoice_->clear();
    // The fixed text, in every language, until a transfer or the labels set it.
    voice_.transferWindow().lbFirmStatus()->setText(QStringLiteral("Received packet : "));
    // A recording still erasing or counting down (the page was left inside
    // its wait) keeps Record off: a second one would start within it.
    sbVoiceDial_->setEnabled(!recording());
    sbVoiceStop_->setEnabled(false);
}

// Leaving the page deals with a recording alone, first in its erase wait and then in its
// countdown. A running file transfer is not stopped here.
void VoicePage::pageLeft()
{
    left_ = true;
    // Left before the erase's answer came (in the pause before the erase,
    // or in its wait): the erase's answer goes to the link's reader (after
    // the wait's own read, when the switch came inside it), and the
    // recording begins only if the operator comes back meanwhile.
    if (erase_ && erase_->step != EraseWait::Step::Over) {
        // Once the answer is no longer awaited there is nothing to hand over.
        if (erase_->answer != EraseWait::Answer::Waiting)
            return;
        if (erase_->reading)
            erase_->leftInRead = true;
        else
            handOverErase();
        return;
    }
    // Inside the countdown's read (a Telnet read lets the switch through)
    // the tick leaves the recording once its read is over.
    if (sbVoiceStop_->isEnabled() && !tickReading_)
        leaveRecording();
}

void VoicePage::selectVoiceRead()
{
    rbVoiceRead_->setChecked(true);
    // The pick is cleared before the proposal, since cbVoiceTypeChange leaves a picked file alone.
    voiceFileChosen_ = false;
    cbVoiceTypeChange();
}

void VoicePage::proposeVoiceFile(const QString& file)
{
    // A file the operator picked stays until a selection clears the pick.
    if (!commandHoldsFile_ && !voiceFileChosen_)
        edVoiceFile_->setText(QDir::toNativeSeparators(file));
}

QString VoicePage::proposedFileName() const
{
    return proposedVoiceName(host_.labels(), cbVoiceType_->currentIndex());
}

// Proposes the gateway's folder, the item's name and ".wav"; item 0 with its built-in text gives
// "Disa message.wav" in that folder. A file picked in the dialog, or a running read or write,
// keeps the name that is there.
void VoicePage::cbVoiceTypeChange()
{
    if (!voiceFileChosen_ && !commandHoldsFile_)
        edVoiceFile_->setText(voice_.gatewayFolder() + proposedFileName() + QStringLiteral(".wav"));
}

void VoicePage::sbVoiceFileClick()
{
    const QString current = edVoiceFile_->text();
    const QString start =
        QFileInfo::exists(current) ? current : voice_.gatewayFolder() + QStringLiteral("*.wav");
    const QString filter = QStringLiteral("Microsoft Waveform Audio Files (*wav) (*.wav)");
    // A read creates the file and so asks for a name to save to, while a write needs a file to
    // open.
    const QString name = rbVoiceRead_->isChecked() ? saveFileName(this, QString(), start, filter)
                                                   : openFileName(this, QString(), start, filter);
    // An empty name means that the dialog was cancelled; the earlier file name and the mark of a
    // pick stay as they are.
    if (name.isEmpty())
        return;
    edVoiceFile_->setText(name);
    voiceFileChosen_ = true;
}

// --- the serial port of a command --------------------------------------------

bool VoicePage::preparePort()
{
    // Gives a command its open port or returns false. A wrong link type is refused before anything
    // is changed, then a connected link is disconnected, and a port the link record still holds
    // open is used without a search.
    Link& link = host_.link();
    if (link.record().linkType != LinkSerial) {
        errorBox(kSerialOnly);
        return false;
    }
    if (link.record().connected)
        voice_.disconnect();
    // The record is asked after the Disconnect, because the Disconnect may change it.
    if (!link.record().hasOpenPort()) {
        switch (voice_.openVoicePort()) {
        case VoicePortResult::Open:
            break;
        case VoicePortResult::NotFound:
        case VoicePortResult::BootLoader: // a boot loader takes no voice commands
            closePort();
            errorBox(kNoGateway);
            return false;
        case VoicePortResult::OpenFailed:
            closePort();
            return false;
        }
    }
    // The link record has the last word: even an Open result counts only if the record now holds
    // an open port.
    return link.record().hasOpenPort();
}

void VoicePage::closePort()
{
    // Closing the port and clearing the connected state belong together, so that the link is not
    // taken for connected without a port. A read, write or delete that got its port ends here,
    // whatever its outcome.
    Link& link = host_.link();
    link.closePort();
    link.setConnected(false);
}

bool VoicePage::write(const QByteArray& bytes)
{
    Link& link = host_.link();
    // True means that the whole command went out; a missing handle or a short write gives false.
    return link.record().handle && link.portWrite(bytes) == bytes.size();
}

QByteArray VoicePage::readReply()
{
    return host_.link().portRead(kAnswerSize);
}

bool VoicePage::portLost()
{
    Link& link = host_.link();
    link.checkFarEnd();
    return SerialTransport::portLost(link.record().handle.get());
}

bool VoicePage::endedByLostPort()
{
    // This does more than ask: on a lost port it runs voice_.linkLost(). After true the caller
    // must stop without a box of its own; use portLost() where a mere look is wanted.
    if (!portLost())
        return false;
    voice_.linkLost();
    return true;
}

void VoicePage::stepFailed()
{
    // A failed step is reported in one way only: a lost port goes through linkLost(), any other
    // failure gets the communication box.
    if (!endedByLostPort())
        errorBox(communicationFailedLabel);
}

std::optional<QByteArray> VoicePage::viewSlot(int number, int pauseMs)
{
    // Returns nullopt once a failure has been reported, so callers simply return. An empty text is
    // still a result: the port is there, but the gateway sent nothing in time.
    if (!write(voiceCommand(number, "view"))) {
        stepFailed();
        return std::nullopt;
    }
    pause(pauseMs);
    const QByteArray view = readAnswerFor5s();
    // No answer from a lost port says nothing of the slot.
    if (endedByLostPort())
        return std::nullopt;
    return view;
}

bool VoicePage::slotErased(qint64 start, bool (*confirms)(const QByteArray&))
{
    // Asks about five times a second whether the erase is confirmed, until one read satisfies
    // `confirms`, the time is over or the port is lost. The caller supplies `start`, so it decides
    // which earlier steps count towards the 20 seconds.
    for (;;) {
        pause(200);
        const QByteArray text = readReply();
        // The erase may take many seconds, and this keeps the windows responding. Events handled
        // here can reach this page, so the callers set transferring_ beforehand.
        QCoreApplication::processEvents();
        // What the read brought is looked at before the time: one read of
        // a line that never went quiet may end past it with the "OK".
        if (confirms(text))
            return true;
        // With a start at second 100 the wait ends when the clock reads 121. The port is looked at
        // only after an empty read, so text that has arrived is tested first.
        if (moreThan(start, 20) || (text.isEmpty() && portLost()))
            return false;
    }
}

void VoicePage::pause(int ms)
{
    // The port is looked at between slices: from inside the link's wait the
    // look would be refused as another exchange.
    const QDeadlineTimer deadline(ms);
    // A pause of 120 ms becomes slices of about 50, 50 and 20 ms with a look at the port before
    // each, so a lost port ends a long pause early.
    while (!deadline.hasExpired() && !portLost()) {
        // When the link refuses or breaks off a slice, the rest of the pause is dropped. Callers
        // are not told and notice at their next step.
        if (!host_.link().pause(int(qMin<qint64>(kPortLookMs, deadline.remainingTime()))))
            return;
    }
}

qint64 VoicePage::commandSeconds() const
{
    // transferOptions may bring its own clock, which then governs the time limits of the commands;
    // recordClock is separate.
    return transferOptions.clockSeconds ? transferOptions.clockSeconds() : wholeSeconds();
}

bool VoicePage::moreThan(qint64 since, int seconds) const
{
    // The comparison is strict: from second 100 with a limit of 5 it is false at 105 and true at
    // 106. On a clock of whole seconds this keeps rounding from cutting a wait short.
    return commandSeconds() - since > seconds;
}

QByteArray VoicePage::readAnswerFor5s()
{
    // Reads at least once and stops at the first text that is not empty. An empty result means
    // that the time ran out or the port was lost, and portLost() tells which.
    const qint64 start = commandSeconds();
    QByteArray answer;
    // A lost port reads nothing at once, for as long as one would ask.
    do {
        answer = host_.link().readAnswer(kAnswerSize);
    } while (answer.isEmpty() && !moreThan(start, 5) && !portLost());
    return answer;
}

void VoicePage::errorBox(int label)
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[label], labels[kCaptionError], mb::IconError);
}

void VoicePage::infoBox(int label)
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[label], labels[kCaptionInformation], mb::IconInformation);
}

void VoicePage::memoLine(const QString& line)
{
    mVoice_->appendPlainText(line);
}

QString VoicePage::itemText() const
{
    return cbVoiceType_->currentText();
}

// --- read and write -----------------------------------------------------------

void VoicePage::sbVoiceReadWriteClick()
{
    // Taken before the port preparation's Disconnect, which may bring back
    // another gateway.
    const int number = voiceMessageNumber(cbVoiceType_->currentIndex());
    const QString path = edVoiceFile_->text();
    const bool reading = rbVoiceRead_->isChecked();
    // Both flags are set before preparePort, so a file name proposed during its Disconnect cannot
    // replace the one in use. The rollbacks restore them on each way out.
    const QScopedValueRollback holdFile(commandHoldsFile_, true);
    const QScopedValueRollback transferring(transferring_, true);
    // A negative number ends the command before the port is touched, and no box is shown.
    if (number < 0 || !preparePort())
        return;
    // Made once the port is settled, and in force until the function returns, so closePort() still
    // runs under the hold.
    const Link::Hold hold(host_.link());
    QByteArray answer;
    // The answer is not judged here; a gateway that does not respond shows up in the later steps.
    host_.link().sendCommand("AT\r\n", answer, kAnswerSize);
    mVoice_->clear();
    voice_.transferWindow().pbStatus()->setValue(0);
    if (reading)
        readMessage(number, path);
    else
        writeMessage(number, path);
    // readMessage and writeMessage report their own failures and then return, so the port is
    // closed after any outcome.
    closePort();
}

void VoicePage::readMessage(int number, const QString& path)
{
    // The order is to settle the target file, wake the gateway, view the slot and only then send
    // READ, so a slot that cannot be read is refused before a transfer starts.
    const Labels& labels = host_.labels();
    TransferProgress& window = voice_.transferWindow();
    window.setWindowTitle(uiLabel(labels, 428, QStringLiteral("Reading voice message ... ")));
    window.lbFirmStatus()->setText(uiLabel(labels, 170, QStringLiteral("Received packet :")));
    if (QFileInfo::exists(path)) {
        // Any reply but Yes ends the command before the slot is viewed, and the file stays.
        if (host_.msgBox(labels[kOverwriteFile], labels[kCaptionInformation], mb::IconQuestion | mb::YesNo) !=
            id::Yes)
            return;
        QFile::remove(path);
    }
    if (!write("\r\nAT\r\n"))
        return stepFailed();
    pause(1000);
    // The answer to AT is dropped; reading it here keeps it out of the view that follows.
    readAnswerFor5s();
    const std::optional<QByteArray> view = viewSlot(number, 2000);
    if (!view)
        return;
    if (viewRefusesRead(*view))
        return errorBox(kCannotRead);
    if (!write(voiceCommand(number, "READ")))
        return stepFailed();
    // One read decides: "BUSY" in it ends the command, while anything else, even nothing, goes on
    // to the transfer.
    if (readReply().contains("BUSY"))
        return errorBox(kGatewayBusy);

    const XmodemResult result = runTransfer(true, path, {});
    if (result == XmodemResult::Done) {
        if (!write("\r\n"))
            return stepFailed();
        host_.link().readAnswer(kAnswerSize);
        return infoBox(kMessageRead);
    }
    stepFailed();
    mVoice_->clear();
    // runTransfer has already hidden the window; the text and bar are reset for the next time it
    // is shown.
    window.lbFirmStatus()->setText(uiLabel(labels, 170, QStringLiteral("Received packet :")));
    window.pbStatus()->setValue(0);
    // The lost port's road has ended the command: no gateway is left to
    // take out of its transfer.
    if (portLost())
        return;
    // Ten line ends take the gateway out of its transfer.
    QByteArray lineEnds;
    for (int i = 0; i < 10; ++i)
        lineEnds += "\r\n";
    if (!write(lineEnds))
        return stepFailed();
    readAnswerFor5s();
}

void VoicePage::writeMessage(int number, const QString& path)
{
    const Labels& labels = host_.labels();
    TransferProgress& window = voice_.transferWindow();
    window.setWindowTitle(uiLabel(labels, 427, QStringLiteral("Writing voice message ... ")));
    if (!QFileInfo::exists(path)) {
        host_.msgBox(labels[kNoFile], labels[kCaptionInformation], mb::IconError);
        return;
    }
    const auto tooLong = [&] {
        host_.msgBox(
            fromUi(uiLabel(
                labels, kFileTooLong,
                QStringLiteral(
                    "The file is longer than a voice message slot holds (at most 2,048,128 bytes)."))),
            labels[kCaptionError], mb::IconError);
    };
    // The slot is erased only once the new message is in hand. A file the
    // read could not bring back is not written either; its size is known
    // before it is read, so a huge file chosen by mistake is not read at all.
    QFile file(path);
    if (file.size() > voiceMessageLimit)
        return tooLong();
    QByteArray data;
    // A file whose size is not known (a pipe) is read no further than the limit.
    if (file.open(QIODevice::ReadOnly))
        data = file.read(voiceMessageLimit + 1);
    // A failed open leaves data empty, so this one box covers a file that cannot be opened, a read
    // error and an empty file.
    if (data.isEmpty() || file.error() != QFileDevice::NoError) {
        host_.msgBox(
            fromUi(uiLabel(labels, kUnreadableFile, QStringLiteral("The file cannot be read or is empty."))),
            labels[kCaptionError], mb::IconError);
        return;
    }
    file.close();
    // One byte more than the limit was asked for, so a file of exactly the limit passes and a
    // longer source of unknown size is caught here.
    if (data.size() > voiceMessageLimit)
        return tooLong();
    // The bar counts bytes of the file, so the handler of the worker's output caps its count of
    // padded frames at this size.
    window.pbStatus()->setRange(0, static_cast<int>(data.size()));
    memoLine(QStringLiteral("File length : ") + QString::number(data.size()));

    QWidget* main = host_.mainWindow();
    // For failures between showing the window and runTransfer: the main window has to be enabled
    // again. runTransfer does that itself, so the steps after it call stepFailed alone.
    auto fail = [&] {
        main->setEnabled(true);
        main->activateWindow();
        window.hide();
        stepFailed();
    };
    window.show();
    main->setEnabled(false);
    window.lbFirmStatus()->setText(uiLabel(labels, 676, QStringLiteral("Erasing voice message ... ")));
    if (!write("\r\nAT\r\n"))
        return fail();
    pause(1000);
    // The 20 seconds of slotErased count from here, so the time spent on the answer to AT is part
    // of them.
    const qint64 start = commandSeconds();
    readAnswerFor5s();
    // WRITE is sent only after the erase has been confirmed; a failed send and a missing
    // confirmation end the same way.
    if (!write(voiceCommand(number, "ERASE")) || !slotErased(start, holdsOk))
        return fail();
    window.lbFirmStatus()->setText(uiLabel(labels, 171, QStringLiteral("Transmitted packet : ")));
    pause(100);
    if (!write(voiceCommand(number, "WRITE")))
        return fail();
    // The first reply to WRITE is taken off the line and dropped before the worker begins its own
    // exchange on the port.
    readReply();

    const XmodemResult result = runTransfer(false, path, data);
    if (result == XmodemResult::Done) {
        if (!write("\r\nAT\r\n"))
            return stepFailed();
        readAnswerFor5s();
        return infoBox(kMessageWritten);
    }
    stepFailed();
    mVoice_->clear();
    window.lbFirmStatus()->setText(uiLabel(labels, 171, QStringLiteral("Transmitted packet : ")));
    window.pbStatus()->setValue(0);
}

XmodemResult VoicePage::runTransfer(bool receiving, const QString& path, const QByteArray& data)
{
    TransferProgress& window = voice_.transferWindow();
    QWidget* main = host_.mainWindow();
    // The handler of the worker's output reads this to decide whether the bar's maximum may grow.
    receiving_ = receiving;
    // The frame counts follow the status text the transfer starts with.
    transferStatus_ = window.lbFirmStatus()->text();
    window.show();
    window.activateWindow();
    main->setEnabled(false);
    worker_->prepare(receiving ? VoiceTransferWorker::Direction::Receive
                               : VoiceTransferWorker::Direction::Send,
                     host_.link().record().handle, path, data, transferOptions);
    // The worker's finished signal reaches this loop through the event queue, so a run that ends
    // before exec() still makes the loop quit. If the run does not start, the loop is skipped, as
    // nothing would end it.
    QEventLoop loop;
    connect(worker_, &QThread::finished, &loop, &QEventLoop::quit);
    if (worker_->startRun())
        loop.exec();
    // The windows are restored before the result is returned, so message boxes for it appear with
    // the main window enabled.
    main->setEnabled(true);
    main->activateWindow();
    window.hide();
    return worker_->result();
}

// --- delete -----------------------------------------------------------------

void VoicePage::sbVoiceDeleteClick()
{
    const int number = voiceMessageNumber(cbVoiceType_->currentIndex());
    // The text is taken together with the number, so the memo lines name the item that is worked
    // on even if the list changes during the port preparation.
    const QByteArray item = fromUi(itemText());
    const QScopedValueRollback transferring(transferring_, true);
    if (number < 0 || !preparePort())
        return;
    const Link::Hold hold(host_.link());
    const Labels& labels = host_.labels();
    // Writes a memo line from a label, with the item's text filled into its pattern.
    auto line = [&](int label) { memoLine(toUi(fillPattern(labels[label], item))); };
    mVoice_->clear();
    // The steps sit in a lambda that is called at once, so its early returns still lead to
    // closePort() below.
    [&] {
        if (!write("\r\nAT\r\n"))
            return stepFailed();
        readAnswerFor5s();
        memoLine(uiLabel(labels, 807));
        const std::optional<QByteArray> view = viewSlot(number, 1000);
        if (!view)
            return;
        // A slot that is already empty gets its own memo line, and no ERASE is sent.
        if (viewShowsEmptySlot(*view))
            return line(808);
        if (!write(voiceCommand(number, "ERASE"))) {
            // A lost port has been dealt with by linkLost(); any other failed send is told in the
            // memo and not in a box.
            if (!endedByLostPort())
                line(803);
            return;
        }
        // Here the 20 seconds begin after ERASE has gone out, and the confirmation is judged by
        // holdsOkLine, where writeMessage uses holdsOk.
        if (slotErased(commandSeconds(), holdsOkLine))
            return line(802);
        // Reached when the time ran out or the port was lost; stepFailed tells the two apart.
        stepFailed();
    }();
    closePort();
}

} // namespace rz
