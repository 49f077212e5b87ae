/*
 * Drives a row of nine shape buttons that share one group and checks that at most one is checked
 * at a time. The fixture builds the buttons on a host widget, and the group's changed callback
 * appends each reported value to a list. The tests then compare two independent records: which
 * buttons say they are checked, and which values were reported, in order. Clicks and direct calls
 * to the group go through the same checks, and the last test compares the painted pictures.
 */
#include "RightBar/shape_button.h"

#include "panel_scene.h"
#include "styles/style_RightBar.h"
#include "support/send_mouse.h"
#include "support/test_artifacts.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <memory>
#include <vector>

namespace shape_button_test {
namespace {

using RightBar::ShapeButton;
using RightBar::ShapeButtonGroup;

using Tests::SendMouse;

class ShapeButtonTest : public Tests::PanelSceneSuite {
protected:
	void SetUp() override {
		PanelSceneSuite::SetUp();
		_host.resize(400, 60);
		_host.show();
		_group = std::make_shared<ShapeButtonGroup>(0);
		// Set before any button exists, so a report made while the buttons are being built would
		// be recorded too; the first test expects none.
		_group->setChangedCallback([=](int value) {
			_calls.push_back(value);
		});
		const auto &st = st::shapePageStyle;
		const style::ShapeButton *styles[] = {
			&st.rectangleButton, &st.roundedRectangleButton, &st.circleButton,
			&st.downTriangleButton, &st.triangleButton, &st.rightTriangleButton,
			&st.parallelogramButton, &st.ellipseButton, &st.diamondButton,
		};
		// Index and value agree only up to 6: _buttons[7] carries 8 and _buttons[8] carries 7.
		const int values[] = { 0, 1, 2, 3, 4, 5, 6, 8, 7 };
		auto x = 4;
		for (auto i = 0; i != 9; ++i) {
			const auto button = new ShapeButton(
				&_host,
				_group,
				values[i],
				*styles[i]);
			button->move(x, 4);
			button->show();
			x += button->width() + 8;
			_buttons.push_back(button);
		}
	}

	// Asks the buttons rather than the group, so two checked at once would show up as two values.
	// They come in creation order, and entries nulled after a delete are skipped.
	[[nodiscard]] std::vector<int> checked() const {
		auto result = std::vector<int>();
		for (const auto button : _buttons) {
			if (button && button->isChecked()) {
				result.push_back(button->buttonValue());
			}
		}
		return result;
	}

