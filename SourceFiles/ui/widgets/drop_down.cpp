/*
 * Draws a combo-like field and places, shows and closes the popup it opens. A left press hands the
 * popup the field's global rectangle, refresh() turns that into the final place, and the popup's
 * show, close and hide events come back through popupShownChanged(), which restyles the field.
 * Text goes from _currentText through the popup's currentShowText() into the line edit, and a
 * change there is mapped back by currentOriginalText() and emitted. Focus decides whether the
 * popup stays open, so the order of focus calls matters on both sides. The two hold each other by
 * QPointer, as either may be deleted first.
 */
#include "ui/widgets/drop_down.h"

#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include <algorithm>

namespace Ui {
const char kLineEditStyle[] = "\nQLineEdit {\n"
	"    border: 5px black solid;\n"
	"    background: transparent;\n"
	"    font-size: %1;\n"
	"    color: %2;\n"
	"}";

DropDownController::DropDownController(
	QWidget *parent,
	bool primaryArrows,
	bool checkable,
	const style::DropDownController &st)
: RpWidget(parent)
, _st(st)
, _host(parent)
, _primaryArrows(primaryArrows)
, _checkable(checkable)
, _font(HouseFont(st.font)) {
	resize(_st.width, _st.height);
	setMinimumHeight(_st.height);
	setMouseTracking(true);
	setAttribute(Qt::WA_Hover);
	setCursor(Qt::PointingHandCursor);
	// Runs before the children exist because the text field's style sheet below reads the _textFg
	// set here.
	initComboBoxStyle();

	_popup = new DropDownWidget(this, _st);

	if (_checkable && _host) {
		// The box is a child of the host, not of the field, so Qt's disabling of the field's
		// children does not reach it. Its position is in the host's coordinates, hence the pos().
		_checkBox = new QCheckBox(_host);
		_checkBox->setFixedSize(_st.checkSize);
		_checkBox->move(pos() + QPoint(
			_st.checkMargin,
			(_st.height - _st.checkSize.height()) / 2));
		_checkBox->setStyleSheet(QString("QCheckBox{min-height:%1px; "
			"background:transparent; border:none;}QCheckBox::indicator"
			"{width:%2px; height:%3px;}").arg(
				QString::number(_st.checkSize.height()),
				QString::number(_st.checkSize.width()),
				QString::number(_st.checkSize.height())));
		// Set before initConnections(), so no handler runs for it; it agrees with the initial
		// _lastCheckState.
		_checkBox->setChecked(true);
		_checkBox->setCursor(Qt::PointingHandCursor);
	}

	_textField = new QLineEdit(this);
	_textField->setReadOnly(true);
	// A disabled line edit takes no typing or focus, and it stays disabled when the field around
	// it is enabled again. refreshCurrentText() elides the text in this state.
	_textField->setEnabled(false);
	_textField->setStyleSheet(QString(kLineEditStyle).arg(
		QString::number(_font.pixelSize()),
		ColorOf(_textFg).name()));
	_textField->setFont(_font);
	_textField->setTextMargins(_st.textMarginLeft, 0, _st.textMarginRight, 0);

	_arrowButton = new QPushButton(this);
	_arrowButton->setFixedSize(_st.arrowSize);
	_arrowButton->setIconSize(_st.arrowSize);
	_arrowButton->setIcon(QIcon(IconPixmap(_st.arrow, _st.arrowSize)));
	// Presses on the arrow fall through to the field, whose eventHook() opens the popup.
	_arrowButton->setAttribute(Qt::WA_TransparentForMouseEvents);
	_arrowButton->setFlat(true);
	_arrowButton->setFocusPolicy(Qt::NoFocus);
	_arrowButton->setStyleSheet("QPushButton {border: none; background: "
		"transparent;}QPushButton:hover, focus, disabled "
		"{background:transparent;}");

	initConnections();
	closePopupUnlessFocused();
	setFocusPolicy(Qt::StrongFocus);
}

DropDownController::~DropDownController() {
	// The popup, a child or a panel elsewhere, outlives this part of the
	// field: it must not call back into it.
	if (const auto popup = _popup.data()) {
		popup->_controller = nullptr;
	}
}

// The first state that holds wins: disabled, popup shown, hovered, normal. A hovered field with
// its popup open thus gets the active colours. This fills members and repaints nothing;
// changeComboBoxStatus() applies them.
void DropDownController::initComboBoxStyle() {
	const auto disabled = !isEnabled();
	const auto pick = [&](
			const style::image &primary,
			const style::image &second) {
		// Points into _st, so it is valid as long as the style is.
		_arrowImage = _primaryArrows ? &primary : &second;
	};
	if (disabled && _checkable && _checkBox) {
		_bg = _st.bg;
		_borderFg = _st.borderFg;
		_textFg = _st.textFg;
		pick(_st.arrow, _st.arrowSide);
	} else if (disabled) {
		_bg = _st.bgDisabled;
		_borderFg = _st.borderFgDisabled;
		_textFg = _st.textFgDisabled;
		pick(_st.arrowDisabled, _st.arrowSideDisabled);
	} else if (_popupShown) {
		_bg = _st.bgActive;
		_borderFg = _st.borderFgActive;
		_textFg = _st.textFgActive;
		pick(_st.arrowActive, _st.arrowSideActive);
	} else if (_hovered) {
		_bg = _st.bgOver;
		_borderFg = _st.borderFgOver;
		_textFg = _st.textFgOver;
		pick(_st.arrowOver, _st.arrowSide);
	} else {
		_bg = _st.bg;
		_borderFg = _st.borderFg;
		_textFg = _st.textFg;
		pick(_st.arrow, _st.arrowSide);
	}
}

void DropDownController::changeComboBoxStatus() {
	initComboBoxStyle();
	_arrowButton->setIcon(QIcon(IconPixmap(*_arrowImage, _st.arrowSize)));
	const auto sheet = QString(kLineEditStyle).arg(
		QString::number(_font.pixelSize()),
		ColorOf(_textFg).name());
	// Hover moves come here often, and setting a style sheet makes Qt work out the widget's style
	// anew, so an unchanged one is not set again.
	if (_textField->styleSheet() != sheet) {
		_textField->setStyleSheet(sheet);
	}
	update();
}

void DropDownController::initChildWidgetPosition() {
	const auto w = width();
	const auto h = height();
	auto left = px(1);
	auto fieldWidth = w - _st.arrowSize.width() - _st.arrowMargin - px(2);
	if (_checkable && _checkBox) {
		_checkBox->move(pos() + QPoint(
			_st.checkMargin,
			(h - _st.checkSize.height()) / 2));
		// With a margin of 10, a box of 16 and a spacing of 6 the text starts at 32. In a field
		// 200 wide with an arrow of 20, an arrow margin of 5 and px(2) equal to 2, it gets 141.
		left = _st.checkMargin
			+ _st.checkSize.width()
			+ _st.checkSpacing;
		fieldWidth = w
			- left
			- _st.arrowSize.width()
			- _st.arrowMargin
			- px(2);
	}
	_textField->setGeometry(left, px(1), fieldWidth, h - px(2));
	_arrowButton->move(
		left + fieldWidth - 1,
		(h - _st.arrowSize.height()) / 2);
	// How much of the text fits depends on the width just set.
	refreshCurrentText();
}

void DropDownController::initConnections() {
	// This runs again when the popup is replaced; without the disconnect the check box and text
	// handlers would then be called twice per signal.
	for (auto &connection : _connections) {
		disconnect(connection);
	}
	if (_checkable && _checkBox) {
		_connections[0] = connect(
			_checkBox,
			&QCheckBox::stateChanged,
			this,
			[=](int state) { checkStateChanged(state); });
		_connections[1] = connect(
			_checkBox,
			&QCheckBox::toggled,
			this,
			[=](bool checked) { checkBoxToggled(checked); });
	}
	_connections[2] = connect(
		_textField,
		&QLineEdit::textChanged,
		this,
		[=](const QString &text) { textChanged(text); });
	if (_popup) {
		_connections[3] = connect(
			_popup.data(),
			&DropDownWidget::textHighlighted,
			this,
			[=](const QString &text) { dropDownTextHighlighted(text); });
	}
}

// Deletes the previous popup. The new one must have been built with this field as its controller,
// since that link is not set here. Null leaves the field without a popup and with its last text.
void DropDownController::setDropDownWidget(DropDownWidget *widget) {
	// Without this check the same popup would be deleted and then used.
	if (widget == _popup.data()) {
		return;
	}
	if (const auto old = _popup.data()) {
		// Deleting an open popup runs its closed(), which calls back into this field, so the
		// pointer is dropped first.
		_popup = nullptr;
		delete old;
	}
	_popup = widget;
	if (!_popup) {
		return;
	}
	initConnections();
	refreshCurrentText();
}

void DropDownController::refreshCurrentText() {
	if (!_popup) {
		return;
	}
	auto text = _popup->currentShowText(_currentText);
	// Stored before setText() below, since textChanged() compares the field's text with it.
	_shownText = text;
	if (!_textField->isEnabled()) {
		auto option = QStyleOptionFrame();
		option.initFrom(_textField);
		option.rect = _textField->contentsRect();
		option.lineWidth = _textField->hasFrame()
			? _textField->style()->pixelMetric(
				QStyle::PM_DefaultFrameWidth,
				&option,
				_textField)
			: 0;
		const auto contents = _textField->style()->subElementRect(
			QStyle::SE_LineEditContents,
			&option,
			_textField);
		const auto margins = _textField->textMargins();
		// The style's contents rectangle still includes the text margins. With 150 pixels of
		// contents and margins of 8 and 4, 138 are left for the text.
		const auto available = contents.width()
			- margins.left()
			- margins.right();
		if (available > 0) {
			text = QFontMetrics(_textField->font()).elidedText(
				text,
				Qt::ElideRight,
				available);
		}
	}
	_textField->setText(text);
	// Position 0 keeps the start of a long text in view; the end position would scroll to its
	// tail.
	_textField->setCursorPosition(_textField->isEnabled() ? text.size() : 0);
}

// Hides the non-virtual QWidget::setEnabled(), so a call through a QWidget pointer skips the
// restyling and the signal.
void DropDownController::setEnabled(bool enabled) {
	const auto was = isEnabled();
	// Comes first because changeComboBoxStatus() reads isEnabled().
	QWidget::setEnabled(enabled);
	changeComboBoxStatus();
	_arrowButton->setVisible(enabled || (_checkable && _checkBox));
	if (_checkable && _checkBox) {
		_checkBox->setEnabled(enabled);
		_checkBox->setCursor(enabled
			? Qt::PointingHandCursor
			: Qt::ForbiddenCursor);
	}
	if (was != enabled && !signalsBlocked()) {
		Q_EMIT enabledChanged(enabled);
	}
}

// Locks the check box without disabling it: a locked box still takes the click, and
// checkStateChanged() puts the old state back.
void DropDownController::setEnabledChecked(bool allowed) {
	if (!_checkable || !_checkBox) {
		return;
	}
	_checkToggleAllowed = allowed;
	_checkBox->setCursor(allowed
		? Qt::PointingHandCursor
		: Qt::ForbiddenCursor);
}

void DropDownController::checkStateChanged(int state) {
	if (!_checkToggleAllowed) {
		// The box has already changed when its signal arrives, so the last accepted state is
		// restored. Its signals are blocked meanwhile, or this handler would be entered again.
		const auto blocked = _checkBox->blockSignals(true);
		_checkBox->setCheckState(Qt::CheckState(_lastCheckState));
		_checkBox->blockSignals(blocked);
		return;
	}
	_lastCheckState = state;
	closePopupUnlessFocused();
	// A partly checked box, state 1, counts as on too.
	setEnabled(state != 0);
	// setEnabled(false) has just disabled the box as well; left so, the user could not tick it to
	// bring the field back.
	_checkBox->setEnabled(true);
	_checkBox->setCursor(Qt::PointingHandCursor);
	if (!signalsBlocked()) {
		Q_EMIT checkedChanged(state != 0);
	}
}

void DropDownController::checkBoxToggled(bool /*checked*/) {
}

// Maps the displayed text back to the original name. If _shownText is "Long device name" and the
// field holds "Long dev…", the text without its last character is a prefix of the full name, so
// the full name is looked up.
void DropDownController::textChanged(const QString &text) {
	if (!signalsBlocked() && _popup) {
		// The field may show the name elided: what is applied is the name.
		const auto elided = (text != _shownText)
			&& text.endsWith(QChar(0x2026))
			&& _shownText.startsWith(text.chopped(1));
		Q_EMIT currentTextChanged(
			_popup->currentOriginalText(elided ? _shownText : text));
	}
}

void DropDownController::dropDownTextHighlighted(const QString &text) {
	if (!signalsBlocked()) {
		Q_EMIT textHighlighted(text);
	}
}

void DropDownController::closePopupUnlessFocused() {
	if (!_popup || (!_popupShown && _popup->isHidden())) {
		// Closing a window scans every top-level one: a dialog that
		// builds hundreds of drop-downs would pay for each.
		return;
	}
	const auto focus = QApplication::focusWidget();
	// Focus in the popup or in one of its children means it is in use, and it stays open.
	const auto focused = focus
		&& (focus == _popup.data() || _popup->isAncestorOf(focus));
	if (!focused) {
		_popup->close();
	}
}

void DropDownController::popupShownChanged(bool shown) {
	_popupShown = shown;
	// The field goes back to its normal look until the next hover event sets the flag again.
	if (!shown) {
		_hovered = false;
	}
	changeComboBoxStatus();
}

void DropDownController::leftPopup() {
	_leaveTexts.fire_copy(_textField->text());
}

bool DropDownController::eventHook(QEvent *e) {
	// A disabled field opens nothing and does not react to hovering.
	if (!isEnabled()) {
		return RpWidget::eventHook(e);
	}
	switch (e->type()) {
	case QEvent::HoverEnter:
	case QEvent::HoverLeave:
	case QEvent::HoverMove:
		// The cursor's actual place decides, not the event type, so one branch serves enter, move
		// and leave.
		_hovered = rect().contains(mapFromGlobal(QCursor::pos()));
		setCursor(_hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
		changeComboBoxStatus();
		return true;
	case QEvent::MouseButtonPress: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (mouse->button() != Qt::LeftButton) {
			return true;
		}
		if (_popupShown) {
			closePopupUnlessFocused();
		} else if (_popup) {
			// refresh() reads the field's place and width from this geometry, so it must be set
			// first, and the popup is shown after refresh() has placed it.
			_popup->setGeometry(QRect(
				mapToGlobal(QPoint()),
				QSize(width(), _st.height)));
			_popup->refresh();
			_popup->show();
			_popup->raise();
			_popup->activateWindow();
			Q_EMIT showDropDownWidget();
			// With the focus here, a later FocusOut can close the popup.
			setFocus(Qt::OtherFocusReason);
		}
		changeComboBoxStatus();
		return true;
	}
	case QEvent::FocusOut:
		RpWidget::eventHook(e);
		// While the pointer is over the field the popup is left alone; a press there is handled by
		// the case above.
		if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
			closePopupUnlessFocused();
		}
		return true;
	default:
		break;
	}
	return RpWidget::eventHook(e);
}

