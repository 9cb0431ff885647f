#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QVariant>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;

namespace rz
{

class Labels;

// The tone-frequency picker (TFrequencies): one choice from a list of texts
// that each carry an attached value.
class FrequenciesDialog : public QDialog
{
    Q_OBJECT
  public:
    using Entry = std::pair<QByteArray, QVariant>;

    explicit FrequenciesDialog(QWidget* parent = nullptr);

    // Fills the list and shows the dialog modally: 1 OK, 2 Cancel. No list or
    // an empty one gives 2 without showing anything. After OK the choice is
    // the selected entry of ComboBox1.
    int pickFrequency(const QList<Entry>* list);

    QComboBox* frequencyBox() const { return frequencies_; }
    // Caption and Label1 follow the Basic GSM page's frequency label.
    void setFrequencyLabel(const QString& text);
    void applyLabels(const Labels& labels);

  private:
    QLabel* frequenciesLabel_;
    QComboBox* frequencies_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace rz
