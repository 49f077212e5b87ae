#pragma once

#include "base/basic_types.h"
#include "core/graphics_type.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"
#include "ui/widgets/drop_down.h"
#include "styles/style_Dialog.h"

#include <QtCore/QList>
#include <QtCore/QMap>

#include <tuple>
#include <vector>

class QButtonGroup;
class QLabel;

namespace Ui {
class CheckBox;
class CheckableButton;
class IconButton;
class Label;
} // namespace Ui

namespace Dialog {

// The element kinds one column feeds, one single-entry map per kind from
// the kind to its code format.
using ColumnTypeList = QList<QMap<Core::GraphicsType, int>>;

// The popup of a column row's drop-down: which element kinds the column
// feeds and, per kind, its format. It owns no model: the opener shows the
// column's kinds with setColumnTypeList before each opening and follows
// typeListChanges.
class SelectColumnTypes final : public Ui::DropDownWidget {
public:
	SelectColumnTypes(
		Ui::DropDownController *controller,
		bool showRfid,
		const style::ExcelSelectColumnTypeStyle &st
			= st::defaultExcelSelectColumnTypeStyle);
	~SelectColumnTypes();

	// Shows the kinds without reporting them on typeListChanges. Maps of
	// several entries and any order are taken; unknown kinds are skipped
	// and a format out of range is the kind's first.
	void setColumnTypeList(ColumnTypeList list);

	// (column, kinds in the order text, barcode, 2-D code, RFID) after
	// every change the user makes.
	[[nodiscard]] rpl::producer<std::tuple<int, ColumnTypeList>>
	typeListChanges() const {
		return _typeListChanges.events();
	}
	// The column, whenever RFID is switched on: one RFID per label.
	[[nodiscard]] rpl::producer<int> rfidChosen() const {
		return _rfidChosen.events();
	}

	void setColumn(int column) {
		_column = column;
	}
	[[nodiscard]] int column() const {
		return _column;
	}

	[[nodiscard]] int showWidth() const override;
	[[nodiscard]] int showHeight() const override;

	// The parts a caller or a test reaches: the four row boxes and labels
	// in the order text, barcode, 2-D code, RFID, the format buttons of a
	// row (none for text) and the notice.
	[[nodiscard]] Ui::CheckBox *rowCheck(int row) const;
	[[nodiscard]] Ui::Label *rowLabel(int row) const;
	[[nodiscard]] std::vector<Ui::CheckableButton*> formatButtons(
		int row) const;
	[[nodiscard]] QWidget *rfidTip() const;
	[[nodiscard]] Ui::IconButton *rfidTipClose() const;

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void showEvent(QShowEvent *e) override;

private:
	struct Row;

	void initConnect();
	void textTypeChecked(bool on);
	void barCodeTypeChecked(bool on);
	void qrCodeTypeChecked(bool on);
	void rfidTypeChecked(bool on);
	void columnTypeChange();
	void formatRowChecked(Row &row, bool on);
	void clearRow(Row &row);
	void placeRow(const Row &row, int top);
	void placeContent();
	void rowToggled(int index, bool on);

	const style::ExcelSelectColumnTypeStyle *_st = nullptr;
	object_ptr<Ui::Label> _titleLabel;
	object_ptr<Ui::Label> _titleLine;
	object_ptr<Ui::Label> _barcodeLine;
	object_ptr<Ui::Label> _qrLine;
	object_ptr<Ui::Label> _rfidLine;
	// Text, barcode, 2-D code, RFID.
	std::vector<std::unique_ptr<Row>> _rows;
	object_ptr<QWidget> _rfidTip;
	object_ptr<QLabel> _rfidTipIcon;
	object_ptr<Ui::Label> _rfidTipLabel;
	object_ptr<Ui::IconButton> _rfidTipClose;
	bool _updating = false;
	bool _showRfid = true;
	int _column = 0;
	rpl::event_stream<std::tuple<int, ColumnTypeList>> _typeListChanges;
	rpl::event_stream<int> _rfidChosen;
	rpl::lifetime _lifetime;

};

} // namespace Dialog
