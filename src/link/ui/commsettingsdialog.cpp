/*
 * Lets the operator set the link type, its device and time-out and the LOG options. The
 * constructor builds the controls, and formActivate() fills them from the device listers and the
 * link's record, then calls cbCommTypeChange() to show the fields of the selected type. comm_ is
 * only read: OK changes a copy of it and gives that copy to the link and to the settings file.
 * comPortTouched_, set by the event filter and by a choice in a device list, decides whether OK
 * takes over the serial port shown.
 */
#include "link/ui/commsettingsdialog.h"

#include "link/comm.h"
#include "link/commsettingsfile.h"
#include "link/currentgateway.h"
#include "link/isdnmodems.h"
#include "link/link.h"
#include "link/serialportorder.h"
#include "link/ui/damagedmodemlist.h"
#include "link/ui/keypressfilter.h"
#include "link/ui/linkmessages.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <limits>

namespace rz
{

namespace
{
// Positions in cbCommType_. buildControls() adds the texts in this order, and the link types of
// the record follow the same order, one higher.
enum TypeItem { ItemSerial = 0, ItemLan = 1, ItemModem = 2, ItemIsdnModem = 3 };

QList<QByteArray> isdnModemsIn(const QString& folder, const Labels& labels)
{
    const QString path = isdnModemFile(folder);
    const int count = isdnModemCount(path);
    if (count < 0) {
        // Not a whole number of records: the list is unusable, but kept aside, not lost.
        setAsideDamagedModemList(path, labels);
        return {};
    }
    QList<QByteArray> names;
    // When the names cannot be read, whatever the call left in the list is dropped and no modem is
    // offered.
    if (count == 0 || !isdnModemNames(path, names))
        return {};
    return names;
}

// A time-out is a whole decimal number of at least 1.
bool parseTimeout(const QString& text, qint32* value)
{
    // Ten digits hold the largest qint32, 2147483647, and cannot overflow the qint64 below.
    // Leading zeros count towards the length, so "00000000005" is refused for its eleven
    // characters.
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        // toLongLong() would also take a sign or blanks around the number, so everything but the
        // digits 0 to 9 is refused first.
        if (c < u'0' || c > u'9')
            return false;
    }
    const qint64 number = text.toLongLong();
    // "0" and "2147483648" both fail here. The caller's value is written only after this test, so
    // a refusal leaves it unchanged.
    if (number < 1 || number > std::numeric_limits<qint32>::max())
        return false;
    *value = qint32(number);
    return true;
}
} // namespace

CommSettingsDialog::CommSettingsDialog(Link& link, CurrentGateway& gateways, const Labels& labels,
                                       QWidget* parent)
    : FrameDialog(parent), link_(link), comm_(link.record()), gateways_(gateways), labels_(labels)
{
    setObjectName("fCommSettings");
    // The default sources of the device lists, which the setters can replace. The modem list stays
    // empty until it is given a source; the ISDN source asks for the folder at each call, not once
    // here.
    listPorts_ = presentSerialPorts;
    listModems_ = [] { return QStringList(); };
    listIsdnModems_ = [this] { return isdnModemsIn(gateways_.appDataFolder(), labels_); };
    // The controls have to exist before applyLabels(), which writes to them without testing the
    // pointers.
    buildControls();
    applyLabels(labels_);
}

