#include "Graphics/widgets/view.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/label_list.h"
#include "Dialog/select_data.h"
#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/excel_preview.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/zoom_view.h"
#include "MainWindow/main_widget.h"
#include "application/application.h"
#include "graphics/excel_dialog_fixture.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "Database/sql_layer.h"
#include "support/editor_context_for_tests.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/scene_inner.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using namespace Graphics;
using Tests::SceneFixture;

constexpr auto kDotsPerMm = 203. / 25.4;
// Longer than the 100 ms the length waits for.
constexpr auto kSettle = 180;

[[nodiscard]] SceneFixture::Options Continuous() {
	auto result = SceneFixture::Options();
	result.labelMm = QSizeF(60., 30.);
	result.marginsMm = QMarginsF(1.5, 1., 2., 0.5);
	return result;
}

void Click(QWidget *button) {
	ASSERT_NE(button, nullptr);
	ASSERT_TRUE(button->isVisible());
	QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
	// The pointer moves on, as a user's does: the hover look goes.
	auto leave = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(button, &leave);
}

[[nodiscard]] double LabelWidth(const Scene &scene) {
	return double(scene.labelTemplate()->label().width);
}

// The painted extent of an element in millimetres.
[[nodiscard]] QRectF PaintedMm(Item::Base *item) {
	const auto r = item->mapRectToScene(item->paintRect());
	return QRectF(
		r.x() / kDotsPerMm,
		r.y() / kDotsPerMm,
		r.width() / kDotsPerMm,
		r.height() / kDotsPerMm);
}

TEST(ViewDirectTest, IndicatorClicksTurnThePageAndBack) {
	auto f = SceneFixture(Continuous());
	auto &view = f.view();
	auto &scene = f.scene();
	const auto direct = view.directView();
	ASSERT_NE(direct, nullptr);
	EXPECT_TRUE(direct->isVisible());
	EXPECT_EQ(direct->value(), Direction::Normal);
	EXPECT_TRUE(direct->horizontalButton()->isVisible());
	EXPECT_TRUE(direct->horizontalButton()->isChecked());
	EXPECT_FALSE(direct->verticalButton()->isVisible());
	auto fired = std::vector<Direction>();
	direct->directionChanges() | rpl::with_next([&](Direction d) {
		fired.push_back(d);
	}, view.lifetime());

	const auto before = scene.sceneRect();
	Click(direct->horizontalButton());
	EXPECT_EQ(direct->value(), Direction::Turned);
	EXPECT_EQ(
		scene.labelTemplate()->pageDirection(),
		Graphics::Direction::Turned);
	EXPECT_EQ(scene.sceneRect().topLeft(), before.topLeft());
	EXPECT_EQ(scene.sceneRect().size(), before.size().transposed());
	EXPECT_FALSE(direct->horizontalButton()->isVisible());
	EXPECT_TRUE(direct->verticalButton()->isVisible());
	EXPECT_TRUE(direct->verticalButton()->isChecked());
	EXPECT_FALSE(direct->horizontalButton()->isChecked());
	// The turned page is what the template gives the scene from now on.
	EXPECT_EQ(
		scene.labelTemplate()->rect(203).size(),
		before.size().transposed());

	Click(direct->verticalButton());
	EXPECT_EQ(direct->value(), Direction::Normal);
	EXPECT_EQ(
		scene.labelTemplate()->pageDirection(),
		Graphics::Direction::Normal);
	EXPECT_EQ(scene.sceneRect(), before);
	EXPECT_EQ(fired, (std::vector<Direction>{
		Direction::Turned,
		Direction::Normal }));

	// The direction the page has already swaps nothing.
	view.setPageDirectValue(Direction::Normal);
	EXPECT_EQ(scene.sceneRect(), before);
	// The delayed background refresh of a view that is gone is dropped.
	QTest::qWait(30);
}

