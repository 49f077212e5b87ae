/*
 * Paints the preview panel and lays out the option column beside it. refreshPreviewView() turns
 * the range fields and arrow position into currentPage and marks the picture dirty; the next
 * paintEvent() has rePaintImage() render that page and keeps the result in renderedImage for later
 * paints. The arrows and the counter are placed while painting, because their positions follow
 * from the picture's rectangle. refreshPageView() places the option rows from top to bottom, after
 * the printer checks have decided which of them show.
 */
#include "Dialog/print_preview.h"

#include "Dialog/copy_line_edit.h"
#include "Dialog/offset_spin_widget.h"
#include "Dialog/print_page.h"
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/painter.h"
#include "core/dots_per_millimetre.h"
#include "styles/style_Dialog.h"

#include <QtGui/QPainterPath>
#include <QtGui/QTransform>

// The left panel of the print dialog (the label's pages as they will
// print) and the layout of the option column.
namespace Dialog {
namespace {

// Scene dots per millimetre of the preview render.
constexpr auto kPreviewDotsPerMm = 8;
// Unscaled panel measures, passed through s() where they are used. The sides leave the picture 360
// - 2 * 40 = 280 of width, and it may be 180 high.
constexpr auto kPanelWidth = 360;
constexpr auto kPanelRadius = 10;
constexpr auto kImageSide = 40;
constexpr auto kImageTop = 167;
constexpr auto kImageMaxHeight = 180;
constexpr auto kColumnSkip = 24;

[[nodiscard]] int s(int value) {
	return style::ConvertScale(value);
}

// Tells at compile time whether a widget type has getMargins(), so that MoveTo() also compiles for
// types without it.
template <typename Widget, typename = void>
struct HasMargins : std::false_type {
};
template <typename Widget>
struct HasMargins<
	Widget,
	std::void_t<decltype(std::declval<const Widget&>().getMargins())>>
: std::true_type {
};

// Moves a widget so that its visible part starts at (x, y).
template <typename Widget>
void MoveTo(Widget *widget, int x, int y) {
	// A widget with a left margin of 5 asked to x = 100 is moved to 95, which puts its visible
	// edge at 100. Types without getMargins() keep zero margins.
	auto margins = QMargins();
	if constexpr (HasMargins<Widget>::value) {
		margins = widget->getMargins();
	}
	widget->move(x - margins.left(), y - margins.top());
}

// The lower edge of the whole widget, margins included, whereas MoveTo() positions the visible
// part.
[[nodiscard]] int Bottom(QWidget *widget) {
	return widget->y() + widget->height();
}

} // namespace

bool PrintPreview::rangeShown() const {
	// A label bound to a single data row and without a serial number has nothing to choose from,
	// so its range row and counter stay hidden.
	return multiRowData || hasSerialNo;
}

bool PrintPreview::rangeIncomplete() const {
	return rangeShown()
		&& (rangeFromEdit->text().isEmpty() || rangeToEdit->text().isEmpty());
}

void PrintPreview::setCounterText(const QString &text) {
	// The label is resized and repainted only for a text that differs, as this runs on every
	// refresh and page step.
	if (pageCounterLabel->text() != text) {
		pageCounterLabel->setText(text);
		pageCounterLabel->resizeWidget();
		pageCounterLabel->update();
	}
}

void PrintPreview::refreshPreviewView() {
	// A field is empty while the user retypes it, and toInt() would read it as 0. The page and
	// counter stay as they were and paintEvent() leaves the picture out until both fields hold a
	// number.
	if (rangeIncomplete()) {
		previousPageButton->hide();
		nextPageButton->hide();
		return;
	}
	if (rangeShown() && customRangeRadio->isChecked()) {
		const auto from = rangeFromEdit->text().toInt();
		const auto to = rangeToEdit->text().toInt();
		// A range of 3 to 7 has 5 pages, and index 2 in it shows page 3 + 2 - 1 = 4. A range whose
		// end lies before its start counts as one page.
		rangePageCount = std::max(0, to - from) + 1;
		// The range may have shrunk below the index, so the index is pulled back before
		// currentPage is derived from it.
		if (rangePageIndex > rangePageCount) {
			rangePageIndex = rangePageCount;
		}
		currentPage = from + rangePageIndex - 1;
		setCounterText(QString("%1/%2").arg(rangePageIndex).arg(rangePageCount));
		previousPageButton->setVisible(rangePageIndex >= 2);
		nextPageButton->setVisible(rangePageIndex < rangePageCount);
	} else {
		// Holds the page within 1 and the page count, even for a count of 0, and sets the range
		// index and count to the same position.
		const auto n = std::max(pageCount, 1);
		const auto c = std::max(std::min(currentPage, n), 1);
		currentPage = c;
		rangePageCount = n;
		rangePageIndex = c;
		previousPageButton->setVisible(c >= 2);
		nextPageButton->setVisible(c < pageCount);
		setCounterText(QString("%1/%2").arg(c).arg(pageCount));
	}
	pageCounterLabel->setVisible(rangeShown());
	// Set even when currentPage is unchanged, so that a call always brings a fresh render.
	previewDirty = true;
	update();
}

void PrintPreview::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
	auto p = Painter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);

	// refreshPageView() leaves an empty rectangle when there is no range row, and then no frame is
	// drawn.
	if (rangeFrame.width() >= 1 && rangeFrame.height() != 0) {
		auto pen = QPen(QColor(0xEA, 0xEB, 0xEF));
		pen.setWidth(1);
		pen.setStyle(Qt::SolidLine);
		pen.setCapStyle(Qt::SquareCap);
		pen.setJoinStyle(Qt::BevelJoin);
		p.setPen(pen);
		p.setBrush(Qt::NoBrush);
		p.drawRoundedRect(rangeFrame, 4, 4);
	}

	const auto &st = st::printPreview;
	const auto panel = s(kPanelWidth);
	const auto radius = s(kPanelRadius);
	const auto h = height();
	// Only the two left corners are rounded. The right edge is straight, since the option column
	// continues there.
	auto path = QPainterPath();
	path.moveTo(panel, 0);
	path.lineTo(radius, 0);
	path.arcTo(0, 0, 2 * radius, 2 * radius, 90, 90);
	path.lineTo(0, h - radius);
	path.arcTo(0, h - 2 * radius, 2 * radius, 2 * radius, 180, 90);
	path.lineTo(panel, h);
	path.closeSubpath();
	p.fillPath(path, st.previewBg->brush);

	p.setFont(st.title.font->font);
	p.setPen(st.titleFg->pen);
	p.drawElideText(
		QRect(s(24), s(24), panel, s(32)),
		tr::lng_print_preview(tr::now),
		Qt::AlignLeft | Qt::AlignVCenter);

	const auto dpr = std::max(style::DevicePixelRatio(), 1);
	// Rendering a page is costly compared with drawing it, so repaints for other reasons reuse
	// renderedImage. The picture comes in device pixels, and the ratio set here lets it be drawn
	// sharp on dense screens.
	if (previewDirty || currentPage != paintedPage) {
		renderedImage = rePaintImage(currentPage, true);
		renderedImage.setDevicePixelRatio(dpr);
		paintedPage = currentPage;
		previewDirty = false;
	}
	previewImage = renderedImage;

	const auto iw = previewImage.width() / dpr;
	const auto ih = previewImage.height() / dpr;
	auto w = s(kPanelWidth - 2 * kImageSide);
	auto x = 0;
	auto y = 0;
	auto h2 = 0;
	// A stock without width or height leaves the box empty.
	if (iw > 0 && ih > 0) {
		// Fits by width first and falls back to the height limit. At scale 1 a 90x180 picture
		// would be about 560 high at width 280, so it becomes 180 high and 90 wide.
		h2 = int(ih * (float(w) / float(iw)));
		if (h2 > s(kImageMaxHeight)) {
			h2 = s(kImageMaxHeight);
			w = int(iw * (float(s(kImageMaxHeight)) / float(ih)));
		}
		// A 280x140 picture is put at x = 40 and y = 167 + (180 - 140) / 2 = 187. A 90x180 one
		// starts at y = 167 and x = (360 - 90) / 2 = 135.
		if (previewImage.width() > previewImage.height()) {
			x = s(kImageSide);
			y = s(kImageTop) + (s(kImageMaxHeight) - h2) / 2;
		} else {
			y = s(kImageTop);
			x = (panel - w) / 2;
		}
		// Only the drawing is skipped for a half-typed range; the rectangle is still computed, so
		// the counter below does not jump.
		if (!rangeIncomplete()) {
			p.drawImage(QRect(x, y, w, h2), previewImage);
		}
	} else {
		// An empty rectangle in the middle of the panel still gives the arrows and the counter a
		// place.
		w = 0;
		x = panel / 2;
		y = s(kImageTop);
	}

	// The margins are subtracted so that the visible buttons, not their outer boxes, are centred
	// on the picture's height.
	const auto margins = previousPageButton->getMargins();
	const auto bw = st.prevPageButton.width;
	const auto bh = st.prevPageButton.height;
	const auto buttonY = y + h2 / 2 - bh / 2 - margins.top();
	previousPageButton->move(
		s(kImageSide) - bw - margins.left() - 10,
		buttonY);
	nextPageButton->move(
		s(kPanelWidth - kImageSide) - bw - margins.left() + 10,
		buttonY);
	const auto cw = st.pageLabel.minSize.width();
	const auto counterMargins = pageCounterLabel->getMargins();
	pageCounterLabel->move(
		x + (w - cw) / 2 - counterMargins.left(),
		y + h2 + s(40) - counterMargins.top());
}

