/*
 * Edits one LCR row by turning its texts into widget states and back. prepareNew or prepareEdit
 * fills the widgets, formActivate stores the mode and the callbacks, and sbOkClick builds an
 * LcrRow from the widgets and hands it on. The seven destination lines form a chain: groupsChange
 * opens or empties the lines after a changed one, and updateGroupCombos then settles which tariffs
 * may be chosen. Code that sets a group has to run this handling itself, since the combos report
 * only the operator's choices.
 */
#include "pages/routing/lcrdialog.h"

#include "link/parsers.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/dialogbuttons.h"
#include "pages/routing/routinglabels.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/keyfilters.h"
#include "widgets/spinedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{

// These are indexes into weekModes_, with 0 for the whole week. The object names in the
// constructor and the label list in applyLabels follow the same order.
constexpr int kOnlyWeekend = 3;
constexpr int kWorkweek = 2;
constexpr int kWorkweekWeekend = 1;
// This text also contains "w+", so parseTimeWindow has to compare it before looking for that mark.
const QByteArray kOnlyWeekendText = "0:00/0:00/w+";

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The masked edit shows an empty digit as "_"; a new row sends it as "0".
QByteArray timeOfEdit(const QLineEdit* edit, bool adding)
{
    // When a row is changed, the text goes out as the edit gives it; the filling with zeros is for
    // new rows.
    QByteArray text = fromUi(edit->text());
    if (adding)
        text = blanksToZeros(text.replace('_', ' '));
    return text;
}

} // namespace

LcrDialog::LcrDialog(PageHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("fLcr"));
    setModal(true);
    lbId_ = makeLabel(this, "lbId");
    cbNetwork_ = new QComboBox(this);
    cbNetwork_->setObjectName(QStringLiteral("cbNetwork"));
    for (int k = 1; k <= 8; ++k)
        cbNetwork_->addItem(QStringLiteral("Group %1").arg(k));

    timeLimitBox_ = new QGroupBox(this);
    timeLimitBox_->setObjectName(QStringLiteral("gb1"));
    lbFrom_ = makeLabel(timeLimitBox_, "lbFrom");
    lbTo_ = makeLabel(timeLimitBox_, "lbTo");
    edFrom_ = new QLineEdit(QStringLiteral("00:00"), timeLimitBox_);
    edFrom_->setObjectName(QStringLiteral("edFrom"));
    edTo_ = new QLineEdit(QStringLiteral("24:00"), timeLimitBox_);
    edTo_->setObjectName(QStringLiteral("edTo"));
    installHourMinuteEdit(edFrom_);
    installHourMinuteEdit(edTo_);
    const char* modeNames[] = {"rbWholeWeek", "rbWorkweekWeekend", "rbWorkweek", "rbOnlyWeekend"};
    auto* time = new QGridLayout(timeLimitBox_);
    time->addWidget(lbFrom_, 0, 0);
    time->addWidget(edFrom_, 0, 1);
    time->addWidget(lbTo_, 0, 2);
    time->addWidget(edTo_, 0, 3);
    for (std::size_t k = 0; k < weekModes_.size(); ++k) {
        weekModes_[k] = new QRadioButton(timeLimitBox_);
        weekModes_[k]->setObjectName(QString::fromLatin1(modeNames[k]));
        time->addWidget(weekModes_[k], int(k) + 1, 0, 1, 4);
        connect(weekModes_[k], &QRadioButton::toggled, this, [this] { updateTimeEdits(); });
    }
    // Checked only after the loop, because toggling runs updateTimeEdits, which reads the last
    // button of weekModes_; inside the loop that pointer would still be null.
    weekModes_[0]->setChecked(true);

    lbMax_ = makeLabel(this, "lbMax");
    seLimit_ = new SpinEdit(this);
    seLimit_->setObjectName(QStringLiteral("seLimit"));
    seLimit_->setRange(0, 99);
    seLimit_->setDigitsOnly(true);
    seLimit_->setValue(0);
    zeroIsOffLabel_ = makeLabel(this, "Label3", QStringLiteral("(0 = off)"));

    destinationsBox_ = new QGroupBox(this);
    destinationsBox_->setObjectName(QStringLiteral("gb2"));
    auto* chain = new QGridLayout(destinationsBox_);
    lbGroups_ = makeLabel(destinationsBox_, "lbGroups");
    lbTarifs_ = makeLabel(destinationsBox_, "lbTarifs");
    chain->addWidget(lbGroups_, 0, 0);
    chain->addWidget(lbTarifs_, 0, 1);
    // The item indexes carry meaning. In a group combo 0 is none, 1 to 8 are the groups and 9 is
    // pri2; in a tariff combo 0 is none and items 1 to 4 stand for tariffs 0 to 3.
    for (int k = 0; k < lines; ++k) {
        auto* g = new QComboBox(destinationsBox_);
        g->setObjectName(QStringLiteral("cbGroups%1").arg(k + 1));
        g->addItem(QStringLiteral("<None>"));
        for (int n = 1; n <= 8; ++n)
            g->addItem(QStringLiteral("Group %1").arg(n));
        g->addItem(QStringLiteral("PRI 2"));
        auto* t = new QComboBox(destinationsBox_);
        t->setObjectName(QStringLiteral("cbTarifs%1").arg(k + 1));
        t->addItem(QStringLiteral("<None>"));
        for (int n = 0; n <= 3; ++n)
            t->addItem(QStringLiteral("Tarif %1").arg(n));
        groups_[std::size_t(k)] = g;
        tarifs_[std::size_t(k)] = t;
        chain->addWidget(g, k + 1, 0);
        chain->addWidget(t, k + 1, 1);
        // Only the operator's choice runs the change handling.
        connect(g, &QComboBox::activated, this, [this, k] { groupsChange(k); });
        connect(t, &QComboBox::activated, this, [this] { updateGroupCombos(); });
    }
    ignoreTone_ = new QCheckBox(destinationsBox_);
    ignoreTone_->setObjectName(QStringLiteral("CheckBox1"));
    chain->addWidget(ignoreTone_, lines + 1, 0, 1, 2);
    // Unlike activated, toggled also fires when code changes the box, so setChecked in this class
    // runs checkBox1Click too.
    connect(ignoreTone_, &QCheckBox::toggled, this, [this] { checkBox1Click(); });

    auto* layout = new QVBoxLayout(this);
    auto* network = new QHBoxLayout;
    network->addWidget(lbId_);
    network->addWidget(cbNetwork_, 1);
    layout->addLayout(network);
    layout->addWidget(timeLimitBox_);
    auto* limit = new QHBoxLayout;
    limit->addWidget(lbMax_);
    limit->addWidget(seLimit_);
    limit->addWidget(zeroIsOffLabel_);
    limit->addStretch(1);
    layout->addLayout(limit);
    layout->addWidget(destinationsBox_);
    layout->addLayout(okCancelRow(this, sbOk_, sbCancel_));
    connect(sbOk_, &QPushButton::clicked, this, &LcrDialog::sbOkClick);

    // The empty state: only the first line open.
    groupsChange(0);
    // Needs the buttons and combos built above, as it writes their texts.
    applyLabels(host_.labels());
}

