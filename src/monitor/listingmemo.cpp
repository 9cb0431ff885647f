/*
 * A text memo that shows gateway bytes decoded through a code page and can give the bytes back.
 * addText decodes and appends whole lines up to a byte limit, and lines() encodes them again.
 * Lines that would not survive that round trip are kept as received in asSent_, by line number.
 * Typed, composed and pasted text passes through takes(), which refuses what the code page cannot
 * hold.
 */
#include "monitor/listingmemo.h"

#include "monitor/core/textexport.h"
#include "platform/textcodec.h"
#include "widgets/eightbittext.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace rz
{

ListingMemo::ListingMemo(const char* objectName, bool readOnly, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setReadOnly(readOnly);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setMemoFont("Lucida Console", 13);
    keepOwnBytes(this);
}

void ListingMemo::setMemoFont(const char* family, int pixelSize)
{
    QFont memoFont(QString::fromLatin1(family));
    memoFont.setStyleHint(QFont::TypeWriter);
    memoFont.setFixedPitch(true);
    memoFont.setPixelSize(pixelSize);
    setFont(memoFont);
}

void ListingMemo::clearLines()
{
    lineCount_ = 0;
    asSent_.clear();
    bytes_ = 0;
    full_ = false;
    whole_ = true;
    clear();
}

void ListingMemo::addText(const QByteArray& text)
{
    QList<QByteArray> added = listingLines(text);
    // An empty text still adds one empty line.
    if (added.isEmpty())
        added.append(QByteArray());
    if (lineCount_ == 0)
        page_ = uiCodePage();
    // The lines taken, joined for one decoding and one append: a block of
    // many lines lays out once and leaves no copy per line behind.
    QByteArray joined;
    int taken = 0;
    for (const QByteArray& line : added) {
        // Only line bytes count, not the breaks. Once a line does not fit, full_ also turns away
        // later, shorter ones until clearLines(), so the memo never has a gap in the middle.
        if (full_ || bytes_ + line.size() > limit_) {
            full_ = true;
            break;
        }
        bytes_ += line.size();
        if (taken > 0)
            joined += '\n';
        joined += line;
        ++taken;
    }
    if (taken == 0)
        return;
    const int first = lineCount_;
    // Lines added after a switch of language read in the page of the first.
    appendPlainText(toUi(joined, page_));
    joined.clear();
    QTextBlock block = document()->findBlockByNumber(first);
    // Compares each shown block with its source and stores just the lines that encode differently.
    for (int i = 0; i < taken && block.isValid(); ++i, block = block.next())
        if (fromUi(block.text(), page_) != added[i])
            asSent_.insert(first + i, added[i]);
    lineCount_ += taken;
}

QList<QByteArray> ListingMemo::lines() const
{
    // A read-only memo cannot be edited, so line numbers still match asSent_. In an editable one
    // they may have shifted, so the present text is encoded instead.
    if (isReadOnly()) {
        QList<QByteArray> lines;
        lines.reserve(lineCount_);
        QTextBlock block = document()->begin();
        for (int i = 0; i < lineCount_ && block.isValid(); ++i, block = block.next())
            lines.append(asSent_.contains(i) ? asSent_.value(i) : fromUi(block.text(), page_));
        return lines;
    }
    QList<QByteArray> edited;
    if (document()->isEmpty())
        return edited;
    const CodePage page = codePage();
    for (const QString& line : toPlainText().split(QLatin1Char('\n')))
        edited.append(fromUi(line, page));
    return edited;
}

CodePage ListingMemo::codePage() const
{
    return lineCount_ > 0 || !document()->isEmpty() ? page_ : uiCodePage();
}

bool ListingMemo::takes(const QString& text)
{
    if (isReadOnly())
        return true;
    // The first text typed into the empty memo sets its code page, as the
    // first line added does: a later switch leaves its bytes as typed.
    if (lineCount_ == 0 && document()->isEmpty() && !text.isEmpty())
        page_ = uiCodePage();
    if (codePageHolds(text, codePage()))
        return true;
    emit textRefused();
    return false;
}

void ListingMemo::keyPressEvent(QKeyEvent* event)
{
    if (!takes(event->text())) {
        // Accepted although nothing is inserted, so that the refused key does not go on to the
        // parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ListingMemo::inputMethodEvent(QInputMethodEvent* event)
{
    if (!takes(event->commitString())) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void ListingMemo::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText() && !takes(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

} // namespace rz
