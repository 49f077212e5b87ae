#include "Dialog/excel_file_drop_widget.h"

#include "Data/data_excel_selected.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace Dialog {

ExcelFileDropWidget::ExcelFileDropWidget(
	QWidget *controller,
	std::shared_ptr<Data::DataExcelSelected> selected,
	const QString &path,
	Callback callback)
: RpWidget(controller)
, _selected(std::move(selected))
, _path(path)
, _callback(std::move(callback)) {
	const auto layout = new QHBoxLayout(this);
	layout->addWidget(new QLabel(shownName(), this));
}

QString ExcelFileDropWidget::shownName() const {
	return (_selected && !_selected->realName.isEmpty())
		? _selected->realName
		: QFileInfo(_path).fileName();
}

} // namespace Dialog
