/*
 * Draws a tool bar button by hand from its style record. The constructor and setCaptionShown fix
 * the widget's size from contentWidth, and paintEvent centres the picture by the same value, so
 * size and drawing agree. Setters and state changes do no drawing of their own: they ask for a
 * repaint, and paintEvent works out the whole look again from the current state.
 */
#include "ToolBar/tool_bar_button.h"

#include "styles/style_ToolBar.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <optional>

namespace ToolBar {
namespace {

// The pressed and hovered looks: fixed colours, a fixed radius.
constexpr auto kLookRadius = 8.;
const auto kPressedBg = QColor(235, 235, 235);
const auto kOverBg = QColor(247, 247, 247);

// Changes a copy, so the font shared through the style record keeps its own family and weight; the
// size stays the style's.
[[nodiscard]] QFont ButtonFont(const style::ToolBarButton &st) {
	auto result = st.font->font;
	result.setFamily("PingFang SC");
	result.setWeight(QFont::Normal);
	return result;
}

} // namespace

struct Button::Impl {
	// Here st is the parameter: the member of that name is declared last and is not built yet when
	// font is.
	Impl(const QString &text, const style::ToolBarButton &st)
	: font(ButtonFont(st))
	, text(text)
	, st(st) {
	}

	const QFont font;
	const QString text;
	bool captionShown = true;
	// Unset for a button that opens no popup: the pointer picks the picture.
	std::optional<bool> popupOpen;
	// Shares the pictures of the module's record without owning them.
	const style::ToolBarButton st;
};

Button::Button(
	QWidget *parent,
	const QString &text,
	const style::ToolBarButton &st)
: AbstractButton(parent)
, _impl(std::make_unique<Impl>(text, st)) {
	setFixedSize(contentWidth(), _impl->st.height);
}

Button::~Button() = default;

void Button::setEnterCallback(Fn<void()> callback) {
	_enterCallback = std::move(callback);
}

const QString &Button::text() const {
	return _impl->text;
}

QFont Button::textFont() const {
	return _impl->font;
}

// The button resizes itself but moves no neighbour, so the group that holds it has to lay out
// again afterwards.
void Button::setCaptionShown(bool shown) {
	if (_impl->captionShown == shown) {
		return;
	}
	_impl->captionShown = shown;
	setToolTip(shown ? QString() : _impl->text, false);
	setFixedSize(contentWidth(), _impl->st.height);
	update();
}

bool Button::captionShown() const {
	return _impl->captionShown;
}

void Button::setPopupOpen(bool open) {
	// An unset value differs from false, so a first call with false gets past this check and ends
	// the pointer's hold on the picture.
	if (_impl->popupOpen == open) {
		return;
	}
	_impl->popupOpen = open;
	update();
}

int Button::contentWidth() const {
	if (!_impl->captionShown) {
		return _impl->st.icon.width() + st::defaultButtonPadding;
	}
	const auto advance = _impl->text.isEmpty()
		? 0
		: QFontMetrics(_impl->font).horizontalAdvance(_impl->text);
	// The style's width is a minimum: with 48, a caption of 30 pixels gives 48 and one of 60 gives
	// 60.
	return std::max(_impl->st.width, advance);
}

void Button::paintEvent(QPaintEvent */*e*/) {
	const auto &st = _impl->st;
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);

	const auto disabled = isDisabled();
	const auto down = !disabled && isDown();
	const auto over = !disabled && !down && isOver();
	// With a popup only the picture stops following the pointer; the background and the text
	// colour still do.
	const auto opened = _impl->popupOpen
		? *_impl->popupOpen
		: (down || over);
	const auto &icon = disabled
		? st.iconDisabled
		: opened
		? st.iconOver
		: st.icon;
	const auto &fg = disabled
		? st.textFgDisabled
		: (down || over)
		? st.textFgOver
		: st.textFg;

	if (down || over) {
		auto path = QPainterPath();
		path.addRoundedRect(QRectF(rect()), kLookRadius, kLookRadius);
		p.fillPath(path, down ? kPressedBg : kOverBg);
	} else {
		p.fillRect(rect(), st.bg->brush);
		p.fillRect(0, 0, width(), st.topHeight, st.topBg->brush);
	}

	const auto content = contentWidth();
	if (!_impl->captionShown) {
		icon.paint(
			p,
			(content - icon.width()) / 2,
			(height() - icon.height()) / 2,
			width());
		return;
	}
	icon.paint(p, (content - icon.width()) / 2, st.iconTop, width());

	p.setFont(_impl->font);
	p.setPen(fg->pen);
	// The caption starts as far below the picture as the picture is from the top: a picture 24
	// high at 6 puts it at 36.
	p.drawText(
		QRect(
			0,
			icon.height() + 2 * st.iconTop,
			width(),
			st.font->height),
		Qt::AlignCenter,
		_impl->text);
}

// Runs the callback on a disabled button too, so a callback that minds has to check.
void Button::enterEventHook(QEvent *e) {
	if (_enterCallback) {
		// The callback may replace itself.
		const auto callback = _enterCallback;
		callback();
	}
	AbstractButton::enterEventHook(e);
}

void Button::onStateChanged(State /*was*/, StateChangeSource /*source*/) {
	update();
}

} // namespace ToolBar
