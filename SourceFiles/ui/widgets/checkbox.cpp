/*
 * Implements toggling controls that paint themselves from style records, and a radio button
 * dressed by a Qt style sheet. A mouse event or a setter changes a control's state, and the next
 * paint picks colours, icon and geometry from it. Changes go out through rpl streams in the switch
 * and the check box, and through Qt signals in the segmented switch and the checkable button. The
 * check box also depends on its own painting, because that stores the rectangle its mouse presses
 * are tested against.
 */
#include "ui/widgets/checkbox.h"

#include "ui/style/style_core_scale.h"
#include "ui/widgets/painter.h"

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>

#include <cmath>

namespace Ui {
namespace {

const auto kFamily = QStringLiteral("PingFang SC");
// The elideMode value that selects word wrapping in CheckBox. Other values are cast to
// Qt::TextElideMode when the text is drawn.
constexpr auto kWrap = 3;
constexpr auto kTick = crl::time(30);

// A null style font falls back to a default QFont, and the family is replaced in both cases, so
// the record contributes size and weight but not family.
[[nodiscard]] QFont StyleFont(const style::font &font) {
	auto result = font ? font->font : QFont();
	result.setFamily(kFamily);
	return result;
}

[[nodiscard]] QString SheetColor(const style::color &color) {
	return color ? color->color.name() : QString("transparent");
}

// Scale-dependent sizes written in code: round(scale × n ÷ 100 − 0.01).
[[nodiscard]] double ScaledRound(double n) {
	// The small subtraction sends exact halves down: at scale 125, n = 1.2 gives 1.5 − 0.01 = 1.49
	// and rounds to 1, where plain rounding would give 2.
	return std::round(style::Scale() * n / 100. - 0.01);
}

} // namespace

SwitchButton::SwitchButton(QWidget *parent, const style::SwitchButton &st)
: AbstractButton(parent)
, _timer([=] { updateValue(); })
, _st(st)
, _penWidth(ScaledRound(1.2)) {
	resize(_st.size);
}

// Knob offset in the on state, equal to the distance between the track's two end circles when the
// widget is wider than tall. For 40×20 with a pen of 1 it is 40 − 20 − 0.5 = 19.5.
double SwitchButton::onPosition() const {
	return width() - height() - _penWidth / 2.;
}

// Moves the knob to its end at once, without animation. If a click's animation is still running,
// its next tick finds the knob at the target and cancels the timer.
void SwitchButton::setChecked(bool checked) {
	const auto weak = QPointer<SwitchButton>(this);
	AbstractButton::setChecked(checked);
	if (!weak || _checked == checked) {
		return;
	}
	_checked = checked;
	_knob = _target = checked ? onPosition() : 0.;
	update();
	// An rpl stream knows nothing of QObject::blockSignals(), so the block is honoured by hand.
	// Firing comes last because a subscriber may destroy the button.
	if (!signalsBlocked()) {
		_checkedChanges.fire_copy(checked);
	}
}

rpl::producer<bool> SwitchButton::checkedChanges() const {
	return _checkedChanges.events();
}

void SwitchButton::mouseReleaseEvent(QMouseEvent *e) {
	// The base handler may lead to this button being destroyed or disabled, so both are checked
	// before members are touched. The flag flips only afterwards, so code run by the base call
	// still sees the old state.
	const auto weak = QPointer<SwitchButton>(this);
	AbstractButton::mouseReleaseEvent(e);
	if (!weak || isDisabled()) {
		return;
	}
	_checked = !_checked;
	_step = width() / 10.;
	_target = _checked ? onPosition() : 0.;
	_timer.start(kTick, Qt::PreciseTimer, base::Timer::Repeat::Interval);
	if (!signalsBlocked()) {
		_checkedChanges.fire_copy(_checked);
	}
}

// One animation tick. The knob may pass its target by less than a step, and the following tick
// snaps it back and stops the timer. With width 40 and target 19.5 the step is 4: the knob goes 4,
// 8, 12, 16, 20, then settles at 19.5 on the sixth tick.
void SwitchButton::updateValue() {
	if (_checked && _knob < _target) {
		_knob += _step;
	} else if (!_checked && _knob > _target) {
		_knob -= _step;
	} else {
		_knob = _target;
		_timer.cancel();
	}
	update();
}

void SwitchButton::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	const auto pw = _penWidth;
	const auto W = double(width());
	const auto H = double(height());
	const auto d = std::min(W - pw / 2, H - pw / 2);
	auto track = QPainterPath();
	track.addEllipse(QRectF(pw / 2, pw / 2, d, d));
	track.addEllipse(QRectF(W - pw / 2 - d, pw / 2, d, d));
	track.addRect(QRectF(d / 2 + pw / 2, pw / 2, W - pw / 2 - d, H - pw / 2));
	// Winding fill joins the two circles and the rectangle into one shape, and simplified() drops
	// the inner edges, which the pen would otherwise stroke across the track.
	track.setFillRule(Qt::WindingFill);
	track = track.simplified();

