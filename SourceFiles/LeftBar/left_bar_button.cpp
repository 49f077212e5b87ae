#include "LeftBar/left_bar_button.h"

#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

namespace LeftBar {

Button::Button(
	QWidget *parent,
	const style::LeftBarPanel &st,
	Core::GraphicsType type,
	const QString &text)
: AbstractButton(parent)
, _st(st)
, _type(type)
, _text(text) {
	resize(_st.buttonSize);
	setCursor(Qt::PointingHandCursor);
}

void Button::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(isOver() ? _st.buttonBgOver->brush : _st.buttonBg->brush);
	p.drawRoundedRect(rect(), 4, 4);
	p.setFont(_st.buttonFont->font);
	p.setPen(isEnabled() ? _st.buttonFg->pen : _st.borderFg->pen);
	p.drawText(rect(), Qt::AlignCenter, _text);
}

} // namespace LeftBar
