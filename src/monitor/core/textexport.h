#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rz
{

enum class ExportResult {
    Written,
    NothingToWrite, // an empty memo creates no file
    Failed,         // the file could not be opened or written
};

// Splits collected listing text into memo lines: CR LF, a lone CR and a lone
// LF each end a line; a break at the very end adds no empty line.
QList<QByteArray> listingLines(const QByteArray& text);

// The header block of one export: "\r\n[<gateway> : <date and time>]\r\n\r\n".
QByteArray exportHeader(const QByteArray& gatewayName, const QByteArray& dateTime);

// Appends one block (header and every line followed by CR LF) to the file,
// creating it when it does not exist. Lines and names are 8-bit code-page text.
ExportResult appendTextExport(const QString& fileName, const QByteArray& gatewayName,
                              const QByteArray& dateTime, const QList<QByteArray>& lines);

// The file-name choice: the name offered to the save dialog drops a ".txt"
// extension (exactly that case); a chosen name without an extension gets
// ".txt", any other is taken as it is.
QString offeredExportName(const QString& fileName);
QString chosenExportName(const QString& fileName);

} // namespace rz
