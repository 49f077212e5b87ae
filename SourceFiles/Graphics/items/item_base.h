#pragma once

#include "base/json.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtCore/QLineF>
#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtWidgets/QGraphicsObject>

#include <array>
#include <optional>

class QGraphicsScene;

namespace Graphics::Item {

class SceneContext;

// One bit per resize handle, and the move area inside the paint rect.
enum DirectPart : int {
	DirectNone = 0,
	DirectTopLeft = 1,
	DirectTop = 2,
	DirectTopRight = 4,
	DirectLeft = 8,
	DirectRight = 16,
	DirectBottomLeft = 32,
	DirectBottom = 64,
	DirectBottomRight = 128,
	DirectMoveArea = 256,
};

// Problems an element reports to its scene.
enum class ItemError : int {
	LockedMultiSelection = 0,
};

// The base of every element on a label canvas: the rect with its size
// limits and aspect ratio, the resize handles and pointer input, the
// selection frame, quarter turns, locking, the mirror twin and the
// selection rules. Geometry is in scene units (printer dots at 203 dpi).
class Base : public QGraphicsObject {
public:
	explicit Base(QGraphicsItem *parent = nullptr);
	~Base();

	[[nodiscard]] int type() const override;
	[[nodiscard]] virtual int ID() const = 0;
	[[nodiscard]] virtual QString text() const;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;
	// The handles this kind offers, a sum of DirectPart bits.
	[[nodiscard]] virtual int part() const;
	[[nodiscard]] virtual QSizeF minimumSize() const;
	[[nodiscard]] virtual QSizeF maximumSize() const;
	[[nodiscard]] QRectF boundingRect() const override;
	virtual void setTopLeft(const QPointF &point);
	virtual void setBottomRight(const QPointF &point);
	virtual void onLockChanged(bool locked);
	[[nodiscard]] virtual json11::Json::object serialization() const;
	// The element object this item was read from; rememberRead() then
	// takes what the item writes of it, and writtenObject() keeps every
	// stored value the item has not changed since.
	void setStoredObject(json11::Json::object stored);
	void rememberRead();
	[[nodiscard]] json11::Json::object writtenObject() const;
	[[nodiscard]] virtual bool isInFocus() const;
	virtual void rotate(bool clockwise);
	// Turns to `angle` about the centre of the bounding rect, which stays
	// where it is in the scene.
	void setRotationAboutCenter(double angle);
	[[nodiscard]] virtual bool isCopyable() const;
	[[nodiscard]] virtual bool isCuttable() const;
	[[nodiscard]] virtual bool isMatchExcel() const;
	virtual void setMatchExcel(bool match);
	[[nodiscard]] virtual bool isMatchSerialNumber() const;
	virtual void setMatchSerialNumber(bool match);
	[[nodiscard]] virtual bool isRfidItem() const;
	virtual void setRfidItem(bool rfid);
	[[nodiscard]] virtual QRectF paintRect() const;
	virtual void updatePaintRect();
	// Item coordinates; the handle under the point, 0 for none.
	[[nodiscard]] virtual int hitNodeTest(const QPointF &point) const;
	// Scene coordinates.
	[[nodiscard]] virtual bool hitMoveAreaTest(const QPointF &point) const;
	[[nodiscard]] virtual bool allowsSceneDragMove() const;
	[[nodiscard]] virtual QRectF contentRect() const;
	[[nodiscard]] virtual QSizeF paintRectOffsetSize() const;
	[[nodiscard]] virtual bool isFixedWidth() const;
	virtual void setIsFixedWidth(bool fixed);
	[[nodiscard]] virtual bool isTouchedOnTransparentArea(
		const QPointF &point) const;
	virtual void setMultiSelection(bool multi);
	[[nodiscard]] virtual QRectF topLeftRect() const;
	[[nodiscard]] virtual QRectF bottomRightRect() const;
	// Sets the cursor for an item point and returns the part under it.
	virtual int updateCursor(const QPointF &point);
	// Width / height kept when resizing; 0 keeps none.
	[[nodiscard]] virtual double widthDivHeight() const;
	// A width forced after a top or bottom resize; 0 forces none.
	[[nodiscard]] virtual double autoWidth() const;
	[[nodiscard]] virtual bool getIsMirrorSelected() const;
	virtual void setIsMirrorSelected(bool selected);

