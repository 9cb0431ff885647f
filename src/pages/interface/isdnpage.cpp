#include "pages/interface/isdnpage.h"

#include "link/link.h"
#include "link/parsers.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "pages/interface/systemregisters.h"
#include "pages/valuedialogs/causedialog.h"
#include "pages/valuedialogs/daycodedialog.h"
#include "params/paramstate.h"
#include "params/replyitems.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "windows/msgbox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace rz
{

using namespace pagecontrols;

namespace
{

const QByteArray kAll = "ISDN settings - All parametres\n";
const QByteArray kPortType = "ISDN settings - ISDN PRI port type\n";
const QByteArray kPortTypeSync = "ISDN settings - ISDN PRI port type, synchronization\n";
const QByteArray kChannels = "ISDN settings - Channel number select, preffered channel\n";
const QByteArray kTeiCrc = "ISDN settings - TEI address, CRC\n";
const QByteArray kProgressLoad = "ISDN settings - Progress elements numbers\n";
const QByteArray kProgressSave = "ISDN settings - Progress elements number\n";
const QByteArray kFunctions = "ISDN settings - PRI function\n";
const QByteArray kTones = "ISDN settings - Dialtone to NT interface on empty SETUP, ring tone, generate "
                          "disconnect tone to PRI1/2\n";
const QByteArray kTonesSave = "ISDN settings - Signalling tone\n";
const QByteArray kPlans = "ISDN settings - CDN, CGN\n";
const QByteArray kAssignment = "ISDN settings - Assignment of GSM-channel\n";
const QByteArray kCauseTransfer = "ISDN settings - Cause transfer\n";
const QByteArray kCauses = "ISDN settings - Error ISDN causes\n";

// Cause numbers are 1 to 127: at most three digits in a command.
constexpr int kCauseDigits = 3;
constexpr int kMsgCauseListFull = 76;
constexpr int kCauseDialogCaption = 438;
constexpr int kCancel = 90;

struct CauseDefault {
    const char* text;
    const char* line;
};
const CauseDefault kCauseDefaults[] = {
    {"102", "ISDN settings - Lack of digits in OVERLAP mode"},
    {"21", "ISDN settings - Restricted number prefix"},
    {"41", "ISDN settings - Selected module/GSM group is not ready"},
    {"42", "ISDN settings - No module/GSM group is ready"},
};

QByteArray bytesOf(const QLineEdit* edit)
{
    return fromUi(edit->text());
}

// All values of a register as whole numbers, or nothing when one of the
// first `count` is missing or unreadable.
std::optional<QList<int>> numbers(const QByteArray& key, const QByteArray& answer, int count)
{
    const QList<QByteArray> items = listAfterKey(key, answer, ',');
    if (items.size() < count)
        return std::nullopt;
    QList<int> values;
    for (int i = 0; i < count; ++i) {
        const std::optional<int> n = wholeNumber(items[i]);
        if (!n)
            return std::nullopt;
        values.append(*n);
    }
    return values;
}

bool isCauseNumber(const QByteArray& text)
{
    return !text.isEmpty() && text.size() <= kCauseDigits && isAllDigits(text);
}

// "cause/cause": what the G101 command can carry as one of its values.
bool isCausePair(const QByteArray& text)
{
    const qsizetype slash = text.indexOf('/');
    return slash > 0 && isCauseNumber(text.left(slash)) && isCauseNumber(text.mid(slash + 1));
}

QByteArray numberList(std::initializer_list<int> values)
{
    QList<QByteArray> texts;
    for (int v : values)
        texts.append(QByteArray::number(v));
    return texts.join(',');
}

} // namespace

const PageDescription kIsdnPage{.topic = 584,
                                .labelStep = 13,
                                .dirtyIndex = DirtyIsdn,
                                .mask = MaskIsdn,
                                .buttonPrefix = "Isdn",
                                .checkBeforeGate = true,
                                .checkBeforeFile = false,
                                .sectionLine = kAll,
                                .order = pageorder::isdn};

IsdnPage::IsdnPage(PageHost& host, QWidget* parent) : ConfigPage(host, kIsdnPage, parent)
{
    setObjectName(QStringLiteral("pIsdn"));
    buildControls();
    applyLabels(host_.labels());
    connectHandlers();
}

void IsdnPage::buildControls()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    auto* portRow = new QHBoxLayout;
    auto* gbIsdn1 = group("gbIsdn1", content);
    gbIsdn1->setTitle(QStringLiteral("PRI 1"));
    auto* groupBox1 = group("GroupBox1", content);
    groupBox1->setTitle(QStringLiteral("PRI 2"));
    cbIsdnPri1Type_ = combo("cbIsdnPri1Type", gbIsdn1, {QStringLiteral("NT"), QStringLiteral("TE")});
    cbIsdnPri1Syn_ = combo("cbIsdnPri1Syn", gbIsdn1, {QStringLiteral("Master"), QStringLiteral("Slave")});
    lbIsdnPri2Type_ = label("lbIsdnPri2Type", groupBox1, QStringLiteral("TE"));
    lbIsdnPri2Syn_ = label("lbIsdnPri2Syn", groupBox1, QStringLiteral("Slave"));
    const char* const typeLabels[] = {"lbIsdnPri1Type", "lbIsdnPri2Type1"};
    const char* const synLabels[] = {"lbIsdnPri1Syn", "lbIsdnPri2Syn1"};
    const char* const chanSelNames[] = {"cbIsdnPri1ChanSel", "cbIsdnPri2ChanSel"};
    const char* const chanPrefNames[] = {"seIsdnPri1ChanPref", "seIsdnPri2ChanPref"};
    const char* const chanSelLabels[] = {"lbIsdnPri1ChanSel", "lbIsdnPri2ChanSel"};
    const char* const chanPrefLabels[] = {"lbIsdnPri1ChanPref", "lbIsdnPri2ChanPref"};
    const char* const noprefLabels[] = {"lbIsdnPri1Nopref", "lbIsdnPri2Nopref"};
    QGroupBox* const portBoxes[] = {gbIsdn1, groupBox1};
    for (int port = 0; port < 2; ++port) {
        QGroupBox* box = portBoxes[port];
        auto* grid = new QGridLayout(box);
        lbIsdnType_[port] = label(typeLabels[port], box);
        lbIsdnSyn_[port] = label(synLabels[port], box);
        lbIsdnChanSel_[port] = label(chanSelLabels[port], box);
        lbIsdnChanPref_[port] = label(chanPrefLabels[port], box);
        lbIsdnNopref_[port] = label(noprefLabels[port], box);
        cbIsdnChanSel_[port] = combo(chanSelNames[port], box, QStringList(2, QString()));
        seIsdnChanPref_[port] = spin(chanPrefNames[port], box, 0, 31, 0);
        int row = 0;
        grid->addWidget(lbIsdnType_[port], row, 0);
        grid->addWidget(port == 0 ? static_cast<QWidget*>(cbIsdnPri1Type_) : lbIsdnPri2Type_, row++, 1);
        grid->addWidget(lbIsdnSyn_[port], row, 0);
        grid->addWidget(port == 0 ? static_cast<QWidget*>(cbIsdnPri1Syn_) : lbIsdnPri2Syn_, row++, 1);
        if (port == 1) {
            lbIsdnPri2Valid_[0] = label("lbIsdnPri2Valid1", box);
            lbIsdnPri2Valid_[1] = label("lbIsdnPri2Valid2", box);
            grid->addWidget(lbIsdnPri2Valid_[0], row++, 0, 1, 3);
            grid->addWidget(lbIsdnPri2Valid_[1], row++, 0, 1, 3);
        }
        grid->addWidget(lbIsdnChanSel_[port], row, 0);
        grid->addWidget(cbIsdnChanSel_[port], row++, 1);
        grid->addWidget(lbIsdnChanPref_[port], row, 0);
        grid->addWidget(seIsdnChanPref_[port], row, 1);
        grid->addWidget(lbIsdnNopref_[port], row++, 2);
        portRow->addWidget(box);
    }
    column->addLayout(portRow);

    auto* gbIsdn3 = group("gbIsdn3", content);
    auto* grid3 = new QGridLayout(gbIsdn3);
    lbIsdnTei_ = label("lbIsdnTei", gbIsdn3);
    seIsdnTei_ = spin("seIsdnTei", gbIsdn3, 0, 63, 0);
    cbIsdnCrc_ = check("cbIsdnCrc", gbIsdn3);
    lbIsdnGsm_ = label("lbIsdnGsm", gbIsdn3);
    cbIsdnGsm_ = combo("cbIsdnGsm", gbIsdn3, QStringList(5, QString()));
    lbIsdnValid3_ = label("lbIsdnValid3", gbIsdn3);
    grid3->addWidget(lbIsdnTei_, 0, 0);
    grid3->addWidget(seIsdnTei_, 0, 1);
    grid3->addWidget(cbIsdnCrc_, 0, 2);
    grid3->addWidget(lbIsdnGsm_, 1, 0);
    grid3->addWidget(cbIsdnGsm_, 1, 1, 1, 2);
    grid3->addWidget(lbIsdnValid3_, 2, 0, 1, 3);
    column->addWidget(gbIsdn3);

    gbIsdn4_ = group("gbIsdn4", content);
    auto* grid4 = new QGridLayout(gbIsdn4_);
    const char* const progressNames[][2] = {{"lbIsdnAck", "seIsdnAck"},
                                            {"lbIsdnProc", "seIsdnProc"},
                                            {"lbIsdnProg", "seIsdnProg"},
                                            {"lbIsdnAlert", "seIsdnAlert"}};
    const char* const offLabels[] = {"Label68", "Label69", "Label71", "Label73"};
    std::array<SpinEdit*, 4> progressSpins;
    for (int i = 0; i < 4; ++i) {
        progressLabels_[i] = label(progressNames[i][0], gbIsdn4_);
        progressSpins[i] = spin(progressNames[i][1], gbIsdn4_, 0, i == 0 ? 9 : 8, 0);
        grid4->addWidget(progressLabels_[i], i, 0);
        grid4->addWidget(progressSpins[i], i, 1);
        grid4->addWidget(label(offLabels[i], gbIsdn4_, QStringLiteral("(0 = off)")), i, 2);
    }
    seIsdnAck_ = progressSpins[0];
    seIsdnProc_ = progressSpins[1];
    seIsdnProg_ = progressSpins[2];
    seIsdnAlert_ = progressSpins[3];
    column->addWidget(gbIsdn4_);

    gbIsdn5_ = group("gbIsdn5", content);
    auto* grid5 = new QGridLayout(gbIsdn5_);
    const char* const causeNames[][2] = {{"lbIsdnLack", "edIsdnLack"},
                                         {"lbIsdnRestricted", "edIsdnRestricted"},
                                         {"lbIsdnSelected", "edIsdnSelected"},
                                         {"lbIsdnNomodule", "edIsdnNomodule"}};
    for (int i = 0; i < 4; ++i) {
        causeLabels_[i] = label(causeNames[i][0], gbIsdn5_);
        causeEdits_[i] = edit(causeNames[i][1], gbIsdn5_, QString::fromLatin1(kCauseDefaults[i].text));
        installKeyFilter(causeEdits_[i], KeyFilter::DigitsCopyPaste);
        grid5->addWidget(causeLabels_[i], i, 0);
        grid5->addWidget(causeEdits_[i], i, 1);
    }
    column->addWidget(gbIsdn5_);

    gbIsdn6_ = group("gbIsdn6", content);
    auto* grid6 = new QGridLayout(gbIsdn6_);
    lbIsdnCauses_ = named<QListWidget>("lbIsdnCauses", gbIsdn6_);
    sbIsdnCauseAdd_ = named<QPushButton>("sbIsdnCauseAdd", gbIsdn6_);
    sbIsdnCauseRemove_ = named<QPushButton>("sbIsdnCauseRemove", gbIsdn6_);
    sbIsdnCauseRemoveAll_ = named<QPushButton>("sbIsdnCauseRemoveAll", gbIsdn6_);
    grid6->addWidget(lbIsdnCauses_, 0, 0, 4, 1);
    grid6->addWidget(sbIsdnCauseAdd_, 0, 1);
    grid6->addWidget(sbIsdnCauseRemove_, 1, 1);
    grid6->addWidget(sbIsdnCauseRemoveAll_, 2, 1);
    column->addWidget(gbIsdn6_);

    gbIsdn9_ = group("gbIsdn9", content);
    auto* grid9 = new QGridLayout(gbIsdn9_);
    cbIsdnAllow_ = check("cbIsdnAllow", gbIsdn9_);
    seIsdnDay_ = spin("seIsdnDay", gbIsdn9_, 0, 100, 1);
    seIsdnDay_->hide();
    lbIsdnDay_ = label("lbIsdnDay", gbIsdn9_);
    lbIsdnDayValue_ = label("lbIsdnDayValue", gbIsdn9_);
    lbIsdnDayValue_->setTextFormat(Qt::PlainText);
    Button1_ = named<QPushButton>("Button1", gbIsdn9_);
    Button1_->setAutoDefault(false);
    cbIsdnReceive_ = check("cbIsdnReceive", gbIsdn9_);
    cbIsdnHungarian_ = check("cbIsdnHungarian", gbIsdn9_);
    cbIsdnConnectAck_ = check("cbIsdnConnectAck", gbIsdn9_);
    lbIsdnDigits_ = label("lbIsdnDigits", gbIsdn9_);
    seIsdnDigits_ = spin("seIsdnDigits", gbIsdn9_, 0, 20, 20);
    grid9->addWidget(cbIsdnAllow_, 0, 0, 1, 3);
    grid9->addWidget(lbIsdnDayValue_, 1, 0);
    grid9->addWidget(lbIsdnDay_, 1, 1);
    grid9->addWidget(Button1_, 1, 2);
    grid9->addWidget(cbIsdnReceive_, 2, 0, 1, 3);
    grid9->addWidget(cbIsdnHungarian_, 3, 0, 1, 3);
    grid9->addWidget(cbIsdnConnectAck_, 4, 0, 1, 3);
    grid9->addWidget(lbIsdnDigits_, 5, 0);
    grid9->addWidget(seIsdnDigits_, 5, 1);
    column->addWidget(gbIsdn9_);

    gbIsdn7_ = group("gbIsdn7", content);
    auto* grid7 = new QGridLayout(gbIsdn7_);
    const char* const toneNames[][2] = {{"lbIsdnDial", "cbIsdnDial"},
                                        {"lbIsdnRing", "cbIsdnRing"},
                                        {"lbIsdnGenPri1", "cbIsdnGenPri1"},
                                        {"lbIsdnGenPri2", "cbIsdnGenPri2"},
                                        {"lbIsdnRingToPri2", "cbIsdnRingToPri2"}};
    for (int i = 0; i < 5; ++i) {
        toneLabels_[i] = label(toneNames[i][0], gbIsdn7_);
        toneCombos_[i] = combo(toneNames[i][1], gbIsdn7_, QStringList(5, QString()));
        grid7->addWidget(toneLabels_[i], i, 0);
        grid7->addWidget(toneCombos_[i], i, 1);
    }
    column->addWidget(gbIsdn7_);

    gbIsdn8_ = group("gbIsdn8", content);
    auto* grid8 = new QGridLayout(gbIsdn8_);
    seIsdnCDN_ = spin("seIsdnCDN", gbIsdn8_, 0, 127, 0);
    seIsdnCGN_ = spin("seIsdnCGN", gbIsdn8_, 0, 127, 0);
    grid8->addWidget(label("lbIsdnCDN", gbIsdn8_, QStringLiteral("CDN :")), 0, 0);
    grid8->addWidget(seIsdnCDN_, 0, 1);
    grid8->addWidget(label("lbIsdnCGN", gbIsdn8_, QStringLiteral("CGN :")), 1, 0);
    grid8->addWidget(seIsdnCGN_, 1, 1);
    column->addWidget(gbIsdn8_);
    column->addStretch(1);

    placeScrolled(content);

    cbIsdnAllowClick();
    showDayText();
}

