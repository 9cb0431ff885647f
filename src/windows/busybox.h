#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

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
    // A command waits for the link: the box says `why` and offers a Cancel
    // that runs `cancel` (and the caller's own Cancel, where it offers one).
    // It shows over the caller's own busy box or, where the caller has none,
    // alone, leaving the main window and busyShown as they are. Another
    // reason replaces the one shown.
    void showWaitReason(const QString& why, std::function<void()> cancel);
    // The wait is over: the box is back as the caller had it.
    void endWaitReason();

    QString text() const;
    QPushButton* cancelButton() const { return cancelButton_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    // What the caller had while a wait's reason shows.
    struct CallersBox {
        QString text;
        QString title;
        bool shown = false;
    };

    // The whole text shows, however many lines it takes.
    void showText(const QString& text);
    void centre();

    ShellState& state_;
    QPointer<QWidget> owner_;
    QLabel* textLabel_;
    QPushButton* cancelButton_;
    std::function<void()> cancelMethod_;
    std::function<void()> waitCancel_;
    std::optional<CallersBox> callers_;
};

} // namespace rz
