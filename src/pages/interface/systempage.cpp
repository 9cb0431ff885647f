/*
 * Runs the system page between the gateway's registers, the controls and the parameter record. A
 * load reads the AT&V listing, then AT&Vi for the protocol and the remote numbers, and ends by
 * copying the page into the record; a save sends the registers one after another and renews the
 * connection or login when the protocol changes. Toggling a box rewrites values that depend on it,
 * so the loads set the hours and the port after their boxes. systemLoadingGuard_ is held during
 * both kinds of load and keeps cbSystemEnableClick from filling in dates.
 */
#include "pages/interface/systempage.h"

#include "link/commandtext.h"
#include "link/link.h"
#include "link/login.h"
#include "link/okanswer.h"
#include "link/parsers.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/interface/pagemessages.h"
#include "pages/interface/systemregisters.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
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
#include <QVBoxLayout>

namespace rz
{

namespace
{

// Copied into kSystemPage at static initialisation, so it has to stand above it in this file.
const QByteArray kAll = "System settings - All parametres\n";
const QByteArray kCdrAndGateId = "System settings - Saving call data (CDR), Gate ID\n";
const QByteArray kSimSelection = "System settings - General selection of SIM\n";
const QByteArray kPin = "System settings - PIN\n";
const QByteArray kRemoteNumber = "System settings - Number for remote control\n";
const QByteArray kProtocol = "System settings - VoIP-SIP,NT/M\n";
const QByteArray kDates = "System settings - Winter time, summer time\n";
const QByteArray kAutoLogout = "System settings - Automatic log-out of GSM modules\n";
const QByteArray kUpgradePort = "System settings - Port for upgrading FW through Ethernet\n";

const QString kNoDate = QStringLiteral("00.00");
constexpr int kDefaultUpgradePort = 2222;
constexpr int kRestartWaitSeconds = 15;

// Holds a flag for the length of a scope, whatever way the scope is left.
class FlagScope
{
  public:
    // The flag ends false rather than at its earlier value, so scopes on one flag must not be
    // nested.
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
    // For example "1_.05" becomes "10.05", which keeps the dd.mm length.
    return blanksToZeros(bytesOf(edit)).replace('_', '0');
}

} // namespace

const PageDescription kSystemPage{.topic = 30,
                                  .labelStep = 12,
                                  .dirtyIndex = DirtySystem,
                                  .mask = MaskSystem,
                                  .buttonPrefix = "System",
                                  .checkBeforeGate = true,
                                  .checkBeforeFile = true,
                                  .sectionLine = kAll,
                                  .order = pageorder::system};

SystemPage::SystemPage(PageHost& host, QWidget* parent) : ConfigPage(host, kSystemPage, parent)
{
    setObjectName(QStringLiteral("pSystem"));
    fields().add(systemFields());
    layOut();
    const PageFields& f = fields();
    edSystemIpAddress_ = f.get<QLineEdit>("edSystemIpAddress");
    edSystemSubnetMask_ = f.get<QLineEdit>("edSystemSubnetMask");
    edSystemIpRouter_ = f.get<QLineEdit>("edSystemIpRouter");
    cbSystemGateway_ = f.get<QComboBox>("cbSystemGateway");
    cbSystemLog_ = f.get<QCheckBox>("cbSystemLog");
    seSystemLogOut_ = f.get<SpinEdit>("seSystemLogOut");
    seSystemLogIn_ = f.get<SpinEdit>("seSystemLogIn");
    seSystemModules_ = f.get<SpinEdit>("seSystemModules");
    cbSystemEnable_ = f.get<QCheckBox>("cbSystemEnable");
    edSystemW_ = f.get<QLineEdit>("edSystemW");
    edSystemS_ = f.get<QLineEdit>("edSystemS");
    edSystemPin_ = f.get<QLineEdit>("edSystemPin");
    firstNumberEdit_ = f.get<QLineEdit>("edSystemNumber1");
    secondNumberEdit_ = f.get<QLineEdit>("edSystemNumber2");
    cbSystemUpgrade_ = f.get<QCheckBox>("cbSystemUpgrade");
    seSystemPort_ = f.get<SpinEdit>("seSystemPort");

    edSystemW_->setText(kNoDate);
    edSystemS_->setText(kNoDate);
    installDayMonthEdit(edSystemW_);
    installDayMonthEdit(edSystemS_);
    connect(edSystemW_, &QLineEdit::textChanged, this,
            [this] { checkSummerWinterDates(edSystemW_, edSystemS_); });
    connect(edSystemS_, &QLineEdit::textChanged, this,
            [this] { checkSummerWinterDates(edSystemS_, edSystemW_); });
    connect(cbSystemLog_, &QCheckBox::toggled, this, &SystemPage::cbSystemLogClick);
    connect(cbSystemEnable_, &QCheckBox::toggled, this, &SystemPage::cbSystemEnableClick);
    connect(cbSystemUpgrade_, &QCheckBox::toggled, this, &SystemPage::cbSystemUpgradeClick);
    applyLabels(host_.labels());
}

void SystemPage::layOut()
{
    auto* content = new QWidget;
    PageFields& f = fields();
    f.build(content);
    auto* column = new QVBoxLayout(content);
    auto box = [&](const char* name) {
        auto* b = new QGroupBox(content);
        b->setObjectName(QString::fromLatin1(name));
        column->addWidget(b);
        return new QGridLayout(b);
    };
    auto note = [&](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), content);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };

    // The notes below sit in column 2 beside rows counted from 0: row 4 is seSystemGate, rows 6
    // and 7 the two remote numbers. A field inserted above them shifts these numbers.
    QGridLayout* ip = box("gbSystem1");
    f.placeRows(ip,
                {"edSystemIpAddress", "edSystemSubnetMask", "edSystemIpRouter", "cbSystemCDRmode",
                 "seSystemGate", "cbSystemGeneral", "edSystemNumber1", "edSystemNumber2", "cbSystemGateway"});
    ip->addWidget(note("Label11", "(0 = off)"), 4, 2);
    ip->addWidget(note("Label18", "(PRI 1)"), 6, 2);
    ip->addWidget(note("Label47", "(PRI 2)"), 7, 2);
    f.placeRows(box("gbSystem2"), {"cbSystemLog", "seSystemLogOut", "seSystemLogIn", "seSystemModules"});
    QGridLayout* dates = box("GroupBox10");
    const int hintRow = f.placeRows(dates, {"cbSystemEnable", "edSystemW", "edSystemS"});
    lbSystemHint_ = note("lbSystemHint", "");
    QPalette hintPalette = lbSystemHint_->palette();
    hintPalette.setColor(QPalette::WindowText, Qt::red);
    lbSystemHint_->setPalette(hintPalette);
    lbSystemHint_->hide();
    dates->addWidget(lbSystemHint_, hintRow, 0, 1, 2);
    f.placeRows(box("GroupBox2"), {"edSystemPin", "cbSystemUpgrade", "seSystemPort"});
    column->addStretch(1);

    placeScrolled(content);
}

