#pragma once

#include <QDialog>
#include <functional>

class QListWidget;
class QPushButton;

namespace rz
{

class Labels;
struct ShellState;

// The dialing list window (dialingWindow): a log of lines with a Close button.
// Closing it while it shows the dialling caption cancels a running modem dial.
class DialingWindow : public QDialog
{
    Q_OBJECT
  public:
    DialingWindow(ShellState& state, QWidget* parent = nullptr);

    QListWidget* lines() const { return lines_; }
    QPushButton* sbClose() const { return sbClose_; }

    void applyLabels(const Labels& labels);
    // The caption of a modem dial (label 714 or its built-in text).
    QString dialingCaption() const;
    // Clears the connected flag of the link when a dial is cancelled.
    void setDialCancelHandler(std::function<void()> handler) { onDialCancelled_ = std::move(handler); }

    // Every way of closing (Close, Esc, the close box) ends here.
    void done(int result) override;

  private:
    ShellState& state_;
    QListWidget* lines_;
    QPushButton* sbClose_;
    std::function<void()> onDialCancelled_;
};

} // namespace rz
