#pragma once

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtWidgets/QUndoCommand>

#include <gsl/pointers>
#include <gsl/span>

#include <functional>
#include <memory>
#include <utility>

class QGraphicsItem;
class QGraphicsScene;

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Graphics::Item {
class Base;
class SceneContext;
} // namespace Graphics::Item

namespace Graphics::Item::Command {

// The canvas items the commands act on, by a name that does not clash
// with the command base below.
using Element = Graphics::Item::Base;

// Sent with a command's identifier after every undo and redo.
enum class Action : int {
	Undo = 0,
	Redo = 1,
};

using Callback = std::function<void(int id, Action action)>;

// Receivers switch on these; 21 to 24 and 54 belong to no command.
enum Identifier : int {
	AddId = 0,
	CutId = 1,
	PasteId = 2,
	DeleteId = 3,
	LockItemId = 4,
	UnlockItemId = 5,
	MoveId = 6,
	DragMoveId = 7,
	RotateId = 8,
	LeftAlignItemId = 9,
	TopAlignItemId = 10,
	RightAlignItemId = 11,
	BottomAlignItemId = 12,
	HCenterAlignItemId = 13,
	VCenterAlignItemId = 14,
	LeftAlignLabelId = 15,
	TopAlignLabelId = 16,
	RightAlignLabelId = 17,
	BottomAlignLabelId = 18,
	HCenterAlignLabelId = 19,
	VCenterAlignLabelId = 20,
	ChangeSizeId = 25,
	DragScaleId = 26,
	ChangeTypeId = 27,
	FontFamilyId = 28,
	FontSizeId = 29,
	FontItalicId = 30,
	FontBoldId = 31,
	FontUnderlineId = 32,
	FontAlignId = 33,
	FontTextDirectionId = 34,
	LetterSpacingId = 35,
	RowSpacingId = 36,
	BarCodeTypeId = 37,
	BarCodeTextPosId = 38,
	QrCodeFormatId = 39,
	QrCodeErrLevelId = 40,
	ImageId = 41,
	ImageParmId = 42,
	ShapeId = 43,
	LineStyleId = 44,
	LineWidthId = 45,
	DateFormatId = 46,
	TimeFormatId = 47,
	DateTimeId = 48,
	TextContentId = 49,
	BarCodeContentId = 50,
	QrCodeContentId = 51,
	MirrorId = 52,
	SerialNumberId = 53,
	ImportExcelId = 55,
	TableContentId = 56,
	TableFontFamilyId = 57,
	TableFontSizeId = 58,
	TableFontItalicId = 59,
	TableFontBoldId = 60,
	TableFontUnderlineId = 61,
	TableFontAlignId = 62,
	TableLetterSpacingId = 63,
	TableRowSpacingId = 64,
	TableInsertRowId = 65,
	TableInsertColumnId = 66,
	TableDeleteRowId = 67,
	TableDeleteColumnId = 68,
	TableMergeCellId = 69,
	TableSplitCellId = 70,
	TableSetRowHeightId = 71,
	TableSetColumnWidthId = 72,
	TextHighlightId = 73,
	RfidPropertyId = 74,
	BoundTextLayoutId = 75,
	AutoPixelSizeId = 76,
	EquidistantId = 77,
};

// One concrete command class: its identifier and its undo text. Classes
// that share an identifier have an entry each.
struct Identity {
	const char *name = nullptr;
	Identifier id = AddId;
	const char *text = nullptr;
};

// Every concrete command class, in identifier order.
[[nodiscard]] gsl::span<const Identity> Identities();
// The undo text of a command class by its name (the first one where a
// class has two); empty for none.
[[nodiscard]] QString UndoText(const char *name);

// Re-created mirror twins, keyed by the full address of the twin they
// replace.
using MirrorMap = QMap<quintptr, QGraphicsItem*>;
[[nodiscard]] quintptr MirrorKey(const QGraphicsItem *item);

// An element a command may take out of the scene and bring back; while
// `removed` is set the command owns it.
struct HeldItem {
	Element *item = nullptr;
	bool removed = false;
};

// An undoable edit of a label's items, pushed on the undo stack of the
// canvas view. After every undo and redo it selects exactly its items and
// tells the receiver its creator chose which command ran.
class Base : public QUndoCommand {
public:
	Base(
		gsl::not_null<QGraphicsScene*> scene,
		const QString &text,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;

	// Follows mirror twins that a mirror command re-created.
	virtual void updateMirrorItem(const MirrorMap &map);
	[[nodiscard]] virtual QList<QGraphicsItem*> getItems() const;

	// Makes the scene's selection equal to getItems().
	void selectItems();

protected:
	[[nodiscard]] gsl::not_null<QGraphicsScene*> scene() const {
		return _scene;
	}
	[[nodiscard]] Graphics::Item::SceneContext &sceneContext() const;
	// The stack's push runs redo() once before anything else. A command
	// built after its edit was made on the canvas returns from that call
	// at once, with no reselection and no callback: this is true on the
	// first call only, and marks the first redo as done.
	[[nodiscard]] bool takeFirstRedo() {
		return !std::exchange(_firstRedoDone, true);
	}
	// For commands that record the result of their first redo.
	[[nodiscard]] bool firstRedoDone() const {
		return _firstRedoDone;
	}
	// The callback alone, for commands that select on their own.
	void notify(Action action);

	static void Repoint(QGraphicsItem *&item, const MirrorMap &map);
	static void Repoint(Element *&item, const MirrorMap &map);
	static void Repoint(QList<QGraphicsItem*> &items, const MirrorMap &map);

	// Deletes the elements that are outside every scene: detached ones
	// that only the command still reaches.
	static void FreeDetached(const QList<QGraphicsItem*> &items);

	// Whether a re-added element brings back its Excel binding: the first
	// bound one decides.
	[[nodiscard]] static bool IsBound(QGraphicsItem *item);

	// The entries in a scene, marked removed, for doDeleteNewItem().
	[[nodiscard]] static QList<QGraphicsItem*> TakeOut(
		QList<HeldItem> &entries);
	// The entries outside every scene, marked back, for doAddOldItem();
	// `restore` becomes true at the first bound one.
	[[nodiscard]] static QList<QGraphicsItem*> BringBack(
		QList<HeldItem> &entries,
		bool &restore);
	static void Repoint(QList<HeldItem> &entries, const MirrorMap &map);
	[[nodiscard]] static QList<QGraphicsItem*> Items(
		const QList<HeldItem> &entries);
	// Frees the removed entries that are still outside every scene.
	static void FreeRemoved(const QList<HeldItem> &entries);

private:
	const gsl::not_null<QGraphicsScene*> _scene;
	const Callback _callback;
	bool _firstRedoDone = false;

};

// Items a command takes out of the scene and brings back, with the Excel
// binding of the scene at the time of the edit: it comes back with a
// bound item. The items out of the scene are owned here and freed with
// the command.
class Presence : public Base {
public:
	Presence(
		gsl::not_null<QGraphicsScene*> scene,
		QList<HeldItem> items,
		const QString &text,
		QString excelPath,
		std::shared_ptr<Data::DataExcelSelected> excelSelected,
		int excelRowIndex,
		Callback callback,
		QUndoCommand *parent = nullptr);
	~Presence();

	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	void takeOut();
	void bringBack();

private:
	QList<HeldItem> _items;
	QString _excelPath;
	std::shared_ptr<Data::DataExcelSelected> _excelSelected;
	int _excelRowIndex = -1;

};

// Items the scene swapped for others, with the Excel binding of each
// side. The push follows the swap the scene made and does nothing; undo
// and redo swap back and forth. The side that is out of the scene is
// owned here and freed with the command.
class Replacement : public Base {
public:
	struct Side {
		QList<HeldItem> items;
		QString excelPath;
		std::shared_ptr<Data::DataExcelSelected> selected;
		// What is selected while this side shows.
		QList<QGraphicsItem*> selection;
	};

	~Replacement();

	void undo() override;
	void redo() override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

protected:
	// The items of both sides are marked removed when they are outside
	// every scene; `rowBefore` is the data row undo brings back, while
	// redo takes the scene's previous one.
	Replacement(
		gsl::not_null<QGraphicsScene*> scene,
		const char *name,
		Side before,
		int rowBefore,
		Side after,
		Callback callback,
		QUndoCommand *parent);

	[[nodiscard]] const Side &before() const {
		return _before;
	}
	[[nodiscard]] const Side &after() const {
		return _after;
	}
	// Whether each swap restores the binding even with no bound item.
	[[nodiscard]] virtual bool forceRestore() const {
		return false;
	}

private:
	// Brings `in` back with its binding and takes `out` away.
	void swap(
		Side &in,
		Side &out,
		int row,
		bool takeOutFirst);

	Side _before;
	Side _after;
	const int _rowBefore = -1;
	bool _showingAfter = true;

};

} // namespace Graphics::Item::Command
