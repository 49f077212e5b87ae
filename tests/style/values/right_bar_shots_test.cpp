// The property panel's title bar, text style row, shape choices, line row
// and the image page's and font picker's pictures drawn at the scale of
// this run, kept as shots (TAVRIO_TEST_ARTIFACTS)
// for a person to compare across scales; their sizes follow the records.
#include "style_leaves.h"

#include "RightBar/line_property.h"
#include "RightBar/right_bar.h"
#include "RightBar/right_bar_title_bar.h"
#include "RightBar/shape_button.h"
#include "RightBar/text_property.h"
#include "lang/lang_instance.h"
#include "styles/style_RightBar.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyleOptionViewItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace right_bar_shots_test {

// The styles are filled once for the whole suite, while the language is installed and withdrawn
// around each test. The tests compare widget sizes with the style records, or with design sizes
// put through px(), and save what they draw under a name that carries the scale.
class RightBarShots : public ::testing::Test {
protected:
	// Runs once before the first test, so every test here shares the one scale of this process; a
	// test can't switch to another.
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(Tests::StyleRunScale());
	}
	// Only the address is handed over, so the instance has to outlive its use. GoogleTest builds a
	// new fixture for each test, and TearDown runs even after a failed ASSERT, so the pointer is
	// cleared before the member dies.
	void SetUp() override {
		Lang::SetInstance(&_language);
	}
	void TearDown() override {
		Lang::SetInstance(nullptr);
	}

	[[nodiscard]] static int px(int value) {
		return style::ConvertScale(value, Tests::StyleRunScale());
	}
	// The scale goes into the name so that runs at different scales keep separate shots:
	// "title_bar" at 150 becomes "right_bar_title_bar_150".
	[[nodiscard]] static QString name(const char *what) {
		return QString("right_bar_%1_%2").arg(what).arg(Tests::StyleRunScale());
	}

private:
	Lang::Instance _language;

};

// Counts the pixels that clearly differ from the ground, by the sum of the three channel
// differences. On white, a grey of 235 gives 3 * 20 = 60 and is not counted, while 234 gives 63
// and is. Alpha is ignored, so a fully transparent pixel reads as black and counts on white;
// callers paint on an opaque ground first.
[[nodiscard]] int CoveredPixels(const QImage &image, const QColor &ground) {
	auto result = 0;
	const auto argb = image.convertToFormat(QImage::Format_ARGB32);
	for (auto y = 0; y != argb.height(); ++y) {
		for (auto x = 0; x != argb.width(); ++x) {
			const auto pixel = QColor::fromRgba(argb.pixel(x, y));
			if (qAbs(pixel.red() - ground.red())
				+ qAbs(pixel.green() - ground.green())
				+ qAbs(pixel.blue() - ground.blue()) > 60) {
				++result;
			}
		}
	}
	return result;
}

} // namespace right_bar_shots_test

using namespace right_bar_shots_test;

// The bar is the panel's width and the record's height, its page buttons
// the record's height, the indicator under the current one in teal.
TEST_F(RightBarShots, TitleBarFollowsItsRecord) {
	const auto &st = st::defaultRightPageTitleBar;
	auto panel = RightBar::RightBar(nullptr, RightBar::Config());
	// Only the height is set here; the width stays the panel's own, which is checked below.
	panel.resize(panel.width(), px(300));
	panel.show();
	const auto bar = panel.tileBar();
	// Lays the bar out at once, without waiting for the event loop, so the positions read below
	// are final.
	bar->layout()->activate();
	EXPECT_EQ(panel.width(), st::rightBarWidth);
	EXPECT_EQ(bar->size(), QSize(st::rightBarWidth, st.height));
	EXPECT_EQ(bar->labelTab()->height(), st.button.height);
	EXPECT_EQ(bar->labelTab()->x(), st::rightPage.padding);
	const auto shot = bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
	Tests::SaveArtifact(shot, name("title_bar"));
	const auto tab = bar->labelTab()->geometry();
	// The middle of the tab on the bar's last pixel row, which is height - 1 as rows count from 0.
	const auto indicator = QPoint(
		(tab.left() + tab.right()) / 2,
		st.height - 1);
	EXPECT_EQ(shot.pixelColor(indicator), st.indicatorFg->color);
	// On the same row the tab's left edge still shows the plain line, so an indicator as wide as
	// the whole tab would fail here.
	EXPECT_EQ(
		shot.pixelColor(tab.left(), st.height - 1),
		st.lineFg->color);
}

