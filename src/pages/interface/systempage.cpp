#include "pages/interface/systempage.h"

#include "link/link.h"
#include "link/parsers.h"
#include "pages/interface/commandtext.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "pages/interface/systemregisters.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "platform/waits.h"
#include "texts/labels.h"
#include "widgets/keyfilters.h"
#include "widgets/spinedit.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kAll = "System settings - All parametres\n";
const QByteArray kIpAddress = "System settings - IP address\n";
const QByteArray kSubnetMask = "System settings - Subnet mask\n";
const QByteArray kIpRouter = "System settings - IP router\n";
const QByteArray kCdrMode = "System settings - CDR mode\n";
const QByteArray kGateId = "System settings - Gate ID\n";
const QByteArray kCdrAndGateId = "System settings - Saving call data (CDR), Gate ID\n";
const QByteArray kSimSelection = "System settings - General selection of SIM\n";
const QByteArray kPin = "System settings - PIN\n";
const QByteArray kRemoteNumber = "System settings - Number for remote control\n";
const QByteArray kProtocol = "System settings - VoIP-SIP,NT/M\n";
const QByteArray kDates = "System settings - Winter time, summer time\n";
const QByteArray kLogOut = "System settings - Log-out hour\n";
const QByteArray kLogIn = "System settings - Log-in hour\n";
const QByteArray kModules = "System settings - Min. logged-in modules\n";
const QByteArray kAutoLogout = "System settings - Automatic log-out of GSM modules\n";
const QByteArray kUpgradePort = "System settings - Port for upgrading FW through Ethernet\n";
const QByteArray kIncorrectLogin = "System settings - Incorrect login\n";

const QString kNoDate = QStringLiteral("00.00");
constexpr int kDefaultUpgradePort = 2222;
constexpr int kRestartWaitSeconds = 15;

// Holds a flag for the length of a scope, whatever way the scope is left.
class FlagScope
{
  public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

  private:
    bool& flag_;
};

QByteArray bytesOf(const QLineEdit* edit)
{
    return fromUi(edit->text());
}

// A day.month edit's text with its empty digits ("_" of the mask, blanks) as "0".
QByteArray dateOf(const QLineEdit* edit)
{
    return blanksToZeros(bytesOf(edit)).replace('_', '0');
}

// The value of a register, or nothing when the answer has no such line.
std::optional<QByteArray> registerValue(const QByteArray& key, const QByteArray& answer)
{
    if (!answer.contains(key))
        return std::nullopt;
    return valueAfterKey(key, answer);
}

} // namespace

SystemPage::SystemPage(PageHost& host, QWidget* parent)
    : ConfigPage(host, Section{"System", DirtySystem, MaskSystem, true, true, kAll}, parent)
{
    setObjectName(QStringLiteral("pSystem"));
    buildControls();
    applyLabels(host_.labels());
    connectHandlers();
}

