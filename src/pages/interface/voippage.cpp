#include "pages/interface/voippage.h"

#include "link/commlog.h"
#include "link/link.h"
#include "link/parsers.h"
#include "pages/interface/commandtext.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pagecontrols.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "pages/interface/systemregisters.h"
#include "pages/valuedialogs/sipaddressdialog.h"
#include "params/paramstate.h"
#include "params/replyitems.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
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

// The gateway takes commands of at most 63 characters, line end included.
constexpr int kCommandRoom = 63;

constexpr int kRestrictedPortMin = 1024;
constexpr int kPortMax = 65534;
constexpr int kMinRequestInterval = 60;
constexpr int kRegistrationLimit = 65535;
constexpr int kRequestLimit = 6553;

constexpr int kMsgPortRange = 776;
constexpr int kMsgPortOdd = 775;

const std::array<QByteArray, 4> kDefaultPorts = {"5060", "5060", "5060", "3478"};
const QStringList kCodecs = {QStringLiteral("G-711a (8)"), QStringLiteral("G-711u (0)"),
                             QStringLiteral("G-729 (18)"), QStringLiteral("G-723 (4)")};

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

std::optional<int> itemNumber(const QList<QByteArray>& items, int index)
{
    return index < items.size() ? wholeNumber(items[index]) : std::nullopt;
}

// The payload number in a codec item's text: a word, a blank, "(" and the number.
std::optional<int> payloadInText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\S+ \\((-?\\d+)\\)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

} // namespace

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
    buildControls();
    applyLabels(host_.labels());
    connectHandlers();
}

