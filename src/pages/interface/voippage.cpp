/*
 * Shows the gateway's VoIP registers, checks what the operator enters, and sends the settings back
 * as AT commands. Plain values are described in a table of fields that the base page's field set
 * reads and copies; values that share a register or depend on each other are handled by the page
 * itself. A load goes from the gateway's listing to the controls and from there to the record,
 * while a save builds each command from the controls, apart from the additional proxy addresses,
 * which live only in the record, and then updates the record. The texts kept for the limit guards
 * and port checks, and the last codec choices, must follow what the controls show. The copy to the
 * record throws on a text that is no number, so the page check has to come first.
 */
#include "pages/interface/voippage.h"

#include "link/commandtext.h"
#include "link/commlog.h"
#include "link/link.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "pages/interface/systemregisters.h"
#include "pages/valuedialogs/sipaddressdialog.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <stdexcept>

namespace rz
{

using namespace pagecontrols;

namespace
{

const QByteArray kAll = "VoIP settings - All parametres\n";
const QByteArray kDay = "VoIP settings - day of deleting stats\n";
const QByteArray kOptions = "VoIP settings - SIP protocol settings\n";
const QByteArray kOptionsAndDialTone = "VoIP settings - SIP protocol settings, Dial tone to VoIP\n";
const QByteArray kUserPassword = "VoIP settings - Username, password\n";
const QByteArray kDomain = "VoIP settings - Register domain\n";
const QByteArray kName = "VoIP settings - Name\n";
const QByteArray kAddresses = "VoIP settings - SIP proxy (IP -> GSM) additional IP addresses\n";

// The gateway takes commands of at most 63 characters, line end included.
constexpr int kCommandRoom = 63;

constexpr int kRestrictedPortMin = 1024;
// The highest RTP port accepted is even, as the ports have to be; 65535 would be refused as odd in
// any case.
constexpr int kPortMax = 65534;
constexpr int kMinRequestInterval = 60;
constexpr int kRegistrationLimit = 65535;
constexpr int kRequestLimit = 6553;

// Numbers of the label texts that edEthernetPortExit shows: one for a port outside the range, one
// for an odd port.
constexpr int kMsgPortRange = 776;
constexpr int kMsgPortOdd = 775;

// The index is the port number used throughout the page: 0 for SIP proxy IP to GSM, 1 for SIP
// proxy GSM to IP, 2 for SIP register, 3 for STUN server. Hosts, port edits and check boxes that
// belong together rely on this order.
const std::array<QByteArray, 4> kDefaultPorts = {"5060", "5060", "5060", "3478"};
// The number in brackets is not just for show: codecCommand takes the payload number out of the
// chosen text, so a changed text must keep the form that payloadInText reads.
const QStringList kCodecs = {QStringLiteral("G-711a (8)"), QStringLiteral("G-711u (0)"),
                             QStringLiteral("G-729 (18)"), QStringLiteral("G-723 (4)")};

// Checks and commands work on these converted bytes rather than on the QString, so the lengths
// compared with kCommandRoom are those of the bytes that are sent.
QByteArray bytesOf(const QLineEdit* edit)
{
    return fromUi(edit->text());
}

// A whole decimal number as the record keeps it; a text that is none stops
// the copy, as the page check keeps such texts from the buttons' copies.
qint32 numberOf(const QLineEdit* edit)
{
    const std::optional<int> n = wholeNumber(bytesOf(edit));
    if (!n)
        throw std::invalid_argument("not a number: " + edit->objectName().toStdString());
    return *n;
}

// An index past the end and an item that is no number both give nothing, so callers need no size
// check of their own. The index must not be negative.
std::optional<int> itemNumber(const QList<QByteArray>& items, int index)
{
    return index < items.size() ? wholeNumber(items[index]) : std::nullopt;
}

// The payload number in a codec item's text: a word, a blank, "(" and the number.
std::optional<int> payloadInText(const QString& text)
{
    // "G-729 (18)" gives 18, while "---" does not match and gives nothing. The pattern is tied to
    // the start of the text only, so whatever follows the closing bracket is ignored.
    static const QRegularExpression form(QStringLiteral("^\\S+ \\((-?\\d+)\\)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

// This is also the length a QLineEdit starts with, so edits given it are limited by the page's
// checks and not while typing.
constexpr int kNoLengthLimit = 32767;

// The record members of the VoIP part.
template <typename Value> auto ethernet(Value EthernetRecord::*member)
{
    return recordPart(&Parametres::ethernet, member);
}

Caption text(int label, const char* builtIn)
{
    return {label, QString::fromLatin1(builtIn), {}};
}

// An edit of a listed number with its own default and line; its copies to
// the record are the page's (a text that is no number stops them).
Field listedNumber(const char* name, int maxLength, const char* caption, int label, const char* builtIn,
                   const char* key, int item, const char* fallback, const char* line)
{
    return Field::edit(name, maxLength)
        .caption(caption, label, QString::fromLatin1(builtIn))
        .at(key, item)
        .fallback(fallback)
        .error(line);
}

// The names given here are looked up again as strings in buildControls, so a renamed field has to
// be renamed there too. Fields without a key in the listing are filled by the page's own read
// methods.
QList<Field> voipFields()
{
    QList<Field> fields = {
        Field::spin("seEthernetDay", 0, 31, 0)
            .caption("lbEthernetDay", 263, QStringLiteral("Day of deleting statistics : "))
            .at("E09", 0)
            .copies(ethernet(&EthernetRecord::statisticsDeleteDay))
            .error(kDay),
        // The limit guards mark these changed.
        listedNumber("edEthernetExpires", 5, "lbEthernetExpires", 269, "Registration expires : ", "E02", 0,
                     "600", "VoIP settings - Registration expires\n")
            .filter(KeyFilter::DigitsCopyPaste)
            .ownChangeRule(),
        listedNumber("edEthernetRegistration", 5, "lbEthernetRegitration", 270,
                     "Reatempt registration : ", "E02", 1, "10", "VoIP settings - Reatempt registration\n")
            .filter(KeyFilter::DigitsCopyPaste)
            .ownChangeRule(),
        listedNumber("edEthernetRequest", 4, "lbEthernetRequest", 275, "Next STUN server request : ", "E02",
                     2, "600", "VoIP settings - Next STUN server request\n")
            .filter(KeyFilter::DigitsCopyPaste)
            .ownChangeRule(),
        // Texts the page reads and checks itself (their commands take any separator).
        Field::edit("edEthernetRegisterDomain", kNoLengthLimit)
            .caption("lbEthernetRegisterDomain", 271, QStringLiteral("Register domain : "))
            .copies(ethernet(&EthernetRecord::registerDomain)),
        Field::edit("edEthernetName", 15)
            .caption("lbEthernetName", 752, QStringLiteral("Name :"))
            .copies(ethernet(&EthernetRecord::sipName)),
        Field::edit("edEthernetUser", kNoLengthLimit)
            .caption("lbEthernetUser", 272, QStringLiteral("Username : "))
            .copies(ethernet(&EthernetRecord::sipUser)),
        Field::edit("edEthernetPassword", kNoLengthLimit)
            .caption("lbEthernetPassword", 273, QStringLiteral("Password : "))
            .copies(ethernet(&EthernetRecord::sipPassword)),
        // The option bits of E08.
        Field::check("cbEthernetReplaceClip", text(478, "Replace CLIP from GSM by registration name"), false),
        Field::check("cbEthernetSend180", text(286, "Send 180 ringing instead of 183 session progress : "),
                     false),
        Field::check("cbEthernetSend200", text(287, "Send 200 OK instead 180/183 : "), false),
        Field::check("cbEthernetSend486", text(288, "Send 200 + BYE"), false),
        Field::combo("cbEthernetDialToVoip", {text(864, "None"), text(299, "European"), text(300, "Czech"),
                                              text(301, "Hungarian"), text(307, "English")})
            .caption("lbEthernetDialToneToVoip", 862, QStringLiteral("Dial tone to VoIP :")),
        listedNumber("edEthernetFirst", kNoLengthLimit, "lbEthernetFirst", 265, "First RTP port :", "E03", 0,
                     "8000", "VoIP settings - First RTP port\n")
            .required(),
        listedNumber("edEthernetLast", kNoLengthLimit, "lbEthernetLast", 266, "Second RTP port :", "E03", 1,
                     "8998", "VoIP settings - Last RTP port\n")
            .required(),
    };
    // The addresses: host and port share a register, read by the page.
    struct Address {
        const char* name;
        QByteArray EthernetRecord::*member;
    };
    const Address addresses[] = {
        {"edEthernetSipProxyIP", &EthernetRecord::sipProxyIpToGsm},
        {"edEthernetSipProxyGsm", &EthernetRecord::sipProxyGsmToIp},
        {"edEthernetSipRegister", &EthernetRecord::sipRegister},
        {"edEthernetNatFirewall", &EthernetRecord::natFirewall},
        {"edEthernetStunServer", &EthernetRecord::stunServer},
        {"edEthernetMgcp", &EthernetRecord::mgcpGateway},
    };
    for (const Address& a : addresses)
        fields.append(Field::edit(a.name, 15).filter(KeyFilter::Address).copies(ethernet(a.member)));
    // Codec rows: the number of blocks is listed first; the VAD (and G723's
    // bit rate) after it is read by the page.
    struct Codec {
        const char* key;
        int maximum;
        int initial;
        const char* line;
        qint32 EthernetRecord::*blocks;
        qint32 EthernetRecord::*vad;
    };
    // The order G711, G723, G729 is fixed by position: readListing and ethernetSave treat index 1
    // as G723, the one whose mode also carries the bit rate, and the row labels in buildControls
    // follow the same order.
    const Codec codecs[] = {
        {"E20", 12, 4, "VoIP settings - G711\n", &EthernetRecord::g711Blocks, &EthernetRecord::g711Vad},
        {"E23", 4, 1, "VoIP settings - G723\n", &EthernetRecord::g723Blocks, &EthernetRecord::g723Vad},
        {"E29", 10, 2, "VoIP settings - G729\n", &EthernetRecord::g729Blocks, &EthernetRecord::g729Vad},
    };
    for (int i = 0; i < 3; ++i) {
        const Codec& c = codecs[i];
        fields.append(Field::spin(indexed("seEthernetCodecs", i + 1), 1, c.maximum, c.initial)
                          .at(c.key, 0)
                          .fallback(QByteArray::number(c.initial))
                          .copies(ethernet(c.blocks))
                          .error(c.line));
        // The box gets no key because its value is the second item of the register, whose first
        // item belongs to the spin edit above.
        fields.append(Field::check(indexed("cbEthernetCodecs", i + 1), {}, false).copies(ethernet(c.vad)));
    }
    return fields;
}

} // namespace

// ethernetSaveFile depends on the page check having run, since it throws on a text that is no
// number; the two check flags ask for that check before the gateway and before the file.
const PageDescription kVoipPage{.topic = 31,
                                .labelStep = 13,
                                .dirtyIndex = DirtyVoip,
                                .mask = MaskVoip,
                                .buttonPrefix = "Ethernet",
                                .checkBeforeGate = true,
                                .checkBeforeFile = true,
                                .sectionLine = kAll,
                                .order = pageorder::voip};

VoipPage::VoipPage(PageHost& host, QWidget* parent) : ConfigPage(host, kVoipPage, parent)
{
    setObjectName(QStringLiteral("pEthernet"));
    // The order matters: the controls are built from the fields, the labels need the controls and
    // groups to exist, and the handlers come last so that filling the controls here does not set
    // them off.
    fields().add(voipFields());
    buildControls();
    applyLabels(host_.labels());
    connectHandlers();
}

// The field set creates its controls first, as children of the content widget; they are then
// fetched by name into members and placed in the group boxes. Controls that are not in the field
// table are created on the way, next to the place where they are laid out.
void VoipPage::buildControls()
{
    auto* content = new QWidget;
    fields().build(content);
    auto* column = new QVBoxLayout(content);
    PageFields& f = fields();

    seEthernetDay_ = f.get<SpinEdit>("seEthernetDay");
    edEthernetExpires_ = f.get<QLineEdit>("edEthernetExpires");
    edEthernetRegistration_ = f.get<QLineEdit>("edEthernetRegistration");
    edEthernetRequest_ = f.get<QLineEdit>("edEthernetRequest");
    edEthernetRegisterDomain_ = f.get<QLineEdit>("edEthernetRegisterDomain");
    edEthernetName_ = f.get<QLineEdit>("edEthernetName");
    edEthernetUser_ = f.get<QLineEdit>("edEthernetUser");
    edEthernetPassword_ = f.get<QLineEdit>("edEthernetPassword");
    // Only the display is masked. text() still returns the real password, which the command and
    // the checks need.
    edEthernetPassword_->setEchoMode(QLineEdit::Password);
    send180Box_ = f.get<QCheckBox>("cbEthernetSend180");
    send200Box_ = f.get<QCheckBox>("cbEthernetSend200");
    // The control's name speaks of 486, but its caption is "Send 200 + BYE" and it stands for bit
    // 8 of E08.
    sendByeBox_ = f.get<QCheckBox>("cbEthernetSend486");
    cbEthernetReplaceClip_ = f.get<QCheckBox>("cbEthernetReplaceClip");
    cbEthernetDialToVoip_ = f.get<QComboBox>("cbEthernetDialToVoip");
    edEthernetSipProxyIP_ = f.get<QLineEdit>("edEthernetSipProxyIP");
    edEthernetSipProxyGsm_ = f.get<QLineEdit>("edEthernetSipProxyGsm");
    edEthernetSipRegister_ = f.get<QLineEdit>("edEthernetSipRegister");
    edEthernetNatFirewall_ = f.get<QLineEdit>("edEthernetNatFirewall");
    edEthernetStunServer_ = f.get<QLineEdit>("edEthernetStunServer");
    edEthernetMgcp_ = f.get<QLineEdit>("edEthernetMgcp");
    edEthernetFirst_ = f.get<QLineEdit>("edEthernetFirst");
    edEthernetLast_ = f.get<QLineEdit>("edEthernetLast");
    for (int i = 0; i < 3; ++i) {
        seEthernetCodecs_[i] = f.get<SpinEdit>(indexed("seEthernetCodecs", i + 1));
        cbEthernetCodecs_[i] = f.get<QCheckBox>(indexed("cbEthernetCodecs", i + 1));
    }

    auto* groupBox12 = group("GroupBox12", content);
    auto* grid12 = new QGridLayout(groupBox12);
    lbEthernetMode_ = label("lbEthernetMode", groupBox12);
    modeNote_ = label("lbEthernetMode2", groupBox12);
    grid12->addWidget(lbEthernetMode_, 0, 0);
    grid12->addWidget(modeNote_, 0, 1, 1, 2);
    f.placeRows(grid12, {"seEthernetDay"}, 1);
    grid12->addWidget(label("Label1", groupBox12, QStringLiteral("( 0=off)")), 1, 2);
    column->addWidget(groupBox12);

    registrationBox_ = group("gbEthernet2", content);
    auto* grid2 = new QGridLayout(registrationBox_);
    f.placeRows(grid2, {"edEthernetExpires", "edEthernetRegistration"});
    grid2->addWidget(label("Label5", registrationBox_, QStringLiteral("[s]")), 0, 2);
    grid2->addWidget(label("Label86", registrationBox_, QStringLiteral("[s]")), 1, 2);
    // Rows 0 and 1 hold the two times with their "[s]" labels. The texts that follow have no unit,
    // so their edits span two columns.
    int row = 2;
    for (const char* name :
         {"edEthernetRegisterDomain", "edEthernetName", "edEthernetUser", "edEthernetPassword"}) {
        grid2->addWidget(f.captionLabel(name), row, 0);
        grid2->addWidget(f.control(name), row++, 1, 1, 2);
    }
    grid2->addWidget(cbEthernetReplaceClip_, row++, 0, 1, 3);
    column->addWidget(registrationBox_);

    addressesBox_ = group("gbEthernet3", content);
    auto* grid3 = new QGridLayout(addressesBox_);
    lbEthernetSipReg_ = label("lbEthernetSipReg", addressesBox_);
    lbEthernetMgcp_ = label("lbEthernetMgcp", addressesBox_);
    const char* const boxNames[] = {"cbEthernetDefault1", "cbEthernetDefault2", "cbEthernetDefault3",
                                    "cbEthernetDefault4"};
    const char* const portNames[] = {"edEthernetDefault1", "edEthernetDefault2", "edEthernetDefault3",
                                     "edEthernetDefault4"};
    // These port edits are not in the field table, so the key filter and the eight-bit handling
    // are installed by hand. Each starts with its box checked and its edit locked, the same state
    // cbEthernetDefaultClick produces for a default port; the handler is not connected yet and
    // could not set it.
    for (int i = 0; i < 4; ++i) {
        cbEthernetDefault_[i] = check(boxNames[i], addressesBox_, true);
        edEthernetDefault_[i] = edit(portNames[i], addressesBox_, QString::fromLatin1(kDefaultPorts[i]), 5);
        edEthernetDefault_[i]->setEnabled(false);
        installKeyFilter(edEthernetDefault_[i], KeyFilter::DigitsCopyPaste);
        holdEightBitEdit(edEthernetDefault_[i]);
    }
    sipAddressesButton_ = named<QPushButton>("BitBtn1", addressesBox_);
    sipAddressesButton_->setText(QStringLiteral("..."));
    // In a dialog, Qt would otherwise let the Enter key in one of the edits press this button.
    sipAddressesButton_->setAutoDefault(false);
    struct AddressRow {
        QWidget* caption;
        QLineEdit* address;
        int port; // -1: no port
    };
    // The last value of a row is the index of its port edit and check box. NAT firewall and MGCP
    // gateway have none, so their rows end after the address.
    const AddressRow rows[] = {
        {label("Label8", addressesBox_, QStringLiteral("SIP proxy ( IP->GSM ) : ")), edEthernetSipProxyIP_,
         0},
        {label("Label9", addressesBox_, QStringLiteral("SIP proxy ( GSM-> IP)")), edEthernetSipProxyGsm_, 1},
        {lbEthernetSipReg_, edEthernetSipRegister_, 2},
        {label("Label12", addressesBox_, QStringLiteral("NAT firewall :")), edEthernetNatFirewall_, -1},
        {label("Label13", addressesBox_, QStringLiteral("STUN server : ")), edEthernetStunServer_, 3},
        {lbEthernetMgcp_, edEthernetMgcp_, -1},
    };
    row = 0;
    for (const AddressRow& r : rows) {
        grid3->addWidget(r.caption, row, 0);
        grid3->addWidget(r.address, row, 1);
        if (r.port >= 0) {
            grid3->addWidget(edEthernetDefault_[r.port], row, 2);
            grid3->addWidget(cbEthernetDefault_[r.port], row, 3);
        }
        ++row;
    }
    grid3->addWidget(sipAddressesButton_, 0, 4);
    // The loop leaves row at 6, the first free row below the six addresses.
    f.placeRows(grid3, {"edEthernetRequest"}, row);
    grid3->addWidget(label("Label14", addressesBox_, QStringLiteral("[s]")), row, 2);
    grid3->addWidget(label("Label15", addressesBox_, QStringLiteral("(60 - 6553s)")), row, 3);
    column->addWidget(addressesBox_);

    sipProtocolBox_ = group("gbEthernet6", content);
    auto* grid6 = new QGridLayout(sipProtocolBox_);
    lbCalledNumberFrom_ = label("lbCalledNumberFrom", sipProtocolBox_);
    rbEthernetInvite_ = named<QRadioButton>("rbEthernetInvite", sipProtocolBox_);
    rbEthernetTo_ = named<QRadioButton>("rbEthernetTo", sipProtocolBox_);
    // Radio buttons with the same parent exclude each other, so checking one is enough to clear
    // the other, here and in showOptions.
    rbEthernetInvite_->setChecked(true);
    grid6->addWidget(send180Box_, 0, 0, 1, 3);
    grid6->addWidget(send200Box_, 1, 0, 1, 3);
    grid6->addWidget(sendByeBox_, 2, 0, 1, 3);
    grid6->addWidget(lbCalledNumberFrom_, 3, 0);
    grid6->addWidget(rbEthernetInvite_, 3, 1);
    grid6->addWidget(rbEthernetTo_, 3, 2);
    column->addWidget(sipProtocolBox_);

    dialToVoipGroup_ = group("GroupBox5", content);
    f.placeRows(new QGridLayout(dialToVoipGroup_), {"cbEthernetDialToVoip"});
    column->addWidget(dialToVoipGroup_);

    codecPriorityBox_ = group("gbEthernet4", content);
    auto* grid4 = new QGridLayout(codecPriorityBox_);
    const char* const priorityNames[] = {"cbEthernetPriority1", "cbEthernetPriority2", "cbEthernetPriority3",
                                         "cbEthernetPriority4"};
    const char* const priorityLabels[] = {"lbEthernetPriority1", "lbEthernetPriority2", "lbEthernetPriority3",
                                          "lbEthernetPriority4"};
    for (int slot = 0; slot < 4; ++slot) {
        // The first priority has to name a codec, so only the later slots offer "---". This shifts
        // their items by one: item 1 is G-711u in slot 0 but G-711a in slots 1 to 3. Code that
        // turns an item into a payload has to allow for it.
        QStringList items = kCodecs;
        if (slot > 0)
            items.prepend(QStringLiteral("---"));
        cbEthernetPriority_[slot] = combo(priorityNames[slot], codecPriorityBox_, items);
        lbEthernetPriority_[slot] = label(priorityLabels[slot], codecPriorityBox_);
        grid4->addWidget(lbEthernetPriority_[slot], slot, 0);
        grid4->addWidget(cbEthernetPriority_[slot], slot, 1);
    }
    column->addWidget(codecPriorityBox_);

    voiceBox_ = group("gbEthernet1", content);
    auto* grid1 = new QGridLayout(voiceBox_);
    f.placeRows(grid1, {"edEthernetFirst", "edEthernetLast"});
    lbEthernetRTP_ = label("lbEthernetRTP", voiceBox_);
    lbEthernetRTP_->setWordWrap(true);
    grid1->addWidget(lbEthernetRTP_, 2, 0, 1, 2);
    column->addWidget(voiceBox_);

    codecSettingsBox_ = group("gbEthernet5", content);
    auto* gridCodecs = new QGridLayout(codecSettingsBox_);
    lbEthernetNumber_ = label("lbEthernetNumber", codecSettingsBox_);
    lbEthernetBitrate_ = label("lbEthernetBitrate", codecSettingsBox_);
    gridCodecs->addWidget(lbEthernetNumber_, 0, 1);
    gridCodecs->addWidget(label("Label22", codecSettingsBox_, QStringLiteral("VAD")), 0, 2);
    const char* const codecLabels[][2] = {{"Label81", "G711"}, {"Label82", "G723"}, {"Label85", "G729"}};
    for (int i = 0; i < 3; ++i) {
        gridCodecs->addWidget(
            label(codecLabels[i][0], codecSettingsBox_, QString::fromLatin1(codecLabels[i][1])), i + 1, 0);
        gridCodecs->addWidget(seEthernetCodecs_[i], i + 1, 1);
        gridCodecs->addWidget(cbEthernetCodecs_[i], i + 1, 2);
    }
    // The order counts: index 0 is 6.3 kbps and index 1 is 5.3 kbps, and the save adds 2 to the
    // G723 mode for the second one.
    cbEthernetBitrate_ = combo("cbEthernetBitrate", codecSettingsBox_,
                               {QStringLiteral("6.3 kbps"), QStringLiteral("5.3 kbps")});
    gridCodecs->addWidget(lbEthernetBitrate_, 4, 0);
    gridCodecs->addWidget(cbEthernetBitrate_, 4, 1, 1, 2);
    column->addWidget(codecSettingsBox_);
    column->addStretch(1);

    placeScrolled(content);
}

void VoipPage::connectHandlers()
{
    // The signals differ in reach. toggled and textChanged also fire when code changes a control,
    // whereas activated fires only for a choice made by the operator, so setting a combo box from
    // a listing or a file does not come through here.
    auto dirty = [this] { markDirty(); };
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{rbEthernetInvite_, rbEthernetTo_})
        connect(b, &QAbstractButton::toggled, this, dirty);
    connect(cbEthernetBitrate_, &QComboBox::activated, this, dirty);

    // Required fields: the window colour again once they hold text.
    for (QLineEdit* e : edEthernetDefault_) {
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (!e->text().isEmpty())
                paintWindowColour(e);
            markDirty();
        });
    }
    // Each guard works on a member of its own, so the text accepted last in one edit can never be
    // put into another.
    installLimitGuard(edEthernetExpires_, kRegistrationLimit, previousExpiresText_);
    installLimitGuard(edEthernetRegistration_, kRegistrationLimit, previousRegistrationText_);
    installLimitGuard(edEthernetRequest_, kRequestLimit, previousRequestText_);
    // The two RTP ports have no limit guard while typing. They are judged on leaving, and the
    // filter keeps the text they had on entering so that a refused port can be replaced by it.
    edEthernetFirst_->installEventFilter(this);
    edEthernetLast_->installEventFilter(this);
    // The callback's result decides about the focus: true lets it go, false holds it in the edit.
    // The interval is corrected silently, so this one lets go in every case.
    watchLeaving(edEthernetRequest_, [this] {
        edEthernetRequestExit();
        return true;
    });
    watchLeaving(edEthernetFirst_,
                 [this] { return edEthernetPortExit(edEthernetFirst_, previousFirstPortText_); });
    watchLeaving(edEthernetLast_,
                 [this] { return edEthernetPortExit(edEthernetLast_, previousLastPortText_); });

