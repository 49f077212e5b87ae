/*
 * Loads a workbook selection onto the canvas in stages: a plan of cell texts comes from a future,
 * is matched with the elements already bound, and what remains is created one entry per event loop
 * turn. initExcelTextAsync prepares the state, receiveExcelTextApplyPlan sorts out the old
 * elements, processExcelTextItemLoad creates new ones and lays them out in batches, and
 * finishExcelTextItemLoad records undo and reports completion. These steps share the _excelLoad*
 * fields, so a new load raises _excelLoadGeneration, which makes queued steps of an earlier load
 * return without touching them.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/import_excel.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "ui/text/text_util.h"
#include "core/graphics_type.h"

#include <QtCore/QTimer>
#include <QtWidgets/QUndoStack>

#include <algorithm>

namespace Graphics {
namespace {

// Layout passes run after every this many created elements.
constexpr auto kLayoutBatch = 16;

} // namespace

Scene::ExcelTextApplyPlan Scene::buildExcelTextApplyPlan(
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int rowIndex,
		bool continuousLabel,
		Core::Settings::Language language) {
	return BuildBoundPlan(
		path,
		std::move(selected),
		rowIndex,
		continuousLabel,
		language);
}

Scene::ExcelTextApplyPlan Scene::buildExcelTextApplyPlan(
		const Data::DataSheet &sheet,
		const Data::DataExcelSelected &selected,
		int rowIndex,
		bool continuousLabel) {
	return BuildBoundPlan(sheet, selected, rowIndex, continuousLabel);
}

void Scene::initExcelTextAsync(
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Fn<void()> done,
		int rowIndex) {
	// A negative index keeps the current row.
	if (rowIndex >= 0) {
		_excelRowIndex = rowIndex;
	}
	auto options = ExcelTextApplyOptions();
	options.replaceOnFileChange = true;
	if (!document
		|| !selected
		|| document->path.isEmpty()
		|| document->sheetCount < 1
		|| selected->selectedRows.empty()
		|| selected->selectedColumns.empty()) {
		applyExcelText(document, selected, options, nullptr);
		if (done) {
			done();
		}
		return;
	}
	// Raised before the fields below are reset: a step still queued for the earlier load then sees
	// a foreign number and leaves the new state alone.
	const auto generation = ++_excelLoadGeneration;
	const auto unbound = !_excelDocument
		&& !_excelSelected
		&& _excelItems.isEmpty();
	// Only a first binding is one undoable step: a load that reworks
	// bound elements takes some out with no command to bring them back.
	const auto recordUndo = unbound;

	_excelLoadItems.clear();
	_excelLoadBatch.clear();
	_excelLoadCreated.clear();
	_excelLoadIndex = 0;
	_excelNeedsFinalLayout = false;
	_excelHadItems = !_excelItems.isEmpty();

	// The layout choice needs both the old and the new binding, so it is made before
	// receiveExcelTextApplyPlan replaces the old one. A null path pointer tells "no workbook
	// bound" from a bound one with an empty path.
	const auto oldPath = _excelDocument ? _excelDocument->path : QString();
	const auto layout = BoundLoadLayoutFor(
		BoundLoadMode::Import,
		false,
		_excelSelected.get(),
		_excelDocument ? &oldPath : nullptr,
		*selected,
		document->path);
	_excelKeepOrder = layout.keepOrder;
	_excelRelayoutAll = layout.relayoutAll;

	_excelRecordUndo = recordUndo;
	if (recordUndo) {
		_excelUndoPath = _excelDocument ? _excelDocument->path : QString();
		_excelUndoSelected = _excelSelected
			? _excelSelected->copy()
			: nullptr;
		_excelUndoRowIndex = _excelRowIndex;
		_excelUndoSelection = selectedItems();
	}
	_excelLoadDone = std::move(done);

	const auto ready = [=](ExcelTextApplyPlan plan) {
		// This one's and those cancelled before are done.
		_excelLoadWatchers.erase(
			std::remove_if(
				_excelLoadWatchers.begin(),
				_excelLoadWatchers.end(),
				[](const auto &watcher) {
					return !watcher || watcher->isFinished();
				}),
			_excelLoadWatchers.end());
		// Checked after the cleanup above, so a superseded load still drops its finished watchers.
		if (generation != _excelLoadGeneration) {
			return;
		}
		// Captured values are const in this lambda, while the callee takes the options by
		// non-const reference.
		auto copy = options;
		receiveExcelTextApplyPlan(
			std::move(plan),
			document,
			selected,
			copy,
			generation);
	};
	_excelLoadWatchers.push_back(WhenBoundPlanReady(
		BoundPlanFuture(
			*document,
			selected,
			_excelRowIndex,
			(label().labelType == 1)),
		this,
		ready));
}

// Pairs bound elements with plan entries by column and kind. A kept element uses up its entry, so
// with entries for columns 0, 1 and 2 and a kept element of column 1, new elements are made for 0
// and 2.
void Scene::receiveExcelTextApplyPlan(
		ExcelTextApplyPlan plan,
		std::shared_ptr<Data::DataExcelDocument> document,
		std::shared_ptr<Data::DataExcelSelected> selected,
		ExcelTextApplyOptions &options,
		int generation) {
	if (!plan.ready) {
		applyExcelText(document, selected, options, nullptr);
		_excelRelayoutAll = _excelKeepOrder = false;
		// The field is emptied before the call, so a callback that starts another load can store
		// its own without having it wiped.
		if (const auto done = std::exchange(_excelLoadDone, nullptr)) {
			done();
		}
		return;
	}
	// The confirmed selection is the binding from now on, a bound scene's
	// too: rows are shown and printed by its columns, so an element of a
	// column it lacks would keep the text it was made with.
	_excelDocument = document;
	_excelSelected = selected;
	auto changed = false;
	auto &entries = plan.items;
	// Takes an element off the canvas together with its mirror partner; an element that is itself
	// the twin goes alone. Both leave their scene before retireExcelItems, which may delete them.
	const auto takeOut = [&](Item::Excel *excel) {
		auto gone = QList<Item::Base*>{ excel };
		const auto twin = excel->getIsMirrorSelected()
			? nullptr
			: excel->mirrorPartner();
		if (twin && twin->scene()) {
			twin->scene()->removeItem(twin);
			gone.push_back(twin);
		}
		if (_excelItems.removeAll(excel)) {
			_excelItemsChanged.fire(!_excelItems.isEmpty());
		}
		if (excel->scene()) {
			excel->scene()->removeItem(excel);
		}
		retireExcelItems(gone);
		changed = true;
	};
	// takeOut removes from _excelItems, so the loop walks a copy.
	const auto items = _excelItems;
	for (const auto item : items) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (!excel) {
			continue;
		}
		const auto column = excel->excelColumn();
		const auto kind = Core::GraphicsType(excel->ID());
		const auto entry = std::find_if(
			entries.begin(),
			entries.end(),
			[&](const ExcelTextLoadItem &entry) {
				return entry.column == column && entry.kind == kind;
			});
		auto key = BoundElementKey();
		key.column = column;
		key.kind = kind;
		key.visible = excel->isVisible();
		// The canvas's load keeps or takes out, another sheet or not;
		// only a preview hides.
		const auto action = BoundPlanActionFor(
			key,
			entry != entries.end(),
			*selected,
			BoundLoadMode::Import,
			false,
			false);
		if (action != BoundPlanAction::Keep) {
			takeOut(excel);
		} else {
			excel->show();
			excel->setMatchExcel(true);
			const auto twin = excel->getIsMirrorSelected()
				? nullptr
				: dynamic_cast<Item::Excel*>(excel->mirrorPartner());
			const auto withTwin = [&](Fn<void(Item::Excel*)> change) {
				change(excel);
				if (twin && twin->scene()) {
					change(twin);
				}
			};
			// Texts and formats are set on a difference alone: a reload of the same cells leaves
			// `changed` false and triggers no layout.
			if (excel->text() != entry->text) {
				withTwin([&](Item::Excel *one) {
					one->setText(entry->text);
					if (const auto text = dynamic_cast<Item::Text*>(one)) {
						text->refreshSize();
					}
					one->update();
				});
				changed = true;
			}
			if (excel->codeFormat() != entry->codeFormat) {
				const auto format = entry->codeFormat;
				withTwin([&](Item::Excel *one) { one->setCodeFormat(format); });
				changed = true;
			}
			// An entry serves one element. If two elements share a column and kind but the plan
			// has a single entry, the second finds no match.
			entries.erase(entry);
		}
	}
	_excelLoadItems = entries;
	_excelLoadIndex = 0;
	_excelNeedsFinalLayout = !entries.isEmpty() || changed;
	QTimer::singleShot(0, this, [=] {
		processExcelTextItemLoad(generation);
	});
}

// Handles one entry, then queues itself, which lets other events run in between. With 40 entries,
// layouts follow the 16th, 32nd and 40th, and the 41st call finds the index at the end and
// finishes.
void Scene::processExcelTextItemLoad(int generation) {
	if (generation != _excelLoadGeneration) {
		return;
	}
	const auto count = int(_excelLoadItems.size());
	if (_excelLoadIndex >= count) {
		finishExcelTextItemLoad();
		return;
	}
	// The index advances before creation, so an entry for which addExcel gives null is passed
	// over, not retried.
	const auto entry = _excelLoadItems[_excelLoadIndex++];
	if (const auto excel = addExcel(
			entry.text,
			QPointF(),
			entry.kind,
			false,
			false)) {
		// Applies when the canvas had bound elements as the load began, and then just to a text
		// that opens a batch.
		if (_excelHadItems
			&& _excelLoadBatch.isEmpty()
			&& entry.kind == Core::GraphicsType::Text) {
			if (const auto text = dynamic_cast<Item::Text*>(excel)) {
				text->setPixelSize(NewBoundTextPixelSize(
					sceneRect(),
					std::nullopt,
					entry.text,
					true));
			}
		}
		excel->setExcelColumn(entry.column);
		excel->setCodeFormat(entry.codeFormat);
		// Kept hidden until its batch is laid out, otherwise it would show for a moment at the
		// origin.
		excel->hide();
		addExcelTextItem(excel);
		_excelLoadBatch.push_back(excel);
		if (_excelRecordUndo) {
			_excelLoadCreated.push_back(excel);
		}
	}
	const auto last = (_excelLoadIndex == count);
	if (last || (_excelLoadIndex % kLayoutBatch) == 0) {
		if (_excelRelayoutAll) {
			initExcelTextLayout(_excelLoadBatch, true, false);
		} else {
			initExcelTextLayout(_excelLoadBatch, false, _excelKeepOrder);
		}
		for (const auto item : _excelLoadBatch) {
			item->show();
		}
		_excelLoadBatch.clear();
		// The last batch has just been laid out, so finishing need not do it again. The final
		// layout is left for loads that create nothing but changed or took out old elements.
		if (last) {
			_excelNeedsFinalLayout = false;
		}
	}
	QTimer::singleShot(0, this, [=] {
		processExcelTextItemLoad(generation);
	});
}

// The order matters: the layout reads the relayout flags before they are cleared, and the undo
// command takes the saved state before it is reset.
void Scene::finishExcelTextItemLoad() {
	_excelLoadItems.clear();
	_excelLoadBatch.clear();
	_excelLoadIndex = 0;
	if (_excelNeedsFinalLayout) {
		initExcelTextLayout({}, _excelRelayoutAll, _excelKeepOrder);
		_excelNeedsFinalLayout = false;
	}
	applyPendingExcelPreviewLayout();
	_excelRelayoutAll = _excelKeepOrder = false;
	_excelHadItems = false;
	if (_excelRecordUndo && _view && !_excelLoadCreated.isEmpty()) {
		auto added = QList<Item::Command::HeldItem>();
		for (const auto item : _excelLoadCreated) {
			added.push_back({ item, false });
		}
		// QUndoStack::push() calls redo() at once, so the command's first redo meets elements that
		// are already in the scene.
		_view->undoStack()->push(new Item::Command::ImportExcel(
			this,
			{},
			added,
			_excelUndoPath,
			_excelUndoSelected,
			_excelUndoRowIndex,
			_excelDocument ? _excelDocument->path : QString(),
			_excelSelected ? _excelSelected->copy() : nullptr,
			_excelUndoSelection,
			_undoCallback));
		clearSelection();
		_excelLoadCreated.front()->setSelected(true);
	}
	_excelLoadCreated.clear();
	_excelUndoRowIndex = -1;
	_excelRecordUndo = false;
	_excelUndoPath = QString();
	_excelUndoSelected = nullptr;
	_excelUndoSelection.clear();
	if (_view) {
		_view->updateContinuousLabelWidth(false);
	}
	announceExcelSelection();
	// Called last, when the load fields are already reset, so the callback may start the next
	// load.
	if (const auto done = std::exchange(_excelLoadDone, nullptr)) {
		done();
	}
}

// Drops the items from the saved selection and the load lists first, so that neither the undo
// command nor a later batch gets a pointer to an element that is gone. Without a view they are
// deleted here.
void Scene::retireExcelItems(const QList<Item::Base*> &items) {
	for (const auto item : items) {
		_excelUndoSelection.removeAll(item);
		if (const auto excel = dynamic_cast<Item::Excel*>(item)) {
			_excelLoadBatch.removeAll(excel);
			_excelLoadCreated.removeAll(excel);
		}
		if (_view) {
			// Commands on the view's stack may still point at them.
			_excelRetiredItems.push_back(item);
		} else {
			delete item;
		}
	}
}

} // namespace Graphics
