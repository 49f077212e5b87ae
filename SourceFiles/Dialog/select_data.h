#pragma once

#include "Dialog/content.h"
#include "base/binary_guard.h"
#include "core/graphics_type.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Data/data_excel_selected.h"
#include "Dialog/text_with_close_button.h"
#include "Graphics/document/label_document.h"

#include <optional>

class QBoxLayout;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;

namespace Data {
class DataExcelDocument;
struct DataSheet;
} // namespace Data

namespace Graphics {
class BoundPreview;
class LabelPictures;
class Scene;
} // namespace Graphics

namespace Ui {
class CustomComboBox;
class DropDownController;
class IconButton;
class Label;
class ProgressWidget;
class PushButton;
class SwitchButton;
} // namespace Ui

namespace Dialog {

class ExcelFileDropWidget;
class SelectColumnTypes;

// The data selection dialog: which sheet of a workbook feeds the label,
// whether column names are printed, which columns feed which elements and
// which columns are offered. Confirm writes the dialog's own copy of the
// selection and hands workbook, selection and the re-import flag back.
class SelectData final : public Content {
public:
	using Document = std::shared_ptr<Data::DataExcelDocument>;
	using Selected = std::shared_ptr<Data::DataExcelSelected>;
	using Kinds = QList<QMap<Core::GraphicsType, int>>;
	using ItemOrder = Data::DataExcelSelected::ItemSelectedOrder;
	// (workbook, selection, re-import).
	using ConfirmCallback = std::function<void(Document, Selected, bool)>;
	using CancelCallback = std::function<void()>;

	// Row 0 holds the column names; at most this many data rows are taken.
	static constexpr auto kMaxDataRows = 1000;
	// At most this many of a sheet's shown columns get a row and may be
	// bound; the tip names the limit when a sheet has more.
	static constexpr auto kMaxBindColumns = 100;

	explicit SelectData(QWidget *parent);
	// `chooser` is set by the template's workbook chooser (mode 3).
	SelectData(
		Document document,
		Selected selected,
		ConfirmCallback confirm,
		CancelCallback cancel,
		QWidget *parent,
		bool chooser);
	~SelectData();

	// 0 new binding, 2 editing a binding, 3 relinking.
	void setImportMode(int mode);
	void setDocument(Document document);
	// Keeps a copy: the caller's selection stays as it is until Confirm.
	void setSelection(const Selected &selected);
	void setDocumentPath(const QString &path);
	void setConfirmCallback(ConfirmCallback callback);
	void setCancelCallback(CancelCallback callback);

	[[nodiscard]] int importMode() const {
		return _importMode;
	}
	[[nodiscard]] const Document &document() const {
		return _document;
	}
	[[nodiscard]] const Selected &selection() const {
		return _selection;
	}
	[[nodiscard]] const QString &documentPath() const {
		return _documentPath;
	}

	void okClicked();
	void cancelClicked();
	void headerSwitchStatusChanged(bool checked);
	void sheetBoxCurrentIndexChanged(int index);
	void loadSheet(int index, const Data::DataSheet &sheet);
	void openSwitchedExcelFile(const QString &name, const QString &path);
	[[nodiscard]] bool isSwitchingImportedExcelFile() const;
	[[nodiscard]] bool hasImportedSelectionForSheet(int sheet) const;

	void setVisibleColumnIndexsForSheet(int sheet, std::vector<int> columns);
	[[nodiscard]] std::vector<int> normalizedVisibleColumnIndexsForSheet(
		int sheet,
		int columnCount) const;
	[[nodiscard]] bool isVisibleColumn(int column) const;
	void syncVisibleColumnIndexsToSelected(int sheet);

	void checkImportExcelAndTips(int rows, int columns);
	void updateImportContentTips();
	[[nodiscard]] int calcImportContentTipsLabelHeight(
		int width,
		int available) const;
	void startLoading(bool block);
	void stopLoading(bool unblock);

