/*
 * Covers the ways an element gets into a scene: by kind, by click-to-place, by paste, by palette
 * drag, and from dropped files or text. The tests act on the scene directly or send key, mouse and
 * drag events through a view, then compare the element list, the undo stack, the saved mark and
 * the last toast. Outcomes differ on purpose: a refused element may still accept the drop, and a
 * paste that yields nothing still adds a step. The clipboard is shared by the whole program and
 * outlives a scene, so tests fill it themselves before they rely on it. Opening again within a
 * test starts with an empty scene and undo stack.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_image.h"
#include "Data/data_import.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_font.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Storage/storage.h"
#include "ui/text/text_util.h"
#include "rpl/rpl.h"
#include "support/editor_context_for_tests.h"
#include "support/editor_window.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/scene_inner.h"
#include "core/settings.h"
#include "ui/widgets/toast.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtWidgets/QGraphicsSceneDragDropEvent>
#include <QtWidgets/QGraphicsView>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::Scene;
using Graphics::Template;
using Graphics::Item::Base;

// An element of any kind with a plain rect, as a loaded one would be.
class Plain final : public Base {
public:
	// The kind is just a number here, so a test can stand in a table (15) or a kind without sizing
	// rules of its own (9) without building the real element.
	Plain(int kind, QRectF rect) : _kind(kind) {
		setRect(rect, false);
	}
	[[nodiscard]] int ID() const override {
		return _kind;
	}

private:
	int _kind = 0;

};

// Solid black, so a test can recognise the picture on the white label by a single pixel.
[[nodiscard]] QImage Picture(int width, int height) {
	auto result = QImage(width, height, QImage::Format_ARGB32);
	result.fill(Qt::black);
	return result;
}

// An editing scene with its view, current in the editor seam, over a
// working folder of its own; the scene rectangle is set by the test where
// its size matters.
class SceneAddTest : public Tests::SceneSuiteWithStorage {
protected:
	using SceneSuite::open;
	// A 50 x 30 mm label whose printable area is 320 x 240.
	Scene &open() {
		// The rectangle is set after opening, because the sizes for new elements derive from it:
		// the shorter side, 240, gives a height limit of 60.
		open(Tests::Stock());
		_scene->setSceneRect(0, 0, 320, 240);
		return *_scene;
	}
	// Gives null when the kind adds nothing, which the tests for unsupported kinds rely on;
	// callers check the result before using it.
	Base *add(int kind, QPointF at) {
		return added([&] {
			_scene->addByType(Core::GraphicsType(kind), at);
		});
	}

};

TEST_F(SceneAddTest, EachKindIsOneAddStepAndEndsClickToPlace) {
	open();
	auto cursors = std::vector<Qt::CursorShape>();
	_scene->cursorRequests(
	) | rpl::with_next([&](const QCursor &cursor) {
		cursors.push_back(cursor.shape());
	}, _scene->lifetime());

	// Click-to-place is switched on first, so that the later checks show the add ending it: the
	// kind is reset, the arrow cursor is requested and focus returns to the view.
	_scene->setInsertKind(4);
	const auto text = dynamic_cast<Graphics::Item::Text*>(
		add(4, QPointF(20, 30)));
	ASSERT_NE(text, nullptr);
	EXPECT_EQ(text->text(), "Double click to Edit");
	EXPECT_FALSE(text->isEdited());
	EXPECT_EQ(text->defaultTextColor(), QColor(Qt::gray));
	EXPECT_EQ(text->pos(), QPointF(20, 30));
	EXPECT_EQ(_scene->insertKind(), Graphics::Scene::kNoInsertKind);
	EXPECT_EQ(cursors, std::vector{ Qt::ArrowCursor });
	EXPECT_TRUE(_scene->selectedItemList(false).isEmpty());
	EXPECT_EQ(_view->window()->focusWidget(), _view.get());
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Add item");
	// Undo takes the element out of the scene without destroying it, which is why its pointer can
	// still be read and redo can put the same one back.
	stack().undo();
	EXPECT_EQ(text->scene(), nullptr);
	stack().redo();

	const auto line = dynamic_cast<Graphics::Item::Line*>(
		add(10, QPointF(40, 50)));
	ASSERT_NE(line, nullptr);
	// A new line is 80 long and starts at the click: here it runs from (40, 50) to (120, 50).
	// Scene coordinates are compared, as the line's own points are relative to its position.
	EXPECT_EQ(
		line->mapToScene(line->line().p2()) - line->mapToScene(line->line().p1()),
		QPointF(80, 0));
	EXPECT_EQ(line->mapToScene(line->line().p1()), QPointF(40, 50));

	// The RFID element is not placed at the click.
	const auto rfid = add(14, QPointF(200, 200));
	ASSERT_NE(rfid, nullptr);
	EXPECT_EQ(rfid->pos(), QPointF());
	EXPECT_EQ(stack().count(), 3);

	// Marked as saved first, to show that an unsupported kind clears the mark even though it adds
	// neither an element nor a step.
	_view->setSaved(true);
	for (const auto kind : { 1, 6, 7, 8, 12, 16, -1, -4000 }) {
		EXPECT_EQ(add(kind, QPointF(10, 10)), nullptr) << kind;
	}
	EXPECT_EQ(stack().count(), 3);
	EXPECT_FALSE(_view->isSaved());

	// A table is placed at the click too.
	const auto table = add(15, QPointF(30, 40));
	ASSERT_NE(table, nullptr);
	EXPECT_EQ(table->ID(), 15);
	EXPECT_EQ(table->pos(), QPointF(30, 40));
	EXPECT_EQ(stack().count(), 4);
}

TEST_F(SceneAddTest, ATurnedLabelTurnsNewElementsOntoTheClickPoint) {
	open();
	// The turn is read from this dynamic property of the scene: 1 gives new elements a rotation of
	// -90 degrees.
	_scene->setProperty("direct", 1);
	const auto click = QPointF(100, 150);
	const auto line = dynamic_cast<Graphics::Item::Line*>(add(10, click));
	ASSERT_NE(line, nullptr);
	EXPECT_EQ(line->rotation(), -90.);
	const auto ends = QLineF(
		line->mapToScene(line->line().p1()),
		line->mapToScene(line->line().p2()));
	// Turned by a quarter, the 80 units of the line lie along y, and rounding in the rotation
	// calls for a tolerance instead of equality.
	EXPECT_NEAR(ends.dx(), 0., 1e-6);
	EXPECT_NEAR(std::abs(ends.dy()), 80., 1e-6);

	// The turned content box starts where an upright one would: its
	// left edge and its bottom edge (the top-left in the turned canvas)
	// keep the upright inset from the click.
	const auto qr = add(5, click);
	ASSERT_NE(qr, nullptr);
	const auto shown = qr->mapRectToScene(qr->contentRect());

	// A value that is not a number counts as no turn, which gives the upright element to compare
	// with. The turned box was measured before this, in the same scene and at the same click.
	_scene->setProperty("direct", QStringLiteral("sideways"));
	const auto upright = add(5, click);
	ASSERT_NE(upright, nullptr);
	EXPECT_EQ(upright->rotation(), 0.);
	EXPECT_EQ(upright->pos(), click);
	const auto inset = upright->mapRectToScene(upright->contentRect()).topLeft()
		- click;
	EXPECT_NEAR(shown.left(), click.x() + inset.x(), 1e-6);
	EXPECT_NEAR(shown.bottom(), click.y() + inset.y(), 1e-6);
	// A quarter turn swaps the sides: the turned box is as wide as the upright one is high.
	EXPECT_NEAR(shown.width(), upright->contentRect().height(), 1e-6);
}

TEST_F(SceneAddTest, NewElementsStartAtAQuarterOfTheShorterSide) {
	open();
	// The shorter of 320 and 240 is 240, and a quarter of it is 60.
	EXPECT_EQ(_scene->initialItemHeightLimit(), 60.);
	const auto qr = add(5, QPointF());
	ASSERT_NE(qr, nullptr);
	const auto minimum = qr->minimumSize();
	// The code's own minimum size wins where it is larger than the limit, so the expected height
	// is the greater of the two.
	EXPECT_EQ(qr->rect().height(), std::max(60., minimum.height()));
	EXPECT_NEAR(qr->rect().width(), qr->rect().height(), 1e-6);

	// A picture is built as an 88 square and then brought to the limit.
	const auto square = add(0, QPointF());
	ASSERT_NE(square, nullptr);
	EXPECT_EQ(square->rect().size(), QSizeF(60, 60));

	auto picture = Picture(200, 100);
	const auto path = QDir(gWorkingDir).filePath("wide.png");
	ASSERT_TRUE(picture.save(path));
	const auto sticker = _scene->addSticker(
		QPointF(),
		std::make_shared<Data::Image>(path));
	ASSERT_NE(sticker, nullptr);
	// The file is 200 x 100, a ratio of 2, so at the limit of 60 the width comes to 120. The
	// height is held exactly, while the width has some slack.
	EXPECT_NEAR(sticker->widthDivHeight(), 2., 0.05);
	EXPECT_NEAR(sticker->rect().height(), 60., 1e-6);
	EXPECT_NEAR(sticker->rect().width(), 120., 2.);

	// Texts, lines and RFID keep what their constructor gave them.
	for (const auto kind : { 4, 10, 14 }) {
		const auto item = add(kind, QPointF(5, 5));
		ASSERT_NE(item, nullptr) << kind;
		const auto made = item->rect();
		// Applied once more by hand: if these kinds were not left out, the call would bring their
		// height to 60.
		_scene->applyInitialItemSizeLimit(item);
		EXPECT_EQ(item->rect(), made) << kind;
	}

	// Any other kind keeps its proportions.
	const auto other = new Plain(9, QRectF(3, 4, 100, 20));
	_scene->addItem(other);
	_scene->applyInitialItemSizeLimit(other);
	// The height goes from 20 to 60, a factor of 3, so the width goes from 100 to 300. The rect's
	// own corner at (3, 4) stays where it was.
	EXPECT_EQ(other->rect(), QRectF(3, 4, 300, 60));

	// An empty scene rectangle gives a limit of 0, which means that no limit applies; taken as a
	// size it would shrink the element to nothing.
	_scene->setSceneRect(0, 0, 0, 240);
	EXPECT_EQ(_scene->initialItemHeightLimit(), 0.);
	const auto kept = add(5, QPointF());
	ASSERT_NE(kept, nullptr);
	const auto made = kept->rect();
	_scene->applyInitialItemSizeLimit(kept);
	EXPECT_EQ(kept->rect(), made);
}

TEST_F(SceneAddTest, TextPixelSizeIsTheLargestThatFitsFrom20To300) {
	open();
	// An independent reference for the scene's own search. It goes through the whole range instead
	// of stopping at the first misfit, and keeps 20 when nothing fits. The box is 320 wide, the
	// full label, and 60 high, the limit for new elements.
	const auto fits = [&](const QString &text) {
		// The largest size by trying them all.
		auto font = Graphics::Item::Font();
		auto best = 20;
		for (auto size = 20; size <= 300; ++size) {
			font.setPixelSize(size);
			const auto measured = Util::TextUtil::paintMeasureTextSize(
				text,
				font,
				false);
			if (measured.width() <= 320. && measured.height() <= 60.) {
				best = size;
			}
		}
		return best;
	};
	const auto medium = QStringLiteral("Price 12.50");
	const auto expected = fits(medium);
	// Strictly between the bounds, so that the comparison below tests the fitting and not just the
	// clamping at 20 or 300.
	EXPECT_GT(expected, 20);
	EXPECT_LT(expected, 300);
	EXPECT_EQ(_scene->initialTextPixelSize(medium, false), expected);
	// An empty text is measured as the placeholder, since that is what a new text element shows.
	EXPECT_EQ(
		_scene->initialTextPixelSize(QString(), false),
		fits("Double click to Edit"));

	// Ten thousand wide letters fit at no size in the range, so the lower bound is the answer even
	// though the text overflows.
	EXPECT_EQ(_scene->initialTextPixelSize(QString(10000, 'W'), false), 20);

	// The cached form remembers the default text until the rect changes.
	const auto cached = _scene->initialTextPixelSize();
	EXPECT_EQ(cached, fits("Double click to Edit"));
	EXPECT_EQ(Tests::SceneInner(*_scene).initialTextPixelSize(), cached);
	// Setting the rectangle resets the stored size to 0, meaning not computed yet; a stale size
	// would otherwise be given to new texts. The next call without arguments works it out again.
	_scene->setSceneRect(0, 0, 8000, 8000);
	EXPECT_EQ(Tests::SceneInner(*_scene).initialTextPixelSize(), 0);
	// With 8000 x 8000 the height limit is 2000, so a single letter would fit well above 300 and
	// the upper bound holds.
	EXPECT_EQ(_scene->initialTextPixelSize("A", false), 300);
	EXPECT_EQ(_scene->initialTextPixelSize(), 300);

	// A side of zero leaves no box to fit the text into: the fixed size 34 is used then, not the
	// minimum of 20.
	_scene->setSceneRect(0, 0, 320, 0);
	EXPECT_EQ(_scene->initialTextPixelSize(medium, false), 34);

	// A new text gets the size for its own content.
	_scene->setSceneRect(0, 0, 320, 240);
	const auto text = _scene->addText(medium, QPointF());
	EXPECT_EQ(text->fontModel().pixelSize(), expected);
}

TEST_F(SceneAddTest, AdaptiveLengthFollowsTheFurthestElementInTheBand) {
	// One millimetre on the left and one on the right: their sum of 2 is part of the lengths
	// expected below.
	const auto sides = QMarginsF(1., 0., 1., 0.);
	open(Tests::Stock(Tests::StockLabel(QSizeF(50., 30.), 1, sides)));
	_scene->setSceneRect(0, 0, 320, 240);
	// Without elements the length comes from the scene rectangle. The second argument chooses the
	// unit: false gives millimetres, true gives scene pixels.
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, false), 40.);
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, true), 320.);

	const auto element = new Plain(11, QRectF(0, 0, 100, 50));
	_scene->addItem(element);
	// Placed by its painted right edge, which is what the length is measured from and which may
	// differ from the edge of its rect.
	element->setPos(400 - element->paintRect().right(), 20);
	EXPECT_NEAR(
		element->mapRectToScene(element->paintRect()).right(),
		400.,
		1e-9);
	// At 203 dots per inch a millimetre is 203 / 25.4 = 7.992 pixels. 400 pixels are 50.05 mm, the
	// margins make it 52.05, and rounding up gives 53. In pixels the margins are not added.
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, false), 53.);
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, true), 400.);

	// Below the label's band: ignored; a twin further right counts.
	const auto below = new Plain(11, QRectF(0, 0, 100, 50));
	_scene->addItem(below);
	// Its top at 300 lies under the label's height of 240. Were it counted, its position at x =
	// 900 would make the label more than 110 mm long.
	below->setPos(900, 300);
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, false), 53.);
	const auto shape = _scene->addShape(QPointF(0, 20));
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, false), 53.);
	const auto twin = _scene->addMirrorItem(shape);
	ASSERT_NE(twin, nullptr);
	twin->setPos(600 - twin->paintRect().right(), 100);
	// The same sum as above, taken from where the twin really ends: for a right edge at 600 it is
	// 75.07 + 2, rounded up to 78.
	EXPECT_EQ(
		_scene->getAdaptiveLabelWidth(1.f, false),
		std::ceil(twin->mapRectToScene(twin->paintRect()).right()
			/ (203. / 25.4) + 2.));

	// One element that ends near the start: the 20 mm minimum.
	open(Tests::Stock(Tests::StockLabel(QSizeF(50., 30.), 1, sides)));
	_scene->setSceneRect(0, 0, 320, 240);
	_scene->addItem(new Plain(11, QRectF(0, 0, 10, 10)));
	// Content of 10 pixels and the margins need just a few millimetres, so both the length and the
	// height are raised to the minimum.
	EXPECT_EQ(_scene->getAdaptiveLabelWidth(1.f, false), 20.);
	EXPECT_EQ(_scene->getAdaptiveLabelHeight(1.f, false), 20.);
}

TEST_F(SceneAddTest, AStickerInTheCentreIsOneAddStep) {
	open();
	const auto path = QDir(gWorkingDir).filePath("logo.png");
	ASSERT_TRUE(Picture(100, 100).save(path));
	// Adding and centring have to form one step: with two, a single undo would leave the sticker
	// in the scene at another place.
	const auto sticker = _scene->addStickerInCenter(
		std::make_shared<Data::Image>(path));
	ASSERT_NE(sticker, nullptr);
	const auto shown = sticker->mapRectToScene(sticker->paintRect());
	// Half of 320 x 240. The painted rect is centred, not the element's position.
	EXPECT_NEAR(shown.center().x(), 160., 1e-6);
	EXPECT_NEAR(shown.center().y(), 120., 1e-6);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Add item");
	Tests::SaveArtifact(
		Tests::RenderScene(*_scene, _scene->sceneRect(), 1.),
		"scene_add_sticker_centre");

	// A null picture is the default picture at the point.
	const auto plain = _scene->addSticker(QPointF(7, 9), nullptr);
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->pos(), QPointF(7, 9));

	// On a label whose length follows its content: behind the rightmost.
	_scene->setAdaptiveLength(true);
	const auto behind = _scene->addStickerInCenter(
		std::make_shared<Data::Image>(path));
	// Taken over both earlier stickers, because either could reach further right, depending on the
	// size of the default picture.
	const auto right = std::max(
		sticker->sceneBoundingRect().right(),
		plain->sceneBoundingRect().right());
	EXPECT_NEAR(
		behind->mapRectToScene(behind->paintRect()).x(),
		right,
		1e-6);
}

TEST_F(SceneAddTest, ClickToPlaceKeepsTheLabelsLimitsWithTheirToasts) {
	open();
	_scene->setInsertKind(14);
	_scene->placePendingElement(QPointF(10, 10));
	EXPECT_EQ(_scene->itemList(false).size(), 1);
	EXPECT_EQ(_scene->insertKind(), Graphics::Scene::kNoInsertKind);
	// The first placement ended the mode, so this second click has no kind to place and leaves the
	// scene as it is.
	_scene->placePendingElement(QPointF(10, 10));
	EXPECT_EQ(_scene->itemList(false).size(), 1);

	// The mode is chosen again to reach the limit itself. A refusal ends the mode too, so the user
	// is not left with a cursor that keeps failing.
	_scene->setInsertKind(14);
	_scene->placePendingElement(QPointF(10, 10));
	EXPECT_EQ(toastText(), "Only one RFID allowed per label");
	EXPECT_EQ(_scene->itemList(false).size(), 1);
	EXPECT_EQ(_scene->insertKind(), Graphics::Scene::kNoInsertKind);
	EXPECT_EQ(stack().count(), 1);

	// Put into the scene directly, which passes by the limit check and the undo stack; the check
	// looks for an element with the table's ID.
	_scene->addItem(new Plain(15, QRectF(0, 0, 50, 50)));
	_scene->setInsertKind(15);
	_scene->placePendingElement(QPointF(10, 10));
	EXPECT_EQ(toastText(), "Maximum one table allowed");
	EXPECT_EQ(
		_scene->checkAddLimit(15),
		Scene::AddRefusal::SecondTable);
	// Texts have no limit, so the table already present does not matter to them.
	EXPECT_EQ(_scene->checkAddLimit(4), Scene::AddRefusal::None);

	// Opened as a continuous label, where RFID is refused for the first element already, with a
	// reason of its own.
	open(Tests::Stock(QSizeF(50., 30.), 1));
	_scene->setInsertKind(14);
	_scene->placePendingElement(QPointF(10, 10));
	EXPECT_EQ(toastText(), "Continuous Labels Not Support RFID Print");
	EXPECT_TRUE(_scene->itemList(false).isEmpty());
	EXPECT_EQ(stack().count(), 0);

	// Internal callers still add without the check.
	EXPECT_NE(add(14, QPointF()), nullptr);
}

TEST_F(SceneAddTest, EditingANewTextIsOneContentStepBackToThePlaceholder) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	// The in-place editor takes keys through the focused view, so the window is made active before
	// typing; without focus the letters could go nowhere.
	pointer.view().activateWindow();
	QApplication::setActiveWindow(&pointer.view());
	pointer.view().setFocus();
	const auto text = dynamic_cast<Graphics::Item::Text*>(
		add(4, QPointF(20, 20)));
	ASSERT_NE(text, nullptr);
	// Kept for both double clicks of this test, so it has to lie on the text with the placeholder
	// as well as with "ABC".
	const auto center = text->mapToScene(text->paintRect().center()).toPoint();

	pointer.doubleClick(center);
	ASSERT_TRUE(_scene->isTextEditing());
	QTest::keyClicks(pointer.view().viewport(), "ABC");
	// A click in the empty corner of the 320 x 240 label ends the editing, and with it the content
	// step is made.
	pointer.press(QPointF(300, 230));
	pointer.release(QPointF(300, 230));
	EXPECT_FALSE(_scene->isTextEditing());
	EXPECT_EQ(text->text(), "ABC");
	// The add and one content step: the three letters do not become three steps.
	ASSERT_EQ(stack().count(), 2);
	EXPECT_EQ(stack().text(1), "Text content");
	Tests::SaveArtifact(
		Tests::RenderScene(*_scene, _scene->sceneRect(), 1.),
		"scene_add_text_edited");

	stack().undo();
	EXPECT_EQ(text->text(), "Double click to Edit");
	// The edited mark goes back along with the text. Otherwise the placeholder would count as
	// content the user had typed.
	EXPECT_FALSE(text->isEdited());
	stack().redo();
	EXPECT_EQ(text->text(), "ABC");

	// Changed and changed back in one edit: no step.
	text->setSelected(true);
	pointer.doubleClick(center);
	// The text goes ABC, AB, ABD, AB, ABC. The step depends on the text before and after the edit,
	// not on whether keys were pressed.
	QTest::keyClick(pointer.view().viewport(), Qt::Key_End);
	QTest::keyClick(pointer.view().viewport(), Qt::Key_Backspace);
	QTest::keyClicks(pointer.view().viewport(), "D");
	QTest::keyClick(pointer.view().viewport(), Qt::Key_Backspace);
	QTest::keyClicks(pointer.view().viewport(), "C");
	// Losing the selection ends the editing as well, so the comparison is made here without a
	// click elsewhere.
	text->setSelected(false);
	EXPECT_EQ(text->text(), "ABC");
	EXPECT_EQ(stack().count(), 2);
}

} // namespace

namespace {

// Builds one clipboard record: the length as four bytes, highest first, then the bytes themselves.
// For 300 bytes the prefix is 00 00 01 2C. The conversion to char keeps the low eight bits of the
// shifted value.
[[nodiscard]] QByteArray Record(const QByteArray &bytes) {
	auto result = QByteArray();
	const auto length = quint32(bytes.size());
	result.append(char(length >> 24));
	result.append(char(length >> 16));
	result.append(char(length >> 8));
	result.append(char(length));
	return result + bytes;
}

// The clipboard takes ownership of the data object, so it is not deleted here.
void SetClipboard(const QByteArray &payload) {
	const auto data = new QMimeData();
	data->setData(Graphics::kClipboardMimeType, payload);
	QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST_F(SceneAddTest, CopyWritesLengthPrefixedCompactObjectsInSelectionOrder) {
	open();
	const auto first = _scene->addShape(QPointF(10, 10));
	const auto second = add(5, QPointF(100, 40));
	ASSERT_NE(second, nullptr);
	first->setSelected(true);
	second->setSelected(true);
	// The scene's own order is asked for before copying, since it need not be the order in which
	// the two were selected.
	const auto order = _scene->selectedItemList(false);
	_scene->copySelectedItem();

	const auto data = QGuiApplication::clipboard()->mimeData();
	ASSERT_NE(data, nullptr);
	EXPECT_EQ(data->formats(), QStringList{ Graphics::kClipboardMimeType });
	const auto payload = data->data(Graphics::kClipboardMimeType);
	auto offset = 0;
	auto records = QList<QByteArray>();
	// Walks from one length prefix to the next and stops when fewer than four bytes are left. The
	// offset then has to equal the payload's size, which rules out stray bytes at the end.
	while (offset + 4 <= payload.size()) {
		// Through uchar first: where char is signed, a byte such as 0xFF would widen to 0xFFFFFFFF
		// and spoil the other bytes of the length.
		const auto b = [&](int i) { return quint32(uchar(payload[offset + i])); };
		const auto length = int((b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3));
		records.push_back(payload.mid(offset + 4, length));
		offset += 4 + length;
	}
	EXPECT_EQ(offset, payload.size());
	ASSERT_EQ(records.size(), 2);
	for (auto i = 0; i != 2; ++i) {
		const auto base = static_cast<Base*>(order[i]);
		EXPECT_EQ(records[i], base->toQByteArray()) << i;
		auto error = std::string();
		const auto parsed = json11::Json::parse(records[i].toStdString(), error);
		EXPECT_TRUE(error.empty());
		// Compact and key-sorted: what json11 writes back.
		EXPECT_EQ(QByteArray::fromStdString(parsed.dump()), records[i]);
		EXPECT_EQ(parsed["type"].int_value(), base->ID());
	}
	// A copy sets the count to 1, so the first paste is already shifted and does not hide the
	// original.
	EXPECT_EQ(Tests::SceneInner(*_scene).pasteCount(), 1);
}

TEST_F(SceneAddTest, PastesFanOutByThirtyAndAFreshTabKeepsThePlace) {
	open();
	// Large enough for all three shifted copies to stay within the viewport, which limits the
	// fan-out.
	_view->resize(2000, 2000);
	const auto shape = _scene->addShape(QPointF(10, 20));
	const auto origin = shape->pos();
	shape->setSelected(true);
	_scene->copySelectedItem();
	// The shift is 30 times the count, which goes up after a paste: counts 1, 2 and 3 give 30, 60
	// and 90, and 4 is left for the next. The base stays the copied position, although the pasted
	// element becomes the selection.
	for (const auto offset : { 30, 60, 90 }) {
		_scene->paste();
		const auto pasted = _scene->selectedItemList(false);
		ASSERT_EQ(pasted.size(), 1) << offset;
		EXPECT_EQ(pasted[0]->pos(), origin + QPointF(offset, offset));
		EXPECT_NE(pasted[0], shape);
	}
	ASSERT_EQ(stack().count(), 3);
	EXPECT_EQ(stack().text(2), "Paste item");
	EXPECT_EQ(Tests::SceneInner(*_scene).pasteCount(), 4);
	EXPECT_FALSE(_view->isSaved());

	// Past the viewport's right edge: the count stays.
	Tests::SceneInner(*_scene).pasteCount() = 100;
	_view->setSaved(true);
	_scene->paste();
	EXPECT_EQ(Tests::SceneInner(*_scene).pasteCount(), 100);

	open();
	// The new scene's count starts at 0, so the shift is 0 and the element lands where it was
	// copied from. The clipboard still holds it, though the scene it came from was replaced.
	_scene->paste();
	const auto fresh = _scene->selectedItemList(false);
	ASSERT_EQ(fresh.size(), 1);
	EXPECT_EQ(fresh[0]->pos(), origin);
	stack().undo();
	EXPECT_TRUE(_scene->itemList(false).isEmpty());
}

TEST_F(SceneAddTest, RfidIsNeitherCopiedNorCutAndLockedElementsStayOnCut) {
	open();
	const auto rfid = add(14, QPointF());
	ASSERT_NE(rfid, nullptr);
	// A marker that a copy or a cut would overwrite: finding it unchanged later shows that neither
	// touched the clipboard.
	SetClipboard(QByteArray("before"));
	rfid->setSelected(true);
	_scene->copySelectedItem();
	EXPECT_EQ(toastText(), "Copy not supported for RFID");
	_scene->cutSelectedItem();
	EXPECT_EQ(toastText(), "Cut not supported for RFID");
	EXPECT_EQ(
		QGuiApplication::clipboard()->mimeData()->data(
			Graphics::kClipboardMimeType),
		QByteArray("before"));
	EXPECT_EQ(rfid->scene(), _scene.get());

	rfid->setSelected(false);
	const auto locked = _scene->addShape(QPointF(5, 5));
	const auto loose = _scene->addShape(QPointF(50, 50));
	// Cleared first, so that the cut below deals with the locked shape alone.
	_scene->clearSelection();
	locked->setLocked(true);
	locked->setSelected(true);
	const auto before = stack().count();
	// The cut still copies the locked element and still adds a step; what it leaves out is the
	// removal from the scene.
	_scene->cutSelectedItem();
	EXPECT_EQ(locked->scene(), _scene.get());
	EXPECT_EQ(
		Graphics::ReadClipboardRecords(QGuiApplication::clipboard()
			->mimeData()->data(Graphics::kClipboardMimeType)).size(),
		1u);
	// Its step cannot take the locked element away on redo.
	ASSERT_EQ(stack().count(), before + 1);
	stack().undo();
	stack().redo();
	EXPECT_EQ(locked->scene(), _scene.get());

	_scene->clearSelection();
	loose->setSelected(true);
	_scene->cutSelectedItem();
	EXPECT_EQ(loose->scene(), nullptr);
	// The cut of the loose shape follows the locked one's step, so its index on the stack is
	// before + 1.
	ASSERT_EQ(stack().count(), before + 2);
	EXPECT_EQ(stack().text(before + 1), "Cut item");
	stack().undo();
	EXPECT_EQ(loose->scene(), _scene.get());
}

TEST_F(SceneAddTest, AForeignPayloadPastesOnlyItsSoundRecords) {
	open();
	const auto shape = _scene->addShape(QPointF(10, 20));
	const auto good = shape->toQByteArray();

	// The prefix claims 4294967295 bytes, which would turn into -1 as a signed int, so a check
	// made after such a conversion could let it through.
	const auto huge = QByteArray("\xff\xff\xff\xff", 4) + good;
	// This length is positive even as a signed int, so it can be refused only by comparing it with
	// the bytes that are left. The explicit size of 4 keeps the zero bytes of the literal.
	const auto big = QByteArray("\x7f\x00\x00\x00", 4) + good;
	// The unsound objects start from a real record and change just the fields in question, so
	// nothing else can be the reason for leaving them out.
	auto object = shape->serialization();
	object["type"] = 77;
	const auto unknown = QByteArray::fromStdString(json11::Json(object).dump());
	object = shape->serialization();
	object["isMirrorSelected"] = true;
	object["mirrorId"] = "c0ffee";
	const auto twin = QByteArray::fromStdString(json11::Json(object).dump());
	// A record with bad content is skipped and reading goes on, because its length still tells
	// where the next one starts. A bad length ends the reading: the sound record behind it cannot
	// be found any more, so those cases expect 0.
	const struct {
		const char *name;
		QByteArray payload;
		int elements;
	} cases[] = {
		{ "empty", QByteArray(), 0 },
		{ "truncated length", QByteArray("\x00\x00", 2), 0 },
		{ "length past the end", Record(good).left(20), 0 },
		{ "length 0xFFFFFFFF", huge, 0 },
		{ "huge length", big, 0 },
		{ "not JSON, then sound", Record("{\"type\":") + Record(good), 1 },
		{ "array, number, string", Record("[1]") + Record("7") + Record("\"x\""), 0 },
		{ "invalid UTF-8", Record("{\"type\":11,\"text\":\"\xff\xfe\"}"), 0 },
		{ "unknown kind", Record(unknown), 0 },
		{ "zero length", Record(QByteArray()) + Record(good), 1 },
		// Twins are never read: the element they mirror makes its own.
		{ "a twin alone", Record(twin), 0 },
		{ "two sound", Record(good) + Record(good), 2 },
	};
	for (const auto &entry : cases) {
		// A new scene for each payload, so that the element and step counts belong to this paste
		// alone.
		open();
		SetClipboard(entry.payload);
		_scene->paste();
		EXPECT_EQ(_scene->itemList(false).size(), entry.elements)
			<< entry.name;
		// The step is added even when no record could be read, so a paste with 0 elements still
		// shows up in the undo list.
		ASSERT_EQ(stack().count(), 1) << entry.name;
		EXPECT_EQ(stack().text(0), "Paste item");
		for (const auto item : _scene->itemList(false)) {
			EXPECT_FALSE(static_cast<Base*>(item)->getIsMirrorSelected());
		}
	}

	// Ten thousand records.
	open();
	auto many = QByteArray();
	for (auto i = 0; i != 10000; ++i) {
		// Fifteen bytes each, four of length and eleven of JSON, 150,000 in all. Every record is
		// well formed and has to be parsed before its kind is refused.
		many += Record("{\"type\":77}");
	}
	SetClipboard(many);
	_scene->paste();
	EXPECT_TRUE(_scene->itemList(false).isEmpty());

	// Without the format nothing happens at all.
	auto other = new QMimeData();
	other->setText("hello");
	QGuiApplication::clipboard()->setMimeData(other);
	_scene->paste();
	// The one step is the paste of the ten thousand records; a clipboard without the program's
	// format adds none.
	EXPECT_EQ(stack().count(), 1);
}

TEST_F(SceneAddTest, APastedElementWithAMirrorIdBringsANewTwin) {
	open();
	const auto shape = _scene->addShape(QPointF(10, 20));
	const auto twin = _scene->addMirrorItem(shape);
	ASSERT_NE(twin, nullptr);
	// Only the shape is selected, so the clipboard gets a single record; the twin that appears on
	// paste is made anew from it.
	_scene->clearSelection();
	shape->setSelected(true);
	_scene->copySelectedItem();
	const auto before = _scene->itemList(false).size();
	_scene->paste();
	// Two more: the pasted element and its twin. They share one step, since a single undo takes
	// both away and a single redo brings both back.
	EXPECT_EQ(_scene->itemList(false).size(), before + 2);
	stack().undo();
	EXPECT_EQ(_scene->itemList(false).size(), before);
	stack().redo();
	EXPECT_EQ(_scene->itemList(false).size(), before + 2);
}

TEST_F(SceneAddTest, KeysDeleteOnReleaseAndCopyAfterControl) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	pointer.view().activateWindow();
	QApplication::setActiveWindow(&pointer.view());
	pointer.view().setFocus();
	const auto keys = pointer.view().viewport();
	const auto first = _scene->addShape(QPointF(10, 10));
	const auto second = _scene->addShape(QPointF(150, 100));
	_scene->clearSelection();
	first->setSelected(true);

	// Press and release are sent apart to show that the press alone changes nothing; the removal
	// comes with the release.
	QTest::keyPress(keys, Qt::Key_Delete);
	EXPECT_EQ(first->scene(), _scene.get());
	QTest::keyRelease(keys, Qt::Key_Delete);
	EXPECT_EQ(first->scene(), nullptr);
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Delete item");

	// Only locked elements: no step, still saved.
	second->setSelected(true);
	second->setLocked(true);
	// Marked as saved so that a delete which removes nothing can be seen to leave the mark alone.
	_view->setSaved(true);
	QTest::keyClick(keys, Qt::Key_Backspace);
	EXPECT_EQ(second->scene(), _scene.get());
	EXPECT_EQ(stack().count(), 1);
	EXPECT_TRUE(_view->isSaved());
	second->setLocked(false);

	// Control records the selection; the next key empties it first.
	QTest::keyPress(keys, Qt::Key_Control);
	EXPECT_EQ(
		_scene->ctrlPressedAndSelectedItems(),
		QList<QGraphicsItem*>{ second });
	// The clipboard and the count are emptied, so the one record and the count of 1 found below
	// must come from Ctrl+C.
	SetClipboard(QByteArray());
	Tests::SceneInner(*_scene).pasteCount() = 0;
	QTest::keyPress(keys, Qt::Key_C, Qt::ControlModifier);
	EXPECT_TRUE(_scene->ctrlPressedAndSelectedItems().isEmpty());
	EXPECT_EQ(
		Graphics::ReadClipboardRecords(QGuiApplication::clipboard()
			->mimeData()->data(Graphics::kClipboardMimeType)).size(),
		1u);
	EXPECT_EQ(Tests::SceneInner(*_scene).pasteCount(), 1);
	QTest::keyRelease(keys, Qt::Key_C, Qt::ControlModifier);
	QTest::keyRelease(keys, Qt::Key_Control);

	QTest::keyClick(keys, Qt::Key_V, Qt::ControlModifier);
	// The shape that was unlocked again and its copy; the first one was deleted above.
	EXPECT_EQ(_scene->itemList(false).size(), 2);
	EXPECT_EQ(stack().text(stack().count() - 1), "Paste item");

	_scene->clearSelection();
	QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
	EXPECT_EQ(_scene->selectedItemList(false).size(), 2);
}

TEST_F(SceneAddTest, KeysEditTheTextInPlaceAndTheCableEditorSwallowsThem) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	pointer.view().activateWindow();
	QApplication::setActiveWindow(&pointer.view());
	pointer.view().setFocus();
	const auto keys = pointer.view().viewport();
	const auto shape = _scene->addShape(QPointF(200, 150));
	const auto text = _scene->addText("abc", QPointF(10, 10));
	text->setSelected(true);
	const auto center = text->mapToScene(text->paintRect().center()).toPoint();
	pointer.doubleClick(center);
	ASSERT_TRUE(_scene->isTextEditing());
	// Selected while the text is being edited, so a Delete or Backspace that got past the editor
	// would remove the shape and be noticed.
	shape->setSelected(true);

	// The text takes the keys; the shape stays.
	QTest::keyClick(keys, Qt::Key_End);
	QTest::keyClick(keys, Qt::Key_Backspace);
	QTest::keyClick(keys, Qt::Key_Delete);
	// Backspace takes the "c"; Delete then finds nothing behind the cursor at the end of the text.
	EXPECT_EQ(text->text(), "ab");
	EXPECT_EQ(shape->scene(), _scene.get());
	// removeElem(true) spares the text being edited.
	_scene->removeElem(true);
	EXPECT_EQ(shape->scene(), nullptr);
	EXPECT_EQ(text->scene(), _scene.get());
	// Brings the shape back, as the second half of the test needs it in the scene.
	stack().undo();

	_scene->clearSelection();
	// Replaces the suite's view with one of type 2, the cable editor. The keys still go in through
	// the pointer's own view on the same scene, and the scene has to recognise the editor's type.
	_view = std::make_unique<Graphics::View>(_scene.get(), 2);
	shape->setSelected(true);
	// A marker again: Ctrl+C or Ctrl+X would replace it with the record of the selected shape.
	SetClipboard(QByteArray("kept"));
	for (const auto key : { Qt::Key_Delete, Qt::Key_Backspace }) {
		QTest::keyClick(keys, key);
	}
	QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
	QTest::keyClick(keys, Qt::Key_X, Qt::ControlModifier);
	EXPECT_EQ(shape->scene(), _scene.get());
	EXPECT_EQ(
		QGuiApplication::clipboard()->mimeData()->data(
			Graphics::kClipboardMimeType),
		QByteArray("kept"));
	EXPECT_EQ(stack().count(), 0);
}

namespace {

// A drag that enters the view, moves and drops at `at`; whether the drop
// was accepted and whether each move stayed accepted.
struct DropResult {
	// Taken from the move event, which tells whether the scene would let the drag go on at this
	// point.
	bool moveAccepted = false;
	bool dropAccepted = false;
};

// Sends the enter, move and drop events directly and in the order of a real drag, so no system
// drag is started and the results are ready on return. The data is only borrowed: the caller keeps
// it alive and may use it for further drops.
DropResult Drop(QGraphicsView &view, QMimeData *data, QPoint at) {
	auto result = DropResult();
	const auto viewport = view.viewport();
	const auto actions = Qt::CopyAction | Qt::MoveAction;
	auto enter = QDragEnterEvent(at, actions, data, Qt::LeftButton, {});
	QApplication::sendEvent(viewport, &enter);
	auto move = QDragMoveEvent(at, actions, data, Qt::LeftButton, {});
	QApplication::sendEvent(viewport, &move);
	result.moveAccepted = move.isAccepted();
	auto drop = QDropEvent(at, actions, data, Qt::LeftButton, {});
	// Cleared before sending, so a true result can only come from a handler that accepted the
	// drop.
	drop.setAccepted(false);
	QApplication::sendEvent(viewport, &drop);
	result.dropAccepted = drop.isAccepted();
	return result;
}

// Drops on the program's own window, whose message boxes can show.
class DropInTheWindowTest : public Tests::EditorWindowSuite {
};

TEST_F(DropInTheWindowTest, ABrokenWorkbookIsRefusedBeforeItEntersTheHistory) {
	const auto view = open("{\"layers\": [], \"size\": {\"width\": 50, "
		"\"height\": 30, \"labelName\": \"stock\"}, \"width\": 50, "
		"\"height\": 30}");
	ASSERT_NE(view, nullptr);
	const auto whole = _dir.filePath("whole.xlsx");
	// The whole file is parsed first and gives one sheet. The failure below is then due to the cut
	// and not to the way the workbook was made.
	ASSERT_EQ(Tests::Workbook(whole, { { "Name" }, { "A" } })->sheetCount, 1);
	const auto bytes = Tests::ReadFile(whole);
	ASSERT_GT(bytes.size(), 100);
	const auto broken = _dir.filePath("broken.xlsx");
	Tests::WriteFile(broken, bytes.left(bytes.size() / 2));
	const auto excel = QDir(Graphics::ExcelFolder());
	// The folder for copies has to exist: without it the copy would fail for a different reason
	// and the empty listing would prove nothing.
	ASSERT_TRUE(excel.exists());

	auto data = QMimeData();
	data.setUrls({ QUrl::fromLocalFile(broken) });
	// The drop is accepted although the file is refused: it was recognised as a workbook, and the
	// message box tells the rest.
	EXPECT_TRUE(Drop(*view, &data, QPoint(20, 20)).dropAccepted);
	const auto box = dynamic_cast<Dialog::TipBox*>(topLayer());
	ASSERT_NE(box, nullptr);
	EXPECT_TRUE(box->isVisible());
	EXPECT_EQ(box->option().text, "File parsing failed");
	Tests::SaveArtifact(
		_main->window()->grab().toImage(),
		"scene_drop_broken_workbook");
	// Gives delayed work time to run, so that a late copy or history entry would still be caught
	// by the checks below.
	QTest::qWait(200);
	EXPECT_TRUE(excel.entryList(QDir::Files).isEmpty());
	EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());
	EXPECT_EQ(view->labelScene()->excelDocument(), nullptr);
}

} // namespace

TEST_F(SceneAddTest, APaletteDropAddsItsKindWithinTheLabelsLimits) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	auto data = QMimeData();
	// The palette hands over the kind as a dynamic property of the data object, not as a data
	// format, so it exists only within this process.
	data.setProperty(
		Graphics::kPaletteDragProperty,
		QVariant::fromValue(Core::GraphicsType::Text));
	const auto dropped = Drop(pointer.view(), &data, QPoint(40, 50));
	EXPECT_TRUE(dropped.moveAccepted);
	EXPECT_TRUE(dropped.dropAccepted);
	ASSERT_EQ(_scene->itemList(false).size(), 1);
	const auto text = static_cast<Base*>(_scene->itemList(false).front());
	EXPECT_EQ(text->ID(), 4);
	// The view shows the scene unscaled from its origin, so the drop point in the view is also the
	// position in the scene.
	EXPECT_EQ(text->pos(), QPointF(40, 50));
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Add item");

	data.setProperty(
		Graphics::kPaletteDragProperty,
		QVariant::fromValue(Core::GraphicsType::Rfid));
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(5, 5)).dropAccepted);
	// Accepted like the first one but refused by the limit: acceptance says that the scene dealt
	// with the drop, not that an element was added. The element count and the toast make the
	// difference visible.
	const auto second = Drop(pointer.view(), &data, QPoint(5, 5));
	EXPECT_TRUE(second.dropAccepted);
	EXPECT_EQ(toastText(), "Only one RFID allowed per label");
	EXPECT_EQ(_scene->itemList(false).size(), 2);

	_scene->addItem(new Plain(15, QRectF(0, 0, 20, 20)));
	data.setProperty(
		Graphics::kPaletteDragProperty,
		QVariant::fromValue(Core::GraphicsType::Table));
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(5, 5)).dropAccepted);
	EXPECT_EQ(toastText(), "Maximum one table allowed");
	// The text, one RFID and the table put in by hand; the dropped second table is not among them.
	EXPECT_EQ(_scene->itemList(false).size(), 3);

	// A value that does not convert is a picture.
	data.setProperty(Graphics::kPaletteDragProperty, QStringLiteral("x"));
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(5, 5)).dropAccepted);
	const auto all = Graphics::Item::CovertBaseItems(_scene->itemList(false));
	EXPECT_EQ(all.size(), 4);
	// Pictures have the kind 0, and no other element here was made with it, so exactly one must be
	// found.
	EXPECT_EQ(std::count_if(all.begin(), all.end(), [](Base *item) {
		return item->ID() == 0;
	}), 1);

	open(Tests::Stock(QSizeF(50., 30.), 1));
	// The scene was opened anew, so a pointer with a view on the new scene is needed.
	auto continuous = Tests::ScenePointer(*_scene);
	data.setProperty(
		Graphics::kPaletteDragProperty,
		QVariant::fromValue(Core::GraphicsType::Rfid));
	const auto refused = Drop(continuous.view(), &data, QPoint(5, 5));
	EXPECT_TRUE(refused.moveAccepted);
	// The scene leaves this event as it came: no proposed action taken.
	auto direct = QGraphicsSceneDragDropEvent(QEvent::GraphicsSceneDrop);
	direct.setMimeData(&data);
	direct.setProposedAction(Qt::CopyAction);
	// The action and the accepted flag start from known values that differ from the proposed copy,
	// so a change made by the scene would show.
	direct.setDropAction(Qt::IgnoreAction);
	direct.setAccepted(false);
	QApplication::sendEvent(_scene.get(), &direct);
	EXPECT_FALSE(direct.isAccepted());
	EXPECT_EQ(direct.dropAction(), Qt::IgnoreAction);
	EXPECT_EQ(toastText(), "Continuous Labels Not Support RFID Print");
	EXPECT_TRUE(_scene->itemList(false).isEmpty());
}

TEST_F(SceneAddTest, DroppedPicturesAndTextBecomeElementsAndTheRestIsSkipped) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	const auto folder = QDir(gWorkingDir);
	auto urls = QList<QUrl>();
	// Three formats and one suffix in capitals: the suffix has to be recognised whatever its case.
	for (const auto name : { "a.png", "b.BMP", "c.jpeg" }) {
		ASSERT_TRUE(Picture(40, 20).save(folder.filePath(name)));
		urls.push_back(QUrl::fromLocalFile(folder.filePath(name)));
	}
	{
		auto broken = QFile(folder.filePath("broken.png"));
		ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
		// The right signature followed by text: the name and the first bytes pass for a PNG, and
		// only decoding reveals that there is no picture.
		broken.write("\x89PNG\r\n\x1a\nnot a picture");
	}
	// A folder with a picture's name, to show that the suffix alone is not enough.
	ASSERT_TRUE(folder.mkdir("x.png"));
	urls.push_back(QUrl::fromLocalFile(folder.filePath("broken.png")));
	urls.push_back(QUrl::fromLocalFile(folder.filePath("x.png")));
	urls.push_back(QUrl::fromLocalFile(folder.filePath("missing.png")));
	urls.push_back(QUrl("https://example.invalid/remote.png"));
	auto data = QMimeData();
	data.setUrls(urls);
	// Seven addresses, three pictures. The broken file, the folder, the missing file and the web
	// address are skipped without stopping the others, and each picture taken is a step of its
	// own.
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(10, 10)).dropAccepted);
	EXPECT_EQ(_scene->itemList(false).size(), 3);
	ASSERT_EQ(stack().count(), 3);
	for (auto i = 0; i != 3; ++i) {
		EXPECT_EQ(stack().text(i), "Add item");
	}
	// Each lies where it was dropped, as a palette drop places one.
	const auto dropped = pointer.view().mapToScene(QPoint(10, 10));
	auto shown = QRectF();
	for (const auto item : _scene->itemList(false)) {
		const auto picture = static_cast<Base*>(item);
		EXPECT_EQ(picture->pos(), dropped);
		// Keeps the last one's area; as they share a position and proportions, it serves for the
		// pixel check below.
		shown = picture->mapRectToScene(picture->paintRect());
	}
	const auto rendered = Tests::RenderScene(*_scene, _scene->sceneRect(), 1.);
	Tests::SaveArtifact(rendered, "scene_drop_pictures");
	ASSERT_TRUE(shown.isValid());
	EXPECT_EQ(
		rendered.pixelColor(shown.center().toPoint()),
		QColor(Qt::black));
	// The middle of the label stays white: dropped pictures go to the drop point and are not
	// centred like those of addStickerInCenter().
	EXPECT_EQ(rendered.pixelColor(QPoint(160, 120)), QColor(Qt::white));

	// No file taken: the text of the drag is.
	auto text = QMimeData();
	text.setUrls({ QUrl::fromLocalFile(folder.filePath("notes.txt")) });
	text.setText("Dropped");
	EXPECT_TRUE(Drop(pointer.view(), &text, QPoint(30, 40)).dropAccepted);
	EXPECT_EQ(_scene->itemList(false).size(), 4);
	EXPECT_EQ(stack().count(), 4);

	auto empty = QMimeData();
	empty.setText(QString());
	// An empty text has nothing to add, so the drop is left unaccepted, unlike one refused by a
	// limit.
	EXPECT_FALSE(Drop(pointer.view(), &empty, QPoint(30, 40)).dropAccepted);
	EXPECT_EQ(_scene->itemList(false).size(), 4);

	// Text dropped while a text is edited in place is ignored.
	const auto edited = _scene->addText("abc", QPointF(100, 100));
	edited->setSelected(true);
	pointer.doubleClick(
		edited->mapToScene(edited->paintRect().center()).toPoint());
	ASSERT_TRUE(_scene->isTextEditing());
	const auto before = _scene->itemList(false).size();
	// The same data was accepted above; now the open in-place editor is the only difference.
	EXPECT_FALSE(Drop(pointer.view(), &text, QPoint(30, 40)).dropAccepted);
	EXPECT_EQ(_scene->itemList(false).size(), before);
}

TEST_F(SceneAddTest, ADroppedWorkbookIsCopiedRecordedAndOpenedOnce) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	const auto folder = QDir(gWorkingDir);
	for (const auto name : { "REPORT.XLSX", "second.xlsx" }) {
		ASSERT_EQ(
			Tests::Workbook(folder.filePath(name), { { "Name" }, { "A" } })
				->sheetCount,
			1);
	}
	// Renamed after writing, so the second file has the content of the first kind under the older
	// suffix.
	ASSERT_TRUE(QFile::rename(
		folder.filePath("second.xlsx"),
		folder.filePath("second.xls")));
	auto data = QMimeData();
	data.setUrls({
		QUrl::fromLocalFile(folder.filePath("REPORT.XLSX")),
		QUrl::fromLocalFile(folder.filePath("second.xls")) });

	// Without the Excel folder the copy fails: a toast and no entry.
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(5, 5)).dropAccepted);
	// The drop was still accepted; the failed copy is reported by the toast, and the history must
	// not list a file that is not there.
	EXPECT_EQ(toastText(), "Local file deleted/moved - Load failed");
	QTest::qWait(200);
	EXPECT_TRUE(DataImport().initHistoryFileList().isEmpty());

	// From here the copy can succeed, and the same data object is dropped once more.
	ASSERT_TRUE(folder.mkpath("Tavrio/File/Excel"));
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(5, 5)).dropAccepted);
	const auto copies = QDir(folder.filePath("Tavrio/File/Excel")).entryList(
		QDir::Files);
	// Two workbooks were dropped, but just one is taken, so there is one copy and one history
	// entry.
	ASSERT_EQ(copies.size(), 1) << copies.join(',').toStdString();
	// The copy gets a name of 32 hexadecimal digits with the suffix in small letters, so the
	// user's file name does not appear in the folder. The history has to refer to this copy, not
	// to the dropped file.
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.xlsx$").match(
		copies.front()).hasMatch()) << copies.front().toStdString();
	const auto history = DataImport().initHistoryFileList();
	ASSERT_EQ(history.size(), 1);
	EXPECT_TRUE(history.front().contains(copies.front()));
	// The data dialog needs the main window; nothing is added yet.
	QTest::qWait(300);
	EXPECT_TRUE(_scene->itemList(false).isEmpty());
}

TEST_F(SceneAddTest, TextsFromOutsideKeepToTheLongestText) {
	const auto limit = Util::kMaxTextLength;
	const auto cut = Util::TextUtil::lengthCutNotice();
	open();
	auto object = _scene->addText("short", QPointF(10, 20))->serialization();
	const auto good = QByteArray::fromStdString(json11::Json(object).dump());
	// One character over the limit, 100,001, is the smallest text that has to be refused.
	// Everything else in the record equals the sound one.
	object["data"] = std::string(limit + 1, 'x');
	const auto over = QByteArray::fromStdString(json11::Json(object).dump());

	// A record with a text too long is left out and the reason told; the
	// sound record beside it is pasted.
	open();
	// The long record comes first, so the sound one is pasted only if reading goes on after the
	// refusal.
	SetClipboard(Record(over) + Record(good));
	_scene->paste();
	auto texts = Graphics::Item::CovertBaseItems(_scene->itemList(false));
	ASSERT_EQ(texts.size(), 1);
	EXPECT_EQ(texts[0]->text(), "short");
	EXPECT_EQ(toastText(), "An element was not pasted. It holds a text of "
		"100,001 characters: a text can hold at most 100,000.");

	// Plain text dropped on the label, and the text of a recognised code
	// as the result dialog hands it over, are cut and the user told.
	const auto huge = QString(2 * limit, QChar('y'));
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	auto data = QMimeData();
	data.setText(huge);
	EXPECT_TRUE(Drop(pointer.view(), &data, QPoint(40, 50)).dropAccepted);
	texts = Graphics::Item::CovertBaseItems(_scene->itemList(false));
	ASSERT_EQ(texts.size(), 1);
	EXPECT_EQ(texts[0]->text().size(), limit);
	EXPECT_EQ(toastText(), cut);
	for (auto kind : { Core::GraphicsType::Text, Core::GraphicsType::QrCode }) {
		open();
		// The drop above and the first round of this loop show the same notice. This toast takes
		// its place, so the check at the end can only match a new one.
		Ui::Toast::showToast(&_window, "before", Ui::Toast::Plain);
		_scene->onGraphicsApplies(kind, huge, true);
		texts = Graphics::Item::CovertBaseItems(_scene->itemList(false));
		ASSERT_EQ(texts.size(), 1) << kind;
		EXPECT_EQ(texts[0]->ID(), kind);
		// The limit is the same for a text and a code, and the cut text keeps the kind that was
		// asked for.
		EXPECT_EQ(texts[0]->text().size(), limit) << kind;
		EXPECT_EQ(toastText(), cut) << kind;
	}
}
