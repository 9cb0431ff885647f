/*
 * Moves the PRI settings between the controls, the IsdnRecord and the gateway's registers. A table
 * of fields ties most controls to a register item or a record member, and shared code moves those
 * values; the page itself handles what is coded or mirrored, such as port type (I00), channels
 * (I04), PRI functions (I09) and the cause pairs (G101). A load reads three listings and goes on
 * past a bad register. A save first settles the port type, since changing it restarts the gateway,
 * and then sends the other settings one by one.
 */
#include "pages/interface/isdnpage.h"

#include "link/link.h"
#include "link/okanswer.h"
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
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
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
// I06 is reported with one text on load and another on save; the same split exists for I08
// (kTones, kTonesSave) and I03 (kPlans, kPlansSave).
const QByteArray kProgressLoad = "ISDN settings - Progress elements numbers\n";
const QByteArray kProgressSave = "ISDN settings - Progress elements number\n";
const QByteArray kFunctions = "ISDN settings - PRI function\n";
const QByteArray kTones = "ISDN settings - Dialtone to NT interface on empty SETUP, ring tone, generate "
                          "disconnect tone to PRI1/2\n";
const QByteArray kTonesSave = "ISDN settings - Signalling tone\n";
const QByteArray kPlans = "ISDN settings - CDN, CGN\n";
const QByteArray kPlansSave = "ISDN settings - Numbering plan settings\n";
const QByteArray kAssignment = "ISDN settings - Assignment of GSM-channel\n";
const QByteArray kCauseTransfer = "ISDN settings - Cause transfer\n";
const QByteArray kCauses = "ISDN settings - Error ISDN causes\n";

// Cause numbers are 1 to 127: at most three digits in a command.
constexpr int kCauseDigits = 3;
// This and the next two are numbers of texts in Labels, not values the gateway knows.
constexpr int kMsgCauseListFull = 76;
constexpr int kCauseDialogCaption = 438;
constexpr int kCancel = 90;
// Typing is not cut at three digits. The length is judged later by isCauseNumber, both in the
// check and before sending.
constexpr int kNoLengthLimit = 32767;

// One index serves this array, the causes table in isdnFields, the items of I05 and causeEdits_,
// so a reordering must touch them all.
const char* const kCauseNames[] = {"edIsdnLack", "edIsdnRestricted", "edIsdnSelected", "edIsdnNomodule"};
// The order is that of the five values in I08, and toneCombos_ follows it; readListing names some
// of these combos by index.
const char* const kToneNames[] = {"cbIsdnDial", "cbIsdnRing", "cbIsdnGenPri1", "cbIsdnGenPri2",
                                  "cbIsdnRingToPri2"};
// Runs in step with kBits and bitChecks_: boxes 0 and 2 checked give 4 + 16 = 20.
const char* const kBitNames[] = {"cbIsdnReceive", "cbIsdnHungarian", "cbIsdnConnectAck"};
// The bits of the PRI options that the check boxes above stand for.
constexpr int kBits[] = {4, 8, 16};

// The record members of the ISDN part.
template <typename Value> auto isdn(Value IsdnRecord::*member)
{
    return recordPart(&Parametres::isdn, member);
}

// Describes a number that is one item of a register. Items count from 0, so I06 item 2 is the
// third value. `line` is what gets reported when the value can't be read.
Field spinAt(const char* name, int maximum, const char* caption, int label, const char* builtIn,
             const char* key, int item, qint32 IsdnRecord::*member, const QByteArray& line)
{
    return Field::spin(name, 0, maximum, 0)
        .caption(caption, label, QString::fromLatin1(builtIn))
        .at(key, item)
        .copies(isdn(member))
        .error(line)
        .readTogether();
}

// None of these controls names a register, so the page moves them itself: type and synchronization
// through I00, direction and channel through I04.
QList<Field> portFields()
{
    // ownChangeRule goes with the controls whose change signals connectHandlers ties to a slot of
    // the page.
    QList<Field> fields = {
        Field::combo("cbIsdnPri1Type", {{0, QStringLiteral("NT"), {}}, {0, QStringLiteral("TE"), {}}})
            .caption("lbIsdnPri1Type", 585, QStringLiteral("ISDN PRI port type : "))
            .copies(isdn(&IsdnRecord::pri1Type))
            .ownChangeRule(),
        Field::combo("cbIsdnPri1Syn", {{0, QStringLiteral("Master"), {}}, {0, QStringLiteral("Slave"), {}}})
            .caption("lbIsdnPri1Syn", 586, QStringLiteral("Synchronization : "))
            .copies(isdn(&IsdnRecord::pri1Sync))
            .ownChangeRule(),
    };
    // Direction and preferred channel share one coded value per port.
    for (int port = 1; port <= 2; ++port) {
        // Port 1 gives cbIsdnPri1ChanSel and seIsdnPri1ChanPref. buildControls puts the same names
        // together to find the controls, so both places must agree.
        const QByteArray pri = "Pri" + QByteArray::number(port);
        fields.append(
            Field::combo("cbIsdn" + pri + "ChanSel",
                         {{592, QStringLiteral("Upwards"), {}}, {593, QStringLiteral("Downwards"), {}}})
                .caption("lbIsdn" + pri + "ChanSel", 587, QStringLiteral("Channel number select :")));
        // The maximum of 31 matters: channelOf adds 32 for "Downwards", and a larger channel would
        // run into that offset.
        fields.append(Field::spin("seIsdn" + pri + "ChanPref", 0, 31, 0)
                          .caption("lbIsdn" + pri + "ChanPref", 588, QStringLiteral("Preffered channel :")));
    }
    return fields;
}

