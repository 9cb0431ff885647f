#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace rz
{

// The program's own Yes/No question window (questionDialog).
class QuestionDialog : public QDialog
{
    Q_OBJECT
  public:
    // Centred on `owner` when it shows.
    explicit QuestionDialog(QWidget* owner = nullptr);

    // Sets the texts and the layout, shows the window modally and returns true
    // on Yes. defaultButton: 0 No, 1 Yes, other values keep the tab order.
    bool askYesNo(const QString& text, const QString& caption, const QString& yesCaption,
                  const QString& noCaption, int defaultButton);
    // The texts and the layout of askYesNo without showing the window.
    void prepare(const QString& text, const QString& caption, const QString& yesCaption,
                 const QString& noCaption, int defaultButton);

    QPushButton* yesButton() const { return sbYes_; }
    QPushButton* noButton() const { return sbNo_; }
    QWidget* firstInTabOrder() const { return first_; }

  private:
    QWidget* owner_;
    QLabel* picture_;
    QLabel* textLabel_;
    QPushButton* sbYes_;
    QPushButton* sbNo_;
    QWidget* first_;
    int dialogResult_ = 0;
};

} // namespace rz
