/*
 * Checks the way a listing goes into a text file: splitting it into lines, appending them as a
 * block under a header with name and time, and choosing the file name. The exports write into a
 * temporary folder and the file is compared byte for byte, while the name functions only work on
 * strings.
 */
#include "monitor/core/textexport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using rz::ExportResult;

namespace
{

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as empty, so a test for a missing file has to ask
    // QFile::exists instead.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ListingLines, EveryKindOfLineBreakEndsALine)
{
    // A break ends a line and does not open a new one, so "a\r\nb\r" gives two lines; an empty
    // line in the middle is kept.
    const struct {
        QByteArray text;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r", {"a", "b"}},
        {"a\nb\rc\r\n", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rz::listingLines(c.text), c.lines) << c.text.constData();
}

TEST(TextExport, TwoExportsAppendTwoHeadedBlocksWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("LOG file.txt");
    // The bytes \xe8\xe1 are not valid UTF-8, so a detour through decoding would change them.
    ASSERT_EQ(rz::appendTextExport(path, "Brno", "14.12.2026 11:45:00", {"line 1", "\xe8\xe1rka"}),
              ExportResult::Written);
    ASSERT_EQ(rz::appendTextExport(path, "unnamed", "14.12.2026 11:46:00", {"x"}), ExportResult::Written);
    EXPECT_EQ(readAll(path), QByteArray("\r\n[Brno : 14.12.2026 11:45:00]\r\n\r\nline 1\r\n\xe8\xe1rka\r\n"
                                        "\r\n[unnamed : 14.12.2026 11:46:00]\r\n\r\nx\r\n"));
}

TEST(TextExport, AnEmptyMemoCreatesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Call data.txt");
    EXPECT_EQ(rz::appendTextExport(path, "Brno", "now", {}), ExportResult::NothingToWrite);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(TextExport, AFileThatCannotBeOpenedFails)
{
    QTemporaryDir dir;
    EXPECT_EQ(rz::appendTextExport(dir.filePath("missing/folder/x.txt"), "Brno", "now", {"a"}),
              ExportResult::Failed);
}

TEST(ExportFileName, ATxtExtensionIsOfferedWithoutItAndAddedToAChosenNameWithoutOne)
{
    const struct {
        QString edit, offered;
    } offered[] = {
        {"/home/op/LOG file.txt", "/home/op/LOG file"},
        {"/home/op/LOG file.TXT", "/home/op/LOG file.TXT"},
        {"/home/op/LOG file.log", "/home/op/LOG file.log"},
        {"/home/op.d/LOG file", "/home/op.d/LOG file"},
    };
    for (const auto& c : offered)
        EXPECT_EQ(rz::offeredExportName(c.edit), c.offered) << qPrintable(c.edit);
    // Only a dot in the last path part counts: "op.d/calls" still gets its ".txt".
    const struct {
        QString chosen, edit;
    } chosen[] = {
        {"/home/op/calls", "/home/op/calls.txt"},
        {"/home/op/calls.TXT", "/home/op/calls.TXT"},
        {"/home/op/calls.csv", "/home/op/calls.csv"},
        {"/home/op.d/calls", "/home/op.d/calls.txt"},
    };
    for (const auto& c : chosen)
        EXPECT_EQ(rz::chosenExportName(c.chosen), c.edit) << qPrintable(c.chosen);
}
