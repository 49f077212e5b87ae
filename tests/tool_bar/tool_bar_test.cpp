// The editor tool bar, its buttons and its alignment popup in the
// assembled editor window: a real tab, scene and view, the selection and
// the undo state fed by the main widget, the choices reaching the scene.
#include "Data/data_event_tracking.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Dialog/confirm.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "ToolBar/align_view.h"
#include "ToolBar/device_state.h"
#include "ToolBar/tool_bar.h"
#include "ToolBar/tool_bar_button.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_chrome.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/tooltip.h"
#include "styles/palette.h"
#include "styles/style_ToolBar.h"

#include "base/json.h"

#include <QtCore/QSet>
#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

namespace tool_bar_test {
namespace {

using ToolBar::Index;

const auto kDocument = Tests::CustomDocument();

const auto kLineColor = QColor(230, 235, 233);

using Recorded = std::vector<std::pair<QString, QString>>;

[[nodiscard]] Recorded Events() {
	auto ids = std::vector<int32>();
	auto result = Recorded();
	for (const auto &event
			: Data::EventTracking::eventTrackingDatas(ids, 0, true)) {
		for (auto i = 0; i != event.number; ++i) {
			result.emplace_back(event.eventType, event.value);
		}
	}
	return result;
}

[[nodiscard]] int AlignEvents() {
	const auto events = Events();
	return int(std::count(
		events.begin(),
		events.end(),
		std::pair<QString, QString>("edit_element_operate", "对齐")));
}

// Waits on a condition; QTest's QTRY macros do not fail a gtest test.
template <typename Condition>
[[nodiscard]] bool Until(Condition &&condition) {
	return QTest::qWaitFor(std::forward<Condition>(condition), 10000);
}

// Sends the widget an enter by hand, the pointer left where it is: a
// pointer moved onto the widget would bring a second, later enter.
void SendEnterOnly(QWidget *widget) {
	const auto local = QPointF(widget->width() / 2., widget->height() / 2.);
	auto enter = QEnterEvent(
		local,
		local,
		QPointF(widget->mapToGlobal(local.toPoint())));
	QApplication::sendEvent(widget, &enter);
}

// Puts the pointer on the widget, which brings an enter, and sends one by
// hand when none came.
void SendEnter(Ui::AbstractButton *widget) {
	const auto local = QPoint(widget->width() / 2, widget->height() / 2);
	QCursor::setPos(widget->mapToGlobal(local));
	if (!QTest::qWaitFor([&] { return widget->isOver(); }, 2000)) {
		SendEnterOnly(widget);
	}
}

void SendLeave(QWidget *widget) {
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(widget, &leave);
}

// Whether the button shows its over picture (the Align button's open
// arrow) rather than its plain one: the pixels where the two pictures
// differ decide.
[[nodiscard]] bool ShowsOverPicture(
		ToolBar::Button *button,
		const style::ToolBarButton &st) {
	const auto shot = button->grab().toImage();
	const auto over = st.iconOver.ensureImage();
	const auto plain = st.icon.ensureImage();
	EXPECT_EQ(over.size(), plain.size());
	const auto origin = QPoint(
		(button->width() - over.width()) / 2,
		st.iconTop);
	auto overHits = 0;
	auto plainHits = 0;
	for (auto y = 0; y != over.height(); ++y) {
		for (auto x = 0; x != over.width(); ++x) {
			const auto a = qAlpha(over.pixel(x, y));
			const auto b = qAlpha(plain.pixel(x, y));
			if (std::abs(a - b) < 128) {
				continue;
			}
			const auto dark = qGray(shot.pixel(origin + QPoint(x, y))) < 128;
			++(((a > b) == dark) ? overHits : plainHits);
		}
	}
	EXPECT_GT(overHits + plainHits, 0);
	return overHits > plainHits;
}

// The alignment popups below `parent`.
[[nodiscard]] int AlignViews(QWidget *parent) {
	auto result = 0;
	for (const auto child : parent->findChildren<QWidget*>()) {
		result += dynamic_cast<ToolBar::AlignView*>(child) ? 1 : 0;
	}
	return result;
}

class ToolBarWindow : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		ASSERT_TRUE(Database::Database::instance().handle().deleteObjects(
			"eventTrackingRecord"));
	}

	[[nodiscard]] static ToolBar::ToolBar *BarOf(
			Workspace::EditorChrome *chrome) {
		return static_cast<ToolBar::ToolBar*>(chrome->panels().toolBar);
	}
	[[nodiscard]] ToolBar::ToolBar *general() const {
		return BarOf(_main->generalChrome());
	}
	[[nodiscard]] ToolBar::ToolBar *cable() const {
		return BarOf(_main->cableChrome());
	}
	[[nodiscard]] ToolBar::Button *middle(Index index) const {
		return general()->middleBar()->button(index);
	}

	// A label with `count` shapes side by side, none selected yet.
	[[nodiscard]] std::vector<Graphics::Item::Base*> openShapes(int count) {
		_view = open(kDocument);
		EXPECT_NE(_view, nullptr);
		auto result = std::vector<Graphics::Item::Base*>();
		for (auto i = 0; _view && i != count; ++i) {
			result.push_back(scene()->addShape(QPointF(4. + 9. * i, 3. + 4. * i)));
		}
		if (_view) {
			scene()->clearSelection();
		}
		return result;
	}
	[[nodiscard]] Graphics::Scene *scene() const {
		return _view->labelScene();
	}
	// Selects the items as a user does; the main widget tells the bar.
	void select(const std::vector<Graphics::Item::Base*> &items) {
		scene()->clearSelection();
		for (const auto item : items) {
			item->setSelected(true);
		}
		// The main widget passes selections on asynchronously: wait for
		// exactly these items.
		auto expected = QSet<QGraphicsItem*>();
		for (const auto item : items) {
			expected.insert(item);
		}
		ASSERT_TRUE(Until([&] {
			const auto stored = general()->selectedItems();
			return QSet<QGraphicsItem*>(stored.begin(), stored.end())
				== expected;
		}));
	}
	[[nodiscard]] std::vector<double> layerXs() const {
		auto result = std::vector<double>();
		const auto json = _view->contentsJson(nullptr, QString(), false, 0);
		for (const auto &layer : json["layers"].array_items()) {
			result.push_back(layer["x"].number_value());
		}
		return result;
	}

