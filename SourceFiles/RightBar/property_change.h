#pragma once

#include "Graphics/items/commands/base.h"
#include "Graphics/items/commands/serial_number.h"
#include "Graphics/items/item_font.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <memory>
#include <tuple>

class QGraphicsItem;
class QTableWidgetItem;
class QUndoCommand;

namespace Data {
class DataExcelSelected;
class Image;
} // namespace Data

namespace Graphics {
class Scene;
namespace Item {
class Table;
} // namespace Item
} // namespace Graphics

namespace RightBar {

// The bridge from panel edits to undo commands of one panel: pages hand
// it each item's old value and the new one, it pushes one command on the
// undo stack of the current view, whose redo applies the new value.
class PropertyChange final {
public:
	using Action = Graphics::Item::Command::Action;
	using Items = QList<QGraphicsItem*>;
	using ExcelSelected = std::shared_ptr<Data::DataExcelSelected>;

	PropertyChange();
	PropertyChange(const PropertyChange &) = delete;
	PropertyChange &operator=(const PropertyChange &) = delete;
	~PropertyChange();

	void setScene(Graphics::Scene *scene);
	[[nodiscard]] Graphics::Scene *scene() const;

	// (command identifier, action) after every undo and redo of a
	// command this bridge built.
	[[nodiscard]] rpl::producer<std::tuple<int, Action>> undoCommandEvents() const;

	void onFontFamilyChanged(
		const Items &items,
		const QList<QString> &oldFamilies,
		const QString &family);
	// Old auto size flags are only passed by the preview's commit.
	void onFontSizeChanged(
		const Items &items,
		const QList<int> &oldSizes,
		int size,
		const QList<bool> &oldAutoSizes = {});
	void onFontItalicChanged(
		const Items &items,
		const QList<bool> &oldValues,
		bool value);
	void onFontBoldChanged(
		const Items &items,
		const QList<bool> &oldValues,
		bool value);
	void onFontUnderlineChanged(
		const Items &items,
		const QList<bool> &oldValues,
		bool value);
	void onFontAlignChanged(
		const Items &items,
		const QList<Qt::Alignment> &oldAlignments,
		Qt::Alignment alignment);
	void onTextDirectionChanged(
		const Items &items,
		const QList<Graphics::Item::TextDirection> &oldDirections,
		Graphics::Item::TextDirection direction);
	void onLetterSpacingChanged(
		const Items &items,
		const QList<double> &oldSpacings,
		double spacing);
	void onRowSpacingChanged(
		const Items &items,
		const QList<double> &oldSpacings,
		double spacing);
	void onBarCodeTypeChanged(
		const Items &items,
		const QList<int> &oldTypes,
		int type,
		ExcelSelected oldSelected,
		ExcelSelected newSelected);
	void onQrCodeFormatChanged(
		const Items &items,
		const QList<int> &oldFormats,
		int format,
		ExcelSelected oldSelected,
		ExcelSelected newSelected);
	void onContentChanged(
		const Items &items,
		const QList<QString> &oldTexts,
		const QString &text,
		const QList<QRectF> &oldRects,
		const QList<QRectF> &newRects);
	void onImageChanged(
		const Items &items,
		const QList<std::shared_ptr<Data::Image>> &oldImages,
		std::shared_ptr<Data::Image> image);
	// The new value comes before the old one.
	void onImageStatusChanged(
		const Items &items,
		int parameter,
		int newValue,
		int oldValue);
	void onLineStyleChanged(
		const Items &items,
		const QList<int> &oldStyles,
		int style);
	void onLineWidthChanged(
		const Items &items,
		const QList<double> &oldWidths,
		double width);
	void onDateFormatChanged(
		const Items &items,
		const QList<int> &oldFormats,
		int format);
	void onTimeFormatChanged(
		const Items &items,
		const QList<int> &oldFormats,
		int format);
	// The page has set the highlight already.
	void onTextHighlightChanged(
		const Items &items,
		bool oldHighlight,
		bool highlight);
	// The serial-number page has applied the parameters already.
	void onSerialNumberParamChanged(
		const QList<Graphics::Item::Command::SerialNumber::ItemParm> &parms);
	void onTableFontSizeChanged(
		Graphics::Item::Table *table,
		bool wholeTable,
		const QList<QTableWidgetItem*> &cells,
		const QList<int> &oldSizes,
		int size);
	void onRfidPropertysChanged(
		QGraphicsItem *item,
		int oldDataType,
		int oldStorageArea,
		const QString &oldContent,
		int dataType,
		int storageArea,
		const QString &content,
		ExcelSelected oldSelected,
		ExcelSelected newSelected);

	// For the commands a page builds itself: the callback that brings
	// their undo and redo back to the panel, and the push on the current
	// view's stack (nothing without a canvas).
	[[nodiscard]] const Graphics::Item::Command::Callback &undoCallback() const {
		return _undoCallback;
	}
	void pushCommand(std::unique_ptr<QUndoCommand> command);

	// End a held step button's run: one command from the sizes before
	// the run to the last step, or none when nothing changed.
	void commitFontSizePreview();
	void commitTableFontSizePreview();

	// Set by the text style row while a step button repeats.
	bool fontSizePreview = false;

private:
	void onUndoCommandCallback(int id, Action action);
	[[nodiscard]] bool isCableEditor() const;
	// Whether `items` can take a command: not empty, a first item, one
	// old value per item and a scene with an undo stack.
	[[nodiscard]] bool canEdit(
		const Items &items,
		std::initializer_list<int> oldCounts,
		const char *operation) const;
	void push(std::unique_ptr<QUndoCommand> command);
	[[nodiscard]] gsl::not_null<QGraphicsScene*> commandScene() const;
	void updateCodeFormatColumn(QGraphicsItem *first, int kind);
	void previewFontSize(const Items &items, int size);
	void previewTableFontSize(
		Graphics::Item::Table *table,
		bool wholeTable,
		const QList<QTableWidgetItem*> &cells,
		int size);

	QPointer<Graphics::Scene> _scene;
	// Commands outlive the bridge on the views' stacks; their copies of
	// the callback check this token first.
	std::shared_ptr<PropertyChange*> _alive;
	Graphics::Item::Command::Callback _undoCallback;
	rpl::event_stream<std::tuple<int, Action>> _undoCommand;

	bool _fontSizePreviewPending = false;
	Items _previewItems;
	QList<int> _previewOldSizes;
	QList<bool> _previewOldAutoSizes;
	// The element whose geometry the position and size fields show.
	QGraphicsItem *_previewReference = nullptr;
	int _previewSize = 0;

	bool _tablePreviewPending = false;
	QPointer<Graphics::Item::Table> _previewTable;
	bool _previewWholeTable = false;
	QList<QTableWidgetItem*> _previewCells;
	QList<int> _previewCellOldSizes;
	int _previewCellSize = 0;

};

} // namespace RightBar
