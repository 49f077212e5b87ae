#include "ToolBar/item_base_info.h"

#include "Editors/General/general_canvas_factory.h"
#include "Graphics/items/item_address.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/view.h"
#include "Database/global.h"
#include "Util/manage_template.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/rpl.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"
#include "support/child_check.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/scene_fixture.h"
#include "support/send_mouse.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/image/image_name.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QMetaType>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace Graphics;
using Change = std::tuple<int, double, double>;

// The bar installed over the fixture's view, with every change it fires.
struct Bar {
	explicit Bar(Tests::SceneFixture &f)
	{
		auto owned = object_ptr<ItemBaseInfo>(&f.view());
		bar = owned.data();
		f.view().setTopBar(std::move(owned));
		bar->baseInfoChangedNotice(
		) | rpl::with_next([=](Change change) {
			changes.push_back(change);
		}, lifetime);
	}

	// The view hands the bar the selection two event-loop turns later.
	void select(Tests::SceneFixture &f, std::vector<Item::Base*> items) {
		f.scene().clearSelection();
		for (const auto item : items) {
			item->setSelected(true);
		}
		// A wait ends after a long first paint even with the deferred
		// handling still queued: several short ones let it run.
		for (auto i = 0; i != 4; ++i) {
			QTest::qWait(5);
		}
	}

	[[nodiscard]] std::vector<bool> enabled() const {
		auto result = std::vector<bool>();
		for (auto i = 0; i != 4; ++i) {
			result.push_back(bar->field(i)->isEnabled());
		}
		return result;
	}
	[[nodiscard]] std::vector<double> shown() const {
		auto result = std::vector<double>();
		for (auto i = 0; i != 4; ++i) {
			result.push_back(bar->field(i)->value());
		}
		return result;
	}

	// Types a number into a field as the user does, ending with Return.
	void type(int field, const QString &text) {
		const auto box = bar->field(field);
		box->setFocus();
		QApplication::processEvents();
		box->selectAll();
		QTest::keyClicks(box, text);
		QTest::keyClick(box, Qt::Key_Return);
	}

	ItemBaseInfo *bar = nullptr;
	std::vector<Change> changes;
	rpl::lifetime lifetime;
};

[[nodiscard]] Item::Base *AddText(Tests::SceneFixture &f, QPointF at) {
	const auto text = new Item::Text(at, "Text", false, false, false, false);
	text->setZValue(f.scene().generateNextZValue(text->ID()));
	f.scene().addItem(text);
	text->setSelected(false);
	return text;
}

// The bar's captions of these texts, as the picture must show them.
[[nodiscard]] std::vector<Tests::ShotText> LabelShots(
		QWidget &bar,
		const std::vector<QString> &texts) {
	auto result = std::vector<Tests::ShotText>();
	for (const auto &text : texts) {
		auto found = static_cast<QLabel*>(nullptr);
		for (const auto label : bar.findChildren<QLabel*>()) {
			if (label->text() == text) {
				found = label;
				break;
			}
		}
		result.push_back({
			found ? found->text() : QString(),
			text,
			found ? found->palette().color(QPalette::WindowText) : QColor(),
			found
				? QRect(found->mapTo(&bar, QPoint()), found->size())
				: QRect(),
		});
	}
	return result;
}

TEST(ItemBaseInfo, ShowsAndEnablesTheSelectionsFields) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	const auto other = f.addShape(QRectF(200., 80., 40., 40.));
	const auto locked = f.addShape(QRectF(100., 160., 40., 40.), true);
	const auto text = AddText(f, QPointF(60., 180.));
	const auto rfid = static_cast<Item::Base*>(f.scene().addRfid());
	ASSERT_NE(rfid, nullptr);

	struct Case {
		const char *name;
		std::vector<Item::Base*> items;
		std::vector<bool> enabled;
	};
	const auto all = std::vector<bool>{ true, true, true, true };
	const auto position = std::vector<bool>{ true, true, false, false };
	const auto none = std::vector<bool>{ false, false, false, false };
	const Case cases[] = {
		{ "one shape", { shape }, all },
		{ "nothing", {}, none },
		{ "two shapes", { shape, other }, position },
		{ "text", { text }, position },
		{ "rfid", { rfid }, none },
		{ "locked", { locked }, none },
	};
	const auto size = QSize(f.view().width(), st::baseInfo.height);
	for (const auto &c : cases) {
		bar.select(f, c.items);
		EXPECT_EQ(bar.enabled(), c.enabled) << c.name;
		if (c.items.size() == 1 && c.items.front()->ID() != Core::GraphicsType::Rfid) {
			Tests::CheckWidgetShot(
				*bar.bar,
				QString("item_base_info_mm_") + QString(c.name).replace(' ', '_'),
				size,
				LabelShots(*bar.bar, { "X", "Height", "mm" }));
		}
	}

	// Scene units are 1/8 mm: 40 shows 5.0, 100 shows 12.5.
	bar.select(f, { shape });
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 10., 7.5 }));
	// Several: the box around all of them, each where it stands.
	bar.select(f, { other, shape });
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 25., 10. }));
	bar.select(f, {});
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 0., 0., 0., 0. }));
	EXPECT_TRUE(bar.changes.empty());
}

