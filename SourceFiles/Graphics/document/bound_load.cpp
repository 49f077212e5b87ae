/*
 * Turns the chosen workbook columns into label elements for one data row and keeps a preview label
 * in step with them. A BoundPlan is built from rows in memory or on a worker;
 * BoundPreview::startLoad() matches it against the elements already there, and loadStep() makes
 * the missing ones in batches and lays them out. The free functions only decide, on keys and
 * indices, while BoundPreview applies the decisions to its document. Its _layers runs parallel to
 * _document.layers, so both must grow and shrink together, and a layer index held across a removal
 * goes stale.
 */
#include "Graphics/document/bound_load.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "lang/lang_keys.h"
#include "ui/text/text_util.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

namespace Graphics {
namespace {

// Layout passes run after every this many made elements.
constexpr auto kLayoutBatch = 16;

// The kinds whose content is the bare cell value: BuildBoundPlan() puts no column title in front
// of it.
[[nodiscard]] bool IsCodeKind(Core::GraphicsType kind) {
	return kind == Core::GraphicsType::QrCode
		|| kind == Core::GraphicsType::BarCode
		|| kind == Core::GraphicsType::Rfid;
}

[[nodiscard]] bool Contains(const std::vector<std::size_t> &list, std::size_t value) {
	return std::find(list.begin(), list.end(), value) != list.end();
}

// Gives a reference, not a copy, so the record must outlive its use.
[[nodiscard]] const json11::Json &Value(
		const json11::Json &record,
		const std::string &key) {
	return Item::ElementValue(record.object_items(), key);
}

[[nodiscard]] Core::GraphicsType KindOf(const json11::Json &record) {
	return Core::GraphicsType(WholeNumber(Value(record, "type"), -1));
}

[[nodiscard]] int ColumnOf(const json11::Json &record) {
	return WholeNumber(Value(record, "excelTextColumn"), -1);
}

[[nodiscard]] bool IsTwinHalf(const json11::Json &record) {
	return Value(record, "isMirrorSelected").bool_value();
}

// Whether a text element of `record` shows `text` already: a cheap look
// before reading its item.
[[nodiscard]] bool ShowsText(
		const json11::Json &record,
		Core::GraphicsType kind,
		const QString &text,
		int format) {
	// A false answer only means that the item has to be read: codes and elements with a code
	// format end up there even when nothing differs.
	return (kind == Core::GraphicsType::Text)
		&& (format == 0)
		&& (Value(record, "data").string_value() == text.toStdString());
}

// ColumnOf() falls back to -1, so a record flagged as bound but without a usable column does not
// count as bound.
[[nodiscard]] bool IsBound(const json11::Json &record) {
	return record.is_object()
		&& Value(record, "isMatchExcel").bool_value()
		&& ColumnOf(record) >= 0;
}

} // namespace

BoundPlan BuildBoundPlan(
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected,
		int rowIndex,
		bool continuousLabel,
		Core::Settings::Language language) {
	if (path.isEmpty() || !selected) {
		return BoundPlan();
	}
	// The workbook is opened here as a local object, so this call shares no document with the
	// thread that started it. The sheet index can only be checked after that, against the file as
	// it now stands.
	auto document = Data::DataExcelDocument(path, false, language);
	const auto index = selected->selectedSheet;
	if (index < 0 || index >= document.sheetCount) {
		return BoundPlan();
	}
	return BuildBoundPlan(
		document.sheetData(index),
		*selected,
		rowIndex,
		continuousLabel);
}

// `selected` must not be null here: it is read at once to find the sheet, unlike in the overload
// that takes a path.
QFuture<BoundPlan> BoundPlanFuture(
		Data::DataExcelDocument &document,
		const std::shared_ptr<Data::DataExcelSelected> &selected,
		int rowIndex,
		bool continuousLabel) {
	const auto sheet = selected->selectedSheet;
	if (document.sheetLoaded(sheet)) {
		auto plan = BuildBoundPlan(
			document.sheetData(sheet),
			*selected,
			rowIndex,
			continuousLabel);
		// The plan is finished by now and the task merely hands it back, so the caller gets a
		// future to wait on in both cases.
		return QtConcurrent::run([plan = std::move(plan)] {
			return plan;
		});
	}
	// The arguments are evaluated on the calling thread before the worker starts: the path, a
	// copy() of the selection and the current language. The worker thus needs neither `document`
	// nor the caller's selection. qOverload picks the version that takes a path, as the name alone
	// is ambiguous.
	return QtConcurrent::run(
		qOverload<
			const QString&,
			std::shared_ptr<Data::DataExcelSelected>,
			int,
			bool,
			Core::Settings::Language>(&BuildBoundPlan),
		document.path,
		selected->copy(),
		rowIndex,
		continuousLabel,
		Data::DataExcelDocument::CurrentLanguage());
}

QFutureWatcher<BoundPlan> *WhenBoundPlanReady(
		QFuture<BoundPlan> future,
		QObject *context,
		std::function<void(BoundPlan)> done) {
	const auto watcher = new QFutureWatcher<BoundPlan>(context);
	// Connected before setFuture(), so that a future which is already finished is still reported.
	// With `context` as the receiver, the handler goes away together with it.
	QObject::connect(
		watcher,
		&QFutureWatcherBase::finished,
		context,
		[=, done = std::move(done)] {
			// A future that was cancelled has no result, and asking for one would be invalid; the
			// default plan, which is not ready, stands in and startLoad() ignores it.
			auto plan = watcher->future().resultCount()
				? watcher->future().result()
				: BoundPlan();
			// The deletion waits for the event loop, so the watcher still exists while `done`
			// runs.
			watcher->deleteLater();
			done(std::move(plan));
		});
	watcher->setFuture(std::move(future));
	return watcher;
}

BoundPlan BuildBoundPlan(
		const Data::DataSheet &sheet,
		const Data::DataExcelSelected &selected,
		int rowIndex,
		bool continuousLabel) {
	auto result = BoundPlan();
	const auto &rows = selected.selectedRows;
	if (sheet.rows.empty() || rows.empty()) {
		return result;
	}
	// `rowIndex` counts selected rows, not sheet rows. With selected rows 2, 5 and 9, index 1
	// gives sheet row 5, and index 7 is clamped to 2 and gives sheet row 9.
	const auto position = std::clamp(rowIndex, 0, int(rows.size()) - 1);
	const auto sheetRow = *std::next(rows.begin(), position);
	if (sheetRow < 0 || sheetRow >= int(sheet.rows.size())) {
		return result;
	}
	const auto &cells = sheet.rows[sheetRow];
	const auto &titles = sheet.rows.front();
	// Ready even if no entry follows: an empty plan that is ready still makes startLoad() hide or
	// take out what no longer belongs, while one that is not ready changes nothing.
	result.ready = true;
	const auto &types = selected.sheetColTypes;

	// One entry per column and kind. The two passes below overlap, and the first to name a pair
	// fixes both its place and its code format.
	auto seen = std::set<std::pair<int, int>>();
	const auto add = [&](int column, Core::GraphicsType kind, int format) {
		if (column < 0 || column >= int(cells.size())) {
			return;
		} else if (!seen.emplace(column, int(kind)).second) {
			return;
		} else if (kind == Core::GraphicsType::Rfid && continuousLabel) {
			return;
		}
		auto text = cells[column];
		// Text under a header row reads "title:cell", cut to length only after joining, so the
		// title counts towards the limit. A column without a title cell then gives no entry at
		// all.
		if (selected.firstRowAsHeader && !IsCodeKind(kind)) {
			if (column >= int(titles.size())) {
				return;
			}
			text = Util::TextUtil::cutToLength(
				QString("%1:%2").arg(titles[column], text));
		}
		result.items.push_back({ column, kind, format, text });
	};
	// The order in which kinds were checked comes first. A pair counts only if the column's types
	// still contain that kind, and the first map that has it supplies the format.
	for (const auto &order : selected.itemSelectedOrder) {
		if (order.column < 0 || order.column >= types.size()) {
			continue;
		}
		for (const auto &map : types[order.column]) {
			if (map.contains(order.type)) {
				add(order.column, order.type, map.value(order.type));
				break;
			}
		}
	}
	// Adds the kinds that the checked order did not name, column by column; `add` drops those
	// already taken.
	for (const auto column : selected.selectedColumns) {
		if (column < 0
			|| column >= int(cells.size())
			|| column >= types.size()) {
			continue;
		}
		for (const auto &map : types[column]) {
			for (auto i = map.begin(); i != map.end(); ++i) {
				add(column, i.key(), i.value());
			}
		}
	}
	return result;
}

// Settles first the cases where the mode, the workbook or a dropped column decides, then those
// where only the set or order of columns matters. For an import from the same path, old columns
// {1, 2} and new {2, 1} drop nothing; with no newly chosen column, keepOrder stays false and
// relayoutAll becomes true. New columns {1} drop column 2, so keepOrder is true and nothing is
// laid out again.
BoundLoadLayout BoundLoadLayoutFor(
		BoundLoadMode mode,
		bool captured,
		const Data::DataExcelSelected *oldSelected,
		const QString *oldPath,
		const Data::DataExcelSelected &selected,
		const QString &path) {
	using Mode = BoundLoadMode;
	const auto hasSelection = (oldSelected != nullptr);
	const auto &newColumns = selected.selectedColumns;
	const auto oldColumns = hasSelection
		? oldSelected->selectedColumns
		: std::vector<int>();
	// A label without an earlier workbook has no path to differ from, so its first workbook does
	// not count as a change.
	const auto pathChanged = oldPath && (*oldPath != path);
	const auto columnDropped = std::any_of(
		oldColumns.begin(),
		oldColumns.end(),
		[&](int column) {
			return std::find(newColumns.begin(), newColumns.end(), column)
				== newColumns.end();
		});
	const auto newlyChosen = !selected.sessionNewColumns.empty();
	const auto columnsDiffer = (oldColumns != newColumns);
	// Empty when no case decides: a new preview that shows no canvas elements, or an import, from
	// an unchanged path, over an existing selection of which every column is still chosen.
	const auto finalKeep = [&]() -> std::optional<bool> {
		if (mode != Mode::Import) {
			const auto keep = (mode == Mode::PreviewEdit) || captured;
			if (pathChanged || keep) {
				return keep;
			}
		} else if (pathChanged) {
			return false;
		}
		if (columnDropped || !hasSelection) {
			return hasSelection;
		}
		return std::nullopt;
	}();
	auto result = BoundLoadLayout();
	if (finalKeep) {
		result.keepOrder = *finalKeep;
		const auto t = (mode != Mode::Import) || *finalKeep;
		// Previews never ask for a full layout here. An import does on a label without a
		// selection; after a change of path it does so only if the columns differ, their order
		// included.
		result.relayoutAll = (!hasSelection || t) ? !t : columnsDiffer;
	} else if (newlyChosen) {
		result.keepOrder = true;
	} else {
		result.relayoutAll = (mode == Mode::Import) && columnsDiffer;
	}
	return result;
}

BoundPlanAction BoundPlanActionFor(
		const BoundElementKey &element,
		bool inPlan,
		const Data::DataExcelSelected &selected,
		BoundLoadMode mode,
		bool captured,
		bool sheetChanged) {
	const auto &dropped = selected.sessionReaddedItems;
	const auto wasDropped = std::any_of(
		dropped.begin(),
		dropped.end(),
		[&](const Data::DataExcelSelected::ItemSelectedOrder &pair) {
			return pair.column == element.column
				&& pair.type == element.kind;
		});
	// Tested before `inPlan` on purpose: the old element goes although the plan names its pair.
	// startLoad() leaves the entry in place in that case, so loadStep() makes a fresh element from
	// it.
	if (wasDropped
		&& element.source
		&& mode == BoundLoadMode::PreviewEdit
		&& captured) {
		return BoundPlanAction::TakeOut;
	} else if (inPlan) {
		return BoundPlanAction::Keep;
	} else if (mode != BoundLoadMode::Import && (captured || sheetChanged)) {
		return BoundPlanAction::Hide;
	}
	return BoundPlanAction::TakeOut;
}

std::vector<std::size_t> OrderBoundElements(
		const std::vector<BoundElementKey> &elements,
		const Data::DataExcelSelected *selected,
		bool madeOrder,
		bool visibleOnly) {
	auto candidates = std::vector<std::size_t>();
	for (auto i = std::size_t(); i != elements.size(); ++i) {
		if (!visibleOnly || elements[i].visible) {
			candidates.push_back(i);
		}
	}
	if (candidates.empty()) {
		return candidates;
	}
	auto result = std::vector<std::size_t>();
	const auto appendRest = [&] {
		for (const auto index : candidates) {
			if (!Contains(result, index)) {
				result.push_back(index);
			}
		}
	};
	// Each listed pair takes the first matching element not yet placed, so a pair listed twice can
	// place two elements. If no pair matches, the list is ignored and the rules below decide.
	if (selected && !selected->itemSelectedOrder.empty()) {
		for (const auto &order : selected->itemSelectedOrder) {
			const auto i = std::find_if(
				candidates.begin(),
				candidates.end(),
				[&](std::size_t index) {
					return elements[index].column == order.column
						&& elements[index].kind == order.type
						&& !Contains(result, index);
				});
			if (i != candidates.end()) {
				result.push_back(*i);
			}
		}
		if (!result.empty()) {
			appendRest();
			return result;
		}
	}
	// The candidates already stand in layer order, which is the order they were made in.
	if (madeOrder) {
		return candidates;
	}
	if (selected) {
		const auto &types = selected->sheetColTypes;
		for (const auto column : selected->selectedColumns) {
			auto group = std::vector<std::size_t>();
			for (const auto index : candidates) {
				if (elements[index].column == column
					&& !Contains(result, index)) {
					group.push_back(index);
				}
			}
			if (column >= 0 && column < types.size()) {
				for (const auto &map : types[column]) {
					if (map.isEmpty()) {
						continue;
					}
					// Only the first key of each map is moved forward. If a column's maps start
					// with QrCode and then Text, and its elements stand as Text, QrCode, Text, the
					// result is QrCode, the first Text, then the other Text.
					const auto kind = map.firstKey();
					const auto i = std::find_if(
						group.begin(),
						group.end(),
						[&](std::size_t index) {
							return elements[index].kind == kind;
						});
					if (i != group.end()) {
						result.push_back(*i);
						group.erase(i);
					}
				}
			}
			result.insert(result.end(), group.begin(), group.end());
		}
	}
	appendRest();
	return result;
}

BoundLayoutSet BoundLayoutSetFor(
		const std::vector<BoundElementKey> &elements,
		const std::vector<std::size_t> &ordered,
		const std::vector<std::size_t> &batch,
		bool allInOrder,
		bool keepOrder,
		bool captured) {
	auto result = BoundLayoutSet();
	result.working = allInOrder ? ordered : batch;
	// keepOrder overrides allInOrder, but only when something was just made; with an empty batch
	// the choice made above stands.
	if (keepOrder && !batch.empty()) {
		result.working.clear();
		if (captured) {
			// The batch is appended by itself because it is still hidden during the pass, and
			// `ordered` leaves hidden elements out when `captured` is set. The canvas label's own
			// elements are not moved.
			for (auto i = std::size_t(); i != elements.size(); ++i) {
				if (elements[i].visible
					&& !elements[i].source
					&& !Contains(batch, i)) {
					result.working.push_back(i);
				}
			}
			result.working.insert(
				result.working.end(),
				batch.begin(),
				batch.end());
		} else {
			for (const auto index : ordered) {
				if (Contains(batch, index)) {
					result.working.push_back(index);
				}
			}
		}
	}
	// Searches from the end for the nearest element that stays put. With order 0, 1, 2, 3, a
	// working set of {3} and an RFID tag at 2, the anchor is 1. There is none if every shown
	// element is in the set.
	for (auto i = ordered.rbegin(); i != ordered.rend(); ++i) {
		const auto &element = elements[*i];
		if (element.visible
			&& element.kind != Core::GraphicsType::Rfid
			&& !Contains(result.working, *i)) {
			result.anchor = *i;
			break;
		}
	}
	return result;
}

int NewBoundTextPixelSize(
		const QRectF &area,
		std::optional<int> lastBoundText,
		const QString &text,
		bool firstBesideBound) {
	// Wins over the size of the last bound text, which would otherwise apply, since bound elements
	// are already present.
	if (firstBesideBound) {
		return InitialTextPixelSize(area, text);
	} else if (lastBoundText) {
		return *lastBoundText;
	}
	return InitialTextPixelSize(area, tr::lng_draw_default_text(tr::now));
}

// _layers is sized from _document, not from the moved-out `source`; this relies on _document being
// declared first. _canvasBound is set once here and keeps describing the canvas label, whatever
// later loads add or remove.
BoundPreview::BoundPreview(LabelDocument source, bool turnsNew)
: _document(std::move(source))
, _layers(_document.layers.size())
, _turnsNew(turnsNew) {
	// The binding is the dialog's to give.
	_document.workbook = nullptr;
	_document.selected = nullptr;
	_document.stored = json11::Json();
	_canvasBound = hasBound();
}

// Rebuilt from the records on each call. `layers` and `keys` match by position, and hidden
// elements are included with `visible` false, so callers filter for themselves.
BoundPreview::Bound BoundPreview::bound() const {
	auto result = Bound();
	for (auto i = std::size_t(); i != _document.layers.size(); ++i) {
		const auto &record = _document.layers[i];
		if (IsBound(record) && !IsTwinHalf(record)) {
			result.layers.push_back(i);
			result.keys.push_back({
				ColumnOf(record),
				KindOf(record),
				!_layers[i].hidden,
				_layers[i].source,
			});
		}
	}
	return result;
}

// Looks only from the main element to its half: asked about a half, or an element without a
// mirrorId, it gives nothing.
std::optional<std::size_t> BoundPreview::twinOf(std::size_t layer) const {
	const auto &id = Value(_document.layers[layer], "mirrorId");
	if (id.is_null() || IsTwinHalf(_document.layers[layer])) {
		return std::nullopt;
	}
	for (auto i = std::size_t(); i != _document.layers.size(); ++i) {
		const auto &record = _document.layers[i];
		if (i != layer
			&& record.is_object()
			&& IsTwinHalf(record)
			&& Value(record, "mirrorId") == id) {
			return i;
		}
	}
	return std::nullopt;
}

void BoundPreview::takeOut(std::size_t layer) {
	auto gone = std::vector<std::size_t>{ layer };
	if (const auto twin = twinOf(layer)) {
		gone.push_back(*twin);
	}
	// The higher index goes first, so erasing it does not shift the other: with the element at 2
	// and its twin at 5, 5 is erased, then 2.
	std::sort(gone.rbegin(), gone.rend());
	for (const auto index : gone) {
		_document.layers.erase(_document.layers.begin() + index);
		_layers.erase(_layers.begin() + index);
	}
}

// `change` may run twice, once for each half, so it must not depend on being called once. A record
// is replaced only when its item could be read and `change` reported a difference; otherwise it
// stays exactly as stored.
bool BoundPreview::editElement(
		std::size_t layer,
		const std::function<bool(Item::Excel*)> &change) {
	auto layers = std::vector<std::size_t>{ layer };
	if (const auto twin = twinOf(layer)) {
		layers.push_back(*twin);
	}
	auto result = false;
	for (const auto index : layers) {
		auto &record = _document.layers[index];
		auto changed = false;
		auto edited = LabelRenderer::edited(
			_document,
			record,
			[&](Item::Base &item) {
				if (const auto excel = dynamic_cast<Item::Excel*>(&item)) {
					changed = change(excel);
				}
			});
		if (edited && changed) {
			record = std::move(*edited);
			result = true;
		}
	}
	return result;
}

// Goes backwards through the bound texts, hidden ones included, and passes over one whose item
// cannot be read. The edited record is thrown away, as only the font size is wanted.
std::optional<int> BoundPreview::lastBoundTextSize() const {
	const auto all = bound();
	for (auto i = all.layers.size(); i != 0; --i) {
		if (all.keys[i - 1].kind != Core::GraphicsType::Text) {
			continue;
		}
		auto result = std::optional<int>();
		const auto read = LabelRenderer::edited(
			_document,
			_document.layers[all.layers[i - 1]],
			[&](Item::Base &item) {
				if (const auto text = dynamic_cast<Item::Text*>(&item)) {
					result = text->fontModel().pixelSize();
				}
			});
		if (read && result) {
			return result;
		}
	}
	return std::nullopt;
}

void BoundPreview::showSource(
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	setBinding(std::move(workbook), std::move(selected));
	// Marks the elements only once until clearBound(); a later call just replaces the binding.
	// Elements made by loads after that are therefore not taken for the canvas label's own.
	if (!_captured && hasBound()) {
		for (const auto layer : bound().layers) {
			_layers[layer].source = true;
		}
		_captured = true;
	}
}

void BoundPreview::setBinding(
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	_workbook = std::move(workbook);
	_selected = selected ? selected->copy() : nullptr;
}

bool BoundPreview::hasBound() const {
	return !bound().layers.empty();
}

void BoundPreview::hideBound() {
	for (const auto layer : bound().layers) {
		_layers[layer].hidden = true;
	}
}

void BoundPreview::clearBound() {
	// A load under way holds layer indices in its batch, which the removals below would make
	// stale, so it is dropped first.
	_load = Load();
	// Tests every record rather than using bound(), so halves that carry the binding go as well.
	// Walking from the end keeps the indices still to be visited valid.
	for (auto i = _document.layers.size(); i != 0; --i) {
		if (IsBound(_document.layers[i - 1])) {
			_document.layers.erase(_document.layers.begin() + (i - 1));
			_layers.erase(_layers.begin() + (i - 1));
		}
	}
	_captured = false;
}

void BoundPreview::removeHidden() {
	_load = Load();
	const auto all = bound();
	for (auto i = all.layers.size(); i != 0; --i) {
		if (!all.keys[i - 1].visible) {
			takeOut(all.layers[i - 1]);
		}
	}
}

void BoundPreview::setLabel(const Core::Label &label, bool adaptiveLength) {
	_document.label = label;
	_document.adaptiveLength = adaptiveLength;
}

void BoundPreview::setSelected(
		std::shared_ptr<Data::DataExcelSelected> selected) {
	_selected = std::move(selected);
}

// Translates between two numberings: the batch holds layer indices, while the ordering functions
// work on positions in bound(). Each batch layer must be a bound element and no twin half, or
// `index` gives a position past the last key.
void BoundPreview::layOut(
		const std::vector<std::size_t> &batch,
		bool allInOrder,
		bool keepOrder,
		BoundLoadMode mode,
		bool relayoutAll) {
	if (!_selected
		|| _selected->selectedRows.empty()
		|| _selected->selectedColumns.empty()) {
		return;
	}
	const auto all = bound();
	const auto index = [&](std::size_t layer) {
		return std::size_t(std::find(
			all.layers.begin(),
			all.layers.end(),
			layer) - all.layers.begin());
	};
	auto keys = std::vector<std::size_t>();
	for (const auto layer : batch) {
		keys.push_back(index(layer));
	}
	const auto ordered = OrderBoundElements(
		all.keys,
		_selected.get(),
		(mode == BoundLoadMode::PreviewNew) || relayoutAll,
		_captured);
	const auto set = BoundLayoutSetFor(
		all.keys,
		ordered,
		keys,
		allInOrder,
		keepOrder,
		_captured);
	auto placed = std::vector<std::size_t>();
	for (const auto key : set.working) {
		placed.push_back(all.layers[key]);
	}
	LayOutBoundElements(
		_document,
		placed,
		set.anchor
			? std::make_optional(all.layers[*set.anchor])
			: std::nullopt,
		_selected->verticalArrangement != 0);
}

void BoundPreview::load(
		const BoundPlan &plan,
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected,
		BoundLoadMode mode) {
	startLoad(plan, std::move(workbook), std::move(selected), mode);
	while (loadStep()) {
	}
}

void BoundPreview::startLoad(
		const BoundPlan &plan,
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected,
		BoundLoadMode mode) {
	// Reset before the checks, so even a load that is refused ends the one before it.
	_load = Load();
	if (!selected || !workbook || !plan.ready) {
		return;
	}
	const auto oldPath = _workbook ? _workbook->path : QString();
	// Compares against the previous binding, so this and `sheetChanged` must be worked out before
	// _workbook and _selected are replaced below.
	_load.layout = BoundLoadLayoutFor(
		mode,
		_captured,
		_selected.get(),
		_workbook ? &oldPath : nullptr,
		*selected,
		workbook->path);
	_load.mode = mode;
	++_loads;
	const auto sheetChanged = _selected
		&& (_selected->selectedSheet != selected->selectedSheet);
	_workbook = workbook;
	_selected = selected;

	// Keeps, hides or takes out what the label holds, as a load does.
	auto entries = plan.items;
	const auto before = bound();
	auto gone = std::vector<std::size_t>();
	for (auto i = std::size_t(); i != before.layers.size(); ++i) {
		const auto layer = before.layers[i];
		const auto &key = before.keys[i];
		const auto entry = std::find_if(
			entries.begin(),
			entries.end(),
			[&](const BoundEntry &entry) {
				return entry.column == key.column && entry.kind == key.kind;
			});
		const auto action = BoundPlanActionFor(
			key,
			entry != entries.end(),
			*selected,
			mode,
			_captured,
			sheetChanged);
		switch (action) {
		case BoundPlanAction::Keep: {
			_layers[layer].hidden = false;
			const auto text = entry->text;
			const auto format = entry->codeFormat;
			// The cheap comparison comes first, so an unchanged plain text costs no reading of its
			// item.
			if (!ShowsText(_document.layers[layer], key.kind, text, format)
				&& editElement(layer, [&](Item::Excel *excel) {
					auto edited = false;
					if (excel->text() != text) {
						excel->setText(text);
						if (const auto item = dynamic_cast<Item::Text*>(excel)) {
							item->refreshSize();
						}
						edited = true;
					}
					if (excel->codeFormat() != format) {
						excel->setCodeFormat(format);
						edited = true;
					}
					return edited;
				})) {
				_load.changed = true;
			}
			// What remains in `entries` is what loadStep() has to make. It also lets an entry keep
			// one element only: of two texts on column 2 with a single entry, the first is kept
			// and the second is handled as not in the plan.
			entries.erase(entry);
		} break;
		case BoundPlanAction::Hide:
			_layers[layer].hidden = true;
			_load.changed = true;
			break;
		case BoundPlanAction::TakeOut:
			gone.push_back(layer);
			_load.changed = true;
			break;
		}
	}
	std::sort(gone.rbegin(), gone.rend());
	for (const auto layer : gone) {
		takeOut(layer);
	}
	// The canvas makes at the confirm, in one load, every element the
	// dialog's loads made: only the first of them (a batch) is sized for
	// its own text, beside the canvas label's bound elements.
	const auto now = bound();
	// True only if the canvas label came with bound elements and no element made by an earlier
	// load is still showing.
	_load.besideBound = _canvasBound
		&& std::none_of(
			now.layers.begin(),
			now.layers.end(),
			[&](std::size_t layer) {
				return _layers[layer].madeBy != 0 && !_layers[layer].hidden;
			});
	_load.entries = std::move(entries);
	_load.running = true;
}

bool BoundPreview::loadStep() {
	using Mode = BoundLoadMode;
	if (!_load.running) {
		return false;
	}
	const auto &layout = _load.layout;
	const auto mode = _load.mode;
	const auto count = int(_load.entries.size());
	if (_load.index >= count) {
		// Nothing to make, but elements were edited, hidden or taken out. With an empty batch only
		// a new preview or relayoutAll puts elements in the set to be laid out; otherwise that set
		// is empty.
		if (_load.entries.isEmpty() && _load.changed) {
			layOut(
				{},
				(mode == Mode::PreviewNew) || layout.relayoutAll,
				_captured || layout.keepOrder,
				mode,
				layout.relayoutAll);
		}
		_load = Load();
		return false;
	}
	// Makes the next batch of missing elements and lays it out.
	const auto area = ElementsArea(_document);
	const auto heightLimit = InitialItemHeightLimit(area);
	auto &batch = _load.batch;
	// With 20 entries the first call makes 16 and returns true, the second makes 4 and returns
	// false; with exactly 16 the first call already returns false.
	const auto end = std::min(_load.index + kLayoutBatch, count);
	for (; _load.index != end; ++_load.index) {
		const auto &entry = _load.entries[_load.index];
		auto rules = NewElementRules();
		rules.area = area;
		rules.rotated = _turnsNew;
		rules.heightLimit = heightLimit;
		// Worked out inside the loop, as each element pushed below raises the highest stacking
		// value and may become the last bound text whose size the next one takes.
		rules.z = NextZValue(int(entry.kind), _document);
		rules.textPixelSize = NewBoundTextPixelSize(
			area,
			lastBoundTextSize(),
			entry.text,
			_load.besideBound && batch.empty());
		_document.layers.push_back(MakeBoundElement(entry, rules));
		// Starts hidden and is revealed after the layout pass. _loads is at least 1 here, which
		// sets it apart from the canvas label's own layers at 0.
		_layers.push_back({ true, false, _loads });
		batch.push_back(_document.layers.size() - 1);
	}
	if ((mode == Mode::PreviewNew && !_captured) || layout.relayoutAll) {
		layOut(batch, true, false, mode, layout.relayoutAll);
	} else {
		layOut(
			batch,
			false,
			_captured || layout.keepOrder,
			mode,
			layout.relayoutAll);
	}
	for (const auto layer : batch) {
		_layers[layer].hidden = false;
	}
	// Without captured elements each batch is laid out once, and a later one can follow it through
	// the anchor. With them the batch keeps growing, so every pass lays out again all that this
	// load has made.
	if (!_captured) {
		batch.clear();
	}
	if (_load.index >= count) {
		_load = Load();
		return false;
	}
	return true;
}

void BoundPreview::showRow(int row) {
	if (!_selected
		|| !_workbook
		|| row < 0
		|| row >= int(_selected->selectedRows.size())) {
		return;
	}
	_document.rowIndex = row;
	const auto &columns = _selected->selectedColumns;
	const auto area = ElementsArea(_document);
	// In the excluded case a changed text leaves the element where it is instead of aligning it
	// within the area.
	const auto aligns = !(_document.label.labelType == 1
		&& _document.adaptiveLength);
	const auto all = bound();
	for (auto i = std::size_t(); i != all.layers.size(); ++i) {
		const auto &key = all.keys[i];
		if (std::find(columns.begin(), columns.end(), key.column)
			== columns.end()) {
			continue;
		}
		const auto text = safeExcelDisplayText(
			_workbook,
			_selected,
			row,
			key.column,
			key.kind);
		// Format 0 is passed because a row change never touches the code format, so equal text is
		// enough to skip the element.
		if (!text
			|| ShowsText(_document.layers[all.layers[i]], key.kind, *text, 0)) {
			continue;
		}
		editElement(all.layers[i], [&](Item::Excel *excel) {
			if (excel->text() == *text) {
				return false;
			}
			excel->setText(*text);
			// editElement() also runs this for the twin half, which takes the new text but is not
			// aligned on its own.
			if (aligns && !excel->getIsMirrorSelected()) {
				excel->alignWithin(area);
			}
			return true;
		});
	}
	// Counters need not be bound to a column, so every layer is looked at. An item already at this
	// row is left alone, which spares its record a rewrite.
	for (auto i = std::size_t(); i != _document.layers.size(); ++i) {
		const auto &record = _document.layers[i];
		if (!record.is_object()
			|| Value(record, "serialNoType").string_value().empty()) {
			continue;
		}
		auto changed = false;
		auto edited = LabelRenderer::edited(
			_document,
			record,
			[&](Item::Base &item) {
				const auto excel = dynamic_cast<Item::Excel*>(&item);
				if (!excel || excel->serialIndex() == row) {
					return;
				}
				excel->setSerialIndex(row);
				// The index has to be set before the text is renewed from it, and alignment comes
				// last because the new text can change the element's extent.
				excel->updateSerialNumberText();
				if (aligns) {
					excel->alignWithin(area);
				}
				changed = true;
			});
		if (edited && changed) {
			_document.layers[i] = std::move(*edited);
		}
	}
}

LabelDocument BoundPreview::shown() const {
	auto result = _document;
	result.layers.clear();
	for (auto i = std::size_t(); i != _document.layers.size(); ++i) {
		if (!_layers[i].hidden) {
			result.layers.push_back(_document.layers[i]);
		}
	}
	// The constructor cleared the document's binding, so the current one is filled in here.
	// hasBound() counts hidden elements too: boundElements can be true while no bound layer is
	// shown.
	result.workbook = _workbook;
	result.workbookPath = _workbook ? _workbook->path : QString();
	result.selected = _selected;
	result.boundElements = hasBound();
	return result;
}

} // namespace Graphics