	Graphics::View *_view = nullptr;

};

// The state before any selection, and the value each button sends.
TEST_F(ToolBarWindow, StartsDisabledAndSendsItsIndices) {
	for (const auto bar : { general(), cable() }) {
		const auto items = bar->middleBar();
		for (const auto index : {
				ToolBar::Revocation, ToolBar::Restore, ToolBar::Rotate,
				ToolBar::Mirror, ToolBar::Align, ToolBar::Lock,
				ToolBar::UnLock }) {
			EXPECT_TRUE(items->button(index)->isDisabled()) << index;
		}
		for (const auto button : bar->leftBar()->buttons()) {
			EXPECT_FALSE(button->isDisabled()) << button->text().toStdString();
		}
		EXPECT_FALSE(bar->printButton()->isDisabled());
		EXPECT_FALSE(items->isVisibled(ToolBar::UnLock));
	}
	EXPECT_TRUE(general()->middleBar()->isVisibled(ToolBar::Lock));
	EXPECT_EQ(general()->height(), st::toolBarHeight);

	ASSERT_NE(open(kDocument), nullptr);
	const auto bar = general();
	auto sent = std::vector<int>();
	auto lifetime = rpl::lifetime();
	bar->clicked() | rpl::with_next([&](Index index) {
		sent.push_back(index);
	}, lifetime);

	// A click on a disabled button does nothing.
	const auto undo = middle(ToolBar::Revocation);
	ASSERT_TRUE(undo->isDisabled());
	QTest::mouseClick(undo, Qt::LeftButton);
	EXPECT_TRUE(sent.empty());

	const auto &left = bar->leftBar()->buttons();
	const auto texts = QStringList{ "New", "Open", "Save" };
	for (auto i = 0; i != 3; ++i) {
		EXPECT_EQ(left[i]->text(), texts[i]);
	}
	for (auto index = 3; index <= 9; ++index) {
		const auto button = middle(Index(index));
		button->setDisabled(false);
		button->clicked(Qt::NoModifier, Qt::LeftButton);
	}
	// Open and New are left alone: they open dialogs.
	left[ToolBar::Save]->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(sent, (std::vector<int>{ 3, 4, 6, 7, 8, 9, 2 }));
	// Align with nothing selected opens no popup, yet counts its use.
	EXPECT_EQ(bar->latestAlignView(), nullptr);
	EXPECT_EQ(AlignViews(_main->window()), 0);
	EXPECT_EQ(AlignEvents(), 1);
	EXPECT_EQ(
		std::count(sent.begin(), sent.end(), int(ToolBar::Align)),
		0);
}

// Which buttons a selection enables and shows.
TEST_F(ToolBarWindow, SelectionRules) {
	const auto shapes = openShapes(3);
	ASSERT_EQ(shapes.size(), 3U);
	const auto bar = general();
	const auto items = bar->middleBar();
	const auto lock = middle(ToolBar::Lock);
	const auto unlock = middle(ToolBar::UnLock);

	select({ shapes[0] });
	EXPECT_FALSE(middle(ToolBar::Rotate)->isDisabled());
	EXPECT_FALSE(middle(ToolBar::Align)->isDisabled());
	EXPECT_FALSE(middle(ToolBar::Mirror)->isDisabled());
	EXPECT_TRUE(items->isVisibled(ToolBar::Lock));
	EXPECT_FALSE(lock->isDisabled());
	EXPECT_FALSE(items->isVisibled(ToolBar::UnLock));
	EXPECT_TRUE(unlock->isDisabled());
	const auto place = lock->pos();

	// A locked item: Unlock in Lock's place, both enabled. (The canvas
	// selects locked and unlocked elements only apart.)
	shapes[1]->setLocked(true);
	select({ shapes[1] });
	EXPECT_FALSE(bar->rfidSelected());
	EXPECT_EQ(items->selectedCount(), 1);
	EXPECT_TRUE(items->containsLock());
	EXPECT_TRUE(shapes[1]->isLocked());
	EXPECT_FALSE(items->isVisibled(ToolBar::Lock));
	EXPECT_TRUE(items->isVisibled(ToolBar::UnLock));
	EXPECT_EQ(unlock->pos(), place);
	EXPECT_FALSE(lock->isDisabled());
	EXPECT_FALSE(unlock->isDisabled());

	// Unlocked items afterwards bring Lock back.
	select({ shapes[2] });
	EXPECT_TRUE(items->isVisibled(ToolBar::Lock));
	EXPECT_EQ(lock->pos(), place);
	EXPECT_TRUE(unlock->isDisabled());

	// A selection of which one item is locked counts as locked.
	bar->onSelectedItemsChanged({ shapes[0], shapes[1] }, false);
	EXPECT_TRUE(items->isVisibled(ToolBar::UnLock));
	EXPECT_FALSE(unlock->isDisabled());
	EXPECT_FALSE(lock->isDisabled());
	select({ shapes[2] });

	// An RFID element among them: the state of no selection, the stored
	// selection kept.
	const auto stored = bar->selectedItems();
	bar->onSelectedItemsChanged({ shapes[0], shapes[1] }, true);
	EXPECT_TRUE(bar->rfidSelected());
	EXPECT_EQ(bar->selectedItems(), stored);
	for (const auto index : {
			ToolBar::Rotate, ToolBar::Align, ToolBar::Mirror, ToolBar::Lock,
			ToolBar::UnLock }) {
		EXPECT_TRUE(middle(index)->isDisabled()) << index;
	}
	EXPECT_TRUE(items->isVisibled(ToolBar::Lock));

	// A continuous stock (label type 1) disables Mirror whatever is
	// selected; a type out of range does not.
	const auto stockOfType = [&](int type) {
		auto label = scene()->labelTemplate()->label();
		label.labelType = type;
		scene()->labelTemplate()->bindLabel(label, false);
	};
	stockOfType(1);
	bar->onSelectedItemsChanged({ shapes[2] }, false);
	EXPECT_TRUE(middle(ToolBar::Mirror)->isDisabled());
	stockOfType(77);
	bar->onSelectedItemsChanged({ shapes[2] }, false);
	EXPECT_FALSE(middle(ToolBar::Mirror)->isDisabled());
	stockOfType(0);

	// Items that are no canvas items have no lock; items deleted after
	// they were stored drop out.
	auto foreign = QGraphicsRectItem(0, 0, 5, 5);
	bar->onSelectedItemsChanged({ &foreign, shapes[1] }, false);
	EXPECT_TRUE(items->containsLock());
	EXPECT_EQ(items->selectedCount(), 2);
	scene()->removeItem(shapes[1]);
	delete shapes[1];
	EXPECT_FALSE(items->containsLock());
	EXPECT_TRUE(bar->selectedItems().isEmpty());

	scene()->clearSelection();
	EXPECT_TRUE(Until([&] { return middle(ToolBar::Rotate)->isDisabled(); }));
	EXPECT_TRUE(middle(ToolBar::Align)->isDisabled());
}

