/*
 * Asks for the address, login and ports of one gateway and hands them back as bytes. ask fills the
 * edits, runs the dialog modally and collects the texts. While it is open, every text change goes
 * through edit1Change, which decides whether OK can be pressed, and bitBtn1Click checks the
 * contents before it accepts. The five edits are addressed by position throughout: address, user
 * name, password, firmware port, Telnet port.
 */
#include "link/ui/insertipdialog.h"

#include "link/parsers.h"
#include "link/ui/keypressfilter.h"
#include "link/ui/linkmessages.h"
#include "link/ui/onelinefields.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"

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
// One row of the grid: the object names of its label and edit, and the label's text until
// applyLabels replaces it.
struct Field {
    const char* label;
    const char* edit;
    const char* builtIn;
};
// The order fixes the meaning of each index in edits_ and fieldLabels_. Moving a row here means
// changing the echo mode, the key filters, the checks, applyLabels and ask as well.
constexpr Field kFields[5] = {
    {"Label1", "Edit1", "Gateway IP address :"}, {"Label2", "Edit2", "Username :"},
    {"Label3", "Edit3", "Password :"},           {"Label4", "Edit4", "FW port : "},
    {"Label5", "Edit5", "Telnet port :"},
};
} // namespace

InsertIpDialog::InsertIpDialog(const Labels& labels, QWidget* parent) : QDialog(parent), labels_(labels)
{
    setObjectName("fInsertIp");
    setWindowTitle("Insert IP address :");
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        fieldLabels_[i] = new QLabel(kFields[i].builtIn, this);
        fieldLabels_[i]->setObjectName(kFields[i].label);
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(kFields[i].edit);
        grid->addWidget(fieldLabels_[i], i, 0);
        grid->addWidget(edits_[i], i, 1);
        // edit1Change uses okButton_, which is created further down, so no edit may be given a
        // text before that.
        connect(edits_[i], &QLineEdit::textChanged, this, &InsertIpDialog::edit1Change);
    }
    edits_[2]->setEchoMode(QLineEdit::Password);
    // The address takes digits and dots, the two ports digits only.
    KeyPressFilter::install(edits_[0], KeyPressFilter::digits() + ".", true);
    KeyPressFilter::install(edits_[3], KeyPressFilter::digits());
    KeyPressFilter::install(edits_[4], KeyPressFilter::digits());
    // The login goes to the gateway in the code page's bytes.
    for (QLineEdit* edit : {edits_[1], edits_[2]})
        holdEightBitText(edit, [this] { refuseBeyondCodePage(); });

    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("BitBtn1");
    okButton_->setDefault(true);
    // The edits start empty, so OK starts disabled; the first text change evaluates it anew.
    okButton_->setEnabled(false);
    cancelButton_ = new QPushButton("Cancel", this);
    cancelButton_->setObjectName("BitBtn2");
    connect(okButton_, &QPushButton::clicked, this, &InsertIpDialog::bitBtn1Click);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void InsertIpDialog::applyLabels(const Labels& labels)
{
    setWindowTitle(uiLabel(labels, 769, "Insert IP address :"));
    fieldLabels_[0]->setText(uiLabel(labels, 101, kFields[0].builtIn));
    fieldLabels_[1]->setText(uiLabel(labels, 767, kFields[1].builtIn));
    fieldLabels_[2]->setText(uiLabel(labels, 768, kFields[2].builtIn));
    fieldLabels_[3]->setText(uiLabel(labels, 809, kFields[3].builtIn));
    // The edit beside it holds the Telnet port.
    fieldLabels_[4]->setText(uiLabel(labels, 810, kFields[4].builtIn));
    okButton_->setText(uiLabel(labels, 89, "OK"));
    cancelButton_->setText(uiLabel(labels, 90, "Cancel"));
}

void InsertIpDialog::edit1Change()
{
    // The firmware port may stay empty.
    okButton_->setEnabled(!edits_[0]->text().isEmpty() && !edits_[1]->text().isEmpty() &&
                          !edits_[2]->text().isEmpty() && !edits_[4]->text().isEmpty());
}

// Runs the checks in order and stops at the first that fails, with the dialog still open and the
// focus on the field concerned. Only a login that passes them all reaches accept.
void InsertIpDialog::bitBtn1Click()
{
    if (!isValidIpv4(fromUi(edits_[0]->text()))) {
        msgBox(labels_[480], labelOrDefault(labels_[47], "Error"), mb::Ok | mb::IconError);
        // Clearing the address also triggers edit1Change, so OK stays disabled until a new address
        // is typed.
        edits_[0]->clear();
        edits_[0]->setFocus();
        return;
    }
    if (QLineEdit* field = fieldBeyondCodePage({edits_[1], edits_[2]})) {
        refuseBeyondCodePage();
        field->setFocus();
        return;
    }
    // The login goes to the gateway as lines.
    if (QLineEdit* field = fieldWithControlCharacter({edits_[1], edits_[2]})) {
        msgBox(labelOrDefault(labels_[msgControlCharacter.label], msgControlCharacter.builtIn),
               labelOrDefault(labels_[47], "Error"), mb::Ok | mb::IconError);
        field->setFocus();
        return;
    }
    accept();
}

void InsertIpDialog::refuseBeyondCodePage()
{
    msgBox(labelOrDefault(labels_[msgBeyondCodePage.label], msgBeyondCodePage.builtIn),
           labelOrDefault(labels_[47], "Error"), mb::Ok | mb::IconError);
}

// The focus goes to the address on each show, wherever it was when the dialog was last closed.
void InsertIpDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    edits_[0]->setFocus();
}

// Works on the same widgets at each call, so every edit is set anew. The ports come back as typed
// text, not as numbers: port 23 is shown as "23" and returned as those two bytes unless it was
// changed.
std::optional<AddressEntry> InsertIpDialog::ask(const Gateway& gateway, bool firmwarePortEditable)
{
    edits_[0]->setText(toUi(gateway.host));
    edits_[1]->setText(toUi(gateway.username));
    edits_[2]->setText(toUi(gateway.password));
    edits_[3]->setText(QString::number(gateway.firmwarePort));
    edits_[4]->setText(QString::number(gateway.port));
    // A firmware port that cannot be edited is greyed out, but its text is still part of the
    // result.
    edits_[3]->setEnabled(firmwarePortEditable);
    fieldLabels_[3]->setEnabled(firmwarePortEditable);
    const bool ok = exec() == QDialog::Accepted;
    // The texts are copied before the password edit is cleared; the other way round the entry
    // would hold an empty password. The clearing happens after Cancel too.
    const AddressEntry entry{fromUi(edits_[0]->text()), fromUi(edits_[1]->text()), fromUi(edits_[2]->text()),
                             fromUi(edits_[3]->text()), fromUi(edits_[4]->text())};
    // The password does not stay in the dialog once it is closed.
    edits_[2]->clear();
    if (!ok)
        return std::nullopt;
    return entry;
}

} // namespace rz
