/*
 * Builds the dialog's label preview from the canvas label and the selection being edited. A
 * refresh collects a new selection, shows the label as it stands, loads the bound elements in
 * steps and ends by taking the finished document and its pictures for drawing. The steps carry the
 * generation of their refresh and return once a newer one has begun. The pending selection and row
 * are shared by the steps until the finish, where a selection with rows and columns becomes the
 * base of the next refresh.
 */
#include "Dialog/select_data.h"

#include "Data/data_excel_document.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/document/bound_load.h"
#include "Graphics/widgets/Scene/scene.h"
#include "core/dots_per_millimetre.h"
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
#include <QtCore/QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Dialog {
namespace {

// The preview holds at most this many data rows.
constexpr auto kMaxPreviewRows = 1000;

// The whole label of a document with its margins, across and down as its
// page runs, in millimetres; empty when it has no area.
[[nodiscard]] QRectF LabelRectOf(const Graphics::LabelDocument *document) {
	if (!document) {
		return QRectF();
	}
	const auto &label = document->label;
	// A turned page swaps the sides: a label 100 wide and 50 high gives a rectangle 50 across and
	// 100 down.
	const auto turned = (document->pageDirect != 0);
	const auto rect = QRectF(
		0.,
		0.,
		turned ? label.height : label.width,
		turned ? label.width : label.height);
	return (rect.width() > 0. && rect.height() > 0.) ? rect : QRectF();
}

// The preview is a picture of the label the dialog shows, drawn from its
// document over the canvas label's stock. It takes no input, so the
// events go on to the dialog.
class LabelPreviewWidget final : public QWidget {
public:
	explicit LabelPreviewWidget(QWidget *parent) : QWidget(parent) {
		setAttribute(Qt::WA_TranslucentBackground);
		setAttribute(Qt::WA_NoSystemBackground);
		setAttribute(Qt::WA_TransparentForMouseEvents);
	}

	void showLabel(
			std::shared_ptr<QPixmap> stock,
			Graphics::LabelDocument document,
			std::shared_ptr<const Graphics::LabelPictures> pictures) {
		_stock = std::move(stock);
		_document = std::move(document);
		// A null set leaves the pictures already held in place, so they need not be read again for
		// this label.
		if (pictures) {
			_pictures = std::move(pictures);
		}
		redraw();
	}
	void clear() {
		_stock = nullptr;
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
		// The picture is made in device pixels, so its size is divided by the ratio before it is
		// fitted: 400 by 200 at a ratio of 2 counts as 200 by 100. Where the proportions differ
		// from the widget's, the free space is split evenly on both sides.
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
		// The picture is made for one widget size, so a new size needs a new picture rather than a
		// stretched one.
		redraw();
	}

private:
	void redraw() {
		// A widget of 150 by 80 at a ratio of 2 asks for a picture of 300 by 160, which keeps it
		// sharp on dense screens.
		const auto ratio = std::max(devicePixelRatioF(), 1.);
		_picture = _document
			? Graphics::LabelPicture(
				*_document,
				_stock.get(),
				(QSizeF(size()) * ratio).toSize(),
				Graphics::StockUnder::WholeLabel,
				&_pictures)
			: QImage();
		_picture.setDevicePixelRatio(ratio);
		update();
	}

	std::shared_ptr<QPixmap> _stock;
	std::optional<Graphics::LabelDocument> _document;
	// The label's pictures, the dialog's or read once for the refreshes
	// of the preview.
	std::shared_ptr<const Graphics::LabelPictures> _pictures;
	QImage _picture;

};

// The rounded white panel of the dialog body with its tinted left area.
class PreviewPanelContainer final : public QWidget {
public:
	explicit PreviewPanelContainer(QWidget *parent) : QWidget(parent) {
		setAttribute(Qt::WA_OpaquePaintEvent, false);
	}

