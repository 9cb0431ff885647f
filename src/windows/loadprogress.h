#pragma once

#include <QByteArray>
#include <QDialog>

class QLabel;
class QProgressBar;

namespace rz
{

struct ShellState;

// The load/save progress window (loadProgress): a bar and one line naming the
// command in progress. Its users set the caption and the bar and hide it.
class LoadProgress : public QDialog
{
    Q_OBJECT
  public:
    LoadProgress(ShellState& state, QWidget* parent = nullptr);

    // Label 773, a blank and the command (its trailing CR LF cut). Lets
    // pending events run, so received Telnet data keep arriving.
    void showProgress(const QByteArray& text);

    QProgressBar* bar() const { return bar_; }
    QString line() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    ShellState& state_;
    QProgressBar* bar_;
    QLabel* textLabel_;
};

} // namespace rz
