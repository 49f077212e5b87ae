#pragma once

#include "Data/data_excel_network.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QFont>
#include <QtWidgets/QListWidget>

class QCheckBox;

namespace Ui {
class IconButton;
class Label;
class ProgressWidget;
} // namespace Ui

namespace Dialog {

class ExcelImportList;

// The one list of the file manager: local or cloud records, a row each.
// Each item carries its record (a shared pointer) under Qt::UserRole.
class ExcelImportListView final : public QListWidget {
	Q_OBJECT

public:
	explicit ExcelImportListView(QWidget *parent);

	[[nodiscard]] static Data::ExcelFileParamsPtr Record(
		const QListWidgetItem *item);
	static void SetRecord(
		QListWidgetItem *item,
		const Data::ExcelFileParamsPtr &record);

	bool localList = true;
	QFont listFont;

protected:
	// The hover buttons of the rows; never swallows an event.
	bool eventFilter(QObject *watched, QEvent *e) override;

private:
	void initListView();
	void rowClicked(QListWidgetItem *item);
	[[nodiscard]] ExcelImportList *popup() const;

};

// One row: the file icon or, in batch mode, a check box, the workbook's
// name, hover buttons and a progress bar for a running transfer.
class ExcelImportListItemView final : public Ui::RpWidget {
public:
	ExcelImportListItemView(
		ExcelImportListView *listView,
		Data::ExcelFileParamsPtr record,
		QListWidgetItem *item,
		bool localList);
	~ExcelImportListItemView();

	[[nodiscard]] const Data::ExcelFileParamsPtr &record() const {
		return _record;
	}
	void setRecord(Data::ExcelFileParamsPtr record);
	[[nodiscard]] QListWidgetItem *item() const {
		return _item;
	}
	[[nodiscard]] QCheckBox *checkBox() const {
		return _checkBox;
	}
	[[nodiscard]] QString shownName() const;
	void hideButtons();
	// Starts the row's bar: with no total it only waits.
	void startProgress(int total);
	void setProgress(int current);

	Ui::IconButton *uploadButton = nullptr;
	Ui::IconButton *downloadButton = nullptr;
	Ui::IconButton *deleteButton = nullptr;
	Ui::IconButton *fileIcon = nullptr;
	QPointer<Ui::ProgressWidget> progressBar;

private:
	void initItemView();

	ExcelImportListView *_listView = nullptr;
	Data::ExcelFileParamsPtr _record;
	QListWidgetItem *_item = nullptr;
	bool _localList = true;
	QCheckBox *_checkBox = nullptr;
	Ui::Label *_nameLabel = nullptr;

};

} // namespace Dialog

Q_DECLARE_METATYPE(Data::ExcelFileParamsPtr)
