/*
 * Inserts elements into an editing scene through Scene::onGraphicsApplies and checks what comes of
 * it: content, place, selection, undo steps and notices. The fixture's insert turns a kind number
 * into that call and hands back the element that appeared, or null when none did. A test that
 * calls open a second time goes on with an empty scene and an undo stack without steps. Picture
 * inserts also go through a file chooser set outside the fixture, so a test replaces it before
 * inserting and TearDown resets it.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "core/settings.h"
#include "rpl/rpl.h"
#include "support/editor_context_for_tests.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"
#include "support/scene_pointer.h"
#include "support/test_artifacts.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFile>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using Graphics::Scene;
using Graphics::Template;

// An element that can report an error, as the selection rules do.
class Reporter final : public Graphics::Item::Base {
public:
	// The rectangle gives the element an extent of 40 by 20, which the placement test needs to put
	// it beside others.
	Reporter() {
		setRect(QRectF(0, 0, 40, 20), false);
	}
	using Base::fireError;

	// Answers with the Shape kind, as the class has no kind number of its own.
	[[nodiscard]] int ID() const override {
		return Core::GraphicsType::Shape;
	}

};

// An editing scene of a tab with its view, the current one of the editor
// seam, over a working folder of its own for the recent pictures.
class SceneInsertTest : public Tests::SceneSuiteWithStorage {
protected:
	// The chooser test installs a lambda that holds references to its own locals. Resetting it
	// here also covers a test that left early through an ASSERT, so that no later insert calls
	// into a finished test.
	void TearDown() override {
		Graphics::SetImageFileChooserForTests(nullptr);
		SceneSuiteWithStorage::TearDown();
	}

	using SceneSuite::open;
	// Opens the default stock. Declaring this overload hides the inherited ones by C++ name
	// lookup, which is why the using line above is needed for open(Stock(...)).
	Scene &open() {
		return open(Tests::Stock());
	}

	// The cast does not check the number, so tests can pass kinds that the enumeration lacks. The
	// given flag tells that the text came from recognition rather than from the palette. The
	// result is null when the scene refuses the insert.
	Graphics::Item::Base *insert(int kind, QString text = {}, bool given = false) {
		auto type = Core::GraphicsType(kind);
		return added([&] {
			_scene->onGraphicsApplies(type, text, given);
		});
	}

};

TEST_F(SceneInsertTest, TextsShowTheirContentAsThePaletteOrRecognitionGivesIt) {
	open();

	// Without a text, kind 4 shows a grey prompt and does not count as edited.
	const auto palette = dynamic_cast<Graphics::Item::Text*>(insert(4));
	ASSERT_NE(palette, nullptr);
	EXPECT_EQ(palette->text(), "Double click to Edit");
	EXPECT_FALSE(palette->isEdited());
	EXPECT_EQ(palette->defaultTextColor(), QColor(Qt::gray));

	// With the given flag the text counts as the user's own: black, and edited from the start.
	const auto given = dynamic_cast<Graphics::Item::Text*>(
		insert(4, "Recognised", true));
	ASSERT_NE(given, nullptr);
	EXPECT_EQ(given->text(), "Recognised");
	EXPECT_TRUE(given->isEdited());
	EXPECT_EQ(given->defaultTextColor(), QColor(Qt::black));

	// Kind 13 starts counting at 1 and refuses editing in place.
	const auto serial = dynamic_cast<Graphics::Item::Text*>(insert(13));
	ASSERT_NE(serial, nullptr);
	EXPECT_EQ(serial->text(), "1");
	EXPECT_FALSE(serial->editable());
	EXPECT_TRUE(serial->isMatchSerialNumber());

	// Codes keep their own sample unless the recognition gave a text.
	const auto qr = dynamic_cast<Graphics::Item::QrCode*>(insert(5));
	ASSERT_NE(qr, nullptr);
	EXPECT_EQ(qr->text(), "123456789");
	const auto bar = dynamic_cast<Graphics::Item::BarCode*>(insert(9));
	ASSERT_NE(bar, nullptr);
	EXPECT_EQ(bar->text(), "123456789");
	// For a bar code a text that is not empty is enough: the given flag stays false here and the
	// sample is still replaced.
	const auto scanned = insert(9, "4006381333931");
	ASSERT_NE(scanned, nullptr);
	EXPECT_EQ(scanned->text(), "4006381333931");

	// Three texts, one QR code and two bar codes make six steps, one for each insert.
	EXPECT_EQ(stack().count(), 6);
	EXPECT_EQ(_scene->insertKind(), Graphics::Scene::kNoInsertKind);
}

TEST_F(SceneInsertTest, EditingAnInsertedTextIsOneStepOnlyWhenItChanged) {
	open();
	auto pointer = Tests::ScenePointer(*_scene);
	// QGraphicsScene passes key events to its focus item, so the view is made active and focused
	// before any editing starts.
	pointer.view().activateWindow();
	QApplication::setActiveWindow(&pointer.view());
	pointer.view().setFocus();
	const auto text = dynamic_cast<Graphics::Item::Text*>(
		insert(4, "abc", true));
	ASSERT_NE(text, nullptr);
	ASSERT_EQ(stack().count(), 1);
	// Both values are taken before the first edit: the rectangle is compared again after the undo,
	// and the centre serves both double clicks.
	const auto rect = text->rect();
	const auto center = text->mapToScene(text->paintRect().center()).toPoint();

	pointer.doubleClick(center);
	ASSERT_TRUE(_scene->isTextEditing());
	// Deselecting ends the edit. The text is still "abc", so the stack keeps just the insert's
	// step.
	text->setSelected(false);
	EXPECT_FALSE(_scene->isTextEditing());
	EXPECT_EQ(stack().count(), 1);

	text->setSelected(true);
	pointer.doubleClick(center);
	ASSERT_TRUE(_scene->isTextEditing());
	// End puts the caret after the "c", Backspace leaves "ab", and the typed letter makes "abd".
	// The new text is recorded when the deselection below ends the edit, as the second step.
	QTest::keyClick(pointer.view().viewport(), Qt::Key_End);
	QTest::keyClick(pointer.view().viewport(), Qt::Key_Backspace);
	QTest::keyClicks(pointer.view().viewport(), "d");
	text->setSelected(false);
	EXPECT_EQ(text->text(), "abd");
	ASSERT_EQ(stack().count(), 2);

	stack().undo();
	EXPECT_EQ(text->text(), "abc");
	// The undo goes back to the recognised text, which already counted as edited, so the flag must
	// stay set along with the old rectangle.
	EXPECT_TRUE(text->isEdited());
	EXPECT_EQ(text->rect(), rect);
	stack().redo();
	EXPECT_EQ(text->text(), "abd");
}

TEST_F(SceneInsertTest, TheCableEditorRemovesNothingFromItsCanvas) {
	open();
	const auto shape = insert(11);
	ASSERT_NE(shape, nullptr);
	// The second argument is the editor kind, and 2 refuses removal by removeElem as well as by
	// the tool bar. The count of 0 below belongs to this new view's stack, which knows nothing of
	// the insert made under the former view.
	_view = std::make_unique<Graphics::View>(_scene.get(), 2);
	shape->setSelected(true);
	_scene->removeElem(false);
	_scene->onToolBarClicked(ToolBar::Remove);
	EXPECT_EQ(shape->scene(), _scene.get());
	EXPECT_EQ(stack().count(), 0);

	// The same scene and shape under kind 1: now the tool bar removes the shape with one step. The
	// shape is still read afterwards, so removal must take it out of the scene without freeing it.
	_view = std::make_unique<Graphics::View>(_scene.get(), 1);
	shape->setSelected(true);
	_scene->onToolBarClicked(ToolBar::Remove);
	EXPECT_EQ(shape->scene(), nullptr);
	EXPECT_EQ(stack().count(), 1);
}

TEST_F(SceneInsertTest, KindsWithoutACreatorInsertNothing) {
	open();
	// The list mixes small numbers with a negative and two large ones, so the scene has to cope
	// with values outside its kinds. A refused insert leaves no element, no step and no unsaved
	// mark.
	for (const auto kind : { 1, 6, 7, 8, 16, 100, -1, 9999 }) {
		EXPECT_EQ(insert(kind), nullptr) << kind;
	}
	EXPECT_TRUE(_scene->itemList(false).isEmpty());
	EXPECT_EQ(stack().count(), 0);
	EXPECT_TRUE(_view->isSaved());
}

TEST_F(SceneInsertTest, EveryOtherKindMakesItsElementWithOneAddStep) {
	open();
	// A sticker starts as the default picture until one is chosen.
	EXPECT_NE(dynamic_cast<Graphics::Item::Image*>(insert(2)), nullptr);
	for (const auto kind : { 3, 10, 11, 12, 15 }) {
		const auto item = insert(kind);
		ASSERT_NE(item, nullptr) << kind;
		// The element must report the very number it was asked for, as later code tells kinds
		// apart by ID.
		EXPECT_EQ(item->ID(), kind);
	}
	// One sticker and the five kinds of the loop give six steps and six elements.
	EXPECT_EQ(stack().count(), 6);
	EXPECT_EQ(_scene->itemList(false).size(), 6);
}

TEST_F(SceneInsertTest, TheLabelTakesOneRfidAndNoneOnContinuousStock) {
	open();
	// The RFID element takes stacking value 0 and, like other inserts, marks the document as
	// unsaved.
	const auto rfid = insert(14);
	ASSERT_NE(rfid, nullptr);
	EXPECT_EQ(rfid->ID(), 14);
	EXPECT_EQ(rfid->zValue(), 0.);
	EXPECT_FALSE(_view->isSaved());
	EXPECT_EQ(stack().count(), 1);

	// The second one is refused with a notice, and the step count stays at 1.
	EXPECT_EQ(insert(14), nullptr);
	EXPECT_EQ(toastText(), "Only one RFID allowed per label");
	EXPECT_EQ(stack().count(), 1);

	// The second argument of Stock makes the label continuous. This is a new scene with a new
	// stack, so the zeros below show that even the first RFID is refused here.
	open(Tests::Stock(QSizeF(50., 30.), 1));
	EXPECT_EQ(insert(14), nullptr);
	EXPECT_EQ(toastText(), "Continuous Labels Not Support RFID Print");
	EXPECT_TRUE(_scene->itemList(false).isEmpty());
	EXPECT_EQ(stack().count(), 0);
}

TEST_F(SceneInsertTest, AnInsertIsOneStepThatUndoesAndRedoesInPlace) {
	open();
	auto cursors = std::vector<Qt::CursorShape>();
	// Collects the cursor shapes the scene asks for. Choosing the kind and inserting it must
	// together make exactly one request.
	_scene->cursorRequests(
	) | rpl::with_next([&](const QCursor &cursor) {
		cursors.push_back(cursor.shape());
	}, _scene->lifetime());
	_scene->setInsertKind(11);
	// A QPointer turns null when its object is destroyed, so the checks after undo and redo prove
	// that the element outlives its removal from the scene.
	const QPointer<Graphics::Item::Base> shape = insert(11);
	ASSERT_TRUE(shape);
	EXPECT_EQ(cursors.size(), 1u);
	EXPECT_EQ(_scene->insertKind(), Graphics::Scene::kNoInsertKind);
	// Earlier selections go; a new element comes selected.
	EXPECT_EQ(
		_scene->selectedItemList(false),
		QList<QGraphicsItem*>{ shape.data() });

	// The push's own redo does not add the element a second time.
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().text(0), "Add item");
	EXPECT_EQ(_scene->itemList(false).size(), 1);
	const auto place = shape->pos();

	stack().undo();
	ASSERT_TRUE(shape);
	EXPECT_EQ(shape->scene(), nullptr);
	stack().redo();
	ASSERT_TRUE(shape);
	EXPECT_EQ(shape->scene(), _scene.get());
	EXPECT_EQ(shape->pos(), place);
}

TEST_F(SceneInsertTest, NewElementsAreCentredOrFollowTheRightmostOnTheBand) {
	open();
	// On a label of fixed length the middle of the painted area, not of the whole element, meets
	// the middle of the label.
	const auto centred = insert(11);
	ASSERT_NE(centred, nullptr);
	const auto painted = centred->mapRectToScene(centred->paintRect());
	EXPECT_NEAR(painted.center().x(), _scene->sceneRect().center().x(), 1e-6);
	EXPECT_NEAR(painted.center().y(), _scene->sceneRect().center().y(), 1e-6);

	open();
	// With adaptive length new elements line up from the left instead: the first one's painted
	// edge starts at 0.
	_scene->setAdaptiveLength(true);
	const auto first = insert(11);
	ASSERT_NE(first, nullptr);
	EXPECT_NEAR(first->mapRectToScene(first->paintRect()).x(), 0., 1e-6);

	// Only elements across the label's height count.
	const auto outside = new Reporter();
	// This element reaches from x 900 to about 940, further right than the first one, but lies
	// below the label. If it counted, the second insert would land near 940 instead of beside the
	// first.
	outside->setPos(900, 500);
	_scene->addItem(outside);
	const auto second = insert(10);
	ASSERT_NE(second, nullptr);
	// The two edges are measured differently: the right end of the first is its full bounding
	// rectangle, while the second is placed by its painted left edge.
	const auto right = first->sceneBoundingRect().right();
	const auto placed = second->mapRectToScene(second->paintRect());
	EXPECT_NEAR(placed.x(), right, 1e-6);
	EXPECT_NEAR(
		placed.y(),
		_scene->sceneRect().center().y() - second->contentRect().height() / 2.,
		1e-6);
}

TEST_F(SceneInsertTest, AShapeOnANarrowLabelIsTwiceAsWideAsTheSide) {
	// 6 mm is 47.95 dots, taken as 47.
	open(Tests::Stock(QSizeF(50., 6.)));
	const auto shape = insert(11);
	ASSERT_NE(shape, nullptr);
	// The side of 47 dots gives a shape of 94 by 47, and the element's frame adds 8 in each
	// direction: 102 by 55.
	EXPECT_EQ(shape->rect().size(), QSizeF(94 + 8, 47 + 8));

	open();
	const auto wide = insert(11);
	ASSERT_NE(wide, nullptr);
	// On the default stock the shape gets 160 by 80, thus 168 by 88 with the frame.
	EXPECT_EQ(wide->rect().size(), QSizeF(160 + 8, 80 + 8));
}

TEST_F(SceneInsertTest, PictureChooserInsertsOnlyAPictureThatDecodes) {
	open();
	auto asked = QStringList();
	auto answer = QString();
	Graphics::SetImageFileChooserForTests([&](
			QWidget */*parent*/,
			const QString &caption,
			const QString &/*folder*/,
			const QString &filter) {
		asked = QStringList{ caption, filter };
		return answer;
	});

	_scene->setInsertKind(0);
	// No file has been picked yet, as when the dialog is cancelled. Nothing is inserted, but the
	// insert mode ends all the same.
	EXPECT_EQ(insert(0), nullptr);
	EXPECT_EQ(asked, QStringList({
		"Select Image",
		"Images (*.png *.bmp *.jpg *.jpeg)" }));
	EXPECT_EQ(_scene->insertKind(), Graphics::Scene::kNoInsertKind);

	auto picture = QImage(120, 60, QImage::Format_ARGB32);
	picture.fill(Qt::white);
	{
		// The inner scope ends the painter before the image is saved.
		auto p = QPainter(&picture);
		p.fillRect(10, 10, 40, 40, Qt::black);
	}
	answer = path("chosen.png");
	ASSERT_TRUE(picture.save(answer));
	const auto item = dynamic_cast<Graphics::Item::Image*>(insert(0));
	ASSERT_NE(item, nullptr);
	EXPECT_EQ(item->picture().size(), QSize(120, 60));
	// A chosen picture joins the scene without an undo step, unlike the other kinds.
	EXPECT_EQ(stack().count(), 0);
	const auto shown = item->mapRectToScene(item->paintRect());
	EXPECT_NEAR(shown.center().x(), _scene->sceneRect().center().x(), 1e-6);
	Tests::SaveArtifact(
		Tests::RenderScene(*_scene, _scene->sceneRect(), 1.),
		"scene_insert_picture");

	// Garbage, and a header that claims more pixels than are ever read.
	auto garbage = QFile(path("broken.png"));
	ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
	// The file opens with the PNG signature, so a check of the first bytes alone would take it for
	// a picture.
	garbage.write("\x89PNG\r\n\x1a\nnot a picture");
	garbage.close();
	auto bytes = QByteArray();
	{
		auto file = QFile(answer);
		ASSERT_TRUE(file.open(QIODevice::ReadOnly));
		bytes = file.readAll();
	}
	// IHDR width and height, 20000 x 20000.
	const char huge[] = { 0, 0, 0x4e, 0x20, 0, 0, 0x4e, 0x20 };
	// A PNG has 8 bytes of signature, then 4 of length and 4 of chunk type, so the width starts at
	// byte 16 and the height follows at 20.
	bytes.replace(16, 8, QByteArray(huge, 8));
	auto large = QFile(path("large.png"));
	ASSERT_TRUE(large.open(QIODevice::WriteOnly));
	large.write(bytes);
	large.close();
	// The third name was not written at all, which covers a file that cannot be opened.
	for (const auto name : { "broken.png", "large.png", "missing.png" }) {
		answer = path(name);
		EXPECT_EQ(insert(0), nullptr) << name;
	}
	EXPECT_EQ(_scene->itemList(false).size(), 1);
}

