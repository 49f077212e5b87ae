/*
 * Reads spreadsheets cell by cell and writes new .xlsx workbooks. load() looks at the first bytes
 * of the file and picks a reader: FreeXL for a compound document, the zip and XML code for
 * anything else; readSheet() then hands the cells of one sheet to a callback. An .xlsx part goes
 * first through a fast scanner, and where that is unsure the Qt XML reader reads the part again
 * from its start and passes over the cells already delivered. The writing half is separate:
 * addSheet(), addFormat() and writeStr() only collect data in memory, and save() writes it to a
 * temporary file that is renamed over the target. Both halves report through one error text, which
 * load(), readSheet() and save() clear on entry.
 */
#include "Data/excel_book.h"

#include "Data/excel_xml_scanner.h"
#include "base/base_file_utilities.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryFile>
#include <QtCore/QXmlStreamReader>

#include <unzip.h>

#include <freexl.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>

namespace Data {
namespace {

// 24 * 60 * 60 * 1000. The 64-bit type matters: the serial limit below times this is about 2.6e14,
// far past a 32-bit integer.
constexpr auto kMsPerDay = qint64(86400000);

// Serial of 10000-01-01 in the 1900 date system: nothing at or past it is
// a date.
constexpr auto kDateSerialLimit = 2958466.;

// Serial days between the 1904 and the 1900 date systems.
constexpr auto kDate1904Offset = 1462;

// Counted in UTF-16 units, as QString::size() does, so a character outside the basic plane takes
// two of the 31.
constexpr auto kMaxSheetNameLength = 31;

// The first bytes of a compound document, the container of the binary
// format.
constexpr char kCompoundSignature[] = {
	char(0xD0), char(0xCF), char(0x11), char(0xE0),
	char(0xA1), char(0xB1), char(0x1A), char(0xE1),
};

[[nodiscard]] bool Is(const QStringRef &name, const char *expected) {
	return name == QLatin1String(expected);
}

// A cell reference such as "C4" as zero-based row and column.
struct CellPosition {
	// The initial -1 is no valid position: parsed references start at 0, so "A1" is row 0, column
	// 0.
	int row = -1;
	int column = -1;
};

// The two overloads let ParseCellReference() be written once for both readers, so that they cannot
// differ on what a valid reference is.
[[nodiscard]] uint32 CodeAt(const QStringRef &text, int index) {
	return text.at(index).unicode();
}

// Through uchar, so that a byte of 0x80 or more becomes 128 to 255 instead of a sign-extended
// value where char is signed.
[[nodiscard]] uint32 CodeAt(std::string_view text, int index) {
	return uchar(text[index]);
}

// Of the XML reader's text or the scanner's bytes alike.
template <typename Text>
[[nodiscard]] std::optional<CellPosition> ParseCellReference(
		const Text &reference) {
	// Letters are digits of a base 26 number without a zero. "AB12" gives column 1 * 26 + 2 = 28
	// and row 12, returned as row 11, column 27. Lower case counts as upper case; "$A$1" or
	// trailing characters give nullopt.
	const auto size = int(reference.size());
	auto i = 0;
	auto column = 0;
	for (; i != size; ++i) {
		const auto ch = CodeAt(reference, i);
		const auto upper = (ch >= 'a' && ch <= 'z') ? (ch - 'a' + 'A') : ch;
		if (upper < 'A' || upper > 'Z') {
			break;
		}
		column = column * 26 + int(upper - 'A' + 1);
		// Checked after each letter, not at the end, so that a long run of letters stops here
		// before the int can overflow. The row loop below does the same with its digits.
		if (column > ExcelBook::kMaxColumns) {
			return std::nullopt;
		}
	}
	// Refuses a reference that does not start with a letter, such as "12", and one of letters
	// alone, such as "AB".
	if (!column || i == size) {
		return std::nullopt;
	}
	auto row = 0;
	for (; i != size; ++i) {
		const auto ch = CodeAt(reference, i);
		if (ch < '0' || ch > '9') {
			return std::nullopt;
		}
		row = row * 10 + int(ch - '0');
		if (row > ExcelBook::kMaxRows) {
			return std::nullopt;
		}
	}
	// Rows count from 1 in the file: "A0" would otherwise come out as row -1.
	if (!row) {
		return std::nullopt;
	}
	return CellPosition{ row - 1, column - 1 };
}

// A whole number of 1 to `digits` decimal digits and nothing else.
[[nodiscard]] std::optional<int> PlainNumber(
		std::string_view text,
		std::size_t digits) {
	// The length limit stands in for an overflow check: the callers allow at most 9 digits, and
	// 999999999 still fits an int. A sign, a space or an empty text gives nullopt, while leading
	// zeros are accepted.
	if (text.empty() || text.size() > digits) {
		return std::nullopt;
	}
	auto result = 0;
	for (const auto ch : text) {
		if (ch < '0' || ch > '9') {
			return std::nullopt;
		}
		result = result * 10 + (ch - '0');
	}
	return result;
}

// The kinds of cell the "t" attribute names; any other value is a number.
enum class CellType {
	Number,
	Shared,
	String,
	InlineString,
	Boolean,
	Error,
	Date,
};

// A missing "t" attribute arrives here as an empty text and so means Number, as does "n".
[[nodiscard]] CellType TypeOf(const QStringRef &type) {
	const auto is = [&](const char *name) {
		return type == QLatin1String(name);
	};
	return is("s")
		? CellType::Shared
		: is("str")
		? CellType::String
		: is("inlineStr")
		? CellType::InlineString
		: is("b")
		? CellType::Boolean
		: is("e")
		? CellType::Error
		: is("d")
		? CellType::Date
		: CellType::Number;
}

// The same mapping for the scanner's bytes. It has to stay equal to the one above: a cell may be
// delivered by either reader, and both must give it the same type.
[[nodiscard]] CellType TypeOf(std::string_view type) {
	return (type == "s")
		? CellType::Shared
		: (type == "str")
		? CellType::String
		: (type == "inlineStr")
		? CellType::InlineString
		: (type == "b")
		? CellType::Boolean
		: (type == "e")
		? CellType::Error
		: (type == "d")
		? CellType::Date
		: CellType::Number;
}

// What the readers look for by local name: such an element with a prefix
// is left to the full reader, which matches local names whatever the
// namespace.
[[nodiscard]] bool IsReadName(std::string_view name) {
	return (name == "c")
		|| (name == "row")
		|| (name == "v")
		|| (name == "is")
		|| (name == "t")
		|| (name == "rPh")
		|| (name == "si");
}

// Text that spreadsheets store with control characters escaped as _xHHHH_.
[[nodiscard]] QString DecodeEscapes(QString text) {
	// "a_x000D_b" has its escape at index 1: the four digits give code 13, one character is
	// appended and i moves 6 on, to the closing underscore, which the loop then steps over. The
	// result is not scanned again, so "_x005F_x000D_" becomes the literal text "_x000D_". Four
	// characters that are no hex number stay as they are.
	if (!text.contains(QLatin1String("_x"))) {
		return text;
	}
	auto result = QString();
	result.reserve(text.size());
	const auto size = text.size();
	for (auto i = 0; i != size; ++i) {
		if (text[i] == '_'
			&& i + 6 < size
			&& text[i + 1] == 'x'
			&& text[i + 6] == '_') {
			auto ok = false;
			const auto code = text.midRef(i + 2, 4).toUInt(&ok, 16);
			if (ok) {
				result.append(QChar(ushort(code)));
				i += 6;
				continue;
			}
		}
		result.append(text[i]);
	}
	return result;
}

// True for an optional minus and 1 to 15 digits without a leading zero: "42" and "-7" pass, "007",
// "+5" and "1e3" do not. Fifteen digits keep the value below 1e15, the bound under which
// NumberText() prints whole numbers without an exponent, so the file's own text can serve.
[[nodiscard]] bool IsPlainInteger(const QStringRef &text) {
	const auto size = text.size();
	auto i = (size > 0 && text.at(0) == '-') ? 1 : 0;
	const auto digits = size - i;
	if (digits < 1 || digits > 15 || (digits > 1 && text.at(i) == '0')) {
		return false;
	}
	for (; i != size; ++i) {
		const auto ch = text.at(i).unicode();
		if (ch < '0' || ch > '9') {
			return false;
		}
	}
	return true;
}

// Gives a number one spelling however the file wrote it: "1E3" becomes "1000" and
// "0.10000000000000001" becomes "0.1". Plain integers skip the conversion to double and back. A
// text that is no number, the empty one included, gives an empty string.
[[nodiscard]] QString NumberTextFromXml(const QString &text) {
	if (IsPlainInteger(QStringRef(&text))) {
		return text;
	}
	auto ok = false;
	const auto value = text.toDouble(&ok);
	return ok ? ExcelBook::NumberText(value) : QString();
}

// Built-in number formats that show dates or times.
[[nodiscard]] bool IsBuiltInDateFormat(int id) {
	return (id >= 14 && id <= 22)
		|| (id >= 27 && id <= 36)
		|| (id >= 45 && id <= 47)
		|| (id >= 50 && id <= 58);
}

// A format code shows a date when, outside quoted text, escapes and
// bracketed colours or conditions, it holds a date or time letter.
[[nodiscard]] bool IsDateFormatCode(const QString &code) {
	// "yyyy-mm-dd" stops at the first letter with true. In "0.00\"m\"" the quoted part is jumped
	// over, in "[Red]0" the bracket, and in "\\d0" the escaped letter, so these three give false.
	// The loop tests i < size and not i != size because these jumps can carry i past the end.
	const auto size = code.size();
	for (auto i = 0; i < size; ++i) {
		const auto ch = code[i].toLower().unicode();
		if (ch == '"') {
			const auto close = code.indexOf('"', i + 1);
			i = (close < 0) ? size : close;
		} else if (ch == '[') {
			const auto close = code.indexOf(']', i + 1);
			const auto inner = code.mid(
				i + 1,
				(close < 0) ? -1 : (close - i - 1)).toLower();
			// [h], [mm] and [ss] are elapsed times.
			if (!inner.isEmpty()
				&& QStringLiteral("hms").contains(inner[0])
				&& inner.count(inner[0]) == inner.size()) {
				return true;
			}
			i = (close < 0) ? size : close;
		} else if (ch == '\\' || ch == '_' || ch == '*') {
			// Each of these three takes the next character as its operand: shown as is, used as
			// the width of a gap, or repeated as fill. That character is therefore no date letter.
			++i;
		} else if (ch == ';') {
			// The first section, for positive numbers, decides.
			return false;
		} else if (ch == 'y' || ch == 'm' || ch == 'd'
			|| ch == 'h' || ch == 's') {
			return true;
		}
	}
	return false;
}

[[nodiscard]] std::optional<ExcelBook::DateParts> PartsFromIsoText(
		const QString &text) {
	// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS[.fff]" or
	// "HH:MM:SS".
	auto result = ExcelBook::DateParts();
	// A date part is taken first when the dashes are in place, then whatever is left must be a
	// time. "12:30:00" alone leaves the date fields at their defaults, a date alone leaves the
	// time fields so, and an empty text returns all defaults, not nullopt. An impossible date such
	// as "2024-02-30" gives nullopt.
	auto rest = text.trimmed();
	if (rest.size() >= 10 && rest[4] == '-' && rest[7] == '-') {
		const auto date = QDate::fromString(rest.left(10), Qt::ISODate);
		if (!date.isValid()) {
			return std::nullopt;
		}
		result.year = date.year();
		result.month = date.month();
		result.day = date.day();
		rest = rest.mid(10);
		if (!rest.isEmpty() && (rest[0] == ' ' || rest[0] == 'T')) {
			rest = rest.mid(1);
		}
	}
	if (!rest.isEmpty()) {
		// Twelve characters are "HH:MM:SS.fff", so finer fractions are cut: "10:20:30.123456"
		// keeps 123 ms. Eight or fewer characters are read without a fraction.
		const auto time = QTime::fromString(
			rest.left(12),
			(rest.size() > 8) ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
		if (!time.isValid()) {
			return std::nullopt;
		}
		result.hour = time.hour();
		result.minute = time.minute();
		result.second = time.second();
		result.msec = time.msec();
	}
	return result;
}

// The naming rules of spreadsheet programs, applied in addSheet() so that a bad name is refused at
// once and not when save() has begun to write.
[[nodiscard]] bool IsValidSheetName(const QString &name) {
	if (name.isEmpty()
		|| name.size() > kMaxSheetNameLength
		|| name.startsWith('\'')
		|| name.endsWith('\'')) {
		return false;
	}
	for (const auto ch : name) {
		if (QStringLiteral("[]:*?/\\").contains(ch)) {
			return false;
		}
	}
	return true;
}

// FreeXL sizes a cell table per sheet from the sheet's DIMENSIONS record
// before it reads a cell, so a few bytes can claim 65536 x 256 cells for
// every sheet. The claims are added up from the compound file first.
constexpr auto kMaxXlsClaimedCells = qint64(8) * 1024 * 1024;

// The mark that ends a chain of sectors in an allocation table. Other marks, such as the one for a
// free sector, are larger than a table index can be, and Chain() refuses them for that reason.
constexpr auto kEndOfChain = 0xFFFFFFFEU;
constexpr auto kHeaderSize = 512;
// The sector numbers that fit in the header itself: they start at 0x4C (76), and 76 + 109 * 4 is
// 512, the header's end.
constexpr auto kHeaderFatSectors = 109;
constexpr auto kDirectoryEntrySize = 128;
// Small streams are cut into units of 1 << 6 = 64 bytes.
constexpr auto kMiniSectorShift = 6;
constexpr auto kBiffDimensions = 0x0200;
constexpr auto kBiffEnd = 0x000A;

// BOF records of BIFF2 to BIFF8; each opens a substream that an EOF
// record ends, and a chart's substream may sit inside a sheet's.
[[nodiscard]] bool IsBiffBegin(uint32 type) {
	return (type == 0x0009)
		|| (type == 0x0209)
		|| (type == 0x0409)
		|| (type == 0x0809);
}

// A read-only view of a compound document, which is a small file system: sectors chained by an
// allocation table, and a directory of named streams. The object holds a reference to the bytes,
// so they must outlive it. It is also put over the directory and the small allocation table just
// for u16() and u32().
class CompoundFile final {
public:
	explicit CompoundFile(const QByteArray &bytes) : _bytes(bytes) {
	}

	// The workbook stream, or an error text.
	[[nodiscard]] QString workbookStream(QByteArray &stream) const;

private:
	// Little-endian, and 0 for an offset outside the bytes, so a cut file yields zeros that the
	// later checks judge and no read goes past the buffer. Offsets are 64-bit because they are
	// computed from sector numbers found in the file.
	[[nodiscard]] uint32 u16(qint64 at) const {
		return (at >= 0 && at + 2 <= _bytes.size())
			? (uint32(uchar(_bytes[int(at)]))
				| (uint32(uchar(_bytes[int(at + 1)])) << 8))
			: 0;
	}
	[[nodiscard]] uint32 u32(qint64 at) const {
		return u16(at) | (u16(at + 2) << 16);
	}

	// The units of a chain; none when it leaves the table or loops.
	[[nodiscard]] static std::optional<std::vector<uint32>> Chain(
		const std::vector<uint32> &table,
		uint32 start);

	// The bytes of the units of a chain, each `unit` long, cut to `size`.
	[[nodiscard]] static std::optional<QByteArray> Gather(
		const QByteArray &source,
		const std::vector<uint32> &units,
		qint64 offset,
		int shift,
		qint64 size);

	const QByteArray &_bytes;

};

// Follows table[unit] from one unit to the next. With the table { 1, 2, end } a start of 0 gives
// 0, 1, 2; a start equal to the end mark gives an empty chain.
std::optional<std::vector<uint32>> CompoundFile::Chain(
		const std::vector<uint32> &table,
		uint32 start) {
	auto result = std::vector<uint32>();
	for (auto unit = start; unit != kEndOfChain; unit = table[unit]) {
		// The first test comes before the loop's own table[unit], so that index is always within
		// the table. The second finds loops: a chain that has as many units as the table and still
		// goes on must repeat one. In { 1, 0 } it stops after units 0 and 1.
		if (unit >= table.size() || result.size() >= table.size()) {
			return std::nullopt;
		}
		result.push_back(unit);
	}
	return result;
}

std::optional<QByteArray> CompoundFile::Gather(
		const QByteArray &source,
		const std::vector<uint32> &units,
		qint64 offset,
		int shift,
		qint64 size) {
	const auto unit = qint64(1) << shift;
	// A size that the chain cannot fill is refused here, before the reserve() below, so a false
	// size in the file cannot ask for more memory than its chain covers.
	if (size < 0 || size > qint64(units.size()) * unit) {
		return std::nullopt;
	}
	auto result = QByteArray();
	result.reserve(int(size));
	for (const auto index : units) {
		// Widened before the shift, as a large sector number times the sector size does not fit 32
		// bits. With an offset of 512 and a shift of 9, unit 3 starts at 512 + 1536 = 2048.
		const auto at = offset + (qint64(index) << shift);
		// The last unit gives only what is missing: 700 bytes over two units of 512 are taken as
		// 512 and 188. Only the bytes taken have to be in the source, so the source may end inside
		// its last unit.
		const auto take = std::min(unit, size - result.size());
		if (take <= 0) {
			break;
		} else if (at + take > source.size()) {
			return std::nullopt;
		}
		result.append(source.constData() + at, int(take));
	}
	return result;
}

// Goes from the header to the list of allocation sectors, from these to the allocation table, then
// to the directory, and by the directory entry to the stream. An empty return value means success;
// `stream` is filled only then.
QString CompoundFile::workbookStream(QByteArray &stream) const {
	static const auto kSignature = QByteArray::fromHex("D0CF11E0A1B11AE1");
	if (!_bytes.startsWith(kSignature) || _bytes.size() < kHeaderSize) {
		return "not a compound file";
	}
	// The sector size is stored as a power of two: 9 for 512 bytes, 12 for 4096.
	const auto shift = int(u16(0x1E));
	if ((shift != 9 && shift != 12) || u16(0x20) != kMiniSectorShift) {
		return "unknown sector sizes";
	}
	const auto sector = qint64(1) << shift;
	const auto sectorWords = int(sector / 4);
	// The number of allocation sectors. Holding it against the file size first bounds the two
	// vectors and the loops below by what the file can really contain.
	const auto fatCount = std::size_t(u32(0x2C));
	if (qint64(fatCount) * sector > _bytes.size()) {
		return "more allocation sectors than the file holds";
	}

	// Sectors are numbered from the end of the header.
	const auto sectorsStart = sector;
	auto fatSectors = std::vector<uint32>();
	for (auto i = 0; i != kHeaderFatSectors && fatSectors.size() < fatCount; ++i) {
		fatSectors.push_back(u32(0x4C + 4 * i));
	}
	// What does not fit in the header is in a chain of extra sectors, the first of which is named
	// at 0x44. The last word of each is the number of the next one, hence sectorWords - 1: a
	// sector of 512 bytes holds 127 entries and one link. A link past the end of the file stops
	// the loop with an error.
	auto more = u32(0x44);
	for (auto steps = 0; fatSectors.size() < fatCount; ++steps) {
		const auto at = sectorsStart + qint64(more) * sector;
		if (std::size_t(steps) > fatCount || at + sector > _bytes.size()) {
			return "broken allocation list";
		}
		for (auto i = 0; i != sectorWords - 1 && fatSectors.size() < fatCount; ++i) {
			fatSectors.push_back(u32(at + 4 * i));
		}
		more = u32(at + sector - 4);
	}
	// The allocation sectors joined into one table: the entry at index n is the sector that
	// follows sector n in its chain.
	auto fat = std::vector<uint32>();
	fat.reserve(fatSectors.size() * sectorWords);
	for (const auto index : fatSectors) {
		const auto at = sectorsStart + qint64(index) * sector;
		if (at + sector > _bytes.size()) {
			return "allocation sector past the end";
		}
		for (auto i = 0; i != sectorWords; ++i) {
			fat.push_back(u32(at + 4 * i));
		}
	}
	const auto read = [&](
			const QByteArray &source,
			const std::vector<uint32> &table,
			uint32 start,
			qint64 offset,
			int unitShift,
			qint64 size) -> std::optional<QByteArray> {
		const auto units = Chain(table, start);
		return units
			? Gather(source, *units, offset, unitShift, size)
			: std::nullopt;
	};
	// The directory's chain is taken whole, since its length is the only size used for it: units
	// times sector size.
	const auto directoryUnits = Chain(fat, u32(0x30));
	if (!directoryUnits) {
		return "broken directory";
	}
	const auto directory = Gather(
		_bytes,
		*directoryUnits,
		sectorsStart,
		shift,
		qint64(directoryUnits->size()) * sector);
	if (!directory || directory->size() < kDirectoryEntrySize) {
		return "broken directory";
	}
	// A 32-bit field of directory entry `index`, at byte `at` of its 128 bytes. In what follows
	// 0x74 is the first unit of an entry's stream and 0x78 its size.
	const auto entry = [&](int index, int at) {
		return CompoundFile(*directory).u32(index * kDirectoryEntrySize + at);
	};
	const auto entries = directory->size() / kDirectoryEntrySize;
	for (auto i = 0; i != entries; ++i) {
		// FreeXL converts as many name bytes as the entry claims, whatever
		// the 64 bytes of the name field.
		const auto claimed = int(
			CompoundFile(*directory).u16(i * kDirectoryEntrySize + 0x40));
		if (claimed > 64) {
			return "a directory entry's name is longer than its field";
		}
		const auto nameBytes = claimed;
		// The claimed length is in bytes and includes the closing zero: "Workbook" claims 18, and
		// 18 / 2 - 1 gives its 8 characters. An unused entry claims 0, which max() keeps from
		// becoming -1.
		const auto name = QString::fromUtf16(
			reinterpret_cast<const ushort*>(
				directory->constData() + i * kDirectoryEntrySize),
			std::max(nameBytes / 2 - 1, 0));
		// Type 2 is a stream, as opposed to a folder or the root. compare() returns 0 for equal
		// names, so an entry is passed over when it equals neither name. The first match is used.
		const auto type = uchar(directory->at(i * kDirectoryEntrySize + 0x42));
		if (type != 2
			|| (name.compare("Workbook", Qt::CaseInsensitive)
				&& name.compare("Book", Qt::CaseInsensitive))) {
			continue;
		}
		// Streams below the cutoff at 0x38 are not in sectors of their own but in 64-byte units
		// inside one shared stream with its own allocation table. Reading such a stream through
		// the main table would return the wrong bytes.
		const auto size = qint64(entry(i, 0x78));
		if (size < qint64(u32(0x38))) {
			const auto miniFat = read(
				_bytes,
				fat,
				u32(0x3C),
				sectorsStart,
				shift,
				qint64(u32(0x40)) * sector);
			// Entry 0 is the root of the directory; its start and size fields describe the shared
			// stream that holds all small ones.
			const auto miniStream = read(
				_bytes,
				fat,
				entry(0, 0x74),
				sectorsStart,
				shift,
				qint64(entry(0, 0x78)));
			if (!miniFat || !miniStream) {
				return "broken small-stream area";
			}
			auto miniTable = std::vector<uint32>();
			const auto words = CompoundFile(*miniFat);
			for (auto at = 0; at + 4 <= miniFat->size(); at += 4) {
				miniTable.push_back(words.u32(at));
			}
			// The offset is 0 here: small units are numbered from the start of the shared stream,
			// which has no header before them.
			const auto result = read(
				*miniStream,
				miniTable,
				entry(i, 0x74),
				0,
				kMiniSectorShift,
				size);
			if (!result) {
				return "broken workbook stream";
			}
			stream = *result;
		} else {
			const auto result = read(
				_bytes,
				fat,
				entry(i, 0x74),
				sectorsStart,
				shift,
				size);
			if (!result) {
				return "broken workbook stream";
			}
			stream = *result;
		}
		return QString();
	}
	return "no workbook stream";
}

// Where the text of a record that holds one string starts: the offset of
// its character count, the count's size, and the offset of the characters.
// BIFF8 puts a flags byte after the count (bit 0: two bytes a character).
struct BiffText {
	// All three are counted from the start of the record's body. In BIFF8 `chars` is count +
	// countSize + 1 because of the flags byte, before it just count + countSize.
	int count = 0;
	int countSize = 0;
	int chars = 0;
};

// nullopt for every other type, which CheckXlsClaims() then looks at as a substream mark or a
// DIMENSIONS record.
[[nodiscard]] std::optional<BiffText> TextOfRecord(uint32 type, bool biff8) {
	switch (type) {
	case 0x041E: // FORMAT
		return biff8 ? BiffText{ 2, 2, 5 } : BiffText{ 2, 1, 3 };
	case 0x0085: // BOUNDSHEET
		return biff8 ? BiffText{ 6, 1, 8 } : BiffText{ 6, 1, 7 };
	case 0x0204: // LABEL
		return biff8 ? BiffText{ 6, 2, 9 } : BiffText{ 6, 2, 8 };
	case 0x0207: // STRING, a formula's text result
		return biff8 ? BiffText{ 0, 2, 3 } : BiffText{ 0, 2, 2 };
	}
	return std::nullopt;
}

// The cells the DIMENSIONS records of all sheets claim, or an error text.
// A substream without its EOF record (cut, or run into the next one) is
// refused too: FreeXL loses the cell table of such a sheet. So is a
// record whose text claims more characters than the record holds: FreeXL
// copies as many as the count says.
[[nodiscard]] QString CheckXlsClaims(const QByteArray &bytes) {
	// Walks the workbook stream once, record by record: two bytes of type, two of length, then the
	// body. Nothing is kept but the sum of claimed cells and the number of open substreams. An
	// empty return value lets XlsReader::load() go on to FreeXL.
	auto stream = QByteArray();
	const auto error = CompoundFile(bytes).workbookStream(stream);
	if (!error.isEmpty()) {
		return error;
	}
	const auto data = reinterpret_cast<const uchar*>(stream.constData());
	const auto u16 = [&](int at) {
		return uint32(data[at]) | (uint32(data[at + 1]) << 8);
	};
	auto claimed = qint64();
	auto open = 0;
	auto biff8 = false;
	for (auto at = 0; at + 4 <= stream.size();) {
		const auto type = u16(at);
		const auto length = int(u16(at + 2));
		const auto body = at + 4;
		// A record that runs past the stream ends the walk. If it was inside a substream, `open`
		// is still above 0 and the file is refused at the end.
		if (body + length > stream.size()) {
			break;
		} else if (const auto text = TextOfRecord(type, biff8)) {
			const auto where = body + text->count;
			const auto cut = [&] {
				// This has to come first: it makes sure that the count and the flags byte read
				// below are inside the record.
				if (length < text->chars) {
					return true;
				}
				const auto count = (text->countSize == 1)
					? int(data[where])
					: int(u16(where));
				const auto wide = biff8
					&& (data[where + text->countSize] & 1);
				// A BIFF8 LABEL of 19 bytes has its characters at 9. With 5 wide characters it
				// needs 9 + 10 = 19 and passes; with 6 it needs 21 and counts as cut.
				return (text->chars + count * (wide ? 2 : 1) > length);
			};
			if (cut()) {
				return QString("a record of type %1 holds a cut text"
				).arg(type, 4, 16, QChar('0'));
			}
		} else if (IsBiffBegin(type)) {
			// Only an outermost substream sets the version, as it decides the layout of the text
			// records after it. A chart nested in a sheet just raises the depth.
			if (!open) {
				biff8 = (type == 0x0809)
					&& (length >= 2)
					&& (u16(body) == 0x0600);
			}
			++open;
		} else if (type == kBiffEnd && open > 0) {
			--open;
		} else if (type == kBiffDimensions && length >= 14) {
			// The longer layout has a 32-bit end row at offset 4 and the end column at 10; the
			// shorter one below has a 16-bit end row at 2 and the end column at 6. 1000 rows by 20
			// columns add 20000. The sum is tested after every record, so it cannot grow far
			// enough to overflow.
			const auto rows = qint64(u16(body + 4) | (u16(body + 6) << 16));
			claimed += rows * u16(body + 10);
		} else if (type == kBiffDimensions && length >= 10) {
			claimed += qint64(u16(body + 2)) * u16(body + 6);
		}
		if (claimed > kMaxXlsClaimedCells) {
			return QString("sheets claim more than %1 cells"
			).arg(kMaxXlsClaimedCells);
		}
		at = body + length;
	}
	return open ? QString("a substream has no end record") : QString();
}

} // namespace

// One part of an open zip as a device for the pull parser. It hands out
// no more than the part's size in the zip directory.
class ZipPartDevice final : public QIODevice {
public:
	// The part must already be the zip's current open file; the device neither opens nor closes
	// it. It opens itself for reading here because QXmlStreamReader expects a device that is open.
	explicit ZipPartDevice(unzFile zip) : _zip(zip) {
		open(QIODevice::ReadOnly);
	}

