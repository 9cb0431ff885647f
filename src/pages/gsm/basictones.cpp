// The GSM tone detection of the Basic GSM page: four frequency slots and the
// sequence of tones built from them.

#include "pages/gsm/basicpage.h"

#include "pages/interface/pagehost.h"
#include "pages/valuedialogs/frequenciesdialog.h"
#include "params/basicgsmcodes.h"
#include "params/basiclisting.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rz
{

namespace
{
constexpr int kHighestFrequency = 3000;
// Item data role that keeps a slot's letter beside the frequency shown as text, so the sequence
// can be turned back into letters without looking the frequency up.
constexpr int kLetterRole = Qt::UserRole;

std::optional<int> entryFrequency(const QListWidgetItem* item)
{
    return decimalNumber(item->text().toLatin1());
}
} // namespace

QWidget* BasicPage::buildToneBox()
{
    gbBasicGsmTone_ = new QGroupBox;
    gbBasicGsmTone_->setObjectName(QStringLiteral("gbBasicGsmTone"));
    auto* grid = new QGridLayout(gbBasicGsmTone_);
    auto label = [this](const char* name) {
        auto* l = new QLabel(gbBasicGsmTone_);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lbBasicFEnable_ = label("lbBasicFEnable");
    lbBasicFFrequency_ = label("lbBasicFFrequency");
    lbBasicFSequence_ = label("lbBasicFSequence");
    grid->addWidget(lbBasicFEnable_, 0, 0);
    grid->addWidget(lbBasicFFrequency_, 0, 1);
    grid->addWidget(lbBasicFSequence_, 0, 2);
    // Range, value and enabled state are set before the signals are connected, so neither handler
    // can run while lbBasicFqSeq_, which both of them walk, is still to be created below. A spin
    // starts disabled to match its unticked box.
    for (int slot = 0; slot < toneSlots; ++slot) {
        auto* box = new QCheckBox(gbBasicGsmTone_);
        box->setObjectName(QStringLiteral("cbBasicFq%1").arg(slot));
        auto* spin = new SpinEdit(gbBasicGsmTone_);
        spin->setObjectName(QStringLiteral("seBasicFq%1").arg(slot));
        spin->setRange(0, kHighestFrequency);
        spin->setValue(0);
        spin->setDigitsOnly(true);
        spin->setEnabled(false);
        cbBasicFq_[slot] = box;
        seBasicFq_[slot] = spin;
        grid->addWidget(box, slot + 1, 0);
        grid->addWidget(spin, slot + 1, 1);
        connect(box, &QCheckBox::toggled, this, &BasicPage::cbBasicFqCheckBoxes);
        // Runs on each change of the text, so going from 425 to 450 drops the 425 entries as soon
        // as no slot reads 425.
        connect(spin, &SpinEdit::textChanged, this, [this] {
            basicFqPurge();
            markDirty();
        });
    }
    lbBasicFqSeq_ = new QListWidget(gbBasicGsmTone_);
    lbBasicFqSeq_->setObjectName(QStringLiteral("lbBasicFqSeq"));
    grid->addWidget(lbBasicFqSeq_, 1, 2, toneSlots, 1);
    auto* buttons = new QVBoxLayout;
    auto button = [this, buttons](const char* name, void (BasicPage::*click)()) {
        auto* b = new QPushButton(gbBasicGsmTone_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    sbBasicFAdd_ = button("sbBasicFAdd", &BasicPage::sbBasicFAddClick);
    sbBasicFRemove_ = button("sbBasicFRemove", &BasicPage::sbBasicFRemoveClick);
    sbBasicFRemoveAll_ = button("sbBasicFRemoveAll", &BasicPage::sbBasicFRemoveAllClick);
    buttons->addStretch(1);
    grid->addLayout(buttons, 1, 3, toneSlots, 1);
    return gbBasicGsmTone_;
}

void BasicPage::setBasicFrequencies(int f0, int f1, int f2, int f3)
{
    const int frequencies[toneSlots] = {f0, f1, f2, f3};
    for (int slot = 0; slot < toneSlots; ++slot) {
        // The box goes before the value: its toggled signal sets every unticked slot to 0 and
        // lifts a ticked one to at least 1, and the frequency written afterwards then stands.
        cbBasicFq_[slot]->setChecked(frequencies[slot] != 0);
        seBasicFq_[slot]->setValue(frequencies[slot]);
    }
}

void BasicPage::appendSequenceEntry(int frequency, char letter)
{
    auto* item = new QListWidgetItem(QString::number(frequency));
    item->setData(kLetterRole, int(static_cast<unsigned char>(letter)));
    lbBasicFqSeq_->addItem(item);
}

// Rebuilds the list from the letters and the given frequencies, not from the spins. A letter that
// belongs to no slot, or whose slot has frequency 0, is skipped: with f0 = 425 and f1 = 0, the
// letters of slots 0, 1, 0 give two entries of 425.
void BasicPage::showBasicFqSeq(int f0, int f1, int f2, int f3, const QByteArray& sequence)
{
    const int frequencies[toneSlots] = {f0, f1, f2, f3};
    lbBasicFqSeq_->clear();
    for (const char letter : sequence) {
        const std::optional<int> slot = toneSlotOfLetter(letter);
        if (slot && frequencies[*slot] != 0)
            appendSequenceEntry(frequencies[*slot], letter);
    }
}

// Takes the letters from the item data and not from the texts, so two slots with the same
// frequency stay apart. Entries past maxToneSequence are left out.
QByteArray BasicPage::sequenceLetters() const
{
    QByteArray letters;
    for (int i = 0; i < lbBasicFqSeq_->count() && i < maxToneSequence; ++i)
        letters += char(lbBasicFqSeq_->item(i)->data(kLetterRole).toInt());
    return letters;
}

void BasicPage::cbBasicFqCheckBoxes()
{
    for (int slot = 0; slot < toneSlots; ++slot) {
        const bool on = cbBasicFq_[slot]->isChecked();
        seBasicFq_[slot]->setEnabled(on);
        basicFqSetMin(seBasicFq_[slot], on ? 1 : 0);
    }
}

void BasicPage::basicFqSetMin(SpinEdit* slot, int minimum)
{
    if (minimum == 0) {
        // The entries go while the spin still holds its old frequency, because setValue below
        // replaces the value they are matched by. Counting down keeps the remaining indices right
        // after takeItem, which hands the item over to be deleted here.
        for (int i = lbBasicFqSeq_->count() - 1; i >= 0; --i) {
            if (entryFrequency(lbBasicFqSeq_->item(i)) == slot->value())
                delete lbBasicFqSeq_->takeItem(i);
        }
    }
    slot->setMinValue(minimum);
    // A slot being switched on keeps a frequency it already has, such as 425; from 0 it starts at
    // 1.
    if (minimum == 1 && slot->value() >= 1)
        return;
    slot->setValue(minimum);
}

void BasicPage::basicFqPurge()
{
    for (int i = lbBasicFqSeq_->count() - 1; i >= 0; --i) {
        const std::optional<int> frequency = entryFrequency(lbBasicFqSeq_->item(i));
        // An entry that does not read as a number ends the pass, and the entries before it stay in
        // the list.
        if (!frequency)
            return;
        const bool held = std::any_of(seBasicFq_.begin(), seBasicFq_.end(),
                                      [&](const SpinEdit* spin) { return spin->value() == *frequency; });
        if (!held)
            delete lbBasicFqSeq_->takeItem(i);
    }
}

QList<BasicPage::FrequencyEntry> BasicPage::basicFqCollect() const
{
    // Slots at 0 are left out, so a position in the result is not a slot number: 0, 425, 0, 450
    // gives positions 0 and 1 for slots 1 and 3. The letter travels with each frequency for that
    // reason.
    QList<FrequencyEntry> entries;
    for (int slot = 0; slot < toneSlots; ++slot) {
        const int frequency = seBasicFq_[slot]->value();
        if (frequency != 0)
            entries.append({QByteArray::number(frequency), int(toneSlotLetter(slot))});
    }
    return entries;
}

void BasicPage::sbBasicFAddClick()
{
    if (lbBasicFqSeq_->count() >= maxToneSequence)
        return;
    const QList<FrequencyEntry> choices = basicFqCollect();
    FrequenciesDialog* picker = host_.frequencies();
    if (picker && picker->pickFrequency(&choices) == 1) {
        const QComboBox* combo = picker->frequencyBox();
        // The index is applied to choices, so the picker has to list them in the order it was
        // given. A negative index means nothing was chosen.
        const int chosen = combo->currentIndex();
        if (chosen >= 0) {
            const std::optional<int> frequency = decimalNumber(choices.at(chosen).first);
            if (frequency)
                appendSequenceEntry(*frequency, char(choices.at(chosen).second.toInt()));
        }
    }
    markDirty();
}

void BasicPage::sbBasicFRemoveClick()
{
    const int selected = lbBasicFqSeq_->currentRow();
    // A row can be current without being selected, so both are checked before the entry goes.
    if (selected >= 0 && lbBasicFqSeq_->item(selected)->isSelected())
        delete lbBasicFqSeq_->takeItem(selected);
    markDirty();
}

void BasicPage::sbBasicFRemoveAllClick()
{
    lbBasicFqSeq_->clear();
    markDirty();
}

} // namespace rz
