/*
 * Edits eight addresses of a list that belongs to the caller. loadAddresses keeps a pointer to
 * that list and fills the edits, paintEdit colours an edit red while its text is not an IPv4
 * address, and OK checks the eight texts again before it writes them back and closes. The list
 * must therefore stay alive until the dialog has ended. Cancel goes straight to reject and leaves
 * the list unchanged.
 */
#include "pages/valuedialogs/sipaddressdialog.h"

#include "platform/textcodec.h"
#include "windows/msgbox.h"
#include "windows/shellstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rz
{

namespace
{
// Edits, line labels and list entries share the indexes 0 to 7, while captions and object names
// count from 1 to 8.
constexpr int kAddressCount = 8;
} // namespace

SipAddressDialog::SipAddressDialog(ShellState& state, QWidget* parent) : QDialog(parent), state_(state)
{
    setObjectName("fSipAddress");
    setWindowTitle("Additional SIP addresses");
    auto* grid = new QGridLayout(this);
    heading_ = new QLabel("Additional SIP addresses:", this);
    heading_->setObjectName("lbHeading");
    grid->addWidget(heading_, 0, 0, 1, 2);
    for (int i = 0; i < kAddressCount; ++i) {
        auto* label = new QLabel(QString("Address %1:").arg(i + 1), this);
        label->setObjectName(QString("lbAddress%1").arg(i + 1));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("Edit%1").arg(i + 1));
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(edit, i + 1, 1);
        lineLabels_.append(label);
        addressEdits_.append(edit);
        // textChanged also fires when setText changes the text, so loadAddresses needs no painting
        // call of its own.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { paintEdit(edit); });
    }
    sbOk_ = new QPushButton("OK", this);
    sbOk_->setObjectName("sbOk");
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton("Cancel", this);
    sbCancel_->setObjectName("sbCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);
    grid->addLayout(buttons, kAddressCount + 1, 0, 1, 2);
    connect(sbOk_, &QPushButton::clicked, this, &SipAddressDialog::okClicked);
    connect(sbCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// A dotted IPv4 address of four numbers below 256; empty is not an address here.
bool SipAddressDialog::isAddressValid(const QByteArray& text)
{
    // split keeps empty parts: "1.2.3." gives four parts and fails at the empty last one, while
    // "1.2.3" already fails at the count.
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        // The ok flag is needed besides the range, because toInt returns 0 for a text that is no
        // number and 0 is a valid part.
        if (!ok || n < 0 || n > 255)
            return false;
    }
    return true;
}

void SipAddressDialog::paintEdit(QLineEdit* edit)
{
    const bool valid = isAddressValid(fromUi(edit->text()));
    edit->setStyleSheet(valid ? QString() : QStringLiteral("QLineEdit { background-color: red; }"));
}

void SipAddressDialog::loadAddresses(QList<QByteArray>& list)
{
    addressList_ = &list;
    // value(i) gives an empty text past the end of the list, so a shorter list can be loaded as
    // well.
    for (int i = 0; i < kAddressCount; ++i)
        addressEdits_[i]->setText(toUi(list.value(i)));
}

void SipAddressDialog::okClicked()
{
    // The eight texts are checked before the first one is written, so a bad eighth address leaves
    // the whole list as it was and the dialog open.
    for (QLineEdit* edit : addressEdits_) {
        if (!isAddressValid(fromUi(edit->text()))) {
            msgBox(state_.labels[480], state_.labels[47], mb::IconError);
            return;
        }
    }
    // Without an earlier loadAddresses there is no list, and OK just closes the dialog.
    if (addressList_) {
        // Indexing past the end is not allowed, so a short list is first grown to eight entries.
        // Entries after the eighth stay untouched.
        while (addressList_->size() < kAddressCount)
            addressList_->append(QByteArray());
        for (int i = 0; i < kAddressCount; ++i)
            (*addressList_)[i] = fromUi(addressEdits_[i]->text());
    }
    accept();
}

void SipAddressDialog::applyOwnLabels()
{
    const QString caption = uiLabel(state_.labels, 887);
    setWindowTitle(caption);
    heading_->setText(caption + QLatin1Char(':'));
    const QString line = uiLabel(state_.labels, 888);
    for (int i = 0; i < kAddressCount; ++i)
        lineLabels_[i]->setText(line + QString(" %1:").arg(i + 1));
    sbCancel_->setText(uiLabel(state_.labels, 90));
}

void SipAddressDialog::showEvent(QShowEvent* event)
{
    applyOwnLabels();
    QDialog::showEvent(event);
}

} // namespace rz
