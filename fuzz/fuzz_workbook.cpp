/*
 * Has the program write a small workbook, splits that file into named zip parts, and packs such
 * parts into a new zip without compression. The bytes and the parts are each made on first use and
 * kept until the process ends, the parts being taken from the same bytes. Both pass through files
 * in the folder that Fuzz::Start prepares, so it has to run first.
 */
#include "fuzz_workbook.h"

#include "Data/data_excel_document.h"
#include "fuzz_support.h"

#include <QtCore/QFile>

#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {
namespace {

[[noreturn]] void Fail(const char *what, const QString &path) {
	std::fprintf(
		stderr,
		"fuzz workbook: %s '%s'\n",
		what,
		path.toLocal8Bit().constData());
	std::abort();
}

QByteArray WriteWorkbook() {
	const auto path = Folder() + "written.xlsx";
	auto sheet = Data::DataSheet();
	sheet.name = "Products";
	sheet.rows = {
		{ "Name", "Count", "Date", "Price" },
		{ "Apple", "12", "2024/03/01", "1.25" },
		{ QString::fromUtf8("Äpfel 🍎"), "-3", "", "1e3" },
	};
	auto document = Data::DataExcelDocument(
		path,
		true,
		Core::Settings::Language::English);
	document.createExcelFile({ &sheet });
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		Fail("the writer made no", path);
	}
	return file.readAll();
}

ZipParts ReadParts(const QByteArray &bytes) {
	const auto path = Folder() + "parts.xlsx";
	WriteFile(path, bytes);
	const auto zip = unzOpen64(QFile::encodeName(path).constData());
	if (!zip) {
		Fail("could not open", path);
	}
	auto result = ZipParts();
	for (auto status = unzGoToFirstFile(zip);
			status == UNZ_OK;
			status = unzGoToNextFile(zip)) {
		// One byte is held back from minizip, so a name that fills the buffer still ends in a
		// zero.
		char name[512] = { 0 };
		if (unzGetCurrentFileInfo64(
				zip,
				nullptr,
				name,
				sizeof(name) - 1,
				nullptr,
				0,
				nullptr,
				0) != UNZ_OK
			|| unzOpenCurrentFile(zip) != UNZ_OK) {
			Fail("a broken part in", path);
		}
		auto data = QByteArray();
		char buffer[4096];
		auto read = 0;
		while ((read = unzReadCurrentFile(zip, buffer, sizeof(buffer))) > 0) {
			data.append(buffer, read);
		}
		unzCloseCurrentFile(zip);
		result.emplace_back(QByteArray(name), data);
	}
	unzClose(zip);
	if (result.empty()) {
		Fail("no parts in", path);
	}
	return result;
}

} // namespace

const QByteArray &WrittenWorkbook() {
	static const auto result = WriteWorkbook();
	return result;
}

const ZipParts &WrittenWorkbookParts() {
	static const auto result = ReadParts(WrittenWorkbook());
	return result;
}

void WriteStoredZip(const QString &path, const ZipParts &parts) {
	const auto zip = zipOpen64(
		QFile::encodeName(path).constData(),
		APPEND_STATUS_CREATE);
	if (!zip) {
		Fail("could not create", path);
	}
	auto ok = true;
	for (const auto &[name, data] : parts) {
		// After the first failure ok stays false and the later parts are skipped, but the zip is
		// still closed below. Method and level 0 store the bytes unpacked; the final 1 asks for
		// zip64 fields.
		ok = ok
			&& (zipOpenNewFileInZip64(
				zip,
				name.constData(),
				nullptr,
				nullptr,
				0,
				nullptr,
				0,
				nullptr,
				0,
				0,
				1) == ZIP_OK)
			&& (zipWriteInFileInZip(
				zip,
				data.constData(),
				unsigned(data.size())) == ZIP_OK)
			&& (zipCloseFileInZip(zip) == ZIP_OK);
	}
	if ((zipClose(zip, nullptr) != ZIP_OK) || !ok) {
		Fail("could not write", path);
	}
}

} // namespace Fuzz
