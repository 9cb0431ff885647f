/*
 * Collects one autorouting row from the operator and hands it on only once it can be sent. The
 * caller fills the edits, the service and the limit first and then calls formActivate, which keeps
 * the store callback. A change of radio button runs updateServices, which enables the number or
 * the limit to suit the service. sbOkClick goes by that same enabled state when it builds the row,
 * so a text left in a disabled field is dropped. A refused row leaves the dialog open with its
 * input.
 */
#include "pages/routing/autodialog.h"

#include "pages/interface/configpage.h"
#include "pages/interface/fieldfilters.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/dialogbuttons.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/rowchecks.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"
#include "widgets/typinglimit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{

struct Service {
    char letter;
    const char* name;
    int label;
    const char* builtIn;
};

// The order counts: the constructor checks entry 1 ('A') and puts the limit in grid row 0 and the
// number in row 1, beside 'C' and 'A'. applyLabels pairs these entries with services_ by index.
// Moving or inserting an entry means changing those places too.
const Service kServices[] = {{'C', "rbAutocallback", 852, "Callback"}, {'A', "rbAutodial", 851, "Dial"},
                             {'R', "rbReject", 853, "Reject"},         {'I', "rbIgnore", 854, "Ignore"},
                             {'T', "rbTone", 855, "Tone dial-in"},     {'D', "rbDisa", 856, "Disa dial-in"}};

} // namespace

AutoDialog::AutoDialog(PageHost& host, QWidget* parent) : QDialog(parent), host_(host)
{
    setObjectName(QStringLiteral("fAuto"));
    setModal(true);
    auto* gsm = new QGroupBox(QStringLiteral("GSM"), this);
    gsm->setObjectName(QStringLiteral("GroupBox1"));
    lbGsm_ = new QLabel(gsm);
    lbGsm_->setObjectName(QStringLiteral("lbGsm"));
    edGsm_ = new QLineEdit(gsm);
    edGsm_->setObjectName(QStringLiteral("edGsm"));
    limitTyping(edGsm_, autoClipLength);
    auto* gsmRow = new QHBoxLayout(gsm);
    gsmRow->addWidget(lbGsm_);
    gsmRow->addWidget(edGsm_, 1);

    auto* used = new QGroupBox(this);
    used->setObjectName(QStringLiteral("GroupBox2"));
    auto* grid = new QGridLayout(used);
    int line = 0;
    for (const Service& s : kServices) {
        auto* button = new QRadioButton(used);
        button->setObjectName(QString::fromLatin1(s.name));
        services_.append({s.letter, button});
        grid->addWidget(button, line++, 0);
        // toggled fires for the button going off as well as for the one going on. updateServices
        // may therefore run twice for one change, with the same end result, as it works from the
        // checked button alone.
        connect(button, &QRadioButton::toggled, this, [this] { updateServices(); });
    }
    edDial_ = new QLineEdit(used);
    edDial_->setObjectName(QStringLiteral("edDial"));
    limitTyping(edDial_, autoNumberLength);
    grid->addWidget(edDial_, 1, 1);
    lbLimit_ = new QLabel(used);
    lbLimit_->setObjectName(QStringLiteral("lbLimit"));
    seLimit_ = new SpinEdit(used);
    seLimit_->setObjectName(QStringLiteral("seLimit"));
    seLimit_->setRange(0, 99);
    seLimit_->setDigitsOnly(true);
    seLimit_->setValue(1);
    zeroIsOffLabel_ = new QLabel(used);
    zeroIsOffLabel_->setObjectName(QStringLiteral("Label1"));
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(lbLimit_);
    limitRow->addWidget(seLimit_);
    limitRow->addWidget(zeroIsOffLabel_);
    grid->addLayout(limitRow, 0, 1);
    // Checking a button fires toggled, and updateServices then uses the number edit, the limit and
    // its two labels, so all of them must exist by now.
    services_[1].second->setChecked(true);

    QHBoxLayout* buttons = okCancelRow(this, sbOk_, sbCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gsm);
    layout->addWidget(used);
    layout->addLayout(buttons);

    installKeyFilter(edGsm_, KeyFilter::Phone);
    installKeyFilter(edDial_, KeyFilter::Phone);
    holdRowText(host_, {edGsm_, edDial_});
    for (QLineEdit* edit : {edGsm_, edDial_})
        connect(edit, &QLineEdit::textChanged, this, [edit] {
            if (!edit->text().isEmpty())
                paintWindowColour(edit);
        });
    connect(sbOk_, &QPushButton::clicked, this, &AutoDialog::sbOkClick);
    updateServices();
    applyLabels(host_.labels());
}

