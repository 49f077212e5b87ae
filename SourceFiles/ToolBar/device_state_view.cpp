/*
 * Builds the header line of a printer list section: a title and, for the other devices, a button
 * that asks for a new Bluetooth search. A click drops the session's old scan results and fires a
 * request, and the list answers by calling startMovie, which disables the button and animates its
 * icon. Once the session reports the end of discovery, a delay and then the timer pass before
 * endSearch stops the movie and enables the button again.
 */
#include "ToolBar/device_state_view.h"

#include "Printer/usb_printer.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>

namespace ToolBar {
namespace {

constexpr auto kDiscoveryFinished = 2;
// From the end of discovery to the timer's start, and the timer itself.
constexpr auto kSearchEndDelayMs = 100;
constexpr auto kSearchEndTimerMs = 100;

const auto kSearchStyle = QString(
	"QPushButton{background: transparent; color: #7BB7B5; border:0px; }"
	"%1"
	"QPushButton:hover{background: transparent; color: #1FABA5; border:0px; }"
).arg(QString(45, QChar(' ')));

} // namespace

QIcon SearchIcon(bool hover) {
	return DeviceIcon(hover ? ":/ToolBar/refresh_hover" : ":/ToolBar/refresh");
}

// The title is a member and the button sits in a unique_ptr, although both have this widget as
// parent. Members die before the QWidget base, and a dying child leaves its parent, so nothing is
// deleted twice.
DeviceView::state_view::state_view(bool myDevice, bool unused)
: _title(this)
, _search(std::make_unique<CustomQPushButton>(this))
, _movie(":/Create/waiting.gif")
, _timer(new QTimer(this)) {
	Q_UNUSED(unused);
	_title.setFont(DeviceFont(14, 57));
	_title.setFixedHeight(DevicePx(20));
	_title.setText(myDevice
		? tr::lng_fireware_update_msg1(tr::now)
		: tr::lng_fireware_update_msg2(tr::now));
	_title.setStyleSheet(
		"QLabel{background: transparent; color: #1F2124; border:0px;}");

	_search->setFont(DeviceFont(12, 50));
	_search->setText(tr::lng_bottom_device_search(tr::now));
	_search->setStyleSheet(kSearchStyle);
	_search->setLayoutDirection(Qt::LeftToRight);
	_search->setIcon(SearchIcon(false));
	// The width is scaled once more on purpose: a scaled advance and a
	// scaled margin, scaled again.
	const auto advance = QFontMetrics(_search->font()).horizontalAdvance(
		_search->text());
	// At a scale of 200% an advance of 100 gives 100 + 56 = 156, which the outer call turns into
	// 312.
	_search->setFixedWidth(DevicePx(advance + DevicePx(28)));
	_search->setFixedHeight(DevicePx(18));
	_search->setCursor(Qt::PointingHandCursor);
	QObject::connect(_search.get(), &QPushButton::clicked, this, [=] {
		search();
	});

	_timer->setSingleShot(true);
	QObject::connect(&_movie, &QMovie::frameChanged, this, [=] {
		_search->setIcon(QIcon(_movie.currentPixmap()));
	});

	_layout = new QHBoxLayout(this);
	_layout->setContentsMargins(DevicePx(16), 0, DevicePx(16), 0);
	_layout->setSpacing(DevicePx(14));
	_layout->addWidget(&_title);
	_layout->addStretch();
	_layout->addWidget(_search.get(), 0, Qt::AlignHCenter);
	_search->setVisible(!myDevice);

	setFixedSize(DevicePx(385), DevicePx(48));
	hide();

	if (const auto session = Ui::Platform::UsbPrinter::getInstance()) {
		session->printerEvents(
		) | rpl::with_next([=](const std::tuple<int, QString, int> &event) {
			if (std::get<0>(event) != kDiscoveryFinished) {
				return;
			}
			QTimer::singleShot(crl::wait(kSearchEndDelayMs), this, [=] {
				// If startMovie has not run yet, the timeout has no receiver and the button stays
				// as it is.
				_timer->start(int(crl::wait(kSearchEndTimerMs)));
			});
		}, _lifetime);
	}
}

DeviceView::state_view::~state_view() {
	_movie.stop();
	_timer->stop();
	_lifetime.destroy();
	_requests.fire_done();
}

QPushButton *DeviceView::state_view::searchButton() {
	return _search.get();
}

void DeviceView::state_view::mousePressEvent(QMouseEvent *e) {
	Q_UNUSED(e);
}

void DeviceView::state_view::search() {
	if (const auto session = Ui::Platform::UsbPrinter::getInstance()) {
		// Dropped before the request goes out, because the list rebuilds its rows from the
		// session's records when it gets it.
		session->dropBluetoothScanResults();
	}
	_requests.fire({ kSearchRequest, QString() });
}

void DeviceView::state_view::startMovie() {
	_search->setEnabled(false);
	_movie.start();
	// The connection of an earlier search goes first, so endSearch runs once per timeout however
	// often a search was started.
	QObject::disconnect(_searchEnd);
	_searchEnd = QObject::connect(
		_timer,
		&QTimer::timeout,
		this,
		[=] { endSearch(); },
		Qt::DirectConnection);
}

void DeviceView::state_view::endSearch() {
	_movie.stop();
	_search->setEnabled(true);
	_search->setIcon(SearchIcon(false));
}

DeviceView::state_view::CustomQPushButton::~CustomQPushButton() = default;

void DeviceView::state_view::CustomQPushButton::enterEvent(QEvent *e) {
	Q_UNUSED(e);
	setIcon(SearchIcon(true));
}

void DeviceView::state_view::CustomQPushButton::leaveEvent(QEvent *e) {
	Q_UNUSED(e);
	setIcon(SearchIcon(false));
}

} // namespace ToolBar
