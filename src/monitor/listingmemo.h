#pragma once

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>

namespace rz
{

// A memo of gateway text: each added text gives one line per line it holds
// (an empty text one empty line); the lines keep the gateway's bytes for the
// export. The text is always plain, never markup.
class ListingMemo : public QPlainTextEdit
{
    Q_OBJECT
  public:
    ListingMemo(const char* objectName, bool readOnly, QWidget* parent = nullptr);

    // The family where it is installed, any fixed-pitch font otherwise.
    void setMemoFont(const char* family, int pixelSize);
    void clearLines();
    void addText(const QByteArray& text);
    // The lines as shown; an editable memo gives what the operator made of them.
    QList<QByteArray> lines() const;

  private:
    QList<QByteArray> lines_;
};

} // namespace rz
