/*
 * Draws a small button beside a selected item and runs a callback when it is pressed. The item's
 * change streams drive it: they decide whether it shows and where it stands, and it hides while
 * the item is being moved. Its shape sets its size and look, while the item's kind selects the
 * icon and the tooltip text. Painting and hovering share the cached icon and colour, so what a
 * hover sets must survive the next repaint.
 */
#include "Graphics/items/item_top_button.h"

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_document.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"
#include "styles/palette.h"
#include "ui/widgets/tooltip.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsSceneMouseEvent>

namespace Graphics::Item {
namespace {

[[nodiscard]] int ButtonScaled(int value) {
	return style::ConvertScale(value);
}

} // namespace

ItemTopButton::ItemTopButton(
	Base *item,
	std::function<void()> callback,
	ItemTopButtonShape shape)
: _item(item)
, _callback(std::move(callback))
, _shape(shape) {
	setZValue(item->zValue() + 0.5);
	setCursor(Qt::PointingHandCursor);
	setAcceptHoverEvents(true);
	setAcceptTouchEvents(true);
	// Other buttons are taken too, so that a right press on the button does not fall through to an
	// item beneath; mousePressEvent() then drops it.
	setAcceptedMouseButtons(Qt::AllButtons);

	const auto kind = item->ID();
	// Fixed once, in the language of this moment. Other kinds get an empty text, for which
	// ensureToolTip() makes no tooltip.
	_tipText = (kind == Core::GraphicsType::Picture || kind == Core::GraphicsType::Sticker)
		? tr::lng_sticker_replace(tr::now)
		: (kind == Core::GraphicsType::Line)
		? tr::lng_title_layout_action_rotate(tr::now)
		: item->isRfidItem()
		? tr::lng_rfid_delete_button_tips(tr::now)
		: QString();

	// These handlers capture this; _lifetime ends the subscriptions together with the button.
	item->selectionChanges() | rpl::with_next([=] {
		applyVisibility();
	}, _lifetime);
	item->rectChanges() | rpl::with_next([=] {
		fixPosition();
		applyVisibility();
	}, _lifetime);
	item->positionChanges() | rpl::with_next([=] {
		// Hidden on a position change until a later signal, such as the end of the move, decides
		// again.
		setVisible(false);
	}, _lifetime);
	item->moveFinished() | rpl::with_next([=] {
		applyVisibility();
		fixPosition();
	}, _lifetime);
	item->lockChanges() | rpl::with_next([=] {
		applyVisibility();
	}, _lifetime);
}

ItemTopButton::~ItemTopButton() {
	// The tooltip is parented to the main window, which would otherwise
	// keep one per button ever made.
	delete _tooltip.data();
}

QSize ItemTopButton::buttonSize() const {
	return (_shape == ItemTopButtonCircle)
		? st::defaultImageItem.topButtonSize
		: st::defaultRfidItem.topButtonSize;
}

bool ItemTopButton::isRfid() const {
	return _item && _item->isRfidItem();
}

QRectF ItemTopButton::boundingRect() const {
	return QRectF(QPointF(), QSizeF(buttonSize()));
}

void ItemTopButton::applyVisibility() {
	if (!_item) {
		return;
	}
	const auto visible = _item->isSelected()
		&& !_item->isMultiSelection()
		&& !_item->isLocked()
		&& !_item->isMoved();
	// A hidden button is not kept in place: it is placed as it shows.
	if (visible && !isVisible()) {
		fixPosition();
	}
	setVisible(visible);
}

void ItemTopButton::fixPosition() {
	if (!_item) {
		return;
	}
	// A rotated item gives the upright box around it, so the button stays level and clear of its
	// corners.
	const auto r = _item->mapToScene(_item->paintRect()).boundingRect();
	const auto left = qRound(r.x());
	const auto top = qRound(r.y());
	// The right and bottom edges are the last pixels inside: x 10 and width 100 give 10 to 109,
	// hence the + 1 when the width is needed again.
	const auto right = qRound(r.x() + r.width()) - 1;
	const auto bottom = qRound(r.y() + r.height()) - 1;
	const auto size = buttonSize();
	const auto gap = ButtonScaled(10);
	const auto tall = (right + 1 - left) < (bottom + 1 - top);
	// Only a Line taller than it is wide gets the button at its left; an equal width and height
	// still puts it above.
	if (_item->ID() == Core::GraphicsType::Line && tall) {
		setPos(
			left - (gap + size.width()),
			(top + bottom) / 2 - size.width() / 2);
	} else {
		// With edges 10 and 109, top 50, a gap of 10 and a 30 by 30 button, the position is 59 -
		// 15 = 44 across and 50 - 40 = 10 down.
		setPos(
			(left + right) / 2 - size.width() / 2,
			top - (gap + size.height()));
	}
}

void ItemTopButton::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem */*option*/,
		QWidget */*widget*/) {
	const auto size = buttonSize();
	const auto rect = QRectF(QPointF(), QSizeF(size));
	const auto &rfid = st::defaultRfidItem;
	painter->setRenderHint(QPainter::Antialiasing);
	auto path = QPainterPath();
	if (_shape == ItemTopButtonCircle) {
		path.addEllipse(rect);
	} else {
		path.addRoundedRect(rect, rfid.topButtonRadius, rfid.topButtonRadius);
	}
	painter->save();
	// The clip also trims the border below: its pen is centred on the edge, so the outer half is
	// cut off.
	painter->setClipPath(path);
	if (_shape == ItemTopButtonCircle) {
		painter->fillPath(path, st::themeColor->brush);
	} else {
		// Filled only while unset, otherwise a repaint would undo the colour of hoverEnterEvent().
		if (!_color.isValid()) {
			_color = rfid.topButtonInnerBg->color;
		}
		painter->setPen(QPen(
			rfid.topButtonBorderFg->brush,
			1.,
			Qt::SolidLine,
			Qt::SquareCap,
			Qt::BevelJoin));
		painter->setBrush(rfid.topButtonBg->brush);
		painter->drawRoundedRect(
			rect,
			rfid.topButtonRadius,
			rfid.topButtonRadius);
		const auto inner = rfid.topButtonInnerSize;
		painter->setPen(Qt::NoPen);
		painter->setBrush(_color);
		painter->drawRoundedRect(
			QRectF(
				(size.width() - inner.width()) / 2.,
				(size.height() - inner.height()) / 2.,
				inner.width(),
				inner.height()),
			rfid.topButtonInnerRadius,
			rfid.topButtonInnerRadius);
	}
	if (_item) {
		const auto kind = _item->ID();
		if (kind == Core::GraphicsType::Picture || kind == Core::GraphicsType::Sticker) {
			_icon = st::defaultImageItem.topButtonIcon.ensureImage();
		} else if (kind == Core::GraphicsType::Line) {
			// Picture, sticker and line icons are fetched at each paint, as hovering does not
			// change them. The RFID icon is fetched only when none is set, so the hover icon
			// stays.
			_icon = st::defaultLineItem.topButtonIcon.ensureImage();
		} else if (_item->isRfidItem() && _icon.isNull()) {
			_icon = rfid.topButtonIcon.ensureImage();
		}
	}
	// Other kinds have no icon and show the bare shape.
	if (!_icon.isNull()) {
		painter->setRenderHint(QPainter::SmoothPixmapTransform);
		if (_shape == ItemTopButtonCircle) {
			const auto inset = ButtonScaled(4);
			painter->drawImage(
				rect.adjusted(inset, inset, -inset, -inset),
				_icon);
		} else {
			const auto icon = rfid.topButtonIconSize;
			painter->drawImage(
				QRectF(
					(size.width() - icon.width()) / 2.,
					(size.height() - icon.height()) / 2.,
					icon.width(),
					icon.height()),
				_icon);
		}
	}
	painter->restore();
}

