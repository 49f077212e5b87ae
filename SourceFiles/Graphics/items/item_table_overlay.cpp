/*
 * Draws and drives what lies over the table: dots on line boundaries, the insertion button, the
 * resize handle, the lock badge and the proxy that hosts a cell editor. Header geometry gives the
 * dot rects, and these together with the selection state make the hit shape. checkHover() turns a
 * position into a single index for columns and rows, which painting, release and insertion then
 * read. setHeaderViews() must come before init(), which connects only headers already set. The
 * Table itself carries out insertion, resizing and unlocking, while hovers and the ends of a
 * resize go out as streams.
 */
#include "Graphics/items/item_table_overlay.h"

#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_delegate.h"
#include "Graphics/items/item_table_proxy.h"
#include "Graphics/items/item_table_widget.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneMouseEvent>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHeaderView>

#include <algorithm>

namespace Graphics::Item {
namespace {

// After an insertion the dots have moved: look again a little later.
constexpr auto kRecheckDelay = 50;

[[nodiscard]] int Scaled(int value) {
	// At least one pixel, so a small scale cannot round a size down to nothing.
	return std::max(style::ConvertScale(value), 1);
}

[[nodiscard]] QRectF Grown(const QRectF &rect, double margin) {
	return rect.adjusted(-margin, -margin, margin, margin);
}

// A default QRectF has no area, which is how an absent insertion button is told.
[[nodiscard]] bool HasArea(const QRectF &rect) {
	return rect.width() > 0. && rect.height() > 0.;
}

} // namespace

// The methods below compare overlay positions with the table's rects without mapping, so this
// child has to stay at the table's origin and untransformed.
OverlayItem::OverlayItem(Table *table)
: QGraphicsObject(table)
, _dotSize(Scaled(6), Scaled(6))
, _rowButtonSize(Scaled(22), Scaled(18))
, _columnButtonSize(Scaled(18), Scaled(22))
, _table(table)
, _dotImage(st::defaultTableItem.insertDot.ensureImage())
, _rowButtonImage(st::defaultTableItem.insertMarkerRight.ensureImage())
, _columnButtonImage(st::defaultTableItem.insertMarkerDown.ensureImage())
, _horIconRects(kSlots)
, _verIconRects(kSlots) {
	setFlags(ItemSendsGeometryChanges);
	setAcceptHoverEvents(true);
	setAcceptedMouseButtons(Qt::AllButtons);
}

OverlayItem::~OverlayItem() {
	// The proxy goes with us as a child item; the streams end after it.
	_lifetime.destroy();
}

void OverlayItem::setHeaderViews(
		QHeaderView *horizontal,
		QHeaderView *vertical) {
	_horizontalHeader = horizontal;
	_verticalHeader = vertical;
}

void OverlayItem::init() {
	// The dots must be placed before updateShape() runs, as the path is built from their rects.
	// The same order holds for rows.
	const auto columns = [=] {
		updateHorIconRect();
		updateShape();
	};
	const auto rows = [=] {
		updateVerIconRect();
		updateShape();
	};
	if (_horizontalHeader) {
		connect(_horizontalHeader, &QHeaderView::sectionResized, this, columns);
	}
	if (_verticalHeader) {
		connect(_verticalHeader, &QHeaderView::sectionResized, this, rows);
	}
	if (_horizontalHeader) {
		connect(
			_horizontalHeader,
			&QHeaderView::sectionCountChanged,
			this,
			columns);
	}
	if (_verticalHeader) {
		connect(
			_verticalHeader,
			&QHeaderView::sectionCountChanged,
			this,
			rows);
	}
	// These four changes do not move the dots within the headers, so only the shape is rebuilt.
	_table->rectChanges(
	) | rpl::with_next([=](QRectF) {
		updateShape();
	}, _lifetime);
	_table->selectionChanges(
	) | rpl::with_next([=](bool) {
		updateShape();
	}, _lifetime);
	_table->lockChanges(
	) | rpl::with_next([=](bool) {
		updateShape();
	}, _lifetime);
	_table->multiSelectionChanges(
	) | rpl::with_next([=](bool) {
		updateShape();
	}, _lifetime);
	const auto grid = _table->tableWidget();
	const auto delegate = grid
		? dynamic_cast<ItemDelegate*>(grid->itemDelegate())
		: nullptr;
	// With another kind of delegate the cast gives null and no editor proxy is ever made.
	if (delegate) {
		delegate->editorCreated(
		) | rpl::with_next([=](QWidget *editor) {
			createEditorProxy(editor);
		}, _lifetime);
		delegate->editorGeometryChanged(
		) | rpl::with_next([=](QRect geometry) {
			placeEditorProxy(geometry);
		}, _lifetime);
		delegate->editorReleased(
		) | rpl::with_next([=](QWidget*) {
			releaseEditorProxy();
		}, _lifetime);
	}
	// The signals above report later changes only, so the first state is worked out by hand.
	updateHorIconRect();
	updateVerIconRect();
	updateShape();
}

void OverlayItem::setRect(const QRectF &rect) {
	if (_rect != rect) {
		// Must precede the write: the scene still needs the old bounds to repaint and reindex the
		// item.
		prepareGeometryChange();
		_rect = rect;
	}
}

QRectF OverlayItem::boundingRect() const {
	return _rect;
}

QPainterPath OverlayItem::shape() const {
	return _shape;
}

// A result of -1 means no header. Loops that run up to and including the count then do nothing,
// while a count of 0 still gives the one dot at the start.
int OverlayItem::columnCount() const {
	return _horizontalHeader ? _horizontalHeader->count() : -1;
}

int OverlayItem::rowCount() const {
	return _verticalHeader ? _verticalHeader->count() : -1;
}

// Table's overlay dispatch grows the dots by the same margin, so both hit tests agree.
int OverlayItem::HitMargin() {
	return Scaled(4);
}

bool OverlayItem::hasHoverButton() const {
	return HasArea(_hoverButtonRect) && _hoverIndex >= 0;
}

// Inner dots are centred on their boundary, while the first and last are moved inwards to stay
// within the header. With the header at 20, three columns of 100 and a dot of 6, the dots start at
// 21, 117, 217 and 314.
void OverlayItem::updateHorIconRect() {
	const auto count = columnCount();
	if (count < 0) {
		return;
	}
	const auto geometry = _horizontalHeader->geometry();
	const auto x1 = double(geometry.left());
	const auto y1 = double(geometry.top());
	// QRect's bottom() is one less than top plus height, so the 1 restores the height.
	const auto h = double(geometry.bottom() - geometry.top() + 1);
	const auto d = QSizeF(_dotSize);
	const auto y = y1 + (h - d.height()) / 2.;
	// Lines beyond the slots get no dot. Slots above this index keep their old rects, which
	// readers avoid by stopping at the count.
	const auto last = std::min(count, kSlots - 1);
	_horIconRects[0] = QRectF(QPointF(x1 + 1., y), d);
	auto p = x1 + (count > 0 ? _horizontalHeader->sectionSize(0) : 0);
	for (auto i = 1; i < last; ++i) {
		_horIconRects[i] = QRectF(QPointF(p - d.width() / 2., y), d);
		p += _horizontalHeader->sectionSize(i);
	}
	// Without columns slot 0 is the only dot, and this must not overwrite it.
	if (last > 0) {
		_horIconRects[last] = QRectF(QPointF(p - d.width(), y), d);
	}
}

// The row version works in whole pixels: a header 18 wide and a dot of 5 give an offset of 6, not
// 6.5.
void OverlayItem::updateVerIconRect() {
	const auto count = rowCount();
	if (count < 0) {
		return;
	}
	const auto geometry = _verticalHeader->geometry();
	const auto x1 = geometry.left();
	const auto y1 = geometry.top();
	const auto w = geometry.right() - geometry.left() + 1;
	const auto d = _dotSize;
	const auto x = (w - d.width()) / 2 + x1;
	const auto last = std::min(count, kSlots - 1);
	_verIconRects[0] = QRectF(QPointF(x, y1 + 1), QSizeF(d));
	auto p = y1 + (count > 0 ? _verticalHeader->sectionSize(0) : 0);
	for (auto j = 1; j < last; ++j) {
		_verIconRects[j] = QRectF(
			QPointF(x, p - d.height() / 2),
			QSizeF(d));
		p += _verticalHeader->sectionSize(j);
	}
	if (last > 0) {
		_verIconRects[last] = QRectF(
			QPointF(x, p - d.height()),
			QSizeF(d));
	}
}

QRectF OverlayItem::lockRect() const {
	return _table->lockIconRect();
}

QRectF OverlayItem::handleRect() const {
	const auto size = double(st::itemBorder.handleSize);
	return QRectF(_table->bottomRightRect().topLeft(), QSizeF(size, size));
}

// The shape decides which positions reach this item; the rest fall through to the table. An
// unselected or multi-selected table therefore gets an empty shape, and a locked one only its
// badge.
void OverlayItem::updateShape() {
	auto path = QPainterPath();
	// Grown dots and the button may overlap, and with the odd-even rule the overlap would become a
	// hole.
	path.setFillRule(Qt::WindingFill);
	const auto selected = _table->isSelected();
	const auto locked = _table->isLocked();
	const auto multi = _table->isMultiSelection();
	if (selected && !locked && !multi) {
		const auto m = HitMargin();
		const auto columns = std::min(columnCount(), kSlots - 1);
		for (auto i = 0; i <= columns; ++i) {
			path.addRect(Grown(_horIconRects[i], m));
		}
		const auto rows = std::min(rowCount(), kSlots - 1);
		for (auto j = 0; j <= rows; ++j) {
			path.addRect(Grown(_verIconRects[j], m));
		}
		if (HasArea(_hoverButtonRect)) {
			path.addRect(_hoverButtonRect);
		}
	}
	if (selected && !multi) {
		if (locked) {
			path.addRect(lockRect());
		} else {
			const auto size = st::itemBorder.handleSize;
			const auto radius = double(size / 2);
			path.addRoundedRect(handleRect(), radius, radius);
		}
	}
	prepareGeometryChange();
	_shape = path;
	update();
}

// One index covers both directions: 0 to columns are column boundaries, higher ones are rows, and
// -1 is neither. With 3 columns, index 2 is column boundary 2 and index 5 is row boundary 5 - 3 -
// 1 = 1.
void OverlayItem::fireHovered(int was, int now) {
	const auto columns = columnCount();
	const auto isRow = [&](int index) {
		return index > columns;
	};
	const auto isColumn = [&](int index) {
		return index >= 0 && index <= columns;
	};
	if (isColumn(was) && isRow(now)) {
		// On a change of direction the stream being left gets its -1 first, so listeners do not
		// see a row and a column hovered together.
		_hoveredColumn.fire(-1);
		_hoveredRow.fire(now - columns - 1);
	} else if (isRow(was) && !isRow(now)) {
		_hoveredRow.fire(-1);
		// Here the new index may be -1 too, which clears both streams.
		_hoveredColumn.fire_copy(now);
	} else if (isRow(now)) {
		_hoveredRow.fire(now - columns - 1);
	} else {
		// Also taken when a column is left for nothing, which sends -1.
		_hoveredColumn.fire_copy(now);
	}
}

void OverlayItem::checkHover(QPointF position) {
	const auto was = _hoverIndex;
	// While the pointer stays on the shown button the index is held, so a dot under or beside the
	// button cannot take over.
	const auto keep = HasArea(_hoverButtonRect)
		&& _hoverButtonRect.contains(position);
	if (!keep) {
		_hoverIndex = -1;
		_hoverButtonRect = QRectF();
		const auto m = HitMargin();
		const auto columns = columnCount();
		const auto rows = rowCount();
		for (auto i = 0; i <= std::min(columns, kSlots - 1); ++i) {
			const auto dot = _horIconRects[i];
			if (Grown(dot, m).contains(position)) {
				const auto size = QSizeF(_columnButtonSize);
				const auto y2 = _horizontalHeader->geometry().bottom();
				_hoverIndex = i;
				// Centred on the dot and ending three pixels above the header's bottom coordinate:
				// for a bottom of 30 and a height of 22 it spans 5 to 27.
				_hoverButtonRect = QRectF(
					QPointF(
						dot.center().x() - size.width() / 2.,
						y2 - size.height() - 3.),
					size);
				break;
			}
		}
		// Columns are tried first, so a position near the corner that meets both a column and a
		// row dot counts as a column.
		if (_hoverIndex < 0) {
			for (auto j = 0; j <= std::min(rows, kSlots - 1); ++j) {
				const auto dot = _verIconRects[j];
				if (Grown(dot, m).contains(position)) {
					const auto size = QSizeF(_rowButtonSize);
					const auto x2 = _verticalHeader->geometry().right();
					_hoverIndex = columns + 1 + j;
					_hoverButtonRect = QRectF(
						QPointF(
							x2 - size.width() - 3.,
							dot.center().y() - size.height() / 2.),
						size);
					break;
				}
			}
		}
	}
	if (_hoverIndex != was) {
		// The new button rect has to enter the shape, or positions on the button outside the dots
		// would no longer reach this item.
		updateShape();
		fireHovered(was, _hoverIndex);
	}
	// Comes after the search, since the cursor depends on the button rect found there.
	updateCursor(position);
	update();
}

void OverlayItem::updateCursor(QPointF position) {
	if (_table->isLocked()) {
		// paint() picks the badge image by this flag, so it is set here along with the cursor.
		_lockHovered = lockRect().contains(position);
		setCursor(_lockHovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
		return;
	}
	_lockHovered = false;
	// The resize handle goes before the insertion button, should the two meet.
	if (_table->bottomRightRect().contains(position)
		&& !_table->isMultiSelection()) {
		setCursor(Qt::SizeFDiagCursor);
	} else if (_hoverButtonRect.contains(position)) {
		setCursor(Qt::PointingHandCursor);
	} else {
		setCursor(Qt::ArrowCursor);
	}
}

void OverlayItem::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem */*option*/,
		QWidget */*widget*/) {
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setRenderHint(QPainter::SmoothPixmapTransform);
	const auto selected = _table->isSelected();
	const auto locked = _table->isLocked();
	const auto multi = _table->isMultiSelection();
	// The dots, handle and badge stay away while the press that selected the table is still held;
	// the table clears the flag on release.
	const auto pressing = _table->impl()._selectingPress;
	const auto editable = selected && !locked && !multi && !pressing;
	const auto columns = std::min(columnCount(), kSlots - 1);
	const auto rows = std::min(rowCount(), kSlots - 1);
	if (editable) {
		for (auto i = 0; i <= columns; ++i) {
			painter->drawImage(_horIconRects[i], _dotImage);
		}
		for (auto j = 0; j <= rows; ++j) {
			painter->drawImage(_verIconRects[j], _dotImage);
		}
		if (HasArea(_hoverButtonRect) && _hoverIndex != -1) {
			painter->drawImage(
				_hoverButtonRect,
				(_hoverIndex <= columnCount())
					? _columnButtonImage
					: _rowButtonImage);
		}
	}
	const auto &border = st::itemBorder;
	// The dashed outline is for a table that is not selected itself.
	if (!selected && _table->isGuideHighlight()) {
		auto pen = QPen(border.fg->brush, 1., Qt::DashLine);
		pen.setCapStyle(Qt::SquareCap);
		pen.setJoinStyle(Qt::BevelJoin);
		painter->setPen(pen);
		painter->setBrush(Qt::NoBrush);
		painter->drawRect(_table->contentRect());
	}
	if (selected
		&& !locked
		&& !multi
		&& (_table->part() & DirectBottomRight)
		&& !pressing) {
		const auto size = border.handleSize;
		const auto radius = double(size / 2);
		const auto corner = _table->bottomRightRect().topLeft();
		painter->setPen(Qt::NoPen);
		painter->setBrush(border.fg->brush);
		// The corner is cut to whole pixels: 197.5 is drawn at 197.
		painter->drawRoundedRect(
			QRectF(QPointF(int(corner.x()), int(corner.y())), QSizeF(size, size)),
			radius,
			radius);
	}
	if (selected && locked && !multi && !pressing) {
		const auto &icon = _lockHovered
			? st::defaultItemLockIcon.badgeOver
			: st::defaultItemLockIcon.badge;
		painter->drawImage(lockRect(), icon.ensureImage());
	}
}

void OverlayItem::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		QGraphicsObject::mousePressEvent(e);
		return;
	}
	const auto position = e->pos();
	const auto selected = _table->isSelected();
	const auto locked = _table->isLocked();
	const auto multi = _table->isMultiSelection();
	// Accepting the press makes this item the mouse grabber, so the release arrives here, and only
	// that inserts the line.
	if (hasHoverButton() && _hoverButtonRect.contains(position)) {
		e->accept();
	} else if (selected
		&& !locked
		&& !multi
		&& _table->bottomRightRect().contains(position)) {
		_resizing = true;
		// The press position and the starting corner are both kept, so moves are measured from the
		// start and rounding does not add up.
		_pressPos = position;
		_startBottomRight = _table->rect().bottomRight();
		e->accept();
		_resizeStarted.fire({});
	} else if (selected && locked && !multi && lockRect().contains(position)) {
		_lockPressed = true;
		e->accept();
	} else {
		// For an item neither selectable nor movable the base ignores the press, and the scene
		// offers it to the items below.
		QGraphicsObject::mousePressEvent(e);
	}
}