void IsdnPage::connectHandlers()
{
    // Changes made by the program mark the page changed as the operator's
    // edits do; combo boxes only on the operator's choice.
    auto dirty = [this] { markDirty(); };
    for (QComboBox* c : {cbIsdnChanSel_[0], cbIsdnChanSel_[1], cbIsdnGsm_})
        connect(c, &QComboBox::activated, this, dirty);
    for (QComboBox* c : toneCombos_)
        connect(c, &QComboBox::activated, this, dirty);
    for (SpinEdit* s : {seIsdnChanPref_[0], seIsdnChanPref_[1], seIsdnTei_, seIsdnAck_, seIsdnProc_,
                        seIsdnProg_, seIsdnAlert_, seIsdnDigits_, seIsdnCDN_, seIsdnCGN_})
        connect(s, &SpinEdit::textChanged, this, dirty);
    for (QCheckBox* b : {cbIsdnCrc_, cbIsdnReceive_, cbIsdnHungarian_, cbIsdnConnectAck_})
        connect(b, &QCheckBox::toggled, this, dirty);
    for (QLineEdit* e : causeEdits_) {
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (!e->text().isEmpty())
                paintWindowColour(e);
            markDirty();
        });
    }
    connect(cbIsdnPri1Type_, &QComboBox::activated, this, &IsdnPage::cbIsdnPri1TypeChange);
    connect(cbIsdnPri1Syn_, &QComboBox::activated, this, &IsdnPage::cbIsdnPri1SynChange);
    connect(cbIsdnAllow_, &QCheckBox::toggled, this, &IsdnPage::cbIsdnAllowClick);
    connect(seIsdnDay_, &SpinEdit::textChanged, this, &IsdnPage::seIsdnDayChange);
    connect(Button1_, &QPushButton::clicked, this, &IsdnPage::Button1Click);
    connect(sbIsdnCauseAdd_, &QPushButton::clicked, this, &IsdnPage::sbIsdnCauseAddClick);
    connect(sbIsdnCauseRemove_, &QPushButton::clicked, this, &IsdnPage::sbIsdnCauseRemoveClick);
    connect(sbIsdnCauseRemoveAll_, &QPushButton::clicked, this, &IsdnPage::sbIsdnCauseRemoveAllClick);
}