	// To be asked after parsing: the XML reader would report a failed read as an XML fault, while
	// this keeps the zip's own error code for closePart().
	[[nodiscard]] int error() const {
		return _error;
	}
	// A packed part can only be read forwards, so QIODevice must not try to seek or ask for a
	// position.
	bool isSequential() const override {
		return true;
	}

protected:
	qint64 readData(char *data, qint64 maxSize) override {
		if (_error != UNZ_OK) {
			return -1;
		}
		// unzReadCurrentFile() takes a 32-bit length, so the 64-bit request is cut to 1 MiB.
		// Handing out less than was asked for is allowed for a device.
		const auto chunk = unsigned(std::min(maxSize, qint64(1) << 20));
		const auto result = unzReadCurrentFile(_zip, data, chunk);
		if (result < 0) {
			_error = result;
			return -1;
		}
		return result;
	}
	qint64 writeData(const char */*data*/, qint64 /*maxSize*/) override {
		return -1;
	}

private:
	unzFile _zip = nullptr;
	int _error = UNZ_OK;

};

// What ExcelBook needs of a file format. ExcelBook sets `parser` and `maxTextSize` before it calls
// load(), and load() must fill `names`, whose indexes are the ones readSheet() takes.
class ExcelBook::Reader {
public:
	virtual ~Reader() = default;

