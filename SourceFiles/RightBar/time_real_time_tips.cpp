#include "RightBar/time_real_time_tips.h"

#include "lang/lang_keys.h"
#include "styles/style_RightBar.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/label.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

namespace RightBar {
namespace {

constexpr auto kRefreshInterval = 100;
constexpr auto kSideMargin = 14;
constexpr auto kTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The layout centres a label at the size of its text, not at a guess.
void FixToText(Ui::Label *label) {
	label->setMinimumSize(label->st().minSize);
	label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
	label->resizeWidget();
	label->setFixedSize(label->size());
}

} // namespace

TimeRealTimeTips::TimeRealTimeTips(QWidget *parent)
: RpWidget(parent)
, _title(this, tr::lng_msg_1_9_0_36(tr::now), st::timeRealTimeTipsStyle.title)
, _description(
	this,
	tr::lng_msg_1_9_0_38(tr::now),
	st::timeRealTimeTipsStyle.note)
, _time(this, QString(), st::timeRealTimeTipsStyle.clock)
, _timer(new QTimer(this)) {
	const auto &st = st::timeRealTimeTipsStyle;
	_description->wrapFlags = Qt::TextWordWrap;
	for (const auto label : { _title.data(), _description.data() }) {
		FixToText(label);
	}
	resize(st.size);

	_timer->setInterval(kRefreshInterval);
	_timer->setTimerType(Qt::PreciseTimer);
	QObject::connect(_timer.data(), &QTimer::timeout, this, [=] {
		updateRealTime();
	});

	const auto margin = style::ConvertScale(kSideMargin);
	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(margin, 0, margin, 0);
	layout->setSpacing(0);
	layout->addSpacing(st.titleSkip);
	layout->addWidget(_title.data(), 0, Qt::AlignHCenter);
	layout->addSpacing(st.noteSkip);
	layout->addWidget(_description.data(), 0, Qt::AlignHCenter);
	layout->addSpacing(st.clockSkip);
	layout->addWidget(_time.data(), 0, Qt::AlignHCenter);
	layout->addStretch(1);
}

TimeRealTimeTips::~TimeRealTimeTips() {
	if (_timer) {
		_timer->stop();
	}
}

QString TimeRealTimeTips::timeText() const {
	return _time->text();
}

void TimeRealTimeTips::updateRealTime() {
	const auto text = QDateTime::currentDateTime().toString(kTimeFormat);
	if (text == _time->text()) {
		return;
	}
	_time->setText(text);
	FixToText(_time.data());
	_time->update();
}

void TimeRealTimeTips::syncTimer() {
	if (!_timer) {
		return;
	}
	if (_realTime && isVisible()) {
		updateRealTime();
		if (!_timer->isActive()) {
			_timer->start();
		}
	} else if (_timer->isActive()) {
		_timer->stop();
	}
}

void TimeRealTimeTips::setRealTime(bool realTime) {
	if (_realTime == realTime) {
		return;
	}
	_realTime = realTime;
	if (!realTime) {
		updateRealTime();
	}
	syncTimer();
}

void TimeRealTimeTips::showEvent(QShowEvent *e) {
	RpWidget::showEvent(e);
	updateRealTime();
	syncTimer();
}

void TimeRealTimeTips::hideEvent(QHideEvent *e) {
	if (_timer) {
		_timer->stop();
	}
	RpWidget::hideEvent(e);
}

} // namespace RightBar
