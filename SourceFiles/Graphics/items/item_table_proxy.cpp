/*
 * Puts a table's cell grid on the canvas and decides which scene events it gets. A press first
 * selects the table, a release can be turned into a double click, and during a move or a
 * multi-selection the table is sent the event ahead of the usual proxy handling. Hover updates the
 * cursor in any state, but goes on to the grid just while the table is selected, unlocked and not
 * in a multi-selection. A second, smaller proxy carries the open cell editor.
 */
#include "Graphics/items/item_table_proxy.h"

#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_header.h"
#include "Graphics/items/item_table_widget.h"
#include "base/timer.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneContextMenuEvent>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>

namespace Graphics::Item {

TableProxyWidget::TableProxyWidget(Table *table, TableWidget *widget)
: QGraphicsProxyWidget(table)
, _table(table)
, _grid(widget) {
	// The grid's events on the canvas.
	setFlag(ItemSendsGeometryChanges);
	setFocusPolicy(Qt::StrongFocus);
}

QPainterPath TableProxyWidget::shape() const {
	return collideingShape();
}

QPainterPath TableProxyWidget::collideingShape() const {
	auto result = QPainterPath();
	if (!_grid || !_table) {
		return result;
	}
	// These geometries are relative to the grid widget, whose coordinates the proxy shares, so
	// nothing is mapped here.
	const auto viewport = _grid->viewport()->geometry();
	const auto corner = _grid->topLeftWidget();
	const auto editable = _table->isSelected() && !_table->isLocked();
	const auto topLeft = (editable && corner)
		? corner->geometry().topLeft()
		: viewport.topLeft();
	result.addRect(QRectF(
		QPointF(topLeft),
		QPointF(viewport.bottomRight())));
	const auto tools = _grid->toolView();
	if (tools && !tools->isHidden()) {
		result.addRect(QRectF(tools->geometry()));
	}
	return result;
}

bool TableProxyWidget::sceneEvent(QEvent *e) {
	if (!_table) {
		return QGraphicsProxyWidget::sceneEvent(e);
	}
	auto &impl = _table->impl();
	const auto type = e->type();
	if (type == QEvent::GraphicsSceneMousePress) {
		const auto mouse = static_cast<QGraphicsSceneMouseEvent*>(e);
		if (!_table->isSelected()) {
			const auto current = scene();
			// Without Ctrl the press replaces the scene's selection; with Ctrl the table joins it.
			if (current && !(mouse->modifiers() & Qt::ControlModifier)) {
				current->clearSelection();
			}
			_table->setSelected(true);
		}
		if (mouse->button() == Qt::LeftButton && impl._doubleClickPending) {
			mouse->accept();
		}
	} else if (type == QEvent::GraphicsSceneMouseRelease) {
		const auto mouse = static_cast<QGraphicsSceneMouseEvent*>(e);
		if (mouse->button() == Qt::LeftButton && impl._doubleClickPending) {
			// The double click is built from the release, with its positions and modifiers, and
			// goes straight to the handler instead of through the scene.
			auto click = QGraphicsSceneMouseEvent(
				QEvent::GraphicsSceneMouseDoubleClick);
			click.setAccepted(true);
			click.setButton(Qt::LeftButton);
			click.setButtons(Qt::LeftButton);
			click.setModifiers(mouse->modifiers());
			click.setWidget(mouse->widget());
			click.setPos(mouse->pos());
			click.setScenePos(mouse->scenePos());
			click.setScreenPos(mouse->screenPos());
			click.setButtonDownPos(
				Qt::LeftButton,
				mouse->buttonDownPos(Qt::LeftButton));
			click.setButtonDownScenePos(
				Qt::LeftButton,
				mouse->buttonDownScenePos(Qt::LeftButton));
			click.setButtonDownScreenPos(
				Qt::LeftButton,
				mouse->buttonDownScreenPos(Qt::LeftButton));
			click.setFlags(Qt::MouseEventCreatedDoubleClick);
			// Cleared before the handler runs, so one pending click gives one double click and the
			// timer can't expire for it later.
			impl._doubleClickTimer->cancel();
			impl._doubleClickPending = false;
			mouseDoubleClickEvent(&click);
		}
	}
	if (impl._moveAreaPressed || _table->isMultiSelection()) {
		e->ignore();
		QCoreApplication::sendEvent(_table, e);
	}
	return QGraphicsProxyWidget::sceneEvent(e);
}

void TableProxyWidget::updateCursor(const QPointF &position) {
	if (!_table) {
		return;
	}
	const auto point = mapToScene(position);
	// The hit tests take scene points. The move area is tested first, so it wins where the areas
	// overlap; over the tool view the cursor is left as it is.
	if (_table->hitMoveAreaTest(point)) {
		setCursor(_table->isLocked()
			? Qt::ForbiddenCursor
			: Qt::SizeAllCursor);
	} else if (_table->isInToolViewArea(point)) {
		return;
	} else {
		setCursor(Qt::ArrowCursor);
	}
}

bool TableProxyWidget::gridTakesHover() const {
	return _table->isSelected()
		&& !_table->isLocked()
		&& !_table->isMultiSelection();
}

void TableProxyWidget::hoverEnterEvent(QGraphicsSceneHoverEvent *e) {
	updateCursor(e->pos());
	if (gridTakesHover()) {
		QGraphicsProxyWidget::hoverEnterEvent(e);
	}
}

void TableProxyWidget::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	updateCursor(e->pos());
	if (gridTakesHover()) {
		QGraphicsProxyWidget::hoverMoveEvent(e);
	}
}

void TableProxyWidget::hoverLeaveEvent(QGraphicsSceneHoverEvent *e) {
	updateCursor(e->pos());
	if (gridTakesHover()) {
		QGraphicsProxyWidget::hoverLeaveEvent(e);
	}
}

void TableProxyWidget::contextMenuEvent(QGraphicsSceneContextMenuEvent *e) {
	// Left unaccepted, the menu request is offered by the scene to the items beneath.
	e->ignore();
}

CellEditorProxy::CellEditorProxy(QGraphicsItem *parent, QWidget *editor)
: QGraphicsProxyWidget(parent)
, _editor(editor) {
	// Qt embeds a widget that is top-level or lies inside an embedded one, and refuses others.
	// From here on the proxy owns the editor.
	setWidget(editor);
}

CellEditorProxy::~CellEditorProxy() = default;

} // namespace Graphics::Item
