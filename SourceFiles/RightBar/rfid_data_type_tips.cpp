/*
 * Builds the help popup for the RFID data types: a tinted banner, a table of sample inputs and
 * results, and a note below. The table creates its labels and arrows once and places them by hand
 * from the style's column widths, over a background and grid lines it paints itself. The popup
 * arranges its blocks with Qt layouts, then corrects its own height on resize to fit the wrapped
 * banner text. Texts are read once, at construction.
 */
#include "RightBar/rfid_data_type_tips.h"

#include "lang/lang_keys.h"
#include "styles/style_RightBar.h"
#include "ui/widgets/label.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>

#include <algorithm>

namespace RightBar {
namespace {

// The QWidget selector matches the banner's children too, and name() gives the colour as #rrggbb,
// without alpha.
[[nodiscard]] QString BannerSheet(const style::color &bg, int radius) {
	return QString("QWidget {   background: %1;   border-radius: %2;}")
		.arg(bg->color.name())
		.arg(radius);
}

} // namespace

DataTypeContent::DataTypeContent(QWidget *parent)
: RpWidget(parent) {
	const auto &st = st::rfidDataTypeTipsStyle;
	// Indexes run row by row, as cell() reads them: index 5 is row 1, column 2, the ASCII result.
	const auto make = [&](int index, const QString &text, const style::Label &style) {
		_cells[index] = object_ptr<Ui::Label>(this, text, style);
	};
	make(0, tr::lng_rfid_property_data_type(tr::now), st.dataTypeHead);
	make(1, tr::lng_rfid_data_type_tips_input_title(tr::now), st.inputHead);
	make(2, tr::lng_rfid_data_type_tips_scan_title(tr::now), st.resultHead);
	make(3, tr::lng_rfid_property_data_type1(tr::now), st.asciiLabel);
	make(4, tr::lng_rfid_example_content1(tr::now), st.sampleInput);
	make(5, tr::lng_rfid_example_content2(tr::now), st.sampleResult);
	make(6, tr::lng_rfid_property_data_type2(tr::now), st.hexLabel);
	make(7, tr::lng_rfid_example_content1(tr::now), st.sampleInput);
	// HEX shows the same text as input and result, whereas the ASCII row shows two different ones.
	make(8, tr::lng_rfid_example_content1(tr::now), st.sampleResult);
	for (auto i = 0; i != 3; ++i) {
		_cells[i]->wrapFlags = Qt::TextWordWrap;
	}
	for (const auto &cell : _cells) {
		// The labels need their final sizes before placeCells() centres them.
		cell->resizeWidget();
	}
	for (auto &arrow : _arrows) {
		arrow = object_ptr<QLabel>(this);
		arrow->setFixedSize(st.arrowIconSize);
		// Scaling fits the image to the fixed size, whatever its own pixel size.
		arrow->setScaledContents(true);
		arrow->setPixmap(QPixmap::fromImage(st.arrowIcon.ensureImage()));
	}
	_column1 = st.dataTypeHead.maxSize.width();
	_column2 = st.inputHead.maxSize.width();
	_column3 = st.resultHead.maxSize.width();
	setFixedSize(st.tableSize);
	// Must follow setFixedSize(), which sets height(). Dividing by 3. keeps the fraction: a height
	// of 100 gives rows of 33.33, not 33.
	_rowHeight = height() / 3.;
	// Placed here as well, because a hidden widget gets its resize event only once it is shown.
	placeCells();
}

DataTypeContent::~DataTypeContent() = default;

// Row and column must both be 0 to 2; the index is not checked.
Ui::Label *DataTypeContent::cell(int row, int column) const {
	return _cells[row * 3 + column].data();
}

QLabel *DataTypeContent::arrow(int index) const {
	return _arrows[index].data();
}

void DataTypeContent::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	placeCells();
}

