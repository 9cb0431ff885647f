#pragma once

#include "link/connectui.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class Labels;

// The address dialog (fInsertIp): IP address, login and ports of a gateway
// that is not in the gateway list. Also asks for the credentials of the
// gateway "unnamed" at a Telnet login (then without the firmware port).
class InsertIpDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit InsertIpDialog(const Labels& labels, QWidget* parent = nullptr);

    // Fills the edits from the gateway and shows the dialog modally;
    // nullopt unless it was closed with OK.
    std::optional<AddressEntry> ask(const Gateway& gateway, bool firmwarePortEditable);

    void applyLabels(const Labels& labels);
    QLineEdit* edit(int n) const { return edits_[n - 1]; }
    QPushButton* okButton() const { return okButton_; }
    void bitBtn1Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void edit1Change();
    // Label 1160: a character the code page has no byte for.
    void refuseBeyondCodePage();

    const Labels& labels_;
    QLineEdit* edits_[5];
    QLabel* fieldLabels_[5];
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace rz
