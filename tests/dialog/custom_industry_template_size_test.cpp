/*
 * Drives two real widgets in a shown window: a picker that lists label sizes and a combo box that
 * asks its owner for a clear button. The picker tests fill sceneTemplatSizes of the shared
 * LabelListTask first and then call picker(), whose initData() turns that list into rows. Input
 * events are sent to the widgets, and the tests check the selection, the chosen() and
 * clearRequests() streams, visibility, sizes and texts that result.
 */
#include "Dialog/custom_industry_template_size.h"

#include "Database/global.h"
#include "Dialog/label_list_task.h"
#include "core/core_settings.h"
#include "support/send_mouse.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "styles/style_widgets.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Entry = CustomIndustryTemplateSize::Entry;

// Widths start at 20 and rise by 10, so the entries differ: Sizes(2) gives 20*30 and 30*30. With
// the "All" row in front, they become items 1 and 2 of the picker.
[[nodiscard]] std::vector<Data::Label::SceneTemplatSize> Sizes(int count) {
	auto result = std::vector<Data::Label::SceneTemplatSize>();
	for (auto i = 0; i != count; ++i) {
		const auto width = QString::number(20 + 10 * i);
		result.push_back({ width, "30", width + "*30", 1 });
	}
	return result;
}

// A shown window with an anchor button and the picker below it; the
// label-stock task's size list is the test's.
class TemplateSizeTest : public ::testing::Test {
protected:
	void SetUp() override {
		Global::SetSettingsForTests(&_settings);
		// The task is a shared instance that outlives a test, so its list is emptied here and
		// again in TearDown, and no test starts with another's sizes.
		task()->sceneTemplatSizes.clear();
		_window.setGeometry(100, 100, 500, 400);
		_anchor = new Ui::IconButton(&_window, st::defaultIconButton);
		_anchor->setCheckable(true);
		_anchor->setGeometry(10, 10, 30, 30);
		_other = new QPushButton("other", &_window);
		_other->setGeometry(300, 10, 80, 30);
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
	}
	void TearDown() override {
		task()->sceneTemplatSizes.clear();
		// _settings is a member of the fixture and dies after TearDown, so the global pointer to
		// it must be reset first.
		Global::SetSettingsForTests(nullptr);
	}
	[[nodiscard]] static std::shared_ptr<Dialog::LabelListTask> task() {
		return Dialog::LabelListTask::getInstance();
	}
	// Set the task's sizes and the unit before calling this. The caller owns the picker, which as
	// a local of the test body goes before the fixture's window does.
	std::unique_ptr<CustomIndustryTemplateSize> picker(bool anchored) {
		auto result = std::make_unique<CustomIndustryTemplateSize>(
			&_window, anchored ? _anchor.data() : nullptr);
		result->move(10, 44);
		result->initData();
		result->show();
		return result;
	}
	// A press at a screen point that no window covers.
	void pressNowhere() {
		const auto far = QPointF(5000, 5000);
		auto press = QMouseEvent(
			QEvent::MouseButtonPress, _window.mapFromGlobal(far.toPoint()), far,
			Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
		// The event is delivered to _window, but its global position lies far outside; that
		// position is what makes it an outside press.
		QApplication::sendEvent(&_window, &press);
	}

	Tests::StyleGuard _style;
	Core::Settings _settings;
	QWidget _window;
	// A QPointer turns null when the button is deleted, so a test can delete the anchor without
	// leaving a dangling pointer here.
	QPointer<Ui::IconButton> _anchor;
	QPushButton *_other = nullptr;
};

// The list takes 34 pixels a row plus 1, with "All" as an extra row: 4 sizes make 5 * 34 + 1 =
// 171. The scroll area follows it up to 190, and the picker adds 34 more. Six sizes need 239, so
// the area stops at 190, the picker at 224, and the scroll bar is allowed.
TEST_F(TemplateSizeTest, HeightsFollowTheEntries) {
	struct Case {
		int sizes;
		int list;
		int scroll;
		int picker;
		Qt::ScrollBarPolicy bar;
	};
	for (const auto &c :
		 std::vector<Case>{ { 0, 35, 35, 69, Qt::ScrollBarAlwaysOff },
							{ 4, 171, 171, 205, Qt::ScrollBarAlwaysOff },
							{ 6, 239, 190, 224, Qt::ScrollBarAsNeeded } }) {
		task()->sceneTemplatSizes = Sizes(c.sizes);
		const auto p = picker(true);
		SCOPED_TRACE(c.sizes);
		EXPECT_EQ(p->items().size(), c.sizes + 1);
		EXPECT_EQ(p->list()->height(), c.list);
		EXPECT_EQ(p->scrollArea()->height(), c.scroll);
		EXPECT_EQ(p->height(), c.picker);
		EXPECT_EQ(p->width(), 140);
		EXPECT_EQ(p->scrollArea()->verticalScrollBarPolicy(), c.bar);
		EXPECT_EQ(std::get<2>(p->selected()), "All");
		EXPECT_TRUE(p->items().front()->isSelected());
	}
	_settings.unitOfLength = Core::Settings::UnitOfLength::Inches;
	EXPECT_EQ(picker(true)->header()->text(), "Common sizes (in)");
	_settings.unitOfLength = Core::Settings::UnitOfLength::Millimetres;
	// The six sizes of the last case are still in the task, so this picker has the capped height
	// of 224 that the shot expects and a scroll bar to wait for.
	const auto p = picker(true);
	EXPECT_EQ(p->header()->text(), "Common sizes (mm)");
	EXPECT_TRUE(QTest::qWaitFor(
		[&] {
			return p->scrollArea()->verticalScrollBar()->isVisible();
		},
		1000));
	Tests::CheckWidgetShot(
		*p, "industry_template_size", QSize(140, 224),
		{
			{ p->items().front()->textLabel()->text(), "All",
			  QColor(0x1F, 0xAB, 0xA5),
			  p->items().front()->geometry().translated(
				  p->list()->mapTo(p.get(), QPoint())) },
		});
}

TEST_F(TemplateSizeTest, PressesChooseOnceAndSilently) {
	task()->sceneTemplatSizes = Sizes(2);
	const auto p = picker(true);
	auto fired = std::vector<Entry>();
	auto lifetime = rpl::lifetime();
	p->chosen()
		| rpl::with_next(
			[&](const Entry &entry) {
				fired.push_back(entry);
			},
			lifetime);
	const auto items = p->items();
	ASSERT_EQ(items.size(), 3);

	// "All" is selected from the start, so pressing it changes nothing and must not fire.
	QTest::mouseClick(items[0], Qt::LeftButton);
	EXPECT_TRUE(fired.empty());
	QTest::mouseClick(items[2], Qt::LeftButton);
	ASSERT_EQ(fired.size(), 1U);
	EXPECT_EQ(fired[0], Entry("30", "30", "30*30"));
	EXPECT_TRUE(items[2]->isSelected());
	EXPECT_TRUE(items[2]->checkLabel()->isVisibleTo(items[2]));
	EXPECT_FALSE(items[0]->isSelected());
	EXPECT_FALSE(items[0]->checkLabel()->isVisibleTo(items[0]));
	QTest::mouseClick(items[2], Qt::LeftButton);
	EXPECT_EQ(fired.size(), 1U);

	// With false as the second argument the item is selected without firing, so the count stays at
	// 1.
	p->itemPressed(items[1]->entry(), false);
	EXPECT_TRUE(items[1]->isSelected());
	EXPECT_EQ(p->selected(), Entry("20", "30", "20*30"));
	EXPECT_EQ(fired.size(), 1U);

	p->initData();
	EXPECT_EQ(std::get<2>(p->selected()), "All");
	EXPECT_EQ(fired.size(), 1U);
	EXPECT_TRUE(p->isVisible());
}

TEST_F(TemplateSizeTest, OutsidePressClosesAndUnchecksTheAnchor) {
	const auto p = picker(true);
	_anchor->setChecked(true);
	QTest::mouseClick(p->items().front(), Qt::LeftButton);
	EXPECT_TRUE(p->isVisible());
	QTest::mousePress(_anchor, Qt::LeftButton);
	QTest::mouseRelease(_anchor, Qt::LeftButton);
	EXPECT_TRUE(p->isVisible());
	// The click on the anchor may have toggled it. It is checked again so that the false below
	// comes from the picker closing.
	_anchor->setChecked(true);
	QTest::mouseClick(_other, Qt::LeftButton);
	EXPECT_FALSE(p->isVisible());
	EXPECT_FALSE(_anchor->isChecked());

	// Anchored, a press outside every window closes it too.
	p->show();
	pressNowhere();
	EXPECT_FALSE(p->isVisible());

	// An anchor gone while it is open closes it, and a press after that
	// touches nothing.
	p->show();
	delete _anchor.data();
	EXPECT_FALSE(p->isVisible());
	p->show();
	QTest::mouseClick(_other, Qt::LeftButton);
	EXPECT_FALSE(p->isVisible());
}

TEST_F(TemplateSizeTest, WithoutAnchorOnlyPressesInAWindowClose) {
	const auto p = picker(false);
	pressNowhere();
	EXPECT_TRUE(p->isVisible());
	QTest::mouseClick(_other, Qt::LeftButton);
	EXPECT_FALSE(p->isVisible());
}

TEST_F(TemplateSizeTest, ServerTextsArePlainAndElided) {
	task()->sceneTemplatSizes = {
		{ "1", "1", "<img src=\"x.png\"><b>bold</b>", 1 },
		{ "2", "2", QString(200, QChar('8')), 1 },
	};
	const auto p = picker(true);
	const auto items = p->items();
	ASSERT_EQ(items.size(), 3);
	const auto markup = items[1]->textLabel();
	EXPECT_EQ(markup->textFormat(), Qt::PlainText);
	EXPECT_TRUE(markup->text().startsWith("<img src="));
	// 200 digits are too wide for a row, so the label's text is cut and ends in an ellipsis,
	// U+2026. The width check allows 8 pixels over the label's own width.
	const auto wide = items[2]->textLabel();
	EXPECT_TRUE(wide->text().endsWith(QChar(0x2026)));
	EXPECT_LE(
		QFontMetrics(wide->font()).horizontalAdvance(wide->text()),
		wide->width() + 8);
	// The whole entry is what a press hands on.
	EXPECT_EQ(std::get<2>(items[2]->entry()), QString(200, QChar('8')));
}

class ClearableComboTest : public ::testing::Test {
protected:
	void SetUp() override {
		_window.setGeometry(100, 100, 400, 200);
		_box = new CustomComboBoxWithClear(&_window);
		_box->setGeometry(20, 20, 200, 32);
		for (const auto text : { "All", "A", "B" }) {
			_box->addItem(text);
		}
		_window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_window));
		// The owner's side: its clear button covers the arrow.
		_box->clearRequests()
			| rpl::with_next(
				[=](int request) {
					// Request 1 asks for the button and 0 takes it back, so the arrow is hidden
					// while the button is wanted.
					_requests.push_back(request);
					_box->setShowsArrow(request == 0);
				},
				_lifetime);
	}
	void enter() {
		QCursor::setPos(_box->mapToGlobal(QPoint(10, 10)));
		auto event = QEnterEvent(
			QPointF(10, 10), QPointF(10, 10),
			QPointF(_box->mapToGlobal(QPoint(10, 10))));
		QApplication::sendEvent(_box, &event);
	}
	// A Leave event carries no position, so the real cursor is moved first. It tells a move onto
	// something inside the 200 x 32 box, such as (190, 16), from one outside it, such as (300,
	// 100).
	void leaveTo(QPoint local) {
		QCursor::setPos(_box->mapToGlobal(local));
		auto event = QEvent(QEvent::Leave);
		QApplication::sendEvent(_box, &event);
	}

	Tests::StyleGuard _style;
	QWidget _window;
	CustomComboBoxWithClear *_box = nullptr;
	std::vector<int> _requests;
	// Declared last and so destroyed first: the subscription ends before _requests, which its
	// handler writes to, is gone.
	rpl::lifetime _lifetime;
};