// A text above a code, selected together: the fields show the box of
// both, and a typed position moves both by its step from that box.
TEST(ItemBaseInfo, SeveralShowTheirBoxAndMoveFromIt) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto upper = f.addShape(QRectF(80., 60., 160., 40.));
	const auto lower = f.addShape(QRectF(120., 150., 80., 90.));
	const auto top = [](Item::Base *e) {
		return e->paintRect().translated(e->pos()).top();
	};
	bar.select(f, { lower, upper });
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 10., 7.5, 20., 22.5 }));

	bar.type(1, "10");
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(bar.changes[0], Change(2, 60., 80.));
	EXPECT_NEAR(top(upper), 80., 1e-5);
	EXPECT_NEAR(top(lower), 170., 1e-5);
	QCoreApplication::processEvents();
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 10., 10., 20., 22.5 }));

	bar.type(0, "5");
	ASSERT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(bar.changes[1], Change(1, 80., 40.));
	EXPECT_NEAR(lower->paintRect().translated(lower->pos()).left(), 80., 1e-5);
}

TEST(ItemBaseInfo, TypedPositionsFireSceneUnits) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	bar.select(f, { shape });
	ASSERT_EQ(bar.bar->field(0)->value(), 5.);

	bar.type(0, "10");
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(bar.changes[0], Change(1, 40., 80.));

	// Committing what the field holds fires nothing.
	bar.type(0, "10");
	EXPECT_EQ(bar.changes.size(), 1u);

	bar.type(1, "2.5");
	ASSERT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(bar.changes[1], Change(2, 40., 20.));
}

TEST(ItemBaseInfo, TypedSizeKeepsToTheMinimum) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	bar.select(f, { shape });
	const auto offset = shape->paintRectOffsetSize().width();
	const auto minimum = shape->minimumSize().width() - offset;
	ASSERT_GT(minimum, 0.8);

	bar.type(2, "12");
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(bar.changes[0], Change(3, 80., 96. + offset));

	// Below the minimum: raised to it once, then only the field is put back.
	bar.type(2, "0.1");
	ASSERT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(bar.changes[1], Change(3, 96., minimum + offset));
	// The view shows the bar the selection again once the scene resized it.
	bar.bar->onSelectedItemsChanged(f.scene().selectedItemList(false));
	bar.type(2, "0.1");
	EXPECT_EQ(bar.changes.size(), 2u);
	EXPECT_DOUBLE_EQ(
		bar.bar->field(2)->value(),
		bar.bar->shownValue(minimum));
}

// A wheel passing over the bar, as the window system delivers it to the
// field's text: without the focus it moves nothing; clicked into, the
// field steps.
TEST(ItemBaseInfo, WheelStepsOnlyAFieldWithTheFocus) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	bar.select(f, { shape });
	const auto box = bar.bar->field(0);
	const auto wheel = [&] {
		const auto target = box->editor();
		auto event = Tests::WheelAt(target, target->rect().center(), -120);
		QSpontaneKeyEvent::setSpontaneous(&event);
		QCoreApplication::instance()->notify(target, &event);
	};
	f.view().setFocus();
	wheel();
	EXPECT_FALSE(box->hasFocus());
	EXPECT_EQ(box->value(), 5.);
	EXPECT_TRUE(bar.changes.empty());

	box->setFocus();
	QApplication::processEvents();
	wheel();
	EXPECT_EQ(box->value(), 4.);
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(bar.changes[0], Change(1, 40., 32.));
}

TEST(ItemBaseInfo, NudgesOnlyPositions) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	bar.select(f, { shape });

	EXPECT_TRUE(bar.bar->applyDeltaMM(0, 0.1));
	EXPECT_TRUE(bar.bar->applyDeltaMM(1, -0.1));
	EXPECT_FALSE(bar.bar->applyDeltaMM(2, 0.1));
	EXPECT_FALSE(bar.bar->applyDeltaMM(-1, 0.1));
	ASSERT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(std::get<0>(bar.changes[0]), 1);
	EXPECT_DOUBLE_EQ(std::get<1>(bar.changes[0]), 40.);
	EXPECT_DOUBLE_EQ(std::get<2>(bar.changes[0]), 40.8);
	EXPECT_EQ(std::get<0>(bar.changes[1]), 2);
	EXPECT_DOUBLE_EQ(std::get<2>(bar.changes[1]), 39.2);
	EXPECT_DOUBLE_EQ(bar.bar->field(0)->value(), 5.1);

	// The view hands both nudges to the scene, which moves the selection
	// with undo steps.
	const auto moved = shape->mapToScene(shape->paintRect()).boundingRect();
	EXPECT_NEAR(moved.left(), 40.8, 1e-5);
	EXPECT_NEAR(moved.top(), 39.2, 1e-5);
	ASSERT_GE(f.view().undoStack()->count(), 1);
	// Undoing shows the bar where the selection went back to.
	while (f.view().undoStack()->canUndo()) {
		f.view().undoStack()->undo();
	}
	EXPECT_DOUBLE_EQ(bar.bar->field(0)->value(), 5.);
	EXPECT_DOUBLE_EQ(bar.bar->field(1)->value(), 5.);
}