	// The column model of the loaded sheet.
	[[nodiscard]] bool isColumnEnabled(int column) const;
	void setColumnChecked(int column, bool checked);
	[[nodiscard]] std::vector<int> checkedColumnOrder() const;
	void addColTypeToColumn(int column, QMap<Core::GraphicsType, int> kind);
	void updateColTypesToColumn(int column, Kinds kinds);
	void clearButtonsFromColumn(int column, const ButtonType &type);
	void clearRfidFromOtherColumn(int column);
	[[nodiscard]] std::vector<int> sessionNewCheckedColumns(int sheet) const;
	[[nodiscard]] std::vector<ItemOrder> sessionReaddedItems(
		int sheet) const;

	// The column rows: built in batches after each sheet load, found by
	// their "columnIndex" property.
	void rebuildColumnSelectionView();
	[[nodiscard]] QWidget *createColumnSelectionRow(
		int column,
		const std::vector<QString> &header);
	void syncColumnTypeDropDown(
		Ui::DropDownController *dropDown,
		int column) const;
	// The element-type chooser of a row's drop-down, made on first use.
	SelectColumnTypes *attachColumnChooser(
		Ui::DropDownController *dropDown,
		QWidget *row,
		int column);
	void populateColumnTypeButtons(
		QHBoxLayout *chipLayout,
		Ui::DropDownController *dropDown,
		int column);
	void refreshColumnSelectionRowWidgets(QWidget *row);
	[[nodiscard]] QWidget *findColumnSelectionRow(int column) const;
	void refreshBuiltColumnSelectionRows();
	[[nodiscard]] QWidget *columnListWidget() const;

	// Asks for a fresh preview `delay` ms later; with `loading` the dialog
	// shows its loading state until the refresh has finished.
	void schedulePreviewRefresh(int delay, bool loading);
	// The check-all box follows the checked columns.
	void checkAllCheckBox();
	void startBulkColumnSelectionUpdate(std::vector<int> columns, bool checked);
	void processBulkColumnSelectionUpdate(int serial);
	void finishBulkColumnSelectionUpdate(int serial);
	// The visible-columns chooser confirmed (sheet, columns).
	void columnConfigChosen(int sheet, std::vector<int> columns);

