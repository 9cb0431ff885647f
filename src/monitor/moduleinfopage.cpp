/*
 * Asks the gateway for the data of one GSM module and shows the answer. The click handler does all
 * of it in one pass: it connects, holds the link, writes the command, pauses, reads the answer and
 * replaces the memo's text. Each early return comes before the memo is cleared, so the previous
 * answer stays when a request fails or the module is busy.
 */
#include "monitor/moduleinfopage.h"

#include "link/link.h"
#include "monitor/core/livestate.h"
#include "monitor/listingmemo.h"
#include "pages/interface/pagehost.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace rz
{

namespace
{
constexpr int kCaptionWarning = 45;
constexpr int kModuleBusy = 545;
constexpr int kAnswerSize = 4096;
constexpr int kAnswerWaitMs = 10;
// Modules count from 0, so the field offers 32 values.
constexpr int kLastModule = 31;
} // namespace

const PageDescription ModuleInfoPage::description{.topic = 543, .labelStep = 9};

ModuleInfoPage::ModuleInfoPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pMonitor"));
    lbMonitor_ = new QLabel(this);
    lbMonitor_->setObjectName(QStringLiteral("lbMonitor"));
    moduleSpin_ = new SpinEdit(this);
    moduleSpin_->setObjectName(QStringLiteral("ed1"));
    moduleSpin_->setRange(0, kLastModule);
    moduleSpin_->setDigitsOnly(true);
    moduleSpin_->setValue(0);
    sbSend_ = new QPushButton(this);
    sbSend_->setObjectName(QStringLiteral("sbSend"));
    mMonitor_ = new ListingMemo("mMonitor", true, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(lbMonitor_, 0, 0);
    grid->addWidget(moduleSpin_, 0, 1);
    grid->addWidget(sbSend_, 0, 2);
    grid->addWidget(mMonitor_, 1, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    connect(sbSend_, &QPushButton::clicked, this, &ModuleInfoPage::sbSendClick);
    // The label and the button were created without text and get it only here.
    applyLabels(host_.labels());
}

void ModuleInfoPage::applyLabels(const Labels& labels)
{
    lbMonitor_->setText(uiLabel(labels, 547, QStringLiteral("GSM module # :")));
    sbSend_->setText(uiLabel(labels, 546, QStringLiteral("Send request")));
}

void ModuleInfoPage::sbSendClick()
{
    if (!host_.connectLink(0))
        return;
    Link& link = host_.link();
    // Lives until the function returns, so one hold spans the write, the pause and the read.
    const Link::Hold hold(link);
    if (!hold)
        return;
    const QByteArray command = moduleInfoCommand(moduleSpin_->value());
    // After a short write the gateway has no complete command, so no answer is read.
    if (link.commWrite(command) < command.size())
        return;
    link.pause(kAnswerWaitMs);
    const QByteArray answer = link.readAnswer(kAnswerSize);
    // The word may stand anywhere in the answer; such an answer is reported in a box and not shown
    // in the memo.
    if (answer.contains("BUSY")) {
        const Labels& labels = host_.labels();
        host_.msgBox(labels[kModuleBusy], labels[kCaptionWarning], mb::IconWarning);
        return;
    }
    // An empty answer gets here too and replaces the old text with one empty line.
    mMonitor_->clearLines();
    mMonitor_->addText(answer);
}

} // namespace rz
