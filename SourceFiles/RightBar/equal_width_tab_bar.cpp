/*
 * Gives the tabs equal shares of the bar's width and paints one frame behind them all.
 */
#include "RightBar/equal_width_tab_bar.h"

#include "styles/style_RightBar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionTab>
#include <QtWidgets/QStylePainter>

namespace RightBar {

EqualWidthTabBar::EqualWidthTabBar(QWidget *parent)
: QTabBar(parent) {
}

QSize EqualWidthTabBar::tabSizeHint(int index) const {
	const auto tabs = count();
	// Without tabs the division below would be by zero.
	if (!tabs) {
		return QTabBar::tabSizeHint(index);
	}
	// Integer division drops the remainder: 3 tabs in 200 px get 66 each, leaving 2 px.
	return QSize(width() / tabs, height());
}

void EqualWidthTabBar::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QStylePainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto &st = st::qrCodeStyle;
	p.setPen(st.tabBarBorderFg->color);
	p.setBrush(Qt::white);
	// The inset of 1 keeps the antialiased border inside the widget.
	p.drawRoundedRect(
		QRectF(1, 1, width() - 2, height() - 2),
		st.tabBarRadius,
		st.tabBarRadius,
		Qt::AbsoluteSize);
	for (auto i = 0; i != count(); ++i) {
		auto option = QStyleOptionTab();
		initStyleOption(&option, i);
		option.shape = QTabBar::RoundedNorth;
		p.drawControl(QStyle::CE_TabBarTab, option);
	}
}

} // namespace RightBar
