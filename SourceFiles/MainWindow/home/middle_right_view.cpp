#include "MainWindow/home/middle_right_view.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/custom_industry_template_size.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/top_right_view.h"
#include "Net/event_tracking.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "styles/style_Graphics.h"

#include <QtCore/QThread>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyleOption>

namespace Graphics {
namespace {

constexpr auto kMediumWeight = 57;
constexpr auto kNormalWeight = 50;
constexpr auto kCloudLimit = 50;
constexpr auto kTabGap = 30;
constexpr auto kTabHeight = 28;
constexpr auto kUnderline = 3;
// Between the print-history tab and its info icon, as between any icon
// and its text.
constexpr auto kHintGap = 4;
// The underline reaches this far past both ends of its tab.
constexpr auto kUnderlineOverhang = 5;
// The size picker opens this many pixels below its button.
constexpr auto kPickerGap = 4;
// General notifications of the industry page.
constexpr auto kIndustryNotice = 5;
constexpr auto kSizeReset = -1;
constexpr auto kSizesLoaded = 0;

const auto kNormalTab = QColor(0x53, 0x56, 0x5A);
const auto kCurrentTab = QColor(0x1F, 0x21, 0x24);
const auto kUnderlineColor = QColor(0x1F, 0xAB, 0xA5);
const auto kBottomLine = QColor(0xF7, 0xF7, 0xF7);
const auto kNoticeText = QColor(0xD4, 0x30, 0x30);

[[nodiscard]] int Scaled(int value) {
	return style::ConvertScale(value);
}

[[nodiscard]] QFont DefaultFont(int weight, int pixelSize) {
	auto result = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	result.setWeight(weight);
	result.setPixelSize(Scaled(pixelSize));
	return result;
}

[[nodiscard]] bool SignedIn() {
	return !Data::Login::getInstance()->token().isEmpty();
}

[[nodiscard]] QPalette TextPalette(QPalette palette, const QColor &color) {
	palette.setColor(QPalette::ButtonText, color);
	return palette;
}

} // namespace

HomePage::RightView::middleRightView::middleRightView(
	QStringList titles,
	int type,
	QWidget *parent)
: RpWidget(parent)
, _titles(std::move(titles))
, _tabFont(DefaultFont(kMediumWeight, 14))
, _type(type)
, _right(dynamic_cast<RightView*>(parent)) {
	_normalPalette = TextPalette(palette(), kNormalTab);
	_currentPalette = TextPalette(palette(), kCurrentTab);

	_printHint = new Ui::IconButton(
		this,
		st::homePage.printHistoryTipButton,
		QString());
	_printHint->setFixedSize(Scaled(16), Scaled(kTabHeight));
	_printHint->setToolTip(tr::lng_homepae_login_message31(tr::now), false);
	_printHint->hide();

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(5, 0, 0, 0);
	_layout->setSpacing(0);
	for (auto i = 0; i != int(_titles.size()); ++i) {
		const auto tab = new QPushButton(_titles[i], this);
		tab->setContentsMargins(3, Scaled(6), 0, 0);
		tab->setFixedHeight(Scaled(kTabHeight));
		tab->setCursor(Qt::PointingHandCursor);
		tab->setFont(_tabFont);
		tab->setPalette(i ? _normalPalette : _currentPalette);
		if (i) {
			_layout->addSpacing(Scaled(kTabGap));
		}
		_layout->addWidget(tab, 0, Qt::AlignTop);
		connect(tab, &QAbstractButton::clicked, this, [=] {
			tabClicked(i);
		});
		_tabs.push_back(tab);
	}
	setFixedHeight(st::homePage.listTitleBarHeight);
	setStyleSheet("QWidget{background: #FFFFFF; border: 0px;}");

	_cloudNotice = new NoticeView(NoticeView::kCloudLimit, this);
	_printNotice = new NoticeView(NoticeView::kPrintLimit, this);
	_cloudNotice->hide();
	_printNotice->hide();
	if (_type == kPrintType) {
		_layout->addSpacing(Scaled(kHintGap));
	}
	_layout->addWidget(_printHint, 0, Qt::AlignTop);
	_layout->addSpacing(Scaled(15));
	_layout->addWidget(_cloudNotice);
	_layout->addWidget(_printNotice);

	if (_type == kPrintType) {
		if (SignedIn() && NoticeView::Wanted(NoticeView::kPrintLimit)) {
			_printNotice->show();
		}
		_printHint->show();
	} else if (_type == kMineType) {
		Data::Login::getInstance()->cloudCountChanged(
		) | rpl::with_next([=](int count) {
			setCloudTemplateNum(count);
		}, lifetime());
		if (SignedIn()) {
			if (NoticeView::Wanted(NoticeView::kCloudLimit)) {
				_cloudNotice->show();
			}
			setCloudTemplateNum(0);
		}
	} else if (_type == kIndustryType) {
		setupSizeFilter();
	}

	_layout->addSpacing(Scaled(20));
	if (_sizeButton) {
		_layout->addWidget(_sizeButton);
	}
	_layout->addStretch(1);
}

HomePage::RightView::middleRightView::~middleRightView() = default;

CustomIndustryTemplateSize *
HomePage::RightView::middleRightView::sizePicker() const {
	return _sizePicker.data();
}

void HomePage::RightView::middleRightView::setupSizeFilter() {
	_sizeButton = new Ui::IconButton(
		this,
		st::homePage.sizeFilterButton,
		tr::lng_msg_1_8_0_2(tr::now),
		Qt::AlignLeft);
	_sizeButton->setFixedSize(
		st::homePage.sizeFilterButton.width,
		st::homePage.sizeFilterButton.height);
	_sizeButton->show();
	// The picker floats over the grid, so it belongs to the right side.
	_sizePicker = new CustomIndustryTemplateSize(
		_right ? static_cast<QWidget*>(_right) : this,
		_sizeButton.data());
	// Sizes the task loaded before this strip was built are not announced
	// again: take them now, or the picker opens without even "All".
	_sizePicker->initData();

	Global::generalNotificationEvents(
	) | rpl::with_next([=](const std::tuple<int, int, int, QString> &e) {
		const auto code = std::get<0>(e);
		const auto first = std::get<1>(e);
		// On the main thread at once: the grid's text search fires the
		// reset and then reads the size and the category it leaves. A
		// worker's notification waits for the main thread.
		if (QThread::currentThread() == thread()) {
			generalNotification(code, first);
		} else {
			crl::post_main(this, [=] {
				generalNotification(code, first);
			});
		}
	}, lifetime());
	_sizeButton->setClickHandler([=] {
		toggleSizePicker();
	});
	_sizePicker->chosen(
	) | rpl::with_next([=](const SizeEntry &entry) {
		sizeChosen(entry);
	}, lifetime());
}

void HomePage::RightView::middleRightView::tabClicked(int index) {
	if (index == _currentTab) {
		return;
	}
	_currentTab = index;
	markTabs();
	if (_right) {
		_right->setViewType(_type + index, true);
	}
	update();
	if (_right) {
		_right->bottomView()->hide();
	}
}

void HomePage::RightView::middleRightView::setCurrentTab(int index) {
	if (index < 0 || index >= int(_tabs.size()) || index == _currentTab) {
		return;
	}
	_currentTab = index;
	markTabs();
	update();
}

void HomePage::RightView::middleRightView::markTabs() {
	for (auto i = 0; i != int(_tabs.size()); ++i) {
		_tabs[i]->setPalette((i == _currentTab)
			? _currentPalette
			: _normalPalette);
	}
}

void HomePage::RightView::middleRightView::setCloudTemplateNum(int count) {
	_cloudCount = count;
	if (_tabs.size() < 2) {
		return;
	}
	if (count > 0) {
		if (_type != kMineType || _tabs.size() != 2) {
			return;
		}
		_tabs[1]->setText(QString("%1(%2/%3)"
		).arg(_titles[1]
		).arg(count
		).arg(kCloudLimit));
	} else {
		_tabs[1]->setText(_titles[1]);
	}
	update();
}

auto HomePage::RightView::middleRightView::pageNotice() const
-> NoticeView* {
	return (_type == kPrintType)
		? _printNotice
		: (_type == kMineType)
		? _cloudNotice
		: nullptr;
}

void HomePage::RightView::middleRightView::setNoticeViewState(bool visible) {
	const auto notice = pageNotice();
	if (!notice) {
		return;
	} else if (!visible) {
		notice->hide();
	} else if (SignedIn() && NoticeView::Wanted(notice->kind())) {
		notice->show();
	}
}

bool HomePage::RightView::middleRightView::noticeViewState() const {
	const auto notice = pageNotice();
	return notice && !notice->isHidden();
}

void HomePage::RightView::middleRightView::toggleSizePicker() {
	if (!_sizePicker || !_sizeButton) {
		return;
	}
	if (_sizePicker->isVisible()) {
		_sizePicker->hide();
		_sizeButton->setChecked(false);
		return;
	}
	const auto below = QPoint(0, _sizeButton->height() - 1);
	const auto global = _sizeButton->mapToGlobal(below);
	const auto parent = _sizePicker->parentWidget();
	const auto local = parent ? parent->mapFromGlobal(global) : global;
	_sizePicker->move(local + QPoint(0, kPickerGap));
	_sizePicker->show();
	_sizeButton->setChecked(true);
	_sizePicker->raise();
}

void HomePage::RightView::middleRightView::sizeChosen(
		const SizeEntry &entry) {
	const auto &[width, height, name] = entry;
	_sizeButton->setText(name);
	_sizeButton->update();
	_sizePicker->hide();
	_sizeButton->setChecked(false);
	_chosenWidth = width;
	_chosenHeight = height;
	if (_right) {
		_right->topView()->clearSearchStr();
		_right->gridView()->searchTemplate(QString());
	}
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_INDUSTRY_TEMPLATE_SIZE,
		name,
		QString(),
		QString());
}