// Edits that reach the document without an undo step still make the
// label one to save: closing its tab asks, and its crash copy is kept.
TEST(ViewDirectTest, EditsWithoutAnUndoStepMarkTheLabelUnsaved) {
	const struct {
		const char *name;
		std::function<void(SceneFixture&)> edit;
	} cases[] = {
		{ "page direction", [](SceneFixture &f) {
			Click(f.view().directView()->horizontalButton());
		} },
		{ "print direction", [](SceneFixture &f) {
			const auto corner = f.view().cornerButton();
			corner->show();
			Click(corner);
		} },
		{ "RFID element", [](SceneFixture &f) {
			EXPECT_NE(f.scene().addRfid(), nullptr);
		} },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		auto f = SceneFixture();
		auto &view = f.view();
		view.setSaved(true);
		const auto written = [&] {
			return view.contentsJson(nullptr, QString(), false, 0).dump();
		};
		const auto before = written();
		entry.edit(f);
		EXPECT_NE(written(), before);
		EXPECT_FALSE(view.isSaved());
		EXPECT_TRUE(view.crashRecordDirty());
	}
}

TEST(ViewDirectTest, SilentAndDeferredValues) {
	auto f = SceneFixture(Continuous());
	auto &view = f.view();
	auto &scene = f.scene();
	const auto direct = view.directView();
	const auto before = scene.sceneRect();
	auto fired = 0;
	direct->directionChanges() | rpl::with_next([&](Direction) {
		++fired;
	}, view.lifetime());

	// Without notification the buttons switch but the page stays.
	direct->setValue(Direction::Turned, false);
	EXPECT_TRUE(direct->verticalButton()->isVisible());
	EXPECT_FALSE(direct->horizontalButton()->isVisible());
	EXPECT_EQ(
		scene.labelTemplate()->pageDirection(),
		Graphics::Direction::Normal);
	EXPECT_EQ(scene.sceneRect(), before);
	// The current value does nothing, notification or not.
	direct->setValue(Direction::Turned, true);
	EXPECT_EQ(fired, 0);
	direct->setValue(Direction::Normal, false);

	// The editor's switch back turns the page 20 ms later, as a click.
	view.setDirectViewValue(Direction::Turned);
	EXPECT_EQ(direct->value(), Direction::Normal);
	QTest::qWait(60);
	EXPECT_EQ(direct->value(), Direction::Turned);
	EXPECT_EQ(
		scene.labelTemplate()->pageDirection(),
		Graphics::Direction::Turned);
	EXPECT_EQ(scene.sceneRect().size(), before.size().transposed());
	EXPECT_EQ(fired, 1);
	// Asking for the shown value posts nothing.
	view.setDirectViewValue(Direction::Turned);
	QTest::qWait(60);
	EXPECT_EQ(fired, 1);
}

TEST(ViewDirectTest, ChromeSitsAtTheBottomAndHidesOnRequest) {
	auto f = SceneFixture(Continuous());
	auto &view = f.view();
	view.resize(700, 500);
	QCoreApplication::processEvents();
	const auto direct = view.directView();
	const auto zoom = view.zoomView();
	const auto preview = view.excelPreview();
	EXPECT_EQ(direct->size(), QSize(32, 32));
	EXPECT_EQ(preview->size(), QSize(136, 32));
	EXPECT_EQ(
		direct->pos(),
		QPoint(700 - zoom->width() - 32 - 56, 500 - 32 - 32));
	EXPECT_EQ(zoom->x() - (direct->x() + direct->width()), 16);
	EXPECT_EQ(preview->pos(), QPoint((700 - 136) / 2, 500 - 32 - 32));
	// Nothing is bound: the navigator waits hidden.
	EXPECT_FALSE(preview->isVisible());
	EXPECT_EQ(preview->text(), "1/1");

	view.setDirectViewShown(false);
	EXPECT_FALSE(direct->isVisible());
	EXPECT_FALSE(view.directViewShown());
	view.setDirectViewShown(true);
	EXPECT_TRUE(direct->isVisible());
}

