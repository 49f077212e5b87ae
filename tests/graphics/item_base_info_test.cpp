#include "ToolBar/item_base_info.h"

#include "Editors/General/general_canvas_factory.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/view.h"
#include "Util/manage_template.h"
#include "core/settings.h"
#include "rpl/rpl.h"
#include "support/editor_context_for_tests.h"
#include "support/scene_fixture.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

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
	for (const auto &c : cases) {
		bar.select(f, c.items);
		EXPECT_EQ(bar.enabled(), c.enabled) << c.name;
	}

	// Scene units are 1/8 mm: 40 shows 5.0, 100 shows 12.5.
	bar.select(f, { shape });
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 5., 5., 10., 7.5 }));
	// Several: the topmost is the reference, and the size is the union of
	// their own rectangles, each in its own coordinates. The other shape,
	// selected first and so alone, is raised; the shape joins unraised.
	bar.select(f, { other, shape });
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 25., 10., 10., 7.5 }));
	bar.select(f, {});
	EXPECT_EQ(bar.shown(), (std::vector<double>{ 0., 0., 0., 0. }));
	EXPECT_TRUE(bar.changes.empty());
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
TEST(ItemBaseInfo, InchesShowTwoDecimals) {
	auto application = Tests::TestApplication();
	application.settings().unitOfLength = Core::Settings::UnitOfLength::Inches;
	auto f = Tests::SceneFixture();
	auto bar = Bar(f);
	EXPECT_FALSE(bar.bar->millimetres());
	EXPECT_EQ(bar.bar->field(0)->decimals(), 2);
	bar.bar->setValues(203.2, 0., 0., 0.);
	EXPECT_DOUBLE_EQ(bar.bar->field(0)->value(), 1.);
	bar.bar->setEnable(true, true, true, true);
	ASSERT_TRUE(bar.bar->applyDeltaMM(0, 0.1));
	ASSERT_EQ(bar.changes.size(), 1u);
	EXPECT_NEAR(std::get<2>(bar.changes[0]) - std::get<1>(bar.changes[0]), 20.32, 1e-9);
}

} // namespace
