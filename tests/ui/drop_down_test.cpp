/*
 * Exercises a drop-down field with its popup: opening and closing, the side it opens on, its
 * pointer, placement in a panel, and the field's text. A test makes a field in the shared window,
 * clicks it and reads the state of both widgets. Placement tests first put in a popup whose size
 * or panel they choose, as these must be set before the click that opens it. Expected popup
 * positions are global, except inside a panel, so fields are moved by the measured distance
 * between window and screen coordinates.
 */
#include "ui/widgets/drop_down.h"

#include "rpl/rpl.h"
#include "support/popup_host_for_tests.h"
#include "support/show_window.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

using Controller = Ui::DropDownController;

// A popup kind of a test: a fixed size or none, and a panel placement.
class TestPopup final : public Ui::DropDownWidget {
public:
	using DropDownWidget::DropDownWidget;

	// Zero means no size of its own. The popup then takes what its placement gives: 260 by 340
	// from the margins in the first panel case.
	int showWidth() const override {
		return width_;
	}
	int showHeight() const override {
		return height_;
	}
	// Left at its default, the popup opens next to its field; with a panel set, it opens inside
	// that panel.
	Ui::DropDownPosition relativePosition() override {
		return position;
	}

	int width_ = 0;
	int height_ = 0;
	Ui::DropDownPosition position;

};

// Members are destroyed in reverse order: the window goes first, while the popup host and the
// style are still there.
class DropDownTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(Tests::ShowActive(_window, QRect(0, 0, 400, 600)));
	}

	// The field is a child of the window, yet the caller owns it and has to drop it before the
	// window dies. Local variables in a test body do so. It comes with a popup of its own and the
	// text "field text".
	std::unique_ptr<Controller> makeField(int y = 10, bool checkable = false) {
		auto result = std::make_unique<Controller>(&_window, true, checkable);
		result->move(10, y);
		result->show();
		result->setCurrentText("field text");
		result->refreshCurrentText();
		return result;
	}

	void click(Controller &field, Qt::MouseButton button = Qt::LeftButton) {
		// The event goes straight to the field, even where a child widget covers that point.
		QTest::mouseClick(&field, button, Qt::NoModifier, QPoint(40, 10));
	}

	Tests::StyleGuard _style;
	Tests::PopupHostForTests _host;
	QWidget _window;

};

TEST_F(DropDownTest, ClicksOpenAndClose) {
	auto field = makeField();
	auto shown = QSignalSpy(field.get(), &Controller::showDropDownWidget);
	const auto popup = field->dropDownWidget();
	ASSERT_NE(popup, nullptr);
	click(*field, Qt::RightButton);
	EXPECT_FALSE(popup->isVisible());
	EXPECT_EQ(shown.count(), 0);

	click(*field);
	EXPECT_TRUE(popup->isVisible());
	EXPECT_TRUE(field->isPopupShown());
	EXPECT_EQ(shown.count(), 1);
	// Focus may arrive after the click returns, so it is waited for instead of read at once.
	EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
	EXPECT_EQ(field->arrowImage(), &st::defaultDropDownController.arrowActive);

	click(*field);
	EXPECT_FALSE(popup->isVisible());
	EXPECT_FALSE(field->isPopupShown());
	// Still 1: the signal tells of opening, not of closing.
	EXPECT_EQ(shown.count(), 1);
}

