#include "Graphics/widgets/home_page.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Graphics/widgets/home/home_pages.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kProgressTick = 500;
// Timeouts an unstopped indicator survives.
constexpr auto kProgressTicksLimit = 8;
constexpr auto kTopHeight = 64;
constexpr auto kBottomHeight = 48;
constexpr auto kPadding = 24;
constexpr auto kCardIndent = 15;

const auto kTextColor = QColor(0x53, 0x56, 0x5A);
// The page colour of the style sheet, painted by the views that move.
const auto kPageColor = QColor(0xF7, 0xF7, 0xF9);
const auto kPanelColor = QColor(0xFF, 0xFF, 0xFF);

// The header puts the account saved at the last run into the session,
// whose login check then confirms it with the server.
void RestoreSavedAccount() {
	if (!Global::hasSettings()) {
		return;
	}
	const auto &settings = Global::settings();
	const auto token = settings.token.current();
	if (token.isEmpty()) {
		return;
	}
	const auto session = Data::Login::getInstance();
	auto info = session->userInfo();
	info.userId = settings.userId.current();
	info.nickname = settings.nickname.current();
	info.avatar = settings.avatar.current();
	info.avatarPath = settings.extraUserText.current();
	info.phone = settings.phone.current();
	info.email = settings.email.current();
	session->setToken(token);
	session->setUserInfo(info);
}

} // namespace

rpl::event_stream<bool> &refreshHomeDataEvent() {
	static auto result = rpl::event_stream<bool>();
	return result;
}

HomePage::LeftView::LeftView(QWidget *parent) : RpWidget(parent) {
	setFixedWidth(st::homePage.leftBarWidth);
}

void HomePage::LeftView::setDeviceState(QWidget *card) {
	delete _deviceState.data();
	_deviceState = card;
	if (!card) {
		return;
	}
	const auto indent = style::ConvertScale(kCardIndent);
	card->setParent(this);
	setFixedWidth(std::max(width(), card->width() + 2 * indent));
	card->move(indent, kTopHeight);
	card->show();
}

void HomePage::LeftView::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::homePage;
	auto p = QPainter(this);
	p.fillRect(rect(), kPanelColor);

	// The entries, under the printer card: a picture at x 13 and the
	// caption beside it.
	const auto entries = {
		std::pair{ &st.homeButton, tr::lng_tabbar_homepage(tr::now) },
		std::pair{ &st.myTemplatesButton, tr::lng_tabbar_my_template(tr::now) },
		std::pair{
			&st.printHistoryButton,
			tr::lng_tabbar_print_record(tr::now),
		},
		std::pair{ &st.industryTemplatesButton, tr::lng_msg_1_8_0_1(tr::now) },
		std::pair{ &st.feedbackButton, tr::lng_tabbar_Feedback(tr::now) },
		std::pair{ &st.videoTutorialsButton, tr::lng_msg_1_8_0_3(tr::now) },
	};
	auto top = st.leftBarMargins.top()
		+ (_deviceState ? _deviceState->geometry().bottom() : 0);
	const auto pictureLeft = style::ConvertScale(13);
	for (const auto &[button, text] : entries) {
		const auto left = (width() - button->width) / 2;
		const auto entry = QRect(left, top, button->width, button->height);
		p.setPen(Qt::NoPen);
		p.setBrush(button->bg->brush);
		p.setRenderHint(QPainter::Antialiasing);
		p.drawRoundedRect(entry, button->radius, button->radius);
		const auto &picture = button->icon;
		picture.paint(
			p,
			left + pictureLeft,
			top + (button->height - picture.height()) / 2,
			width());
		p.setFont(button->font->font);
		p.setPen(button->textFg->pen);
		const auto textLeft = pictureLeft + picture.width() + button->spacing;
		p.drawText(
			entry.adjusted(textLeft, 0, 0, 0),
			Qt::AlignLeft | Qt::AlignVCenter,
			text);
		top += button->height;
	}
}

void HomePage::RightView::GridView::reloadData() {
	++_reloads;
	update();
}