void IsdnPage::applyLabels(const Tlabels& labels)
{
    auto text = [&](int number, const char* builtIn) {
        return uiLabel(labels, number, QString::fromLatin1(builtIn));
    };
    auto set = [&](auto* control, int number, const char* builtIn) {
        control->setText(text(number, builtIn));
    };
    auto title = [&](QGroupBox* box, int number, const char* builtIn) {
        box->setTitle(text(number, builtIn));
    };

    set(toneLabels_[0], 296, "Dialtone to NT interface on empty SETUP : ");
    set(toneLabels_[1], 297, "Ring tone : ");
    set(toneLabels_[2], 777, "=Generate disconnect tone to PRI1 : ");
    set(toneLabels_[3], 778, "=Generate disconnect tone to PRI2 : ");
    set(toneLabels_[4], 812, "=Ring tone to PRI2 (for call PRI1<--PRI2) : ");
    const QStringList tones = {text(298, "None"), text(299, "European"), text(300, "Czech"),
                               text(301, "Hungarian"), text(307, "English")};
    for (QComboBox* c : toneCombos_)
        setItemTexts(c, tones);
    set(sbIsdnCauseAdd_, 302, "Add");
    set(sbIsdnCauseRemove_, 303, "Remove");
    set(sbIsdnCauseRemoveAll_, 304, "Remove all");
    title(gbIsdn5_, 442, "Error GSM causes");
    set(causeLabels_[0], 443, "Lack of digits in OVERLAP dial mode : ");
    set(causeLabels_[1], 444, "Restricted number prefix : ");
    set(causeLabels_[2], 445, "Selected module/GSM group is not ready: ");
    set(causeLabels_[3], 446, "No module/GSM group is ready : ");
    title(gbIsdn6_, 447, "Cause transfer");
    for (int port = 0; port < 2; ++port) {
        set(lbIsdnType_[port], 585, "ISDN PRI port type : ");
        set(lbIsdnSyn_[port], 586, "Synchronization : ");
        set(lbIsdnChanSel_[port], 587, "Channel number select :");
        set(lbIsdnChanPref_[port], 588, "Preffered channel :");
        set(lbIsdnNopref_[port], 613, "(0 = no preffered)");
        set(lbIsdnPri2Valid_[port], 789, "(Valid only if PRI 2 port exists)");
        setItemTexts(cbIsdnChanSel_[port], {text(592, "Upwards"), text(593, "Downwards")});
    }
    set(lbIsdnTei_, 590, "TEI address :");
    set(cbIsdnCrc_, 597, "TEI address :");
    set(lbIsdnGsm_, 591, "Assignment of GSM-channel :");
    setItemTexts(cbIsdnGsm_, {text(594, "Cyclical"), text(595, "Locked"), text(596, "According to credit"),
                              text(889, "Min free minutes"), text(902, "From 1. module in group")});
    set(lbIsdnValid3_, 598, "(Valid for both PRI ports if they are presented )");
    title(gbIsdn4_, 599, "Progress elements numbers :");
    set(progressLabels_[0], 600, "Message SETUP_ACKNOWLEDGE :");
    set(progressLabels_[1], 601, "Message SETUP_PROCEEDING :");
    set(progressLabels_[2], 602, "Message SETUP_PROGRESS :");
    set(progressLabels_[3], 603, "Message SETUP_ALERTING :");
    title(gbIsdn9_, 604, "PRI functions :");
    set(cbIsdnAllow_, 605, "Allow delete of statistics on PRI every month");
    set(lbIsdnDay_, 606, ". day in month delete");
    set(lbIsdnDigits_, 607, "Digits count in SETUP (en-block) :");
    set(cbIsdnReceive_, 608, "Receive dial number from Sub address");
    set(cbIsdnHungarian_, 609, "Hungarian dialtone after 2 digits");
    set(cbIsdnConnectAck_, 610, "Don't send ConnectAck on TE");
    title(gbIsdn7_, 611, "Signalling tone :");
    title(gbIsdn8_, 612, "Signalling tone :");
    set(Button1_, 92, "Edit");
    ConfigPage::applyLabels(labels);
}

