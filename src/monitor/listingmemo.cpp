#include "monitor/listingmemo.h"

#include "monitor/core/textexport.h"
#include "platform/textcodec.h"

namespace rz
{

ListingMemo::ListingMemo(const char* objectName, bool readOnly, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setReadOnly(readOnly);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setMemoFont("Lucida Console", 13);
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
    lines_.clear();
    bytes_ = 0;
    full_ = false;
    clear();
}

void ListingMemo::addText(const QByteArray& text)
{
    QList<QByteArray> added = listingLines(text);
    if (added.isEmpty())
        added.append(QByteArray());
    QStringList shown;
    for (const QByteArray& line : added) {
        if (full_ || bytes_ + line.size() > limit_) {
            full_ = true;
            break;
        }
        bytes_ += line.size();
        lines_.append(line);
        shown.append(toUi(line));
    }
    // One append for the whole text: a block of many lines lays out once.
    if (!shown.isEmpty())
        appendPlainText(shown.join(QLatin1Char('\n')));
}

QList<QByteArray> ListingMemo::lines() const
{
    if (isReadOnly())
        return lines_;
    QList<QByteArray> edited;
    if (document()->isEmpty())
        return edited;
    for (const QString& line : toPlainText().split(QLatin1Char('\n')))
        edited.append(fromUi(line));
    return edited;
}

} // namespace rz
