/*
 * Turns edits made in the property pages into undo commands and pushes them on the current scene's
 * undo stack. An edit handler checks its input with canEdit or a similar test, picks the command
 * by the kind of the first item, and hands it to push, where the stack takes ownership and runs
 * its redo. Commands carry a copy of one callback, which reports back through the bridge's event
 * stream as long as the bridge lives. Font sizes have a second path: while fontSizePreview is set,
 * steps change items or table cells directly, and a commit call later records the whole run as one
 * command. That flag must be cleared before the commit, since the commit goes through the same
 * handler that tests it.
 */
#include "RightBar/property_change.h"

#include "Database/global.h"
#include "Graphics/items/commands/bar_code_type.h"
#include "Graphics/items/commands/content.h"
#include "Graphics/items/commands/date_time.h"
#include "Graphics/items/commands/font.h"
#include "Graphics/items/commands/image.h"
#include "Graphics/items/commands/line_style.h"
#include "Graphics/items/commands/line_width.h"
#include "Graphics/items/commands/qr_code_format.h"
#include "Graphics/items/commands/rfid_property.h"
#include "Graphics/items/commands/table.h"
#include "Graphics/items/commands/text_highlight.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "base/debug_log.h"
#include "core/editor_kind.h"
#include "core/graphics_type.h"

#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QTableWidgetItem>
#include <QtWidgets/QUndoStack>

#include <algorithm>
#include <utility>

