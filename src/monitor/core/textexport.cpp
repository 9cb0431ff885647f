/*
 * Splits listing text into lines, appends them to a text file as one block under a header, and
 * adjusts the file name on both sides of a save dialog. The block is joined in memory first, so
 * that a single write and flush decide the result.
 */
#include "monitor/core/textexport.h"

#include <QFile>

namespace rz
{

QList<QByteArray> listingLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    QByteArray line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        // Each break closes a line even when nothing precedes it: "a\n\nb" gives "a", "" and "b".
        lines.append(line);
        line.clear();
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QByteArray exportHeader(const QByteArray& gatewayName, const QByteArray& dateTime)
{
    return "\r\n[" + gatewayName + " : " + dateTime + "]\r\n\r\n";
}

ExportResult appendTextExport(const QString& fileName, const QByteArray& gatewayName,
                              const QByteArray& dateTime, const QList<QByteArray>& lines)
{
    if (lines.isEmpty())
        return ExportResult::NothingToWrite;
    QByteArray block = exportHeader(gatewayName, dateTime);
    for (const QByteArray& line : lines)
        block += line + "\r\n";
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return ExportResult::Failed;
    // Taken before the write, as the length the file is cut back to if the write or flush fails.
    const qint64 before = file.size();
    if (file.write(block) == block.size() && file.flush())
        return ExportResult::Written;
    // No half block stays behind the earlier exports.
    file.resize(before);
    return ExportResult::Failed;
}

namespace
{
// The position of the extension's dot in the file-name part; -1 when none.
qsizetype extensionDot(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator =
        qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    // A dot in a folder name does not count: in "dir.v2/log" the dot is at 3 and the separator at
    // 6, so the result is -1 and chosenExportName appends ".txt".
    return dot > separator ? dot : -1;
}
} // namespace

QString offeredExportName(const QString& fileName)
{
    const qsizetype dot = extensionDot(fileName);
    if (dot >= 0 && fileName.mid(dot) == QLatin1String(".txt"))
        return fileName.left(dot);
    return fileName;
}

QString chosenExportName(const QString& fileName)
{
    return extensionDot(fileName) < 0 ? fileName + QLatin1String(".txt") : fileName;
}

} // namespace rz