void OverlayItem::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	if (_resizing) {
		// With a corner at (200, 100) and a press at (203, 101), a move to (223, 111) puts the
		// corner at (220, 110): the offset within the handle is preserved.
		_table->setBottomRight(_startBottomRight + (e->pos() - _pressPos));
	}
	QGraphicsObject::mouseMoveEvent(e);
}

void OverlayItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		QGraphicsObject::mouseReleaseEvent(e);
		return;
	}
	const auto position = e->pos();
	if (_resizing) {
		// Fired before the drag state is reset, so listeners run while _resizing is still set.
		_resizeFinished.fire({});
		_pressPos = _startBottomRight = QPointF();
		_resizing = false;
	}
	if (_lockPressed) {
		_lockPressed = false;
		// An unlock needs both the press and the release on the badge; sliding off it cancels.
		if (lockRect().contains(position)) {
			_table->fireLockIconClicked();
		}
	}
	if (hasHoverButton() && _hoverButtonRect.contains(position)) {
		if (_hoverIndex > columnCount()) {
			insertOneRow();
		} else {
			insertOneColumn();
		}
		const auto current = scene();
		const auto views = current ? current->views() : QList<QGraphicsView*>();
		if (!views.isEmpty()) {
			const auto view = views.front();
			// The way through the view snaps the release position to a whole view pixel before it
			// is mapped back to this item. Without a view there is no recheck.
			const auto pixel = view->mapFromScene(e->scenePos());
			const auto again = mapFromScene(view->mapToScene(pixel));
			// Having this item as the context drops the call if the overlay is destroyed before
			// the delay ends.
			QTimer::singleShot(kRecheckDelay, this, [=] {
				// Without this reset checkHover() would find the pointer still on the old button
				// and keep the old index.
				_hoverButtonRect = QRectF();
				checkHover(again);
			});
		}
		return;
	}
	QGraphicsObject::mouseReleaseEvent(e);
}