void SystemPage::buildControls()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);

    auto label = [](const char* name, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [](const char* name, int maxLength, QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    auto spin = [](const char* name, int minimum, int maximum, int value, QWidget* parent) {
        auto* s = new SpinEdit(parent);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(minimum, maximum);
        s->setValue(value);
        s->setDigitsOnly(true);
        return s;
    };
    auto combo = [](const char* name, int items, QWidget* parent) {
        auto* c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < items; ++i)
            c->addItem(QString());
        c->setCurrentIndex(0);
        return c;
    };
    auto check = [](const char* name, QWidget* parent) {
        auto* c = new QCheckBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(true);
        return c;
    };

    gbSystem1_ = new QGroupBox(content);
    gbSystem1_->setObjectName(QStringLiteral("gbSystem1"));
    auto* grid1 = new QGridLayout(gbSystem1_);
    lbSystemIpAddress_ = label("lbSystemIpAddress", gbSystem1_);
    edSystemIpAddress_ = edit("edSystemIpAddress", 15, gbSystem1_);
    lbSystemSubnetMask_ = label("lbSystemSubnetMask", gbSystem1_);
    edSystemSubnetMask_ = edit("edSystemSubnetMask", 15, gbSystem1_);
    lbSystemIpRouter_ = label("lbSystemIpRouter", gbSystem1_);
    edSystemIpRouter_ = edit("edSystemIpRouter", 15, gbSystem1_);
    lbSystemCDRmode_ = label("lbSystemCDRmode", gbSystem1_);
    cbSystemCDRmode_ = combo("cbSystemCDRmode", 7, gbSystem1_);
    lbSystemGateId_ = label("lbSystemGateId", gbSystem1_);
    seSystemGate_ = spin("seSystemGate", 0, 255, 0, gbSystem1_);
    auto* label11 = label("Label11", gbSystem1_);
    label11->setText(QStringLiteral("(0 = off)"));
    lbSystemGeneral_ = label("lbSystemGeneral", gbSystem1_);
    cbSystemGeneral_ = combo("cbSystemGeneral", 9, gbSystem1_);
    lbSystemNumber1_ = label("lbSystemNumber1", gbSystem1_);
    edSystemNumber1_ = edit("edSystemNumber1", 15, gbSystem1_);
    auto* label18 = label("Label18", gbSystem1_);
    label18->setText(QStringLiteral("(PRI 1)"));
    lbSystemNumber2_ = label("lbSystemNumber2", gbSystem1_);
    edSystemNumber2_ = edit("edSystemNumber2", 15, gbSystem1_);
    auto* label47 = label("Label47", gbSystem1_);
    label47->setText(QStringLiteral("(PRI 2)"));
    lbSystemGateway_ = label("lbSystemGateway", gbSystem1_);
    cbSystemGateway_ = new QComboBox(gbSystem1_);
    cbSystemGateway_->setObjectName(QStringLiteral("cbSystemGateway"));
    cbSystemGateway_->addItems({QStringLiteral("ISDN-DSS1"), QStringLiteral("VoIP-SIP")});
    cbSystemGateway_->setCurrentIndex(0);
    int row = 0;
    grid1->addWidget(lbSystemIpAddress_, row, 0);
    grid1->addWidget(edSystemIpAddress_, row++, 1);
    grid1->addWidget(lbSystemSubnetMask_, row, 0);
    grid1->addWidget(edSystemSubnetMask_, row++, 1);
    grid1->addWidget(lbSystemIpRouter_, row, 0);
    grid1->addWidget(edSystemIpRouter_, row++, 1);
    grid1->addWidget(lbSystemCDRmode_, row, 0);
    grid1->addWidget(cbSystemCDRmode_, row++, 1);
    grid1->addWidget(lbSystemGateId_, row, 0);
    grid1->addWidget(seSystemGate_, row, 1);
    grid1->addWidget(label11, row++, 2);
    grid1->addWidget(lbSystemGeneral_, row, 0);
    grid1->addWidget(cbSystemGeneral_, row++, 1);
    grid1->addWidget(lbSystemNumber1_, row, 0);
    grid1->addWidget(edSystemNumber1_, row, 1);
    grid1->addWidget(label18, row++, 2);
    grid1->addWidget(lbSystemNumber2_, row, 0);
    grid1->addWidget(edSystemNumber2_, row, 1);
    grid1->addWidget(label47, row++, 2);
    grid1->addWidget(lbSystemGateway_, row, 0);
    grid1->addWidget(cbSystemGateway_, row++, 1);
    column->addWidget(gbSystem1_);

    gbSystem2_ = new QGroupBox(content);
    gbSystem2_->setObjectName(QStringLiteral("gbSystem2"));
    auto* grid2 = new QGridLayout(gbSystem2_);
    cbSystemLog_ = check("cbSystemLog", gbSystem2_);
    lbSystemLogOut_ = label("lbSystemLogOut", gbSystem2_);
    seSystemLogOut_ = spin("seSystemLogOut", 0, 24, 0, gbSystem2_);
    lbSystemLogIn_ = label("lbSystemLogIn", gbSystem2_);
    seSystemLogIn_ = spin("seSystemLogIn", 1, 24, 1, gbSystem2_);
    lbSystemModules_ = label("lbSystemModules", gbSystem2_);
    seSystemModules_ = spin("seSystemModules", 2, 15, 2, gbSystem2_);
    grid2->addWidget(cbSystemLog_, 0, 0, 1, 2);
    grid2->addWidget(lbSystemLogOut_, 1, 0);
    grid2->addWidget(seSystemLogOut_, 1, 1);
    grid2->addWidget(lbSystemLogIn_, 2, 0);
    grid2->addWidget(seSystemLogIn_, 2, 1);
    grid2->addWidget(lbSystemModules_, 3, 0);
    grid2->addWidget(seSystemModules_, 3, 1);
    column->addWidget(gbSystem2_);

    auto* groupBox10 = new QGroupBox(content);
    groupBox10->setObjectName(QStringLiteral("GroupBox10"));
    auto* grid3 = new QGridLayout(groupBox10);
    cbSystemEnable_ = check("cbSystemEnable", groupBox10);
    lbSystemS_ = label("lbSystemS", groupBox10);
    edSystemW_ = edit("edSystemW", 5, groupBox10);
    edSystemW_->setText(kNoDate);
    lbSystemW_ = label("lbSystemW", groupBox10);
    edSystemS_ = edit("edSystemS", 5, groupBox10);
    edSystemS_->setText(kNoDate);
    lbSystemHint_ = label("lbSystemHint", groupBox10);
    QPalette hintPalette = lbSystemHint_->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::red);
    lbSystemHint_->setPalette(hintPalette);
    lbSystemHint_->hide();
    grid3->addWidget(cbSystemEnable_, 0, 0, 1, 2);
    grid3->addWidget(lbSystemS_, 1, 0);
    grid3->addWidget(edSystemW_, 1, 1);
    grid3->addWidget(lbSystemW_, 2, 0);
    grid3->addWidget(edSystemS_, 2, 1);
    grid3->addWidget(lbSystemHint_, 3, 0, 1, 2);
    column->addWidget(groupBox10);

    auto* groupBox2 = new QGroupBox(content);
    groupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* grid4 = new QGridLayout(groupBox2);
    lbSystemPin_ = label("lbSystemPin", groupBox2);
    lbSystemPin_->setText(QStringLiteral("PIN :"));
    edSystemPin_ = edit("edSystemPin", 7, groupBox2);
    cbSystemUpgrade_ = check("cbSystemUpgrade", groupBox2);
    lbSystemPort_ = label("lbSystemPort", groupBox2);
    seSystemPort_ = spin("seSystemPort", 1, 65535, kDefaultUpgradePort, groupBox2);
    grid4->addWidget(lbSystemPin_, 0, 0);
    grid4->addWidget(edSystemPin_, 0, 1);
    grid4->addWidget(cbSystemUpgrade_, 1, 0, 1, 2);
    grid4->addWidget(lbSystemPort_, 2, 0);
    grid4->addWidget(seSystemPort_, 2, 1);
    column->addWidget(groupBox2);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* page = new QVBoxLayout(this);
    page->addWidget(scroll, 1);
    page->addWidget(buttonRow());

    installKeyFilter(edSystemPin_, KeyFilter::DigitsCopyPaste);
    installDayMonthEdit(edSystemW_);
    installDayMonthEdit(edSystemS_);
    for (QLineEdit* address : {edSystemIpAddress_, edSystemSubnetMask_, edSystemIpRouter_}) {
        installAddressField(address, [this] {
            const Tlabels& labels = host_.labels();
            host_.msgBox(labels[pagelabel::InvalidAddress], labels[pagelabel::CaptionError],
                         mb::Ok | mb::IconError);
        });
    }
}

