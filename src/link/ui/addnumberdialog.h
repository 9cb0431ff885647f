#pragma once

#include "link/modemui.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rz
{

class Labels;

// The number dialog (addNumberDialog): the phone number of a dial-up or ISDN
// modem connect, with the user name and password of the gateway. The user
// name is kept for the next use; the password is forgotten whenever the
// dialog closes, and neither counts unless the dialog closed with OK.
class AddNumberDialog : public QDialog
{
    Q_OBJECT
  public:
    explicit AddNumberDialog(QWidget* parent = nullptr);

    // Shows the dialog modally; the entry when it was closed with OK.
    std::optional<ModemUi::NumberEntry> ask();

    // The number accepted by the last OK; emptied on each showing.
    QByteArray number;

    void formActivate();
    void sbOkClick();
    void sbCancelClick();
    void applyLabels(const Labels& labels);

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void editChanged();

    QLabel* numberLabel_;
    QLabel* lbUser_;
    QLabel* lbPass_;
    QLineEdit* numberEdit_;
    QLineEdit* edUser_;
    QLineEdit* edPassword_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
    std::optional<ModemUi::NumberEntry> accepted_;
    // The refusal of a control character, in the language of the labels.
    QString controlCharacterText_;
    QString beyondCodePageText_;
    QString errorCaption_;
};

} // namespace rz
