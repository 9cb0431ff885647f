/*
 * Ties the controls of the outgoing page to the records of the chosen group and SIM, in both
 * directions. An edit runs a handler that as a rule writes through stored(), which does nothing
 * while outgoingPageLoading_ is set. A change of tab goes the other way: tcOutgoingChange fills
 * the group's controls and calls tbOutSimChange for the SIM, each with that flag set, and once it
 * is released keepShown writes back the numbers a spin edit has changed. The record is looked up
 * from the current tabs at each call, so a handler writes to what is shown.
 */
#include "pages/gsm/outgoingpage.h"

#include "pages/gsm/outgoingregisters.h"
#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>

namespace rz
{

namespace
{

// Items of cbOutSwitching: "OFF", "SIM 1".."SIM 4", "SIM 5".."SIM 8", then
// the modes 5..8.
constexpr int kFirstSimFive = 5;
// Item 9 is mode 5. From here on the item is the mode plus 4, as for SIM 5 to 8, but without the
// simFiveToEight bit.
constexpr int kFirstTimedMode = 9;

// Inverse of cbOutSwitchingChange. Mode 2 gives item 2, or item 6 with the simFiveToEight bit;
// mode 5 gives item 9 and mode 8 item 12. Mode 0 is tested first, so it shows OFF whatever the bit
// says, and a mode such as 9 gives -1, which leaves the combo box without a choice.
int switchingItem(const OutgoingRecord& g)
{
    if (g.switchingMode == 0)
        return 0;
    if ((g.simSettings & simbit::simFiveToEight) || g.switchingMode >= 5)
        return g.switchingMode + 4 <= 12 ? g.switchingMode + 4 : -1;
    return g.switchingMode;
}

} // namespace

OutgoingRecord& OutgoingPage::group()
{
    // The tab bar must have a current tab: its index is -1 while it holds no tabs. The reference
    // belongs to the tab shown now, so take a new one after a change of tab.
    return host_.params().outgoingWork[std::size_t(tcOutgoing_->currentIndex())];
}

SimRecord& OutgoingPage::sim()
{
    return group().sims[std::size_t(tbOutSim_->currentIndex())];
}

FreeMinutesRecord& OutgoingPage::freeMins()
{
    return group().freeMinutes[std::size_t(tbOutSim_->currentIndex())];
}

// The gate for edits: the write is skipped whole while a record is being shown; otherwise the page
// is marked changed even if the value is the same.
void OutgoingPage::stored(const std::function<void()>& store)
{
    if (outgoingPageLoading_)
        return;
    store();
    markDirty();
}

// Does not look at outgoingPageLoading_, so callers use it after their guard has ended. It marks
// the page only on a difference: a stored 900 in a spin that ended at 500 becomes 500 and marks
// the page, while a stored 300 shown as 300 does neither.
void OutgoingPage::keepShown(const SpinEdit* spin, qint32& field)
{
    if (field == spin->value())
        return;
    field = spin->value();
    markDirty();
}

// The other bits of the word are kept: with 5 in the word, bit 2 on gives 7 and bit 4 off gives 1.
void OutgoingPage::setBit(qint32 OutgoingRecord::*word, qint32 bit, bool on)
{
    stored([&] {
        qint32& w = group().*word;
        w = on ? (w | bit) : (w & ~bit);
    });
}

// --- the group ------------------------------------------------------------------------

void OutgoingPage::wireGroupHandlers()
{
    connect(tcOutgoing_, &QTabBar::currentChanged, this, &OutgoingPage::tcOutgoingChange);
    // Empty text, as when a number is being retyped, leaves the last number in the record.
    auto spinStores = [this](SpinEdit* spin, qint32 OutgoingRecord::*field) {
        connect(spin, &SpinEdit::textChanged, this, [this, spin, field](const QString& text) {
            stored([&] {
                if (!text.isEmpty())
                    group().*field = spin->value();
            });
        });
    };
    spinStores(seOutDelayConnect_, &OutgoingRecord::connectDelay);
    spinStores(seOutDelayAlerting_, &OutgoingRecord::alertingDelay);
    spinStores(seOutDelaySms_, &OutgoingRecord::smsTimeout);
    spinStores(seOutDayGroup_, &OutgoingRecord::statisticsDay);
    // A second connection, which runs after the storing one and also during loading, keeps the day
    // text in step with the hidden spin.
    connect(seOutDayGroup_, &SpinEdit::textChanged, this,
            [this] { lbOutDeleteStats_->setText(dayCodeText(seOutDayGroup_->value())); });

    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling
    // the page does not run these handlers; tcOutgoingChange therefore has to call
    // cbOutSettingsChange itself.
    connect(cbOutSwitching_, &QComboBox::activated, this, &OutgoingPage::cbOutSwitchingChange);
    connect(cbOutSearched_, &QComboBox::activated, this,
            [this](int item) { stored([&] { group().lastSearchedSim = item + 1; }); });
    connect(cbOutSettings_, &QComboBox::activated, this, &OutgoingPage::cbOutSettingsChange);
    connect(cbOutMinute_, &QComboBox::activated, this,
            [this](int item) { setBit(&OutgoingRecord::simSettings, simbit::countCalls, item == 1); });
    connect(cbOutCallLength_, &QComboBox::activated, this,
            [this](int item) { setBit(&OutgoingRecord::simSettings, simbit::callLengthMinutes, item == 1); });
    connect(cbOutDisable_, &QCheckBox::toggled, this,
            [this](bool on) { setBit(&OutgoingRecord::simSettings, simbit::toneDetectorOff, on); });
    connect(cbOutGenerateVirtual_, &QCheckBox::toggled, this,
            [this](bool on) { setBit(&OutgoingRecord::simSettings, simbit::virtualRingTone, on); });
    // The bit values 1, 2 and 4 have to match those tcOutgoingChange tests.
    const std::pair<QCheckBox*, qint32> disconnect[] = {
        {cbOutExceeded_, 1}, {cbOutAnother_, 2}, {cbOutBefore_, 4}};
    for (const auto& [box, bit] : disconnect)
        connect(box, &QCheckBox::toggled, this,
                [this, bit](bool on) { setBit(&OutgoingRecord::disconnectFlags, bit, on); });

    // Unticking the transfer drops the separator without marking the page
    // changed; the edit keeps its character for the next tick.
    connect(cbOutTransfer_, &QCheckBox::toggled, this, [this](bool on) {
        edOutSepChar_->setEnabled(on);
        findChild<QLabel*>(QStringLiteral("lbOutSepChar"))->setEnabled(on);
        if (!on && !outgoingPageLoading_)
            group().clipSeparator = 0;
    });
    connect(edOutSepChar_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (outgoingPageLoading_)
            return;
        if (!cbOutTransfer_->isChecked()) {
            group().clipSeparator = 0;
            return;
        }
        const QByteArray bytes = fromUi(text);
        // One byte is kept: the first of the converted text, or 0 when the edit is empty, which is
        // shown as no transfer.
        group().clipSeparator = bytes.isEmpty() ? 0 : bytes.at(0);
        markDirty();
    });
    for (int bit = 0; bit < 7; ++bit)
        connect(cbBlockSimTarif_[bit], &QCheckBox::toggled, this,
                [this, bit] { setSimTarifBlockBit(cbBlockSimTarif_[bit], bit); });
}

