#include "Dialog/excel_import_list.h"

#include "styles/style_Dialog.h"

#include <QtGui/QPainter>

namespace Dialog {

ExcelImportList::ExcelImportList(
	QWidget *parent,
	bool animated,
	std::shared_ptr<Data::DataExcelSelected> selected,
	Callback callback,
	const QString &/*text*/,
	bool /*last*/,
	QPoint position,
	const style::ExcelImport &st)
: RpWidget(parent)
, _st(st)
, _animated(animated)
, _selected(std::move(selected))
, _callback(std::move(callback))
, _position(position) {
	resize(_st.size);
	hide();
}

void ExcelImportList::setPosition(QPoint position) {
	_position = position;
}

void ExcelImportList::showWidget() {
	if (isVisible()) {
		return;
	}
	move(_position);
	show();
	raise();
}

void ExcelImportList::resizeEvent(QResizeEvent */*e*/) {
	move(_position);
}

void ExcelImportList::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(_st.bg->brush);
	p.drawRoundedRect(rect(), _st.radius, _st.radius);
}

} // namespace Dialog
