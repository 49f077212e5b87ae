/*
 * Draws and places the tooltip bubble, a rounded body with an arrow that holds either split text
 * lines or a child widget. The content setters fix the window's size; showToolTip() then turns the
 * anchor into a position within the main window and starts the fade-in and a repeating pointer
 * check. That check ends the showing once the pointer is off the owner, also for an owner embedded
 * in a graphics scene. outline() serves both the painting and the window's cut, so the two agree.
 * Set the owner, side and content before showToolTip(), which computes the position once.
 */
#include "ui/widgets/tooltip.h"

#include "ui/text/text_font.h"
#include "ui/text/text_util.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace Ui {
namespace {

constexpr auto kArrowHeight = 8;
constexpr auto kArrowWidth = 16;
constexpr auto kMaxTextWidth = 364;
constexpr auto kFontSize = 14;
constexpr auto kRadius = 4;
constexpr auto kTextMargin = 5;
constexpr auto kGap = 5;
// Milliseconds. The pointer is looked at once per check interval, so the bubble can outlast the
// pointer's leaving by about 800 ms.
constexpr auto kFadeDuration = 500;
constexpr auto kCheckInterval = 800;

[[nodiscard]] int Px(int value) {
	return Ui::pxAtLeastOne(value);
}

[[nodiscard]] QWidget *DefaultParent() {
	if (const auto active = QApplication::activeWindow()) {
		return active;
	}
	const auto tops = QApplication::topLevelWidgets();
	return tops.isEmpty() ? nullptr : tops.front();
}

// The proxy that embeds the widget, or one of its ancestors, in a scene.
[[nodiscard]] QGraphicsProxyWidget *EmbeddingProxy(QWidget *widget) {
	for (auto w = widget; w; w = w->parentWidget()) {
		if (const auto proxy = w->graphicsProxyWidget()) {
			return proxy;
		}
	}
	return nullptr;
}

// A null at any step gives null. With several views on one scene, the first one is used.
[[nodiscard]] QGraphicsView *CanvasView(QGraphicsProxyWidget *proxy) {
	const auto scene = proxy ? proxy->scene() : nullptr;
	const auto views = scene ? scene->views() : QList<QGraphicsView*>();
	return views.isEmpty() ? nullptr : views.front();
}

} // namespace

ToolTipWidget::ToolTipWidget(QWidget *parent)
: QWidget(
	parent ? parent : DefaultParent(),
	Qt::ToolTip | Qt::FramelessWindowHint)
, _layout(new QVBoxLayout(this))
, _arrowHeight(Px(kArrowHeight))
, _arrowWidth(Px(kArrowWidth))
, _maxTextWidth(Px(kMaxTextWidth))
, _fontSize(Px(kFontSize))
, _radius(Px(kRadius)) {
	setAttribute(Qt::WA_ShowWithoutActivating);
	// Comes before the next call, which copies the translucency chosen here into the no-background
	// attribute.
	PrepareOutlinedPopup(this);
	// An opaque bubble lays its translucent fill over a background.
	setAttribute(
		Qt::WA_NoSystemBackground,
		testAttribute(Qt::WA_TranslucentBackground));
	setAttribute(Qt::WA_TransparentForMouseEvents);
	setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
	setAttribute(Qt::WA_X11DoNotAcceptFocus);
	setAttribute(Qt::WA_MacAlwaysShowToolWindow);
	setFocusPolicy(Qt::NoFocus);
	_font = font();
	_font.setPixelSize(_fontSize);
	_font.setFamily("PingFang SC");
	setFont(_font);
	_layout->setSpacing(0);
	initAnimation();
}

ToolTipWidget::~ToolTipWidget() {
	if (_content) {
		_content->deleteLater();
	}
}

void ToolTipWidget::initAnimation() {
	_opacity = new QPropertyAnimation(this, "windowOpacity", this);
	_opacity->setDuration(kFadeDuration);
	_opacity->setEasingCurve(QEasingCurve::OutBack);
}

// Splits the text at the width limit, then sizes the window around it. At 100 % scale, a text
// measured as 100.2 by 20 gives a width of 101 + 10 = 111 and a height of 10 + 21 + 8 = 39, where
// the 8 is the arrow's strip.
void ToolTipWidget::setTipText(const QString &text) {
	const auto margin = Px(kTextMargin);
	_layout->setContentsMargins(margin, margin, margin, margin);
	_layout->setSpacing(0);
	_text = text;
	auto font = Graphics::Item::Font(_font);
	const auto lines = Util::TextUtil::autoSplitText(
		text,
		_maxTextWidth,
		font);
	const auto measured = Util::TextUtil::paintMeasureTextSize(lines, font);
	// The lines are drawn as measured: wrapping again at the painter's
	// fractional widths could break a line that was measured to fit.
	_lines = lines;
	const auto width = std::max(int(std::ceil(measured.width())), _arrowWidth)
		+ 2 * margin;
	const auto height = 2 * margin
		+ int(std::ceil(measured.height() + Px(1)))
		+ _arrowHeight;
	setFixedSize(width, height);
	update();
}