void OutgoingPage::setSimTarifBlockBit(QCheckBox* box, int bit)
{
    setBit(&OutgoingRecord::tarifBlockMask, 1 << bit, box->isChecked());
}

// Also called while a group is loaded; setBit then writes nothing and only the captions and labels
// follow the combo box. With item 1 the tabs stand for pairs such as SIM 1 and 5, otherwise the
// fourth tab stands for SIM 4 to 8.
void OutgoingPage::cbOutSettingsChange()
{
    const bool oneToFour = cbOutSettings_->currentIndex() == 1;
    const char* const wide[4] = {"SIM 1,5", "SIM 2,6", "SIM 3,7", "SIM 4,8"};
    const char* const narrow[4] = {"SIM 1", "SIM 2", "SIM 3", "SIM 4 - 8"};
    for (int tab = 0; tab < 4; ++tab)
        tbOutSim_->setTabText(tab, QString::fromLatin1(oneToFour ? wide[tab] : narrow[tab]));
    firstSimLabel_->setVisible(oneToFour);
    fifthSimLabel_->setVisible(oneToFour);
    setBit(&OutgoingRecord::simSettings, simbit::fiveToEightAreOneToFour, oneToFour);
}

void OutgoingPage::cbOutSwitchingChange()
{
    if (outgoingPageLoading_)
        return;
    const int item = cbOutSwitching_->currentIndex();
    stored([&] {
        OutgoingRecord& g = group();
        // Items 2 and 6 both store mode 2, and the bit set below tells them apart. Item 9 stores
        // mode 5 with the bit cleared.
        g.switchingMode = item < kFirstSimFive ? item : item - 4;
        // "SIM 5".."SIM 8" are the modes 1..4 with their own bit; the other
        // choices leave the bit as the settings left it.
        if (item >= kFirstSimFive && item < kFirstTimedMode)
            g.simSettings |= simbit::simFiveToEight;
        else
            g.simSettings &= ~simbit::simFiveToEight;
    });
}