	const auto &border = _checked ? _st.borderFgChecked : _st.borderFg;
	auto pen = border
		? QPen(border->color, pw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
		: QPen(Qt::NoPen);
	p.setPen(pen);
	const auto &trackFill = _checked
		? _st.trackBgChecked
		: isOver()
		? _st.trackBgOver
		: _st.trackBg;
	p.setBrush(trackFill ? trackFill->brush : QBrush(Qt::NoBrush));
	p.drawPath(track);

	const auto m = double(_st.knobInset);
	// The border pen is still set here, so the knob is outlined in the same colour as the track.
	const auto knobSize = d - 2 * m - pw / 2;
	const auto &knobFill = _checked
		? _st.knobBgChecked
		: isOver()
		? _st.knobBgOver
		: _st.knobBg;
	p.setBrush(knobFill ? knobFill->brush : QBrush(Qt::NoBrush));
	p.drawEllipse(QRectF(_knob + m + pw / 2, m + pw / 2, knobSize, knobSize));
}

SwitchTextButton::SwitchTextButton(
	QWidget *parent,
	const style::SwitchTextButton &st)
: QWidget(parent)
, _st(st)
, _group(new QButtonGroup(this))
, _font(StyleFont(st.font)) {
	resize(_st.size);
	setCursor(Qt::PointingHandCursor);
	_group->setExclusive(true);
	connect(_group, &QButtonGroup::idToggled, this, [=](int id, bool on) {
		// An exclusive group also reports the button being switched off, so only the "on" half
		// counts. The current id is stored even while signals are blocked, which keeps a later
		// comparison right.
		if (on && id != _current) {
			_current = id;
			if (!signalsBlocked()) {
				Q_EMIT checkedButtonChanged(id);
			}
		}
	}, Qt::DirectConnection);
}

void SwitchTextButton::addButtons(const QList<QPushButton*> &buttons) {
	_buttons = buttons;
	const auto count = _buttons.size();
	if (!count) {
		update();
		return;
	}
	// Integer division can leave a few pixels unused on the right: width 202 with three buttons
	// gives 200 / 3 = 66 each, or 198 in all.
	const auto segmentWidth = (width() - 2) / count;
	const auto segmentHeight = height() - 2;
	// Each arg() call fills the lowest number still present, so the calls must follow the
	// numbering and not the order in which the markers appear in the text.
	const auto sheet = QString("QPushButton#SwitchButton {"
		"   font-size: %6px;"
		"   font-family: %7;"
		"   font-weight: 500;"
		"   border: none;"
		"   background: %1;"
		"   color: %2;"
		"   border-radius: %3;"
		"}"
		"QPushButton#SwitchButton:checked {"
		"   background: %4;"
		"   color: %5;"
		"}"
		).arg(SheetColor(_st.buttonBg)
		).arg(SheetColor(_st.buttonFg)
		).arg(_st.buttonRadius
		).arg(SheetColor(_st.buttonBgChecked)
		).arg(SheetColor(_st.buttonFgChecked)
		).arg(_font.pixelSize()
		).arg(_font.family());
	for (auto i = 0; i != count; ++i) {
		const auto button = _buttons[i];
		// The sheet selects by this object name, so a button named otherwise would stay unstyled.
		button->setObjectName("SwitchButton");
		// Reparenting comes before setGeometry(), whose coordinates are relative to the parent,
		// and it makes this widget the buttons' owner.
		button->setParent(this);
		button->setGeometry(
			_st.borderWidth + i * segmentWidth,
			_st.borderWidth,
			segmentWidth,
			segmentHeight);
		button->setCheckable(true);
		button->setStyleSheet(sheet);
		// The id is the list index, which is what checkedButtonChanged() reports and
		// setCheckedButtonIndex() looks up.
		_group->addButton(button, i);
	}
	_buttons.front()->setChecked(true);
	update();
}

// An index with no button is ignored. Checking goes through the group, so a real change is
// reported just as a click is.
void SwitchTextButton::setCheckedButtonIndex(int index) {
	if (const auto button = _group->button(index)) {
		button->setChecked(true);
	}
}

void SwitchTextButton::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(_st.borderFg
		? QPen(_st.borderFg->color, _st.borderWidth)
		: QPen(Qt::NoPen));
	p.setBrush(_st.bg ? _st.bg->brush : QBrush(Qt::NoBrush));
	p.drawRoundedRect(
		QRectF(0.5, 0.5, width() - 1, height() - 1),
		_st.radius,
		_st.radius);
}

