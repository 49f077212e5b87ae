/*
 * Runs the right side of the home page, where one card grid serves the different lists and
 * setViewType decides whether a strip with the grid, the empty view, the feedback page or the
 * manage page shows. The recent list's strip, the grid and the empty view are made in the
 * constructor, the rest by buildHidden after the first paint or on first need. Session events
 * enter through subscribe and reach loginEvent and saveEvent, which refresh the views, raise
 * toasts and stop the progress. _selectedCount ties the cards' ticks to the bottom bar, whose
 * showing changes the height left for the grid.
 */
#include "MainWindow/home/right_view.h"

#include "Data/data_login.h"
#include "crl/crl_on_main.h"
#include "crl/crl_time.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/toast.h"
#include "styles/style_Graphics.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

#include <gsl/util>

namespace Graphics {
namespace {

// The cloud and print lists come from the server some time after their
// refresh was asked for.
constexpr auto kServerListDelay = crl::time(2500);

// Header page of each stack page and its list type.
constexpr auto kRecentPage = 0;
// The local and the cloud templates share this page as its two tabs, so kMine and kCloud both lead
// here.
constexpr auto kMinePage = 1;
constexpr auto kPrintPage = 2;
constexpr auto kFeedbackPage = 3;
constexpr auto kIndustryPage = 4;

// The row has no parent yet: _layout owns it once the constructor has added it there.
[[nodiscard]] QHBoxLayout *MakeRow(QMargins margins) {
	const auto result = new QHBoxLayout();
	result->setContentsMargins(margins);
	result->setSpacing(0);
	return result;
}

} // namespace

// Builds only what the first screen needs. The other strips, _feedback, _manage and _bottom do not
// exist before buildHidden, so code that may run earlier has to test _hiddenBuilt or the pointer.
HomePage::RightView::RightView(QWidget *parent) : RpWidget(parent) {
	// The rows are first laid out at the start size they always had, until
	// the page's layout gives this side its own.
	resize(640, 480);
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");

	_layout = new QVBoxLayout(this);
	const auto headerRow = MakeRow({ 25, 0, 25, 0 });
	const auto navigationRow = MakeRow({ 25, 0, 0, 0 });
	navigationRow->setAlignment(Qt::AlignLeft);
	const auto stackRow = MakeRow({ 25, 0, 0, 0 });
	const auto emptyRow = MakeRow({ 25, 0, 25, 0 });
	const auto gridRow = MakeRow({ 25, 0, 2, 0 });
	_feedbackRow = MakeRow({ 25, 0, 0, 0 });

	_top = new topRightView(this);
	_navigation = new NavigationRightView(this);
	// The first screen shows the recent list's strip only.
	_middle[kRecentPage] = new middleRightView(
		{ tr::lng_rightbar_recently_used_lab(tr::now) },
		0,
		this);

	// _pages is a member object with a Qt parent. Members are destroyed before the widget base
	// deletes its children, so the stack has left the parent by then and is not deleted twice.
	_pages.setParent(this);
	_pages.addWidget(_middle[kRecentPage]);
	stackRow->addWidget(&_pages, 0, Qt::AlignLeft);
	_grid = new GridView(this);
	_noData = new NoDataView(this, true);
	headerRow->addWidget(_top);
	navigationRow->addWidget(_navigation);
	emptyRow->addWidget(_noData, 0, Qt::AlignCenter);
	gridRow->addWidget(_grid, 0, Qt::AlignLeft | Qt::AlignTop);

	_layout->setContentsMargins(0, 25, 0, 2);
	_layout->setSpacing(0);
	for (const auto row : {
			headerRow,
			navigationRow,
			stackRow,
			emptyRow,
			gridRow,
			_feedbackRow }) {
		_layout->addLayout(row);
	}
	// The stretch takes the height the rows leave over. The bottom bar, which buildHidden adds
	// after it, therefore lands at the lower edge.
	_layout->addStretch(1);

	// Comes last because it uses _noData and _grid at once.
	subscribe();
}

void HomePage::RightView::buildHidden() {
	if (_hiddenBuilt) {
		return;
	}
	// Raised before the views are made, so an accessor called while they are being built returns
	// at the test above instead of starting a second build.
	_hiddenBuilt = true;
	const auto titles = std::array<QStringList, 5>{ {
		{},
		{
			tr::lng_tabbar_local_template(tr::now),
			tr::lng_tabbar_cloud_template(tr::now),
		},
		{ tr::lng_tabbar_print_record(tr::now) },
		{ tr::lng_tabbar_Feedback(tr::now) },
		{ tr::lng_msg_1_8_0_1(tr::now) },
	} };
	// The list type of each stack page, by the same index as titles: page 2, the print records,
	// gets type 3. Entry 0 of both arrays is not read, as the constructor made the recent strip.
	constexpr auto types = std::array{ 0, 1, 3, 4, 5 };
	// The strips are added in index order to keep a page's index in _pages equal to its index in
	// _middle; setViewType relies on that when it looks up the page in front.
	for (auto i = kRecentPage + 1; i != int(_middle.size()); ++i) {
		_middle[i] = new middleRightView(titles[i], types[i], this);
		_pages.addWidget(_middle[i]);
	}

	_feedback = new Feedback(this);
	_feedback->hide();
	_feedbackRow->addWidget(_feedback, 0, Qt::AlignLeft | Qt::AlignTop);
	// Not in a layout: resizeEvent gives it the whole right side.
	_manage = new Manage(this);
	_manage->hide();

	_bottom = new BottomView(this);
	_bottom->hide();
	// A list may have been set before the bar existed, so the bar is brought up to the count and
	// kind kept meanwhile.
	_bottom->setNumber(_selectedCount, _grid->cardCount());
	_bottom->setListKind(_listKind);
	_layout->addWidget(_bottom);
	_bottom->selectAllRequests(
	) | rpl::with_next([=](bool on) {
		selectAll(on);
	}, _lifetime);
	_bottom->deleteRequests(
	) | rpl::with_next([=](bool withTemplate) {
		deleteSelected(withTemplate);
	}, _lifetime);
	// The last resizeEvent may have come before these views, so they take their sizes now.
	fitHidden();
}

// Gives null for a page out of range. A page other than the recent one has the hidden views built
// first, so the call may create widgets although it is const.
HomePage::RightView::middleRightView *HomePage::RightView::middleView(
		int page) const {
	if (page < 0 || page >= int(_middle.size())) {
		return nullptr;
	} else if (page != kRecentPage) {
		const_cast<RightView*>(this)->buildHidden();
	}
	return _middle[page];
}

Feedback *HomePage::RightView::feedback() const {
	const_cast<RightView*>(this)->buildHidden();
	return _feedback;
}

Manage *HomePage::RightView::manage() const {
	const_cast<RightView*>(this)->buildHidden();
	return _manage;
}

// Not a plain read, since it builds the hidden views if they are not there yet. Code that only
// wants to know whether the bar shows looks at _bottom itself, as neededHeight does.
HomePage::RightView::BottomView *HomePage::RightView::bottomView() const {
	const_cast<RightView*>(this)->buildHidden();
	return _bottom;
}

// The first paint puts the first screen up, and only then is the building of the other views
// posted, so that it does not hold up the start. _hiddenScheduled lets one paint alone post it.
void HomePage::RightView::paintEvent(QPaintEvent *e) {
	RpWidget::paintEvent(e);
	if (!_hiddenScheduled) {
		_hiddenScheduled = true;
		crl::post_main(this, [=] {
			buildHidden();
		});
	}
}

HomePage::RightView::~RightView() {
	// The reactions end before the views they touch.
	_lifetime.destroy();
}

void HomePage::RightView::subscribe() {
	const auto session = Data::Login::getInstance();
	session->loginEvents(
	) | rpl::with_next([=](int event) {
		loginEvent(event);
	}, _lifetime);
	session->saveEvents(
	) | rpl::with_next([=](const std::tuple<int, int, int, int> &result) {
		const auto &[kind, status, row, templateId] = result;
		saveEvent(kind, status, row, templateId);
	}, _lifetime);

	// Until a list is set, the empty view stands in for the grid.
	_noData->setLabelTxt(1);
	_noData->show();
	_grid->hide();

	_grid->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		checkedChanged(checked);
	}, _lifetime);
}