// --- handlers -----------------------------------------------------------------------

void IsdnPage::showPortType(int type)
{
    cbIsdnPri1Type_->setCurrentIndex(type);
    lbIsdnPri2Type_->setText(cbIsdnPri1Type_->itemText(1 - type));
}

void IsdnPage::showSync(int sync)
{
    cbIsdnPri1Syn_->setCurrentIndex(sync);
    lbIsdnPri2Syn_->setText(cbIsdnPri1Syn_->itemText(1 - sync));
}

void IsdnPage::cbIsdnPri1TypeChange()
{
    showPortType(cbIsdnPri1Type_->currentIndex());
    markDirty();
}

void IsdnPage::cbIsdnPri1SynChange()
{
    showSync(cbIsdnPri1Syn_->currentIndex());
    markDirty();
}

void IsdnPage::cbIsdnAllowClick()
{
    const bool on = cbIsdnAllow_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{seIsdnDay_, lbIsdnDay_, lbIsdnDayValue_, Button1_})
        w->setEnabled(on);
    markDirty();
}

void IsdnPage::setAllowChecked(bool checked)
{
    // The click handler runs whether or not the state changes.
    if (cbIsdnAllow_->isChecked() == checked)
        cbIsdnAllowClick();
    else
        cbIsdnAllow_->setChecked(checked);
}

