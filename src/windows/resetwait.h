#pragma once

#include <QDialog>

class QLabel;

namespace rz
{

class Labels;

// The gateway-reset wait window (wReset): a caption and one line, shown
// while the gateway restarts. It has no behaviour of its own.
class TwReset : public QDialog
{
    Q_OBJECT
  public:
    explicit TwReset(QWidget* parent = nullptr);

    QLabel* label1() const { return label1_; }
    void applyLabels(const Labels& labels);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

  private:
    QLabel* label1_;
};

} // namespace rz