// Fills the group's controls; the handlers they run store nothing, so
// option bits no control shows stay. Only a number that its spin edit
// brings into range is stored as shown.
void OutgoingPage::tcOutgoingChange()
{
    const OutgoingRecord g = group();
    {
        QScopedValueRollback<bool> guard(outgoingPageLoading_, true);
        seOutDelayConnect_->setValue(g.connectDelay);
        seOutDelayAlerting_->setValue(g.alertingDelay);
        seOutDayGroup_->setValue(g.statisticsDay);
        lbOutDeleteStats_->setText(dayCodeText(seOutDayGroup_->value()));
        seOutDelaySms_->setValue(g.smsTimeout);
        cbOutSwitching_->setCurrentIndex(switchingItem(g));
        // SIM numbers 1 to 8 are items 0 to 7; any other number shows no choice and stays in the
        // record.
        cbOutSearched_->setCurrentIndex(
            g.lastSearchedSim >= 1 && g.lastSearchedSim <= 8 ? g.lastSearchedSim - 1 : -1);
        cbOutExceeded_->setChecked(g.disconnectFlags & 1);
        cbOutAnother_->setChecked(g.disconnectFlags & 2);
        cbOutBefore_->setChecked(g.disconnectFlags & 4);
        cbOutSettings_->setCurrentIndex(g.simSettings & simbit::fiveToEightAreOneToFour ? 1 : 0);
        cbOutDisable_->setChecked(g.simSettings & simbit::toneDetectorOff);
        cbOutMinute_->setCurrentIndex(g.simSettings & simbit::countCalls ? 1 : 0);
        cbOutCallLength_->setCurrentIndex(g.simSettings & simbit::callLengthMinutes ? 1 : 0);
        cbOutGenerateVirtual_->setChecked(g.simSettings & simbit::virtualRingTone);
        cbOutTransfer_->setChecked(g.clipSeparator != 0);
        edOutSepChar_->setText(g.clipSeparator == 0 ? QString() : toUi(QByteArray(1, g.clipSeparator)));
        for (int bit = 0; bit < 7; ++bit)
            cbBlockSimTarif_[bit]->setChecked(g.tarifBlockMask & (1 << bit));
    }
    OutgoingRecord& shown = group();
    keepShown(seOutDelayConnect_, shown.connectDelay);
    keepShown(seOutDelayAlerting_, shown.alertingDelay);
    keepShown(seOutDayGroup_, shown.statisticsDay);
    keepShown(seOutDelaySms_, shown.smsTimeout);
    // Runs after cbOutSettings_ is filled, because it reads that choice to show or hide the SIM
    // labels. It sets and releases the loading flag itself.
    tbOutSimChange();
    {
        QScopedValueRollback<bool> guard(outgoingPageLoading_, true);
        cbOutSettingsChange();
    }
}

// --- the SIM tab --------------------------------------------------------------------------