void SystemPage::applyLabels(const Labels& labels)
{
    ConfigPage::applyLabels(labels);
    findChild<QGroupBox*>("gbSystem1")->setTitle(uiLabel(labels, 236, QStringLiteral("IP settings :")));
    findChild<QGroupBox*>("gbSystem2")
        ->setTitle(uiLabel(labels, 240, QStringLiteral("Automatic log-out of GSM module :")));
    lbSystemHint_->setText(uiLabel(labels, 900, QStringLiteral("Dates must be different")));
}

// --- the page's own rules --------------------------------------------------------

void SystemPage::cbSystemLogClick()
{
    // Runs on every toggle and puts the log-in hour at 1 or 0, so a caller with hours of its own
    // sets them afterwards. The minimum drops to 0 before the value does, because 0 lies outside
    // the range that applies while the box is ticked.
    const bool on = cbSystemLog_->isChecked();
    for (SpinEdit* spin : {seSystemLogOut_, seSystemLogIn_, seSystemModules_}) {
        spin->setEnabled(on);
        fields().captionLabel(spin->objectName().toLatin1())->setEnabled(on);
    }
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
    for (QLineEdit* date : {edSystemW_, edSystemS_}) {
        date->setEnabled(on);
        fields().captionLabel(date->objectName().toLatin1())->setEnabled(on);
    }
    checkSummerWinterDates(edSystemW_, edSystemS_);
    checkSummerWinterDates(edSystemS_, edSystemW_);
    // The dates filled in differ from each other, so they do not cause the clash mark. During a
    // load they stay out: a single 00.00 that was read must remain 00.00.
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
    fields().captionLabel("seSystemPort")->setEnabled(on);
    seSystemPort_->setEnabled(on);
    // Port 0 means no upgrading, so the range is opened to 0 before 0 is set. Ticking the box puts
    // in 2222 whatever was there before.
    seSystemPort_->setMinValue(on ? 1 : 0);
    seSystemPort_->setValue(on ? kDefaultUpgradePort : 0);
}

