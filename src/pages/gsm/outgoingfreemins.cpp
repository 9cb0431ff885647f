/*
 * Carries the free minutes of one SIM between their record and the controls, and keeps those
 * controls consistent. The load fills the controls with outgoingPageLoading_ set, so the handlers
 * that run meanwhile save nothing; later an edit goes through its handler into the save, which
 * writes the record freeMins() picks for the shown group and SIM. The page works either with
 * common limits or with tariffs, and a switch by the user resets the side given up to neutral
 * values.
 */
#include "pages/gsm/outgoingpage.h"

#include "params/outgoingrecords.h"
#include "widgets/leavewatch.h"
#include "widgets/spinedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace rz
{

namespace
{

// Restore-day codes share one number: 0 means no restoring, 1 to 31 a day of the month, 32 every
// day, and 41 to 47 a weekday counted from the base below. The load and the save must agree on
// these ranges.
constexpr qint32 kEveryDay = 32;
constexpr qint32 kDayInWeekBase = 40;

void enableChildren(QWidget* container, bool enabled)
{
    if (!container)
        return;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setEnabled(enabled);
}

// Gives no value for empty text, for text that is no decimal number and for one beyond the range
// of int, so callers can tell these from a real 0.
std::optional<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

void OutgoingPage::wireFreeMinuteHandlers()
{
    auto copy = [this] { outgoingFreeMinsSave(freeMins()); };
    auto checkAndCopy = [this, copy] {
        outgoingFreeMinsDayChecks();
        copy();
    };
    // A change of choice toggles two buttons, the old one off and the new one on; reacting to the
    // one that goes on runs the checks and the save once.
    for (QRadioButton* r :
         {rbOutgoingFDayInWeek_, rbOutgoingFDayInMonth_, rbOutgoingFDontRestore_, rbOutgoingFEveryDay_})
        connect(r, &QRadioButton::toggled, this, [checkAndCopy](bool on) {
            if (on)
                checkAndCopy();
        });
    connect(cbOutgoingFEveryWeek_, &QCheckBox::toggled, this, checkAndCopy);
    for (SpinEdit* spin : {seOutgoingFDayInWeek_, seOutgoingFDayInMonth_, seOutgoingFEveryWeek_})
        connect(spin, &SpinEdit::textChanged, this, copy);
    for (int k = 0; k < 4; ++k) {
        TariffRow& t = tariffs_[k];
        connect(t.dontTransfer, &QCheckBox::toggled, this, checkAndCopy);
        connect(t.transfer, &SpinEdit::textChanged, this, copy);
        connect(t.interval, &SpinEdit::textChanged, this, copy);
        // The free minutes bound the minutes that may be transferred.
        connect(t.free, &QLineEdit::textChanged, this, [this, t, copy](const QString& text) {
            const std::optional<int> count = wholeNumber(text);
            if (!count)
                return;
            // With 0 free minutes the transfer spin is held at 1, because a limit of 0 in the
            // record means no transfer and is chosen by the check box instead.
            if (*count < 1) {
                t.transfer->setMaxValue(1);
                t.transfer->setValue(1);
            } else {
                t.transfer->setMaxValue(*count);
            }
            if (!outgoingPageLoading_)
                markDirty();
            copy();
        });
        watchLeaving(t.free, [t] {
            // Runs when the edit is left, so it sees the finished number and not the 1 and 12 on
            // the way to 120. With 30 free minutes and a transfer of 50 the spin drops to 30.
            const std::optional<int> count = wholeNumber(t.free->text());
            if (count && *count > 0 && *count < t.transfer->value())
                t.transfer->setValue(*count);
            return true;
        });
    }
    connect(rbOutgoingFCommon_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            outgoingSwitchFMode();
    });
    connect(rbOutgoingFTarifs_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            outgoingSwitchFMode();
    });
}