// With `display` the page is drawn as the printer's raster at panel size; without it, as the
// document's own preview at kPreviewDotsPerMm. Either way _shownLabel and the information labels
// move to this page. The result is a null image before the pages are taken, for a stock without
// size, or when the page cannot be made.
QImage PrintPreview::rePaintImage(int page, bool display) {
	if (!printPages) {
		return QImage();
	}
	const auto turned = printPages->turned();
	// The stock at the editor's own resolution, a turned one's length
	// measured down it.
	_shownLabel = PrintPage::LabelOfPage(
		*printDocument,
		page,
		int(Core::kDotsPerInch),
		turned);
	setLabelInfo();

	const auto &label = _shownLabel;
	// A label of 50x30 mm gives 400x240 dots, or 240x400 once turned.
	auto size = QSize(
		int(label.width * kPreviewDotsPerMm),
		int(label.height * kPreviewDotsPerMm));
	if (turned) {
		size.transpose();
	}
	if (size.width() <= 0 || size.height() <= 0) {
		return QImage();
	}
	// Gives the label's background stretched to the wanted size, or plain white where it has none.
	const auto stockPicture = [&](QSize size) {
		auto result = QImage();
		if (labelBackground && !labelBackground->isNull()) {
			result = labelBackground->scaled(
				size,
				Qt::IgnoreAspectRatio,
				Qt::FastTransformation).toImage();
		} else {
			result = QImage(size, QImage::Format_ARGB32);
			result.fill(Qt::white);
		}
		return result;
	};
	if (!display) {
		return documentPreview(page, size);
	}

	// The page as the printer gets it, with the offsets as they are set,
	// turned back to the label's reading direction.
	auto options = pageOptions();
	// pageOptions() carries the offsets taken at Print; the spin boxes replace them here so that
	// the preview follows the user before a run.
	options.horizontalOffset = offsetView->horizontalSpin->value;
	options.verticalOffset = offsetView->verticalSpin->value;
	const auto made = printPages->page(page, options);
	const auto &printed = made.label;
	// The whole raster is kept for pageRaster(), and the work below is done on a copy. It is
	// stored before the null test, so a failed page does not leave the previous one behind.
	_pageRaster = made.image;
	if (_pageRaster.isNull()) {
		return QImage();
	}
	// Cuts the label's area out of the raster, then makes its colour 0 transparent and colour 1
	// black, so that the stock shows between the printed dots.
	auto ink = _pageRaster.copy(made.canvas);
	ink.setColorTable({ qRgba(0, 0, 0, 0), qRgba(0, 0, 0, 255) });
	if (const auto angle = PageTurn(printed.direction, turned)) {
		ink = ink.transformed(
			QTransform().rotate(-angle),
			Qt::FastTransformation);
	}

	// Takes the same limits as paintEvent(), so the picture needs little or no further scaling
	// there. At scale 1 a size of 800x400 gives a box of 280x140, and 400x800 gives 90x180.
	const auto ratio = double(size.height()) / size.width();
	auto box = QSize();
	if (size.width() > size.height()) {
		box.setWidth(s(kPanelWidth - 2 * kImageSide));
		box.setHeight(int(ratio * box.width()));
	} else {
		box.setHeight(s(kImageMaxHeight));
		box.setWidth(int(box.height() / ratio));
	}
	const auto dpr = std::max(style::DevicePixelRatio(), 1);
	// Made in device pixels: a 280x140 box at ratio 2 is 560x280. The ratio itself is set by
	// paintEvent() afterwards, so the painter here works in plain pixels.
	auto result = stockPicture(box * dpr);
	auto p = QPainter(&result);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	// Stretches the ink from printer dots to the box. The 32-bit format can hold the
	// half-transparent edges that smooth scaling makes, which a two-colour image cannot.
	p.drawImage(
		result.rect(),
		ink.convertToFormat(QImage::Format_ARGB32_Premultiplied));
	p.end();
	return result;
}

