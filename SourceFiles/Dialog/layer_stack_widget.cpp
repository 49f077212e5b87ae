#include "Dialog/layer_stack_widget.h"

#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_widget.h"
#include "base/assertion.h"
#include "ui/ui_utility.h"
#include "styles/palette.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>

#include <algorithm>
#include <iterator>

namespace Dialog {
namespace {

constexpr auto kReplaceTopOnly = LayerOptions::Type(LayerOption::ReplaceTop);

// Deleting one layer may run code that deletes the others or the stack,
// whose children they are: only layers still alive are deleted, each
// taken out of the stack first so the stack never deletes it twice.
void DeleteLayers(std::vector<std::unique_ptr<LayerWidget>> &&layers) {
	auto guarded = std::vector<QPointer<LayerWidget>>();
	guarded.reserve(layers.size());
	for (auto &layer : layers) {
		guarded.emplace_back(layer.release());
	}
	layers.clear();
	for (const auto &layer : guarded) {
		if (const auto raw = layer.data()) {
			raw->hide();
			raw->setParent(nullptr);
			delete raw;
		}
	}
}

} // namespace

LayerStackWidget::BackgroundWidget::BackgroundWidget(QWidget *parent)
: TWidget(parent) {
}

void LayerStackWidget::BackgroundWidget::setDoneCallback(Fn<void()> callback) {
	_doneCallback = std::move(callback);
}

void LayerStackWidget::BackgroundWidget::setDoneCheckPending() {
	_doneCheckPending = true;
}

void LayerStackWidget::BackgroundWidget::checkIfDone() {
	if (!std::exchange(_doneCheckPending, false)) {
		return;
	}
	if (_doneCallback) {
		_doneCallback();
	}
}

void LayerStackWidget::BackgroundWidget::setSystemMoveHandler(
		Fn<void()> handler) {
	_systemMove = std::move(handler);
}

void LayerStackWidget::BackgroundWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), st::layerBg->brush);
}

void LayerStackWidget::BackgroundWidget::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_leftPressed = true;
	}
}

void LayerStackWidget::BackgroundWidget::mouseReleaseEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_leftPressed = false;
	}
}

void LayerStackWidget::BackgroundWidget::mouseMoveEvent(QMouseEvent *e) {
	if (!_leftPressed || !(e->buttons() & Qt::LeftButton)) {
		return;
	} else if (_systemMove) {
		_systemMove();
	} else if (const auto handle = window()->windowHandle()) {
		handle->startSystemMove();
	}
}

LayerStackWidget::LayerMaskWidget::LayerMaskWidget(QWidget *parent)
: TWidget(parent) {
}

void LayerStackWidget::LayerMaskWidget::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), st::layerBg->brush);
}

void LayerStackWidget::LayerMaskWidget::mousePressEvent(QMouseEvent *e) {
	e->accept();
}

void LayerStackWidget::LayerMaskWidget::mouseReleaseEvent(QMouseEvent *e) {
	e->accept();
}

void LayerStackWidget::LayerMaskWidget::mouseMoveEvent(QMouseEvent *e) {
	e->accept();
}

LayerStackWidget::LayerStackWidget(QWidget *parent)
: RpWidget(parent)
, _background(this)
, _mask(this) {
	if (parent) {
		setGeometry(parent->rect());
	}
	_background->setGeometry(rect());
	hide();
	_mask->hide();
	_background->setDoneCallback([=] { backgroundDone(); });
}

LayerStackWidget::~LayerStackWidget() {
	_belowVisible.clear();
	auto layers = std::move(_layers);
	_layers.clear();
	std::reverse(layers.begin(), layers.end());
	DeleteLayers(std::move(layers));
}

void LayerStackWidget::showBox(
		object_ptr<Content> content,
		LayerOptions options,
		anim::type animated) {
	if (!content) {
		return;
	}
	showLayer(
		std::make_unique<DialogLayerWidget>(this, std::move(content)),
		options,
		animated);
}

