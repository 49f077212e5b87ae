// What a template brings in before it opens. DownFont200TextsOneFont: the
// font pass over a document of 200 text elements that all name one font
// downloaded earlier; "registrations" counts the application fonts the
// process registered (the first pass registers the file, later ones must
// not), "requests" the font requests that reached the server.
// CloudOpen5MiBWorkbook: a cloud template bound to a 5 MiB workbook that this user has no copy
// of, from the request to the new tab; "longest_stall_ms" is the longest
// time the main thread served no timer meanwhile.
#include "Data/data_excel_document.h"
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Util/template_util.h"
#include "application/application.h"
#include "core/settings.h"
#include "support/bench_program.h"
#include "support/fake_http_server.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using json11::Json;

constexpr auto kFontId = 5;
constexpr auto kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr auto kSpareFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
constexpr auto kStockId = "BENCH-5030";
constexpr auto kWorkbookBytes = 5 * 1024 * 1024;

QTemporaryDir *Folder = nullptr;
Tests::FakeHttpServerThread *Server = nullptr;
std::atomic<int> Requests = 0;

[[nodiscard]] Json Text(int index, const QString &url) {
	return Json::object{
		{ "type", 4 },
		{ "data", "Bench " + std::to_string(index) },
		{ "x", 10 },
		{ "y", 10 + index },
		{ "width", 100 },
		{ "height", 20 },
		{ "textAttribution", Json::object{
			{ "fontId", kFontId },
			{ "fontName", "Bench Sans" },
			{ "fontUrl", url.toStdString() },
		} },
	};
}

[[nodiscard]] Json::object Document(Json::array layers) {
	return Json::object{
		{ "editorType", 0 },
		{ "direct", 0 },
		{ "width", 50 },
		{ "height", 30 },
		{ "version", 1000 },
		{ "layers", std::move(layers) },
		{ "size", Json::object{
			{ "labelId", kStockId },
			{ "labelName", "Bench 50x30" },
			{ "isCustom", false },
			{ "direction", 0 },
			{ "width", 50 },
			{ "height", 30 },
		} },
	};
}

// Application font ids count up with every registration: the spare
// fonts added here and those the program added.
int StartFontId = 0;
int SpareFonts = 0;

[[nodiscard]] int NextFontId() {
	++SpareFonts;
	return QFontDatabase::addApplicationFont(kSpareFont);
}

// What the program registered since the start of the run.
[[nodiscard]] int ProgramRegistrations() {
	const auto now = NextFontId();
	return now - StartFontId - (SpareFonts - 1);
}

void DownFont200TextsOneFont(benchmark::State &state) {
	auto layers = Json::array();
	const auto url = Server->url("/fonts/bench.ttf");
	for (auto i = 0; i != 200; ++i) {
		layers.push_back(Text(i, url));
	}
	const auto text = QString::fromStdString(Json(Document(layers)).dump());
	const auto requests = Requests.load();
	for (auto _ : state) {
		TemplateUtil().downFont(text);
	}
	// In the whole process, over every run of this benchmark.
	state.counters["registrations"] = ProgramRegistrations();
	state.counters["requests"] = Requests.load() - requests;
}
BENCHMARK(DownFont200TextsOneFont)->Unit(benchmark::kMillisecond);