void SystemPage::connectHandlers()
{
    // Changes made by the program mark the page changed as the operator's
    // edits do; combo boxes only on the operator's choice.
    auto dirty = [this] { markDirty(); };
    for (QLineEdit* e :
         {edSystemIpAddress_, edSystemSubnetMask_, edSystemIpRouter_, edSystemNumber1_, edSystemNumber2_})
        connect(e, &QLineEdit::textChanged, this, dirty);
    for (QComboBox* c : {cbSystemCDRmode_, cbSystemGeneral_, cbSystemGateway_})
        connect(c, &QComboBox::activated, this, dirty);
    for (SpinEdit* s : {seSystemGate_, seSystemLogOut_, seSystemLogIn_, seSystemModules_})
        connect(s, &SpinEdit::textChanged, this, dirty);
    connect(edSystemPin_, &QLineEdit::textChanged, this, &SystemPage::edSystemPinChange);
    connect(edSystemW_, &QLineEdit::textChanged, this, &SystemPage::edSystemWChange);
    connect(edSystemS_, &QLineEdit::textChanged, this, &SystemPage::edSystemSChange);
    connect(cbSystemLog_, &QCheckBox::toggled, this, &SystemPage::cbSystemLogClick);
    connect(cbSystemEnable_, &QCheckBox::toggled, this, &SystemPage::cbSystemEnableClick);
    connect(cbSystemUpgrade_, &QCheckBox::toggled, this, &SystemPage::cbSystemUpgradeClick);
}