QImage PrintPreview::documentPreview(int page, QSize size) const {
	// The shared document is const, so a stock fitted to the page goes into a copy. Without a
	// change of length the document is used as it is and nothing is copied.
	auto fitted = std::optional<Graphics::LabelDocument>();
	if (_shownLabel.width != printDocument->label.width) {
		fitted = *printDocument;
		fitted->label = _shownLabel;
	}
	const auto &document = fitted ? *fitted : *printDocument;
	// Pages count from 1 and the index passed here from 0: page 3 passes 2, and anything below 1
	// passes 0.
	const auto picture = Graphics::LabelRenderer::preview(
		document,
		PrintPage::RowOfPage(document, page),
		size,
		std::max(page - 1, 0),
		printPages->pictures());
	if (picture.isNull()) {
		return picture;
	}
	// The picture is `size` on the stock's picture, as the scene gave it;
	// the ink is black on white, so multiplied the white shows the stock.
	auto result = QImage(size, QImage::Format_ARGB32_Premultiplied);
	if (labelBackground && !labelBackground->isNull()) {
		result = labelBackground->scaled(
			size,
			Qt::IgnoreAspectRatio,
			Qt::FastTransformation).toImage().convertToFormat(
				QImage::Format_ARGB32_Premultiplied);
	} else {
		result.fill(Qt::white);
	}
	auto p = QPainter(&result);
	p.setCompositionMode(QPainter::CompositionMode_Multiply);
	p.drawImage(QPoint(), picture);
	p.end();
	return result;
}

