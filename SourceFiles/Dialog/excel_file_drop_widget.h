#pragma once

#include "ui/widgets/rp_widget.h"

#include <functional>
#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Dialog {

// The workbook chooser in the data selection dialog's drop-down.
// Stand-in until the Excel file dialogs are built: a label with the
// display name of the workbook in use; it never calls its callback.
class ExcelFileDropWidget final : public Ui::RpWidget {
public:
	using Callback = std::function<void(
		const QString &name,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected>)>;

	ExcelFileDropWidget(
		QWidget *controller,
		std::shared_ptr<Data::DataExcelSelected> selected,
		const QString &path,
		Callback callback);

	[[nodiscard]] QString shownName() const;
	[[nodiscard]] const QString &path() const {
		return _path;
	}
	// What a pick in the chooser would call.
	[[nodiscard]] const Callback &callback() const {
		return _callback;
	}

private:
	std::shared_ptr<Data::DataExcelSelected> _selected;
	QString _path;
	Callback _callback;

};

} // namespace Dialog