	[[nodiscard]] QRectF rect() const {
		return _rect;
	}
	void setRect(const QRectF &rect, bool notify = true);
	void setLeft(double x);
	void setTop(double y);
	void setRight(double x);
	void setBottom(double y);
	void setTopRight(const QPointF &point);
	void setBottomLeft(const QPointF &point);

	[[nodiscard]] QRectF horBottomCenterRect() const;
	[[nodiscard]] QRectF verLeftCenterRect() const;
	[[nodiscard]] QRectF lockIconRect() const;
	[[nodiscard]] DirectPart toLogicDirectPart(DirectPart part) const;
	[[nodiscard]] bool isNormalDirect() const;

	// The top-left corner without the rotation, in scene coordinates.
	[[nodiscard]] QPointF getTopLeft() const;
	// The shorter side of the current label at 203 dpi.
	[[nodiscard]] static int getInitHeight();
	[[nodiscard]] QByteArray toQByteArray() const;

	void drawControl(QPainter *painter, int x, int y, bool enabled);

	[[nodiscard]] bool isLocked() const {
		return _locked;
	}
	void setLocked(bool locked);

	// For undo commands that change an item through its font model.
	void notifyChanged();
	[[nodiscard]] bool isMultiSelection() const {
		return _multiSelection;
	}
	[[nodiscard]] bool isPressed() const {
		return _pressed;
	}
	[[nodiscard]] bool isMoved() const {
		return _moved;
	}
	[[nodiscard]] DirectPart hoverPart() const {
		return _hoverPart;
	}
	[[nodiscard]] bool isLockIconHovered() const {
		return _lockIconHovered;
	}
	[[nodiscard]] bool isGuideHighlight() const {
		return _guideHighlight;
	}
	// Set by the scene while it shows this element as a guide reference.
	void setGuideHighlight(bool highlight);

	// The mirror twin link: an id shared by both items and a pointer to
	// the other one; the twin is the one that is mirror-selected.
	[[nodiscard]] const QString &mirrorId() const {
		return _mirrorId;
	}
	void setMirrorId(const QString &id);
	[[nodiscard]] Base *mirrorPartner() const {
		return _partner;
	}
	void setMirrorPartner(Base *partner);
	[[nodiscard]] bool isMirrorLinked() const;
	// The id an element object stores: empty for a main item whose twin
	// has left the scene.
	[[nodiscard]] QString storedMirrorId() const;
	// Copies the geometry of a main item to its twin.
	void syncToMirrorObj();
	// Places this item point-symmetric to its partner about the label
	// centre.
	void moveMirrorItem();

	[[nodiscard]] rpl::producer<bool> lockChanges() const;
	[[nodiscard]] rpl::producer<> unlockRequests() const;
	[[nodiscard]] rpl::producer<ItemError> errors() const;
	[[nodiscard]] rpl::producer<QRectF> rectChanges() const;
	[[nodiscard]] rpl::producer<QRectF> positionChanges() const;
	[[nodiscard]] rpl::producer<QRectF> moveFinished() const;
	[[nodiscard]] rpl::producer<bool> selectionChanges() const;
	[[nodiscard]] rpl::producer<bool> multiSelectionChanges() const;
	[[nodiscard]] rpl::producer<> changes() const;
	// After every change of the rect or the position, notified or not.
	[[nodiscard]] rpl::producer<> geometryChanges() const;
	// The text item answers whether its text control is editing; such an
	// item keeps its place.
	[[nodiscard]] virtual bool isEditingText() const;
	[[nodiscard]] rpl::producer<bool> guideHighlightChanges() const;
	// The stacking order changed: true when the element went up.
	[[nodiscard]] rpl::producer<bool> stackingChanges() const;

	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}

	// Whether the item is drawn on a printer page (codes in whole dots,
	// pictures as printed). The page renderer says so of the items it
	// draws without a scene; an item on a scene asks its scene.
	[[nodiscard]] bool onPrintPage() const;
	void setOnPrintPage(bool print);
	// Item points to the dots of the page the label prints on: a code
	// drawn anywhere but on a printer page takes its module size from
	// them.
	[[nodiscard]] QTransform toPrintDots() const;
	// The label's elements' area in item points: the page's while the
	// renderer draws one, else the scene's; empty on neither.
	[[nodiscard]] QRectF labelArea() const;

protected:
	QVariant itemChange(
		GraphicsItemChange change,
		const QVariant &value) override;
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override;
	void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override;