void LcrDialog::applyLabels(const Labels& labels)
{
    lbId_->setText(uiLabel(labels, 382, QStringLiteral("Network ID")));
    timeLimitBox_->setTitle(uiLabel(labels, 383, QStringLiteral("Time limitation of use :")));
    lbFrom_->setText(uiLabel(labels, 384, QStringLiteral("From : ")));
    lbTo_->setText(uiLabel(labels, 385, QStringLiteral("To : ")));
    const QList<QPair<int, QString>> modes = {{386, QStringLiteral("Whole week")},
                                              {387, QStringLiteral("Work week + weekend without limits")},
                                              {388, QStringLiteral("Work week")},
                                              {849, QStringLiteral("Only weekend")}};
    for (std::size_t k = 0; k < weekModes_.size(); ++k)
        weekModes_[k]->setText(uiLabel(labels, modes[int(k)].first, modes[int(k)].second));
    lbMax_->setText(uiLabel(labels, 389, QStringLiteral("Max length of call : ")));
    // The group box shows "&&" as one "&".
    destinationsBox_->setTitle(uiLabel(labels, 846, QStringLiteral("Outgoing destinations && groups : ")));
    const QString none = uiLabel(labels, 392, QStringLiteral("<None>"));
    const QString group = uiLabel(labels, 393, QStringLiteral("GSM Group "));
    const QString tarif = uiLabel(labels, 829, QStringLiteral("Tarif"));
    for (int k = 0; k < lines; ++k) {
        QComboBox* g = groups_[std::size_t(k)];
        g->setItemText(0, none);
        for (int n = 1; n <= 8; ++n)
            g->setItemText(n, group + QStringLiteral(" %1").arg(n));
        // Item n shows tariff n - 1, because item 0 is taken by "none".
        QComboBox* t = tarifs_[std::size_t(k)];
        t->setItemText(0, none);
        for (int n = 1; n <= 4; ++n)
            t->setItemText(n, tarif + QStringLiteral(" %1").arg(n - 1));
    }
    sbCancel_->setText(uiLabel(labels, routinglabel::Cancel, QStringLiteral("Cancel")));
    lbGroups_->setText(uiLabel(labels, 847, QStringLiteral("Outgoing destinations")));
    lbTarifs_->setText(uiLabel(labels, 848, QStringLiteral("Tarifs")));
    ignoreTone_->setText(uiLabel(labels, 871, QStringLiteral("Ignore detected tone")));
    // The part from the first "/" on (the network ID) is kept.
    const QString list = uiLabel(labels, 394, QStringLiteral("Group "));
    for (int i = 0; i < cbNetwork_->count(); ++i) {
        // Only the part before the first "/" is replaced: "Group 3/901" keeps "/901" under a new
        // word. An item without a slash gets one, which setNetworkIds then finds.
        const QString current = cbNetwork_->itemText(i);
        const qsizetype slash = current.indexOf(QLatin1Char('/'));
        cbNetwork_->setItemText(i, list + QStringLiteral(" %1").arg(i + 1) +
                                       (slash < 0 ? QStringLiteral("/") : current.mid(slash)));
    }
}

