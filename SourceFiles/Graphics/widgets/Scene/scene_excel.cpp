/*
 * Binds the canvas to a workbook, shows one of its rows, and takes the binding away again. An
 * import passes the file checks, opens the data dialog, and only its confirm action changes the
 * scene, by handing the document and the chosen selection to the binding methods.
 * `_excelDocument`, `_excelSelected`, `_excelItems` and `_excelRowIndex` together describe the
 * binding, so `removeExcel` resets all four. `previewExcelText` relies on them to fill the bound
 * elements and serial numbers for a row, and changes nothing unless both document and selection
 * are there.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "Workspace/prompts.h"
#include "ui/text/text_util.h"
#include "ui/widgets/popup_host.h"
#include "lang/lang_keys.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QUndoStack>

#include <algorithm>
#include <map>

namespace Graphics {
namespace {

// A workbook of 5 MiB or more is refused.
constexpr auto kMaxWorkbookSize = qint64(5 * 1024 * 1024 - 1);

// Without a prompts host or a main window the notice is dropped silently.
void ShowNotice(const QString &text) {
	const auto prompts = Workspace::Prompts::Current();
	if (!prompts || !MainWindowWidget()) {
		return;
	}
	auto tip = Workspace::Prompts::Tip();
	tip.title = tr::lng_default_title(tr::now);
	tip.text = text;
	tip.okText = tr::lng_sure(tr::now);
	prompts->showTip(tip, MainWindowWidget(), nullptr, nullptr, nullptr);
}

// Matching by substring also admits type names that merely begin with the first string, such as
// those of macro-enabled sheets.
[[nodiscard]] bool IsWorkbookType(const QString &path) {
	const auto name = QMimeDatabase().mimeTypeForFile(path).name();
	return name.contains("application/vnd.ms-excel")
		|| name.contains(
			"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

// A text measures its box as it is laid out, which a text read with its
// lines, or a twin, did not do for its first new cell: it kept the box of
// the row before.
void ShowCell(Item::Excel *excel, const QString &text) {
	excel->setText(text);
	if (const auto shown = dynamic_cast<Item::Text*>(excel)) {
		shown->refreshSize();
	}
}

} // namespace

QWidget *MainWindowWidget() {
	return Ui::HostMainWindow();
}

// Checks that need no parsing, in the order the user should hear of them. A file of 5242879 bytes
// passes, one of 5242880 is too large.
WorkbookRefusal CheckWorkbookFile(const QString &path) {
	const auto info = QFileInfo(path);
	if (path.isEmpty() || !info.isFile()) {
		return WorkbookRefusal::Missing;
	} else if (!IsWorkbookType(path)) {
		return WorkbookRefusal::NotWorkbook;
	} else if (info.size() > kMaxWorkbookSize) {
		return WorkbookRefusal::TooLarge;
	}
	return WorkbookRefusal::None;
}

// Goes further than `CheckWorkbookFile`: the workbook is opened to see whether it holds any cells.
WorkbookRefusal CheckWorkbook(const QString &path) {
	if (const auto refusal = CheckWorkbookFile(path)
		; refusal != WorkbookRefusal::None) {
		return refusal;
	}
	auto document = Data::DataExcelDocument(path, false);
	// Cells found anywhere outweigh a refusal noted on the way. Otherwise excess content is
	// reported first, then a file without sheets, then damage, and what is left counts as empty.
	const auto cells = document.holdsCells();
	using Refusal = Data::ReadRefusal;
	// A file that does not open as a workbook at all is unreadable, as
	// before; one that opens says what stopped its sheets.
	return cells.found
		? WorkbookRefusal::None
		: (cells.refusal == Refusal::TooLarge)
		? WorkbookRefusal::ContentTooLarge
		: (document.sheetCount < 1)
		? WorkbookRefusal::Unreadable
		: (cells.refusal == Refusal::Damaged)
		? WorkbookRefusal::Damaged
		: WorkbookRefusal::Empty;
}

QString WorkbookRefusalText(WorkbookRefusal refusal) {
	switch (refusal) {
	case WorkbookRefusal::Missing: return tr::lng_table_data_desc3(tr::now);
	case WorkbookRefusal::NotWorkbook:
		return tr::lng_import_data_desc3(tr::now);
	case WorkbookRefusal::TooLarge: return tr::lng_import_data_desc2(tr::now);
	case WorkbookRefusal::Unreadable:
		return tr::lng_identify_result_fail(tr::now);
	case WorkbookRefusal::Damaged:
		return Data::DataExcelDocument::RefusalText(
			Data::ReadRefusal::Damaged);
	case WorkbookRefusal::ContentTooLarge:
		return Data::DataExcelDocument::RefusalText(
			Data::ReadRefusal::TooLarge);
	case WorkbookRefusal::Empty: return tr::lng_table_data_desc4(tr::now);
	case WorkbookRefusal::None: return QString();
	}
	// Reached only by a value outside the enumerators, as each of them returns above.
	return QString();
}

void ShowWorkbookRefusal(WorkbookRefusal refusal) {
	if (refusal != WorkbookRefusal::None) {
		ShowNotice(WorkbookRefusalText(refusal));
	}
}

void Scene::importExcel(
		const QString &name,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Fn<void()> cancel,
		Fn<void(
			std::shared_ptr<Data::DataExcelDocument>,
			std::shared_ptr<Data::DataExcelSelected>,
			bool)> confirm) {
	using Document = std::shared_ptr<Data::DataExcelDocument>;
	using Selected = std::shared_ptr<Data::DataExcelSelected>;
	auto file = path;
	// An empty path means the workbook already bound; with none bound it stays empty and is
	// refused below as missing.
	if (file.isEmpty() && _excelDocument) {
		file = _excelDocument->path;
	}
	if (const auto refusal = CheckWorkbookFile(file)
		; refusal != WorkbookRefusal::None) {
		ShowWorkbookRefusal(refusal);
		return;
	}
	// The caller's selection is copied, so the dialog works on an object of its own.
	const auto start = selected ? selected->copy() : _excelSelected;
	const auto relinking = _excelRelinkPending;
	// A pending relink reads the file again instead of reusing the document in memory.
	const auto reopened = relinking
		? std::make_shared<Data::DataExcelDocument>(file, false)
		: nullptr;

	const auto weak = QPointer<Scene>(this);
	// A confirm action from the caller replaces the default one entirely, including its sheet
	// checks and signals. The default holds the scene weakly, since the dialog may outlast it.
	const auto defaultConfirm = [=](bool freshDialog) {
		if (confirm) {
			return confirm;
		}
		return Workspace::Prompts::DataChosen([=](Document document, Selected selected, bool atOnce) {
			if (!weak || !document || !selected) {
				return;
			}
			// A dialog opened on the bound workbook may confirm another
			// one (its file switch hands this action on), or other rows:
			// the row navigator then starts again on the new rows.
			const auto fresh = freshDialog
				|| !_excelDocument
				|| (_excelDocument->path != document->path)
				|| (selectExcelRowCount()
					!= int(selected->selectedRows.size()));
			const auto sheet = selected->selectedSheet;
			if (sheet >= 0 && sheet < document->sheetCount) {
				const auto &data = document->sheetData(sheet);
				// A sheet that was refused stops here, before any state of the scene changes.
				// Cells that were cut only bring a notice, and the binding goes on.
				const auto refusal = Data::DataExcelDocument::RefusalText(
					data.refusal);
				if (!refusal.isEmpty()) {
					// After the dialog that confirmed has closed its layer.
					QTimer::singleShot(0, [=] { ShowNotice(refusal); });
					return;
				} else if (data.cutCells > 0) {
					QTimer::singleShot(0, [] {
						ShowNotice(Util::TextUtil::lengthCutNotice());
					});
				}
			}
			selected->realName = DataImport().readExcelRealName(
				document->path);
			// Reset before the binding below, so that it starts on the first row.
			if (fresh) {
				_excelRowIndex = 0;
			}
			if (atOnce) {
				bindExcelText(document, selected);
			} else {
				initExcelText(document, selected);
			}
			if (_view) {
				_view->updateContinuousLabelWidth(false);
			}
			// Confirming the same workbook with the same number of rows keeps the shown row, and
			// neither signal is fired.
			if (fresh) {
				_excelItemsChanged.fire(false);
				_excelRowCountChanged.fire(int(selected->selectedRows.size()));
			}
		});
	};

	auto request = Workspace::Prompts::DataRequest();
	request.relinking = relinking;
	request.parent = MainWindowWidget();
	request.cancel = cancel;
	// The workbook is the bound one: the dialog continues from the current or given selection. Any
	// other file takes the branch below and is opened anew.
	if (_excelDocument && _excelSelected && _excelDocument->path == file) {
		request.document = reopened ? reopened : _excelDocument;
		request.selected = start;
		request.confirm = defaultConfirm(false);
	} else {
		const auto document = std::make_shared<Data::DataExcelDocument>(
			file,
			false);
		if (document->sheetCount < 1) {
			ShowWorkbookRefusal(WorkbookRefusal::Unreadable);
			return;
		}
		const auto empty = !_excelDocument
			&& !_excelSelected
			&& _excelItems.isEmpty();
		// Columns chosen by the caller (the recognition export picks its
		// content column) are where the dialog starts, as on a binding.
		const auto chosenByCaller = selected
			&& !selected->selectedColumns.empty();
		request.onBound = false;
		// Relinking takes precedence; 0 is left for a scene with no binding and no columns from
		// the caller.
		request.importMode = relinking
			? 3
			: (empty && !chosenByCaller)
			? 0
			: 2;
		request.document = document;
		// A selection the caller hands over is kept even for an unbound
		// scene (the recognition export chooses its content column).
		auto chosen = ((empty && !selected) || !start)
			? std::make_shared<Data::DataExcelSelected>()
			: start->copy();
		// What was gathered for the former workbook's columns does not carry over to another file.
		// A relink keeps it.
		if (!empty && start && !relinking) {
			chosen->sessionNewColumns.clear();
			chosen->sessionReaddedItems.clear();
			chosen->visibleColumns.clear();
		}
		chosen->realName = name;
		request.selected = chosen;
		request.path = file;
		request.confirm = defaultConfirm(true);
	}
	// Without a prompts host the request is dropped and the scene stays as it was.
	if (const auto prompts = Workspace::Prompts::Current()) {
		prompts->chooseData(std::move(request));
	}
}

// Bound elements stay on the canvas with the text they show and merely lose their link, unlike in
// `clearExcelPreviewItems`, which removes them.
void Scene::removeExcel() {
	_excelRelinkPending = false;
	cancelExcelTextItemLoad();
	// Both this and the selection are read before the loop and the resets below, which would
	// change the answer.
	const auto wasBound = _excelDocument
		|| _excelSelected
		|| !_excelItems.isEmpty();
	const auto selected = selectedItems();
	auto unbound = false;
	for (const auto item : items()) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (!excel || !excel->isMatchExcel()) {
			continue;
		}
		excel->setMatchExcel(false);
		const auto text = dynamic_cast<Item::Text*>(excel);
		// A text of fixed width keeps its box; any other is measured again now that it is unbound.
		if (text && !text->isFixedWidth()) {
			text->refreshSize();
		}
		excel->update();
		unbound = true;
	}
	_excelItems.clear();
	_excelDocument = nullptr;
	_excelSelected = nullptr;
	// A binding kept from the read document (its workbook was missing)
	// goes too: a save would write it back.
	if (_storedDocument.is_object()) {
		auto kept = json11::Json::object();
		for (const auto &[key, value] : _storedDocument.object_items()) {
			// `rfind` from position 0 can match only at the start, so a key beginning with "excel"
			// is left out and one that merely contains it later is kept.
			if (key.rfind("excel", 0) != 0) {
				kept.emplace(key, value);
			}
		}
		_storedDocument = std::move(kept);
	}
	_excelRowIndex = 0;
	_excelPreviewRowMarker = -1;
	_excelItemsChanged.fire(false);
	_excelRowCountChanged.fire(0);
	_excelColumnCountChanged.fire(0);
	_excelRowIndexChanged.fire(0);
	if (!selected.isEmpty()) {
		clearSelection();
		for (const auto item : selected) {
			if (item->scene() == this) {
				item->setSelected(true);
			}
		}
		updateSelectionBound();
		update();
	}
	// Clearing the stack keeps undo from going back past the unbinding. A label that had nothing
	// bound keeps its history and its saved state.
	if ((wasBound || unbound) && _view) {
		_view->setSaved(false);
		_view->updateContinuousLabelWidth(false);
		_view->undoStack()->clear();
	}
}

// Removes the bound elements but leaves `_excelDocument` and `_excelSelected` in place. `items()`
// returns a list of its own, so taking elements out during the loop does not disturb it.
void Scene::clearExcelPreviewItems() {
	cancelExcelTextItemLoad();
	for (const auto item : items()) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (!excel || !excel->isMatchExcel()) {
			continue;
		}
		_excelItems.removeAll(item);
		_excelItemsChanged.fire(!_excelItems.isEmpty());
		// `removeItem` hands ownership back to the caller, which is why the element goes straight
		// on to `retireExcelItems`.
		removeItem(item);
		retireExcelItems({ excel });
	}
	_excelItems.clear();
	_excelPreviewRowMarker = -1;
}

void Scene::previewExcelText(int row) {
	if (!_excelSelected
		|| !_excelDocument
		|| row < 0
		|| row >= int(_excelSelected->selectedRows.size())) {
		return;
	}
	_excelRowIndex = row;
	// Several elements may show the same column, so each column maps to a list.
	auto byColumn = std::map<int, QList<Item::Excel*>>();
	for (const auto item : _excelItems) {
		if (const auto excel = dynamic_cast<Item::Excel*>(item)) {
			byColumn[excel->excelColumn()].push_back(excel);
		}
	}
	auto selected = QList<Item::Excel*>();
	for (const auto column : _excelSelected->selectedColumns) {
		const auto i = byColumn.find(column);
		if (i == byColumn.end()) {
			continue;
		}
		for (const auto excel : i->second) {
			const auto text = safeExcelDisplayText(
				_excelDocument,
				_excelSelected,
				row,
				column,
				Core::GraphicsType(excel->ID()));
			// A cell with no text to give leaves the element as it is, and an unchanged text is
			// not laid out again.
			if (text && *text != excel->text()) {
				ShowCell(excel, *text);
				// The twin takes its text from the element it mirrors; asking for the partner only
				// from the source side keeps a twin from writing back.
				const auto twin = excel->getIsMirrorSelected()
					? nullptr
					: dynamic_cast<Item::Excel*>(excel->mirrorPartner());
				if (twin && twin->scene()) {
					ShowCell(twin, *text);
				}
				// New content may change the size, so an aligned element has to be placed again.
				if (excel->horizontalAlign() || excel->verticalAlign()) {
					excel->moveAlign();
				}
			}
			if (!excel->getIsMirrorSelected() && excel->isSelected()) {
				selected.push_back(excel);
			}
		}
	}
	// Serial numbers follow the row without needing a column, so the whole scene is searched and
	// not just `_excelItems`. Those already at this row are skipped.
	for (const auto item : items()) {
		const auto excel = dynamic_cast<Item::Excel*>(item);
		if (!excel
			|| !excel->isMatchSerialNumber()
			|| excel->serialIndex() == row) {
			continue;
		}
		excel->setSerialIndex(row);
		excel->updateSerialNumberText();
		if (excel->horizontalAlign() || excel->verticalAlign()) {
			excel->moveAlign();
		}
	}
	// The new text is announced only when exactly one bound element, twins aside, is selected.
	if (selected.size() == 1 && selected.front()->isSelected()) {
		_excelSelectedTextChanged.fire(selected.front()->text());
	}
}

int Scene::selectExcelRowCount() const {
	return _excelSelected ? int(_excelSelected->selectedRows.size()) : 0;
}

// Takes the element out of the bound list and updates its column's bookkeeping; its own match flag
// is not touched here.
void Scene::unbindExcelItem(QGraphicsItem *item) {
	const auto excel = dynamic_cast<Item::Excel*>(item);
	if (!excel) {
		return;
	}
	_excelItems.removeAll(item);
	_excelItemsChanged.fire(!_excelItems.isEmpty());
	removeExcelItemColSelTypes(excel->excelColumn());
}

} // namespace Graphics
