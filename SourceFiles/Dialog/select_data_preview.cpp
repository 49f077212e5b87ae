#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "core/dots_per_millimetre.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/label_picture.h"
#include "Graphics/widgets/view.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/checkbox.h"
#include "styles/style_Dialog.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollArea>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Dialog {
namespace {

// The preview holds at most this many data rows.
constexpr auto kMaxPreviewRows = 1000;

// The label of a scene: its background picture, else the label, else
// the scene rectangle; empty when none has an area.
[[nodiscard]] QRectF LabelRectOf(Graphics::Scene *scene) {
	if (!scene) {
		return QRectF();
	}
	for (const auto &rect : {
			scene->sceneBackgroundRect(),
			scene->getLabelRect(),
			scene->sceneRect() }) {
		if (rect.width() > 0. && rect.height() > 0.) {
			return rect;
		}
	}
	return QRectF();
}

// The preview is a picture of the label the dialog shows, drawn from its
// document; the preview scene gives the stock's picture and the picture
// of what the renderer does not draw yet. It takes no input, so the
// events go on to the dialog.
class LabelPreviewWidget final : public QWidget {
public:
	explicit LabelPreviewWidget(QWidget *parent) : QWidget(parent) {
		setAttribute(Qt::WA_TranslucentBackground);
		setAttribute(Qt::WA_NoSystemBackground);
		setAttribute(Qt::WA_TransparentForMouseEvents);
	}

	void showLabel(
			const std::shared_ptr<Graphics::Scene> &scene,
			Graphics::LabelDocument document) {
		_scene = scene;
		_document = std::move(document);
		redraw();
	}
	void clear() {
		_scene = nullptr;
		_document = std::nullopt;
		_pictures = nullptr;
		redraw();
	}
	[[nodiscard]] const QImage &picture() const {
		return _picture;
	}

protected:
	void paintEvent(QPaintEvent *) override {
		if (_picture.isNull()) {
			return;
		}
		auto p = QPainter(this);
		p.setRenderHint(QPainter::SmoothPixmapTransform);
		const auto shown = QSizeF(_picture.size())
			/ _picture.devicePixelRatio();
		const auto fitted = shown.scaled(QSizeF(size()), Qt::KeepAspectRatio);
		p.drawImage(
			QRectF(
				QPointF(
					(width() - fitted.width()) / 2.,
					(height() - fitted.height()) / 2.),
				fitted),
			_picture);
	}
	void resizeEvent(QResizeEvent *e) override {
		QWidget::resizeEvent(e);
		redraw();
	}

private:
	void redraw() {
		const auto ratio = std::max(devicePixelRatioF(), 1.);
		_picture = (_scene && _document)
			? Graphics::LabelPicture(
				*_scene,
				*_document,
				(QSizeF(size()) * ratio).toSize(),
				Graphics::StockUnder::WholeLabel,
				&_pictures)
			: QImage();
		_picture.setDevicePixelRatio(ratio);
		update();
	}

	std::shared_ptr<Graphics::Scene> _scene;
	std::optional<Graphics::LabelDocument> _document;
	// The label's pictures, read once for the refreshes of the preview.
	std::shared_ptr<const Graphics::LabelPictures> _pictures;
	QImage _picture;

};

// The rounded white panel of the dialog body with its tinted left area.
class PreviewPanelContainer final : public QWidget {
public:
	explicit PreviewPanelContainer(QWidget *parent) : QWidget(parent) {
		setAttribute(Qt::WA_OpaquePaintEvent, false);
	}

