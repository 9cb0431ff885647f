/*
 * Edits one gateway entry, new or existing, and writes it to the gateway list. The caller fills
 * the fields with prepareNew or prepareEdit, which also set the mode, and then shows the dialog;
 * showing it clears the accepted and file-edited flags. Key filters and change handlers restrict
 * the typing, but check() tests the fields again on OK before sbOkClick writes them. On closing,
 * done() gives control back to the opener.
 */
#include "link/ui/newgatewaydialog.h"

#include "link/currentgateway.h"
#include "link/gatewaylistfile.h"
#include "link/gatewayname.h"
#include "link/parsers.h"
#include "link/portnumber.h"
#include "link/ui/keypressfilter.h"
#include "link/ui/linkmessages.h"
#include "link/ui/onelinefields.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/leavewatch.h"
#include "windows/filedialogs.h"
#include "windows/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rz
{

namespace
{
constexpr int kMaxPort = 65535;

// Takes the digits 0 to 9 only: a sign, a blank or a digit of another script, which QChar::isDigit
// would accept, fails, as does an empty text.
bool isWholeNumber(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool isPort(const QString& text)
{
    // Five digits give at most 99999, so toInt() cannot overflow.
    if (!isWholeNumber(text) || text.size() > 5)
        return false;
    return isPortNumber(text.toInt());
}
} // namespace

NewGatewayDialog::NewGatewayDialog(CurrentGateway& gateways, const Labels& labels, QWidget* parent)
    : QDialog(parent), gateways_(gateways), labels_(labels)
{
    setObjectName("fNewGateway");
    setWindowTitle("New gateway");
    buildControls();
    applyLabels(labels_);
}

void NewGatewayDialog::buildControls()
{
    auto makeLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        return label;
    };
    auto makeEdit = [this](const char* name, const QString& text = {}) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        return edit;
    };
    lbName_ = makeLabel("lbName");
    lbIp_ = makeLabel("lbIp");
    lbPort_ = makeLabel("lbPort");
    lbFport_ = makeLabel("lbFport");
    lbUser_ = makeLabel("lbUser");
    lbPass_ = makeLabel("lbPass");
    lbNumber_ = makeLabel("lbNumber");
    lbFile_ = makeLabel("lbFile");
    edName_ = makeEdit("edName");
    edName_->setMaxLength(gatewayNameMaxLength);
    edIp_ = makeEdit("edIp");
    edPort_ = makeEdit("edPort", "23");
    edPort_->setMaxLength(5);
    edFport_ = makeEdit("edFport", "2222");
    edFport_->setMaxLength(5);
    edUser_ = makeEdit("edUser");
    edPassword_ = makeEdit("edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    edNumber_ = makeEdit("edNumber");
    edFile_ = makeEdit("edFile");
    sbFile_ = new QPushButton("...", this);
    sbFile_->setObjectName("sbFile");
    sbOk_ = new QPushButton(this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton(this);
    sbCancel_->setObjectName("sbCancel");

    KeyPressFilter::install(edIp_, KeyPressFilter::digits() + '.', true);
    for (QLineEdit* edit : {edNumber_, edPort_, edFport_})
        KeyPressFilter::install(edit, KeyPressFilter::digits());
    // Qt calls the filter installed last first, so the dialog notes the caret before
    // KeyPressFilter can drop the key.
    for (QLineEdit* edit : {edIp_, edPort_, edFport_})
        edit->installEventFilter(this);
    watchLeaving(edIp_, [this] { return edIpExit(); });
    // gtws.ini keeps these in the code page's bytes, and the login and the
    // number go to the gateway and the modem.
    for (QLineEdit* edit : {edName_, edUser_, edPassword_, edNumber_})
        holdEightBitText(edit, [this] { refuseBeyondCodePage(); });
    leavesWithoutRule(sbCancel_);

    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [label, edit] : {std::pair{lbName_, edName_},
                               {lbIp_, edIp_},
                               {lbPort_, edPort_},
                               {lbFport_, edFport_},
                               {lbUser_, edUser_},
                               {lbPass_, edPassword_},
                               {lbNumber_, edNumber_}}) {
        grid->addWidget(label, row, 0);
        // The increment sits in the second call so that label and edit share a row. The edit spans
        // two columns because the file row below needs the third for its button.
        grid->addWidget(edit, row++, 1, 1, 2);
    }
    grid->addWidget(lbFile_, row, 0);
    grid->addWidget(edFile_, row, 1);
    grid->addWidget(sbFile_, row, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(edName_, &QLineEdit::textChanged, this, [this] { edNameChange(); });
    // textEdited fires for the user's typing but not for setText, so a path proposed by
    // edNameChange does not count as edited.
    connect(edFile_, &QLineEdit::textEdited, this, [this] { newGatewayFileEdited = true; });
    connect(edPort_, &QLineEdit::textChanged, this, [this] { portChange(edPort_, lastPortText); });
    connect(edFport_, &QLineEdit::textChanged, this, [this] { portChange(edFport_, lastFportText); });
    connect(sbFile_, &QPushButton::clicked, this, [this] { sbFileClick(); });
    connect(sbOk_, &QPushButton::clicked, this, [this] { sbOkClick(); });
    connect(sbCancel_, &QPushButton::clicked, this, [this] { sbCancelClick(); });
}

QString NewGatewayDialog::label(int number, const char* builtIn) const
{
    return uiLabel(labels_, number, QString::fromLatin1(builtIn));
}

// Leaves the window title alone because it depends on the mode; prepareNew and prepareEdit set it.
void NewGatewayDialog::applyLabels(const Labels& labels)
{
    const auto text = [&labels](int number, const char* builtIn) {
        return uiLabel(labels, number, QString::fromLatin1(builtIn));
    };
    lbName_->setText(text(100, "Gateway name : "));
    lbIp_->setText(text(101, "Gateway IP address :"));
    lbPort_->setText(text(102, "Telnet port :"));
    lbFport_->setText(text(757, "FW port : "));
    lbUser_->setText(text(103, "Username (only for LAN) :"));
    lbPass_->setText(text(104, "Password (only for LAN) :"));
    lbFile_->setText(text(105, "File of gateway parametres : "));
    lbNumber_->setText(text(728, "Phone number :"));
    sbOk_->setText(text(89, "OK"));
    sbCancel_->setText(text(90, "Cancel"));
}

void NewGatewayDialog::prepareNew(const GatewayEntry& fields)
{
    // The mode is kept in a flag, not read back from the caption, so that an
    // empty label cannot turn an edit into a new gateway.
    editMode_ = false;
    editedName_.clear();
    setWindowTitle(label(98, "New gateway"));
    edName_->setText(toUi(fields.name));
    edIp_->setText(toUi(fields.host));
    edPort_->setText(toUi(fields.port));
    edFport_->setText(toUi(fields.firmwarePort));
    edUser_->setText(toUi(fields.username));
    edPassword_->setText(toUi(fields.password));
    edNumber_->setText(toUi(fields.phoneNumber));
    // Set after the name, whose change can put a proposed path here and would overwrite this one.
    if (!fields.file.isEmpty())
        edFile_->setText(QFile::decodeName(fields.file));
}

// Loads a stored entry and keeps its name apart, since the name field may change before OK and the
// old name is still needed to write the list. The file is set after the name, as in prepareNew.
void NewGatewayDialog::prepareEdit(const GatewayEntry& entry)
{
    editMode_ = true;
    editedName_ = entry.name;
    setWindowTitle(label(99, "Edit gateway"));
    edName_->setText(toUi(entry.name));
    edIp_->setText(toUi(entry.host));
    edPort_->setText(toUi(entry.port));
    edUser_->setText(toUi(entry.username));
    edPassword_->setText(toUi(entry.password));
    edFport_->setText(toUi(entry.firmwarePort));
    edNumber_->setText(toUi(entry.phoneNumber));
    edFile_->setText(QFile::decodeName(entry.file));
}

// Shows the dialog without blocking; the opener stays disabled until done() enables it again.
void NewGatewayDialog::showFrom(QWidget* opener)
{
    newGatewayOpener = opener;
    show();
    raise();
    activateWindow();
    if (opener)
        opener->setEnabled(false);
}

void NewGatewayDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Resetting the flags then would forget that the user chose the file.
    if (!event->spontaneous())
        formActivate();
}

void NewGatewayDialog::formActivate()
{
    newGatewayFileEdited = false;
    newGatewayAccepted = false;
    edName_->setFocus();
}

QByteArray NewGatewayDialog::gatewayName() const
{
    return fromUi(edName_->text());
}

void NewGatewayDialog::edNameChange()
{
    if (newGatewayFileEdited)
        return;
    // Each gateway gets a folder of its own in the documents folder.
    const QString name = edName_->text();
    // With the documents folder docs and the name Gate this gives docs/Gate/Gate.ini.
    edFile_->setText(QDir(QDir(gateways_.documentsFolder()).filePath(name)).filePath(name + ".ini"));
}

void NewGatewayDialog::sbFileClick()
{
    const QString path = saveFileName(this, QString(), edFile_->text(), "Parametres file (*.ini)");
    if (path.isEmpty())
        return;
    edFile_->setText(path);
    // setText does not fire textEdited, so the choice is noted by hand.
    newGatewayFileEdited = true;
}

// Puts the last accepted text back when a change leaves something other than an empty field or a
// whole number up to 65535. Typing 6 after 6553 gives 65536, so 6553 returns with the caret where
// it stood before the key. A 0 passes here and is left to isPort.
void NewGatewayDialog::portChange(QLineEdit* edit, QString& lastText)
{
    // The setText below fires textChanged again; the flag makes that inner call return at once.
    if (restoringPort_)
        return;
    const QString text = edit->text();
    if (!text.isEmpty() && (!isWholeNumber(text) || text.toInt() > kMaxPort)) {
        restoringPort_ = true;
        edit->setText(lastText);
        edit->setCursorPosition(qMin(caretBeforeChange_, int(lastText.size())));
        restoringPort_ = false;
    }
    lastText = edit->text();
}

bool NewGatewayDialog::edIpExit()
{
    if (isValidIpv4(edIp_->text().toLatin1()))
        return true;
    showError(labels_[480]);
    return false;
}

// Takes notes for portChange: the caret has to be read before the edit handles the key, as
// textChanged comes after it has moved. On focus the port's present text becomes the one to fall
// back to.
bool NewGatewayDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::KeyPress)
        caretBeforeChange_ = edit->cursorPosition();
    if (edit && event->type() == QEvent::FocusIn) {
        if (edit == edPort_)
            lastPortText = edit->text();
        else if (edit == edFport_)
            lastFportText = edit->text();
    }
    return QDialog::eventFilter(watched, event);
}

