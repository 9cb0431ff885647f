#include "monitor/listingmemo.h"

#include "monitor/core/textexport.h"
#include "platform/textcodec.h"

#include <QFontDatabase>

namespace rz
{

ListingMemo::ListingMemo(const char* objectName, bool readOnly, QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setReadOnly(readOnly);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
}

void ListingMemo::clearLines()
{
    lines_.clear();
    clear();
}

void ListingMemo::addText(const QByteArray& text)
{
    QList<QByteArray> added = listingLines(text);
    if (added.isEmpty())
        added.append(QByteArray());
    lines_ += added;
    for (const QByteArray& line : added)
        appendPlainText(toUi(line));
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
