#pragma once

#include "widgets/framedialog.h"

class QLabel;
class QPushButton;

namespace rz
{

class Labels;

// The About box (aboutBox). Shown without being modal while the main window is
// disabled; closing it in any way gives the main window back.
class AboutBox : public FrameDialog
{
    Q_OBJECT
  public:
    // `mainWindow` is disabled while the box shows; `link` is the target of the link line.
    AboutBox(QWidget* mainWindow, const QString& link, QWidget* parent = nullptr);

    void showAbout();
    void applyLabels(const Labels& labels);
    void applyCaption(const Labels& labels);

  private:
    QWidget* mainWindow_;
    QLabel* titleLabel_;
    QLabel* nameLabel_;
    QLabel* versionLabel_;
    QLabel* firmwareLabel_;
    QLabel* lbLink_;
    QPushButton* sbOk_;
};

} // namespace rz