void VoipPage::buildControls()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    auto* groupBox12 = group("GroupBox12", content);
    auto* grid12 = new QGridLayout(groupBox12);
    lbEthernetMode_ = label("lbEthernetMode", groupBox12);
    lbEthernetMode2_ = label("lbEthernetMode2", groupBox12);
    lbEthernetDay_ = label("lbEthernetDay", groupBox12);
    seEthernetDay_ = spin("seEthernetDay", groupBox12, 0, 31, 0);
    grid12->addWidget(lbEthernetMode_, 0, 0);
    grid12->addWidget(lbEthernetMode2_, 0, 1, 1, 2);
    grid12->addWidget(lbEthernetDay_, 1, 0);
    grid12->addWidget(seEthernetDay_, 1, 1);
    grid12->addWidget(label("Label1", groupBox12, QStringLiteral("( 0=off)")), 1, 2);
    column->addWidget(groupBox12);

    gbEthernet2_ = group("gbEthernet2", content);
    auto* grid2 = new QGridLayout(gbEthernet2_);
    lbEthernetExpires_ = label("lbEthernetExpires", gbEthernet2_);
    edEthernetExpires_ = edit("edEthernetExpires", gbEthernet2_, QStringLiteral("600"), 5);
    lbEthernetRegitration_ = label("lbEthernetRegitration", gbEthernet2_);
    edEthernetRegistration_ = edit("edEthernetRegistration", gbEthernet2_, QStringLiteral("10"), 5);
    lbEthernetRegisterDomain_ = label("lbEthernetRegisterDomain", gbEthernet2_);
    edEthernetRegisterDomain_ = edit("edEthernetRegisterDomain", gbEthernet2_);
    lbEthernetName_ = label("lbEthernetName", gbEthernet2_);
    edEthernetName_ = edit("edEthernetName", gbEthernet2_, QString(), 15);
    lbEthernetUser_ = label("lbEthernetUser", gbEthernet2_);
    edEthernetUser_ = edit("edEthernetUser", gbEthernet2_);
    lbEthernetPassword_ = label("lbEthernetPassword", gbEthernet2_);
    edEthernetPassword_ = edit("edEthernetPassword", gbEthernet2_);
    edEthernetPassword_->setEchoMode(QLineEdit::Password);
    cbEthernetReplaceClip_ = check("cbEthernetReplaceClip", gbEthernet2_);
    int row = 0;
    grid2->addWidget(lbEthernetExpires_, row, 0);
    grid2->addWidget(edEthernetExpires_, row, 1);
    grid2->addWidget(label("Label5", gbEthernet2_, QStringLiteral("[s]")), row++, 2);
    grid2->addWidget(lbEthernetRegitration_, row, 0);
    grid2->addWidget(edEthernetRegistration_, row, 1);
    grid2->addWidget(label("Label86", gbEthernet2_, QStringLiteral("[s]")), row++, 2);
    grid2->addWidget(lbEthernetRegisterDomain_, row, 0);
    grid2->addWidget(edEthernetRegisterDomain_, row++, 1, 1, 2);
    grid2->addWidget(lbEthernetName_, row, 0);
    grid2->addWidget(edEthernetName_, row++, 1, 1, 2);
    grid2->addWidget(lbEthernetUser_, row, 0);
    grid2->addWidget(edEthernetUser_, row++, 1, 1, 2);
    grid2->addWidget(lbEthernetPassword_, row, 0);
    grid2->addWidget(edEthernetPassword_, row++, 1, 1, 2);
    grid2->addWidget(cbEthernetReplaceClip_, row++, 0, 1, 3);
    column->addWidget(gbEthernet2_);

    gbEthernet3_ = group("gbEthernet3", content);
    auto* grid3 = new QGridLayout(gbEthernet3_);
    edEthernetSipProxyIP_ = edit("edEthernetSipProxyIP", gbEthernet3_, QString(), 15);
    edEthernetSipProxyGsm_ = edit("edEthernetSipProxyGsm", gbEthernet3_, QString(), 15);
    edEthernetSipRegister_ = edit("edEthernetSipRegister", gbEthernet3_, QString(), 15);
    edEthernetNatFirewall_ = edit("edEthernetNatFirewall", gbEthernet3_, QString(), 15);
    edEthernetStunServer_ = edit("edEthernetStunServer", gbEthernet3_, QString(), 15);
    edEthernetMgcp_ = edit("edEthernetMgcp", gbEthernet3_, QString(), 15);
    lbEthernetSipReg_ = label("lbEthernetSipReg", gbEthernet3_);
    lbEthernetRequest_ = label("lbEthernetRequest", gbEthernet3_);
    lbEthernetMgcp_ = label("lbEthernetMgcp", gbEthernet3_);
    edEthernetRequest_ = edit("edEthernetRequest", gbEthernet3_, QStringLiteral("600"), 4);
    const char* const boxNames[] = {"cbEthernetDefault1", "cbEthernetDefault2", "cbEthernetDefault3",
                                    "cbEthernetDefault4"};
    const char* const portNames[] = {"edEthernetDefault1", "edEthernetDefault2", "edEthernetDefault3",
                                     "edEthernetDefault4"};
    for (int i = 0; i < 4; ++i) {
        cbEthernetDefault_[i] = check(boxNames[i], gbEthernet3_, true);
        edEthernetDefault_[i] = edit(portNames[i], gbEthernet3_, QString::fromLatin1(kDefaultPorts[i]), 5);
        edEthernetDefault_[i]->setEnabled(false);
    }
    BitBtn1_ = named<QPushButton>("BitBtn1", gbEthernet3_);
    BitBtn1_->setText(QStringLiteral("..."));
    BitBtn1_->setAutoDefault(false);
    struct AddressRow {
        QWidget* caption;
        QLineEdit* address;
        int port; // -1: no port
    };
    const AddressRow rows[] = {
        {label("Label8", gbEthernet3_, QStringLiteral("SIP proxy ( IP->GSM ) : ")), edEthernetSipProxyIP_, 0},
        {label("Label9", gbEthernet3_, QStringLiteral("SIP proxy ( GSM-> IP)")), edEthernetSipProxyGsm_, 1},
        {lbEthernetSipReg_, edEthernetSipRegister_, 2},
        {label("Label12", gbEthernet3_, QStringLiteral("NAT firewall :")), edEthernetNatFirewall_, -1},
        {label("Label13", gbEthernet3_, QStringLiteral("STUN server : ")), edEthernetStunServer_, 3},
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
    grid3->addWidget(BitBtn1_, 0, 4);
    grid3->addWidget(lbEthernetRequest_, row, 0);
    grid3->addWidget(edEthernetRequest_, row, 1);
    grid3->addWidget(label("Label14", gbEthernet3_, QStringLiteral("[s]")), row, 2);
    grid3->addWidget(label("Label15", gbEthernet3_, QStringLiteral("(60 - 6553s)")), row, 3);
    column->addWidget(gbEthernet3_);

    gbEthernet6_ = group("gbEthernet6", content);
    auto* grid6 = new QGridLayout(gbEthernet6_);
    cbEthernetSend180_ = check("cbEthernetSend180", gbEthernet6_);
    cbEthernetSend200_ = check("cbEthernetSend200", gbEthernet6_);
    cbEthernetSend486_ = check("cbEthernetSend486", gbEthernet6_);
    lbCalledNumberFrom_ = label("lbCalledNumberFrom", gbEthernet6_);
    rbEthernetInvite_ = named<QRadioButton>("rbEthernetInvite", gbEthernet6_);
    rbEthernetTo_ = named<QRadioButton>("rbEthernetTo", gbEthernet6_);
    rbEthernetInvite_->setChecked(true);
    grid6->addWidget(cbEthernetSend180_, 0, 0, 1, 3);
    grid6->addWidget(cbEthernetSend200_, 1, 0, 1, 3);
    grid6->addWidget(cbEthernetSend486_, 2, 0, 1, 3);
    grid6->addWidget(lbCalledNumberFrom_, 3, 0);
    grid6->addWidget(rbEthernetInvite_, 3, 1);
    grid6->addWidget(rbEthernetTo_, 3, 2);
    column->addWidget(gbEthernet6_);

    GroupBox5_ = group("GroupBox5", content);
    auto* grid5 = new QGridLayout(GroupBox5_);
    lbEthernetDialToneToVoip_ = label("lbEthernetDialToneToVoip", GroupBox5_);
    cbEthernetDialToVoip_ = combo("cbEthernetDialToVoip", GroupBox5_, QStringList(5, QString()));
    grid5->addWidget(lbEthernetDialToneToVoip_, 0, 0);
    grid5->addWidget(cbEthernetDialToVoip_, 0, 1);
    column->addWidget(GroupBox5_);

    gbEthernet4_ = group("gbEthernet4", content);
    auto* grid4 = new QGridLayout(gbEthernet4_);
    const char* const priorityNames[] = {"cbEthernetPriority1", "cbEthernetPriority2", "cbEthernetPriority3",
                                         "cbEthernetPriority4"};
    const char* const priorityLabels[] = {"lbEthernetPriority1", "lbEthernetPriority2", "lbEthernetPriority3",
                                          "lbEthernetPriority4"};
    for (int slot = 0; slot < 4; ++slot) {
        QStringList items = kCodecs;
        if (slot > 0)
            items.prepend(QStringLiteral("---"));
        cbEthernetPriority_[slot] = combo(priorityNames[slot], gbEthernet4_, items);
        lbEthernetPriority_[slot] = label(priorityLabels[slot], gbEthernet4_);
        grid4->addWidget(lbEthernetPriority_[slot], slot, 0);
        grid4->addWidget(cbEthernetPriority_[slot], slot, 1);
    }
    column->addWidget(gbEthernet4_);

    gbEthernet1_ = group("gbEthernet1", content);
    auto* grid1 = new QGridLayout(gbEthernet1_);
    lbEthernetFirst_ = label("lbEthernetFirst", gbEthernet1_);
    edEthernetFirst_ = edit("edEthernetFirst", gbEthernet1_, QStringLiteral("8000"));
    lbEthernetLast_ = label("lbEthernetLast", gbEthernet1_);
    edEthernetLast_ = edit("edEthernetLast", gbEthernet1_, QStringLiteral("8998"));
    lbEthernetRTP_ = label("lbEthernetRTP", gbEthernet1_);
    lbEthernetRTP_->setWordWrap(true);
    grid1->addWidget(lbEthernetFirst_, 0, 0);
    grid1->addWidget(edEthernetFirst_, 0, 1);
    grid1->addWidget(lbEthernetLast_, 1, 0);
    grid1->addWidget(edEthernetLast_, 1, 1);
    grid1->addWidget(lbEthernetRTP_, 2, 0, 1, 2);
    column->addWidget(gbEthernet1_);

    gbEthernet5_ = group("gbEthernet5", content);
    auto* gridCodecs = new QGridLayout(gbEthernet5_);
    lbEthernetNumber_ = label("lbEthernetNumber", gbEthernet5_);
    lbEthernetBitrate_ = label("lbEthernetBitrate", gbEthernet5_);
    gridCodecs->addWidget(lbEthernetNumber_, 0, 1);
    gridCodecs->addWidget(label("Label22", gbEthernet5_, QStringLiteral("VAD")), 0, 2);
    const char* const codecLabels[][2] = {{"Label81", "G711"}, {"Label82", "G723"}, {"Label85", "G729"}};
    const char* const codecSpins[] = {"seEthernetCodecs1", "seEthernetCodecs2", "seEthernetCodecs3"};
    const char* const vadBoxes[] = {"cbEthernetCodecs1", "cbEthernetCodecs2", "cbEthernetCodecs3"};
    const int spinLimits[][2] = {{12, 4}, {4, 1}, {10, 2}};
    for (int i = 0; i < 3; ++i) {
        seEthernetCodecs_[i] = spin(codecSpins[i], gbEthernet5_, 1, spinLimits[i][0], spinLimits[i][1]);
        cbEthernetCodecs_[i] = check(vadBoxes[i], gbEthernet5_);
        gridCodecs->addWidget(label(codecLabels[i][0], gbEthernet5_, QString::fromLatin1(codecLabels[i][1])),
                              i + 1, 0);
        gridCodecs->addWidget(seEthernetCodecs_[i], i + 1, 1);
        gridCodecs->addWidget(cbEthernetCodecs_[i], i + 1, 2);
    }
    cbEthernetBitrate_ =
        combo("cbEthernetBitrate", gbEthernet5_, {QStringLiteral("6.3 kbps"), QStringLiteral("5.3 kbps")});
    gridCodecs->addWidget(lbEthernetBitrate_, 4, 0);
    gridCodecs->addWidget(cbEthernetBitrate_, 4, 1, 1, 2);
    column->addWidget(gbEthernet5_);
    column->addStretch(1);

    placeScrolled(content);

    for (QLineEdit* e : {edEthernetExpires_, edEthernetRegistration_, edEthernetRequest_})
        installKeyFilter(e, KeyFilter::DigitsCopyPaste);
    for (QLineEdit* e : edEthernetDefault_)
        installKeyFilter(e, KeyFilter::DigitsCopyPaste);
    for (QLineEdit* address : {edEthernetSipProxyIP_, edEthernetSipProxyGsm_, edEthernetSipRegister_,
                               edEthernetNatFirewall_, edEthernetStunServer_, edEthernetMgcp_}) {
        installAddressField(address, [this] {
            const Tlabels& labels = host_.labels();
            host_.msgBox(labels[pagelabel::InvalidAddress], labels[pagelabel::CaptionError],
                         mb::Ok | mb::IconError);
        });
    }
}