void SystemPage::checkSummerWinterDates(QLineEdit* edit, QLineEdit* other)
{
    // Two dates of 00.00 are no clash. Swapping the edits gives the same result, as equal texts
    // are either both 00.00 or neither, so both textChanged handlers agree.
    const bool same =
        cbSystemEnable_->isChecked() && edit->text() != kNoDate && edit->text() == other->text();
    for (QLineEdit* e : {edit, other})
        same ? paintRed(e) : paintWindowColour(e);
    lbSystemHint_->setVisible(same);
}

// The click handlers run once whether or not the state changes.
void SystemPage::setLogChecked(bool checked)
{
    // The toggled signal is not emitted when the state stays the same, so the handler is then
    // called directly; otherwise the signal runs it.
    if (cbSystemLog_->isChecked() == checked)
        cbSystemLogClick();
    else
        cbSystemLog_->setChecked(checked);
}

void SystemPage::setEnableChecked(bool checked)
{
    if (cbSystemEnable_->isChecked() == checked)
        cbSystemEnableClick();
    else
        cbSystemEnable_->setChecked(checked);
}

// --- gateway to page -----------------------------------------------------------

bool SystemPage::systemLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&V\r\n", kAll))
        return false;
    FlagScope guard(systemLoadingGuard_);
    const QByteArray answer = exchange.answer();
    fields().readListing(answer, errorSink(), {"S70", "S71", "S72", "S91", "S93", "S98", "X00", "X24"});
    readOwnListing(answer);

    QByteArray protocolAnswer;
    Link& link = host_.link();
    // An empty result means no answer came. The load still succeeds then, with the first protocol
    // shown and error lines added.
    const bool received = !link.sendCommand("AT&Vi\r\n", protocolAnswer, PageExchange::answerSize).isEmpty();
    readProtocolListing(protocolAnswer, received);
    // Brings the record in line with what the page now shows, including the defaults put in for
    // values that could not be read.
    systemSaveFile();
    return true;
}

// The dates and the two boxes that follow values of other fields.
void SystemPage::readOwnListing(const QByteArray& answer)
{
    // A PIN that is no digit string is not kept: one line and the default.
    if (const QByteArray pin = fields().listedForm("edSystemPin"); !pin.isEmpty() && !isAllDigits(pin)) {
        edSystemPin_->clear();
        PageExchange(host_).appendError(kPin);
    }
    // Reset first, so a date that cannot be read shows 00.00 and not the one from before.
    edSystemW_->setText(kNoDate);
    edSystemS_->setText(kNoDate);
    const QList<QByteArray> x20 = listAfterKey("X20=", answer, ',');
    bool datesRead = x20.size() >= 2;
    // The first value is the summer date in edSystemW_, so X20=0325,1027 shows 25.03 there and
    // 27.10 in edSystemS_. A bad first value does not stop the second, and the error is reported
    // once for both.
    for (int i = 0; i < 2 && i < x20.size(); ++i) {
        if (const auto dotted = mmddToDotted(x20[i].trimmed()))
            (i == 0 ? edSystemW_ : edSystemS_)->setText(toUi(*dotted));
        else
            datesRead = false;
    }
    if (!datesRead)
        errorSink()(kDates);
    // One real date is enough to tick the box; it is cleared when both are 00.00.
    setEnableChecked(!(edSystemW_->text() == kNoDate && edSystemS_->text() == kNoDate));

    // The box's click resets the hours, so the log-in hour is set again after it.
    const std::optional<int> logIn =
        wholeNumber(PageFields::listedValue(answer, fields().field("seSystemLogIn")->place).value_or(""));
    // With a listed hour of 6 the handler first sets 1 and the next line puts back 6. A missing or
    // unreadable hour counts as 0 and turns the box off.
    setLogChecked(logIn.value_or(0) != 0);
    seSystemLogIn_->setValue(logIn.value_or(0));

    if (const auto port = wholeNumber(PageFields::listedValue(answer, {"X24"}).value_or(QByteArray()))) {
        // The box goes first, since its handler writes 2222 or 0 into the port. Without a readable
        // number neither is touched here.
        cbSystemUpgrade_->setChecked(*port != 0);
        seSystemPort_->setValue(*port);
    }
}

