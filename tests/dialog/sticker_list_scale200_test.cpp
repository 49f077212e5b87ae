// The sticker picker at 200 %: the panel and its cards take the style's
// scaled sizes and paint their pictures.
#include "Dialog/sticker_list.h"

#include "Graphics/items/item_editor_context.h"
#include "MainWindow/main_widget.h"
#include "RightBar/sticker_control.h"
#include "base/json.h"
#include "application/application.h"
#include "core/settings.h"
#include "support/dialog_window.h"
#include "support/fake_http_server.h"
#include "support/test_artifacts.h"

#include "styles/style_Dialog.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QListWidget>

#include <gtest/gtest.h>

#include <string>

namespace sticker_list_scale200_test {
namespace {

class StickerListAt200 : public Tests::DialogWindowSuite {
protected:
	// The constructor runs before SetUp, so the scale is already in place when the base suite sets
	// itself up.
	StickerListAt200() {
		_configScale = 200;
	}
};

TEST_F(StickerListAt200, PanelAndCardsTakeTheirScaledSizes) {
	window()->resize(1600, 1200);
	const auto folder = gWorkingDir + "Tavrio/File/Stickers/";
	QDir().mkpath(folder);
	auto stickers = json11::Json::array();
	for (auto i = 0; i != 13; ++i) {
		auto image = QImage(
			(i % 2) ? QSize(60, 40) : QSize(40, 60),
			QImage::Format_ARGB32);
		// The remainder keeps red in range: i = 7 gives 280 % 256 = 24. The 13 pictures still get
		// 13 different colours.
		image.fill(QColor((i * 40) % 256, 90, 170));
		ASSERT_TRUE(image.save(folder + QString("c%1.png").arg(i), "PNG"));
		stickers.push_back(json11::Json::object{
			{ "stickerId", i + 1 },
			{ "typeId", "5" },
			{ "stickerName", "s" + std::to_string(i) },
			{ "imageUrl", "http://127.0.0.1:9/c" + std::to_string(i) + ".png" },
		});
	}
	// The second type has no stickers, so the 13 cards awaited below can only come from the first
	// one.
	auto catalogue = json11::Json::array{
		json11::Json::object{
			{ "typeId", 5 },
			{ "typeName", "Shapes" },
			{ "stickerOpenDTOList", stickers },
		},
		json11::Json::object{
			{ "typeId", 6 },
			{ "typeName", "Signs" },
			{ "stickerOpenDTOList", json11::Json::array() },
		},
	};
	auto &impl = RightBar::Sticker::Control::instance().impl();
	impl.parseJsonToSticker(catalogue);
	// The catalogue was parsed by hand, so the flag is set by hand too.
	impl.ready = true;

	const auto main = Core::App().mainWidget();
	main->showStickerList(ShowTypePalette, nullptr);
	const auto list = main->stickerList();
	ASSERT_NE(list, nullptr);
	// The numbers pin the scaled style itself; the widgets are then compared with the style.
	EXPECT_EQ(st::stickerList.size, QSize(800, 1000));
	EXPECT_EQ(st::stickerList.cardSize, QSize(124, 124));
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->cards().size() == 13; }));
	// While a graphics effect is installed the panel is painted through it, so the shot has to
	// wait until it is gone.
	ASSERT_TRUE(Tests::SpinUntil([&] { return list->graphicsEffect() == nullptr; }));
	EXPECT_EQ(list->size(), st::stickerList.size);
	EXPECT_EQ(list->cards()[0]->size(), st::stickerList.cardSize);
	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(list->cards()[1], &enter);
	Tests::CheckWidgetShot(*list, "sticker_picker_200", st::stickerList.size);
	// The control is one shared instance: its catalogue and flag are put back, or later tests in
	// the process would find these stickers.
	impl.parseJsonToSticker(json11::Json::array());
	impl.ready = false;
}

} // namespace
} // namespace sticker_list_scale200_test