void OutgoingPage::wireSimHandlers()
{
    connect(tbOutSim_, &QTabBar::currentChanged, this, &OutgoingPage::tbOutSimChange);
    connect(edOutRoaming_, &QLineEdit::textChanged, this,
            [this](const QString& text) { stored([&] { sim().roamingNetwork = fromUi(text); }); });
    connect(cbOutClir_, &QComboBox::activated, this,
            [this](int item) { stored([&] { sim().clir = item; }); });
    // Text that is no whole number leaves the last good one in the record.
    auto numberStores = [this](QLineEdit* edit, qint32 SimRecord::*field) {
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            stored([&] {
                bool ok = false;
                const int value = text.toInt(&ok, 10);
                if (ok)
                    sim().*field = value;
            });
        });
    };
    numberStores(edOutMaxNumber_, &SimRecord::maxCalls);
    numberStores(edOutSmsNumber_, &SimRecord::smsCount);
    auto spinStores = [this](SpinEdit* spin, qint32 SimRecord::*field) {
        connect(spin, &SpinEdit::textChanged, this, [this, spin, field](const QString& text) {
            stored([&] {
                if (!text.isEmpty())
                    sim().*field = spin->value();
            });
        });
    };
    spinStores(seOutFirst_, &SimRecord::firstCount);
    spinStores(seOutNext_, &SimRecord::nextCount);
    spinStores(seOutRestore_, &SimRecord::restoreDay);
    connect(seOutRestore_, &SpinEdit::textChanged, this,
            [this] { lbOutDeleteTarifStats_->setText(dayCodeText(seOutRestore_->value())); });
    // The day limit's 0 while the box is unticked is not stored: the limit stays off.
    connect(seOutDayLimit_, &SpinEdit::textChanged, this, [this](const QString& text) {
        if (cbOutDayLimit_->isChecked())
            stored([&] {
                if (!text.isEmpty())
                    sim().dayLimit = seOutDayLimit_->value();
            });
    });
    connect(cbOutDayLimit_, &QCheckBox::toggled, this, [this](bool on) {
        seOutDayLimit_->setEnabled(on);
        zeroIsOffLabel_->setEnabled(on);
        if (!on) {
            stored([&] { sim().dayLimit = -1; });
            seOutDayLimit_->setValue(0);
        } else {
            stored([] {});
        }
    });

    // box is captured by reference, so it must be a WindowBox that lives as long as the
    // connections, as the page's two members do. A change in one control rebuilds the whole
    // window; listening to all also covers week, since the two exclude each other.
    auto windowStores = [this](const WindowBox& box, QByteArray SimRecord::*field) {
        auto rebuild = [this, &box, field] { stored([&] { sim().*field = windowOf(box); }); };
        connect(box.from, &QLineEdit::textChanged, this, rebuild);
        connect(box.to, &QLineEdit::textChanged, this, rebuild);
        connect(box.all, &QRadioButton::toggled, this, rebuild);
        connect(box.weekend, &QCheckBox::toggled, this, [this, rebuild] {
            secondIntervalEnabled();
            rebuild();
        });
    };
    windowStores(firstSimWindow_, &SimRecord::window1);
    windowStores(fifthSimWindow_, &SimRecord::window2);
    connect(cbOut2Interval_, &QCheckBox::toggled, this, [this](bool on) {
        secondIntervalEnabled();
        stored([&] { sim().secondWindow = on; });
    });
}

QByteArray OutgoingPage::windowOf(const WindowBox& box) const
{
    return buildWindow(
        {fromUi(box.from->text()), fromUi(box.to->text()), box.weekend->isChecked(), box.all->isChecked()});
}

// Of the two radio buttons the wanted one is turned on, rather than the other one off, because an
// exclusive group refuses to untick its checked button.
void OutgoingPage::showWindow(const WindowBox& box, const QByteArray& window)
{
    const WindowControls c = parseWindow(window);
    box.from->setText(toUi(c.from));
    box.to->setText(toUi(c.to));
    box.weekend->setChecked(c.weekend);
    (c.wholeWeekend ? box.all : box.week)->setChecked(true);
}

// The second interval's whole-weekend choice needs two ticks, its own weekend box and the interval
// box; the first interval needs just its weekend box. The result depends on the boxes alone, so it
// can be called at any time once the controls exist.
void OutgoingPage::secondIntervalEnabled()
{
    const bool second = cbOut2Interval_->isChecked();
    for (QWidget* w : QList<QWidget*>{fifthFromLabel_, fifthToLabel_, fifthSimWindow_.from,
                                      fifthSimWindow_.to, fifthSimWindow_.weekend})
        w->setEnabled(second);
    fifthSimWindow_.all->setEnabled(second && fifthSimWindow_.weekend->isChecked());
    fifthSimWindow_.week->setEnabled(second && fifthSimWindow_.weekend->isChecked());
    firstSimWindow_.all->setEnabled(firstSimWindow_.weekend->isChecked());
    firstSimWindow_.week->setEnabled(firstSimWindow_.weekend->isChecked());
}