	// The width is held between 0 and the panel's present width, so the panel needs its size
	// before this call.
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
		// The clip keeps the square tinted area inside the rounded corners.
		p.setClipPath(path);
		if (_leftAreaWidth > 0) {
			p.fillRect(
				QRect(0, 0, _leftAreaWidth, height()),
				QColor(0xF7, 0xF7, 0xF7));
		}
		// Lifted before the border is drawn, as the clip would cut the outer half of the line at
		// the corners.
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
		// The cut is lasting: a width of 300 in a panel that shrinks to 200 becomes 200, and stays
		// 200 when the panel grows until it is set again.
		_leftAreaWidth = clamped(_leftAreaWidth);
	}

private:
	[[nodiscard]] int clamped(int width) const {
		return (width < 0) ? 0 : std::min(width, this->width());
	}

	int _leftAreaWidth = 0;

};

} // namespace

// Rounds the scale to whole pixels with halves going down, and never below 1: 100 gives 1, 150
// gives 1.49 and so 1, 200 gives 1.99 and so 2.
int SelectData::PreviewBorderWidth(int scale) {
	return std::max(1, int(std::lround(scale / 100. - 0.01)));
}

bool SelectData::hasPreviewExcelSelection(const Selected &selection) {
	return selection
		&& !selection->selectedRows.empty()
		&& !selection->selectedColumns.empty();
}

// The panel is a child of the dialog, the host of the panel and the preview of the host, so Qt
// destroys them along with the dialog.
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
	// The panel class is known only inside this file, so the member is cast back to it here. A
	// null member casts to null and the call does nothing.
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