void SystemPage::applyLabels(const Tlabels& labels)
{
    auto set = [&](auto* control, int number, const char* builtIn) {
        control->setText(uiLabel(labels, number, QString::fromLatin1(builtIn)));
    };
    gbSystem1_->setTitle(uiLabel(labels, 236, QStringLiteral("IP settings :")));
    set(lbSystemHint_, 900, "Dates must be different");
    set(lbSystemIpAddress_, 237, "IP address :");
    set(lbSystemSubnetMask_, 238, "Subnet mask :");
    set(lbSystemIpRouter_, 239, "IP router :");
    gbSystem2_->setTitle(uiLabel(labels, 240, QStringLiteral("Automatic log-out of GSM module :")));
    set(lbSystemCDRmode_, 241, "CDR mode :");
    set(lbSystemGateId_, 573, "Gate ID :");
    set(lbSystemGeneral_, 574, "General selection of SIM :");
    set(lbSystemNumber1_, 575, "Number for remote control :");
    set(lbSystemNumber2_, 575, "Number for remote control :");
    set(lbSystemGateway_, 576, "Gateway will be configured as (will use protocol)");
    set(cbSystemEnable_, 577, "Automatically move to summer/winter time");
    set(lbSystemLogOut_, 578, "Log-out hour :");
    set(lbSystemLogIn_, 579, "Log-in hour :");
    set(lbSystemModules_, 580, "Min. logged-in modules :");
    set(cbSystemLog_, 737, "Enable automatic log-out");
    set(cbSystemUpgrade_, 748, "Enable upgrading FW through Ethernet");
    set(lbSystemPort_, 749, "Port :");

    // Items are replaced in place, so the chosen item stays chosen.
    cbSystemGeneral_->setItemText(0, uiLabel(labels, 581, QStringLiteral("According to GSM groups")));
    const QString slot = uiLabel(labels, 582, QStringLiteral("SIM cards in slot"));
    for (int k = 1; k <= 8; ++k)
        cbSystemGeneral_->setItemText(k, slot + QLatin1Char(' ') + QString::number(k));

    set(lbSystemS_, 244, "Date to move to summer time [dd.mm] :");
    set(lbSystemW_, 245, "Date to move to winter time [dd.mm] :");
    applyButtonLabels();

    const char* const cdrItems[] = {"None",
                                    "Successful Outgoing",
                                    "Successful Incoming",
                                    "All successful",
                                    "All outgoing",
                                    "All incoming",
                                    "All"};
    for (int i = 0; i < 7; ++i)
        cbSystemCDRmode_->setItemText(i, uiLabel(labels, 255 + i, QString::fromLatin1(cdrItems[i])));
}

// --- handlers ----------------------------------------------------------------

void SystemPage::edSystemPinChange()
{
    if (!edSystemPin_->text().isEmpty())
        paintWindowColour(edSystemPin_);
    markDirty();
}

