#include "Graphics/widgets/home/middle_right_view.h"

#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

namespace Graphics {

HomePage::RightView::middleRightView::middleRightView(
	QStringList titles,
	int type,
	RightView *right)
: RpWidget(right)
, _titles(std::move(titles))
, _type(type)
, _right(right) {
	setFixedHeight(st::homePage.listTitleBarHeight);
}

void HomePage::RightView::middleRightView::setCurrentTab(int index) {
	if (index >= 0 && index < _titles.size() && index != _currentTab) {
		_currentTab = index;
		update();
	}
}

void HomePage::RightView::middleRightView::setCloudTemplateNum(int count) {
	_cloudCount = count;
	update();
}

void HomePage::RightView::middleRightView::setNoticeViewState(bool allowed) {
	_noticesAllowed = allowed;
}

void HomePage::RightView::middleRightView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	auto font = p.font();
	font.setPixelSize(14);
	p.setFont(font);
	auto left = 3;
	for (auto i = 0; i != _titles.size(); ++i) {
		p.setPen((i == _currentTab)
			? QColor(0x1F, 0x21, 0x24)
			: QColor(0x53, 0x56, 0x5A));
		const auto &title = _titles[i];
		const auto width = p.fontMetrics().horizontalAdvance(title);
		p.drawText(
			QRect(left, 0, width, height()),
			Qt::AlignLeft | Qt::AlignVCenter,
			title);
		left += width + 30;
	}
}

} // namespace Graphics
