#pragma once

#include "link/workerslot.h"
#include "pages/interface/pageregistry.h"
#include "voice/voicerecordworkers.h"
#include "voice/xmodemtransfer.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace rz
{

class PageHost;
class Labels;
class VoiceHost;
class VoiceTransferWorker;

// The voice-message page (pVoice): reads a message slot of the gateway into
// a .wav file, writes a file into a slot, erases a slot (all over the serial
// port, by XMODEM-CRC), and has the gateway record a message anew.
class VoicePage : public QWidget
{
    Q_OBJECT
  public:
    VoicePage(PageHost& host, VoiceHost& voice, QWidget* parent = nullptr);
    ~VoicePage() override;

    static const PageDescription description;

    void sbVoiceReadWriteClick();
    void sbVoiceDeleteClick();
    void sbVoiceFileClick();
    void cbVoiceTypeChange();
    void sbVoiceDialClick();
    void sbVoiceStopClick();
    void voiceRecordTick();
    // Disconnecting or closing: a running recording is told to stop. On the
    // dial-up link its workers are stopped and joined, and Record stays
    // disabled until the page is shown again; a timer's countdown ends by
    // its own rule.
    void stopRecording();
    // Stops and joins the page's workers without a word to the gateway.
    void stopWorkers();
    void applyLabels(const Labels& labels);
    // Showing the page: the memo is cleared, the transfer window reads
    // "Received packet : ", Record enabled, Stop disabled.
    void pageShown();
    // Choosing another page: a recording that Stop can end is stopped.
    void pageLeft();

    // Selecting a gateway: read selected, the proposed name back.
    void selectVoiceRead();
    // Another gateway became current: its folder's name for the message.
    // A read or write under way keeps the file it took, and a file the
    // operator picked stays (a selection has cleared the pick before).
    void proposeVoiceFile(const QString& file);
    // The name proposed for the message cbVoiceType shows, without folder
    // and ".wav".
    QString proposedFileName() const;
    // The time limits of the transfers and of the commands around them
    // (tests pass a faster clock).
    XmodemOptions transferOptions;
    // Whole seconds of the recording's erase limit and countdown (tests pass
    // a faster clock).
    std::function<qint64()> recordClock;
    QTimer& tVoice() { return tVoice_; }
    // A recording or its erase wait uses the link: the keep-alive keeps quiet.
    bool recording() const;
    // A recording (its erase wait or countdown) or a read, write or delete
    // runs: leaving the page now would end it or hide what it shows.
    bool working() const;

  private:
    // "Communication with the gateway failed."
    static constexpr int communicationFailedLabel = 56;

    void readMessage(int number, const QString& path);
    void writeMessage(int number, const QString& path);
    // Port preparation; false when the command cannot go on.
    bool preparePort();
    void closePort();
    bool write(const QByteArray& bytes);
    // One read of the voice port's reply, as far as the line goes quiet.
    QByteArray readReply();
    // Nothing more can come on the command's port: its device failed (an
    // adapter unplugged) or it was closed. Learnt without waiting; every
    // wait of a command ends on it.
    bool portLost();
    // On a lost port the command ends on the lost-link road, with the
    // hang-up's words; true then.
    bool endedByLostPort();
    // A step that cannot go on: on a lost port the command ends on the
    // lost-link road; otherwise error box 56.
    void stepFailed();
    // Writes "view" for slot `number` and reads its answer after `pauseMs`;
    // none when the command has ended meanwhile.
    std::optional<QByteArray> viewSlot(int number, int pauseMs);
    // The slot's erase of a Write or a Delete, written already: waits for the
    // answer that `confirms` it, up to 20 s after `start` (a lost port ends
    // the wait at once); false when it never came.
    bool slotErased(qint64 start, bool (*confirms)(const QByteArray&));
    // The link's pause, cut short by a lost port.
    void pause(int ms);
    // Whole seconds of the read, write and delete commands' time limits.
    qint64 commandSeconds() const;
    // "More than n seconds" since `since` on that clock.
    bool moreThan(qint64 since, int seconds) const;
    // readAnswer repeated until something comes, 5 s are over or the port
    // is lost.
    QByteArray readAnswerFor5s();
    // Runs the transfer in its worker with the transfer window showing.
    XmodemResult runTransfer(bool receiving, const QString& path, const QByteArray& data);
    void errorBox(int label);
    void infoBox(int label);
    void memoLine(const QString& line);
    QString itemText() const;
    enum class EraseEnd { Confirmed, Failed, LinkGone };
    // A Record's erase: the pause, the command and the wait for its answer.
    EraseEnd eraseForRecording();
    // The page is left before the erase's answer came: the erase, written
    // now if its pause still ran, and its answer go to the link's reader
    // for the rest of the erase's time.
    void handOverErase();
    // The link went under the erase or the countdown: the status says so,
    // and the recording ends on the lost-link road.
    void recordingLinkLost();
    // Record left during its erase, not shown again before the erase ended:
    // the status says whether the slot was erased; no recording was made.
    void recordingNotBegun(int item, bool erased);
    // One look of the erase wait: its end, or none while it goes on.
    std::optional<EraseEnd> eraseWaitLook();
    // What the link's reader told of the erase's answer, for recording `run`.
    void eraseAnswerTold(quint64 run, bool ok);
    // Seconds the countdown has left.
    qint64 recordSecondsLeft() const;
    // The end of a recording, by the gateway's "OK" or by its time.
    void endRecording(bool confirmed);
    // The page is left while a recording counts down: Stop, and the end
    // the gateway answers, go to the link's reader.
    void leaveRecording();
    // The status a recording's end gives, unless run `run` is not the last.
    void recordingEndRead(quint64 run, bool confirmed);

    PageHost& host_;
    VoiceHost& voice_;
    VoiceTransferWorker* worker_;
    bool voiceFileChosen_ = false;
    // A read, write or delete runs.
    bool transferring_ = false;
    // A command runs with the file, message and direction the page showed
    // when it was pressed: its own Disconnect may bring back another
    // gateway, whose names are not proposed over them meanwhile.
    bool commandHoldsFile_ = false;

    // A Record's erase, from the pause before its command until the
    // recording begins (no keep-alive "AT" may reach the gateway meanwhile).
    struct EraseWait {
        enum class Step {
            Pause,   // the command is still to go out
            Waiting, // its answer is waited for, since `start`
            Over,    // the answer came or the wait gave up
        };
        // Who has the answer: the wait itself, or the link's reader (the
        // page was left) until it tells what the gateway answered.
        enum class Answer { Waiting, HandedOver, Ok, NotOk, LinkGone };

        QByteArray command;
        QDeadlineTimer pauseOver;
        Step step = Step::Pause;
        qint64 start = 0;
        Answer answer = Answer::Waiting;
        // The wait's own read holds the link; left inside it, the hand-over
        // follows the read.
        bool reading = false;
        bool leftInRead = false;
        // The dial-up link's erase waiter found the link gone.
        bool linkLost = false;
    };
    std::optional<EraseWait> erase_;
    int voiceRecordSeconds_ = 0;
    qint64 voiceRecordStart_ = 0;
    QTimer tVoice_;
    bool ticking_ = false;
    // The countdown's read holds the link; a Stop pressed meanwhile waits for it.
    bool tickReading_ = false;
    bool stopPending_ = false;
    // The page was left since it was shown last.
    bool left_ = false;
    // Counts the recordings begun: an end read off late belongs to its own.
    quint64 recordingRun_ = 0;
    // The dial-up link's workers of the erase wait and of the countdown.
    WorkerSlot<DeleteVoiceWorker> deleteVoiceThread_;
    WorkerSlot<RecordVoiceWorker> recordVoiceThread_;
    bool receiving_ = false;
    QString transferStatus_;

    QGroupBox* transferBox_;
    QGroupBox* recordBox_;
    QRadioButton* rbVoiceWrite_;
    QRadioButton* rbVoiceRead_;
    QLabel* lbVoiceFile_;
    QLineEdit* edVoiceFile_;
    QPushButton* sbVoiceFile_;
    QLabel* transferTypeLabel_;
    QComboBox* cbVoiceType_;
    QPushButton* sbVoiceReadWrite_;
    QPushButton* sbVoiceDelete_;
    QLabel* lbVoiceHint_;
    QPlainTextEdit* mVoice_;
    QLabel* recordTypeLabel_;
    QComboBox* cbVoiceRecord_;
    QPushButton* sbVoiceDial_;
    QPushButton* sbVoiceStop_;
    QLabel* lbVoiceSta_;
    QLabel* lbVoiceStatus_;
    QLabel* lbVoiceTimeRem_;
    QLabel* lbVoiceTime_;
};

// Creates the page and describes it to the registry.
VoicePage* addVoicePage(PageRegistry& registry, PageHost& host, VoiceHost& voice);

} // namespace rz