void LcrDialog::setNetworkIds(const QList<QByteArray>& ids)
{
    // A list shorter than the combo gives empty IDs for the rest, so an ID from an earlier call
    // does not stay behind.
    for (int i = 0; i < cbNetwork_->count(); ++i) {
        const QString current = cbNetwork_->itemText(i);
        const qsizetype slash = current.indexOf(QLatin1Char('/'));
        const QString head = slash < 0 ? current + QLatin1Char('/') : current.left(slash + 1);
        cbNetwork_->setItemText(i, head + toUi(ids.value(i)));
    }
}

void LcrDialog::chooseGroup(int k, int item)
{
    // setCurrentIndex does not emit activated, so the change handling is called by hand.
    groups_[std::size_t(k)]->setCurrentIndex(item);
    groupsChange(k);
}

void LcrDialog::prepareNew()
{
    edFrom_->setText(QStringLiteral("00:00"));
    edTo_->setText(QStringLiteral("24:00"));
    seLimit_->setValue(0);
    cbNetwork_->setCurrentIndex(0);
    chooseGroup(0, 0);
    ignoreTone_->setChecked(false);
}

void LcrDialog::prepareEdit(const LcrRow& row)
{
    const int net = lcrNetwork(row.caption).toInt();
    // A number outside the list, or a caption whose number does not parse and so gives 0, leaves
    // no network selected.
    cbNetwork_->setCurrentIndex(net >= 1 && net <= cbNetwork_->count() ? net - 1 : -1);
    parseTimeWindow(row.time);
    // Text that is not a number gives 0, which the dialog shows as off.
    seLimit_->setValue(row.limit.toInt());
    // Removes what an earlier showing left, the tone box included, so that a row without ">" ends
    // up unchecked.
    chooseGroup(0, 0);
    int line = 0;
    for (qsizetype k = 0; k < row.tarifs.size() && line < lines; ++k) {
        const char digit = row.tarifs[k];
        if (k < row.groups.size() && row.groups[k] == '>')
            continue;
        if (digit < '0' || digit > '3')
            continue;
        // The lines are filled in order, because updateGroupCombos clears the tariffs from the
        // first line without one; a later line set too early would be lost.
        tarifs_[std::size_t(line++)]->setCurrentIndex(digit - '0' + 1);
        updateGroupCombos();
    }
    line = 0;
    for (qsizetype k = 0; k < row.groups.size(); ++k) {
        const char c = row.groups[k];
        // The mark counts only as the last character; elsewhere it is passed over.
        if (c == '>') {
            if (k == row.groups.size() - 1)
                ignoreTone_->setChecked(true);
            continue;
        }
        if (c < '1' || c > '9' || line >= lines)
            continue;
        chooseGroup(line++, c - '0');
    }
}

