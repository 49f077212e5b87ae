#include "Graphics/widgets/excel_preview.h"

#include "styles/style_Graphics.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace Graphics {
namespace {

constexpr auto kButtonInset = 16;
// Plain pixels: the text box and its corners do not follow the scale.
constexpr auto kTextMargin = 12;
constexpr auto kRadius = 2;

} // namespace

ExcelPreview::ExcelPreview(QWidget *parent, const style::ExcelPreview &st)
: TWidget(parent)
, _st(st)
, _previous(this, st.prevButton)
, _next(this, st.nextButton) {
	setFixedSize(_st.size);
	const auto inset = style::ConvertScale(kButtonInset);
	const auto w = _st.size.width();
	const auto h = _st.size.height();
	_previous->move(inset, (h - _previous->height()) / 2);
	_next->move(w - inset - _next->width(), (h - _next->height()) / 2);
	_previous->setClickHandler([=] {
		step(-1);
	});
	_next->setClickHandler([=] {
		step(1);
	});
}

ExcelPreview::~ExcelPreview() = default;

void ExcelPreview::step(int delta) {
	const auto row = _currentRow + delta;
	if (row < 0 || row >= _rowCount) {
		return;
	}
	_currentRow = row;
	update();
	_currentRowChanges.fire_copy(_currentRow);
}

void ExcelPreview::setRowCount(int count) {
	_currentRow = 0;
	_rowCount = count;
	update();
}

void ExcelPreview::showRow(int row) {
	_currentRow = row;
	update();
	_currentRowChanges.fire_copy(_currentRow);
}

QString ExcelPreview::text() const {
	return QString("%1/%2").arg(_currentRow + 1).arg(_rowCount);
}

rpl::producer<int> ExcelPreview::currentRowChanges() const {
	return _currentRowChanges.events();
}

Ui::IconButtonOld *ExcelPreview::previousButton() const {
	return _previous.data();
}

Ui::IconButtonOld *ExcelPreview::nextButton() const {
	return _next.data();
}

void ExcelPreview::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.save();
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(_st.bg->brush);
	p.drawRoundedRect(rect(), kRadius, kRadius);
	p.setFont(_st.font->font);
	p.setPen(_st.fg->color);
	const auto shown = text();
	const auto box = QFontMetrics(_st.font->font).horizontalAdvance(shown)
		+ kTextMargin;
	p.drawText(
		QRect((width() - box) / 2, 0, box, height()),
		Qt::AlignCenter,
		shown);
	p.restore();
}

} // namespace Graphics
