#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

namespace rz
{

// Key filter of an edit: typed characters other than `allowed` are dropped,
// as are control shortcuts other than Ctrl+C and Ctrl+V. Backspace and the
// window's keys (isWindowKey) always pass. With `caretKeysOnly`, of the keys
// that type nothing only Left, Right and Delete pass.
class KeyPressFilter : public QObject
{
  public:
    KeyPressFilter(const QString& allowed, bool caretKeysOnly, QObject* parent);

    static void install(QLineEdit* edit, const QString& allowed, bool caretKeysOnly = false);
    static const QString& digits();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString allowed_;
    bool caretKeysOnly_;
};

} // namespace rz