void IsdnPage::showDayText()
{
    QByteArray text = fromUi(lbIsdnDayValue_->text());
    host_.dayCodeDialog().dayCodeText(seIsdnDay_->value(), text);
    lbIsdnDayValue_->setText(toUi(text));
}

void IsdnPage::seIsdnDayChange()
{
    markDirty();
    showDayText();
}

void IsdnPage::Button1Click()
{
    TfDayOfDeleteStats& dialog = host_.dayCodeDialog();
    dialog.setDayCode(seIsdnDay_->value());
    if (host_.execDialog(dialog) == QDialog::Accepted)
        seIsdnDay_->setValue(dialog.getDayCode());
}

void IsdnPage::sbIsdnCauseAddClick()
{
    const Tlabels& labels = host_.labels();
    if (lbIsdnCauses_->count() >= maxAddedCauses) {
        host_.msgBox(labels[kMsgCauseListFull], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
        return;
    }
    TfCause& dialog = host_.causeDialog();
    dialog.setWindowTitle(uiLabel(labels, kCauseDialogCaption, dialog.windowTitle()));
    dialog.sbCancel()->setText(uiLabel(labels, kCancel, dialog.sbCancel()->text()));
    dialog.se1()->setValue(1);
    dialog.se2()->setValue(1);
    if (host_.execDialog(dialog) != QDialog::Accepted)
        return;
    const QString entry =
        QString::number(dialog.se1()->value()) + '/' + QString::number(dialog.se2()->value());
    if (!lbIsdnCauses_->findItems(entry, Qt::MatchExactly).isEmpty())
        return;
    lbIsdnCauses_->addItem(entry);
    markDirty();
}

void IsdnPage::sbIsdnCauseRemoveClick()
{
    const int row = lbIsdnCauses_->currentRow();
    if (row < 0 || !lbIsdnCauses_->currentItem()->isSelected())
        return;
    delete lbIsdnCauses_->takeItem(row);
    markDirty();
    if (lbIsdnCauses_->count() == 0)
        return;
    lbIsdnCauses_->setCurrentRow(std::max(row - 1, 0));
}

void IsdnPage::sbIsdnCauseRemoveAllClick()
{
    lbIsdnCauses_->clear();
    markDirty();
}

// --- gateway to page -------------------------------------------------------------

bool IsdnPage::isdnLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&Vi\r\n", kAll))
        return false;
    // For the Network lists load.
    exchange.handOnAnswer(host_.params().answerCacheVI);
    bool result = true;
    readListing(exchange.answer(), result);
    readAssignment(exchange, result);
    readCauseTransfers(exchange, result);
    return result;
}

