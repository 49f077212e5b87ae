/*
 * Writes zip archives from parts held in memory, some with a directory entry that deliberately
 * disagrees with the data. WriteParts serves the plain, cut and false-size writers, which differ
 * only in how they pack one chosen part. WriteZipRepeating runs its own loop because its part is
 * streamed in pieces. WorkbookParts touches no disk: it builds a part list that can be handed to a
 * writer.
 */
#include "support/workbook_files.h"

#include "base/basic_types.h"

#include <QtCore/QFile>

#include <algorithm>

#include <zip.h>
#include <zlib.h>

namespace Tests {
namespace {

// Negative window bits give a bare deflate stream without zlib's header and checksum, the form a
// zip entry stores.
[[nodiscard]] QByteArray Deflate(const QByteArray &data) {
	auto stream = z_stream();
	deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
	// deflateBound gives the worst-case size, so a single Z_FINISH call can complete; the buffer
	// is then trimmed to the bytes produced.
	auto result = QByteArray(int(deflateBound(&stream, uLong(data.size()))), 0);
	stream.next_in = (Bytef*)data.constData();
	stream.avail_in = uInt(data.size());
	stream.next_out = (Bytef*)result.data();
	stream.avail_out = uInt(result.size());
	deflate(&stream, Z_FINISH);
	result.resize(int(stream.total_out));
	deflateEnd(&stream);
	return result;
}

// What goes into the archive for one part; claimedSize is the unpacked size to declare and is read
// only for a raw part.
struct Packed {
	QByteArray bytes;
	qint64 claimedSize = 0;
};

// Starts the next part of `zip`, deflated by the writer unless `raw`.
[[nodiscard]] bool OpenPart(zipFile zip, const QString &name, bool raw) {
	// With raw set, minizip stores the bytes as they come, so the entry must be closed with an
	// explicit size and checksum. The last argument turns on zip64 for the entry.
	return zipOpenNewFileInZip2_64(
		zip,
		name.toUtf8().constData(),
		nullptr,
		nullptr,
		0,
		nullptr,
		0,
		nullptr,
		Z_DEFLATED,
		Z_BEST_SPEED,
		raw ? 1 : 0,
		1) == ZIP_OK;
}

// Writes every part deflated; the part named `special` goes in raw, as
// `pack` makes it from the part's bytes, with the size it claims.
bool WriteParts(
		const QString &path,
		const ZipParts &parts,
		const QString &special,
		Fn<Packed(const QByteArray&)> pack) {
	const auto zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
	if (!zip) {
		return false;
	}
	auto ok = true;
	for (const auto &[name, data] : parts) {
		const auto raw = (name == special);
		// After a failure the remaining zip calls are skipped, but the loop runs on to the final
		// close.
		ok = ok && OpenPart(zip, name, raw);
		const auto packed = raw ? pack(data) : Packed{ data, data.size() };
		ok = ok && (zipWriteInFileInZip(
			zip,
			packed.bytes.constData(),
			unsigned(packed.bytes.size())) == ZIP_OK);
		if (raw) {
			// The checksum covers the unpacked bytes, as zip requires. minizip can't work it out
			// for a raw part, since it sees only packed data.
			const auto crc = crc32(
				0,
				reinterpret_cast<const Bytef*>(data.constData()),
				uInt(data.size()));
			ok = ok && (zipCloseFileInZipRaw64(
				zip,
				ZPOS64_T(packed.claimedSize),
				uLong(crc)) == ZIP_OK);
		} else {
			ok = ok && (zipCloseFileInZip(zip) == ZIP_OK);
		}
	}
	// zipClose stands first so that it runs even after a failure; it writes the directory and
	// releases the handle.
	return (zipClose(zip, nullptr) == ZIP_OK) && ok;
}

} // namespace

bool WriteZip(const QString &path, const ZipParts &parts) {
	// An empty special name matches no named part, so the null pack is not called.
	return WriteParts(path, parts, QString(), nullptr);
}

bool WriteZipWithCutPart(
		const QString &path,
		const ZipParts &parts,
		const QString &cut) {
	return WriteParts(path, parts, cut, [](const QByteArray &data) {
		const auto packed = Deflate(data);
		// If 1000 bytes pack to 100, only 50 are written while the entry claims 1000.
		return Packed{ packed.left(packed.size() / 2), data.size() };
	});
}

bool WriteZipClaimingSize(
		const QString &path,
		const ZipParts &parts,
		const QString &name,
		qint64 size) {
	return WriteParts(path, parts, name, [&](const QByteArray &data) {
		// The packed data stays whole and its checksum true; only the declared size differs.
		return Packed{ Deflate(data), size };
	});
}

bool WriteZipRepeating(
		const QString &path,
		const ZipParts &parts,
		const QString &name,
		const QByteArray &repeated,
		qint64 count) {
	const auto zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
	if (!zip) {
		return false;
	}
	const auto write = [&](const QByteArray &bytes) {
		return zipWriteInFileInZip(
			zip,
			bytes.constData(),
			unsigned(bytes.size())) == ZIP_OK;
	};
	// Whole copies of `repeated` in about a mebibyte at a time.
	const auto perChunk = std::max(qint64(1), (1 << 20) / qint64(repeated.size()));
	// A 1000-byte `repeated` gives 1048 copies a chunk, and one over a mebibyte gives one.
	// `repeated` must not be empty, as its size is a divisor.
	const auto chunk = repeated.repeated(int(perChunk));
	auto ok = true;
	for (const auto &[partName, data] : parts) {
		ok = ok && OpenPart(zip, partName, false);
		// Only the first marker is replaced; a named part without one is written unchanged.
		const auto at = data.indexOf("%%");
		if (partName != name || at < 0) {
			ok = ok && write(data);
		} else {
			ok = ok && write(data.left(at));
			// With 1048 copies a chunk, a count of 2500 writes two chunks and then 404 copies. A
			// count of zero just drops the marker.
			for (auto left = count; ok && left > 0; left -= perChunk) {
				ok = (left >= perChunk)
					? write(chunk)
					: write(repeated.repeated(int(left)));
			}
			ok = ok && write(data.mid(at + 2));
		}
		ok = ok && (zipCloseFileInZip(zip) == ZIP_OK);
	}
	return (zipClose(zip, nullptr) == ZIP_OK) && ok;
}

ZipParts WorkbookParts(
		const QByteArray &sheetData,
		const QByteArray &sharedStrings,
		const QByteArray &styles,
		const QByteArray &workbookProperties) {
	const auto main = QByteArray(
		"http://schemas.openxmlformats.org/spreadsheetml/2006/main");
	const auto relations = QByteArray(
		"http://schemas.openxmlformats.org/officeDocument/2006/relationships");
	const auto package = QByteArray(
		"http://schemas.openxmlformats.org/package/2006/relationships");
	// The fragments are inserted unescaped, so they must already be valid XML. The rId1 in the
	// workbook has to match the Id in its own relationships part, which leads to the sheet.
	auto result = ZipParts{
		{ "[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns="
			"\"http://schemas.openxmlformats.org/package/2006/content-types\"/>" },
		{ "_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\""
			+ package + "\"><Relationship Id=\"rId1\" Type=\"" + relations
			+ "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>" },
		{ "xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\""
			+ main + "\" xmlns:r=\"" + relations + "\">"
			+ workbookProperties
			+ "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
			"</sheets></workbook>" },
		{ "xl/_rels/workbook.xml.rels", "<?xml version=\"1.0\"?><Relationships"
			" xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\""
			+ relations + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
			"</Relationships>" },
		{ "xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet"
			" xmlns=\"" + main + "\"><sheetData>" + sheetData
			+ "</sheetData></worksheet>" },
	};
	if (!sharedStrings.isEmpty()) {
		result.push_back({ "xl/sharedStrings.xml", "<?xml version=\"1.0\"?>"
			"<sst xmlns=\"" + main + "\">" + sharedStrings + "</sst>" });
	}
	if (!styles.isEmpty()) {
		result.push_back({ "xl/styles.xml", "<?xml version=\"1.0\"?>"
			"<styleSheet xmlns=\"" + main + "\">" + styles + "</styleSheet>" });
	}
	return result;
}

} // namespace Tests
