/*
 * Edits one table entry made of two text fields and writes it into both the page's list box and
 * the list behind it. The caller first calls prepare, which stores the mode and the target and
 * sets the fields up for them, and then runs the dialog. OK checks the characters, joins the
 * fields with "/" and hands the entry to the accept method of the mode, which applies that table's
 * rules for duplicates and size. The target's pointers belong to the caller and must stay valid
 * while the dialog is open.
 */
#include "pages/routing/netentrydialog.h"

#include "pages/interface/configpage.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/prefixtables.h"
#include "pages/routing/routinglabels.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/typinglimit.h"
#include "windows/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace rz
{

namespace
{

// These bind what is typed into a field, not the length of an entry: two fields of 15 and the "/"
// make up to 31 characters.
constexpr int kFieldLength = 15;
constexpr int kDigitsLength = 2;

} // namespace

NetEntryDialog::NetEntryDialog(PageHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("fNet"));
    setModal(true);
    firstLabel_ = new QLabel(this);
    firstLabel_->setObjectName(QStringLiteral("lb1"));
    secondLabel_ = new QLabel(QStringLiteral("Replaced with :"), this);
    secondLabel_->setObjectName(QStringLiteral("lb2"));
    lbHelp_ = new QLabel(this);
    lbHelp_->setObjectName(QStringLiteral("lbHelp"));
    QPalette red = lbHelp_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbHelp_->setPalette(red);
    firstEdit_ = new QLineEdit(this);
    firstEdit_->setObjectName(QStringLiteral("ed1"));
    secondEdit_ = new QLineEdit(this);
    secondEdit_->setObjectName(QStringLiteral("ed2"));
    sbOk_ = new QPushButton(QStringLiteral("OK"), this);
    sbOk_->setObjectName(QStringLiteral("sbOk"));
    sbOk_->setDefault(true);
    sbCancel_ = new QPushButton(this);
    sbCancel_->setObjectName(QStringLiteral("sbCancel"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(firstLabel_, 0, 0);
    grid->addWidget(firstEdit_, 0, 1);
    grid->addWidget(secondLabel_, 1, 0);
    grid->addWidget(secondEdit_, 1, 1);
    grid->addWidget(lbHelp_, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbOk_);
    buttons->addWidget(sbCancel_);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // Setting the first field from code emits textChanged as well, so ed1Change also runs inside
    // prepare.
    connect(firstEdit_, &QLineEdit::textChanged, this, &NetEntryDialog::ed1Change);
    connect(sbOk_, &QPushButton::clicked, this, &NetEntryDialog::sbOkClick);
    connect(sbCancel_, &QPushButton::clicked, this, &QDialog::reject);
    applyLabels(host_.labels());
}

void NetEntryDialog::applyLabels(const Labels& labels)
{
    firstLabel_->setText(uiLabel(labels, routinglabel::EntryPrefix, QStringLiteral("Prefix : ")));
    lbHelp_->setText(uiLabel(labels, routinglabel::EntryHelp,
                             QStringLiteral("Only 0123456789+*# characters are allowed")));
    sbCancel_->setText(uiLabel(labels, routinglabel::Cancel, QStringLiteral("Cancel")));
    setWindowTitle(uiLabel(labels, routinglabel::AddPrefix, QStringLiteral("Add prefix")));
}

void NetEntryDialog::prepare(Mode mode, bool editing, NetEntryTarget target, const QByteArray& first,
                             const QByteArray& second)
{
    // The mode has to be stored first, because secondIsReplacement reads it for the label, the
    // validator and the OK button below.
    mode_ = mode;
    editing_ = editing;
    target_ = std::move(target);
    const Labels& labels = host_.labels();
    setWindowTitle(editing ? uiLabel(labels, routinglabel::EditPrefix)
                           : uiLabel(labels, routinglabel::AddPrefix, QStringLiteral("Add prefix")));
    secondLabel_->setText(secondIsReplacement()
                              ? uiLabel(labels, routinglabel::ReplacedWith, QStringLiteral("Replaced with :"))
                              : uiLabel(labels, routinglabel::Digits, QStringLiteral("Number of digits :")));
    // Typed and pasted text alike: only what the gateway takes in a prefix.
    static const QRegularExpression prefixChars(QStringLiteral("[0-9+*#]*"));
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    firstEdit_->setValidator(new QRegularExpressionValidator(prefixChars, firstEdit_));
    // In Prefix mode the second field is a number of digits, so it takes digits only; in the other
    // modes it is itself a prefix and may hold "+", "*" and "#" too.
    secondEdit_->setValidator(
        new QRegularExpressionValidator(secondIsReplacement() ? prefixChars : digits, secondEdit_));
    limitTyping(firstEdit_, kFieldLength);
    // A number of digits may have two characters, a replacement as many as the first field.
    limitTyping(secondEdit_, mode == Prefix ? kDigitsLength : kFieldLength);
    firstEdit_->setText(toUi(first));
    secondEdit_->setText(toUi(second));
    // Set after the texts, since filling the first field runs ed1Change, which knows nothing of
    // editing and would disable OK for an empty first field. The explicit call is also needed when
    // the text does not change, as no signal comes then.
    sbOk_->setEnabled(secondIsReplacement() || editing || !firstEdit_->text().isEmpty());
    firstEdit_->setFocus();
}

void NetEntryDialog::ed1Change()
{
    // A replacement may start from an empty prefix, giving an entry such as "/00"; a plain prefix
    // entry needs its first field.
    sbOk_->setEnabled(!firstEdit_->text().isEmpty() || secondIsReplacement());
}

bool NetEntryDialog::refuse(int label)
{
    const Labels& labels = host_.labels();
    // The label number selects the message in the operator's language; the dialog is not closed
    // here.
    host_.msgBox(labels[label], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
    return false;
}

void NetEntryDialog::sbOkClick()
{
    // The fields are read back as the byte text in which the entries are stored, so the checks and
    // comparisons below work on the stored form.
    const QByteArray first = fromUi(firstEdit_->text());
    const QByteArray second = fromUi(secondEdit_->text());
    // A text pasted past the validator stays out of the table; the lengths
    // bind typing only, so an entry the gateway listed longer stays whole.
    if (!isPrefixText(first) || !isPrefixText(second)) {
        refuse(routinglabel::NotPrefixText);
        return;
    }
    const int selected = target_.box->currentRow();
    // An edit overwrites by index, so a row that is not selected or lies outside the list ends the
    // dialog without a change. An add does not use the row.
    if (editing_ && (selected < 0 || selected >= target_.entries->size())) {
        reject();
        return;
    }
    switch (mode_) {
    case Replaced:
        // Replacement entries always carry the "/", even with an empty half: "12" and "" give
        // "12/".
        acceptReplaced(first + "/" + second, selected);
        break;
    case Prefix:
        // Without a number of digits the "/" is left out: "12" alone stays "12", while "12" and
        // "7" give "12/7".
        acceptPrefix(second.isEmpty() ? first : first + "/" + second, selected);
        break;
    case PriChange:
        acceptPriChange(first + "/" + second, selected);
        break;
    }
}

bool NetEntryDialog::boxHolds(const QByteArray& entry) const
{
    // The box is searched rather than the list, so the entry is first converted to the text the
    // box shows.
    return !target_.box->findItems(toUi(entry), Qt::MatchExactly).isEmpty();
}

void NetEntryDialog::setBoxItem(int row, const QByteArray& entry)
{
    target_.box->item(row)->setText(toUi(entry));
}

// The edited entry takes the selected row; a new one goes to the end.
void NetEntryDialog::putEntry(const QByteArray& entry, int selected)
{
    // The list and the box change together, because a box row is used as the index into the list.
    // For an edit the caller must have checked the row, as sbOkClick does.
    if (editing_) {
        (*target_.entries)[selected] = entry;
        setBoxItem(selected, entry);
    } else {
        target_.entries->append(entry);
        target_.box->addItem(toUi(entry));
    }
}

void NetEntryDialog::acceptReplaced(const QByteArray& entry, int selected)
{
    QList<QByteArray>& entries = *target_.entries;
    if (!editing_) {
        // A duplicate closes the dialog as if accepted, without adding it or marking the page
        // changed. Only an add is tested, since an edited entry left as it was would find itself.
        if (boxHolds(entry)) {
            accept();
            return;
        }
        // A lone "/" stands for an empty table. It goes before the length is measured, so the
        // first real entry replaces it and it does not count.
        if (entries == QList<QByteArray>{"/"}) {
            entries.clear();
            target_.box->clear();
        }
    }
    // The selected row is passed for an edit and -1 for an add, where no entry is being replaced.
    if (netListLength(entries, entry, editing_ ? selected : -1) > replacedTableLimit) {
        refuse(routinglabel::ReplacedTooLong);
        return;
    }
    putEntry(entry, selected);
    target_.markChanged();
    accept();
}

void NetEntryDialog::acceptPrefix(const QByteArray& entry, int selected)
{
    QList<QByteArray>& entries = *target_.entries;
    if (!editing_ && boxHolds(entry)) {
        accept();
        return;
    }
    // The change is tried on a copy, so the page's list is still untouched while the packing is
    // tested.
    QList<QByteArray> changed = entries;
    if (editing_)
        changed[selected] = entry;
    else
        changed.append(entry);
    // A table that no longer packs into the lines the gateway is set at
    // stays as it was, rather than losing its last entries on saving.
    if (fitsTableLimits(changed))
        putEntry(entry, selected);
    else
        refuse(routinglabel::PrefixesTooMany);
    target_.markChanged();
    accept();
}

void NetEntryDialog::acceptPriChange(const QByteArray& entry, int selected)
{
    // This table has no limit on its length here; the number of its entries is checked by the page
    // before the dialog opens for an add.
    if (!editing_ && boxHolds(entry)) {
        accept();
        return;
    }
    putEntry(entry, selected);
    target_.markChanged();
    accept();
}

} // namespace rz