// Content, fonts and turns resize and move the selected element with no
// new selection: the fields show where it is after each change, and
// changes of elements no longer selected leave them alone.
TEST(ItemBaseInfo, FieldsFollowTheSelectionsGeometry) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	const auto text = static_cast<Item::Text*>(AddText(f, QPointF(60., 180.)));
	const auto other = f.addShape(QRectF(200., 80., 40., 40.));
	const auto where = [&](Item::Base *element) {
		const auto rect = element->paintRect().translated(element->pos());
		return std::vector<double>{
			bar.bar->shownValue(rect.left()),
			bar.bar->shownValue(rect.top()),
			bar.bar->shownValue(rect.width()),
			bar.bar->shownValue(rect.height()),
		};
	};
	struct Case {
		const char *name;
		Item::Base *selected;
		std::function<void()> change;
	};
	const Case cases[] = {
		{ "grown without notice", shape, [&] {
			shape->setRect(QRectF(shape->rect().topLeft(), QSizeF(160., 100.)), false);
		} },
		{ "moved", shape, [&] { shape->moveBy(16., 8.); } },
		{ "turned after growing", shape, [&] {
			shape->rotate(true);
			shape->setRect(QRectF(shape->rect().topLeft(), QSizeF(240., 60.)), false);
			shape->rotate(true);
		} },
		{ "longer text", text, [&] { text->setText("A much longer text"); } },
		{ "larger font", text, [&] { text->setPixelSize(60); } },
	};
	for (const auto &c : cases) {
		bar.select(f, { c.selected });
		const auto before = bar.shown();
		c.change();
		QCoreApplication::processEvents();
		EXPECT_NE(bar.shown(), before) << c.name;
		EXPECT_EQ(bar.shown(), where(c.selected)) << c.name;
	}

	// What is typed and not yet committed stays while the element changes.
	bar.select(f, { shape });
	const auto box = bar.bar->field(0);
	box->setFocus();
	QApplication::processEvents();
	box->selectAll();
	QTest::keyClicks(box, "33");
	shape->setRect(QRectF(shape->rect().topLeft(), QSizeF(120., 60.)), false);
	QCoreApplication::processEvents();
	EXPECT_EQ(box->editor()->text(), "33");
	EXPECT_EQ(bar.shown()[2], where(shape)[2]);
	QTest::keyClick(box, Qt::Key_Return);
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(std::get<2>(bar.changes[0]), 264.);
	bar.changes.clear();

	bar.select(f, { other });
	const auto shown = bar.shown();
	shape->moveBy(40., 0.);
	text->setPixelSize(20);
	QCoreApplication::processEvents();
	EXPECT_EQ(bar.shown(), shown);
	// A selected element deleted under the bar is left out.
	other->moveBy(8., 0.);
	f.scene().removeItem(other);
	delete other;
	QCoreApplication::processEvents();
	EXPECT_EQ(bar.shown(), shown);
	EXPECT_TRUE(bar.changes.empty());
}

// The RFID element covers the label: an arrow key steps its field as for
// any element, the scene leaves it in place, and the field says so.
TEST(ItemBaseInfo, ArrowsLeaveTheRfidElementOverTheLabel) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto rfid = static_cast<Item::Base*>(f.scene().addRfid());
	ASSERT_NE(rfid, nullptr);
	bar.select(f, { rfid });
	const auto shown = bar.shown();
	const auto steps = f.view().undoStack()->count();
	EXPECT_TRUE(bar.bar->applyDeltaMM(0, 0.1));
	EXPECT_TRUE(bar.bar->applyDeltaMM(1, -0.1));
	EXPECT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(rfid->pos(), QPointF());
	EXPECT_EQ(bar.shown(), shown);
	EXPECT_EQ(f.view().undoStack()->count(), steps);
}

TEST(ItemBaseInfo, DeleteReleasesStayInTheField) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	struct Counter final : QObject {
		bool eventFilter(QObject */*watched*/, QEvent *e) override {
			if (e->type() == QEvent::KeyRelease) {
				++releases;
			}
			return false;
		}
		int releases = 0;
	} counter;
	bar.bar->installEventFilter(&counter);
	const auto box = bar.bar->field(0);
	bar.bar->setEnable(true, true, true, true);
	box->setFocus();
	QTest::keyRelease(box, Qt::Key_Delete);
	QTest::keyRelease(box, Qt::Key_Backspace);
	EXPECT_EQ(counter.releases, 0);
	QTest::keyRelease(box, Qt::Key_A);
	EXPECT_EQ(counter.releases, 1);
}

[[nodiscard]] QList<QGraphicsItem*> Items(std::vector<Item::Base*> items) {
	auto result = QList<QGraphicsItem*>();
	for (const auto item : items) {
		result.push_back(item);
	}
	return result;
}