TEST_F(ClearableComboTest, AsksForTheClearButtonOnlyOffTheFirstItem) {
	EXPECT_EQ(_box->objectName(), "CustomComboBox");
	EXPECT_TRUE(_box->styleSheet().contains("border: 1px solid #e0e7e5"));
	enter();
	leaveTo(QPoint(300, 100));
	EXPECT_TRUE(_requests.empty());

	_box->setCurrentIndex(1);
	enter();
	EXPECT_EQ(_requests, std::vector<int>{ 1 });
	EXPECT_TRUE(_box->styleSheet().contains("width: 16px"));
	// A second enter while the button is already asked for must not repeat the request.
	enter();
	EXPECT_EQ(_requests, std::vector<int>{ 1 });
	// Onto the clear button over the arrow, inside the box.
	leaveTo(QPoint(190, 16));
	EXPECT_EQ(_requests, std::vector<int>{ 1 });
	leaveTo(QPoint(300, 100));
	EXPECT_EQ(_requests, (std::vector<int>{ 1, 0 }));
	EXPECT_TRUE(_box->styleSheet().contains("width: 0px; height: 0px"));
}

TEST_F(ClearableComboTest, WheelNeverChangesTheItem) {
	auto wheel = Tests::WheelAt(_box, QPoint(10, 10), -120);
	// Accepted beforehand, so that the false below shows the wheel was refused. One notch down,
	// -120, would move a plain QComboBox from item 0 to item 1.
	wheel.accept();
	QApplication::sendEvent(_box, &wheel);
	EXPECT_FALSE(wheel.isAccepted());
	EXPECT_EQ(_box->currentIndex(), 0);
}

} // namespace
