// The save dialog's name field and place tiles at an interface scale of
// 200 %.
#include "Dialog/save_template.h"
#include "Dialog/save_template_views.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"

#include "styles/style_Dialog.h"
#include "support/scale_guard.h"
#include "support/test_artifacts.h"
#include "ui/widgets/custom_line_edit.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

// The suite's style environment at 200 % is added once for the whole
// executable, by the widgets' file.

using TemplateView = Dialog::SaveTemplate::TemplateView;

TEST(SaveTemplateScale200Test, FieldTakesTheScaledStyle) {
	auto window = QWidget();
	window.resize(1000, 200);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	auto edit = Ui::CustomLineEdit(st::saveTemplate.nameEdit, &window);
	edit.show();
	EXPECT_EQ(edit.size(), QSize(916, 80));
	EXPECT_EQ(edit.font().pixelSize(), 28);
	EXPECT_EQ(st::saveTemplate.nameEdit.textMargins.right(), 24);
	EXPECT_TRUE(edit.styleSheet().contains("padding-right: 120px;"))
		<< edit.styleSheet().toStdString();
	EXPECT_TRUE(edit.styleSheet().contains("padding-left: 24px;"));
	edit.setText("Shelf labels");
	// The longer counter is laid out again before the next paint.
	QApplication::processEvents();
	EXPECT_GE(edit.counter()->width(), edit.counter()->sizeHint().width());
	Tests::CheckWidgetShot(edit, "save_name_field_scale200", QSize(916, 80), {
		{ edit.counter()->text(), "12/30", QColor("#CCCCCC"), edit.counter()->geometry() },
	});
}

TEST(SaveTemplateScale200Test, TileMarksTakeThePicturesOfTheScale) {
	auto window = QWidget();
	window.resize(1000, 400);
	{
		const auto ratio = Tests::ScaleGuard(200, 1);
		auto tile = TemplateView(TemplateView::kLocal, &window);
		const auto sheet = tile.radio()->styleSheet();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_normal-2x.png)")) << sheet.toStdString();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_checked-2x.png)"));
		EXPECT_TRUE(sheet.contains("width: 32px;"));
		EXPECT_EQ(tile.size(), QSize(912, 144));
		EXPECT_EQ(tile.radio()->size(), QSize(32, 32));
		window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
		tile.show();
		tile.setChosen(true);
		Tests::CheckWidgetShot(tile, "save_tile_local_chosen_scale200", QSize(912, 144));
	}
	{
		const auto ratio = Tests::ScaleGuard(200, 2);
		auto tile = TemplateView(TemplateView::kCloud, &window);
		const auto sheet = tile.radio()->styleSheet();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_normal-3x.png)")) << sheet.toStdString();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_checked-3x.png)"));
	}
}

} // namespace

namespace {

// The pixel size of the label of `parent` that shows `text`, or 0.
[[nodiscard]] int PixelSizeOf(const QWidget &parent, const QString &text) {
	for (const auto label : parent.findChildren<QLabel*>()) {
		if (label->text() == text) {
			return label->font().pixelSize();
		}
	}
	return 0;
}

TEST(SaveTemplateScale200Test, TextsTakeTheInterfaceScale) {
	auto window = QWidget();
	auto tile = TemplateView(TemplateView::kLocal, &window);
	EXPECT_EQ(PixelSizeOf(tile, tr::lng_savetemplate_login_local_templage(tr::now)), 28);
	EXPECT_EQ(PixelSizeOf(tile, tr::lng_savetemplate_login_message3(tr::now)), 24);

	auto font = QFont();
	font.setPixelSize(14);
	auto usage = Dialog::SaveTemplate::cloudUsageView(font, 47, &window);
	EXPECT_EQ(usage.manageButton()->font().pixelSize(), 20);

	auto dialog = Dialog::SaveTemplate(font, nullptr, &window, -1, false);
	for (const auto &[text, size] : {
			std::pair{ tr::lng_savetemplate_title(tr::now), 32 },
			std::pair{ tr::lng_savetemplate_login_template_name(tr::now), 28 },
			std::pair{ tr::lng_savetemplate_login_save_template(tr::now), 28 } }) {
		EXPECT_EQ(PixelSizeOf(dialog, text), size) << text.toStdString();
	}
}

} // namespace