// One element of every kind the palette places, each alone in the
// selection: which fields may be typed follows the kind.
TEST(ItemBaseInfo, EnablesFieldsByKind) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	using Kind = Core::GraphicsType;
	const auto added = [&](Kind kind) -> Item::Base* {
		if (kind == Kind::Picture) {
			auto doc = Item::ImageDoc();
			doc.frame.rect = QRectF(10., 10., 80., 80.);
			return f.add(doc.toJson());
		} else if (kind == Kind::SerialNumber) {
			const auto serial = new Item::SerialNumber(QPointF(70., 70.));
			serial->setZValue(f.scene().generateNextZValue(serial->ID()));
			f.scene().addItem(serial);
			return serial;
		}
		auto copy = kind;
		f.scene().onGraphicsApplies(copy, QString(), false);
		const auto selected = f.scene().selectedItemList(false);
		return (selected.size() == 1)
			? dynamic_cast<Item::Base*>(selected.front())
			: nullptr;
	};
	struct Case {
		Kind kind;
		bool position;
		bool size;
	};
	const Case cases[] = {
		{ Kind::Picture, true, true },
		{ Kind::DateTime, true, false },
		{ Kind::Text, true, false },
		{ Kind::QrCode, true, true },
		{ Kind::BarCode, true, true },
		{ Kind::Line, true, false },
		{ Kind::Shape, true, true },
		{ Kind::Address, true, true },
		{ Kind::SerialNumber, true, false },
		{ Kind::Rfid, false, false },
		{ Kind::Table, true, true },
	};
	for (const auto &c : cases) {
		const auto item = added(c.kind);
		ASSERT_NE(item, nullptr) << int(c.kind);
		ASSERT_EQ(item->ID(), int(c.kind));
		bar.select(f, { item });
		EXPECT_EQ(bar.enabled(), (std::vector<bool>{
			c.position, c.position, c.size, c.size })) << int(c.kind);

		// Locked, nothing may be typed; the line edits keep their flags.
		item->setLocked(true);
		bar.bar->onSelectedItemsChanged(Items({ item }));
		EXPECT_EQ(bar.enabled(), (std::vector<bool>(4, false)))
			<< int(c.kind);
		const auto own = [&](int i) {
			const auto box = bar.bar->field(i);
			return box->editor()->isEnabledTo(box);
		};
		EXPECT_EQ(own(0), c.position) << int(c.kind);
		EXPECT_EQ(own(2), c.size) << int(c.kind);
		item->setLocked(false);
	}
	EXPECT_TRUE(bar.changes.empty());
}

// What the bar is handed is not always a plain selection of elements.
TEST(ItemBaseInfo, TwinsAndForeignItemsStayOut) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	const auto twin = f.addShape(QRectF(200., 120., 40., 40.));
	const auto other = f.addShape(QRectF(160., 80., 40., 40.));
	twin->setIsMirrorSelected(true);

	bar.bar->onSelectedItemsChanged(Items({ shape }));
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 10., 7.5 }));
	// A twin alone leaves the fields as they were.
	bar.bar->onSelectedItemsChanged(Items({ twin }));
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 10., 7.5 }));
	EXPECT_EQ(bar.enabled(), (std::vector<bool>(4, true)));
	// A twin first: the next element is the reference, and of a pair only
	// that one enters the size.
	bar.bar->onSelectedItemsChanged(Items({ twin, other }));
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 20., 10., 5., 5. }));
	EXPECT_EQ(bar.enabled(),
		(std::vector<bool>{ true, true, false, false }));
	// With three, the twin's rectangle counts again.
	bar.bar->onSelectedItemsChanged(Items({ twin, other, shape }));
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 25., 15. }));
	// Twins only: left as they were.
	other->setIsMirrorSelected(true);
	bar.bar->onSelectedItemsChanged(Items({ twin, other }));
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 25., 15. }));

	// Items that are no canvas elements are left out; none left is an
	// empty selection.
	auto foreign = QGraphicsRectItem(0., 0., 10., 10.);
	bar.bar->onSelectedItemsChanged({ &foreign });
	EXPECT_EQ(bar.shown(), (std::vector<double>(4, 0.)));
	EXPECT_EQ(bar.enabled(), (std::vector<bool>(4, false)));
	bar.bar->onSelectedItemsChanged({ &foreign, shape });
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 10., 7.5 }));
	EXPECT_TRUE(bar.changes.empty());
}

TEST(ItemBaseInfo, TypedXIsOneMoveStepFromTheUnroundedPosition) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	// 41 scene units show as 5.1 mm.
	const auto shape = f.addShape(QRectF(41., 40., 80., 60.));
	bar.select(f, { shape });
	ASSERT_EQ(bar.bar->field(0)->value(), 5.1);
	const auto stack = f.view().undoStack();
	const auto before = stack->count();

	bar.type(0, "10");
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(bar.changes[0], Change(1, 41., 80.));
	const auto moved = shape->mapToScene(shape->paintRect()).boundingRect();
	EXPECT_NEAR(moved.left(), 80., 1e-6);
	ASSERT_EQ(stack->count(), before + 1);
	EXPECT_EQ(stack->text(stack->count() - 1), "Move item");

	// Scene values from the bar hold for the next edit as well, once the
	// bar has shown where the move went.
	QCoreApplication::processEvents();
	bar.bar->setValues(12.3, 7.7, 80., 60.);
	bar.type(1, "2");
	ASSERT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(bar.changes[1], Change(2, 7.7, 16.));
}

