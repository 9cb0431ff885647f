#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;

namespace rz
{

struct ShellState;

// The non-modal "please wait" box (busyBox). While it shows, the calling
// control is disabled and busyShown is set.
class BusyBox : public QDialog
{
    Q_OBJECT
  public:
    enum Kind { SavingParameters = 0, LoadingParameters = 1, ReadingInformation = 2, LoadingFromGateway = 3 };

    // The box is centred on `owner` (it is no child of it: the owner is
    // often the control that is disabled while the box shows).
    BusyBox(ShellState& state, QWidget* owner = nullptr);

    void showBusy(int kind, QWidget* caller);
    void hideBusy(QWidget* caller);
    // While the box shows: a Cancel button that runs `cancelMethod`; an
    // empty function hides the button.
    void offerCancel(std::function<void()> cancelMethod);

    QString text() const;
    QPushButton* cancelButton() const { return cancelButton_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    ShellState& state_;
    QPointer<QWidget> owner_;
    QLabel* textLabel_;
    QPushButton* cancelButton_;
    std::function<void()> cancelMethod_;
};

} // namespace rz
