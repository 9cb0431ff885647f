/*
 * Drives a test call from the operator's choices to its end. The dial and wait buttons build a
 * request; startCall checks it, readies the link and writes the command. The output then comes in
 * through the reader thread and testCallRead, or by the Telnet routing; testCallThread and
 * testCallOverTelnet tell which, and running() is true while either is set. The gateway's end
 * answer, the stop button or leaving the topic ends the run. The disconnect button just sends the
 * hang-up and keeps the reading going, so that the end answer still arrives.
 */
#include "monitor/testcallspage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "monitor/lostlinkroad.h"
#include "monitor/monitorlabels.h"
#include "monitor/monitormemo.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"
#include "windows/filedialogs.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace rz
{

namespace
{
SpinEdit* spin(const char* name, QWidget* parent, int minimum, int maximum, int value)
{
    auto* s = new SpinEdit(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setValue(value);
    s->setDigitsOnly(true);
    return s;
}

// The call's output up to its end answer, read through the link once neither
// the reader nor the Telnet routing takes it. The hang-up's own "OK" may be
// all that comes: a short quiet gap after it ends the read too. A gateway
// that never ends the call is waited for no longer than for an answer, and
// read for a few kB.
QByteArray callEnd(Link& link)
{
    constexpr qsizetype byteBound = 4096;
    constexpr int quietAfterAnswerMs = 500;
    // On the LAN the link record's own limit counts, in milliseconds as it stands; on the other
    // links the general answer limit is turned from seconds into milliseconds.
    const QDeadlineTimer bound(link.record().linkType == LinkLan ? int(link.record().lanTimeout)
                                                                 : Link::answerTimeLimitSeconds * 1000);
    QByteArray text;
    QElapsedTimer quiet;
    quiet.start();
    // The bounds are tested between reads, so the last piece may carry the text past 4096 bytes.
    // Whichever bound ends the loop, the text read so far is returned.
    while (!TestCallWorker::endsCall(text) && text.size() < byteBound && !bound.hasExpired() &&
           !link.waitCancelled()) {
        // Each piece restarts the quiet time, so an OK with more output behind it does not cut
        // that output off; half a second of silence after it does.
        if (isOkAnswer(text) && quiet.hasExpired(quietAfterAnswerMs))
            break;
        // The short timeout brings the loop back to its bounds while nothing arrives.
        const QByteArray piece = link.commReadTimeout(512, 0.1);
        if (!piece.isEmpty()) {
            text += piece;
            quiet.restart();
        }
    }
    return text;
}
} // namespace

TestCallsPage::TestCallsPage(MonitorHost& host, QWidget* parent)
    : SavedStreamPage(host, {"pTest", "mmTest", "edFile", "sbFile", "cbSave", "calls.txt"}, parent),
      testCallThread(host.link(), this)
{
    dialBox_ = control<QGroupBox>("gbTest1", this);
    waitBox_ = control<QGroupBox>("gbTest2", this);
    lbCalled_ = control<QLabel>("lbCalled", dialBox_, QStringLiteral("Called number : "));
    lb2called_ = control<QLabel>("lb2called", dialBox_, QStringLiteral("2nd called number : "));
    lbLimit_ = control<QLabel>("lbLimit", dialBox_, QStringLiteral("Limit :"));
    zeroIsOffLabel_ = control<QLabel>("Label16", dialBox_, QStringLiteral("(0=off)"));
    calledNumberEdit_ = control<QLineEdit>("edNumber1", dialBox_);
    secondCalledNumberEdit_ = control<QLineEdit>("edNumber2", dialBox_);
    holdGatewayText(calledNumberEdit_);
    holdGatewayText(secondCalledNumberEdit_);
    // The same bound isDialNumber applies later to the converted bytes, so the operator cannot
    // type past it.
    calledNumberEdit_->setMaxLength(int(maxCalledNumber));
    secondCalledNumberEdit_->setMaxLength(int(maxCalledNumber));
    // The start value 0 is the one for which testCallCommand sends no limit.
    seLimit_ = spin("seLimit", dialBox_, 0, 99, 0);
    rbRotating_ = control<QRadioButton>("rbRotating", dialBox_, QStringLiteral("Rotating B-channels"));
    rbVia_ = control<QRadioButton>("rbVia", dialBox_, QStringLiteral("Via B-channel numb"));
    // The range takes in 16, which seViaChange steps over.
    seVia_ = spin("seVia", dialBox_, 1, 31, 1);
    rbViaGsm_ = control<QRadioButton>("rbViaGsm", dialBox_, QStringLiteral("Via GSM module number"));
    seViaGsm_ = spin("seViaGsm", dialBox_, 0, 31, 0);
    rbConnect_ = control<QRadioButton>("rbConnect", dialBox_, QStringLiteral("Connect 2 GSM modules"));
    // The start values 0 and 1 match lastFirstModule_ and lastSecondModule_. They must stay
    // different and in step with these fields, or stepApart would misjudge the direction of the
    // first move.
    firstModuleSpin_ = spin("seConnect1", dialBox_, 0, 31, 0);
    secondModuleSpin_ = spin("seConnect2", dialBox_, 0, 31, 1);
    rbToGsm_ =
        control<QRadioButton>("rbToGsm", dialBox_, QStringLiteral("To GSm (according to called prefix)"));
    sbDial_ = control<QPushButton>("sbDial", dialBox_, QStringLiteral("Dial"));
    rbFirstIsd_ =
        control<QRadioButton>("rbFirstIsd", waitBox_, QStringLiteral("First incoming call from ISD"));
    rbIncoming_ =
        control<QRadioButton>("rbIncoming", waitBox_, QStringLiteral("Incoming call from B-channel number"));
    seIncoming_ = spin("seIncoming", waitBox_, 1, 31, 1);
    rbFrom_ = control<QRadioButton>("rbFrom", waitBox_, QStringLiteral("From gsm module number"));
    seFrom_ = spin("seFrom", waitBox_, 0, 31, 0);
    rbFirstGsm_ =
        control<QRadioButton>("rbFirstGsm", waitBox_, QStringLiteral("First incoming call from GSM"));
    sbConnect_ = control<QPushButton>("sbConnect", waitBox_, QStringLiteral("Connect"));
    sbDisconnect_ = control<QPushButton>("sbDisconnect", this, QStringLiteral("Disconnect"));
    sbStop_ = control<QPushButton>("sbStop", this, QStringLiteral("Stop tracing"));
    sbClear_ = control<QPushButton>("sbClear", this, QStringLiteral("Clear"));

    auto* dial = new QGridLayout(dialBox_);
    dial->addWidget(lbCalled_, 0, 0);
    dial->addWidget(calledNumberEdit_, 0, 1);
    dial->addWidget(lb2called_, 1, 0);
    dial->addWidget(secondCalledNumberEdit_, 1, 1);
    dial->addWidget(lbLimit_, 2, 0);
    dial->addWidget(seLimit_, 2, 1);
    dial->addWidget(zeroIsOffLabel_, 2, 2);
    dial->addWidget(rbRotating_, 3, 0);
    dial->addWidget(rbVia_, 4, 0);
    dial->addWidget(seVia_, 4, 1);
    dial->addWidget(rbViaGsm_, 5, 0);
    dial->addWidget(seViaGsm_, 5, 1);
    dial->addWidget(rbConnect_, 6, 0);
    dial->addWidget(firstModuleSpin_, 6, 1);
    dial->addWidget(secondModuleSpin_, 6, 2);
    dial->addWidget(rbToGsm_, 7, 0);
    dial->addWidget(sbDial_, 8, 0);
    auto* wait = new QGridLayout(waitBox_);
    wait->addWidget(rbFirstIsd_, 0, 0);
    wait->addWidget(rbIncoming_, 1, 0);
    wait->addWidget(seIncoming_, 1, 1);
    wait->addWidget(rbFrom_, 2, 0);
    wait->addWidget(seFrom_, 2, 1);
    wait->addWidget(rbFirstGsm_, 3, 0);
    wait->addWidget(sbConnect_, 4, 0);
    layOut(dialBox_, waitBox_, {sbDisconnect_, fileEdit_, fileButton_, saveBox_, sbStop_, sbClear_});

    connect(sbDial_, &QPushButton::clicked, this, &TestCallsPage::sbDialClick);
    connect(sbConnect_, &QPushButton::clicked, this, &TestCallsPage::sbConnectClick);
    connect(sbDisconnect_, &QPushButton::clicked, this, &TestCallsPage::sbDisconnectClick);
    connect(sbStop_, &QPushButton::clicked, this, &TestCallsPage::sbStopClick);
    connect(fileButton_, &QPushButton::clicked, this, &TestCallsPage::sbFileClick);
    connect(sbClear_, &QPushButton::clicked, this, &TestCallsPage::sbClearClick);
    // The change handlers are connected after the spins got their start values, so that setting
    // those values runs none of them.
    connect(seVia_, &SpinEdit::textChanged, this, &TestCallsPage::seViaChange);
    connect(firstModuleSpin_, &SpinEdit::textChanged, this, &TestCallsPage::seConnect1Change);
    connect(secondModuleSpin_, &SpinEdit::textChanged, this, &TestCallsPage::seConnect2Change);
    connect(testCallThread.worker(), &LinkWorker::output, this, &TestCallsPage::testCallRead);
    endOnLostLink(testCallThread, host_, this);
    // The end of a run empties the slot if the slot still accepts that generation. A late signal
    // of an earlier run must not clear a newer call.
    connect(testCallThread.worker(), &LinkWorker::runEnded, this, [this](quint64 generation) {
        if (testCallThread.accepts(generation))
            testCallThread.clear();
    });
}

// Takes over every field whatever the choice; testCallCommand picks the ones its command needs.
// The numbers are converted here, so the dial number check sees the bytes that go out.
TestCallRequest TestCallsPage::request(TestCallChoice choice) const
{
    TestCallRequest r;
    r.choice = choice;
    r.number1 = fromUi(calledNumberEdit_->text());
    r.number2 = fromUi(secondCalledNumberEdit_->text());
    r.via = seVia_->value();
    r.viaGsm = seViaGsm_->value();
    r.connect1 = firstModuleSpin_->value();
    r.connect2 = secondModuleSpin_->value();
    r.limit = seLimit_->value();
    r.incoming = seIncoming_->value();
    r.from = seFrom_->value();
    return r;
}

void TestCallsPage::sbDialClick()
{
    // Rotating stands when none of the other buttons is checked.
    TestCallChoice choice = TestCallChoice::Rotating;
    if (rbVia_->isChecked())
        choice = TestCallChoice::Via;
    else if (rbViaGsm_->isChecked())
        choice = TestCallChoice::ViaGsm;
    else if (rbConnect_->isChecked())
        choice = TestCallChoice::Connect;
    else if (rbToGsm_->isChecked())
        choice = TestCallChoice::ToGsm;
    // The second number goes out with the connect choice alone, so a text left over in its edit
    // does not block the other choices.
    QList<const QLineEdit*> numbers{calledNumberEdit_};
    if (choice == TestCallChoice::Connect)
        numbers.append(secondCalledNumberEdit_);
    startCall(request(choice), numbers);
}

void TestCallsPage::sbConnectClick()
{
    TestCallChoice choice = TestCallChoice::FirstIsd;
    if (rbIncoming_->isChecked())
        choice = TestCallChoice::Incoming;
    else if (rbFrom_->isChecked())
        choice = TestCallChoice::From;
    else if (rbFirstGsm_->isChecked())
        choice = TestCallChoice::FirstGsm;
    // The wait commands carry no called number, so there are no edits to check.
    startCall(request(choice));
}

void TestCallsPage::startCall(const TestCallRequest& r, const QList<const QLineEdit*>& numbers)
{
    // A number the gateway could not be given is refused before a running
    // call is asked about.
    if (!gatewayTextsFit(numbers))
        return;
    if (running() && host_.msgBox(label(689), label(54), mb::YesNo | mb::IconQuestion) != id::Yes)
        return;
    // The command is built before anything is changed or written: a refused number leaves a
    // running call and the load and save buttons as they were.
    const std::optional<QByteArray> command = testCallCommand(r);
    if (!command) {
        host_.msgBox(label(monitorlabel::CalledNumberInvalid), label(47), mb::Ok | mb::IconError);
        return;
    }
    host_.setLoadSaveEnabled(false, false);
    if (!host_.connectLink()) {
        // Nothing was started: the load and save buttons are usable again.
        host_.setLoadSaveEnabled(true, false);
        return;
    }
    // Over a running call a line end goes out first, the same one sbStopClick writes, so that the
    // new command starts on a line of its own.
    if (!written(running() ? "\r\n" + *command : *command)) {
        communicationFailed();
        return;
    }
    // Over Telnet the routing brings the output, so the flag alone stands for the running call and
    // no reader is started. On the other links the reader starts after the write.
    if (overTelnet())
        testCallOverTelnet = true;
    else
        testCallThread.start(TestCallWorker::priority);
    sbStop_->setEnabled(true);
    if (saveBox_->isChecked())
        startFile("Testing calls (tracing)");
}

// Takes one piece of output from the reader. Pieces of a run the slot no longer accepts are
// dropped, so a stopped call cannot write into the memo of the next one.
void TestCallsPage::testCallRead(quint64 generation, const QByteArray& read)
{
    if (!testCallThread.accepts(generation))
        return;
    if (TestCallWorker::endsCall(read)) {
        // The slot is cleared first, so that running() no longer counts the reader when
        // callEndedByGateway asks the host whether a stream still runs.
        testCallThread.clear();
        callEndedByGateway();
        memo_->addLine(read);
        return;
    }
    // One leading line end is dropped, as addLine starts a line itself: "\r\nCONNECT" is shown and
    // saved as "CONNECT".
    const QByteArray text = read.startsWith("\r\n") ? read.mid(2) : read;
    writeSaved(text);
    memo_->addLine(text);
}

// Resets the Telnet flag but not the reader's slot; testCallRead clears that itself before it
// calls here.
void TestCallsPage::callEndedByGateway()
{
    testCallOverTelnet = false;
    // Stop finds no call now and does nothing: the whole-configuration
    // commands come back here, not there.
    if (!host_.streamRunning())
        host_.setLoadSaveEnabled(true, false);
}

void TestCallsPage::sbDisconnectClick()
{
    if (!running())
        return;
    if (host_.msgBox(label(689), label(54), mb::YesNo | mb::IconQuestion) != id::Yes)
        return;
    // The hang-up does not end the run here: reader or flag stay set until the end answer comes. A
    // failed first write skips the second, so the failure is reported once.
    if (!written(" ") || !written("AT!D\r"))
        communicationFailed();
}

// Ends the reading of the call's output. In contrast to sbDisconnectClick it writes a line end and
// no AT!D.
void TestCallsPage::sbStopClick()
{
    if (!running())
        return;
    if (!written("\r\n")) {
        communicationFailed();
        return;
    }
    // The reader is still set during this pause, so on a serial line output already under way has
    // time to come in before the stop.
    if (link().record().linkType == LinkSerial)
        link().pause(100);
    testCallThread.stop();
    if (testCallOverTelnet) {
        testCallOverTelnet = false;
        // What has already been received over Telnet is the last of the call's output and goes to
        // the memo before the rest is read off unseen.
        const QByteArray rest = link().commReadTimeout(512, 0.01);
        if (!rest.isEmpty())
            memo_->addLine(rest);
    }
    // What the gateway still sends of the call's output, the echo of the
    // line end included, is no later command's answer: the link reads it off.
    link().readOffRest(RestReadOff{});
    endRun(false);
    sbStop_->setEnabled(false);
}

void TestCallsPage::enterTopic()
{
    // The first showing sets the start choices; later ones keep what the operator left checked.
    if (testPageFirstShow_) {
        rbRotating_->setChecked(true);
        rbFirstIsd_->setChecked(true);
        testPageFirstShow_ = false;
    }
    sbStop_->setEnabled(false);
    // The page is painted before the exchange below, whose wait for an answer and pause would hold
    // the painting up.
    show();
    repaint();
    if (link().record().connected) {
        // A call's output routed over Telnet takes the wake's answer along
        // to the memo: no read would ever get it.
        if (testCallOverTelnet) {
            written("at\r\n");
        } else {
            // The answer is read to get it off the link; its text is not used.
            QByteArray answer;
            link().sendCommand("at\r\n", answer, 4096);
        }
        link().pause(100);
    }
}

// Hangs up a running call before the topic changes. It returns false when a write fails, and true
// at once when no call runs.
bool TestCallsPage::leaveTopic()
{
    // Over Telnet too: a call left running would keep every answer from the
    // topic chosen next.
    if (!running())
        return true;
    // The hang-up and the reading of its answers are one exchange: the
    // reader, paused for the whole leave and stopped after the writes,
    // takes none of them.
    const Link::Hold hold(link());
    // Asked again under the hold, since the gateway may have ended the call while the hold was
    // being taken; a hang-up would then have no call to end.
    if (!running())
        return true;
    if (!written(" ") || !written("AT!D\r") || !written("\r\n")) {
        communicationFailed();
        return false;
    }
    // The file is closed before the answers to the hang-up are read, so these go to the memo
    // alone.
    testCallFile.close();
    sbStop_->setEnabled(false);
    if (!written("\r\n"))
        return false;
    // A call the gateway ended meanwhile left its end answer in the memo.
    const bool waiting = running();
    // The stop and the flag's reset make running() false, which is why it was asked just before.
    // Stopping the reader first leaves the remaining output to callEnd.
    testCallThread.stop();
    testCallOverTelnet = false;
    if (waiting) {
        // The gateway's answers to the hang-up are the call's last output:
        // they go to the memo, so that none of them is taken for the answer
        // of the chosen topic's first command.
        const QByteArray rest = callEnd(link());
        if (!rest.isEmpty())
            memo_->addLine(rest);
    }
    return true;
}

void TestCallsPage::sbFileClick()
{
    QString start = fileEdit_->text();
    // The dialog is offered the name without its ending: calls.txt becomes calls.
    if (start.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        start = start.left(start.indexOf('.'));
    QString chosen = saveFileName(host_.window(), QString(), start, QStringLiteral("*.txt"));
    // An empty name means the dialog was cancelled, and the edit keeps its text.
    if (chosen.isEmpty())
        return;
    // A name without an ending gets one, so calls becomes calls.txt; calls.log stays as chosen.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".txt");
    fileEdit_->setText(chosen);
}

void TestCallsPage::sbClearClick()
{
    memo_->clearLines();
}

// Keeps 16 out of the B-channel numbers by stepping past it in the direction of the move. From 15
// up to 16 the spin goes on to 17, from 17 down to 16 it goes on to 15. A 16 typed over a 3
// becomes 17, as the last value was lower.
void TestCallsPage::seViaChange()
{
    if (adjusting_)
        return;
    if (seVia_->value() == 16) {
        // Setting the value raises textChanged again; the guard makes that inner call return at
        // once, and lastVia_ is then taken once, from the final value.
        const QScopedValueRollback guard(adjusting_, true);
        seVia_->setValue(lastVia_ < 16 ? 17 : 15);
    }
    lastVia_ = seVia_->value();
}

// Two modules of one call are never the same: the moved one steps past the
// other in the direction it moved.
void TestCallsPage::stepApart(SpinEdit* moved, SpinEdit* other, int& last)
{
    if (adjusting_)
        return;
    // With the other module at 5, a move from 4 to 5 ends at 6 and one from 6 to 5 ends at 4. At
    // the ends of the range the step turns back: an other module at 0 gives 1, one at 31 gives 30.
    // These ends must match the 0 to 31 range set in the constructor.
    const int value = moved->value();
    if (value == other->value()) {
        const int o = other->value();
        // The step raises the moved spin's change signal again, which must not come back in here
        // with `last` still at the old value.
        const QScopedValueRollback guard(adjusting_, true);
        if (last >= value)
            moved->setValue(o == 0 ? 1 : o - 1);
        else
            moved->setValue(o == 31 ? 30 : o + 1);
    }
    // Taken after a possible step, so the next move is judged from the value the spin really
    // shows.
    last = moved->value();
}

// The two handlers share adjusting_, but each spin has its own last value, because the direction
// belongs to the spin that moved.
void TestCallsPage::seConnect1Change()
{
    stepApart(firstModuleSpin_, secondModuleSpin_, lastFirstModule_);
}

void TestCallsPage::seConnect2Change()
{
    stepApart(secondModuleSpin_, firstModuleSpin_, lastSecondModule_);
}

// Sets the texts from the numbered labels, with the English text given as the default. The choices
// and numbers entered stay as they are, so this can run during a call.
void TestCallsPage::applyLabels(const Labels& labels)
{
    dialBox_->setTitle(uiLabel(labels, 550, QStringLiteral("Test call from AUX test interface :")));
    rbRotating_->setText(uiLabel(labels, 551, QStringLiteral("Rotating B-channels")));
    rbVia_->setText(uiLabel(labels, 552, QStringLiteral("Via B-channel number")));
    rbViaGsm_->setText(uiLabel(labels, 553, QStringLiteral("Via GSM module number")));
    rbConnect_->setText(uiLabel(labels, 554, QStringLiteral("Connect 2 GSM modules")));
    lbCalled_->setText(uiLabel(labels, 555, QStringLiteral("Called number : ")));
    lb2called_->setText(uiLabel(labels, 556, QStringLiteral("2nd called number : ")));
    lbLimit_->setText(uiLabel(labels, 557, QStringLiteral("Limit : ")));
    rbToGsm_->setText(uiLabel(labels, 558, QStringLiteral("To GSm (according to called prefix)")));
    sbDial_->setText(uiLabel(labels, 559, QStringLiteral("Dial")));
    waitBox_->setTitle(uiLabel(labels, 560, QStringLiteral("Connect following incoming call")));
    rbFirstIsd_->setText(uiLabel(labels, 561, QStringLiteral("First incoming call from ISD")));
    rbIncoming_->setText(uiLabel(labels, 562, QStringLiteral("Incoming call from B-channel number")));
    rbFrom_->setText(uiLabel(labels, 563, QStringLiteral("From gsm module number")));
    rbFirstGsm_->setText(uiLabel(labels, 564, QStringLiteral("First incoming call from GSM")));
    sbConnect_->setText(uiLabel(labels, 565, QStringLiteral("Connect")));
    sbDisconnect_->setText(uiLabel(labels, 566, QStringLiteral("Disconnect")));
    saveBox_->setText(uiLabel(labels, 567, QStringLiteral("Save to file")));
    sbStop_->setText(uiLabel(labels, 684, QStringLiteral("Stop tracing")));
    sbClear_->setText(uiLabel(labels, 570, QStringLiteral("Clear")));
}

} // namespace rz