void PrintPreview::setLabelInfo() {
	// Until the document is taken there is no shown page, so the dialog's own label is described.
	const auto label = printDocument ? _shownLabel : _label;
	labelNameLabel->setText(label.isCustom
		? tr::lng_new_label_custom(tr::now)
		: QString("%1").arg(label.labelName));
	// The shortest notation drops needless zeros: 50 by 30 reads 50mm*30mm.
	labelSizeLabel->setText(QString("%1mm*%2mm").arg(
		QString::number(label.width, 'g', QLocale::FloatingPointShortest),
		QString::number(label.height, 'g', QLocale::FloatingPointShortest)));
	// The labels take their new widths first, because placeLabelInfo() measures the name to choose
	// a line.
	labelNameLabel->adjustSize();
	labelSizeLabel->adjustSize();
	placeLabelInfo();
}

void PrintPreview::placeLabelInfo() {
	const auto left = s(24);
	const auto gap = s(8);
	// The title ends at 316 and the icon starts at 320, so a longer title grows to the left,
	// towards the name.
	const auto titleLeft = s(316) - directionTitleLabel->width();
	labelNameLabel->move(left, s(72));
	labelSizeLabel->move(left, s(94));
	// With a title 60 wide at scale 1, titleLeft is 256 and a name up to 224 wide fits: 24 + 224 +
	// 8 = 256. A wider one sends the direction down to the size's line.
	const auto fits = (left + labelNameLabel->width() + gap <= titleLeft);
	const auto top = fits ? s(73) : s(95);
	directionTitleLabel->move(titleLeft, top);
	directionIconLabel->move(s(320), top);
}