void CommSettingsDialog::buildControls()
{
    gbComm_ = new QGroupBox(this);
    gbComm_->setObjectName("gbComm");
    lbCommType_ = new QLabel(gbComm_);
    lbCommType_->setObjectName("lbCommType");
    cbCommType_ = new QComboBox(gbComm_);
    cbCommType_->setObjectName("cbCommType");
    // applyLabels() replaces these texts by position, so their number and order must match
    // TypeItem.
    cbCommType_->addItems({"Serial", "LAN", "Modem", "ISDN modem"});
    auto* commLayout = new QHBoxLayout(gbComm_);
    commLayout->addWidget(lbCommType_);
    commLayout->addWidget(cbCommType_, 1);

    gSett_ = new QGroupBox(this);
    gSett_->setObjectName("gSett");
    portLabel_ = new QLabel(gSett_);
    portLabel_->setObjectName("lbSettings1");
    cbComPorts_ = new QComboBox(gSett_);
    cbComPorts_->setObjectName("cbComPorts");
    // Any device path can be typed: a USB adapter, a pseudo-terminal.
    cbComPorts_->setEditable(true);
    cbComPorts_->setInsertPolicy(QComboBox::NoInsert);
    // The typing in an editable box goes to its line edit, not to the box, so the line edit needs
    // the filter as well.
    cbComPorts_->lineEdit()->installEventFilter(this);
    cbModems_ = new QComboBox(gSett_);
    cbModems_->setObjectName("cbModems");
    cbIsdnModems_ = new QComboBox(gSett_);
    cbIsdnModems_->setObjectName("cbIsdnModems");
    holdEightBitText(cbIsdnModems_);
    timeoutLabel_ = new QLabel(gSett_);
    timeoutLabel_->setObjectName("lbSettings2");
    // This text stands until cbCommTypeChange() loads the stored time-out of a type that has one.
    eTimeResponse_ = new QLineEdit("5000", gSett_);
    eTimeResponse_->setObjectName("eTimeResponse");
    KeyPressFilter::install(eTimeResponse_, KeyPressFilter::digits());
    auto* settLayout = new QGridLayout(gSett_);
    settLayout->addWidget(portLabel_, 0, 0);
    // The three device lists share one grid cell, which works because cbCommTypeChange() shows at
    // most one of them.
    settLayout->addWidget(cbComPorts_, 0, 1);
    settLayout->addWidget(cbModems_, 0, 1);
    settLayout->addWidget(cbIsdnModems_, 0, 1);
    sbProbe_ = new QPushButton(gSett_);
    sbProbe_->setObjectName("sbProbe");
    settLayout->addWidget(sbProbe_, 0, 2);
    lbProbe_ = new QLabel(gSett_);
    lbProbe_->setObjectName("lbProbe");
    lbProbe_->setTextFormat(Qt::PlainText);
    settLayout->addWidget(lbProbe_, 2, 0, 1, 3);
    settLayout->addWidget(timeoutLabel_, 1, 0);
    settLayout->addWidget(eTimeResponse_, 1, 1);
    settLayout->setColumnStretch(1, 1);

    gbLog_ = new QGroupBox(this);
    gbLog_->setObjectName("gbLog");
    cbSaveLog_ = new QCheckBox(gbLog_);
    cbSaveLog_->setObjectName("cbSaveLog");
    cbSaveLog_->setChecked(true);
    cbAppendLog_ = new QCheckBox(gbLog_);
    cbAppendLog_->setObjectName("cbAppendLog");
    cbAppendLog_->setChecked(true);
    auto* logLayout = new QVBoxLayout(gbLog_);
    logLayout->addWidget(cbSaveLog_);
    logLayout->addWidget(cbAppendLog_);

    sbOk_ = new QPushButton(this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton(this);
    sbCancel_->setObjectName("sbCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbComm_);
    layout->addWidget(gSett_);
    layout->addWidget(gbLog_);
    layout->addLayout(buttons);

    // activated is sent for the operator's choice only, not for setCurrentIndex(), so code that
    // selects a type has to call cbCommTypeChange() itself.
    connect(cbCommType_, &QComboBox::activated, this, [this] { cbCommTypeChange(); });
    connect(sbOk_, &QPushButton::clicked, this, [this] { sbOkClick(); });
    connect(sbCancel_, &QPushButton::clicked, this, [this] { sbCancelClick(); });
    connect(sbProbe_, &QPushButton::clicked, this, [this] { sbProbeClick(); });
    // The mark is common to the three lists: using the modem list sets it just as the port list
    // does.
    for (QComboBox* list : {cbComPorts_, cbModems_, cbIsdnModems_}) {
        list->installEventFilter(this);
        connect(list, &QComboBox::activated, this, [this] { comPortTouched_ = true; });
    }
}

// Looks in the table given to the constructor, whereas applyLabels() reads the table passed to it.
QString CommSettingsDialog::label(int number, const char* builtIn) const
{
    return uiLabel(labels_, number, QString::fromLatin1(builtIn));
}

void CommSettingsDialog::applyLabels(const Labels& labels)
{
    const auto text = [&labels](int number, const char* builtIn) {
        return uiLabel(labels, number, QString::fromLatin1(builtIn));
    };
    setWindowTitle(text(879, "Communication settings"));
    gbComm_->setTitle(text(79, "Type of communication"));
    lbCommType_->setText(text(79, "Type of communication"));
    const int selected = cbCommType_->currentIndex();
    cbCommType_->setItemText(ItemSerial, text(80, "Serial"));
    cbCommType_->setItemText(ItemLan, text(81, "LAN"));
    cbCommType_->setItemText(ItemModem, text(647, "Modem"));
    cbCommType_->setItemText(ItemIsdnModem, text(648, "ISDN modem"));
    cbCommType_->setCurrentIndex(selected);
    gbLog_->setTitle(text(82, "Communication LOG"));
    cbSaveLog_->setText(text(83, "Save communication LOG to a file"));
    cbAppendLog_->setText(text(84, "Append LOG file"));
    timeoutLabel_->setText(text(733, "Timeout for sending commands to gate [s] :"));
    sbProbe_->setText(text(966, "Probe"));
    // The captions that depend on the type. LAN has its own text for the time-out, which replaces
    // the one set above, and needs no device caption because that label is hidden for it.
    switch (selected) {
    case ItemSerial:
        gSett_->setTitle(text(86, "Serial communication settings : "));
        portLabel_->setText(text(87, "Serial communication settings : "));
        break;
    case ItemLan:
        gSett_->setTitle(text(85, "LAN communication settings : "));
        timeoutLabel_->setText(text(88, "LAN communication settings : "));
        break;
    case ItemModem:
        gSett_->setTitle(text(649, "Modem communication settings : "));
        portLabel_->setText(text(651, "Modem communication settings : "));
        break;
    case ItemIsdnModem:
        gSett_->setTitle(text(650, "ISDN modem communication settings : "));
        portLabel_->setText(text(652, "ISDN modem communication settings : "));
        break;
    default:
        break;
    }
    sbOk_->setText(text(89, "OK"));
    sbCancel_->setText(text(90, "Cancel"));
}

// Both values are bool, so a swapped call would still compile: append comes first, then save. The
// link's record is not changed here.
void CommSettingsDialog::setLogOptions(bool appendLog, bool saveLog)
{
    cbAppendLog_->setChecked(appendLog);
    cbSaveLog_->setChecked(saveLog);
}

void CommSettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A restore of the window by the window system must not rebuild the lists, which would drop
    // choices not yet confirmed with OK.
    if (!event->spontaneous())
        formActivate();
}

void CommSettingsDialog::formActivate()
{
    cbModems_->clear();
    cbModems_->addItems(listModems_());
    // A stored position past the end selects nothing: with two modems, position 1 selects the
    // second and position 2 gives -1.
    cbModems_->setCurrentIndex(comm_.modemIndex < cbModems_->count() ? comm_.modemIndex : -1);

    const PortChoice ports = choosePort(listPorts_(), comm_.portName);
    cbComPorts_->clear();
    cbComPorts_->addItems(ports.items);
    cbComPorts_->setCurrentIndex(ports.selected);
    // The serial search tries the ports present now, the stored one first;
    // the port chosen changes on OK only.
    CommSettings settings = comm_;
    settings.searchPorts = ports.searchPorts;
    link_.applySettings(settings);
    // Without a port to offer, LAN is preselected. A valid link type in the record still overrides
    // this further down.
    if (ports.items.isEmpty())
        cbCommType_->setCurrentIndex(ItemLan);

    // Each item keeps the name's bytes, by which the modem's record is found.
    cbIsdnModems_->clear();
    for (const QByteArray& name : listIsdnModems_())
        cbIsdnModems_->addItem(toUi(name), name);
    // The first modem is the fallback when the stored name is not in the list. The loop does not
    // stop at a match, so of several equal names the last is selected.
    cbIsdnModems_->setCurrentIndex(cbIsdnModems_->count() > 0 ? 0 : -1);
    for (int i = 0; i < cbIsdnModems_->count(); ++i) {
        if (cbIsdnModems_->itemData(i).toByteArray() == comm_.isdnModemName)
            cbIsdnModems_->setCurrentIndex(i);
    }

    // The record's types start one above the list positions, hence the subtraction. A type outside
    // the range leaves the selection as it is.
    if (comm_.linkType >= LinkSerial && comm_.linkType <= LinkIsdnModem)
        cbCommType_->setCurrentIndex(comm_.linkType - 1);
    // When the link in use is an ISDN modem, the stored position overrides the match by name; in a
    // list of three, position 3 selects nothing.
    if (comm_.linkType == LinkIsdnModem)
        cbIsdnModems_->setCurrentIndex(comm_.isdnModemIndex < cbIsdnModems_->count() ? comm_.isdnModemIndex
                                                                                     : -1);
    // Selecting by code does not run the handler, so the visible fields and the time-out are
    // brought into line here.
    cbCommTypeChange();
}

void CommSettingsDialog::cbCommTypeChange()
{
    const int item = cbCommType_->currentIndex();
    // The index is -1 when no type is selected; the fields then stay as they are.
    if (item < ItemSerial || item > ItemIsdnModem)
        return;
    cbComPorts_->setVisible(item == ItemSerial);
    cbModems_->setVisible(item == ItemModem);
    cbIsdnModems_->setVisible(item == ItemIsdnModem);
    portLabel_->setVisible(item != ItemLan);
    sbProbe_->setVisible(item == ItemModem);
    lbProbe_->setVisible(item == ItemModem);
    // A serial link has no time-out in this dialog: the field is hidden, and OK does not read it.
    timeoutLabel_->setVisible(item != ItemSerial);
    eTimeResponse_->setVisible(item != ItemSerial);
    // Each type keeps its own time-out in the record. The field is loaded again on every change of
    // type, so a number typed for one type but not confirmed is lost when another is selected.
    switch (item) {
    case ItemSerial:
        gSett_->setTitle(label(86, "Serial communication settings : "));
        portLabel_->setText(label(87, "Serial communication settings : "));
        break;
    case ItemLan:
        gSett_->setTitle(label(85, "LAN communication settings : "));
        timeoutLabel_->setText(label(88, "LAN communication settings : "));
        eTimeResponse_->setText(QString::number(comm_.lanTimeout));
        break;
    case ItemModem:
        gSett_->setTitle(label(649, "Modem communication settings : "));
        portLabel_->setText(label(651, "Modem communication settings : "));
        timeoutLabel_->setText(label(733, "Timeout for sending commands to gate [s] :"));
        eTimeResponse_->setText(QString::number(comm_.modemTimeout));
        break;
    // Only the ISDN modem is left here, since positions outside the list were turned away above.
    default:
        gSett_->setTitle(label(650, "ISDN modem communication settings : "));
        portLabel_->setText(label(652, "ISDN modem communication settings : "));
        timeoutLabel_->setText(label(733, "Timeout for sending commands to gate [s] :"));
        eTimeResponse_->setText(QString::number(comm_.isdnTimeout));
        break;
    }
}

void CommSettingsDialog::sbOkClick()
{
    // Everything is checked before anything changes, so a bad time-out leaves
    // the link record and settings.ini as they were.
    const int item = cbCommType_->currentIndex();
    qint32 timeout = 0;
    // The serial type skips the check because its time-out field is hidden; the operator could not
    // see or correct a bad text in it.
    if ((item == ItemLan || item == ItemModem || item == ItemIsdnModem) &&
        !parseTimeout(eTimeResponse_->text(), &timeout)) {
        msgBox(labelOrDefault(labels_[msgBadTimeout.label], msgBadTimeout.builtIn), labels_[47],
               mb::IconError);
        eTimeResponse_->setFocus();
        return;
    }
    CommSettings settings = comm_;
    switch (item) {
    case ItemSerial:
        settings.linkType = LinkSerial;
        // The port is taken over only if the operator has been at a device list. Otherwise the
        // stored name stays, whatever the box shows, so a press on OK for the LOG options alone
        // does not change the port.
        if (const QString chosen = cbComPorts_->currentText().trimmed();
            comPortTouched_ && !chosen.isEmpty()) {
            // A path typed by hand may be missing from the search list, so it is added before the
            // list is reordered for it.
            if (!settings.searchPorts.contains(chosen))
                settings.searchPorts << chosen;
            settings.searchPorts = exchangeToFront(settings.searchPorts, chosen);
            settings.portName = chosen;
        }
        break;
    case ItemLan:
        settings.linkType = LinkLan;
        // parseTimeout() lets through 1 to 2147483647 only, so the cast keeps the value.
        settings.lanTimeout = quint32(timeout);
        break;
    case ItemModem:
        settings.modemTimeout = timeout;
        settings.modemIndex = cbModems_->currentIndex();
        // The list shows the names in the code page of the moment, which
        // cannot change while this dialog is open.
        settings.modemName = fromUi(cbModems_->currentText());
        settings.linkType = LinkModem;
        break;
    case ItemIsdnModem:
        settings.linkType = LinkIsdnModem;
        settings.isdnModemIndex = cbIsdnModems_->currentIndex();
        settings.isdnTimeout = timeout;
        // The item's data holds the name's bytes as the lister gave them, so nothing is converted
        // back from the shown text. With no modem selected the name is empty and the position -1.
        settings.isdnModemName = cbIsdnModems_->currentData().toByteArray();
        break;
    default:
        break;
    }
    settings.logAppend = cbAppendLog_->isChecked();
    settings.logEnabled = cbSaveLog_->isChecked();
    // The link and the file get the same copy, so what is stored is what the link was given. The
    // current gateway's name goes into the file with it.
    link_.applySettings(settings);
    CommSettingsFile(gateways_.settingsPath()).writeCommSettings(settings, gateways_.currentGateway().name);
    accept();
}

void CommSettingsDialog::sbProbeClick()
{
    // Without a prober, or with no modem selected, the button does nothing.
    const int index = cbModems_->currentIndex();
    if (!probeModem_ || index < 0)
        return;
    // With no source for port names, the text of the list item stands in for the device in the
    // messages.
    const QString port = modemPort_ ? modemPort_(index) : cbModems_->currentText();
    lbProbe_->setText(label(967, "Asking the modem on %s who it is ...").replace("%s", port));
    // The prober is called directly and its result awaited, so the progress line is drawn at once
    // instead of waiting for the event loop.
    lbProbe_->repaint();
    // The button is off during the call, so a click handled meanwhile cannot start a second probe.
    sbProbe_->setEnabled(false);
    const QString name = probeModem_(index);
    sbProbe_->setEnabled(true);
    if (!name.isEmpty())
        cbModems_->setItemText(index, name);
    // An empty answer and one that only repeats the port both count as no modem. If the prober
    // returns "/dev/ttyS0" for that port, the list item gets this text and the line says that no
    // modem answered there.
    lbProbe_->setText(
        name.isEmpty() || name == port ? label(968, "No modem answered on %s.").replace("%s", port) : name);
}

void CommSettingsDialog::sbCancelClick()
{
    reject();
}

void CommSettingsDialog::reject()
{
    // formActivate() fills the other controls from the record on the next showing but leaves the
    // LOG boxes alone, so they are set back here.
    cbAppendLog_->setChecked(comm_.logAppend);
    cbSaveLog_->setChecked(comm_.logEnabled);
    FrameDialog::reject();
}

// Only notes that the operator has been at a device list; the event itself goes on to the base
// class. Gaining the focus is enough, without any change of the selection.
bool CommSettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::Wheel:
        comPortTouched_ = true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace rz
