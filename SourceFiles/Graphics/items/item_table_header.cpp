/*
 * Paints and drives the table's own controls: section bars without text, a corner handle that
 * changes colour under the pointer, and a bar with merge, split and delete buttons. HeaderView
 * leaves section picking to Qt, adds streams for left presses and releases, and has
 * HeaderViewStyle do the painting. ToolView holds no table logic: its clicks and the hover over
 * its delete button go out as streams. The colour of picked sections depends on a flag set through
 * the style's setDeleteHighlight().
 */
#include "Graphics/items/item_table_header.h"

#include "Graphics/items/item_table.h"
#include "styles/palette.h"
#include "styles/style_Graphics.h"

#include "base/event_filter.h"
#include "lang/lang_keys.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionHeader>

namespace Graphics::Item {
namespace {

constexpr auto kBarRadius = 2.;

[[nodiscard]] QColor DeleteHighlightColor() {
	// An alpha of 51 out of 255 is 20 percent, so what lies below shows through the red.
	return QColor(212, 48, 48, 51);
}

} // namespace

HeaderViewStyle::HeaderViewStyle()
: QProxyStyle() {
}

// Nothing is passed on to the base style, so any control that is not a header section stays
// unpainted; the style fits header views only.
void HeaderViewStyle::drawControl(
		ControlElement element,
		const QStyleOption *option,
		QPainter *painter,
		const QWidget */*widget*/) const {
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
	// QRect's right() and bottom() are inclusive. A section at 0 with width 100 ends at 99 and, if
	// not the last, is painted from 1 to 98; the next begins at 101, which leaves two pixels
	// between the bars.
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
	// QHeaderView sets State_Sunken for a pressed section and, with highlighting on, for a wholly
	// selected one. The delete colour therefore touches only such sections.
	const auto color = !(header->state & State_Sunken)
		? st.headerBg->color
		: _deleteHighlight
		? DeleteHighlightColor()
		: st.headerBgSelected->color;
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
	// Clickable and highlighted sections are both needed for the sunken state that drawControl()
	// tests.
	setSectionsClickable(true);
	setMouseTracking(true);
	setHighlightSections(true);
	// setStyle() takes no ownership, so the header is made the parent and deletes the style with
	// itself.
	_style->setParent(this);
	setStyle(_style);
	// With a style sheet set, style() may return Qt's wrapping style, which is why headerStyle()
	// hands out the stored pointer.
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
	// The base goes first, so that listeners of leftPressed() find the selection this press has
	// made.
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
	// The path serves painting, hover and Table::hitMoveAreaTest() alike. At zero width or height
	// it stays empty, so contains() fails and paintEvent() draws nothing.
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
	// A plain QEvent carries no position, so the cursor's global one is mapped instead.
	updateOver(mapFromGlobal(QCursor::pos()));
}

void TopLeftWidget::leaveEvent(QEvent *e) {
	QWidget::leaveEvent(e);
	_over = false;
	update();
}

void TopLeftWidget::paintEvent(QPaintEvent */*e*/) {
	if (_path.isEmpty()) {
		return;
	}
	const auto &st = st::defaultTableItem;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.fillPath(_path, _over ? st::themeColor->color : st::color4->color);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.drawImage(_path.boundingRect(), st.cornerIcon.ensureImage());
}

ToolView::ToolView(QWidget *parent)
: RpWidget(parent) {
	prepare();
	hide();
}

ToolView::~ToolView() {
	// The QPointer reads as null if the filter object is already gone.
	if (_deleteFilter) {
		// The button outlives our streams: no event may reach them.
		if (const auto button = _delete.data()) {
			button->removeEventFilter(_deleteFilter);
		}
		_deleteFilter->deleteLater();
	}
}

void ToolView::prepare() {
	const auto &st = st::defaultTableItem;
	const auto make = [&](
			object_ptr<Ui::IconButton> &button,
			const style::IconButton &style,
			const QString &tip,
			rpl::event_stream<> &clicked) {
		button = object_ptr<Ui::IconButton>(this, style);
		button->setFixedSize(style.width, style.height);
		button->QWidget::setToolTip(tip);
		// The handler refers to the member stream that was passed in, not to anything local to
		// make(), so it works after make() returns.
		button->setClickHandler([&clicked] { clicked.fire({}); });
	};
	make(_merge, st.mergeButton, tr::lng_button_merge_cell(tr::now), _mergeClicked);
	make(_split, st.splitButton, tr::lng_button_split_cell(tr::now), _splitClicked);
	make(_delete, st.deleteButton, tr::lng_button_delete_col(tr::now), _deleteClicked);

	const auto button = _delete.data();
	_deleteFilter = base::install_event_filter(button, [=](
			gsl::not_null<QEvent*> e) {
		const auto type = e->type();
		// While a mouse button is held, Qt goes on sending moves from outside the widget, so a
		// move needs the rect test; an Enter counts as over by itself.
		if (type == QEvent::MouseMove || type == QEvent::Enter) {
			// The button's own handling runs after the filter.
			const auto over = (type == QEvent::Enter)
				|| button->rect().contains(
					static_cast<QMouseEvent*>(e.get())->pos());
			// Moves come in numbers, but only a change of state is passed on.
			if (_deleteOver != over) {
				_deleteOver = over;
				_deleteHovered.fire_copy(over);
			}
		} else if (type == QEvent::Leave) {
			// A Leave is reported without comparing, even if a move outside the rect has already
			// fired false.
			_deleteOver = false;
			_deleteHovered.fire(false);
		}
		return base::EventFilterResult::Continue;
	}).get();

	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(10, 5, 10, 5);
	layout->setSpacing(0);
	layout->addWidget(_merge.data());
	layout->addWidget(_split.data());
	layout->addWidget(_delete.data());
	// The layout holds the bar at its size hint, so hiding a button also narrows the bar.
	layout->setSizeConstraint(QLayout::SetFixedSize);
	setMouseTracking(true);
	setAttribute(Qt::WA_TranslucentBackground);
	setFixedHeight(st.toolBarHeight);
	setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
	adjustSize();
}

rpl::producer<> ToolView::mergeClicked() const {
	return _mergeClicked.events();
}

rpl::producer<> ToolView::splitClicked() const {
	return _splitClicked.events();
}

rpl::producer<> ToolView::deleteClicked() const {
	return _deleteClicked.events();
}

rpl::producer<bool> ToolView::deleteHovered() const {
	return _deleteHovered.events();
}

void ToolView::paintEvent(QPaintEvent *e) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	auto pen = QPen(
		QColor(230, 235, 233),
		1.,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin);
	p.setPen(pen);
	p.setBrush(Qt::white);
	p.drawRoundedRect(QRectF(e->rect()), 8., 8., Qt::AbsoluteSize);
}

} // namespace Graphics::Item