// The fields with a register position are read by readListing and written by settingCommand under
// that key. Those without one need code in the page for both directions.
QList<Field> isdnFields()
{
    QList<Field> fields = portFields();
    // TEI and CRC: a listing without both leaves them as they are.
    fields += {
        Field::spin("seIsdnTei", 0, 63, 0)
            .caption("lbIsdnTei", 590, QStringLiteral("TEI address :"))
            .at("I01", 0)
            .copies(isdn(&IsdnRecord::tei))
            .error(kTeiCrc)
            .readTogether()
            .keepOnFailure(),
        Field::check("cbIsdnCrc", {597, QStringLiteral("TEI address :"), {}}, false)
            .at("I01", 1)
            .copies(isdn(&IsdnRecord::crc))
            .error(kTeiCrc)
            .readTogether()
            .keepOnFailure(),
        Field::combo("cbIsdnGsm", {{594, QStringLiteral("Cyclical"), {}},
                                   {595, QStringLiteral("Locked"), {}},
                                   {596, QStringLiteral("According to credit"), {}},
                                   {889, QStringLiteral("Min free minutes"), {}},
                                   {902, QStringLiteral("From 1. module in group"), {}}})
            .caption("lbIsdnGsm", 591, QStringLiteral("Assignment of GSM-channel :"))
            .at("S90")
            .copies(isdn(&IsdnRecord::gsmChannelAssignment))
            .error(kAssignment),
        spinAt("seIsdnAck", 9, "lbIsdnAck", 600, "Message SETUP_ACKNOWLEDGE :", "I06", 0,
               &IsdnRecord::setupAckProgress, kProgressLoad),
        spinAt("seIsdnProc", 8, "lbIsdnProc", 601, "Message SETUP_PROCEEDING :", "I06", 1,
               &IsdnRecord::callProceedingProgress, kProgressLoad),
        spinAt("seIsdnProg", 8, "lbIsdnProg", 602, "Message SETUP_PROGRESS :", "I06", 2,
               &IsdnRecord::progressProgress, kProgressLoad),
        spinAt("seIsdnAlert", 8, "lbIsdnAlert", 603, "Message SETUP_ALERTING :", "I06", 3,
               &IsdnRecord::alertingProgress, kProgressLoad),
    };

    // The causes sent towards GSM: each has its own default and line.
    struct Cause {
        const char* caption;
        int label;
        const char* builtIn;
        // The value shown when the listing has no usable cause at this position.
        const char* fallback;
        // A load can name the single cause that is missing; a save sends the four together and
        // reports them with kCauses.
        const char* line;
        qint32 IsdnRecord::*member;
    };
    const Cause causes[] = {
        {"lbIsdnLack", 443, "Lack of digits in OVERLAP dial mode : ", "102",
         "ISDN settings - Lack of digits in OVERLAP mode\n", &IsdnRecord::causeLackOfDigits},
        {"lbIsdnRestricted", 444, "Restricted number prefix : ", "21",
         "ISDN settings - Restricted number prefix\n", &IsdnRecord::causeRestrictedPrefix},
        {"lbIsdnSelected", 445, "Selected module/GSM group is not ready: ", "41",
         "ISDN settings - Selected module/GSM group is not ready\n", &IsdnRecord::causeSelectedNotReady},
        {"lbIsdnNomodule", 446, "No module/GSM group is ready : ", "42",
         "ISDN settings - No module/GSM group is ready\n", &IsdnRecord::causeNoneReady},
    };
    for (int i = 0; i < 4; ++i) {
        const Cause& c = causes[i];
        // The key filter judges keys, not pasted text, and Ctrl+V passes it. So letters can still
        // reach the edit, and isdnValid tests the digits again.
        fields.append(Field::edit(kCauseNames[i], kNoLengthLimit)
                          .caption(c.caption, c.label, QString::fromLatin1(c.builtIn))
                          .at("I05", i)
                          .copies(isdn(c.member))
                          .fallback(c.fallback)
                          .error(c.line)
                          .filter(KeyFilter::DigitsCopyPaste)
                          .required());
    }

    // PRI functions: the day, the bits and the digits share I09, read by the page.
    fields += {
        Field::check("cbIsdnAllow",
                     {605, QStringLiteral("Allow delete of statistics on PRI every month"), {}}, false)
            .ownChangeRule(),
        Field::spin("seIsdnDay", 0, 100, 1)
            .caption("lbIsdnDay", 606, QStringLiteral(". day in month delete"))
            .ownChangeRule(),
        Field::check(kBitNames[0], {608, QStringLiteral("Receive dial number from Sub address"), {}}, false),
        Field::check(kBitNames[1], {609, QStringLiteral("Hungarian dialtone after 2 digits"), {}}, false),
        Field::check(kBitNames[2], {610, QStringLiteral("Don't send ConnectAck on TE"), {}}, false),
        Field::spin("seIsdnDigits", 0, 20, 20)
            .caption("lbIsdnDigits", 607, QStringLiteral("Digits count in SETUP (en-block) :"))
            .copies(isdn(&IsdnRecord::setupDigits)),
    };

    // Signalling tones: a tone the list does not hold is "None".
    struct Tone {
        const char* caption;
        int label;
        const char* builtIn;
        qint32 IsdnRecord::*member;
    };
    // The row number is the item in I08 and the index in kToneNames.
    const Tone tones[] = {
        {"lbIsdnDial", 296, "Dialtone to NT interface on empty SETUP : ", &IsdnRecord::dialToneOnEmptySetup},
        {"lbIsdnRing", 297, "Ring tone : ", &IsdnRecord::ringTone},
        {"lbIsdnGenPri1", 777, "=Generate disconnect tone to PRI1 : ", &IsdnRecord::disconnectTonePri1},
        {"lbIsdnGenPri2", 778, "=Generate disconnect tone to PRI2 : ", &IsdnRecord::disconnectTonePri2},
        {"lbIsdnRingToPri2", 812,
         "=Ring tone to PRI2 (for call PRI1<--PRI2) : ", &IsdnRecord::ringToneToPri2},
    };
    // The place in this list is the tone code itself: "None" is 0 and "Hungarian" is 3. Inserting
    // or moving an entry changes what a save writes, so a new tone may only follow the code the
    // gateway gives it.
    const QList<Caption> toneItems = {{298, QStringLiteral("None"), {}},
                                      {299, QStringLiteral("European"), {}},
                                      {300, QStringLiteral("Czech"), {}},
                                      {301, QStringLiteral("Hungarian"), {}},
                                      {307, QStringLiteral("English"), {}}};
    for (int i = 0; i < 5; ++i) {
        // Copied into the decoder below, which is kept after this function returns. With five
        // items, code 4 selects item 4, while 5 or -1 selects item 0.
        const int count = int(toneItems.size());
        fields.append(
            Field::combo(kToneNames[i], toneItems)
                .caption(tones[i].caption, tones[i].label, QString::fromLatin1(tones[i].builtIn))
                .at("I08", i)
                .copies(isdn(tones[i].member))
                .codes([count](int code) { return std::optional<int>(code >= 0 && code < count ? code : 0); },
                       [](int item) { return item; }));
    }

    fields += {
        spinAt("seIsdnCDN", 127, "lbIsdnCDN", 0, "CDN :", "I03", 0, &IsdnRecord::cdnValue, kPlans),
        spinAt("seIsdnCGN", 127, "lbIsdnCGN", 0, "CGN :", "I03", 1, &IsdnRecord::cgnValue, kPlans),
    };
    return fields;
}

