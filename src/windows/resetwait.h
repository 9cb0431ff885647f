#pragma once

#include <QDialog>

class QLabel;

namespace rz
{

class Labels;

// The gateway-reset wait window (resetWait): a caption and one line, shown
// while the gateway restarts. It has no behaviour of its own.
class ResetWait : public QDialog
{
    Q_OBJECT
  public:
    explicit ResetWait(QWidget* parent = nullptr);

    QLabel* waitLabel() const { return waitLabel_; }
    void applyLabels(const Labels& labels);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    QLabel* waitLabel_;
};

} // namespace rz
