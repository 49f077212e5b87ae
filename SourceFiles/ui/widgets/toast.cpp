/*
 * Shows a short message over a widget, one at a time, and removes it after a fade. showToast()
 * moves to the application's thread if needed, deletes the toast in `gCurrentToast`, lets the
 * layer resolver pick the real parent, then sizes, places and shows a new one. A timer leads to
 * fadeOut(), whose end closes and thereby deletes the toast. Meanwhile an event filter on the
 * anchor keeps the toast placed as the anchor moves or resizes, and may hand it back to the
 * requested widget when the anchor hides.
 */
#include "ui/widgets/toast.h"

#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>

namespace Ui {

constexpr auto kNormalBgColor = "#F4F5F5";
constexpr auto kNormalFontColor = "#1F2124";
constexpr auto kNormalcon = ":/Toast/normal";
constexpr auto kSuccessBgColor = "#E7F5F1";
constexpr auto kSuccessFontColor = "#1FABA5";
constexpr auto kSuccessIcon = ":/Toast/success";
constexpr auto kFailureBgColor = "#FBEBEB";
constexpr auto kFailureFontColor = "#D43030";
constexpr auto kFailureIcon = ":/Toast/fail";
constexpr auto kWaringBgColor = "#FEF5E6";
constexpr auto kWaringFontColor = "#F59A00";
constexpr auto kWaringIcon = ":/Toast/warning";

namespace {

// Counted from showToast(), so the fade-in falls within it; the fade-out comes on top, about 3300
// ms in all.
constexpr auto kShownMs = 3000;
constexpr auto kFadeMs = 300;
constexpr auto kBackgroundAlpha = 242;
// The sizes from here on are unscaled; each goes through style::ConvertScale() before use.
constexpr auto kIconSize = 16;
constexpr auto kMaxWidth = 356;
constexpr auto kPaddingX = 13;
constexpr auto kPaddingY = 11;
constexpr auto kIconGap = 6;
constexpr auto kFontSize = 14;
constexpr auto kRadius = 6;
constexpr auto kSideMargin = 10;

// Becomes null by itself when the toast is deleted, whether on close or along with its parent.
QPointer<Toast> gCurrentToast;

[[nodiscard]] Fn<QWidget*(QWidget*)> &LayerTarget() {
	static auto result = Fn<QWidget*(QWidget*)>();
	return result;
}

struct Look {
	const char *background = kNormalBgColor;
	const char *text = kNormalFontColor;
	// Null means that no icon is painted.
	const char *icon = nullptr;
};

[[nodiscard]] Look LookOf(Toast::IconType type) {
	switch (type) {
	case Toast::Normal:
		return { kNormalBgColor, kNormalFontColor, kNormalcon };
	case Toast::Success:
		return { kSuccessBgColor, kSuccessFontColor, kSuccessIcon };
	case Toast::Failure:
		return { kFailureBgColor, kFailureFontColor, kFailureIcon };
	case Toast::Warning:
		return { kWaringBgColor, kWaringFontColor, kWaringIcon };
	// Plain has no case of its own and lands here: the normal colours without an icon.
	default: return {};
	}
}

// The resolver is asked about the whole window, not the widget. With no resolver, or none of its
// layers to offer, the widget itself is the target.
[[nodiscard]] QWidget *ResolveTarget(QWidget *widget) {
	const auto &resolver = LayerTarget();
	const auto layer = resolver ? resolver(widget->window()) : nullptr;
	return layer ? layer : widget;
}

[[nodiscard]] bool OnMainThread() {
	const auto app = QCoreApplication::instance();
	return !app || (QThread::currentThread() == app->thread());
}

} // namespace

Toast::Toast(QWidget *anchor, const QString &text, IconType type)
: QLabel(anchor)
, _anchor(anchor)
, _closeTimer(new QTimer(this))
, _type(type)
, _iconSize(style::ConvertScale(kIconSize))
, _maxWidth(style::ConvertScale(kMaxWidth))
, _paddingX(style::ConvertScale(kPaddingX))
, _paddingY(style::ConvertScale(kPaddingY))
, _iconGap(style::ConvertScale(kIconGap))
, _radius(style::ConvertScale(kRadius))
, _sideMargin(style::ConvertScale(kSideMargin)) {
	setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_ShowWithoutActivating);
	// close() at the end of the fade deletes the toast, so nothing else has to.
	setAttribute(Qt::WA_DeleteOnClose);
	setAlignment(Qt::AlignCenter);
	setWordWrap(true);
	// The same font object serves measuring in resizeToText() and drawing in paintEvent(), so that
	// the text fits the size computed for it.
	_font = font();
	_font.setPixelSize(style::ConvertScale(kFontSize));
	_font.setFamily("PingFang SC");
	setFont(_font);
	setText(text);
	_closeTimer->setSingleShot(true);
	setupAnimations();
}