void OutgoingPage::outgoingFreeMinsLoad(FreeMinutesRecord m)
{
    QScopedValueRollback<bool> guard(outgoingPageLoading_, true);
    // The minutes go first: a changed text runs the handler that sets the transfer spin's maximum,
    // and the limit set in the next loop has to meet that maximum, not the one of the SIM shown
    // before.
    for (int k = 0; k < 4; ++k)
        tariffs_[k].free->setText(QString::number(m.minutes[k]));
    for (int k = 0; k < 4; ++k) {
        // A limit of 0 ticks the box and shows 1 in the spin; the save turns the tick back into 0.
        const qint32 limit = m.transferred[transferredIndexOfTariff(k)];
        tariffs_[k].transfer->setValue(limit == 0 ? 1 : limit);
        tariffs_[k].dontTransfer->setChecked(limit == 0);
    }
    for (int k = 0; k < 4; ++k)
        tariffs_[k].interval->setValue(m.aocInterval[k]);
    const qint32 d = m.restoreDay;
    // A code outside the known ranges shows no choice.
    restoreChoice_->setExclusive(false);
    rbOutgoingFEveryDay_->setChecked(d == kEveryDay);
    rbOutgoingFDontRestore_->setChecked(d == 0);
    rbOutgoingFDayInMonth_->setChecked(d > 0 && d < 32);
    rbOutgoingFDayInWeek_->setChecked(d > kDayInWeekBase && d < 48);
    restoreChoice_->setExclusive(true);
    if (d > kDayInWeekBase && d < 48) {
        seOutgoingFDayInMonth_->setValue(1);
        seOutgoingFDayInWeek_->setValue(d - kDayInWeekBase);
    } else if (d > 0 && d < 32) {
        seOutgoingFDayInMonth_->setValue(d);
        seOutgoingFDayInWeek_->setValue(1);
    } else {
        seOutgoingFDayInMonth_->setValue(1);
        seOutgoingFDayInWeek_->setValue(1);
    }
    cbOutgoingFEveryWeek_->setChecked(m.restoreWeek == 0);
    seOutgoingFEveryWeek_->setValue(m.restoreWeek > 0 ? m.restoreWeek : 1);
    outgoingFreeMinsDayChecks();
}

void OutgoingPage::outgoingFreeMinsSave(FreeMinutesRecord& m)
{
    if (outgoingPageLoading_)
        return;
    for (int k = 0; k < 4; ++k)
        if (!tariffs_[k].interval->text().isEmpty())
            m.aocInterval[k] = tariffs_[k].interval->value();
    for (int k = 0; k < 4; ++k) {
        const std::optional<int> count = wholeNumber(tariffs_[k].free->text());
        if (!count)
            return; // a free-minute edit that holds no number stops the copy here
        m.minutes[k] = *count;
    }
    for (int k = 0; k < 4; ++k) {
        qint32& limit = m.transferred[transferredIndexOfTariff(k)];
        if (tariffs_[k].dontTransfer->isChecked())
            limit = 0;
        else if (!tariffs_[k].transfer->text().isEmpty())
            // A limit above the free minutes reads as their count.
            limit = qMin(tariffs_[k].transfer->value(), tariffs_[k].transfer->maxValue());
    }
    // With no button checked none of the branches runs, so a restore code outside the known ranges
    // stays in the record. Day in week 3 is stored as 43.
    if (rbOutgoingFEveryDay_->isChecked())
        m.restoreDay = kEveryDay;
    else if (rbOutgoingFDontRestore_->isChecked())
        m.restoreDay = 0;
    else if (rbOutgoingFDayInMonth_->isChecked()) {
        if (!seOutgoingFDayInMonth_->text().isEmpty())
            m.restoreDay = seOutgoingFDayInMonth_->value();
    } else if (rbOutgoingFDayInWeek_->isChecked()) {
        if (!seOutgoingFDayInWeek_->text().isEmpty())
            m.restoreDay = seOutgoingFDayInWeek_->value() + kDayInWeekBase;
    }
    if (cbOutgoingFEveryWeek_->isChecked())
        m.restoreWeek = 0;
    else if (!seOutgoingFEveryWeek_->text().isEmpty())
        m.restoreWeek = seOutgoingFEveryWeek_->value();
    markDirty();
}

