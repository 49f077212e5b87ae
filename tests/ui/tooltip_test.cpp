/*
 * Gives tooltips to owner widgets and drives them with enter, leave and hover events. The owner
 * keeps one bubble, which measures its text or takes the size of a given widget, and opens centred
 * above or below the owner but inside the window. Leaving the owner hides the bubble, and so does
 * a repeated check of the real cursor position. Owners embedded in a scaled graphics view get an
 * extra shift, checked last.
 */
#include "ui/widgets/tooltip.h"

#include "Graphics/items/item_font.h"
#include "ui/text/text_util.h"
#include "support/fake_http_server.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class ToolTipTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.setGeometry(100, 100, 600, 400);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}

	// Sent directly, so the owner reacts wherever the real cursor is.
	void enter(QWidget *widget) {
		auto event = QEvent(QEvent::Enter);
		QApplication::sendEvent(widget, &event);
	}
	void leave(QWidget *widget) {
		auto event = QEvent(QEvent::Leave);
		QApplication::sendEvent(widget, &event);
	}

	Tests::StyleGuard _style;
	QWidget _window;

};

TEST_F(ToolTipTest, TextSizeFollowsTheMeasuredLines) {
	auto owner = Ui::RpWidget(&_window);
	// An ordinary word, a text narrower than the minimum width and one that has to wrap.
	for (const auto &text : {
			QString("Delete"),
			QString("i"),
			QString(200, 'w') }) {
		owner.setToolTip(text, true);
		const auto tip = owner.toolTip();
		ASSERT_NE(tip, nullptr);
		auto font = tip->font();
		auto item = Graphics::Item::Font(font);
		const auto lines = Util::TextUtil::autoSplitText(text, 364, item);
		const auto measured = Util::TextUtil::paintMeasureTextSize(lines, item);
		EXPECT_EQ(
			tip->width(),
			std::max(int(std::ceil(measured.width())), 16) + 10);
		EXPECT_EQ(
			tip->height(),
			10 + int(std::ceil(measured.height() + 1)) + 8);
		// A long tip wraps within the maximum width.
		EXPECT_LE(tip->width(), 364 + 10);
	}
	// An empty text releases the bubble.
	const auto tip = QPointer<Ui::ToolTipWidget>(owner.toolTip());
	owner.setToolTip(QString(), true);
	EXPECT_EQ(owner.toolTip(), nullptr);
	// The bubble is released with a delayed delete: the owner forgets it at once, but the object
	// goes only when this event is delivered.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_TRUE(tip.isNull());
}

TEST_F(ToolTipTest, OpensAtTheOwnersEdgeInsideTheWindow) {
	auto owner = Ui::RpWidget(&_window);
	owner.setGeometry(250, 200, 100, 30);
	owner.show();
	owner.setToolTip("Align left", true);
	const auto tip = owner.toolTip();
	enter(&owner);
	ASSERT_TRUE(tip->shown());
	const auto top = owner.mapToGlobal(QPoint(50, 0));
	// The x of 50 is the middle of the 100 px wide owner, and the bubble is centred on it with a
	// gap of 5 px above.
	EXPECT_EQ(tip->x(), top.x() - tip->width() / 2);
	EXPECT_EQ(tip->y(), top.y() - tip->height() - 5);
	Tests::CheckWidgetShot(*tip, "tooltip_text", tip->size(), {
		{ tip->tipText(), "Align left", QColor(Qt::white), QRect() } });
	leave(&owner);
	EXPECT_FALSE(tip->shown());
	EXPECT_FALSE(tip->isVisible());

	// Below, from the bottom edge.
	owner.setToolTip("Align left", false);
	enter(&owner);
	const auto bottom = owner.mapToGlobal(QPoint(50, 30));
	EXPECT_EQ(tip->y(), bottom.y() + 5);
	leave(&owner);

	// Near the window's corner it is pushed back inside.
	owner.setGeometry(0, 0, 20, 20);
	// The owner's middle is 10 px from the left edge and its top is at the window's, so the bubble
	// would stick out both ways.
	owner.setToolTip(QString(60, 'w'), true);
	enter(&owner);
	const auto limits = _window.frameGeometry();
	EXPECT_EQ(tip->x(), limits.left());
	EXPECT_EQ(tip->y(), limits.top());
	leave(&owner);
}

