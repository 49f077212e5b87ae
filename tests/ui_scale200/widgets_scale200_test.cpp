// Widgets whose sizes are written in code (px) or come from the style
// records, at an interface scale of 200 %.
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/date_picker.h"
#include "ui/widgets/drop_down.h"

#include "support/popup_host_for_tests.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Started once for the whole executable: the styles keep their first
// scale.
[[maybe_unused]] const auto kEnvironment = Tests::AddStyleEnvironment(200);

TEST(ComboBoxScale200Test, FieldAndPopupFollowTheInterfaceScale) {
	// Locals are destroyed in reverse order, so declaring the host first makes it outlive the
	// window and the box that opens its popup.
	auto host = Tests::PopupHostForTests();
	const auto &st = st::defaultComboBox;
	EXPECT_EQ(st.height, 80); // 40 at 200 %
	auto window = QWidget();
	window.setGeometry(0, 0, 600, 600);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	auto box = Ui::CustomComboBox(&window);
	box.move(10, 10);
	box.show();
	EXPECT_EQ(box.size(), QSize(st.width, st.height));
	// An inset of 2 px on each side takes 4 off both dimensions, so the edit is 76 px high in a
	// field of 80. The width also gives up the arrow and its margin.
	EXPECT_EQ(box.lineEdit()->geometry(), QRect(
		2,
		2,
		st.width - st.arrowSize.width() - st.arrowMargin - 4,
		st.height - 4));
	EXPECT_EQ(box.arrowButton()->size(), st.arrowSize);
	for (const auto text : { "a", "b", "c" }) {
		box.addItem(text);
	}
	box.showPopup();
	ASSERT_TRUE(box.isPopupShown());
	const auto row = box.listView()->sizeHintForRow(0);
	EXPECT_GE(row, st.itemHeight);
	// Border and padding count at the top and the bottom, the notch once. The rows are measured by
	// the view's own hint, because a row may be taller than the style's item height.
	const auto margins = 2 * (st.popupBorderWidth + st.popupPadding)
		+ st.notchHeight;
	EXPECT_EQ(box.popup()->height(), margins + 3 * row);
	Tests::CheckWidgetShot(*box.popup(), "combo_box_popup_scale200", box.popup()->size(), {
		{ box.itemText(1), "b", st.itemFg->color, QRect() } });
}

TEST(ComboBoxScale200Test, DropDownFieldAndPickerPanelScale) {
	auto host = Tests::PopupHostForTests();
	const auto &st = st::defaultDropDownController;
	EXPECT_EQ(st.height, 80); // 40 at 200 %
	auto window = QWidget();
	window.setGeometry(0, 0, 1200, 900);
	auto main = QWidget(&window);
	main.setGeometry(0, 0, 1200, 900);
	auto field = Ui::DropDownController(&main, true, false);
	field.setGeometry(20, 30, st.width, st.height);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	EXPECT_EQ(field.textField()->geometry(), QRect(
		2,
		2,
		st.width - st.arrowSize.width() - st.arrowMargin - 4,
		st.height - 4));
	// The host gets its main widget and page before the picker is constructed, since the picker's
	// position is read right after construction.
	host.main = &main;
	host.page = { 0, 1200, 0 };
	auto picker = Ui::DatePicker(&field);
	// The margin is counted from the top of main: 30 to the field, 80 for its height, less 1, plus
	// a gap of 12, which makes 121.
	EXPECT_EQ(picker.relativePosition().margins.top(), 30 + st.height - 1 + 12);
	EXPECT_EQ(picker.showWidth(), st::datePicker.width);
	EXPECT_EQ(picker.showHeight(), st::datePicker.height);
	EXPECT_EQ(st::datePicker.width, 1270); // 635 at 200 %
}

} // namespace