void HomePage::RightView::middleRightView::setDefaultSize() {
	if (_sizeButton) {
		_sizeButton->setText(tr::lng_msg_1_8_0_2(tr::now));
		_sizeButton->update();
	}
	if (_sizePicker) {
		_sizePicker->itemPressed(
			{ QString(), QString(), tr::lng_all(tr::now) },
			false);
	}
	_chosenWidth = QString();
	_chosenHeight = QString();
}

void HomePage::RightView::middleRightView::generalNotification(
		int code,
		int first) {
	if (code != kIndustryNotice) {
		return;
	} else if (first == kSizeReset) {
		setDefaultSize();
		if (_right) {
			_right->gridView()->btnPressed(-1, false);
		}
	} else if (first == kSizesLoaded && _sizePicker) {
		_sizePicker->initData();
	}
}

void HomePage::RightView::middleRightView::paintEvent(QPaintEvent *e) {
	RpWidget::paintEvent(e);
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(QPen(kBottomLine, 1));
	p.drawLine(0, height() - 1, width() - 1, height() - 1);
	if (_currentTab < 0 || _currentTab >= int(_tabs.size())) {
		return;
	}
	const auto tab = _tabs[_currentTab]->geometry();
	auto pen = QPen(kUnderlineColor, kUnderline);
	pen.setCapStyle(Qt::SquareCap);
	pen.setJoinStyle(Qt::BevelJoin);
	p.setPen(pen);
	const auto y = height() - kUnderline;
	p.drawLine(
		tab.left() - kUnderlineOverhang,
		y,
		tab.right() + kUnderlineOverhang,
		y);
}

