#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <utility>
#include <vector>

// Workbooks for the workbook target and its seeds: a book written by the
// program's own writer, taken apart into its zip parts, and zips made of
// such parts with one of them replaced.
namespace Fuzz {

using ZipParts = std::vector<std::pair<QByteArray, QByteArray>>;

// The bytes of a one-sheet .xlsx that the program's writer made, with
// a header row and a few rows of text.
[[nodiscard]] const QByteArray &WrittenWorkbook();

// Its parts in the zip's order.
[[nodiscard]] const ZipParts &WrittenWorkbookParts();

// Writes the parts stored (not deflated), so that a part's bytes reach
// the reader as they are. Ends the process when the file cannot be
// written.
void WriteStoredZip(const QString &path, const ZipParts &parts);

} // namespace Fuzz