// The width carries the element's paint offset, a table's does not; an
// element bound to a workbook column takes the marker's offset in height.
TEST(ItemBaseInfo, TypedSizesCarryTheOffsets) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	auto kind = Core::GraphicsType::Table;
	f.scene().onGraphicsApplies(kind, QString(), false);
	const auto selected = f.scene().selectedItemList(false);
	ASSERT_EQ(selected.size(), 1);
	const auto table = dynamic_cast<Item::Base*>(selected.front());
	ASSERT_NE(table, nullptr);
	ASSERT_EQ(table->ID(), Core::GraphicsType::Table);
	bar.select(f, { table });
	bar.type(2, "30");
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(std::get<2>(bar.changes.back()), 240.);

	auto codeKind = Core::GraphicsType::BarCode;
	f.scene().onGraphicsApplies(codeKind, QString(), false);
	const auto code = dynamic_cast<Item::Base*>(
		f.scene().selectedItemList(false).front());
	ASSERT_EQ(code->ID(), Core::GraphicsType::BarCode);
	code->setMatchExcel(true);
	// The width field was left after the selection changed under it: that
	// is no edit of the new selection.
	bar.select(f, { code });
	bar.type(3, "20");
	ASSERT_EQ(bar.changes.size(), 2u);
	const auto a = int(st::itemBorder.spareValue1);
	const auto b = int(st::defaultExcelTextItem.markerSize.height());
	EXPECT_EQ(std::get<0>(bar.changes.back()), 4);
	EXPECT_EQ(std::get<2>(bar.changes.back()), 160. + double((a + b) / 2));

	const auto address = new Item::Address(QPointF(40., 40.), "Road 1");
	address->setZValue(f.scene().generateNextZValue(address->ID()));
	f.scene().addItem(address);
	address->setMatchExcel(true);
	ASSERT_TRUE(address->isMatchExcel());
	bar.select(f, { address });
	// The height field kept the focus: it starts from the new selection.
	bar.type(3, "20");
	ASSERT_EQ(bar.changes.size(), 3u);
	EXPECT_EQ(std::get<2>(bar.changes.back()), 160. + double(b / 2));
}

// The width's lower limit stops at the stock's width, except on a
// continuous stock whose length is free.
TEST(ItemBaseInfo, WidthLimitFollowsTheStock) {
	auto options = Tests::SceneFixture::Options();
	options.labelMm = QSizeF(1., 1.);
	auto f = Tests::SceneFixture(options);
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(0., 0., 80., 60.));
	bar.select(f, { shape });
	const auto offset = shape->paintRectOffsetSize().width();
	const auto minimum = shape->minimumSize().width() - offset;
	ASSERT_GT(minimum, 8.);

	const auto stock = f.scene().labelTemplate();
	struct Case {
		int type;
		int locked;
		double lower;
	};
	const Case cases[] = {
		{ 0, 0, 8. },
		{ 1, 1, 8. },
		{ 1, 0, minimum },
	};
	for (const auto &c : cases) {
		auto label = stock->label();
		label.labelType = c.type;
		label.isLockLabel = c.locked;
		stock->bindLabel(label, false);
		bar.bar->setValues(0., 0., 80., 60.);
		bar.type(2, "0.1");
		ASSERT_FALSE(bar.changes.empty());
		EXPECT_DOUBLE_EQ(std::get<2>(bar.changes.back()), c.lower + offset)
			<< c.type << c.locked;
	}
}

TEST(ItemBaseInfo, TypedTextIsReadInTheFieldsLocale) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	bar.select(f, { shape });
	const auto box = bar.bar->field(0);
	box->setLocale(QLocale(QLocale::German, QLocale::Germany));
	box->setFocus();
	QApplication::processEvents();

	const auto finish = [&](const QString &text) {
		box->editor()->setText(text);
		Q_EMIT box->editor()->editingFinished();
	};
	// The decimal comma: 10.5 mm.
	finish("10,5");
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_EQ(bar.changes[0], Change(1, 40., 84.));
	// Neither text nor a lone sign is a number.
	finish("abc");
	finish("-");
	finish("");
	EXPECT_EQ(bar.changes.size(), 1u);
	// Committed values are kept within the field's range.
	box->setValue(5000.);
	ASSERT_EQ(bar.changes.size(), 2u);
	EXPECT_EQ(std::get<2>(bar.changes[1]), 16000.);
	box->setValue(-5000.);
	ASSERT_EQ(bar.changes.size(), 3u);
	EXPECT_EQ(std::get<2>(bar.changes[2]), -16000.);
}

