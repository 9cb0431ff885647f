#pragma once

#include "monitor/monitormemo.h"
#include "platform/textcodec.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPlainTextEdit>

namespace rz
{

// A memo of gateway text: each added text gives one line per line it holds
// (an empty text one empty line); the lines keep the gateway's bytes for the
// export: they are read back in the code page they were shown in, whatever
// language is chosen later. An editable memo takes no character that code
// page has no byte for. The shown document is the one copy of a listing, however long:
// the bytes of a line are kept beside it only where the document would not
// give them back as they came. The text is always plain, never markup. It holds whole lines up to
// a limit in bytes (the stream memos' one unless set): a listing keeps its
// head, so the first line that would pass the limit and every line after it
// are left out.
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
    void setLimit(qsizetype bytes) { limit_ = bytes; }
    // A line was left out since the last clear.
    bool full() const { return full_; }
    // The memo holds a whole listing (or what the operator made of one), as
    // far as the last load knows; a cleared memo is whole until a load says
    // otherwise.
    void setWhole(bool whole) { whole_ = whole; }
    bool whole() const { return whole_; }
    // The code page the memo shows its text in: the one its lines were
    // added in, or its text first typed in, the chosen language's while it
    // holds none.
    CodePage codePage() const;

  signals:
    // The operator put in a character the memo's code page has no byte
    // for; nothing of it went in.
    void textRefused();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // False, and the operator told, when `text` cannot go in.
    bool takes(const QString& text);

    // The lines added since the last clear, the first blocks of the document.
    int lineCount_ = 0;
    // Line number -> the gateway's bytes, where the shown text does not give
    // them back in the memo's code page.
    QHash<int, QByteArray> asSent_;
    CodePage page_ = CodePage::Windows1252;
    qsizetype bytes_ = 0;
    qsizetype limit_ = MonitorMemo::defaultLimit;
    bool full_ = false;
    bool whole_ = true;
};

} // namespace rz
