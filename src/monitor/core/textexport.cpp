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
    if (file.write(block) != block.size())
        return ExportResult::Failed;
    return file.flush() ? ExportResult::Written : ExportResult::Failed;
}

} // namespace rz
