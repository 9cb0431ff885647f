#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rz
{

// The transfer progress window (fFirm) of the voice-message transfers and
// the serial firmware upgrade: a status line and a bar. Only its users hide it.
class TfFirm : public QDialog
{
    Q_OBJECT
  public:
    explicit TfFirm(QWidget* parent = nullptr);

    QLabel* lbFirmStatus() const { return lbFirmStatus_; }
    QProgressBar* pbStatus() const { return pbStatus_; }
    // A transfer that can be stopped shows a Cancel button that runs
    // `cancel`; an empty function hides the button again.
    void offerCancel(std::function<void()> cancel);
    QPushButton* cancelButton() const { return cancelButton_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    QLabel* lbFirmStatus_;
    QProgressBar* pbStatus_;
    QPushButton* cancelButton_;
    std::function<void()> cancel_;
};

} // namespace rz
