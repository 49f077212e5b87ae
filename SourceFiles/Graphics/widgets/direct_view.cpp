#include "Graphics/widgets/direct_view.h"

#include "styles/style_Graphics.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QPainter>

namespace Graphics {

DirectView::DirectView(QWidget *parent)
: TWidget(parent)
, _horizontal(this, st::directView.horizontalButton)
, _vertical(this, st::directView.verticalButton) {
	setAttribute(Qt::WA_TranslucentBackground);
	setContentsMargins(0, 0, 0, 0);
	setFixedSize(st::directView.size);
	_horizontal->setChecked(true);
	_horizontal->show();
	_vertical->setChecked(false);
	_vertical->hide();
	_horizontal->setClickHandler([=] {
		setValue(Direction::Turned, true);
	});
	_vertical->setClickHandler([=] {
		setValue(Direction::Normal, true);
	});
}

DirectView::~DirectView() = default;

void DirectView::setValue(Direction direction, bool notify) {
	if (_value == direction) {
		return;
	}
	_value = direction;
	const auto turned = (direction == Direction::Turned);
	_vertical->setChecked(turned);
	_horizontal->setChecked(!turned);
	_horizontal->setVisible(!turned);
	_vertical->setVisible(turned);
	if (notify) {
		_directionChanges.fire_copy(direction);
	}
}

rpl::producer<Direction> DirectView::directionChanges() const {
	return _directionChanges.events();
}

Ui::IconButton *DirectView::horizontalButton() const {
	return _horizontal.data();
}

Ui::IconButton *DirectView::verticalButton() const {
	return _vertical.data();
}

void DirectView::resizeEvent(QResizeEvent */*e*/) {
	for (const auto button : { _horizontal.data(), _vertical.data() }) {
		button->move(
			(width() - button->width()) / 2,
			(height() - button->height()) / 2);
	}
}

void DirectView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(st::directView.bg->brush);
	p.drawRoundedRect(
		rect(),
		st::directView.radius,
		st::directView.radius);
}

} // namespace Graphics