void LcrDialog::formActivate(bool adding, std::function<QByteArray(int)> networkId,
                             std::function<void(const LcrRow&, bool)> store)
{
    // The mode is kept for sbOkClick, where it decides how the times are read and is passed on
    // with the row.
    adding_ = adding;
    networkId_ = std::move(networkId);
    store_ = std::move(store);
    const Labels& labels = host_.labels();
    setWindowTitle(uiLabel(labels, adding ? routinglabel::LcrAdd : routinglabel::LcrEdit));
    cbNetwork_->setFocus();
}

void LcrDialog::groupsChange(int k)
{
    // The last line has no line after it to open or empty.
    if (k < lines - 1) {
        if (groups_[std::size_t(k)]->currentIndex() > 0) {
            groups_[std::size_t(k + 1)]->setEnabled(true);
        } else {
            for (int j = k + 1; j < lines; ++j) {
                groups_[std::size_t(j)]->setCurrentIndex(0);
                groups_[std::size_t(j)]->setEnabled(false);
            }
            tarifs_[std::size_t(k)]->setCurrentIndex(0);
        }
    }
    updateGroupCombos();
}

// Tariffs are chosen from the first line on without gaps; a PRI 2 line
// carries none but does not break the chain; the box frees line 7 only
// while it is unchecked.
void LcrDialog::updateGroupCombos()
{
    const bool ignore = ignoreTone_->isChecked();
    const int n = ignore ? 6 : 7;
    // These helpers count lines from 1, while the arrays count from 0.
    auto g = [this](int i) { return groups_[std::size_t(i - 1)]; };
    auto t = [this](int i) { return tarifs_[std::size_t(i - 1)]; };
    for (int i = 1; i <= n; ++i) {
        const int item = g(i)->currentIndex();
        if (item <= 0 || item == pri2) {
            t(i)->setEnabled(false);
            if (item == pri2)
                t(i)->setCurrentIndex(0);
        } else if (i == 1) {
            t(i)->setEnabled(true);
        } else {
            // A tariff opens only behind a line that has its own tariff or is PRI 2.
            t(i)->setEnabled(t(i - 1)->currentIndex() > 0 || g(i - 1)->currentIndex() == pri2);
        }
        if (t(i)->currentIndex() > 0 && g(i)->currentIndex() > 0 && i < n)
            t(i + 1)->setEnabled(true);
        if (t(i)->currentIndex() <= 0 && g(i)->currentIndex() != pri2) {
            for (int j = i; j <= n; ++j)
                t(j)->setCurrentIndex(0);
            for (int j = i + 1; j <= qMin(n + 1, lines); ++j)
                t(j)->setEnabled(false);
            break;
        }
    }
    if (ignore) {
        g(7)->setCurrentIndex(0);
        t(7)->setCurrentIndex(0);
        g(7)->setEnabled(false);
        t(7)->setEnabled(false);
    }
    // The tone box makes sense only with a first destination. Unchecking it here runs this method
    // once more through checkBox1Click; that pass finds the box already unchecked, so no further
    // signal follows.
    const bool first = g(1)->currentIndex() > 0;
    ignoreTone_->setEnabled(first);
    if (!first)
        ignoreTone_->setChecked(false);
}

void LcrDialog::checkBox1Click()
{
    updateGroupCombos();
    QComboBox* g6 = groups_[5];
    if (!ignoreTone_->isChecked() && g6->currentIndex() > 0 && g6->isEnabled()) {
        QComboBox* g7 = groups_[6];
        g7->setEnabled(true);
        if (g7->currentIndex() >= 1 && g7->currentIndex() <= 8 && tarifs_[5]->currentIndex() > 0)
            tarifs_[6]->setEnabled(true);
    }
}

QByteArray LcrDialog::groupsText() const
{
    const bool ignore = ignoreTone_->isChecked();
    QByteArray text;
    // The item index is the digit itself, so PRI 2 becomes "9". Groups 3 and PRI 2 with the box
    // checked give "39>".
    for (int k = 0; k < (ignore ? 6 : 7); ++k) {
        const int item = groups_[std::size_t(k)]->currentIndex();
        if (item > 0)
            text += char('0' + item);
    }
    // The mark needs a destination before it; without one the text stays empty.
    if (ignore && !text.isEmpty())
        text += '>';
    return text;
}

