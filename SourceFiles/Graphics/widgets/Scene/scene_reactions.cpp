#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Workspace/prompts.h"
#include "Graphics/items/commands/content.h"
#include "Graphics/items/commands/lock_item.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_text_control.h"
#include "Graphics/widgets/view.h"
#include "rpl/rpl.h"

#include <QtCore/QPointer>
#include <QtWidgets/QUndoStack>

namespace Graphics {

void Scene::wireEditingReactions(Item::Base *item) {
	// A read element reacts as an inserted one does.
	watchInsertedElement(item);
	if (const auto text = dynamic_cast<Item::Text*>(item)) {
		wireTextReactions(text);
	}
	// Tables (table-edits block).
	if (const auto table = dynamic_cast<Item::Table*>(item)) {
		wireTableReactions(table);
	}
}

void Scene::wireTextReactions(Item::Text *text) {
	// What the text was when in-place editing began; an end without a
	// start compares with an empty text.
	struct Before {
		QString text;
		QRectF rect;
		bool edited = false;
	};
	const auto before = std::make_shared<Before>();
	text->textControl()->editingChanges(
	) | rpl::with_next([=](bool editing) {
		_textEditing = editing;
		if (editing) {
			*before = Before{ text->text(), text->rect(), text->isEdited() };
			return;
		}
		const auto now = text->text();
		// The element clears its edited flag itself before the scene
		// hears of the end when the user emptied it; that is an edit.
		const auto cleared = now.isEmpty() && before->edited;
		if (!text->isEdited() && !cleared) {
			// A placeholder the user never typed into.
			return;
		} else if (now == before->text) {
			return;
		} else if (!cleared) {
			text->setText(now);
		}
		const auto stack = undoStack();
		if (!stack) {
			return;
		}
		using Value = Item::Command::ContentValue;
		const auto edited = !now.isEmpty() && text->isEdited();
		const auto state = Item::Command::Content::ContentState{
			text,
			Value{ before->text, before->edited, before->rect },
			Value{ now, edited, text->rect() },
		};
		stack->push(new Item::Command::TextContent(
			{ state },
			this,
			_undoCallback));
	}, _lifetime);
	text->textChanges() | rpl::with_next([=] {
		if (_view) {
			_view->updateRulerProjection();
			_view->updateContinuousLabelWidth(false);
		}
	}, _lifetime);
}

void Scene::wireBindingEdit(Item::Excel *item) {
	// Held by the element alone: the dialog opens as long as it lives.
	item->editRequests() | rpl::with_next([=] {
		// A serial element has no workbook to choose data from.
		if (!_excelDocument) {
			return;
		}
		if (const auto prompts = Workspace::Prompts::Current()) {
			prompts->chooseData(bindingEditRequest());
		}
	}, item->lifetime());
}

Workspace::Prompts::DataRequest Scene::bindingEditRequest() {
	const auto weak = QPointer<Scene>(this);
	const auto confirm = [=](
			std::shared_ptr<Data::DataExcelDocument> document,
			std::shared_ptr<Data::DataExcelSelected> selected,
			bool bind) {
		if (!weak || !document || !selected) {
			return;
		}
		selected->realName = DataImport().readExcelRealName(document->path);
		if (bind) {
			bindExcelText(document, selected);
		} else {
			initExcelText(document, selected);
		}
		if (_view) {
			_view->updateContinuousLabelWidth(false);
		}
	};
	auto result = Workspace::Prompts::DataRequest();
	result.document = _excelDocument;
	result.selected = _excelSelected;
	result.parent = ToastParent();
	result.confirm = confirm;
	result.cancel = [] {};
	return result;
}

void Scene::unlockByUndo(Item::Base *item) {
	item->setLocked(false);
	if (const auto stack = undoStack()) {
		stack->push(new Item::Command::UnlockItem(
			{ item },
			this,
			_undoCallback));
	}
	if (_view) {
		_view->setSaved(false);
	}
}

} // namespace Graphics
