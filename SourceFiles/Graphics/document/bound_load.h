#pragma once

#include "Graphics/document/bound_elements.h"
#include "Graphics/document/label_document.h"
#include "core/core_settings.h"
#include "core/graphics_type.h"

#include <QtCore/QFuture>
#include <QtCore/QFutureWatcher>
#include <QtCore/QList>
#include <QtCore/QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
struct DataSheet;
} // namespace Data

namespace Graphics {

// What the workbook gives one data row: an entry for each element the
// chosen columns make, in the order they are made. A plan that is not
// ready is never used.
struct BoundPlan {
	QList<BoundEntry> items;
	bool ready = false;
};

// The plan of the `rowIndex`-th selected row (clamped to them) of `sheet`;
// a continuous label takes no RFID tag.
[[nodiscard]] BoundPlan BuildBoundPlan(
	const Data::DataSheet &sheet,
	const Data::DataExcelSelected &selected,
	int rowIndex,
	bool continuousLabel);
// The same, the workbook at `path` read here (on any thread).
[[nodiscard]] BoundPlan BuildBoundPlan(
	const QString &path,
	std::shared_ptr<Data::DataExcelSelected> selected,
	int rowIndex,
	bool continuousLabel,
	Core::Settings::Language language);
// The plan for `document`, ready on a later turn: made from its rows in
// memory when its chosen sheet is loaded (the rows the user chose from;
// reading the file again would hold the sheet twice), else read from its
// file on a worker.
[[nodiscard]] QFuture<BoundPlan> BoundPlanFuture(
	Data::DataExcelDocument &document,
	const std::shared_ptr<Data::DataExcelSelected> &selected,
	int rowIndex,
	bool continuousLabel);
// Gives `done` the plan of `future` on `context`'s thread once it is ready
// (one not ready if the future gives none); never once `context` is gone.
// The watcher is `context`'s and deletes itself after.
QFutureWatcher<BoundPlan> *WhenBoundPlanReady(
	QFuture<BoundPlan> future,
	QObject *context,
	std::function<void(BoundPlan)> done);

// What a load of the chosen columns is for: a binding confirmed on the
// canvas, or the Import Data preview of an unbound label (new) or of a
// bound one (edit).
enum class BoundLoadMode : int {
	Import = 0,
	PreviewNew = 1,
	PreviewEdit = 2,
};

// How a load lays out the elements it makes: after the shown ones in the
// order they keep, or every bound element again in column order.
struct BoundLoadLayout {
	bool keepOrder = false;
	bool relayoutAll = false;
};

// The layout of a load of `selected` from the workbook at `path` over a
// label bound to `oldSelected` (null unbound) from `oldPath` (null without
// a workbook). `captured`: the dialog's load shows the canvas label's bound
// elements.
[[nodiscard]] BoundLoadLayout BoundLoadLayoutFor(
	BoundLoadMode mode,
	bool captured,
	const Data::DataExcelSelected *oldSelected,
	const QString *oldPath,
	const Data::DataExcelSelected &selected,
	const QString &path);

// A bound element of a load, its twin half left out: its column and kind,
// whether it shows, and whether it is one of the canvas label's own (in a
// preview that shows them).
struct BoundElementKey {
	int column = -1;
	Core::GraphicsType kind = Core::GraphicsType::Text;
	bool visible = true;
	bool source = false;
};

// What a load does with a bound element it finds.
enum class BoundPlanAction {
	Keep,
	Hide,
	TakeOut,
};

// `inPlan`: the plan has an entry for its column and kind. A preview hides
// what it does not show while it shows the canvas label's elements or
// another sheet; the canvas label's elements the dialog took away go.
[[nodiscard]] BoundPlanAction BoundPlanActionFor(
	const BoundElementKey &element,
	bool inPlan,
	const Data::DataExcelSelected &selected,
	BoundLoadMode mode,
	bool captured,
	bool sheetChanged);

// The layout order of `elements` (indices into it): the dialog's order of
// checked kinds first, then, unless `madeOrder`, column by column with the
// first kind of each column first, then the rest as they stand. With
// `visibleOnly` the hidden ones are left out.
[[nodiscard]] std::vector<std::size_t> OrderBoundElements(
	const std::vector<BoundElementKey> &elements,
	const Data::DataExcelSelected *selected,
	bool madeOrder,
	bool visibleOnly);

// The elements one layout pass lays out (indices into `elements`, in their
// order) and the one they go after.
struct BoundLayoutSet {
	std::vector<std::size_t> working;
	std::optional<std::size_t> anchor;
};

// The set of a pass over `batch`, the elements just made: all in `ordered`
// with `allInOrder`; with `keepOrder` the batch after the shown elements
// the preview made before (`captured`) or in layout order; the anchor is
// the last shown element of the order outside the set, no RFID tag.
[[nodiscard]] BoundLayoutSet BoundLayoutSetFor(
	const std::vector<BoundElementKey> &elements,
	const std::vector<std::size_t> &ordered,
	const std::vector<std::size_t> &batch,
	bool allInOrder,
	bool keepOrder,
	bool captured);

// The pixel size of a new bound text: that of the last bound text, else
// the size of the label's default text; the first text a load makes beside
// bound elements is sized for its own text.
[[nodiscard]] int NewBoundTextPixelSize(
	const QRectF &area,
	std::optional<int> lastBoundText,
	const QString &text,
	bool firstBesideBound);

// The label the Import Data preview shows while the columns are chosen:
// the canvas label's document, the elements the chosen columns make laid
// out as the canvas lays them out at the confirm, and those of columns no
// longer chosen hidden or taken out, as a load of the canvas does. Kept
// between the dialog's refreshes as the canvas keeps its elements.
class BoundPreview final {
public:
	// `turnsNew`: the canvas turns a new element a quarter (a label turned
	// by its direction).
	BoundPreview(LabelDocument source, bool turnsNew);