CheckableButton::CheckableButton(
	const QString &text,
	QWidget *parent,
	const style::PushButton &st)
: QPushButton(text, parent)
, _st(st)
, _text(text) {
	resize(_st.width, _st.height);
	setCheckable(true);
	setCursor(Qt::PointingHandCursor);
	// Tied to toggled() and not to clicked(), so a setChecked() from code that changes the state
	// also emits onClicked().
	connect(this, &QPushButton::toggled, this, [=](bool checked) {
		Q_EMIT onClicked(checked);
	}, Qt::DirectConnection);
}

void CheckableButton::enterEvent(QEvent *e) {
	if (!_over) {
		_over = true;
		update();
	}
	QPushButton::enterEvent(e);
}

void CheckableButton::leaveEvent(QEvent *e) {
	if (_over) {
		_over = false;
		update();
	}
	QPushButton::leaveEvent(e);
}

void CheckableButton::paintEvent(QPaintEvent */*e*/) {
	auto p = Painter(this);
	auto hq = PainterHighQualityEnabler(p);
	const auto checked = isChecked();
	// Checked outranks disabled here, while the text colour below tests disabled first, so a
	// checked disabled button keeps its checked background under disabled text.
	const auto &bg = checked
		? _st.bgChecked
		: !isEnabled()
		? _st.bgDisabled
		: _over
		? _st.bgOver
		: _st.bg;
	p.setBrush(bg ? bg->brush : QBrush(Qt::NoBrush));
	const auto b = _st.borderWidth;
	// Inset by half the pen so the stroke stays inside the widget: a border of 2 is centred 1
	// pixel in and covers pixels 0 to 2.
	const auto background = QRectF(b / 2., b / 2., width() - b, height() - b);
	// borderFg switches the whole border on: without it the checked and over border colours are
	// not used.
	if (b > 0 && _st.borderFg) {
		const auto &border = (checked && _st.borderFgChecked)
			? _st.borderFgChecked
			: (_over && _st.borderFgOver)
			? _st.borderFgOver
			: _st.borderFg;
		p.setPen(QPen(border->color, b));
	} else {
		p.setPen(Qt::NoPen);
	}
	p.drawRoundedRect(background, _st.radius, _st.radius);
	if (checked && _st.bgChecked) {
		const auto inset = _st.checkedInset;
		p.setPen(Qt::NoPen);
		p.fillRect(
			background.toRect().adjusted(inset, inset, -inset, -inset),
			_st.bgChecked->brush);
	}
	const auto &fg = !isEnabled()
		? _st.textFgDisabled
		: checked
		? _st.textFgChecked
		: _over
		? _st.textFgOver
		: _st.textFg;
	p.setPen(fg ? fg->pen : QPen(Qt::black));
	p.setFont(textFont());
	p.drawElideText(rect(), _text, Qt::AlignCenter);
}

// A text cut to the button's width is whole in its tip.
void CheckableButton::resizeEvent(QResizeEvent *e) {
	QPushButton::resizeEvent(e);
	setToolTip((textWidth() > width()) ? _text : QString());
}

