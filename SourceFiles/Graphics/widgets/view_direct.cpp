// The canvas view's direction indicator, Excel row navigator and the
// length of continuous labels.
#include "Graphics/widgets/view.h"

#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/excel_preview.h"
#include "Graphics/widgets/ruler_bar.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/zoom_view.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kBackgroundDelay = 10;
constexpr auto kDirectViewDelay = 20;
// Plain pixels from the view's right and bottom edges.
constexpr auto kZoomGap = 16;
constexpr auto kZoomRight = 40;
constexpr auto kBottom = 32;

} // namespace

void View::setUpDirectView() {
	_directView = object_ptr<DirectView>(this);
	_excelPreview = object_ptr<ExcelPreview>(this, st::excelPreview);
	_directView->setVisible(_directViewShown);
	_directView->setValue(_scene->labelTemplate()->pageDirection(), false);
	_directView->directionChanges(
	) | rpl::with_next([=](Direction direction) {
		setPageDirectValue(direction);
	}, lifetime());
	initExcelPreview();
}

DirectView *View::directView() const {
	return _directView.data();
}

ExcelPreview *View::excelPreview() const {
	return _excelPreview.data();
}

void View::refreshExcelPreview() {
	if (!_excelPreview || !_sceneAlive) {
		return;
	}
	const auto rows = _scene->selectExcelRowCount();
	if (rows >= 1) {
		_excelPreview->setRowCount(rows);
		const auto row = _scene->excelRowIndex();
		if (row > 0 && row < rows) {
			_excelPreview->showRow(row);
		}
	}
	_excelPreview->update();
	_excelPreview->setVisible(rows >= 1);
}

void View::placeBottomChrome() {
	const auto w = width();
	const auto h = height();
	if (_zoomView) {
		_zoomView->move(
			w - _zoomView->width() - kZoomRight,
			h - _zoomView->height() - kBottom);
	}
	if (_directView) {
		const auto zoom = _zoomView ? _zoomView->width() : 0;
		const auto x = w - zoom - _directView->width() - kZoomRight - kZoomGap;
		const auto ruler = (_rulersShown && _verticalRuler)
			? _verticalRuler->width()
			: 0;
		// A view too narrow for both side by side (a large scale on a
		// small screen) has the button above the zoom bar, not cut at
		// its left edge.
		if (x >= ruler + kZoomGap || !_zoomView) {
			_directView->move(x, h - _directView->height() - kBottom);
		} else {
			_directView->move(
				std::max(w - _directView->width() - kZoomRight, ruler),
				_zoomView->y() - kZoomGap - _directView->height());
		}
	}
	if (_excelPreview) {
		_excelPreview->move(
			(w - _excelPreview->width()) / 2,
			h - _excelPreview->height() - kBottom);
	}
}

void View::setPageDirectValue(Direction direction) {
	if (!_sceneAlive) {
		return;
	}
	const auto labelTemplate = _scene->labelTemplate();
	// Every call swaps the sides, so only a real turn may.
	if (labelTemplate->pageDirection() == direction) {
		return;
	}
	const auto rect = _scene->sceneRect();
	_scene->setSceneRect(QRectF(rect.topLeft(), rect.size().transposed()));
	labelTemplate->setPageDirection(direction);
	// The document keeps the page direction: a turn is a change to save.
	setSaved(false);
	updateRuler();
	QTimer::singleShot(kBackgroundDelay, this, [=] {
		if (_sceneAlive) {
			_scene->updateBackground();
		}
	});
}

void View::setDirectViewValue(Direction direction) {
	if (_directView->value() == direction) {
		return;
	}
	QTimer::singleShot(kDirectViewDelay, this, [=] {
		_directView->setValue(direction, true);
	});
}

void View::initExcelPreview() {
	_excelPreview->currentRowChanges(
	) | rpl::with_next([=](int row) {
		if (!_sceneAlive) {
			return;
		}
		_scene->previewExcelText(row);
		updateContinuousLabelWidth(false);
		updateRulerProjection();
		updateViewItemBaseInfo();
		_scene->updateSelectionBound();
	}, lifetime());
	_excelPreview->hide();
	_scene->excelItemsChanges(
	) | rpl::with_next([=](bool bound) {
		_excelPreview->setVisible(bound);
	}, lifetime());
	_scene->excelRowCountChanges(
	) | rpl::with_next([=](int count) {
		if (count != 0) {
			_excelPreview->setRowCount(count);
			_excelPreview->show();
		} else {
			_excelPreview->hide();
		}
	}, lifetime());
	_scene->excelColumnCountChanges(
	) | rpl::with_next([=](int count) {
		_excelPreview->setVisible(count != 0);
	}, lifetime());
	_scene->excelRowIndexChanges(
	) | rpl::with_next([=](int row) {
		_excelPreview->showRow(row);
	}, lifetime());
}

void View::applyContinuousLabelWidth() {
	if (!_sceneAlive || !_scene->isAdaptiveLength()) {
		return;
	}
	const auto labelTemplate = _scene->labelTemplate();
	const auto length = (labelTemplate->pageDirection() == Direction::Turned)
		? _scene->getAdaptiveLabelHeight(1.f, false)
		: _scene->getAdaptiveLabelWidth(1.f, false);
	// The template's record, not the scene's copy: a rename made on the
	// template alone must survive the new length.
	auto label = labelTemplate->label();
	if (double(label.width) != length) {
		label.width = float(length);
		_scene->setCurrentLabel(label);
		labelTemplate->tellResized(
			QSizeF(length, double(labelTemplate->label().height)));
	}
	if (isCurrentEditingView()) {
		_continuousWidthChanges.fire(int(length));
	}
}

} // namespace Graphics