TEST(ItemBaseInfo, FieldsTellTheirFocus) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	bar.bar->setEnable(true, true, true, true);
	const auto box = bar.bar->field(1);
	auto focused = std::vector<InfoCustomSpinBox*>();
	// The fields still tell their focus while the view's end destroys
	// them, after this list: the context ends the connection before.
	auto context = QObject();
	QObject::connect(box, &InfoCustomSpinBox::focused, &context, [&](
			auto field) {
		focused.push_back(field);
	});
	box->setFocus();
	QApplication::processEvents();
	bar.bar->field(0)->setFocus();
	QApplication::processEvents();
	EXPECT_EQ(focused, (std::vector<InfoCustomSpinBox*>{ box, box }));

	// The field travels through a queued connection too.
	EXPECT_NE(QMetaType::type("Graphics::InfoCustomSpinBox*"), 0);
	auto queued = 0;
	auto receiver = QObject();
	QObject::connect(box, &InfoCustomSpinBox::focused, &receiver, [&](
			InfoCustomSpinBox *field) {
		queued += (field == box);
	}, Qt::QueuedConnection);
	box->setFocus();
	EXPECT_TRUE(Tests::SpinUntil([&] { return queued == 1; }));

	// While the program quits nothing is told. Quitting is for good: it
	// would reach every test after this one, so it runs in a child.
	EXPECT_EXIT({
		Global::setQuitingApp();
		focused.clear();
		const auto changes = bar.changes.size();
		bar.bar->field(0)->setFocus();
		QApplication::processEvents();
		CHILD_CHECK(box->hasFocus() == false);
		CHILD_CHECK(focused.empty());
		box->editor()->setText("7");
		Q_EMIT box->editor()->editingFinished();
		CHILD_CHECK(bar.changes.size() == changes);
		Tests::EndChild(0);
	}, ::testing::ExitedWithCode(0), "");
}

// A disabled field shows the forbidden cursor while the pointer is over
// it, and takes back only the one it put up.
TEST(ItemBaseInfo, ForbiddenCursorIsTakenBackByItsField) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto box = bar.bar->field(0);
	const auto send = [](QWidget *widget, QEvent::Type type) {
		auto event = QEvent(type);
		QApplication::sendEvent(widget, &event);
	};
	const auto cursor = [] {
		const auto shape = QApplication::overrideCursor();
		return shape ? int(shape->shape()) : -1;
	};
	ASSERT_EQ(cursor(), -1);

	send(box, QEvent::Enter);
	EXPECT_EQ(cursor(), int(Qt::ForbiddenCursor));
	// Enabled while hovered: the leave still takes it back.
	box->setEnabled(true);
	send(box, QEvent::Leave);
	EXPECT_EQ(cursor(), -1);

	// Enabled on entering, disabled before leaving: nothing to take back,
	// and someone else's cursor stays.
	QApplication::setOverrideCursor(Qt::WaitCursor);
	send(box, QEvent::Enter);
	box->setEnabled(false);
	send(box, QEvent::Leave);
	EXPECT_EQ(cursor(), int(Qt::WaitCursor));
	QApplication::restoreOverrideCursor();

	// Hidden or destroyed under the pointer.
	send(box, QEvent::Enter);
	ASSERT_EQ(cursor(), int(Qt::ForbiddenCursor));
	bar.bar->hide();
	EXPECT_EQ(cursor(), -1);
	bar.bar->show();
	const auto other = bar.bar->field(3);
	send(other, QEvent::Enter);
	ASSERT_EQ(cursor(), int(Qt::ForbiddenCursor));
	delete other;
	EXPECT_EQ(cursor(), -1);
}

// The step arrows are pictures shown only under the pointer, and the
// focused field has the accent border.
TEST(ItemBaseInfo, FieldLooks) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	ASSERT_TRUE(QFile::exists(imageName(":/Widgets/up")));
	ASSERT_TRUE(QFile::exists(imageName(":/Widgets/down_hover")));
	const auto text = AddText(f, QPointF(60., 180.));
	bar.select(f, { text });
	const auto box = bar.bar->field(0);
	const auto arrows = QRect(
		box->width() - st::baseInfo.stepButtonWidth - 4,
		0,
		st::baseInfo.stepButtonWidth + 4,
		box->height());
	const auto grey = QColor("#8a8d93");
	const auto plain = box->grab().toImage();
	EXPECT_EQ(Tests::PixelsNear(plain, arrows, grey), 0);
	auto enter = QEvent(QEvent::Enter);
	QApplication::sendEvent(box, &enter);
	const auto hovered = box->grab().toImage();
	Tests::SaveArtifact(hovered, "item_base_info_field_hovered");
	EXPECT_GT(Tests::PixelsNear(hovered, arrows, grey), 4);
	auto leave = QEvent(QEvent::Leave);
	QApplication::sendEvent(box, &leave);

	const auto accent = st::themeColor->color;
	EXPECT_EQ(Tests::PixelsNear(plain, box->rect(), accent), 0);
	box->setFocus();
	QApplication::processEvents();
	const auto focused = box->grab().toImage();
	EXPECT_GT(Tests::PixelsNear(focused, box->rect(), accent), 20);
	const auto shot = Tests::CheckWidgetShot(
		*bar.bar,
		"item_base_info_focused_mm",
		QSize(f.view().width(), st::baseInfo.height),
		LabelShots(*bar.bar, { "X", "Width", "mm" }));
	EXPECT_GT(Tests::PixelsNear(shot, box->geometry().translated(
		box->parentWidget()->pos()), accent), 20);
}

