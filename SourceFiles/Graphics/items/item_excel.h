#pragma once

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_document.h"

#include <QtGui/QPolygonF>

#include <memory>

namespace Graphics::Item {

struct ElementBinding;
struct ElementFrame;
struct ElementSerial;

// What a serial counter shows: the prefix, the counter in decimal filled
// with zeros to `length` digits (no fill at 0 or less, never cut) and the
// suffix, joined so that a "%1" in the prefix or suffix stays as typed.
[[nodiscard]] QString SerialNumberText(
	const QString &prefix,
	qint64 current,
	int length,
	const QString &suffix);

// The base of items whose content can come from a column of an Excel
// sheet or from the serial counter: the binding flags and the serial
// parameters, the alignment to the label edges, the marker tab with its
// edit icon on a selected bound item, the patterned background under the
// content, and the 8-point outline the item rect and content derive from.
class Excel : public Base {
public:
	// How the scene binds an element it reads: fed by a sheet column, by
	// the serial counter, selected as a mirror twin.
	struct Flags {
		bool matchExcel = false;
		bool matchSerialNumber = false;
		bool mirrorSelected = false;
	};

	Excel(
		QGraphicsItem *parent,
		bool matchExcel,
		bool matchSerialNumber,
		bool mirrorSelected,
		bool rfid);
	// An element read from a document: no parent yet, not the RFID item.
	explicit Excel(const Flags &flags);
	~Excel();

	[[nodiscard]] int ID() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] bool isCopyable() const override;
	[[nodiscard]] bool isCuttable() const override;
	[[nodiscard]] bool isMatchExcel() const override;
	void setMatchExcel(bool match) override;
	[[nodiscard]] bool isMatchSerialNumber() const override;
	void setMatchSerialNumber(bool match) override;
	[[nodiscard]] bool isRfidItem() const override;
	void setRfidItem(bool rfid) override;
	[[nodiscard]] QRectF paintRect() const override;
	void updatePaintRect() override;
	[[nodiscard]] bool hitMoveAreaTest(const QPointF &point) const override;
	[[nodiscard]] bool getIsMirrorSelected() const override;
	void setIsMirrorSelected(bool selected) override;
	[[nodiscard]] QPainterPath shape() const override;

	virtual void setText(const QString &text);
	virtual void setTextWidth(double width);
	virtual void setCodeFormat(int format);
	[[nodiscard]] virtual int codeFormat() const;
	// Parts of the item rect its content never paints on.
	[[nodiscard]] virtual int noPaintHeight() const;
	[[nodiscard]] virtual int noPaintWidth() const;

	// Rebuilds the outline from the item rect.
	void initExcelPolygon();
	[[nodiscard]] const QPolygonF &outline() const {
		return _outline;
	}
	// The icon in the tab of a selected item bound to an Excel column.
	[[nodiscard]] QRectF editIconRect() const;
	[[nodiscard]] bool isEditIconHit(const QPointF &point) const;
	// Prefix, start + index * increment zero-padded, suffix.
	void updateSerialNumberText();
	// Moves the content rect against the label edges it is aligned to.
	void moveAlign();
	// The same within `label`, in scene coordinates, for an item drawn
	// without a scene.
	void alignWithin(const QRectF &label);
	// The binding pattern under the content; kinds paint it first.
	void drawCustomBackground(QPainter *painter);

	// The binding keys of the element object: the flag, the column, the
	// label alignment and, when bound to it, the serial counter.
	[[nodiscard]] ElementBinding storedBinding() const;
	// Takes those read from an element object: the column only when bound
	// to a column, the counter only when bound to it (a stored index
	// recomputes the text).
	void applyStoredBinding(const ElementBinding &binding);
	// The counter read from an element object, recomputing the text when
	// the object stores an index.
	void applyStoredSerial(const ElementSerial &serial);

	// Asks the scene to bind the item again.
	[[nodiscard]] rpl::producer<> editRequests() const;
	// The same request as a press on the edit icon, for a click the scene
	// completes at the release.
	void requestEdit();