TEST(ViewDirectTest, ContinuousLengthFollowsTheContent) {
	auto f = SceneFixture(Continuous());
	auto &view = f.view();
	auto &scene = f.scene();
	auto sizes = std::vector<QSizeF>();
	scene.labelTemplate()->sizeChanges(
	) | rpl::with_next([&](QSizeF size) {
		sizes.push_back(size);
	}, view.lifetime());
	auto published = 0;
	view.continuousWidthChanges() | rpl::with_next([&](int) {
		++published;
	}, view.lifetime());

	// The stock switch measures it: no elements keep 40 mm.
	Tests::MakeContinuous(scene);
	EXPECT_EQ(LabelWidth(scene), 60.);
	QTest::qWait(kSettle);
	EXPECT_EQ(LabelWidth(scene), 40.);
	EXPECT_EQ(scene.currentLabel().width, 40.f);
	ASSERT_EQ(sizes.size(), 1u);
	EXPECT_EQ(sizes.back(), QSizeF(40., 30.));
	EXPECT_NEAR(
		scene.sceneRect().width(),
		(40. - 1.5 - 2.) * kDotsPerMm,
		0.01);

	// Content edge plus both margins, rounded up; at least 20 mm.
	struct Case {
		QRectF rect;
	};
	for (const auto &[rect] : {
			Case{ QRectF(10., 10., 300., 40.) },
			Case{ QRectF(10., 10., 50., 40.) },
			Case{ QRectF(200., 60., 255.5, 40.) },
		}) {
		const auto shape = f.addShape(rect);
		const auto edge = PaintedMm(shape).right() + 1.5 + 2.;
		const auto expected = std::max(20., std::ceil(edge));
		ASSERT_NE(std::ceil(edge), edge) << "the case must need rounding";
		view.updateContinuousLabelWidth(false);
		QTest::qWait(kSettle);
		EXPECT_EQ(LabelWidth(scene), expected) << rect.width();
		delete shape;
	}

	// A skipped call or a locked length measures nothing.
	const auto shape = f.addShape(QRectF(10., 10., 500., 40.));
	const auto width = LabelWidth(scene);
	view.updateContinuousLabelWidth(true);
	QTest::qWait(kSettle);
	EXPECT_EQ(LabelWidth(scene), width);
	scene.setAdaptiveLength(false);
	view.updateContinuousLabelWidth(false);
	QTest::qWait(kSettle);
	EXPECT_EQ(LabelWidth(scene), width);

	// Releasing the mouse after a drag measures again.
	scene.setAdaptiveLength(true);
	const auto count = sizes.size();
	const auto grip = QPointF(10.5, 20.);
	f.drag(grip, grip + QPointF(-40., 0.));
	QTest::qWait(kSettle);
	EXPECT_EQ(
		LabelWidth(scene),
		std::ceil(PaintedMm(shape).right() + 3.5));
	EXPECT_EQ(sizes.size(), count + 1);
	// No editor tab shows this view: nothing is published.
	EXPECT_EQ(published, 0);
}

TEST(ViewDirectTest, TurnedPageMeasuresTheHeight) {
	auto f = SceneFixture(Continuous());
	auto &view = f.view();
	auto &scene = f.scene();
	Click(view.directView()->horizontalButton());
	ASSERT_EQ(
		scene.labelTemplate()->pageDirection(),
		Graphics::Direction::Turned);
	Tests::MakeContinuous(scene);
	QTest::qWait(kSettle);
	EXPECT_EQ(LabelWidth(scene), 40.);

	// Wide but short: only its bottom edge counts.
	const auto shape = f.addShape(QRectF(10., 30., 150., 330.));
	const auto painted = PaintedMm(shape);
	view.updateContinuousLabelWidth(false);
	QTest::qWait(kSettle);
	EXPECT_EQ(LabelWidth(scene), std::ceil(painted.bottom() + 1. + 0.5));
	EXPECT_NE(LabelWidth(scene), std::ceil(painted.right() + 3.5));
	// The scene's long side follows the label's width.
	EXPECT_NEAR(
		scene.sceneRect().height(),
		(LabelWidth(scene) - 1.5 - 2.) * kDotsPerMm,
		0.01);
}

