/*
 * Edits one modem record and writes it to the modem list file. The caller sets the public fields
 * first, because formActivate reads them when the dialog is shown and fills the controls from the
 * stored record or for a new one. On OK the controls are checked, copied into the record and
 * written, and only a successful write closes the dialog. Port settings take another way: they
 * have no control here and live in the record, where the setup dialog changes them. rows_ ties
 * each command to its three edits, so filling, reading and checking are loops over it.
 */
#include "link/ui/isdnconfigdialog.h"

#include "link/isdnmodems.h"
#include "link/serialportorder.h"
#include "link/ui/linkmessages.h"
#include "link/ui/onelinefields.h"
#include "link/ui/portsetupdialog.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rz
{

namespace
{
using Command = IsdnModemRecord::Command;

// Builds the text of a port item, such as "COM3 (ttyS2)", or plain "COM3" without a device.
// selectedComPort reads the number back from this text, so it must go on starting with COM and the
// digits.
QString comItem(int number, const QString& device)
{
    const QString item = "COM" + QString::number(number);
    return device.isEmpty() ? item : item + " (" + device + ")";
}

// A label from the table, or the control's own text when the label is empty.
void setFromLabel(QLabel* control, const Labels& labels, int n)
{
    if (!labels[n].isEmpty())
        control->setText(toUi(labels[n]));
}
} // namespace

IsdnConfigDialog::IsdnConfigDialog(const Labels& labels, QWidget* parent)
    : QDialog(parent), labels_(labels), listPorts_(presentSerialPorts)
{
    setObjectName("fIsdnConfig");
    setWindowTitle("ISDN modems configuration");
    buildControls();
    // The labels go in last, since applyLabels touches controls and rows that buildControls
    // creates.
    applyLabels(labels_);
}

void IsdnConfigDialog::buildControls()
{
    auto makeLabel = [this](const QString& name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    auto makeEdit = [this](const QString& name, int size) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // A text may be one character shorter than the size of its field in the record: a size of
        // 32 would let 31 characters in.
        edit->setMaxLength(size - 1);
        edit->setMinimumWidth(140);
        return edit;
    };
    lbName_ = makeLabel("lbName", "Modem name :");
    edName_ = makeEdit("edName", IsdnModemRecord::NameSize);
    lbComPort_ = makeLabel("lbComPort", "COM port :");
    cbComPorts_ = new QComboBox(this);
    cbComPorts_->setObjectName("cbComPorts");

    // The rows in the dialog's order, with the names their controls carry.
    struct RowDef {
        // The command is the key for reading and writing the record. The number n completes the
        // object names of the answer controls, so Dial with 2 gets lbOk2, edOk2, lbError2 and
        // edError2.
        Command command;
        const char* label;
        const char* text;
        const char* edit;
        int n;
    };
    // applyLabels matches its label numbers to these rows by position, so a row moved or added
    // here needs the same change there.
    const RowDef defs[] = {
        {Command::SwitchX75, "lbSwitch", "Switch to X75 command :", "edSwitch", 1},
        {Command::Dial, "lbDial", "Dial number command :", "edDial", 2},
        {Command::EchoOn, "lbEcho", "Echo on (can be empty) :", "edEcho", 3},
        {Command::HangOnDtr, "lbHang", "Hang on DRT off :", "edHang", 4},
        {Command::CommandLine, "lbSwitch1", "Switch to modem command line :", "edSwitch1", 5},
        {Command::Disconnect, "lbDisc", "Disconnect modem :", "edDisc", 6},
    };
    auto* grid = new QGridLayout;
    grid->addWidget(lbName_, 0, 0);
    grid->addWidget(edName_, 0, 1);
    grid->addWidget(lbComPort_, 0, 2);
    grid->addWidget(cbComPorts_, 0, 3);
    int line = 1;
    for (const RowDef& def : defs) {
        const QString n = QString::number(def.n);
        Row row{def.command,
                makeLabel(def.label, def.text),
                makeEdit(def.edit, IsdnModemRecord::CommandSize),
                makeLabel("lbOk" + n, "OK responses from modem :"),
                makeEdit("edOk" + n, IsdnModemRecord::okListSize(def.command)),
                makeLabel("lbError" + n, "Error responses from modem :"),
                makeEdit("edError" + n, IsdnModemRecord::ListSize)};
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.commandEdit, line, 1);
        grid->addWidget(row.okLabel, line, 2);
        grid->addWidget(row.okEdit, line, 3);
        grid->addWidget(row.errorLabel, line, 4);
        grid->addWidget(row.errorEdit, line, 5);
        // The row is copied into the list. That is harmless because it holds only pointers, and
        // the widgets belong to the dialog.
        rows_.append(row);
        ++line;
    }
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);
    // This has to come after the rows are built, as textEdits collects the edits from rows_.
    for (QLineEdit* edit : textEdits())
        holdEightBitText(
            edit, [this] { refuse(uiLabel(labels_, msgBeyondCodePage.label, msgBeyondCodePage.builtIn)); });
    lbHelp_ = makeLabel("lbHelp", "Help :");
    responsesHelp_ =
        makeLabel("lbHelp1", "Responses format: \"RESPONSE1;RESPONSE2;...\"; Responses are case sensitive!");
    commandsHelp_ = makeLabel(
        "lbHelp2",
        "Commands: Dial - AT command without number; Switch to modem command line - ussually \"+++\"");

    sbSetup_ = new QPushButton("Setup", this);
    sbSetup_->setObjectName("sbSetup");
    sbOk_ = new QPushButton("OK", this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton("Cancel", this);
    sbCancel_->setObjectName("sbCancel");
    connect(sbSetup_, &QPushButton::clicked, this, &IsdnConfigDialog::sbSetupClick);
    connect(sbOk_, &QPushButton::clicked, this, &IsdnConfigDialog::sbOkClick);
    connect(sbCancel_, &QPushButton::clicked, this, &IsdnConfigDialog::sbCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbSetup_);
    buttons->addStretch();
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lbHelp_);
    layout->addWidget(responsesHelp_);
    layout->addWidget(commandsHelp_);
    layout->addLayout(buttons);
}

void IsdnConfigDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that is merely restored by the window system keeps what was typed; a refill at that
    // point would discard it.
    if (!event->spontaneous())
        formActivate();
}

// Fills the port list first, because recordToControls then looks up the record's port in it. An
// existing modem is read from the file by its name; a new one gets empty edits, the proposed name
// and the first port listed.
void IsdnConfigDialog::formActivate()
{
    cbComPorts_->clear();
    // The record stores a COM number: only ports that have one can be chosen.
    for (const QString& port : listPorts_()) {
        // A result of zero means the device has no COM number, and it is left out of the choice.
        if (const int number = comPortNumber(port))
            cbComPorts_->addItem(comItem(number, port), number);
    }
    if (cbComPorts_->count() > 0)
        cbComPorts_->setCurrentIndex(0);

    if (editExisting) {
        isdnModemFind(modemFile, editedName, record);
        recordToControls();
        return;
    }
    for (const Row& row : std::as_const(rows_)) {
        row.commandEdit->clear();
        row.okEdit->clear();
        row.errorEdit->clear();
    }
    edName_->setText(toUi(editedName));
    // The port settings are the one part of the record that controlsToRecord does not overwrite.
    // Without this line a new modem would take over the settings of the modem shown before.
    record.setPortSettings(newModemRecord.portSettings());
}

// Selects the item carrying this number, adding one when the list has none. A record with port 0
// gets an item "COM0", which selectedComPort answers with -1, so OK asks for a port.
void IsdnConfigDialog::selectComPort(int number)
{
    int at = cbComPorts_->findData(number);
    // A port that is not present now is still the modem's port.
    if (at < 0) {
        cbComPorts_->addItem(comItem(number, comPortDevice(number)), number);
        at = cbComPorts_->count() - 1;
    }
    cbComPorts_->setCurrentIndex(at);
}

// The counterpart of controlsToRecord: a field added to one of them has to be added to the other,
// or it is lost on the way through the dialog.
void IsdnConfigDialog::recordToControls()
{
    edName_->setText(toUi(record.name()));
    selectComPort(record.comPort());
    for (const Row& row : std::as_const(rows_)) {
        row.commandEdit->setText(toUi(record.command(row.command)));
        row.okEdit->setText(toUi(record.okList(row.command)));
        row.errorEdit->setText(toUi(record.errorList(row.command)));
    }
}

// Expects the checks of sbOkClick to have passed. With no port chosen, the -1 of selectedComPort
// would be stored as 255 by the cast to quint8.
void IsdnConfigDialog::controlsToRecord()
{
    record.setName(fromUi(edName_->text()));
    record.setComPort(quint8(selectedComPort()));
    for (const Row& row : std::as_const(rows_)) {
        record.setCommand(row.command, fromUi(row.commandEdit->text()));
        record.setOkList(row.command, fromUi(row.okEdit->text()));
        record.setErrorList(row.command, fromUi(row.errorEdit->text()));
    }
}

// The order is that of the dialog, name first and then row by row, and the check in sbOkClick
// looks through the edits in this list.
QList<QLineEdit*> IsdnConfigDialog::textEdits() const
{
    QList<QLineEdit*> edits{edName_};
    for (const Row& row : rows_)
        edits << row.commandEdit << row.okEdit << row.errorEdit;
    return edits;
}

