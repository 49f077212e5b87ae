/*
 * Builds the strip at the top of a window: a home button, the tabs and a panel with buttons for a
 * new label and a menu. Clicks in these children become event streams that the owner of the strip
 * subscribes to, so page switching itself happens elsewhere. Whether the home page or a tab is
 * shown is tracked apart from the current tab index, and homeClicks() is the one place that
 * changes it. Empty parts of the strip act as a title bar: dragging moves the window and a double
 * click toggles maximizing.
 */
#include "TabBar/tab_bar.h"

#include "Data/data_login.h"
#include "Database/database.h"
#include "crl/crl_guards.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "styles/style_TabBar.h"
#include "ui/ui_utility.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QWindow>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace TabBar {
namespace {

// Captions wider than this widen the home button by their advance.
constexpr auto kHomeTextFits = 26;
constexpr auto kHomeTextPadding = 46;
constexpr auto kHomeDelay = crl::time(100);
constexpr auto kHoverRefreshDelay = crl::time(50);

// Empty until SetSystemMove() is called; from then on it replaces Qt's own window move. It
// receives the window unchecked, so it has to cope with null.
SystemMove GSystemMove;

void StartSystemMove(QWindow *window) {
	if (GSystemMove) {
		GSystemMove(window);
	} else if (window) {
		window->startSystemMove();
	}
}

} // namespace

bool TabBar::isInited = false;

// A caption advance of 26 keeps the width from the style, while 27 gives 27 + 46 = 73.
QSize HomeButtonSize(int textAdvance) {
	const auto &st = st::defaultTabBar.homeButton;
	return (textAdvance > kHomeTextFits)
		? QSize(textAdvance + kHomeTextPadding, st.height)
		: QSize(st.width, st.height);
}

void SetSystemMove(SystemMove move) {
	GSystemMove = std::move(move);
}

RightPanel::RightPanel(QWidget *parent) : RpWidget(parent) {
	prepare();
}

RightPanel::~RightPanel() = default;

void RightPanel::prepare() {
	const auto &st = st::defaultTabBar.rightPanel;
	_newLabel = object_ptr<Ui::IconButton>(this, st.addButton);
	_newMenu = object_ptr<Ui::IconButton>(this, st.menuButton);
	_newLabel->setFixedSize(st.addButton.width, st.addButton.height);
	_newMenu->setFixedSize(st.menuButton.width, st.menuButton.height);
	setMouseTracking(true);
	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(
		st.borderWidth,
		st.borderWidth,
		st.borderWidth,
		st.borderWidth);
	layout->setSpacing(0);
	layout->addWidget(_newLabel.data());
	layout->addWidget(_newMenu.data());

	// The menu offers the recently used labels among its ways. They are
	// read once the database is open: it opens beside the start, and the
	// window shows without waiting for it.
	const auto login = Data::Login::getInstance();
	// Hidden until the database has been read, then shown only while there are recent labels; the
	// subscription follows later changes.
	_newMenu->hide();
	login->recentEmptyChanged(
	) | rpl::with_next([=](bool empty) {
		_newMenu->setVisible(!empty);
	}, lifetime());
	// The guard drops the callback if the panel is gone by the time the database opens.
	Database::Database::WhenOpen(crl::guard(this, [=] {
		login->initRecentlyUsed(QString());
		auto recent = Data::Login::TemplateList();
		login->getTemplatesData(Data::Login::kListRecent, recent);
		_newMenu->setVisible(!recent.empty());
	}));

	_newLabel->clickEvents(
	) | rpl::with_next([=] {
		setCursor(Qt::ArrowCursor);
		_newLabelRequests.fire({});
		clicked();
	}, lifetime());
	_newMenu->clickEvents(
	) | rpl::with_next([=] {
		setCursor(Qt::ArrowCursor);
		const auto button = _newMenu->geometry();
		// Sends the middle of the button's lower edge in screen coordinates, where a menu can
		// open. The geometry is relative to the panel, so the panel does the mapping: a 20 by 20
		// button at (30, 2) gives the point (39, 21).
		_newMenuRequests.fire(
			mapToGlobal(QPoint(button.center().x(), button.bottom())));
		clicked();
	}, lifetime());
}

// The timer is tied to the panel and does not fire once the panel is destroyed.
void RightPanel::clicked() {
	// A popup or a new tab took the pointer: bring the hover states up
	// to date once it is back.
	QTimer::singleShot(crl::wait(kHoverRefreshDelay), this, [=] {
		Ui::SendSynteticMouseEvent(
			this,
			QEvent::MouseMove,
			Qt::NoButton,
			QCursor::pos());
	});
}

rpl::producer<> RightPanel::newLabelRequests() const {
	return _newLabelRequests.events();
}

rpl::producer<QPoint> RightPanel::newMenuRequests() const {
	return _newMenuRequests.events();
}

Ui::IconButton *RightPanel::newLabelButton() const {
	return _newLabel.data();
}

Ui::IconButton *RightPanel::menuButton() const {
	return _newMenu.data();
}

