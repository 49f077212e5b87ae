// The first-use guides at an interface scale of 200 %, in a process of
// their own, as the styles keep the first scale.
#include "Dialog/continue_label_guide.h"
#include "Dialog/edit_label_guide.h"
#include "Dialog/home_page_guide.h"
#include "Dialog/new_label_guide.h"
#include "Dialog/newbie_guide.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "ToolBar/device_state.h"
#include "core/core_settings.h"
#include "styles/style_Dialog.h"
#include "support/editor_window.h"
#include "support/find_child.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace newbie_guide_scale200_test {

namespace Guide = Dialog::NewbieGuide;

// An empty label of 40 × 30 with no layers, enough to bring up the editor that the later steps
// point at.
constexpr auto kLabel = "{\"direct\": 0, \"editorType\": 3, \"height\": 30, "
	"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
	"\"height\": 30, \"isCustom\": true, \"labelId\": \"\", "
	"\"labelName\": \"stock\", \"width\": 40}, \"version\": 1000, "
	"\"width\": 40}";

class NewbieGuideAt200 : public Tests::EditorWindowSuite {
protected:
	// Set in the constructor, as the scale must be in place before the base SetUp() brings up the
	// window.
	NewbieGuideAt200() {
		_configScale = 200;
	}
	void SetUp() override {
		EditorWindowSuite::SetUp();
		// The editor guide counts as done so that opening a label does not start it unasked; the
		// test shows its steps itself.
		_application.settings().editorGuideDone = 1;
		_application.settings().homeGuideDone = 0;
		_application.settings().language = Core::Settings::Language::English;
		// Large enough to hold the doubled steps, and for the click at (1700, 1100) further down
		// to land inside the layer.
		_main->resize(1800, 1200);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// The layer is reached through a global pointer, so a step left open would stay there
		// after the test.
		Guide::closeLayer();
	}
	// The dialogs are in the window's layer stack, above the main widget.
	void shootWindow(const QString &name) {
		// Gives the dialog 300 ms to finish appearing before the picture is taken.
		QTest::qWait(300);
		const auto window = _main->window();
		Tests::CheckWidgetShot(*window, name, window->size());
	}
	void shoot(const QString &name, const std::vector<Tests::ShotText> &texts = {}) {
		Tests::CheckWidgetShot(*_main, name, _main->size(), texts);
	}
};

TEST_F(NewbieGuideAt200, StepsTakeTheirScaledSizesAndOutline) {
	ASSERT_EQ(style::Scale(), 200);
	EXPECT_EQ(Guide::NewbieGuideLayer::OutlineWidth(style::Scale()), 3);
	const auto card = Tests::FindChild<ToolBar::LeftBarDeviceState>(_main);
	ASSERT_NE(card, nullptr);
	Guide::showHomePageGuide(_main->homePage(), card);
	const auto box = topDialog<Guide::HomePageGuide>();
	ASSERT_NE(box, nullptr);
	shootWindow("guide200_welcome");
	box->startButton()->clicked({}, Qt::LeftButton);
	// Taken once and used to the end of the test, also after Done has hidden the layer: the editor
	// steps must come up in the same layer object.
	const auto layer = Guide::_newbieGuideLayer.data();
	ASSERT_TRUE(Guide::layerVisible());
	const auto step = dynamic_cast<Guide::NewLabelGuide*>(layer->content());
	ASSERT_NE(step, nullptr);
	EXPECT_EQ(step->size(), st::defaultNewbieLabelGuide.size);
	// The unscaled width is 409, so at 200 % the step is 818 wide.
	EXPECT_EQ(step->width(), 2 * 409);
	auto image = QImage(layer->size(), QImage::Format_ARGB32);
	image.fill(Qt::transparent);
	layer->render(&image, {}, {}, QWidget::RenderFlags());
	// Near the lower right corner there is neither hole nor panel, just the dimming: 77 of 255 is
	// about 30 % black.
	EXPECT_EQ(image.pixelColor(layer->width() - 5, layer->height() - 5).alpha(), 77);
	// The outline is three pixels wide: its inner rows stay opaque red.
	const auto hole = layer->hole().toRect();
	auto red = 0;
	// Looks at nine rows around the hole's upper edge, from three above it to five below. Two
	// clearly red ones are enough for a three pixel line, since a row at its rim may be blended
	// with what lies beside it.
	for (auto y = hole.top() - 3; y != hole.top() + 6; ++y) {
		const auto colour = image.pixelColor(hole.center().x(), y);
		red += (colour.alpha() > 200 && colour.red() > 150 && colour.green() < 100) ? 1 : 0;
	}
	EXPECT_GE(red, 2);
	shoot("guide200_printer_step", {
		{ step->title()->text(), "Connect Printer", QColor(0x1f, 0x21, 0x24), step->title()->geometry().translated(step->pos()) },
	});
	step->button()->clicked({}, Qt::LeftButton);
	EXPECT_FALSE(Guide::layerVisible());

	ASSERT_NE(open(kLabel), nullptr);
	Guide::showEditorStep(0);
	const auto first = dynamic_cast<Guide::EditLabelGuide*>(layer->content());
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->size(), st::defaultNewbieEditLabelGuide.size);
	shoot("guide200_editor_step1");
	// A point in the dimmed area, away from both hole and panel, which makes the layer offer its
	// exit strip.
	QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(1700, 1100));
	EXPECT_TRUE(layer->tip()->isVisible());
	EXPECT_EQ(layer->tip()->height(), 2 * 56);
	shoot("guide200_exit_strip");
	// Steps are counted from zero here, so index 2 is the third step and index 4 the fifth. They
	// are shown directly, without pressing Next.
	Guide::showEditorStep(2);
	shoot("guide200_editor_step3");
	Guide::showEditorStep(4);
	shoot("guide200_editor_step5");
}

