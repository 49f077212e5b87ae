#include "Graphics/items/item_table_header.h"

#include "Graphics/items/item_table.h"
#include "styles/style_Graphics.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionHeader>

namespace Graphics::Item {
namespace {

constexpr auto kBarRadius = 2.;

[[nodiscard]] QColor DeleteHighlightColor() {
	return QColor(212, 48, 48, 51);
}

} // namespace

HeaderViewStyle::HeaderViewStyle()
: QProxyStyle() {
}

void HeaderViewStyle::drawControl(
		ControlElement element,
		const QStyleOption *option,
		QPainter *painter,
		const QWidget *widget) const {
	const auto header = qstyleoption_cast<const QStyleOptionHeader*>(
		option);
	if (!header || header->version <= 0 || !painter) {
		return;
	}
	if (element == CE_HeaderEmptyArea) {
		painter->save();
		painter->fillRect(header->rect, Qt::transparent);
		painter->restore();
		return;
	} else if (element != CE_Header && element != CE_HeaderSection) {
		// No labels and no sort indicators.
		return;
	}
	auto x1 = header->rect.left();
	auto y1 = header->rect.top();
	auto x2 = header->rect.right();
	auto y2 = header->rect.bottom();
	// The last bar keeps its far end so the bars reach the header's end.
	const auto last = (header->position == QStyleOptionHeader::End)
		|| (header->position == QStyleOptionHeader::OnlyOneSection);
	if (header->orientation == Qt::Horizontal) {
		++x1;
		if (!last) {
			--x2;
		}
	} else {
		++y1;
		if (!last) {
			--y2;
		}
	}
	const auto &st = st::defaultTableItem;
	const auto color = !(header->state & State_Sunken)
		? st.headerBg->color
		: _deleteHighlight
		? DeleteHighlightColor()
		: st.headerBgPicked->color;
	painter->save();
	painter->setPen(Qt::NoPen);
	painter->setBrush(color);
	painter->drawRoundedRect(
		QRect(QPoint(x1, y1), QPoint(x2, y2)),
		kBarRadius,
		kBarRadius,
		Qt::AbsoluteSize);
	painter->restore();
}

HeaderView::HeaderView(Qt::Orientation orientation, QWidget *parent)
: QHeaderView(orientation, parent)
, _style(new HeaderViewStyle()) {
	setSectionResizeMode(QHeaderView::Fixed);
	setSectionsClickable(true);
	setMouseTracking(true);
	setHighlightSections(true);
	_style->setParent(this);
	setStyle(_style);
	setStyleSheet(kHeaderViewStyleSheets);
	auto palette = this->palette();
	palette.setBrush(QPalette::All, QPalette::Window, Qt::transparent);
	setAutoFillBackground(true);
	setPalette(palette);
}

HeaderView::~HeaderView() = default;

rpl::producer<> HeaderView::leftPressed() const {
	return _leftPressed.events();
}

rpl::producer<> HeaderView::leftReleased() const {
	return _leftReleased.events();
}

void HeaderView::mousePressEvent(QMouseEvent *e) {
	QHeaderView::mousePressEvent(e);
	if (e->button() == Qt::LeftButton) {
		_leftPressed.fire({});
	}
}

void HeaderView::mouseReleaseEvent(QMouseEvent *e) {
	QHeaderView::mouseReleaseEvent(e);
	if (e->button() == Qt::LeftButton) {
		_leftReleased.fire({});
	}
}

TopLeftWidget::TopLeftWidget(QWidget *parent)
: QWidget(parent) {
	setMouseTracking(true);
}

void TopLeftWidget::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	_path = QPainterPath();
	if (width() > 0 && height() > 0) {
		_path.addRoundedRect(
			QRectF(0, 0, width(), height()),
			kBarRadius,
			kBarRadius,
			Qt::AbsoluteSize);
	}
}

void TopLeftWidget::updateOver(QPoint position) {
	_over = _path.contains(QPointF(position));
	update();
}

void TopLeftWidget::mouseMoveEvent(QMouseEvent *e) {
	QWidget::mouseMoveEvent(e);
	updateOver(e->pos());
}

void TopLeftWidget::enterEvent(QEvent *e) {
	QWidget::enterEvent(e);
	updateOver(mapFromGlobal(QCursor::pos()));
}

void TopLeftWidget::leaveEvent(QEvent *e) {
	QWidget::leaveEvent(e);
	_over = false;
	update();
}

void TopLeftWidget::paintEvent(QPaintEvent *e) {
	if (_path.isEmpty()) {
		return;
	}
	const auto &st = st::defaultTableItem;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.fillPath(_path, _over ? st.cornerBgOver->color : st.cornerBg->color);
}

ToolView::ToolView(QWidget *parent)
: QWidget(parent) {
	hide();
}

} // namespace Graphics::Item