void VoipPage::connectHandlers()
{
    // Changes made by the program mark the page changed as the operator's
    // edits do; combo boxes only on the operator's choice.
    auto dirty = [this] { markDirty(); };
    for (QLineEdit* e : {edEthernetRegisterDomain_, edEthernetName_, edEthernetUser_, edEthernetPassword_,
                         edEthernetSipProxyIP_, edEthernetSipProxyGsm_, edEthernetSipRegister_,
                         edEthernetNatFirewall_, edEthernetStunServer_, edEthernetMgcp_})
        connect(e, &QLineEdit::textChanged, this, dirty);
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
             cbEthernetSend180_, cbEthernetSend200_, cbEthernetSend486_, cbEthernetReplaceClip_,
             rbEthernetInvite_, rbEthernetTo_, cbEthernetCodecs_[0], cbEthernetCodecs_[1],
             cbEthernetCodecs_[2]})
        connect(b, &QAbstractButton::toggled, this, dirty);
    for (SpinEdit* s : {seEthernetDay_, seEthernetCodecs_[0], seEthernetCodecs_[1], seEthernetCodecs_[2]})
        connect(s, &SpinEdit::textChanged, this, dirty);
    connect(cbEthernetBitrate_, &QComboBox::activated, this, dirty);
    connect(cbEthernetDialToVoip_, &QComboBox::activated, this, dirty);

    // Required fields: the window colour again once they hold text.
    auto required = [this](QLineEdit* e) {
        connect(e, &QLineEdit::textChanged, this, [this, e] {
            if (!e->text().isEmpty())
                paintWindowColour(e);
            markDirty();
        });
    };
    for (QLineEdit* e : edEthernetDefault_)
        required(e);
    required(edEthernetFirst_);
    required(edEthernetLast_);
    installLimitGuard(edEthernetExpires_, kRegistrationLimit, previousExpiresText_);
    installLimitGuard(edEthernetRegistration_, kRegistrationLimit, previousRegistrationText_);
    installLimitGuard(edEthernetRequest_, kRequestLimit, previousRequestText_);
    edEthernetFirst_->installEventFilter(this);
    edEthernetLast_->installEventFilter(this);

    for (int i = 0; i < 4; ++i) {
        connect(cbEthernetDefault_[i], &QCheckBox::toggled, this, [this, i] { cbEthernetDefaultClick(i); });
        connect(cbEthernetPriority_[i], &QComboBox::activated, this,
                [this, i] { cbEthernetPriorityChange(i); });
    }
    connect(BitBtn1_, &QPushButton::clicked, this, &VoipPage::BitBtn1Click);
}