TEST_F(DropDownTest, CheckBoxEnablesTheField) {
	const auto &st = st::defaultDropDownController;
	auto field = makeField(10, true);
	const auto check = field->checkBox();
	ASSERT_NE(check, nullptr);
	// The check box is a sibling of the field, not its child. Qt disables children along with
	// their parent, so as a child it could not be used to enable the field again.
	EXPECT_EQ(check->parentWidget(), &_window);
	EXPECT_TRUE(check->isChecked());
	auto checked = QSignalSpy(field.get(), &Controller::checkedChanged);
	auto enabled = QSignalSpy(field.get(), &Controller::enabledChanged);

	click(*field);
	ASSERT_TRUE(field->isPopupShown());
	// Done with the popup open, as disabling the field must close it too.
	check->setCheckState(Qt::Unchecked);
	EXPECT_FALSE(field->isEnabled());
	EXPECT_TRUE(check->isEnabled());
	EXPECT_FALSE(field->isPopupShown());
	ASSERT_EQ(checked.count(), 1);
	EXPECT_EQ(checked[0][0], false);
	EXPECT_EQ(enabled.count(), 1);
	// A disabled checkable field keeps its normal look and arrow.
	EXPECT_EQ(field->arrowImage(), &st.arrow);
	EXPECT_FALSE(field->arrowButton()->isHidden());
	const auto shot = field->grab().toImage();
	EXPECT_EQ(QColor(shot.pixel(field->width() / 2, 2)), st.bg->color);

	// A partial check counts as checked: the field is enabled and the signal carries true.
	check->setCheckState(Qt::PartiallyChecked);
	EXPECT_TRUE(field->isEnabled());
	ASSERT_EQ(checked.count(), 2);
	EXPECT_EQ(checked[1][0], true);

	// Not allowed: the click is undone and nothing fires.
	field->setEnabledChecked(false);
	QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
	EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
	EXPECT_TRUE(field->isEnabled());
	EXPECT_EQ(checked.count(), 2);

	// The same enabled state emits nothing.
	enabled.clear();
	field->setEnabled(true);
	EXPECT_EQ(enabled.count(), 0);
	field->setEnabled(false);
	EXPECT_EQ(enabled.count(), 1);
	// Disabling the field directly takes the check box with it, while unchecking the box left it
	// usable.
	EXPECT_FALSE(check->isEnabled());
}

TEST_F(DropDownTest, PlainFieldShowsTheDisabledLook) {
	const auto &st = st::defaultDropDownController;
	auto field = makeField();
	field->setEnabled(false);
	// Without a check box the disabled field changes its arrow image and hides the button, both of
	// which the checkable field keeps.
	EXPECT_EQ(field->arrowImage(), &st.arrowDisabled);
	EXPECT_TRUE(field->arrowButton()->isHidden());
	click(*field);
	EXPECT_FALSE(field->isPopupShown());
}

TEST_F(DropDownTest, PlacementFindsItsSide) {
	const auto &st = st::defaultDropDownController;
	// Half a notch is the gap between field and popup, so it counts against the room on either
	// side.
	const auto half = st.notchHeight / 2;
	const auto b = st.popupBorderWidth + st.popupPadding;
	const auto minH = st.popupMinHeight;
	// Global tops of the field, in a window 600 high or in a short one.
	struct Case {
		const char *name;
		int windowHeight = 0;
		int top = 0;
		int below = 1;
		int popupTop = 0;
		int height = 0;
	};
	// Leaves minH - 1 below the field, one pixel short of the minimum: 600 - y2 - st.height -
	// half.
	const auto y2 = 600 - st.height - half - (minH - 1);
	// Room above is y3 - half = minH - 20, just under the minimum. The short window leaves 30 -
	// half below, so above wins. With the top at 30 the two swap: 30 - half above and minH - 20
	// below.
	const auto y3 = minH - 20 + half;
	const auto short3 = y3 + st.height + 30;
	const Case cases[] = {
		{ "room below", 600, 100, 1, 100 + st.height + half, 600 - (100 + st.height + half) },
		{ "room only above", 600, y2, 0, 0, y2 - half },
		// Neither side holds the minimum: the larger side.
		{ "larger above", short3, y3, 0, 0, y3 - half },
		{ "larger below", short3, 30, 1, 30 + st.height + half, short3 - (30 + st.height + half) },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		_window.setGeometry(0, 0, 400, test.windowHeight);
		_window.activateWindow();
		ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
		auto field = makeField(0);
		// The distance from window to screen coordinates. If it is 25, a wanted global top of 100
		// means moving the field to 75.
		const auto offset = field->mapToGlobal(QPoint()).y() - field->y();
		field->move(10, test.top - offset);
		click(*field);
		const auto popup = field->dropDownWidget();
		ASSERT_TRUE(popup->isVisible());
		EXPECT_EQ(popup->below(), test.below);
		EXPECT_EQ(popup->geometry().top(), test.popupTop);
		// Having no height of its own, the popup fills the room on its side. In the first case
		// that reaches from half a notch under the field down to 600.
		EXPECT_EQ(popup->height(), test.height);
		EXPECT_EQ(popup->width(), field->width());
		const auto margins = popup->contentsMargins();
		// The side facing the field has the notch's height on top of border and padding, as the
		// pointer is drawn there.
		EXPECT_EQ(margins.top(), b + (test.below ? st.notchHeight : 0));
		EXPECT_EQ(margins.bottom(), b + (test.below ? 0 : st.notchHeight));
		if (!test.below) {
			EXPECT_EQ(popup->geometry().bottom() + 1, test.top - half);
		}
		Tests::CheckWidgetShot(
			*popup,
			QString("drop_down_%1").arg(test.below ? "below" : "above"),
			popup->size());
		popup->close();
	}
	_window.setGeometry(0, 0, 400, 600);
}

