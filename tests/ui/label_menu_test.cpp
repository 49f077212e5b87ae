/*
 * Checks how a label and a popup menu size themselves and what they paint. The label tests share a
 * fixture whose style has fixed limits; a test adjusts that style before it builds a label from
 * it, then compares sizes and the image of the widget. The menu test needs no fixture: it compares
 * the minimum width before and after entries and shortcuts are added.
 */
#include "ui/widgets/label.h"
#include "ui/widgets/menu_widget.h"

#include "styles/style_widgets.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

class LabelTest : public ::testing::Test {
protected:
	LabelTest() {
		_st.font = style::font(12, 0, 0);
		_st.textFg = st::defaultPushButton.bg;
		_st.suffixFg = st::defaultCheckBox.textFgDisabled;
		_st.align = Qt::AlignLeft;
		_st.elideMode = Qt::ElideRight;
		_st.minSize = QSize(20, 10);
		_st.maxSize = QSize(160, 20);
	}

	void SetUp() override {
		_parent.resize(400, 300);
		_parent.show();
	}

	// Members are built in this order and destroyed in reverse, so the guard outlives the style
	// and the parent window.
	Tests::StyleGuard _style;
	style::Label _st;
	QWidget _parent;

};

class PaintCounter final : public QObject {
public:
	int paints = 0;

protected:
	bool eventFilter(QObject */*o*/, QEvent *e) override {
		if (e->type() == QEvent::Paint) {
			++paints;
		}
		// False lets the event go on to the label, which still paints as usual.
		return false;
	}

};

TEST_F(LabelTest, GrowsToItsMaximumAndNeverShrinks) {
	auto label = Ui::Label(&_parent, "Short", _st);
	label.show();
	const auto first = label.width();
	EXPECT_GT(first, 20);
	label.setText("A much longer text than that one");
	EXPECT_EQ(label.width(), 160);
	label.setText("S");
	EXPECT_EQ(label.width(), 160);

	// The same text neither resizes nor repaints.
	auto counter = PaintCounter();
	label.installEventFilter(&counter);
	QApplication::processEvents();
	// Paints still pending from the earlier resizes were delivered just above; dropping them
	// leaves those caused by the repeated text.
	counter.paints = 0;
	const auto size = label.size();
	label.setText("S");
	QApplication::processEvents();
	EXPECT_EQ(counter.paints, 0);
	EXPECT_EQ(label.size(), size);

	// An empty text, and a text of spaces, keep the size.
	label.setText(QString());
	EXPECT_EQ(label.size(), size);
	label.setText("     ");
	EXPECT_EQ(label.size(), size);
}

TEST_F(LabelTest, SuffixThatDoesNotFitIsDroppedAndTheTextElided) {
	auto label = Ui::Label(&_parent, QString(), _st);
	label.setSuffix(" (required)");
	// Sixty letters in at most 160 pixels would have under 3 pixels each, so the text has to be
	// elided.
	label.setText(QString(60, 'w'));
	label.show();
	const auto image = Tests::CheckWidgetShot(label, "label_elided", label.size(), {
		{ label.text(), QString(60, 'w'), _st.textFg->color, QRect() } });
	// Nothing of the suffix colour anywhere.
	const auto suffix = _st.suffixFg->color;
	auto suffixInk = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			const auto c = QColor(image.pixel(x, y));
			// Differences are summed over the channels: 6 + 6 + 6 = 18 counts as suffix ink, 10 +
			// 10 + 0 = 20 does not.
			suffixInk += (std::abs(c.red() - suffix.red()) + std::abs(c.green() - suffix.green()) + std::abs(c.blue() - suffix.blue()) < 20) ? 1 : 0;
		}
	}
	EXPECT_EQ(suffixInk, 0);

	// Room enough: text and suffix both painted.
	auto fits = Ui::Label(&_parent, "Name", _st);
	fits.setSuffix(" *");
	fits.show();
	Tests::CheckWidgetShot(fits, "label_suffix", fits.size(), {
		{ fits.text(), "Name", _st.textFg->color, QRect() },
		{ fits.suffix(), " *", _st.suffixFg->color, QRect() } });
}

TEST_F(LabelTest, RoomForTwoLinesSplitsTheText) {
	_st.elideMode = Qt::ElideNone;
	_st.maxSize = QSize(120, 60);
	auto label = Ui::Label(&_parent, QString(), _st);
	label.wrapFlags = Qt::TextWordWrap;
	label.setText("Label width and height in millimetres");
	label.show();
	auto oneLine = Ui::Label(&_parent, "Label", _st);
	EXPECT_LE(label.width(), 120);
	EXPECT_GE(label.height(), 2 * oneLine.height() - 2);
	const auto image = Tests::CheckWidgetShot(label, "label_two_lines", label.size(), {
		{ label.text(), "Label width and height in millimetres", _st.textFg->color, QRect(0, label.height() / 2, label.width(), label.height() / 2) } });

	// A maximum of 0 means none, and does not break the sizing.
	_st.maxSize = QSize(0, 0);
	auto unbounded = Ui::Label(&_parent, "Free", _st);
	EXPECT_GT(unbounded.width(), 0);
}

TEST(MenuWidgetTest, MinimumWidthFollowsEntriesAndShortcuts) {
	auto style = Tests::StyleGuard();
	auto menu = Ui::MenuWidget();
	menu.addSeparator();
	menu.addSeparator();
	// Separators alone, even two in a row, leave the width at its scaled floor.
	EXPECT_EQ(menu.minimumWidth(), style::ConvertScale(192));

	const auto open = menu.addAction("Open");
	menu.popup(QPoint(10, 10));
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
	const auto before = menu.minimumWidth();
	// Set after the entry was added and the menu shown, so the width has to follow later changes
	// too.
	open->setShortcut(QKeySequence("Ctrl+Shift+Alt+Meta+F12"));
	const auto longer = menu.addAction(QString(40, 'W'));
	longer->setShortcut(QKeySequence("Ctrl+Shift+Alt+Meta+Backspace"));
	EXPECT_GT(menu.minimumWidth(), before);
	const auto metrics = QFontMetrics(menu.font());
	// A lower bound, since margins and the gap between the two texts come on top.
	EXPECT_GE(
		menu.minimumWidth(),
		metrics.horizontalAdvance(QString(40, 'W'))
			+ metrics.horizontalAdvance(longer->shortcut().toString(QKeySequence::NativeText)));
	QApplication::processEvents();
	Tests::CheckWidgetShot(menu, "popup_menu_open", menu.size(), {});
	menu.hide();
}

} // namespace
