#pragma once

#include <QDialog>
#include <QPointer>

namespace rz
{

// A dialog of the frame (communication settings, gateway list, About): shown
// without a modal loop while the main window stays disabled, which its close
// enables and focuses again.
class FrameDialog : public QDialog
{
    Q_OBJECT
  public:
    using QDialog::QDialog;

    void showOver(QWidget* mainWindow);

  protected:
    void done(int result) override;

  private:
    QPointer<QWidget> mainWindow_;
};

} // namespace rz
