/*
 * Starts and stops a trace of the gateway's messages and shows and saves its lines. One button
 * serves both ways: sbTracStartClick stops a running trace, or else has startTrace send the detail
 * mask and the start command and look at the replies. The lines then come from the reader thread
 * through traceLineRead, or by the Telnet routing while tracingMode is set. During the start
 * exchange routedDuringStart puts routed text back into the receive buffer, where the exchange
 * looks for its answers. Leaving the topic stops a running trace through the same button handler.
 */
#include "monitor/tracingpage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "monitor/lostlinkroad.h"
#include "monitor/monitormemo.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/filedialogs.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace rz
{

namespace
{
// The five detail boxes with their bits of register S92.
constexpr int kStateBit34 = 1, timestampBit = 2, smpBit = 4, stateBit2 = 8, lcrBit = 16;
} // namespace

TracingPage::TracingPage(MonitorHost& host, QWidget* parent)
    : SavedStreamPage(host, {"pTracing", "mTracing", "edTracFile", "sbTracFile", "cbTracSave", "tracing.txt"},
                      parent),
      tracingThread(host.link(), this)
{
    detailsBox_ = control<QGroupBox>("gbTrac1", this);
    typeBox_ = control<QGroupBox>("gbTrac2", this);
    lbTracSelect_ = control<QLabel>("lbTracSelect", typeBox_);
    cbTracType_ = control<QComboBox>("cbTracType", typeBox_);
    // The order of the entries counts: startTrace sends AT!L for the first and AT!R for the
    // second, and applyLabels renames them by index.
    cbTracType_->addItems({QStringLiteral("LAN and Telnet"), QStringLiteral("Voip and GSM messages")});
    cbTracType_->setCurrentIndex(0);
    rbTracIpTcpTelnet_ = control<QRadioButton>("rbTracIpTcpTelnet", typeBox_);
    rbTracTcpTelnet_ = control<QRadioButton>("rbTracTcpTelnet", typeBox_);
    rbTracTelnet_ = control<QRadioButton>("rbTracTelnet", typeBox_);
    // One button is checked from the start, and level() takes this one as its remaining case.
    rbTracIpTcpTelnet_->setChecked(true);
    layer34StateBox_ =
        control<QCheckBox>("cbTracState34", detailsBox_, QStringLiteral("State of layers 3, 4"));
    cbTracTimestamp_ =
        control<QCheckBox>("cbTracTimestamp", detailsBox_, QStringLiteral("Timestamp for each message"));
    cbTracSmp_ =
        control<QCheckBox>("cbTracSmp", detailsBox_, QStringLiteral("SMP Bus packets (CPU <-> AUX)"));
    layer2StateBox_ = control<QCheckBox>("cbTracState2", detailsBox_, QStringLiteral("State of layer 2"));
    cbTracLcr_ = control<QCheckBox>("cbTracLcr", detailsBox_, QStringLiteral("LCR routing and Sim select "));
    sbTracStart_ = control<QPushButton>("sbTracStart", this, QStringLiteral("Start"));
    sbTracDefaults_ = control<QPushButton>("sbTracDefaults", this, QStringLiteral("Defaults"));
    sbTracClear_ = control<QPushButton>("sbTracClear", this, QStringLiteral("Clear"));
    QFont font(QStringLiteral("Lucida Console"));
    font.setPixelSize(13);
    memo_->setFont(font);

    auto* details = new QVBoxLayout(detailsBox_);
    for (QWidget* w : {static_cast<QWidget*>(layer34StateBox_), static_cast<QWidget*>(cbTracTimestamp_),
                       static_cast<QWidget*>(cbTracSmp_), static_cast<QWidget*>(layer2StateBox_),
                       static_cast<QWidget*>(cbTracLcr_)})
        details->addWidget(w);
    auto* type = new QVBoxLayout(typeBox_);
    for (QWidget* w : {static_cast<QWidget*>(lbTracSelect_), static_cast<QWidget*>(cbTracType_),
                       static_cast<QWidget*>(rbTracIpTcpTelnet_), static_cast<QWidget*>(rbTracTcpTelnet_),
                       static_cast<QWidget*>(rbTracTelnet_)})
        type->addWidget(w);
    layOut(detailsBox_, typeBox_,
           {sbTracStart_, sbTracDefaults_, sbTracClear_, fileEdit_, fileButton_, saveBox_});

    connect(sbTracStart_, &QPushButton::clicked, this, &TracingPage::sbTracStartClick);
    connect(sbTracDefaults_, &QPushButton::clicked, this, &TracingPage::sbTracDefaultsClick);
    connect(sbTracClear_, &QPushButton::clicked, this, &TracingPage::sbTracClearClick);
    connect(fileButton_, &QPushButton::clicked, this, &TracingPage::sbTracFileClick);
    // The activated signal comes from the operator's choice and not from setCurrentIndex, so code
    // that sets the index has to call cbTracTypeChange itself.
    connect(cbTracType_, &QComboBox::activated, this, &TracingPage::cbTracTypeChange);
    connect(tracingThread.worker(), &LinkWorker::output, this, &TracingPage::traceLineRead);
    endOnLostLink(tracingThread, host_, this);
}

// Adds up the bits of the checked boxes: timestamp and LCR give 2 + 16 = 18, no box gives 0.
int TracingPage::detailMask() const
{
    return (layer34StateBox_->isChecked() ? kStateBit34 : 0) |
           (cbTracTimestamp_->isChecked() ? timestampBit : 0) | (cbTracSmp_->isChecked() ? smpBit : 0) |
           (layer2StateBox_->isChecked() ? stateBit2 : 0) | (cbTracLcr_->isChecked() ? lcrBit : 0);
}

// The number is the lowest layer traced: 2 for layers 2, 3 and 4, 3 for layers 3 and 4, 4 for
// layer 4 alone.
int TracingPage::level() const
{
    if (rbTracTcpTelnet_->isChecked())
        return 3;
    if (rbTracTelnet_->isChecked())
        return 4;
    return 2;
}

void TracingPage::sbTracStartClick()
{
    if (!host_.connectLink())
        return;
    // The button stays disabled during the exchange, so that a second click cannot start another
    // one in between. Every way out from here on must enable it again.
    sbTracStart_->setEnabled(false);
    if (overTelnet()) {
        // Over Telnet the second tracing type is the one used, whatever was chosen, so the start
        // command becomes AT!R.
        cbTracType_->setCurrentIndex(1);
        cbTracTypeChange();
        if (tracingMode) {
            writeStop();
            finishStop();
            tracingMode = false;
            sbTracStart_->setEnabled(true);
            return;
        }
    } else if (tracingThread.isSet()) {
        // The reader is stopped before the stop command goes out, or it could take the echo and
        // answer that writeStop reads off.
        tracingThread.stop();
        finishStop();
        writeStop();
        sbTracStart_->setEnabled(true);
        return;
    }
    // startTrace has already told the operator why it failed; the button keeps its start text and
    // no run is marked.
    if (!startTrace()) {
        sbTracStart_->setEnabled(true);
        return;
    }
    if (overTelnet()) {
        tracingMode = true;
    } else if (!tracingThread.isSet()) {
        memo_->clearLines();
        // The reader starts after the exchange, because a reader running earlier would take the
        // answers startTrace waits for.
        tracingThread.start(TracingWorker::priority);
    }
    host_.setLoadSaveEnabled(false, true);
    sbTracStart_->setText(toUi(labelOrDefault(153, "Stop")));
    sbTracStart_->setEnabled(true);
    // The file is begun last, so a trace that did not start leaves it alone.
    if (saveBox_->isChecked())
        startFile("Tracing");
}

// The detail mask, the start command and the wait for its echo, in one
// exchange so that nothing else takes the link in between.
bool TracingPage::startTrace()
{
    memo_->clearLines();
    Link& l = link();
    const Link::Hold hold(l);
    // Lets routedDuringStart copy text for as long as this exchange lasts; the rollback ends that
    // on every return.
    const QScopedValueRollback awaiting(awaitingStartAnswers_, true);
    // Copies that this exchange did not read are shown already; they must
    // not answer a later exchange.
    const auto forgetCopies = qScopeGuard([this, &l] {
        // The buffer is emptied if copies were put in; otherwise its content is not this
        // exchange's to drop.
        if (copiesGiven_)
            l.record().telnetBuffer->clear();
        copiesGiven_ = false;
    });
    // The whole mask is sent at each start, 0 included, so that a box unchecked since the last
    // trace takes its bit back.
    if (!written("AT%S92=" + QByteArray::number(detailMask()) + "\r")) {
        communicationFailed();
        return false;
    }
    // The OK is read before the start command goes out, so that it does not mix with the text
    // collected below.
    if (!holdsOk(l.readAnswer(128))) {
        communicationFailed();
        return false;
    }
    // The second tracing type with layers 3 and 4 gives AT!R3.
    const QByteArray start =
        (cbTracType_->currentIndex() == 0 ? "AT!L" : "AT!R") + QByteArray::number(level()) + "\r";
    if (!written(start)) {
        communicationFailed();
        return false;
    }
    QByteArray collected;
    // Waits for the echo in up to six rounds. The pieces are joined before the test, so an echo
    // split over two reads is still found. A missing echo is no failure: without ERROR or BUSY the
    // trace counts as started.
    for (int i = 0; i < 6; ++i) {
        l.pause(200);
        collected += l.commReadTimeout(128, 0.01);
        if (collected.contains("AT!R") || collected.contains("AT!L"))
            break;
    }
    // The whole wait counts: a refusal read before the echo is still one.
    if (collected.contains("ERROR") || collected.contains("BUSY")) {
        host_.msgBox(label(798), label(47), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

// One command stops both tracing types. The caller is not told of a failed write and resets the
// page either way.
void TracingPage::writeStop()
{
    if (!written("AT!RX\r")) {
        communicationFailed();
        return;
    }
    // Nobody shows the stop's echo and answer, nor trace still on its way:
    // they are no later command's answer.
    link().readOffAnswer();
}

// Resets the file and the button text. The reader and tracingMode are the caller's to end.
void TracingPage::finishStop()
{
    endRun(true);
    sbTracStart_->setText(toUi(labelOrDefault(152, "Start")));
}

void TracingPage::traceLineRead(quint64 generation, const QByteArray& line)
{
    // Lines still queued from a stopped reader are dropped here, so they do not reach the memo or
    // file of the next trace.
    if (!tracingThread.accepts(generation))
        return;
    memo_->addLine(line);
    writeSaved(line);
}

void TracingPage::routedDuringStart(const QByteArray& text)
{
    // Outside the start exchange nobody waits for an answer, and a copy left in the buffer could
    // be taken for a later one.
    if (!awaitingStartAnswers_)
        return;
    link().record().telnetBuffer->append(text);
    copiesGiven_ = true;
}

void TracingPage::cbTracTypeChange()
{
    // Over Telnet a choice of the first entry is turned back to the second before the texts are
    // set, so list and buttons agree.
    if (overTelnet() && cbTracType_->currentIndex() == 0)
        cbTracType_->setCurrentIndex(1);
    const Labels& labels = host_.labels();
    // The same three buttons serve both types, so their texts follow the entry. Which one is
    // checked does not change, and neither does the level sent.
    if (cbTracType_->currentIndex() == 0) {
        rbTracIpTcpTelnet_->setText(uiLabel(labels, 149, QStringLiteral("Layers IP, TCP, Telnet")));
        rbTracTcpTelnet_->setText(uiLabel(labels, 150, QStringLiteral("Layers TCP, Telnet")));
        rbTracTelnet_->setText(uiLabel(labels, 151, QStringLiteral("Layers Telnet")));
    } else {
        rbTracIpTcpTelnet_->setText(uiLabel(labels, 159, QStringLiteral("Messages from layers 2,3,4")));
        rbTracTcpTelnet_->setText(uiLabel(labels, 160, QStringLiteral("Messages from layers 3,4")));
        rbTracTelnet_->setText(uiLabel(labels, 161, QStringLiteral("Messages from layer 4")));
    }
}

void TracingPage::sbTracClearClick()
{
    memo_->clearLines();
}

void TracingPage::sbTracDefaultsClick()
{
    // Makes the detail mask 0. The gateway learns of it at the next start; tracing type and layers
    // stay as chosen.
    for (QCheckBox* box : {layer34StateBox_, layer2StateBox_, cbTracSmp_, cbTracLcr_, cbTracTimestamp_})
        box->setChecked(false);
}

void TracingPage::sbTracFileClick()
{
    // An existing file is offered again; for any other text the dialog opens on the documents
    // folder.
    const QString current = fileEdit_->text();
    const QString start =
        QFileInfo::exists(current) ? current : host_.documentsFolder() + QStringLiteral("*.txt");
    const QString chosen = saveFileName(host_.window(), QString(), start, QStringLiteral("*.txt"));
    if (!chosen.isEmpty())
        fileEdit_->setText(chosen);
}

void TracingPage::enterTopic()
{
    // The link may have become a Telnet one since the last showing, so the entry and the button
    // texts are set anew.
    cbTracTypeChange();
}

bool TracingPage::leaveTopic()
{
    // The button handler stops the trace when one is running. The check matters, as without a
    // trace the same call would start one.
    if (running())
        sbTracStartClick();
    return true;
}

void TracingPage::applyLabels(const Labels& labels)
{
    detailsBox_->setTitle(uiLabel(labels, 141, QStringLiteral("Set details of tracing")));
    typeBox_->setTitle(uiLabel(labels, 142, QStringLiteral("Select tracing type")));
    layer34StateBox_->setText(uiLabel(labels, 143, QStringLiteral("State of layers 3, 4")));
    cbTracTimestamp_->setText(uiLabel(labels, 144, QStringLiteral("Timestamp for each message")));
    cbTracSmp_->setText(uiLabel(labels, 145, QStringLiteral("SMP Bus packets (CPU <-> AUX)")));
    layer2StateBox_->setText(uiLabel(labels, 146, QStringLiteral("State of layer 2")));
    cbTracLcr_->setText(uiLabel(labels, 147, QStringLiteral("LCR routing and Sim select")));
    lbTracSelect_->setText(uiLabel(labels, 148, QStringLiteral("Select tracing : ")));
    const bool entryZero = cbTracType_->currentIndex() == 0;
    rbTracIpTcpTelnet_->setText(entryZero ? uiLabel(labels, 149, QStringLiteral("Layers IP, TCP, Telnet"))
                                          : uiLabel(labels, 159));
    rbTracTcpTelnet_->setText(entryZero ? uiLabel(labels, 150, QStringLiteral("Layers TCP, Telnet"))
                                        : uiLabel(labels, 160));
    rbTracTelnet_->setText(entryZero ? uiLabel(labels, 151, QStringLiteral("Layers Telnet"))
                                     : uiLabel(labels, 161));
    // The button names what a click would do now, so the text depends on running() and a language
    // change during a trace keeps the stop text.
    sbTracStart_->setText(running() ? uiLabel(labels, 153, QStringLiteral("Stop"))
                                    : uiLabel(labels, 152, QStringLiteral("Start")));
    sbTracDefaults_->setText(uiLabel(labels, 154, QStringLiteral("Default")));
    sbTracClear_->setText(uiLabel(labels, 155, QStringLiteral("Clear")));
    saveBox_->setText(uiLabel(labels, 156, QStringLiteral("Save to file")));
    // The index is kept and set again, so that renaming the entries cannot move the operator's
    // choice.
    const int chosen = cbTracType_->currentIndex();
    cbTracType_->setItemText(0, uiLabel(labels, 157, QStringLiteral("LAN and Telnet")));
    cbTracType_->setItemText(1, uiLabel(labels, 158, QStringLiteral("Voip and GSM messages")));
    cbTracType_->setCurrentIndex(chosen);
}

} // namespace rz