// However narrow the view, every name, field and unit lies whole inside
// the bar and clear of the others: the bar takes rows first, and only a
// name that no row holds is shortened, its whole name in its tip, until
// the view is wide again.
TEST(ItemBaseInfo, NarrowViewsKeepEveryPartWholeInTheBar) {
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	const auto height = bar.bar->findChildren<QLabel*>().at(3);
	ASSERT_EQ(height->text(), "Height");
	auto higher = 0;
	for (const auto width : { 700, 320, 200, 130, 90, 700 }) {
		SCOPED_TRACE(width);
		f.view().resize(width, f.view().height());
		QApplication::processEvents();
		const auto area = bar.bar->rect();
		ASSERT_LE(area.width(), width);
		auto parts = std::vector<QWidget*>();
		for (auto i = 0; i != 4; ++i) {
			parts.push_back(bar.bar->field(i));
		}
		for (const auto label : bar.bar->findChildren<QLabel*>()) {
			parts.push_back(label);
			const auto shortened = label->text().endsWith(QChar(0x2026));
			EXPECT_EQ(!label->toolTip().isEmpty(), shortened)
				<< label->text().toStdString();
			EXPECT_LE(
				QFontMetrics(label->font()).horizontalAdvance(label->text()),
				label->width()) << label->text().toStdString();
		}
		for (const auto part : parts) {
			const auto place = QRect(
				part->mapTo(bar.bar, QPoint()),
				part->size());
			EXPECT_TRUE(area.contains(place))
				<< part->metaObject()->className() << " at " << place.x()
				<< ".." << place.right() << " of " << area.width();
			for (const auto other : parts) {
				const auto there = QRect(
					other->mapTo(bar.bar, QPoint()),
					other->size());
				EXPECT_TRUE(other == part || !place.intersects(there))
					<< part->metaObject()->className() << " over "
					<< other->metaObject()->className() << " at "
					<< place.x() << "," << place.y();
			}
		}
		// A narrower view never gives the bar fewer rows.
		if (width == 700) {
			EXPECT_EQ(bar.bar->height(), st::baseInfo.height);
		} else {
			EXPECT_GE(bar.bar->height(), higher);
		}
		higher = bar.bar->height();
	}
	EXPECT_EQ(height->text(), "Height");
	EXPECT_TRUE(height->toolTip().isEmpty());

	// The narrowest view shortened the height's name.
	f.view().resize(90, f.view().height());
	QApplication::processEvents();
	EXPECT_EQ(height->toolTip(), "Height");
	EXPECT_NE(height->text(), "Height");
}

// The general editor's views carry the bar over their rulers.
TEST(GeneralCanvasFactory, ViewsCarryThePositionAndSizeBar) {
	auto context = Tests::EditorContextForTests();
	auto label = Core::Label();
	label.labelName = "Factory";
	label.width = 40.f;
	label.height = 30.f;
	auto factory = Editors::General::GeneralCanvasFactory();
	auto owned = factory.createScene(
		std::make_shared<Template>("factory", label, Direction::Normal));
	const auto scene = owned.get();
	scene->init(
		json11::Json::object{ { "size", json11::Json::object{} } },
		1.f,
		0);
	const auto view = std::unique_ptr<View>(
		factory.createView(nullptr, std::move(owned)).data());
	ASSERT_NE(view, nullptr);
	context.setCurrentScene(scene);
	EXPECT_EQ(view->editorKind(), 1);
	const auto bar = dynamic_cast<ItemBaseInfo*>(view->topBar());
	ASSERT_NE(bar, nullptr);
	EXPECT_EQ(bar->parentWidget(), view.get());

	view->resize(800, 400);
	view->show();
	QApplication::setActiveWindow(view.get());
	ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
	auto doc = Item::ShapeDoc();
	doc.frame.rect = QRectF(40., 40., 80., 60.);
	const auto shape = scene->newItem(doc.toJson(), 1.f, 0, false, false, false);
	shape->setZValue(scene->generateNextZValue(shape->ID()));
	scene->addItem(shape);
	scene->clearSelection();
	shape->setSelected(true);
	QTest::qWait(50);

	EXPECT_EQ(bar->pos(), QPoint(0, 0));
	EXPECT_EQ(bar->width(), view->width());
	EXPECT_EQ(bar->field(2)->value(), 10.);
	EXPECT_TRUE(bar->field(0)->isEnabled());
	// The rulers sit below the bar.
	EXPECT_EQ(view->horizontalRuler()->y(), bar->height());
	EXPECT_GT(view->viewport()->y(), bar->height());

	Tests::SaveArtifact(view->grab().toImage(), "general_view_top_bar");
	view->hide();
}