// Fits the label into the host and centres it: a label of 100 by 50 in a host of 400 by 300 takes
// the smaller scale of 4 and 6, becomes 400 by 200 and sits 50 pixels down.
void SelectData::updatePreviewWidgetGeometry() {
	if (!_previewHost || !_previewWidget) {
		return;
	}
	const auto host = _previewHost->rect();
	const auto rect = LabelRectOf(_previewShown ? &*_previewShown : nullptr);
	const auto scale = (rect.isEmpty() || host.isEmpty())
		? 0.
		: std::min(host.width() / rect.width(), host.height() / rect.height());
	// Written as a negation so that NaN is caught too. Without a usable scale the widget fills the
	// host.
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

// The last selection is dropped with the rest, which makes the next refresh start from the canvas
// again.
void SelectData::resetPreviewCache() {
	_preview = nullptr;
	_previewShown = std::nullopt;
	_previewDocument = std::nullopt;
	_previewPictures = nullptr;
	_sourceScene = nullptr;
	_lastPreviewSelection = nullptr;
	_lastPreviewPath = QString();
}

// Shows the label before its load is complete. Only _previewShown moves on here; _previewDocument
// keeps the last finished label until takePreviewDocument replaces it.
void SelectData::showPreviewLabel() {
	const auto widget = dynamic_cast<LabelPreviewWidget*>(_previewWidget);
	if (!widget || !_preview) {
		return;
	}
	_previewShown = _preview->shown();
	seedPreviewPictures();
	widget->showLabel(
		_sourceScene ? _sourceScene->background() : nullptr,
		*_previewShown,
		_previewPictures);
	// Comes last because the geometry is worked out from _previewShown, set above.
	updatePreviewWidgetGeometry();
}

// Ends in one of three ways: an empty preview without a canvas to copy, a stepwise load when rows
// and columns are selected, or the label with its bound elements hidden or cleared.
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
		resetPreviewCache();
		if (widget) {
			widget->clear();
		}
		updatePreviewWidgetGeometry();
		updateImportContentTips();
		// Finishing is needed even for an empty preview, since it releases the loading level.
		finishPreviewItemLoad(generation);
		return;
	}
	if (!_preview || _sourceScene.data() != source) {
		// Recognised by a guarded pointer: a new scene at a freed
		// scene's address is another scene.
		resetPreviewCache();
		widget->clear();
		_preview = std::make_unique<Graphics::BoundPreview>(
			source->document(source->excelRowIndex()),
			Graphics::Direction(source->printDirection())
				== Graphics::Direction::Turned);
		_sourceScene = source;
	}
	const auto preview = _preview.get();
	preview->setLabel(source->label(), source->isAdaptiveLength());

	// The refresh fills in a copy from the widgets and leaves the selection held by the dialog as
	// it is.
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
	// The copy brings the entries of the earlier selection, which would mix with those collected
	// below.
	selection->selectedRows.clear();
	selection->selectedColumnSet.clear();
	selection->selectedColumns.clear();
	selection->visibleColumns.clear();
	selection->sessionNewColumns.clear();
	selection->sheetColTypes.clear();
	const auto inside = (sheet >= 0 && sheet < sheets);
	const auto rows = inside ? _document->sheetData(sheet).rowCount : 0;
	const auto columns = inside ? _document->sheetData(sheet).columnCount : 0;
	// Row 0 has the names, so data starts at 1. A sheet of 5 rows gives 1 to 4, one of 1501 gives
	// 1 to 1000, and one with names only gives none and so nothing to load.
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
		// An entry is added for hidden and unchecked columns as well, with no kinds, so that the
		// index in the list stays the column number.
		selection->sheetColTypes.push_back(kinds);
	}
	// Selected in the order of checking, not by column number.
	for (const auto column : checkedColumnOrder()) {
		selection->setColSelected(column);
	}
	selection->setSessionNewColumns(sessionNewCheckedColumns(sheet));
	selection->sessionReaddedItems = sessionReaddedItems(sheet);
	selection->itemSelectedOrder = _itemOrder;
	// Kept in members for the later steps, which run after this call has returned. A negative
	// canvas row becomes 0.
	_pendingPreviewSelection = selection;
	_previewRow = std::max(source->excelRowIndex(), 0);

	const auto sourceHasItems = !source->excelItems().isEmpty();
	// The canvas is the base when no selection has been shown yet, when it has bound items of its
	// own or when another file was opened. Otherwise the last finished selection serves as the
	// base.
	const auto needsSource = !_lastPreviewSelection
		|| sourceHasItems
		|| (_document && _document->path != _lastPreviewPath);
	if (sheets > 0 && hasPreviewExcelSelection(selection)) {
		if (needsSource && sourceHasItems) {
			preview->showSource(
				source->excelDocument(),
				source->excelSelected() ? source->excelSelected() : _selection);
		} else if (needsSource) {
			// The canvas has no bound items here, so those left from an earlier refresh are
			// hidden, or the binding is emptied when there are none.
			if (preview->hasBound()) {
				preview->hideBound();
			} else {
				preview->clearBound();
				preview->setBinding(nullptr, nullptr);
			}
		} else {
			preview->setBinding(_document, _lastPreviewSelection);
		}
		loadPreviewItems(generation);
		return;
	}
	// Nothing is selected to load, so the refresh completes within this call, without a plan.
	if (!preview->hasBound()) {
		preview->clearBound();
		preview->setSelected(selection);
	} else {
		preview->hideBound();
	}
	showPreviewLabel();
	completePreviewItemLoad(generation);
}

void SelectData::loadPreviewItems(int generation) {
	if (generation != _previewGeneration || !_preview) {
		return;
	}
	// Shown before the plan is ready, so the preview does not wait for the load to reflect a
	// changed label.
	showPreviewLabel();
	// These are copied into the callback because the plan may arrive after a newer refresh has
	// replaced the members.
	const auto selected = _pendingPreviewSelection;
	const auto document = _document;
	const auto continuous = _sourceScene
		&& (_sourceScene->label().labelType == 1);
	const auto row = _previewRow;
	const auto weak = QPointer<SelectData>(this);
	const auto apply = [=](Graphics::BoundPlan plan) {
		// The plan comes later, so the dialog, the generation and the preview are checked again
		// before use.
		if (!weak
			|| generation != weak->_previewGeneration
			|| !weak->_preview) {
			return;
		}
		weak->_preview->startLoad(
			plan,
			document,
			selected,
			(weak->_importMode < 2)
				? Graphics::BoundLoadMode::PreviewNew
				: Graphics::BoundLoadMode::PreviewEdit);
		weak->stepPreviewLoad(generation);
	};
	Graphics::WhenBoundPlanReady(
		Graphics::BoundPlanFuture(*document, selected, row, continuous),
		this,
		apply);
}

