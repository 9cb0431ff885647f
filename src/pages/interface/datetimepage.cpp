/*
 * Shows either the PC clock, refreshed by a timer, or the gateway's clock, read from its AT&V
 * listing, and writes the shown values to the gateway. The checkbox chooses between them: ticked,
 * the fields are locked and follow the PC; unticked, they open for typing and are filled from
 * register S99. enterPage() starts the timer and, when unticked, decides by the gateway's answer
 * whether the page may be shown. Typing goes through the key filters in datetimemask, and the save
 * turns the texts back into values before it builds a command.
 */
#include "pages/interface/datetimepage.h"

#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/configpage.h"
#include "pages/interface/datetimemask.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "widgets/typinglimit.h"
#include "widgets/windowkeys.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rz
{

namespace
{

constexpr int kBusyLoadingFromGateway = 3;
constexpr int kCommunicationFailed = 56;
// Each starting text must have the same shape as the mask its key filter works on.
const QString kTimeMask = QStringLiteral("__:__:__");
const QString kDateMask = QStringLiteral("__.__.____");

// The keys of the masked edits: Left and Right move, Backspace and the
// digits go through the field's filter, which writes the text itself, and
// the window's keys do what they do in every field; every other key does
// nothing.
class MaskedKeys : public QObject
{
  public:
    using Filter = MaskedEdit (*)(const MaskedEdit&, QChar);
    // The edit is the parent, so the filter object is destroyed together with it.
    MaskedKeys(QLineEdit* edit, Filter filter) : QObject(edit), filter_(filter) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = static_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Window keys are let through before the switch, whose default branch would swallow them.
        if (isWindowKey(key->key()))
            return false;
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
            return false;
        case Qt::Key_Backspace:
            apply(edit, QChar(8));
            return true;
        default:
            // The key code alone is not enough, since a key event may carry no text and at(0)
            // needs one character. A text that is no digit changes nothing in the filter.
            if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 && !key->text().isEmpty())
                apply(edit, key->text().at(0));
            return true;
        }
    }

  private:
    void apply(QLineEdit* edit, QChar key)
    {
        const MaskedEdit after = filter_({edit->text(), edit->cursorPosition()}, key);
        // setText() puts the caret at the end, so the caret is set after it. It is set even when
        // the text is unchanged, which for a refused key means the place where it already was.
        if (after.text != edit->text())
            edit->setText(after.text);
        edit->setCursorPosition(after.caret);
    }

    Filter filter_;
};

// The busy box over one run of the link's commands (see ConfigPage).
class BusyScope
{
  public:
    // The command run opens before the box is shown and lasts until the scope ends, even if hide()
    // was called earlier.
    explicit BusyScope(PageHost& host) : host_(host), run_(host.link())
    {
        host_.showBusy(kBusyLoadingFromGateway);
    }
    ~BusyScope() { hide(); }
    // May be called more than once: the flag makes the destructor skip a box that is already
    // hidden, so a routine can close it before it shows its result.
    void hide()
    {
        if (shown_)
            host_.hideBusy();
        shown_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

  private:
    PageHost& host_;
    Link::CommandRun run_;
    bool shown_ = true;
};

} // namespace

const PageDescription DateTimePage::description{.topic = 18, .labelStep = 5};