TEST_F(ToolBarWindow, UndoAndRedoFollowTheirBits) {
	const auto bar = general();
	const std::tuple<int, bool, bool> rows[] = {
		{ 0, false, false },
		{ 1, true, false },
		{ 2, false, true },
		{ 3, true, true },
		{ 4, false, false },
		{ 4 | 2, false, true },
		{ -1, true, true },
	};
	for (const auto &[state, undo, redo] : rows) {
		bar->updateUndoOrRedo(state);
		EXPECT_EQ(!middle(ToolBar::Revocation)->isDisabled(), undo) << state;
		EXPECT_EQ(!middle(ToolBar::Restore)->isDisabled(), redo) << state;
	}
}

// The cable editor's bar: New, Open, Undo and Redo.
TEST_F(ToolBarWindow, CableConfigurationShowsFourButtons) {
	const auto bar = cable();
	const auto &left = bar->leftBar()->buttons();
	ASSERT_EQ(left.size(), 3U);
	EXPECT_TRUE(left[ToolBar::Create]->isVisibleTo(bar->leftBar()));
	EXPECT_TRUE(left[ToolBar::Open]->isVisibleTo(bar->leftBar()));
	// Hidden, Save keeps its position.
	EXPECT_FALSE(left[ToolBar::Save]->isVisibleTo(bar->leftBar()));
	EXPECT_EQ(left[ToolBar::Save]->text(), "Save");

	const auto items = bar->middleBar();
	const auto shown = [&] {
		auto result = std::vector<int>();
		for (auto index = 3; index <= 9; ++index) {
			if (items->isVisibled(Index(index))) {
				result.push_back(index);
			}
		}
		return result;
	};
	EXPECT_EQ(shown(), (std::vector<int>{ 3, 4 }));
	items->setVisibled(ToolBar::Mirror, true);
	EXPECT_EQ(shown(), (std::vector<int>{ 3, 4 }));

	const auto shapes = openShapes(1);
	shapes[0]->setLocked(true);
	bar->onSelectedItemsChanged({ shapes[0] }, false);
	EXPECT_EQ(shown(), (std::vector<int>{ 3, 4 }));

	// With room for the natural spacing.
	bar->resize(1600, bar->height());
	EXPECT_EQ(
		items->width(),
		st::defaultButtonPosX
			+ items->button(ToolBar::Revocation)->width()
			+ items->button(ToolBar::Restore)->width()
			+ 2 * st::defaultButtonPadding);
}

// Where the three groups go, and the left group's width rule.
TEST_F(ToolBarWindow, LayoutOfTheThreeGroups) {
	ASSERT_NE(open(kDocument), nullptr);
	const auto bar = general();
	const auto left = bar->leftBar();
	const auto frame = bar->middleFrame();
	const auto items = bar->middleBar();
	const auto right = bar->rightBar();
	const auto margin = st::LeftBarButtonHMargin;

	const auto leftWidth = [&] {
		auto count = 0;
		auto sum = 0;
		for (const auto button : left->buttons()) {
			if (button->isVisibleTo(left)) {
				++count;
				sum += button->width();
			}
		}
		return count ? ((count + 1) * margin + sum) : 0;
	};
	const auto check = [&](int width) {
		bar->resize(width, bar->height());
		EXPECT_EQ(left->geometry().topLeft(), QPoint(0, 0));
		const auto M = std::max(width - left->width() - st::RightBarWidth, 0);
		EXPECT_EQ(frame->geometry(), QRect(
			left->width(),
			-1,
			M,
			st::toolBarHeight - 4)) << width;
		EXPECT_EQ(right->geometry(), QRect(
			width - st::RightBarWidth,
			0,
			st::RightBarWidth,
			st::toolBarHeight)) << width;
		EXPECT_TRUE(right->handleButton()->isHidden());
		// Centred when narrower, cut off at the right when wider.
		const auto x = items->mapTo(frame, QPoint()).x();
		if (items->width() <= M) {
			EXPECT_NEAR(x, (M - items->width()) / 2, 1) << width;
		} else {
			EXPECT_EQ(x, 0) << width;
		}
		return M;
	};
	EXPECT_GT(check(1600), items->width());
	EXPECT_EQ(left->width(), leftWidth());
	const auto natural = left->width() + st::RightBarWidth + items->width();
	// Short of room, the groups take tighter gaps, then show their
	// pictures alone with the captions in their tips: every command
	// stays whole in view.
	const auto whole = [&](int width) {
		EXPECT_GE(check(width), items->width()) << width;
		auto captions = 0;
		for (const auto button : items->findChildren<ToolBar::Button*>()) {
			if (!button->isVisibleTo(items)) {
				continue;
			}
			const auto place = QRect(
				button->mapTo(frame, QPoint()),
				button->size());
			EXPECT_TRUE(QRect(QPoint(), frame->size()).contains(place))
				<< button->text().toStdString() << " at " << width;
			if (button->captionShown()) {
				++captions;
			} else {
				const auto tip = button->toolTip();
				EXPECT_TRUE(tip && tip->tipText() == button->text())
					<< button->text().toStdString();
			}
		}
		return captions;
	};
	EXPECT_GT(whole(natural - 40), 0);
	EXPECT_LT(left->width() + items->width(), natural - st::RightBarWidth);
	auto width = natural - 40;
	while (width > st::RightBarWidth && whole(width) > 0) {
		width -= 20;
	}
	EXPECT_GT(width, st::RightBarWidth);
	// Even without captions too narrow: cut off at the right.
	EXPECT_EQ(check(left->width() + st::RightBarWidth - 40), 0);

	// Buttons at their places.
	check(1600);
	auto x = margin;
	for (const auto button : left->buttons()) {
		EXPECT_EQ(button->pos(), QPoint(x, st::defaultButtonPosY));
		x += button->width() + margin;
	}
	EXPECT_EQ(
		middle(ToolBar::Revocation)->pos(),
		QPoint(st::defaultButtonPosX, st::defaultButtonPosY));
	EXPECT_EQ(
		bar->printButton()->pos(),
		QPoint(
			st::rightBarPrintPosX,
			st::defaultButtonPosY + st::defaultToolBarButton.iconTop));
	EXPECT_EQ(bar->printButton()->pos(), QPoint(130, 20));
	EXPECT_EQ(
		bar->deviceState()->pos(),
		QPoint(st::rightBarStatePosX, st::defaultButtonPosY));

	// No visible button: a left group 0 wide.
	for (const auto button : left->buttons()) {
		button->hide();
	}
	left->relayoutButtons();
	EXPECT_EQ(left->width(), 0);
}