	// Shows the canvas label's bound elements as the preview's own.
	void showSource(
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected);
	// Takes the binding the next load starts from.
	void setBinding(
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected);
	[[nodiscard]] bool hasBound() const;
	void hideBound();
	void clearBound();
	void removeHidden();
	// Takes another stock, or the length an adaptive label grows to.
	void setLabel(const Core::Label &label, bool adaptiveLength);
	// Takes the selection a refresh without chosen columns shows.
	void setSelected(std::shared_ptr<Data::DataExcelSelected> selected);

	// Loads `plan` of `selected` in `workbook` as a load of the canvas
	// does: startLoad() keeps, hides or takes out the bound elements, and
	// each loadStep() makes and lays out the next batch of new ones, false
	// once the load is done; load() runs them all at once. A load started
	// again drops what the last one had still to make.
	void load(
		const BoundPlan &plan,
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected,
		BoundLoadMode mode);
	void startLoad(
		const BoundPlan &plan,
		std::shared_ptr<Data::DataExcelDocument> workbook,
		std::shared_ptr<Data::DataExcelSelected> selected,
		BoundLoadMode mode);
	bool loadStep();
	// The texts and counters of the `row`-th selected row.
	void showRow(int row);

	// The label as it shows: the hidden elements left out.
	[[nodiscard]] LabelDocument shown() const;

private:
	struct Layer {
		bool hidden = false;
		bool source = false;
		// The load that made it; 0 for the canvas label's own.
		int madeBy = 0;
	};
	// The layer indices of the bound elements, twin halves left out, with
	// their keys.
	struct Bound {
		std::vector<std::size_t> layers;
		std::vector<BoundElementKey> keys;
	};
	[[nodiscard]] Bound bound() const;
	[[nodiscard]] std::optional<std::size_t> twinOf(std::size_t layer) const;
	void takeOut(std::size_t layer);
	// Changes the element at `layer` and its twin half; whether `change`
	// changed either.
	bool editElement(
		std::size_t layer,
		const std::function<bool(Item::Excel*)> &change);
	[[nodiscard]] std::optional<int> lastBoundTextSize() const;
	void layOut(
		const std::vector<std::size_t> &batch,
		bool allInOrder,
		bool keepOrder,
		BoundLoadMode mode,
		bool relayoutAll);

	// The load under way.
	struct Load {
		QList<BoundEntry> entries;
		int index = 0;
		std::vector<std::size_t> batch;
		BoundLoadMode mode = BoundLoadMode::PreviewNew;
		BoundLoadLayout layout;
		// The confirm's load will make this one's new elements first
		// beside the canvas label's bound ones.
		bool besideBound = false;
		bool changed = false;
		bool running = false;
	};

	LabelDocument _document;
	std::vector<Layer> _layers;
	Load _load;
	bool _turnsNew = false;
	// The canvas label has bound elements of its own.
	bool _canvasBound = false;
	int _loads = 0;
	bool _captured = false;
	std::shared_ptr<Data::DataExcelDocument> _workbook;
	std::shared_ptr<Data::DataExcelSelected> _selected;

};

} // namespace Graphics