// A popup of a fixed height (the column-type chooser) with the minimum's
// room below but not its own opens upwards, ending half a notch above the
// field; with its own room below it stays below.
TEST_F(DropDownTest, FixedHeightPopupOpensWhereItFits) {
	const auto &st = st::defaultDropDownController;
	const auto half = st.notchHeight / 2;
	const auto popupHeight = 250;
	struct Case {
		int top = 0;
		int below = 1;
	};
	const auto belowRoom = [&](int top) {
		return 600 - (top + st.height + half);
	};
	// Leaves 249 pixels below the field, one too few for the popup of 250.
	const auto lowTop = 600 - st.height - half - (popupHeight - 1);
	// Both checks keep the case meaningful if the style changes: the room must hold the style's
	// minimum but not this popup, or another rule would decide the side.
	ASSERT_GE(belowRoom(lowTop), st.popupMinHeight);
	ASSERT_LT(belowRoom(lowTop), popupHeight);
	for (const auto &test : { Case{ 100, 1 }, Case{ lowTop, 0 } }) {
		SCOPED_TRACE(test.top);
		auto field = makeField(0);
		const auto offset = field->mapToGlobal(QPoint()).y() - field->y();
		field->move(10, test.top - offset);
		const auto popup = new TestPopup(field.get());
		popup->height_ = popupHeight;
		// The field's first popup is deleted by this call, so the new one is all that is left to
		// clean up.
		field->setDropDownWidget(popup);
		click(*field);
		ASSERT_TRUE(popup->isVisible());
		EXPECT_EQ(popup->below(), test.below);
		EXPECT_EQ(popup->height(), popupHeight);
		if (test.below) {
			EXPECT_EQ(popup->geometry().top(), test.top + st.height + half);
		} else {
			EXPECT_EQ(popup->geometry().bottom() + 1, test.top - half);
		}
		// 599 is the last row of a window that starts at 0 and is 600 high.
		EXPECT_LE(popup->geometry().bottom(), 599);
		popup->close();
		delete popup;
	}
}

// The pointer's apex: the middle of the outline's pixels in the row
// nearest the popup's edge on the pointer's side, in global coordinates.
[[nodiscard]] int PointerApexX(Ui::DropDownWidget *popup) {
	const auto shot = popup->grab().toImage();
	// One row in from the edge: row 1 at the top, or the last but one at the bottom.
	const auto y = popup->below() ? 1 : (shot.height() - 2);
	auto from = -1;
	auto till = -1;
	for (auto x = 0; x != shot.width(); ++x) {
		// Takes pixels that are painted and darker than near-white, which leaves out the
		// transparent surroundings and a light fill.
		if (qAlpha(shot.pixel(x, y)) > 0 && qGray(shot.pixel(x, y)) < 250) {
			from = (from < 0) ? x : from;
			till = x;
		}
	}
	// Not an ASSERT: gtest's fatal checks return without a value and so cannot stand in a function
	// returning int.
	EXPECT_GE(from, 0);
	// The middle rounds down: pixels 40 to 43 give 41. That is why callers allow a pixel either
	// way.
	return popup->mapToGlobal(QPoint((from + till) / 2, 0)).x();
}