int CheckableButton::textWidth() const {
	return QFontMetrics(textFont()).horizontalAdvance(_text);
}

QFont CheckableButton::textFont() const {
	return _st.font ? _st.font->font : font();
}

CheckBox::CheckBox(
	const QString &text,
	QWidget *parent,
	const style::CheckBox &st)
: AbstractButton(parent)
, _text(text)
, _st(st)
, _font(StyleFont(st.font)) {
	resize(calcSize());
}

// Each dimension falls back separately to the icon's size less the margins, so an icon 24 wide
// with side margins of 4 gives a box of 16. Negative results become 0.
QSize CheckBox::boxSize() const {
	const auto w = (_st.boxSize.width() > 0)
		? _st.boxSize.width()
		: (_st.box.width() - _st.margins.left() - _st.margins.right());
	const auto h = (_st.boxSize.height() > 0)
		? _st.boxSize.height()
		: (_st.box.height() - _st.margins.top() - _st.margins.bottom());
	return QSize(std::max(w, 0), std::max(h, 0));
}

QSize CheckBox::calcSize() const {
	const auto box = boxSize();
	const auto lead = box.width() + _st.margins.left() + _st.spacing;
	// QWIDGETSIZE_MAX is Qt's default maximum, so it is read as no limit and turned into 0.
	const auto widgetMaxWidth = (maximumWidth() < QWIDGETSIZE_MAX)
		? maximumWidth()
		: 0;
	const auto widgetMaxHeight = (maximumHeight() < QWIDGETSIZE_MAX)
		? maximumHeight()
		: 0;
	// Space right of the box for wrapping, from the record's width, then its maximum, then the
	// widget's maximum. With width 200, box 16, left margin 4 and spacing 8, lead is 28 and room
	// 172. With no limit room is 0 and the text is measured as a single line.
	const auto room = (_st.width > 0)
		? std::max(0, _st.width - lead)
		: (_st.maxWidth > 0)
		? std::max(0, _st.maxWidth - lead)
		: (widgetMaxWidth > 0)
		? std::max(0, widgetMaxWidth - lead)
		: 0;
	const auto metrics = QFontMetrics(_font);
	auto text = QSize(0, metrics.height());
	if (!_text.isEmpty()) {
		const auto wrapRoom = room - _st.margins.right();
		if (_st.elideMode == kWrap && wrapRoom > 0) {
			text = metrics.boundingRect(
				QRect(0, 0, wrapRoom, QWIDGETSIZE_MAX),
				Qt::TextWordWrap | Qt::AlignLeft,
				_text).size();
		} else {
			// Rounded up: the painter elides against the fractional width.
			text = QSize(
				int(std::ceil(QFontMetricsF(_font).horizontalAdvance(_text))),
				metrics.height());
		}
	}
	auto width = (_st.width > 0)
		? _st.width
		: (lead + text.width() + _st.margins.right());
	auto height = std::max(text.height(), box.height())
		+ _st.margins.top()
		+ _st.margins.bottom();
	// A fixed height is skipped when wrapping, so the measured lines decide it. The maximum
	// heights below still cap the result.
	if (_st.height > 0 && _st.elideMode != kWrap) {
		height = _st.height;
	}
	if (_st.maxWidth > 0) {
		width = std::min(width, _st.maxWidth);
	} else if (widgetMaxWidth > 0) {
		width = std::min(width, widgetMaxWidth);
	}
	if (_st.maxHeight > 0) {
		height = std::min(height, _st.maxHeight);
	} else if (widgetMaxHeight > 0) {
		height = std::min(height, widgetMaxHeight);
	}
	return QSize(width, height);
}

QSize CheckBox::sizeHint() const {
	return calcSize();
}

// Silent, unlike a click: checkedChanges() does not fire.
void CheckBox::setChecked(bool checked) {
	_checked = checked;
	update();
}

// A non-interactive box reports and paints as unchecked, but the stored flag survives and shows
// again once it is interactive.
bool CheckBox::isChecked() const {
	return _interactive && _checked;
}

rpl::producer<bool> CheckBox::checkedChanges() const {
	return _checkedChanges.events();
}

void CheckBox::setInteractive(bool interactive) {
	_interactive = interactive;
	update();
}