// Takes the number from the text of the current item: "COM3 (ttyS2)" gives 3. An empty list gives
// no match and thus -1.
int IsdnConfigDialog::selectedComPort() const
{
    static const QRegularExpression pattern("^COM(\\d+)");
    const QRegularExpressionMatch match = pattern.match(cbComPorts_->currentText());
    if (!match.hasMatch())
        return -1;
    const int number = match.captured(1).toInt();
    // The record keeps the port in one byte, so 255 is the highest number accepted. COM0 and
    // COM256 both give -1, as do digits too long for an int, which toInt turns into 0.
    return number >= 1 && number <= 255 ? number : -1;
}

bool IsdnConfigDialog::refuse(const QString& text)
{
    msgBox(text, uiLabel(labels_, 47, "Error"), mb::IconError);
    return false;
}

// Checks everything before the record is touched, so a refused entry changes neither the record
// nor the file, and the dialog stays open for correction.
void IsdnConfigDialog::sbOkClick()
{
    // The name is the key of the record: an empty or a second one could
    // never be told apart when the modem is chosen.
    const QByteArray name = fromUi(edName_->text());
    if (name.isEmpty()) {
        refuse(uiLabel(labels_, msgNoModemName.label, msgNoModemName.builtIn));
        return;
    }
    QList<QByteArray> names;
    isdnModemNames(modemFile, names);
    // Names are compared byte by byte. An edited modem may keep its own name: editing A and
    // leaving it A passes, renaming it to an existing B is refused.
    if (names.contains(name) && !(editExisting && name == editedName)) {
        refuse(uiLabel(labels_, msgModemNameTaken.label, msgModemNameTaken.builtIn));
        return;
    }
    if (selectedComPort() < 0) {
        refuse(uiLabel(labels_, msgNoModemPort.label, msgNoModemPort.builtIn));
        return;
    }
    // Every text is stored in the code page's bytes; one it has no byte for
    // would be stored as 0x1A.
    if (QLineEdit* field = fieldBeyondCodePage(textEdits())) {
        refuse(uiLabel(labels_, msgBeyondCodePage.label, msgBeyondCodePage.builtIn));
        field->setFocus();
        return;
    }
    // Each command goes to the modem as one line.
    QList<QLineEdit*> commands;
    // Only the command edits are checked for control characters, not the name or the answer lists.
    for (const Row& row : std::as_const(rows_))
        commands.append(row.commandEdit);
    if (QLineEdit* field = fieldWithControlCharacter(commands)) {
        refuse(uiLabel(labels_, msgControlCharacter.label, msgControlCharacter.builtIn));
        field->setFocus();
        return;
    }
    controlsToRecord();
    // The replacement looks for the record under its old name, which is why editedName is changed
    // only after the write. If the write fails, another OK still finds the same record.
    const bool written =
        editExisting ? isdnModemReplace(modemFile, editedName, record) : isdnModemAppend(modemFile, record);
    if (!written) {
        refuse(uiLabel(labels_, msgModemListNotWritten.label, msgModemListNotWritten.builtIn));
        return;
    }
    editedName = record.name();
    accept();
}

void IsdnConfigDialog::sbCancelClick()
{
    reject();
}

// The changed settings stay in memory until OK writes the record. After Cancel the next
// formActivate replaces them, from the file or from newModemRecord.
void IsdnConfigDialog::sbSetupClick()
{
    PortSetupDialog setup(this);
    // The dialog gets its settings before it is shown; only a result of 1, the value of
    // QDialog::Accepted, takes them back.
    setup.setSettings(cbComPorts_->currentText(), record.portSettings());
    if (showModal(setup) == 1)
        record.setPortSettings(setup.settings());
}

// Can be called again for another table. A label that is empty there leaves the text the control
// has at the moment where setFromLabel is used.
void IsdnConfigDialog::applyLabels(const Labels& labels)
{
    setFromLabel(lbName_, labels, 653);
    setFromLabel(lbComPort_, labels, 654);
    // One number per row, in the order in which buildControls creates the rows.
    const int commandLabels[] = {655, 659, 664, 660, 658, 660};
    for (int i = 0; i < rows_.size(); ++i)
        setFromLabel(rows_[i].label, labels, commandLabels[i]);
    sbOk_->setText(uiLabel(labels, 89, "OK"));
    sbCancel_->setText(uiLabel(labels, 90, "Cancel"));
    sbSetup_->setText(uiLabel(labels, 665, "Setup"));
    if (!labels[666].isEmpty())
        setWindowTitle(toUi(labels[666]));
    for (const Row& row : std::as_const(rows_))
        row.okLabel->setText(uiLabel(labels, 656, "OK responses from modem :"));
    for (const Row& row : std::as_const(rows_))
        row.errorLabel->setText(uiLabel(labels, 657, "Error responses from modem :"));
    setFromLabel(lbHelp_, labels, 661);
    setFromLabel(responsesHelp_, labels, 662);
    setFromLabel(commandsHelp_, labels, 663);
}

} // namespace rz
