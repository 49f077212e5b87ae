#include "ToolBar/tool_bar.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Net/event_tracking.h"
#include "ToolBar/align_view.h"
#include "ToolBar/device_state.h"
#include "ToolBar/tool_bar_button.h"
#include "Workspace/editor_host.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "styles/palette.h"
#include "styles/style_ToolBar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace ToolBar {
namespace {

// The middle frame is this much lower than the bar, not scaled.
constexpr auto kMiddleFrameShrink = 4;
// Where the popup opens against the Align button, not scaled.
const auto kAlignViewShift = QPoint(-12, 68);
const auto kLineColor = QColor(230, 235, 233);

} // namespace

ToolBar::ToolBar(QWidget *parent)
: RpWidget(parent)
, _leftBar(new LeftBar(this))
, _middleBar(new MiddleBar(this))
, _rightBar(new RightBar(this))
, _scroll(new QScrollArea(_middleBar))
, _middleBarItems(new MiddleBarItems(_scroll)) {
	_scroll->setWidget(_middleBarItems);
	_scroll->setLayoutDirection(Qt::LeftToRight);
	_scroll->setFocusPolicy(Qt::NoFocus);
	for (const auto bar : {
			_scroll->horizontalScrollBar(),
			_scroll->verticalScrollBar() }) {
		bar->setSingleStep(style::ConvertScale(bar->singleStep()));
	}
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
	_scroll->verticalScrollBar()->setDisabled(true);
	_scroll->viewport()->setAutoFillBackground(false);
	_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

	setFixedHeight(st::toolBarHeight);
	_leftBar->setFixedHeight(st::toolBarHeight);
	_middleBarItems->setFixedHeight(st::toolBarHeight);
	_middleBar->setFixedHeight(st::toolBarHeight - kMiddleFrameShrink);
	// What the area's size hint gives it: the group's height.
	_scroll->setFixedHeight(st::toolBarHeight);
	_rightBar->setFixedSize(st::RightBarWidth, st::toolBarHeight);

	_leftBar->clicked(
	) | rpl::with_next([=](Index index) {
		_clicked.fire_copy(index);
	}, lifetime());
	_middleBarItems->clicked(
	) | rpl::with_next([=](Index index) {
		middleClicked(index);
	}, lifetime());
	// A button shown or hidden, or Unlock in Lock's place, changes the
	// room the groups need.
	_middleBarItems->widthValue(
	) | rpl::with_next([=] {
		layoutBars();
	}, lifetime());
	layoutBars();
}

ToolBar::~ToolBar() = default;

Ui::IconButton *ToolBar::printButton() const {
	return _rightBar->printButton();
}

AlignView *ToolBar::latestAlignView() const {
	return _alignView.data();
}

DeviceState *ToolBar::deviceState() const {
	return _rightBar->deviceState();
}

Workspace::EditorHost *ToolBar::editorHost() const {
	// The editor window that holds the bar, not the running program's:
	// a window of its own has its own tabs.
	for (auto widget = parentWidget(); widget; widget = widget->parentWidget()) {
		if (const auto host = dynamic_cast<Workspace::EditorHost*>(widget)) {
			return host;
		}
	}
	return nullptr;
}

Graphics::Scene *ToolBar::currentScene() const {
	const auto host = editorHost();
	const auto tabs = host ? host->tabWidget() : nullptr;
	const auto view = tabs ? tabs->currentView() : nullptr;
	return view ? view->labelScene() : nullptr;
}

void ToolBar::middleClicked(Index index) {
	// An element being edited in place ends its editing first.
	if (const auto scene = currentScene()) {
		for (const auto item : scene->selectedItemList(false)) {
			item->clearFocus();
		}
	}
	if (index != Align) {
		_clicked.fire_copy(index);
		return;
	}
	const auto weak = QPointer<ToolBar>(this);
	alignView();
	if (weak) {
		Network::EventTracking::instance().addEvent(
			"edit_element_operate",
			"对齐",
			QString(),
			QString());
	}
}

void ToolBar::alignView() {
	const auto host = editorHost();
	if (_middleBarItems->containsLock()) {
		Ui::Toast::showToast(
			host ? host->hostWidget() : this,
			tr::lng_existence_element_locked(tr::now),
			Ui::Toast::Warning);
		return;
	}
	const auto count = _middleBarItems->selectedCount();
	if (count < 1) {
		// A popup for no element would close itself before it could
		// delete itself, and stay as an empty frame.
		return;
	}
	const auto window = this->window();
	const auto align = _middleBarItems->button(Align);
	const auto position = align
		? _middleBarItems->mapTo(window, align->pos())
		: QPoint();
	const auto view = new AlignView(count, window);
	_alignView = view;
	// The popup lives in the window, beside the bar whose choices it
	// reports: it goes with the bar, its application filter with it.
	connect(this, &QObject::destroyed, view, [=] {
		delete view;
	});
	if (align) {
		// Hovering may open a popup over one still open: the arrow closes
		// with the last of them.
		const auto open = _alignViewsOpen;
		++*open;
		align->setPopupOpen(true);
		connect(view, &QObject::destroyed, align, [=] {
			if (!--*open) {
				align->setPopupOpen(false);
			}
		});
	}
	view->move(position + kAlignViewShift);
	view->raise();
	view->show();
	view->alignChosen(
	) | rpl::with_next([=](std::tuple<Index, int> choice) {
		_alignClicked.fire_copy(choice);
	}, view->lifetime());
}

