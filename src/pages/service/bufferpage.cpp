/*
 * Shows five gateway figures as pairs of caption and value, driven by one table that gives a row
 * its label number, built-in caption and answer key. On entry the page connects, wakes the
 * gateway, sends one query and takes the five values out of the single answer by key. The value
 * labels are written only after the answer has passed its OK check, so a failed visit leaves the
 * earlier figures in place.
 */
#include "pages/service/bufferpage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/configpage.h"
#include "pages/interface/pagehost.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rz
{

namespace
{
struct BufferRow {
    const char* caption;
    int label;
    const char* builtIn;
    const char* value;
    const char* key;
};

// The index here is also the grid row and the index into captions_ and values_, so reordering the
// table moves a figure on screen and changes what valueLabel(row) returns. The key is what
// valueAfterKey looks for in the answer.
const BufferRow kRows[BufferPage::rowCount] = {
    {"lbBufferCount", 496, "Count of loop passing :", "lbBuffer1", "Main loops:"},
    {"lbBufferLongest", 497, "The longest loop passing :", "lbBuffer2", "Max loop:"},
    {"lbBufferSystem", 498, "Maximal use of system stack :", "lbBuffer3", "System stack:"},
    {"lbBufferApp", 499, "Maximal use of application stack :", "lbBuffer4", "User stack:"},
    {"lbBufferRecords", 500, "Count of records about calls :", "lbBuffer5", "Call records:"},
};

constexpr int kCommunicationFailed = 56;
constexpr int kAnswerSize = 512;
} // namespace

const PageDescription BufferPage::description{.topic = 494, .labelStep = 25};

BufferPage::BufferPage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName("pBuffer");
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int row = 0; row < rowCount; ++row) {
        captions_[std::size_t(row)] = new QLabel(QString::fromLatin1(kRows[row].builtIn), this);
        captions_[std::size_t(row)]->setObjectName(kRows[row].caption);
        values_[std::size_t(row)] = new QLabel(this);
        values_[std::size_t(row)]->setObjectName(kRows[row].value);
        grid->addWidget(captions_[std::size_t(row)], row, 0);
        grid->addWidget(values_[std::size_t(row)], row, 1);
    }
    // The empty third column takes the spare width, which keeps the values next to their captions.
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
}

void BufferPage::applyLabels(const Labels& labels)
{
    for (int row = 0; row < rowCount; ++row)
        captions_[std::size_t(row)]->setText(
            uiLabel(labels, kRows[row].label, QString::fromLatin1(kRows[row].builtIn)));
}

void BufferPage::errorBox()
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[kCommunicationFailed], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
}

PageEntry BufferPage::enterPage()
{
    if (!host_.connectLink(0))
        return PageEntry::KeepHidden;
    show();
    // repaint() draws at once instead of on a later pass of the event loop, so the page is up
    // before the exchange begins.
    repaint();
    // Wake the gateway; its answer is of no interest. The two commands are
    // one run: once the first gave up on a rest, the second fails at once.
    Link& link = host_.link();
    const Link::CommandRun run(link);
    QByteArray ignored;
    link.sendCommand("at\r\n", ignored, kAnswerSize);
    sleepProcessing(100);

    const QByteArray command = "AT!Q\r";
    // A short write counts as a failure too: the link has to report all 5 bytes of the command.
    if (link.commWrite(command) < command.size()) {
        errorBox();
        return PageEntry::EndSwitch;
    }
    sleepProcessing(100);
    const QByteArray answer = link.readAnswer(kAnswerSize);
    if (!holdsOk(answer)) {
        errorBox();
        return PageEntry::EndSwitch;
    }
    for (int row = 0; row < rowCount; ++row)
        values_[std::size_t(row)]->setText(QString::fromLatin1(valueAfterKey(kRows[row].key, answer)));
    return PageEntry::Show;
}

} // namespace rz