void DataTypeContent::placeCells() {
	const double starts[] = { 0., _column1, _column1 + _column2 };
	const double widths[] = { _column1, _column2, _column3 };
	for (auto row = 0; row != 3; ++row) {
		for (auto column = 0; column != 3; ++column) {
			const auto label = cell(row, column);
			// Centres the label in its cell. With columns of 60 and 100, a label 40 wide in column
			// 1 starts at 60 + (100 - 40) / 2 = 90.
			label->move(
				int(starts[column] + (widths[column] - label->width()) / 2),
				int(row * _rowHeight + (_rowHeight - label->height()) / 2));
		}
	}
	for (auto i = 0; i != 2; ++i) {
		const auto arrow = _arrows[i].data();
		// Each arrow straddles the border of columns 1 and 2, and i + 1 skips the header row. With
		// the same widths, an arrow 16 wide starts at 160 - 8 = 152.
		arrow->move(
			int(_column1 + _column2 - arrow->width() / 2.),
			int((i + 1) * _rowHeight + (_rowHeight - arrow->height()) / 2));
	}
}

void DataTypeContent::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	const auto &st = st::rfidDataTypeTipsStyle;
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	p.setBrush(st.tableBg->color);
	p.drawRoundedRect(rect(), st.tableRadius, st.tableRadius);
	p.setPen(st.tableLineFg->color);
	for (auto row = 1; row != 4; ++row) {
		const auto y = row * _rowHeight;
		p.drawLine(QPointF(0, y), QPointF(width(), y));
	}
	// Only the first column gets a dividing line; the arrows mark the other border.
	p.drawLine(QPointF(_column1, 0), QPointF(_column1, height()));
}

// Members are built in declaration order, so _banner must stay declared before the icon and text
// that take it as parent.
RfidDataTypeTips::RfidDataTypeTips(QWidget *parent)
: RpWidget(parent)
, _banner(this)
, _bannerIcon(_banner.data())
, _bannerText(
	_banner.data(),
	tr::lng_rfid_data_type_tips(tr::now),
	st::rfidDataTypeTipsStyle.headerLabel)
, _table(this)
, _note(
	this,
	tr::lng_rfid_data_type_tips_last_tips(tr::now),
	st::rfidDataTypeTipsStyle.sampleLabel) {
	const auto &st = st::rfidDataTypeTipsStyle;
	_banner->setStyleSheet(BannerSheet(st.headerBg, st.headerRadius));
	_banner->setFixedSize(st.headerSize);
	_bannerIcon->setFixedSize(st.headerIconSize);
	_bannerIcon->setScaledContents(true);
	_bannerIcon->setPixmap(QPixmap::fromImage(st.headerIcon.ensureImage()));
	_bannerText->wrapFlags = Qt::TextWordWrap;
	_bannerText->resizeWidget();
	_note->resizeWidget();
	resize(st.size);

	const auto banner = new QHBoxLayout(_banner.data());
	banner->setContentsMargins(st.headerMargins);
	banner->setSpacing(st.headerSpacing);
	const auto column = new QVBoxLayout();
	column->setContentsMargins(0, 0, 0, 0);
	column->setSpacing(0);
	const auto line = _bannerText->fontMetrics().height();
	// Centres the icon on the first text line: a line of 20 and an icon of 16 leave 2 above. An
	// icon taller than the line gets no spacing.
	column->addSpacing(std::max((line - st.headerIconSize.height()) / 2, 0));
	column->addWidget(_bannerIcon.data());
	column->addStretch();
	banner->addLayout(column);
	banner->addWidget(_bannerText.data(), 1, Qt::AlignTop);

	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(st.margins);
	layout->setSpacing(st.spacing);
	layout->addWidget(_banner.data(), 0, Qt::AlignHCenter);
	layout->addWidget(_table.data(), 0, Qt::AlignHCenter);
	layout->addWidget(_note.data(), 0, Qt::AlignRight);
}

RfidDataTypeTips::~RfidDataTypeTips() = default;

void RfidDataTypeTips::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	const auto &st = st::rfidDataTypeTipsStyle;
	// This padding belongs to the RFID page's style, so changing it there resizes the popup too.
	const auto inset = st::rfidPageStyle.noticePadding;
	const auto banner = std::max(
		_bannerIcon->height(),
		_bannerText->height()) + 2 * inset;
	// Setting a height causes another resize event; the comparisons here and below end the cycle
	// once the heights fit.
	if (_banner->height() != banner) {
		_banner->setFixedHeight(banner);
	}
	// Swaps the styled banner height for the real one: a size of 300 with a header of 40 and a
	// banner of 56 gives 316.
	const auto total = st.size.height() + banner - st.headerSize.height();
	if (height() != total) {
		setFixedHeight(total);
	}
}

} // namespace RightBar
