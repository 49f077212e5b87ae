#include "ui/style/style_core.h"
#include "styles/palette.h"
#include "styles/style_widgets.h"
#include "styles/style_window.h"

#include "support/test_integration.h"
#include "support/test_artifacts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// Paints the caption buttons and the window pictures the way a title bar
// would: each icon over its own background.
class IconBoard final : public QWidget {
public:
	IconBoard() {
		resize(4 * 36 + 22 + 81 + 30, 24 * 2 + 73);
	}

protected:
	void paintEvent(QPaintEvent */*e*/) override {
		auto p = QPainter(this);
		p.fillRect(rect(), st::defaultWindowTitle.bg->brush);
		const auto &title = st::defaultWindowTitle;
		const style::icon *row[] = {
			&title.minimize.icon,
			&title.maximize.icon,
			&title.restoreIcon,
			&title.close.icon,
		};
		const style::icon *over[] = {
			&title.minimize.iconOver,
			&title.maximize.iconOver,
			&title.restoreIconOver,
			&title.close.iconOver,
		};
		for (auto i = 0; i != 4; ++i) {
			row[i]->paint(p, i * 36, 0, width());
			over[i]->paint(p, i * 36, 24, width());
		}
		p.fillRect(QRect(4 * 36 + 5, 0, 22, 22), st::windowBg->brush);
		st::macTrayIcon.paint(p, 4 * 36 + 5, 0, width());
		p.fillRect(QRect(4 * 36 + 32, 0, 81, 73), st::windowBg->brush);
		st::macWindowShadowTopLeft.paint(p, 4 * 36 + 32, 0, width());
	}

};

} // namespace

TEST(StyleIconPaint, TitleButtonsAndWindowPicturesPaint) {
	style::internal::StartFonts();
	style::StartManager(100);

	auto board = IconBoard();
	const auto shot = board.grab().toImage();
	ASSERT_TRUE(shot.save(Tests::TempRoot() + "/style_icons.png"));
	Tests::SaveArtifact(shot, "style_icons");

	// Button backgrounds fill their whole cells in their colours.
	EXPECT_EQ(shot.pixel(1, 1), QColor("#dddfe2").rgb());
	EXPECT_EQ(shot.pixel(3 * 36 + 1, 24 + 1), QColor("#e81123").rgb());
	// The glyphs are drawn over them: the minimise dash in the middle,
	// the white cross of the close button on red when hovered.
	EXPECT_EQ(shot.pixel(18, 11), QColor("#ababab").rgb());
	EXPECT_EQ(shot.pixel(3 * 36 + 18, 24 + 12), QColor("#ffffff").rgb());
	// Away from the glyph only the background shows.
	EXPECT_EQ(shot.pixel(3 * 36 + 5, 24 + 20), QColor("#e81123").rgb());
	// The tray picture covers its middle and leaves its corners.
	auto darkest = 255;
	for (auto y = 0; y != 22; ++y) {
		for (auto x = 0; x != 22; ++x) {
			darkest = std::min(darkest, qGray(shot.pixel(4 * 36 + 5 + x, y)));
		}
	}
	EXPECT_EQ(darkest, 0);
	EXPECT_EQ(shot.pixel(4 * 36 + 5 + 1, 20), QColor(Qt::white).rgb());
	// The shadow darkens white a little, the window area a little more.
	const auto shadow = qGray(shot.pixel(4 * 36 + 32 + 30, 40));
	const auto window = qGray(shot.pixel(4 * 36 + 32 + 60, 60));
	EXPECT_LT(shadow, 255);
	EXPECT_GT(shadow, window);
}