void LayerStackWidget::showLayer(
		std::unique_ptr<LayerWidget> layer,
		LayerOptions options,
		anim::type animated) {
	if (!layer) {
		return;
	}
	if (options.value() == kReplaceTopOnly) {
		if (_layers.size() >= 2) {
			auto closed = std::vector<std::unique_ptr<LayerWidget>>();
			closed.push_back(std::move(_layers.back()));
			_layers.pop_back();
			_belowVisible.pop_back();
			const auto weak = QPointer<LayerStackWidget>(this);
			DeleteLayers(std::move(closed));
			if (!weak) {
				return;
			}
		}
		pushLayer(std::move(layer), animated, true);
	} else if (options & LayerOption::Overlay) {
		pushLayer(std::move(layer), animated, false);
	} else if (!(options & LayerOption::Push)) {
		replaceLayer(std::move(layer), animated);
	} else if (options & LayerOption::AtBottom) {
		if (_layers.empty()) {
			replaceLayer(std::move(layer), animated);
			return;
		}
		const auto raw = layer.get();
		_layers.insert(_layers.begin(), std::move(layer));
		_belowVisible.insert(_belowVisible.begin(), false);
		raw->hide();
		initChildLayer(raw);
	} else {
		pushLayer(std::move(layer), animated, true);
	}
}

LayerWidget *LayerStackWidget::pushLayer(
		std::unique_ptr<LayerWidget> layer,
		anim::type /*animated*/,
		bool hideBelow) {
	const auto weak = QPointer<LayerStackWidget>(this);
	const auto below = topLayer();
	if (below && hideBelow) {
		takeFocusFrom(below);
		below->hide();
	}
	const auto raw = layer.get();
	_layers.push_back(std::move(layer));
	_belowVisible.push_back(below && !hideBelow);
	initChildLayer(raw);
	updateLayerMask();
	raw->raise();
	if (_layers.size() == 1) {
		prepareForAnimation();
		if (weak) {
			_background->setDoneCheckPending();
			_background->checkIfDone();
		}
	} else {
		raw->show();
		repaintAll();
		updateLayerMask();
		raw->showFinished();
		focusTop(raw);
	}
	return raw;
}

void LayerStackWidget::replaceLayer(
		std::unique_ptr<LayerWidget> layer,
		anim::type animated) {
	const auto weak = QPointer<LayerStackWidget>(this);
	pushLayer(std::move(layer), animated, true);
	if (!weak || _layers.size() < 2) {
		return;
	}
	const auto count = _layers.size() - 1;
	auto below = std::vector<std::unique_ptr<LayerWidget>>(
		std::make_move_iterator(_layers.begin()),
		std::make_move_iterator(_layers.begin() + count));
	_layers.erase(_layers.begin(), _layers.begin() + count);
	_belowVisible.erase(_belowVisible.begin(), _belowVisible.begin() + count);
	DeleteLayers(std::move(below));
	if (weak) {
		updateLayerMask();
	}
}

void LayerStackWidget::initChildLayer(LayerWidget *layer) {
	layer->setParent(this);
	const auto weak = QPointer<LayerWidget>(layer);
	layer->setClosedCallback([=] {
		if (weak) {
			closeLayer(weak.data());
		}
	});
	layer->setResizedCallback([=] {
		repaintAll();
	});
	Ui::SendPendingMoveResizeEvents(layer);
	layer->parentResized();
}

void LayerStackWidget::closeLayer(gsl::not_null<LayerWidget*> layer) {
	const auto weak = QPointer<LayerWidget>(layer.get());
	takeFocusFrom(layer);
	if (!weak || _layers.empty()) {
		return;
	}
	const auto i = std::find_if(_layers.begin(), _layers.end(), [&](
			const std::unique_ptr<LayerWidget> &entry) {
		return entry.get() == layer.get();
	});
	if (i == _layers.end()) {
		return;
	}
	auto closed = std::vector<std::unique_ptr<LayerWidget>>();
	if (i + 1 == _layers.end()) {
		if (_layers.size() == 1) {
			hideLayers(anim::type::normal);
			return;
		}
		closed.push_back(std::move(_layers.back()));
		_layers.pop_back();
		_belowVisible.pop_back();
		const auto top = _layers.back().get();
		Assert(top != nullptr);
		top->parentResized();
		top->show();
		updateLayerMask();
		top->raise();
		repaintAll();
		updateLayerMask();
		top->showFinished();
		focusTop(top);
	} else {
		const auto index = i - _layers.begin();
		closed.push_back(std::move(*i));
		_layers.erase(i);
		_belowVisible.erase(_belowVisible.begin() + index);
		updateLayerMask();
	}
	DeleteLayers(std::move(closed));
}