void OverlayItem::hoverEnterEvent(QGraphicsSceneHoverEvent *e) {
	checkHover(e->pos());
}

void OverlayItem::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	checkHover(e->pos());
}

void OverlayItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *e) {
	// There is no separate reset: a position outside the button and the dots makes checkHover()
	// clear the index and tell listeners.
	checkHover(e->pos());
}

void OverlayItem::insertOneRow() {
	insertLine(true);
}

void OverlayItem::insertOneColumn() {
	insertLine(false);
}

void OverlayItem::insertLine(bool rows) {
	const auto grid = _table->tableWidget();
	if (!grid) {
		return;
	}
	const auto count = rows ? grid->rowCount() : grid->columnCount();
	// At the limit the user gets a warning and the table stays unchanged.
	if (count >= TableDoc::kMaxLines) {
		Ui::Toast::showToast(
			EditorContext::Current().mainWindow(),
			rows
				? tr::lng_table_max_ten_row(tr::now)
				: tr::lng_table_max_ten_col(tr::now),
			Ui::Toast::Warning);
		return;
	}
	// Before the hovered boundary, sized as the line before it.
	const auto index = std::clamp(
		rows ? (_hoverIndex - columnCount() - 1) : _hoverIndex,
		0,
		count);
	const auto model = std::max(index - 1, 0);
	if (rows) {
		_table->insertRow(index, 1, grid->rowHeight(model));
	} else {
		_table->insertColumn(index, 1, grid->columnWidth(model));
	}
}