TEST(ManageTemplate, BlankDocumentOfARecord) {
	auto record = Util::ManageTemplate::GroupTemplate();
	record.label.labelId = "42";
	record.label.labelName = "Stock";
	record.label.width = 40.5f;
	record.label.height = 30.f;
	record.label.editTop = 1.5;
	record.label.direction = 1;
	record.label.previewUrl = "https://example.invalid/p.png";
	record.currentLanguage = "en";
	record.width = 99.f;
	EXPECT_EQ(
		Util::ManageTemplate::getDefaultTemplatJson(&record).toStdString(),
		"{\"direct\": 0, \"editorType\": 2, \"height\": 30, "
		"\"imageUrl\": \"https://example.invalid/p.png\", "
		"\"isLockLabel\": 0, \"lang\": 1, \"layers\": [], "
		"\"size\": {\"direction\": 1, \"editBottom\": 0, \"editLeft\": 0, "
		"\"editRight\": 0, \"editTop\": 1.5, \"height\": 30, "
		"\"isCustom\": false, \"labelId\": \"42\", "
		"\"labelName\": \"Stock\", \"lang\": 3, \"width\": 40.5}, "
		"\"version\": 1000, \"width\": 40.5}");

	const std::pair<const char*, int> languages[] = {
		{ "zh", 1 }, { "en", 3 }, { "de", 6 }, { "fr", 4 }, { "it", 5 },
		{ "ja", 9 }, { "pt", 11 }, { "es", 7 }, { "ko", 10 },
		{ "ZH", -1 }, { "", -1 }, { "ru", -1 },
	};
	for (const auto &[code, number] : languages) {
		EXPECT_EQ(Util::ManageTemplate::getLanguage(code), number) << code;
	}
}

// The language panel hands the view a blank document: the label is
// emptied, with nothing to undo.
TEST(ManageTemplate, BlankDocumentReplacesTheElements) {
	auto f = Tests::SceneFixture();
	f.addShape(QRectF(40., 40., 80., 60.));
	f.addShape(QRectF(140., 40., 80., 60.));
	auto record = Util::ManageTemplate::GroupTemplate();
	record.label.width = 40.f;
	record.label.height = 30.f;
	f.view().replaceAllItems(
		Util::ManageTemplate::getDefaultTemplatJson(&record));
	EXPECT_TRUE(QTest::qWaitFor([&] {
		return f.scene().itemList(false).isEmpty();
	}, 1000));
	EXPECT_EQ(f.view().undoStack()->count(), 0);
}

// Last: an application object stops the fonts as it goes.
TEST(ItemBaseInfo, UnitsFollowTheSettingAndTheLanguage) {
	auto application = Tests::TestApplication();
	auto &settings = application.settings();
	using Unit = Core::Settings::UnitOfLength;
	using Language = Core::Settings::Language;
	struct Case {
		Unit unit;
		Language language;
		bool millimetres;
	};
	const Case cases[] = {
		{ Unit::Millimetres, Language::English, true },
		{ Unit::FollowLanguage, Language::English, false },
		{ Unit::FollowLanguage, Language::German, true },
		{ Unit::Inches, Language::Chinese, false },
	};
	for (const auto &c : cases) {
		settings.unitOfLength = c.unit;
		settings.language = c.language;
		// The mode is fixed as the bar is built.
		auto f = Tests::SceneFixture();
		auto bar = Bar(f);
		EXPECT_EQ(bar.bar->millimetres(), c.millimetres) << int(c.unit);
		EXPECT_EQ(bar.bar->field(0)->decimals(), c.millimetres ? 1 : 2);
		bar.bar->setValues(100., 203.2, 0., 0.);
		EXPECT_EQ(
			bar.bar->field(0)->text(),
			c.millimetres ? "12.5" : "0.49") << int(c.unit);
		EXPECT_EQ(
			bar.bar->field(1)->text(),
			c.millimetres ? "25.4" : "1.00") << int(c.unit);
	}

	settings.unitOfLength = Unit::Inches;
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	EXPECT_FALSE(bar.bar->millimetres());
	bar.bar->setValues(203.2, 0., 0., 0.);
	EXPECT_DOUBLE_EQ(bar.bar->field(0)->value(), 1.);
	bar.bar->setEnable(true, true, true, true);
	// An arrow-key nudge of 0.1 in.
	ASSERT_TRUE(bar.bar->applyDeltaMM(0, 0.1));
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_NEAR(std::get<2>(bar.changes[0]) - std::get<1>(bar.changes[0]), 20.32, 1e-9);

	// The bar in inches over a text, a shape and a locked element.
	const auto size = QSize(f.view().width(), st::baseInfo.height);
	bar.select(f, { AddText(f, QPointF(60., 180.)) });
	EXPECT_EQ(bar.enabled(), (std::vector<bool>{ true, true, false, false }));
	Tests::CheckWidgetShot(*bar.bar, "item_base_info_text_in", size,
		LabelShots(*bar.bar, { "X", "Height", "in" }));
	const auto shape = f.addShape(QRectF(40., 40., 80., 60.));
	bar.select(f, { shape });
	EXPECT_EQ(bar.enabled(), (std::vector<bool>(4, true)));
	Tests::CheckWidgetShot(*bar.bar, "item_base_info_shape_in", size,
		LabelShots(*bar.bar, { "X", "Height", "in" }));
	shape->setLocked(true);
	bar.bar->onSelectedItemsChanged(Items({ shape }));
	EXPECT_EQ(bar.enabled(), (std::vector<bool>(4, false)));
	Tests::CheckWidgetShot(*bar.bar, "item_base_info_locked_in", size,
		LabelShots(*bar.bar, { "X", "Height", "in" }));
}

} // namespace