// Fills the SIM tab's controls from the shown group and SIM; the handlers
// they run store nothing, so showing a SIM changes nothing but the counts
// its spin edits bring into range.
void OutgoingPage::tbOutSimChange()
{
    const int k = tbOutSim_->currentIndex() + 1;
    const SimRecord s = sim();
    {
        QScopedValueRollback<bool> guard(outgoingPageLoading_, true);
        edOutRoaming_->setText(toUi(s.roamingNetwork));
        cbOutClir_->setCurrentIndex(s.clir >= 0 && s.clir < cbOutClir_->count() ? s.clir : -1);
        edOutMaxNumber_->setText(QString::number(s.maxCalls));
        edOutSmsNumber_->setText(QString::number(s.smsCount));
        seOutRestore_->setValue(s.restoreDay);
        lbOutDeleteTarifStats_->setText(dayCodeText(seOutRestore_->value()));
        seOutFirst_->setValue(s.firstCount);
        seOutNext_->setValue(s.nextCount);
        // -1 means off and shows an unticked box with 0; a stored 0 keeps the box ticked, so the
        // two stay apart.
        if (s.dayLimit == -1) {
            seOutDayLimit_->setValue(0);
            cbOutDayLimit_->setChecked(false);
        } else {
            seOutDayLimit_->setValue(s.dayLimit);
            cbOutDayLimit_->setChecked(true);
        }
        seOutDayLimit_->setEnabled(cbOutDayLimit_->isChecked());
        zeroIsOffLabel_->setEnabled(cbOutDayLimit_->isChecked());
        showWindow(firstSimWindow_, s.window1);
        // An empty second window is shown as the whole day, but the record keeps it empty until
        // the user changes that window.
        if (s.window2.isEmpty())
            showWindow(fifthSimWindow_, "00:00/24:00");
        else
            showWindow(fifthSimWindow_, s.window2);
        cbOut2Interval_->setChecked(s.secondWindow);
        // Called again because toggled is not emitted when a box keeps its state.
        secondIntervalEnabled();
        const bool oneToFour = cbOutSettings_->currentIndex() == 1;
        firstSimLabel_->setVisible(oneToFour);
        fifthSimLabel_->setVisible(oneToFour);
        firstSimLabel_->setText(QStringLiteral("SIM ") + QString::number(k));
        fifthSimLabel_->setText(QStringLiteral("SIM ") + QString::number(k + 4));

        // Reads the controls rather than the record, so a day limit that is off counts as 0. All
        // four at 0 choose the tariffs; 10 calls with the rest at 0 choose the common settings.
        const bool commonOff = edOutMaxNumber_->text() == u"0" && edOutSmsNumber_->text() == u"0" &&
                               seOutRestore_->value() == 0 && seOutDayLimit_->value() == 0;
        (commonOff ? rbOutgoingFTarifs_ : rbOutgoingFCommon_)->setChecked(true);
        if (rbOutgoingFTarifs_->isVisible() && pOutgoingPageSim_->currentIndex() == 1)
            (commonOff ? rbOutgoingFTarifs_ : rbOutgoingFCommon_)->setFocus();
        // The load settles the tariff controls without regard to the mode, so the switch has to
        // follow: with common settings it disables them again. It is called directly because the
        // radio buttons emit nothing when the choice stays the same.
        outgoingFreeMinsLoad(freeMins());
        outgoingSwitchFMode();
    }
    SimRecord& shown = sim();
    keepShown(seOutRestore_, shown.restoreDay);
    keepShown(seOutFirst_, shown.firstCount);
    keepShown(seOutNext_, shown.nextCount);
    // -1 is the day limit switched off, shown as 0.
    if (shown.dayLimit != -1)
        keepShown(seOutDayLimit_, shown.dayLimit);
}

} // namespace rz