    // The index is captured by value, since the loop variable is gone by the time the signals
    // arrive.
    for (int i = 0; i < 4; ++i) {
        connect(cbEthernetDefault_[i], &QCheckBox::toggled, this, [this, i] { cbEthernetDefaultClick(i); });
        connect(cbEthernetPriority_[i], &QComboBox::activated, this,
                [this, i] { cbEthernetPriorityChange(i); });
    }
    connect(sipAddressesButton_, &QPushButton::clicked, this, &VoipPage::bitBtn1Click);
}

// Keeps an edit from holding a number above the limit. Each change is either accepted and
// remembered or replaced by the text accepted last: with a limit of 65535, "6553" followed by a 6
// makes "65536" and goes back to "6553". The handler keeps a reference to lastAccepted, so the
// caller must pass something that lives as long as the page, such as a member.
void VoipPage::installLimitGuard(QLineEdit* edit, int limit, HeldText& lastAccepted)
{
    lastAccepted = heldText(edit);
    // Focus-in keeps the text the guard falls back to.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, limit, &lastAccepted] {
        const QString text = edit->text();
        if (!text.isEmpty())
            paintWindowColour(edit);
        markDirty();
        // An empty text passes, or the operator could not clear the edit to type a new number.
        // ethernetValid reports it if it stays empty.
        if (!text.isEmpty()) {
            bool isNumber = false;
            const qlonglong value = text.toLongLong(&isNumber);
            // A text too long for the conversion leaves isNumber false and is refused like one
            // above the limit.
            if (!isNumber || value > limit) {
                const int caret = edit->cursorPosition();
                // What the operator typed before stays the operator's.
                putBack(edit, lastAccepted);
                // The text put back may be shorter than the refused one, so the caret is held
                // within it: after "65536" with the caret at 5 it ends at 4 in "6553".
                edit->setCursorPosition(qMin(caret, int(lastAccepted.text.size())));
                return;
            }
        }
        // Only an accepted text, the empty one included, gets here and becomes the one to fall
        // back to.
        lastAccepted = heldText(edit);
    });
}

