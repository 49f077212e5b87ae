#include "MainWindow/home_page.h"

#include "Data/data_login.h"
#include "Data/home_data_event.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "MainWindow/home/right_view.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_time.h"
#include "crl/crl_wait.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_widgets.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QCoreApplication>
#include <QtCore/QFutureWatcher>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kProgressTick = crl::time(500);
constexpr auto kGroundSheet = "QWidget{background: #F7F7F9; border: 0px;}";
// Timeouts an unstopped indicator survives.
constexpr auto kProgressTicksLimit = 8;

// Whether this user has worked with templates here: a recently used row
// of theirs, or a local one saved while nobody was signed in. A pool
// thread; a failed query counts as no row.
[[nodiscard]] bool HasRecentTemplates(int userId) {
	using Database::Sql::Col;
	const auto local = (Col("userId") <= int64(0))
		&& (Col("isCloud") == int64(0));
	const auto where = (userId > 0)
		? ((Col("userId") == int64(userId)) || local)
		: local;
	const auto rows = Database::Database::instance().handle().selectObjects<
		Database::Dao::RecentlyUsed>("recentlyUsed", where, {}, 1);
	if (!rows) {
		LOG(("Home Error: the recently used templates could not be read."));
		return false;
	}
	return !rows->empty();
}

// The scrolled body of the page, on the page's ground.
class Body final : public QWidget {
public:
	using QWidget::QWidget;

protected:
	void paintEvent(QPaintEvent *e) override {
		QPainter(this).fillRect(e->rect(), QColor(0xF7, 0xF7, 0xF9));
	}

};

} // namespace

HomePage::HomePage(QWidget *parent)
: RpWidget(parent)
, _page(new QScrollArea(this))
// Each half is made where it stays: moving a styled tree to another parent
// restyles every widget of it again.
, _body(new Body(_page->viewport()))
, _leftView(_body)
, _rightView(_body) {
	// The header's account, saved at the last run.
	Data::Login::getInstance()->restoreSavedAccount();

	_page->setFrameShape(QFrame::NoFrame);
	_page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_page->setWidget(_body);

	_layout = new QHBoxLayout(_body);
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->setSpacing(0);
	_layout->addWidget(&_leftView);
	_layout->addWidget(&_rightView);
	_leftView.home = this;
	_rightView.home = this;
	_rightView.gridView()->home = this;

	// The body paints the page's ground: a style sheet here would restyle
	// every widget of the page once more at start. The halves carry their
	// own sheets; the page's scroll bar and the load indicator keep the look
	// the page's sheet gave them.
	_page->verticalScrollBar()->setStyleSheet(kGroundSheet);

	// The start state: the recent list's page, without a load.
	_rightView.setViewType(RightView::kRecent, false);

	refreshHomeDataEvent().events(
	) | rpl::with_next([=](bool reload) {
		// A save's delayed reload may come while the program ends, its
		// texts already going.
		if (reload && !Global::quitStarted()) {
			_rightView.gridView()->reloadData();
		}
	}, _lifetime);

	_loadIndicator = new Ui::ProgressWidget(this, st::defaultProgressBar);
	_loadIndicator->initProgress(
		0,
		Ui::ProgressStyle::Bar,
		false,
		false,
		true,
		false);
	_loadIndicator->setStyleSheet(kGroundSheet);
	_loadIndicator->hide();

	_progressTimer.setSingleShot(true);
	connect(&_progressTimer, &QTimer::timeout, this, [=] {
		progressTimeout();
	});
}

HomePage::~HomePage() = default;

void HomePage::updatePageFloor() {
	// The body keeps the page's width, squeezing the columns as the page
	// did, and scrolls only in its height.
	const auto floor = std::max(
		_leftView.neededHeight(),
		_rightView.neededHeight());
	const auto height = std::max(_page->height(), floor);
	const auto bar = (height > _page->height())
		? _page->verticalScrollBar()->sizeHint().width()
		: 0;
	const auto size = QSize(std::max(_page->width() - bar, 0), height);
	if (_body->size() != size) {
		_body->resize(size);
	}
}

