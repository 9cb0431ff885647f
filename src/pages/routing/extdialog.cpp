/*
 * Collects one mobility extension row and passes it to the store callback given to formActivate.
 * sbOkClick checks in steps: empty fields first, then the joint length of name, user and password,
 * then characters that would break the command. The first step that fails ends the check with the
 * dialog still open. Only a row that passes them all is stored, and then the dialog closes.
 */
#include "pages/routing/extdialog.h"

#include "pages/interface/configpage.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/dialogbuttons.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/rowchecks.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/typinglimit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rz
{

namespace
{

constexpr int kFieldLength = 47;
// Applies to the CLIP edit alone; the other three edits take kFieldLength.
constexpr int kClipLength = 16;
// Name, user and password share the gateway's field of 47 characters.
constexpr int kNamesLength = 47;

QLineEdit* makeEdit(QWidget* parent, const char* name, int length)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    limitTyping(edit, length);
    return edit;
}

// Label n followed by " :", or the built-in text when the label is empty.
QString colonLabel(const Labels& labels, int n, const QString& builtIn)
{
    // The built-in texts already end in " :", so it is appended only to a label from the table.
    return labels[n].isEmpty() ? builtIn : uiLabel(labels, n) + QStringLiteral(" :");
}

} // namespace

ExtDialog::ExtDialog(PageHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("fExt"));
    setModal(true);
    edName_ = makeEdit(this, "edName", kFieldLength);
    edUser_ = makeEdit(this, "edUser", kFieldLength);
    edPass_ = makeEdit(this, "edPass", kFieldLength);
    edPass_->setEchoMode(QLineEdit::Password);
    edGsm_ = makeEdit(this, "edGsm", kClipLength);
    installKeyFilter(edGsm_, KeyFilter::Phone);
    // Needs all four edits, so it comes after the last of them is made.
    holdRowText(host_, {edName_, edUser_, edPass_, edGsm_});
    lbName_ = new QLabel(this);
    lbName_->setObjectName(QStringLiteral("lbName"));
    lbUser_ = new QLabel(this);
    lbUser_->setObjectName(QStringLiteral("lbUser"));
    lbPass_ = new QLabel(this);
    lbPass_->setObjectName(QStringLiteral("lbPass"));
    lbClip_ = new QLabel(this);
    lbClip_->setObjectName(QStringLiteral("lbClip"));
    cbFollow_ = new QCheckBox(this);
    cbFollow_->setObjectName(QStringLiteral("cbFollow"));
    cbSms_ = new QCheckBox(this);
    cbSms_->setObjectName(QStringLiteral("cbSms"));

    auto* grid = new QGridLayout(this);
    const QList<QPair<QLabel*, QLineEdit*>> lines = {
        {lbName_, edName_}, {lbUser_, edUser_}, {lbPass_, edPass_}, {lbClip_, edGsm_}};
    int line = 0;
    for (const auto& [label, edit] : lines) {
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line++, 1);
        // Takes the red of a refused OK away once the edit has text; an edit that is emptied keeps
        // its colour until OK is pressed again.
        connect(edit, &QLineEdit::textChanged, this, [edit] {
            if (!edit->text().isEmpty())
                paintWindowColour(edit);
        });
    }
    grid->addWidget(cbFollow_, line++, 0, 1, 2);
    grid->addWidget(cbSms_, line++, 0, 1, 2);
    // okCancelRow also sets sbOk_ and sbCancel_, so the connect and applyLabels below must stay
    // after it. By now `line` is 6: four edits and two check boxes stand above.
    grid->addLayout(okCancelRow(this, sbOk_, sbCancel_), line, 0, 1, 2);

    connect(sbOk_, &QPushButton::clicked, this, &ExtDialog::sbOkClick);
    applyLabels(host_.labels());
}

void ExtDialog::applyLabels(const Labels& labels)
{
    lbName_->setText(colonLabel(labels, 450, QStringLiteral("Name :")));
    lbUser_->setText(colonLabel(labels, 451, QStringLiteral("User :")));
    lbPass_->setText(colonLabel(labels, 452, QStringLiteral("Password :")));
    lbClip_->setText(uiLabel(labels, 400, QStringLiteral("CLIP (GSM number) : ")));
    cbFollow_->setText(uiLabel(labels, 401, QStringLiteral("Follow me function")));
    cbSms_->setText(uiLabel(labels, 402, QStringLiteral("SMS at no answer function")));
    sbCancel_->setText(uiLabel(labels, routinglabel::Cancel, QStringLiteral("Cancel")));
    setWindowTitle(uiLabel(labels, 406, QStringLiteral("Add/edit Mobility Extension")));
}

void ExtDialog::formActivate(std::function<void(const ExtRow&, bool)> store)
{
    store_ = std::move(store);
    // The mode is worked out from the edits, unlike AutoDialog, which is told it. The caller must
    // have filled or cleared them before this call: name and CLIP both empty means a new row,
    // either one filled means a change.
    extAddMode_ = edName_->text().isEmpty() && edGsm_->text().isEmpty();
    edName_->setFocus();
}

void ExtDialog::sbOkClick()
{
    bool missing = false;
    // Goes through all four edits before refusing, so the operator sees every gap at once and gets
    // a single message.
    for (QLineEdit* edit : {edGsm_, edName_, edUser_, edPass_})
        if (edit->text().isEmpty()) {
            paintRed(edit);
            missing = true;
        }
    if (missing) {
        refuseRow(host_, routinglabel::FieldsMissing);
        return;
    }
    const ExtRow row{fromUi(edName_->text()),
                     fromUi(edUser_->text()),
                     fromUi(edPass_->text()),
                     fromUi(edGsm_->text()),
                     cbFollow_->isChecked(),
                     cbSms_->isChecked(),
                     false};
    // Each edit alone may hold 47 characters, so only the sum shows whether they fit together: 20
    // + 15 + 12 = 47 passes, one more is refused. The sizes are those of the converted texts in
    // `row`, and the joining "/" are not counted.
    if (row.name.size() + row.user.size() + row.password.size() > kNamesLength) {
        refuseRow(host_, routinglabel::NamesTooLong);
        return;
    }
    // "/" joins name, user and password on the gateway; "," separates values.
    if (!rowFieldsSendable(host_, {edName_, edUser_, edPass_}, ",/") ||
        !rowFieldsSendable(host_, {edGsm_}, ","))
        return;
    // The row is handed over before accept() closes the dialog, along with the mode that
    // formActivate worked out.
    if (store_)
        store_(row, extAddMode_);
    accept();
}

} // namespace rz
