// The Excel file manager's transfers against the tests' fake server on
// 127.0.0.1, which answers from a thread of its own: a 5 MiB workbook
// uploaded to the object storage and registered, and a row's 5 MiB
// download into the Excel folder. Besides the time until each finishes,
// longest_stall_ms is the longest time the main thread went without
// running a 5 ms timer: the upload runs on the main thread.
#include "Data/data_excel_network.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Dialog/excel_import_list.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "styles/style_Dialog.h"
#include "support/bench_program.h"
#include "support/bench_stall.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/storage_client.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <memory>

namespace {

using Dialog::ExcelImportList;

// 5,242,879 bytes, one less than 5 MiB. The workbook on disk and the body of the download both
// have this size.
constexpr auto kBytes = 5 * 1024 * 1024 - 1;
constexpr auto kDownload = "/files/cloud.xlsx";

// Benchmark functions receive nothing but their state, so main fills these three before it calls
// Bench::Run.
QString Workbook;
QString DownloadUrl;
QPointer<ExcelImportList> Popup;

// Runs the event loop until a callback sets the flag. The flag is a plain bool, so the callback
// must run on this thread, and it must come on failure too, as there is no time limit. The 100
// microsecond sleep keeps the loop from taking a whole core and is short beside the 5 ms timer of
// the stall meter.
void SpinUntilDone(const bool &done) {
	while (!done) {
		QCoreApplication::processEvents();
		QThread::usleep(100);
	}
}

void Upload5MiB(benchmark::State &state) {
	auto longest = qint64();
	auto failed = false;
	for (auto _ : state) {
		// The callback refers to this round's local flag. That holds because the round does not go
		// on until the callback has set it.
		auto done = false;
		auto stalls = Bench::StallMeter();
		stalls.start();
		Popup->uploadExcelFile(Workbook, "upload.xlsx", [&](
				bool ok,
				const QString &) {
			// One failed round marks the whole benchmark as failed; a later success does not clear
			// it.
			failed = failed || !ok;
			done = true;
		}, nullptr);
		SpinUntilDone(done);
		// The counter is the worst stall of all rounds, not a mean.
		longest = std::max(longest, stalls.stop());
	}
	if (failed) {
		state.SkipWithError("the upload failed");
	}
	state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(Upload5MiB)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

void RowDownload5MiB(benchmark::State &state) {
	const auto folder = DataImport().excelFolder;
	auto longest = qint64();
	auto failed = false;
	auto index = 0;
	for (auto _ : state) {
		// A new name for each round, download1.xlsx and so on, so no transfer meets a file left by
		// the one before.
		const auto target = QDir(folder).filePath(
			QString("download%1.xlsx").arg(++index));
		auto done = false;
		auto stalls = Bench::StallMeter();
		stalls.start();
		Popup->downloadExcelFile(
			DownloadUrl,
			target,
			7,
			"cloud.xlsx",
			[&](bool ok, const QString &, int) {
				failed = failed || !ok;
				done = true;
			},
			nullptr,
			nullptr);
		SpinUntilDone(done);
		longest = std::max(longest, stalls.stop());
		// Deleting the file is not part of a download, so the clock stands still for it.
		state.PauseTiming();
		QFile::remove(target);
		state.ResumeTiming();
	}
	if (failed) {
		state.SkipWithError("the download failed");
	}
	state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(RowDownload5MiB)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	Workbook = folder.filePath("upload.xlsx");
	{
		// The inner block closes the file, which flushes it, before anything reads the workbook. A
		// short write ends the program, since the upload would then be of another size.
		auto file = QFile(Workbook);
		if (!file.open(QIODevice::WriteOnly)
			|| file.write(QByteArray(kBytes, 'x')) != kBytes) {
			return 1;
		}
	}
	// Declared outside the setup lambda, so the storage service lives on after the lambda returns
	// and can be released at the end of main.
	auto storage = std::unique_ptr<Tests::FakeStorageService>();
	auto server = Tests::FakeHttpServerThread([&](Tests::FakeHttpServer &s) {
		s.useAsBaseUrl("/api");
		storage = std::make_unique<Tests::FakeStorageService>(s);
		s.route(kDownload, Tests::FakeResponse::Ok(QByteArray(kBytes, 'x')));
		// The list route answers with no rows, so the popup has no stored files to show.
		s.route("/userExcelFile/list", Tests::FakeResponse::Reply(
			json11::Json::object{ { "rows", json11::Json::array() } }));
		s.route("/userExcelFile/add", Tests::FakeResponse::Reply(
			json11::Json::object{
				{ "fileId", 8 },
				{ "fileName", "upload.xlsx" },
				{ "fileOriginalName", "upload.xlsx" },
				{ "fileUrl", "https://files.tavrio.test/x" },
			}));
	});
	// The full address can be asked for only now that the server exists.
	DownloadUrl = server.url(kDownload);
	auto program = Bench::Program();
	if (!program.run() || !Tests::UseStorageClient()) {
		return 1;
	}
	QDir().mkpath(DataImport().excelFolder);
	// A made-up user and token are put into the session before the popup is created and any
	// transfer starts.
	auto info = Data::Login::UserInfo();
	info.userId = 42;
	Data::Login::getInstance()->setUserInfo(info);
	Data::Login::getInstance()->setToken("token");
	const auto main = Core::App().mainWidget();
	main->window()->show();
	Popup = new ExcelImportList(
		main,
		true,
		nullptr,
		ExcelImportList::Callback(),
		QString(),
		true,
		QPoint(),
		st::excelImport);
	// The result is kept, not returned at once, because the popup and the storage service have to
	// be released first.
	const auto result = Bench::Run(argc, argv);
	// If the popup was already destroyed elsewhere, QPointer gives null and the delete does
	// nothing.
	delete Popup.data();
	// The service was built on the server object, so it is released through with() while that
	// server still exists.
	server.with([&](Tests::FakeHttpServer &) { storage = nullptr; });
	return result;
}