void VoipPage::installLimitGuard(QLineEdit* edit, int limit, QString& lastAccepted)
{
    lastAccepted = edit->text();
    // Focus-in keeps the text the guard falls back to.
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, limit, &lastAccepted] {
        const QString text = edit->text();
        if (!text.isEmpty())
            paintWindowColour(edit);
        markDirty();
        if (!text.isEmpty()) {
            bool isNumber = false;
            const qlonglong value = text.toLongLong(&isNumber);
            if (!isNumber || value > limit) {
                const int caret = edit->cursorPosition();
                edit->setText(lastAccepted);
                edit->setCursorPosition(qMin(caret, int(lastAccepted.size())));
                return;
            }
        }
        lastAccepted = text;
    });
}

bool VoipPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == edEthernetExpires_)
            previousExpiresText_ = edEthernetExpires_->text();
        else if (watched == edEthernetRegistration_)
            previousRegistrationText_ = edEthernetRegistration_->text();
        else if (watched == edEthernetRequest_)
            previousRequestText_ = edEthernetRequest_->text();
        else if (watched == edEthernetFirst_)
            previousFirstPortText_ = edEthernetFirst_->text();
        else if (watched == edEthernetLast_)
            previousLastPortText_ = edEthernetLast_->text();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == edEthernetRequest_)
            edEthernetRequestExit();
        else if (watched == edEthernetFirst_)
            edEthernetPortExit(edEthernetFirst_, previousFirstPortText_);
        else if (watched == edEthernetLast_)
            edEthernetPortExit(edEthernetLast_, previousLastPortText_);
    }
    return ConfigPage::eventFilter(watched, event);
}

void VoipPage::applyLabels(const Tlabels& labels)
{
    auto set = [&](auto* control, int number, const char* builtIn) {
        control->setText(uiLabel(labels, number, QString::fromLatin1(builtIn)));
    };
    auto title = [&](QGroupBox* box, int number, const char* builtIn) {
        box->setTitle(uiLabel(labels, number, QString::fromLatin1(builtIn)));
    };
    setItemTexts(cbEthernetDialToVoip_, {uiLabel(labels, 864, QStringLiteral("None")),
                                         uiLabel(labels, 299, QStringLiteral("European")),
                                         uiLabel(labels, 300, QStringLiteral("Czech")),
                                         uiLabel(labels, 301, QStringLiteral("Hungarian")),
                                         uiLabel(labels, 307, QStringLiteral("English"))});
    set(lbEthernetDialToneToVoip_, 862, "Dial tone to VoIP :");
    title(GroupBox5_, 863, "Tones generated to VoIP");
    set(lbEthernetMode_, 262, "Mode/protocol : ");
    set(lbEthernetMode2_, 792, "(Set in 'ISDN parameters')");
    set(lbEthernetDay_, 263, "Day of deleting statistics : ");
    title(gbEthernet2_, 268, "SIP registration : ");
    set(lbEthernetExpires_, 269, "Registration expires : ");
    set(lbEthernetRegitration_, 270, "Reatempt registration : ");
    set(lbEthernetRegisterDomain_, 271, "Register domain : ");
    set(lbEthernetUser_, 272, "Username : ");
    set(lbEthernetPassword_, 273, "Password : ");
    title(gbEthernet3_, 274, "IP addresses : ");
    set(lbEthernetRequest_, 275, "Next STUN server request : ");
    for (QCheckBox* box : cbEthernetDefault_)
        set(box, 276, "Use default port");
    set(lbEthernetMgcp_, 583, "MGCP gateway");
    set(cbEthernetReplaceClip_, 478, "Replace CLIP from GSM by registration name");
    set(lbEthernetFirst_, 265, "First RTP port :");
    set(lbEthernetLast_, 266, "Second RTP port :");
    set(lbEthernetRTP_, 267,
        "(1st RTP port must be higher than 1024 and 2nd port must be higher or equal by 10 than 1st port )");
    title(gbEthernet1_, 264, "Voice parameterss :");
    title(gbEthernet6_, 285, "SIP protocol settings : ");
    set(cbEthernetSend180_, 286, "Send 180 ringing instead of 183 session progress : ");
    set(cbEthernetSend200_, 287, "Send 200 OK instead 180/183 : ");
    set(cbEthernetSend486_, 288, "Send 200 + BYE");
    set(lbEthernetSipReg_, 289, "SIP register : ");
    set(lbCalledNumberFrom_, 873, "Called number from :");
    set(rbEthernetInvite_, 874, "INVITE message");
    set(rbEthernetTo_, 875, "TO message");
    title(gbEthernet4_, 750, "Codecs priority :");
    // The pattern's one "%d" takes the priority's number, literally.
    const QString pattern = uiLabel(labels, 751, QStringLiteral("Priority %d :"));
    for (int n = 0; n < 4; ++n)
        lbEthernetPriority_[n]->setText(
            QString(pattern).replace(QLatin1String("%d"), QString::number(n + 1)));
    set(lbEthernetName_, 752, "Name :");
    title(gbEthernet5_, 282, "Codecs settings : ");
    set(lbEthernetNumber_, 283, "Number of blocks : ");
    set(lbEthernetBitrate_, 284, "G723 bit rate :");
    ConfigPage::applyLabels(labels);
}

// --- field editors ---------------------------------------------------------------

void VoipPage::cbEthernetDefaultClick(int port)
{
    const bool useDefault = cbEthernetDefault_[port]->isChecked();
    edEthernetDefault_[port]->setEnabled(!useDefault);
    if (useDefault)
        edEthernetDefault_[port]->setText(QString::fromLatin1(kDefaultPorts[port]));
}