void SystemPage::cbSystemLogClick()
{
    const bool on = cbSystemLog_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbSystemLogOut_, lbSystemLogIn_, lbSystemModules_,
                                                      seSystemLogOut_, seSystemLogIn_, seSystemModules_})
        w->setEnabled(on);
    if (on) {
        seSystemLogIn_->setMinValue(1);
        seSystemLogIn_->setValue(1);
    } else {
        seSystemLogIn_->setMinValue(0);
        seSystemLogIn_->setValue(0);
        seSystemLogOut_->setValue(0);
    }
    markDirty();
}

void SystemPage::cbSystemEnableClick()
{
    const bool on = cbSystemEnable_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{lbSystemS_, lbSystemW_, edSystemW_, edSystemS_})
        w->setEnabled(on);
    checkSummerWinterDates(edSystemW_, edSystemS_);
    checkSummerWinterDates(edSystemS_, edSystemW_);
    if (!systemLoadingGuard_) {
        if (edSystemW_->text() == kNoDate)
            edSystemW_->setText(QStringLiteral("01.01"));
        if (edSystemS_->text() == kNoDate)
            edSystemS_->setText(QStringLiteral("02.01"));
    }
}

void SystemPage::cbSystemUpgradeClick()
{
    const bool on = cbSystemUpgrade_->isChecked();
    lbSystemPort_->setEnabled(on);
    seSystemPort_->setEnabled(on);
    seSystemPort_->setMinValue(on ? 1 : 0);
    seSystemPort_->setValue(on ? kDefaultUpgradePort : 0);
}

void SystemPage::checkSummerWinterDates(QLineEdit* edit, QLineEdit* other)
{
    const bool same =
        cbSystemEnable_->isChecked() && edit->text() != kNoDate && edit->text() == other->text();
    for (QLineEdit* e : {edit, other})
        same ? paintRed(e) : paintWindowColour(e);
    lbSystemHint_->setVisible(same);
}

void SystemPage::edSystemWChange()
{
    markDirty();
    checkSummerWinterDates(edSystemW_, edSystemS_);
}

void SystemPage::edSystemSChange()
{
    markDirty();
    checkSummerWinterDates(edSystemS_, edSystemW_);
}

void SystemPage::setLogChecked(bool checked)
{
    // The click handler runs once whether or not the state changes.
    if (cbSystemLog_->isChecked() == checked)
        cbSystemLogClick();
    else
        cbSystemLog_->setChecked(checked);
}

// --- gateway to page -----------------------------------------------------------

bool SystemPage::systemLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&V\r\n", kAll))
        return false;
    FlagScope guard(systemLoadingGuard_);
    readListing(exchange.answer());

    QByteArray protocolAnswer;
    Link& link = host_.link();
    const bool received = !link.sendCommand("AT&Vi\r\n", protocolAnswer, PageExchange::answerSize).isEmpty();
    readProtocolListing(protocolAnswer, received);
    systemSaveFile();
    return true;
}