TEST_F(SceneInsertTest, StackingChangesRefreshTheViewAndErrorsReachTheScene) {
	open();
	auto refreshes = 0;
	_view->refreshRequests(
	) | rpl::with_next([&] {
		++refreshes;
	}, _scene->lifetime());
	// The first element added to an empty scene gets stacking value 2.
	const auto reporter = _scene->add<Reporter>();
	EXPECT_EQ(reporter->zValue(), 2.);
	const auto before = refreshes;
	// One real change brings one refresh. Setting 50 again changes nothing and must stay silent.
	reporter->setZValue(50.);
	EXPECT_EQ(refreshes, before + 1);
	reporter->setZValue(50.);
	EXPECT_EQ(refreshes, before + 1);

	reporter->fireError(Graphics::Item::ItemError::LockedMultiSelection);
	EXPECT_EQ(toastText(), "Locked items cannot be multi-selected");

	// A mirror twin is watched the same way.
	const auto shape = insert(11);
	ASSERT_NE(shape, nullptr);
	// The twin is made by another path than add, so its stacking changes are counted separately,
	// from a fresh starting number.
	const auto twin = _scene->addMirrorItem(shape);
	ASSERT_NE(twin, nullptr);
	const auto beforeTwin = refreshes;
	twin->setZValue(twin->zValue() + 10.);
	EXPECT_EQ(refreshes, beforeTwin + 1);

}

} // namespace

TEST_F(SceneInsertTest, AnInsertedElementIsTheOnlyOneSelected) {
	open();
	// Nothing is deselected between the inserts, so each one has to drop the selection of the one
	// before. Kind 13 comes twice to cover a repeated kind.
	for (const auto kind : { 4, 13, 9, 5, 13, 3, 11 }) {
		const auto item = insert(kind);
		ASSERT_NE(item, nullptr) << kind;
		EXPECT_TRUE(item->isSelected()) << kind;
		EXPECT_EQ(_scene->selectedItems().size(), 1) << kind;
	}
}