// The white bar, its bottom line and the two dividers.
TEST_F(ToolBarWindow, PaintsItsLinesWhereTheyBelong) {
	ASSERT_NE(open(kDocument), nullptr);
	const auto bar = general();
	bar->resize(1600, bar->height());
	const auto shot = bar->grab().toImage();
	const auto H = st::toolBarHeight;
	const auto top = int(0.3 * H);
	const auto bottom = int(0.7 * H);
	const auto leftWidth = bar->leftBar()->width();
	EXPECT_EQ(QColor(shot.pixel(800, H - 1)), kLineColor);
	EXPECT_EQ(QColor(shot.pixel(5, H - 1)), kLineColor);
	EXPECT_EQ(QColor(shot.pixel(leftWidth - 3, (top + bottom) / 2)), kLineColor);
	EXPECT_EQ(QColor(shot.pixel(leftWidth - 3, top + 1)), kLineColor);
	EXPECT_EQ(QColor(shot.pixel(leftWidth - 3, top - 2)), QColor(Qt::white));
	EXPECT_EQ(QColor(shot.pixel(leftWidth - 3, bottom + 2)), QColor(Qt::white));
	const auto rightX = 1600 - st::RightBarWidth;
	EXPECT_EQ(QColor(shot.pixel(rightX, (top + bottom) / 2)), kLineColor);
	EXPECT_EQ(QColor(shot.pixel(rightX + 10, 3)), QColor(Qt::white));
	Tests::SaveArtifact(_main->window()->grab().toImage(), "tool_bar_window");

	// Every button's caption, painted inside the button.
	const auto texts = [](ToolBar::ToolBar *bar) {
		auto result = std::vector<Tests::ShotText>();
		const auto add = [&](auto *button, QColor color) {
			if (button->isVisibleTo(bar)) {
				result.push_back({
					button->text(),
					button->text(),
					color,
					QRect(button->mapTo(bar, QPoint()), button->size()) });
			}
		};
		const auto fg = [](ToolBar::Button *button) {
			return QColor(button->isDisabled() ? "#949596" : "#4d4d4d");
		};
		for (const auto button : bar->leftBar()->buttons()) {
			add(button, fg(button));
		}
		for (auto index = int(ToolBar::Revocation);
				index <= int(ToolBar::Lock);
				++index) {
			if (const auto button = bar->middleBar()->button(Index(index))) {
				add(button, fg(button));
			}
		}
		add(bar->printButton(), QColor("#ffffff"));
		return result;
	};
	const auto captions = [&](ToolBar::ToolBar *bar) {
		auto result = QStringList();
		for (const auto &text : texts(bar)) {
			result.push_back(text.shown);
		}
		return result;
	};
	// Mirror shows on a stock that is no continuous paper.
	bar->middleBar()->setVisibled(ToolBar::Mirror, true);
	EXPECT_EQ(captions(bar), (QStringList{
		"New", "Open", "Save", "Undo", "Redo", "Align", "Rotate",
		"Mirror", "Lock", "Print" }));
	Tests::CheckWidgetShot(
		*bar,
		"tool_bar_general",
		QSize(1600, st::toolBarHeight),
		texts(bar));

	const auto cableBar = cable();
	cableBar->resize(1600, cableBar->height());
	// Hidden, the bar lays its groups out at its first grab.
	(void)cableBar->grab();
	EXPECT_EQ(captions(cableBar), (QStringList{
		"New", "Open", "Undo", "Redo", "Print" }));
	Tests::CheckWidgetShot(
		*cableBar,
		"tool_bar_cable",
		QSize(1600, st::toolBarHeight),
		texts(cableBar));
}