void ItemTopButton::hoverEnterEvent(QGraphicsSceneHoverEvent */*e*/) {
	if (isRfid()) {
		_icon = st::defaultRfidItem.topButtonIconOver.ensureImage();
		_color = st::defaultRfidItem.topButtonBgOver->color;
		update();
	}
	if (const auto tooltip = ensureToolTip()) {
		const auto anchor = scenePos()
			+ QPointF(int(buttonSize().width() / 2), 0.);
		// The anchor is the middle of the button's top edge. It becomes a screen point before the
		// shift upwards, so the zoom of the view does not scale that distance.
		auto point = EditorContext::Current().currentViewGlobalPoint(anchor);
		point.setY(point.y() - ButtonScaled(15));
		tooltip->showToolTip(point);
	}
}

void ItemTopButton::hoverLeaveEvent(QGraphicsSceneHoverEvent */*e*/) {
	if (isRfid()) {
		_icon = st::defaultRfidItem.topButtonIcon.ensureImage();
		_color = st::defaultRfidItem.topButtonInnerBg->color;
		update();
	}
	hideToolTip();
}

void ItemTopButton::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		// Returning without ignoring the event keeps it accepted, so it goes no further.
		return;
	}
	// The action may take the element away, so the tooltip goes first.
	hideToolTip();
	if (_callback) {
		// Must stay the last step: the button may not outlive the action, so no member should be
		// used after it.
		_callback();
	}
}

Ui::ToolTipWidget *ItemTopButton::ensureToolTip() {
	// Made on first need and reused by later hovers; without a tip text the result is null, which
	// hoverEnterEvent() tests.
	if (_tooltip || _tipText.isEmpty()) {
		return _tooltip;
	}
	// Print and preview scenes run without an editor.
	_tooltip = new Ui::ToolTipWidget(EditorContext::Installed()
		? EditorContext::Current().mainWindow()
		: nullptr);
	_tooltip->setTipText(_tipText);
	return _tooltip;
}

void ItemTopButton::hideToolTip() {
	// Creates nothing: a button never hovered has no tooltip to hide.
	if (_tooltip && _tooltip->shown()) {
		_tooltip->setShown(false);
		_tooltip->stopAnimation();
	}
}

} // namespace Graphics::Item