	void setLeftAreaWidth(int width) {
		const auto value = clamped(width);
		if (_leftAreaWidth != value) {
			_leftAreaWidth = value;
			update();
		}
	}
	[[nodiscard]] int leftAreaWidth() const {
		return _leftAreaWidth;
	}

protected:
	void paintEvent(QPaintEvent *e) override {
		QWidget::paintEvent(e);
		auto p = QPainter(this);
		p.setRenderHint(QPainter::Antialiasing);
		const auto radius = double(st::selectData.panelRadius);
		auto path = QPainterPath();
		path.addRoundedRect(QRectF(rect()), radius, radius, Qt::AbsoluteSize);
		p.fillPath(path, Qt::white);
		p.save();
		p.setClipPath(path);
		if (_leftAreaWidth > 0) {
			p.fillRect(
				QRect(0, 0, _leftAreaWidth, height()),
				QColor(0xF7, 0xF7, 0xF7));
		}
		p.restore();
		auto pen = QPen(QColor(0xEB, 0xEB, 0xEB));
		pen.setStyle(Qt::SolidLine);
		pen.setCapStyle(Qt::SquareCap);
		pen.setJoinStyle(Qt::BevelJoin);
		pen.setWidth(SelectData::PreviewBorderWidth(style::Scale()));
		p.setPen(pen);
		p.drawPath(path);
	}
	void resizeEvent(QResizeEvent *e) override {
		QWidget::resizeEvent(e);
		_leftAreaWidth = clamped(_leftAreaWidth);
	}

private:
	[[nodiscard]] int clamped(int width) const {
		return (width < 0) ? 0 : std::min(width, this->width());
	}

	int _leftAreaWidth = 0;

};

} // namespace

int SelectData::PreviewBorderWidth(int scale) {
	return std::max(1, int(std::lround(scale / 100. - 0.01)));
}

bool SelectData::hasPreviewExcelSelection(const Selected &selection) {
	return selection
		&& !selection->selectedRows.empty()
		&& !selection->selectedColumns.empty();
}

void SelectData::createPreviewWidgets() {
	const auto panel = new PreviewPanelContainer(this);
	_previewPanel = panel;
	_previewHost = new QWidget(_previewPanel);
	_previewHost->setAttribute(Qt::WA_TranslucentBackground);
	_previewHost->setStyleSheet(
		QStringLiteral("background:transparent;border:none;"));
	_previewWidget = new LabelPreviewWidget(_previewHost);
}

void SelectData::setPreviewLeftAreaWidth(int width) {
	if (const auto panel = dynamic_cast<PreviewPanelContainer*>(
			_previewPanel)) {
		panel->setLeftAreaWidth(width);
	}
}

int SelectData::previewLeftAreaWidth() const {
	const auto panel = dynamic_cast<PreviewPanelContainer*>(_previewPanel);
	return panel ? panel->leftAreaWidth() : 0;
}

QImage SelectData::previewPicture() const {
	const auto widget = dynamic_cast<LabelPreviewWidget*>(_previewWidget);
	return widget ? widget->picture() : QImage();
}

void SelectData::updatePreviewWidgetGeometry() {
	if (!_previewHost || !_previewWidget) {
		return;
	}
	const auto host = _previewHost->rect();
	const auto rect = LabelRectOf(_previewScene.get());
	const auto scale = (rect.isEmpty() || host.isEmpty())
		? 0.
		: std::min(host.width() / rect.width(), host.height() / rect.height());
	if (!(scale > 0.) || !std::isfinite(scale)) {
		_previewWidget->setGeometry(host);
		return;
	}
	const auto size = QSize(
		std::max(int(std::lround(rect.width() * scale)), 1),
		std::max(int(std::lround(rect.height() * scale)), 1));
	_previewWidget->setGeometry(
		(host.width() - size.width()) / 2,
		(host.height() - size.height()) / 2,
		size.width(),
		size.height());
}

void SelectData::resetPreviewSceneCache() {
	if (_previewScene) {
		_previewScene->cancelExcelTextItemLoad();
	}
	_previewScene = nullptr;
	_previewDocument = std::nullopt;
	_previewPictures = nullptr;
	_sourceScene = nullptr;
	_lastPreviewSelection = nullptr;
	_lastPreviewPath = QString();
}

