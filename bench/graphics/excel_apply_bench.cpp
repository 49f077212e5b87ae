// Binding a sheet of 100 columns to a label: the synchronous apply of a
// text and a barcode per column, and the asynchronous load of 100 texts,
// whose longest event-loop turn is what the user feels.
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "application/application.h"
#include "application/launcher.h"
#include "core/settings.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
// Reading a cloud-bound document.
#include "Data/data_login.h"
#include "support/fake_http_server.h"
#include "support/shared_database.h"
#include "support/scene_inner.h"
#include "Database/sql_layer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

using Graphics::Scene;
using Kind = Core::GraphicsType;
constexpr auto kColumns = 100;
constexpr auto kRows = 1000;

// The main thread's processor time: on a loaded machine a turn's wall
// time is mostly other processes'.
[[nodiscard]] double ThreadCpuMs() {
	// The clock counts only the calling thread's processor time, so both readings of a pair must
	// be taken on the same thread and only their difference means something. 2 s and 500,000,000
	// ns become 2000 + 500 = 2500 ms.
	auto now = timespec();
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
	return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Made at the first call and kept until the program ends, when the folder goes with its files. The
// workbook and the working folder set in main both lie in it.
[[nodiscard]] QTemporaryDir &Folder() {
	static auto result = QTemporaryDir();
	return result;
}

// The sheet is written once, by whichever benchmark asks first, and later calls return the same
// path. A benchmark must therefore leave the file unchanged.
[[nodiscard]] QString Workbook() {
	static const auto result = [] {
		auto sheet = Data::DataSheet();
		// One row more than kRows: row 0 holds the titles ("Title 0") and rows 1 to 1000 the
		// values, so row 1, column 0 reads "R1C0".
		sheet.rows.resize(kRows + 1);
		for (auto row = 0; row != kRows + 1; ++row) {
			for (auto column = 0; column != kColumns; ++column) {
				sheet.rows[row].push_back(row
					? QString("R%1C%2").arg(row).arg(column)
					: QString("Title %1").arg(column));
			}
		}
		const auto path = Folder().filePath("wide.xlsx");
		Data::DataExcelDocument(
			path,
			true,
			Core::Settings::Language::English).createExcelFile({ &sheet });
		return path;
	}();
	return result;
}

// Selects every column and the rows 1 to kRows, leaving out the title row 0. Each column asks for
// one text, and with `barcodes` for a second element beside it, so 100 columns stand for 100 or
// 200 elements.
[[nodiscard]] std::shared_ptr<Data::DataExcelSelected> Selection(
		bool barcodes) {
	auto result = std::make_shared<Data::DataExcelSelected>();
	for (auto row = 1; row <= kRows; ++row) {
		result->selectedRows.insert(row);
	}
	for (auto column = 0; column != kColumns; ++column) {
		auto types = Scene::ColumnTypes();
		types.push_back({ { Kind::Text, 0 } });
		if (barcodes) {
			types.push_back({ { Kind(9), 0 } });
		}
		result->sheetColTypes.push_back(types);
		result->setColSelected(column);
	}
	return result;
}

[[nodiscard]] std::shared_ptr<Graphics::Template> Stock() {
	auto label = Core::Label();
	label.width = 100.f;
	label.height = 60.f;
	return std::make_shared<Graphics::Template>(
		"bench",
		label,
		Graphics::Direction::Normal);
}

// Names a size object but no elements, so a scene set up from it starts without any of a
// document's own.
[[nodiscard]] json11::Json Document() {
	return json11::Json::object{ { "size", json11::Json::object{} } };
}

void SynchronousApply100Columns2Kinds(benchmark::State &state) {
	// Opened once, outside the loop, so the time of opening the workbook is in no iteration.
	const auto document = std::make_shared<Data::DataExcelDocument>(
		Workbook(),
		false,
		Core::Settings::Language::English);
	const auto selected = Selection(true);
	// Each iteration binds into a new scene, since elements left from the last one would add to
	// the count. Building and destroying the scene happen while the timer is paused.
	for (auto _ : state) {
		state.PauseTiming();
		auto scene = std::make_unique<Scene>(Stock(), nullptr);
		scene->init(Document(), 1.f, 0);
		state.ResumeTiming();
		// The scene gets a copy, so the one selection made above serves every iteration. The
		// copying itself is inside the timed span.
		scene->bindExcelText(document, selected->copy());
		state.PauseTiming();
		if (scene->excelItems().size() != 2 * kColumns) {
			state.SkipWithError("not every element was made");
		}
		scene = nullptr;
		state.ResumeTiming();
	}
}
BENCHMARK(SynchronousApply100Columns2Kinds)
	->Unit(benchmark::kMillisecond)
	->Iterations(5);

void AsynchronousLoad100Texts(benchmark::State &state) {
	const auto document = std::make_shared<Data::DataExcelDocument>(
		Workbook(),
		false,
		Core::Settings::Language::English);
	const auto selected = Selection(false);
	// The maximum over all turns of all iterations, not a mean: one slow turn in five loads
	// decides the counter.
	auto longest = 0.;
	for (auto _ : state) {
		// Here the scene's construction and init are timed with the load, unlike in the
		// synchronous benchmark.
		auto scene = std::make_unique<Scene>(Stock(), nullptr);
		scene->init(Document(), 1.f, 0);
		// The callback holds this flag by reference, so the iteration must not leave its scope
		// before the callback has run; the loop below waits for that.
		auto done = false;
		scene->initExcelTextAsync(
			document,
			selected->copy(),
			[&] { done = true; },
			-1);
		auto turn = QElapsedTimer();
		while (!done) {
			// Restarted for every turn, so the pause at the end of the loop body never counts as
			// part of a turn, though it does count in the iteration's time.
			turn.start();
			QCoreApplication::processEvents();
			longest = std::max(longest, turn.nsecsElapsed() / 1e6);
			// While the scene still lists load watchers, the short sleep leaves the processor to
			// the workers. Once the list is empty the loop goes from turn to turn without a pause.
			if (!Tests::SceneInner(*scene).excelLoadWatchers().isEmpty()) {
				QThread::usleep(100);
			}
		}
		state.PauseTiming();
		scene = nullptr;
		state.ResumeTiming();
	}
	state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(AsynchronousLoad100Texts)
	->Unit(benchmark::kMillisecond)
	->Iterations(5);

// Reading a document bound to a cloud workbook: the list and the download
// run beside the event loop, whose longest turn (the call included) is
// what the user feels. The server answers from its own thread, so only
// the client's share is measured.
void CloudWorkbookListAndDownload5MiB(benchmark::State &state) {
	const auto url = QString("/files/cloud.xlsx");
	auto server = Tests::FakeHttpServerThread([&](Tests::FakeHttpServer &s) {
		s.useAsBaseUrl("/api");
		// The body is 5 * 1024 * 1024 - 1 = 5,242,879 bytes of 'x', which is no readable workbook:
		// the fetch is measured, not the parsing.
		s.route(url, Tests::FakeResponse::Ok(
			QByteArray(5 * 1024 * 1024 - 1, 'x')));
	});
	// The list's reply has to carry the file's full address, which only the running server can
	// give, so that route is added in a second step.
	const auto address = server.url(url);
	server.with([&](Tests::FakeHttpServer &s) {
		s.route("/userExcelFile/list", Tests::FakeResponse::Reply(
			json11::Json::object{ { "rows", json11::Json::array{
				json11::Json::object{
					{ "fileId", 7 },
					{ "fileName", "cloud.xlsx" },
					{ "fileOriginalName", "cloud.xlsx" },
					{ "fileUrl", address.toStdString() },
				},
			} } }));
	});
	QDir().mkpath(Graphics::ExcelFolder());
	auto info = Data::Login::UserInfo();
	info.userId = 42;
	Data::Login::getInstance()->setUserInfo(info);
	Data::Login::getInstance()->setToken("token");
	// The window's first requests at start made the network stack ready:
	// its first use is not what is measured.
	const auto fetch = [&](QString &path) {
		auto done = false;
		const auto scene = std::make_unique<Scene>(Stock(), nullptr);
		scene->fetchExcel(address, [&](QString local, QString) {
			path = local;
			done = true;
		});
		// Turns the event loop until the callback has stored the path and set the flag; both are
		// captured by reference and outlive the wait.
		while (!done) {
			QCoreApplication::processEvents();
			QThread::usleep(100);
		}
	};
	auto warm = QString();
	fetch(warm);
	// Without this the copy fetched for warming up would still be on the disk when the first
	// measured fetch starts.
	QFile::remove(warm);
	auto longest = 0.;
	auto longestCpu = 0.;
	auto call = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		// Unrecorded each time: the list is asked, then the file fetched.
		(void)Tests::SharedDatabase().deleteObjects("excelRecord");
		auto scene = std::make_unique<Scene>(Stock(), nullptr);
		auto done = false;
		auto path = QString();
		state.ResumeTiming();
		auto turn = QElapsedTimer();
		turn.start();
		scene->fetchExcel(address, [&](QString local, QString) {
			path = local;
			done = true;
		});
		// The call's own time goes to call_ms alone and is not folded into longest_turn_ms.
		call = std::max(call, turn.nsecsElapsed() / 1e6);
		while (!done) {
			turn.start();
			const auto cpu = ThreadCpuMs();
			QCoreApplication::processEvents();
			const auto ms = turn.nsecsElapsed() / 1e6;
			longest = std::max(longest, ms);
			// The two maxima are kept apart, so the longest turn by the wall clock and the one by
			// processor time may be different turns.
			longestCpu = std::max(longestCpu, ThreadCpuMs() - cpu);
			QThread::usleep(100);
		}
		state.PauseTiming();
		if (path.isEmpty()) {
			state.SkipWithError("the cloud workbook was not fetched");
		}
		QFile::remove(path);
		scene = nullptr;
		state.ResumeTiming();
	}
	state.counters["call_ms"] = call;
	state.counters["longest_turn_ms"] = longest;
	state.counters["longest_turn_cpu_ms"] = longestCpu;
}
BENCHMARK(CloudWorkbookListAndDownload5MiB)
	->Unit(benchmark::kMillisecond)
	->Iterations(5);

} // namespace

int main(int argc, char *argv[]) {
	// Qt chooses its platform plugin while QApplication is constructed, so the variable must be
	// set before.
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	// Workbooks read on a worker take the interface language from the
	// application's settings.
	gWorkingDir = Folder().filePath("work/");
	QDir().mkpath(gWorkingDir);
	// A writable array, since argv holds plain char pointers, and a list of one argument ended by
	// null, as main itself receives it. Both must outlive the launcher.
	char program[] = "bench";
	char *arguments[] = { program, nullptr };
	auto launcher = Core::Launcher(1, arguments);
	auto app = Core::Application(&launcher);
	auto context = Tests::EditorContextForTests();
	auto tab = QGraphicsScene();
	context.setCurrentScene(&tab);
	return Bench::Run(argc, argv);
}