	// What the dialog shows, for the rows and for a reader of its state.
	[[nodiscard]] const std::vector<bool> &columnChecked() const {
		return _columnChecked;
	}
	[[nodiscard]] const QList<Kinds> &columnTypes() const {
		return _columnTypes;
	}
	[[nodiscard]] const std::vector<ItemOrder> &itemOrder() const {
		return _itemOrder;
	}
	[[nodiscard]] int currentSheet() const;
	[[nodiscard]] bool busy() const;
	[[nodiscard]] int loadingDepth() const {
		return _loadingDepth;
	}
	[[nodiscard]] int blockingCount() const {
		return _blockingCount;
	}
	[[nodiscard]] bool headerSwitchPending() const {
		return _headerSwitchPending;
	}
	[[nodiscard]] bool previewLoading() const {
		return _previewLoading;
	}
	[[nodiscard]] int previewGeneration() const {
		return _previewGeneration;
	}
	[[nodiscard]] int headerSwitchGeneration() const {
		return _headerSwitchGeneration;
	}
	[[nodiscard]] bool bulkUpdating() const {
		return _bulkUpdating;
	}
	[[nodiscard]] int bulkSerial() const {
		return _bulkSerial;
	}
	// How many refresh steps ran, and finished, with a current token.
	[[nodiscard]] int previewRefreshes() const {
		return _previewRefreshes;
	}
	[[nodiscard]] int previewFinishes() const {
		return _previewFinishes;
	}
	[[nodiscard]] int lastFinishedGeneration() const {
		return _previewFinishedGeneration;
	}
	// The label the preview shows as its last finished refresh left it,
	// the elements it hides left out; none before one or without a label.
	[[nodiscard]] const std::optional<Graphics::LabelDocument> &previewDocument() const {
		return _previewDocument;
	}
	// The selection the last finished refresh showed; null when it had
	// nothing to show.
	[[nodiscard]] const Selected &lastPreviewSelection() const {
		return _lastPreviewSelection;
	}
	// The panel's border at an interface scale in percent.
	[[nodiscard]] static int PreviewBorderWidth(int scale);
	void setPreviewLeftAreaWidth(int width);
	[[nodiscard]] int previewLeftAreaWidth() const;
	// The picture the preview shows now; null without a label.
	[[nodiscard]] QImage previewPicture() const;
	[[nodiscard]] QWidget *previewPanel() const {
		return _previewPanel;
	}
	[[nodiscard]] QWidget *previewWidget() const {
		return _previewWidget;
	}
	[[nodiscard]] Ui::CustomComboBox *sheetBox() const;
	[[nodiscard]] Ui::SwitchButton *headerSwitch() const;
	[[nodiscard]] QCheckBox *checkAllBox() const;
	[[nodiscard]] Ui::IconButton *previewFileButton() const;
	[[nodiscard]] Ui::IconButton *columnConfigButton() const;
	[[nodiscard]] Ui::Label *importTipLabel() const;
	[[nodiscard]] Ui::DropDownController *fileDropDown() const;
	[[nodiscard]] ExcelFileDropWidget *fileDropWidget() const;
	[[nodiscard]] Ui::ProgressWidget *loadingWidget() const;

protected:
	void prepare() override;
	void keyPressEvent(QKeyEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	using Pair = std::pair<int, int>;

	void setupFileDropWidget();
	void placeWidgets();
	// `now` reads the sheet on this thread, ending a read under way: a
	// press that comes before the first sheet is on screen takes it.
	void loadFirstSheet(bool now);
	// Runs `done` with the sheet once it is in memory: at once, or when
	// its read on a worker ends while the dialog lives.
	void withSheet(int index, Fn<void(const Data::DataSheet &sheet)> done);
	void revealLoading();
	void headerSwitchStep(int generation, bool refresh);
	void sheetSwitchStep(int index);
	void showColumnConfig();
	void showPreviewFile();
	void checkAllClicked(bool checked);
	struct RowsBuild;
	void buildRowsBatch(const std::shared_ptr<RowsBuild> &build);
	void rowCheckChanged(QWidget *row, int column, bool checked);
	void rowKindsChanged(QWidget *row, int column, const Kinds &kinds);
	void rowRfidChosen(int column);
	void chipClosed(QWidget *chipArea, int column, ButtonType type);
	void finishFirstLoad();
	void createPreviewWidgets();
	void refreshStep(int generation);
	void resetPreviewCache();
	void loadPreviewItems(int generation);
	void stepPreviewLoad(int generation);
	void showPreviewLabel();
	void completePreviewItemLoad(int generation);
	void finishPreviewItemLoad(int generation);
	// Takes what the preview shows as the preview's document.
	void takePreviewDocument();
	void seedPreviewPictures();
	void updatePreviewWidgetGeometry();
	[[nodiscard]] static bool hasPreviewExcelSelection(const Selected &selection);
	[[nodiscard]] bool currentSheetHasRows() const;
	[[nodiscard]] bool columnHasKinds(int column) const;
	[[nodiscard]] bool columnIsChecked(int column) const;
	void showNotice(const QString &text);
	void updateSheetButtons(int columns);
	[[nodiscard]] int sheetForSideDialog() const;
	[[nodiscard]] Graphics::Scene *canvasScene() const;
	[[nodiscard]] std::set<int> visibleSet() const;
	[[nodiscard]] Kinds importedKinds(int column) const;
	void syncSessionNewCheckedColumns(int sheet, int column, bool checked);
	void syncItemSelectedOrder(int column, const Kinds &kinds);
	void syncSessionReaddedItems(int column, const Kinds &kinds);

	int _importMode = 0;
	Document _document;
	Selected _selection;
	ConfirmCallback _confirmCallback;
	CancelCallback _cancelCallback;

	object_ptr<Ui::RpWidget> _dataSourceRow;
	object_ptr<Ui::Label> _dataSourceLabel;
	object_ptr<Ui::DropDownController> _fileDropDown;
	QPointer<ExcelFileDropWidget> _fileDropWidget;
	object_ptr<Ui::RpWidget> _sheetRow;
	object_ptr<Ui::Label> _sheetLabel;
	object_ptr<Ui::CustomComboBox> _sheetBox;
	object_ptr<Ui::RpWidget> _separator;
	object_ptr<Ui::IconButton> _previewFileButton;
	object_ptr<Ui::Label> _headerLabel;
	object_ptr<Ui::SwitchButton> _headerSwitch;
	object_ptr<QCheckBox> _checkAllBox;
	object_ptr<Ui::PushButton> _confirmButton;
	object_ptr<Ui::PushButton> _cancelButton;
	object_ptr<Ui::IconButton> _headerTipIcon;
	object_ptr<Ui::Label> _previewLabel;
	object_ptr<Ui::IconButton> _importTipIcon;
	object_ptr<Ui::Label> _importTipLabel;
	object_ptr<Ui::IconButton> _columnConfigButton;
	object_ptr<Ui::RpWidget> _contentTipsWidget;
	QLabel *_contentTipsIcon = nullptr;
	QLabel *_contentTipsLabel = nullptr;

	QWidget *_previewPanel = nullptr;
	QWidget *_previewHost = nullptr;
	QWidget *_previewWidget = nullptr;
	QScrollArea *_columnScrollArea = nullptr;
	Ui::RpWidget *_columnListWidget = nullptr;

	std::vector<bool> _columnChecked;
	std::vector<int> _columnCheckOrder;
	std::vector<ItemOrder> _itemOrder;
	QList<Kinds> _columnTypes;

	QPointer<Ui::ProgressWidget> _loadingWidget;
	QTimer *_loadingTimer = nullptr;
	bool _blocked = false;
	int _loadingDepth = 0;
	int _blockingCount = 0;
	QSize _dialogSize = QSize(-1, -1);
	int _previewGeneration = 0;
	Selected _pendingPreviewSelection;
	int _previewRow = 0;
	Selected _lastPreviewSelection;
	QString _lastPreviewPath;
	QMap<int, std::vector<int>> _visibleColumnsBySheet;
	QMap<int, std::set<int>> _importedColumnsBySheet;
	QMap<int, std::set<int>> _uncheckedImportedColumnsBySheet;
	QMap<int, std::set<int>> _newCheckedColumnsBySheet;
	QMap<int, std::set<Pair>> _removedImportedItemsBySheet;
	QMap<int, std::set<Pair>> _readdedItemsBySheet;
	std::unique_ptr<Graphics::BoundPreview> _preview;
	// What the preview shows while a refresh runs.
	std::optional<Graphics::LabelDocument> _previewShown;
	std::optional<Graphics::LabelDocument> _previewDocument;
	std::shared_ptr<const Graphics::LabelPictures> _previewPictures;
	QPointer<Graphics::Scene> _sourceScene;
	bool _bulkUpdating = false;
	bool _bulkApplying = false;
	bool _bulkChanged = false;
	bool _bulkChecked = false;
	int _bulkSerial = 0;
	int _bulkNextIndex = 0;
	std::vector<int> _bulkColumns;
	int _previewRefreshes = 0;
	int _previewFinishes = 0;
	int _previewFinishedGeneration = 0;
	bool _headerSwitchPending = false;
	bool _previewLoading = false;
	int _headerSwitchGeneration = 0;
	int _rowsBuildSerial = 0;
	Qt::CheckState _checkAllState = Qt::Unchecked;
	bool _firstLoadPending = false;
	bool _firstSheetReading = false;
	// The batch chain of the current row build, null when none runs.
	std::shared_ptr<RowsBuild> _rowsBuild;
	QString _documentPath;
	bool _hideRfidKind = false;
	// The sheet read under way, dropped with the dialog or its document.
	base::binary_guard _sheetRead;

};

} // namespace Dialog
