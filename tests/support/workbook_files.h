#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <utility>
#include <vector>

namespace Tests {

using ZipParts = std::vector<std::pair<QString, QByteArray>>;

// A zip of the given parts, deflated.
[[nodiscard]] bool WriteZip(const QString &path, const ZipParts &parts);

// The parts of a one-sheet .xlsx around a sheet's <sheetData> content;
// shared strings and styles only when given.
[[nodiscard]] ZipParts WorkbookParts(
	const QByteArray &sheetData,
	const QByteArray &sharedStrings = QByteArray(),
	const QByteArray &styles = QByteArray(),
	const QByteArray &workbookProperties = QByteArray());

// A zip whose part `cut` holds only the first half of its packed data,
// while its directory entry still claims the whole.
[[nodiscard]] bool WriteZipWithCutPart(
	const QString &path,
	const ZipParts &parts,
	const QString &cut);

// A zip whose directory claims `size` unpacked bytes for the part `name`.
[[nodiscard]] bool WriteZipClaimingSize(
	const QString &path,
	const ZipParts &parts,
	const QString &name,
	qint64 size);

// A zip of `parts` whose part `name` holds "%%" where `repeated` goes
// `count` times, deflated as it is written, so the part may unpack to far
// more than memory holds.
[[nodiscard]] bool WriteZipRepeating(
	const QString &path,
	const ZipParts &parts,
	const QString &name,
	const QByteArray &repeated,
	qint64 count);

} // namespace Tests