	QWidget _host;
	std::shared_ptr<ShapeButtonGroup> _group;
	std::vector<ShapeButton*> _buttons;
	std::vector<int> _calls;

};

TEST_F(ShapeButtonTest, OneCheckedFromTheStartAndClicksSelect) {
	EXPECT_EQ(checked(), std::vector<int>{ 0 });
	EXPECT_TRUE(_calls.empty());
	ASSERT_EQ(_group->buttons().size(), 9u);
	EXPECT_EQ(_buttons[0]->size(), st::shapePageStyle.rectangleButton.size);

	Tests::ClickCentre(_buttons[7]); // value 8
	EXPECT_EQ(checked(), std::vector<int>{ 8 });
	EXPECT_EQ(_calls, std::vector<int>{ 8 });
	EXPECT_EQ(_group->value(), 8);

	// A click on the checked button neither unchecks it nor reports its value again.
	Tests::ClickCentre(_buttons[7]);
	EXPECT_EQ(checked(), std::vector<int>{ 8 });
	EXPECT_EQ(_calls, std::vector<int>{ 8 });

	// Pressed, then released outside: nothing.
	const auto button = _buttons[2];
	SendMouse(button, QEvent::MouseMove, button->rect().center());
	SendMouse(button, QEvent::MouseButtonPress, button->rect().center());
	SendMouse(button, QEvent::MouseMove, QPoint(-50, -50));
	SendMouse(button, QEvent::MouseButtonRelease, QPoint(-50, -50));
	EXPECT_EQ(checked(), std::vector<int>{ 8 });
	EXPECT_EQ(_calls, std::vector<int>{ 8 });
}

TEST_F(ShapeButtonTest, SetValueChecksTheOwnerOrNone) {
	// 0 is already the group's value, so nothing is reported.
	_group->setValue(0);
	EXPECT_TRUE(_calls.empty());

	// No button carries 42: the old check is cleared, yet the change is still reported.
	_group->setValue(42);
	EXPECT_TRUE(checked().empty());
	EXPECT_EQ(_calls, std::vector<int>{ 42 });

	_group->setValue(7);
	EXPECT_EQ(checked(), std::vector<int>{ 7 });
	EXPECT_EQ(_calls, (std::vector<int>{ 42, 7 }));

	// A group without a callback still moves the check.
	_group->setChangedCallback(nullptr);
	_group->setValue(3);
	EXPECT_EQ(checked(), std::vector<int>{ 3 });
}

TEST_F(ShapeButtonTest, DestroyedButtonLeavesTheGroup) {
	const auto gone = _buttons[3];
	delete gone;
	// The list holds raw pointers, so checked() would otherwise read the deleted button.
	_buttons[3] = nullptr;
	ASSERT_EQ(_group->buttons().size(), 8u);
	for (const auto button : _group->buttons()) {
		EXPECT_NE(button, gone);
	}
	// With its button gone, 3 acts like any value without an owner: reported, with nothing
	// checked.
	_group->setValue(3);
	EXPECT_TRUE(checked().empty());
	EXPECT_EQ(_calls, std::vector<int>{ 3 });
	Tests::ClickCentre(_buttons[4]);
	EXPECT_EQ(checked(), std::vector<int>{ 4 });
	EXPECT_EQ(_calls, (std::vector<int>{ 3, 4 }));

	// The group outlives its owner while a button holds it.
	const auto weak = std::weak_ptr<ShapeButtonGroup>(_group);
	// Only a weak pointer is kept here, as a shared copy would itself keep the group alive and
	// prove nothing.
	_group = nullptr;
	EXPECT_FALSE(weak.expired());
	Tests::ClickCentre(_buttons[5]);
	EXPECT_EQ(checked(), std::vector<int>{ 5 });
}

TEST_F(ShapeButtonTest, PicturesForNormalCheckedAndDisabled) {
	const auto &st = st::shapePageStyle.rectangleButton;
	const auto expect = [&](ShapeButton *button, const style::image &picture) {
		const auto shot = button->grab().toImage().convertToFormat(
			QImage::Format_ARGB32);
		// Scaled to the grabbed size, so that the same point can be read in both images.
		const auto wanted = picture.ensureImage().scaled(
			shot.size(),
			Qt::IgnoreAspectRatio,
			Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
		// The frame's top edge tells the three pictures apart.
		const auto at = QPoint(shot.width() / 2, 0);
		EXPECT_EQ(shot.pixelColor(at).name(), wanted.pixelColor(at).name());
	};
	expect(_buttons[0], st.iconChecked);
	expect(_buttons[1], st::shapePageStyle.roundedRectangleButton.icon);
	// This button is still checked, so the disabled picture has to win over the checked one.
	_buttons[0]->setEnabled(false);
	expect(_buttons[0], st.iconDisabled);
	_buttons[1]->setDisabled(true);
	expect(_buttons[1], st::shapePageStyle.roundedRectangleButton.iconDisabled);
	// Guards the one-pixel comparison above: if these pictures had the same colour there, a wrong
	// picture would pass.
	ASSERT_NE(
		st.iconChecked.ensureImage().pixelColor(32, 0).name(),
		st.iconDisabled.ensureImage().pixelColor(32, 0).name());
	ASSERT_NE(
		st.icon.ensureImage().pixelColor(32, 0).name(),
		st.iconChecked.ensureImage().pixelColor(32, 0).name());

	// Trims the host to the row, leaving 4 on the right to match the 4 the first button starts at.
	_host.resize(_buttons.back()->x() + _buttons.back()->width() + 4, 40);
	Tests::CheckWidgetShot(_host, "shape_buttons", _host.size());
}

} // namespace
} // namespace shape_button_test