void SystemPage::readListing(const QByteArray& answer)
{
    PageExchange errors(host_);

    // A register that is missing or cannot be read gives its default and one line.
    auto text = [&](const QByteArray& key, QLineEdit* edit, const QByteArray& line) {
        const std::optional<QByteArray> value = registerValue(key, answer);
        edit->setText(value ? toUi(*value) : QString());
        if (!value)
            errors.appendError(line);
    };
    text("S70=", edSystemIpAddress_, kIpAddress);
    text("S71=", edSystemSubnetMask_, kSubnetMask);
    text("S72=", edSystemIpRouter_, kIpRouter);

    const QList<QByteArray> s91 = listAfterKey("S91=", answer, ',');
    std::optional<int> cdrItem;
    if (const std::optional<int> code = wholeNumber(s91.value(0)))
        cdrItem = cdrCodeToItem(*code);
    cbSystemCDRmode_->setCurrentIndex(cdrItem.value_or(0));
    if (!cdrItem)
        errors.appendError(kCdrMode);
    const std::optional<int> gateId = s91.size() > 1 ? wholeNumber(s91[1]) : std::nullopt;
    seSystemGate_->setValue(gateId.value_or(0));
    if (!gateId)
        errors.appendError(kGateId);

    std::optional<int> simItem = wholeNumber(registerValue("S93=", answer).value_or(QByteArray()));
    if (simItem && (*simItem < 0 || *simItem >= cbSystemGeneral_->count()))
        simItem.reset();
    cbSystemGeneral_->setCurrentIndex(simItem.value_or(0));
    if (!simItem)
        errors.appendError(kSimSelection);

    text("S98=", edSystemPin_, kPin);

    edSystemW_->setText(kNoDate);
    edSystemS_->setText(kNoDate);
    const QList<QByteArray> x20 = listAfterKey("X20=", answer, ',');
    bool datesRead = x20.size() >= 2;
    for (int i = 0; i < 2 && i < x20.size(); ++i) {
        if (const auto dotted = mmddToDotted(x20[i].trimmed()))
            (i == 0 ? edSystemW_ : edSystemS_)->setText(toUi(*dotted));
        else
            datesRead = false;
    }
    if (!datesRead)
        errors.appendError(kDates);
    const bool noMove = edSystemW_->text() == kNoDate && edSystemS_->text() == kNoDate;
    if (cbSystemEnable_->isChecked() == !noMove)
        cbSystemEnableClick();
    else
        cbSystemEnable_->setChecked(!noMove);

    const QList<QByteArray> x00 = listAfterKey("X00=", answer, ',');
    const std::optional<int> logOut = x00.size() > 0 ? wholeNumber(x00[0]) : std::nullopt;
    seSystemLogOut_->setValue(logOut.value_or(0));
    if (!logOut)
        errors.appendError(kLogOut);
    const std::optional<int> logIn = x00.size() > 1 ? wholeNumber(x00[1]) : std::nullopt;
    setLogChecked(logIn.value_or(0) != 0);
    seSystemLogIn_->setValue(logIn.value_or(0));
    if (!logIn)
        errors.appendError(kLogIn);
    const std::optional<int> modules = x00.size() > 2 ? wholeNumber(x00[2]) : std::nullopt;
    seSystemModules_->setValue(modules.value_or(0));
    if (!modules)
        errors.appendError(kModules);

    const std::optional<int> port = wholeNumber(registerValue("X24=", answer).value_or(QByteArray()));
    if (port)
        cbSystemUpgrade_->setChecked(*port != 0);
    else
        errors.appendError(kUpgradePort);
    seSystemPort_->setValue(port.value_or(0));
}

void SystemPage::readProtocolListing(const QByteArray& answer, bool received)
{
    PageExchange errors(host_);
    const std::optional<QByteArray> protocol = received ? registerValue("I00=", answer) : std::nullopt;
    cbSystemGateway_->setCurrentIndex(protocol && *protocol == "SIP" ? 1 : 0);
    if (!protocol)
        errors.appendError(kProtocol);
    for (auto [key, edit] : {std::pair{"I11=", edSystemNumber1_}, std::pair{"I21=", edSystemNumber2_}}) {
        const std::optional<QByteArray> number = received ? registerValue(key, answer) : std::nullopt;
        edit->setText(number ? toUi(*number) : QString());
        if (!number)
            errors.appendError(kRemoteNumber);
    }
}

// --- page to gateway -------------------------------------------------------------