// Switches the view. With reload the grid loads the list of that kind, without it only the
// visibility changes. The feedback, manage and empty kinds return from the switch, so they neither
// load a list nor reset the tick count.
void HomePage::RightView::setViewType(int kind, bool reload) {
	_viewType = kind;
	// The page's floor follows the empty view shown or hidden.
	const auto floor = gsl::finally([&] {
		// Runs on each way out, the early returns of the switch included.
		if (home) {
			home->updatePageFloor();
		}
	});
	// The recent list and the empty state live on the first screen.
	if (kind != kRecent && kind != kRecentAll && kind != kEmpty) {
		buildHidden();
	}
	// The views of buildHidden may still be null here, as the recent list does not ask for them.
	const auto hide = [](QWidget *widget) {
		if (widget) {
			widget->hide();
		}
	};
	hide(_manage);
	switch (kind) {
	case kMine: {
		_pages.setCurrentIndex(kMinePage);
		const auto page = _middle[kMinePage];
		// The list follows the tab in front: tab 0 gives kind 1, tab 1 gives kind 2.
		kind = page ? (page->currentTab() + 1) : 1;
	} break;
	case kCloud: _pages.setCurrentIndex(kMinePage); break;
	case kPrint: _pages.setCurrentIndex(kPrintPage); break;
	case kIndustry: _pages.setCurrentIndex(kIndustryPage); break;
	case kRecentAll:
	case kRecent: _pages.setCurrentIndex(kRecentPage); break;
	case kFeedback:
		_pages.setCurrentIndex(kFeedbackPage);
		_top->hide();
		_pages.hide();
		_grid->hide();
		_noData->hide();
		// Needs no null test, here or under kManage: neither kind is among the three that skip
		// buildHidden above.
		_feedback->show();
		_bottom->hide();
		_feedback->setUserText();
		return;
	case kEmpty: {
		_noData->show();
		_pages.show();
		_grid->hide();
		hide(_feedback);
		hide(_bottom);
		const auto page = middleView(_pages.currentIndex());
		const auto type = page ? page->type() : 0;
		// The page in front tells which list turned out empty, so that listRefresh can load that
		// same list later.
		_viewType = (type == kMine) ? (page->currentTab() + 1) : type;
	} return;
	case kManage:
		_top->hide();
		_pages.hide();
		_grid->hide();
		_noData->hide();
		_feedback->hide();
		_bottom->hide();
		_manage->show();
		// The manage page covers the whole side outside the layout, so it has to lie above its
		// siblings.
		_manage->raise();
		return;
	}

	_top->show();
	_pages.show();
	_grid->show();
	_noData->hide();
	hide(_feedback);
	if (reload) {
		if (kind == kCloud || kind == kPrint || kind == kIndustry) {
			startProgress();
		}
		_grid->initData(kind, QString(), GridView::NoFilter());
	}
	_selectedCount = 0;
	// Kept here as well as in the bar, which may not be built yet; buildHidden hands it over then.
	// A negative kind counts as 0.
	_listKind = std::max(kind, 0);
	if (_bottom) {
		_bottom->setNumber(0, _grid->cardCount());
		_bottom->setListKind(_listKind);
	}
}