void DropDownController::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(ColorOf(_bg));
	p.setPen(_st.borderWidth > 0
		? BorderPen(_borderFg, _st.borderWidth)
		: QPen(Qt::NoPen));
	// The half-pixel inset centres a one-pixel border on whole pixels: a width of 100 is drawn
	// from 0.5 to 99.5.
	p.drawRoundedRect(
		QRectF(0.5, 0.5, width() - 1., height() - 1.),
		_st.radius,
		_st.radius);
}

void DropDownController::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	initChildWidgetPosition();
}

void DropDownController::showEvent(QShowEvent *e) {
	RpWidget::showEvent(e);
	// The check box is placed by pos(), which can change without a resize, so the layout is
	// repeated on show.
	initChildWidgetPosition();
}

// Made a window at once: turning a child into one later walks the
// focus chain of the whole window it sits in.
DropDownWidget::DropDownWidget(
	DropDownController *controller,
	const style::DropDownController &st)
: QWidget(
	controller,
	Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
, _st(&st)
, _controller(controller) {
	PrepareOutlinedPopup(this);
}

DropDownWidget::~DropDownWidget() {
	// Deleted while open: the field is closed, not left waiting.
	closed();
}

// Zero means no width of its own: a floating popup then keeps the field's width given by the
// opener.
int DropDownWidget::showWidth() const {
	return 0;
}

// Zero means no height of its own: a floating popup then fills the room on the side it opens to.
int DropDownWidget::showHeight() const {
	return 0;
}

QString DropDownWidget::currentShowText(const QString &text) {
	return text;
}

// The inverse of currentShowText(). A popup that overrides one needs a matching other, or
// currentTextChanged() reports a display name as the original.
QString DropDownWidget::currentOriginalText(const QString &text) {
	return text;
}

DropDownPosition DropDownWidget::relativePosition() {
	return DropDownPosition();
}

QRect DropDownWidget::calculateVisibleRect() {
	auto window = QApplication::activeWindow();
	if (!window) {
		window = HostMainWindow();
	}
	QScreen *screen = nullptr;
	if (window) {
		screen = window->screen();
		if (!screen) {
			screen = QGuiApplication::screenAt(window->geometry().center());
		}
	}
	if (!screen) {
		screen = QGuiApplication::primaryScreen();
		return screen ? screen->availableGeometry() : QRect();
	}
	// A full-screen window also covers the area that availableGeometry() leaves to system panels.
	if (window && window->isFullScreen()) {
		return screen->geometry();
	}
	return window
		? screen->availableGeometry().intersected(window->geometry())
		: screen->availableGeometry();
}

void DropDownWidget::refresh() {
	const auto &st = *_st;
	const auto x = geometry().x();
	const auto y = geometry().y();
	// The opener gives the field's place and width as the geometry.
	const auto fieldWidth = geometry().width();
	const auto ph = st.notchHeight;
	const auto minH = st.popupMinHeight;
	const auto visible = calculateVisibleRect();
	const auto visibleBottom = visible.y() + visible.height();

	// A popup of a fixed height needs all of it: one that only fits above
	// opens upwards rather than past the screen's bottom.
	const auto needed = std::max(minH, showHeight());
	// The popup starts half a pointer below the field. With the field at 900, a height of 30, a
	// pointer of 10 and the visible bottom at 1000, this is 935 and leaves 65.
	const auto belowTop = y + st.height + ph / 2;
	const auto spaceBelow = visibleBottom - belowTop;
	auto top = belowTop;
	auto height = spaceBelow;
	if (needed <= spaceBelow) {
		_below = 1;
	} else {
		// In the same example with the visible top at 0 this is 895, so a popup that needs 200
		// opens upwards.
		const auto spaceAbove = y - visible.y() - ph / 2;
		if (needed <= spaceAbove) {
			// Mirrors the case below: it ends half a pointer above the
			// field and reaches the top of the visible rectangle.
			_below = 0;
			top = visible.y();
			height = spaceAbove;
		} else {
			// Neither side has enough room, so the larger one is taken, and below wins a tie.
			_below = (spaceBelow >= spaceAbove) ? 1 : 0;
			top = _below ? belowTop : visible.y();
			height = std::max(spaceBelow, spaceAbove);
		}
	}
	const auto b = st.popupBorderWidth + st.popupPadding;
	// The pointer is cut out of the popup's own height, so the content is moved away from the edge
	// it sticks out of.
	const auto margins = QMargins(
		b,
		b + (_below ? ph : 0),
		b,
		b + (_below ? 0 : ph));
	if (const auto layout = this->layout()) {
		layout->setContentsMargins(margins);
	} else {
		setContentsMargins(margins);
	}
	const auto position = relativePosition();
	if (!position.relativeTo) {
		auto w = (showWidth() > 0) ? showWidth() : width();
		auto h = (showHeight() > 0) ? showHeight() : height;
		if (!_below && showHeight() > 0) {
			// A fixed height must end at the field, not start at the visible top: 900 - 5 - 200
			// gives 695, and the popup ends at 895.
			top = y - ph / 2 - h;
		}
		// A popup wider than the room right of its field, or taller than
		// either side, moves into the visible rectangle: it may cover its
		// field, but none of it is cut.
		const auto clamp = [](int value, int from, int till) {
			// The lower bound is applied last, so a popup larger than the visible rectangle keeps
			// its left or top edge in view.
			return std::max(from, std::min(value, till));
		};
		const auto left = clamp(
			x,
			visible.x(),
			visible.x() + visible.width() - w);
		if (showHeight() > 0) {
			top = clamp(top, visible.y(), visibleBottom - h);
		}
		// Set before setGeometry(), since a resize cuts the outline again from these. A field at
		// 900 with its popup moved to 700 gives 200.
		_fieldLeft = x - left;
		_fieldWidth = fieldWidth;
		setGeometry(left, top, w, h);
		// The pointer may have turned or moved with the same size.
		cutToOutline();
		update();
		return;
	}
	const auto r = position.relativeTo->size();
	const auto m = position.margins;
	auto w = 0;
	// Two positive margins stretch the panel between them: 20 and 30 in a parent 400 wide give
	// 350. Otherwise its own width is used, or the current one limited to the room.
	if (m.left() > 0 && m.right() > 0) {
		w = r.width() - m.left() - m.right();
	} else if (showWidth() > 0) {
		w = showWidth();
	} else {
		w = std::min(r.width() - m.left() - m.right(), width());
	}
	auto h = 0;
	if (m.top() > 0 && m.bottom() > 0) {
		h = r.height() - m.top() - m.bottom();
	} else if (showHeight() > 0) {
		h = showHeight();
	} else {
		h = std::min(r.height() - m.top() - m.bottom(), height);
	}
	auto left = (position.alignRight == 1)
		? (r.width() - m.right() - w)
		: m.left();
	left = std::max(left, 0);
	const auto panelTop = std::max(m.top(), 0);
	// setParent() hides the widget and drops its window flags, which turns the floating window
	// into a child. It is skipped when the parent is already right; the opener calls show()
	// afterwards.
	if (parentWidget() != position.relativeTo) {
		setParent(position.relativeTo);
	}
	setFixedSize(std::max(w, 0), std::max(h, 0));
	move(left, panelTop);
}

bool DropDownWidget::eventFilter(QObject *object, QEvent *e) {
	if (e->type() == QEvent::Move) {
		const auto main = HostMainWindow();
		if (main && object == main) {
			close();
		}
	}
	// The filter sits on the whole application, so events are passed on.
	return false;
}

void DropDownWidget::enterEvent(QEvent *e) {
	// The popup takes the focus before the field gives it up. In the other order the field's
	// FocusOut would find no focus in the popup and close it.
	setFocus(Qt::OtherFocusReason);
	if (_controller) {
		_controller->clearFocus();
	}
	QWidget::enterEvent(e);
}

void DropDownWidget::leaveEvent(QEvent *e) {
	// Leaving does not close the popup: the field gets the focus back, and losing it again can
	// close it. leftPopup() then reports the field's text.
	clearFocus();
	if (_controller) {
		_controller->setFocus(Qt::OtherFocusReason);
		_controller->leftPopup();
	}
	QWidget::leaveEvent(e);
}

QPainterPath DropDownWidget::outline() const {
	const auto &st = *_st;
	const auto window = isWindow();
	const auto pw = st.notchWidth;
	const auto baseLeft = !window ? 0. : qreal(pointerLeft());
	return PointerOutline(
		size(),
		st.popupRadius,
		st.notchHeight,
		_below == 1,
		baseLeft,
		window ? (baseLeft + pw) : baseLeft);
}

// For a field of 200, a pointer of 12, a radius of 4 and a popup of 300 that starts 50 left of the
// field, this gives 62 below. Above, 326 is cut to 238, the last place still over the field.
int DropDownWidget::pointerLeft() const {
	const auto &st = *_st;
	const auto pw = st.notchWidth;
	const auto w = width();
	// Where it stands against a popup at its field, moved with the popup.
	auto result = _fieldLeft + (_below ? pw : (w - 2 * pw));
	if (_fieldWidth > 0) {
		// A popup wider than its field would point past its end.
		result = std::min(result, _fieldLeft + _fieldWidth - pw);
		result = std::max(result, _fieldLeft);
	}
	// On the straight part of its edge, clear of the rounded corners.
	const auto r = st.popupRadius + 1;
	return std::max(r, std::min(result, w - r - pw));
}

void DropDownWidget::cutToOutline() {
	CutPopupToOutline(this, outline(), _st->popupBorderWidth);
}

bool DropDownWidget::event(QEvent *e) {
	const auto result = QWidget::event(e);
	if (e->type() == QEvent::Resize || e->type() == QEvent::ParentChange) {
		// The outline depends on the size and on being a window or a child, so a change of either
		// cuts it again.
		cutToOutline();
	}
	return result;
}

void DropDownWidget::paintEvent(QPaintEvent *e) {
	const auto &st = *_st;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setBrush(ColorOf(st.popupBg));
	p.setPen(BorderPen(st.popupBorderFg, st.popupBorderWidth));
	p.drawPath(outline());
	p.end();
	QWidget::paintEvent(e);
}

void DropDownWidget::showEvent(QShowEvent *e) {
	QWidget::showEvent(e);
	if (!_filtering) {
		_filtering = true;
		qApp->installEventFilter(this);
	}
	if (_controller) {
		_controller->popupShownChanged(true);
	}
	setAttribute(Qt::WA_MacAlwaysShowToolWindow);
}

// Reached from the close event, the hide event and the destructor, often more than once per
// closing. The two flags make repeated calls do nothing.
void DropDownWidget::closed() {
	if (_filtering) {
		_filtering = false;
		qApp->removeEventFilter(this);
	}
	if (_controller && _controller->_popupShown) {
		_controller->popupShownChanged(false);
	}
}

void DropDownWidget::dismiss() {
	if (_controller) {
		_controller->setFocus(Qt::OtherFocusReason);
		_controller->leftPopup();
	}
	close();
}

bool DropDownWidget::escapePressed(QObject *object, QEvent *e) const {
	if (e->type() != QEvent::KeyPress
		|| static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape
		|| !isVisible()
		|| !object->isWidgetType()) {
		return false;
	}
	const auto widget = static_cast<QWidget*>(object);
	return (widget == this)
		|| isAncestorOf(widget)
		|| (widget == _controller.data());
}

void DropDownWidget::closeEvent(QCloseEvent *e) {
	QWidget::closeEvent(e);
	closed();
}

void DropDownWidget::hideEvent(QHideEvent *e) {
	QWidget::hideEvent(e);
	closed();
}

} // namespace Ui