// A workbook of random texts just below the largest one the editor binds
// (5 MiB): random texts pack to about their size.
[[nodiscard]] QByteArray Workbook() {
	constexpr auto kRound = 4000;
	auto sheet = Data::DataSheet();
	auto random = QRandomGenerator(42);
	sheet.rows.push_back({ "Code", "Name", "Note" });
	const auto path = Folder->filePath("bench.xlsx");
	const auto write = [&] {
		Data::DataExcelDocument(
			path,
			true,
			Core::Settings::Language::English).createExcelFile({ &sheet });
		return QFileInfo(path).size();
	};
	for (auto round = 0; round != 100; ++round) {
		for (auto i = 0; i != kRound; ++i) {
			auto row = std::vector<QString>();
			for (auto column = 0; column != 3; ++column) {
				row.push_back(QString::number(random.generate64(), 36)
					+ QString::number(random.generate64(), 36));
			}
			sheet.rows.push_back(std::move(row));
		}
		const auto size = write();
		if (size >= kWorkbookBytes) {
			sheet.rows.resize(sheet.rows.size() - kRound);
			write();
			break;
		} else if (size > kWorkbookBytes - 300 * 1024) {
			break;
		}
	}
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CloudOpen5MiBWorkbook(benchmark::State &state) {
	const auto bytes = Workbook();
	const auto address = Server->url("/oss/business/app/excel/bench.xlsx");
	Server->with([&](Tests::FakeHttpServer &server) {
		server.route(
			"/oss/business/app/excel/bench.xlsx",
			Tests::FakeResponse::Ok(bytes));
		auto document = Document({});
		document["excelPath"] = address.toStdString();
		document["excelFirstRowAsHeader"] = true;
		document["excelSelectedSheet"] = 0;
		document["excelSelectedColumns"] = Json::array{ 0 };
		document["excelSelectedSheetColTypes"] = "[[{\"4\":0}]]";
		server.route("/savedTemplate/getTemplateById", Tests::FakeResponse::Reply(
			Json::object{
				{ "templateId", 77 },
				{ "templateName", "Bench cloud" },
				{ "json", QByteArray::fromStdString(Json(document).dump())
					.toBase64().toStdString() },
				{ "labelList", Json::array{ Json::object{
					{ "labelId", 5030 },
					{ "labelType", 2 },
					{ "width", "50" },
					{ "height", "30" },
					{ "labelName", "Bench 50x30" },
				} } },
				{ "excelFile", Json::object{
					{ "fileId", 9 },
					{ "fileUrl", address.toStdString() },
					{ "fileOriginalName", "bench.xlsx" },
				} },
			}));
	});
	const auto tabs = Core::App().mainWidget()->tabWidget();
	const auto excel = Core::App().settings().excelFolder.current();
	auto longest = 0.;
	auto timer = QTimer();
	auto tick = QElapsedTimer();
	auto measuring = false;
	QObject::connect(&timer, &QTimer::timeout, [&] {
		if (measuring) {
			longest = std::max(longest, tick.nsecsElapsed() / 1e6);
		}
		tick.start();
	});
	timer.start(1);
	for (auto _ : state) {
		state.PauseTiming();
		while (tabs->count()) {
			tabs->removeTab(tabs->count() - 1);
		}
		(void)Database::Database::instance().handle().deleteObjects(
			"excelRecord");
		QDir(excel).removeRecursively();
		QDir().mkpath(excel);
		QCoreApplication::processEvents();
		const auto before = tabs->count();
		tick.start();
		measuring = true;
		state.ResumeTiming();
		TemplateUtil().openFromCloud(77, 0, QString(), QString());
		state.PauseTiming();
		measuring = false;
		longest = std::max(longest, tick.nsecsElapsed() / 1e6);
		if (tabs->count() != before + 1) {
			state.SkipWithError("no tab opened");
			break;
		} else if (!tabs->currentView()->labelScene()->excelDocument()) {
			state.SkipWithError("the workbook is not bound");
			break;
		}
		state.ResumeTiming();
	}
	state.counters["longest_stall_ms"] = longest;
	state.counters["workbook_MiB"] = bytes.size() / (1024. * 1024.);
}
BENCHMARK(CloudOpen5MiBWorkbook)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Folder = &folder;
	Bench::UseWorkingFolder(folder.path());

	auto server = Tests::FakeHttpServerThread([](Tests::FakeHttpServer &s) {
		s.useAsBaseUrl("/api");
		s.routePrefix("/", [](const Tests::FakeRequest &request) {
			// The font pass asks the catalogue and fetches files there.
			if (request.path.startsWith("/font")
				|| request.path.startsWith("/api/font")) {
				++Requests;
			}
			return (request.path == "/label/getPreciseLabel")
				? Tests::FakeResponse::Code(500)
				: Tests::FakeResponse::Code(404);
		});
	});
	Server = &server;

	auto program = Bench::Program();
	std::thread([] { (void)Database::Database::instance(); }).join();
	auto stock = Core::Label();
	stock.labelId = kStockId;
	stock.labelName = "Bench 50x30";
	stock.width = 50.f;
	stock.height = 30.f;
	Global::insertOrReplaceLabel(stock);
	const auto started = program.run();

	// The font was downloaded by an earlier run.
	const auto fonts = Core::App().settings().fontFolder.current();
	QDir().mkpath(fonts);
	QFile::copy(kFontFile, fonts + "bench.ttf");
	auto row = Database::Dao::RemoteFont();
	row.fontID = kFontId;
	row.fontName = "Bench Sans";
	row.fontSavedName = "bench.ttf";
	row.fontDatabaseName = "DejaVu Sans";
	(void)Database::Database::instance().handle().insertOrReplaceObject(
		"remote_font",
		row);

	auto info = Data::Login::UserInfo();
	info.userId = 42;
	Data::Login::getInstance()->setUserInfo(info);
	Data::Login::getInstance()->setToken("token");
	if (!started) {
		return 1;
	}
	StartFontId = NextFontId();
	return Bench::Run(argc, argv);
}