// The grid gets what is left under the strip. A side 800 high with a top of 60 and a title bar of
// 40, without bar or navigation, leaves 800 - 60 - 40 - 27 = 673. A part counted here has to be
// counted in neededHeight too.
void HomePage::RightView::setGridViewHeight() {
	auto height = this->height()
		- _top->height()
		// The style's values are scaled already.
		- st::homePage.listTitleBarHeight
		- 27;
	if (_bottom && !_bottom->isHidden()) {
		height -= _bottom->height();
	}
	if (leftIndex == 0 || leftIndex == 1) {
		height -= _navigation->height();
	}
	// In a very low window the sum goes below zero, which is no valid widget height.
	height = std::max(height, 0);
	if (height != _grid->height()) {
		_grid->setFixedHeight(height);
	}
}

// The counterpart of setGridViewHeight: it adds up the parts around the list and puts the list at
// its floor. At a scale of 100% an empty view that needs 210 counts as 210, one that needs 120 as
// 150.
int HomePage::RightView::neededHeight() const {
	// Under the strip, the list's room for a row of its cards, or the
	// empty view with its picture at its smallest where it shows.
	constexpr auto kListFloor = 150;
	const auto list = _noData->isHidden()
		? style::ConvertScale(kListFloor)
		: std::max(style::ConvertScale(kListFloor), _noData->leastHeight());
	auto result = _layout->contentsMargins().top()
		+ _layout->contentsMargins().bottom()
		+ _top->height()
		+ st::homePage.listTitleBarHeight
		+ 27
		+ list;
	if (_bottom && !_bottom->isHidden()) {
		result += _bottom->height();
	}
	if (leftIndex == 0 || leftIndex == 1) {
		result += _navigation->height();
	}
	return result;
}

void HomePage::RightView::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	// The cards' row may have changed its height with the width.
	if (home) {
		home->updatePageFloor();
	}
	// The extra width keeps the scroll bars of the grid and the stack out
	// of sight.
	_grid->setFixedWidth(_top->width() + 23);
	// Goes before the empty view's fit and fitHidden, which both read the grid's new height.
	setGridViewHeight();
	_pages.setFixedWidth(width() + 23);
	_noData->fitHeight(_grid->height());
	_navigation->setFixedWidth(width());
	fitHidden();
}

