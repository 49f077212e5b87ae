#include "LeftBar/left_bar_button.h"

#include "ui/style/style_core_scale.h"
#include "styles/style_GeneralLeftBar.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace LeftBar {
namespace {

const auto kTextColor = QColor(0x53, 0x56, 0x5A);

} // namespace

Button::Button(
	QWidget *parent,
	const style::LeftBarButton &st,
	Core::GraphicsType type,
	const QString &text)
: AbstractButton(parent)
, _st(st)
, _type(type)
, _text(text) {
	resize(_st.width, _st.height);
	setCursor(Qt::PointingHandCursor);
}

void Button::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto &picture = isDown()
		? _st.iconPressed
		: isOver()
		? _st.iconOver
		: _st.icon;
	const auto size = picture.size();
	const auto gap = std::max(
		style::ConvertScale(2),
		_st.textTop - _st.iconTop - size.height());
	const auto line = _st.font->height;
	const auto top = std::max(0, (height() - size.height() - line - gap) / 2);
	picture.paint(p, (width() - size.width()) / 2, top, width());
	p.setFont(_st.font->font);
	p.setPen(kTextColor);
	p.drawText(
		QRect(0, top + size.height() + gap, width(), line),
		Qt::AlignHCenter | Qt::AlignTop,
		_text);
}

} // namespace LeftBar
