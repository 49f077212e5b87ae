/*
 * Draws style-driven buttons on top of AbstractButton, whose over, down and disabled state picks
 * the colours and icons at paint time. A state change mostly just requests a repaint, and the
 * paint code reads the state afresh. The text button also keeps its own fixed size, which it
 * measures again when its text or checked state changes and when it is shown. It can show a
 * spinner while a click is handled, and one shared delegate object switches that spinner off.
 * Handlers run by a click or a check may destroy the button, so code that goes on after them first
 * tests a weak pointer.
 */
#include "ui/widgets/buttons.h"

#include "ui/style/style_core_scale.h"
#include "ui/widgets/painter.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMovie>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>

#include <cmath>

namespace Ui {
namespace {

const auto kFamily = QStringLiteral("PingFang SC");

// Only the family is replaced, so the size and weight of the style's font stay. An empty style
// font falls back to the default QFont.
[[nodiscard]] QFont StyleFont(const style::font &font) {
	auto result = font ? font->font : QFont();
	result.setFamily(kFamily);
	return result;
}

// Rounds up, so that a text 40.2 pixels wide gets 41 and is not cut for a missing fraction.
[[nodiscard]] int TextAdvance(const QFont &font, const QString &text) {
	return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// The Left and Right shapes are left open on their square side: filling closes a path by itself,
// but stroking does not, so no border line is drawn there and a neighbour can adjoin without a
// double line.
void FillPath(
		QPainter &p,
		const QRectF &rect,
		int radius,
		RadiusPosition position,
		const QBrush &brush,
		const QPen &pen) {
	auto path = QPainterPath();
	const auto r = qreal(radius);
	const auto d = 2 * r;
	switch (position) {
	case RadiusPosition::Left:
		path.moveTo(rect.bottomRight());
		path.lineTo(rect.left() + r, rect.bottom());
		// Qt counts arc angles counterclockwise from three o'clock: 270 is the bottom of the
		// corner circle, and a sweep of -90 runs clockwise to 180, its left side.
		path.arcTo(rect.left(), rect.bottom() - d, d, d, 270, -90);
		path.lineTo(rect.left(), rect.top() + r);
		path.arcTo(rect.left(), rect.top(), d, d, 180, -90);
		path.lineTo(rect.topRight());
		break;
	case RadiusPosition::Right:
		path.moveTo(rect.topLeft());
		path.lineTo(rect.right() - r, rect.top());
		path.arcTo(rect.right() - d, rect.top(), d, d, 90, -90);
		path.lineTo(rect.right(), rect.bottom() - r);
		path.arcTo(rect.right() - d, rect.bottom() - d, d, d, 0, -90);
		path.lineTo(rect.bottomLeft());
		break;
	case RadiusPosition::Bottom:
		path.addRect(QRectF(
			rect.left(),
			rect.bottom() - r,
			rect.width(),
			r));
		break;
	case RadiusPosition::Top:
		path.addRect(QRectF(rect.left(), rect.top(), rect.width(), r));
		break;
	case RadiusPosition::All:
		path.addRoundedRect(rect, r, r);
		break;
	}
	p.fillPath(path, brush);
	p.strokePath(path, pen);
}

} // namespace

IconButton::IconButton(
	QWidget *parent,
	const style::IconButton &st,
	const QString &text,
	Qt::AlignmentFlag align,
	RadiusPosition radius)
: AbstractButton(parent)
, _radiusPosition(radius)
, _align(align)
, _st(st)
, _text(text)
, _font(StyleFont(st.font)) {
	resize(calcSize());
}

void IconButton::setBgColor(const style::color &bg) {
	_st.bg = bg;
	update();
}

// Horizontal padding is added even to a width fixed by the style: 80 with paddings of 8 and 8
// gives 96. Negative paddings count as zero, and vertical padding is not counted at all.
QSize IconButton::calcSize() const {
	const auto textWidth = TextAdvance(_font, _text);
	const auto fontHeight = int(QFontMetricsF(_font).height());
	auto width = (_st.width > 0)
		? _st.width
		: (_st.iconSize.width() + textWidth + _st.spacing);
	const auto height = (_st.height > 0)
		? _st.height
		: std::max(_st.iconSize.height(), fontHeight);
	width += std::max(_st.padding.left(), 0)
		+ std::max(_st.padding.right(), 0);
	return QSize(width, height);
}

QSize IconButton::sizeHint() const {
	return calcSize();
}

bool IconButton::paintsDisabled() const {
	return isDisabled() || !isEnabled();
}

// The order of the tests is the priority: disabled beats checked or pressed, which beats hover.
// The result refers to one of the arguments, so callers must pass values that outlive the call, as
// the fields of _st do.
template <typename Value>
const Value &IconButton::byState(
		const Value &normal,
		const Value &over,
		const Value &active,
		const Value &disabled) const {
	if (paintsDisabled()) {
		return disabled;
	} else if (_checked || isDown()) {
		return active;
	} else if (isOver() || _forceOver) {
		return over;
	}
	return normal;
}

const style::image &IconButton::stateIcon() const {
	return byState(_st.icon, _st.iconOver, _st.iconPressed, _st.iconDisabled);
}

style::color IconButton::stateBg() const {
	return byState(_st.bg, _st.bgOver, _st.bgPressed, _st.bgDisabled);
}

// The content is chosen by priority: a picture, then text with its icon, then an icon scaled to
// the style's icon size, then an icon at its own size in the centre.
void IconButton::paintEvent(QPaintEvent */*e*/) {
	auto p = Painter(this);
	auto hq = PainterHighQualityEnabler(p);
	p.setPen(Qt::NoPen);

	const auto b = _st.borderWidth;
	// A stroke lies half on each side of its path, so the rectangle moves in by half the border.
	// With a width of 100 and a border of 2 it spans 1 to 99, and the stroke covers 0 to 2 and 98
	// to 100 without being clipped.
	const auto background = QRectF(
		b / 2.,
		b / 2.,
		width() - b,
		height() - b);
	const auto bg = stateBg();
	const auto brush = bg ? bg->brush : QBrush(Qt::NoBrush);
	if (b > 0 && _st.borderFg) {
		const auto &border = (_checked && _st.borderFgChecked)
			? _st.borderFgChecked
			: (isOver() && _st.borderFgOver)
			? _st.borderFgOver
			: _st.borderFg;
		FillPath(
			p,
			background,
			_st.radius,
			_radiusPosition,
			brush,
			QPen(border->color, b));
	} else if (bg) {
		p.setBrush(brush);
		p.drawRoundedRect(background, _st.radius, _st.radius);
	}
	p.setBrush(Qt::NoBrush);

	if (!_picture.isNull()) {
		// The picture is scaled in physical pixels and then tagged with the ratio, which keeps it
		// sharp on dense screens. A 40 pixel square button with a border of 1 at ratio 2 scales a
		// square picture to 76 pixels, drawn as 38 at offset 1.
		const auto inset = 2 * std::max(b, 0);
		const auto ratio = devicePixelRatioF();
		const auto inner = QSize(width() - inset, height() - inset);
		auto scaled = _picture.scaled(
			inner * ratio,
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
		scaled.setDevicePixelRatio(ratio);
		const auto logical = scaled.size() / ratio;
		p.drawPixmap(
			(width() - logical.width()) / 2,
			(height() - logical.height()) / 2,
			scaled);
	} else if (!_text.isEmpty()) {
		paintImageAndText(p, background);
	} else if (_st.iconSize.width() > 0 && _st.iconSize.height() > 0) {
		const auto &icon = stateIcon();
		if (!icon.empty()) {
			const auto ratio = style::DevicePixelRatio();
			// The icon is first painted at its own size into a transparent image, because it is
			// the image that gets scaled to the style's icon size. The inner scope ends the
			// painter before the image is read.
			auto image = QImage(
				icon.size() * ratio,
				QImage::Format_ARGB32_Premultiplied);
			image.setDevicePixelRatio(ratio);
			image.fill(Qt::transparent);
			{
				auto q = QPainter(&image);
				icon.paint(q, QPoint(), icon.width());
			}
			auto scaled = image.scaled(
				_st.iconSize * ratio,
				Qt::KeepAspectRatio,
				Qt::SmoothTransformation);
			scaled.setDevicePixelRatio(ratio);
			p.drawImage(QPoint(0, 0), scaled);
		}
	} else {
		const auto &icon = stateIcon();
		icon.paint(
			p,
			QPoint(
				(width() - icon.width()) / 2,
				(height() - icon.height()) / 2),
			width());
	}
}

// Qt::AlignLeft puts the text first and the icon after it; other alignments put the icon first and
// give the text all the width that remains. With a width of 100, text 40, icon 16 and spacing 4,
// the content is 60: the first layout has text at 20 and icon at 64, the second has icon at 20 and
// text from 40 to the right edge.
IconButton::TextPlace IconButton::textPlace(QSize background) const {
	const auto &icon = stateIcon();
	const auto bounds = QFontMetrics(_font).boundingRect(
		rect(),
		Qt::AlignLeft,
		_text);
	const auto tw = bounds.width();
	const auto th = bounds.height();
	const auto iw = icon.width();
	const auto ih = icon.height();
	// A negative spacing means a stretching gap that takes the free width: a button 120 wide with
	// text 50, icon 20 and paddings of 10 and 10 gets a gap of 30.
	const auto s = (_st.spacing >= 0)
		? _st.spacing
		: (width() - tw - iw - _st.padding.left() - _st.padding.right());
	const auto content = s + tw + iw;
	const auto W = background.width();
	const auto H = background.height();
	auto result = TextPlace();
	if (_align == Qt::AlignLeft) {
		const auto x0 = (W - content) / 2;
		result.text = QRect(x0, (H - th) / 2, tw, th);
		result.icon = QPoint(x0 + tw + s, (H - ih) / 2);
	} else {
		// The point (-1, -1) stands for automatic placement even after it was set explicitly.
		// Automatic placement never starts left of the border, so a text that is too long loses
		// width on its right instead of pushing the icon out.
		const auto fixed = _iconPositionSet
			&& _iconPosition != QPoint(-1, -1);
		result.icon = fixed
			? _iconPosition
			: QPoint(
				std::max({ 0, _st.borderWidth, (W - content) / 2 }),
				(H - ih) / 2);
		const auto left = result.icon.x() + iw + s;
		result.text = QRect(left, 0, std::max(W - left, 0), H);
	}
	return result;
}

QRect IconButton::textRect() const {
	return textPlace(size()).text;
}

// The painter passed in must really be a Painter, as the one made in paintEvent() is, since it is
// cast down to reach drawElideText(). Being pressed changes the text colour by itself only when an
// icon position was set.
void IconButton::paintImageAndText(QPainter &p, QRectF background) {
	const auto &icon = stateIcon();
	const auto active = _checked
		|| isOver()
		|| (isDown() && _iconPositionSet);
	const auto &fg = (active && _st.textFgOver)
		? _st.textFgOver
		: _st.textFg;
	p.setFont(_font);
	if (fg) {
		p.setPen(fg->pen);
	}
	const auto place = textPlace(QSize(
		int(background.width()),
		int(background.height())));
	icon.paint(p, place.icon, width());
	static_cast<Painter&>(p).drawElideText(
		place.text,
		_text,
		Qt::AlignLeft | Qt::AlignVCenter);
}

// The base call comes first and may end with this button destroyed or disabled, hence the tests
// after it. The new value is stored before the event fires, so handlers that ask isChecked() see
// it, and nothing is touched afterwards. A button that is not checkable still stores the value,
// but silently.
void IconButton::setChecked(bool checked) {
	const auto weak = QPointer<IconButton>(this);
	AbstractButton::setChecked(checked);
	if (!weak || isDisabled() || _checked == checked) {
		return;
	}
	_checked = checked;
	update();
	if (_checkable && !signalsBlocked()) {
		_checkedChanges.fire_copy(checked);
	}
}

bool IconButton::isChecked() const {
	return _checked;
}

// The toggle is reported first, then the hover stream gets 2 for the release, and only then does
// the base class handle it. Either report may destroy the button. The 2 is sent even when hover
// reporting is off, which silences just 1 for enter and 0 for leave.
void IconButton::mouseReleaseEvent(QMouseEvent *e) {
	const auto weak = QPointer<IconButton>(this);
	if (_checkable) {
		setChecked(!isChecked());
		if (!weak) {
			return;
		}
	}
	_hoverEvents.fire(2);
	if (weak) {
		AbstractButton::mouseReleaseEvent(e);
	}
}

void IconButton::enterEventHook(QEvent *e) {
	// Without hover reporting only the events stay quiet: the over state
	// still follows the pointer, or a button left would stay lit.
	if (!_hoverReporting) {
		AbstractButton::enterEventHook(e);
		return;
	}
	const auto weak = QPointer<IconButton>(this);
	_hoverEvents.fire(1);
	if (weak) {
		AbstractButton::enterEventHook(e);
	}
}

void IconButton::leaveEventHook(QEvent *e) {
	if (!_hoverReporting) {
		AbstractButton::leaveEventHook(e);
		return;
	}
	const auto weak = QPointer<IconButton>(this);
	_hoverEvents.fire(0);
	if (weak) {
		AbstractButton::leaveEventHook(e);
	}
}

void IconButton::onStateChanged(State /*was*/, StateChangeSource /*source*/) {
	update();
}

// Only repaints: the widget keeps its size, and a caller that wants it to fit the new text has to
// resize it to sizeHint().
void IconButton::setText(const QString &text) {
	_text = text;
	update();
}

void IconButton::setPixmap(const QPixmap &picture) {
	_picture = picture;
	update();
}

// Marks the position as set even for (-1, -1). Placement then stays automatic, but the text takes
// its hover colour while pressed.
void IconButton::setIconPosition(QPoint position) {
	_iconPosition = position;
	_iconPositionSet = true;
}

void IconButton::setForceOver(bool force) {
	_forceOver = force;
	update();
}

void IconButton::setCheckable(bool checkable) {
	_checkable = checkable;
}

void IconButton::setHoverReporting(bool reporting) {
	_hoverReporting = reporting;
}

rpl::producer<int> IconButton::hoverEvents() const {
	return _hoverEvents.events();
}

rpl::producer<bool> IconButton::checkedChanges() const {
	return _checkedChanges.events();
}

IconButtonOld::IconButtonOld(QWidget *parent, const style::IconButtonOld &st)
: AbstractButton(parent)
, _st(st) {
	resize(_st.width, _st.height);
}

void IconButtonOld::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	// A pressed button counts as fully hovered at once, without waiting for the fade.
	const auto over = isDown()
		? 1.
		: _overAnimation.value(isOver() ? 1. : 0.);
	const auto &overIcon = _st.iconOver.empty() ? _st.icon : _st.iconOver;
	// A negative coordinate centres the icon on that axis alone: an icon 24 wide in a button 40
	// wide starts at 8. It is worked out for each icon, as the two may differ in size.
	const auto position = [&](const style::icon &icon) {
		return QPoint(
			(_st.iconPosition.x() >= 0)
				? _st.iconPosition.x()
				: (width() - icon.width()) / 2,
			(_st.iconPosition.y() >= 0)
				? _st.iconPosition.y()
				: (height() - icon.height()) / 2);
	};
	if (over >= 1.) {
		overIcon.paint(p, position(overIcon), width());
		return;
	}
	_st.icon.paint(p, position(_st.icon), width());
	// At 0.4 the normal icon is painted in full and the hover icon over it at 40% opacity. When
	// both are the same icon the second pass is skipped, since painting it over itself would
	// thicken its half-transparent edges.
	if (over > 0. && overIcon.data() != _st.icon.data()) {
		p.setOpacity(over);
		overIcon.paint(p, position(overIcon), width());
	}
}

// The fade starts only when the hover flag itself changed, so a press or release over the button
// does not restart it. With no duration the repaint below switches the icon at once.
void IconButtonOld::onStateChanged(State was, StateChangeSource /*source*/) {
	const auto overChanged = ((was & StateFlag::Over) != 0) != isOver();
	if (overChanged && _st.duration > 0) {
		const auto over = isOver();
		_overAnimation.start(
			[=] { update(); },
			over ? 0. : 1.,
			over ? 1. : 0.,
			_st.duration,
			anim::linear);
	}
	update();
}

// Made on the first call and never deleted, so the pointer stays valid for any button. The direct
// connection makes the spinner stop inside the emit, before control returns to clicked().
PushButtonDelegate *delegate() {
	static const auto instance = [] {
		const auto result = new PushButtonDelegate();
		// One permanent stop handler, so that no button's destruction can
		// leave the others' spinners running.
		QObject::connect(
			result,
			&PushButtonDelegate::stopLoadingEvent,
			result,
			[](PushButton *button) {
				if (button) {
					button->setLoadingVisible(false);
				}
			},
			Qt::DirectConnection);
		return result;
	}();
	return instance;
}

// The order matters: chooseFont() takes its family from the widget's font, and initButtonSize()
// reserves spinner room only if the movie already exists, so both must be set up before measuring.
PushButton::PushButton(
	const QString &text,
	QWidget *parent,
	const style::PushButton &st,
	bool enableLoading)
: AbstractButton(parent)
, _st(st)
, _text(text) {
	_font = StyleFont(_st.font);
	setFont(_font);
	if (enableLoading) {
		setEnableLoading();
	}
	initButtonSize();
}

// The movie is a child of this button and would otherwise be deleted by the QObject base, after
// the members its frame handler uses are gone.
PushButton::~PushButton() {
	delete std::exchange(_movie, nullptr);
	_frame = QPixmap();
}

QFont PushButton::chooseFont() const {
	const auto &base = _checked
		? _st.fontChecked
		: _useFontOverride
		? _fontOverride
		: _st.font;
	auto result = base ? base->font : QFont();
	result.setFamily(font().family());
	return result;
}

QMargins PushButton::textPadding() const {
	return _st.padding;
}

// A style that fixes both sides is taken as it is, without minimums or spinner room. Otherwise a
// text of 50 with paddings of 12 and 12, loading spacing 4 and a spinner 16 wide gives 74 + 4 + 32
// = 110, raised to the minimum width if that is larger. The room is kept while the spinner is idle
// too, so the button does not jump when loading starts.
void PushButton::initButtonSize() {
	if (_st.width > 0 && _st.height > 0) {
		setFixedSize(_st.width, _st.height);
		return;
	}
	_font = chooseFont();
	auto width = (_st.width > 0)
		? _st.width
		: (TextAdvance(_font, _text)
			+ _st.padding.left()
			+ _st.padding.right());
	auto height = (_st.height > 0)
		? _st.height
		: int(_st.padding.bottom()
			+ QFontMetricsF(_font).height()
			+ _st.padding.top());
	if (_movie) {
		// Room for the spinner beside the text: a short text keeps the
		// button's minimum, a long one grows it by the spinner too.
		width += _st.loadingSpacing + 2 * _st.loadingSize.width();
	}
	width = std::max(width, _st.minWidth);
	height = std::max(height, _st.minHeight);
	setFixedSize(width, height);
}

// A second call does nothing, so the frame handler is connected once. The size is not updated
// here: when called after construction, the spinner's room appears with the next initButtonSize(),
// at the latest when the button is shown again.
void PushButton::setEnableLoading() {
	if (_movie) {
		return;
	}
	const auto homepage = _st.bg && (_st.bg->color == QColor(0x1F, 0xAB, 0xA5));
	_movie = new QMovie(
		homepage
			? QStringLiteral(":/Homepage/waiting.gif")
			: QStringLiteral(":/Create/waiting.gif"),
		QByteArray(),
		this);
	connect(_movie, &QMovie::frameChanged, this, [=] {
		_frame = _movie->currentPixmap();
		update();
	}, Qt::DirectConnection);
	// Made now, so its stop handler stands before the first spinner runs.
	[[maybe_unused]] const auto made = delegate();
}

void PushButton::setLoadingVisible(bool visible) {
	if (!_movie) {
		return;
	} else if (visible) {
		if (_movie->state() != QMovie::Running) {
			_movie->start();
		}
	} else {
		stopLoading();
	}
}

// The frame is dropped together with the stop, so that a later start cannot paint the last picture
// of the previous run.
void PushButton::stopLoading() {
	if (_movie && _movie->state() == QMovie::Running) {
		_movie->stop();
		_frame = QPixmap();
		update();
	}
}

bool PushButton::isLoading() const {
	return _movie && (_movie->state() == QMovie::Running);
}

// The size is measured again because the checked font may be wider or taller than the normal one.
void PushButton::setChecked(bool checked) {
	const auto weak = QPointer<PushButton>(this);
	AbstractButton::setChecked(checked);
	if (!weak || _checked == checked) {
		return;
	}
	_checked = checked;
	initButtonSize();
	update();
}

bool PushButton::isChecked() const {
	return _checked;
}

// The spinner starts before the base class handles the click and stops as soon as that call
// returns, so it covers only work done inside the call. Even a handler that turns the spinner on
// itself finds it stopped afterwards. Other mouse buttons, and buttons without a movie, go
// straight to the base class.
void PushButton::clicked(
		Qt::KeyboardModifiers modifiers,
		Qt::MouseButton button) {
	if (button != Qt::LeftButton || !_movie) {
		AbstractButton::clicked(modifiers, button);
		return;
	}
	if (_movie->state() != QMovie::Running) {
		_movie->start();
	}
	const auto weak = QPointer<PushButton>(this);
	AbstractButton::clicked(modifiers, button);
	if (weak) {
		Q_EMIT delegate()->stopLoadingEvent(this);
	}
}

void PushButton::setText(const QString &text) {
	if (_text == text) {
		return;
	}
	_text = text;
	initButtonSize();
	update();
}

// The separate flag lets an empty font be an override too, giving the default QFont. Nothing is
// measured here; a size that follows the text is brought up to date by the next initButtonSize().
void PushButton::setFontOverride(const style::font &font) {
	_fontOverride = font;
	_useFontOverride = true;
}

bool PushButton::paintsDisabled() const {
	return isDisabled() || !isEnabled();
}

void PushButton::onStateChanged(State /*was*/, StateChangeSource /*source*/) {
	update();
}

// Measures before the button appears, which picks up a font override or a spinner set since the
// last measuring.
void PushButton::showEvent(QShowEvent *e) {
	initButtonSize();
	AbstractButton::showEvent(e);
}

void PushButton::paintEvent(QPaintEvent */*e*/) {
	auto p = Painter(this);
	auto hq = PainterHighQualityEnabler(p);
	p.setPen(Qt::NoPen);

	// Checked or pressed comes before disabled here, while the text colour below tests disabled
	// first: a disabled checked button has the checked background with the disabled text colour.
	const auto &bg = (_checked || isDown())
		? _st.bgChecked
		: paintsDisabled()
		? _st.bgDisabled
		: isOver()
		? _st.bgOver
		: _st.bg;
	p.setBrush(bg ? bg->brush : QBrush(Qt::NoBrush));
	const auto b = _st.borderWidth;
	const auto background = QRectF(
		b / 2.,
		b / 2.,
		width() - b,
		height() - b);
	if (b > 0 && _st.borderFg) {
		const auto &border = (_checked && _st.borderFgChecked)
			? _st.borderFgChecked
			: (isOver() && _st.borderFgOver)
			? _st.borderFgOver
			: _st.borderFg;
		p.setPen(QPen(border->color, b));
	}
	p.drawRoundedRect(background, _st.radius, _st.radius);
	if (_checked && _st.bgChecked) {
		p.setPen(Qt::NoPen);
		p.setBrush(_st.bgChecked->brush);
		const auto inset = _st.checkedInset;
		const auto inner = background.adjusted(inset, inset, -inset, -inset);
		if (_st.radius > 0) {
			p.drawRoundedRect(inner, _st.radius, _st.radius);
		} else {
			p.drawRect(inner);
		}
	}

	const auto &fg = paintsDisabled()
		? _st.textFgDisabled
		: (_checked || isDown())
		? _st.textFgChecked
		: isOver()
		? _st.textFgOver
		: _st.textFg;
	p.setPen(fg ? fg->pen : QPen(Qt::black));
	if (_useFontOverride) {
		_font = _fontOverride ? _fontOverride->font : QFont();
	} else {
		_font = chooseFont();
	}
	p.setFont(_font);

	auto textRect = rect().marginsRemoved(_st.padding);
	if (isLoading() && !_frame.isNull()) {
		const auto spinnerWidth = _st.loadingSize.width();
		// Centres spinner and text as one group. With a width of 120, spacing 4, spinner 16 and
		// text 50, the text rectangle starts at 20 and is cut to 50, so the union is 70 wide. The
		// spinner then moves to 59 - 34 = 25 and the text to 25 + 16 - 1 + 4 = 44, leaving about
		// equal margins. A longer text keeps the full remaining width and is elided.
		textRect = QRect(
			_st.loadingSpacing + spinnerWidth,
			0,
			width() - _st.loadingSpacing - spinnerWidth,
			height());
		const auto textWidth = p.fontMetrics().boundingRect(_text).width();
		if (textWidth < textRect.width()) {
			textRect.setWidth(textWidth);
		}
		auto spinner = QRect(
			QPoint(0, (height() - _st.loadingSize.height()) / 2),
			_st.loadingSize);
		const auto united = spinner.united(textRect);
		spinner.moveLeft((width() - 1) / 2 - (united.width() - 1) / 2);
		textRect.moveLeft(spinner.x() + spinner.width() - 1 + _st.loadingSpacing);
		p.drawPixmap(spinner, _frame);
	}
	p.drawElideText(textRect, _text, Qt::AlignCenter);

	if (hasFocus() && (focusPolicy() & Qt::TabFocus)) {
		// The keyboard's mark, in the text's colour so that it shows on
		// every background.
		const auto inset = b + style::ConvertScale(2) + 0.5;
		p.setPen(QPen(p.pen().color(), style::ConvertScale(1)));
		p.setBrush(Qt::NoBrush);
		// The radius shrinks by the same inset to keep the mark parallel to the outer corner, and
		// stops at zero: radius 6 with an inset of 3.5 gives 2.5.
		const auto radius = std::max(_st.radius - inset, 0.);
		p.drawRoundedRect(
			background.adjusted(inset, inset, -inset, -inset),
			radius,
			radius);
	}
}

} // namespace Ui
