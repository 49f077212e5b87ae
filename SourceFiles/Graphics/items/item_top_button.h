#pragma once

#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsItem>

#include <functional>

namespace Ui {
class ToolTipWidget;
} // namespace Ui

namespace Graphics::Item {

class Base;

enum ItemTopButtonShape : int {
	ItemTopButtonCircle = 0,
	ItemTopButtonRoundedRect = 1,
};

// The small button beside an image, line or RFID element that runs one
// action of it. It shows while its element is selected alone and at rest
// and follows the element; it lives in scene coordinates, not as a child.
class ItemTopButton final : public QGraphicsItem {
public:
	ItemTopButton(
		Base *item,
		std::function<void()> callback,
		ItemTopButtonShape shape);
	~ItemTopButton();

	[[nodiscard]] QRectF boundingRect() const override;
	void paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem *option,
		QWidget *widget) override;

	void fixPosition();
	// Shown while its element is selected alone, unlocked and at rest.
	void applyVisibility();
	void hideToolTip();

	// Ends with the button: an owner holding it learns that the scene
	// deleted it.
	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}

	// The text its tooltip shows, empty for a kind without one.
	[[nodiscard]] const QString &toolTipText() const {
		return _tipText;
	}
	// Made on the first hover: a document of thousands of elements makes
	// no widget for each.
	[[nodiscard]] Ui::ToolTipWidget *toolTip() const {
		return _tooltip;
	}
	// The element the button acts for; null once it is gone.
	[[nodiscard]] Base *item() const {
		return _item.data();
	}

protected:
	void hoverEnterEvent(QGraphicsSceneHoverEvent *e) override;
	void hoverLeaveEvent(QGraphicsSceneHoverEvent *e) override;
	void mousePressEvent(QGraphicsSceneMouseEvent *e) override;

private:
	[[nodiscard]] QSize buttonSize() const;
	[[nodiscard]] bool isRfid() const;
	Ui::ToolTipWidget *ensureToolTip();

	QPointer<Base> _item;
	std::function<void()> _callback;
	QString _tipText;
	QPointer<Ui::ToolTipWidget> _tooltip;
	ItemTopButtonShape _shape = ItemTopButtonCircle;
	QImage _icon;
	QColor _color;
	rpl::lifetime _lifetime;

};

} // namespace Graphics::Item