void NewGatewayDialog::showError(const QByteArray& text)
{
    msgBox(text, labels_[47], mb::IconError);
}

void NewGatewayDialog::refuseBeyondCodePage()
{
    showError(labelOrDefault(labels_[msgBeyondCodePage.label], msgBeyondCodePage.builtIn));
}

// Stops at the first failure, so one message is shown at a time. The code page test comes first
// because gatewayName() converts the name to bytes, and the name tests should judge what was
// typed.
bool NewGatewayDialog::check()
{
    if (QLineEdit* field = fieldBeyondCodePage({edName_, edUser_, edPassword_, edNumber_})) {
        refuseBeyondCodePage();
        field->setFocus();
        return false;
    }
    const QByteArray name = gatewayName();
    const GatewayNameProblem problem = gatewayNameProblem(name);
    if (problem == GatewayNameProblem::Empty) {
        showError(labels_[410]);
        return false;
    }
    if (problem == GatewayNameProblem::TooLong) {
        showError(labelOrDefault(labels_[msgGatewayNameTooLong.label], msgGatewayNameTooLong.builtIn));
        return false;
    }
    // Empty and overlong names are dealt with above; the remaining problems share one message.
    if (problem != GatewayNameProblem::None) {
        showError(labelOrDefault(labels_[msgUnsafeGatewayName.label], msgUnsafeGatewayName.builtIn));
        return false;
    }
    if (edPort_->text().isEmpty()) {
        showError(labels_[409]);
        return false;
    }
    // The firmware port may stay empty, the telnet port may not.
    if (!isPort(edPort_->text()) || (!edFport_->text().isEmpty() && !isPort(edFport_->text()))) {
        showError(labelOrDefault(labels_[msgPortOutOfRange.label], msgPortOutOfRange.builtIn));
        return false;
    }
    const struct {
        QLineEdit* edit;
        int label;
    } required[] = {{edUser_, 416}, {edPassword_, 411}, {edFile_, 412}, {edIp_, 413}};
    // The table's order decides the message: with user name and password both empty, the user name
    // is reported.
    for (const auto& field : required) {
        if (field.edit->text().isEmpty()) {
            showError(labels_[field.label]);
            return false;
        }
    }
    // The login and the number go to the gateway and the modem as lines.
    if (QLineEdit* field = fieldWithControlCharacter({edUser_, edPassword_, edNumber_})) {
        showError(labelOrDefault(labels_[msgControlCharacter.label], msgControlCharacter.builtIn));
        field->setFocus();
        return false;
    }
    // OK by the Enter key never leaves the address field, so it is checked here too.
    if (!isValidIpv4(edIp_->text().toLatin1())) {
        showError(labels_[480]);
        return false;
    }
    // The LOG and the other files of the gateway go into this folder (one
    // level is created, as selecting the gateway does).
    const QFileInfo file(edFile_->text());
    // mkdir() also returns false for a folder that is already there, so the second test tells that
    // from a real failure. It stands last so that no folder is made for an entry refused on other
    // grounds.
    if (!QDir().mkdir(file.absolutePath()) && !file.absoluteDir().exists()) {
        showError(labelOrDefault(labels_[msgNoGatewayFolder.label], msgNoGatewayFolder.builtIn));
        return false;
    }
    return true;
}