void RightPanel::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultTabBar.rightPanel;
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.fillRect(rect(), st.bg->brush);
	const auto &border = _hovered ? st.borderFgOver : st.borderFg;
	p.setPen(QPen(border->color, st.borderWidth));
	p.setBrush(Qt::NoBrush);
	p.drawRoundedRect(
		QRectF(0, 0, width(), height()),
		st.radius,
		st.radius,
		Qt::AbsoluteSize);
}

void RightPanel::enterEventHook(QEvent *e) {
	_hovered = true;
	// The border colour is chosen while painting, so a hover change needs a repaint to show.
	update();
	RpWidget::enterEventHook(e);
}

void RightPanel::leaveEventHook(QEvent *e) {
	_hovered = false;
	update();
	RpWidget::leaveEventHook(e);
}

TabBar::TabBar(QWidget *parent) : RpWidget(parent) {
	prepare();
}

TabBar::~TabBar() {
	// Tells subscribers that no more values will come.
	_currentIndexChanges.fire_done();
	_homeRequests.fire_done();
}

void TabBar::prepare() {
	const auto &st = st::defaultTabBar;
	_layout = new QHBoxLayout(this);
	_tabBar = object_ptr<TabBarWidget>(this);
	_rightPanel = object_ptr<RightPanel>(this);
	_homeButton = object_ptr<Ui::IconButton>(
		this,
		st.homeButton,
		tr::lng_tabbar_homepage(tr::now));
	// The home page is where the program starts.
	_homeButton->setBgColor(st.homeButton.bgOver);

	setFixedHeight(st.height);
	setMouseTracking(true);
	setFocusPolicy(Qt::TabFocus);
	// Focus given to the strip goes on to the tabs, which handle the keyboard.
	setFocusProxy(_tabBar.data());

	// Measured with the button's own font, since the width depends on the translated caption.
	const auto advance = QFontMetrics(_homeButton->textFont())
		.horizontalAdvance(_homeButton->text());
	_homeButton->setFixedSize(HomeButtonSize(advance));

	// QTabBar reports a change of index here, with -1 when no tab is left. Pressing the tab that
	// is already current reports nothing, which is why tabPresses() is handled separately below:
	// it leaves the home page in that case too.
	QObject::connect(
		_tabBar.data(),
		&QTabBar::currentChanged,
		this,
		[=](int index) { _currentIndexChanges.fire_copy(index); });

	_layout->setContentsMargins(74, 0, 60, 0);
	_layout->addSpacerItem(new QSpacerItem(
		6,
		10,
		QSizePolicy::Fixed,
		QSizePolicy::Minimum));
	_layout->addWidget(_homeButton.data(), 0, Qt::AlignBottom);
	_layout->addWidget(_tabBar.data(), 0, Qt::AlignBottom);
	_layout->addWidget(_rightPanel.data(), 0, Qt::AlignVCenter);
	// Takes up the spare width, so the buttons and tabs stay together at the left.
	_layout->addStretch(1);
	_layout->addSpacerItem(new QSpacerItem(
		10,
		10,
		QSizePolicy::Fixed,
		QSizePolicy::Minimum));

	_homeButton->clickEvents(
	) | rpl::with_next([=] {
		setCursor(Qt::ArrowCursor);
		homeClicks(true, true);
	}, lifetime());
	_tabBar->tabPresses(
	) | rpl::with_next([=] {
		homeClicks(false, false);
	}, lifetime());
}

Ui::IconButton *TabBar::homeButton() const {
	return _homeButton.data();
}

rpl::producer<int> TabBar::currentIndexChanges() const {
	return _currentIndexChanges.events();
}

// A negative index means the current tab; without any tab the call does nothing.
void TabBar::setTabText(int index, const QString &text) {
	if (index < 0) {
		index = _tabBar->currentIndex();
		if (index < 0) {
			return;
		}
	}
	_tabBar->setTabText(index, text);
}

QWidget *TabBar::stripWidget() {
	return this;
}

int TabBar::tabCount() const {
	return _tabBar->count();
}

int TabBar::currentTab() const {
	return _tabBar->currentIndex();
}

QVariant TabBar::tabDataAt(int index) const {
	return _tabBar->tabData(index);
}

// Returns the index of the new tab. A tab with `cable` set gets no rename button, and its button
// state is set to 0.
int TabBar::appendTab(
		const QString &name,
		const QVariant &data,
		bool cable) {
	isInited = true;
	// QTabBar makes the first tab current while adding it, so the index change is reported before
	// the tab has its data.
	const auto index = _tabBar->addTab(name);
	_tabBar->setTabData(index, data);
	_tabBar->setRenameButtonShown(index, !cable);
	if (cable) {
		_tabBar->setTabButtonState(index, 0);
	}
	update();
	return index;
}

void TabBar::removeTabAt(int index) {
	_tabBar->removeTab(index);
}

// Changes just the tab index and leaves the home state alone, unlike setCurrentIndex(), which also
// leaves the home page.
void TabBar::selectTab(int index) {
	_tabBar->setCurrentIndex(index);
}

