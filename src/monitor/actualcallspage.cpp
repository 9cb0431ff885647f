/*
 * Polls the gateway for its calls and shows the answer in a memo. enter asks the host for the
 * link, wakes the gateway with "at", runs a first poll and starts the timer; timer ticks and newly
 * checked radio buttons then poll again. A poll sends the command of the chosen arrangement,
 * waits, reads the answer and replaces the memo text. actualFailCount links the polls: it goes up
 * at the start of each one and returns to zero when a poll finishes or finds another topic
 * showing.
 */
#include "monitor/actualcallspage.h"

#include "link/link.h"
#include "monitor/listingmemo.h"
#include "monitor/wholeconfigbuttons.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rz
{

namespace
{
constexpr int kPageTitle = 235;
constexpr int kAnswerSize = 4096;
constexpr int kAnswerWaitMs = 500;
constexpr int kFirstPollWaitMs = 300;
// A tick waits this long for an exchange of another thread; one inside an
// exchange of the window's own is refused at once.
constexpr int kHoldWaitMs = 2000;
} // namespace

const PageDescription ActualCallsPage::description{.topic = 27, .labelStep = 9};

ActualCallsPage::ActualCallsPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pActual"));
    arrangementBox_ = new QGroupBox(this);
    arrangementBox_->setObjectName(QStringLiteral("gb1"));
    auto radio = [this](const char* name) {
        auto* button = new QRadioButton(arrangementBox_);
        button->setObjectName(QString::fromLatin1(name));
        // A new choice toggles two buttons, the old one off and the new one on; acting on the
        // checked one gives one poll per change instead of two.
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                tActualTimer();
        });
        return button;
    };
    byChannelButton_ = radio("rb1");
    connectingLayerButton_ = radio("rb2");
    byModuleButton_ = radio("rb3");
    pri1ToPri2Button_ = radio("rb4");
    {
        // The default is checked with signals blocked, because the handler would call the poll
        // while mmActual_ and tActual_ are not yet created.
        const QSignalBlocker quiet(byChannelButton_);
        byChannelButton_->setChecked(true);
    }
    auto* group = new QVBoxLayout(arrangementBox_);
    group->addWidget(byChannelButton_);
    group->addWidget(connectingLayerButton_);
    group->addWidget(byModuleButton_);
    group->addWidget(pri1ToPri2Button_);
    mmActual_ = new ListingMemo("mmActual", true, this);
    mmActual_->setMemoFont("Courier New", 13);
    mmActual_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmActual_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(arrangementBox_);
    layout->addWidget(mmActual_, 1);

    tActual_ = new QTimer(this);
    tActual_->setObjectName(QStringLiteral("tActual"));
    tActual_->setInterval(pollIntervalMs);
    connect(tActual_, &QTimer::timeout, this, &ActualCallsPage::tActualTimer);
    applyLabels(host_.labels());
}

void ActualCallsPage::applyLabels(const Labels& labels)
{
    byChannelButton_->setText(uiLabel(labels, 501, QStringLiteral("Arrange by B-channel number")));
    connectingLayerButton_->setText(
        uiLabel(labels, 502, QStringLiteral("All calls on connecting layer (not sotred)")));
    byModuleButton_->setText(uiLabel(labels, 503, QStringLiteral("Arrange by number of GSM module")));
    pri1ToPri2Button_->setText(uiLabel(labels, 504, QStringLiteral("Calls from PRI 1 to PRI 2 by PRI 2")));
}

PageEntry ActualCallsPage::enter()
{
    // Without a link the page returns before anything is cleared or shown, and the timer is not
    // started.
    if (!host_.connectLink(0))
        return PageEntry::KeepHidden;
    disableWholeConfigButtons(host_);
    mmActual_->clearLines();
    arrangementBox_->show();
    show();
    // Draws the emptied page now, ahead of the waits below, instead of at the next return to the
    // event loop.
    repaint();
    {
        // The wake-up and the first poll are one run: once the wake-up gave
        // up on a rest, the poll fails at once.
        const Link::CommandRun run(host_.link());
        QByteArray answer;
        host_.link().sendCommand("at\r\n", answer, 128);
        host_.link().pause(kFirstPollWaitMs);
        actualCallsPoll();
    }
    tActual_->start();
    return PageEntry::Show;
}

CallArrangement ActualCallsPage::arrangement() const
{
    // The buttons share a parent and so exclude one another; when none of the three tested here is
    // checked, the fourth is the one left.
    if (byChannelButton_->isChecked())
        return CallArrangement::ByChannel;
    if (byModuleButton_->isChecked())
        return CallArrangement::ByModule;
    if (connectingLayerButton_->isChecked())
        return CallArrangement::ConnectingLayer;
    return CallArrangement::PriToPri;
}

void ActualCallsPage::actualCallsPoll()
{
    // Counted before anything else: a tick that fires while an earlier poll
    // still waits counts as unfinished, and enough of them stop the poll.
    if (actualFailCount++ >= failLimit) {
        // The count is compared before it is raised. Starting from 0, four unfinished polls see 0
        // to 3 and leave it at 4, so the fifth lands here, stops the timer and hides the page.
        tActual_->stop();
        hide();
        return;
    }
    // A poll skipped because another topic is showing is no failure, so it clears the count.
    if (host_.currentTopic() != kPageTitle) {
        actualFailCount = 0;
        return;
    }
    Link& link = host_.link();
    // The hold lasts until the function returns, so command, wait and read stay one exchange.
    // Failing to get it leaves the count raised.
    const Link::Hold hold(link, kHoldWaitMs);
    if (!hold)
        return;
    const ArrangementQuery query = arrangementQuery(arrangement());
    // A short write ends the poll as unfinished: the count stays raised and the memo keeps the
    // previous listing, since it is cleared after the read.
    if (link.commWrite(query.command) < query.command.size())
        return;
    link.pause(kAnswerWaitMs);
    const QByteArray answer = link.readAnswer(kAnswerSize);
    mmActual_->clearLines();
    mmActual_->addText(actualCallsText(answer, query.key));
    actualFailCount = 0;
}

void ActualCallsPage::leave()
{
    tActual_->stop();
}

} // namespace rz