// A popup moved into the window, wider than the room right of its field
// or than the field itself, keeps its pointer at the field, clear of its
// rounded corners; where it need not move the pointer stays where it was.
TEST_F(DropDownTest, PointerStaysAtItsFieldWhereverThePopupMoves) {
	const auto &st = st::defaultDropDownController;
	const auto pw = st.notchWidth;
	struct Case {
		const char *name;
		int fieldX = 0;
		int fieldTop = 0;
		int popupWidth = 0;
		int apexFromField = 0;
	};
	// Only 20 pixels remain under the field, too few for a popup 150 high, so it opens above.
	const auto lowTop = 600 - st.height - 20;
	// The last number is the pointer's distance from the field's left edge, or -1 where only its
	// limits are checked. At 180, a popup of 350 would end at 530 in a window of 400 and has to
	// move left; at 10 it ends at 360 and stays.
	const Case cases[] = {
		{ "below in place", 10, 100, 200, pw + pw / 2 },
		{ "below moved left", 180, 100, 350, pw + pw / 2 },
		{ "above moved left", 180, lowTop, 350, -1 },
		{ "above wider than its field", 10, lowTop, 350, -1 },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		_window.activateWindow();
		ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
		auto field = makeField(0);
		const auto offset = field->mapToGlobal(QPoint()) - field->pos();
		field->move(QPoint(test.fieldX, test.fieldTop) - offset);
		const auto popup = new TestPopup(field.get());
		popup->width_ = test.popupWidth;
		popup->height_ = 150;
		field->setDropDownWidget(popup);
		click(*field);
		ASSERT_TRUE(popup->isVisible());
		const auto global = QRect(field->mapToGlobal(QPoint()), field->size());
		const auto frame = popup->geometry();
		EXPECT_LE(frame.right(), _window.geometry().right());
		// Compares two conditions: the popup starts left of its field exactly in the cases with
		// the field at 180.
		EXPECT_EQ(frame.left() < global.left(), test.fieldX > 10);
		const auto apex = PointerApexX(popup);
		// Half a notch on each side of the apex has to fit over the field, give or take the pixel
		// lost in rounding.
		EXPECT_GE(apex, global.left() + pw / 2 - 1);
		EXPECT_LE(apex, global.right() - pw / 2 + 1);
		// The pointer's base is half a notch wide on each side and may begin only where the
		// rounded corner ends.
		EXPECT_GE(apex - frame.left(), st.popupRadius + pw / 2);
		EXPECT_GE(frame.right() - apex, st.popupRadius + pw / 2 - 1);
		if (test.apexFromField >= 0) {
			EXPECT_NEAR(apex - global.left(), test.apexFromField, 1);
		}
		Tests::CheckWidgetShot(
			*popup,
			QString("drop_down_pointer_%1").arg(&test - cases),
			popup->size());
		popup->close();
		delete popup;
	}
}

TEST_F(DropDownTest, RelativeModePlacesAPanel) {
	auto panel = QWidget(&_window);
	panel.setGeometry(0, 100, 300, 400);
	panel.show();
	struct Case {
		const char *name;
		int alignRight = 0;
		QMargins margins;
		int showWidth = 0;
		int showHeight = 0;
		QRect expected;
	};
	// Expected rectangles are in the panel's coordinates, so its own top of 100 does not appear.
	// The panel is 300 by 400: the first case leaves 300 - 10 - 30 = 260 by 400 - 20 - 40 = 340.
	// The second starts at 300 - 20 - 120 = 160. The third would start at 300 - 10 - 500 = -210
	// and at a top of -5, and both become 0.
	const Case cases[] = {
		{ "both sides fix the width", 0, QMargins(10, 20, 30, 40), 0, 0, QRect(10, 20, 260, 340) },
		{ "right-aligned own size", 1, QMargins(0, 50, 20, 0), 120, 90, QRect(160, 50, 120, 90) },
		{ "never left of zero", 1, QMargins(0, -5, 10, 0), 500, 60, QRect(0, 0, 500, 60) },
	};
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto field = makeField(10);
		const auto popup = new TestPopup(field.get());
		popup->width_ = test.showWidth;
		popup->height_ = test.showHeight;
		popup->position = { test.alignRight, &panel, test.margins };
		field->setDropDownWidget(popup);
		click(*field);
		// Opening moves the popup into the panel as an ordinary child, not a window of its own.
		EXPECT_EQ(popup->parentWidget(), &panel);
		EXPECT_FALSE(popup->isWindow());
		EXPECT_EQ(popup->geometry(), test.expected);
		click(*field);
		delete popup;
	}
}

TEST_F(DropDownTest, MainWindowMoveAndFocusCloseThePopup) {
	auto main = QWidget();
	main.setGeometry(420, 0, 100, 100);
	// Shown before the move, since Qt holds back the move event of a hidden widget.
	main.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
	// The host names the window whose moves close popups; the field itself sits in another one.
	_host.window = &main;
	auto field = makeField();
	click(*field);
	ASSERT_TRUE(field->isPopupShown());
	main.move(430, 10);
	EXPECT_TRUE(QTest::qWaitFor([&] { return !field->isPopupShown(); }));

	// Focus leaving the field for elsewhere closes an unfocused popup.
	auto other = QLineEdit(&_window);
	other.move(10, 400);
	other.show();
	// Showing the other window may have taken activation away, and focus changes reach only
	// widgets of the active window.
	_window.activateWindow();
	ASSERT_TRUE(QTest::qWaitForWindowActive(&_window));
	click(*field);
	ASSERT_TRUE(field->isPopupShown());
	// The field must hold the focus first, or there would be nothing to leave it.
	field->setFocus();
	other.setFocus();
	EXPECT_TRUE(QTest::qWaitFor([&] { return !field->isPopupShown(); }));
}