TEST_F(ToolTipTest, MovingInsideKeepsTheFadeAndTheCheckHidesIt) {
	auto owner = Ui::RpWidget(&_window);
	owner.setGeometry(250, 200, 100, 30);
	owner.show();
	owner.setToolTip("Rotate", true);
	const auto tip = owner.toolTip();
	// The cursor must really be over the owner, or the position check could hide the bubble during
	// the wait.
	QCursor::setPos(owner.mapToGlobal(QPoint(10, 10)));
	enter(&owner);
	ASSERT_TRUE(tip->shown());
	QTest::qWait(100);
	const auto running = tip->animation()->currentTime();
	EXPECT_GT(running, 0);
	auto move = QHoverEvent(QEvent::HoverMove, QPointF(20, 10), QPointF(10, 10));
	QApplication::sendEvent(&owner, &move);
	// A hover move that started the fade again would bring this time back towards 0.
	EXPECT_GE(tip->animation()->currentTime(), running);

	// The pointer goes elsewhere without a leave: the check hides it.
	QCursor::setPos(owner.mapToGlobal(QPoint(300, 300)));
	EXPECT_TRUE(Tests::SpinUntil([&] { return !tip->isVisible(); }, 3000));
	EXPECT_FALSE(tip->shown());
}

TEST_F(ToolTipTest, WidgetTipAndADestroyedOwner) {
	auto owner = std::make_unique<Ui::RpWidget>(&_window);
	owner->setGeometry(250, 200, 100, 30);
	owner->show();
	const auto content = new QLabel("Code 128 with its check digit");
	content->setMargin(8);
	content->resize(content->sizeHint());
	const auto contentSize = content->size();
	owner->setToolTip(content, false);
	const auto tip = QPointer<Ui::ToolTipWidget>(owner->toolTip());
	// The bubble adds only the 8 px arrow strip to the widget's size, with none of the text
	// margins.
	EXPECT_EQ(tip->size(), QSize(contentSize.width(), contentSize.height() + 8));
	enter(owner.get());
	ASSERT_TRUE(tip->isVisible());
	const auto image = Tests::CheckWidgetShot(*tip, "tooltip_widget", tip->size(), {
		{ content->text(), "Code 128 with its check digit", QColor(Qt::black), QRect(0, 8, tip->width(), tip->height() - 8) } });
	// The arrow points up at the owner from the middle of the top edge.
	EXPECT_GT(qAlpha(image.pixel((tip->width() - 1) / 2, 3)), 0);
	// Beside the arrow the strip is transparent.
	EXPECT_EQ(qAlpha(image.pixel(2, 3)), 0);

	// Unlike an emptied text, a destroyed owner takes the bubble along at once, with no delayed
	// delete to wait for.
	owner = nullptr;
	EXPECT_TRUE(tip.isNull());
}

TEST_F(ToolTipTest, ZoomedCanvasOwnerIsShifted) {
	auto scene = QGraphicsScene();
	auto view = QGraphicsView(&scene, &_window);
	view.setGeometry(0, 0, 500, 350);
	view.show();
	// The owner sits inside a panel that the canvas embeds.
	const auto panel = new QWidget();
	panel->resize(2000, 2000);
	const auto owner = new Ui::RpWidget(panel);
	owner->setGeometry(300, 300, 40, 20);
	const auto proxy = scene.addWidget(panel);
	proxy->setPos(50, 50);
	owner->setToolTip("Replace", true);
	const auto tip = owner->toolTip();

	const auto expectAt = [&](QPoint point) {
		const auto anchor = owner->mapToGlobal(point);
		EXPECT_EQ(tip->x(), anchor.x() - tip->width() / 2);
		EXPECT_EQ(tip->y(), anchor.y() - tip->height() - 5);
	};
	view.setTransform(QTransform::fromScale(1., 1.));
	enter(owner);
	expectAt(QPoint(20, 0));
	leave(owner);

	// x: (2 - 1) × 40, halved at 2 and above; y: (3 - 1) × 20, two thirds.
	view.setTransform(QTransform::fromScale(2., 3.));
	enter(owner);
	// The x shift is 40 / 2 = 20. The y shift is 40 * 2 / 3 = 26.67, cut to 26.
	expectAt(QPoint(20 - 20, 0 - 26));
	leave(owner);
}

} // namespace
