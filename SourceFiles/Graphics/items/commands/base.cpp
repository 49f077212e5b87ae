/*
 * Common ground of the undo commands: a table of names, ids and texts, the closing step of every
 * undo and redo, and the bookkeeping of items that leave and re-enter the scene. An entry's
 * `removed` flag tells whether the command answers for its item: set while the item is held
 * outside, clear while it stands in the scene. TakeOut and BringBack change the flag and list the
 * items, the scene context does the moving, and FreeRemoved deletes what is still out when the
 * command dies. Presence and Replacement move items first and call the base last, since the
 * selection is made from the scene's items.
 */
#include "Graphics/items/commands/base.h"

#include "Graphics/items/commands/property.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_excel.h"

#include <QtWidgets/QGraphicsScene>

#include <set>
#include <cstring>

namespace Graphics::Item::Command {
namespace {

// Several names may share one id: TextFontSize and BarCodeFontSize both carry FontSizeId, so a
// callback that gets only the id cannot tell the two apart.
constexpr Identity kIdentities[] = {
	{ "Add", AddId, "Add item" },
	{ "Cut", CutId, "Cut item" },
	{ "Paste", PasteId, "Paste item" },
	{ "Delete", DeleteId, "Delete item" },
	{ "LockItem", LockItemId, "Lock item" },
	{ "UnlockItem", UnlockItemId, "Unlock item" },
	{ "Move", MoveId, "Move item" },
	{ "DragMove", DragMoveId, "Move item" },
	{ "Rotate", RotateId, "Rotate" },
	{ "LeftAlignItem", LeftAlignItemId, "Left-align item" },
	{ "TopAlignItem", TopAlignItemId, "Top-align item" },
	{ "RightAlignItem", RightAlignItemId, "right-align item" },
	{ "BottomAlignItem", BottomAlignItemId, "Bottom-align item" },
	{ "HCenterAlignItem", HCenterAlignItemId, "Horizontally center align item" },
	{ "VCenterAlignItem", VCenterAlignItemId, "Vertically center align item" },
	{ "LeftAlignLabel", LeftAlignLabelId, "Left-align label" },
	{ "TopAlignLabel", TopAlignLabelId, "Top-align label" },
	{ "RightAlignLabel", RightAlignLabelId, "right-align label" },
	{ "BottomAlignLabel", BottomAlignLabelId, "Bottom-align label" },
	{ "HCenterAlignLabel", HCenterAlignLabelId, "Horizontally center align label" },
	{ "VCenterAlignLabel", VCenterAlignLabelId, "Vertically center align label" },
	{ "ChangeSize", ChangeSizeId, "Change size" },
	{ "ChangeTableSize", ChangeSizeId, "Change size" },
	{ "DragScale", DragScaleId, "Drag scale" },
	{ "DragTableScale", DragScaleId, "Drag scale" },
	{ "DragLineScale", DragScaleId, "Drag Line Scale" },
	{ "ChangeType", ChangeTypeId, "Eidt item type" },
	{ "TextFontFamily", FontFamilyId, "Font family" },
	{ "BarCodeFontFamily", FontFamilyId, "Font family" },
	{ "TextFontSize", FontSizeId, "Font size" },
	{ "BarCodeFontSize", FontSizeId, "Font size" },
	{ "TextFontItalic", FontItalicId, "Font italic" },
	{ "BarCodeFontItalic", FontItalicId, "Font italic" },
	{ "TextFontBold", FontBoldId, "Font bold" },
	{ "BarCodeFontBold", FontBoldId, "Font bold" },
	{ "TextFontUnderline", FontUnderlineId, "Font underline" },
	{ "BarCodeFontUnderline", FontUnderlineId, "Font underline" },
	{ "TextFontAlign", FontAlignId, "Font align" },
	{ "BarCodeFontAlign", FontAlignId, "Font align" },
	{ "FontTextDirection", FontTextDirectionId, "Font text direction" },
	{ "LetterSpacing", LetterSpacingId, "Letter spacing" },
	{ "RowSpacing", RowSpacingId, "Row spacing" },
	{ "BarCodeType", BarCodeTypeId, "BarCode type" },
	{ "BarCodeTextPos", BarCodeTextPosId, "BarCode text position" },
	{ "QrCodeFormat", QrCodeFormatId, "QrCode format" },
	{ "QrCodeErrLevel", QrCodeErrLevelId, "QrCode err level" },
	{ "Image", ImageId, "Set image" },
	{ "ImageParm", ImageParmId, "Set ImageParms" },
	{ "Shape", ShapeId, "Change shape" },
	{ "LineLineStyle", LineStyleId, "Change line style" },
	{ "ShapeLineStyle", LineStyleId, "Change line style" },
	{ "LineLineWidth", LineWidthId, "Change line width" },
	{ "ShapeLineWidth", LineWidthId, "Change line width" },
	{ "DateFormat", DateFormatId, "Date format" },
	{ "TimeFormat", TimeFormatId, "Time format" },
	{ "DateTime", DateTimeId, "DateTime" },
	{ "TextContent", TextContentId, "Text content" },
	{ "BarCodeContent", BarCodeContentId, "BarCode content" },
	{ "QrCodeContent", QrCodeContentId, "QrCode content" },
	{ "Mirror", MirrorId, "Mirror item" },
	{ "SerialNumber", SerialNumberId, "SerialNumber Parms" },
	{ "ImportExcel", ImportExcelId, "Import excel item" },
	{ "Table::Content", TableContentId, "Table content" },
	{ "Table::FontFamily", TableFontFamilyId, "Table font family" },
	{ "Table::FontSize", TableFontSizeId, "Table font size" },
	{ "Table::FontItalic", TableFontItalicId, "Table font italic" },
	{ "Table::FontBold", TableFontBoldId, "Table font bold" },
	{ "Table::FontUnderline", TableFontUnderlineId, "Table font underline" },
	{ "Table::FontAlign", TableFontAlignId, "Table font align" },
	{ "Table::LetterSpacing", TableLetterSpacingId, "Table letter spacing" },
	{ "Table::RowSpacing", TableRowSpacingId, "Table row spacing" },
	{ "Table::InsertRow", TableInsertRowId, "Table insert row" },
	{ "Table::InsertColumn", TableInsertColumnId, "Table insert column" },
	{ "Table::DeleteRow", TableDeleteRowId, "Table delete row" },
	{ "Table::DeleteColumn", TableDeleteColumnId, "Table delete column" },
	{ "Table::MergeCell", TableMergeCellId, "Table merge cell" },
	{ "Table::SplitCell", TableSplitCellId, "Table split cell" },
	{ "Table::SetRowHeight", TableSetRowHeightId, "Table set row height" },
	{ "Table::SetColumnWidth", TableSetColumnWidthId, "Table set column width" },
	{ "TextHighlight", TextHighlightId, "Text Highlight" },
	{ "RfidProperty", RfidPropertyId, "Rfid propertys" },
	{ "BoundTextLayout", BoundTextLayoutId, "Bound text layout" },
	{ "AutoPixelSize", AutoPixelSizeId, "Auto pixel size" },
	{ "Equidistant", EquidistantId, "Horizontal equidistant" },
	{ "Equidistant", EquidistantId, "Vertical equidistant" },
};

} // namespace

gsl::span<const Identity> Identities() {
	return gsl::span<const Identity>(kIdentities);
}

// The first row with an equal name gives the text, and an unknown name gives a null string. The
// texts are read as Latin-1, so a new one has to stay within that set.
QString UndoText(const char *name) {
	for (const auto &identity : kIdentities) {
		if (!std::strcmp(identity.name, name)) {
			return QString::fromLatin1(identity.text);
		}
	}
	return QString();
}

// The key is the address as a number and is never followed, so a map can still name an item that
// no longer exists.
quintptr MirrorKey(const QGraphicsItem *item) {
	return reinterpret_cast<quintptr>(item);
}

Base::Base(
	gsl::not_null<QGraphicsScene*> scene,
	const QString &text,
	Callback callback,
	QUndoCommand *parent)
: QUndoCommand(text, parent)
, _scene(scene)
, _callback(std::move(callback)) {
}

// The selection is set before the callback runs, so the callback finds the command's items already
// selected. An override has to change the scene before it calls this.
void Base::undo() {
	selectItems();
	notify(Action::Undo);
}

void Base::redo() {
	selectItems();
	notify(Action::Redo);
}

// Does nothing for a command that holds no items; one that keeps item pointers overrides it, or
// they would go on naming items that were replaced.
void Base::updateMirrorItem(const MirrorMap &/*map*/) {
}

// With this default the closing step deselects everything the scene lists.
QList<QGraphicsItem*> Base::getItems() const {
	return {};
}

// Makes the selection equal to getItems() as far as the scene lists those items. With A held and B
// selected, B is deselected and A selected; a held item outside the list is not touched.
void Base::selectItems() {
	const auto items = getItems();
	for (const auto item : sceneContext().itemList(false)) {
		const auto wanted = items.contains(item);
		// Only items whose state differs are set, which spares needless selection changes.
		if (wanted != item->isSelected()) {
			item->setSelected(wanted);
		}
	}
}

Graphics::Item::SceneContext &Base::sceneContext() const {
	// An editing scene answers for itself; a plain scene asks the editor.
	if (const auto own = dynamic_cast<Graphics::Item::SceneContext*>(
			_scene.get())) {
		return *own;
	}
	return Graphics::Item::EditorContext::Current().scene(_scene);
}

// The id is virtual, so the callback gets that of the most derived command. An empty callback is
// allowed.
void Base::notify(Action action) {
	if (_callback) {
		_callback(id(), action);
	}
}

// The map leads from an old item's key to the item that took its place; a pointer without an entry
// stays as it is. One lookup is made, so with A to B and B to C in the same map, A becomes B and
// not C.
void Base::Repoint(QGraphicsItem *&item, const MirrorMap &map) {
	if (!item) {
		return;
	}
	const auto i = map.constFind(MirrorKey(item));
	if (i != map.cend()) {
		item = i.value();
	}
}

void Base::Repoint(Element *&item, const MirrorMap &map) {
	if (!item) {
		return;
	}
	const auto i = map.constFind(MirrorKey(item));
	if (i != map.cend()) {
		// The pointer becomes null when the new item is no Element.
		item = dynamic_cast<Element*>(i.value());
	}
}

void Base::Repoint(QList<QGraphicsItem*> &items, const MirrorMap &map) {
	for (auto &item : items) {
		Repoint(item, map);
	}
}

void Base::FreeDetached(const QList<QGraphicsItem*> &items) {
	// A list may name an element twice; it is freed once.
	auto freed = std::set<QGraphicsItem*>();
	for (const auto item : items) {
		// An item that stands in a scene belongs to that scene and is left to it.
		if (item && !item->scene() && freed.insert(item).second) {
			delete item;
		}
	}
}

// True only for an element that can be bound to Excel and reports a match; a null item gives
// false.
bool Base::IsBound(QGraphicsItem *item) {
	const auto excel = dynamic_cast<Graphics::Item::Excel*>(item);
	return excel && excel->isMatchExcel();
}

// Marks and lists the items that are in a scene, without moving them: the caller must hand the
// result to the context. With A in the scene and B outside, the result is A alone and B keeps its
// flag.
QList<QGraphicsItem*> Base::TakeOut(QList<HeldItem> &entries) {
	auto result = QList<QGraphicsItem*>();
	for (auto &entry : entries) {
		if (entry.item && entry.item->scene()) {
			result.push_back(entry.item);
			entry.removed = true;
		}
	}
	return result;
}

QList<QGraphicsItem*> Base::BringBack(
		QList<HeldItem> &entries,
		bool &restore) {
	auto result = QList<QGraphicsItem*>();
	for (auto &entry : entries) {
		if (entry.item && !entry.item->scene()) {
			result.push_back(entry.item);
			entry.removed = false;
			// Raised by one bound item and never lowered here, so the caller has to start it at
			// false.
			restore = restore || IsBound(entry.item);
		}
	}
	return result;
}

void Base::Repoint(QList<HeldItem> &entries, const MirrorMap &map) {
	for (auto &entry : entries) {
		Repoint(entry.item, map);
	}
}

// Keeps the entries' order and includes null items as well as those now outside the scene.
QList<QGraphicsItem*> Base::Items(const QList<HeldItem> &entries) {
	auto result = QList<QGraphicsItem*>();
	result.reserve(entries.size());
	for (const auto &entry : entries) {
		result.push_back(entry.item);
	}
	return result;
}

void Base::FreeRemoved(const QList<HeldItem> &entries) {
	auto removed = QList<QGraphicsItem*>();
	for (const auto &entry : entries) {
		// The flag is read before the pointer is used: an item left to the scene may have been
		// deleted with it, and asking it for its scene would then read freed memory.
		if (entry.removed) {
			removed.push_back(entry.item);
		}
	}
	FreeDetached(removed);
}

Presence::Presence(
	gsl::not_null<QGraphicsScene*> scene,
	QList<HeldItem> items,
	const QString &text,
	QString excelPath,
	std::shared_ptr<Data::DataExcelSelected> excelSelected,
	int excelRowIndex,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, text, std::move(callback), parent)
, _items(std::move(items))
, _excelPath(std::move(excelPath))
, _excelSelected(std::move(excelSelected))
, _excelRowIndex(excelRowIndex) {
}

// After an undo the items are out and go with the command; after a redo their flags are clear and
// they stay with the scene.
Presence::~Presence() {
	FreeRemoved(_items);
}

void Presence::takeOut() {
	sceneContext().doDeleteNewItem(TakeOut(_items));
}

void Presence::bringBack() {
	auto restore = false;
	// A statement of its own, because it fills `restore`: as an argument of the call below it
	// might be evaluated after `restore` had been read.
	const auto items = BringBack(_items, restore);
	sceneContext().doAddOldItem(
		items,
		_excelPath,
		_excelSelected,
		_excelRowIndex,
		restore);
}

// Twins are held too, so they follow a re-created twin.
void Presence::updateMirrorItem(const MirrorMap &map) {
	Repoint(_items, map);
}

QList<QGraphicsItem*> Presence::getItems() const {
	return Items(_items);
}

namespace {

// Entries marked removed when they are outside every scene: after a swap
// by the scene, the side the command holds.
[[nodiscard]] QList<HeldItem> Held(QList<HeldItem> entries) {
	for (auto &entry : entries) {
		// A null item gets false, so FreeRemoved passes over it.
		entry.removed = entry.item && !entry.item->scene();
	}
	return entries;
}

} // namespace

Replacement::Replacement(
	gsl::not_null<QGraphicsScene*> scene,
	const char *name,
	Side before,
	int rowBefore,
	Side after,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText(name), std::move(callback), parent)
, _before(std::move(before))
, _after(std::move(after))
, _rowBefore(rowBefore) {
	// Whatever flags the caller gave are replaced by where the items stand now. With the old side
	// out and the new side in the scene, the old items are marked removed, and a command that is
	// dropped without an undo frees them.
	_before.items = Held(std::move(_before.items));
	_after.items = Held(std::move(_after.items));
}

Replacement::~Replacement() {
	FreeRemoved(_before.items + _after.items);
}

// Brings `in` back with its own Excel path and selection and takes `out` away, in the order asked
// for. Items already where they should be are skipped by both helpers, and `row` belongs to the
// side coming in.
void Replacement::swap(Side &in, Side &out, int row, bool takeOutFirst) {
	auto &context = sceneContext();
	if (takeOutFirst) {
		context.doDeleteNewItem(TakeOut(out.items));
	}
	auto restore = false;
	const auto back = BringBack(in.items, restore);
	context.doAddOldItem(
		back,
		in.excelPath,
		in.selected,
		row,
		restore || forceRestore());
	if (!takeOutFirst) {
		context.doDeleteNewItem(TakeOut(out.items));
	}
}

void Replacement::undo() {
	// Set before Base::undo, which selects through getItems() and would otherwise pick the other
	// side's selection.
	_showingAfter = false;
	swap(_before, _after, _rowBefore, true);
	Base::undo();
}

void Replacement::redo() {
	if (takeFirstRedo()) {
		return;
	}
	_showingAfter = true;
	// Undo goes back to the row stored at construction, while redo asks the context for its row
	// each time. Here the new items enter before the old ones leave, the reverse of undo.
	swap(_after, _before, sceneContext().previousDataRow(), false);
	Base::redo();
}

void Replacement::updateMirrorItem(const MirrorMap &map) {
	for (const auto side : { &_before, &_after }) {
		Repoint(side->items, map);
		// The selection lists hold pointers of their own, so repointing the items alone would
		// leave getItems() naming replaced ones.
		Repoint(side->selection, map);
	}
}

QList<QGraphicsItem*> Replacement::getItems() const {
	return _showingAfter ? _after.selection : _before.selection;
}

void SetExcelSelected(
		Graphics::Item::SceneContext &context,
		std::shared_ptr<Data::DataExcelSelected> selected) {
	context.setExcelSelected(std::move(selected));
}

} // namespace Graphics::Item::Command