Toast::~Toast() {
	if (_opacity) {
		_opacity->deleteLater();
	}
}

void Toast::showToast(
		QWidget *widget,
		const QString &text,
		IconType type,
		int /*unused*/) {
	if (!OnMainThread()) {
		const auto guarded = QPointer<QWidget>(widget);
		// A null guard alone can't tell a widget that was null from one destroyed while the call
		// was queued. The first must still go through, as it dismisses the current toast; the
		// second is dropped.
		const auto empty = !widget;
		QMetaObject::invokeMethod(QCoreApplication::instance(), [=] {
			if (empty || guarded) {
				showToast(guarded.data(), text, type);
			}
		}, Qt::QueuedConnection);
		return;
	}
	if (const auto current = gCurrentToast.data()) {
		gCurrentToast = nullptr;
		delete current;
	}
	// A null widget thus only takes down the toast that was showing.
	if (!widget) {
		return;
	}
	const auto target = ResolveTarget(widget);
	const auto toast = new Toast(target, text, type);
	// Set only when a layer took the widget's place; leaveHiddenAnchor() does nothing without it.
	if (target != widget) {
		toast->_requested = widget;
	}
	gCurrentToast = toast;
	toast->raise();
	// The size has to be known before updatePosition(), which centres by width and height.
	toast->resizeToText();
	toast->_anchor->installEventFilter(toast);
	toast->updatePosition();
	toast->_closeTimer->start(kShownMs);
	toast->show();
}

// Call after the layers of a window change. If the target is still the anchor, the toast is only
// raised and placed again; otherwise it moves, with its timer running on.
void Toast::syncCurrentToastToParent(QWidget *widget) {
	const auto toast = gCurrentToast.data();
	if (!toast || !widget) {
		return;
	}
	const auto target = ResolveTarget(widget);
	if (target == toast->_anchor) {
		toast->raise();
		toast->updatePosition();
		return;
	}
	toast->moveOnto(target);
}

void Toast::moveOnto(QWidget *target) {
	// The old anchor's events must no longer place the toast.
	if (const auto old = _anchor.data()) {
		old->removeEventFilter(this);
	}
	// Passing the flags keeps them across the change of parent. Changing the parent also hides the
	// widget, hence the show() below.
	setParent(target, windowFlags());
	_anchor = target;
	target->installEventFilter(this);
	raise();
	updatePosition();
	show();
}

void Toast::leaveHiddenAnchor() {
	// Only the last layer, hiding in a window still shown, lets the toast
	// go back to where it was asked for: a layer that gives way to another
	// takes its toast along, as does a window that hides, and a widget the
	// caller chose keeps it.
	const auto anchor = _anchor.data();
	const auto requested = _requested.data();
	// ResolveTarget() returning the requested widget itself means that no layer stands in for it
	// now.
	if (!anchor
		|| !requested
		|| anchor == requested
		|| anchor->isWindow()
		|| !anchor->window()->isVisible()
		|| ResolveTarget(requested) != requested
		|| !requested->isVisible()) {
		return;
	}
	moveOnto(requested);
}

void Toast::SetLayerTarget(Fn<QWidget*(QWidget*)> resolver) {
	LayerTarget() = std::move(resolver);
}

Toast *Toast::Current() {
	return gCurrentToast.data();
}

void Toast::setupAnimations() {
	_opacity = new QGraphicsOpacityEffect(this);
	setGraphicsEffect(_opacity);
	const auto fadeIn = new QPropertyAnimation(_opacity, "opacity", this);
	fadeIn->setDuration(kFadeMs);
	fadeIn->setStartValue(0.);
	fadeIn->setEndValue(1.);
	fadeIn->setEasingCurve(QEasingCurve::InOutQuad);
	fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
	connect(_closeTimer, &QTimer::timeout, this, [=] { fadeOut(); });
}