void VoipPage::cbEthernetPriorityChange(int slot)
{
    codecpriority::Items items;
    for (int i = 0; i < 4; ++i)
        items[i] = cbEthernetPriority_[i]->currentIndex();
    codecpriority::applyChoice(items, slot, priorityIndexes_);
    for (int i = 0; i < 4; ++i)
        cbEthernetPriority_[i]->setCurrentIndex(items[i]);
    priorityIndexes_ = items;
}

void VoipPage::edEthernetPortExit(QLineEdit* edit, const QString& previousText)
{
    const std::optional<int> port = wholeNumber(bytesOf(edit));
    int refusal = 0;
    if (!port) {
        edit->setText(previousText);
        return;
    }
    if (*port < kRestrictedPortMin || *port > kPortMax)
        refusal = kMsgPortRange;
    else if (*port % 2 != 0)
        refusal = kMsgPortOdd;
    if (refusal == 0)
        return;
    edit->setText(previousText);
    const Tlabels& labels = host_.labels();
    host_.msgBox(labels[refusal], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
    edit->setFocus();
}

void VoipPage::edEthernetRequestExit()
{
    const std::optional<int> interval = wholeNumber(bytesOf(edEthernetRequest_));
    if (edEthernetRequest_->text().isEmpty() || (interval && *interval < kMinRequestInterval))
        edEthernetRequest_->setText(QString::number(kMinRequestInterval));
}

void VoipPage::BitBtn1Click()
{
    QList<QByteArray>& addresses = host_.params().parametres.ethernet.sipProxyAddresses;
    while (addresses.size() < 8)
        addresses.append("0.0.0.0");
    TfSipAddress& dialog = host_.sipAddressDialog();
    dialog.loadAddresses(addresses);
    host_.execDialog(dialog);
}

// --- gateway to page ---------------------------------------------------------------

bool VoipPage::ethernetLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&VE\r\n", kAll))
        return false;
    const QByteArray answer = exchange.answer();
    readListing(answer);
    ethernetSaveFile();
    return true;
}

void VoipPage::readListing(const QByteArray& answer)
{
    QByteArray& errors = host_.params().sectionErrors;
    auto appendLine = [&](const QByteArray& line) {
        if (!errors.contains(line))
            errors += line;
    };

    const std::optional<int> day = itemNumber(listAfterKey("E09=", answer, ','), 0);
    seEthernetDay_->setValue(day.value_or(0));
    if (!day)
        appendLine(kDay);

    const QList<QByteArray> e02 = listAfterKey("E02=", answer, ',');
    edEthernetExpires_->setText(
        toUi(itemOrDefault(e02, 0, "VoIP settings - Registration expires", errors, "600")));
    edEthernetRegistration_->setText(
        toUi(itemOrDefault(e02, 1, "VoIP settings - Reatempt registration", errors, "10")));
    edEthernetRequest_->setText(
        toUi(itemOrDefault(e02, 2, "VoIP settings - Next STUN server request", errors, "600")));

    edEthernetRegisterDomain_->setText(toUi(valueAfterKey("E81=", answer)));

    // The gateway never lists the SIP credentials: what the page and the
    // record held belonged to another load or file.
    edEthernetUser_->clear();
    edEthernetPassword_->clear();
    TEthernet& record = host_.params().parametres.ethernet;
    record.sipUser.clear();
    record.sipPassword.clear();

    readOptions(answer);
    readEndpoints(answer);
    edEthernetName_->setText(toUi(valueAfterKey("E82=", answer)));

    QList<QByteArray>& addresses = record.sipProxyAddresses;
    addresses.clear();
    for (int i = 0; i < 8; ++i)
        addresses.append(valueAfterKey("E4" + QByteArray::number(i) + "=", answer));

    readCodecs(answer);

    const QList<QByteArray> e03 = listAfterKey("E03=", answer, ',');
    edEthernetFirst_->setText(toUi(itemOrDefault(e03, 0, "VoIP settings - First RTP port", errors, "8000")));
    edEthernetLast_->setText(toUi(itemOrDefault(e03, 1, "VoIP settings - Last RTP port", errors, "8998")));

    struct CodecRow {
        const char* key;
        int blocksDefault;
        const char* blocksLine;
        const char* vadLine;
    };
    const CodecRow codecRows[] = {
        {"E20=", 4, "VoIP settings - G711\n", "VoIP settings - G711 VAD\n"},
        {"E23=", 1, "VoIP settings - G723\n", "VoIP settings - G723 VAD\n"},
        {"E29=", 2, "VoIP settings - G729\n", "VoIP settings - G729 VAD\n"},
    };
    for (int i = 0; i < 3; ++i) {
        const CodecRow& r = codecRows[i];
        const QList<QByteArray> items = listAfterKey(r.key, answer, ',');
        const std::optional<int> blocks = itemNumber(items, 0);
        seEthernetCodecs_[i]->setValue(blocks.value_or(r.blocksDefault));
        if (!blocks)
            appendLine(r.blocksLine);
        const std::optional<int> mode = itemNumber(items, 1);
        if (!mode) {
            cbEthernetCodecs_[i]->setChecked(false);
            appendLine(r.vadLine);
            continue;
        }
        // G723's mode also carries the bit rate: 2 for 5.3 kbps.
        if (i == 1) {
            cbEthernetBitrate_->setCurrentIndex(*mode > 1 ? 1 : 0);
            cbEthernetCodecs_[i]->setChecked(*mode % 2 != 0);
        } else {
            cbEthernetCodecs_[i]->setChecked(*mode == 1);
        }
    }
}

void VoipPage::readOptions(const QByteArray& answer)
{
    const QList<QByteArray> e08 = listAfterKey("E08=", answer, ',');
    const std::optional<int> bits = itemNumber(e08, 0);
    // One item: a gateway without the dial tone to VoIP.
    const int dialTone = e08.size() >= 2 ? itemNumber(e08, 1).value_or(-1) : 0;
    showOptions(bits.value_or(0));
    if (bits && dialTone >= 0 && dialTone < cbEthernetDialToVoip_->count())
        cbEthernetDialToVoip_->setCurrentIndex(dialTone);
    else
        PageExchange(host_).appendError(kOptions);
}