DateTimePage::DateTimePage(PageHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("pDateTime"));
    cbSynDateTime_ = new QCheckBox(this);
    cbSynDateTime_->setObjectName(QStringLiteral("cbSynDateTime"));
    // Ticked before the signal is connected below, so building the page does not run
    // cbSynDateTimeClick().
    cbSynDateTime_->setChecked(true);

    auto edit = [this](const char* name, const QString& mask, MaskedKeys::Filter filter) {
        auto* e = new QLineEdit(mask, this);
        e->setObjectName(QString::fromLatin1(name));
        limitTyping(e, int(mask.size()));
        // Only the key filters write these edits, so the text keeps its mask.
        e->setContextMenuPolicy(Qt::NoContextMenu);
        // The filter sees key presses before the edit does and writes with setText(), which keeps
        // typed characters from being inserted between the mask's places.
        e->installEventFilter(new MaskedKeys(e, filter));
        return e;
    };
    eTime_ = edit("eTime", kTimeMask, &filterTimeKey);
    eDate_ = edit("eDate", kDateMask, &dateMaskKey);
    auto* label10 = new QLabel(QStringLiteral("[HH.mm.ss]"), this);
    label10->setObjectName(QStringLiteral("Label10"));
    auto* label3 = new QLabel(QStringLiteral("[dd.mm.yyyy]"), this);
    label3->setObjectName(QStringLiteral("Label3"));
    cbDay_ = new QComboBox(this);
    cbDay_->setObjectName(QStringLiteral("cbDay"));
    // Seven empty rows are needed first, because applyLabels() only replaces the text of existing
    // items.
    for (int i = 0; i < 7; ++i)
        cbDay_->addItem(QString());
    cbDay_->setCurrentIndex(0);
    sbDateTimeSave_ = new QPushButton(this);
    sbDateTimeSave_->setObjectName(QStringLiteral("sbDateTimeSave"));
    sbDateTimeSave_->setDefault(true);
    tDateTime_ = new QTimer(this);
    tDateTime_->setObjectName(QStringLiteral("tDateTime"));
    // The timer is set up but not started; enterPage() does that. Two ticks a second keep the
    // shown seconds close to the PC clock.
    tDateTime_->setInterval(500);

    auto* grid = new QGridLayout;
    grid->addWidget(cbSynDateTime_, 0, 0, 1, 2);
    grid->addWidget(eTime_, 1, 0);
    grid->addWidget(label10, 1, 1);
    grid->addWidget(eDate_, 2, 0);
    grid->addWidget(label3, 2, 1);
    grid->addWidget(cbDay_, 3, 0);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addWidget(sbDateTimeSave_, 0, Qt::AlignLeft);
    page->addStretch(1);

    connect(tDateTime_, &QTimer::timeout, this, &DateTimePage::tDateTimeTimer);
    connect(cbSynDateTime_, &QCheckBox::toggled, this, &DateTimePage::cbSynDateTimeClick);
    connect(sbDateTimeSave_, &QPushButton::clicked, this, &DateTimePage::sbDateTimeSaveClick);
    applyLabels(host_.labels());
}

void DateTimePage::applyLabels(const Labels& labels)
{
    cbSynDateTime_->setText(uiLabel(labels, 116, QStringLiteral("Synchronize with system date/time")));
    const char* const days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // Items are replaced in place: the chosen weekday stays chosen.
    for (int i = 0; i < 7; ++i)
        cbDay_->setItemText(i, uiLabel(labels, 117 + i, QString::fromLatin1(days[i])));
    sbDateTimeSave_->setText(uiLabel(labels, 127, QStringLiteral("Save to gate")));
}

void DateTimePage::setFieldsEnabled(bool enabled)
{
    eTime_->setEnabled(enabled);
    eDate_->setEnabled(enabled);
    cbDay_->setEnabled(enabled);
}

void DateTimePage::showClock(const ClockTexts& texts)
{
    // Setting the texts directly bypasses the key filters, so the caller must pass the masks'
    // forms. A dayItem of -1 clears the weekday choice, which the save then fills from the date.
    eDate_->setText(texts.date);
    eTime_->setText(texts.time);
    cbDay_->setCurrentIndex(texts.dayItem);
}

// In the edits' own forms, so that the key filters and the save can read it.
void DateTimePage::showPcClock()
{
    showClock(clockTextsOf(QDateTime::currentDateTime()));
}

