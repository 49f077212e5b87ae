/*
 * Builds the grid of label tiles and fills it gradually on the main thread's timer. addItems puts
 * empty tiles into the grid at once and starts a single-shot timer; each tick fills one waiting
 * tile and rearms the timer, and the tick that reaches the end tells the library that loading is
 * over. A press on a tile is tracked and passed on as the chosen label, and an announced preview
 * makes the tile at that grid position load its picture again.
 */
#include "Dialog/label_library_list.h"

#include "Dialog/label_list_item.h"
#include "Dialog/label_list_task.h"
#include "Net/event_tracking.h"
#include "crl/crl_wait.h"
#include "rpl/with_next.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGridLayout>

#include <algorithm>
#include <tuple>

namespace Dialog {
namespace {

constexpr auto kSpacing = 12;

} // namespace

LabelLibrary::LabelsListView::LabelsListView()
: QWidget(nullptr) {
	setStyleSheet("QWidget{background: transparent;  border: none}");
	_layout = new QGridLayout(this);
	_layout->setHorizontalSpacing(kSpacing);
	_layout->setVerticalSpacing(kSpacing);
	_layout->setContentsMargins(0, 0, 0, 0);
	_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

	LabelLibrary::PreviewsWritten(
	) | rpl::with_next([=](int index) {
		downloaded(index);
	}, _lifetime);

	_initTimer = new QTimer(this);
	_initTimer->setSingleShot(true);
	connect(_initTimer, &QTimer::timeout, this, [=] { initStep(); });
}

LabelLibrary::LabelsListView::~LabelsListView() {
	// No announcement or press reaches a list half destroyed.
	_lifetime.destroy();
	_layout = nullptr;
}

void LabelLibrary::LabelsListView::downloaded(int index) {
	if (!_layout || _lifetime.empty() || index < 0) {
		return;
	}
	if (const auto tile = tileAt(index)) {
		tile->loadBg(false);
	}
}

LabelListItem *LabelLibrary::LabelsListView::tileAt(int position) const {
	if (!_layout || position < 0 || position >= _layout->count()) {
		return nullptr;
	}
	const auto item = _layout->itemAt(position);
	return item ? dynamic_cast<LabelListItem*>(item->widget()) : nullptr;
}

int LabelLibrary::LabelsListView::count() const {
	return _layout ? _layout->count() : 0;
}

int LabelLibrary::LabelsListView::rows() const {
	// Rounds up, so a started row counts: 30 tiles give (30 + 3) / 4 = 8 rows, and none give 0.
	return (count() + kColumns - 1) / kColumns;
}

bool LabelLibrary::LabelsListView::filling() const {
	return _initTimer->isActive();
}

void LabelLibrary::LabelsListView::addItems(
		const std::vector<Core::Label> &labels) {
	const auto before = _layout->count();
	for (const auto &label : labels) {
		const auto n = _count;
		const auto tile = new LabelListItem(n, nullptr);
		tile->_label = label;
		_count = n + 1;
		// The tile is made without a parent; adding it to the installed layout makes this view its
		// parent. Tile 5 lands in row 1, column 1.
		_layout->addWidget(tile, n / kColumns, n % kColumns);
		tile->clicks() | rpl::with_next([=](Core::Label chosen) {
			Network::EventTracking::instance().addEvent(
				Network::EventTrackingKey::EVENT_CREATE_LABEL,
				QString::fromUtf8("选择标签创建"),
				QString(),
				QString());
			labelChosen.fire(std::move(chosen));
		}, _lifetime);
	}
	// Tiles of an earlier call still waiting are filled first.
	_nextToInit = std::min(_nextToInit, before);
	updateLayout();
	// Appending while an earlier page is still filling restarts the pause without losing the
	// place. With nothing waiting, as after an empty page, the timer stays off and loadingFinished
	// is not called from here.
	if (_nextToInit < _layout->count()) {
		_initTimer->start(crl::wait(kFillIntervalMs));
	}
}

void LabelLibrary::LabelsListView::initStep() {
	const auto total = _layout->count();
	while (_nextToInit < total) {
		const auto tile = tileAt(_nextToInit++);
		// Positions without a tile and tiles already filled are passed over within the same tick;
		// the first one filled ends it.
		if (tile && !tile->initialised()) {
			// A tile keeps its fixed size when filled: laying the whole
			// grid out again each tick would cost more the longer it is.
			tile->initLabel();
			tile->update();
			break;
		}
	}
	if (_nextToInit < total) {
		_initTimer->start(crl::wait(kFillIntervalMs));
	} else if (_library) {
		_library->loadingFinished();
	}
}

void LabelLibrary::LabelsListView::clearItems() {
	// Stopped first, so no tick is left pending for tiles that are about to go.
	_initTimer->stop();
	while (const auto item = _layout->takeAt(0)) {
		// Deleted in place: taking each tile out of its parent first walks
		// the window's focus chain every time.
		delete item->widget();
		// A layout item does not own its widget, so both have to be deleted.
		delete item;
	}
	_count = 0;
	_nextToInit = 0;
	updateLayout();
}

void LabelLibrary::LabelsListView::updateLayout() {
	_layout->invalidate();
	updateGeometry();
	update();
}

} // namespace Dialog