void OutgoingPage::outgoingFreeMinsDayChecks()
{
    const bool week = rbOutgoingFDayInWeek_->isChecked();
    const bool month = rbOutgoingFDayInMonth_->isChecked();
    seOutgoingFDayInWeek_->setEnabled(week);
    seOutgoingFDayInMonth_->setEnabled(month);
    // Neither day choice is on. Don't restore and Every day shut both spins; with no choice at
    // all, as after loading an unknown code, both stay open.
    if (!week && !month) {
        const bool editable = !rbOutgoingFDontRestore_->isChecked() && !rbOutgoingFEveryDay_->isChecked();
        seOutgoingFDayInWeek_->setEnabled(editable);
        seOutgoingFDayInMonth_->setEnabled(editable);
    }
    for (const TariffRow& t : tariffs_)
        t.transfer->setEnabled(!t.dontTransfer->isChecked());
    seOutgoingFEveryWeek_->setEnabled(week && !cbOutgoingFEveryWeek_->isChecked());
    cbOutgoingFEveryWeek_->setEnabled(week);
}

// Makes the common limits and the tariffs exclusive. While a SIM tab is
// being shown only the enabling follows the mode: the controls keep
// showing the record.
void OutgoingPage::outgoingSwitchFMode()
{
    const bool common = rbOutgoingFCommon_->isChecked();
    const bool tarifs = rbOutgoingFTarifs_->isChecked();
    // Enabling a panel opens all its direct children, so the finer rules come after: the day limit
    // spin follows its box here, and outgoingFreeMinsDayChecks settles the tariff controls below.
    enableChildren(pOutgoingFCommon_, common);
    enableChildren(pOutgoingFreeMins_, tarifs);
    if (common) {
        const bool on = cbOutDayLimit_->isChecked();
        seOutDayLimit_->setEnabled(on);
        zeroIsOffLabel_->setEnabled(on);
    } else if (!outgoingPageLoading_) {
        // These writes run the controls' own handlers, which carry them into the SIM record; the
        // unticked box at the end turns the day limit into -1.
        edOutMaxNumber_->setText(QStringLiteral("0"));
        edOutSmsNumber_->setText(QStringLiteral("0"));
        seOutRestore_->setValue(0);
        lbOutDeleteTarifStats_->setText(dayCodeText(0));
        cbOutDayLimit_->setChecked(false);
    }
    if (tarifs) {
        outgoingFreeMinsDayChecks();
        return;
    }
    if (outgoingPageLoading_)
        return;
    for (TariffRow& t : tariffs_) {
        t.free->setText(QStringLiteral("0"));
        t.dontTransfer->setChecked(true);
        t.transfer->setValue(1);
    }
    seOutgoingFDayInWeek_->setValue(1);
    seOutgoingFDayInMonth_->setValue(1);
    seOutgoingFEveryWeek_->setValue(1);
    cbOutgoingFEveryWeek_->setChecked(false);
    rbOutgoingFDontRestore_->setChecked(true);
}

// --- the day-code buttons -----------------------------------------------------------------

void OutgoingPage::outDayDeleteSetClick()
{
    if (!dialogs_.editDayCode)
        return;
    // An empty result changes nothing. A code set on the hidden spin reaches the record and the
    // label beside it through the spin's textChanged handlers.
    if (const std::optional<int> code = dialogs_.editDayCode(seOutDayGroup_->value()))
        seOutDayGroup_->setValue(*code);
}

void OutgoingPage::btOutTarifDaySetClick()
{
    if (!dialogs_.editDayCode)
        return;
    if (const std::optional<int> code = dialogs_.editDayCode(seOutRestore_->value()))
        seOutRestore_->setValue(*code);
}

} // namespace rz