// A command button: its size, its four looks and its enter callback.
TEST_F(ToolBarWindow, ButtonSizesAndLooks) {
	auto host = QWidget();
	auto palette = host.palette();
	palette.setColor(QPalette::Window, Qt::white);
	host.setPalette(palette);
	host.setAutoFillBackground(true);
	host.resize(400, 200);
	const auto empty = new ToolBar::Button(&host, QString(), st::toolSaveButton);
	EXPECT_EQ(empty->size(), QSize(st::toolSaveButton.width, st::toolSaveButton.height));
	const auto wide = new ToolBar::Button(
		&host,
		"Distribute Horizontally",
		st::toolSaveButton);
	EXPECT_GT(wide->width(), st::toolSaveButton.width);
	const auto button = new ToolBar::Button(&host, "Save", st::toolSaveButton);
	button->move(10, 10);
	wide->move(100, 10);
	host.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

	// The picture is centred over the wide button's whole width.
	const auto wideShot = host.grab(wide->geometry()).toImage();
	auto minX = wideShot.width();
	auto maxX = -1;
	for (auto y = st::defaultToolBarButton.iconTop; y != 38; ++y) {
		for (auto x = 0; x != wideShot.width(); ++x) {
			if (QColor(wideShot.pixel(x, y)).lightness() < 200) {
				minX = std::min(minX, x);
				maxX = std::max(maxX, x);
			}
		}
	}
	ASSERT_GE(maxX, 0);
	EXPECT_NEAR(minX + maxX, wideShot.width(), 6);

	const auto sample = [&] {
		return QColor(host.grab(button->geometry()).toImage().pixel(
			3,
			button->height() / 2));
	};
	const auto corner = [&] {
		return QColor(host.grab(button->geometry()).toImage().pixel(0, 0));
	};
	using Source = Ui::AbstractButton::StateChangeSource;
	const auto texts = [](QColor color) {
		return std::vector<Tests::ShotText>{ { "Save", "Save", color, {} } };
	};
	EXPECT_EQ(sample(), QColor(Qt::white));
	Tests::CheckWidgetShot(*button, "tool_button_normal", button->size(), texts(QColor("#4d4d4d")));

	button->setOver(true, Source::FromCode);
	EXPECT_EQ(sample(), QColor(247, 247, 247));
	EXPECT_EQ(corner(), QColor(Qt::white));
	Tests::CheckWidgetShot(*button, "tool_button_over", button->size(), texts(QColor("#1f2124")));

	button->setDown(true, Source::FromCode, Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(sample(), QColor(235, 235, 235));
	Tests::CheckWidgetShot(*button, "tool_button_pressed", button->size(), texts(QColor("#1f2124")));
	button->setDown(false, Source::FromCode, Qt::NoModifier, Qt::LeftButton);

	// Disabled wins over the pointer: the plain look, the grey picture.
	button->setDisabled(true);
	button->setOver(true, Source::FromCode);
	EXPECT_EQ(sample(), QColor(Qt::white));
	Tests::CheckWidgetShot(*button, "tool_button_disabled", button->size(), texts(QColor("#949596")));

	// The enter callback runs before the button takes the hover.
	const auto hover = new ToolBar::Button(&host, "Align", st::toolAlignButton);
	hover->move(200, 10);
	hover->show();
	auto overWhenCalled = std::optional<bool>();
	hover->setEnterCallback([&] {
		if (!overWhenCalled) {
			overWhenCalled = hover->isOver();
		}
	});
	SendEnter(hover);
	ASSERT_TRUE(overWhenCalled.has_value());
	EXPECT_FALSE(*overWhenCalled);
	EXPECT_TRUE(hover->isOver());
}

// The eight pictures of the popup's entries load at every factor.
TEST_F(ToolBarWindow, EntryPicturesLoad) {
	for (const auto name : {
			"left", "vMiddle", "right", "top", "hMiddle", "bottom",
			"leftRight", "topBottom" }) {
		const auto base = QString(":/ToolBar/") + name;
		for (const auto &[suffix, side] : {
				std::pair(".png", 16),
				std::pair("-2x.png", 32),
				std::pair("-3x.png", 48) }) {
			const auto image = QImage(base + suffix);
			ASSERT_FALSE(image.isNull()) << name << suffix;
			EXPECT_EQ(image.size(), QSize(side, side)) << name << suffix;
		}
		EXPECT_FALSE(createImage(base).isNull()) << name;
	}
	// A missing picture gives an empty entry picture, no crash.
	auto host = QWidget();
	const auto popup = QPointer<ToolBar::AlignView>(
		new ToolBar::AlignView(1, &host));
	const auto item = new ToolBar::AlignItem(
		popup,
		1,
		ToolBar::MoveLeft,
		"Left",
		":/ToolBar/missing");
	EXPECT_TRUE(item->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
	delete popup.data();
}

// Escape closes the popup wherever the keyboard's focus is; other keys
// leave it open.
TEST_F(ToolBarWindow, EscapeClosesThePopup) {
	auto host = QWidget();
	host.resize(800, 600);
	host.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
	const auto popup = QPointer<ToolBar::AlignView>(
		new ToolBar::AlignView(2, &host));
	popup->move(100, 100);
	QCursor::setPos(host.mapToGlobal(QPoint(196, 200)));
	QTest::keyClick(&host, Qt::Key_A);
	QTest::keyClick(popup->labelTab(), Qt::Key_Down);
	ASSERT_TRUE(popup);
	EXPECT_TRUE(popup->isVisible());
	QTest::keyClick(&host, Qt::Key_Escape);
	EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 2000));
}