HomePage::RightView::middleRightView::NoticeView::NoticeView(
	int kind,
	QWidget *parent)
: RpWidget(parent)
, _font(DefaultFont(kNormalWeight, 11))
, _kind(kind) {
	_close = new Ui::IconButton(
		this,
		st::homePage.noticeCloseButton,
		QString());
	_close->setFixedSize(Scaled(16), Scaled(16));
	_close->show();

	_palette = palette();
	_palette.setColor(QPalette::WindowText, kNoticeText);
	const auto text = (kind == kCloudLimit)
		? tr::lng_homepae_login_message30(tr::now)
		: tr::lng_homepae_login_message31(tr::now);
	_label = new QLabel(text, this);
	_label->setFont(_font);
	_label->setPalette(_palette);
	_label->setStyleSheet(
		"QLabel{background: transparent; border: 0px; color: #D43030;}");
	_label->setFixedHeight(Scaled(17));
	_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_label->setWordWrap(false);
	_label->setFixedWidth(QFontMetrics(_font).horizontalAdvance(text) + 4);

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(Scaled(8), Scaled(5), Scaled(6), Scaled(5));
	_layout->setSpacing(Scaled(15));
	_layout->addWidget(_label, 0, Qt::AlignLeft | Qt::AlignVCenter);
	_layout->addWidget(_close, 0, Qt::AlignVCenter);
	_layout->addStretch(1);

	setFixedSize(
		_label->width() + _close->width() + Scaled(25),
		Scaled(26));
	setStyleSheet(
		"QWidget{background: #FDF3F3; border: none; border-radius: 4px;}");
	_close->setClickHandler([=] {
		closeForGood();
	});
}

HomePage::RightView::middleRightView::NoticeView::~NoticeView() = default;

void HomePage::RightView::middleRightView::NoticeView::paintEvent(
		QPaintEvent */*e*/) {
	// The style sheet's rounded background, which a plain widget
	// subclass does not draw by itself.
	auto p = QPainter(this);
	auto option = QStyleOption();
	option.initFrom(this);
	style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

bool HomePage::RightView::middleRightView::NoticeView::Wanted(int kind) {
	if (!Global::hasSettings()) {
		return false;
	}
	const auto &settings = Global::settings();
	return ((kind == kCloudLimit)
		? settings.noticeState1.current()
		: settings.noticeState2.current()) == 1;
}

void HomePage::RightView::middleRightView::NoticeView::closeForGood() {
	hide();
	if (!Global::hasSettings()) {
		return;
	}
	auto &settings = Global::settings();
	if (_kind == kCloudLimit) {
		settings.noticeState1 = 0;
	} else {
		settings.noticeState2 = 0;
	}
	Storage::instance().impl().writeSettings();
}

} // namespace Graphics
