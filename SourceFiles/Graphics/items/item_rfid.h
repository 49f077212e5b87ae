#pragma once

#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"

#include <QtCore/QSizeF>
#include <QtCore/QStringList>

#include <memory>

class QFont;

namespace Graphics::Item {

class ItemTopButton;

// How the content of an RFID element is written into the tag.
enum RfidDataType : int {
	RfidAscii = 0,
	RfidHex = 1,
};

// The memory bank of the tag the content goes to.
enum RfidStorageArea : int {
	RfidEpc = 1,
	RfidUser = 3,
};

// The data the printer writes into the tag embedded in the label. It
// prints nothing: it covers the whole label as a translucent overlay of
// nested frames with its content in the middle, and owns the "RFID"
// button below the label's bottom-right corner and a delete button. Its
// geometry follows the scene it lives in, never the pointer.
class Rfid final : public Excel {
public:
	// A new element from the palette: "123456", EPC, ASCII.
	Rfid();
	// An element read from a template document. Keys it lacks take the
	// values of a new element (logged); "locked", "zIndex" and
	// "rotationAngle" are not read.
	Rfid(
		const ElementObject &object,
		float scale,
		bool matchExcel,
		bool matchSerialNumber,
		QGraphicsItem *parent = nullptr);
	~Rfid();

	// A new element announces itself once, so the label counts as changed.
	using Excel::fireChanges;

	[[nodiscard]] int ID() const override;
	[[nodiscard]] QString text() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	[[nodiscard]] json11::Json::object serialization() const override;
	// The label area, (0, 0) to the scene rect's size; outside a scene
	// the page area given, else empty.
	[[nodiscard]] QRectF paintRect() const override;
	// The label area of a preview drawn without a scene, which the
	// element covers as it covers the scene's.
	void setPageArea(QSizeF size);
	[[nodiscard]] bool hitMoveAreaTest(const QPointF &point) const override;
	void setText(const QString &text) override;
	void setCodeFormat(int format) override;
	[[nodiscard]] int codeFormat() const override;
	[[nodiscard]] int noPaintHeight() const override;
	[[nodiscard]] int noPaintWidth() const override;

	void setStorageArea(int area);
	[[nodiscard]] int storageArea() const {
		return _storageArea;
	}
	// Whether the content breaks the rule of its data type; such content
	// is kept and painted in the error colours.
	[[nodiscard]] bool isErrorRfidContent() const;

	// Spreads the item over the label and its button: over `rect` when it
	// has an area (without the rect stream), else over the label of the
	// scene it is in.
	void resetRect(const QRectF &rect);
	// Item coordinates; empty outside a scene.
	[[nodiscard]] QRectF rfidButtonRect() const;
	// The lines paint() draws in an inner frame of `inner` with `font`:
	// wrapped, cut to what fits and ended with "..." when cut. Kept until
	// the content, its data type, the font or the frame change.
	[[nodiscard]] QStringList paintLines(
		const QFont &font,
		QSizeF inner) const;
	// The top of the whole content's box, which those rows start below.
	[[nodiscard]] double paintTop(const QFont &font, QSizeF inner) const;

	[[nodiscard]] ItemTopButton *deleteButton() const {
		return _deleteButton.get();
	}

	[[nodiscard]] rpl::producer<QString> textChanges() const;
	[[nodiscard]] rpl::producer<int> dataTypeChanges() const;
	[[nodiscard]] rpl::producer<int> storageAreaChanges() const;

protected:
	QVariant itemChange(
		GraphicsItemChange change,
		const QVariant &value) override;
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;

private:
	struct Layout;

	[[nodiscard]] const Layout &layout(const QFont &font, QSizeF inner) const;
	[[nodiscard]] bool inArea(const QPointF &point) const;
	// The content as painted: HEX in upper case.
	[[nodiscard]] QString paintedText() const;
	void addDeleteButton(QGraphicsScene *scene);
	void removeDeleteButton();
	void deleteByButton();
	void placeDeleteButton();
	void setButtonHovered(bool hovered);

	QSizeF _pageArea;
	QString _text = QStringLiteral("123456");
	int _storageArea = RfidEpc;
	int _dataType = RfidAscii;
	bool _buttonHovered = false;
	std::unique_ptr<ItemTopButton> _deleteButton;
	mutable std::unique_ptr<Layout> _layout;
	rpl::event_stream<QString> _textChanged;
	rpl::event_stream<int> _dataTypeChanged;
	rpl::event_stream<int> _storageAreaChanged;

};

} // namespace Graphics::Item
