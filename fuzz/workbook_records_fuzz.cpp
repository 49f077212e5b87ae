// The records of the user's workbooks. The first byte picks the reader:
// the import history file as the import dialogs read it at start (the
// whole file, or the history text the program writes there), to which an
// entry is then added and read back; or a reply of the cloud workbook
// list or of a workbook's registration, sent by the fake server on
// 127.0.0.1, whose records name the copies that are fetched.
#include "fuzz_server.h"
#include "fuzz_support.h"

#include "Data/data_excel_network.h"
#include "Data/data_import.h"
#include "Database/global.h"
#include "Storage/storage.h"
#include "core/core_settings.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

using Data::DataExcelNetwork;
using Data::ExcelFileParamsPtr;

enum Layer {
	kHistoryFile,
	kHistoryText,
	kFileList,
	kUpload,
	kLayers,
};

void ReadHistory(const QByteArray &file) {
	const auto path = DataImport().historyFile;
	Fuzz::WriteFile(path, file);
	auto history = DataImport();
	const auto entries = history.historyArray.size();
	const auto listed = history.initHistoryFileList();
	(void)history.getLastHistoryFileName();
	for (const auto &entry : listed) {
		(void)history.readExcelRealName(entry.section('|', 0, 0));
	}
	const auto name = history.renameHistoryFileName("book.xlsx");
	auto shown = QString();
	history.addHistoryFile(
		"book.xlsx",
		history.excelFolder + "/copy.xlsx",
		[&](const QString &displayName) { shown = displayName; },
		true);
	// What was there stays, with the new entry after it.
	const auto again = DataImport();
	if (shown != name || again.historyArray.size() != entries + 1) {
		std::fprintf(
			stderr,
			"history of %d entries read back with %d\n",
			int(entries),
			int(again.historyArray.size()));
		std::abort();
	}
}

void UseRecord(const ExcelFileParamsPtr &file) {
	if (file) {
		(void)DataExcelNetwork::ObjectKey(file->fileUrl);
		(void)file->fileOriginalName.size();
	}
}

void AskServer(const QByteArray &reply, Layer layer) {
	(void)Fuzz::Server();
	// The input's bytes live only during the call.
	Fuzz::ServerReply() = QByteArray(reply.constData(), reply.size());
	const auto network = DataExcelNetwork::instance();
	if (layer == kFileList) {
		network->requestExcelFileList("fuzz-token", [](
				bool,
				std::vector<ExcelFileParamsPtr> files) {
			for (const auto &file : files) {
				UseRecord(file);
			}
		}, 1, network->maxFileCount, QString(), true);
	} else {
		(void)network->requestUploadFile("fuzz-token", [](
				bool,
				ExcelFileParamsPtr file) {
			UseRecord(file);
		}, "book.xlsx", "https://h/business/app/book.xlsx", "0", true);
	}
	Fuzz::EndRequests();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	// The registration's address is the server manager's, which follows
	// the application's settings.
	static const auto settings = [] {
		const auto result = new Core::Settings();
		result->fontFolder = Fuzz::Folder() + "fonts/";
		Global::SetApplicationSettings(result);
		return result;
	}();
	(void)settings;
	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	switch (input.layer) {
	case kHistoryFile: ReadHistory(input.rest); break;
	case kHistoryText: ReadHistory(Storage::Storage::templateBytes(
		QString::fromUtf8(input.rest))); break;
	case kFileList:
	case kUpload: AskServer(input.rest, Layer(input.layer)); break;
	}
	return 0;
}
