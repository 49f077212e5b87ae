#include "TabBar/tab_bar.h"

#include <QtWidgets/QPushButton>

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include "rpl/with_next.h"

#include <algorithm>

namespace TabBar {
namespace {

constexpr auto kStripHeight = 32;
constexpr auto kButtonSize = 14;
constexpr auto kButtonSkip = 6;
constexpr auto kTabWidth = 180;

} // namespace

bool TabBar::isInited = false;

TabBarWidget::TabBarWidget(QWidget *parent) : QTabBar(parent) {
	setMovable(false);
	setTabsClosable(false);
	setExpanding(false);
	setUsesScrollButtons(true);
	setElideMode(Qt::ElideRight);
	setDrawBase(false);
}

void TabBarWidget::setRenameButtonShown(int index, bool shown) {
	if (index >= 0 && index < int(_marks.size())) {
		_marks[index].renameShown = shown;
		update();
	}
}

bool TabBarWidget::renameButtonShown(int index) const {
	return (index >= 0 && index < int(_marks.size()))
		&& _marks[index].renameShown;
}

void TabBarWidget::setTabButtonState(int index, TabButtonState state) {
	if (index >= 0 && index < int(_marks.size())) {
		_marks[index].state = state;
		update();
	}
}

TabButtonState TabBarWidget::tabButtonState(int index) const {
	return (index >= 0 && index < int(_marks.size()))
		? _marks[index].state
		: 0;
}

QRect TabBarWidget::closeButtonRect(int index) const {
	const auto tab = tabRect(index);
	if (tab.isEmpty()) {
		return QRect();
	}
	return QRect(
		tab.right() - kButtonSkip - kButtonSize,
		tab.center().y() - kButtonSize / 2,
		kButtonSize,
		kButtonSize);
}

QRect TabBarWidget::renameButtonRect(int index) const {
	const auto close = closeButtonRect(index);
	return close.isEmpty()
		? QRect()
		: close.translated(-kButtonSize - kButtonSkip, 0);
}

rpl::producer<int> TabBarWidget::closeClicks() const {
	return _closeClicks.events();
}

rpl::producer<int> TabBarWidget::renameClicks() const {
	return _renameClicks.events();
}

void TabBarWidget::tabInserted(int index) {
	_marks.insert(_marks.begin() + std::clamp(index, 0, int(_marks.size())), Marks());
	QTabBar::tabInserted(index);
}

void TabBarWidget::tabRemoved(int index) {
	if (index >= 0 && index < int(_marks.size())) {
		_marks.erase(_marks.begin() + index);
	}
	QTabBar::tabRemoved(index);
}

QSize TabBarWidget::tabSizeHint(int /*index*/) const {
	return QSize(kTabWidth, kStripHeight);
}

void TabBarWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	for (auto i = 0; i != count(); ++i) {
		const auto rect = tabRect(i);
		const auto current = (i == currentIndex());
		p.fillRect(rect, current ? QColor(255, 255, 255) : QColor(232, 234, 237));
		p.setPen(QColor(200, 202, 206));
		p.drawLine(rect.topRight(), rect.bottomRight());
		p.setPen(QColor(40, 40, 40));
		const auto textRect = rect.adjusted(
			10,
			0,
			-(kButtonSize + kButtonSkip) * 2 - kButtonSkip,
			0);
		p.drawText(
			textRect,
			Qt::AlignVCenter | Qt::AlignLeft,
			fontMetrics().elidedText(
				tabText(i),
				Qt::ElideRight,
				textRect.width()));

		// The close mark: a cross.
		const auto close = closeButtonRect(i).adjusted(3, 3, -3, -3);
		p.setPen(QPen(QColor(90, 90, 90), 1.5));
		p.drawLine(close.topLeft(), close.bottomRight());
		p.drawLine(close.topRight(), close.bottomLeft());

		// The rename mark, on the current tab only: a pencil stroke.
		if (current && renameButtonShown(i)) {
			const auto rename = renameButtonRect(i).adjusted(3, 3, -3, -3);
			p.drawLine(rename.bottomLeft(), rename.topRight());
			p.drawLine(
				rename.bottomLeft(),
				rename.bottomLeft() + QPoint(4, 0));
		}
	}
}