void HomePage::RightView::fitHidden() {
	if (_hiddenBuilt) {
		_feedback->setFixedHeight(_grid->height());
		_bottom->setFixedWidth(width());
		_manage->setGeometry(0, 0, width(), height());
	}
}

// A number without a case of its own is taken for a failed login and gets the toast, so one that
// should stay silent has to be listed.
void HomePage::RightView::loginEvent(int event) {
	switch (event) {
	case Data::Login::kLoginAccepted:
		toastOverHeader(
			tr::lng_homepae_login_message8(tr::now),
			Ui::Toast::Success);
		signedInRefresh(true);
		break;
	case Data::Login::kRecordRefreshed:
		signedInRefresh(false);
		break;
	case Data::Login::kLoginStarted:
		sessionReset();
		break;
	case Data::Login::kSessionEnded:
	case Data::Login::kLoggedOut: {
		// Both ways out share the steps below; only a logout also turns the empty view to its
		// signed-out state, and the toast's text differs.
		const auto loggedOut = (event == Data::Login::kLoggedOut);
		// Strips not built yet read the signed-out state when they are.
		if (_hiddenBuilt) {
			_middle[kMinePage]->setCloudTemplateNum(-1);
		}
		signedOutHeader();
		if (loggedOut) {
			_noData->setLoginState(false);
		}
		if (_hiddenBuilt) {
			_middle[kMinePage]->setNoticeViewState(false);
			_middle[kPrintPage]->setNoticeViewState(false);
		}
		showManageEntry(false);
		toastOverHeader(
			(loggedOut
				? tr::lng_homepae_login_message14(tr::now)
				: tr::lng_homepae_login_message13(tr::now)),
			Ui::Toast::Success);
	} break;
	case 11:
		signedOutHeader();
		toastOverHeader(
			tr::lng_savetemplate_login_message8(tr::now),
			Ui::Toast::Failure);
		break;
	case Data::Login::kRecordUpdated:
		listRefresh();
		break;
	// The login dialog closed, or refused a login it tells of itself.
	case Data::Login::kLoginDialogClosed:
	case 40203:
	case 40205:
		break;
	default:
		toastOverHeader(
			tr::lng_homepae_login_fail(tr::now),
			Ui::Toast::Failure);
		break;
	}
}

void HomePage::RightView::signedInRefresh(bool login) {
	_top->setUserState();
	_noData->setLoginState(true);
	// Strips not built yet read the signed-in state when they are.
	if (_hiddenBuilt) {
		_middle[kMinePage]->setCloudTemplateNum(0);
		_middle[kMinePage]->setNoticeViewState(true);
		_middle[kPrintPage]->setNoticeViewState(true);
	}
	// A refreshed record leaves the open cloud templates alone. The host may have set no handler,
	// hence the test.
	if (login && home && home->host().closeCloudTemplates) {
		home->host().closeCloudTemplates();
	}
	showManageEntry(Data::Login::getInstance()->userInfo().isManager);
}

// Empties the grid, the token, the user and the cached lists when a login starts, so that nothing
// of the previous user's lists is left for the next one.
void HomePage::RightView::sessionReset() {
	_grid->clearItems();
	const auto session = Data::Login::getInstance();
	session->setToken(QString());
	auto empty = Data::Login::UserInfo();
	empty.userId = -1;
	session->setUserInfo(empty);
	if (const auto task = Data::Login::installedListTask()) {
		task->clearCacheData();
	}
	session->clearTemplateLists();
	showManageEntry(false);
}

void HomePage::RightView::signedOutHeader() {
	_top->showLoginEntry();
	_grid->reloadData();
}

// Loads the list again after the record changed, but leaves cards that are on screen alone: it
// goes on only with the empty view shown or no cards in the grid.
void HomePage::RightView::listRefresh() {
	if (_viewType == kFeedback) {
		return;
	}
	if (_noData->isHidden() && _grid->cardCount() > 0) {
		return;
	}
	const auto session = Data::Login::getInstance();
	if (_viewType == kPrint) {
		startProgress();
		session->initPrintTemplates(QString());
	} else if (_viewType == kCloud) {
		startProgress();
		session->initCloudTemplates(QString());
	}
	// Only an empty server list has to wait for the reply to the request just sent; in the other
	// cases the view is set again at once.
	if (_grid->cardCount() > 0
		|| (_viewType != kCloud && _viewType != kPrint)) {
		setViewType(_viewType, true);
		return;
	}
	// _viewType is read when the timer fires, so a user who has moved on gets the list then in
	// front. With this as context the call is dropped if the view is gone.
	QTimer::singleShot(int(crl::wait(kServerListDelay)), this, [=] {
		setViewType(_viewType, true);
		stopProgress();
	});
}