// The popup for one, two and three selected items.
TEST_F(ToolBarWindow, PopupByCount) {
	auto host = QWidget();
	host.resize(800, 600);
	host.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
	auto chosen = std::vector<std::pair<int, int>>();
	const auto make = [&](int count) {
		const auto result = new ToolBar::AlignView(count, &host);
		result->move(100, 100);
		// The pointer stays on the popup: it closes when it leaves.
		QCursor::setPos(host.mapToGlobal(QPoint(196, 200)));
		result->alignChosen(
		) | rpl::with_next([&](std::tuple<Index, int> value) {
			chosen.emplace_back(std::get<0>(value), std::get<1>(value));
		}, result->lifetime());
		return QPointer<ToolBar::AlignView>(result);
	};
	const auto entryText = [](
			ToolBar::AlignView *popup,
			ToolBar::AlignItem *item) {
		return Tests::ShotText{
			item->text(),
			item->text(),
			QColor(31, 33, 36),
			QRect(item->mapTo(popup, QPoint()), item->size()),
		};
	};
	const auto visibleItems = [](const std::vector<ToolBar::AlignItem*> &list) {
		auto result = std::vector<ToolBar::AlignItem*>();
		for (const auto item : list) {
			if (item->isVisibleTo(item->window())) {
				result.push_back(item);
			}
		}
		return result;
	};

	// One item: the label page only.
	{
		const auto popup = make(1);
		const auto weak = QPointer<ToolBar::AlignView>(popup);
		EXPECT_EQ(popup->size(), QSize(192, 208));
		EXPECT_TRUE(popup->labelTab()->isHidden());
		EXPECT_TRUE(popup->objectTab()->isHidden());
		EXPECT_EQ(popup->labelPage()->pos(), QPoint(12, 8));
		EXPECT_EQ(popup->page(), 1);
		ASSERT_EQ(popup->labelItems().size(), 6U);
		const int indices[] = { 11, 12, 13, 14, 15, 16 };
		for (auto i = 0; i != 6; ++i) {
			const auto item = popup->labelItems()[i];
			EXPECT_EQ(item->pos(), QPoint(0, 32 * i));
			EXPECT_EQ(item->size(), QSize(168, 32));
			EXPECT_EQ(item->index(), indices[i]);
			EXPECT_FALSE(item->iconLabel()->pixmap(Qt::ReturnByValue).isNull());
			QTest::mousePress(item, Qt::LeftButton);
		}
		EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{
			{ 11, 1 }, { 12, 1 }, { 13, 1 }, { 14, 1 }, { 15, 1 }, { 16, 1 } }));
		// "Horizontal" centres horizontally with the "vMiddle" picture.
		const auto horizontal = popup->labelItems()[1];
		EXPECT_EQ(horizontal->text(), "Horizontal");
		const auto expected = createImage(":/ToolBar/vMiddle");
		EXPECT_EQ(
			horizontal->iconLabel()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
			expected.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32));
		EXPECT_EQ(popup->labelItems()[4]->text(), "Vertical");
		// Choosing does not close.
		EXPECT_TRUE(weak && popup->isVisible());
		Tests::CheckWidgetShot(*popup, "align_view_1", QSize(192, 208), {
			entryText(popup, popup->labelItems()[0]),
			entryText(popup, popup->labelItems()[5]) });
		ASSERT_TRUE(popup);
		delete popup.data();
	}
	chosen.clear();

	// Two items: the tabs, and the object page without distribution.
	{
		const auto popup = make(2);
		EXPECT_EQ(popup->size(), QSize(192, 240));
		EXPECT_FALSE(popup->labelTab()->isEnabled());
		EXPECT_TRUE(popup->objectTab()->isEnabled());
		EXPECT_EQ(popup->labelTab()->geometry(), QRect(0, 1, 96, 32));
		EXPECT_EQ(popup->objectTab()->geometry(), QRect(96, 1, 96, 32));
		EXPECT_EQ(popup->labelPage()->pos(), QPoint(12, 40));
		Tests::CheckWidgetShot(*popup, "align_view_2_label", QSize(192, 240), {
			{ popup->labelTab()->text(), "Label", st::themeColor->color, popup->labelTab()->geometry() },
			{ popup->objectTab()->text(), "Object", QColor("#53565a"), popup->objectTab()->geometry() },
			entryText(popup, popup->labelItems()[0]) });

		QTest::mouseClick(popup->objectTab(), Qt::LeftButton);
		EXPECT_EQ(popup->page(), 2);
		EXPECT_EQ(popup->size(), QSize(192, 240));
		EXPECT_FALSE(popup->objectTab()->isEnabled());
		EXPECT_TRUE(popup->labelTab()->isEnabled());
		EXPECT_TRUE(popup->labelPage()->isHidden());
		const auto shown = visibleItems(popup->objectItems());
		ASSERT_EQ(shown.size(), 6U);
		for (const auto item : shown) {
			QTest::mousePress(item, Qt::LeftButton);
		}
		EXPECT_EQ(chosen.size(), 6U);
		for (const auto &[index, page] : chosen) {
			EXPECT_EQ(page, 2);
		}
		const auto shot = Tests::CheckWidgetShot(*popup, "align_view_2_object", QSize(192, 240), {
			{ popup->objectTab()->text(), "Object", st::themeColor->color, popup->objectTab()->geometry() },
			entryText(popup, shown[0]) });
		// No separator: the last entry reaches to y 232 of the page.
		EXPECT_NE(QColor(shot.pixel(90, 236)), kLineColor);
		ASSERT_TRUE(popup);
		delete popup.data();
	}
	chosen.clear();

	// Three items: the two distributions below a line.
	{
		const auto popup = make(3);
		QTest::mouseClick(popup->objectTab(), Qt::LeftButton);
		EXPECT_EQ(popup->size(), QSize(192, 313));
		const auto &items = popup->objectItems();
		ASSERT_EQ(items.size(), 8U);
		EXPECT_EQ(items[6]->pos(), QPoint(0, 201));
		EXPECT_EQ(items[7]->pos(), QPoint(0, 233));
		EXPECT_EQ(items[6]->text(), "Distribute Horizontally");
		EXPECT_EQ(visibleItems(items).size(), 8U);
		QTest::mousePress(items[6], Qt::LeftButton);
		QTest::mousePress(items[7], Qt::LeftButton);
		EXPECT_EQ(chosen, (std::vector<std::pair<int, int>>{ { 17, 2 }, { 18, 2 } }));
		const auto shot = Tests::CheckWidgetShot(*popup, "align_view_3_object", QSize(192, 313), {
			entryText(popup, items[6]),
			entryText(popup, items[7]) });
		EXPECT_EQ(QColor(shot.pixel(90, 236)), kLineColor);
		EXPECT_EQ(QColor(shot.pixel(12, 236)), kLineColor);
		EXPECT_EQ(QColor(shot.pixel(179, 236)), kLineColor);
		// The frame: a light outline with rounded corners.
		EXPECT_EQ(QColor(shot.pixel(96, 312)), QColor(221, 221, 221));
		EXPECT_EQ(qAlpha(shot.pixel(0, 0)), 0);

		QTest::mouseClick(popup->labelTab(), Qt::LeftButton);
		EXPECT_EQ(popup->page(), 1);
		EXPECT_EQ(popup->size(), QSize(192, 240));
		const auto back = Tests::CheckWidgetShot(*popup, "align_view_3_label", QSize(192, 240), {
			entryText(popup, popup->labelItems()[0]) });
		EXPECT_NE(QColor(back.pixel(90, 236)), kLineColor);
		ASSERT_TRUE(popup);
		delete popup.data();
	}

	// No item: a hidden popup that publishes nothing.
	{
		chosen.clear();
		const auto popup = make(0);
		EXPECT_FALSE(popup->isVisible());
		EXPECT_EQ(popup->page(), 0);
		EXPECT_TRUE(popup->labelItems().empty());
		EXPECT_TRUE(chosen.empty());
		ASSERT_TRUE(popup);
		delete popup.data();
	}

	// The tabs' sheets round their outer top corner.
	const auto left = ToolBar::CustomPushButton::StyleSheet(1);
	const auto right = ToolBar::CustomPushButton::StyleSheet(2);
	EXPECT_TRUE(left.contains("border-top-left-radius: 8px"));
	EXPECT_FALSE(left.contains("border-top-right-radius"));
	EXPECT_TRUE(right.contains("border-top-right-radius: 8px"));
	EXPECT_TRUE(left.contains("color: #1faba5"));
	EXPECT_TRUE(left.contains("}" + QString(36, ' ') + "QPushButton:enabled"));
}