void Toast::fadeOut() {
	const auto animation = new QPropertyAnimation(_opacity, "opacity", this);
	animation->setDuration(kFadeMs);
	animation->setStartValue(1.);
	animation->setEndValue(0.);
	animation->setEasingCurve(QEasingCurve::InOutQuad);
	// The toast is closed only once it has faded out fully.
	connect(animation, &QPropertyAnimation::finished, this, [=] {
		close();
	});
	animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Unscaled, the icon, gap and padding take 16 + 6 + 26 = 48 pixels. At the full width of 356 a
// text up to 308 wide isn't wrapped, while one 400 wide is wrapped at 308. In a visible anchor 300
// wide, the limit falls to 280 and the text to 232.
void Toast::resizeToText() {
	const auto metrics = QFontMetrics(_font);
	const auto advance = metrics.horizontalAdvance(text());
	auto available = _maxWidth;
	if (_anchor && _anchor->isVisible()) {
		const auto inside = _anchor->width() - 2 * _sideMargin;
		// An anchor narrower than its margins is ignored, and the general maximum stays.
		if (inside >= 1) {
			available = std::min(available, inside);
		}
	}
	auto width = 0;
	auto textHeight = 0;
	if (available < advance + _iconGap + 2 * _paddingX + _iconSize) {
		// The height given here is practically unlimited, so that all the wrapped lines are
		// counted.
		textHeight = metrics.boundingRect(
			QRect(
				0,
				0,
				available - 2 * _paddingX - _iconSize - _iconGap,
				QWIDGETSIZE_MAX),
			Qt::TextWordWrap,
			text()).height();
		width = available;
	} else {
		const auto lines = text().count('\n') + 1;
		const auto size = metrics.boundingRect(
			QRect(
				0,
				0,
				advance,
				std::max(_iconSize, metrics.height() * lines)),
			0,
			text()).size();
		textHeight = size.height();
		width = _iconSize + _iconGap + size.width() + 2 * _paddingX;
	}
	const auto height = std::max((_type != Plain) ? _iconSize : 0, textHeight)
		+ 2 * _paddingY;
	// Both branches counted the icon and its gap. Taking them off leaves the text its width: 356
	// becomes 334, less 26 of padding is 308 again.
	if (_type == Plain) {
		width -= _iconSize + _iconGap;
	}
	resize(width, height);
}

void Toast::updatePosition() {
	const auto anchor = _anchor.data();
	// Nothing is placed on a hidden anchor; showEvent() places the toast again once it appears.
	if (!anchor || !anchor->isVisible()) {
		return;
	}
	const auto geometry = anchor->geometry();
	const auto x1 = geometry.left();
	const auto y1 = geometry.top();
	const auto x2 = geometry.right();
	const auto y2 = geometry.bottom();
	const auto w = width();
	const auto h = height();
	auto ox = (x2 - x1) / 2 - w / 2;
	auto oy = (y2 - y1) / 2 - h / 2;
	const auto center = QPoint((x1 + x2) / 2, (y1 + y2) / 2);
	if (const auto screen = QGuiApplication::screenAt(center)) {
		const auto area = screen->availableGeometry();
		ox = std::max(area.left(), std::min(area.right() - w, x1 + ox)) - x1;
		oy = std::max(area.top(), std::min(area.bottom() - h, y1 + oy)) - y1;
	}
	// Keeps the right and bottom edges inside the anchor. A toast 200 wide in an anchor of 150
	// would get -50, which the last line raises to 0, so an oversized toast starts at the left or
	// top edge.
	const auto x = (ox + w > anchor->width()) ? (anchor->width() - w) : ox;
	const auto y = (oy + h > anchor->height()) ? (anchor->height() - h) : oy;
	move(std::max(x, 0), std::max(y, 0));
}

bool Toast::eventFilter(QObject *object, QEvent *e) {
	if (object == _anchor.data()) {
		// The events are only observed and go on to the anchor as usual.
		if (e->type() == QEvent::Move || e->type() == QEvent::Resize) {
			updatePosition();
		} else if (e->type() == QEvent::Hide) {
			leaveHiddenAnchor();
		}
	}
	return QLabel::eventFilter(object, e);
}

void Toast::showEvent(QShowEvent *e) {
	QLabel::showEvent(e);
	updatePosition();
}

void Toast::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::SmoothPixmapTransform
		| QPainter::TextAntialiasing);
	const auto look = LookOf(_type);
	auto background = QColor(look.background);
	background.setAlpha(kBackgroundAlpha);
	auto path = QPainterPath();
	path.addRoundedRect(QRectF(0, 0, width(), height()), _radius, _radius);
	p.setPen(Qt::NoPen);
	p.fillPath(path, background);
	if (look.icon) {
		const auto icon = QPixmap(imageName(look.icon));
		p.drawPixmap(
			QRect(_paddingX, (height() - _iconSize) / 2, _iconSize, _iconSize),
			icon);
	}
	// Unscaled, the text starts at 35 beside an icon and at 13 without one, matching the widths in
	// resizeToText().
	const auto left = _paddingX
		+ ((_type != Plain) ? (_iconGap + _iconSize) : 0);
	p.setPen(QColor(look.text));
	p.setFont(_font);
	// A rectangle made from two points includes both, hence the -1: a plain toast 100 wide has
	// text from 13 to 86, which is 74 pixels, or 100 less both paddings.
	p.drawText(
		QRect(
			QPoint(left, _paddingY),
			QPoint(width() - 1 - _paddingX, height() - 1 - _paddingY)),
		Qt::AlignCenter | Qt::TextWordWrap,
		text());
}

} // namespace Ui