// Takes one step and queues the next until loadStep returns false, which completes the refresh. A
// newer generation stops the chain at its next turn.
void SelectData::stepPreviewLoad(int generation) {
	if (generation != _previewGeneration || !_preview) {
		return;
	} else if (!_preview->loadStep()) {
		completePreviewItemLoad(generation);
		return;
	}
	// A batch a turn: the dialog stays live on many columns.
	QTimer::singleShot(0, this, [=] { stepPreviewLoad(generation); });
}

// The order matters: the row and the hidden elements are settled first, then the adaptive length
// is measured from what is shown, and only then is the document taken, so that it has its final
// length.
void SelectData::completePreviewItemLoad(int generation) {
	const auto widget = dynamic_cast<LabelPreviewWidget*>(_previewWidget);
	if (generation != _previewGeneration || !_preview) {
		return;
	}
	const auto preview = _preview.get();
	// In import mode 3 the first selection shown is also handed over as the source, before the row
	// is applied.
	if (_importMode == 3
		&& !_lastPreviewSelection
		&& hasPreviewExcelSelection(_pendingPreviewSelection)) {
		preview->showSource(_document, _pendingPreviewSelection);
	}
	preview->showRow(_previewRow);
	if (_importMode == 0) {
		preview->removeHidden();
	}
	const auto source = _sourceScene.data();
	if (source && source->isNeededAdaptiveContinousLabel()) {
		// As long as its shown elements make it, measured as a page is:
		// along the page's run, whichever way the canvas shows it.
		const auto shown = preview->shown();
		auto label = shown.label;
		label.width = float(Graphics::LabelRenderer::adaptiveLength(
			shown,
			0,
			Core::kDotsPerInch,
			std::nullopt,
			shown.pageDirect != 0));
		preview->setLabel(label, shown.adaptiveLength);
	}
	// The preview was checked above, so this fills _previewDocument and the dereference below is
	// valid.
	takePreviewDocument();
	if (widget) {
		widget->showLabel(
			source ? source->background() : nullptr,
			*_previewDocument,
			_previewPictures);
	}
	updatePreviewWidgetGeometry();
	updateImportContentTips();
	finishPreviewItemLoad(generation);
}

void SelectData::takePreviewDocument() {
	if (!_preview) {
		_previewDocument = std::nullopt;
		_previewPictures = nullptr;
		return;
	}
	_previewDocument = _preview->shown();
	// Both are set together here, so the geometry and the finished document describe the same
	// label.
	_previewShown = _previewDocument;
	// Measured element by element for the tip and the Confirm: its
	// fonts are looked up once.
	_previewDocument->resolveForDrawing();
	// Seeded before the read, which then gets the canvas's set when no earlier one is held.
	seedPreviewPictures();
	_previewPictures = Graphics::LabelPictures::Read(
		*_previewDocument,
		_previewPictures.get());
}

void SelectData::seedPreviewPictures() {
	// The canvas's pictures are decoded and converted already: a large
	// photo read again held the dialog for half a second.
	if (!_previewPictures && _sourceScene) {
		_previewPictures = _sourceScene->shownPictures();
	}
}

// Closes a refresh for the current generation only; an outdated one must not clear the pending
// selection of its successor.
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
		// Without rows and columns no base is kept, so the next refresh turns to the canvas.
		_lastPreviewSelection = nullptr;
		_lastPreviewPath = QString();
	}
	_pendingPreviewSelection = nullptr;
	_previewRow = 0;
	// The flag is cleared as it is read, so the loading level is released once, whichever caller
	// handed it to the preview.
	if (std::exchange(_previewLoading, false)) {
		stopLoading(false);
	}
}

} // namespace Dialog
