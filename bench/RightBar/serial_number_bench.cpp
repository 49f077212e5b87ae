// One keystroke in the start input of the serial-number page with 20
// barcode serial elements selected: every element takes the new start,
// rebuilds its counter text and draws its symbol again, within a 16 ms
// frame.
#include "Data/data_manager.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "RightBar/serial_number.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/recording_page.h"
#include "ui/widgets/line_edit.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Graphics;

constexpr auto kElements = 20;

[[nodiscard]] std::shared_ptr<Template> Stock() {
	auto label = Core::Label();
	label.labelName = "Stock";
	label.width = 100.f;
	label.height = 60.f;
	return std::make_shared<Template>("Bench", label, Direction::Normal);
}

// A checked-in element object of the items' fixtures.
[[nodiscard]] json11::Json::object Fixture(const QString &name) {
	auto file = QFile(QString(TAVRIO_ITEM_FIXTURES) + '/' + name);
	if (!file.open(QIODevice::ReadOnly)) {
		return {};
	}
	auto error = std::string();
	return json11::Json::parse(
		file.readAll().toStdString(),
		error).object_items();
}

void StartKeystroke(benchmark::State &state) {
	// The panel asks for the font catalogue once it is made.
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	server.route(
		"/font/listFontType",
		Tests::FakeResponse::Reply(json11::Json::array{}));
	auto fonts = QTemporaryDir();
	Data::Manager::SetInstanceForTests(
		std::make_shared<Data::Manager>(fonts.path() + '/'));
	auto context = Tests::EditorContextForTests();
	auto layers = json11::Json::array();
	for (auto i = 0; i != kElements; ++i) {
		auto object = Fixture("barcode_serial.json");
		object["mirrorId"] = "";
		object["locked"] = false;
		object["zIndex"] = 3000 - i;
		layers.push_back(object);
	}
	auto scene = Scene(Stock(), nullptr);
	scene.init(
		json11::Json::object{
			{ "size", json11::Json::object{} },
			{ "layers", layers } },
		1.f,
		0);
	auto view = View(&scene, 1);
	context.setCurrentScene(&scene);
	context.setZoom(100);
	auto items = QList<QGraphicsItem*>();
	for (const auto item : scene.itemList(false)) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (excel && excel->isMatchSerialNumber()) {
			items.push_back(item);
		}
	}
	// The barcode page is not built yet: a stand-in of its height takes
	// its place, so the measure is the host's and the elements' work.
	const auto codePages = Tests::RecordingPages({ 7, 8, 12 }, 120);
	auto panel = RightBar::RightBar(nullptr, RightBar::Config::All(1000));
	panel.resize(panel.width(), 700);
	panel.propertyChange()->setScene(&scene);
	view.resize(800, 600);
	view.show();
	panel.show();
	panel.onSelectedItemsChanged(items);
	QCoreApplication::processEvents();
	const auto page = static_cast<RightBar::SerialNumber*>(
		panel.getPage(RightBar::SerialNumberPage));
	if (panel.currentType() != RightBar::SerialNumberPage) {
		state.SkipWithError("the serial-number page is not shown");
		return;
	}
	const auto start = page->inner()->startInput();
	start->setFocus();
	start->setText("1");
	start->end(false);
	QCoreApplication::processEvents();
	const auto first = static_cast<Item::Excel*>(items.front());
	for (auto _ : state) {
		QTest::keyClick(start, Qt::Key_7);
		if (first->serialStart() != 17) {
			state.SkipWithError("the keystroke did not reach the elements");
			break;
		}
		QCoreApplication::processEvents();
		state.PauseTiming();
		QTest::keyClick(start, Qt::Key_Backspace);
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	if (items.size() != kElements) {
		state.SkipWithError("the serial elements were not read");
	}
	state.counters["elements"] = double(items.size());
	Data::Manager::SetInstanceForTests(nullptr);
}
BENCHMARK(StartKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
