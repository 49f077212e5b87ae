#pragma once

#include "Data/data_excel_network.h"
#include "Storage/alibaba_oss.h"
#include "ui/widgets/rp_widget.h"
#include "rpl/lifetime.h"
#include "styles/style_Dialog.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class DataImport;
class QCheckBox;
class QLabel;

namespace Data {
class DataExcelSelected;
} // namespace Data

namespace Ui {
class IconButton;
class Label;
class ProgressWidget;
class PushButton;
class SwitchTextButton;
} // namespace Ui

namespace Dialog {

class ExcelImportListView;
class ExcelImportListItemView;

// The Excel file manager: the local import history and the user's cloud
// workbooks, one list at a time. The chosen workbook is handed on once the
// popup has closed: to the callback, or without one to the current tab's
// scene.
class ExcelImportList final : public QWidget {
	Q_OBJECT

public:
	using Callback = std::function<void(
		const QString &name,
		const QString &path,
		std::shared_ptr<Data::DataExcelSelected> selected)>;

	ExcelImportList(
		QWidget *parent,
		bool standalone,
		std::shared_ptr<Data::DataExcelSelected> selected,
		Callback callback,
		const QString &path,
		bool management,
		QPoint position,
		const style::ExcelImport &st);
	~ExcelImportList();

	// Where the popup goes back to on every resize.
	void setPosition(QPoint position);
	[[nodiscard]] QPoint position() const {
		return _position;
	}

	void showWidget();
	void closeWidget();
	void runPendingOpenSelectedExcel();
	void initExcelParams(bool sync);
	void updateSwitchFileButton();

	void initLocalFileList();
	void refreshExcelHistory();
	void openExcelFile();
	void removeExcelLocalHistory(const int &row);
	void removeExcelLocalHistory(int fileId, const QString &path);
	void removeExcelLocalHistoryList(const QList<int> &rows);
	void removeExcelLocalHistoryList(const QList<QPair<int, QString>> &items);
	void clearExcelLocalHistory();
	void refreshByDeleteExcelHistory(bool batch);

	void initRemoteFileList(Fn<void()> done, bool sync);
	void addExcelRemoteHistory(Fn<void()> done);
	void removeExcelRemoteHistory(int fileId, const QString &objectKey);
	void removeExcelRemoteHistoryList(const QList<int> &rows);
	void uploadExcelFile(
		const QString &localPath,
		const QString &name,
		Fn<void(bool ok, const QString &localPath)> done,
		Storage::alibabaOss::Progress progress);
	void downloadExcelFile(
		const QString &url,
		const QString &localPath,
		int fileId,
		const QString &name,
		Fn<void(bool ok, const QString &localPath, int fileId)> done,
		Fn<void(qint64 received, qint64 total)> progress,
		Fn<void(qint64 size)> size);
	// The object key of an upload of `localPath` by `userId` at `now`.
	[[nodiscard]] static QString UploadObjectKey(
		const QString &localPath,
		int userId,
		const QDateTime &now,
		int random);
	// Where a download of the cloud file `name` goes.
	[[nodiscard]] QString DownloadPath(const QString &name) const;

	// What the rows ask of the popup.
	[[nodiscard]] bool management() const {
		return _management;
	}
	[[nodiscard]] bool uploading(const QString &path) const {
		return _uploading.contains(path);
	}
	[[nodiscard]] bool downloading(int fileId) const {
		return _downloading.contains(fileId);
	}
	// Sets the pending selection and closes the popup, which hands it on.
	void choose(const QString &name, const QString &path);
	// The select-all box follows the rows' check boxes.
	void updateSelectAll();
	// A row's buttons.
	void deleteFromRow(ExcelImportListItemView *row);
	void uploadFromRow(ExcelImportListItemView *row);
	void downloadFromRow(ExcelImportListItemView *row);

	[[nodiscard]] ExcelImportListView *listView() const;
	[[nodiscard]] const std::vector<Data::ExcelFileParamsPtr> &localFiles(
	) const {
		return _localFiles;
	}
	[[nodiscard]] const std::vector<Data::ExcelFileParamsPtr> &remoteFiles(
	) const {
		return _remoteFiles;
	}
	[[nodiscard]] int remoteCount() const {
		return _remoteCount;
	}
	[[nodiscard]] bool signedIn() const {
		return _signedIn;
	}

protected:
	bool eventFilter(QObject *watched, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	// Deletes the cloud files `ids` and, when the server agrees, lists
	// both sides again and calls `refreshed` before the notice.
	void requestRemoteDelete(const QList<int> &ids, Fn<void()> refreshed);

	void setupWidgets();
	void mainButtonClicked();
	void showLogin();
	void toast(const QString &text, int type, bool onPopup);
	void selectAllClicked();
	void batchDeleteClicked();
	void exportSample();
	void showBusy();
	void hideBusy();
	void afterLocalDelete(bool several, bool cleared);
	// Ends a row's upload or download: `release` frees the row's mark,
	// after the cloud list came back when the transfer went well.
	void afterRowTransfer(bool ok, Fn<void()> release);
	[[nodiscard]] QList<int> checkedRows() const;
	[[nodiscard]] QString currentWorkbookPath() const;
	[[nodiscard]] QWidget *toastParent() const;

	object_ptr<Ui::IconButton> _enterBatchButton;
	object_ptr<Ui::PushButton> _mainButton;
	object_ptr<Ui::IconButton> _tipsIcon;
	object_ptr<Ui::IconButton> _leaveBatchButton;
	object_ptr<Ui::PushButton> _batchDeleteButton;
	object_ptr<Ui::IconButton> _emptyPicture;
	object_ptr<Ui::Label> _emptyLabel;
	object_ptr<Ui::IconButton> _loginPicture;
	object_ptr<Ui::Label> _loginTitle;
	object_ptr<Ui::Label> _loginTip;
	object_ptr<ExcelImportListView> _listView;
	object_ptr<Ui::SwitchTextButton> _switch;
	object_ptr<Ui::PushButton> _downloadTemplateButton;
	bool _management = false;
	QPoint _position;
	style::ExcelImport _st;
	bool _standalone = false;
	QCheckBox *_selectAll = nullptr;
	QLabel *_title = nullptr;
	Ui::ProgressWidget *_busy = nullptr;
	std::unique_ptr<DataImport> _dataImport;
	QFont _font;
	QFont _titleFont;
	rpl::lifetime _lifetime;
	rpl::lifetime _shownLifetime;
	bool _closeOnOutsideClick = true;
	bool _closing = false;
	bool _signedIn = false;
	bool _remoteRequestInFlight = false;
	int _remoteCount = 0;
	// Shared with the rows, so a row never outlives its record.
	std::vector<Data::ExcelFileParamsPtr> _localFiles;
	std::vector<Data::ExcelFileParamsPtr> _remoteFiles;
	QList<int> _downloading;
	QList<QString> _uploading;
	int _shownTabIndex = -1;
	std::shared_ptr<Data::DataExcelSelected> _selection;
	Callback _callback;
	QString _currentPath;
	bool _pendingSelection = false;
	QString _pendingName;
	QString _pendingPath;

};

} // namespace Dialog