void HomePage::RightView::saveEvent(
		int kind,
		int status,
		int row,
		int templateId) {
	// Ends the progress first, so that no status below can leave it running.
	stopProgress();
	if (kind == Data::Login::kCopyKind) {
		if (status == Data::Login::kCloudQuotaFull) {
			toastOverMain(
				tr::lng_homepae_login_message30(tr::now),
				Ui::Toast::Normal);
		} else if (status == Data::Login::kSaveDone) {
			toastOverMain(
				tr::lng_savetemplate_login_message12(tr::now),
				Ui::Toast::Success);
		} else {
			toastOverMain(
				tr::lng_savetemplate_login_message13(tr::now),
				Ui::Toast::Failure);
		}
		_grid->reloadData();
	} else if (kind == Data::Login::kSaveKind) {
		if (status == Data::Login::kCloudQuotaFull) {
			toastOverMain(
				tr::lng_homepae_login_message30(tr::now),
				Ui::Toast::Normal);
		} else if (status == Data::Login::kSaveReported) {
			toastOverMain(
				tr::lng_import_data_upload_file_success(tr::now),
				Ui::Toast::Success);
		} else if (status == Data::Login::kSaveDone) {
			toastOverMain(tr::lng_saved_success(tr::now), Ui::Toast::Success);
			// The session gave the saving document its id already; the
			// tab in front now may be another one, so no tab is touched.
			Data::Login::getInstance()->updateRecentCloudRow(row, templateId);
		} else {
			toastOverMain(tr::lng_saved_fail(tr::now), Ui::Toast::Failure);
		}
	}
}

// Counts by steps: the first tick goes from 0 to 1, shows the bar and puts a box on each card, and
// the last untick takes both away.
void HomePage::RightView::checkedChanged(bool checked) {
	// A lone untick (the count already 0) must not read "-1 items".
	_selectedCount = std::max(_selectedCount + (checked ? 1 : -1), 0);
	buildHidden();
	_bottom->setNumber(_selectedCount, _grid->cardCount());
	if (_selectedCount > 0) {
		_bottom->show();
		if (_selectedCount == 1) {
			for (const auto item : _grid->items()) {
				item->setIsViewCheckbox(true);
			}
		}
	} else {
		_bottom->hide();
		// This also unticks each card, with its box's signals blocked, so the loop does not lead
		// back into this method.
		for (const auto item : _grid->items()) {
			item->setIsViewCheckbox(false);
		}
	}
	// The bar was just shown or hidden, which changes the grid's room.
	setGridViewHeight();
}

// The count is set from the grid's answer instead of by steps. It may be lower than the card
// count, as a card open in a tab refuses the tick in setSelected.
void HomePage::RightView::selectAll(bool on) {
	const auto checked = _grid->selectAll(on);
	_selectedCount = on ? checked : 0;
	bottomView()->setNumber(_selectedCount, _grid->cardCount());
}

void HomePage::RightView::deleteSelected(bool withTemplate) {
	_grid->deleteCheckedItems(withTemplate);
	_selectedCount = 0;
	bottomView()->setNumber(0, _grid->cardCount());
	// A card deleted in a batch starts the progress and leaves ending it to the caller, which
	// happens here after all of them.
	stopProgress();
}

void HomePage::RightView::showManageEntry(bool shown) {
	if (home) {
		home->leftView().setManageEntryShown(shown);
		home->leftView().setScrollAreaHeight();
	}
}

void HomePage::RightView::toastOverHeader(const QString &text, int type) {
	Ui::Toast::showToast(_top, text, Ui::Toast::IconType(type));
}

// Without a page, or with a page that has no parent, the toast stands over the top-level window.
void HomePage::RightView::toastOverMain(const QString &text, int type) {
	const auto main = home ? home->parentWidget() : nullptr;
	Ui::Toast::showToast(
		main ? main : window(),
		text,
		Ui::Toast::IconType(type));
}

void HomePage::RightView::startProgress() {
	if (home) {
		home->startProgress();
	}
}

void HomePage::RightView::stopProgress() {
	if (home) {
		home->stopProgress();
	}
}

} // namespace Graphics