bool VoipPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only notes the text on entry and leaves the event itself to the base class. For the RTP
    // ports this is the sole source of the text that edEthernetPortExit restores.
    if (event->type() == QEvent::FocusIn) {
        if (watched == edEthernetExpires_)
            previousExpiresText_ = heldText(edEthernetExpires_);
        else if (watched == edEthernetRegistration_)
            previousRegistrationText_ = heldText(edEthernetRegistration_);
        else if (watched == edEthernetRequest_)
            previousRequestText_ = heldText(edEthernetRequest_);
        else if (watched == edEthernetFirst_)
            previousFirstPortText_ = edEthernetFirst_->text();
        else if (watched == edEthernetLast_)
            previousLastPortText_ = edEthernetLast_->text();
    }
    return ConfigPage::eventFilter(watched, event);
}

void VoipPage::applyLabels(const Labels& labels)
{
    // The helper is generic because labels, check boxes and radio buttons have setText but no
    // common base that declares it; group boxes need setTitle and so a helper of their own.
    auto set = [&](auto* control, int number, const char* builtIn) {
        control->setText(uiLabel(labels, number, QString::fromLatin1(builtIn)));
    };
    auto title = [&](QGroupBox* box, int number, const char* builtIn) {
        box->setTitle(uiLabel(labels, number, QString::fromLatin1(builtIn)));
    };
    title(dialToVoipGroup_, 863, "Tones generated to VoIP");
    set(lbEthernetMode_, 262, "Mode/protocol : ");
    set(modeNote_, 792, "(Set in 'ISDN parameters')");
    title(registrationBox_, 268, "SIP registration : ");
    title(addressesBox_, 274, "IP addresses : ");
    for (QCheckBox* box : cbEthernetDefault_)
        set(box, 276, "Use default port");
    set(lbEthernetMgcp_, 583, "MGCP gateway");
    set(lbEthernetRTP_, 267,
        "(1st RTP port must be higher than 1024 and 2nd port must be higher or equal by 10 than 1st port )");
    title(voiceBox_, 264, "Voice parameterss :");
    title(sipProtocolBox_, 285, "SIP protocol settings : ");
    set(lbEthernetSipReg_, 289, "SIP register : ");
    set(lbCalledNumberFrom_, 873, "Called number from :");
    set(rbEthernetInvite_, 874, "INVITE message");
    set(rbEthernetTo_, 875, "TO message");
    title(codecPriorityBox_, 750, "Codecs priority :");
    // The pattern's one "%d" takes the priority's number, literally.
    const QString pattern = uiLabel(labels, 751, QStringLiteral("Priority %d :"));
    // replace() changes the string it is called on, so each turn works on a fresh copy of the
    // pattern. A translated pattern without "%d" gives all four labels the same text.
    for (int n = 0; n < 4; ++n)
        lbEthernetPriority_[n]->setText(
            QString(pattern).replace(QLatin1String("%d"), QString::number(n + 1)));
    title(codecSettingsBox_, 282, "Codecs settings : ");
    set(lbEthernetNumber_, 283, "Number of blocks : ");
    set(lbEthernetBitrate_, 284, "G723 bit rate :");
    ConfigPage::applyLabels(labels);
}

