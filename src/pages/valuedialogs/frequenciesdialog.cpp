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

TTFrequencies::TTFrequencies(QWidget* parent) : QDialog(parent)
{
    setObjectName("TFrequencies");
    setWindowTitle("Frequencies");
    label1_ = new QLabel("Frequencies:", this);
    label1_->setObjectName("Label1");
    comboBox1_ = new QComboBox(this);
    comboBox1_->setObjectName("ComboBox1");
    comboBox1_->setEditable(false);
    button2_ = new QPushButton("OK", this);
    button2_->setObjectName("Button2");
    button2_->setDefault(true);
    button1_ = new QPushButton("Cancel", this);
    button1_->setObjectName("Button1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label1_);
    layout->addWidget(comboBox1_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button2_);
    buttons->addWidget(button1_);
    layout->addLayout(buttons);
    connect(button2_, &QPushButton::clicked, this, &QDialog::accept);
    connect(button1_, &QPushButton::clicked, this, &QDialog::reject);
}

int TTFrequencies::pickFrequency(const QList<Entry>* list)
{
    if (!list)
        return 2;
    comboBox1_->clear();
    for (const Entry& entry : *list)
        comboBox1_->addItem(toUi(entry.first), entry.second);
    if (comboBox1_->count() == 0)
        return 2;
    comboBox1_->setCurrentIndex(0);
    return showModal(*this);
}

void TTFrequencies::setFrequencyLabel(const QString& text)
{
    setWindowTitle(text);
    label1_->setText(plainCaption(text) + QLatin1Char(':'));
}

void TTFrequencies::applyLabels(const Labels& labels)
{
    button2_->setText(uiLabel(labels, 89, "OK"));
    button1_->setText(uiLabel(labels, 90, "Cancel"));
}

} // namespace rz