// Judges the form: one to three digits. "102" passes, an empty text and "1020" do not.
bool isCauseNumber(const QByteArray& text)
{
    return !text.isEmpty() && text.size() <= kCauseDigits && isAllDigits(text);
}

// "cause/cause": what the G101 command can carry as one of its values.
bool isCausePair(const QByteArray& text)
{
    // A missing slash gives -1 and a leading one 0, and both are refused. A second slash lands in
    // the right half and fails there: "1/2/3" leaves "2/3", which is not all digits.
    const qsizetype slash = text.indexOf('/');
    return slash > 0 && isCauseNumber(text.left(slash)) && isCauseNumber(text.mid(slash + 1));
}

} // namespace

namespace
{

// All values of a register as whole numbers, or nothing when one of the
// first `count` is missing or unreadable.
std::optional<QList<int>> numbers(const QByteArray& key, const QByteArray& answer, int count)
{
    // All or nothing, so a caller never shows half a register. Surplus values are ignored: "1,2,3"
    // read with a count of 2 gives 1 and 2.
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

// Joins the values the way a register command takes them: 37 and 5 become "37,5".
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

// The order counts: the controls are built from the fields, the labels need the controls, and the
// handlers come last so that filling in the first values does not run them.
IsdnPage::IsdnPage(PageHost& host, QWidget* parent) : ConfigPage(host, kIsdnPage, parent)
{
    setObjectName(QStringLiteral("pIsdn"));
    fields().add(isdnFields());
    buildControls();
    applyLabels(host_.labels());
    connectHandlers();
}

// The field table makes the controls that carry a value. This method looks up those the page
// handles by itself, adds the labels, buttons and the cause list, and places everything in group
// boxes.
void IsdnPage::buildControls()
{
    auto* content = new QWidget;
    // Must precede the lookups below, which fetch by name the controls made here.
    fields().build(content);
    auto* column = new QVBoxLayout(content);
    PageFields& f = fields();

    cbIsdnPri1Type_ = f.get<QComboBox>("cbIsdnPri1Type");
    cbIsdnPri1Syn_ = f.get<QComboBox>("cbIsdnPri1Syn");
    // Arrays indexed by port count from 0, while the control names count from 1.
    for (int port = 0; port < 2; ++port) {
        const QByteArray pri = "Pri" + QByteArray::number(port + 1);
        cbIsdnChanSel_[port] = f.get<QComboBox>("cbIsdn" + pri + "ChanSel");
        seIsdnChanPref_[port] = f.get<SpinEdit>("seIsdn" + pri + "ChanPref");
    }
    cbIsdnCrc_ = f.get<QCheckBox>("cbIsdnCrc");
    for (int i = 0; i < 4; ++i)
        causeEdits_[i] = f.get<QLineEdit>(kCauseNames[i]);
    cbIsdnAllow_ = f.get<QCheckBox>("cbIsdnAllow");
    seIsdnDay_ = f.get<SpinEdit>("seIsdnDay");
    for (int i = 0; i < 3; ++i)
        bitChecks_[i] = f.get<QCheckBox>(kBitNames[i]);
    seIsdnDigits_ = f.get<SpinEdit>("seIsdnDigits");
    for (int i = 0; i < 5; ++i)
        toneCombos_[i] = f.get<QComboBox>(kToneNames[i]);

    auto* portRow = new QHBoxLayout;
    auto* gbIsdn1 = group("gbIsdn1", content);
    gbIsdn1->setTitle(QStringLiteral("PRI 1"));
    auto* groupBox1 = group("GroupBox1", content);
    groupBox1->setTitle(QStringLiteral("PRI 2"));
    // PRI 2 shows the other type and synchronisation than PRI 1.
    lbIsdnPri2Type_ = label("lbIsdnPri2Type", groupBox1, QStringLiteral("TE"));
    lbIsdnPri2Syn_ = label("lbIsdnPri2Syn", groupBox1, QStringLiteral("Slave"));
    // These two hold the captions; the two labels above hold the mirrored values.
    lbIsdnPri2Type1_ = label("lbIsdnPri2Type1", groupBox1);
    lbIsdnPri2Syn1_ = label("lbIsdnPri2Syn1", groupBox1);
    const char* const noprefLabels[] = {"lbIsdnPri1Nopref", "lbIsdnPri2Nopref"};
    QGroupBox* const portBoxes[] = {gbIsdn1, groupBox1};
    for (int port = 0; port < 2; ++port) {
        QGroupBox* box = portBoxes[port];
        auto* grid = new QGridLayout(box);
        lbIsdnNopref_[port] = label(noprefLabels[port], box);
        int row = 0;
        // Only PRI 1 has combo boxes for type and synchronization. PRI 2 always takes the opposite
        // role, so it gets plain labels that showPortType and showSync fill.
        if (port == 0) {
            row = f.placeRows(grid, {"cbIsdnPri1Type", "cbIsdnPri1Syn"});
        } else {
            grid->addWidget(lbIsdnPri2Type1_, row, 0);
            grid->addWidget(lbIsdnPri2Type_, row++, 1);
            grid->addWidget(lbIsdnPri2Syn1_, row, 0);
            grid->addWidget(lbIsdnPri2Syn_, row++, 1);
            lbIsdnPri2Valid_[0] = label("lbIsdnPri2Valid1", box);
            lbIsdnPri2Valid_[1] = label("lbIsdnPri2Valid2", box);
            grid->addWidget(lbIsdnPri2Valid_[0], row++, 0, 1, 3);
            grid->addWidget(lbIsdnPri2Valid_[1], row++, 0, 1, 3);
        }
        const QByteArray pri = "Pri" + QByteArray::number(port + 1);
        row = f.placeRows(grid, {"cbIsdn" + pri + "ChanSel", "seIsdn" + pri + "ChanPref"}, row);
        // `row` is now the next free row, so row - 1 is the line of the preferred channel: row 3
        // for PRI 1, row 5 for PRI 2, whose two notes take up two more rows.
        grid->addWidget(lbIsdnNopref_[port], row - 1, 2);
        portRow->addWidget(box);
    }
    column->addLayout(portRow);

    auto* gbIsdn3 = group("gbIsdn3", content);
    auto* grid3 = new QGridLayout(gbIsdn3);
    bothPortsNote_ = label("lbIsdnValid3", gbIsdn3);
    // Placed by hand instead of with placeRows, because the CRC box shares the line of the TEI
    // address.
    grid3->addWidget(f.captionLabel("seIsdnTei"), 0, 0);
    grid3->addWidget(f.control("seIsdnTei"), 0, 1);
    grid3->addWidget(cbIsdnCrc_, 0, 2);
    grid3->addWidget(f.captionLabel("cbIsdnGsm"), 1, 0);
    grid3->addWidget(f.control("cbIsdnGsm"), 1, 1, 1, 2);
    grid3->addWidget(bothPortsNote_, 2, 0, 1, 3);
    column->addWidget(gbIsdn3);

    progressElementsBox_ = group("gbIsdn4", content);
    auto* grid4 = new QGridLayout(progressElementsBox_);
    f.placeRows(grid4, {"seIsdnAck", "seIsdnProc", "seIsdnProg", "seIsdnAlert"});
    const char* const offLabels[] = {"Label68", "Label69", "Label71", "Label73"};
    for (int i = 0; i < 4; ++i)
        grid4->addWidget(label(offLabels[i], progressElementsBox_, QStringLiteral("(0 = off)")), i, 2);
    column->addWidget(progressElementsBox_);

    gsmCausesBox_ = group("gbIsdn5", content);
    f.placeRows(new QGridLayout(gsmCausesBox_),
                {kCauseNames[0], kCauseNames[1], kCauseNames[2], kCauseNames[3]});
    column->addWidget(gsmCausesBox_);

    causeTransferBox_ = group("gbIsdn6", content);
    auto* grid6 = new QGridLayout(causeTransferBox_);
    lbIsdnCauses_ = named<QListWidget>("lbIsdnCauses", causeTransferBox_);
    holdEightBitText(lbIsdnCauses_);
    sbIsdnCauseAdd_ = named<QPushButton>("sbIsdnCauseAdd", causeTransferBox_);
    sbIsdnCauseRemove_ = named<QPushButton>("sbIsdnCauseRemove", causeTransferBox_);
    sbIsdnCauseRemoveAll_ = named<QPushButton>("sbIsdnCauseRemoveAll", causeTransferBox_);
    grid6->addWidget(lbIsdnCauses_, 0, 0, 4, 1);
    grid6->addWidget(sbIsdnCauseAdd_, 0, 1);
    grid6->addWidget(sbIsdnCauseRemove_, 1, 1);
    grid6->addWidget(sbIsdnCauseRemoveAll_, 2, 1);
    column->addWidget(causeTransferBox_);

    priFunctionsBox_ = group("gbIsdn9", content);
    auto* grid9 = new QGridLayout(priFunctionsBox_);
    // The spin box stays hidden but holds the day code. The operator sees its wording in
    // lbIsdnDayValue_ and changes it through the day code dialog.
    seIsdnDay_->hide();
    lbIsdnDay_ = f.captionLabel("seIsdnDay");
    lbIsdnDayValue_ = label("lbIsdnDayValue", priFunctionsBox_);
    // Keeps the label from interpreting the day text as rich text.
    lbIsdnDayValue_->setTextFormat(Qt::PlainText);
    dayCodeButton_ = named<QPushButton>("Button1", priFunctionsBox_);
    dayCodeButton_->setAutoDefault(false);
    grid9->addWidget(cbIsdnAllow_, 0, 0, 1, 3);
    grid9->addWidget(lbIsdnDayValue_, 1, 0);
    grid9->addWidget(lbIsdnDay_, 1, 1);
    grid9->addWidget(dayCodeButton_, 1, 2);
    grid9->addWidget(seIsdnDay_, 1, 3);
    for (int i = 0; i < 3; ++i)
        grid9->addWidget(bitChecks_[i], 2 + i, 0, 1, 3);
    // Rows 2 to 4 belong to the three option boxes, so the digit count starts at row 5. A further
    // option box would need this number raised.
    f.placeRows(grid9, {"seIsdnDigits"}, 5);
    column->addWidget(priFunctionsBox_);

    toneBox_ = group("gbIsdn7", content);
    f.placeRows(new QGridLayout(toneBox_),
                {kToneNames[0], kToneNames[1], kToneNames[2], kToneNames[3], kToneNames[4]});
    column->addWidget(toneBox_);

    secondToneBox_ = group("gbIsdn8", content);
    f.placeRows(new QGridLayout(secondToneBox_), {"seIsdnCDN", "seIsdnCGN"});
    column->addWidget(secondToneBox_);
    column->addStretch(1);

    placeScrolled(content);

    // The signals are not connected yet, so the enabled state and the day text are brought in line
    // with the controls by direct calls.
    cbIsdnAllowClick();
    showDayText();
}

void IsdnPage::connectHandlers()
{
    // activated comes only from a choice by the operator, not from setCurrentIndex. A load can
    // therefore set these combos without running the handlers.
    connect(cbIsdnPri1Type_, &QComboBox::activated, this, &IsdnPage::cbIsdnPri1TypeChange);
    connect(cbIsdnPri1Syn_, &QComboBox::activated, this, &IsdnPage::cbIsdnPri1SynChange);
    // toggled also follows a change made by the program, but only a real change; setAllowChecked
    // makes up for the other case.
    connect(cbIsdnAllow_, &QCheckBox::toggled, this, &IsdnPage::cbIsdnAllowClick);
    connect(seIsdnDay_, &SpinEdit::textChanged, this, &IsdnPage::seIsdnDayChange);
    connect(dayCodeButton_, &QPushButton::clicked, this, &IsdnPage::button1Click);
    connect(sbIsdnCauseAdd_, &QPushButton::clicked, this, &IsdnPage::sbIsdnCauseAddClick);
    connect(sbIsdnCauseRemove_, &QPushButton::clicked, this, &IsdnPage::sbIsdnCauseRemoveClick);
    connect(sbIsdnCauseRemoveAll_, &QPushButton::clicked, this, &IsdnPage::sbIsdnCauseRemoveAllClick);
}

// The constructor calls this too, so a control used here must already exist at the end of
// buildControls.
void IsdnPage::applyLabels(const Labels& labels)
{
    auto text = [&](int number, const char* builtIn) {
        return uiLabel(labels, number, QString::fromLatin1(builtIn));
    };
    // Generic in the control type, so that it serves labels and push buttons alike.
    auto set = [&](auto* control, int number, const char* builtIn) {
        control->setText(text(number, builtIn));
    };
    auto title = [&](QGroupBox* box, int number, const char* builtIn) {
        box->setTitle(text(number, builtIn));
    };

    set(sbIsdnCauseAdd_, 302, "Add");
    set(sbIsdnCauseRemove_, 303, "Remove");
    set(sbIsdnCauseRemoveAll_, 304, "Remove all");
    title(gsmCausesBox_, 442, "Error GSM causes");
    title(causeTransferBox_, 447, "Cause transfer");
    set(lbIsdnPri2Type1_, 585, "ISDN PRI port type : ");
    set(lbIsdnPri2Syn1_, 586, "Synchronization : ");
    // The index is a port only for lbIsdnNopref_. Both lbIsdnPri2Valid_ labels stand in the PRI 2
    // box.
    for (int port = 0; port < 2; ++port) {
        set(lbIsdnNopref_[port], 613, "(0 = no preffered)");
        set(lbIsdnPri2Valid_[port], 789, "(Valid only if PRI 2 port exists)");
    }
    set(bothPortsNote_, 598, "(Valid for both PRI ports if they are presented )");
    title(progressElementsBox_, 599, "Progress elements numbers :");
    title(priFunctionsBox_, 604, "PRI functions :");
    title(toneBox_, 611, "Signalling tone :");
    title(secondToneBox_, 612, "Signalling tone :");
    set(dayCodeButton_, 92, "Edit");
    ConfigPage::applyLabels(labels);
}

// --- handlers -----------------------------------------------------------------------

void IsdnPage::showPortType(int type)
{
    // Items are NT (0) and TE (1), and 1 - type picks the other one for PRI 2: type 0 shows "TE"
    // there. An index outside 0 and 1 leaves the PRI 2 label empty, as itemText finds no such
    // item.
    cbIsdnPri1Type_->setCurrentIndex(type);
    lbIsdnPri2Type_->setText(cbIsdnPri1Type_->itemText(1 - type));
}

// Mirrors Master (0) and Slave (1) in the same way: with PRI 1 as slave, PRI 2 shows "Master".
// Neither of the two marks the page changed; that is left to the handlers, so a load can use them.
void IsdnPage::showSync(int sync)
{
    cbIsdnPri1Syn_->setCurrentIndex(sync);
    lbIsdnPri2Syn_->setText(cbIsdnPri1Syn_->itemText(1 - sync));
}

void IsdnPage::cbIsdnPri1TypeChange()
{
    // The combo already has this index, so what the call really does is renew the PRI 2 label.
    showPortType(cbIsdnPri1Type_->currentIndex());
    markDirty();
}

void IsdnPage::cbIsdnPri1SynChange()
{
    showSync(cbIsdnPri1Syn_->currentIndex());
    markDirty();
}

// Switching off only greys the day controls. The day stays in the spin box and comes back into use
// when the box is checked again; meanwhile deleteDay answers 0.
void IsdnPage::cbIsdnAllowClick()
{
    const bool on = cbIsdnAllow_->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{seIsdnDay_, lbIsdnDay_, lbIsdnDayValue_, dayCodeButton_})
        w->setEnabled(on);
    markDirty();
}

// setChecked emits toggled only on a change, so an unchanged state needs the direct call. Calling
// the handler in both branches would run it twice on a change.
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
    // dayCodeText gets the present text and may alter it in place; if it leaves it alone, the
    // label keeps its wording.
    QByteArray text = fromUi(lbIsdnDayValue_->text());
    host_.dayCodeDialog().dayCodeText(seIsdnDay_->value(), text);
    lbIsdnDayValue_->setText(toUi(text));
}

