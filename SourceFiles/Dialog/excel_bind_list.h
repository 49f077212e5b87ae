#pragma once

#include "Data/data_excel_network.h"
#include "Dialog/content.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <functional>
#include <memory>
#include <vector>

class DataImport;
class QListWidget;
class QListWidgetItem;

namespace Data {
class DataExcelDocument;
class DataExcelSelected;
} // namespace Data

namespace Ui {
class IconButton;
class Label;
class ProgressWidget;
class PushButton;
} // namespace Ui

namespace Dialog {

struct ConfirmArgs;

// The question before a label's elements let go of their workbook, shown
// with `options`.
[[nodiscard]] ConfirmArgs DataUnlinkConfirm(LayerOptions options);

// The chooser a template opens when its workbook is missing or unusable:
// rebind a workbook of the local history or the cloud (uploading or
// downloading it as needed) through the data selection dialog, or unlink
// the template from its workbook. Closed any other way it calls neither.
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
		std::function<void()> remove);
	~ExcelBindList();

	[[nodiscard]] const std::shared_ptr<Data::DataExcelSelected> &selected() const {
		return _selection;
	}
	// What a confirmed data selection is handed to.
	[[nodiscard]] const Confirm &confirmCallback() const {
		return _onConfirm;
	}

	void initLocalFileList();
	void initRemoteFileList(Fn<void()> done);
	void refreshFileList();
	void selectListItem(QListWidgetItem *item);
	void openExcelFile();
	void uploadExcelFile(
		const QString &path,
		const QString &name,
		Fn<void(bool ok, const QString &path)> done);
	void setUploadButtonLoading(bool loading);
	void downloadSelectedRemoteFile();
	void openSelectData(const QString &path, const QString &name);
	void disconnectExcelFile();
	void updateLayout();
	void updateFileTypeSelectedLine();
	[[nodiscard]] int targetFileAreaHeight() const;

	// What the layout and the transfers stand on, for a reader outside.
	[[nodiscard]] QRect fileArea() const;
	[[nodiscard]] QListWidget *fileList() const {
		return _fileList;
	}
	[[nodiscard]] Ui::PushButton *localButton() const {
		return _localButton;
	}
	[[nodiscard]] Ui::PushButton *cloudButton() const {
		return _cloudButton;
	}
	[[nodiscard]] QWidget *selectedLine() const {
		return _fileTypeSelectedLine;
	}
	[[nodiscard]] Ui::IconButton *uploadButton() const {
		return _uploadButton;
	}
	[[nodiscard]] Ui::IconButton *uploadAreaIcon() const {
		return _uploadAreaIcon;
	}
	[[nodiscard]] Ui::PushButton *uploadAreaButton() const {
		return _uploadAreaButton;
	}
	[[nodiscard]] Ui::IconButton *emptyIcon() const {
		return _emptyIcon;
	}
	[[nodiscard]] Ui::Label *emptyLabel() const {
		return _emptyLabel;
	}
	[[nodiscard]] Ui::ProgressWidget *progress() const {
		return _progress;
	}
	[[nodiscard]] Ui::PushButton *rebindButton() const;
	[[nodiscard]] const std::vector<Data::ExcelFileParamsPtr> &localFiles(
	) const {
		return _localFiles;
	}
	[[nodiscard]] const std::vector<Data::ExcelFileParamsPtr> &cloudFiles(
	) const {
		return _cloudFiles;
	}
	[[nodiscard]] const QString &selectedPath() const {
		return _selectedPath;
	}
	[[nodiscard]] const QString &selectedName() const {
		return _selectedName;
	}
	[[nodiscard]] bool showLocal() const {
		return _showLocal;
	}
	[[nodiscard]] bool uploading() const {
		return _uploading;
	}
	[[nodiscard]] bool downloading() const {
		return _downloading;
	}

protected:
	void prepare() override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	bool eventFilter(QObject *watched, QEvent *e) override;

private:
	void showSource(bool local);
	void updateRebindButton();
	void stopRebindLoading();
	void toast(const QString &text, int type);
	void uploadPicked(const QString &copy, const QString &shown);
	void downloadFinished(
		int fileId,
		const QString &name,
		bool ok,
		const QString &path,
		const QString &objectKey);
	void setUploadAreaOver(bool over);
	[[nodiscard]] static bool CopyExists(const QString &path);
	[[nodiscard]] bool bothEmpty() const;
	[[nodiscard]] int fileAreaWidth() const;

	QPointer<Ui::PushButton> _rebindButtonRef;
	QWidget *_fileTypeBar = nullptr;
	QWidget *_fileTypeSelectedLine = nullptr;
	Ui::PushButton *_localButton = nullptr;
	Ui::PushButton *_cloudButton = nullptr;
	Ui::PushButton *_uploadLoadingButton = nullptr;
	Ui::IconButton *_uploadButton = nullptr;
	QListWidget *_fileList = nullptr;
	Ui::IconButton *_emptyIcon = nullptr;
	Ui::Label *_emptyLabel = nullptr;
	Ui::IconButton *_uploadAreaIcon = nullptr;
	Ui::PushButton *_uploadAreaButton = nullptr;
	Ui::ProgressWidget *_progress = nullptr;
	std::unique_ptr<DataImport> _dataImport;
	std::shared_ptr<Data::DataExcelSelected> _selection;
	Confirm _onConfirm;
	std::function<void()> _onRemove;
	// Shared with the rows' items, so an item never outlives its record.
	std::vector<Data::ExcelFileParamsPtr> _localFiles;
	std::vector<Data::ExcelFileParamsPtr> _cloudFiles;
	Data::ExcelFileParamsPtr _selectedFile;
	QString _selectedPath;
	QString _selectedName;
	bool _showLocal = true;
	bool _signedIn = false;
	bool _cloudListLoading = false;
	bool _downloading = false;
	bool _uploading = false;
	QSize _lastSize = QSize(-1, -1);

};

} // namespace Dialog