TEST(ViewDirectTest, MeasuringIsDroppedWithTheView) {
	const auto editor = Tests::EditorContextForTests();
	auto scene = Scene(Tests::Stock(QSizeF(60., 30.), 1), nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	auto view = std::make_unique<View>(&scene, 1);
	ASSERT_TRUE(scene.isAdaptiveLength());
	view->updateContinuousLabelWidth(false);
	view = nullptr;
	QTest::qWait(kSettle);
	EXPECT_EQ(LabelWidth(scene), 60.);
}

TEST(ViewDirectTest, OpeningATurnedPageKeepsItsScene) {
	const auto editor = Tests::EditorContextForTests();
	const auto stock = Tests::Stock(QSizeF(60., 30.));
	stock->setPageDirection(Graphics::Direction::Turned);
	auto scene = Scene(stock, nullptr);
	scene.init(Tests::EmptyDocument(), 1.f, 0);
	const auto before = scene.sceneRect();
	ASSERT_GT(before.height(), before.width());
	auto view = View(&scene, 1);
	EXPECT_EQ(view.directView()->value(), Direction::Turned);
	EXPECT_TRUE(view.directView()->verticalButton()->isChecked());
	QTest::qWait(30);
	EXPECT_EQ(scene.sceneRect(), before);
	EXPECT_EQ(stock->pageDirection(), Graphics::Direction::Turned);
}

// The navigator over a real binding: the data-selection dialog's Confirm
// announces five rows.
class ExcelPreviewTest : public Tests::ExcelDialogFixture {
protected:
	void SetUp() override {
		_application.run();
		ASSERT_TRUE(_dir.isValid());
		_fixture.emplace(Continuous());
	}
	void TearDown() override {
		_fixture.reset();
	}

	[[nodiscard]] QString workbook() {
		auto sheet = Data::DataSheet();
		sheet.rows = { { "Name" } };
		for (const auto name : { "Anna", "Ben", "Cleo", "Dan", "Eve" }) {
			sheet.rows.push_back({ name });
		}
		const auto path = _dir.filePath("people.xlsx");
		Data::DataExcelDocument(
			path,
			true,
			Core::Settings::Language::English).createExcelFile({ &sheet });
		return path;
	}
	void bind() {
		auto &scene = _fixture->scene();
		scene.importExcel("people.xlsx", workbook(), nullptr, nullptr, nullptr);
		const auto dialog = top<Dialog::SelectData>();
		ASSERT_NE(dialog, nullptr);
		// The user picks the first column; the dialog fills the rows.
		auto columns = std::make_shared<Data::DataExcelSelected>();
		columns->sheetColTypes = { {} };
		columns->sheetColTypes[0] = { { { Core::GraphicsType::Text, 0 } } };
		columns->setColSelected(0);
		dialog->setSelection(columns);
		press(dialog, "Confirm");
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return scene.excelItems().size() == 1;
		}, 5000));
	}
	[[nodiscard]] QString shownName() const {
		const auto &scene = _fixture->scene();
		return static_cast<Item::Base*>(scene.excelItems()[0])->text();
	}

	QTemporaryDir _dir;
	std::optional<SceneFixture> _fixture;

};

TEST_F(ExcelPreviewTest, StepsThroughTheBoundRows) {
	auto &view = _fixture->view();
	auto &scene = _fixture->scene();
	const auto preview = view.excelPreview();
	EXPECT_FALSE(preview->isVisible());
	auto rows = std::vector<int>();
	preview->currentRowChanges() | rpl::with_next([&](int row) {
		rows.push_back(row);
	}, view.lifetime());

	bind();
	ASSERT_TRUE(preview->isVisible());
	EXPECT_EQ(preview->text(), "1/5");
	EXPECT_EQ(shownName(), "Name:Anna");
	Tests::SaveArtifact(
		view.grab().toImage(),
		"view_direct_navigator");

	// Previous at the first row does nothing.
	Click(preview->previousButton());
	EXPECT_EQ(preview->currentRow(), 0);
	EXPECT_TRUE(rows.empty());
	for (auto i = 0; i != 4; ++i) {
		Click(preview->nextButton());
	}
	EXPECT_EQ(preview->text(), "5/5");
	EXPECT_EQ(rows, (std::vector<int>{ 1, 2, 3, 4 }));
	EXPECT_EQ(scene.excelRowIndex(), 4);
	EXPECT_EQ(shownName(), "Name:Eve");
	// Next at the last row does nothing.
	Click(preview->nextButton());
	EXPECT_EQ(preview->text(), "5/5");
	EXPECT_EQ(rows.size(), 4u);
	Click(preview->previousButton());
	EXPECT_EQ(shownName(), "Name:Dan");

	// The scene's own row choice is previewed and shown.
	Tests::SceneInner(scene).excelRowIndexChanged().fire(1);
	EXPECT_EQ(preview->text(), "2/5");
	EXPECT_EQ(shownName(), "Name:Ben");

	// No data rows hide it despite the bound element; a later count of
	// bound columns shows it with the counters it had.
	Tests::SceneInner(scene).excelRowCountChanged().fire(0);
	EXPECT_FALSE(preview->isVisible());
	Tests::SceneInner(scene).excelColumnCountChanged().fire(1);
	EXPECT_TRUE(preview->isVisible());
	EXPECT_EQ(preview->text(), "2/5");

	// Removing the binding hides it.
	scene.removeExcel();
	EXPECT_FALSE(preview->isVisible());
}