void LayerStackWidget::hideLayers(anim::type /*animated*/) {
	_mask->hide();
	const auto weak = QPointer<LayerStackWidget>(this);
	if (const auto top = topLayer()) {
		takeFocusFrom(top);
	}
	auto layers = std::move(_layers);
	_layers.clear();
	_belowVisible.clear();
	std::reverse(layers.begin(), layers.end());
	DeleteLayers(std::move(layers));
	if (!weak) {
		return;
	}
	updateLayerMask();
	prepareForAnimation();
	_background->setDoneCheckPending();
	_background->checkIfDone();
}

void LayerStackWidget::hideAll(anim::type animated) {
	hideLayers(animated);
}

rpl::producer<> LayerStackWidget::hideFinishedEvents() const {
	return _hideFinished.events();
}

std::vector<LayerWidget*> LayerStackWidget::layers() const {
	auto result = std::vector<LayerWidget*>();
	result.reserve(_layers.size());
	for (const auto &layer : _layers) {
		result.push_back(layer.get());
	}
	return result;
}

LayerWidget *LayerStackWidget::topLayer() const {
	return _layers.empty() ? nullptr : _layers.back().get();
}

void LayerStackWidget::setSystemMoveHandler(Fn<void()> handler) {
	_background->setSystemMoveHandler(std::move(handler));
}

void LayerStackWidget::prepareForAnimation() {
	if (isHidden()) {
		show();
	}
	if (const auto top = topLayer()) {
		takeFocusFrom(top);
		top->hide();
	}
}

void LayerStackWidget::backgroundDone() {
	const auto top = topLayer();
	if (!top) {
		_hideFinished.fire({});
		return;
	}
	top->show();
	repaintAll();
	updateLayerMask();
	top->showFinished();
	focusTop(top);
}

void LayerStackWidget::focusTop(LayerWidget *top) {
	const auto weak = QPointer<LayerWidget>(top);
	if (!weak || weak->isHidden() || topLayer() != weak.data()) {
		return;
	} else if (weak->takeFocus()) {
		return;
	}
	// Keys go to the layers while they are up, not to the window below.
	const auto focused = window()->focusWidget();
	if (!focused || !isAncestorOf(focused)) {
		setFocus(Qt::OtherFocusReason);
	}
}

bool LayerStackWidget::focusNextPrevChild(bool next) {
	if (const auto top = topLayer(); top && !top->isHidden()) {
		return top->moveFocus(next);
	}
	return RpWidget::focusNextPrevChild(next);
}

void LayerStackWidget::updateLayerMask() {
	const auto count = _layers.size();
	const auto shown = (count >= 2)
		&& _layers[count - 1]
		&& _layers[count - 2]
		&& _belowVisible[count - 1];
	if (!shown) {
		_mask->hide();
		return;
	}
	_mask->setGeometry(rect());
	_mask->show();
	_mask->raise();
	_layers.back()->raise();
}

void LayerStackWidget::takeFocusFrom(LayerWidget *layer) {
	const auto focused = window()->focusWidget();
	if (focused
		&& (focused == layer || layer->isAncestorOf(focused))
		&& !layer->isHidden()) {
		setFocus(Qt::OtherFocusReason);
	}
}

void LayerStackWidget::repaintAll() {
	_background->update();
	update();
}

void LayerStackWidget::keyPressEvent(QKeyEvent *e) {
	if (e->key() == Qt::Key_Escape) {
		if (topLayer()) {
			hideLayers(anim::type::normal);
		} else {
			hideAll(anim::type::normal);
		}
	}
	e->accept();
}

void LayerStackWidget::resizeEvent(QResizeEvent */*e*/) {
	const auto weak = QPointer<LayerStackWidget>(this);
	_background->setGeometry(rect());
	for (auto i = std::size_t(0); i < _layers.size(); ++i) {
		const auto layer = _layers[i].get();
		const auto top = (i + 1 == _layers.size());
		if (layer && (!layer->isHidden() || top)) {
			layer->parentResized();
			if (!weak) {
				return;
			}
		}
	}
	repaintAll();
	updateLayerMask();
}

} // namespace Dialog