void IsdnPage::seIsdnDayChange()
{
    markDirty();
    showDayText();
}

void IsdnPage::button1Click()
{
    DayCodeDialog& dialog = host_.dayCodeDialog();
    dialog.setDayCode(seIsdnDay_->value());
    // Only the value is set here. The dirty mark and the new day text follow from seIsdnDayChange
    // through textChanged. A cancelled dialog changes nothing.
    if (host_.execDialog(dialog) == QDialog::Accepted)
        seIsdnDay_->setValue(dialog.getDayCode());
}

void IsdnPage::sbIsdnCauseAddClick()
{
    const Labels& labels = host_.labels();
    // Tested before the dialog opens, so no entry is typed in vain. The test is >= because
    // readCauseTransfers does not limit the list, which may already be longer.
    if (lbIsdnCauses_->count() >= maxAddedCauses) {
        host_.msgBox(labels[kMsgCauseListFull], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
        return;
    }
    CauseDialog& dialog = host_.causeDialog();
    dialog.setWindowTitle(uiLabel(labels, kCauseDialogCaption, dialog.windowTitle()));
    dialog.sbCancel()->setText(uiLabel(labels, kCancel, dialog.sbCancel()->text()));
    // The host's dialog is used again and again, so both causes are put back to 1 for each new
    // pair.
    dialog.isdnCause()->setValue(1);
    dialog.transferCause()->setValue(1);
    if (host_.execDialog(dialog) != QDialog::Accepted)
        return;
    // The same "cause/cause" form that isCausePair accepts and G101 carries, for example "16/31".
    const QString entry =
        QString::number(dialog.isdnCause()->value()) + '/' + QString::number(dialog.transferCause()->value());
    // A pair already listed is dropped without a message, and the page is not marked changed. The
    // whole text must match, so "1/2" does not count as "11/2".
    if (!lbIsdnCauses_->findItems(entry, Qt::MatchExactly).isEmpty())
        return;
    lbIsdnCauses_->addItem(entry);
    markDirty();
}

void IsdnPage::sbIsdnCauseRemoveClick()
{
    const int row = lbIsdnCauses_->currentRow();
    // A list can have a current row that is not selected; Remove then does nothing.
    if (row < 0 || !lbIsdnCauses_->currentItem()->isSelected())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbIsdnCauses_->takeItem(row);
    markDirty();
    if (lbIsdnCauses_->count() == 0)
        return;
    // Moves to the row above, so Remove can be pressed repeatedly: after row 3 it selects row 2,
    // after row 0 the new row 0.
    lbIsdnCauses_->setCurrentRow(std::max(row - 1, 0));
}

void IsdnPage::sbIsdnCauseRemoveAllClick()
{
    // An empty list is still sendable: the next save sends G101 with no value after the equals
    // sign.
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
    // From here on a failure only clears `result` and the load carries on, so one unreadable
    // register does not keep the others off the page.
    bool result = true;
    // Has to run before readAssignment, whose send replaces the answer that is read here.
    readListing(exchange.answer(), result);
    readAssignment(exchange, result);
    readCauseTransfers(exchange, result);
    return result;
}

void IsdnPage::readListing(const QByteArray& answer, bool& result)
{
    // Used only to report errors, since this method is given the answer text and not the exchange
    // it came from.
    PageExchange errors(host_);
    auto fail = [&](const QByteArray& line) {
        errors.appendError(line);
        result = false;
    };
    const ErrorSink failing = failingSink(result);

    // I00: "SIP" on a VoIP-SIP gateway leaves the port type as it is.
    const QList<QByteArray> i00 = listAfterKey("I00=", answer, '/');
    // value(0) is empty when I00 is missing, so that case goes on to the size test and is
    // reported.
    if (i00.value(0) != "SIP") {
        if (i00.size() < 2) {
            showPortType(0);
            fail(kPortTypeSync);
        } else {
            // "TE/S" selects index 1 in both combos. A word that is not known leaves its combo as
            // it was and is not reported.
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
        // A code of 0 stands for upwards with no preferred channel.
        showChannel(0, 0);
        showChannel(1, 0);
        fail(kChannels);
    }

    fields().readListing(answer, failing, {"I01", "I06"});
    // Missing causes take their defaults; the load still counts as good.
    fields().readListing(answer, errorSink(), {"I05"});

    // I09 holds the delete day, the option bits and the digit count, in that order; sendSettings
    // must write them in the same order.
    if (const auto i09 = numbers("I09=", answer, 3)) {
        showDeleteDay((*i09)[0]);
        seIsdnDigits_->setValue((*i09)[2]);
        showBits((*i09)[1]);
    } else {
        // The defaults for an unreadable I09 are day 1 with deletion allowed, 20 digits and no
        // options. Saved like this, the register would be sent as "1,0,20".
        seIsdnDigits_->setValue(20);
        seIsdnDay_->setValue(1);
        setAllowChecked(true);
        showBits(0);
        fail(kFunctions);
    }
    // Called outright, because setting the day to the value it already has need not raise
    // textChanged.
    showDayText();

    // I08 is taken value by value up to the first unreadable one; a tone
    // the list does not hold is "None".
    const QList<QByteArray> i08 = listAfterKey("I08=", answer, ',');
    for (int i = 0; i < 5; ++i) {
        const std::optional<int> tone = wholeNumber(i08.value(i));
        if (!tone) {
            // Combos 0, 1 and 4 fall back to "None", even one that was read just before the bad
            // value; 2 and 3, the disconnect tones, are left as they stand.
            for (int unread : {0, 1, 4})
                toneCombos_[unread]->setCurrentIndex(0);
            fail(kTones);
            break;
        }
        toneCombos_[i]->setCurrentIndex(*tone >= 0 && *tone < toneCombos_[i]->count() ? *tone : 0);
    }

    fields().readListing(answer, failing, {"I03"});
}

// Wraps the page's error sink so that a reported line also fails the load. `result` is held by
// reference, so the sink must not outlive the caller's variable; the inner sink is held by value.
ErrorSink IsdnPage::failingSink(bool& result)
{
    return [&result, sink = errorSink()](const QByteArray& line) {
        sink(line);
        result = false;
    };
}

void IsdnPage::readAssignment(PageExchange& exchange, bool& result)
{
    // Each failure names the value again: the listing not written whole, its
    // answer without "OK", the value unreadable (which then takes its default).
    if (!exchange.send("AT&V\r\n", {kAssignment, kAssignment}, PageExchange::Progress::Shown,
                       PageExchange::listingSize))
        result = false;
    fields().readListing(exchange.answer(),
                         [&](const QByteArray& line) {
                             exchange.appendError(line);
                             result = false;
                         },
                         {"S90"});
}

void IsdnPage::readCauseTransfers(PageExchange& exchange, bool& result)
{
    // A failed listing keeps the list: emptying it would make the next save
    // wipe the gateway's pairs.
    if (!exchange.send("AT&V0\r\n", {kCauseTransfer, kCauseTransfer}, PageExchange::Progress::Shown,
                       PageExchange::listingSize)) {
        result = false;
        return;
    }
    lbIsdnCauses_->clear();
    // Splitting an empty value gives one empty item, and the test in the loop keeps it from
    // becoming a blank row. Pairs are shown as they arrive; their form is judged by
    // causeListSendable.
    for (const QByteArray& pair : valueAfterKey("G101=", exchange.answer()).split(','))
        if (!pair.isEmpty())
            lbIsdnCauses_->addItem(toUi(pair));
}

void IsdnPage::showChannel(int port, int coded)
{
    // One number carries direction and channel: 0 to 31 is upwards, from 32 on downwards with 32
    // added. So 5 is upwards with channel 5, 37 is downwards with channel 5, and 32 is downwards
    // with no preferred channel.
    const bool downwards = coded > 31;
    cbIsdnChanSel_[port]->setCurrentIndex(downwards ? 1 : 0);
    seIsdnChanPref_[port]->setValue(downwards ? coded - 32 : coded);
}

// The reverse of showChannel: downwards with channel 5 gives 5 + 32 = 37.
int IsdnPage::channelOf(int port) const
{
    return seIsdnChanPref_[port]->value() + (cbIsdnChanSel_[port]->currentIndex() == 1 ? 32 : 0);
}

void IsdnPage::showBits(int bits)
{
    // 20 is 16 + 4 and checks boxes 0 and 2. Other bits have no box, and optionBits counts up from
    // 0, so they are not part of what a save sends.
    for (int i = 0; i < 3; ++i)
        bitChecks_[i]->setChecked(bits & kBits[i]);
}

int IsdnPage::optionBits() const
{
    int bits = 0;
    for (int i = 0; i < 3; ++i)
        bits += bitChecks_[i]->isChecked() ? kBits[i] : 0;
    return bits;
}

// In the register and in the record, 0 means that deletion is off, whatever day the spin box still
// holds.
int IsdnPage::deleteDay() const
{
    return cbIsdnAllow_->isChecked() ? seIsdnDay_->value() : 0;
}

void IsdnPage::showDeleteDay(int day)
{
    // 0 is no day to show, so the spin box gets 1 and is ready for when deletion is switched on;
    // 15 shows 15 with the box checked.
    seIsdnDay_->setValue(day == 0 ? 1 : day);
    setAllowChecked(day != 0);
}

// --- page to gateway -------------------------------------------------------------

bool IsdnPage::isdnSave()
{
    // I00 is read afresh instead of relying on the last load, because changePortType compares with
    // what the gateway has now.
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
    // The item texts form the command: "TE" and "Slave" give "TE/S". They must therefore stay in
    // this wording and not be translated.
    const QByteArray wanted =
        fromUi(cbIsdnPri1Type_->currentText().left(2)) + "/" + fromUi(cbIsdnPri1Syn_->currentText().left(1));
    // Taken before writeAndRead, which replaces the answer this is read from.
    const QByteArray current = valueAfterKey("I00=", exchange.answer());
    if (!exchange.writeAndRead("AT%I00=" + wanted + "\r\n")) {
        exchange.appendError(kPortType);
        return false;
    }
    // Only a change the gateway took restarts it; a refusal is reported.
    if (!isOkAnswer(exchange.answer())) {
        // Returns true although the change was refused, so that the other settings are still sent;
        // a false return would end the save.
        exchange.appendError(kPortType);
        return true;
    }
    // No change means no restart to wait for, so the remaining settings can follow at once.
    if (wanted == current)
        return true;
    Link& link = host_.link();
    // Without a LAN link it is enough to log in again, and the outcome decides whether the save
    // goes on. Over LAN the page waits out the restart and then has the host reconnect.
    if (link.record().linkType != LinkLan)
        return exchange.logInAfterRestart();
    QCoreApplication::processEvents();
    // Waits while still handling events, so the window keeps responding during the restart.
    sleepProcessing(restartWaitMs_);
    host_.reconnectAfterRestart();
    QCoreApplication::processEvents();
    return true;
}

// True when each row has the "cause/cause" form, and also for an empty list. Used by the check and
// again right before sending.
bool IsdnPage::causeListSendable() const
{
    for (int i = 0; i < lbIsdnCauses_->count(); ++i)
        if (!isCausePair(fromUi(lbIsdnCauses_->item(i)->text())))
            return false;
    return true;
}

// Sends the settings one after another; a command that fails does not hold back the next. Each
// carries the line that names it in the error report, and the value returned is that of the last
// command, I03.
bool IsdnPage::sendSettings(PageExchange& exchange)
{
    auto send = [&](const QByteArray& command, const QByteArray& line) {
        return exchange.retried(command, line);
    };
    const PageFields& f = fields();
    send("AT%I04=" + numberList({channelOf(0), channelOf(1)}) + "\r\n", kChannels);
    send(f.settingCommand("I01"), kTeiCrc);
    send(f.settingCommand("S90"), kAssignment);
    send(f.settingCommand("I06"), kProgressSave);

    // The four causes go out in a single I05 command, so one that is empty, too long or not
    // numeric holds back all four, and the error line is reported instead.
    bool causesSendable = true;
    for (const char* name : kCauseNames)
        causesSendable = causesSendable && isCauseNumber(f.listedForm(name));
    if (causesSendable)
        send(f.settingCommand("I05"), kCauses);
    else
        exchange.appendError(kCauses);

    // The pairs likewise share one command, so a single malformed row keeps the whole list from
    // being sent.
    QList<QByteArray> pairs;
    for (int i = 0; i < lbIsdnCauses_->count(); ++i)
        pairs.append(fromUi(lbIsdnCauses_->item(i)->text()));
    if (causeListSendable())
        send("AT%G101=" + pairs.join(',') + "\r\n", kCauseTransfer);
    else
        exchange.appendError(kCauseTransfer);

    // Day 15 allowed, options 4 and 16 checked and 20 digits give "15,20,20".
    send("AT%I09=" + numberList({deleteDay(), optionBits(), seIsdnDigits_->value()}) + "\r\n", kFunctions);
    send(f.settingCommand("I08"), kTonesSave);
    return send(f.settingCommand("I03"), kPlansSave);
}

// --- check -----------------------------------------------------------------------------

bool IsdnPage::isdnValid()
{
    // Starts from a clean slate, so that problems of an earlier check are not shown again. The
    // loop below does not stop at the first bad cause, and one check marks them all.
    clearCheckProblems();
    bool valid = true;
    for (QLineEdit* e : causeEdits_) {
        const QByteArray text = fromUi(e->text());
        // An empty or non-numeric cause is only painted red. One with too many digits, such as
        // "1020", also gets a text, because nothing in the field shows what is wrong with it.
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
        // The list has no edit to paint, so this text is the only sign of a bad pair.
        addCheckProblem(host_.labels()[pagelabel::ValueSeparator] + "\n");
        valid = false;
    }
    return valid;
}

// --- page and record -------------------------------------------------------------

void IsdnPage::isdnSaveFile()
{
    // Copies the fields that name a record member. What follows are the values the page has to
    // code itself, plus the cause list.
    fields().pageToRecord(host_.params());
    IsdnRecord& d = host_.params().parametres.isdn;
    d.pri1Channel = channelOf(0);
    d.pri2Channel = channelOf(1);
    // The record has a fixed number of places for pairs; rows beyond it are not stored.
    const int kept = std::min(lbIsdnCauses_->count(), int(d.causes.size()));
    for (int i = 0; i < kept; ++i)
        d.causes[i] = fromUi(lbIsdnCauses_->item(i)->text());
    // Says how many places are in use. Those after it are not cleared and may still hold older
    // pairs, so a reader must stop at this count.
    d.causeCount = kept;
    d.statisticsDeleteDayPri = deleteDay();
    d.priOptions = optionBits();
}

void IsdnPage::isdnLoadFile()
{
    // Comes first, because the lines below build on the combos it sets and correct the CRC box.
    fields().recordToPage(host_.params());
    const IsdnRecord& d = host_.params().parametres.isdn;
    // The combo already shows the record's value; passing its own index back fills in the PRI 2
    // label, as no activated signal does it here.
    showPortType(cbIsdnPri1Type_->currentIndex());
    showSync(cbIsdnPri1Syn_->currentIndex());
    // Only a CRC of 1 is on.
    cbIsdnCrc_->setChecked(d.crc == 1);
    showChannel(0, d.pri1Channel);
    showChannel(1, d.pri2Channel);
    lbIsdnCauses_->clear();
    // The stored count is not taken on trust: a negative one gives no rows, and one above the
    // array size is cut, so the loop stays inside the array.
    const int used = std::clamp(int(d.causeCount), 0, int(d.causes.size()));
    for (int i = 0; i < used; ++i)
        lbIsdnCauses_->addItem(toUi(d.causes[i]));
    showDeleteDay(d.statisticsDeleteDayPri);
    // Needed even after showDeleteDay, which may leave the day unchanged and so raise no signal.
    showDayText();
    showBits(d.priOptions);
}

} // namespace rz