namespace RightBar {
namespace {

namespace Command = Graphics::Item::Command;

// The kinds that take the text variant of a font command. A new text kind has to be added here, or
// the font and spacing handlers push nothing for it.
[[nodiscard]] bool IsTextKind(int kind) {
	return (kind == Core::GraphicsType::DateTime)
		|| (kind == Core::GraphicsType::Text)
		|| (kind == Core::GraphicsType::Address)
		|| (kind == Core::GraphicsType::SerialNumber);
}

[[nodiscard]] bool IsImageKind(int kind) {
	return (kind == Core::GraphicsType::Picture)
		|| (kind == Core::GraphicsType::Sticker);
}

// A text whose size the cable editor may fit to its label slot.
[[nodiscard]] Graphics::Item::Text *BoundText(QGraphicsItem *item) {
	// The cast gives null for an item that is not a text, so callers can pass items of mixed
	// kinds.
	const auto text = dynamic_cast<Graphics::Item::Text*>(item);
	return (text && text->isBoundLayout()) ? text : nullptr;
}

// The parts of `scene` its shown views draw; none when no view shows it,
// and then every item counts as on screen.
[[nodiscard]] QList<QRectF> ShownSceneRects(const QGraphicsScene *scene) {
	auto result = QList<QRectF>();
	for (const auto view : scene->views()) {
		if (view->isVisible()) {
			const auto area = view->viewport()->rect();
			// The viewport's corners map to a polygon in scene coordinates. Its bounding rectangle
			// covers at least the drawn area, so in a rotated view it errs towards laying out
			// more.
			result.push_back(view->mapToScene(area).boundingRect());
		}
	}
	return result;
}

// Whether `text` may show on screen once it takes `size`: its box grown
// as far as the size could take it, so a text just off screen that would
// grow into view is laid out too.
[[nodiscard]] bool MayShow(
		const Graphics::Item::Text *text,
		int size,
		const QList<QRectF> &shown) {
	if (shown.isEmpty()) {
		return true;
	}
	// A size of zero or less counts as 1 to keep the division valid. A smaller new size gives
	// ratio 1 and growth 0, so the box is then tested as it is.
	const auto current = std::max(text->fontModel().pixelSize(), 1);
	const auto ratio = std::max(double(size) / current, 1.);
	// A wrapped text grows in both directions.
	const auto growth = ratio * ratio - 1.;
	// Example: going from size 10 to 20 gives ratio 2 and growth 3. A box of 100 by 20 then gains
	// 300 on the left and right and 60 above and below, and is tested as 700 by 140.
	const auto local = text->boundingRect();
	const auto dx = local.width() * growth;
	const auto dy = local.height() * growth;
	const auto grown = text->mapRectToScene(
		local.adjusted(-dx, -dy, dx, dy));
	return std::any_of(shown.begin(), shown.end(), [&](const QRectF &rect) {
		return rect.intersects(grown);
	});
}

// One record {item i, old value i, new value} per item.
template <typename Value, typename Old>
[[nodiscard]] QList<Command::PropertyState<Value>> PerItem(
		const QList<QGraphicsItem*> &items,
		const QList<Old> &olds,
		const Value &value) {
	// Old values are matched to items by index, so both lists must have the same length; canEdit
	// checks that before the handlers get here. Example: old sizes 10 and 12 with new value 14
	// give the records 10 to 14 and 12 to 14.
	return Command::Records<Value>(
		items,
		[&](int i) { return Value(olds[i]); },
		value);
}

using Scene = gsl::not_null<QGraphicsScene*>;

// The text variant for the text kinds, the barcode variant for barcodes,
// none for other kinds.
template <
	typename TextCommand,
	typename BarCodeCommand,
	typename Value,
	typename Old>
[[nodiscard]] std::unique_ptr<QUndoCommand> FontCommand(
		const QList<QGraphicsItem*> &items,
		const QList<Old> &olds,
		const Value &value,
		Scene scene,
		const Command::Callback &callback) {
	// The first item decides for the whole list: the chosen command receives records for all the
	// items, whatever the kinds of the others. The list must not be empty.
	const auto kind = items.front()->type();
	if (IsTextKind(kind)) {
		return std::make_unique<TextCommand>(
			PerItem(items, olds, value),
			scene,
			callback);
	} else if (kind == Core::GraphicsType::BarCode) {
		return std::make_unique<BarCodeCommand>(
			PerItem(items, olds, value),
			scene,
			callback);
	}
	// Null is a normal result here: push ignores it, so an edit on another kind leaves the undo
	// stack as it was.
	return nullptr;
}

// The counterpart of FontCommand for properties that barcodes do not have: a barcode as first item
// gives null, and nothing is pushed.
template <typename TextCommand, typename Value, typename Old>
[[nodiscard]] std::unique_ptr<QUndoCommand> TextCommandOf(
		const QList<QGraphicsItem*> &items,
		const QList<Old> &olds,
		const Value &value,
		Scene scene,
		const Command::Callback &callback) {
	if (!IsTextKind(items.front()->type())) {
		return nullptr;
	}
	return std::make_unique<TextCommand>(
		PerItem(items, olds, value),
		scene,
		callback);
}

// Line and shape variants of the line style and width.
template <
	typename LineCommand,
	typename ShapeCommand,
	typename State>
[[nodiscard]] std::unique_ptr<QUndoCommand> LineCommandOf(
		const QList<State> &states,
		Scene scene,
		const Command::Callback &callback) {
	// Takes finished records instead of items and old values, so the kind is read from the first
	// record's item. There must be at least one record, which canEdit ensures by refusing an empty
	// list.
	const auto kind = states.front().item->type();
	if (kind == Core::GraphicsType::Line) {
		return std::make_unique<LineCommand>(states, scene, callback);
	} else if (kind == Core::GraphicsType::Shape) {
		return std::make_unique<ShapeCommand>(states, scene, callback);
	}
	return nullptr;
}

} // namespace

// The token holds the bridge's address, and the bridge is its lasting owner. The callback captures
// it weakly; a strong capture would keep the token alive in every command and defeat the check.
PropertyChange::PropertyChange()
: _alive(std::make_shared<PropertyChange*>(this)) {
	_undoCallback = [weak = std::weak_ptr<PropertyChange*>(_alive)](
			int id,
			Action action) {
		if (const auto strong = weak.lock()) {
			(*strong)->onUndoCommandCallback(id, action);
		}
	};
}

PropertyChange::~PropertyChange() {
	// Dropping the token comes first, so that a command undone or redone from now on finds the
	// lock empty and does not reach a bridge that is being destroyed. Only then are the
	// subscribers told that the stream has ended.
	_alive = nullptr;
	_undoCommand.fire_done();
}

// The scene is held by a QPointer, so it reads as null once the scene is destroyed. A running
// preview is not ended here: its commit uses the scene set at that time, so end the run before
// switching.
void PropertyChange::setScene(Graphics::Scene *scene) {
	_scene = scene;
}

Graphics::Scene *PropertyChange::scene() const {
	return _scene.data();
}

auto PropertyChange::undoCommandEvents() const
-> rpl::producer<std::tuple<int, Action>> {
	return _undoCommand.events();
}

void PropertyChange::onUndoCommandCallback(int id, Action action) {
	// Undo and redo may still run commands while the application shuts down; no event goes out to
	// the panel then.
	if (Global::isQuitingApp()) {
		return;
	}
	_undoCommand.fire({ id, action });
}

bool PropertyChange::isCableEditor() const {
	// Without a scene the answer is no, so the auto size flags are neither recorded nor compared.
	return _scene
		&& (Workspace::EditorKind(_scene->editorKind())
			== Workspace::EditorKind::Cable);
}

bool PropertyChange::canEdit(
		const Items &items,
		std::initializer_list<int> oldCounts,
		const char *operation) const {
	// An empty selection is an ordinary case and is refused without a log entry. The other
	// refusals below are logged with the operation's name.
	if (items.isEmpty()) {
		return false;
	} else if (!items.front()) {
		LOG(("Property Error: %1 with no first item.").arg(operation));
		return false;
	}
	// One count per list of old values. Example: three items with a list of two old values are
	// refused, as PerItem would read past the end of that list. An operation with no such list
	// passes an empty set of counts.
	for (const auto count : oldCounts) {
		if (count != items.size()) {
			LOG(("Property Error: %1 with %2 old values for %3 items."
				).arg(operation).arg(count).arg(items.size()));
			return false;
		}
	}
	// This test is what allows the handlers to call commandScene and push afterwards without
	// checking the scene again.
	if (!_scene || !_scene->undoStack()) {
		LOG(("Property Error: %1 with no canvas.").arg(operation));
		return false;
	}
	return true;
}

void PropertyChange::pushCommand(std::unique_ptr<QUndoCommand> command) {
	if (!command) {
		return;
	} else if (!_scene || !_scene->undoStack()) {
		LOG(("Property Error: a page's command with no canvas."));
		// The command is still owned by the argument, so it is destroyed here without its redo
		// having run.
		return;
	}
	push(std::move(command));
}

// Dereferences the scene unchecked, so callers must have tested both it and its undo stack. Null
// is accepted, because the builders return it for kinds they do not serve.
void PropertyChange::push(std::unique_ptr<QUndoCommand> command) {
	if (command) {
		// The stack owns the command from here and runs its redo inside the call. It may also
		// merge and delete the command, so the pointer must not be used afterwards.
		_scene->undoStack()->push(command.release());
	}
}

// The result may not be null, so call it only after canEdit or an equal scene check has passed.
Scene PropertyChange::commandScene() const {
	return _scene.data();
}

// Passes the first item's code format on to its data column. It must run after the push, because
// it reads the format from the item, and the item has the new one only once redo has run.
void PropertyChange::updateCodeFormatColumn(QGraphicsItem *first, int kind) {
	const auto excel = dynamic_cast<Graphics::Item::Excel*>(first);
	if (_scene && excel && excel->isMatchExcel()) {
		_scene->changeItemsCodeFormat(
			excel->excelColumn(),
			Core::GraphicsType(kind),
			excel->codeFormat());
	}
}

void PropertyChange::onFontFamilyChanged(
		const Items &items,
		const QList<QString> &olds,
		const QString &family) {
	if (canEdit(items, { int(olds.size()) }, "font family")) {
		push(FontCommand<Command::TextFontFamily, Command::BarCodeFontFamily>(
			items, olds, family, commandScene(), _undoCallback));
	}
}

void PropertyChange::onFontSizeChanged(
		const Items &items,
		const QList<int> &olds,
		int size,
		const QList<bool> &oldAutoSizes) {
	// The preview comes before canEdit because it collects the old sizes itself and ignores the
	// ones passed in.
	if (fontSizePreview) {
		previewFontSize(items, size);
		return;
	} else if (!canEdit(items, { int(olds.size()) }, "font size")) {
		return;
	}
	const auto cable = isCableEditor();
	// A commit passes one flag per item. The default empty list never matches, since there is at
	// least one item here, and the item's present flag is then taken as the old one.
	const auto useOldAutoSizes = (oldAutoSizes.size() == items.size());
	auto states = QList<Command::FontSize::FontSizeState>();
	states.reserve(items.size());
	for (auto i = 0; i != items.size(); ++i) {
		auto state = Command::FontSize::FontSizeState();
		state.item = items[i];
		state.oldValue = olds[i];
		state.newValue = size;
		const auto text = cable ? BoundText(items[i]) : nullptr;
		if (text) {
			// The flag the item will have once the size is set: another
			// size on an unlocked bound text switches fitting off.
			state.oldAutoPixelSize = useOldAutoSizes
				? oldAutoSizes[i]
				: text->autoPixelSize();
			state.autoPixelSizeTracked = true;
			state.newAutoPixelSize = text->autoPixelSize()
				&& (text->isLocked()
					|| (text->fontModel().pixelSize() == size));
		}
		states.push_back(state);
	}
	const auto kind = items.front()->type();
	// Kept in a local so that the hold lasts until the function returns and covers the redo that
	// runs inside push.
	const auto hold = _scene
		? _scene->holdRulerProjection()
		: rpl::lifetime();
	if (IsTextKind(kind)) {
		push(std::make_unique<Command::TextFontSize>(
			states,
			commandScene(),
			_undoCallback));
	} else if (kind == Core::GraphicsType::BarCode) {
		push(std::make_unique<Command::BarCodeFontSize>(
			states,
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::previewFontSize(const Items &items, int size) {
	if (items.isEmpty()) {
		return;
	}
	// Only the first step of a run takes this snapshot. Stepping 12, 13, 14, 15 keeps 12 as the
	// old size while _previewSize moves on to 15, so the commit records a single change from 12 to
	// 15.
	if (!_fontSizePreviewPending) {
		const auto cable = isCableEditor();
		_fontSizePreviewPending = true;
		_previewItems = items;
		_previewOldSizes.clear();
		_previewOldAutoSizes.clear();
		const auto selected = _scene
			? _scene->selectedItemList(false)
			: QList<QGraphicsItem*>();
		_previewReference = selected.isEmpty()
			? items.front()
			: selected.front();
		for (const auto item : items) {
			if (const auto text = dynamic_cast<Graphics::Item::Text*>(item)) {
				_previewOldSizes.push_back(text->fontModel().pixelSize());
			} else if (const auto code = dynamic_cast<Graphics::Item::BarCode*>(item)) {
				_previewOldSizes.push_back(code->fontModel().pixelSize());
			} else {
				// Items that are neither text nor barcode still get an entry, which keeps the old
				// sizes aligned with the items by index.
				_previewOldSizes.push_back(0);
			}
			// Outside the cable editor this list stays empty, and the commit then skips the
			// comparison of flags.
			if (cable) {
				const auto text = BoundText(item);
				_previewOldAutoSizes.push_back(text && text->autoPixelSize());
			}
		}
	}
	_previewSize = size;
	const auto hold = _scene
		? _scene->holdRulerProjection()
		: rpl::lifetime();
	// Only the texts on screen are laid out at each step; the command
	// that ends the run sets the others, or a later step once they show.
	// The first ones are laid out wherever they are: the position and size
	// fields show their geometry.
	const auto shown = _scene
		? ShownSceneRects(_scene.data())
		: QList<QRectF>();
	for (const auto item : items) {
		if (const auto text = dynamic_cast<Graphics::Item::Text*>(item)) {
			if (item == items.front()
				|| item == _previewReference
				|| MayShow(text, size, shown)) {
				// Drawn from its lines: laid out once the run ends.
				text->setDocumentLayoutHeld(true);
				text->setPixelSize(size);
			}
		} else if (const auto code = dynamic_cast<Graphics::Item::BarCode*>(item)) {
			// A locked barcode is left alone during the run, and one that already has the size is
			// not notified again.
			if (!code->isLocked() && code->fontModel().pixelSize() != size) {
				code->fontModel().setPixelSize(size);
				code->notifyChanged();
			}
		}
	}
}

void PropertyChange::commitFontSizePreview() {
	if (!_fontSizePreviewPending) {
		return;
	}
	// The run's state is moved out and the pending mark cleared before anything is pushed. Should
	// the push lead to another commit call, that call finds nothing pending and returns.
	const auto items = std::exchange(_previewItems, {});
	const auto olds = std::exchange(_previewOldSizes, {});
	const auto oldAutoSizes = std::exchange(_previewOldAutoSizes, {});
	const auto size = _previewSize;
	_fontSizePreviewPending = false;
	_previewReference = nullptr;
	// The hold set by the preview is released on all texts of the run, before the command is
	// pushed and even when none is needed.
	for (const auto item : items) {
		if (const auto text = dynamic_cast<Graphics::Item::Text*>(item)) {
			text->setDocumentLayoutHeld(false);
		}
	}

	const auto sizeChanged = std::any_of(
		olds.begin(),
		olds.end(),
		[&](int old) { return old != size; });
	// Going from 12 to 13 and back to 12 leaves the size as it was, but may have switched fitting
	// off on an unlocked bound text. That still needs a command, or undo could not bring the
	// fitting back.
	const auto autoSizeChanged = [&] {
		if (!isCableEditor()
			|| items.isEmpty()
			|| oldAutoSizes.size() != items.size()) {
			return false;
		}
		for (auto i = 0; i != items.size(); ++i) {
			const auto text = BoundText(items[i]);
			if (text && text->autoPixelSize() != oldAutoSizes[i]) {
				return true;
			}
		}
		return false;
	};
	if (sizeChanged || autoSizeChanged()) {
		// With the preview flag cleared this takes the command path. It passes the sizes and flags
		// from before the run, because the items already show the last step.
		onFontSizeChanged(items, olds, size, oldAutoSizes);
	}
}

void PropertyChange::onFontItalicChanged(
		const Items &items,
		const QList<bool> &olds,
		bool value) {
	if (canEdit(items, { int(olds.size()) }, "font italic")) {
		push(FontCommand<Command::TextFontItalic, Command::BarCodeFontItalic>(
			items, olds, value, commandScene(), _undoCallback));
	}
}

void PropertyChange::onFontBoldChanged(
		const Items &items,
		const QList<bool> &olds,
		bool value) {
	if (canEdit(items, { int(olds.size()) }, "font bold")) {
		push(FontCommand<Command::TextFontBold, Command::BarCodeFontBold>(
			items, olds, value, commandScene(), _undoCallback));
	}
}

void PropertyChange::onFontUnderlineChanged(
		const Items &items,
		const QList<bool> &olds,
		bool value) {
	if (canEdit(items, { int(olds.size()) }, "font underline")) {
		push(FontCommand<
			Command::TextFontUnderline,
			Command::BarCodeFontUnderline>(
				items, olds, value, commandScene(), _undoCallback));
	}
}

void PropertyChange::onFontAlignChanged(
		const Items &items,
		const QList<Qt::Alignment> &olds,
		Qt::Alignment alignment) {
	if (canEdit(items, { int(olds.size()) }, "font align")) {
		push(FontCommand<Command::TextFontAlign, Command::BarCodeFontAlign>(
			items, olds, alignment, commandScene(), _undoCallback));
	}
}

void PropertyChange::onTextDirectionChanged(
		const Items &items,
		const QList<Graphics::Item::TextDirection> &olds,
		Graphics::Item::TextDirection direction) {
	if (canEdit(items, { int(olds.size()) }, "text direction")) {
		push(TextCommandOf<Command::FontTextDirection>(
			items, olds, direction, commandScene(), _undoCallback));
	}
}

void PropertyChange::onLetterSpacingChanged(
		const Items &items,
		const QList<double> &olds,
		double spacing) {
	if (canEdit(items, { int(olds.size()) }, "letter spacing")) {
		push(TextCommandOf<Command::LetterSpacing>(
			items, olds, spacing, commandScene(), _undoCallback));
	}
}

void PropertyChange::onRowSpacingChanged(
		const Items &items,
		const QList<double> &olds,
		double spacing) {
	if (canEdit(items, { int(olds.size()) }, "row spacing")) {
		push(TextCommandOf<Command::RowSpacing>(
			items, olds, spacing, commandScene(), _undoCallback));
	}
}

void PropertyChange::onBarCodeTypeChanged(
		const Items &items,
		const QList<int> &olds,
		int type,
		ExcelSelected oldSelected,
		ExcelSelected newSelected) {
	// canEdit must stay on the left: it refuses an empty list before front() is read.
	if (!canEdit(items, { int(olds.size()) }, "barcode type")
		|| items.front()->type() != Core::GraphicsType::BarCode) {
		return;
	}
	auto states = QList<Command::BarCodeType::BarCodeTypeState>();
	states.reserve(items.size());
	for (auto i = 0; i != items.size(); ++i) {
		states.push_back({ items[i], olds[i], type });
	}
	const auto first = items.front();
	push(std::make_unique<Command::BarCodeType>(
		states,
		std::move(oldSelected),
		std::move(newSelected),
		commandScene(),
		_undoCallback));
	updateCodeFormatColumn(first, Core::GraphicsType::BarCode);
}

void PropertyChange::onQrCodeFormatChanged(
		const Items &items,
		const QList<int> &olds,
		int format,
		ExcelSelected oldSelected,
		ExcelSelected newSelected) {
	if (items.isEmpty()) {
		return;
	}
	// The bound items' format goes into the new selection whatever the
	// first item is.
	for (const auto item : items) {
		// This changes the selection that is handed to the command below, so it has to come before
		// newSelected is moved away.
		Graphics::Scene::updateExcelItemCodeTypeToDataSelected(
			item,
			format,
			newSelected);
	}
	if (!canEdit(items, { int(olds.size()) }, "2-D code format")
		|| items.front()->type() != Core::GraphicsType::QrCode) {
		return;
	}
	const auto first = items.front();
	push(std::make_unique<Command::QrCodeFormat>(
		PerItem(items, olds, format),
		std::move(oldSelected),
		std::move(newSelected),
		commandScene(),
		_undoCallback));
	updateCodeFormatColumn(first, Core::GraphicsType::QrCode);
}

void PropertyChange::onContentChanged(
		const Items &items,
		const QList<QString> &oldTexts,
		const QString &text,
		const QList<QRectF> &oldRects,
		const QList<QRectF> &newRects) {
	// All three lists are read by item index below, so each must be as long as the item list.
	const auto counts = {
		int(oldTexts.size()),
		int(oldRects.size()),
		int(newRects.size()),
	};
	if (!canEdit(items, counts, "content")) {
		return;
	}
	using Value = Command::ContentValue;
	// The new text is shared by all the records, while the old text and both rectangles belong to
	// each item. Undo can thus give every item its own content and geometry back.
	const auto state = Command::Records<Value>(
		items,
		[&](int i) { return Value{ oldTexts[i], true, oldRects[i] }; },
		[&](int i) { return Value{ text, true, newRects[i] }; });
	const auto kind = items.front()->type();
	if (kind == Core::GraphicsType::QrCode) {
		push(std::make_unique<Command::QrCodeContent>(
			state,
			commandScene(),
			_undoCallback));
	} else if (kind == Core::GraphicsType::BarCode) {
		push(std::make_unique<Command::BarCodeContent>(
			state,
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onImageChanged(
		const Items &items,
		const QList<std::shared_ptr<Data::Image>> &oldImages,
		std::shared_ptr<Data::Image> image) {
	if (canEdit(items, { int(oldImages.size()) }, "picture")
		&& IsImageKind(items.front()->type())) {
		// Unlike the per-item records of other commands, a single state carries the whole item
		// list, the old pictures in the same order and the one new picture.
		push(std::make_unique<Command::Image>(
			Command::Image::ImageState{ items, oldImages, std::move(image) },
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onImageStatusChanged(
		const Items &items,
		int parameter,
		int newValue,
		int oldValue) {
	if (canEdit(items, {}, "picture parameter")
		&& IsImageKind(items.front()->type())) {
		// The handler receives the new value before the old, but the state lists the old one
		// first. Both are plain integers, so the compiler would not notice a swap.
		push(std::make_unique<Command::ImageParm>(
			Command::ImageParm::ImageParms{
				items,
				parameter,
				oldValue,
				newValue,
			},
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onLineStyleChanged(
		const Items &items,
		const QList<int> &olds,
		int style) {
	if (canEdit(items, { int(olds.size()) }, "line style")) {
		push(LineCommandOf<Command::LineLineStyle, Command::ShapeLineStyle>(
			PerItem(items, olds, style),
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onLineWidthChanged(
		const Items &items,
		const QList<double> &olds,
		double width) {
	if (canEdit(items, { int(olds.size()) }, "line width")) {
		push(LineCommandOf<Command::LineLineWidth, Command::ShapeLineWidth>(
			PerItem(items, olds, width),
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onDateFormatChanged(
		const Items &items,
		const QList<int> &olds,
		int format) {
	if (canEdit(items, { int(olds.size()) }, "date format")
		&& items.front()->type() == Core::GraphicsType::DateTime) {
		push(std::make_unique<Command::DateFormat>(
			PerItem(items, olds, format),
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onTimeFormatChanged(
		const Items &items,
		const QList<int> &olds,
		int format) {
	if (canEdit(items, { int(olds.size()) }, "time format")
		&& items.front()->type() == Core::GraphicsType::DateTime) {
		push(std::make_unique<Command::TimeFormat>(
			PerItem(items, olds, format),
			commandScene(),
			_undoCallback));
	}
}

void PropertyChange::onTextHighlightChanged(
		const Items &items,
		bool oldHighlight,
		bool highlight) {
	// There is no test of the kind here, and no list of old values to count: one old state stands
	// for all the items.
	if (!canEdit(items, {}, "text highlight")) {
		return;
	}
	auto states = QList<Command::TextHighlight::TextHighlightState>();
	states.reserve(items.size());
	for (const auto item : items) {
		states.push_back({ item, oldHighlight ? 1 : 0, highlight ? 1 : 0 });
	}
	push(std::make_unique<Command::TextHighlight>(
		states,
		commandScene(),
		_undoCallback));
}

void PropertyChange::onSerialNumberParamChanged(
		const QList<Command::SerialNumber::ItemParm> &parms) {
	// These records are not a list of items, so canEdit does not fit and its scene test is
	// repeated here.
	if (parms.isEmpty() || !_scene || !_scene->undoStack()) {
		return;
	}
	push(std::make_unique<Command::SerialNumber>(
		parms,
		commandScene(),
		_undoCallback));
}

void PropertyChange::onTableFontSizeChanged(
		Graphics::Item::Table *table,
		bool wholeTable,
		const QList<QTableWidgetItem*> &cells,
		const QList<int> &olds,
		int size) {
	if (fontSizePreview) {
		previewTableFontSize(table, wholeTable, cells, size);
		return;
	} else if (cells.isEmpty() || !table) {
		// Cells are checked here instead of through canEdit, which works on scene items. Only a
		// mismatch in the number of old values is logged.
		return;
	} else if (olds.size() != cells.size()) {
		LOG(("Property Error: table font size with %1 old values "
			"for %2 cells.").arg(olds.size()).arg(cells.size()));
		return;
	} else if (!_scene || !_scene->undoStack()) {
		return;
	}
	auto states = QList<Command::Table::CellState<int>>();
	states.reserve(cells.size());
	for (auto i = 0; i != cells.size(); ++i) {
		states.push_back({ cells[i], olds[i], size });
	}
	push(std::make_unique<Command::Table::FontSize>(
		table,
		states,
		wholeTable,
		commandScene(),
		_undoCallback));
}

void PropertyChange::previewTableFontSize(
		Graphics::Item::Table *table,
		bool wholeTable,
		const QList<QTableWidgetItem*> &cells,
		int size) {
	if (!table) {
		return;
	}
	using Property = Command::Table::FontSizeProperty;
	// The first step fixes the table, the cells and the whole-table choice for the run; the commit
	// uses these, not the arguments of later steps.
	if (!_tablePreviewPending) {
		_tablePreviewPending = true;
		_previewTable = table;
		_previewWholeTable = wholeTable;
		_previewCells = cells;
		_previewCellOldSizes.clear();
		for (const auto cell : cells) {
			// The old size is read from the cell's font before the loop below overwrites it, and
			// is stored in the order of the cells.
			_previewCellOldSizes.push_back(
				cell->data(Qt::FontRole).value<QFont>().pixelSize());
		}
	}
	_previewCellSize = size;
	// For a whole-table edit the table's default size changes along with the sizes of the listed
	// cells.
	if (wholeTable) {
		Property::SetDefault(table, size);
	}
	for (const auto cell : cells) {
		Property::Set(table, cell, size);
	}
}

void PropertyChange::commitTableFontSizePreview() {
	if (!_tablePreviewPending) {
		return;
	}
	// Null when the table was destroyed during the run. The stored cell pointers are not
	// dereferenced here, and the check below then drops the run without a command.
	const auto table = _previewTable.data();
	const auto wholeTable = _previewWholeTable;
	const auto cells = std::exchange(_previewCells, {});
	const auto olds = std::exchange(_previewCellOldSizes, {});
	const auto size = _previewCellSize;
	_tablePreviewPending = false;
	_previewTable = nullptr;

	// A run that ends on the size all its cells started with, such as 10 to 11 and back to 10,
	// adds nothing to the undo stack.
	const auto changed = std::any_of(
		olds.begin(),
		olds.end(),
		[&](int old) { return old != size; });
	if (changed && table) {
		onTableFontSizeChanged(table, wholeTable, cells, olds, size);
	}
}

void PropertyChange::onRfidPropertysChanged(
		QGraphicsItem *item,
		int oldDataType,
		int oldStorageArea,
		const QString &oldContent,
		int dataType,
		int storageArea,
		const QString &content,
		ExcelSelected oldSelected,
		ExcelSelected newSelected) {
	// The single item is wrapped in a list, so a null item is refused by the first-item test and
	// logged.
	if (!canEdit({ item }, {}, "RFID")) {
		return;
	}
	push(std::make_unique<Command::RfidProperty>(
		Command::RfidProperty::RfidPropertyState{
			item,
			oldDataType,
			oldStorageArea,
			oldContent,
			dataType,
			storageArea,
			content,
		},
		std::move(oldSelected),
		std::move(newSelected),
		commandScene(),
		_undoCallback));
}

} // namespace RightBar
