/*
 * Lets the operator choose two cause numbers and, on demand, read a table that pairs causes with
 * SIP responses. The table text is built once in the constructor and kept in a read-only memo that
 * starts hidden; toggleHelp switches the memo and the dialog height together. Labels can be
 * applied repeatedly, because that replaces the captions and the first memo line and leaves the
 * table rows alone. The dialog keeps no result of its own: the chosen numbers stay in the two spin
 * edits, which the accessors hand out.
 */
#include "pages/valuedialogs/causedialog.h"

#include "texts/labels.h"
#include "widgets/spinedit.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

namespace rz
{

namespace
{

const char* const kHelpHeading =
    "ISDN/VoIP Cause -->                                            SIP Response";

struct CauseLine {
    int cause;
    const char* name;
    const char* response;
};

// These rows are displayed and not searched, so their order is simply the order on screen. A name
// may have at most 57 characters if a space is to remain before the response: the number and its
// gap take 5 of the 63 columns, and leftJustified pads a long text but does not cut it.
constexpr CauseLine kCauseLines[] = {
    {1, "Unallocated (unassigned) number", "410 Gone"},
    {3, "No route to destination", "404 Not Found"},
    {6, "Channel unacceptable", "503 Service Unavailable"},
    {16, "Normal call clearing", "480 Temporarily Unavailable"},
    {17, "User busy", "486 Busy Here"},
    {18, "No user responding", "480 Temporarily Unavailable"},
    {19, "No answer from user", "480 Temporarily Unavailable"},
    {21, "Call rejected", "603 Declined"},
    {22, "Number changed", "410 Gone"},
    {27, "Destination out of order", "404 Not Found"},
    {28, "Invalid number format", "484 Address Incomplete"},
    {29, "Facilities rejected", "501 Not Implemented"},
    {31, "Normal, unspecified", "404 Not Found"},
    {34, "No circuit/channel available", "503 Service Unavailable"},
    {38, "Network out of order", "503 Service Unavailable"},
    {41, "Temporary failure", "503 Service Unavailable"},
    {42, "Switching equipment congestion", "503 Service Unavailable"},
    {44, "Requested circuit/channel not available", "503 Service Unavailable"},
    {47, "Resource unavailable, unspecified", "503 Service Unavailable"},
    {50, "Requested facility not subscribed", "503 Service Unavailable"},
    {55, "Incoming calls barred within CUG", "603 Declined"},
    {57, "Bearer capability not authorized", "501 Not Implemented"},
    {58, "Bearer capability not presently available", "501 Not Implemented"},
    {63, "Service or option not available, unspec.", "503 Service Unavailable"},
    {65, "Bearer capability not implemented", "501 Not Implemented"},
    {79, "Service or option not implemented, unspec.", "501 Not Implemented"},
    {87, "User not a member of CUG", "603 Declined"},
    {88, "Incompatible destination", "400 Bad Request"},
    {95, "Invalid message, unspecified", "400 Bad Request"},
    {102, "Recovery on timer expiry", "408 Request Timeout"},
};

// The SIP response column starts where the heading's "SIP Response" does.
constexpr int kResponseColumn = 63;

QString helpText()
{
    QStringList lines{QString::fromLatin1(kHelpHeading), QString()};
    for (const CauseLine& c : kCauseLines) {
        // The number is right-aligned in three places, so cause 1 becomes "  1  Unallocated..."
        // and cause 102 becomes "102  Recovery...", with both names starting after 5 characters.
        const QString left = QString("%1  %2").arg(c.cause, 3).arg(QLatin1String(c.name));
        lines << left.leftJustified(kResponseColumn, QLatin1Char(' ')) + QLatin1String(c.response);
    }
    lines << QString();
    lines << QStringLiteral("All others up to 127").leftJustified(kResponseColumn, QLatin1Char(' ')) +
                 QStringLiteral("500 Internal Server Error");
    return lines.join(QLatin1Char('\n'));
}

} // namespace

CauseDialog::CauseDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("fCause");
    setWindowTitle("Cause");
    isdnCauseLabel_ = new QLabel("ISDN/VoIP cause :", this);
    isdnCauseLabel_->setObjectName("lb1");
    transferCauseLabel_ = new QLabel("Tranfer to cause :", this);
    transferCauseLabel_->setObjectName("lb2");
    auto spin = [this](const char* name) {
        auto* s = new SpinEdit(this);
        s->setObjectName(name);
        s->setRange(1, 127);
        s->setValue(1);
        s->setDigitsOnly(true);
        return s;
    };
    isdnCause_ = spin("se1");
    transferCause_ = spin("se2");
    sbOk_ = new QPushButton("OK", this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton("Cancel", this);
    sbCancel_->setObjectName("sbCancel");
    helpButton_ = new QPushButton("?", this);
    helpButton_->setObjectName("BitBtn1");
    helpText_ = new QPlainTextEdit(this);
    helpText_->setObjectName("Memo1");
    helpText_->setReadOnly(true);
    // The columns are made of spaces, so the memo needs a fixed-width font, and wrapping would
    // break a row apart.
    helpText_->setLineWrapMode(QPlainTextEdit::NoWrap);
    helpText_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    helpText_->setPlainText(helpText());
    helpText_->hide();

    auto* grid = new QGridLayout(this);
    grid->addWidget(isdnCauseLabel_, 0, 0);
    grid->addWidget(isdnCause_, 0, 1);
    grid->addWidget(transferCauseLabel_, 1, 0);
    grid->addWidget(transferCause_, 1, 1);
    grid->addWidget(sbOk_, 0, 2);
    grid->addWidget(sbCancel_, 1, 2);
    grid->addWidget(helpButton_, 2, 2);
    grid->addWidget(helpText_, 3, 0, 1, 3);
    // Extra height goes to the help row, so the input rows keep their size when the dialog grows
    // from 150 to 360.
    grid->setRowStretch(3, 1);
    resize(620, heightWithoutHelp);

    connect(sbOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(sbCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton_, &QPushButton::clicked, this, &CauseDialog::toggleHelp);
}

void CauseDialog::toggleHelp()
{
    // isHidden() reads the memo's own state, while isVisible() is also false as long as the dialog
    // itself is not shown. The toggle therefore works before the dialog opens too.
    const bool show = helpText_->isHidden();
    helpText_->setVisible(show);
    // The width the operator has set is kept.
    resize(width(), show ? heightWithHelp : heightWithoutHelp);
}

void CauseDialog::applyLabels(const Labels& labels)
{
    isdnCauseLabel_->setText(plainCaption(uiLabel(labels, 466, "ISDN/VoIP cause :")));
    transferCauseLabel_->setText(plainCaption(uiLabel(labels, 467, "Tranfer to cause :")));
    // Only the heading line changes; the cause table stays.
    QStringList lines = helpText_->toPlainText().split(QLatin1Char('\n'));
    if (lines.isEmpty())
        lines << QString();
    // The label replaces the whole heading line, so a translation places its own "SIP Response"
    // part; kResponseColumn pads just the rows below.
    lines[0] = uiLabel(labels, 850, QString::fromLatin1(kHelpHeading));
    helpText_->setPlainText(lines.join(QLatin1Char('\n')));
}

} // namespace rz