void VoipPage::showOptions(int bits)
{
    cbEthernetSend180_->setChecked(bits & 2);
    cbEthernetSend200_->setChecked(bits & 4);
    cbEthernetSend486_->setChecked(bits & 8);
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
    for (int i = 0; i < 5; ++i) {
        const QList<QByteArray> parts = listAfterKey(hostKeys[i], answer, ':');
        if (parts.isEmpty())
            continue;
        hosts[i]->setText(toUi(parts[0]));
        if (i < 4)
            edEthernetDefault_[i]->setText(parts.size() > 1 ? toUi(parts[1])
                                                            : QString::fromLatin1(kDefaultPorts[i]));
    }
    edEthernetNatFirewall_->setText(toUi(valueAfterKey("E16=", answer)));
    setDefaultBoxes();
}

void VoipPage::setDefaultBoxes()
{
    for (int i = 0; i < 4; ++i) {
        const bool isDefault = bytesOf(edEthernetDefault_[i]) == kDefaultPorts[i];
        cbEthernetDefault_[i]->setChecked(isDefault);
        edEthernetDefault_[i]->setEnabled(!isDefault);
    }
}

void VoipPage::readCodecs(const QByteArray& answer)
{
    std::array<qint32, 4>& payloads = host_.params().parametres.ethernet.codecPriority;
    payloads.fill(-1);
    const QList<QByteArray> e01 = listAfterKey("E01=", answer, ',');
    for (int i = 0; i < 4 && i < e01.size(); ++i) {
        const std::optional<int> payload = wholeNumber(e01[i]);
        if (!payload)
            break;
        payloads[i] = *payload;
    }
    showCodecPriority(payloads);
}

void VoipPage::showCodecPriority(const std::array<qint32, 4>& payloads)
{
    for (int slot = 0; slot < 4; ++slot)
        if (const std::optional<int> item = codecpriority::itemOfPayload(slot, payloads[slot]))
            cbEthernetPriority_[slot]->setCurrentIndex(*item);
    for (int slot = 0; slot < 4; ++slot)
        priorityIndexes_[slot] = cbEthernetPriority_[slot]->currentIndex();
}

// --- page to gateway -----------------------------------------------------------------

int VoipPage::optionBits() const
{
    return (cbEthernetSend180_->isChecked() ? 2 : 0) + (cbEthernetSend200_->isChecked() ? 4 : 0) +
           (cbEthernetSend486_->isChecked() ? 8 : 0) + (cbEthernetReplaceClip_->isChecked() ? 16 : 0) +
           (rbEthernetTo_->isChecked() ? 0x40 : 0);
}

QByteArray VoipPage::codecCommand() const
{
    QList<QByteArray> numbers;
    for (int slot = 0; slot < 4; ++slot) {
        const QComboBox* combo = cbEthernetPriority_[slot];
        const bool chosen = slot == 0 ? combo->currentIndex() >= 0 : combo->currentIndex() > 0;
        const std::optional<int> payload = chosen ? payloadInText(combo->currentText()) : std::nullopt;
        if (!payload)
            break;
        numbers.append(QByteArray::number(*payload));
    }
    return "AT%E01=" + numbers.join(',') + "\r\n";
}