QByteArray LcrDialog::tarifsText(const QByteArray& groups) const
{
    QByteArray digits;
    // Collects one digit per line that has a tariff, with item 1 giving "0". PRI 2 has no tariff
    // of its own but adds a "0" to hold its position.
    for (int k = 0; k < lines; ++k) {
        const int tariff = tarifs_[std::size_t(k)]->currentIndex();
        if (tariff > 0)
            digits += char('0' + tariff - 1);
        else if (groups_[std::size_t(k)]->currentIndex() == pri2)
            digits += '0';
    }
    // With no digits there is no tariff text at all, even if the groups end in ">".
    if (digits.isEmpty())
        return {};
    QByteArray text;
    qsizetype used = 0;
    // Lines the digits up with the group text, giving ">" a "0" of its own. Groups "39>" with
    // digits "10" give "100"; groups "12>" with the single digit "2" give "2", since the text ends
    // at the first group without a digit.
    for (const char c : groups) {
        if (used == digits.size()) {
            if (c == '>')
                text += '0';
            break;
        }
        text += c == '>' ? '0' : digits[used++];
    }
    return text;
}

QByteArray LcrDialog::timeWindowText(const QByteArray& fromTo) const
{
    // This mode has a fixed text and drops the entered times. The others extend them:
    // "08:00/16:00" becomes "08:00/16:00/w-" for the work week.
    if (weekModes_[kOnlyWeekend]->isChecked())
        return kOnlyWeekendText;
    if (weekModes_[kWorkweekWeekend]->isChecked())
        return fromTo + "/w+";
    if (weekModes_[kWorkweek]->isChecked())
        return fromTo + "/w-";
    return fromTo;
}

void LcrDialog::parseTimeWindow(const QByteArray& text)
{
    // The mode is set before the times, because toggling a button runs updateTimeEdits, which can
    // overwrite both edits.
    if (text == kOnlyWeekendText)
        weekModes_[kOnlyWeekend]->setChecked(true);
    else if (text.contains("w+"))
        weekModes_[kWorkweekWeekend]->setChecked(true);
    else if (text.contains("w-"))
        weekModes_[kWorkweek]->setChecked(true);
    else
        weekModes_[0]->setChecked(true);
    if (weekModes_[kOnlyWeekend]->isChecked()) {
        edFrom_->setText(QStringLiteral("00:00"));
        edTo_->setText(QStringLiteral("00:00"));
        return;
    }
    // For "08:00/16:00/w-" the slashes are at 5 and 11, which gives "08:00" and "16:00". Without a
    // second slash the end time runs up to the "w" or the end of the text.
    const qsizetype s1 = text.indexOf('/');
    const qsizetype next = s1 < 0 ? -1 : text.indexOf('/', s1 + 1);
    qsizetype w = text.indexOf('w');
    if (w < 0)
        w = text.size();
    const qsizetype toEnd = next >= 0 ? next : w;
    edFrom_->setText(toUi(s1 < 0 ? QByteArray() : text.left(s1)));
    // Without a slash From is empty and To takes the text before the "w". qMax keeps the length
    // from going negative when the "w" stands before the slash.
    edTo_->setText(toUi(text.mid(s1 + 1, qMax<qsizetype>(0, toEnd - s1 - 1))));
}

void LcrDialog::updateTimeEdits()
{
    const bool onlyWeekend = weekModes_[kOnlyWeekend]->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(lbFrom_), static_cast<QWidget*>(edFrom_),
                       static_cast<QWidget*>(lbTo_), static_cast<QWidget*>(edTo_)})
        w->setEnabled(!onlyWeekend);
    // Leaving this mode opens the edits again but does not bring back the earlier times; they keep
    // 00:00.
    if (onlyWeekend) {
        edFrom_->setText(QStringLiteral("00:00"));
        edTo_->setText(QStringLiteral("00:00"));
    }
}

void LcrDialog::sbOkClick()
{
    const int index = cbNetwork_->currentIndex();
    LcrRow row;
    // The third network with the ID "901" gives the caption "3/901"; without a callback the part
    // after the slash is empty.
    row.caption = QByteArray::number(index + 1) + "/" + (networkId_ ? networkId_(index) : QByteArray());
    row.time = timeWindowText(timeOfEdit(edFrom_, adding_) + "/" + timeOfEdit(edTo_, adding_));
    row.groups = groupsText();
    // Needs the finished group text, because the digits are lined up with its characters.
    row.tarifs = tarifsText(row.groups);
    row.limit = QByteArray::number(seLimit_->value());
    // The row is handed over before the dialog closes.
    if (store_)
        store_(row, adding_);
    accept();
}

} // namespace rz