// On a 1366 × 768 screen the box at 200 % is larger than the window: the
// picture gives way, so the texts and buttons stay whole, below it.
TEST_F(NewbieGuideAt200, TheWelcomeFitsASmallWindowWithThePictureAboveItsTexts) {
	const auto window = _main->window();
	window->resize(1366, 740);
	QTest::qWait(50);
	const auto card = Tests::FindChild<ToolBar::LeftBarDeviceState>(_main);
	ASSERT_NE(card, nullptr);
	Guide::showHomePageGuide(_main->homePage(), card);
	const auto box = topDialog<Guide::HomePageGuide>();
	ASSERT_NE(box, nullptr);
	shootWindow("guide200_welcome_small_window");
	const auto frame = box->parentWidget();
	ASSERT_NE(frame, nullptr);
	const auto inWindow = QRect(QPoint(), window->size());
	// Both rectangles have to be in window coordinates to be compared, hence the mapping of the
	// frame's origin.
	EXPECT_TRUE(inWindow.contains(
		QRect(frame->mapTo(window, QPoint()), frame->size())));
	const auto picture = box->pictureRect();
	// The picture may shrink but not vanish: it stays above 100 pixels and below its full styled
	// height.
	EXPECT_GT(picture.height(), 100);
	EXPECT_LT(picture.height(), st::defaultHomePageGuide.pictureSize.height());
	// The picture keeps its shape.
	const auto wanted = st::defaultHomePageGuide.pictureSize;
	// Whole pixel sizes cannot keep the ratio exactly, so a difference of 0.02 is allowed.
	EXPECT_NEAR(
		double(picture.width()) / picture.height(),
		double(wanted.width()) / wanted.height(),
		0.02);
	// What shows of the box is what its frame holds.
	const auto shown = QRect(frame->mapTo(window, QPoint()), frame->size());
	for (const auto widget : std::vector<QWidget*>{
			box->title(), box->text(), box->startButton(), box->skipButton() }) {
		EXPECT_GE(widget->y(), picture.bottom()) << widget->metaObject()->className();
		EXPECT_TRUE(shown.contains(
			QRect(widget->mapTo(window, QPoint()), widget->size())))
			<< widget->metaObject()->className();
		// A widget squeezed below its minimum height would cut its text, even if it lay wholly
		// inside the frame.
		EXPECT_GE(widget->height(), widget->minimumHeight());
	}
	EXPECT_GE(box->text()->y(), box->title()->geometry().bottom());
}

} // namespace newbie_guide_scale200_test
