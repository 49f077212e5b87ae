#pragma once

#include "base/basic_types.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPoint>

#include <memory>

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace style {
struct ExcelImport;
} // namespace style

namespace Dialog {

// The Excel file popup of the palette's Excel entry. Stand-in until the
// file manager is built: an empty card at its stored position.
class ExcelImportList final : public Ui::RpWidget {
public:
	using Callback = Fn<void(
		QString path,
		QString name,
		std::shared_ptr<Data::DataExcelSelected> selected)>;

	ExcelImportList(
		QWidget *parent,
		bool animated,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Callback callback,
		const QString &text,
		bool last,
		QPoint position,
		const style::ExcelImport &st);

	// Where the popup goes back to on every resize.
	void setPosition(QPoint position);
	[[nodiscard]] QPoint position() const {
		return _position;
	}
	// Shows the popup unless it is shown already.
	void showWidget();

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	const style::ExcelImport &_st;
	const bool _animated = false;
	std::shared_ptr<Data::DataExcelSelected> _selected;
	Callback _callback;
	QPoint _position;

};

} // namespace Dialog