// Two continuous labels in the editor's tabs: only the current one tells
// the label information page its length.
class ContinuousTabsTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		// A custom stock is stored under the one id "0" these labels read
		// as: a label an earlier test made on the default stock would give
		// them its type.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		EditorWindowSuite::SetUp();
	}
	void open(const QString &name) {
		const auto path = write(name + ".tavrio", "{\"direct\": 0, "
			"\"editorType\": 1, \"height\": 30, "
			"\"isLockLabel\": 0, \"layers\": [], \"pageDirect\": 0, "
			"\"size\": {\"direction\": 0, \"height\": 30, "
			"\"isCustom\": true, \"labelId\": \"\", "
			"\"labelName\": \"roll\", \"width\": 60}, "
			"\"version\": 1000, \"width\": 60}");
		_main->loadTemplateFromFile(path, -1, QString());
	}

};

TEST_F(ContinuousTabsTest, OnlyTheCurrentViewPublishesTheLength) {
	open("first");
	open("second");
	ASSERT_EQ(_tabs->count(), 2);
	const auto background = _tabs->viewAt(0);
	const auto current = _tabs->currentView();
	ASSERT_EQ(current, _tabs->viewAt(1));
	ASSERT_TRUE(background->labelScene()->isAdaptiveLength());
	QTest::qWait(kSettle);

	auto lengths = std::map<View*, std::vector<int>>();
	for (const auto view : { background, current }) {
		view->continuousWidthChanges() | rpl::with_next([&, view](int mm) {
			lengths[view].push_back(mm);
		}, view->lifetime());
	}
	for (const auto view : { background, current }) {
		view->onGraphicsApplies(Core::GraphicsType::Text, "Roll", false);
		view->updateContinuousLabelWidth(false);
	}
	// Each view measures after the same delay, the background one first:
	// once the current one's length is out, the other's would be too.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return !lengths[current].empty();
	}, 10000));
	QCoreApplication::processEvents();
	EXPECT_TRUE(lengths[background].empty());
	EXPECT_EQ(
		lengths[current].back(),
		int(current->labelScene()->labelTemplate()->label().width));
	EXPECT_NE(LabelWidth(*background->labelScene()), 60.);
}

// A custom roll opened after a label was made on the default stock: every
// custom stock is stored under the one id "0", so the row there is the
// default stock's, not the roll's. The roll keeps its type, size text and
// adaptive length through open, save and open again.
TEST_F(ContinuousTabsTest, ACustomRollKeepsItsStockAfterADefaultStockLabel) {
	_application.settings().editorGuideDone = 1;
	Dialog::createLabelOnStock(Global::defaultLabel());
	ASSERT_TRUE(QTest::qWaitFor([&] { return _tabs->count() == 1; }, 3000));
	ASSERT_EQ(Global::findLabelById("0")->labelType, 2);

	const auto expectRoll = [](View *view) {
		ASSERT_NE(view, nullptr);
		const auto scene = view->labelScene();
		const auto label = scene->currentLabel();
		EXPECT_EQ(label.labelType, 1);
		EXPECT_EQ(label.labelSize, "60mm*30mm");
		EXPECT_TRUE(scene->isAdaptiveLength());
		const auto saved = view->contentsJson(nullptr, QString(), false, 0);
		EXPECT_EQ(saved["editorType"].int_value(), 1);
		EXPECT_EQ(saved["isLockLabel"].int_value(), 0);
		EXPECT_TRUE(saved["size"]["isCustom"].bool_value());
	};
	open("roll");
	ASSERT_EQ(_tabs->count(), 2);
	const auto opened = _tabs->currentView();
	expectRoll(opened);
	const auto saved = opened->contentsJson(nullptr, QString(), false, 0);
	const auto path = write("again.tavrio", QByteArray::fromStdString(
		saved.dump()));
	_main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), 3);
	expectRoll(_tabs->currentView());
}

