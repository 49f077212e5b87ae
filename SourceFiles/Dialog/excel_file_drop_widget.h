#pragma once

#include "ui/widgets/drop_down.h"

#include <QtCore/QPointer>

#include <functional>
#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Dialog {

class ExcelImportList;

// The drop-down of the data selection dialog's file field: it holds the
// Excel file manager, keeps its size and opens it when shown. A workbook
// the user picks goes to the callback.
class ExcelFileDropWidget final : public Ui::DropDownWidget {
	Q_OBJECT

public:
	using Callback = std::function<void(
		const QString &name,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected>)>;

	ExcelFileDropWidget(
		Ui::DropDownController *controller,
		std::shared_ptr<Data::DataExcelSelected> selected,
		const QString &path,
		Callback callback);
	~ExcelFileDropWidget();

	// The display name of the workbook in use.
	[[nodiscard]] QString shownName() const;
	[[nodiscard]] const QString &path() const {
		return _path;
	}
	[[nodiscard]] ExcelImportList *importList() const;
	// What the file manager calls with the picked workbook.
	[[nodiscard]] const Callback &callback() const {
		return _callback;
	}

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	std::shared_ptr<Data::DataExcelSelected> _selected;
	QString _path;
	Callback _callback;
	QPointer<ExcelImportList> _importList;

};

} // namespace Dialog