void IsdnPage::readListing(const QByteArray& answer, bool& result)
{
    PageExchange errors(host_);
    auto fail = [&](const QByteArray& line) {
        errors.appendError(line);
        result = false;
    };

    // I00: "SIP" on a VoIP-SIP gateway leaves the port type as it is.
    const QList<QByteArray> i00 = listAfterKey("I00=", answer, '/');
    if (i00.value(0) != "SIP") {
        if (i00.size() < 2) {
            showPortType(0);
            fail(kPortTypeSync);
        } else {
            if (i00[0] == "NT" || i00[0] == "TE")
                showPortType(i00[0] == "TE" ? 1 : 0);
            if (i00[1] == "M" || i00[1] == "S")
                showSync(i00[1] == "S" ? 1 : 0);
        }
    }

    if (const auto i04 = numbers("I04=", answer, 2)) {
        showChannel(0, (*i04)[0]);
        showChannel(1, (*i04)[1]);
    } else {
        showChannel(0, 0);
        showChannel(1, 0);
        fail(kChannels);
    }

    if (const auto i01 = numbers("I01=", answer, 2)) {
        seIsdnTei_->setValue((*i01)[0]);
        cbIsdnCrc_->setChecked((*i01)[1] != 0);
    } else {
        fail(kTeiCrc);
    }

    const auto i06 = numbers("I06=", answer, 4);
    const std::array<SpinEdit*, 4> progress = {seIsdnAck_, seIsdnProc_, seIsdnProg_, seIsdnAlert_};
    for (int i = 0; i < 4; ++i)
        progress[i]->setValue(i06 ? (*i06)[i] : 0);
    if (!i06)
        fail(kProgressLoad);

    // Missing causes take their defaults; the load still counts as good.
    const QList<QByteArray> i05 = listAfterKey("I05=", answer, ',');
    for (int i = 0; i < 4; ++i)
        causeEdits_[i]->setText(toUi(itemOrDefault(i05, i, kCauseDefaults[i].line,
                                                   host_.params().sectionErrors, kCauseDefaults[i].text)));

    if (const auto i09 = numbers("I09=", answer, 3)) {
        const int day = (*i09)[0];
        seIsdnDay_->setValue(day == 0 ? 1 : day);
        setAllowChecked(day != 0);
        seIsdnDigits_->setValue((*i09)[2]);
        const int bits = (*i09)[1];
        cbIsdnReceive_->setChecked(bits & 4);
        cbIsdnHungarian_->setChecked(bits & 8);
        cbIsdnConnectAck_->setChecked(bits & 16);
    } else {
        seIsdnDigits_->setValue(20);
        seIsdnDay_->setValue(1);
        setAllowChecked(true);
        for (QCheckBox* b : {cbIsdnReceive_, cbIsdnHungarian_, cbIsdnConnectAck_})
            b->setChecked(false);
        fail(kFunctions);
    }
    showDayText();

    // I08 is taken value by value; a tone the list does not hold is "None".
    const QList<QByteArray> i08 = listAfterKey("I08=", answer, ',');
    bool tonesRead = true;
    for (int i = 0; i < 5 && tonesRead; ++i) {
        const std::optional<int> tone = wholeNumber(i08.value(i));
        if (!tone) {
            tonesRead = false;
            break;
        }
        toneCombos_[i]->setCurrentIndex(*tone >= 0 && *tone < 5 ? *tone : 0);
    }
    if (!tonesRead) {
        for (int i : {0, 1, 4})
            toneCombos_[i]->setCurrentIndex(0);
        fail(kTones);
    }

    if (const auto i03 = numbers("I03=", answer, 2)) {
        seIsdnCDN_->setValue((*i03)[0]);
        seIsdnCGN_->setValue((*i03)[1]);
    } else {
        seIsdnCDN_->setValue(0);
        seIsdnCGN_->setValue(0);
        fail(kPlans);
    }
}

void IsdnPage::readAssignment(PageExchange& exchange, bool& result)
{
    if (!exchange.listing("AT&V\r\n", kAssignment)) {
        // The line is there once; the list of errors names each value once.
        result = false;
    }
    const std::optional<int> item = wholeNumber(valueAfterKey("S90=", exchange.answer()));
    if (item && *item >= 0 && *item < cbIsdnGsm_->count()) {
        cbIsdnGsm_->setCurrentIndex(*item);
    } else {
        cbIsdnGsm_->setCurrentIndex(0);
        exchange.appendError(kAssignment);
        result = false;
    }
}