void CheckBox::setCheckOnly(bool checkOnly) {
	_checkOnly = checkOnly;
}

void CheckBox::mousePressEvent(QMouseEvent *e) {
	// Toggles on press, not on release. The hit rectangle is the one stored by the last paint, so
	// it follows the widget's size only after a repaint.
	if (e->button() != Qt::LeftButton
		|| !_interactive
		|| !_hitRect.contains(e->pos())) {
		return;
	}
	// In check-only mode a click can set the box but not clear it; setChecked() still can.
	if (_checkOnly && _checked) {
		return;
	}
	_checked = _checkOnly ? true : !_checked;
	const auto weak = QPointer<CheckBox>(this);
	_checkedChanges.fire_copy(_checked);
	if (weak) {
		update();
	}
}

void CheckBox::paintEvent(QPaintEvent */*e*/) {
	auto p = Painter(this);
	auto hq = PainterHighQualityEnabler(p);
	_hitRect = rect().marginsRemoved(_st.margins);
	const auto disabled = isDisabled() || !isEnabled();
	const auto checked = isChecked();
	const auto &icon = (checked && disabled)
		? _st.boxCheckedDisabled
		: checked
		? _st.boxChecked
		: disabled
		? _st.boxDisabled
		: (isDown() && _interactive)
		? _st.boxPressed
		: (isOver() && _interactive)
		? _st.boxOver
		: _st.box;
	const auto &fg = disabled ? _st.textFgDisabled : _st.textFg;
	const auto box = boxSize();
	const auto boxRect = QRectF(
		_hitRect.x(),
		_hitRect.y() + (_hitRect.height() - box.height()) / 2.,
		box.width(),
		box.height());
	if (!icon.empty()) {
		const auto ratio = devicePixelRatioF();
		// The icon is rendered at device resolution first, then drawn scaled into boxRect, since
		// the icon's size and the box size may differ. The fill is needed because a new QImage
		// holds uninitialised pixels.
		auto image = QImage(
			icon.size() * ratio,
			QImage::Format_ARGB32_Premultiplied);
		image.setDevicePixelRatio(ratio);
		image.fill(Qt::transparent);
		{
			auto q = QPainter(&image);
			icon.paint(q, QPoint(), icon.width());
		}
		p.drawImage(boxRect, image);
	}
	const auto left = int(boxRect.x() + boxRect.width()) + _st.spacing;
	const auto textRect = QRect(
		left,
		_hitRect.y(),
		std::max(0, _hitRect.x() + _hitRect.width() - left),
		_hitRect.height());
	p.setFont(_font);
	p.setPen(fg ? fg->pen : QPen(Qt::black));
	if (_st.elideMode == kWrap) {
		p.drawText(
			textRect,
			Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter,
			_text);
	} else {
		p.drawElideText(
			textRect,
			_text,
			Qt::AlignLeft | Qt::AlignVCenter,
			Qt::TextElideMode(_st.elideMode));
	}
}

RadioButton::RadioButton(const QString &text, QWidget *parent)
: RpWidgetBase<QRadioButton>(text, parent) {
	// Must run before sizeHint(), which depends on the font, spacing and indicator size set there.
	initParams();
	resize(sizeHint());
}

RadioButton::~RadioButton() = default;

int RadioButton::IndicatorSize() {
	return std::max(int(ScaledRound(16)), 1);
}

void RadioButton::initParams() {
	auto font = QFont();
	font.setFamily(kFamily);
	setFont(font);
	// A single arg() replaces every occurrence of the lowest marker, so both %2 receive the same
	// size and the indicator stays square.
	setStyleSheet(QString("QRadioButton {"
		"   spacing: 4px;"
		"   color: #999999;"
		"}"
		"QRadioButton:checked {"
		"   color: #1F2124;"
		"}"
		"QRadioButton::indicator {"
		"   image: url(:/Print/radio_normal.png);"
		"   width: %2;"
		"   height: %2;"
		"}"
		"QRadioButton::indicator:checked {"
		"   image: url(:/Print/radio_checked.png);"
		"}").arg(IndicatorSize()));
	setCursor(Qt::PointingHandCursor);
}

} // namespace Ui