	[[nodiscard]] virtual bool load(const QString &path, QString &error) = 0;
	// Each cell goes to the callback as it is read, and a false from the callback ends the
	// reading. The result is then false too but `error` stays empty, which is how a stop differs
	// from a failure.
	[[nodiscard]] virtual bool readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell,
		QString &error) = 0;

	std::vector<QString> names;
	Parser parser = Parser::Scanner;
	qint64 maxTextSize = kMaxTextSize;
	// Set together with an error text when a size ceiling and not damage caused the failure.
	// ExcelBook clears it before each readSheet().
	bool tooLarge = false;

};

// Reads the parts of an .xlsx zip one at a time as a stream, so memory
// follows the cells and shared strings kept, not the size of a sheet.
class ExcelBook::XlsxReader final : public ExcelBook::Reader {
public:
	~XlsxReader();

	bool load(const QString &path, QString &error) override;
	bool readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell,
		QString &error) override;

private:
	// The target is already resolved to the name of a part within the zip.
	struct Relationship {
		QString type;
		QString target;
	};
	using Parse = Fn<void(QXmlStreamReader &xml)>;
	// Done and Failed are final. Unsure means that the XML reader has to read the part, and its
	// result is the one that counts.
	enum class Scanned {
		Done,
		Failed,
		Unsure,
	};
	using Scan = Fn<Scanned(ExcelXmlScanner &scanner)>;