void IsdnPage::readCauseTransfers(PageExchange& exchange, bool& result)
{
    // A failed listing keeps the list: emptying it would make the next save
    // wipe the gateway's pairs.
    if (!exchange.listing("AT&V0\r\n", kCauseTransfer)) {
        result = false;
        return;
    }
    lbIsdnCauses_->clear();
    for (const QByteArray& pair : valueAfterKey("G101=", exchange.answer()).split(','))
        if (!pair.isEmpty())
            lbIsdnCauses_->addItem(toUi(pair));
}

void IsdnPage::showChannel(int port, int coded)
{
    const bool downwards = coded > 31;
    cbIsdnChanSel_[port]->setCurrentIndex(downwards ? 1 : 0);
    seIsdnChanPref_[port]->setValue(downwards ? coded - 32 : coded);
}

int IsdnPage::channelOf(int port) const
{
    return seIsdnChanPref_[port]->value() + (cbIsdnChanSel_[port]->currentIndex() == 1 ? 32 : 0);
}

// --- page to gateway -------------------------------------------------------------

bool IsdnPage::isdnSave()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&Vi\r\n", kAll))
        return false;
    const QByteArray current = valueAfterKey("I00=", exchange.answer());
    // A VoIP-SIP gateway has no PRI port type to set.
    if (current != "SIP" && !changePortType(exchange))
        return false;
    return sendSettings(exchange);
}

bool IsdnPage::changePortType(PageExchange& exchange)
{
    const QByteArray wanted =
        fromUi(cbIsdnPri1Type_->currentText().left(2)) + "/" + fromUi(cbIsdnPri1Syn_->currentText().left(1));
    const QByteArray current = valueAfterKey("I00=", exchange.answer());
    if (!exchange.writeAndRead("AT%I00=" + wanted + "\r\n")) {
        exchange.appendError(kPortType);
        return false;
    }
    // Only a change the gateway took restarts it; a refusal is reported.
    if (!Link::isOkAnswer(exchange.answer())) {
        exchange.appendError(kPortType);
        return true;
    }
    if (wanted == current)
        return true;
    Link& link = host_.link();
    if (link.comm.linkType != LinkLan)
        return exchange.logInAfterRestart();
    QCoreApplication::processEvents();
    sleepProcessing(restartWaitMs_);
    host_.reconnectAfterRestart();
    QCoreApplication::processEvents();
    return true;
}

bool IsdnPage::causeListSendable() const
{
    for (int i = 0; i < lbIsdnCauses_->count(); ++i)
        if (!isCausePair(fromUi(lbIsdnCauses_->item(i)->text())))
            return false;
    return true;
}

bool IsdnPage::sendSettings(PageExchange& exchange)
{
    auto send = [&](const char* reg, const QByteArray& values, const QByteArray& line) {
        return exchange.retried(QByteArray("AT%") + reg + "=" + values + "\r\n", line);
    };
    send("I04", numberList({channelOf(0), channelOf(1)}), kChannels);
    send("I01", numberList({seIsdnTei_->value(), cbIsdnCrc_->isChecked() ? 1 : 0}), kTeiCrc);
    send("S90", QByteArray::number(cbIsdnGsm_->currentIndex()), kAssignment);
    send("I06",
         numberList({seIsdnAck_->value(), seIsdnProc_->value(), seIsdnProg_->value(), seIsdnAlert_->value()}),
         kProgressSave);

    QList<QByteArray> causes;
    for (QLineEdit* e : causeEdits_)
        causes.append(bytesOf(e));
    if (std::all_of(causes.begin(), causes.end(), isCauseNumber))
        send("I05", causes.join(','), kCauses);
    else
        exchange.appendError(kCauses);

    QList<QByteArray> pairs;
    for (int i = 0; i < lbIsdnCauses_->count(); ++i)
        pairs.append(fromUi(lbIsdnCauses_->item(i)->text()));
    if (causeListSendable())
        send("G101", pairs.join(','), kCauseTransfer);
    else
        exchange.appendError(kCauseTransfer);

    const int bits = (cbIsdnReceive_->isChecked() ? 4 : 0) + (cbIsdnHungarian_->isChecked() ? 8 : 0) +
                     (cbIsdnConnectAck_->isChecked() ? 16 : 0);
    send("I09",
         numberList({cbIsdnAllow_->isChecked() ? seIsdnDay_->value() : 0, bits, seIsdnDigits_->value()}),
         kFunctions);
    send("I08",
         numberList({toneCombos_[0]->currentIndex(), toneCombos_[1]->currentIndex(),
                     toneCombos_[2]->currentIndex(), toneCombos_[3]->currentIndex(),
                     toneCombos_[4]->currentIndex()}),
         kTonesSave);
    return send("I03", numberList({seIsdnCDN_->value(), seIsdnCGN_->value()}), kPlans);
}

// --- check -----------------------------------------------------------------------------

bool IsdnPage::isdnValid()
{
    clearCheckProblems();
    bool valid = true;
    for (QLineEdit* e : causeEdits_) {
        const QByteArray text = bytesOf(e);
        if (text.isEmpty() || !isAllDigits(text)) {
            paintRed(e);
            valid = false;
        } else if (!isCauseNumber(text)) {
            paintRed(e);
            addCheckProblem(host_.labels()[pagelabel::TooLongForCommand] + "\n");
            valid = false;
        }
    }
    // Pairs from a file or an old listing go into the command as they are.
    if (!causeListSendable()) {
        addCheckProblem(host_.labels()[pagelabel::ValueSeparator] + "\n");
        valid = false;
    }
    return valid;
}