void TabBarWidget::mousePressEvent(QMouseEvent *e) {
	_pressedClose = _pressedRename = -1;
	if (e->button() == Qt::LeftButton) {
		const auto index = tabAt(e->pos());
		if (index >= 0 && closeButtonRect(index).contains(e->pos())) {
			_pressedClose = index;
			return;
		} else if (index >= 0
			&& index == currentIndex()
			&& renameButtonShown(index)
			&& renameButtonRect(index).contains(e->pos())) {
			_pressedRename = index;
			return;
		}
	}
	QTabBar::mousePressEvent(e);
}

void TabBarWidget::mouseReleaseEvent(QMouseEvent *e) {
	const auto close = std::exchange(_pressedClose, -1);
	const auto rename = std::exchange(_pressedRename, -1);
	if (e->button() == Qt::LeftButton) {
		const auto index = tabAt(e->pos());
		if (close >= 0 && index == close
			&& closeButtonRect(index).contains(e->pos())) {
			_closeClicks.fire_copy(index);
			return;
		} else if (rename >= 0 && index == rename
			&& renameButtonRect(index).contains(e->pos())) {
			_renameClicks.fire_copy(index);
			return;
		}
	}
	QTabBar::mouseReleaseEvent(e);
}

RightPanel::RightPanel(QWidget *parent)
: RpWidget(parent)
, _newLabel(new QPushButton("+", this))
, _menu(new QPushButton(QString::fromUtf8("\u25BE"), this)) {
	_newLabel->setGeometry(0, 0, kStripHeight, kStripHeight);
	_menu->setGeometry(kStripHeight, 0, kStripHeight, kStripHeight);
	resize(2 * kStripHeight, kStripHeight);
	QObject::connect(_newLabel, &QPushButton::clicked, this, [=] {
		_newLabelClicks.fire({});
	});
	QObject::connect(_menu, &QPushButton::clicked, this, [=] {
		const auto bottom = QPoint(_menu->width() / 2, _menu->height());
		_menuRequests.fire(_menu->mapToGlobal(bottom));
	});
}

QPushButton *RightPanel::newLabelButton() const {
	return _newLabel.data();
}

QPushButton *RightPanel::menuButton() const {
	return _menu.data();
}

rpl::producer<> RightPanel::newLabelClicks() const {
	return _newLabelClicks.events();
}

rpl::producer<QPoint> RightPanel::menuRequests() const {
	return _menuRequests.events();
}

TabBar::TabBar(QWidget *parent)
: RpWidget(parent)
, _tabBar(new TabBarWidget(this))
, _rightPanel(new RightPanel(this)) {
	QObject::connect(_tabBar, &QTabBar::currentChanged, this, [=](int index) {
		_currentChanges.fire_copy(index);
	});
	sizeValue() | rpl::with_next([=](QSize size) {
		const auto panel = std::min(_rightPanel->width(), size.width());
		_tabBar->setGeometry(0, 0, size.width() - panel, size.height());
		_rightPanel->move(size.width() - panel, 0);
	}, lifetime());
}

rpl::producer<int> TabBar::currentChanges() const {
	return _currentChanges.events();
}

void TabBar::setTabText(int index, const QString &text) {
	if (index < 0) {
		index = _tabBar->currentIndex();
	}
	if (index >= 0 && index < _tabBar->count()) {
		_tabBar->setTabText(index, text);
	}
}

void TabBar::homeClicks(bool home, bool reload) {
	_homeShown = home;
	_homeRequests.fire({ home, reload });
	update();
}

rpl::producer<std::pair<bool, bool>> TabBar::homeRequests() const {
	return _homeRequests.events();
}

int TabBar::resizeGetHeight(int /*newWidth*/) {
	return kStripHeight;
}

} // namespace TabBar
