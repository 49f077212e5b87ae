/*
 * Lets the user pick another workbook for bound data, from the local history or the cloud, or cut
 * the binding. prepare() builds the widgets; the init methods fill one record list per source, and
 * refreshFileList() turns the shown source into rows and clears the selection. A click goes
 * through selectListItem() into the selected record, path and name, which decide whether rebinding
 * is enabled. updateLayout() derives all geometry from the list's content and asks the frame for a
 * matching size. Callbacks that may outlast the chooser hold it weakly.
 */
#include "Dialog/excel_bind_list.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "Dialog/excel_file_transfer.h"
#include "Dialog/excel_import_list_view.h"
#include "Dialog/select_data.h"
#include "Dialog/title.h"
#include "lang/lang_keys.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace Dialog {
namespace {

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

// One row: a radio button, the workbook picture and its name, which
// shows whole as a tooltip when it does not fit.
class ExcelBindListItemView final : public Ui::RpWidget {
public:
	ExcelBindListItemView(
		QWidget *parent,
		const QString &text,
		std::function<void()> onSelect);

	[[nodiscard]] Ui::RadioButton *radioButton() const {
		return _radio;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	QString _text;
	Ui::RadioButton *_radio = nullptr;
	Ui::IconButton *_icon = nullptr;
	Ui::Label *_label = nullptr;
	std::function<void()> _onSelect;

};

ExcelBindListItemView::ExcelBindListItemView(
	QWidget *parent,
	const QString &text,
	std::function<void()> onSelect)
: RpWidget(parent)
, _text(text)
, _radio(new Ui::RadioButton(QString(), this))
, _icon(new Ui::IconButton(this, st::excelBindList.fileIcon))
, _label(new Ui::Label(this, text, st::excelBindList.fileNameLabel))
, _onSelect(std::move(onSelect)) {
	const auto padding = st::excelBindList.listPadding;
	_radio->setFixedSize(S(16), S(16));
	_icon->setObjectName(QStringLiteral("leftExcelIcon"));
	_icon->setFixedWidth(_icon->width());
	_icon->setDisabled(true);
	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->setSpacing(padding);
	layout->addSpacing(padding);
	layout->addWidget(_radio);
	layout->addWidget(_icon);
	layout->addWidget(_label);
	layout->addStretch();
	setCursor(Qt::PointingHandCursor);
	// clicked comes from the user's press and not from setChecked(), so selectListItem() can set
	// the radio buttons without being called again from here.
	QObject::connect(_radio, &QRadioButton::clicked, this, [=] {
		if (_onSelect) {
			_onSelect();
		}
	});
}

void ExcelBindListItemView::resizeEvent(QResizeEvent *e) {
	RpWidget::resizeEvent(e);
	const auto padding = st::excelBindList.listPadding;
	// The width left for the name after the radio button, the picture and the paddings. A row of
	// 300 with a radio of 16, a picture of 24 and a padding of 8 leaves 228, so a name 250 wide
	// gets the tooltip.
	const auto room = std::max(
		0,
		width() - _radio->width() - _icon->width() - 4 * padding);
	const auto advance = QFontMetrics(
		st::excelBindList.fileNameLabel.font->font).horizontalAdvance(_text);
	_label->QWidget::setToolTip(advance > room ? _text : QString());
}

[[nodiscard]] ExcelBindListItemView *RowView(
		QListWidget *list,
		QListWidgetItem *item) {
	return item
		? dynamic_cast<ExcelBindListItemView*>(list->itemWidget(item))
		: nullptr;
}

// A history entry is "path|display name"; a name is cut at its own "|".
[[nodiscard]] Data::ExcelFileParamsPtr LocalRecord(const QString &text) {
	// "D:/a.xlsx|Sales|North" gives the path "D:/a.xlsx" and the name "Sales". An entry without
	// "|" has no name part and gives null, which the caller skips; "D:/a.xlsx|" passes with an
	// empty name.
	const auto parts = text.split('|');
	if (parts.size() < 2) {
		return nullptr;
	}
	auto record = std::make_shared<Data::ExcelFileParams>();
	record->localFileUrl = parts[0];
	record->localFileName = parts[1];
	record->fileOriginalName = parts[1];
	return record;
}

} // namespace

ExcelBindList::ExcelBindList(
	QWidget *parent,
	std::shared_ptr<Data::DataExcelSelected> selected,
	Confirm confirm,
	std::function<void()> remove)
: Content(parent)
, _selection(std::move(selected))
, _onConfirm(std::move(confirm))
, _onRemove(std::move(remove)) {
	// The static makes the registration run once, when the first chooser is built, however many
	// follow.
	static const auto registered = qRegisterMetaType<Data::ExcelFileParamsPtr>(
		"Data::ExcelFileParamsPtr");
	(void)registered;
}

// Defined here, where DataImport is a complete type, as deleting the object that the member owns
// requires.
ExcelBindList::~ExcelBindList() = default;

void ExcelBindList::prepare() {
	const auto &st = st::excelBindList;
	frame().setTitle(object_ptr<ExcelBindListTitle>(
		this,
		tr::lng_reimport_data_file_list_title(tr::now),
		tr::lng_reimport_data_file_list_subtile(tr::now)));
	// May resize this widget before its children exist. updateLayout(), refreshFileList() and
	// paintEvent() take a null _fileList as the sign of that and return, so nothing between the
	// creation of the list and of the last child may trigger a layout.
	frame().setSize(st.minSize);

	_fileTypeBar = new QWidget(this);
	_fileTypeBar->setFixedSize(st.tabRowSize);
	_fileTypeBar->setStyleSheet(
		QStringLiteral("QWidget{background:transparent; border:none;}"));
	_localButton = new Ui::PushButton(
		tr::lng_rightbar_local_font_button(tr::now),
		_fileTypeBar,
		st.localTab);
	_cloudButton = new Ui::PushButton(
		tr::lng_rightbar_remote_font_button(tr::now),
		_fileTypeBar,
		st.cloudTab);
	_uploadLoadingButton = new Ui::PushButton(
		QString(),
		_fileTypeBar,
		st.loadingButton,
		true);
	_uploadButton = new Ui::IconButton(
		_fileTypeBar,
		st.uploadButton,
		tr::lng_homepae_upload(tr::now));
	_uploadButton->setFixedSize(_uploadButton->size());
	const auto bar = new QHBoxLayout(_fileTypeBar);
	bar->setContentsMargins(0, 0, 0, 0);
	bar->setSpacing(S(17));
	// Along the top: the underline goes in the bar's height below the tabs.
	bar->addWidget(_localButton, 0, Qt::AlignTop);
	bar->addWidget(_cloudButton, 0, Qt::AlignTop);
	bar->addStretch();
	bar->addWidget(_uploadLoadingButton, 0, Qt::AlignTop);
	bar->addWidget(_uploadButton, 0, Qt::AlignTop);
	_uploadLoadingButton->hide();

	// A child of the bar but not part of its layout, so updateFileTypeSelectedLine() places it by
	// hand under the checked tab.
	_fileTypeSelectedLine = new QWidget(_fileTypeBar);
	_fileTypeSelectedLine->setFixedSize(st.tabLineSize);
	_fileTypeSelectedLine->setStyleSheet(
		QString("QWidget{background:%1; border:none;}").arg(
			st.tabLineFg->color.name()));
	_fileTypeSelectedLine->raise();

	_dataImport = std::make_unique<DataImport>();
	_signedIn = !Data::Login::getInstance()->token().isEmpty();

	_fileList = new QListWidget(this);
	_fileList->setMouseTracking(true);
	_fileList->setFrameShape(QFrame::NoFrame);
	_fileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_fileList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	_fileList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
	_fileList->setSelectionMode(QAbstractItemView::SingleSelection);
	// Lets the view measure one row and use the result for the rest, which holds because each row
	// gets the same height in refreshFileList().
	_fileList->setUniformItemSizes(true);
	_fileList->setSpacing(st.itemSpacing);
	_fileList->setAttribute(Qt::WA_TranslucentBackground);
	_fileList->setStyleSheet(QString(
		"QListWidget{background:transparent; color:%1; border:none; "
		"outline:none;}"
		"QListWidget::item{height:%2px; border:none; border-radius:4px;}"
		"QListWidget::item:hover,QListWidget::item:selected"
		"{background:#F7F7F7;}").arg(
			st.fileNameLabel.textFg->color.name(),
			QString::number(st.itemHeight)));
	_fileList->viewport()->setAutoFillBackground(false);
	_fileList->viewport()->setAttribute(Qt::WA_TranslucentBackground);
	_fileList->verticalScrollBar()->setStyleSheet(QString(
		"QScrollBar{background:transparent;width:%1px;height:auto;}"
		"QScrollBar::handle:vertical{background:#EBEBEB;}"
		"QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical"
		"{background:none}"
		"QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical"
		"{height:0px;}").arg(S(4)));
	connect(_fileList, &QListWidget::itemClicked, this, [=](
			QListWidgetItem *item) {
		selectListItem(item);
	});

	_emptyIcon = new Ui::IconButton(this, st.emptyPicture);
	_emptyIcon->setDisabled(true);
	_emptyLabel = new Ui::Label(
		this,
		tr::lng_import_data_no_file(tr::now),
		st.emptyLabel);
	_uploadAreaIcon = new Ui::IconButton(this, st.addFileButton);
	_uploadAreaButton = new Ui::PushButton(
		tr::lng_reimport_data_file_upload_button(tr::now),
		this,
		st.uploadFileButton);
	_uploadAreaIcon->hide();
	_uploadAreaButton->hide();
	_progress = new Ui::ProgressWidget(this, st::defaultProgressBar);
	_progress->initProgress(0, Ui::ProgressStyle::Ring, false, false, false, false);
	_progress->hide();

	_uploadAreaIcon->setClickHandler([=] { openExcelFile(); });
	_uploadAreaButton->setClickHandler([=] { openExcelFile(); });
	_uploadButton->setClickHandler([=] { openExcelFile(); });
	_localButton->setClickHandler([=] { showSource(true); });
	_cloudButton->setClickHandler([=] { showSource(false); });
	for (const auto widget : { static_cast<QWidget*>(_uploadAreaIcon),
			static_cast<QWidget*>(_uploadAreaButton) }) {
		// Without this attribute Qt sends no hover events, and eventFilter() needs them to light
		// the picture and the button as one area.
		widget->setAttribute(Qt::WA_Hover);
		widget->setMouseTracking(true);
		widget->installEventFilter(this);
	}

	auto rebind = object_ptr<Ui::PushButton>(
		tr::lng_reimport_data_file_rebind_button(tr::now),
		this,
		st.rebindButton,
		true);
	// Taken before the button is moved into addButton(), after which `rebind` is empty.
	_rebindButtonRef = rebind.data();
	addButton(std::move(rebind), [=] { downloadSelectedRemoteFile(); });
	addButton(
		object_ptr<Ui::PushButton>(
			tr::lng_excel_property_data_file_disconnect(tr::now),
			this,
			st.unlinkButton),
		[=] { disconnectExcelFile(); });
	frame().setButtonMargins(st.buttonMargins);

	// The local history is ready at once and shows while the cloud request is still out. The reply
	// refreshes the list again, since cloud files can turn the empty upload area into tabs and a
	// list.
	initLocalFileList();
	// The reply may come after the chooser is closed; the weak pointer then turns the refresh into
	// nothing.
	const auto weak = QPointer<ExcelBindList>(this);
	initRemoteFileList([=] {
		if (weak) {
			weak->refreshFileList();
		}
	});
	refreshFileList();
	updateRebindButton();
}

Ui::PushButton *ExcelBindList::rebindButton() const {
	return _rebindButtonRef.data();
}

void ExcelBindList::showSource(bool local) {
	// Set before the lists are loaded, because both init methods read it to decide whether the
	// selection belongs to the source being replaced. The checked tab and the rows follow in
	// refreshFileList(), for the cloud once the list has arrived.
	_showLocal = local;
	if (local) {
		initLocalFileList();
		refreshFileList();
		return;
	}
	const auto weak = QPointer<ExcelBindList>(this);
	initRemoteFileList([=] {
		if (weak) {
			weak->refreshFileList();
		}
	});
}

void ExcelBindList::initLocalFileList() {
	if (!_dataImport) {
		return;
	}
	_localFiles.clear();
	// The selection points at a record of the old list, so it goes with that list; while the cloud
	// tab is shown, the selection is not a local one and stays.
	if (_showLocal) {
		_selectedFile = nullptr;
		_selectedPath = QString();
		_selectedName = QString();
	}
	const auto network = Data::DataExcelNetwork::instance();
	for (const auto &text : _dataImport->initHistoryFileList()) {
		const auto record = LocalRecord(text);
		if (!record) {
			continue;
		}
		// A path that the database knows brings its cloud identity along: id, stored name, address
		// and storage path. A path it does not know stays a purely local record.
		if (const auto row = network->getFileParamsFromDatabase(
				record->localFileUrl)) {
			record->fileId = row->rFileId;
			record->fileName = QString::fromUtf8(row->rFileName.c_str());
			record->fileUrl = QString::fromUtf8(row->rFileUrl.c_str());
			record->ossPath = QString::fromUtf8(row->rOssPath.c_str());
		}
		_localFiles.push_back(record);
	}
}

void ExcelBindList::initRemoteFileList(Fn<void()> done) {
	// Without the program (a scene shown alone) there is no server to ask.
	_signedIn = Global::hasApplication()
		&& !Data::Login::getInstance()->token().isEmpty();
	if (!_signedIn) {
		// Rows fetched while signed in must not stay on show after signing out.
		_cloudFiles.clear();
		if (done) {
			done();
		}
		return;
	} else if (_cloudListLoading) {
		// `done` is dropped here. That works because the request under way has its own callback,
		// and both callers pass the same one: it refreshes whichever source is shown by then.
		return;
	}
	_cloudListLoading = true;
	RequestCloudExcelFiles(this, false, [=](
			bool ok,
			std::vector<Data::ExcelFileParamsPtr> files) {
		// A refused list ends the wait as well: the old rows stay.
		_cloudListLoading = false;
		if (ok) {
			if (!_showLocal) {
				_selectedFile = nullptr;
				_selectedPath = QString();
				_selectedName = QString();
			}
			_cloudFiles = std::move(files);
		}
		if (done) {
			done();
		}
	});
}

bool ExcelBindList::CopyExists(const QString &path) {
	// An existing folder passes this test as well; it tells that something is there, not that it
	// is a workbook.
	return !path.isEmpty() && QFileInfo::exists(path);
}

bool ExcelBindList::bothEmpty() const {
	// Chooses between the two faces of the chooser: the large upload area without tabs, or the
	// tabs with a list. One file in either source is enough for the second.
	return _localFiles.empty() && _cloudFiles.empty();
}

int ExcelBindList::fileAreaWidth() const {
	const auto &st = st::excelBindList;
	return bothEmpty()
		? st.emptyAreaWidth
		: std::max(0, width() - st.fileAreaLeft - st.fileAreaRight);
}

void ExcelBindList::refreshFileList() {
	if (!_fileList) {
		return;
	}
	const auto &st = st::excelBindList;
	_localButton->setChecked(_showLocal);
	_cloudButton->setChecked(!_showLocal);
	updateFileTypeSelectedLine();

	_fileList->clear();
	// The items that the selection came from have just been deleted, so a refresh leaves nothing
	// selected and the rebind button disabled until the next click.
	_selectedFile = nullptr;
	_selectedPath = QString();
	_selectedName = QString();
	const auto &source = _showLocal ? _localFiles : _cloudFiles;
	const auto rowWidth = std::max(0, fileAreaWidth() - 2 * st.listPadding);
	for (const auto &record : source) {
		const auto item = new QListWidgetItem();
		item->setSizeHint(QSize(rowWidth, st.itemHeight));
		ExcelImportListView::SetRecord(item, record);
		_fileList->addItem(item);
		const auto text = _showLocal
			? record->localFileName
			: record->fileName;
		// The row's callback keeps the raw `item`, so the row and its item have to live and go
		// together; clear() above drops both.
		_fileList->setItemWidget(item, new ExcelBindListItemView(
			_fileList,
			text,
			[=] { selectListItem(item); }));
	}
	const auto both = bothEmpty();
	// True when the shown source has nothing but the other has something. With three local files
	// and no cloud ones, the cloud tab shows the empty picture while the tabs stay usable. The
	// cloud tab also counts as empty while signed out.
	const auto nothing = !both
		&& (source.empty() || (!_showLocal && !_signedIn));
	_fileList->setVisible(!both && !nothing);
	_emptyIcon->setVisible(nothing);
	_emptyLabel->setVisible(nothing);
	_uploadAreaIcon->setVisible(both);
	_uploadAreaButton->setVisible(both);
	updateRebindButton();
	updateLayout();
}

void ExcelBindList::selectListItem(QListWidgetItem *item) {
	if (_fileList && item) {
		_fileList->setCurrentItem(item);
		// Radio buttons exclude each other by themselves just among siblings. Here each sits in
		// its own row widget, so the others are unchecked by hand.
		for (auto i = 0; i != _fileList->count(); ++i) {
			const auto each = _fileList->item(i);
			if (const auto row = RowView(_fileList, each)) {
				row->radioButton()->setChecked(each == item);
			}
		}
	}
	const auto record = ExcelImportListView::Record(item);
	_selectedFile = record;
	if (record) {
		_selectedPath = record->localFileUrl;
		_selectedName = _showLocal
			? record->localFileName
			: record->fileOriginalName;
		// A record may lack a display name. A local one then takes the file part of its path, so
		// "D:/a.xlsx|" shows as "a.xlsx"; a cloud one takes its stored name.
		if (_selectedName.isEmpty()) {
			_selectedName = _showLocal
				? QFileInfo(_selectedPath).fileName()
				: record->fileName;
		}
	} else {
		_selectedPath = QString();
		_selectedName = QString();
	}
	updateRebindButton();
}

void ExcelBindList::updateRebindButton() {
	if (!_rebindButtonRef) {
		return;
	}
	// Either a copy is on the disk now, or the shown source is the cloud and the record has an
	// address to fetch it from. The disk is looked at just when this runs, so a file deleted later
	// does not disable the button by itself.
	const auto enabled = CopyExists(_selectedPath)
		|| (!_showLocal && _selectedFile && !_selectedFile->fileUrl.isEmpty());
	_rebindButtonRef->setDisabled(!enabled);
}

void ExcelBindList::stopRebindLoading() {
	if (_rebindButtonRef && _rebindButtonRef->isLoading()) {
		_rebindButtonRef->setLoadingVisible(false);
	}
}

void ExcelBindList::toast(const QString &text, int type) {
	Ui::Toast::showToast(this, text, Ui::Toast::IconType(type));
}

void ExcelBindList::openSelectData(const QString &path, const QString &name) {
	// The file can vanish between the click and this call; nothing opens then.
	if (!CopyExists(path)) {
		return;
	}
	const auto document = std::make_shared<Data::DataExcelDocument>(
		path,
		false);
	// Reuses the selection handed to the constructor, so the realName written below is seen by its
	// other holders too. Without one, the next dialog starts from a fresh selection.
	const auto selection = _selection
		? _selection
		: std::make_shared<Data::DataExcelSelected>();
	if (!name.isEmpty()) {
		selection->realName = name;
	}
	// The scene hears of a confirmation even when this chooser is gone.
	const auto confirm = _onConfirm;
	const auto weak = QPointer<ExcelBindList>(this);
	Dialog::show(
		object_ptr<SelectData>(
			document,
			selection,
			[=](
					std::shared_ptr<Data::DataExcelDocument> workbook,
					std::shared_ptr<Data::DataExcelSelected> chosen,
					bool bind) {
				if (confirm) {
					confirm(workbook, chosen, bind);
				}
				// Tested after confirm(), which may itself have led to the chooser's end.
				if (weak) {
					weak->closeDialog();
				}
			},
			nullptr,
			nullptr,
			true),
		LayerOption::Overlay);
}

ConfirmArgs DataUnlinkConfirm(LayerOptions options) {
	auto result = ConfirmArgs();
	result.text = tr::lng_excel_property_data_file_disconnect_confirm_title(
		tr::now);
	result.subText = tr::lng_excel_property_data_file_disconnect_confirm_content(
		tr::now);
	result.okText = tr::lng_sure(tr::now);
	result.cancelText = tr::lng_cancel(tr::now);
	result.confirmStyle = st::disconnectExcelConfirm;
	result.options = options;
	return result;
}

void ExcelBindList::disconnectExcelFile() {
	const auto args = DataUnlinkConfirm(LayerOption::Overlay);
	const auto weak = QPointer<ExcelBindList>(this);
	showConfirm(args, [=](bool) {
		if (!weak) {
			return;
		}
		// Calls a copy of the callback: if running it destroys the chooser, the member goes too,
		// but the function being run does not. The weak pointer is tested again afterwards for the
		// same reason.
		if (const auto remove = _onRemove) {
			remove();
		}
		if (weak) {
			weak->closeDialog();
		}
	}, nullptr);
}

int ExcelBindList::targetFileAreaHeight() const {
	const auto &st = st::excelBindList;
	if (bothEmpty()) {
		return st.emptyAreaHeight;
	} else if (!_fileList || _fileList->count() <= 2) {
		return st.fileAreaMinHeight;
	}
	auto rowHeight = _fileList->sizeHintForRow(0);
	// The view gives -1 when it has no row to measure, so the styled height steps in.
	if (rowHeight <= 0) {
		rowHeight = st.itemHeight;
	}
	// The spacing lies on both sides of a row, so it counts twice. Five rows of 36 with a spacing
	// of 4 and a padding of 8 need 5 * 44 + 16 = 236. Above the maximum the area stops growing and
	// the list scrolls.
	const auto height = _fileList->count()
		* (rowHeight + 2 * _fileList->spacing())
		+ 2 * st.listPadding;
	return std::min(height, st.fileAreaMaxHeight);
}

QRect ExcelBindList::fileArea() const {
	const auto &st = st::excelBindList;
	// The tabs are hidden when both sources are empty, so the area moves up to the top. The
	// painted border and the list's geometry both come from this rectangle and so stay aligned.
	const auto top = bothEmpty() ? 0 : (st.fileAreaTop + st.tabRowSize.height());
	return QRect(
		st.fileAreaLeft,
		top,
		fileAreaWidth(),
		targetFileAreaHeight());
}

void ExcelBindList::updateFileTypeSelectedLine() {
	if (!_fileTypeBar || !_fileTypeSelectedLine) {
		return;
	}
	const auto &st = st::excelBindList;
	const auto tab = _showLocal ? _localButton : _cloudButton;
	const auto line = st.tabLineSize;
	_fileTypeSelectedLine->setGeometry(
		tab->x() + (tab->width() - line.width()) / 2,
		tab->y() + tab->height() + st.tabLineGap,
		line.width(),
		line.height());
	// isHidden() tells whether the bar was hidden on purpose. isVisible() would also be false
	// while the dialog itself is not shown yet, and would hide the line during prepare().
	_fileTypeSelectedLine->setVisible(!_fileTypeBar->isHidden());
	_fileTypeSelectedLine->raise();
}

void ExcelBindList::setUploadAreaOver(bool over) {
	_uploadAreaIcon->setOver(over, Ui::AbstractButton::StateChangeSource::FromHover);
	_uploadAreaButton->setOver(over, Ui::AbstractButton::StateChangeSource::FromHover);
}

void ExcelBindList::updateLayout() {
	if (!_fileList) {
		return;
	}
	const auto &st = st::excelBindList;
	const auto both = bothEmpty();
	_fileTypeBar->setVisible(!both);
	_fileTypeBar->setGeometry(
		st.fileAreaLeft,
		0,
		st.tabRowSize.width(),
		st.tabRowSize.height());
	if (const auto layout = _fileTypeBar->layout()) {
		layout->activate();
	}
	updateFileTypeSelectedLine();

	const auto size = both
		? st.minSize
		: QSize(
			st.minSize.width(),
			std::clamp(
				targetFileAreaHeight()
					+ st.minSize.height()
					- st.fileAreaMinHeight,
				st.minSize.height(),
				st.maxHeight));
	if (size != _lastSize) {
		// Stored before setSize(), which can resize this widget and enter updateLayout() again
		// from resizeEvent(). The inner pass finds the same size and does not ask once more, so
		// the recursion ends.
		_lastSize = size;
		frame().setSize(size);
	}

	const auto area = fileArea();
	const auto padding = st.listPadding;
	const auto listWidth = area.width() - 2 * padding;
	const auto listHeight = area.height() - 2 * padding;
	_fileList->setGeometry(
		area.x() + padding,
		area.y() + padding,
		(listWidth < 1) ? 0 : listWidth,
		(listHeight < 1) ? 0 : listHeight);

	// Centres a widget in the area and pulls it back by its left and top margins, so its contents
	// start at the computed spot. In an area at x = 20 and 300 wide, a widget of 100 with a left
	// margin of 4 goes to 20 + 100 - 4 = 116.
	const auto center = [&](QWidget *widget, int top) {
		const auto margins = widget->contentsMargins();
		widget->move(
			area.x()
				+ std::max(0, (area.width() - widget->width()) / 2)
				- margins.left(),
			top - margins.top());
	};
	// The empty picture and its label are placed here even when hidden; refreshFileList() decides
	// whether they show.
	if (!both) {
		_uploadAreaIcon->hide();
		_uploadAreaButton->hide();
		_progress->hide();
		setUploadAreaOver(false);
		const auto gap = st.emptySpacing;
		const auto top = area.y() + std::max(
			0,
			(area.height()
				- _emptyIcon->height()
				- _emptyLabel->height()
				- gap) / 2);
		center(_emptyIcon, top);
		center(_emptyLabel, top + _emptyIcon->height() + gap);
	} else {
		_fileList->hide();
		_emptyIcon->hide();
		_emptyLabel->hide();
		// During an upload the ring takes the place of the picture and the button, so the empty
		// area shows one or the other.
		if (_uploading) {
			_uploadAreaIcon->hide();
			_uploadAreaButton->hide();
			_progress->show();
			_progress->raise();
			_progress->move(
				area.x() + std::max(0, (area.width() - _progress->width()) / 2),
				area.y() + std::max(
					0,
					(area.height() - _progress->height()) / 2));
		} else {
			_progress->hide();
			_uploadAreaIcon->show();
			_uploadAreaButton->show();
			const auto top = area.y() + std::max(
				0,
				(area.height()
					- _uploadAreaIcon->height()
					- _uploadAreaButton->height()) / 2);
			center(_uploadAreaIcon, top);
			center(_uploadAreaButton, top + _uploadAreaIcon->height());
		}
	}
	// After the visibility changes: a button that hides forgets its state.
	for (const auto button : {
			static_cast<Ui::AbstractButton*>(_uploadButton),
			static_cast<Ui::AbstractButton*>(_uploadAreaIcon),
			static_cast<Ui::AbstractButton*>(_uploadAreaButton) }) {
		button->setDisabled(_uploading);
	}
	update();
}

void ExcelBindList::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
	if (!_fileList) {
		return;
	}
	const auto &st = st::excelBindList;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto width = S(1);
	auto pen = QPen(st.fileAreaBorder->color);
	pen.setWidth(width);
	// Dash lengths count in pen widths, so the dashes grow with the interface scale: a pen of 2
	// pixels draws dashes of 8.
	pen.setDashPattern({ 4., 4. });
	p.setPen(pen);
	p.setBrush(Qt::NoBrush);
	const auto area = QRectF(fileArea());
	// The pen is centred on its path; moving the path inwards by half its width keeps the whole
	// stroke inside the area.
	const auto half = width / 2.;
	p.drawRoundedRect(
		area.adjusted(half, half, -half, -half),
		st.fileAreaRadius,
		st.fileAreaRadius);
}

void ExcelBindList::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	updateLayout();
}

bool ExcelBindList::eventFilter(QObject *watched, QEvent *e) {
	if (_uploadAreaIcon
		&& (watched == _uploadAreaIcon || watched == _uploadAreaButton)) {
		switch (e->type()) {
		case QEvent::Enter:
		case QEvent::HoverEnter:
			setUploadAreaOver(true);
			break;
		case QEvent::Leave:
		case QEvent::HoverLeave: {
			// Passing from the picture to the button sends a leave for the first. Testing the
			// cursor against both, in this widget's coordinates as geometry() is, keeps the pair
			// lit until the cursor is outside them both.
			const auto cursor = mapFromGlobal(QCursor::pos());
			setUploadAreaOver(
				_uploadAreaIcon->geometry().contains(cursor)
				|| _uploadAreaButton->geometry().contains(cursor));
		} break;
		default:
			break;
		}
	}
	// The events are watched and not consumed, so the buttons still handle their own hover and
	// clicks.
	return Content::eventFilter(watched, e);
}

} // namespace Dialog