// --- page and record -------------------------------------------------------------

void IsdnPage::isdnSaveFile()
{
    TIsdn& d = host_.params().parametres.isdn;
    d.pri1Type = cbIsdnPri1Type_->currentIndex();
    d.pri1Sync = cbIsdnPri1Syn_->currentIndex();
    d.pri1Channel = channelOf(0);
    d.pri2Channel = channelOf(1);
    d.tei = seIsdnTei_->value();
    d.crc = cbIsdnCrc_->isChecked() ? 1 : 0;
    d.gsmChannelAssignment = cbIsdnGsm_->currentIndex();
    d.setupAckProgress = seIsdnAck_->value();
    d.callProceedingProgress = seIsdnProc_->value();
    d.progressProgress = seIsdnProg_->value();
    d.alertingProgress = seIsdnAlert_->value();
    // A cause edit that holds no number keeps the record's cause.
    qint32* const causes[] = {&d.causeLackOfDigits, &d.causeRestrictedPrefix, &d.causeSelectedNotReady,
                              &d.causeNoneReady};
    for (int i = 0; i < 4; ++i)
        if (const std::optional<int> n = wholeNumber(bytesOf(causeEdits_[i])))
            *causes[i] = *n;
    const int kept = std::min(lbIsdnCauses_->count(), int(d.causes.size()));
    for (int i = 0; i < kept; ++i)
        d.causes[i] = fromUi(lbIsdnCauses_->item(i)->text());
    d.causeCount = kept;
    d.statisticsDeleteDayPri = cbIsdnAllow_->isChecked() ? seIsdnDay_->value() : 0;
    d.setupDigits = seIsdnDigits_->value();
    d.priOptions = (cbIsdnReceive_->isChecked() ? 4 : 0) + (cbIsdnHungarian_->isChecked() ? 8 : 0) +
                   (cbIsdnConnectAck_->isChecked() ? 16 : 0);
    d.dialToneOnEmptySetup = toneCombos_[0]->currentIndex();
    d.ringTone = toneCombos_[1]->currentIndex();
    d.disconnectTonePri1 = toneCombos_[2]->currentIndex();
    d.disconnectTonePri2 = toneCombos_[3]->currentIndex();
    d.ringToneToPri2 = toneCombos_[4]->currentIndex();
    d.cdnValue = seIsdnCDN_->value();
    d.cgnValue = seIsdnCGN_->value();
}

void IsdnPage::isdnLoadFile()
{
    const TIsdn& d = host_.params().parametres.isdn;
    showPortType(d.pri1Type == 1 ? 1 : 0);
    showSync(d.pri1Sync == 1 ? 1 : 0);
    showChannel(0, d.pri1Channel);
    showChannel(1, d.pri2Channel);
    seIsdnTei_->setValue(d.tei);
    cbIsdnCrc_->setChecked(d.crc == 1);
    cbIsdnGsm_->setCurrentIndex(d.gsmChannelAssignment >= 0 && d.gsmChannelAssignment < cbIsdnGsm_->count()
                                    ? d.gsmChannelAssignment
                                    : 0);
    seIsdnAck_->setValue(d.setupAckProgress);
    seIsdnProc_->setValue(d.callProceedingProgress);
    seIsdnProg_->setValue(d.progressProgress);
    seIsdnAlert_->setValue(d.alertingProgress);
    const qint32 causes[] = {d.causeLackOfDigits, d.causeRestrictedPrefix, d.causeSelectedNotReady,
                             d.causeNoneReady};
    for (int i = 0; i < 4; ++i)
        causeEdits_[i]->setText(QString::number(causes[i]));
    lbIsdnCauses_->clear();
    const int used = std::clamp(int(d.causeCount), 0, int(d.causes.size()));
    for (int i = 0; i < used; ++i)
        lbIsdnCauses_->addItem(toUi(d.causes[i]));
    seIsdnDay_->setValue(d.statisticsDeleteDayPri == 0 ? 1 : d.statisticsDeleteDayPri);
    setAllowChecked(d.statisticsDeleteDayPri != 0);
    showDayText();
    seIsdnDigits_->setValue(d.setupDigits);
    cbIsdnReceive_->setChecked(d.priOptions & 4);
    cbIsdnHungarian_->setChecked(d.priOptions & 8);
    cbIsdnConnectAck_->setChecked(d.priOptions & 16);
    const qint32 tones[] = {d.dialToneOnEmptySetup, d.ringTone, d.disconnectTonePri1, d.disconnectTonePri2,
                            d.ringToneToPri2};
    for (int i = 0; i < 5; ++i)
        toneCombos_[i]->setCurrentIndex(tones[i] >= 0 && tones[i] < 5 ? tones[i] : 0);
    seIsdnCDN_->setValue(d.cdnValue);
    seIsdnCGN_->setValue(d.cgnValue);
}

} // namespace rz