void ToolTipWidget::setTipWidget(QWidget *content) {
	_layout->setContentsMargins(0, _arrowOnTop ? _arrowHeight : 0, 0, 0);
	_layout->setSpacing(0);
	// Passing the present content again must not schedule it for deletion.
	if (_content && _content != content) {
		_content->deleteLater();
	}
	_content = content;
	// Without content the window keeps its last size, so a text bubble needs setTipText() after
	// this to fit its text.
	if (!content) {
		return;
	}
	content->setParent(this);
	_layout->addWidget(content);
	content->show();
	const auto size = content->size().isEmpty()
		? content->sizeHint()
		: content->size();
	setFixedSize(size.width(), size.height() + _arrowHeight);
	update();
}

void ToolTipWidget::setTarget(QWidget *target) {
	_target = target;
}

void ToolTipWidget::setBelow(bool below) {
	if (_arrowOnTop == below) {
		return;
	}
	_arrowOnTop = below;
	// Only a content widget needs the layout to leave room for the arrow; painted text is shifted
	// in paintEvent() instead.
	if (_content) {
		_layout->setContentsMargins(0, _arrowOnTop ? _arrowHeight : 0, 0, 0);
	}
	// The size does not change here, so no resize event would renew the cut.
	CutPopupToOutline(this, outline(), borderWidth());
	update();
}

// Changes the flag alone: the window is neither shown nor hidden. While the flag is true,
// showToolTip() returns early.
void ToolTipWidget::setShown(bool shown) {
	_shown = shown;
}

// The host window is preferred to the owner's own window. An empty rectangle makes showToolTip()
// leave the position unlimited.
QRect ToolTipWidget::mainWindowRect() const {
	const auto host = Ui::HostMainWindow();
	const auto window = host
		? host
		: _target
		? _target->window()
		: nullptr;
	return window ? window->frameGeometry() : QRect();
}

QPoint ToolTipWidget::anchorPoint() const {
	if (!_requested.isNull() || !_target) {
		return _requested;
	}
	auto x = _target->width() / 2;
	auto y = _arrowOnTop ? _target->height() : 0;
	// Inside a scene the point is corrected by the view's scale. For an owner 100 wide, a scale of
	// 1.5 gives dx = 50 and x = 50 - 50 = 0; a scale of 2 gives dx = 100 / 2 = 50 and again x = 0.
	// At scale 1 nothing moves.
	if (const auto view = CanvasView(EmbeddingProxy(_target))) {
		const auto transform = view->transform();
		const auto sx = transform.m11();
		const auto sy = transform.m22();
		auto dx = (sx - 1.) * _target->width();
		if (sx >= 2.) {
			dx /= 2.;
		}
		auto dy = (sy - 1.) * _target->height();
		if (sy >= 2.) {
			dy = dy * 2. / 3.;
		}
		x -= int(dx);
		y -= int(dy);
	}
	return _target->mapToGlobal(QPoint(x, y));
}

void ToolTipWidget::showToolTip(QPoint point) {
	_requested = point;
	if (_shown) {
		return;
	}
	_shown = true;
	const auto anchor = anchorPoint();
	auto x = anchor.x() - width() / 2;
	auto y = _arrowOnTop
		? (anchor.y() + kGap)
		: (anchor.y() - height() - kGap);
	const auto limits = mainWindowRect();
	if (!limits.isEmpty()) {
		const auto overRight = (x + width() > limits.right());
		if (overRight || x < limits.left()) {
			// The left limit wins when the bubble is wider than the window. With limits from 0 to
			// 999, a width of 200 and x = 900, the right end 1100 is over the limit, so x becomes
			// 799.
			x = std::max(limits.left(), overRight ? (limits.right() - width()) : x);
		}
		if (y < limits.top()) {
			y = limits.top();
		}
		if (y + height() > limits.bottom()) {
			y = limits.bottom() - height();
		}
	}
	move(x, y);
	show();
	raise();
	startAnimation();

	// Deleting the old timer drops its connection too, so a single check runs at a time.
	if (_check) {
		delete _check.data();
	}
	_check = new QTimer(this);
	connect(_check, &QTimer::timeout, this, [=] { checkPointer(); });
	_check->start(kCheckInterval);
}