void SystemPage::readProtocolListing(const QByteArray& answer, bool received)
{
    // A failed exchange is treated as an empty listing, so the usual lookups report what is
    // missing.
    const QByteArray listed = received ? answer : QByteArray();
    const std::optional<QByteArray> protocol = PageFields::listedValue(listed, {"I00"});
    cbSystemGateway_->setCurrentIndex(protocol && *protocol == "SIP" ? 1 : 0);
    if (!protocol)
        errorSink()(kProtocol);
    fields().readListing(listed, errorSink(), {"I11", "I21"});
}

// --- page to gateway -------------------------------------------------------------

bool SystemPage::systemSave()
{
    // The protocol in force is needed to tell a real change from none. If the listing fails, the
    // save ends before a register is written.
    PageExchange exchange(host_);
    if (!exchange.listing("AT&Vi\r\n", kAll, false))
        return false;
    const QByteArray currentProtocol = valueAfterKey("I00=", exchange.answer());

    // The values that need no restart first.
    const PageFields& f = fields();
    auto line = [&f](const QByteArray& name) { return f.field(name)->errorLine; };
    // An empty address is passed over without an error line, while an invalid one adds its line;
    // in either case the next register follows.
    for (const char* name : {"edSystemIpAddress", "edSystemSubnetMask", "edSystemIpRouter"}) {
        const QByteArray value = f.listedForm(name);
        if (value.isEmpty())
            continue;
        if (!isValidIpv4(value) || !fitsCommand(value, ","))
            exchange.appendError(line(name));
        else
            exchange.inlineCommand(f.settingCommand(f.field(name)->place.key), line(name));
    }
    exchange.inlineCommand(f.settingCommand("S91"), kCdrAndGateId);

    // Unlike an empty address, an empty PIN counts as an error.
    const QByteArray pin = f.listedForm("edSystemPin");
    if (pin.isEmpty() || !isAllDigits(pin))
        exchange.appendError(kPin);
    else
        exchange.inlineCommand(f.settingCommand("S98"), kPin, true);

    // A comma would be taken for the separator between values, so a number holding one is reported
    // instead of sent.
    for (const char* name : {"edSystemNumber1", "edSystemNumber2"}) {
        if (!fitsCommand(f.listedForm(name), ","))
            exchange.appendError(kRemoteNumber);
        else
            exchange.retried(f.settingCommand(f.field(name)->place.key), kRemoteNumber);
    }

    const bool wantSip = cbSystemGateway_->currentIndex() == 1;
    // Both sides are booleans: with NT/M in force and the first item chosen, false equals false
    // and no restart happens. A failed login after a restart ends the save here, before the
    // remaining registers and the record.
    if (wantSip != (currentProtocol == "SIP") && !changeProtocol(exchange))
        return false;

    // Dates go out as month and day: 25.03 and 27.10 give AT%X20=0325,1027. With the box cleared,
    // zeros are sent whatever the edits hold.
    if (cbSystemEnable_->isChecked())
        exchange.inlineCommand("AT%X20=" + dottedToMmdd(dateOf(edSystemW_)) + "," +
                                   dottedToMmdd(dateOf(edSystemS_)) + "\r\n",
                               kDates);
    else
        exchange.retried("AT%X20=0000,0000\r\n", kDates);

    exchange.retried(cbSystemLog_->isChecked() ? f.settingCommand("X00") : "AT%X00=0,0,10\r\n", kAutoLogout);
    exchange.retried(f.settingCommand("X24"), kUpgradePort);
    // This last result is the one returned; the results before it do not enter into it, and the
    // record is updated either way.
    const bool last = exchange.retried(f.settingCommand("S93"), kSimSelection);
    systemSaveFile();
    return last;
}