// The popup closes when the pointer leaves it, and only then.
TEST_F(ToolBarWindow, PopupClosesWhenThePointerLeaves) {
	auto waits = Tests::ScopedWaits(20);
	auto host = QWidget();
	host.resize(800, 600);
	const auto other = new QWidget(&host);
	other->setGeometry(500, 400, 100, 100);
	host.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

	// Leaving the popup itself closes it at once.
	auto popup = QPointer<ToolBar::AlignView>(new ToolBar::AlignView(2, &host));
	SendLeave(popup);
	EXPECT_TRUE(Until([&] { return !popup; }));

	// Another leave with the pointer inside: a check that keeps it.
	popup = new ToolBar::AlignView(2, &host);
	popup->move(10, 10);
	QCursor::setPos(popup->mapToGlobal(QPoint(50, 50)));
	waits.clear();
	SendLeave(other);
	EXPECT_EQ(waits.count(200), 1);
	QTest::qWait(100);
	EXPECT_TRUE(popup && popup->isVisible());

	// With the pointer outside the check closes it.
	QCursor::setPos(other->mapToGlobal(QPoint(50, 50)));
	SendLeave(other);
	EXPECT_TRUE(Until([&] { return !popup; }));

	// A popup destroyed while its check runs: the check never fires.
	popup = new ToolBar::AlignView(3, &host);
	SendLeave(other);
	delete popup.data();
	QTest::qWait(100);

	// A press on the background closes and deletes it.
	popup = new ToolBar::AlignView(3, &host);
	QCursor::setPos(popup->mapToGlobal(QPoint(50, 50)));
	QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(4, 100));
	EXPECT_TRUE(Until([&] { return !popup; }));
	// Events after it are no business of a filter that is gone.
	SendLeave(other);
	QCoreApplication::processEvents();
}

// Hovering and clicking Align open the popup; its choice aligns the
// selection as one step that the tool bar's Undo takes back.
TEST_F(ToolBarWindow, AlignFromTheToolBarEndToEnd) {
	auto waits = Tests::ScopedWaits(20);
	const auto shapes = openShapes(2);
	ASSERT_EQ(shapes.size(), 2U);
	const auto bar = general();
	bar->resize(1600, bar->height());
	const auto align = middle(ToolBar::Align);

	// The pointer rests on the canvas, away from the tool bar.
	QCursor::setPos(_main->window()->mapToGlobal(QPoint(450, 400)));
	QCoreApplication::processEvents();

	// Disabled: hovering does nothing.
	SendEnterOnly(align);
	EXPECT_EQ(bar->latestAlignView(), nullptr);
	EXPECT_EQ(AlignEvents(), 0);

	select({ shapes[0], shapes[1] });
	ASSERT_FALSE(align->isDisabled());
	SendEnterOnly(align);
	const auto popup = QPointer<ToolBar::AlignView>(bar->latestAlignView());
	ASSERT_NE(popup, nullptr);
	QCursor::setPos(popup->mapToGlobal(QPoint(100, 100)));
	EXPECT_EQ(AlignEvents(), 1);
	const auto window = _main->window();
	EXPECT_EQ(popup->parentWidget(), window);
	EXPECT_EQ(
		popup->pos(),
		align->mapTo(window, QPoint()) + QPoint(-12, 68));
	// Two selected: the tabs.
	EXPECT_TRUE(popup->objectTab()->isVisible());
	Tests::SaveArtifact(window->grab().toImage(), "tool_bar_align_popup");

	const auto before = layerXs();
	ASSERT_EQ(before.size(), 2U);
	ASSERT_NE(before[0], before[1]);
	const auto stack = _view->undoStack();
	const auto steps = stack->count();
	QTest::mouseClick(popup->objectTab(), Qt::LeftButton);
	QTest::mousePress(popup->objectItems()[0], Qt::LeftButton);
	const auto after = layerXs();
	ASSERT_EQ(after.size(), 2U);
	EXPECT_DOUBLE_EQ(after[0], after[1]);
	EXPECT_EQ(stack->count(), steps + 1);
	EXPECT_TRUE(popup);

	// The tool bar's own Undo takes it back.
	const auto undo = middle(ToolBar::Revocation);
	EXPECT_TRUE(Until([&] { return !undo->isDisabled(); }));
	QTest::mouseClick(undo, Qt::LeftButton);
	const auto undone = layerXs();
	ASSERT_EQ(undone.size(), 2U);
	EXPECT_NEAR(undone[0], before[0], 1e-6);
	EXPECT_NEAR(undone[1], before[1], 1e-6);

	// A click opens another popup and counts again.
	align->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_NE(bar->latestAlignView(), popup.data());
	EXPECT_EQ(AlignEvents(), 2);

	// Lock swaps to Unlock.
	const auto lock = middle(ToolBar::Lock);
	ASSERT_TRUE(bar->middleBar()->isVisibled(ToolBar::Lock));
	QTest::mouseClick(lock, Qt::LeftButton);
	ASSERT_TRUE(shapes[0]->isLocked());
	scene()->clearSelection();
	shapes[0]->setSelected(true);
	shapes[1]->setSelected(true);
	EXPECT_TRUE(Until([&] {
		return bar->middleBar()->isVisibled(ToolBar::UnLock);
	}));
	EXPECT_FALSE(bar->middleBar()->isVisibled(ToolBar::Lock));
}

