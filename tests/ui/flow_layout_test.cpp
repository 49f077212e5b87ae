/*
 * Checks a layout that sets items from left to right and starts a new row when the next one does
 * not fit. Items with fixed size hints make the row sums independent of fonts and style, and a
 * counter in them shows who deletes what. The last test uses real buttons and lets the style give
 * the spacing.
 */
#include "ui/widgets/flow_layout.h"

#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidgetItem>

#include <gtest/gtest.h>

namespace {

// A widget item of a fixed size hint that tells when it is deleted.
class Item final : public QWidgetItem {
public:
	Item(QWidget *widget, QSize size, int *deleted = nullptr)
	: QWidgetItem(widget)
	, _size(size)
	, _deleted(deleted) {
	}
	// Layouts delete items through the base class, whose destructor is virtual, so the count is
	// right there too. The counter has to outlive the item.
	~Item() {
		if (_deleted) {
			++*_deleted;
		}
	}

	QSize sizeHint() const override {
		return _size;
	}
	QSize minimumSize() const override {
		return _size;
	}

private:
	QSize _size;
	int *_deleted = nullptr;

};

class FlowLayoutTest : public ::testing::Test {
protected:
	Tests::StyleGuard _style;
	QWidget _window;

};

TEST_F(FlowLayoutTest, WrapsRowsAndATooWideItemKeepsRowOne) {
	// Created with the window as parent, the layout is owned by it and needs no delete.
	const auto layout = new FlowLayout(&_window);
	// Four different margins, so that a mixed-up side changes the result. They leave 200 - 5 - 7 =
	// 188 for a row.
	layout->setContentsMargins(5, 6, 7, 8);
	layout->horizontalSpacing = 10;
	layout->verticalSpacing = 4;
	auto widgets = std::vector<QWidget*>();
	const auto add = [&](QSize size) {
		widgets.push_back(new QWidget(&_window));
		layout->addItem(new Item(widgets.back(), size));
	};
	add(QSize(300, 20)); // wider than the 200 px of room
	add(QSize(80, 30));
	add(QSize(80, 10));
	add(QSize(50, 10));
	// Rows: the wide item alone; 80 + 10 + 80 = 170 fits in 188, the 50
	// does not; then the 50.
	EXPECT_EQ(layout->heightForWidth(200), 6 + 20 + 4 + 30 + 4 + 10 + 8);
	layout->setGeometry(QRect(0, 0, 200, 500));
	EXPECT_EQ(widgets[0]->geometry(), QRect(5, 6, 300, 20));
	EXPECT_EQ(widgets[1]->geometry(), QRect(5, 30, 80, 30));
	EXPECT_EQ(widgets[2]->geometry(), QRect(95, 30, 80, 10));
	// The tallest item sets the row's height: the second row starts at 30 and is 30 high, so with
	// the gap of 4 the third starts at 64.
	EXPECT_EQ(widgets[3]->geometry(), QRect(5, 64, 50, 10));
	EXPECT_TRUE(layout->hasHeightForWidth());
	EXPECT_EQ(layout->expandingDirections(), Qt::Orientations());
	// Width and height are each the largest of any item, 300 from the first and 30 from the
	// second, plus the margins.
	EXPECT_EQ(layout->minimumSize(), QSize(300 + 12, 30 + 14));
	EXPECT_EQ(layout->sizeHint(), layout->minimumSize());
}

TEST_F(FlowLayoutTest, EmptyOutOfRangeAndOwnership) {
	auto deleted = 0;
	{
		auto layout = FlowLayout();
		layout.setContentsMargins(1, 3, 2, 5);
		// With no items only the top and bottom margins count: 3 + 5.
		EXPECT_EQ(layout.heightForWidth(100), 8);
		EXPECT_EQ(layout.itemAt(0), nullptr);
		EXPECT_EQ(layout.takeAt(-1), nullptr);
		for (auto i = 0; i != 3; ++i) {
			layout.addItem(new Item(nullptr, QSize(10, 10), &deleted));
		}
		EXPECT_EQ(layout.count(), 3);
		EXPECT_EQ(layout.itemAt(3), nullptr);
		EXPECT_EQ(layout.itemAt(-1), nullptr);
		EXPECT_EQ(layout.takeAt(3), nullptr);
		// An item taken out belongs to the caller. The layout deletes the other two at the end of
		// the block, which makes 3.
		delete layout.takeAt(1);
		EXPECT_EQ(deleted, 1);
		EXPECT_EQ(layout.count(), 2);
	}
	EXPECT_EQ(deleted, 3);
}

TEST_F(FlowLayoutTest, StyleSpacingAndAShotOfTenButtons) {
	_window.resize(320, 200);
	const auto layout = new FlowLayout(&_window);
	layout->setContentsMargins(10, 10, 10, 10);
	auto buttons = std::vector<QPushButton*>();
	for (auto i = 0; i != 10; ++i) {
		buttons.push_back(new QPushButton(QString("Label %1").arg(i + 1), &_window));
		buttons.back()->setFixedSize(90, 30);
		layout->addWidget(buttons.back());
	}
	_window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	layout->setGeometry(_window.rect());
	// -1 asks the style: the gap is what the style gives, the same each
	// time.
	const auto gap = buttons[1]->x() - buttons[0]->geometry().right() - 1;
	EXPECT_GE(gap, 0);
	EXPECT_EQ(buttons[2]->x() - buttons[1]->geometry().right() - 1, gap);
	// Three buttons take 270 of the 300, a fourth would need 360.
	EXPECT_EQ(buttons[3]->x(), 10) << "three fit in 300 px";
	EXPECT_GT(buttons[3]->y(), buttons[0]->geometry().bottom());
	Tests::CheckWidgetShot(_window, "flow_layout_ten_buttons", QSize(320, 200));
}

} // namespace
