/*
 * Wraps the Excel file manager in a frameless drop-down whose size follows the manager's. The
 * event filter carries the manager's size to the drop-down, and resizeEvent undoes a resize that
 * came from elsewhere. The manager is held by a QPointer, so the handlers test it before use.
 */
#include "Dialog/excel_file_drop_widget.h"

#include "Data/data_excel_selected.h"
#include "Dialog/excel_import_list.h"
#include "styles/style_Dialog.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>

namespace Dialog {

ExcelFileDropWidget::ExcelFileDropWidget(
	Ui::DropDownController *controller,
	std::shared_ptr<Data::DataExcelSelected> selected,
	const QString &path,
	Callback callback)
: DropDownWidget(controller)
, _selected(selected)
, _path(path)
, _callback(callback) {
	setWindowFlags(windowFlags()
		| Qt::Tool
		| Qt::FramelessWindowHint
		| Qt::NoDropShadowWindowHint);
	// The members were copied from these parameters in the initializer list, so moving them here
	// leaves _selected and _callback intact.
	_importList = new ExcelImportList(
		this,
		false,
		std::move(selected),
		std::move(callback),
		path,
		false,
		QPoint(),
		st::excelImport);
	_importList->installEventFilter(this);
	resize(_importList->size());
}

ExcelFileDropWidget::~ExcelFileDropWidget() {
	// Its own end sends events that the filter would read it by.
	if (const auto list = _importList.data()) {
		list->removeEventFilter(this);
		_importList = nullptr;
		delete list;
	}
}

ExcelImportList *ExcelFileDropWidget::importList() const {
	return _importList.data();
}

// Prefers the real name of the selection; without one, a path such as "a/b.xls" gives "b.xls".
QString ExcelFileDropWidget::shownName() const {
	return (_selected && !_selected->realName.isEmpty())
		? _selected->realName
		: QFileInfo(_path).fileName();
}

bool ExcelFileDropWidget::eventFilter(QObject *object, QEvent *e) {
	// Always as large as the file manager, also when it resizes itself.
	if (e->type() == QEvent::Resize
		&& _importList
		&& object == static_cast<QObject*>(_importList.data())) {
		resize(_importList->size());
	}
	return DropDownWidget::eventFilter(object, e);
}

void ExcelFileDropWidget::showEvent(QShowEvent *e) {
	DropDownWidget::showEvent(e);
	if (_importList) {
		_importList->showWidget();
		_importList->raise();
	}
}

void ExcelFileDropWidget::resizeEvent(QResizeEvent *e) {
	DropDownWidget::resizeEvent(e);
	// The size test ends the exchange with the filter: once both sizes match, nothing is resized
	// again.
	if (_importList && size() != _importList->size()) {
		resize(_importList->size());
	}
}

} // namespace Dialog