bool VoipPage::ethernetSave()
{
    PageExchange exchange(host_);
    // A value that cannot go into its command whole is reported, not sent.
    auto fits = [&](const QByteArray& command, const QByteArray& value, QByteArrayView separators,
                    const QByteArray& line) {
        if (fitsCommand(value, separators) && command.size() <= kCommandRoom)
            return true;
        exchange.appendError(line);
        return false;
    };
    auto inlineText = [&](const char* reg, const QByteArray& value, QByteArrayView separators,
                          const QByteArray& line) {
        const QByteArray command = QByteArray("AT%") + reg + "=" + value + "\r\n";
        if (fits(command, value, separators, line))
            exchange.inlineCommand(command, line);
    };

    exchange.inlineCommand("AT%E09=" + QByteArray::number(seEthernetDay_->value()) + "\r\n",
                           "VoIP settings - Day of deleting statistics\n");

    const QByteArray bits = QByteArray::number(optionBits());
    const QByteArray twoValues =
        "AT%E08=" + bits + "," + QByteArray::number(cbEthernetDialToVoip_->currentIndex()) + "\r\n";
    if (!exchange.writeAndRead(twoValues))
        exchange.appendError(kOptionsAndDialTone);
    else if (!Link::isOkAnswer(exchange.answer())) {
        // Older firmware knows no dial tone to VoIP: the bits alone.
        if (!exchange.writeAndRead("AT%E08=" + bits + "\r\n"))
            exchange.appendError(kOptionsAndDialTone);
        else if (!Link::isOkAnswer(exchange.answer()))
            exchange.appendError(kOptions);
    }

    struct Endpoint {
        const char* reg;
        QLineEdit* host;
        int port; // -1: the address alone
        QByteArray line;
    };
    const Endpoint endpoints[] = {
        {"E10", edEthernetSipProxyIP_, 0, "VoIP settings - SIP proxy(IP -> GSM)\n"},
        {"E11", edEthernetSipProxyGsm_, 1, "VoIP settings - SIP proxy(GSM -> IP)\n"},
        {"E14", edEthernetSipRegister_, 2, "VoIP settings - SIP register\n"},
        {"E16", edEthernetNatFirewall_, -1, "VoIP settings - NAT firewall\n"},
        {"E17", edEthernetStunServer_, 3, "VoIP settings - STUN server\n"},
        {"E12", edEthernetMgcp_, -1, "VoIP settings - MGCP gateway\n"},
    };
    for (const Endpoint& e : endpoints) {
        const QByteArray host = bytesOf(e.host);
        if (host.isEmpty())
            continue;
        const QByteArray port = e.port >= 0 ? bytesOf(edEthernetDefault_[e.port]) : QByteArray();
        if (!fitsCommand(host, ",:") || (e.port >= 0 && (port.isEmpty() || !isAllDigits(port)))) {
            exchange.appendError(e.line);
            continue;
        }
        inlineText(e.reg, e.port >= 0 ? host + ":" + port : host, "", e.line);
    }

    const QByteArray times = bytesOf(edEthernetExpires_) + "," + bytesOf(edEthernetRegistration_) + "," +
                             bytesOf(edEthernetRequest_);
    const QByteArray timesLine =
        "VoIP settings - Registration expires, reatempt registration, STUN server request\n";
    if (isAllDigits(QByteArray(times).replace(',', "")))
        exchange.inlineCommand("AT%E02=" + times + "\r\n", timesLine);
    else
        exchange.appendError(timesLine);

    sendCredentials(exchange);
    inlineText("E81", bytesOf(edEthernetRegisterDomain_), "", "VoIP settings - Register domain\n");

    const QByteArray name = bytesOf(edEthernetName_);
    const QByteArray nameLine = "VoIP settings - Name\n";
    if (fits("AT%E82=" + name + "\r\n", name, "", nameLine))
        exchange.retried("AT%E82=" + name + "\r\n", nameLine);
    exchange.retried(codecCommand(), "VoIP settings - Codecs priority\n");
    const QByteArray ports = bytesOf(edEthernetFirst_) + "," + bytesOf(edEthernetLast_);
    const QByteArray portsLine = "VoIP settings - First RTP port, last RTP port\n";
    if (isAllDigits(QByteArray(ports).replace(',', "")))
        exchange.retried("AT%E03=" + ports + "\r\n", portsLine);
    else
        exchange.appendError(portsLine);

    auto codecSetting = [&](const char* reg, int blocks, int mode, const QByteArray& line) {
        exchange.inlineCommand(QByteArray("AT%") + reg + "=" + QByteArray::number(blocks) + "," +
                                   QByteArray::number(mode) + "\r\n",
                               line);
    };
    codecSetting("E20", seEthernetCodecs_[0]->value(), cbEthernetCodecs_[0]->isChecked() ? 1 : 0,
                 "Ethernet settings - Codec settings G711\n");
    codecSetting("E23", seEthernetCodecs_[1]->value(),
                 (cbEthernetCodecs_[1]->isChecked() ? 1 : 0) +
                     (cbEthernetBitrate_->currentIndex() != 0 ? 2 : 0),
                 "Ethernet settings - Codec settings G723\n");
    codecSetting("E29", seEthernetCodecs_[2]->value(), cbEthernetCodecs_[2]->isChecked() ? 1 : 0,
                 "Ethernet settings - Codec settings G729\n");

    const QByteArray addressLine = "VoIP settings - SIP proxy (IP -> GSM) additional IP addresses\n";
    const QList<QByteArray> addresses = host_.params().parametres.ethernet.sipProxyAddresses;
    for (int i = 0; i < addresses.size(); ++i) {
        const QByteArray command = "AT%E4" + QByteArray::number(i) + "=" + addresses[i] + "\r\n";
        if (fits(command, addresses[i], ",", addressLine))
            exchange.retried(command, addressLine);
    }

    ethernetSaveFile();
    return true;
}

bool VoipPage::sendCredentials(PageExchange& exchange)
{
    const QByteArray user = bytesOf(edEthernetUser_);
    const QByteArray password = bytesOf(edEthernetPassword_);
    if (user.isEmpty() && password.isEmpty())
        return true;
    if (user.isEmpty()) {
        exchange.appendError("VoIP settings - Username, password (Username is missing)\n");
        return false;
    }
    if (password.isEmpty()) {
        exchange.appendError("VoIP settings - Username, password (Password is missing)\n");
        return false;
    }
    const QByteArray command = "AT%E80=" + user + "/" + password + "\r\n";
    if (!fitsCommand(user, "/,") || !fitsCommand(password, ",") || command.size() > kCommandRoom) {
        exchange.appendError(kUserPassword);
        return false;
    }
    // The LOG masks the value of this register, in the command and in the
    // gateway's echo of it.
    return exchange.inlineCommand(command, kUserPassword);
}

// --- check ------------------------------------------------------------------------------

bool VoipPage::checkCommandText(QLineEdit* edit, const QByteArray& separators, int room)
{
    const QByteArray text = bytesOf(edit);
    int problem = 0;
    switch (commandTextProblem(text, separators)) {
    case CommandTextProblem::ControlCharacter:
        problem = pagelabel::ControlCharacter;
        break;
    case CommandTextProblem::Separator:
        problem = pagelabel::ValueSeparator;
        break;
    case CommandTextProblem::None:
        if (text.size() > room)
            problem = pagelabel::TooLongForCommand;
        break;
    }
    if (problem == 0)
        return true;
    paintRed(edit);
    addCheckProblem(host_.labels()[problem] + "\n");
    return false;
}

bool VoipPage::ethernetValid()
{
    clearCheckProblems();
    bool valid = true;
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

    // Texts that go into commands: room in the 63 characters of a command,
    // nothing that ends the command or shifts the values after it.
    const int credentialsRoom = kCommandRoom - int(qstrlen("AT%E80=/\r\n"));
    const int userAndPassword = int(bytesOf(edEthernetUser_).size() + bytesOf(edEthernetPassword_).size());
    valid &= checkCommandText(edEthernetUser_, "/,", credentialsRoom);
    valid &= checkCommandText(edEthernetPassword_, ",", credentialsRoom);
    if (valid && userAndPassword > credentialsRoom) {
        paintRed(edEthernetUser_);
        paintRed(edEthernetPassword_);
        addCheckProblem(host_.labels()[pagelabel::TooLongForCommand] + "\n");
        valid = false;
    }
    valid &= checkCommandText(edEthernetRegisterDomain_, "", kCommandRoom - int(qstrlen("AT%E81=\r\n")));
    valid &= checkCommandText(edEthernetName_, "", kCommandRoom - int(qstrlen("AT%E82=\r\n")));
    for (QLineEdit* address : {edEthernetSipProxyIP_, edEthernetSipProxyGsm_, edEthernetSipRegister_,
                               edEthernetNatFirewall_, edEthernetStunServer_, edEthernetMgcp_})
        valid &= checkCommandText(address, ",:", 15);
    return valid;
}