bool SystemPage::systemSave()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&Vi\r\n", kAll, false))
        return false;
    const QByteArray currentProtocol = valueAfterKey("I00=", exchange.answer());

    // a to g: the values that need no restart.
    auto addressCommand = [&](const char* reg, QLineEdit* edit, const QByteArray& line) {
        const QByteArray value = bytesOf(edit);
        if (value.isEmpty())
            return;
        if (!isValidIpv4(value) || !fitsCommand(value, ","))
            exchange.appendError(line);
        else
            exchange.inlineCommand(QByteArray("AT%") + reg + "=" + value + "\r\n", line);
    };
    addressCommand("S70", edSystemIpAddress_, kIpAddress);
    addressCommand("S71", edSystemSubnetMask_, kSubnetMask);
    addressCommand("S72", edSystemIpRouter_, kIpRouter);

    exchange.inlineCommand("AT%S91=" + QByteArray::number(cdrItemToCode(cbSystemCDRmode_->currentIndex())) +
                               "," + QByteArray::number(seSystemGate_->value()) + "\r\n",
                           kCdrAndGateId);

    const QByteArray pin = bytesOf(edSystemPin_);
    if (pin.isEmpty() || !isAllDigits(pin))
        exchange.appendError(kPin);
    else
        exchange.inlineCommand("AT%S98=" + pin + "\r\n", kPin, true);

    for (QLineEdit* edit : {edSystemNumber1_, edSystemNumber2_}) {
        const QByteArray number = bytesOf(edit);
        const QByteArray reg = edit == edSystemNumber1_ ? "I11" : "I21";
        if (!fitsCommand(number, ","))
            exchange.appendError(kRemoteNumber);
        else
            exchange.retried("AT%" + reg + "=" + number + "\r\n", kRemoteNumber);
    }

    const bool wantSip = cbSystemGateway_->currentIndex() == 1;
    if (wantSip != (currentProtocol == "SIP") && !changeProtocol(exchange))
        return false;

    if (cbSystemEnable_->isChecked())
        exchange.inlineCommand("AT%X20=" + dottedToMmdd(dateOf(edSystemW_)) + "," +
                                   dottedToMmdd(dateOf(edSystemS_)) + "\r\n",
                               kDates);
    else
        exchange.retried("AT%X20=0000,0000\r\n", kDates);

    const bool logOn = cbSystemLog_->isChecked();
    exchange.retried("AT%X00=" + QByteArray::number(logOn ? seSystemLogOut_->value() : 0) + "," +
                         QByteArray::number(logOn ? seSystemLogIn_->value() : 0) + "," +
                         QByteArray::number(logOn ? seSystemModules_->value() : 10) + "\r\n",
                     kAutoLogout);
    exchange.retried("AT%X24=" + QByteArray::number(seSystemPort_->value()) + "\r\n", kUpgradePort);
    const bool last = exchange.retried(
        "AT%S93=" + QByteArray::number(cbSystemGeneral_->currentIndex()) + "\r\n", kSimSelection);
    systemSaveFile();
    return last;
}

bool SystemPage::changeProtocol(PageExchange& exchange)
{
    const QByteArray command = cbSystemGateway_->currentIndex() == 1 ? "AT%I00=SIP\r\n" : "AT%I00=NT/M\r\n";
    if (!exchange.writeAndRead(command)) {
        exchange.appendError(kProtocol);
        return true;
    }
    // Only a change the gateway took restarts it.
    if (!Link::isOkAnswer(exchange.answer())) {
        exchange.appendError(kProtocol);
        return true;
    }
    if (host_.link().comm.linkType != LinkLan) {
        if (!host_.loginAgain(exchange.answer())) {
            exchange.appendError(kIncorrectLogin);
            return false;
        }
        return true;
    }
    return restartOverLan();
}

bool SystemPage::restartOverLan()
{
    const bool progressShown = host_.loadProgressShown();
    QCoreApplication::processEvents();
    host_.reconnectAfterRestart();
    QCoreApplication::processEvents();
    host_.showResetWait(true);

    // The gateway reports "Init: OK" when it is up again; the text may come
    // split across reads.
    Link& link = host_.link();
    QByteArray recent;
    const qint64 start = secondsClock();
    while (secondsClock() - start < kRestartWaitSeconds) {
        recent = recent.right(16) + link.commRead(PageExchange::answerSize);
        sleepProcessing(100);
        if (recent.contains("Init: OK"))
            break;
    }
    host_.showResetWait(false);
    if (progressShown)
        host_.showLoadProgressAgain();
    return true;
}