	// Kinds with geometry of their own beyond the rect (the line) copy it
	// to their twin here, after the twin got the rect and its place.
	virtual void syncMirrorShape(Base *twin);
	// The end points a twin line takes: this item's line reflected
	// through the label centre and turned back by the twin's rotation.
	[[nodiscard]] QLineF mirroredLine(const QLineF &line) const;

	// The point of the rect a handle drags, recorded at the press; kinds
	// whose handles sit elsewhere (the ends of a line) answer their own.
	[[nodiscard]] virtual QPointF handlePoint(int part, QPointF press) const;

	void fireChanges();
	void fireError(ItemError error);
	// For kinds that draw their lock icon elsewhere (the table's overlay).
	void fireUnlockRequest();
	void setHoverPart(DirectPart part) {
		_hoverPart = part;
	}

	// The state of the editing scene that holds this item.
	[[nodiscard]] SceneContext &sceneContext() const;

	[[nodiscard]] int handleSize() const;

private:
	struct Handle {
		DirectPart part = DirectNone;
		QRectF rect;
	};
	[[nodiscard]] std::array<Handle, 8> handles() const;
	[[nodiscard]] int zoomGrowth() const;
	// The zoom of the view showing the item's scene.
	[[nodiscard]] int zoomPercent() const;
	[[nodiscard]] bool isTwin() const;
	// One edge moves, the opposite one stays; refused beyond the limits.
	void setHorizontalEdges(double left, double width);
	void setVerticalEdges(double top, double height);
	void setCorner(const QPointF &point, bool left, bool top);
	void commitRect(const QRectF &rect);
	void followPartnerPosition();
	void bringForward();
	// No element but this one and its twin is selected.
	[[nodiscard]] bool selectedAlone() const;
	[[nodiscard]] bool selectionRule(bool requested);
	void restoreOverrideCursor();

	json11::Json::object _stored;
	json11::Json::object _initial;
	bool _hasStored = false;
	QRectF _rect;
	bool _locked = false;
	bool _fixedWidth = false;
	bool _multiSelection = false;
	bool _mirrorSelected = false;
	QString _mirrorId;
	Base *_partner = nullptr;
	bool _pressed = false;
	DirectPart _hoverPart = DirectNone;
	bool _moved = false;
	QPointF _pressPosition;
	QPointF _handlePoint;
	bool _lockIconHovered = false;
	bool _guideHighlight = false;
	std::optional<bool> _onPrintPage;

	rpl::event_stream<bool> _lockChanges;
	rpl::event_stream<> _unlockRequests;
	rpl::event_stream<ItemError> _errors;
	rpl::event_stream<QRectF> _rectChanges;
	rpl::event_stream<QRectF> _positionChanges;
	rpl::event_stream<QRectF> _moveFinished;
	rpl::event_stream<bool> _selectionChanges;
	rpl::event_stream<bool> _multiSelectionChanges;
	rpl::event_stream<> _changes;
	rpl::event_stream<> _geometryChanges;
	rpl::event_stream<bool> _guideHighlightChanges;
	// Stacking changes.
	rpl::event_stream<bool> _stackingChanges;
	double _stackingZ = 0.;

	rpl::lifetime _lifetime;

};

// The items of class T among graphics items, in their order; null
// entries and items of other classes are left out.
template <typename T>
[[nodiscard]] QList<T*> CovertQGraphicsItems(
		const QList<QGraphicsItem*> &items) {
	auto result = QList<T*>();
	result.reserve(items.size());
	for (const auto item : items) {
		if (const auto cast = dynamic_cast<T*>(item)) {
			result.push_back(cast);
		}
	}
	return result;
}

// The elements among graphics items, in their order.
[[nodiscard]] QList<Base*> CovertBaseItems(QList<QGraphicsItem*> items);
[[nodiscard]] QList<QGraphicsItem*> CovertBaseTQGraphicsItems(
	QList<Base*> items);

} // namespace Graphics::Item