// A label bound to a workbook, opened as the program opens a file.
class BoundLabelTest : public Tests::EditorWindowSuite {
};

TEST_F(BoundLabelTest, TheNavigatorShowsTheStoredRowsAndTheCellsFollowIt) {
	auto sheet = std::vector<std::vector<QString>>{ { "Name" } };
	for (auto row = 101; row != 106; ++row) {
		sheet.push_back({ QString("Item %1").arg(row, 5, 10, QChar('0')) });
	}
	const auto workbook = _dir.filePath("items.xlsx");
	ASSERT_EQ(Tests::Workbook(workbook, sheet)->sheetCount, 1);
	// The text was saved while another workbook's row was shown.
	const auto text = QString("{\"autoPixelSize\": false, \"data\": "
		"\"Item 00042\", \"editable\": true, \"excelTextColumn\": 0, "
		"\"height\": 34, \"horizontalAlign\": 0, \"isEdited\": true, "
		"\"isFixedWidth\": false, \"isMatchExcel\": true, "
		"\"isMirrorSelected\": false, \"locked\": false, \"mirrorId\": "
		"\"\", \"rotationAngle\": 0, \"scale\": 1, \"stringList\": "
		"[\"Item 00042\"], \"textAttribution\": {\"alignment\": 1, "
		"\"direct\": 0, \"fontId\": 0, \"fontName\": \"DejaVu Sans\", "
		"\"fontSize\": 34, \"fontUrl\": \"\", \"isBold\": false, "
		"\"isHighlight\": false, \"isItalic\": false, "
		"\"isUnderLine\": false, \"letterSpaces\": 0, "
		"\"lineSpacing\": 1}, \"type\": 4, \"verticalAlign\": 0, "
		"\"width\": 200, \"x\": 20, \"y\": 20, \"zIndex\": 2002}");
	const auto document = QString("{\"excelFirstRowAsHeader\": true, "
		"\"excelPath\": \"%1\", \"excelSelectedColumns\": [0], "
		"\"excelSelectedRowIndex\": 1, "
		"\"excelSelectedRows\": [1, 2, 3, 4, 5], "
		"\"excelSelectedSheet\": 0, "
		"\"excelSelectedSheetColTypes\": \"[[{\\\"4\\\":0}]]\", "
		"\"excelVisibledColumns\": [0], \"layers\": [%2], "
		"\"size\": {\"height\": 30, \"labelName\": \"stock\", "
		"\"width\": 60}, \"height\": 30, \"width\": 60}"
		).arg(workbook, text);
	const auto view = open(document.toUtf8());
	ASSERT_NE(view, nullptr);
	QTest::qWait(kSettle);
	const auto scene = view->labelScene();
	ASSERT_EQ(scene->excelItems().size(), 1);
	const auto bound = dynamic_cast<Item::Excel*>(scene->excelItems().front());
	ASSERT_NE(bound, nullptr);
	const auto navigator = view->excelPreview();
	ASSERT_TRUE(navigator->isVisible());

	const auto opened = navigator->grab().toImage();
	EXPECT_EQ(navigator->text(), "1/5");
	// The column's title comes first: the rows have one.
	EXPECT_EQ(bound->text(), "Name:Item 00101");
	// Opening is no edit.
	EXPECT_TRUE(view->isSaved());
	Tests::SaveArtifact(
		_main->window()->grab().toImage(),
		"view_bound_label_opened");

	Click(navigator->nextButton());
	EXPECT_EQ(navigator->text(), "2/5");
	EXPECT_NE(navigator->grab().toImage(), opened);
	EXPECT_EQ(bound->text(), "Name:Item 00102");
	Click(navigator->previousButton());
	EXPECT_EQ(navigator->grab().toImage(), opened);
	EXPECT_EQ(bound->text(), "Name:Item 00101");
}

} // namespace