// Returns with the dialog still open on each failure, so the fields can be corrected. The signal
// and accept() are reached only once the list is written.
void NewGatewayDialog::sbOkClick()
{
    if (!check())
        return;
    const QByteArray name = gatewayName();
    GatewayListFile list(gateways_.gatewayListPath(), gateways_.secrets());
    if (!list.accessible()) {
        showError(labels_[414]);
        return;
    }
    // Section names match without regard to case: a name that differs only
    // in case would silently overwrite another gateway.
    const bool sameGateway = editMode_ && name.compare(editedName_, Qt::CaseInsensitive) == 0;
    // Editing Gate into GATE meets its own entry and is let through; adding a new GATE beside Gate
    // is refused.
    if (!sameGateway && list.contains(name)) {
        showError(labels_[415]);
        return;
    }
    // gtws.ini keeps every text in the code page's bytes (the address and
    // the ports are checked to be digits and dots).
    const GatewayEntry entry{name,
                             fromUi(edIp_->text()),
                             fromUi(edPort_->text()),
                             fromUi(edFport_->text()),
                             fromUi(edUser_->text()),
                             fromUi(edPassword_->text()),
                             QFile::encodeName(edFile_->text()),
                             fromUi(edNumber_->text())};
    switch (list.writeEntry(entry, editMode_ ? editedName_ : QByteArray())) {
    case GatewayListFile::WriteResult::NoSecretKey:
        showError(labelOrDefault(labels_[msgNoSecretKey.label], msgNoSecretKey.builtIn));
        return;
    case GatewayListFile::WriteResult::NotSaved:
        showError(labels_[414]);
        return;
    case GatewayListFile::WriteResult::Written:
        break;
    }
    // Runs after the write, so the current gateway is not led to a name that failed to be stored.
    // A later OK then compares with the name now in the list.
    if (editMode_) {
        gateways_.followList(editedName_, name);
        editedName_ = name;
    }
    // The second argument is true for a new gateway. Directly connected receivers run before the
    // dialog closes.
    emit gatewayStored(name, !editMode_);
    newGatewayAccepted = true;
    accept();
}

void NewGatewayDialog::sbCancelClick()
{
    reject();
}

// accept() and reject() both end here, so the opener is enabled again after either. The signal
// goes out last, with a null pointer if there was no opener.
void NewGatewayDialog::done(int result)
{
    QDialog::done(result);
    QWidget* opener = newGatewayOpener;
    if (opener) {
        opener->setEnabled(true);
        opener->activateWindow();
        opener->setFocus();
    }
    emit closedForOpener(opener);
}

} // namespace rz