bool SystemPage::systemValid()
{
    clearCheckProblems();
    bool valid = true;
    const QByteArray pin = bytesOf(edSystemPin_);
    if (pin.isEmpty()) {
        paintRed(edSystemPin_);
        valid = false;
    } else if (!isAllDigits(pin)) {
        paintRed(edSystemPin_);
        addCheckProblem(host_.labels()[pagelabel::PinNotDigits] + "\n");
        valid = false;
    }
    // Values that came from a file are checked too: they go into commands.
    for (QLineEdit* address : {edSystemIpAddress_, edSystemSubnetMask_, edSystemIpRouter_}) {
        if (!isValidIpv4(bytesOf(address))) {
            paintRed(address);
            addCheckProblem(host_.labels()[pagelabel::InvalidAddress] + "\n");
            valid = false;
        }
    }
    for (QLineEdit* number : {edSystemNumber1_, edSystemNumber2_}) {
        const CommandTextProblem problem = commandTextProblem(bytesOf(number), ",");
        if (problem != CommandTextProblem::None) {
            paintRed(number);
            addCheckProblem(
                host_.labels()[problem == CommandTextProblem::ControlCharacter ? pagelabel::ControlCharacter
                                                                               : pagelabel::ValueSeparator] +
                "\n");
            valid = false;
        }
    }
    return valid;
}

// --- page and record -----------------------------------------------------------

void SystemPage::systemSaveFile()
{
    TSystem& s = host_.params().parametres.system;
    s.ipAddress = bytesOf(edSystemIpAddress_);
    s.subnetMask = bytesOf(edSystemSubnetMask_);
    s.ipRouter = bytesOf(edSystemIpRouter_);
    s.remoteNumber1 = bytesOf(edSystemNumber1_);
    s.remoteNumber2 = bytesOf(edSystemNumber2_);
    s.cdrMode = cdrItemToCode(cbSystemCDRmode_->currentIndex());
    if (cbSystemEnable_->isChecked()) {
        s.summerTimeDate = dateOf(edSystemW_);
        s.winterTimeDate = dateOf(edSystemS_);
    } else {
        s.summerTimeDate = "00.00";
        s.winterTimeDate = "00.00";
    }
    s.gateId = seSystemGate_->value();
    s.logOutHour = seSystemLogOut_->value();
    s.logInHour = seSystemLogIn_->value();
    s.minLoggedInModules = seSystemModules_->value();
    s.upgradePort = seSystemPort_->value();
    // The PIN is kept as typed: leading zeros are part of it.
    s.pin = bytesOf(edSystemPin_);
    s.simSelection = cbSystemGeneral_->currentIndex();
    s.protocol = cbSystemGateway_->currentIndex();
}

void SystemPage::systemLoadFile()
{
    const TSystem& s = host_.params().parametres.system;
    FlagScope guard(systemLoadingGuard_);
    edSystemIpAddress_->setText(toUi(s.ipAddress));
    edSystemSubnetMask_->setText(toUi(s.subnetMask));
    edSystemIpRouter_->setText(toUi(s.ipRouter));
    cbSystemCDRmode_->setCurrentIndex(cdrCodeToItem(s.cdrMode).value_or(0));
    seSystemGate_->setValue(s.gateId);
    edSystemPin_->setText(toUi(s.pin));
    cbSystemGeneral_->setCurrentIndex(
        s.simSelection >= 0 && s.simSelection < cbSystemGeneral_->count() ? s.simSelection : 0);
    edSystemNumber1_->setText(toUi(s.remoteNumber1));
    edSystemNumber2_->setText(toUi(s.remoteNumber2));
    cbSystemGateway_->setCurrentIndex(s.protocol == 1 ? 1 : 0);

    if (s.logInHour != 0) {
        cbSystemLog_->setChecked(true);
        seSystemLogIn_->setValue(s.logInHour);
        seSystemModules_->setValue(s.minLoggedInModules);
        seSystemLogOut_->setValue(s.logOutHour);
    } else {
        setLogChecked(false);
        seSystemModules_->setValue(s.minLoggedInModules);
    }

    const bool noMove = s.summerTimeDate == "00.00" && s.winterTimeDate == "00.00";
    if (cbSystemEnable_->isChecked() == !noMove)
        cbSystemEnableClick();
    else
        cbSystemEnable_->setChecked(!noMove);
    edSystemW_->setText(toUi(s.summerTimeDate));
    edSystemS_->setText(toUi(s.winterTimeDate));

    cbSystemUpgrade_->setChecked(s.upgradePort != 0);
    seSystemPort_->setValue(s.upgradePort);
}

} // namespace rz
