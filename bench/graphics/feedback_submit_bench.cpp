// Submitting the feedback page of the running application with three
// 2 MB pictures while the storage of the tests' fake server on 127.0.0.1
// answers as slowly as a 1 MB/s link: the longest time the main thread
// went without running a 5 ms timer (longest_stall_ms), which stays short
// since the uploads run on a worker.
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home/feedback.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "support/bench_program.h"
#include "support/bench_stall.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/storage_client.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace {

constexpr auto kBytesPerSecond = 1024 * 1024;
// The least size main accepts for a picture. At kBytesPerSecond such a picture needs about two
// seconds, far longer than the 5 ms timer's period.
constexpr auto kPictureBytes = 2 * 1024 * 1024;

// Points at an object on main's stack, set before the benchmarks run and valid only while main
// does.
Tests::FakeStorageService *Service = nullptr;
// Filled in main before the run. It is a global because the file chooser's replacement captures
// nothing.
QStringList Pictures;

// Noise does not compress: 840 x 840 pixels make a PNG of just over 2 MB.
[[nodiscard]] QString WritePicture(const QString &folder, int index) {
	// Three colour bytes a pixel give 840 * 840 * 3 = 2,116,800 bytes, 19,648 above kPictureBytes.
	// A smaller side could fail the size check in main.
	auto image = QImage(840, 840, QImage::Format_RGB32);
	// A seed of its own for each index makes the pictures differ from one another, yet the same in
	// every run.
	auto random = QRandomGenerator(quint32(index + 1));
	for (auto y = 0; y != image.height(); ++y) {
		const auto line = reinterpret_cast<quint32*>(image.scanLine(y));
		for (auto x = 0; x != image.width(); ++x) {
			// Format_RGB32 expects the top byte to be 0xFF, so the random one is overwritten:
			// 0x12345678 becomes 0xFF345678.
			line[x] = random.generate() | 0xFF000000U;
		}
	}
	const auto path = QDir(folder).filePath(
		QString("picture%1.png").arg(index));
	return image.save(path) ? path : QString();
}

void Submit(benchmark::State &state) {
	const auto home = Core::App().mainWidget()->homePage();
	home->showFeedback();
	const auto page = home->rightView().feedback();
	auto longest = qint64();
	auto stored = 0;
	for (auto _ : state) {
		state.PauseTiming();
		page->messageEdit()->setPlainText("Labels print faint");
		page->contactEdit()->setText("ada@tavrio.test");
		// Opens no dialog: the chooser set in main hands over all three paths at once.
		page->addSelectedImage();
		if (page->imageViews().size() != 3) {
			state.SkipWithError("the pictures did not load");
			break;
		}
		// The service's count runs on through all iterations, so each one adds only its
		// difference.
		const auto before = Service->accepted();
		auto stalls = Bench::StallMeter();
		state.ResumeTiming();
		stalls.start();
		page->submit();
		const auto gap = stalls.stop();
		state.PauseTiming();
		longest = std::max(longest, gap);
		stored += Service->accepted() - before;
		// Otherwise the next iteration would start with three pictures and fail the check for
		// exactly three.
		page->removeAllImages();
		// processEvents called outside a running event loop does not carry out deleteLater, so
		// those deletions are sent by hand, untimed.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	state.counters["longest_stall_ms"] = double(longest);
	// Divided by the iterations: nine pictures stored in three submits are reported as 3.
	state.counters["pictures_stored"] = benchmark::Counter(
		double(stored),
		benchmark::Counter::kAvgIterations);
}
BENCHMARK(Submit)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(3);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	for (auto i = 0; i != 3; ++i) {
		const auto path = WritePicture(folder.path(), i);
		if (path.isEmpty() || QFileInfo(path).size() < kPictureBytes) {
			return 1;
		}
		Pictures.push_back(path);
	}
	Graphics::SetImageFilesChooserForTests([](
			QWidget*,
			const QString &,
			const QString &,
			const QString &) {
		return Pictures;
	});
	// Declared before the storage and the program, so it is destroyed after both.
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	server.route(
		"/feedback/v2/addFeedback",
		Tests::FakeResponse::Code(200));
	auto storage = Tests::FakeStorageService(server);
	storage.throttle(kBytesPerSecond);
	Service = &storage;
	auto program = Bench::Program();
	if (!program.run() || !Tests::UseStorageClient()) {
		return 1;
	}
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
