// Opening a template file of one long text from the main widget of the
// running application: a text as long as a text may be, opened up to the
// new view's first paint, and a 60 MB document of one text of 30 million
// characters (under the file limit), which is refused with its reason.
// Each reports its time and the process's peak resident memory during
// the open. A keystroke into that longest text, edited in place, reports
// its time. A 13 MB document of 50,000 lines is opened the same way, and
// a click on one of its lines after that first paint reports the time up
// to the end of the turn that repaints it.
#include "Database/database.h"
#include "Database/global.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "ui/text/text_util.h"
#include "application/application.h"
#include "support/bench_document.h"
#include "support/bench_label.h"
#include "support/bench_paint.h"
#include "support/bench_program.h"
#include "support/bench_resident.h"
#include "support/fixture_sticker.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr auto kStockId = "BENCH-LONG";
constexpr auto kPaintTimeoutMs = 60000;
// The text of the document the file limit still admits.
constexpr auto kHugeLength = 30'000'000;

QString LimitPath;
QString HugePath;
QString LinesPath;

constexpr auto kLines = 50'000;

[[nodiscard]] Core::Label Stock() {
	auto label = Core::Label();
	label.labelId = kStockId;
	label.labelName = "Bench 100x60";
	label.width = 100.f;
	label.height = 60.f;
	return label;
}

// Words of a paragraph, as a long pasted text has them, every other
// letter of two bytes in UTF-8; its lines are wrapped again as it opens.
[[nodiscard]] QString DocumentText(int length) {
	const auto e = QChar(0xE9);
	const auto word = QString("%1a%1a%1a%1 ").arg(e);
	auto text = QString();
	text.reserve(length + word.size());
	while (text.size() < length) {
		text += word;
	}
	text.truncate(length);
	auto element = Bench::Fixture("text_free.json");
	element["data"] = text.toStdString();
	element.erase("stringList");
	element["isFixedWidth"] = true;
	element["width"] = 600;
	const auto stock = Stock();
	return Bench::DocumentText(
		0,
		kStockId,
		stock.labelName.toStdString(),
		QSizeF(stock.width, stock.height),
		json11::Json::array{ element });
}

// Lines of every pattern and angle spread over the label, none locked.
[[nodiscard]] QString LinesText() {
	auto layers = json11::Json::array();
	layers.reserve(kLines);
	for (auto i = 0; i != kLines; ++i) {
		auto line = Bench::Fixture("line.json");
		line["locked"] = false;
		line["pattern"] = i % 4;
		line["rotationAngle"] = (i * 7) % 360;
		line["width"] = 40 + i % 150;
		line["x"] = 5 + (i * 37) % 300;
		line["y"] = 5 + (i * 23) % 180;
		line["zIndex"] = 2003 + i;
		layers.push_back(std::move(line));
	}
	const auto stock = Stock();
	return Bench::DocumentText(
		0,
		kStockId,
		stock.labelName.toStdString(),
		QSizeF(stock.width, stock.height),
		std::move(layers));
}

[[nodiscard]] Graphics::TabWidget *Tabs() {
	return Core::App().mainWidget()->tabWidget();
}