// --- field editors ---------------------------------------------------------------

void VoipPage::cbEthernetDefaultClick(int port)
{
    // Runs for the operator's click and also when setDefaultBoxes changes the box. Checking it
    // writes the default port back and locks the edit; clearing it keeps the text and opens the
    // edit for another port.
    const bool useDefault = cbEthernetDefault_[port]->isChecked();
    edEthernetDefault_[port]->setEnabled(!useDefault);
    if (useDefault)
        edEthernetDefault_[port]->setText(QString::fromLatin1(kDefaultPorts[port]));
}

void VoipPage::cbEthernetPriorityChange(int slot)
{
    // Changing one slot may affect the others, so all four choices go to applyChoice together with
    // the slot just changed and the choices from before. The result is shown and then remembered
    // as the starting point of the next change. setCurrentIndex does not emit activated, so
    // showing the result does not start this method again.
    codecpriority::Items items;
    for (int i = 0; i < 4; ++i)
        items[i] = cbEthernetPriority_[i]->currentIndex();
    codecpriority::applyChoice(items, slot, priorityIndexes_);
    for (int i = 0; i < 4; ++i)
        cbEthernetPriority_[i]->setCurrentIndex(items[i]);
    priorityIndexes_ = items;
}

bool VoipPage::edEthernetPortExit(QLineEdit* edit, const QString& previousText)
{
    // Judges an RTP port when the focus leaves its edit. 8000 is accepted; 1023 is refused for its
    // range and 8001 for being odd. A text that is no number is replaced by the earlier one
    // without a message, and the focus may go.
    const std::optional<int> port = wholeNumber(bytesOf(edit));
    int refusal = 0;
    if (!port) {
        edit->setText(previousText);
        return true;
    }
    // The range is tested first, so a port that breaks both rules, such as 1023, gets the message
    // about the range.
    if (*port < kRestrictedPortMin || *port > kPortMax)
        refusal = kMsgPortRange;
    else if (*port % 2 != 0)
        refusal = kMsgPortOdd;
    if (refusal == 0)
        return true;
    // The earlier port is put back before the message appears, so the edit no longer shows the
    // refused value while the box is open.
    edit->setText(previousText);
    const Labels& labels = host_.labels();
    host_.msgBox(labels[refusal], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
    // The focus stays in the edit.
    return false;
}

void VoipPage::edEthernetRequestExit()
{
    // Only the lower end is enforced here, because a minimum cannot be judged while typing: the 6
    // of "600" would already be refused. An empty text or one such as "45" becomes 60; the upper
    // end is kept by the limit guard.
    const std::optional<int> interval = wholeNumber(bytesOf(edEthernetRequest_));
    if (edEthernetRequest_->text().isEmpty() || (interval && *interval < kMinRequestInterval))
        edEthernetRequest_->setText(QString::number(kMinRequestInterval));
}

void VoipPage::bitBtn1Click()
{
    // This is a reference to the record's own list, so the padding stays in the record even if
    // nothing is changed in the dialog. From then on ethernetSave sends a command for each of the
    // eight entries.
    QList<QByteArray>& addresses = host_.params().parametres.ethernet.sipProxyAddresses;
    while (addresses.size() < 8)
        addresses.append("0.0.0.0");
    SipAddressDialog& dialog = host_.sipAddressDialog();
    // The dialog belongs to the host, so it is given the current addresses each time before it is
    // shown.
    dialog.loadAddresses(addresses);
    host_.execDialog(dialog);
}

// --- gateway to page ---------------------------------------------------------------

bool VoipPage::ethernetLoad()
{
    // A failed listing returns before anything is touched, so page and record keep what they held.
    PageExchange exchange(host_);
    if (!exchange.listing("AT&VE\r\n", kAll))
        return false;
    const QByteArray answer = exchange.answer();
    readListing(answer);
    // Copies what the page now shows into the record, so that both agree after a load.
    ethernetSaveFile();
    return true;
}

void VoipPage::readListing(const QByteArray& answer)
{
    // The listing is read in several steps, and lines about unreadable values are reported in the
    // order of these steps: day and times first, then the options, the RTP ports and the codecs.
    fields().readListing(answer, errorSink(), {"E09", "E02"});

    edEthernetRegisterDomain_->setText(toUi(valueAfterKey("E81=", answer)));

    // The gateway never lists the SIP credentials: what the page and the
    // record held belonged to another load or file.
    edEthernetUser_->clear();
    edEthernetPassword_->clear();
    EthernetRecord& record = host_.params().parametres.ethernet;
    record.sipUser.clear();
    record.sipPassword.clear();

    readOptions(answer);
    readEndpoints(answer);
    edEthernetName_->setText(toUi(valueAfterKey("E82=", answer)));

    QList<QByteArray>& addresses = record.sipProxyAddresses;
    // The list is emptied first and then gets exactly eight entries, from E40 to E47, so the
    // position in the list is the last digit of the register. ethernetSave relies on this when it
    // builds the commands.
    addresses.clear();
    for (int i = 0; i < 8; ++i)
        addresses.append(valueAfterKey("E4" + QByteArray::number(i) + "=", answer));

    readCodecs(answer);

    fields().readListing(answer, errorSink(), {"E03"});

    struct CodecRow {
        const char* key;
        const char* vadLine;
    };
    const CodecRow codecRows[] = {
        {"E20", "VoIP settings - G711 VAD\n"},
        {"E23", "VoIP settings - G723 VAD\n"},
        {"E29", "VoIP settings - G729 VAD\n"},
    };
    for (int i = 0; i < 3; ++i) {
        const CodecRow& r = codecRows[i];
        fields().readListing(answer, errorSink(), {r.key});
        // The field table has just read item 0, the number of blocks; item 1 is the mode.
        const std::optional<int> mode = itemNumber(listAfterKey(r.key + QByteArray("="), answer, ','), 1);
        if (!mode) {
            // Without a readable mode the VAD is shown as off and the line is reported. For G723
            // the bit rate keeps its earlier choice.
            cbEthernetCodecs_[i]->setChecked(false);
            errorSink()(r.vadLine);
            continue;
        }
        // G723's mode also carries the bit rate: 2 for 5.3 kbps.
        if (i == 1) {
            // The G723 mode is a sum: 1 for VAD plus 2 for 5.3 kbps. So 3 shows VAD on at 5.3
            // kbps, 2 shows VAD off at 5.3 kbps, and 1 shows VAD on at 6.3 kbps.
            cbEthernetBitrate_->setCurrentIndex(*mode > 1 ? 1 : 0);
            cbEthernetCodecs_[i]->setChecked(*mode % 2 != 0);
        } else {
            cbEthernetCodecs_[i]->setChecked(*mode == 1);
        }
    }
}

void VoipPage::readOptions(const QByteArray& answer)
{
    // E08 lists the option bits and, on gateways that have it, the dial tone. One item alone
    // counts as dial tone 0, "None". A second item that is no number becomes -1, which fails the
    // range test below and is reported, leaving the choice as it was.
    const QList<QByteArray> e08 = listAfterKey("E08=", answer, ',');
    const std::optional<int> bits = itemNumber(e08, 0);
    // One item: a gateway without the dial tone to VoIP.
    const int dialTone = e08.size() >= 2 ? itemNumber(e08, 1).value_or(-1) : 0;
    // Unreadable bits are shown as 0: all boxes off and the called number taken from the INVITE
    // message. The condition below reports the line for this case too.
    showOptions(bits.value_or(0));
    if (bits && dialTone >= 0 && dialTone < cbEthernetDialToVoip_->count())
        cbEthernetDialToVoip_->setCurrentIndex(dialTone);
    else
        PageExchange(host_).appendError(kOptions);
}

void VoipPage::showOptions(int bits)
{
    // The counterpart of optionBits; the two must use the same values. Bits without a control here
    // are not kept anywhere, so the next save sends them as 0.
    send180Box_->setChecked(bits & 2);
    send200Box_->setChecked(bits & 4);
    sendByeBox_->setChecked(bits & 8);
    cbEthernetReplaceClip_->setChecked(bits & 16);
    (bits & 0x40 ? rbEthernetTo_ : rbEthernetInvite_)->setChecked(true);
}

void VoipPage::readEndpoints(const QByteArray& answer)
{
    // The gateway lists these registers without exception: a missing one
    // leaves its host and port as they were, a missing port is the default.
    const QByteArray hostKeys[] = {"E10=", "E11=", "E14=", "E17=", "E12="};
    QLineEdit* const hosts[] = {edEthernetSipProxyIP_, edEthernetSipProxyGsm_, edEthernetSipRegister_,
                                edEthernetStunServer_, edEthernetMgcp_};
    // The arrays run in parallel, and for the first four entries the index is also that of the
    // port edit and its default. The MGCP gateway stands last because it has no port to read; a
    // new entry with a port has to come before it.
    for (int i = 0; i < 5; ++i) {
        const QList<QByteArray> parts = listAfterKey(hostKeys[i], answer, ':');
        if (parts.isEmpty())
            continue;
        hosts[i]->setText(toUi(parts[0]));
        if (i < 4)
            edEthernetDefault_[i]->setText(parts.size() > 1 ? toUi(parts[1])
                                                            : QString::fromLatin1(kDefaultPorts[i]));
    }
    // The NAT firewall has no port either, and its value is taken whole rather than split at a
    // colon.
    edEthernetNatFirewall_->setText(toUi(valueAfterKey("E16=", answer)));
    // Has to follow the ports, since the boxes are derived from the port texts just set.
    setDefaultBoxes();
}

void VoipPage::setDefaultBoxes()
{
    for (int i = 0; i < 4; ++i) {
        // Whether a port is the default is not stored anywhere; it follows from the text. "5060"
        // checks the box of port 0, and "5061" clears it. The comparison is by text, so "05060"
        // does not count as the default.
        const bool isDefault = bytesOf(edEthernetDefault_[i]) == kDefaultPorts[i];
        cbEthernetDefault_[i]->setChecked(isDefault);
        // Set directly as well, because toggled is emitted only when the box really changes; a box
        // that already had the right state would leave its edit untouched.
        edEthernetDefault_[i]->setEnabled(!isDefault);
    }
}

void VoipPage::readCodecs(const QByteArray& answer)
{
    std::array<qint32, 4>& payloads = host_.params().parametres.ethernet.codecPriority;
    // All slots start as -1, so those the listing does not fill do not keep payloads from an
    // earlier load. "E01=8,0" gives 8, 0, -1, -1.
    payloads.fill(-1);
    const QList<QByteArray> e01 = listAfterKey("E01=", answer, ',');
    for (int i = 0; i < 4 && i < e01.size(); ++i) {
        const std::optional<int> payload = wholeNumber(e01[i]);
        // The first item that is no number ends the list; what follows it is not taken over, so no
        // priority moves up past a gap.
        if (!payload)
            break;
        payloads[i] = *payload;
    }
    showCodecPriority(payloads);
}

void VoipPage::showCodecPriority(const std::array<qint32, 4>& payloads)
{
    // A payload for which the slot has no item leaves the choice as it is.
    for (int slot = 0; slot < 4; ++slot)
        if (const std::optional<int> item = codecpriority::itemOfPayload(slot, payloads[slot]))
            cbEthernetPriority_[slot]->setCurrentIndex(*item);
    // The remembered choices must match what is now shown, or the next change by the operator
    // would be worked out from outdated ones.
    for (int slot = 0; slot < 4; ++slot)
        priorityIndexes_[slot] = cbEthernetPriority_[slot]->currentIndex();
}

// --- page to gateway -----------------------------------------------------------------

int VoipPage::optionBits() const
{
    // Each control adds its own bit, so the sum never carries: 180 ringing, 200 OK and the TO
    // message give 2 + 4 + 64 = 70. The result goes into E08 and, unchanged, into the record's
    // sipFlags.
    return (send180Box_->isChecked() ? 2 : 0) + (send200Box_->isChecked() ? 4 : 0) +
           (sendByeBox_->isChecked() ? 8 : 0) + (cbEthernetReplaceClip_->isChecked() ? 16 : 0) +
           (rbEthernetTo_->isChecked() ? 0x40 : 0);
}

QByteArray VoipPage::codecCommand() const
{
    QList<QByteArray> numbers;
    for (int slot = 0; slot < 4; ++slot) {
        const QComboBox* combo = cbEthernetPriority_[slot];
        // Item 0 is a real codec in the first slot but "---" in the others, hence the different
        // tests.
        const bool chosen = slot == 0 ? combo->currentIndex() >= 0 : combo->currentIndex() > 0;
        const std::optional<int> payload = chosen ? payloadInText(combo->currentText()) : std::nullopt;
        // The list ends at the first slot without a codec, even if a later one has a choice:
        // G-729, G-711a, "---", G-723 gives "AT%E01=18,8".
        if (!payload)
            break;
        numbers.append(QByteArray::number(*payload));
    }
    return "AT%E01=" + numbers.join(',') + "\r\n";
}

// The one list of address registers, used for the check, for the unsendable values and for
// sending, so an entry added here takes part in all of them. It holds the edits and not their
// texts, which are read at the time of use. A port of -1 means that the command carries the host
// alone.
QList<VoipPage::Endpoint> VoipPage::endpoints() const
{
    // Two of the gateway's lines differ for a command not written whole.
    return {
        {"E10", edEthernetSipProxyIP_, 0, "VoIP settings - SIP proxy(IP -> GSM)\n",
         "VoIP settings - SIP proxy (IP -> GSM)\n"},
        {"E11", edEthernetSipProxyGsm_, 1, "VoIP settings - SIP proxy(GSM -> IP)\n", {}},
        {"E14", edEthernetSipRegister_, 2, "VoIP settings - SIP register\n", {}},
        {"E16", edEthernetNatFirewall_, -1, "VoIP settings - NAT firewall\n", {}},
        {"E17", edEthernetStunServer_, 3, "VoIP settings - STUN server\n", "VoIP settings - STUN  server\n"},
        {"E12", edEthernetMgcp_, -1, "VoIP settings - MGCP gateway\n", {}},
    };
}

QByteArray VoipPage::endpointCommand(const Endpoint& e) const
{
    // Gives "AT%E10=" with the host, ":5060" and the line end. ethernetGateValid measures this
    // same command, so its length check agrees with what ethernetSave sends.
    QByteArray value = bytesOf(e.host);
    if (e.port >= 0)
        value += ":" + bytesOf(edEthernetDefault_[e.port]);
    return QByteArray("AT%") + e.reg + "=" + value + "\r\n";
}

QByteArray VoipPage::credentialsCommand() const
{
    // The "/" divides the two values, so the user name must not contain one while the password
    // may. The frame takes 10 characters, which leaves 53 of the 63 for both together.
    return "AT%E80=" + bytesOf(edEthernetUser_) + "/" + bytesOf(edEthernetPassword_) + "\r\n";
}

QList<QByteArray> VoipPage::unsendableValues() const
{
    // Starts from the lines of the base page and adds one for each value of this page whose
    // characters do not fit its command. A colon matters only for the hosts, where it would be
    // taken for the start of the port.
    QList<QByteArray> lines = ConfigPage::unsendableValues();
    for (const Endpoint& e : endpoints())
        refuseUnfit(lines, fitsCommand(bytesOf(e.host), ",:"), e.line);
    refuseUnfit(lines,
                fitsCommand(bytesOf(edEthernetUser_), "/,") && fitsCommand(bytesOf(edEthernetPassword_), ","),
                kUserPassword);
    refuseUnfit(lines, fitsCommand(bytesOf(edEthernetRegisterDomain_), ""), kDomain);
    refuseUnfit(lines, fitsCommand(bytesOf(edEthernetName_), ""), kName);
    // The additional addresses have no control on this page, so they are read from the record.
    for (const QByteArray& address : host_.params().parametres.ethernet.sipProxyAddresses)
        refuseUnfit(lines, fitsCommand(address, ","), kAddresses);
    return lines;
}

bool VoipPage::ethernetSave()
{
    // Sends the registers one after the other. A value that is refused or a command that fails is
    // reported through the exchange and does not stop the rest, and the method returns true in
    // either case, so the reported lines are what tells of a failure.
    PageExchange exchange(host_);
    // A value that cannot go into its command whole is reported, not sent.
    auto fits = [&](const QByteArray& command, const QByteArray& value, QByteArrayView separators,
                    const QByteArray& line) {
        // Both conditions are needed: the characters of the value and the length of the whole
        // command. "AT%E82=" and the line end take 9 characters, so a name could have up to 54.
        if (fitsCommand(value, separators) && command.size() <= kCommandRoom)
            return true;
        exchange.appendError(line);
        return false;
    };

    const QByteArray dayLine = "VoIP settings - Day of deleting statistics\n";
    // The first line of the pair is reported for a command that was not written whole, the second
    // for one that was not answered with "OK".
    exchange.send("AT%E09=" + QByteArray::number(seEthernetDay_->value()) + "\r\n", {dayLine, dayLine});

    // Older firmware knows no dial tone to VoIP: unanswered "OK", the bits
    // go again alone.
    const QByteArray bits = QByteArray::number(optionBits());
    // The second line is left empty because a missing "OK" is expected from older firmware and is
    // not yet an error; only the shorter command below reports it.
    exchange.send("AT%E08=" + bits + "," + QByteArray::number(cbEthernetDialToVoip_->currentIndex()) + "\r\n",
                  {kOptionsAndDialTone, {}});
    if (!isOkAnswer(exchange.answer()))
        exchange.send("AT%E08=" + bits + "\r\n", {kOptionsAndDialTone, kOptions});

    for (const Endpoint& e : endpoints()) {
        const QByteArray host = bytesOf(e.host);
        // An empty host sends nothing, so the gateway keeps the address it has. Clearing the edit
        // does not clear the register.
        if (host.isEmpty())
            continue;
        const QByteArray port = e.port >= 0 ? bytesOf(edEthernetDefault_[e.port]) : QByteArray();
        const QByteArray command = endpointCommand(e);
        // The command puts the port after a colon, so an empty or non-numeric port would spoil the
        // value. Registers without a port skip that part of the test.
        if (!fitsCommand(host, ",:") || (e.port >= 0 && (port.isEmpty() || !isAllDigits(port))) ||
            command.size() > kCommandRoom) {
            exchange.appendError(e.line);
            continue;
        }
        exchange.send(command, {e.writeLine.isEmpty() ? e.line : e.writeLine, e.line});
    }

    // The order is that of the items in E02, as the field table reads them: expiry, repeated
    // attempt, STUN interval, for example "600,10,600".
    const QByteArray times = bytesOf(edEthernetExpires_) + "," + bytesOf(edEthernetRegistration_) + "," +
                             bytesOf(edEthernetRequest_);
    const QByteArray timesLine =
        "VoIP settings - Registration expires, reatempt registration, STUN server request\n";
    // The commas are taken out of a copy so that one test covers the digits of all three values,
    // while times itself stays as it has to be sent.
    if (isAllDigits(QByteArray(times).replace(',', "")))
        exchange.send("AT%E02=" + times + "\r\n", {timesLine, timesLine});
    else
        exchange.appendError(timesLine);

    sendCredentials(exchange);
    const QByteArray domain = bytesOf(edEthernetRegisterDomain_);
    const QByteArray domainCommand = "AT%E81=" + domain + "\r\n";
    if (fits(domainCommand, domain, "", kDomain))
        exchange.send(domainCommand, {kDomain, kDomain});

    const QByteArray name = bytesOf(edEthernetName_);
    if (fits("AT%E82=" + name + "\r\n", name, "", kName))
        exchange.retried("AT%E82=" + name + "\r\n", kName);
    exchange.retried(codecCommand(), "VoIP settings - Codecs priority\n");
    // The first port goes before the last, matching items 0 and 1 of E03 in the field table.
    const QByteArray ports = bytesOf(edEthernetFirst_) + "," + bytesOf(edEthernetLast_);
    const QByteArray portsLine = "VoIP settings - First RTP port, last RTP port\n";
    if (isAllDigits(QByteArray(ports).replace(',', "")))
        exchange.retried("AT%E03=" + ports + "\r\n", portsLine);
    else
        exchange.appendError(portsLine);

    // The codec settings go out without a progress line of their own.
    auto codecSetting = [&](const char* reg, int blocks, int mode, const QByteArray& line) {
        exchange.send(QByteArray("AT%") + reg + "=" + QByteArray::number(blocks) + "," +
                          QByteArray::number(mode) + "\r\n",
                      {line, line}, PageExchange::Progress::Hidden);
    };
    codecSetting("E20", seEthernetCodecs_[0]->value(), cbEthernetCodecs_[0]->isChecked() ? 1 : 0,
                 "Ethernet settings - Codec settings G711\n");
    // Builds the mode that readListing takes apart: VAD adds 1 and the second bit rate adds 2, so
    // VAD at 5.3 kbps is sent as 3.
    codecSetting("E23", seEthernetCodecs_[1]->value(),
                 (cbEthernetCodecs_[1]->isChecked() ? 1 : 0) +
                     (cbEthernetBitrate_->currentIndex() != 0 ? 2 : 0),
                 "Ethernet settings - Codec settings G723\n");
    codecSetting("E29", seEthernetCodecs_[2]->value(), cbEthernetCodecs_[2]->isChecked() ? 1 : 0,
                 "Ethernet settings - Codec settings G729\n");

    const QList<QByteArray> addresses = host_.params().parametres.ethernet.sipProxyAddresses;
    // The position in the list becomes the last digit of the register. Only as many commands go
    // out as the record has entries, and registers beyond them stay as they are.
    for (int i = 0; i < addresses.size(); ++i) {
        const QByteArray command = "AT%E4" + QByteArray::number(i) + "=" + addresses[i] + "\r\n";
        if (fits(command, addresses[i], ",", kAddresses))
            exchange.retried(command, kAddresses);
    }

    // The record is updated only after the last command, and from the controls, whether or not the
    // gateway accepted each value.
    ethernetSaveFile();
    return true;
}

bool VoipPage::sendCredentials(PageExchange& exchange)
{
    const QByteArray user = bytesOf(edEthernetUser_);
    const QByteArray password = bytesOf(edEthernetPassword_);
    // After a load both edits are empty because the gateway does not list the credentials. Sending
    // nothing here keeps such a page from wiping what the gateway holds.
    if (user.isEmpty() && password.isEmpty())
        return true;
    // One half without the other is not sent; the two cases have separate lines so that the
    // operator learns which one is missing.
    if (user.isEmpty()) {
        exchange.appendError("VoIP settings - Username, password (Username is missing)\n");
        return false;
    }
    if (password.isEmpty()) {
        exchange.appendError("VoIP settings - Username, password (Password is missing)\n");
        return false;
    }
    const QByteArray command = credentialsCommand();
    if (!fitsCommand(user, "/,") || !fitsCommand(password, ",") || command.size() > kCommandRoom) {
        exchange.appendError(kUserPassword);
        return false;
    }
    // The LOG masks the value of this register, in the command and in the
    // gateway's echo of it.
    return exchange.send(command, {kUserPassword, kUserPassword});
}

// --- check ------------------------------------------------------------------------------

bool VoipPage::checkCommandText(QLineEdit* edit, const QByteArray& separators)
{
    // Looks for characters that would break the value's place in a command or file. The first kind
    // of problem found picks the label text; the edit is then painted red and the text is added to
    // the list of problems.
    int problem = 0;
    switch (commandTextProblem(bytesOf(edit), separators)) {
    case CommandTextProblem::None:
        return true;
    case CommandTextProblem::ControlCharacter:
        problem = pagelabel::ControlCharacter;
        break;
    case CommandTextProblem::Separator:
        problem = pagelabel::ValueSeparator;
        break;
    }
    paintRed(edit);
    addCheckProblem(host_.labels()[problem] + "\n");
    return false;
}

bool VoipPage::checkRoom(const QByteArray& command, std::initializer_list<QLineEdit*> edits)
{
    if (command.size() <= kCommandRoom)
        return true;
    // All edits that make up the command are marked, because shortening any one of them can make
    // it fit. For the credentials that is both the user name and the password.
    for (QLineEdit* edit : edits)
        paintRed(edit);
    addCheckProblem(host_.labels()[pagelabel::TooLongForCommand] + "\n");
    return false;
}

bool VoipPage::ethernetValid()
{
    // Starts a new list of problems. The checks below are joined with "&=" and not "&&", so every
    // one runs and all faulty edits are marked in a single pass.
    clearCheckProblems();
    bool valid = true;
    // These three times, the four ports and the two RTP ports are the nine edits that
    // ethernetSaveFile turns into numbers. An edit added there has to be added here as well, or
    // its text could stop the copy.
    QList<QLineEdit*> required = {edEthernetExpires_, edEthernetRegistration_, edEthernetRequest_};
    for (QLineEdit* e : edEthernetDefault_)
        required.append(e);
    required << edEthernetFirst_ << edEthernetLast_;
    for (QLineEdit* e : required) {
        // A text that is no number (from a file) cannot be copied or sent.
        if (e->text().isEmpty() || !wholeNumber(bytesOf(e))) {
            paintRed(e);
            valid = false;
        }
    }

    // Texts that go into the file and the commands: nothing that ends a line
    // or shifts the values after it.
    valid &= checkCommandText(edEthernetUser_, ",");
    valid &= checkCommandText(edEthernetPassword_, ",");
    valid &= checkCommandText(edEthernetRegisterDomain_, "");
    valid &= checkCommandText(edEthernetName_, "");
    for (QLineEdit* address : {edEthernetSipProxyIP_, edEthernetSipProxyGsm_, edEthernetSipRegister_,
                               edEthernetNatFirewall_, edEthernetStunServer_, edEthernetMgcp_})
        valid &= checkCommandText(address, ",:");
    return valid;
}

// Does not clear the list of problems, so its findings join those of an ethernetValid that ran
// before it.
bool VoipPage::ethernetGateValid()
{
    // Only the commands need these: room in their 63 characters, and no "/"
    // in the user name, which the command puts between it and the password.
    bool valid = checkCommandText(edEthernetUser_, "/");
    valid &= checkRoom(credentialsCommand(), {edEthernetUser_, edEthernetPassword_});
    valid &= checkRoom("AT%E81=" + bytesOf(edEthernetRegisterDomain_) + "\r\n", {edEthernetRegisterDomain_});
    valid &= checkRoom("AT%E82=" + bytesOf(edEthernetName_) + "\r\n", {edEthernetName_});
    // An empty host needs no exception: its command is short enough to pass, and ethernetSave does
    // not send it.
    for (const Endpoint& e : endpoints())
        valid &= checkRoom(endpointCommand(e), {e.host});
    return valid;
}

// --- page and record ------------------------------------------------------------------

void VoipPage::mapCodecPriority(int slot, int itemOffset, const QComboBox* combo)
{
    const int item = combo->currentIndex();
    if (item < 0)
        return;
    // The offset evens out the "---" item that the first slot lacks, so that the same codec leads
    // to the same place in the table of payloads whichever slot it was chosen in.
    const int position = item + itemOffset;
    // A position beyond the table leaves the record's entry as it was, just as a combo box without
    // a choice does above.
    if (position < int(codecpriority::payloads.size()))
        host_.params().parametres.ethernet.codecPriority[slot] = codecpriority::payloads[position];
}

void VoipPage::ethernetSaveFile()
{
    // A text that is no number stops the copy before the record changes.
    const qint32 numbers[] = {
        numberOf(edEthernetExpires_),    numberOf(edEthernetRegistration_), numberOf(edEthernetFirst_),
        numberOf(edEthernetLast_),       numberOf(edEthernetRequest_),      numberOf(edEthernetDefault_[0]),
        numberOf(edEthernetDefault_[1]), numberOf(edEthernetDefault_[2]),   numberOf(edEthernetDefault_[3])};
    // Copies the fields whose table entry names a record member. The numbers, options and codec
    // choices below have none and are written by hand.
    fields().pageToRecord(host_.params());
    EthernetRecord& e = host_.params().parametres.ethernet;
    // The targets stand in the same order as the numbers above and are paired by index alone. A
    // new value has to go to the same place in both lists, and the count in the loop has to grow
    // with them.
    qint32* const targets[] = {&e.registrationExpires, &e.registrationRetry,   &e.firstRtpPort,
                               &e.lastRtpPort,         &e.stunRequestInterval, &e.sipProxyIpToGsmPort,
                               &e.sipProxyGsmToIpPort, &e.sipRegisterPort,     &e.stunServerPort};
    for (int i = 0; i < 9; ++i)
        *targets[i] = numbers[i];
    // The same bits as in the E08 command, so ethernetLoadFile can hand them straight to
    // showOptions.
    e.sipFlags = optionBits();
    for (int slot = 0; slot < 4; ++slot)
        mapCodecPriority(slot, codecpriority::offsetOf(slot), cbEthernetPriority_[slot]);
    e.g723LowRate = cbEthernetBitrate_->currentIndex();
    e.dialToneToVoip = cbEthernetDialToVoip_->currentIndex();
}

void VoipPage::ethernetLoadFile()
{
    // The way back from record to page, in the same two parts as ethernetSaveFile: first the
    // fields of the table, then the values handled by hand.
    fields().recordToPage(host_.params());
    const EthernetRecord& e = host_.params().parametres.ethernet;
    const std::pair<QLineEdit*, qint32> numbers[] = {{edEthernetExpires_, e.registrationExpires},
                                                     {edEthernetRegistration_, e.registrationRetry},
                                                     {edEthernetFirst_, e.firstRtpPort},
                                                     {edEthernetLast_, e.lastRtpPort},
                                                     {edEthernetRequest_, e.stunRequestInterval},
                                                     {edEthernetDefault_[0], e.sipProxyIpToGsmPort},
                                                     {edEthernetDefault_[1], e.sipProxyGsmToIpPort},
                                                     {edEthernetDefault_[2], e.sipRegisterPort},
                                                     {edEthernetDefault_[3], e.stunServerPort}};
    // Setting a text runs the limit guards as typing does. An expiry of 70000 in the record is
    // therefore not shown; the text accepted before it stays.
    for (const auto& [edit, value] : numbers)
        edit->setText(QString::number(value));
    // Comes after the ports, since each box is worked out by comparing the port now shown with its
    // default.
    setDefaultBoxes();
    showOptions(e.sipFlags);
    showCodecPriority(e.codecPriority);
    // A value the list does not hold leaves the choice as it is.
    if (e.g723LowRate >= 0 && e.g723LowRate < cbEthernetBitrate_->count())
        cbEthernetBitrate_->setCurrentIndex(e.g723LowRate);
    if (e.dialToneToVoip >= 0 && e.dialToneToVoip < cbEthernetDialToVoip_->count())
        cbEthernetDialToVoip_->setCurrentIndex(e.dialToneToVoip);
}

} // namespace rz