void ToolTipWidget::startAnimation() {
	if (!_opacity) {
		initAnimation();
	}
	_opacity->stop();
	_opacity->setStartValue(0.);
	_opacity->setEndValue(1.);
	_opacity->start();
}

// Returns early while the bubble is visible and the pointer is over the owner. Otherwise the
// showing ends, also when the owner was destroyed, which nulls the QPointer, or when it is
// embedded in a scene without a view.
void ToolTipWidget::checkPointer() {
	if (isVisible() && _target) {
		const auto global = QCursor::pos();
		if (const auto proxy = EmbeddingProxy(_target)) {
			if (const auto view = CanvasView(proxy)) {
				const auto scenePoint = view->mapToScene(
					view->viewport()->mapFromGlobal(global));
				if (proxy->sceneBoundingRect().contains(scenePoint)) {
					return;
				}
			}
		} else if (_target->rect().contains(_target->mapFromGlobal(global))) {
			return;
		}
	}
	const auto wasShown = std::exchange(_shown, false);
	if (wasShown) {
		stopAnimation();
	}
	if (_check) {
		_check->stop();
	}
}

// Leaves _shown as it is; checkPointer() clears it beforehand. After a direct call, showToolTip()
// keeps returning early until setShown(false) or the next pointer check.
void ToolTipWidget::stopAnimation() {
	if (_opacity) {
		_opacity->stop();
		_opacity->setStartValue(1.);
		_opacity->setEndValue(0.);
		_opacity->start();
	}
	hide();
}

QPainterPath ToolTipWidget::outline() const {
	const auto top = _arrowOnTop ? _arrowHeight : 0;
	const auto bottom = height() - 1 - (_arrowOnTop ? 0 : _arrowHeight);
	// For a height of 60 with an 8 pixel arrow below, bottom is 51 and the body spans 0.5 to 51.5.
	// The arrow's tip then lies at 51 + 8 + 0.5 = 59.5.
	const auto body = QRectF(0.5, top + 0.5, width() - 1, bottom - top);
	const auto radius = qreal(_content ? (2 * _radius) : _radius);
	auto path = QPainterPath();
	path.addRoundedRect(body, radius, radius);
	const auto middle = (width() - 1) / 2;
	// A quarter to each side of the middle: an _arrowWidth of 16 gives a base 8 wide. The base
	// starts half a pixel inside the body, so that united() merges both into one shape with no
	// line between them.
	const auto half = _arrowWidth / 4.;
	// The apex lies half a pixel in, so that the pixel at the tip is
	// painted as the window's cut keeps it.
	auto arrow = QPainterPath();
	if (_arrowOnTop) {
		arrow.moveTo(middle - half, top + 1);
		arrow.lineTo(middle, 0.5);
		arrow.lineTo(middle + half, top + 1);
	} else {
		arrow.moveTo(middle - half, bottom);
		arrow.lineTo(middle, bottom + _arrowHeight + 0.5);
		arrow.lineTo(middle + half, bottom);
	}
	arrow.closeSubpath();
	return path.united(arrow);
}

int ToolTipWidget::borderWidth() const {
	return _content ? Px(1) : 0;
}

void ToolTipWidget::resizeEvent(QResizeEvent *e) {
	QWidget::resizeEvent(e);
	CutPopupToOutline(this, outline(), borderWidth());
}

void ToolTipWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	const auto top = _arrowOnTop ? _arrowHeight : 0;
	const auto bottom = height() - 1 - (_arrowOnTop ? 0 : _arrowHeight);
	if (_content) {
		p.setBrush(Qt::white);
		p.setPen(QPen(
			QColor(238, 238, 238),
			borderWidth(),
			Qt::SolidLine,
			Qt::SquareCap,
			Qt::BevelJoin));
	} else {
		p.setBrush(QColor(31, 33, 36, 163));
		p.setPen(Qt::NoPen);
	}
	p.drawPath(outline());

	if (!_text.isEmpty() && !_content) {
		const auto margins = _layout->contentsMargins();
		p.setPen(Qt::white);
		p.setFont(_font);
		p.drawText(
			QRect(
				QPoint(margins.left(), top + margins.top()),
				QPoint(
					width() - 1 - margins.right(),
					bottom - margins.bottom())),
			Qt::AlignCenter,
			_lines.join('\n'));
	}
}

} // namespace Ui