void ToolBar::applyConfig(const Config &config) {
	_config = config;
	const auto &left = _leftBar->buttons();
	if (left.size() >= 3) {
		SetButtonShown(left[Save], config.showSave);
		_leftBar->relayoutButtons();
	}
	_middleBarItems->setConfig(config);
	const auto items = _middleBarItems;
	SetButtonShown(items->button(Align), config.showAlign);
	SetButtonShown(items->button(Rotate), config.showRotate);
	SetButtonShown(items->button(Mirror), config.showMirror);
	if (!config.showLock) {
		SetButtonShown(items->button(Lock), false);
		SetButtonShown(items->button(UnLock), false);
	}
	_middleBarItems->relayoutVisibleButtons();
	layoutBars();
}

void ToolBar::onSelectedItemsChanged(
		const QList<QGraphicsItem*> &items,
		bool hasRfid) {
	_rfidSelected = hasRfid;
	const auto middle = _middleBarItems;
	if (hasRfid) {
		middle->initStatus();
		return;
	}
	middle->setSelection(items);
	if (middle->selectedCount() == 0) {
		middle->initStatus();
		return;
	}
	middle->button(Rotate)->setDisabled(false);
	middle->button(Align)->setDisabled(false);
	const auto scene = currentScene();
	const auto templ = scene ? scene->labelTemplate() : nullptr;
	// Without a current view the stock counts as not continuous.
	const auto continuous = templ && (templ->label().labelType == 1);
	middle->button(Mirror)->setDisabled(continuous);
	if (middle->containsLock()) {
		middle->button(Lock)->setDisabled(false);
		middle->button(UnLock)->setDisabled(false);
		middle->setVisibled(UnLock, true);
		middle->setVisibled(Lock, false);
	} else {
		middle->button(Lock)->setDisabled(false);
		middle->button(UnLock)->setDisabled(true);
		middle->setVisibled(UnLock, false);
		middle->setVisibled(Lock, true);
	}
}

QList<QGraphicsItem*> ToolBar::selectedItems() const {
	return _middleBarItems->selection();
}

void ToolBar::updateUndoOrRedo(int state) {
	_middleBarItems->button(Revocation)->setDisabled(!(state & 1));
	_middleBarItems->button(Restore)->setDisabled(!(state & 2));
}

void ToolBar::layoutBars() {
	if (!_leftBar || _fitting) {
		return;
	}
	// The loosest fit that leaves every button whole; a hidden bar, whose
	// size comes when it shows, keeps the natural one.
	_fitting = true;
	for (const auto fit : { Fit::Natural, Fit::Tight, Fit::IconsOnly }) {
		_leftBar->setFit(fit);
		_middleBarItems->setFit(fit);
		const auto needed = _leftBar->width()
			+ _middleBarItems->width()
			+ st::RightBarWidth;
		if (!isVisible() || needed <= width()) {
			break;
		}
	}
	_fitting = false;
	const auto middle = std::max(
		width() - _leftBar->width() - st::RightBarWidth,
		0);
	_middleBar->setFixedWidth(middle);
	_scroll->setFixedWidth(middle);
	_rightBar->handleButton()->hide();
	_leftBar->move(0, 0);
	_middleBar->move(_leftBar->width(), -1);
	_rightBar->move(width() - st::RightBarWidth, 0);
}

void ToolBar::resizeEvent(QResizeEvent */*e*/) {
	layoutBars();
}

void ToolBar::showEvent(QShowEvent *e) {
	// A size given while hidden reaches the bar before it is visible.
	layoutBars();
	RpWidget::showEvent(e);
}

void ToolBar::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.fillRect(rect(), st::color105->brush);
	p.setPen(QPen(kLineColor, 1));
	// Lines on their pixel rows and columns, not between two.
	p.drawLine(QLineF(0, height() - 0.5, width() - 1, height() - 0.5));
	const auto x = (_leftBar ? _leftBar->width() : 0) - 3;
	const auto top = int(0.3 * st::toolBarHeight);
	const auto bottom = int(0.7 * st::toolBarHeight);
	p.drawLine(QLineF(x + 0.5, top, x + 0.5, bottom));
}

} // namespace ToolBar
