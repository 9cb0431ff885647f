/*
 * Asks for a phone number and a login in a modal dialog and returns them as bytes. ask() shows the
 * dialog, and showing it empties the last number through formActivate(). OK checks the three
 * fields, stores the number and accepts; done() then builds the entry while the password is still
 * in its field, and empties that field. ask() finds the entry in accepted_ and returns it only for
 * a dialog closed with OK.
 */
#include "link/ui/addnumberdialog.h"

#include "link/ui/keypressfilter.h"
#include "link/ui/linkmessages.h"
#include "link/ui/onelinefields.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rz
{

AddNumberDialog::AddNumberDialog(QWidget* parent)
    : QDialog(parent), controlCharacterText_(QString::fromLatin1(msgControlCharacter.builtIn)),
      beyondCodePageText_(QString::fromLatin1(msgBeyondCodePage.builtIn)),
      errorCaption_(QStringLiteral("Error"))
{
    setObjectName("fAddNumber");
    setWindowTitle("Add number");
    auto makeLabel = [this](const char* name, const char* text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    auto makeEdit = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        // editChanged() reads all three fields and sbOk_, so no field may be given text before the
        // constructor has created them all: the pointers have no initial value.
        connect(edit, &QLineEdit::textChanged, this, &AddNumberDialog::editChanged);
        return edit;
    };
    numberLabel_ = makeLabel("lb1", "Number :");
    lbUser_ = makeLabel("lbUser", "Username :");
    lbPass_ = makeLabel("lbPass", "Password :");
    numberEdit_ = makeEdit("ed1");
    edUser_ = makeEdit("edUser");
    edPassword_ = makeEdit("edPassword");
    edPassword_->setEchoMode(QLineEdit::Password);
    KeyPressFilter::install(numberEdit_, KeyPressFilter::digits());
    // The number goes to the modem and the login to the gateway in the code
    // page's bytes.
    for (QLineEdit* edit : {numberEdit_, edUser_, edPassword_})
        holdEightBitText(edit,
                         [this] { msgBox(beyondCodePageText_, errorCaption_, mb::Ok | mb::IconError); });
    sbOk_ = new QPushButton("OK", this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton("Cancel", this);
    sbCancel_->setObjectName("sbCancel");
    connect(sbOk_, &QPushButton::clicked, this, &AddNumberDialog::sbOkClick);
    connect(sbCancel_, &QPushButton::clicked, this, &AddNumberDialog::sbCancelClick);

    auto* grid = new QGridLayout;
    grid->addWidget(numberLabel_, 0, 0);
    grid->addWidget(numberEdit_, 0, 1);
    grid->addWidget(lbUser_, 1, 0);
    grid->addWidget(edUser_, 1, 1);
    grid->addWidget(lbPass_, 2, 0);
    grid->addWidget(edPassword_, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

std::optional<ModemUi::NumberEntry> AddNumberDialog::ask()
{
    // An entry left from an earlier showing must not pass for the answer of this one, as the test
    // below asks only whether accepted_ is set.
    accepted_.reset();
    const bool ok = showModal(*this) == 1;
    // A scripted OK shows nothing: the texts are taken as they stand.
    if (ok && !accepted_)
        accepted_ = ModemUi::NumberEntry{fromUi(numberEdit_->text()), fromUi(edUser_->text()),
                                         fromUi(edPassword_->text())};
    // done() empties the field on a real showing; this also covers an answer that did not go
    // through done().
    edPassword_->clear();
    return ok ? accepted_ : std::nullopt;
}

void AddNumberDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, such as a restore after minimising, and
    // must not clear the number or move the focus.
    if (!event->spontaneous())
        formActivate();
}

void AddNumberDialog::formActivate()
{
    number.clear();
    numberEdit_->setFocus();
}

void AddNumberDialog::editChanged()
{
    // Only emptiness counts here, so a single blank is enough; what the texts contain is checked
    // on OK.
    sbOk_->setEnabled(!numberEdit_->text().isEmpty() && !edUser_->text().isEmpty() &&
                      !edPassword_->text().isEmpty());
}

// A refusal leaves the dialog open, puts the focus on the field at fault and keeps number as it
// was.
void AddNumberDialog::sbOkClick()
{
    if (QLineEdit* field = fieldBeyondCodePage({numberEdit_, edUser_, edPassword_})) {
        msgBox(beyondCodePageText_, errorCaption_, mb::Ok | mb::IconError);
        field->setFocus();
        return;
    }
    // The number goes to the modem and the login to the gateway as lines.
    if (QLineEdit* field = fieldWithControlCharacter({numberEdit_, edUser_, edPassword_})) {
        msgBox(controlCharacterText_, errorCaption_, mb::Ok | mb::IconError);
        field->setFocus();
        return;
    }
    // This has to come before accept(), which calls done(), where number is copied into the entry.
    number = fromUi(numberEdit_->text());
    accept();
}

void AddNumberDialog::sbCancelClick()
{
    reject();
}

void AddNumberDialog::done(int result)
{
    if (result == QDialog::Accepted)
        accepted_ = ModemUi::NumberEntry{number, fromUi(edUser_->text()), fromUi(edPassword_->text())};
    QDialog::done(result);
    // The password is never kept for the next showing.
    edPassword_->clear();
}

void AddNumberDialog::applyLabels(const Labels& labels)
{
    setWindowTitle(uiLabel(labels, 729, "Add number"));
    numberLabel_->setText(uiLabel(labels, 730, "Number :"));
    lbUser_->setText(uiLabel(labels, 272, "Username :"));
    lbPass_->setText(uiLabel(labels, 273, "Password :"));
    sbOk_->setText(uiLabel(labels, 89, "OK"));
    sbCancel_->setText(uiLabel(labels, 90, "Cancel"));
    // The message texts are kept in members and read when a message is shown, so the handlers
    // installed by the constructor use the new language too.
    controlCharacterText_ = uiLabel(labels, msgControlCharacter.label, msgControlCharacter.builtIn);
    beyondCodePageText_ = uiLabel(labels, msgBeyondCodePage.label, msgBeyondCodePage.builtIn);
    errorCaption_ = uiLabel(labels, 47, "Error");
}

} // namespace rz