// The row's buttons take their records' sizes; the size box and the two
// spacing boxes theirs; the whole row draws.
TEST_F(RightBarShots, TextRowFollowsItsRecord) {
	const auto &st = st::textPageStyle;
	auto host = QWidget();
	// The white ground is what CoveredPixels compares with; another colour here would count as
	// drawn content.
	host.setAutoFillBackground(true);
	host.setPalette(QPalette(Qt::white));
	const auto row = new RightBar::TextProperty(&host, false, 1000);
	row->_bold->setChecked(true);
	row->fitToWidth(px(208));
	// Follows fitToWidth, as the host takes the size the row ends up with and the shot is of the
	// host.
	host.resize(row->size());
	EXPECT_EQ(
		row->_fontSizeUp->size(),
		QSize(st.fontSizeUpButton.width, st.fontSizeUpButton.height));
	EXPECT_EQ(row->_italic->height(), st.italicButton.height);
	EXPECT_EQ(row->_horizontal->height(), st.horizontalButton.height);
	EXPECT_EQ(row->_fontSize->height(), st.fontSizeBoxSize.height());
	EXPECT_EQ(row->_rowSpacing->size(), st.lineSpacingBoxSize);
	EXPECT_EQ(row->_letterSpacing->size(), st.kerningBoxSize);
	EXPECT_EQ(row->_highlight->size(), st.switchButton.size);
	EXPECT_EQ(
		row->_highlightTipsIcon->x(),
		row->_highlightLabel->x()
			+ row->_highlightLabel->width()
			+ st.helpSpacing);
	const auto shot = host.grab().toImage();
	Tests::SaveArtifact(shot, name("text_property"));
	// The least coverage is a tenth of a 208 x 20 band: 416 pixels at 100 %, so an empty row
	// fails.
	EXPECT_GT(CoveredPixels(shot, Qt::white), px(208) * px(20) / 10);
}

