#pragma once

#include "Dialog/content.h"

#include <functional>
#include <memory>

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Dialog {

// The list of the user's bound workbooks, to bind a template's workbook
// again. Stand-in until the Excel file dialogs are built: a plain body
// with Confirm, which hands back the selection it was given with no
// workbook, and Cancel.
class ExcelBindList final : public Content {
public:
	using Confirm = std::function<void(
		std::shared_ptr<Data::DataExcelDocument>,
		std::shared_ptr<Data::DataExcelSelected>,
		bool)>;

	ExcelBindList(
		QWidget *parent,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Confirm confirm,
		std::function<void()> cancel);

	[[nodiscard]] const std::shared_ptr<Data::DataExcelSelected> &selected() const {
		return _selected;
	}
	// What a chosen workbook would be handed to; the stand-in chooses
	// none, so tests call it themselves.
	[[nodiscard]] const Confirm &confirmCallback() const {
		return _confirm;
	}

protected:
	void prepare() override;

private:
	std::shared_ptr<Data::DataExcelSelected> _selected;
	Confirm _confirm;
	std::function<void()> _cancel;

};

} // namespace Dialog