void SelectData::refreshStep(int generation) {
	if (generation != _previewGeneration) {
		return;
	}
	++_previewRefreshes;
	const auto widget = dynamic_cast<LabelPreviewWidget*>(_previewWidget);
	const auto source = canvasScene();
	const auto view = source ? source->view() : nullptr;
	if (!source || !view || !widget) {
		// No editor to copy the label from: an empty preview.
		resetPreviewSceneCache();
		if (widget) {
			widget->clear();
		}
		updatePreviewWidgetGeometry();
		updateImportContentTips();
		finishPreviewItemLoad(generation);
		return;
	}
	if (!_previewScene || _sourceScene.data() != source) {
		// Recognised by a guarded pointer: a new scene at a freed
		// scene's address is another scene.
		resetPreviewSceneCache();
		widget->clear();
		const auto label = source->label();
		const auto stock = std::make_shared<Graphics::Template>(
			label.labelName,
			label,
			source->labelTemplate()->direction());
		_previewScene = std::make_shared<Graphics::Scene>(
			stock,
			view->contentsJson(nullptr, QString(), false, 0),
			1.f,
			1,
			source->background(),
			true,
			false,
			nullptr,
			false,
			true);
		_sourceScene = source;
	}
	const auto scene = _previewScene;
	scene->showBackgroundInPreview(true);
	scene->setCurrentLabel(source->label());
	scene->setAdaptiveLength(source->isAdaptiveLength());

	auto selection = _selection
		? _selection->copy()
		: std::make_shared<Data::DataExcelSelected>();
	selection->firstRowAsHeader = _headerSwitch
		? _headerSwitch->isSwitchedOn()
		: true;
	const auto sheets = _document ? _document->sheetCount : 0;
	auto sheet = 0;
	if (_sheetBox) {
		const auto index = _sheetBox->currentIndex();
		sheet = (index >= 0 && index < sheets) ? index : 0;
	} else if (_selection) {
		sheet = _selection->selectedSheet;
	}
	selection->selectedSheet = sheet;
	selection->selectedRows.clear();
	selection->selectedColumnSet.clear();
	selection->selectedColumns.clear();
	selection->visibleColumns.clear();
	selection->sessionNewColumns.clear();
	selection->sheetColTypes.clear();
	const auto inside = (sheet >= 0 && sheet < sheets);
	const auto rows = inside ? _document->sheetData(sheet).rowCount : 0;
	const auto columns = inside ? _document->sheetData(sheet).columnCount : 0;
	for (auto row = 1; row <= std::min(rows - 1, kMaxPreviewRows); ++row) {
		selection->selectedRows.insert(row);
	}
	const auto visibleList = _visibleColumnsBySheet.value(sheet);
	const auto visible = std::set<int>(visibleList.begin(), visibleList.end());
	for (auto column = 0; column < columns; ++column) {
		auto kinds = Kinds();
		if (visible.count(column)) {
			selection->visibleColumns.insert(column);
			if (columnIsChecked(column) && column < _columnTypes.size()) {
				kinds = _columnTypes[column];
			}
		}
		selection->sheetColTypes.push_back(kinds);
	}
	for (const auto column : checkedColumnOrder()) {
		selection->setColSelected(column);
	}
	selection->setSessionNewColumns(sessionNewCheckedColumns(sheet));
	selection->sessionReaddedItems = sessionReaddedItems(sheet);
	selection->itemSelectedOrder = _itemOrder;
	_pendingPreviewSelection = selection;
	_previewRow = std::max(source->excelRowIndex(), 0);

	const auto sourceHasItems = !source->excelItems().isEmpty();
	const auto needsSource = !_lastPreviewSelection
		|| sourceHasItems
		|| (_document && _document->path != _lastPreviewPath);
	if (sheets > 0 && hasPreviewExcelSelection(selection)) {
		if (needsSource && sourceHasItems) {
			scene->setExcelPreviewSourceData(
				source->excelDocument(),
				source->excelSelected() ? source->excelSelected() : _selection,
				true,
				_importMode == 3);
		} else if (needsSource) {
			if (!scene->excelItems().isEmpty()) {
				scene->hideExcelPreviewItems();
			} else {
				scene->clearExcelPreviewItems();
				scene->setExcelPreviewSourceData(nullptr, nullptr, false, false);
			}
		} else {
			scene->setExcelPreviewSourceData(
				_document,
				_lastPreviewSelection,
				false,
				false);
		}
		loadPreviewSceneItems(generation);
		return;
	}
	if (scene->excelItems().isEmpty()) {
		scene->clearExcelPreviewItems();
		scene->setExcelSelected(selection);
	} else {
		scene->hideExcelPreviewItems();
	}
	widget->showLabel(scene, scene->shownDocument());
	updatePreviewWidgetGeometry();
	completePreviewItemLoad(generation);
}

