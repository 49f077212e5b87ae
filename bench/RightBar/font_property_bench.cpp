// The font picker opens at every click on the font family field: with a
// full recent list and every installed family it should open well within
// 100 ms. Its cloud lists (here 20 font types of 30 fonts with covers
// already on disk) are built when the picker is made and again only when
// the catalogue changes.
#include "Data/data_font.h"
#include "Data/data_manager.h"
#include "RightBar/font_property.h"
#include "Util/json_util.h"
#include "styles/style_RightBar.h"
#include "support/bench_run.h"
#include "support/editor_context_for_tests.h"
#include "support/working_folder.h"
#include "ui/widgets/drop_down.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontDatabase>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr auto kTypes = 20;
constexpr auto kFontsPerType = 30;

struct Picker {
	Picker() {
		Data::Manager::SetInstanceForTests(
			std::make_shared<Data::Manager>(fonts.path() + '/'));
		const auto covers = QString(gWorkingDir) + Data::Font::kCoverFolder;
		QDir().mkpath(covers);
		auto cover = QImage(150, 24, QImage::Format_ARGB32);
		cover.fill(Qt::darkGray);
		auto types = QJsonArray();
		for (auto type = 0; type != kTypes; ++type) {
			auto list = QJsonArray();
			for (auto i = 0; i != kFontsPerType; ++i) {
				const auto id = type * 100 + i + 1;
				const auto name = QString("c%1.png").arg(id);
				cover.save(covers + '/' + name, "PNG");
				auto font = Data::Font::FontData();
				font.fontID = id;
				font.fontTypeID = type;
				font.fontName = QString("Cloud %1").arg(id);
				font.fontResourceUrl = QString("https://fonts.example/%1.ttf").arg(id);
				font.fontPcCoverUrl = "https://covers.example/" + name;
				list.push_back(Data::Font::fontDataToQJsonObject(font));
			}
			types.push_back(QJsonObject{
				{ "fontTypeID", type },
				{ "fontType", QString("Type %1").arg(type) },
				{ "fontList", list },
			});
		}
		const auto &json = Util::JsonUtil::instance();
		json.saveJsonToFile(types, fonts.path() + "/RemoteFontFile");
		auto recent = QJsonArray();
		for (const auto &family : QFontDatabase().families().mid(0, 5)) {
			auto font = Data::Font::FontData();
			font.fontID = 0;
			font.fontName = font.fontDatabaseName = family;
			recent.push_back(Data::Font::fontDataToQJsonObject(font));
		}
		json.saveJsonToFile(recent, fonts.path() + "/RecentlyUsedFile");
		host.resize(600, 700);
		controller = new Ui::DropDownController(&host, false, false);
	}
	~Picker() {
		delete controller;
		Data::Manager::SetInstanceForTests(nullptr);
	}

	Tests::EditorContextForTests context;
	Tests::WorkingFolder working;
	QTemporaryDir fonts;
	QWidget host;
	Ui::DropDownController *controller = nullptr;
};

// Made and opened: the recent list, every local family and the cloud
// lists built from the catalogue.
void MakeAndOpen(benchmark::State &state) {
	auto picker = Picker();
	picker.host.show();
	for (auto _ : state) {
		const auto widget = new RightBar::FontProperty(
			picker.controller,
			st::fontPageStyle);
		picker.controller->setDropDownWidget(widget);
		widget->show();
		QCoreApplication::processEvents();
		state.PauseTiming();
		picker.controller->setDropDownWidget(nullptr);
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	state.counters["families"] = double(QFontDatabase().families().size());
}
BENCHMARK(MakeAndOpen)->Unit(benchmark::kMillisecond);

// Opened again with the catalogue unchanged: the recent list is read and
// laid out again, the cloud lists stay.
void Reopen(benchmark::State &state) {
	auto picker = Picker();
	picker.host.show();
	const auto widget = new RightBar::FontProperty(
		picker.controller,
		st::fontPageStyle);
	picker.controller->setDropDownWidget(widget);
	for (auto _ : state) {
		widget->show();
		QCoreApplication::processEvents();
		state.PauseTiming();
		widget->hide();
		state.ResumeTiming();
	}
}
BENCHMARK(Reopen)->Unit(benchmark::kMillisecond);

// The cloud lists of 20 x 30 fonts with their covers, built again.
void BuildCloudLists(benchmark::State &state) {
	auto picker = Picker();
	const auto widget = new RightBar::FontProperty(
		picker.controller,
		st::fontPageStyle);
	picker.controller->setDropDownWidget(widget);
	for (auto _ : state) {
		widget->initRemoteFontList();
		state.PauseTiming();
		QCoreApplication::processEvents();
		state.ResumeTiming();
	}
	state.counters["fonts"] = double(widget->remoteFontMap().size());
}
BENCHMARK(BuildCloudLists)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[]) {
	return Bench::RunIn<QApplication>(argc, argv);
}
