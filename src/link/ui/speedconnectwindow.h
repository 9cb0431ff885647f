#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace rz
{

// The connecting window (fSpeedConnect): what a connect is doing, and its
// Cancel. The connect shows and hides it; the operator cannot close it.
class SpeedConnectWindow : public QDialog
{
    Q_OBJECT
  public:
    explicit SpeedConnectWindow(QWidget* parent = nullptr);

    bool cancelRequested = false;

    QLabel* tryingLabel() const { return tryingLabel_; }
    QPushButton* cancelButton() const { return sbCancel_; }
    void sbCancelClick() { cancelRequested = true; }

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Esc is the Cancel button.
    void reject() override { sbCancelClick(); }

  private:
    QLabel* tryingLabel_;
    QPushButton* sbCancel_;
};

} // namespace rz
