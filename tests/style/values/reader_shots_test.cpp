// A few widgets that read the general records, drawn at the scale of this
// run and kept as shots (TAVRIO_TEST_ARTIFACTS) for a person to compare
// across scales; their sizes follow the records.
#include "style_leaves.h"

#include "styles/palette.h"
#include "styles/style_widgets.h"
#include "ui/platform/title_widget.h"
#include "ui/widgets/rp_widget.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combination_button.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/number_picker.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/time_picker.h"
#include "lang/lang_instance.h"
#include "support/test_artifacts.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

[[nodiscard]] int RunScale() {
	return Tests::StyleRunScale();
}

class ReaderShots : public ::testing::Test {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(RunScale());
	}

	[[nodiscard]] static QString name(const char *what) {
		return QString("%1_%2").arg(what).arg(RunScale());
	}

};

} // namespace

// The title bar with the record's four caption buttons, and the close
// button under the pointer: a grey glyph on the bar, a white one on red.
TEST_F(ReaderShots, TitleBarAndItsCaptionButtons) {
	auto window = Ui::RpWidget();
	window.resize(style::ConvertScale(400, RunScale()), st::windowTitleHeight);
	const auto title = new Ui::Platform::TitleWidget(
		&window,
		st::defaultWindowTitle.height);
	auto shot = title->grab().toImage().convertToFormat(QImage::Format_ARGB32);
	ASSERT_EQ(shot.height(), style::ConvertScale(36, RunScale()));
	const auto &st = st::defaultWindowTitle;
	const style::icon *icons[] = {
		&st.minimize.icon,
		&st.maximize.icon,
		&st.restoreIcon,
		&st.close.icon,
	};
	{
		auto p = QPainter(&shot);
		auto x = shot.width();
		for (auto i = 3; i >= 0; --i) {
			x -= icons[i]->width();
			icons[i]->paint(p, x, 0, shot.width());
		}
	}
	Tests::SaveArtifact(shot, name("title_bar"));
	EXPECT_EQ(st.close.icon.size(), QSize(
		style::ConvertScale(36, RunScale()),
		style::ConvertScale(24, RunScale())));

	auto over = QImage(st.close.iconOver.size(), QImage::Format_ARGB32);
	over.fill(Qt::transparent);
	{
		auto p = QPainter(&over);
		st.close.iconOver.paint(p, 0, 0, over.width());
	}
	Tests::SaveArtifact(over, name("title_close_over"));
	EXPECT_EQ(over.pixel(1, 1), QColor("#e81123").rgb());
	// The middle of the X is the glyph's white over the red (blended where
	// the glyph is scaled down).
	const auto middle = QColor(over.pixel(over.width() / 2, over.height() / 2));
	EXPECT_GT(middle.red(), 200);
	EXPECT_GT(middle.green(), 100);
}

TEST_F(ReaderShots, CheckBoxAndButtons) {
	auto parent = QWidget();
	parent.resize(400, 200);
	auto box = Ui::CheckBox("Print the frame", &parent, st::defaultCheckBox);
	box.setChecked(true);
	box.show();
	// The box slot is the picture less the margins: 16 - 2 - 2 at 100 %.
	const auto slot = style::ConvertScale(16, RunScale())
		- 2 * style::ConvertScale(2, RunScale());
	EXPECT_GE(box.height(), slot + 2 * style::ConvertScale(2, RunScale()));
	// Room for the whole text in the font the box paints with: a box one
	// pixel short elides its text at some scales.
	auto font = st::defaultCheckBox.font->font;
	font.setFamily("PingFang SC");
	const auto advance = QFontMetricsF(font).horizontalAdvance("Print the frame");
	const auto lead = slot
		+ style::ConvertScale(2, RunScale())
		+ style::ConvertScale(10, RunScale());
	EXPECT_GE(
		box.width() - lead - style::ConvertScale(2, RunScale()),
		advance);
	Tests::SaveArtifact(box.grab().toImage(), name("check_box_checked"));

	auto push = Ui::PushButton("Print", &parent, st::defaultPushButton);
	push.show();
	EXPECT_EQ(push.size(), QSize(
		style::ConvertScale(100, RunScale()),
		style::ConvertScale(40, RunScale())));
	Tests::SaveArtifact(push.grab().toImage(), name("push_button"));

	auto iconSt = st::defaultIconButton;
	iconSt.width = iconSt.height = style::ConvertScale(24, RunScale());
	iconSt.icon = st::defaultCheckBox.boxChecked;
	auto icon = Ui::IconButton(&parent, iconSt);
	icon.show();
	EXPECT_EQ(icon.size(), QSize(iconSt.width, iconSt.height));
	Tests::SaveArtifact(icon.grab().toImage(), name("icon_button"));
}

// The combo box, picker and input widgets at the sizes their records give
// at this scale, each kept as a shot.
TEST_F(ReaderShots, InputWidgetsTakeTheirRecordSizes) {
	auto language = Lang::Instance();
	Lang::SetInstance(&language);
	const auto px = [](int design) {
		return style::ConvertScale(design, RunScale());
	};
	auto parent = QWidget();
	parent.resize(px(800), px(600));
	const auto shot = [&](QWidget &widget, const char *what, QSize size) {
		widget.show();
		EXPECT_EQ(widget.size(), size) << what;
		Tests::SaveArtifact(widget.grab().toImage(), name(what));
	};

	auto combo = Ui::CustomComboBox(&parent);
	combo.addItem("Arial");
	shot(combo, "combo_box", QSize(px(208), px(40)));
	auto field = Ui::DropDownController(&parent, false, false);
	shot(field, "drop_down_field", QSize(px(208), px(40)));
	auto segments = Ui::SwitchTextButton(&parent, st::defaultSwitchTextButton);
	segments.addButtons({
		new QPushButton("mm"),
		new QPushButton("inch"),
		new QPushButton("px") });
	shot(segments, "switch_segments", QSize(px(216), px(27)));
	auto picker = Ui::NumberPicker(&parent, st::defaultNumberPicker);
	shot(picker, "number_picker", QSize(px(208), px(40)));
	auto search = Ui::SearchLineEdit(&parent, st::defaultSearchEdit);
	search.setText("Shipping");
	shot(search, "search_field", QSize(px(400), px(40)));
	auto calendar = Ui::CalendarWidget(&parent);
	shot(calendar, "calendar", QSize(px(345), px(376)));
	auto columns = Ui::TimeWidget(&parent);
	shot(columns, "time_columns", QSize(px(216), px(316)));
	auto combination = Ui::CombinationButton("Switch to Bluetooth", &parent);
	combination.show();
	EXPECT_EQ(combination.height(), px(24));
	Tests::SaveArtifact(combination.grab().toImage(), name("combination_button"));
	Lang::SetInstance(nullptr);
}