	// A cell's value as read, before it becomes the caller's text.
	struct RawValue {
		// For a shared string `text` is not used: the index is built digit by digit. sharedDigits
		// is 0 when there was no digit, and above 9 stands for a value that is no usable index.
		QString text;
		quint64 sharedIndex = 0;
		int sharedDigits = 0;
	};

	// Opens one part; false (with `error`) when it is missing or unpacks
	// to more than `maxSize`. Its unpacked size goes to `size`.
	[[nodiscard]] bool openPart(
		const QString &name,
		qint64 maxSize,
		qint64 &size,
		QString &error);
	// Closes the part opened; false (with `error`) when it was damaged.
	[[nodiscard]] bool closePart(
		const QString &name,
		int readError,
		QString &error);
	// Runs `parse` over one part; false (with `error`) when the part is
	// missing, too large, damaged or not well-formed.
	[[nodiscard]] bool readPart(
		const QString &name,
		const Parse &parse,
		QString &error);
	// Runs `scan` over one part of up to `maxSize` unpacked bytes; Failed
	// (with `error`, unless `scan` was stopped) as readPart() fails.
	[[nodiscard]] Scanned scanPart(
		const QString &name,
		qint64 maxSize,
		const Scan &scan,
		qint64 &size,
		QString &error);
	// Whether the XML reader may read a part the scanner was unsure of: no
	// larger than it reads. It then starts afresh, else `error` says why.
	[[nodiscard]] bool mayHandOver(
		const QString &part,
		qint64 size,
		QString &error);
	[[nodiscard]] bool hasPart(const QString &name);
	[[nodiscard]] QHash<QString, Relationship> readRelationships(
		const QString &part,
		QString &error);
	[[nodiscard]] bool readWorkbookExtras(QString &error);
	[[nodiscard]] bool readSharedStrings(QString &error);
	[[nodiscard]] bool addSharedString(QString &&text, QString &error);
	void parseSharedStrings(QXmlStreamReader &xml, QString &error);
	[[nodiscard]] Scanned scanSharedStrings(
		ExcelXmlScanner &scanner,
		QString &error);
	void parseStyles(QXmlStreamReader &xml);
	[[nodiscard]] bool parseSheet(
		QXmlStreamReader &xml,
		const Fn<bool(const Cell &cell)> &cell,
		int skip,
		QString &error);
	[[nodiscard]] Scanned scanSheet(
		ExcelXmlScanner &scanner,
		const Fn<bool(const Cell &cell)> &cell,
		int &delivered,
		QString &error);
	// Fills _cell; false (with `error`) for a shared string that is not
	// there or a text past the ceiling.
	[[nodiscard]] bool makeCell(
		CellPosition position,
		CellType type,
		int style,
		RawValue &value,
		QString &error);
	[[nodiscard]] bool spendText(const QString &text, QString &error);
	[[nodiscard]] static QString ReadRichText(QXmlStreamReader &xml);
	[[nodiscard]] static Scanned ScanRichText(
		ExcelXmlScanner &scanner,
		std::string &text);
	[[nodiscard]] static Scanned ScanPastElement(ExcelXmlScanner &scanner);
	// Moves to the next start element in the part's own namespace: none
	// there, else how the scan ends (the part's end, a fault, or a prefixed
	// element only the XML reader reads).
	[[nodiscard]] static std::optional<Scanned> ToOwnElement(
		ExcelXmlScanner &scanner);

	unzFile _zip = nullptr;
	bool _date1904 = false;
	// Runs parallel to `names`. An empty entry is a sheet whose relationship was not found;
	// readSheet() reports it when that sheet is asked for.
	std::vector<QString> _sheetParts;
	QString _sharedStringsPart;
	QString _stylesPart;
	// Styles and shared strings belong to all sheets, so they are read once, at the first
	// readSheet(). The error is kept with this flag and returned for later sheets without a new
	// attempt.
	bool _extrasRead = false;
	QString _extrasError;
	bool _extrasTooLarge = false;
	std::vector<QString> _sharedStrings;
	// Bytes charged for the shared strings: two per UTF-16 unit plus kTextOverhead per string.
	// Each sheet starts with that much less to spend.
	qint64 _sharedStringsSize = 0;
	// Indexed by the "s" attribute of a cell: whether that style shows numbers as dates.
	std::vector<bool> _dateStyles;
	qint64 _textLeft = 0;
	// One object refilled for every cell to save allocations. The callback gets a reference to it
	// and must copy what it wants to keep.
	Cell _cell;

};

ExcelBook::XlsxReader::~XlsxReader() {
	if (_zip) {
		unzClose(_zip);
	}
}

// Besides answering, this makes the part found the zip's current file, which openPart() relies on
// for its next calls. The exact name is tried first, so that of two parts differing only in case
// the right one is taken.
bool ExcelBook::XlsxReader::hasPart(const QString &name) {
	const auto utf8 = name.toUtf8();
	constexpr auto kCaseSensitive = 1;
	constexpr auto kCaseInsensitive = 2;
	return (unzLocateFile(_zip, utf8.constData(), kCaseSensitive) == UNZ_OK)
		|| (unzLocateFile(_zip, utf8.constData(), kCaseInsensitive) == UNZ_OK);
}

bool ExcelBook::XlsxReader::openPart(
		const QString &name,
		qint64 maxSize,
		qint64 &size,
		QString &error) {
	if (!hasPart(name)) {
		error = QString("part '%1' is missing").arg(name);
		return false;
	}
	auto info = unz_file_info64();
	if (unzGetCurrentFileInfo64(
			_zip,
			&info,
			nullptr,
			0,
			nullptr,
			0,
			nullptr,
			0) != UNZ_OK) {
		error = QString("part '%1' has no directory entry").arg(name);
		return false;
	}
	// The unpacker never hands out more than the size in the directory,
	// so refusing large sizes here bounds what a part can unpack to.
	if (info.uncompressed_size > quint64(maxSize)) {
		error = QString("part '%1' unpacks to %2 bytes, more than %3"
		).arg(name).arg(info.uncompressed_size).arg(maxSize);
		tooLarge = true;
		return false;
	}
	size = qint64(info.uncompressed_size);
	const auto opened = unzOpenCurrentFile(_zip);
	if (opened != UNZ_OK) {
		error = QString("part '%1' cannot be opened: %2"
		).arg(name).arg(opened);
		return false;
	}
	return true;
}

bool ExcelBook::XlsxReader::closePart(
		const QString &name,
		int readError,
		QString &error) {
	// Closed whatever happened before, as the zip can have one part open at a time. For a part
	// read to its end, closing also compares the checksum, so a damaged part may show only here. A
	// read error came earlier and is the one reported.
	const auto closed = unzCloseCurrentFile(_zip);
	const auto zipError = (readError != UNZ_OK) ? readError : closed;
	if (zipError != UNZ_OK) {
		error = QString("part '%1' is damaged: %2").arg(name).arg(zipError);
		return false;
	}
	return true;
}

bool ExcelBook::XlsxReader::readPart(
		const QString &name,
		const Parse &parse,
		QString &error) {
	auto size = qint64();
	if (!openPart(name, kMaxPartSize, size, error)) {
		return false;
	}
	auto device = ZipPartDevice(_zip);
	auto xml = QXmlStreamReader(&device);
	parse(xml);
	const auto xmlError = xml.hasError() ? xml.errorString() : QString();
	// The order decides which fault is named: a damaged zip usually breaks the XML too, so the zip
	// is asked first.
	if (!closePart(name, device.error(), error)) {
		return false;
	} else if (!xmlError.isEmpty()) {
		error = QString("part '%1' is not well-formed: %2"
		).arg(name, xmlError);
		return false;
	}
	// `parse` can report faults of its own through the same `error`. The caller must therefore
	// pass it in empty, or a good part counts as failed.
	return error.isEmpty();
}

ExcelBook::XlsxReader::Scanned ExcelBook::XlsxReader::scanPart(
		const QString &name,
		qint64 maxSize,
		const Scan &scan,
		qint64 &size,
		QString &error) {
	if (!openPart(name, maxSize, size, error)) {
		return Scanned::Failed;
	}
	// The scanner only gets the negative count back; the code is kept here so that closePart() can
	// name it.
	auto readError = UNZ_OK;
	auto scanner = ExcelXmlScanner([&](char *buffer, int size) {
		const auto result = unzReadCurrentFile(_zip, buffer, unsigned(size));
		if (result < 0) {
			readError = result;
		}
		return result;
	});
	const auto result = scan(scanner);
	// Damage outranks even Unsure: reading a broken part again with the XML reader would not help.
	if (!closePart(name, readError, error)) {
		return Scanned::Failed;
	}
	return result;
}

QHash<QString, ExcelBook::XlsxReader::Relationship>
ExcelBook::XlsxReader::readRelationships(
		const QString &part,
		QString &error) {
	auto result = QHash<QString, Relationship>();
	// The relationships of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". For an empty
	// name, the package itself, there is no slash, both pieces are empty and the result is
	// "_rels/.rels".
	const auto slash = part.lastIndexOf('/');
	const auto folder = part.left(slash + 1);
	const auto file = part.mid(slash + 1);
	const auto rels = folder + "_rels/" + file + ".rels";
	// Not an error: load() then falls back to the usual part names.
	if (!hasPart(rels)) {
		return result;
	}
	const auto parsed = readPart(rels, [&](QXmlStreamReader &xml) {
		while (xml.readNextStartElement()) {
			// The root element is entered, not skipped, as the entries are its children; any other
			// element is passed over whole.
			if (!Is(xml.name(), "Relationship")) {
				if (!Is(xml.name(), "Relationships")) {
					xml.skipCurrentElement();
				}
				continue;
			}
			const auto attributes = xml.attributes();
			const auto target = attributes.value("Target").toString();
			const auto external = Is(attributes.value("TargetMode"), "External");
			if (!external && !target.isEmpty()) {
				// Part names are taken from the zip only, never from disk.
				const auto resolved = target.startsWith('/')
					? target.mid(1)
					: QDir::cleanPath(folder + target);
				// From the folder "xl/", the target "worksheets/sheet1.xml" becomes
				// "xl/worksheets/sheet1.xml", "../a.xml" becomes "a.xml", and "/xl/styles.xml"
				// just loses its slash.
				result.insert(
					attributes.value("Id").toString(),
					{ attributes.value("Type").toString(), resolved });
			}
			xml.skipCurrentElement();
		}
	}, error);
	if (!parsed) {
		result.clear();
	}
	return result;
}

