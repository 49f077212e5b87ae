// The home page's new-label card, a header strip and the empty list's
// view at 200 %.
#include "Dialog/no_data_view.h"
#include "MainWindow/home/middle_right_view.h"
#include "MainWindow/home/navigation_right_view.h"

#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace home_card_scale200_test {
namespace {

using Card = Graphics::HomePage::RightView::NavigationRightView::ItemView;
using Strip = Graphics::HomePage::RightView::middleRightView;

TEST(HomeCardAt200, SizesAndPicturesFollowTheScale) {
	auto guard = Tests::StyleGuard(200);
	ASSERT_EQ(style::Scale(), 200);
	auto card = Card(
		1,
		"New Label",
		"Design a Custom Label",
		":/Homepage/new_editor_ico2",
		":/Homepage/new_editor_bg.png",
		":/Homepage/new_editor_ico1",
		nullptr);
	EXPECT_EQ(card.size(), QSize(612, 236));
	EXPECT_EQ(card.titleLabel()->pos(), QPoint(40, 120));
	EXPECT_EQ(card.subtitleLabel()->pos(), QPoint(40, 170));
	EXPECT_EQ(card.titleLabel()->font().pixelSize(), 32);
	EXPECT_EQ(card.subtitleLabel()->font().pixelSize(), 24);
	// The pictures of twice the size.
	EXPECT_EQ(card.icon().size(), QSize(60, 60));
	EXPECT_EQ(card.picture().size(), QSize(320, 236));
	card.show();
	QApplication::processEvents();
	const auto teal = QColor(0x1F, 0xAB, 0xA5);
	const auto shot = Tests::CheckWidgetShot(
		card,
		"home_card_new_label_200",
		QSize(612, 236),
		{
			{ card.titleLabel()->text(), "New Label",
				QColor(0x1F, 0x21, 0x24), card.titleLabel()->geometry() },
		});
	EXPECT_GT(Tests::PixelsNear(shot, QRect(40, 32, 60, 60), teal), 1200);
	EXPECT_EQ(Tests::PixelsNear(shot, QRect(0, 0, 36, 236), teal), 0);
	EXPECT_GT(Tests::PixelsNear(shot, QRect(292, 0, 320, 236), teal), 800);
}

using Row = Graphics::HomePage::RightView::NavigationRightView;

// Lays the row of two cards out at each of `widths` and hands it to
// `check`.
template <typename Check>
void CheckRows(std::initializer_list<int> widths, Check check) {
	auto guard = Tests::StyleGuard(200);
	for (const auto width : widths) {
		auto row = Row(nullptr);
		row.setFixedWidth(width);
		row.show();
		QApplication::processEvents();
		ASSERT_EQ(row.items().size(), 2U);
		check(row, width);
	}
}

// Checks that both cards keep one row inside each width; `check` looks
// further at each row.
template <typename Check>
void CheckOneRow(std::initializer_list<int> widths, Check check) {
	CheckRows(widths, [&](const Row &row, int width) {
		const auto first = row.items()[0]->geometry();
		const auto second = row.items()[1]->geometry();
		EXPECT_EQ(first.y(), second.y()) << width;
		EXPECT_LE(second.right(), width) << width;
		EXPECT_LT(row.height(), 2 * first.height()) << width;
		check(row, width);
	});
}

// Near the window's narrowest on a 1920-wide screen (a row of 1260 px) the
// two cards stay side by side, narrowed, their pictures whole, and the row
// one card high.
TEST(HomeCardAt200, TheCardsKeepOneRowAtTheNarrowestWindow) {
	CheckOneRow({ 1260, 1400 }, [](const Row &row, int width) {
		const auto first = row.items()[0]->geometry();
		EXPECT_GE(first.width(), 550) << width;
		EXPECT_LE(first.width(), 612) << width;
		for (const auto card : row.items()) {
			EXPECT_TRUE(card->rect().contains(card->pictureArea()))
				<< width << ": " << card->pictureArea().right() << " of "
				<< card->width();
		}
	});
}

// On narrower screens (1600 and 1366 px wide) the row has about 1100 and
// 860 px: side by side the pictures would be cut, so the cards wrap under
// one another, each whole in the row with its picture and texts.
TEST(HomeCardAt200, TheCardsWrapOnNarrowerScreens) {
	CheckRows({ 860, 1100 }, [](const Row &row, int width) {
		const auto first = row.items()[0]->geometry();
		const auto second = row.items()[1]->geometry();
		EXPECT_GT(second.top(), first.bottom()) << width;
		EXPECT_GE(row.height(), second.bottom()) << width;
		for (const auto card : row.items()) {
			EXPECT_LE(card->geometry().right(), width) << width;
			EXPECT_TRUE(card->rect().contains(card->pictureArea())) << width;
		}
	});
}

// Texts longer than a narrowed card's room take a second line, each whole
// inside the card and the subtitle under the title.
TEST(HomeCardAt200, LongTextsBreakIntoLinesInANarrowCard) {
	auto guard = Tests::StyleGuard(200);
	auto card = Card(
		2,
		"Modifier une étiquette de câble",
		"Concevoir une étiquette personnalisée",
		":/Homepage/new_cable_ico2",
		":/Homepage/new_cable_bg.png",
		":/Homepage/new_cable_ico1",
		nullptr);
	card.fitWidth(400);
	const auto title = card.titleLabel()->geometry();
	const auto subtitle = card.subtitleLabel()->geometry();
	EXPECT_EQ(card.width(), 400);
	for (const auto label : { card.titleLabel(), card.subtitleLabel() }) {
		EXPECT_TRUE(label->wordWrap()) << label->text().toStdString();
		EXPECT_LE(label->geometry().right(), 400 - 40);
		EXPECT_GE(
			label->height(),
			label->heightForWidth(label->width()));
		EXPECT_GT(label->height(), label->fontMetrics().height());
	}
	EXPECT_GT(subtitle.top(), title.bottom());
	EXPECT_LE(subtitle.bottom(), card.height());
	card.show();
	QApplication::processEvents();
	Tests::SaveArtifact(card.grab().toImage(), "home_card_narrow_200");

	// Back at its full width the texts keep one line and the card its
	// height.
	card.fitWidth(612);
	EXPECT_FALSE(card.titleLabel()->wordWrap());
	EXPECT_EQ(card.height(), 236);
	EXPECT_EQ(card.titleLabel()->pos(), QPoint(40, 120));
	EXPECT_EQ(card.subtitleLabel()->pos(), QPoint(40, 170));
}

TEST(HomeCardAt200, StripAndTabsFollowTheScale) {
	auto guard = Tests::StyleGuard(200);
	auto strip = Strip(QStringList{ "Recent" }, 0, nullptr);
	strip.resize(800, strip.height());
	strip.show();
	QApplication::processEvents();
	EXPECT_EQ(strip.height(), 84);
	ASSERT_EQ(strip.tabs().size(), 1U);
	EXPECT_EQ(strip.tabs()[0]->height(), 56);
	EXPECT_EQ(strip.tabs()[0]->font().pixelSize(), 28);
	Tests::CheckWidgetShot(strip, "home_strip_recent_200", strip.size(), {
		{ strip.tabs()[0]->text(), "Recent", QColor(0x1F, 0x21, 0x24),
			strip.tabs()[0]->geometry() },
	});
}

// The empty list's view in less height than it needs: the picture gives
// way, down to a third, and the title stays under it and inside the view
// (the list's bottom cut the title off, in French under the cards of two
// lines on a 1536 x 1040 window).
TEST(HomeEmptyStateAt200, ThePictureGivesWayToTheTitle) {
	auto guard = Tests::StyleGuard(200);
	auto empty = Dialog::NoDataView(nullptr, true);
	empty.setFixedWidth(800);
	empty.show();
	const auto picture = empty.picture();
	const auto title = empty.titleLabel();
	const struct {
		int available;
		int picture;
	} cases[] = {
		{ 900, 360 },
		{ 380, -1 }, // between its smallest and its whole size
		{ 60, 120 },
		{ 900, 360 },
	};
	for (const auto &[available, side] : cases) {
		empty.fitHeight(available);
		QApplication::processEvents();
		if (side > 0) {
			EXPECT_EQ(picture->height(), side) << available;
		} else {
			EXPECT_GT(picture->height(), 120) << available;
			EXPECT_LT(picture->height(), 360) << available;
		}
		EXPECT_EQ(picture->width(), picture->height()) << available;
		EXPECT_FALSE(picture->pixmap(Qt::ReturnByValue).isNull());
		EXPECT_EQ(empty.height(), std::max(available, empty.leastHeight()))
			<< available;
		EXPECT_GE(title->y(), picture->geometry().bottom()) << available;
		EXPECT_LE(title->geometry().bottom(), empty.height()) << available;
	}
}

} // namespace
} // namespace home_card_scale200_test