// True lets the save go on, even when the command failed or was refused and just an error line was
// added. False can come only from the login after a restart.
bool SystemPage::changeProtocol(PageExchange& exchange)
{
    const QByteArray command = cbSystemGateway_->currentIndex() == 1 ? "AT%I00=SIP\r\n" : "AT%I00=NT/M\r\n";
    if (!exchange.writeAndRead(command)) {
        exchange.appendError(kProtocol);
        return true;
    }
    // Only a change the gateway took restarts it.
    if (!isOkAnswer(exchange.answer())) {
        exchange.appendError(kProtocol);
        return true;
    }
    if (host_.link().record().linkType != LinkLan)
        return exchange.logInAfterRestart();
    return restartOverLan();
}

bool SystemPage::restartOverLan()
{
    const bool progressShown = host_.loadProgressShown();
    QCoreApplication::processEvents();
    host_.reconnectAfterRestart();
    QCoreApplication::processEvents();
    host_.showResetWait(true);

    // The gateway reports "Init: OK" when it is up again.
    QByteArray received;
    // The link is asked from the host again because the reconnect opened a new one. The wait is
    // given 15 * 1000 = 15000 ms, and true is returned even if the message did not come.
    readUntilInitDone(host_.link(), received, kRestartWaitSeconds * 1000);
    host_.showResetWait(false);
    if (progressShown)
        host_.showLoadProgressAgain();
    return true;
}

bool SystemPage::systemValid()
{
    // Old problems are dropped here and not in systemGateValid, so that check has to run after
    // this one or its messages would be lost. No check returns early, which lets one pass mark
    // several faults.
    clearCheckProblems();
    bool valid = fields().checkRequired();
    const QByteArray pin = fields().listedForm("edSystemPin");
    // An empty PIN is left to checkRequired, as the field is marked required, and so is not
    // reported twice.
    if (!pin.isEmpty() && !isAllDigits(pin)) {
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
    // A line break would break the file as well as the command.
    for (QLineEdit* number : {firstNumberEdit_, secondNumberEdit_}) {
        // No separator is passed, so "123,456" is accepted here and refused by systemGateValid.
        if (!fitsCommand(bytesOf(number), {})) {
            paintRed(number);
            addCheckProblem(host_.labels()[pagelabel::ControlCharacter] + "\n");
            valid = false;
        }
    }
    return valid;
}

bool SystemPage::systemGateValid()
{
    // A "," splits the command's value only; the file holds the number whole.
    bool valid = true;
    for (QLineEdit* number : {firstNumberEdit_, secondNumberEdit_}) {
        if (commandTextProblem(bytesOf(number), ",") == CommandTextProblem::Separator) {
            paintRed(number);
            addCheckProblem(host_.labels()[pagelabel::ValueSeparator] + "\n");
            valid = false;
        }
    }
    return valid;
}

// --- page and record -----------------------------------------------------------

void SystemPage::systemSaveFile()
{
    // Covers the fields bound to a record member; the dates are not among them and follow below.
    fields().pageToRecord(host_.params());
    // The PIN is kept as typed: leading zeros are part of it.
    SystemRecord& s = host_.params().parametres.system;
    // A cleared box stores 00.00 for both dates, which systemLoadFile reads back as a cleared box.
    const bool move = cbSystemEnable_->isChecked();
    s.summerTimeDate = move ? dateOf(edSystemW_) : QByteArray("00.00");
    s.winterTimeDate = move ? dateOf(edSystemS_) : QByteArray("00.00");
}

void SystemPage::systemLoadFile()
{
    FlagScope guard(systemLoadingGuard_);
    fields().recordToPage(host_.params());
    const SystemRecord& s = host_.params().parametres.system;

    // The log-out box's click resets the hours, so they are set after it.
    if (s.logInHour != 0) {
        cbSystemLog_->setChecked(true);
        seSystemLogIn_->setValue(s.logInHour);
        seSystemModules_->setValue(s.minLoggedInModules);
        seSystemLogOut_->setValue(s.logOutHour);
    } else {
        // Goes through setLogChecked so that the hours are zeroed and disabled even when the box
        // was clear before.
        setLogChecked(false);
    }

    setEnableChecked(!(s.summerTimeDate == "00.00" && s.winterTimeDate == "00.00"));
    // A changed text runs the clash check with the box already in its new state, so the red marks
    // fit the loaded dates.
    edSystemW_->setText(toUi(s.summerTimeDate));
    edSystemS_->setText(toUi(s.winterTimeDate));

    cbSystemUpgrade_->setChecked(s.upgradePort != 0);
    seSystemPort_->setValue(s.upgradePort);
}

} // namespace rz