// Finds the workbook part, then the parts it refers to, then its list of sheets. Sheets, styles
// and shared strings are not read yet. The zip stays open for them until the destructor closes it.
bool ExcelBook::XlsxReader::load(const QString &path, QString &error) {
	_zip = unzOpen64(QFile::encodeName(path).constData());
	if (!_zip) {
		error = QString("not a zip");
		return false;
	}
	auto workbook = QString("xl/workbook.xml");
	for (const auto &relationship : readRelationships(QString(), error)) {
		// Only the end of the type is compared: its beginning differs between the two variants of
		// the file format.
		if (relationship.type.endsWith("/officeDocument")) {
			workbook = relationship.target;
		}
	}
	if (!error.isEmpty()) {
		return false;
	}
	const auto relationships = readRelationships(workbook, error);
	if (!error.isEmpty()) {
		return false;
	}
	for (const auto &relationship : relationships) {
		if (relationship.type.endsWith("/sharedStrings")) {
			_sharedStringsPart = relationship.target;
		} else if (relationship.type.endsWith("/styles")) {
			_stylesPart = relationship.target;
		}
	}
	const auto folder = workbook.left(workbook.lastIndexOf('/') + 1);
	if (_sharedStringsPart.isEmpty()) {
		_sharedStringsPart = folder + "sharedStrings.xml";
	}
	if (_stylesPart.isEmpty()) {
		_stylesPart = folder + "styles.xml";
	}
	return readPart(workbook, [&](QXmlStreamReader &xml) {
		while (!xml.atEnd()) {
			if (xml.readNext() != QXmlStreamReader::StartElement) {
				continue;
			}
			const auto name = xml.name();
			// Sheets are found at any depth, so one loop over all start elements is enough, and
			// the date system is picked up on the way.
			if (Is(name, "workbookPr")) {
				const auto value = xml.attributes().value("date1904");
				_date1904 = Is(value, "1") || Is(value, "true");
			} else if (Is(name, "sheet")) {
				auto id = QString();
				auto sheetName = QString();
				for (const auto &attribute : xml.attributes()) {
					// The link to the sheet's part is the "id" attribute with a namespace prefix;
					// a plain "id" must not be mistaken for it.
					if (Is(attribute.name(), "id")
						&& !attribute.namespaceUri().isEmpty()) {
						id = attribute.value().toString();
					} else if (Is(attribute.name(), "name")) {
						sheetName = attribute.value().toString();
					}
				}
				// The two vectors grow together, so one index serves both. An id without a
				// relationship stores an empty part name.
				names.push_back(DecodeEscapes(sheetName));
				_sheetParts.push_back(relationships.value(id).target);
			}
		}
	}, error);
}

bool ExcelBook::XlsxReader::readWorkbookExtras(QString &error) {
	if (_extrasRead) {
		error = _extrasError;
		tooLarge = _extrasTooLarge;
		return error.isEmpty();
	}
	_extrasRead = true;
	// A workbook may lack either part: without styles no number is a date, and without shared
	// strings only a cell that refers to one fails. When the styles fail, the shared strings are
	// not tried.
	if (hasPart(_stylesPart)
		&& !readPart(_stylesPart, [&](QXmlStreamReader &xml) {
			parseStyles(xml);
		}, _extrasError)) {
		_dateStyles.clear();
	} else if (hasPart(_sharedStringsPart)
		&& !readSharedStrings(_extrasError)) {
		_sharedStrings.clear();
		_sharedStringsSize = 0;
		_extrasTooLarge = tooLarge;
	}
	error = _extrasError;
	return error.isEmpty();
}

bool ExcelBook::XlsxReader::mayHandOver(
		const QString &part,
		qint64 size,
		QString &error) {
	// The scanner may take larger parts than the XML reader does, and then there is nobody to hand
	// over to. An error already set by the scan says more than this one and is kept.
	if (size > kMaxPartSize) {
		if (error.isEmpty()) {
			error = QString("part '%1' of %2 bytes holds XML that only the "
				"full reader reads, and it reads no more than %3"
			).arg(part).arg(size).arg(kMaxPartSize);
		}
		return false;
	}
	// What the scan left behind must go: readPart() takes a text in `error` as failure, and the
	// second reading sets both anew if it fails too.
	error = QString();
	tooLarge = false;
	return true;
}

bool ExcelBook::XlsxReader::readSharedStrings(QString &error) {
	const auto &part = _sharedStringsPart;
	const auto parse = [&] {
		// Drops the strings that a scan stored before it became unsure. Otherwise the second
		// reading would add to them and every index would be off.
		_sharedStrings.clear();
		_sharedStringsSize = 0;
		return readPart(part, [&](QXmlStreamReader &xml) {
			parseSharedStrings(xml, error);
		}, error);
	};
	if (parser == Parser::XmlReader) {
		return parse();
	}
	auto size = qint64();
	const auto scanned = scanPart(part, kMaxSheetPartSize, [&](
			ExcelXmlScanner &scanner) {
		return scanSharedStrings(scanner, error);
	}, size, error);
	if (scanned != Scanned::Unsure) {
		return (scanned == Scanned::Done);
	} else if (!mayHandOver(part, size, error)) {
		return false;
	}
	return parse();
}

bool ExcelBook::XlsxReader::addSharedString(QString &&text, QString &error) {
	// Charged before the string is stored. A string of 10 characters costs 20 bytes plus the
	// overhead. Empty strings are charged and stored too, because cells refer to strings by their
	// position.
	_sharedStringsSize += 2 * qint64(text.size()) + kTextOverhead;
	if (_sharedStringsSize > maxTextSize) {
		error = QString("the shared strings need more than %1 MiB"
		).arg(maxTextSize / (1024 * 1024));
		tooLarge = true;
		return false;
	}
	_sharedStrings.push_back(std::move(text));
	return true;
}

void ExcelBook::XlsxReader::parseSharedStrings(
		QXmlStreamReader &xml,
		QString &error) {
	while (!xml.atEnd()) {
		// One entry for each <si>, in file order, even when it has no text.
		if (xml.readNext() == QXmlStreamReader::StartElement
			&& Is(xml.name(), "si")
			&& !addSharedString(ReadRichText(xml), error)) {
			return;
		}
	}
}

ExcelBook::XlsxReader::Scanned ExcelBook::XlsxReader::scanSharedStrings(
		ExcelXmlScanner &scanner,
		QString &error) {
	auto text = std::string();
	while (true) {
		if (const auto ended = ToOwnElement(scanner)) {
			return *ended;
		} else if (scanner.localName() != "si") {
			continue;
		}
		text.clear();
		const auto scanned = ScanRichText(scanner, text);
		if (scanned != Scanned::Done) {
			return scanned;
		}
		auto decoded = DecodeEscapes(QString::fromUtf8(
			text.data(),
			int(text.size())));
		if (!addSharedString(std::move(decoded), error)) {
			// Unsure and not Failed: if the XML reader can take the part it counts again and its
			// result stands; if the part is too large for it, mayHandOver() keeps the error set
			// here.
			return Scanned::Unsure;
		}
	}
}

QString ExcelBook::XlsxReader::ReadRichText(QXmlStreamReader &xml) {
	// Text of <si> or <is>: its <t>, or the <t> of each run; phonetic
	// guides (<rPh>) are not part of the text.
	auto result = QString();
	// Counts open elements, with the <si> or <is> already entered as 1. readElementText() and
	// skipCurrentElement() consume the end tags of <t> and <rPh>, so these do not change it. Two
	// runs <r><t>a</t></r><r><t>b</t></r> take it 1, 2, 1, 2, 1, then 0 at the end, and give "ab".
	auto depth = 1;
	while (depth > 0 && !xml.atEnd()) {
		switch (xml.readNext()) {
		case QXmlStreamReader::StartElement:
			if (Is(xml.name(), "t")) {
				result += xml.readElementText();
			} else if (Is(xml.name(), "rPh")) {
				xml.skipCurrentElement();
			} else {
				++depth;
			}
			break;
		case QXmlStreamReader::EndElement:
			--depth;
			break;
		default:
			break;
		}
	}
	return DecodeEscapes(std::move(result));
}

void ExcelBook::XlsxReader::parseStyles(QXmlStreamReader &xml) {
	auto customDates = QHash<int, bool>();
	// <xf> also occurs in lists other than <cellXfs>, but the "s" of a cell counts the entries of
	// this list alone. Taking in others would shift every style.
	auto inCellFormats = false;
	while (!xml.atEnd()) {
		const auto token = xml.readNext();
		if (token == QXmlStreamReader::EndElement) {
			if (Is(xml.name(), "cellXfs")) {
				inCellFormats = false;
			}
			continue;
		} else if (token != QXmlStreamReader::StartElement) {
			continue;
		}
		const auto name = xml.name();
		if (Is(name, "numFmt")) {
			const auto attributes = xml.attributes();
			customDates.insert(
				attributes.value("numFmtId").toInt(),
				IsDateFormatCode(attributes.value("formatCode").toString()));
		} else if (Is(name, "cellXfs")) {
			inCellFormats = true;
		} else if (inCellFormats && Is(name, "xf")) {
			// Custom formats precede the cell formats in the part, so they are known by now. A
			// custom code goes before the built-in meaning of the same id. A missing id reads as
			// 0, which is no date.
			const auto id = xml.attributes().value("numFmtId").toInt();
			const auto custom = customDates.find(id);
			_dateStyles.push_back((custom != customDates.end())
				? custom.value()
				: IsBuiltInDateFormat(id));
			xml.skipCurrentElement();
		}
	}
}

ExcelBook::XlsxReader::Scanned ExcelBook::XlsxReader::ScanRichText(
		ExcelXmlScanner &scanner,
		std::string &text) {
	// As ReadRichText(): the <t> of the element just opened, at any depth,
	// without phonetic guides.
	using Token = ExcelXmlScanner::Token;
	// The depth with the element itself open. An end element that leaves the depth below this is
	// the element's own; others close something inside it.
	const auto depth = scanner.depth();
	while (true) {
		const auto token = scanner.next();
		// The part's end inside an element means that it is cut; the XML reader finds the words
		// for that.
		if (token == Token::Unsure || token == Token::End) {
			return Scanned::Unsure;
		} else if (token == Token::Failed) {
			return Scanned::Failed;
		} else if (token == Token::EndElement) {
			if (scanner.depth() < depth) {
				return Scanned::Done;
			}
			continue;
		} else if (token != Token::StartElement) {
			continue;
		}
		const auto name = scanner.localName();
		if (scanner.prefixed()) {
			if (IsReadName(name)) {
				return Scanned::Unsure;
			}
		} else if (name == "rPh") {
			const auto skipped = ScanPastElement(scanner);
			if (skipped != Scanned::Done) {
				return skipped;
			}
		} else if (name == "t") {
			// Text can come in several pieces, which are appended until </t>. Anything else in
			// between, such as a child element, is an error to readElementText() in the other
			// reader, so the decision is left to it.
			while (true) {
				const auto inner = scanner.next();
				if (inner == Token::EndElement) {
					break;
				} else if (inner == Token::Failed) {
					return Scanned::Failed;
				} else if (inner != Token::Text || !scanner.appendText(text)) {
					return Scanned::Unsure;
				}
			}
		}
	}
}

