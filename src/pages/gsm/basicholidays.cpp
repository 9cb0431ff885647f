// The holiday list of the Basic GSM page.

#include "pages/gsm/basicpage.h"

#include "pages/interface/pagehost.h"
#include "params/basicgsmcodes.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "windows/msgbox.h"
#include "windows/prompts.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

namespace
{
// Both numbers index the label table and name the two refusals of sbBasicAddClick: a full list and
// a text that isHolidayText rejects.
constexpr int kListFull = 73;
constexpr int kWrongDate = 74;
const QString kPreset = QStringLiteral("00.00");
} // namespace

// Builds the box without a parent; layOut puts it into the page's column, which takes it over. The
// input window is made here too, so applyLabels can caption it before Add is first clicked.
QWidget* BasicPage::buildHolidayBox()
{
    holidaysBox_ = new QGroupBox;
    holidaysBox_->setObjectName(QStringLiteral("gbBasic16"));
    auto* row = new QHBoxLayout(holidaysBox_);
    lbBasicHolidays_ = new QListWidget(holidaysBox_);
    lbBasicHolidays_->setObjectName(QStringLiteral("lbBasicHolidays"));
    holdEightBitText(lbBasicHolidays_);
    row->addWidget(lbBasicHolidays_, 1);
    auto* buttons = new QVBoxLayout;
    // Makes one button of the column, names it and ties its click to the given method. The new
    // button is returned so that the caller can store it.
    auto button = [this, buttons](const char* name, void (BasicPage::*click)()) {
        auto* b = new QPushButton(holidaysBox_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, click);
        return b;
    };
    sbBasicAdd_ = button("sbBasicAdd", &BasicPage::sbBasicAddClick);
    sbBasicRemove_ = button("sbBasicRemove", &BasicPage::sbBasicRemoveClick);
    sbBasicRemoveAll_ = button("sbBasicRemoveAll", &BasicPage::sbBasicRemoveAllClick);
    buttons->addStretch(1);
    row->addLayout(buttons);

    // The input window of Add: a prompt and one line, kept like the other
    // windows.
    holidayDialog_ = new QDialog(this);
    holidayDialog_->setObjectName(QStringLiteral("dlgBasicHoliday"));
    auto* column = new QVBoxLayout(holidayDialog_);
    holidayPrompt_ = new QLabel(holidayDialog_);
    holidayEdit_ = new QLineEdit(holidayDialog_);
    holidayEdit_->setObjectName(QStringLiteral("edBasicHoliday"));
    auto* ok = new QPushButton(QStringLiteral("OK"), holidayDialog_);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), holidayDialog_);
    connect(ok, &QPushButton::clicked, holidayDialog_, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, holidayDialog_, &QDialog::reject);
    auto* dialogButtons = new QHBoxLayout;
    dialogButtons->addStretch(1);
    dialogButtons->addWidget(ok);
    dialogButtons->addWidget(cancel);
    column->addWidget(holidayPrompt_);
    column->addWidget(holidayEdit_);
    column->addLayout(dialogButtons);
    return holidaysBox_;
}

// Gives the entries as encoded bytes in list order. The order matters: basicSave splits the result
// between two registers by position.
QList<QByteArray> BasicPage::holidayTexts() const
{
    QList<QByteArray> texts;
    for (int i = 0; i < lbBasicHolidays_->count(); ++i)
        texts.append(fromUi(lbBasicHolidays_->item(i)->text()));
    return texts;
}

// Every holiday edit marks this page changed: the list is saved with it.
void BasicPage::sbBasicAddClick()
{
    const Labels& labels = host_.labels();
    // The limit is tested before the window opens, so with maxHolidays entries present nothing can
    // be typed in vain.
    if (lbBasicHolidays_->count() >= maxHolidays) {
        host_.msgBox(labels[kListFull], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
        markDirty();
        return;
    }
    // The window is reused, so the text of the last call has to be replaced each time; selecting
    // it lets the first key overwrite the preset.
    holidayEdit_->setText(kPreset);
    holidayEdit_->selectAll();
    // The value 1 is QDialog::Accepted, which OK gives. Cancel leaves both the list and the
    // changed mark as they were.
    if (showModal(*holidayDialog_) != 1)
        return;
    const QByteArray text = fromUi(holidayEdit_->text());
    if (!isHolidayText(text)) {
        host_.msgBox(labels[kWrongDate], labels[pagelabel::CaptionError], mb::Ok | mb::IconError);
        return;
    }
    lbBasicHolidays_->addItem(toUi(text));
    markDirty();
}

void BasicPage::sbBasicRemoveClick()
{
    const int selected = lbBasicHolidays_->currentRow();
    // A list can have a current row that is not selected, and the row is -1 when there is none;
    // both cases remove nothing.
    const bool any = selected >= 0 && lbBasicHolidays_->item(selected)->isSelected();
    if (any) {
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete lbBasicHolidays_->takeItem(selected);
        markDirty();
    }
    // Selects the entry above the removed one: removing row 3 selects row 2. Removing row 0 gives
    // -1, and the new first row is selected if one is left.
    const int next = any ? selected - 1 : -1;
    if (next >= 0)
        lbBasicHolidays_->setCurrentRow(next);
    else if (lbBasicHolidays_->count() > 0)
        lbBasicHolidays_->setCurrentRow(0);
}

void BasicPage::sbBasicRemoveAllClick()
{
    lbBasicHolidays_->clear();
    markDirty();
}

} // namespace rz