void AutoDialog::applyLabels(const Labels& labels)
{
    for (int k = 0; k < services_.size(); ++k)
        services_[k].second->setText(
            uiLabel(labels, kServices[k].label, QString::fromLatin1(kServices[k].builtIn)));
    zeroIsOffLabel_->setText(uiLabel(labels, 811, QStringLiteral("(0=off)")));
    lbGsm_->setText(uiLabel(labels, 395, QStringLiteral("GSM number (CLIP) : ")));
    lbLimit_->setText(uiLabel(labels, 397, QStringLiteral("Limit ")));
    setWindowTitle(uiLabel(labels, 398, QStringLiteral("Add/Edit autorouting table")));
    sbCancel_->setText(uiLabel(labels, routinglabel::Cancel, QStringLiteral("Cancel")));
    findChild<QGroupBox*>(QStringLiteral("GroupBox2"))
        ->setTitle(uiLabel(labels, 857, QStringLiteral("Used service")));
}

void AutoDialog::setService(char letter)
{
    // A letter without a button leaves the present choice as it is.
    for (const auto& [l, button] : services_)
        if (l == letter)
            button->setChecked(true);
}

char AutoDialog::checkedLetter() const
{
    for (const auto& [letter, button] : services_)
        if (button->isChecked())
            return letter;
    // Reached only when no button is checked; 'A' is also the default letter of AutoRow.
    return 'A';
}

// The number only for dialling, the limit only for the callback.
void AutoDialog::updateServices()
{
    const char letter = checkedLetter();
    edDial_->setEnabled(letter == 'A');
    for (QWidget* w : {static_cast<QWidget*>(seLimit_), static_cast<QWidget*>(lbLimit_),
                       static_cast<QWidget*>(zeroIsOffLabel_)})
        w->setEnabled(letter == 'C');
}

void AutoDialog::formActivate(bool adding, std::function<void(const AutoRow&, bool)> store)
{
    store_ = std::move(store);
    updateServices();
    // An edit left red and empty by an earlier refusal would stay red, since the textChanged
    // handler repaints only when there is text.
    paintWindowColour(edGsm_);
    paintWindowColour(edDial_);
    autoAddMode_ = adding;
    edGsm_->setFocus();
}

void AutoDialog::sbOkClick()
{
    const char letter = checkedLetter();
    const bool clipMissing = edGsm_->text().isEmpty();
    // Only dialling needs a number: a CLIP alone is enough for a reject row.
    const bool numberMissing = letter == 'A' && edDial_->text().isEmpty();
    if (clipMissing || numberMissing) {
        refuseRow(host_, routinglabel::FieldsMissing);
        if (clipMissing)
            paintRed(edGsm_);
        if (numberMissing)
            paintRed(edDial_);
        return;
    }
    QList<QLineEdit*> sent{edGsm_};
    if (edDial_->isEnabled())
        sent.append(edDial_);
    // autoRowValue joins the values with commas, so a comma inside one would shift the values
    // after it.
    if (!rowFieldsSendable(host_, sent, ","))
        return;
    AutoRow row;
    row.clip = fromUi(edGsm_->text());
    row.letter = letter;
    row.number = edDial_->isEnabled() ? fromUi(edDial_->text()) : QByteArray();
    // A limit of 0 becomes the text "0" and not an empty value, so a callback for CLIP 123 is sent
    // as "123,,0".
    row.limit = lbLimit_->isEnabled() ? QByteArray::number(seLimit_->value()) : QByteArray();
    if (store_)
        store_(row, autoAddMode_);
    accept();
}

} // namespace rz