auto ExcelBook::XlsxReader::ToOwnElement(ExcelXmlScanner &scanner)
-> std::optional<Scanned> {
	using Token = ExcelXmlScanner::Token;
	while (true) {
		const auto token = scanner.next();
		if (token == Token::End) {
			return Scanned::Done;
		} else if (token == Token::Unsure) {
			return Scanned::Unsure;
		} else if (token == Token::Failed) {
			return Scanned::Failed;
		} else if (token != Token::StartElement) {
			// A prefixed element that the readers do not look for is ignored, but the elements
			// inside it are still visited one by one.
			continue;
		} else if (!scanner.prefixed()) {
			return std::nullopt;
		} else if (IsReadName(scanner.localName())) {
			return Scanned::Unsure;
		}
	}
}

ExcelBook::XlsxReader::Scanned ExcelBook::XlsxReader::ScanPastElement(
		ExcelXmlScanner &scanner) {
	using Token = ExcelXmlScanner::Token;
	// Does for the scanner what skipCurrentElement() does for the XML reader: everything up to the
	// matching end is consumed, nested elements included.
	const auto depth = scanner.depth();
	while (true) {
		const auto token = scanner.next();
		if (token == Token::EndElement) {
			if (scanner.depth() < depth) {
				return Scanned::Done;
			}
		} else if (token == Token::StartElement) {
			if (scanner.prefixed() && IsReadName(scanner.localName())) {
				return Scanned::Unsure;
			}
		} else if (token == Token::Failed) {
			return Scanned::Failed;
		} else if (token != Token::Text) {
			return Scanned::Unsure;
		}
	}
}

bool ExcelBook::XlsxReader::spendText(const QString &text, QString &error) {
	if (text.isEmpty()) {
		return true;
	}
	// Charged like a shared string, but from what those left over. An empty text was let through
	// above at no cost, so blank results do not use up the limit.
	_textLeft -= 2 * qint64(text.size()) + kTextOverhead;
	if (_textLeft < 0) {
		error = QString("the texts of the sheet and the shared strings "
			"need more than %1 MiB"
		).arg(maxTextSize / (1024 * 1024));
		tooLarge = true;
		return false;
	}
	return true;
}

bool ExcelBook::XlsxReader::makeCell(
		CellPosition position,
		CellType type,
		int style,
		RawValue &value,
		QString &error) {
	// The object still holds the previous cell, so the date fields are reset here and each case
	// below sets the text.
	auto &result = _cell;
	result.row = position.row;
	result.column = position.column;
	result.isDate = false;
	result.date = std::nullopt;
	switch (type) {
	case CellType::Shared:
		// No digit at all, the "not a number" mark and an index past the table all end here. Up to
		// 9 digits the index is exact.
		if (!value.sharedDigits
			|| value.sharedDigits > 9
			|| value.sharedIndex >= _sharedStrings.size()) {
			error = QString("shared string '%1' is missing").arg(
				value.sharedDigits
					? QString::number(value.sharedIndex)
					: QString());
			return false;
		}
		// A shared string is the table's, not a new text.
		result.text = _sharedStrings[value.sharedIndex];
		return true;
	case CellType::String:
	case CellType::InlineString:
		// Texts and plain numbers leave by break and are charged below. The other cases return
		// directly, as their text is shared, fixed or empty.
		result.text = DecodeEscapes(std::move(value.text));
		break;
	case CellType::Boolean:
		result.text = (value.text.trimmed() == "1")
			? QStringLiteral("TRUE")
			: QStringLiteral("FALSE");
		return true;
	// An error value such as #N/A is still delivered, as a cell with empty text.
	case CellType::Error:
		result.text = QString();
		return true;
	case CellType::Date:
		result.isDate = true;
		// A text that is no date leaves nullopt with isDate set, so the receiver can tell an
		// unreadable date from a text cell.
		result.date = PartsFromIsoText(value.text);
		result.text = QString();
		return true;
	case CellType::Number:
		// The style number comes from the file and may be negative or past the table; such a cell
		// is a plain number.
		if (style >= 0
			&& style < int(_dateStyles.size())
			&& _dateStyles[style]) {
			auto ok = false;
			const auto serial = value.text.toDouble(&ok);
			result.isDate = true;
			result.date = ok ? UnpackDate(serial, _date1904) : std::nullopt;
			result.text = QString();
			return true;
		}
		result.text = NumberTextFromXml(value.text);
		break;
	}
	return spendText(result.text, error);
}

bool ExcelBook::XlsxReader::parseSheet(
		QXmlStreamReader &xml,
		const Fn<bool(const Cell &cell)> &cell,
		int skip,
		QString &error) {
	// Rows and cells may omit their references and then follow the one before: after a row with
	// r="3" a row without one is the fourth, and after cell C4 a cell without one is in column D.
	auto nextRow = 0;
	auto row = -1;
	auto nextColumn = 0;
	auto value = RawValue();
	while (!xml.atEnd()) {
		if (xml.readNext() != QXmlStreamReader::StartElement) {
			continue;
		}
		const auto name = xml.name();
		if (Is(name, "row")) {
			const auto reference = xml.attributes().value("r");
			if (reference.isEmpty()) {
				row = nextRow;
			} else {
				auto ok = false;
				row = reference.toInt(&ok) - 1;
				if (!ok || row < 0 || row >= kMaxRows) {
					error = QString("row '%1' is out of range"
					).arg(reference.toString());
					return false;
				}
			}
			nextRow = row + 1;
			nextColumn = 0;
			continue;
		} else if (!Is(name, "c")) {
			continue;
		}
		const auto attributes = xml.attributes();
		const auto reference = attributes.value("r");
		// Used when the cell has no reference; a reference takes the place of both row and column.
		auto position = CellPosition{ row, nextColumn };
		if (!reference.isEmpty()) {
			const auto parsed = ParseCellReference(reference);
			if (!parsed) {
				error = QString("cell '%1' is out of range"
				).arg(reference.toString());
				return false;
			}
			position = *parsed;
		} else if (row < 0 || nextColumn >= kMaxColumns) {
			error = QString("a cell without reference is out of range");
			return false;
		}
		nextColumn = position.column + 1;
		const auto type = TypeOf(attributes.value("t"));
		// A missing or unreadable style gives 0, the first cell format, not "no style".
		const auto style = attributes.value("s").toInt();

		// Most cells point into the shared strings: their index is read
		// from the text as it comes, without making a string of it.
		const auto shared = (type == CellType::Shared);
		value = RawValue();
		auto hasValue = false;
		while (!xml.atEnd()) {
			const auto token = xml.readNext();
			if (token == QXmlStreamReader::EndElement) {
				if (Is(xml.name(), "c")) {
					break;
				}
			} else if (token != QXmlStreamReader::StartElement) {
				continue;
			} else if (Is(xml.name(), "v")) {
				// Set even for an empty <v>, so such a cell is delivered, while one with neither
				// <v> nor <is>, such as a cell with only a border, is not.
				hasValue = true;
				while (xml.readNext() == QXmlStreamReader::Characters) {
					const auto text = xml.text();
					if (!shared) {
						value.text.append(text);
						continue;
					}
					// The count and the index live in `value`, so digits split over two pieces of
					// text still join: "1" and "2" give 12.
					for (const auto ch : text) {
						if (ch.isSpace()) {
							continue;
						}
						const auto digit = ch.unicode() - '0';
						if (digit < 0
							|| digit > 9
							|| ++value.sharedDigits > 9) {
							// 10 marks the value as no index. Should another piece follow, the
							// count goes past 9 again and returns to 10, so makeCell() refuses the
							// cell.
							value.sharedDigits = 10;
							break;
						}
						value.sharedIndex = value.sharedIndex * 10 + digit;
					}
				}
			} else if (Is(xml.name(), "is")) {
				value.text = ReadRichText(xml);
				hasValue = true;
			} else {
				// Other children, such as the formula <f>, are skipped with their text, which must
				// not mix with the value.
				xml.skipCurrentElement();
			}
		}
		if (!hasValue) {
			// An empty cell leaves no trace but the column count, which has already moved past it.
			continue;
		} else if (!makeCell(position, type, style, value, error)) {
			return false;
		} else if (skip > 0) {
			// The cell was already delivered by the scanner. It is still built first, so that its
			// text is charged again after readSheet() has reset the limit.
			--skip;
		} else if (!cell(_cell)) {
			return false;
		}
	}
	// Also reached when the XML broke off; readPart() sees that from the reader and reports it.
	return true;
}

