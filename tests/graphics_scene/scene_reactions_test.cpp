/*
 * Drives an editing scene through its view as a user would and checks what the scene does in
 * answer: undo steps for in-place text edits, a toast for an element error, and the binding of a
 * workbook column through the data dialog. The fixture reads one text element, and its helpers
 * open that text by a double click, type over it and take the focus away, which ends the edit. The
 * tests then read the view's undo stack and the element's state. The binding test also has to run
 * the event loop, since its result arrives from a worker.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "graphics_items/element_fixture.h"
#include "support/label_stock.h"
#include "support/scene_fixture.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Dialog/prompts.h"
#include "Dialog/select_data.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_text_control.h"
#include "Graphics/widgets/view.h"
#include "support/scene_pointer.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QUndoStack>
#include <QtTest/QTest>

namespace {

using Graphics::Scene;
using Graphics::Item::Text;
using Json = json11::Json;
using Object = Json::object;

// The fixture's stringList is dropped, so the content comes from data alone and the tests know the
// starting text exactly.
[[nodiscard]] Object TextObject(const std::string &data) {
	auto result = Tests::ElementFixture("text_free.json");
	result.erase("stringList");
	result["data"] = data;
	result["width"] = 120;
	return result;
}

// An editing scene with its view, one text read from a document and a
// pointer to edit it in place.
class SceneReactionsTest : public Tests::SceneSuite {
protected:
	void SetUp() override {
		SceneSuite::SetUp();
		scene.parseLayers(
			Tests::Layers({ TextObject("abc") }),
			1.f,
			0,
			false,
			false);
		// The document holds a single element, so the loop leaves that one in text. Had it been
		// read as another kind, the cast would give null and the assertion would stop the test
		// before its body runs.
		for (const auto item : scene.itemList(false)) {
			text = dynamic_cast<Text*>(item);
		}
		ASSERT_NE(text, nullptr);
		// Typing into the element needs keyboard focus, which Qt gives to a widget in the active
		// window; the window is therefore made active before the focus is set.
		pointer.view().activateWindow();
		QApplication::setActiveWindow(&pointer.view());
		pointer.view().setFocus();
	}

	[[nodiscard]] QUndoStack &stack() {
		return *view.undoStack();
	}

	void startEditing() {
		pointer.doubleClick(
			text->mapToScene(text->paintRect().center()).toPoint());
		ASSERT_TRUE(text->textControl()->isEditing());
		EXPECT_TRUE(scene.isTextEditing());
	}
	// Types `typed` over the whole text, then leaves the element.
	void replaceWith(const QString &typed) {
		startEditing();
		// This is a copy of the control's cursor, so the selection has no effect until the cursor
		// is set back.
		auto cursor = text->textControl()->textCursor();
		cursor.select(QTextCursor::Document);
		text->textControl()->setTextCursor(cursor);
		// An empty string would send no key at all and leave the old text selected, so clearing
		// takes a Backspace on the selection.
		if (typed.isEmpty()) {
			QTest::keyClick(pointer.view().viewport(), Qt::Key_Backspace);
		} else {
			QTest::keyClicks(pointer.view().viewport(), typed);
		}
		text->clearFocus();
		EXPECT_FALSE(scene.isTextEditing());
	}

	// The order matters: the view and the pointer are built on the scene, and members are
	// destroyed in reverse, so both are gone before it. The scene owns the element that text
	// points to.
	Scene scene{ Tests::Stock(), nullptr };
	Graphics::View view{ &scene, 0 };
	Tests::ScenePointer pointer{ scene };
	Text *text = nullptr;

};

// Three letters are typed over the selection, yet the stack holds one step, because the edit is
// recorded as a whole when the focus leaves.
TEST_F(SceneReactionsTest, AChangedTextIsOneStepThatUndoRestoresWhole) {
	const auto before = text->rect();
	replaceWith("abd");
	EXPECT_EQ(text->text(), "abd");
	ASSERT_EQ(stack().count(), 1);
	EXPECT_EQ(stack().index(), 1);

	stack().undo();
	EXPECT_EQ(text->text(), "abc");
	EXPECT_TRUE(text->isEdited());
	EXPECT_EQ(text->rect(), before);
	stack().redo();
	EXPECT_EQ(text->text(), "abd");
}

TEST_F(SceneReactionsTest, AnUnchangedEditAddsNoStep) {
	startEditing();
	text->clearFocus();
	EXPECT_FALSE(scene.isTextEditing());
	EXPECT_EQ(stack().count(), 0);
	EXPECT_EQ(text->text(), "abc");
}

TEST_F(SceneReactionsTest, ClearingATextRecordsItAsUnedited) {
	replaceWith(QString());
	ASSERT_EQ(stack().count(), 1);
	EXPECT_FALSE(text->isEdited());
	// The shown text is now the placeholder, so isEdited is what tells a cleared element from one
	// whose user typed these same words.
	EXPECT_EQ(text->text(), "Double click to Edit");
	stack().undo();
	EXPECT_EQ(text->text(), "abc");
	EXPECT_TRUE(text->isEdited());
	stack().redo();
	EXPECT_FALSE(text->isEdited());
}

TEST_F(SceneReactionsTest, ElementErrorsReachTheUser) {
	scene.itemErrorHandle(Graphics::Item::ItemError::LockedMultiSelection);
	const auto toast = Ui::Toast::Current();
	ASSERT_NE(toast, nullptr);
	EXPECT_EQ(toast->text(), "Locked items cannot be multi-selected");
	EXPECT_EQ(toast->iconType(), Ui::Toast::Warning);
}

TEST_F(SceneReactionsTest, BindingEditDialogConfirmsTheScenesWorkbook) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	scene.setExcelDocument(Tests::Workbook(
		dir.filePath("names.xlsx"),
		{ { "Name" }, { "Anna" }, { "Ben" } }));
	const auto before = std::make_shared<Data::DataExcelSelected>();
	before->setColSelected(0);
	scene.setExcelSelected(before);

	auto dialog = Dialog::MakeSelectData(scene.bindingEditRequest());
	ASSERT_NE(dialog.data(), nullptr);
	EXPECT_EQ(dialog->document(), scene.excelDocument());
	EXPECT_EQ(dialog->importMode(), 2);
	// A dialog never shown has no layer to load its sheet on a later turn.
	dialog->loadSheet(0, scene.excelDocument()->sheetData(0));
	// Confirming returns before the scene has the new binding, so the checks have to wait for it.
	dialog->okClicked();
	// The selection is applied on a worker and adopted when its plan
	// comes back, one element per event-loop turn.
	const auto bound = [&] {
		// Counts the bound elements; each successful cast adds 1. The wait below ends as soon as
		// this is no longer 0.
		auto result = 0;
		for (const auto item : scene.items()) {
			result += (dynamic_cast<Graphics::Item::Excel*>(item) != nullptr);
		}
		return result;
	};
	// Handling events lets the plan be adopted, and the short sleep gives the worker time. The
	// limit of 1000 turns, at least about 2 s of sleep, keeps a lost result from hanging the test;
	// the checks after the loop then report it.
	for (auto turn = 0; turn != 1000 && !bound(); ++turn) {
		QCoreApplication::processEvents();
		QThread::msleep(2);
	}
	ASSERT_NE(scene.excelSelected(), nullptr);
	EXPECT_EQ(scene.excelSelected()->selectedColumns, std::vector<int>{ 0 });
	// Not in the import history: no display name.
	EXPECT_EQ(scene.excelSelected()->realName, QString());
	EXPECT_EQ(bound(), 1);
}

} // namespace