	[[nodiscard]] int excelColumn() const {
		return _excelColumn;
	}
	void setExcelColumn(int column) {
		_excelColumn = column;
	}
	[[nodiscard]] int serialStart() const {
		return _serialStart;
	}
	void setSerialStart(int start) {
		_serialStart = start;
	}
	[[nodiscard]] int serialIncrement() const {
		return _serialIncrement;
	}
	void setSerialIncrement(int increment) {
		_serialIncrement = increment;
	}
	[[nodiscard]] QString serialPrefix() const {
		return _serialPrefix;
	}
	void setSerialPrefix(const QString &prefix) {
		_serialPrefix = prefix;
	}
	[[nodiscard]] QString serialSuffix() const {
		return _serialSuffix;
	}
	void setSerialSuffix(const QString &suffix) {
		_serialSuffix = suffix;
	}
	[[nodiscard]] int serialLength() const {
		return _serialLength;
	}
	void setSerialLength(int length) {
		_serialLength = length;
	}
	// 64-bit, so that a counter past the int range keeps counting.
	[[nodiscard]] qint64 serialCurrent() const {
		return _serialCurrent;
	}
	void setSerialCurrent(qint64 current) {
		_serialCurrent = current;
	}
	[[nodiscard]] int serialIndex() const {
		return _serialIndex;
	}
	void setSerialIndex(int index) {
		_serialIndex = index;
	}
	[[nodiscard]] int horizontalAlign() const {
		return _horizontalAlign;
	}
	void setHorizontalAlign(int align) {
		_horizontalAlign = align;
	}
	[[nodiscard]] int verticalAlign() const {
		return _verticalAlign;
	}
	void setVerticalAlign(int align) {
		_verticalAlign = align;
	}

protected:
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e) override;

	// The object as the scene binds the element: "isMatchExcel" and the
	// serial mark follow `flags`, not what is stored (no item reads the
	// stored "serialNoType"; each writes its own kind there).
	[[nodiscard]] static ElementObject BoundByScene(
		const ElementObject &object,
		int kind,
		const Flags &flags);
	// A kind read through its record `Doc` of the object as the scene
	// binds it; null when the record refuses the object. `Item` lets
	// Excel call its record constructor.
	template <typename Item, typename Doc>
	[[nodiscard]] static std::unique_ptr<Item> ReadBound(
			const ElementObject &object,
			double scale,
			int kind,
			const Flags &flags) {
		const auto doc = Doc::fromJson(
			BoundByScene(object, kind, flags),
			scale);
		return doc ? std::unique_ptr<Item>(new Item(*doc, flags)) : nullptr;
	}

	// The shared keys as stored: the content rect `rect` of the kind, the
	// turn, lock, z value and mirror keys.
	[[nodiscard]] ElementFrame storedFrame(const QRectF &rect) const;
	// The end of reading a barcode or 2-D code: lock, turn, the stored
	// mirror flag (it replaces the one given), the binding, the alignment.
	void applyStoredFrame(
		const ElementFrame &frame,
		const ElementBinding &binding);

	// The content margin M, the vertical margin per side and the tab
	// height of this kind.
	[[nodiscard]] double contentMargin() const;
	[[nodiscard]] double verticalMargin() const;
	[[nodiscard]] double tabHeight() const;

private:
	void setBinding(bool &flag, bool value);
	[[nodiscard]] bool showsBinding() const;
	[[nodiscard]] bool editIconActive() const;

	int _serialStart = 1;
	int _serialIncrement = 1;
	QString _serialPrefix;
	QString _serialSuffix;
	int _serialLength = 1;
	qint64 _serialCurrent = 0;
	int _serialIndex = 0;
	QPolygonF _outline;
	rpl::event_stream<> _editRequests;
	int _excelColumn = -1;
	bool _matchExcel = false;
	bool _matchSerialNumber = false;
	bool _mirrorSelected = false;
	bool _rfid = false;
	int _horizontalAlign = 0;
	int _verticalAlign = 0;
	bool _editIconPressed = false;

};

} // namespace Graphics::Item
