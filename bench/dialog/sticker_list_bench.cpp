// The sticker picker building a category of 500 stickers whose pictures
// are in the sticker folder: the longest event-loop turn of the build and
// the whole build, ms.
#include "Dialog/sticker_list.h"
#include "Graphics/items/item_editor_context.h"
#include "MainWindow/main_widget.h"
#include "RightBar/sticker_control.h"
#include "base/json.h"
#include "application/application.h"
#include "core/settings.h"
#include "support/bench_program.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <string>

namespace {

// Measures how the sticker list builds its cards through queued calls. Catalogue writes the
// pictures and returns the JSON that names them, and BuildCategory hands it to the sticker control
// before asking the list to reload. The benchmark then delivers the list's queued calls by hand
// until every card exists, and empties the grid off the clock before the next round.
constexpr auto kStickers = 500;

[[nodiscard]] json11::Json Catalogue() {
	const auto folder = gWorkingDir + "Tavrio/File/Stickers/";
	QDir().mkpath(folder);
	auto stickers = json11::Json::array();
	for (auto i = 0; i != kStickers; ++i) {
		auto image = QImage(QSize(120 + i % 7, 80), QImage::Format_ARGB32);
		// The remainder keeps red within 0 to 255, as QColor requires: sticker 256 starts again at
		// 0.
		image.fill(QColor(i % 256, 90, 180));
		image.save(folder + QString("b%1.png").arg(i), "PNG");
		stickers.push_back(json11::Json::object{
			{ "stickerId", i + 1 },
			{ "typeId", "1" },
			{ "stickerName", "s" + std::to_string(i) },
			{ "imageUrl", "http://127.0.0.1:9/b" + std::to_string(i) + ".png" },
		});
	}
	return json11::Json::array{ json11::Json::object{
		{ "typeId", 1 },
		{ "typeName", "Many" },
		{ "stickerOpenDTOList", stickers },
	} };
}

void BuildCategory(benchmark::State &state) {
	const auto main = Core::App().mainWidget();
	main->showStickerList(ShowTypePalette, nullptr);
	const auto list = main->stickerList();
	RightBar::Sticker::Control::instance().impl().parseJsonToSticker(
		Catalogue());
	auto longest = 0.;
	for (auto _ : state) {
		list->reloadGridData(0);
		while (list->cards().size() < kStickers) {
			auto timer = QElapsedTimer();
			timer.start();
			// Delivers only queued calls addressed to the list, so painting and timers stay out of
			// the turn. The loop ends only once the list holds kStickers cards.
			QCoreApplication::sendPostedEvents(list, QEvent::MetaCall);
			longest = std::max(longest, timer.nsecsElapsed() / 1e6);
		}
		state.PauseTiming();
		list->clearGridLayout();
		// deleteLater() leaves objects waiting for a DeferredDelete event, and no event loop is
		// running here to deliver it, so it is sent by hand while timing is paused.
		QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
		state.ResumeTiming();
	}
	state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BuildCategory)
	->Unit(benchmark::kMillisecond)
	->UseRealTime()
	->Iterations(5);

} // namespace

int main(int argc, char *argv[]) {
	// Qt picks its platform plugin while QApplication is constructed, so the variable has to be
	// set first.
	qputenv("QT_QPA_PLATFORM", "offscreen");
	auto application = QApplication(argc, argv);
	auto folder = QTemporaryDir();
	Bench::UseWorkingFolder(folder.path());
	auto program = Bench::Program();
	if (!program.run()) {
		return 1;
	}
	Core::App().mainWidget()->window()->resize(1400, 900);
	Core::App().mainWidget()->window()->show();
	return Bench::Run(argc, argv);
}