void CloseAll() {
	const auto tabs = Tabs();
	while (tabs->count()) {
		tabs->removeTab(tabs->count() - 1);
	}
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Opens `path`; true once its view painted, or, for `refused`, once the
// open returned without a tab.
[[nodiscard]] bool Open(const QString &path, bool refused) {
	const auto tabs = Tabs();
	const auto before = tabs->count();
	Core::App().mainWidget()->loadTemplateFromFile(path, -1, QString());
	if (refused) {
		return tabs->count() == before;
	}
	const auto view = tabs->currentView();
	if (tabs->count() != before + 1 || !view) {
		return false;
	}
	auto watcher = Bench::PaintWatcher(view->viewport());
	auto waited = QElapsedTimer();
	waited.start();
	while (!watcher.painted() && waited.elapsed() < kPaintTimeoutMs) {
		QCoreApplication::processEvents(QEventLoop::AllEvents);
	}
	return watcher.painted();
}

void Measure(benchmark::State &state, const QString &path, bool refused) {
	CloseAll();
	auto times = Bench::LabelTimes();
	auto peak = 0.;
	auto before = 0.;
	for (auto _ : state) {
		state.PauseTiming();
		before = Bench::ResidentMegabytes();
		const auto reset = Bench::ResetPeakResident();
		state.ResumeTiming();
		auto done = false;
		times.measure([&] { done = Open(path, refused); });
		state.PauseTiming();
		if (!done) {
			state.SkipWithError(refused
				? "the document was not refused"
				: "the tab did not open or paint");
			break;
		}
		if (reset) {
			peak = std::max(peak, Bench::PeakResidentMegabytes());
		}
		CloseAll();
		state.ResumeTiming();
	}
	times.report(state);
	state.counters["file_MB"] = double(QFileInfo(path).size()) / 1048576.;
	state.counters["rss_before_MB"] = before;
	state.counters["rss_peak_MB"] = peak;
}

void SendMouse(QWidget *viewport, QEvent::Type type, QPoint at) {
	auto event = QMouseEvent(
		type,
		QPointF(at),
		QPointF(viewport->mapToGlobal(at)),
		Qt::LeftButton,
		(type == QEvent::MouseButtonRelease) ? Qt::NoButton : Qt::LeftButton,
		Qt::NoModifier);
	QApplication::sendEvent(viewport, &event);
}

// A character erased and typed again at the end of the text, edited in
// place, up to the end of the event-loop turn that repaints it.
void TypeIntoTheLongestText(benchmark::State &state) {
	CloseAll();
	if (!Open(LimitPath, false)) {
		state.SkipWithError("the tab did not open or paint");
		return;
	}
	const auto view = Tabs()->currentView();
	const auto items = view->scene()->items();
	const auto text = items.isEmpty()
		? nullptr
		: dynamic_cast<Graphics::Item::Text*>(items.back());
	if (!text) {
		state.SkipWithError("no text element");
		return;
	}
	const auto viewport = view->viewport();
	const auto at = view->mapFromScene(
		text->mapToScene(text->paintRect().topLeft() + QPointF(20., 10.)));
	SendMouse(viewport, QEvent::MouseButtonPress, at);
	SendMouse(viewport, QEvent::MouseButtonRelease, at);
	SendMouse(viewport, QEvent::MouseButtonDblClick, at);
	SendMouse(viewport, QEvent::MouseButtonRelease, at);
	QCoreApplication::processEvents(QEventLoop::AllEvents);
	if (!text->isEditStarted()) {
		state.SkipWithError("the text is not edited in place");
		return;
	}
	auto end = QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
	QApplication::sendEvent(viewport, &end);
	QCoreApplication::processEvents(QEventLoop::AllEvents);
	auto times = Bench::LabelTimes();
	auto length = 0;
	for (auto _ : state) {
		times.measure([&] {
			auto back = QKeyEvent(
				QEvent::KeyPress,
				Qt::Key_Backspace,
				Qt::NoModifier);
			QApplication::sendEvent(viewport, &back);
			auto key = QKeyEvent(
				QEvent::KeyPress,
				Qt::Key_A,
				Qt::NoModifier,
				QStringLiteral("a"));
			QApplication::sendEvent(viewport, &key);
			QCoreApplication::processEvents(QEventLoop::AllEvents);
		});
		length = text->text().size();
	}
	times.report(state);
	state.counters["text_length"] = length;
	CloseAll();
}
BENCHMARK(TypeIntoTheLongestText)
	->Iterations(20)
	->Unit(benchmark::kMillisecond);

void OpenTheLongestText(benchmark::State &state) {
	Measure(state, LimitPath, false);
}
BENCHMARK(OpenTheLongestText)->Iterations(5)->Unit(benchmark::kMillisecond);

void RefuseSixtyMegabytesOfText(benchmark::State &state) {
	Measure(state, HugePath, true);
}
BENCHMARK(RefuseSixtyMegabytesOfText)
	->Iterations(3)
	->Unit(benchmark::kMillisecond);

void OpenFiftyThousandLines(benchmark::State &state) {
	Measure(state, LinesPath, false);
}
BENCHMARK(OpenFiftyThousandLines)->Iterations(3)->Unit(benchmark::kMillisecond);

// A click on a line of the open 50,000-line document, which selects it,
// up to the end of the turn that repaints the view.
void ClickALineOfFiftyThousand(benchmark::State &state) {
	CloseAll();
	if (!Open(LinesPath, false)) {
		state.SkipWithError("the tab did not open or paint");
		return;
	}
	const auto view = Tabs()->currentView();
	const auto viewport = view->viewport();
	auto times = Bench::LabelTimes();
	auto selected = 0;
	for (auto _ : state) {
		state.PauseTiming();
		view->scene()->clearSelection();
		QCoreApplication::processEvents(QEventLoop::AllEvents);
		state.ResumeTiming();
		times.measure([&] {
			const auto at = view->mapFromScene(QPointF(160., 100.));
			SendMouse(viewport, QEvent::MouseButtonPress, at);
			SendMouse(viewport, QEvent::MouseButtonRelease, at);
			viewport->repaint();
			QCoreApplication::processEvents(QEventLoop::AllEvents);
		});
		selected = view->scene()->selectedItems().size();
	}
	times.report(state);
	state.counters["selected"] = selected;
	CloseAll();
}
BENCHMARK(ClickALineOfFiftyThousand)
	->Iterations(5)
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	Tests::PlaceFixtureSticker();

	auto program = Bench::Program();
	std::thread([] { (void)Database::Database::instance(); }).join();
	Global::insertOrReplaceLabel(Stock());
	if (!program.run()) {
		return 1;
	}
	LimitPath = folder.filePath("limit.tavrio");
	HugePath = folder.filePath("huge.tavrio");
	LinesPath = folder.filePath("lines.tavrio");
	if (!Storage::Storage::writeTemplate(
			LimitPath,
			DocumentText(Util::kMaxTextLength))
		|| !Storage::Storage::writeTemplate(
			HugePath,
			DocumentText(kHugeLength))
		|| !Storage::Storage::writeTemplate(LinesPath, LinesText())) {
		return 1;
	}
	return Bench::Run(argc, argv);
}