void DateTimePage::errorBox()
{
    const Labels& labels = host_.labels();
    host_.msgBox(labels[kCommunicationFailed], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
}

void DateTimePage::tDateTimeTimer()
{
    // No code of this page stops the timer once it has started, so each tick tests for itself that
    // the page is visible and still follows the PC.
    if (cbSynDateTime_->isChecked() && isVisible())
        showPcClock();
}

std::optional<ClockTexts> DateTimePage::readGatewayClock(const QByteArray& answer) const
{
    // A listing without the register gives no clock; otherwise the value after "S99=" is split at
    // "/" into its date part and time part.
    if (!answer.contains("S99="))
        return std::nullopt;
    return clockTextsFromS99(listAfterKey("S99=", answer, '/'));
}

// Ticking only locks the fields, and the next timer tick fills in the PC clock. Unticking opens
// them before the gateway is asked, so they can be edited even when the connection or the answer
// fails, with the last shown values still in them.
void DateTimePage::cbSynDateTimeClick()
{
    const bool synchronized = cbSynDateTime_->isChecked();
    setFieldsEnabled(!synchronized);
    if (synchronized)
        return;
    sleepProcessing(100);
    if (!host_.connectLink(0))
        return;
    Link& link = host_.link();
    BusyScope busy(host_);
    const QByteArray command = "AT&V\r";
    QByteArray answer;
    // A command that was not written whole leaves the answer empty for the OK test below, so one
    // branch reports both kinds of failure.
    if (link.commWrite(command) >= command.size())
        answer = link.readAnswer(4096);
    if (!holdsOkLine(answer)) {
        errorBox();
        return;
    }
    busy.hide();
    // A clock that cannot be read gives way to the PC clock.
    if (const std::optional<ClockTexts> clock = readGatewayClock(answer))
        showClock(*clock);
    else
        showPcClock();
}

// With the checkbox ticked the page needs no gateway. Otherwise a failed connection keeps the page
// hidden without a message from here, while a failed exchange or an unreadable clock shows the
// error box and ends the switch.
PageEntry DateTimePage::enterPage()
{
    tDateTime_->start();
    if (cbSynDateTime_->isChecked()) {
        setFieldsEnabled(false);
        // On a page that is not yet visible the first timer tick after it appears fills the fields
        // instead.
        if (isVisible())
            showPcClock();
        return PageEntry::Show;
    }
    setFieldsEnabled(true);
    sleepProcessing(100);
    if (!host_.connectLink(0))
        return PageEntry::KeepHidden;
    Link& link = host_.link();
    BusyScope busy(host_);
    // True only when the link took the whole command; a partial write counts as a failure.
    auto write = [&](const QByteArray& command) { return link.commWrite(command) >= command.size(); };
    if (!write("AT\r\n")) {
        errorBox();
        return PageEntry::EndSwitch;
    }
    sleepProcessing(2000);
    // The answer to the plain AT is read and dropped, so that it does not stand in front of the
    // listing asked for next.
    link.readAnswer(4096);
    sleepProcessing(100);
    if (!write("AT&V\r\n")) {
        errorBox();
        return PageEntry::EndSwitch;
    }
    const QByteArray answer = link.readAnswer(4096);
    if (!isOkAnswer(answer)) {
        errorBox();
        return PageEntry::EndSwitch;
    }
    busy.hide();
    // Stricter than unticking the checkbox, which falls back to the PC clock when the register
    // cannot be read.
    const std::optional<ClockTexts> clock = readGatewayClock(answer);
    if (!clock) {
        // No clock is shown that the gateway does not have.
        errorBox();
        return PageEntry::EndSwitch;
    }
    showClock(*clock);
    return PageEntry::Show;
}

// The texts are read even while the fields are locked, so with the checkbox ticked this sends the
// PC clock as last shown. The connection is opened only once both texts have proved to be real
// values.
void DateTimePage::sbDateTimeSaveClick()
{
    // The command is built from the values, so a text that is no date or time
    // never reaches the gateway.
    const std::optional<QDate> date = dateOfText(eDate_->text());
    const std::optional<QTime> time = timeOfText(eTime_->text());
    const Labels& labels = host_.labels();
    if (!date || !time) {
        host_.msgBox(labels[pagelabel::InvalidDateTime], labels[pagelabel::CaptionError],
                     mb::Ok | mb::IconError);
        return;
    }
    if (!host_.connectLink(0))
        return;
    // The chosen weekday wins even if it does not match the date: item 0 is sent as 1, item 6 as
    // 7. Without a choice the date's own weekday is used.
    const int weekday = cbDay_->currentIndex() >= 0 ? cbDay_->currentIndex() + 1 : date->dayOfWeek();
    const QByteArray command = clockCommand(*date, weekday, *time);
    Link& link = host_.link();
    bool saved = false;
    // Success needs both the whole command written and an OK in the answer; either one missing
    // leads to the same error box.
    if (link.commWrite(command) >= command.size())
        saved = isOkAnswer(link.readAnswer(256));
    if (saved)
        host_.msgBox(labels[pagelabel::Saved], labels[pagelabel::CaptionInformation],
                     mb::Ok | mb::IconInformation);
    else
        errorBox();
}

} // namespace rz