void OverlayItem::createEditorProxy(QWidget *editor) {
	const auto proxy = new CellEditorProxy(this, editor);
	proxy->setAcceptedMouseButtons(Qt::AllButtons);
	proxy->setAcceptHoverEvents(true);
	proxy->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
	proxy->setZValue(zValue() + 0.1);
	// Hidden until placeEditorProxy() has a geometry, so the editor does not flash at the
	// overlay's origin.
	proxy->hide();
	_editorProxy = proxy;
}

void OverlayItem::placeEditorProxy(QRect geometry) {
	const auto grid = _table->tableWidget();
	const auto proxy = _table->proxyWidget();
	if (!_editorProxy || !grid || !proxy) {
		return;
	}
	// The geometry counts from the viewport, which sits beside the headers, so its offset is added
	// before mapping from the proxy. With the viewport at (12, 12), a cell at (0, 0) becomes (12,
	// 12).
	const auto inWidget = geometry.translated(grid->viewport()->pos());
	const auto mapped = mapFromItem(proxy, QRectF(inWidget)).boundingRect();
	// Only the position is taken from the geometry; its size is not applied here.
	_editorProxy->setPos(mapped.topLeft());
	if (!_editorProxy->isVisible()) {
		_editorProxy->show();
	}
}

void OverlayItem::releaseEditorProxy() {
	if (const auto proxy = _editorProxy.data()) {
		// Cleared before the deletion is queued, so a geometry change that arrives in between
		// finds no proxy. The deletion waits for the event loop, as the editor may still be
		// handling an event.
		_editorProxy = nullptr;
		proxy->deleteLater();
	}
}

rpl::producer<> OverlayItem::resizeStarted() const {
	return _resizeStarted.events();
}

rpl::producer<> OverlayItem::resizeFinished() const {
	return _resizeFinished.events();
}

// Carries a boundary from 0 to the column count, or -1 when none is hovered; hoveredRow() does the
// same for rows, already freed of the column offset.
rpl::producer<int> OverlayItem::hoveredColumn() const {
	return _hoveredColumn.events();
}

rpl::producer<int> OverlayItem::hoveredRow() const {
	return _hoveredRow.events();
}

} // namespace Graphics::Item