HomePage::RightView::BottomView::BottomView(QWidget *parent)
: RpWidget(parent) {
	setFixedHeight(kBottomHeight);
}

void HomePage::RightView::BottomView::setNumber(int selected, int total) {
	_text = tr::lng_homepae_info1(tr::now).arg(selected);
	_allChecked = (selected == total);
	update();
}

void HomePage::RightView::BottomView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), kPageColor);
	p.setPen(kTextColor);
	p.drawText(
		rect().marginsRemoved({ kPadding, 0, kPadding, 0 }),
		Qt::AlignLeft | Qt::AlignVCenter,
		_text);
}

HomePage::RightView::RightView(QWidget *parent)
: RpWidget(parent)
, _top(new Ui::RpWidget(this))
, _pages(new QStackedWidget(this))
, _grid(new GridView(_pages))
, _noData(new NoDataView(_pages))
, _feedback(new Feedback(this))
, _manage(new Manage(this))
, _bottom(new BottomView(this)) {
	_pages->addWidget(_grid);
	_pages->addWidget(_noData);
}

void HomePage::RightView::paintEvent(QPaintEvent */*e*/) {
	QPainter(this).fillRect(rect(), kPageColor);
}

void HomePage::RightView::resizeEvent(QResizeEvent */*e*/) {
	const auto w = width();
	const auto h = height();
	_top->setGeometry(0, 0, w, kTopHeight);
	const auto body = QRect(
		0,
		kTopHeight,
		w,
		std::max(h - kTopHeight - kBottomHeight, 0));
	_pages->setGeometry(body);
	_feedback->setGeometry(body);
	_manage->setGeometry(body);
	_bottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
}

HomePage::HomePage(QWidget *parent)
: RpWidget(parent)
, _leftView(this)
, _rightView(this) {
	RestoreSavedAccount();

	_layout = new QHBoxLayout(this);
	_progressTicks = 0;
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->setSpacing(0);
	_layout->addWidget(&_leftView);
	_layout->addWidget(&_rightView);
	_leftView.home = this;
	_rightView.home = this;
	_rightView.gridView()->home = this;
	setLayout(_layout);

	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget{background: #F7F7F9; border: 0px;}");

	_rightView.manage()->hide();
	_rightView.pages()->setCurrentIndex(0);
	_rightView.topRightView()->show();
	_rightView.pages()->show();
	_rightView.gridView()->show();
	_rightView.noDataView()->hide();
	_rightView.feedback()->hide();
	_rightView.bottomView()->setNumber(0, _rightView.gridView()->cardCount());

	refreshHomeDataEvent().events(
	) | rpl::with_next([=](bool reload) {
		if (reload) {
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
	_loadIndicator->hide();

	_progressTimer.setSingleShot(true);
	connect(&_progressTimer, &QTimer::timeout, this, [=] {
		progressTimeout();
	});
}

HomePage::~HomePage() = default;

void HomePage::showFeedback() {
	_rightView.pages()->hide();
	_rightView.manage()->hide();
	_rightView.feedback()->setUserText();
	_rightView.feedback()->show();
	_rightView.feedback()->raise();
}

void HomePage::startHomePageGuide() {
	if (_homeGuideStarts > 0
		|| !Global::hasSettings()
		|| Global::settings().usagePolicyConsent.current() != 0
		|| Global::settings().homeGuideDone.current() != 0) {
		return;
	}
	++_homeGuideStarts;
}

void HomePage::startProgress() {
	if (_loadIndicator && _loadIndicator->isHidden()) {
		_loadIndicator->show();
	}
	_progressTicks = 0;
	_progressTimer.start(kProgressTick);
}

void HomePage::stopProgress() {
	_progressTimer.stop();
	if (_loadIndicator) {
		_loadIndicator->hide();
	}
}

void HomePage::progressTimeout() {
	const auto ticks = _progressTicks++;
	if (!_loadIndicator
		|| ticks < kProgressTicksLimit
		|| _loadIndicator->isHidden()) {
		_progressTimer.start(kProgressTick);
		return;
	}
	_progressTimer.stop();
	_loadIndicator->hide();
}

} // namespace Graphics