ExcelBook::XlsxReader::Scanned ExcelBook::XlsxReader::scanSheet(
		ExcelXmlScanner &scanner,
		const Fn<bool(const Cell &cell)> &cell,
		int &delivered,
		QString &error) {
	// As parseSheet(); where the two could differ, the scanner is unsure
	// and parseSheet() reads the part.
	using Token = ExcelXmlScanner::Token;
	auto nextRow = 0;
	auto row = -1;
	auto nextColumn = 0;
	auto value = RawValue();
	auto bytes = std::string();
	while (true) {
		if (const auto ended = ToOwnElement(scanner)) {
			return *ended;
		}
		const auto name = scanner.localName();
		if (name == "row") {
			// Up to seven digits are taken. Spellings that only the XML reader's toInt() may
			// accept, such as "+3", are not judged here but handed over.
			auto reference = false;
			const auto number = scanner.attribute("r", nullptr, &reference);
			if (number.empty()) {
				row = nextRow;
			} else if (const auto parsed = PlainNumber(number, 7)
				; !reference && parsed && *parsed > 0 && *parsed <= kMaxRows) {
				row = *parsed - 1;
			} else {
				return Scanned::Unsure;
			}
			nextRow = row + 1;
			nextColumn = 0;
			continue;
		} else if (name != "c") {
			continue;
		}
		auto reference = false;
		const auto where = scanner.attribute("r", nullptr, &reference);
		auto position = CellPosition{ row, nextColumn };
		if (!where.empty()) {
			const auto parsed = reference
				? std::nullopt
				: ParseCellReference(where);
			if (!parsed) {
				// No error text is set: parseSheet() meets the same cell and words the error.
				return Scanned::Unsure;
			}
			position = *parsed;
		} else if (row < 0 || nextColumn >= kMaxColumns) {
			return Scanned::Unsure;
		}
		nextColumn = position.column + 1;
		const auto typeText = scanner.attribute("t", nullptr, &reference);
		if (reference) {
			return Scanned::Unsure;
		}
		const auto type = TypeOf(typeText);
		const auto styleText = scanner.attribute("s", nullptr, &reference);
		// No attribute means style 0, as in parseSheet(). Nine digits fit an int.
		const auto style = styleText.empty()
			? std::make_optional(0)
			: PlainNumber(styleText, 9);
		if (!style) {
			return Scanned::Unsure;
		}

		const auto shared = (type == CellType::Shared);
		const auto depth = scanner.depth();
		auto hasValue = false;
		auto rich = false;
		// value.text is left alone: for a shared string makeCell() does not read it, and for other
		// types it is replaced below.
		value.sharedIndex = 0;
		value.sharedDigits = 0;
		bytes.clear();
		while (true) {
			const auto inner = scanner.next();
			if (inner == Token::Unsure || inner == Token::End) {
				return Scanned::Unsure;
			} else if (inner == Token::Failed) {
				return Scanned::Failed;
			} else if (inner == Token::EndElement) {
				if (scanner.depth() < depth) {
					break;
				}
				continue;
			} else if (inner != Token::StartElement) {
				continue;
			}
			const auto child = scanner.localName();
			if (scanner.prefixed() && IsReadName(child)) {
				return Scanned::Unsure;
			} else if (scanner.prefixed() || (child != "v" && child != "is")) {
				const auto skipped = ScanPastElement(scanner);
				if (skipped != Scanned::Done) {
					return skipped;
				}
				continue;
			} else if (hasValue) {
				// A second value in one cell is rare, and parseSheet() has its own way to combine
				// the two, so it decides.
				return Scanned::Unsure;
			}
			hasValue = true;
			if (child == "is") {
				rich = true;
				const auto scanned = ScanRichText(scanner, bytes);
				if (scanned != Scanned::Done) {
					return scanned;
				}
				continue;
			}
			while (true) {
				const auto text = scanner.next();
				if (text == Token::EndElement) {
					break;
				} else if (text == Token::Failed) {
					return Scanned::Failed;
				} else if (text != Token::Text) {
					return Scanned::Unsure;
				} else if (!shared) {
					if (!scanner.appendText(bytes)) {
						return Scanned::Unsure;
					}
					continue;
				} else if (!scanner.textIsPlain()) {
					return Scanned::Unsure;
				}
				// The digits are read straight from the buffer without making a string. Other
				// white space, a letter or a tenth digit is left to the XML reader.
				for (const auto ch : scanner.rawText()) {
					if (ch == ' ' || ch == '\n' || ch == '\t') {
						continue;
					} else if (ch < '0'
						|| ch > '9'
						|| ++value.sharedDigits > 9) {
						return Scanned::Unsure;
					}
					value.sharedIndex = value.sharedIndex * 10 + (ch - '0');
				}
			}
		}
		if (!hasValue) {
			continue;
		} else if (!shared) {
			// Converted once the value is complete, so that a character of several bytes split
			// between two pieces of text is whole again.
			value.text = QString::fromUtf8(bytes.data(), int(bytes.size()));
			if (rich) {
				// ReadRichText() returns its text decoded; doing the same here gives makeCell()
				// the same input from both readers.
				value.text = DecodeEscapes(std::move(value.text));
			}
		}
		if (!makeCell(position, type, *style, value, error)) {
			// The XML reader may meet a fault further on first: it reads
			// ahead. Its verdict stands where it can read the part.
			return Scanned::Unsure;
		}
		// Counted before the call: the callback has seen this cell, and if the scanner becomes
		// unsure later, parseSheet() must not deliver it twice.
		++delivered;
		if (!cell(_cell)) {
			return Scanned::Failed;
		}
	}
}

bool ExcelBook::XlsxReader::readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell,
		QString &error) {
	// Comes first, as makeCell() needs the date styles and the shared strings, and the text limit
	// needs the size of the latter.
	if (!readWorkbookExtras(error)) {
		return false;
	}
	const auto &part = _sheetParts[index];
	if (part.isEmpty()) {
		error = QString("sheet %1 has no part").arg(index);
		return false;
	}
	const auto parse = [&](int skip) {
		// Each pass over the sheet starts with the full allowance, less the shared strings; a scan
		// that ended early has already spent some of it.
		_textLeft = maxTextSize - _sharedStringsSize;
		auto parsed = true;
		const auto read = readPart(part, [&](QXmlStreamReader &xml) {
			parsed = parseSheet(xml, cell, skip, error);
		}, error);
		// Both are needed: when the callback stops the reading, the part itself is fine and `read`
		// is true.
		return read && parsed;
	};
	if (parser == Parser::XmlReader) {
		return parse(0);
	}
	_textLeft = maxTextSize - _sharedStringsSize;
	auto delivered = 0;
	auto size = qint64();
	const auto scanned = scanPart(part, kMaxSheetPartSize, [&](
			ExcelXmlScanner &scanner) {
		return scanSheet(scanner, cell, delivered, error);
	}, size, error);
	if (scanned != Scanned::Unsure) {
		return (scanned == Scanned::Done);
	} else if (!mayHandOver(part, size, error)) {
		return false;
	}
	// The full reader reads the cells handed over again: it makes the same
	// ones up to where the scanner stopped.
	return parse(delivered);
}

// FreeXL reads the binary workbook whole on open and hands out cells of
// one selected sheet at a time, dates already as text.
class ExcelBook::XlsReader final : public ExcelBook::Reader {
public:
	~XlsReader();

	bool load(const QString &path, QString &error) override;
	bool readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell,
		QString &error) override;

private:
	// Owned: set by freexl_open() in load() and released in the destructor.
	const void *_handle = nullptr;

};

ExcelBook::XlsReader::~XlsReader() {
	if (_handle) {
		freexl_close(_handle);
	}
}

bool ExcelBook::XlsReader::load(const QString &path, QString &error) {
	// Read into memory for the check of the claims only. FreeXL opens the file again by its name.
	const auto read = base::ReadRegularFile(path, kMaxPartSize);
	if (read.error == base::FileReadError::TooLarge) {
		error = QString("file of more than %1 bytes").arg(kMaxPartSize);
		tooLarge = true;
		return false;
	} else if (read.error != base::FileReadError::None) {
		error = QString("cannot be opened");
		return false;
	}
	// Must stay before freexl_open(), which allocates by these claims as it opens the file.
	error = CheckXlsClaims(read.bytes);
	if (!error.isEmpty()) {
		return false;
	}
	const auto result = freexl_open(QFile::encodeName(path).constData(), &_handle);
	if (result != FREEXL_OK) {
		error = QString("not a readable workbook: %1").arg(result);
		return false;
	}
	auto count = 0U;
	if (freexl_get_info(_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
		error = QString("no sheet count");
		return false;
	}
	for (auto i = 0U; i != count; ++i) {
		auto name = (const char*)nullptr;
		if (freexl_get_worksheet_name(_handle, ushort(i), &name) != FREEXL_OK) {
			error = QString("no name for sheet %1").arg(i);
			names.clear();
			return false;
		}
		// Pushed in FreeXL's sheet order, so an index in `names` is also the one that readSheet()
		// selects.
		names.push_back(QString::fromUtf8(name));
	}
	return true;
}

bool ExcelBook::XlsReader::readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell,
		QString &error) {
	// The dimensions and the cells below are those of the selected sheet, so this call has to
	// precede them.
	if (freexl_select_active_worksheet(_handle, ushort(index)) != FREEXL_OK) {
		error = QString("sheet %1 cannot be selected").arg(index);
		return false;
	}
	auto rows = 0U;
	auto columns = ushort(0);
	if (freexl_worksheet_dimensions(_handle, &rows, &columns) != FREEXL_OK) {
		error = QString("sheet %1 has no dimensions").arg(index);
		return false;
	} else if (rows > uint(kMaxRows) || columns > kMaxColumns) {
		error = QString("sheet %1 of %2 x %3 cells is out of range"
		).arg(index).arg(rows).arg(columns);
		return false;
	}
	auto result = Cell();
	for (auto row = 0U; row != rows; ++row) {
		for (auto column = 0; column != columns; ++column) {
			auto value = FreeXL_CellValue();
			if (freexl_get_cell_value(
					_handle,
					row,
					ushort(column),
					&value) != FREEXL_OK
				|| value.type == FREEXL_CELL_NULL) {
				// A cell that cannot be read is passed over like an empty one and does not end the
				// sheet.
				continue;
			}
			result.row = int(row);
			result.column = column;
			result.isDate = false;
			result.date = std::nullopt;
			result.text = QString();
			switch (value.type) {
			case FREEXL_CELL_INT:
				result.text = QString::number(value.value.int_value);
				break;
			case FREEXL_CELL_DOUBLE:
				result.text = NumberText(value.value.double_value);
				break;
			case FREEXL_CELL_TEXT:
			case FREEXL_CELL_SST_TEXT:
				result.text = QString::fromUtf8(value.value.text_value);
				break;
			case FREEXL_CELL_DATE:
			case FREEXL_CELL_DATETIME:
			case FREEXL_CELL_TIME:
				result.isDate = true;
				// The library gives dates as text; one that does not parse leaves nullopt with
				// isDate set, as the .xlsx reader does.
				result.date = PartsFromIsoText(
					QString::fromLatin1(value.value.text_value));
				break;
			// Other types are still delivered, with the empty text set above.
			default:
				break;
			}
			if (!cell(result)) {
				return false;
			}
		}
	}
	return true;
}

// One sheet to be written: its entries wait here in the order of the writeStr() calls until
// save().
struct ExcelBook::WriteSheet {
	struct Entry {
		int row = 0;
		int column = 0;
		QString text;
		// An index from addFormat(); save() treats -1 or an unknown index as no format.
		int format = -1;
	};
	QString name;
	std::vector<Entry> cells;
};