void SelectData::loadPreviewSceneItems(int generation) {
	const auto widget = dynamic_cast<LabelPreviewWidget*>(_previewWidget);
	if (generation != _previewGeneration || !_previewScene || !widget) {
		return;
	}
	widget->showLabel(_previewScene, _previewScene->shownDocument());
	updatePreviewWidgetGeometry();
	const auto weak = QPointer<SelectData>(this);
	_previewScene->initExcelTextAsync(
		_document,
		_pendingPreviewSelection,
		[=] {
			if (weak) {
				weak->completePreviewItemLoad(generation);
			}
		},
		_previewRow,
		(_importMode < 2)
			? Graphics::Scene::ExcelTextAsyncLayoutMode::PreviewNew
			: Graphics::Scene::ExcelTextAsyncLayoutMode::PreviewEdit);
}

void SelectData::completePreviewItemLoad(int generation) {
	const auto widget = dynamic_cast<LabelPreviewWidget*>(_previewWidget);
	if (generation != _previewGeneration || !_previewScene) {
		return;
	}
	const auto scene = _previewScene;
	if (_importMode == 3
		&& !_lastPreviewSelection
		&& hasPreviewExcelSelection(_pendingPreviewSelection)) {
		scene->setExcelPreviewSourceData(
			_document,
			_pendingPreviewSelection,
			true,
			true);
	}
	scene->previewExcelText(_previewRow);
	if (_importMode == 0) {
		scene->removeHiddenExcelPreviewItems(false);
	}
	if (scene->isNeededAdaptiveContinousLabel()) {
		// As long as its shown elements make it, measured as a page is.
		const auto turned = (scene->labelTemplate()->direction()
			== Graphics::Direction::Turned);
		auto label = scene->label();
		label.width = float(Graphics::LabelRenderer::adaptiveLength(
			scene->shownDocument(),
			0,
			Core::kDotsPerInch,
			std::nullopt,
			turned));
		scene->setCurrentLabel(label);
		const auto stock = scene->labelTemplate();
		stock->tellResized(stock->size());
	}
	takePreviewDocument();
	if (widget) {
		widget->showLabel(scene, *_previewDocument);
	}
	updatePreviewWidgetGeometry();
	updateImportContentTips();
	finishPreviewItemLoad(generation);
}

void SelectData::takePreviewDocument() {
	if (!_previewScene) {
		_previewDocument = std::nullopt;
		_previewPictures = nullptr;
		return;
	}
	_previewDocument = _previewScene->shownDocument();
	// Measured element by element for the tip and the Confirm: its
	// fonts are looked up once.
	_previewDocument->resolveForDrawing();
	_previewPictures = Graphics::LabelPictures::Read(
		*_previewDocument,
		_previewPictures.get());
}

void SelectData::finishPreviewItemLoad(int generation) {
	if (generation != _previewGeneration) {
		return;
	}
	++_previewFinishes;
	_previewFinishedGeneration = generation;
	if (hasPreviewExcelSelection(_pendingPreviewSelection)) {
		_lastPreviewSelection = _pendingPreviewSelection->copy();
		_lastPreviewPath = _document ? _document->path : QString();
	} else {
		_lastPreviewSelection = nullptr;
		_lastPreviewPath = QString();
	}
	_pendingPreviewSelection = nullptr;
	_previewRow = 0;
	if (std::exchange(_previewLoading, false)) {
		stopLoading(false);
	}
}

} // namespace Dialog