// --- page and record ------------------------------------------------------------------

void VoipPage::mapCodecPriority(int slot, int itemOffset, const QComboBox* combo)
{
    const int item = combo->currentIndex();
    if (item < 0)
        return;
    const int position = item + itemOffset;
    if (position < int(codecpriority::payloads.size()))
        host_.params().parametres.ethernet.codecPriority[slot] = codecpriority::payloads[position];
}

void VoipPage::ethernetSaveFile()
{
    TEthernet& e = host_.params().parametres.ethernet;
    e.statisticsDeleteDay = seEthernetDay_->value();
    e.registrationExpires = numberOf(edEthernetExpires_);
    e.registrationRetry = numberOf(edEthernetRegistration_);
    e.registerDomain = bytesOf(edEthernetRegisterDomain_);
    e.sipUser = bytesOf(edEthernetUser_);
    e.sipPassword = bytesOf(edEthernetPassword_);
    e.firstRtpPort = numberOf(edEthernetFirst_);
    e.lastRtpPort = numberOf(edEthernetLast_);
    e.sipProxyIpToGsm = bytesOf(edEthernetSipProxyIP_);
    e.sipProxyGsmToIp = bytesOf(edEthernetSipProxyGsm_);
    e.sipRegister = bytesOf(edEthernetSipRegister_);
    e.natFirewall = bytesOf(edEthernetNatFirewall_);
    e.stunServer = bytesOf(edEthernetStunServer_);
    e.mgcpGateway = bytesOf(edEthernetMgcp_);
    e.stunRequestInterval = numberOf(edEthernetRequest_);
    e.sipProxyIpToGsmPort = numberOf(edEthernetDefault_[0]);
    e.sipProxyGsmToIpPort = numberOf(edEthernetDefault_[1]);
    e.sipRegisterPort = numberOf(edEthernetDefault_[2]);
    e.stunServerPort = numberOf(edEthernetDefault_[3]);
    e.sipName = bytesOf(edEthernetName_);
    e.sipFlags = optionBits();
    for (int slot = 0; slot < 4; ++slot)
        mapCodecPriority(slot, codecpriority::offsetOf(slot), cbEthernetPriority_[slot]);
    e.g711Blocks = seEthernetCodecs_[0]->value();
    e.g723Blocks = seEthernetCodecs_[1]->value();
    e.g729Blocks = seEthernetCodecs_[2]->value();
    e.g711Vad = cbEthernetCodecs_[0]->isChecked() ? 1 : 0;
    e.g723Vad = cbEthernetCodecs_[1]->isChecked() ? 1 : 0;
    e.g729Vad = cbEthernetCodecs_[2]->isChecked() ? 1 : 0;
    e.g723LowRate = cbEthernetBitrate_->currentIndex();
    e.dialToneToVoip = cbEthernetDialToVoip_->currentIndex();
}

void VoipPage::ethernetLoadFile()
{
    const TEthernet& e = host_.params().parametres.ethernet;
    auto number = [](qint32 n) { return QString::number(n); };
    seEthernetDay_->setValue(e.statisticsDeleteDay);
    edEthernetExpires_->setText(number(e.registrationExpires));
    edEthernetRegistration_->setText(number(e.registrationRetry));
    edEthernetRegisterDomain_->setText(toUi(e.registerDomain));
    edEthernetUser_->setText(toUi(e.sipUser));
    edEthernetPassword_->setText(toUi(e.sipPassword));
    edEthernetFirst_->setText(number(e.firstRtpPort));
    edEthernetLast_->setText(number(e.lastRtpPort));
    edEthernetSipProxyIP_->setText(toUi(e.sipProxyIpToGsm));
    edEthernetSipProxyGsm_->setText(toUi(e.sipProxyGsmToIp));
    edEthernetSipRegister_->setText(toUi(e.sipRegister));
    edEthernetNatFirewall_->setText(toUi(e.natFirewall));
    edEthernetStunServer_->setText(toUi(e.stunServer));
    edEthernetMgcp_->setText(toUi(e.mgcpGateway));
    edEthernetRequest_->setText(number(e.stunRequestInterval));
    const qint32 ports[] = {e.sipProxyIpToGsmPort, e.sipProxyGsmToIpPort, e.sipRegisterPort,
                            e.stunServerPort};
    for (int i = 0; i < 4; ++i)
        edEthernetDefault_[i]->setText(number(ports[i]));
    setDefaultBoxes();
    edEthernetName_->setText(toUi(e.sipName));
    showOptions(e.sipFlags);
    showCodecPriority(e.codecPriority);
    seEthernetCodecs_[0]->setValue(e.g711Blocks);
    seEthernetCodecs_[1]->setValue(e.g723Blocks);
    seEthernetCodecs_[2]->setValue(e.g729Blocks);
    cbEthernetCodecs_[0]->setChecked(e.g711Vad != 0);
    cbEthernetCodecs_[1]->setChecked(e.g723Vad != 0);
    cbEthernetCodecs_[2]->setChecked(e.g729Vad != 0);
    if (e.g723LowRate >= 0 && e.g723LowRate < cbEthernetBitrate_->count())
        cbEthernetBitrate_->setCurrentIndex(e.g723LowRate);
    if (e.dialToneToVoip >= 0 && e.dialToneToVoip < cbEthernetDialToVoip_->count())
        cbEthernetDialToVoip_->setCurrentIndex(e.dialToneToVoip);
}

} // namespace rz