void TabBar::fitWidth(int width) {
	// The tabs' area is narrower than the window by the side panels; the
	// strip still spans the row its window gives it, which would show
	// the window's own background beyond its end.
	const auto margins = getMargins();
	// With no margins, a width of 900 in a parent 1200 wide gives a strip of 1200; without a
	// parent it stays 900.
	const auto fitted = margins.left() + width + margins.right();
	const auto row = parentWidget() ? parentWidget()->width() : 0;
	const auto size = QSize(
		std::max(fitted, row),
		margins.top() + margins.bottom() + resizeGetHeight(width));
	// Skips the resize and repaint when nothing changed, so repeated calls cost little.
	if (this->size() != size) {
		resize(size);
		update();
	}
}

rpl::producer<> TabBar::newLabelRequests() const {
	return _rightPanel->newLabelRequests();
}

rpl::producer<QPoint> TabBar::newMenuRequests() const {
	return _rightPanel->newMenuRequests();
}

rpl::producer<int> TabBar::closeRequests() const {
	return _tabBar->closeRequests();
}

rpl::producer<int> TabBar::renameRequests() const {
	return _tabBar->renameRequests();
}

void TabBar::setCurrentIndex(int index) {
	_tabBar->setCurrentIndex(index);
	homeClicks(false, false);
}

// Switches between the home page and the tabs; `reload` is passed on to the subscribers. They are
// told before _homeCurrent changes, so a handler that runs at once still finds the old state.
void TabBar::homeClicks(bool home, bool reload) {
	const auto &st = st::defaultTabBar.homeButton;
	_homeRequests.fire({ home, reload });
	_homeButton->setBgColor(home ? st.bgOver : st.bg);
	_homeCurrent = home;
	// Fired in both directions, so -1 does not mean that the home page is shown; the first value
	// of homeRequests() tells that.
	_currentIndexChanges.fire(-1);
	// The tabs take the new state a moment later, after the page switch
	// has been painted.
	QTimer::singleShot(crl::wait(kHomeDelay), this, [=] {
		// This flag is static and thus shared by the tab bars of the process. The timer sets the
		// value captured at its own call, so after quick switches the last one to run decides.
		TabBarWidgetStyle::isHomePageView = home;
		_tabBar->update();
		update();
	});
	_homeButton->update();
}

rpl::producer<std::pair<bool, bool>> TabBar::homeRequests() const {
	return _homeRequests.events();
}

int TabBar::resizeGetHeight(int /*newWidth*/) {
	return st::defaultTabBar.height;
}

void TabBar::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_pressed = true;
	}
	RpWidget::mousePressEvent(e);
}

void TabBar::mouseReleaseEvent(QMouseEvent *e) {
	_pressed = false;
	RpWidget::mouseReleaseEvent(e);
}

void TabBar::mouseMoveEvent(QMouseEvent *e) {
	// The move starts with the first drag and not with the press, which leaves double clicks
	// working. The event's buttons are checked as well, because a system move can swallow the
	// release and leave _pressed set.
	if (_pressed && (e->buttons() & Qt::LeftButton)) {
		StartSystemMove(window()->windowHandle());
	}
	RpWidget::mouseMoveEvent(e);
}

void TabBar::mouseDoubleClickEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		const auto top = window();
		if (top->isMaximized()) {
			top->showNormal();
		} else {
			top->showMaximized();
		}
	}
	RpWidget::mouseDoubleClickEvent(e);
}

void TabBar::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultTabBar;
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.fillRect(rect(), st.bg->brush);
	// The rest draws the home shape, which a selected tab does not need.
	if (!_homeCurrent) {
		return;
	}
	// The home tab drawn as the current one: rounded at the top, flaring
	// out at the bottom.
	const auto g = _homeButton->geometry();
	const auto x1 = double(g.left());
	const auto y1 = double(g.top());
	const auto x2 = double(g.right());
	const auto y2 = double(g.bottom());
	const auto r = double(st.homeButton.radius);
	// Runs clockwise from the left edge. With x1 = 80, y1 = 4, x2 = 139, y2 = 39 and r = 8 it goes
	// from (80, 12) over the rounded top to (139, 12) and down the right side.
	auto path = QPainterPath(QPointF(x1, y1 + r));
	path.arcTo(QRectF(x1, y1, 2 * r, 2 * r), 180., -90.);
	path.lineTo(x2 - r, y1);
	path.arcTo(QRectF(x2 - 2 * r, y1, 2 * r, 2 * r), 90., -90.);
	path.lineTo(x2, y2 - r);
	// Swept the other way than the top corners, so it bends outwards: in the example from (139,
	// 32) to (147, 40). The + 1 makes up for QRect::bottom() being one less than top plus height,
	// so no gap stays below.
	path.arcTo(QRectF(x2, y2 + 1 - 2 * r, 2 * r, 2 * r), 180., 90.);
	path.lineTo(x1 - r, y2 + 1);
	// Mirrors the right flare, from (72, 40) back up to (80, 32) in the example.
	path.arcTo(QRectF(x1 - 2 * r, y2 + 1 - 2 * r, 2 * r, 2 * r), 270., 90.);
	path.lineTo(x1, y1 + r);
	p.fillPath(path, Qt::white);
}

} // namespace TabBar
