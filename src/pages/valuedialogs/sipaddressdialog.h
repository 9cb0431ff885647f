#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

struct ShellState;

// The eight additional SIP addresses (sipAddressDialog). Bound to a list of at
// least eight texts, which OK writes back only when all eight are valid.
class SipAddressDialog : public QDialog
{
    Q_OBJECT
  public:
    SipAddressDialog(ShellState& state, QWidget* parent = nullptr);

    void loadAddresses(QList<QByteArray>& list);

    const QList<QLineEdit*>& addressEdits() const { return addressEdits_; }
    QPushButton* okButton() const { return sbOk_; }
    // Puts the label texts on; run each time the dialog is shown.
    void applyOwnLabels();
    static bool isAddressValid(const QByteArray& text);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void paintEdit(QLineEdit* edit);
    void okClicked();

    ShellState& state_;
    QLabel* heading_;
    QList<QLabel*> lineLabels_;
    QList<QLineEdit*> addressEdits_;
    QList<QByteArray>* addressList_ = nullptr;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
