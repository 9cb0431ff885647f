/*
 * Offers a list of texts with attached values in a combo box and runs the dialog modally.
 * pickFrequency refills the box at each call with a usable list, and the choice is read from the
 * box afterwards.
 */
#include "pages/valuedialogs/frequenciesdialog.h"

#include "platform/textcodec.h"
#include "texts/labels.h"
#include "windows/prompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace rz
{

FrequenciesDialog::FrequenciesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("TFrequencies");
    setWindowTitle("Frequencies");
    frequenciesLabel_ = new QLabel("Frequencies:", this);
    frequenciesLabel_->setObjectName("Label1");
    frequencies_ = new QComboBox(this);
    frequencies_->setObjectName("ComboBox1");
    frequencies_->setEditable(false);
    okButton_ = new QPushButton("OK", this);
    okButton_->setObjectName("Button2");
    okButton_->setDefault(true);
    cancelButton_ = new QPushButton("Cancel", this);
    cancelButton_->setObjectName("Button1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frequenciesLabel_);
    layout->addWidget(frequencies_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

int FrequenciesDialog::pickFrequency(const QList<Entry>* list)
{
    if (!list)
        return 2;
    // The box is cleared after the null test, so a null list leaves the earlier entries in it
    // while an empty list empties it.
    frequencies_->clear();
    // The attached value becomes the item's user data, so currentData() on the box returns it
    // after OK.
    for (const Entry& entry : *list)
        frequencies_->addItem(toUi(entry.first), entry.second);
    if (frequencies_->count() == 0)
        return 2;
    // Pressing OK straight away yields the first entry; the selection of an earlier call is not
    // carried over.
    frequencies_->setCurrentIndex(0);
    return showModal(*this);
}

void FrequenciesDialog::setFrequencyLabel(const QString& text)
{
    setWindowTitle(text);
    frequenciesLabel_->setText(plainCaption(text) + QLatin1Char(':'));
}

void FrequenciesDialog::applyLabels(const Labels& labels)
{
    okButton_->setText(uiLabel(labels, 89, "OK"));
    cancelButton_->setText(uiLabel(labels, 90, "Cancel"));
}

} // namespace rz
