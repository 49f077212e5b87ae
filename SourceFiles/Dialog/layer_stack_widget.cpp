#include "Dialog/layer_stack_widget.h"

#include "Dialog/content.h"
#include "Dialog/layer_widget.h"

#include "rpl/with_next.h"

#include <algorithm>

namespace Dialog {

LayerStackWidget::LayerStackWidget(QWidget *parent) : RpWidget(parent) {
}

LayerStackWidget::~LayerStackWidget() = default;

void LayerStackWidget::showBox(
		object_ptr<Content> content,
		LayerOptions options,
		anim::type animated) {
	if (!content) {
		return;
	}
	auto layer = std::make_unique<LayerWidget>(this);
	const auto raw = content.data();
	layer->setContent(std::move(content));
	raw->prepare();
	showLayer(std::move(layer), options, animated);
}

void LayerStackWidget::showLayer(
		std::unique_ptr<LayerWidget> layer,
		LayerOptions options,
		anim::type /*animated*/) {
	if (!layer) {
		return;
	}
	if (options & LayerOption::CloseOther) {
		while (!_layers.empty()) {
			removeLayer(_layers.back());
		}
	} else if ((options & LayerOption::CloseTop) && !_layers.empty()) {
		removeLayer(_layers.back());
	}
	const auto raw = layer.release();
	raw->setParent(this);
	sizeValue() | rpl::with_next([=](QSize size) {
		raw->setGeometry(QRect(QPoint(), size));
	}, raw->lifetime());
	if (options & LayerOption::ShowAfterOther) {
		_layers.insert(_layers.begin(), raw);
	} else {
		_layers.push_back(raw);
	}
	updateLayersVisibility();
	show();
	raise();
}

void LayerStackWidget::closeLayer(gsl::not_null<LayerWidget*> layer) {
	removeLayer(layer);
	if (_layers.empty()) {
		hide();
	} else {
		updateLayersVisibility();
	}
}

void LayerStackWidget::hideAll(anim::type /*animated*/) {
	while (!_layers.empty()) {
		removeLayer(_layers.back());
	}
	hide();
}

LayerWidget *LayerStackWidget::topLayer() const {
	return _layers.empty() ? nullptr : _layers.back();
}

void LayerStackWidget::removeLayer(LayerWidget *layer) {
	const auto i = std::find(_layers.begin(), _layers.end(), layer);
	if (i == _layers.end()) {
		return;
	}
	_layers.erase(i);
	delete layer;
}

void LayerStackWidget::updateLayersVisibility() {
	for (const auto layer : _layers) {
		layer->setVisible(layer == _layers.back());
	}
}

} // namespace Dialog