// The Align button's open arrow shows while its popup is open, the pointer
// on the button or in the popup, and gives way to the closed one when the
// popup closes under a pointer resting on the button: it keeps its hover
// look, not the arrow.
TEST_F(ToolBarWindow, AlignArrowFollowsThePopup) {
	const auto shapes = openShapes(2);
	select({ shapes[0], shapes[1] });
	const auto bar = general();
	bar->resize(1600, bar->height());
	const auto align = middle(ToolBar::Align);
	const auto &st = st::toolAlignButton;
	// The platform's pointer moves arrive as events: each is taken before
	// the next step.
	const auto moveTo = [](QWidget *widget, QPoint point) {
		QCursor::setPos(widget->mapToGlobal(point));
		QCoreApplication::processEvents();
	};
	const auto hover = [&] {
		moveTo(_main->window(), QPoint(450, 400));
		SendLeave(align);
		EXPECT_FALSE(ShowsOverPicture(align, st));
		SendEnter(align);
		EXPECT_TRUE(align->isOver());
		const auto result = QPointer<ToolBar::AlignView>(
			bar->latestAlignView());
		EXPECT_NE(result, nullptr);
		EXPECT_TRUE(ShowsOverPicture(align, st));
		return result;
	};

	// Escape with the pointer still on the button.
	auto popup = hover();
	ASSERT_NE(popup, nullptr);
	QTest::keyClick(popup, Qt::Key_Escape);
	ASSERT_TRUE(Until([&] { return !popup; }));
	EXPECT_EQ(AlignViews(_main->window()), 0);
	EXPECT_TRUE(align->isOver());
	EXPECT_FALSE(ShowsOverPicture(align, st));
	Tests::SaveArtifact(
		align->grab().toImage(),
		"tool_bar_align_closed_hovered");

	// Into the popup the button loses the pointer, not the arrow; a choice
	// keeps the popup and the arrow, leaving the popup closes both.
	popup = hover();
	ASSERT_NE(popup, nullptr);
	moveTo(popup, QPoint(100, 100));
	SendLeave(align);
	EXPECT_FALSE(align->isOver());
	EXPECT_TRUE(ShowsOverPicture(align, st));
	QTest::mouseClick(popup->labelItems()[0], Qt::LeftButton);
	EXPECT_TRUE(popup);
	EXPECT_TRUE(ShowsOverPicture(align, st));
	moveTo(_main->window(), QPoint(450, 400));
	SendLeave(popup);
	ASSERT_TRUE(Until([&] { return !popup; }));
	EXPECT_EQ(AlignViews(_main->window()), 0);
	EXPECT_FALSE(ShowsOverPicture(align, st));

	// A click over a popup still open opens a second: the arrow closes
	// with the last of them, whichever goes first.
	const auto first = hover();
	ASSERT_NE(first, nullptr);
	align->clicked(Qt::NoModifier, Qt::LeftButton);
	const auto second = QPointer<ToolBar::AlignView>(bar->latestAlignView());
	ASSERT_TRUE(second && second != first);
	QTest::keyClick(second, Qt::Key_Escape);
	ASSERT_TRUE(Until([&] { return !second; }));
	ASSERT_TRUE(first && first->isVisible());
	EXPECT_TRUE(ShowsOverPicture(align, st));
	QTest::keyClick(first, Qt::Key_Escape);
	ASSERT_TRUE(Until([&] { return !first; }));
	EXPECT_FALSE(ShowsOverPicture(align, st));
}

// A locked element: the notice instead of a popup, the event all the same.
TEST_F(ToolBarWindow, LockedSelectionShowsTheNotice) {
	const auto shapes = openShapes(2);
	shapes[0]->setLocked(true);
	shapes[1]->setLocked(true);
	select({ shapes[0], shapes[1] });
	const auto bar = general();
	middle(ToolBar::Align)->clicked(Qt::NoModifier, Qt::LeftButton);
	EXPECT_EQ(bar->latestAlignView(), nullptr);
	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	EXPECT_EQ(toast->text(), "Elements locked");
	EXPECT_EQ(toast->iconType(), Ui::Toast::Warning);
	ASSERT_NE(toast->anchor(), nullptr);
	EXPECT_EQ(toast->anchor()->window(), _main->window());
	EXPECT_EQ(AlignEvents(), 1);
}

// A text being edited leaves editing before the command runs.
TEST_F(ToolBarWindow, MiddleCommandsEndEditingFirst) {
	const auto shapes = openShapes(1);
	select({ shapes[0] });
	_main->window()->activateWindow();
	EXPECT_TRUE(Until([&] { return scene()->isActive(); }));
	shapes[0]->setFlag(QGraphicsItem::ItemIsFocusable);
	scene()->setFocusItem(shapes[0]);
	ASSERT_TRUE(shapes[0]->hasFocus());
	auto focusedWhenSent = std::optional<bool>();
	auto lifetime = rpl::lifetime();
	general()->clicked() | rpl::with_next([&](Index) {
		focusedWhenSent = shapes[0]->hasFocus();
	}, lifetime);
	middle(ToolBar::Rotate)->clicked(Qt::NoModifier, Qt::LeftButton);
	ASSERT_TRUE(focusedWhenSent.has_value());
	EXPECT_FALSE(*focusedWhenSent);
}

// The scene's align command opens the shown editor's popup.
TEST_F(ToolBarWindow, SceneAlignOpensThePopupOfTheShownEditor) {
	const auto shapes = openShapes(2);
	select({ shapes[0], shapes[1] });
	scene()->onToolBarClicked(ToolBar::Align);
	ASSERT_NE(general()->latestAlignView(), nullptr);
	EXPECT_EQ(cable()->latestAlignView(), nullptr);
	delete general()->latestAlignView();

	_main->setEditorKind(Workspace::EditorKind::Cable);
	cable()->onSelectedItemsChanged({ shapes[0] }, false);
	scene()->align();
	EXPECT_NE(cable()->latestAlignView(), nullptr);
	EXPECT_EQ(general()->latestAlignView(), nullptr);
	delete cable()->latestAlignView();

	// With its tool bar gone nothing opens.
	delete cable();
	scene()->align();
	EXPECT_EQ(AlignViews(_main->window()), 0);
}

// Popups still open when their tool bar goes go with it: they live in the
// window, beside the bar, and report their choices to it.
TEST_F(ToolBarWindow, OpenPopupsGoWithTheirToolBar) {
	const auto shapes = openShapes(2);
	_main->setEditorKind(Workspace::EditorKind::Cable);
	cable()->onSelectedItemsChanged({ shapes[0], shapes[1] }, false);
	scene()->align();
	const auto first = QPointer<ToolBar::AlignView>(cable()->latestAlignView());
	scene()->align();
	const auto second = QPointer<ToolBar::AlignView>(
		cable()->latestAlignView());
	ASSERT_TRUE(first && second && first != second);
	ASSERT_TRUE(first->isVisible() && second->isVisible());

	delete cable();
	EXPECT_TRUE(first.isNull());
	EXPECT_TRUE(second.isNull());
	EXPECT_EQ(AlignViews(_main->window()), 0);
}

} // namespace
} // namespace tool_bar_test