// Looks at the name alone and ignores case: "A.XLSX" is Xlsx, while "xlsm" or no suffix gives
// nullopt.
std::optional<ExcelBook::Kind> ExcelBook::KindForPath(const QString &path) {
	const auto suffix = QFileInfo(path).suffix().toLower();
	if (suffix == QLatin1String("xls")) {
		return Kind::Xls;
	} else if (suffix == QLatin1String("xlsx")) {
		return Kind::Xlsx;
	}
	return std::nullopt;
}

// Anything that does not begin with the compound signature counts as Xlsx, even a file that cannot
// be opened or is shorter than eight bytes; opening it as a zip then fails with an error.
ExcelBook::Kind ExcelBook::KindOfContent(const QString &path) {
	auto file = QFile();
	const auto head = (base::OpenRegularFile(file, path)
			== base::FileReadError::None)
		? file.read(sizeof(kCompoundSignature))
		: QByteArray();
	const auto compound = QByteArray::fromRawData(
		kCompoundSignature,
		sizeof(kCompoundSignature));
	return (head == compound) ? Kind::Xls : Kind::Xlsx;
}

ExcelBook::ExcelBook(Kind kind) : _kind(kind) {
}

ExcelBook::~ExcelBook() = default;

ExcelBook::Kind ExcelBook::kind() const {
	return _kind;
}

bool ExcelBook::load(const QString &path) {
	_error = QString();
	_tooLarge = false;
	// The previous workbook is dropped first, so after a failed load() the book has no sheets
	// rather than the old ones.
	_reader = nullptr;
	// The readers open the file by its name: what it names is looked at
	// first, so that a pipe does not hold them for good.
	{
		auto file = QFile();
		const auto opened = base::OpenRegularFile(file, path);
		if (opened != base::FileReadError::None) {
			_error = (opened == base::FileReadError::NotRegular)
				? QString("no regular file")
				: QString("cannot be opened");
			return false;
		}
	}
	// The content decides, not the kind given to the constructor or the suffix: an .xlsx file
	// named .xls is still read.
	_kind = KindOfContent(path);
	if (_kind == Kind::Xls) {
		_reader = std::make_unique<XlsReader>();
	} else {
		_reader = std::make_unique<XlsxReader>();
	}
	_reader->parser = _parser;
	_reader->maxTextSize = _maxTextSize;
	if (!_reader->load(path, _error)) {
		// Copied before the reader that holds it is destroyed.
		_tooLarge = _reader->tooLarge;
		_reader = nullptr;
		return false;
	}
	_tooLarge = false;
	return true;
}

void ExcelBook::setMaxTextSize(qint64 size) {
	// The limit can be lowered but not raised above kMaxTextSize. An open reader gets it too, but
	// shared strings it has already read are not checked again.
	_maxTextSize = std::min(size, kMaxTextSize);
	if (_reader) {
		_reader->maxTextSize = _maxTextSize;
	}
}

void ExcelBook::setParser(Parser parser) {
	_parser = parser;
	if (_reader) {
		_reader->parser = parser;
	}
}

int ExcelBook::sheetCount() const {
	return _reader ? int(_reader->names.size()) : 0;
}

QString ExcelBook::sheetName(int index) const {
	return (index >= 0 && index < sheetCount())
		? _reader->names[index]
		: QString();
}

bool ExcelBook::readSheet(
		int index,
		const Fn<bool(const Cell &cell)> &cell) {
	_error = QString();
	_tooLarge = false;
	// With no workbook loaded sheetCount() is 0, so this also keeps a null reader from being used.
	if (index < 0 || index >= sheetCount()) {
		_error = QString("no sheet %1").arg(index);
		return false;
	}
	_reader->tooLarge = false;
	// The readers take the index as valid and `_error` as empty; both are settled above. False
	// with an empty errorText() means that the callback stopped the reading.
	const auto result = _reader->readSheet(index, cell, _error);
	_tooLarge = _reader->tooLarge;
	return result;
}

QString ExcelBook::errorText() const {
	return _error;
}

bool ExcelBook::errorIsTooLarge() const {
	return _tooLarge;
}

std::optional<ExcelBook::DateParts> ExcelBook::UnpackDate(
		double serial,
		bool date1904) {
	// Negative serials have no date, and NaN or infinity must not reach llround().
	if (!std::isfinite(serial) || serial < 0.) {
		return std::nullopt;
	}
	const auto shifted = date1904 ? (serial + kDate1904Offset) : serial;
	if (shifted >= kDateSerialLimit) {
		return std::nullopt;
	}
	// Rounded to milliseconds before it is split, so that the carry reaches the date: 0.9999999999
	// of a day becomes the next midnight, not a time with 1000 ms. 45292.75 gives day 45292, which
	// is 2024-01-01, and 18:00.
	const auto ms = std::llround(shifted * double(kMsPerDay));
	auto days = ms / kMsPerDay;
	const auto msOfDay = ms % kMsPerDay;
	auto result = DateParts();
	if (days > 0 || date1904) {
		// Serial 60 is 1900-02-29, a day that did not exist. Serial 1 is 1899-12-31 plus 1, so
		// 1900-01-01, and 61 is 1899-12-30 plus 61, so 1900-03-01. A serial below 1 is a time of
		// day and leaves the date fields at their defaults.
		if (days == 60 && !date1904) {
			return std::nullopt;
		}
		// Serials before the phantom 1900-02-29 count from a day later.
		const auto date = (days < 60)
			? QDate(1899, 12, 31).addDays(days)
			: QDate(1899, 12, 30).addDays(days);
		// A serial just under the limit can round up to 10000-01-01, which is refused here.
		if (!date.isValid() || date.year() > 9999) {
			return std::nullopt;
		}
		result.year = date.year();
		result.month = date.month();
		result.day = date.day();
	}
	result.hour = int(msOfDay / 3600000);
	result.minute = int((msOfDay / 60000) % 60);
	result.second = int((msOfDay / 1000) % 60);
	result.msec = int(msOfDay % 1000);
	return result;
}

// Whole numbers below 1e15 are printed in full, so 1000000 does not become "1e+06". Others get the
// shortest text that reads back as the same double. NaN and infinity give an empty text.
QString ExcelBook::NumberText(double value) {
	if (!std::isfinite(value)) {
		return QString();
	} else if (value == std::floor(value) && std::fabs(value) < 1e15) {
		return QString::number(qint64(value));
	}
	return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

int ExcelBook::addSheet(const QString &name) {
	if (!IsValidSheetName(name)) {
		return -1;
	}
	for (const auto &sheet : _writeSheets) {
		// compare() is 0 for equal names. Case is ignored because spreadsheet programs regard
		// "Data" and "data" as the same sheet name.
		if (!sheet.name.compare(name, Qt::CaseInsensitive)) {
			return -1;
		}
	}
	_writeSheets.push_back({ name, {} });
	return int(_writeSheets.size()) - 1;
}

// Returns the index to pass to writeStr(). Equal formats are not merged.
int ExcelBook::addFormat(const Format &format) {
	_formats.push_back(format);
	return int(_formats.size()) - 1;
}

void ExcelBook::writeStr(
		int sheet,
		int row,
		int column,
		const QString &text,
		int format) {
	// A cell outside the grid, or a sheet index of -1 from a refused addSheet(), is dropped
	// without an error.
	if (sheet < 0
		|| sheet >= int(_writeSheets.size())
		|| row < 0
		|| row >= kMaxRows
		|| column < 0
		|| column >= kMaxColumns) {
		return;
	}
	_writeSheets[sheet].cells.push_back({ row, column, text, format });
}

bool ExcelBook::save(const QString &path) {
	_error = QString();
	const auto info = QFileInfo(path);
	// In the target's own folder, since a rename works only within one file system. Until then an
	// existing file at the target stays as it was, and each early return lets the destructor
	// delete the temporary one.
	auto temporary = QTemporaryFile(
		info.absolutePath() + "/." + info.fileName() + ".XXXXXX");
	if (!temporary.open()) {
		_error = QString("cannot create a file beside '%1'").arg(path);
		return false;
	}
	// A temporary file is private to its owner; the workbook is not.
	temporary.setPermissions(QFileDevice::ReadOwner
		| QFileDevice::WriteOwner
		| QFileDevice::ReadGroup
		| QFileDevice::ReadOther);
	const auto temporaryPath = QFile::encodeName(temporary.fileName());
	// The library writes by name, so the handle is given up; the object still remembers the file
	// for its removal.
	temporary.close();

	const auto workbook = workbook_new(temporaryPath.constData());
	if (!workbook) {
		_error = QString("cannot start the workbook");
		return false;
	}
	auto formats = std::vector<lxw_format*>();
	for (const auto &format : _formats) {
		const auto result = workbook_add_format(workbook);
		// The writer reads 0 as "no colour" and leaves the theme's text
		// colour, which follows the reader's system: black is asked for.
		format_set_font_color(
			result,
			format.fontColor ? lxw_color_t(format.fontColor) : LXW_COLOR_BLACK);
		if (format.bold) {
			format_set_bold(result);
		}
		if (format.centred) {
			format_set_align(result, LXW_ALIGN_CENTER);
		}
		// Kept in the order of _formats, so the indexes given out by addFormat() fit here too.
		formats.push_back(result);
	}
	for (const auto &sheet : _writeSheets) {
		const auto worksheet = workbook_add_worksheet(
			workbook,
			sheet.name.toUtf8().constData());
		if (!worksheet) {
			_error = QString("cannot add sheet '%1'").arg(sheet.name);
			// Needed on this path as well: closing is what releases the workbook. What it writes
			// goes to the temporary file, which is then removed.
			workbook_close(workbook);
			return false;
		}
		for (const auto &entry : sheet.cells) {
			const auto format = (entry.format >= 0
				&& entry.format < int(formats.size()))
				? formats[entry.format]
				: nullptr;
			worksheet_write_string(
				worksheet,
				lxw_row_t(entry.row),
				lxw_col_t(entry.column),
				entry.text.toUtf8().constData(),
				format);
		}
	}
	// The file is written here, so most write errors show only now. The workbook, its sheets and
	// the pointers in `formats` are gone afterwards, whatever the result.
	const auto closed = workbook_close(workbook);
	if (closed != LXW_NO_ERROR) {
		_error = QString("cannot write the workbook: %1"
		).arg(lxw_strerror(closed));
		return false;
	}
	// std::rename() and not QFile::rename(), which refuses to replace an existing file.
	if (std::rename(temporaryPath.constData(), QFile::encodeName(path).constData())) {
		_error = QString("cannot put the workbook at '%1'").arg(path);
		return false;
	}
	// The file now belongs at the target, so the destructor must no longer remove it. Only a
	// finished save gets this far.
	temporary.setAutoRemove(false);
	return true;
}

} // namespace Data
