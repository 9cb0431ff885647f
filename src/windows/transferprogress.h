#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace rz
{

// The transfer progress window (transferProgress) of the voice-message transfers and
// the serial firmware upgrade: a status line and a bar, no buttons. The
// operator cannot close it; its users hide it when their bounded work ends.
class TransferProgress : public QDialog
{
    Q_OBJECT
  public:
    explicit TransferProgress(QWidget* parent = nullptr);

    QLabel* lbFirmStatus() const { return lbFirmStatus_; }
    QProgressBar* pbStatus() const { return pbStatus_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    QLabel* lbFirmStatus_;
    QProgressBar* pbStatus_;
};

} // namespace rz
