#include "Graphics/widgets/home/top_right_view.h"

#include "Data/data_login.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

namespace Graphics {

HomePage::RightView::topRightView::topRightView(RightView *right)
: RpWidget(right)
, _right(right) {
	setFixedHeight(st::homePage.headerHeight);
}

void HomePage::RightView::topRightView::setUserState() {
	const auto session = Data::Login::getInstance();
	const auto user = session->userInfo();
	_avatarShown = !session->token().isEmpty() && user.userId > 0;
	_userName = _avatarShown ? user.nickname : QString();
	update();
}

void HomePage::RightView::topRightView::showLoginEntry() {
	_avatarShown = false;
	_userName = QString();
	update();
}

void HomePage::RightView::topRightView::paintEvent(QPaintEvent */*e*/) {
	if (_userName.isEmpty()) {
		return;
	}
	auto p = QPainter(this);
	p.setPen(QColor(0x1F, 0x21, 0x24));
	p.drawText(
		rect().marginsRemoved({ 0, 0, 24, 0 }),
		Qt::AlignRight | Qt::AlignVCenter,
		_userName);
}

} // namespace Graphics