void PrintPreview::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	placeLabelInfo();
	refreshPageView();
}

// `last` holds the lower edge of the row placed most recently, and the next visible row starts
// `gap` below it, so hidden rows take no room. The printer checks come first because their flags
// decide which rows exist.
void PrintPreview::refreshPageView() {
	const auto &st = st::printPreview;
	checkLabelTypeAndCutModeByPrinterName();

	const auto x0 = s(kPanelWidth + kColumnSkip);
	const auto u = st.captionSkip;
	const auto v = st.formLabel.minSize.height();
	const auto gap = 3 * u + 1;
	const auto boxBelow = [&](QWidget *title) {
		return Bottom(title) + u + 1;
	};

	MoveTo(printerTitle.data(), x0, s(30));
	MoveTo(printerBox.data(), x0, s(30) + u + v);

	auto top = Bottom(printerBox.data()) + gap;
	MoveTo(copiesTitle.data(), x0, top);
	const auto darknessX = x0 + st.spinBoxSize.width() + s(12);
	MoveTo(darknessTitle.data(), darknessX, top);
	MoveTo(copiesBox.data(), x0, boxBelow(copiesTitle.data()));
	// Hangs from the copies title like the box beside it, so the two boxes stay level even if
	// their titles differ in height.
	MoveTo(darknessBox.data(), darknessX, boxBelow(copiesTitle.data()));
	auto last = Bottom(copiesBox.data());

	if (rangeShown()) {
		top = last + gap;
		MoveTo(rangeTitle.data(), x0, top);
		const auto fieldTop = boxBelow(rangeTitle.data());
		const auto fieldHeight = rangeFromEdit->height();
		const auto centred = [&](QWidget *widget) {
			return fieldTop + (fieldHeight - widget->height()) / 2;
		};
		// With data rows the radios and both fields share one line. A serial label has no radios,
		// so each field is centred in a slot of its own.
		if (multiRowData) {
			MoveTo(allPagesRadio.data(), x0, centred(allPagesRadio.data()));
			const auto customX = x0 + allPagesRadio->width() + s(4);
			MoveTo(
				customRangeRadio.data(),
				customX,
				centred(customRangeRadio.data()));
			const auto fromX = customX + customRangeRadio->width() + s(8);
			MoveTo(rangeFromEdit.data(), fromX, fieldTop);
			const auto dashX = fromX + rangeFromEdit->width();
			MoveTo(rangeDashLabel.data(), dashX, centred(rangeDashLabel.data()));
			MoveTo(
				rangeToEdit.data(),
				dashX + rangeDashLabel->width(),
				fieldTop);
			// The two-point QRect includes both corners. Fields from y = 200 with a height of 32
			// get a frame from 199 to 232, one pixel outside them.
			rangeFrame = QRect(
				QPoint(rangeFromEdit->x() - 1, fieldTop - 1),
				QPoint(
					rangeToEdit->x() + rangeToEdit->width(),
					fieldTop + fieldHeight));
		} else {
			const auto slot = s(112);
			MoveTo(
				rangeFromEdit.data(),
				x0 + (slot - rangeFromEdit->width()) / 2,
				fieldTop);
			MoveTo(rangeDashLabel.data(), x0 + slot, centred(rangeDashLabel.data()));
			const auto toSlot = x0 + slot + rangeDashLabel->width();
			MoveTo(
				rangeToEdit.data(),
				toSlot + (slot - rangeToEdit->width()) / 2,
				fieldTop);
			rangeFrame = QRect(
				QPoint(x0 - 1, fieldTop - 1),
				QPoint(x0 + s(230), fieldTop + fieldHeight));
		}
		last = fieldTop + fieldHeight;
	} else {
		rangeFrame = QRect();
	}

	labelTypeTitle->setVisible(showLabelType);
	labelTypeBox->setVisible(showLabelType);
	cutModeTitle->setVisible(showCutMode);
	cutModeBox->setVisible(showCutMode);
	// Cut mode and print mode share one place and cut mode wins. The choice of row further down
	// has to follow the same order, or a visible row would not be placed.
	printModeTitle->setVisible(showPrintMode && !showCutMode);
	printModeBox->setVisible(showPrintMode && !showCutMode);
	if (showLabelType) {
		top = last + gap;
		MoveTo(labelTypeTitle.data(), x0, top);
		MoveTo(labelTypeBox.data(), x0, boxBelow(labelTypeTitle.data()));
		last = Bottom(labelTypeBox.data());
	}
	// The parameters are `auto` so that MoveTo() sees the real widget types; as QWidget pointers
	// they would lose their margins.
	const auto placeRow = [&](auto title, auto box) {
		top = last + gap;
		MoveTo(title, x0, top);
		MoveTo(box, x0, boxBelow(title));
		last = Bottom(box);
	};
	if (showCutMode) {
		placeRow(cutModeTitle.data(), cutModeBox.data());
	} else if (showPrintMode) {
		placeRow(printModeTitle.data(), printModeBox.data());
	}

	top = last + gap;
	MoveTo(offsetTitle.data(), x0, top);
	const auto buttonX = width() - s(24) - expandOffsetButton->width();
	const auto buttonY = top
		+ (offsetTitle->height() - expandOffsetButton->height()) / 2;
	// Both buttons get the same spot, so switching between them does not shift the row.
	MoveTo(expandOffsetButton.data(), buttonX, buttonY);
	MoveTo(collapseOffsetButton.data(), buttonX, buttonY);
	offsetView->move(x0, Bottom(offsetTitle.data()) + u + 1);

	const auto printer = CurrentPrinter();
	// The box holds a single entry, the printer's name or an empty text, and is enabled only while
	// no printer is connected. The darkness row is shown together with the printer.
	if (printer.connected) {
		while (printerBox->count() > 0) {
			printerBox->removeItem(0);
		}
		printerBox->addItem(printerName);
		printerBox->setCurrentIndex(0);
		printButton->setEnabled(true);
		printerBox->setEnabled(false);
		printerBox->changeComboBoxStatus();
		darknessBox->show();
		darknessTitle->show();
	} else {
		while (printerBox->count() > 0) {
			printerBox->removeItem(0);
		}
		printerBox->addItem(QString());
		printerBox->setCurrentIndex(0);
		printButton->setEnabled(true);
		printerBox->setEnabled(true);
		printerBox->changeComboBoxStatus();
		darknessBox->hide();
		darknessTitle->hide();
	}

	MoveTo(
		printButton.data(),
		width() - s(24) - printButton->width(),
		height() - s(24) - printButton->height());
	// Placed from the print button's position, so that button has to be moved first.
	MoveTo(
		cancelButton.data(),
		printButton->x() - s(12) - cancelButton->width(),
		printButton->y());
	update();
}

} // namespace Dialog