TEST_F(DropDownTest, LeavingThePopupTellsTheText) {
	auto field = makeField();
	auto texts = std::vector<QString>();
	auto lifetime = rpl::lifetime();
	// The subscription ends with the lifetime, which is declared after the vector and so destroyed
	// before it. The callback cannot write to a dead vector.
	field->popupLeaveTexts() | rpl::with_next([&](const QString &text) {
		texts.push_back(text);
	}, lifetime);
	click(*field);
	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(field->dropDownWidget(), &enter);
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(field->dropDownWidget(), &leave);
	// Exactly one entry: entering adds none, and leaving sends the field's current text.
	EXPECT_EQ(texts, std::vector<QString>{ "field text" });
}

TEST_F(DropDownTest, LongTextIsElidedAtTheRight) {
	auto field = makeField();
	const auto text = QString("A very long font name that cannot fit into the field at all");
	field->setCurrentText(text);
	field->refreshCurrentText();
	const auto shown = field->textField()->text();
	EXPECT_LT(shown.size(), text.size());
	EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
	// Without the ellipsis, the shown text must be an unchanged beginning of the full one.
	EXPECT_TRUE(text.startsWith(shown.left(shown.size() - 1)));
	// A caret at the end would scroll the line edit and could hide the beginning.
	EXPECT_EQ(field->textField()->cursorPosition(), 0);
	Tests::CheckWidgetShot(*field, "drop_down_field", field->size(), {
		{ shown, shown, st::defaultDropDownController.textFg->color, QRect() } });

	field->setCurrentText(QString());
	field->refreshCurrentText();
	EXPECT_EQ(field->textField()->text(), QString());
}

TEST_F(DropDownTest, PopupsAreReplacedAndConnectedOnce) {
	auto field = makeField();
	// A QPointer becomes null when its object is deleted, which shows that replacing a popup
	// destroys the old one.
	const auto first = QPointer<Ui::DropDownWidget>(field->dropDownWidget());
	const auto second = new TestPopup(field.get());
	field->setDropDownWidget(second);
	EXPECT_TRUE(first.isNull());
	// Setting the same popup again must not delete it as if it were the old one.
	field->setDropDownWidget(second);
	EXPECT_EQ(field->dropDownWidget(), second);

	// Called twice on purpose: a doubled connection would bring each signal twice, and the counts
	// below would be 2.
	field->initConnections();
	field->initConnections();
	auto highlighted = QSignalSpy(field.get(), &Controller::textHighlighted);
	auto changed = QSignalSpy(field.get(), &Controller::currentTextChanged);
	Q_EMIT second->textHighlighted("x");
	EXPECT_EQ(highlighted.count(), 1);
	field->setCurrentText("new");
	field->refreshCurrentText();
	EXPECT_EQ(changed.count(), 1);

	// Blocked signals: the field changes silently.
	field->blockSignals(true);
	field->setCurrentText("silent");
	field->refreshCurrentText();
	field->blockSignals(false);
	EXPECT_EQ(field->textField()->text(), "silent");
	EXPECT_EQ(changed.count(), 1);
}

TEST_F(DropDownTest, WithoutAPopupClicksDoNothing) {
	auto field = makeField();
	field->setDropDownWidget(nullptr);
	EXPECT_EQ(field->dropDownWidget(), nullptr);
	click(*field);
	EXPECT_FALSE(field->isPopupShown());
	// With no popup a new text is not taken over, so the old one stays.
	field->setCurrentText("ignored");
	field->refreshCurrentText();
	EXPECT_EQ(field->textField()->text(), "field text");

	// A popup deleted elsewhere is forgotten.
	auto other = makeField(100);
	// Deleted behind the field's back: it must return null afterwards, not the old address.
	delete other->dropDownWidget();
	EXPECT_EQ(other->dropDownWidget(), nullptr);
	click(*other);
	EXPECT_FALSE(other->isPopupShown());
}

} // namespace