void HomePage::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	_page->setGeometry(rect());
	updatePageFloor();
}

namespace {

HomePage::Dialogs &DialogSlots() {
	static auto result = HomePage::Dialogs();
	return result;
}

} // namespace

void HomePage::SetDialogs(Dialogs dialogs) {
	Dialog::NoDataView::SetLoginOpener(dialogs.login);
	DialogSlots() = std::move(dialogs);
}

const HomePage::Dialogs &HomePage::dialogs() {
	return DialogSlots();
}

void HomePage::setHost(Host host) {
	_host = std::move(host);
}

void HomePage::showFeedback() {
	// As the left bar's entry does: no card row above the form.
	_rightView.leftIndex = 4;
	_rightView.navigationView()->hide();
	_rightView.setViewType(RightView::kFeedback, false);
	auto resize = QResizeEvent(_rightView.size(), _rightView.size());
	QCoreApplication::sendEvent(&_rightView, &resize);
}

void HomePage::showEvent(QShowEvent *e) {
	RpWidget::showEvent(e);
	// A return to the home page asks the database once: the user's answer
	// is kept, and only whether the guide can show now is looked at again.
	const auto userId = Data::Login::getInstance()->userInfo().userId;
	if (_guideAnsweredFor == userId && guideWanted()) {
		guideChecked(false);
	} else {
		startHomePageGuide();
	}
}

bool HomePage::guideWanted() const {
	return !_guideCheckRunning
		&& Global::hasSettings()
		&& Global::settings().usagePolicyConsent.current() == 0
		&& Global::settings().homeGuideDone.current() == 0;
}

void HomePage::startHomePageGuide() {
	if (!guideWanted()) {
		return;
	}
	_guideCheckRunning = true;
	++_homeGuideStarts;
	const auto userId = Data::Login::getInstance()->userInfo().userId;
	const auto watcher = new QFutureWatcher<bool>(this);
	connect(watcher, &QFutureWatcher<bool>::finished, this, [=] {
		watcher->disconnect(this);
		const auto used = watcher->result();
		watcher->deleteLater();
		_guideCheckRunning = false;
		_guideAnsweredFor = used ? std::nullopt : std::make_optional(userId);
		guideChecked(used);
	});
	watcher->setFuture(QtConcurrent::run(
		QThreadPool::globalInstance(),
		[=] { return HasRecentTemplates(userId); }));
}

void HomePage::guideChecked(bool used) {
	if (used) {
		// Written with the next settings write, whoever makes it.
		if (Global::hasSettings()) {
			Global::settings().homeGuideDone = 1;
		}
		return;
	}
	// Nothing is stored otherwise: the next show asks again.
	if (!isVisible()
		|| !_host.homeShown
		|| !_host.homeShown()
		|| (_host.guideLayerShown && _host.guideLayerShown())
		|| !_host.showHomeGuide) {
		return;
	}
	_host.showHomeGuide(this, _leftView.deviceState());
}

void HomePage::startProgress() {
	if (!_loadIndicator) {
		return;
	}
	if (_loadIndicator->isHidden()) {
		_loadIndicator->startProgress();
	}
	_progressTicks = 0;
	_progressTimer.start(int(crl::wait(kProgressTick)));
}

void HomePage::stopProgress() {
	_progressTimer.stop();
	if (_loadIndicator && !_loadIndicator->isHidden()) {
		_loadIndicator->hide();
	}
}

void HomePage::progressTimeout() {
	const auto ticks = _progressTicks++;
	if (_loadIndicator
		&& ticks >= kProgressTicksLimit
		&& !_loadIndicator->isHidden()) {
		_progressTimer.stop();
		_loadIndicator->hide();
		return;
	}
	_progressTimer.start(int(crl::wait(kProgressTick)));
}

} // namespace Graphics