// Nine choices of 64 x 64 with their pictures; a disabled one shows its
// disabled picture even when it is the chosen one.
TEST_F(RightBarShots, ShapeChoicesAndLineRow) {
	const auto &st = st::shapePageStyle;
	// The place in this array is also the button's id in the group, so the order matters to the
	// indexes used below.
	const style::ShapeButton *records[] = {
		&st.rectangleButton, &st.roundedRectangleButton, &st.circleButton,
		&st.downTriangleButton, &st.triangleButton, &st.rightTriangleButton,
		&st.parallelogramButton, &st.ellipseButton, &st.diamondButton,
	};
	auto host = QWidget();
	host.setAutoFillBackground(true);
	host.setPalette(QPalette(Qt::white));
	// Starts with id 2, the circle, as the chosen one.
	const auto group = std::make_shared<RightBar::ShapeButtonGroup>(2);
	auto buttons = std::vector<RightBar::ShapeButton*>();
	auto x = st.padding;
	for (auto i = 0; i != 9; ++i) {
		const auto button = new RightBar::ShapeButton(
			&host,
			group,
			i,
			*records[i]);
		button->move(x, 0);
		x += button->width() + st.buttonSpacing;
		EXPECT_EQ(button->size(), QSize(px(64), px(64))) << i;
		buttons.push_back(button);
	}
	buttons[4]->setEnabled(false);
	// The loop leaves one spacing after the last button; it is taken off and replaced by the
	// closing padding, to match the one at the start.
	host.resize(x - st.buttonSpacing + st.padding, px(64));
	Tests::SaveArtifact(host.grab().toImage(), name("shape_buttons"));

	// Disabled only after the strip is saved, so the strip shows the circle chosen and enabled,
	// and the triangle (4) disabled but not chosen.
	buttons[2]->setEnabled(false);
	const auto disabled = buttons[2]->grab().toImage().convertToFormat(
		QImage::Format_ARGB32);
	// The reference is stretched to the grabbed size so that both middles fall on the same point
	// of the picture.
	const auto wanted = st.circleButton.iconDisabled.ensureImage().scaled(
		disabled.size(),
		Qt::IgnoreAspectRatio,
		Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
	const auto middle = QPoint(disabled.width() / 2, disabled.height() / 2);
	// name() gives #rrggbb, which leaves alpha out of the comparison.
	EXPECT_EQ(
		disabled.pixelColor(middle).name(),
		wanted.pixelColor(middle).name());

	const auto &line = st::linePageStyle;
	auto lineHost = QWidget();
	lineHost.setAutoFillBackground(true);
	lineHost.setPalette(QPalette(Qt::white));
	const auto row = new RightBar::LineProperty(
		&lineHost,
		"Line Style",
		"Line Width");
	row->fitToWidth(px(208));
	lineHost.resize(row->size());
	// Two blocks of title, label spacing and combo with one group spacing between them; any extra
	// margin in the row breaks the sum.
	EXPECT_EQ(row->height(), row->styleTitle()->height()
		+ line.labelSpacing
		+ line.comboHeight
		+ line.groupSpacing
		+ row->widthTitle()->height()
		+ line.labelSpacing
		+ line.comboHeight);
	Tests::SaveArtifact(lineHost.grab().toImage(), name("line_row"));

	// The five line pictures as the open list draws them.
	const auto view = row->styleBox()->listView();
	const auto model = view->model();
	// Fatal, as the loops below index exactly five rows.
	ASSERT_EQ(model->rowCount(), 5);
	const auto rowSize = QSize(px(208), px(40));
	auto list = QImage(
		rowSize.width(),
		rowSize.height() * 5,
		QImage::Format_ARGB32);
	list.fill(Qt::white);
	auto p = QPainter(&list);
	for (auto i = 0; i != 5; ++i) {
		// Only the rectangle is set, so no row is drawn as selected or hovered.
		auto option = QStyleOptionViewItem();
		option.rect = QRect(QPoint(0, i * rowSize.height()), rowSize);
		view->itemDelegate()->paint(&p, option, model->index(i, 0));
	}
	// The painter has to finish before the image is saved and read.
	p.end();
	Tests::SaveArtifact(list, name("line_pictures"));
	for (auto i = 0; i != 5; ++i) {
		EXPECT_GT(CoveredPixels(
			list.copy(QRect(QPoint(0, i * rowSize.height()), rowSize)),
			Qt::white), 10) << i;
	}
}

// The image page's pictures and the font picker's, each at its record's size
// for this scale, kept as one strip.
TEST_F(RightBarShots, ImagePageAndFontPickerPictures) {
	// The sizes are design units, scaled by px() at the check. The pictures are held by reference
	// to the style records.
	const struct {
		const char *what;
		const style::image &image;
		QSize size;
	} pictures[] = {
		{ "replace", st::stickerStyle.replaceButton.icon, { 12, 12 } },
		{ "replace over", st::stickerStyle.replaceButton.iconOver, { 12, 12 } },
		{ "back", st::imageStyle.spareIconButton.icon, { 7, 12 } },
		{ "back over", st::imageStyle.spareIconButton.iconOver, { 7, 11 } },
		{ "check", st::fontPageStyle.checkIcon, { 16, 16 } },
		{ "download", st::fontPageStyle.downloadIcon, { 16, 16 } },
		{ "notice", st::fontPageStyle.noticeIcon, { 12, 12 } },
	};
	const auto cell = px(24);
	auto strip = QImage(
		cell * int(std::size(pictures)),
		cell,
		QImage::Format_ARGB32);
	strip.fill(Qt::white);
	auto p = QPainter(&strip);
	auto x = 0;
	for (const auto &picture : pictures) {
		const auto image = picture.image.ensureImage();
		ASSERT_FALSE(image.isNull()) << picture.what;
		// Back to logical size: 24 pixels at a ratio of 2 count as 12.
		const auto size = image.size() / image.devicePixelRatio();
		EXPECT_NEAR(size.width(), px(picture.size.width()), 3) << picture.what;
		EXPECT_NEAR(size.height(), px(picture.size.height()), 3) << picture.what;
		// Centred in its cell: at 100 % a 7 x 12 picture in a cell of 24 starts 8 from the left
		// and 6 from the top.
		p.drawImage(
			QRect(
				QPoint(
					x + (cell - size.width()) / 2,
					(cell - size.height()) / 2),
				size),
			image);
		x += cell;
	}
	p.end();
	// Each cell is checked by itself, so one blank picture can't hide behind its neighbours. These
	// checks don't stop the test, so the strip is saved even when one fails.
	for (auto i = 0; i != int(std::size(pictures)); ++i) {
		EXPECT_GT(CoveredPixels(
			strip.copy(QRect(i * cell, 0, cell, cell)),
			Qt::white), 4) << pictures[i].what;
	}
	Tests::SaveArtifact(strip, name("image_and_font_pictures"));
}
