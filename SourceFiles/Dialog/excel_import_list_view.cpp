/*
 * Shows the workbooks as rows and turns hovering and clicking into calls on the popup. An item
 * holds the record, and a row widget laid over it holds the name, the buttons and the progress
 * bar. Enter and Leave events reach the list through the event filter installed on the rows, and
 * it shows or hides their buttons. A click on an item ticks its box in batch mode; otherwise it
 * chooses the local file or, for a cloud row without one, starts the download. The popup is found
 * as the list's direct parent, so the list must not be put inside another widget.
 */
#include "Dialog/excel_import_list_view.h"

#include "Dialog/excel_import_list.h"
#include "lang/lang_keys.h"
#include "styles/style_Dialog.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/progress_widget.h"

#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>

namespace Dialog {
namespace {

[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

[[nodiscard]] ExcelImportListItemView *RowOf(
		const QListWidget *list,
		QListWidgetItem *item) {
	return item
		? dynamic_cast<ExcelImportListItemView*>(list->itemWidget(item))
		: nullptr;
}

} // namespace

ExcelImportListView::ExcelImportListView(QWidget *parent)
: QListWidget(parent) {
	initListView();
}

// Null comes back for a null item and also for an item that was given no record.
Data::ExcelFileParamsPtr ExcelImportListView::Record(
		const QListWidgetItem *item) {
	return item
		? item->data(Qt::UserRole).value<Data::ExcelFileParamsPtr>()
		: nullptr;
}

void ExcelImportListView::SetRecord(
		QListWidgetItem *item,
		const Data::ExcelFileParamsPtr &record) {
	// Only the shared pointer is stored, so the item, its row and the popup's list look at one
	// record, and a change made through one is seen by the others.
	item->setData(Qt::UserRole, QVariant::fromValue(record));
}

void ExcelImportListView::initListView() {
	localList = true;
	setAttribute(Qt::WA_MouseTracking);
	listFont.setPixelSize(S(14));
	listFont.setWeight(QFont::Normal);
	listFont.setFamily(QStringLiteral("PingFang SC"));
	setStyleSheet(QString(
		"QListWidget{background:transparent; font-size:%1px; "
		"font-family:%2; color:#4D4D4D;}"
		"QListWidget::item{height:%3px; padding:0px; "
		"color:#1F2124; border:none;border-radius:4px;}"
		"QListWidget::item:hover{background:#F7F7F7;}"
		"QListWidget::item:clicked:{background:#F7F7F7;}"
	).arg(listFont.pixelSize()
	).arg(listFont.family()
	).arg(S(32)));
	horizontalScrollBar()->setStyleSheet(QString(
		"QScrollBar{background:transparent;width:auto;height:%1px;}"
		"QScrollBar::handle:horizontal{background:#EBEBEB;}"
		"QScrollBar::add-page:horizontal,QScrollBar::sub-page:horizontal"
		"{background:none}"
		"QScrollBar::add-line:horizontal,QScrollBar::sub-line:horizontal"
		"{height:0px;}").arg(S(4)));
	verticalScrollBar()->setStyleSheet(QString(
		"QScrollBar{background:transparent;width:%1px;height:auto;}"
		"QScrollBar::handle:vertical{background:#EBEBEB;}"
		"QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical"
		"{background:none}"
		"QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical"
		"{height:0px;}").arg(S(4)));
	connect(this, &QListWidget::itemClicked, this, [=](QListWidgetItem *item) {
		rowClicked(item);
	});
}

// Null when the parent is not the popup; callers check for that.
ExcelImportList *ExcelImportListView::popup() const {
	return qobject_cast<ExcelImportList*>(parentWidget());
}

bool ExcelImportListView::eventFilter(QObject *watched, QEvent *e) {
	const auto row = dynamic_cast<ExcelImportListItemView*>(watched);
	if (row && e->type() == QEvent::Leave) {
		row->hideButtons();
	} else if (row && e->type() == QEvent::Enter) {
		// The item is looked up under the cursor, in viewport coordinates. It need not belong to
		// the row that sent the event, hence the comparison below.
		const auto item = itemAt(
			viewport()->mapFromGlobal(QCursor::pos()));
		if (item) {
			// A row with a running transfer shows its bar, and the buttons stay away.
			if (!row->progressBar || !row->progressBar->isVisible()) {
				const auto under = Record(item);
				const auto same = (RowOf(this, item) == row);
				const auto management = popup() && popup()->management();
				const auto show = [&](Ui::IconButton *button, bool skip) {
					button->setVisible(under && !skip);
				};
				// Deleting is offered only when the popup is in management mode.
				show(row->deleteButton, !management);
				// Upload belongs to the local list and download to the cloud list. A local row
				// with file id 0 gets the upload button, one with id 7 does not; a cloud row that
				// already has a local path gets no download button.
				show(
					row->uploadButton,
					!localList || (same && under && under->fileId != 0));
				show(
					row->downloadButton,
					localList
						|| (same && under && !under->localFileUrl.isEmpty()));
			}
			clearSelection();
		}
	}
	return QListWidget::eventFilter(watched, e);
}

void ExcelImportListView::rowClicked(QListWidgetItem *item) {
	const auto row = RowOf(this, item);
	// A visible check box means batch mode, where a click selects and does not choose.
	if (row && row->checkBox()->isVisible()) {
		row->checkBox()->toggle();
		return;
	}
	auto record = Record(item);
	const auto popup = this->popup();
	if (!record || !popup) {
		return;
	}
	auto path = record->localFileUrl;
	// A workbook on its way up cannot be chosen until its mark is lifted.
	if (popup->uploading(path)) {
		return;
	}
	// Only cloud rows have their file checked on disk; the path of a local row goes to the popup
	// as it is.
	if (!localList && (path.isEmpty() || !QFileInfo::exists(path))) {
		if (popup->downloading(record->fileId)) {
			return;
		}
		// The database may know of a local copy that the server's record does not mention. It is
		// taken only if the file is still there.
		const auto cached = Data::DataExcelNetwork::instance(
		)->getFileParamsFromDatabase(record->fileId);
		if (cached) {
			const auto local = QString::fromUtf8(cached->lFileUrl.c_str());
			if (!local.isEmpty() && QFileInfo::exists(local)) {
				record->localFileName = QString::fromUtf8(
					cached->lFileName.c_str());
				// The record is shared, so the popup's cloud list learns the path too and later
				// clicks need no lookup.
				record->localFileUrl = local;
				SetRecord(item, record);
				path = local;
			}
		}
		if (path.isEmpty() || !QFileInfo::exists(path)) {
			if (row) {
				// Fires the button's own handler, so this takes the same way as a click on the
				// button, even while it is hidden. Nothing is chosen by this click.
				row->downloadButton->clicked({}, Qt::LeftButton);
			}
			return;
		}
	}
	popup->choose(QString(), path);
}

ExcelImportListItemView::ExcelImportListItemView(
	ExcelImportListView *listView,
	Data::ExcelFileParamsPtr record,
	QListWidgetItem *item,
	bool localList)
: RpWidget(listView)
, _listView(listView)
, _record(std::move(record))
, _item(item)
, _localList(localList) {
	initItemView();
}

ExcelImportListItemView::~ExcelImportListItemView() = default;

// Replaces the row's own pointer only: the label and the record stored in the item stay as they
// were.
void ExcelImportListItemView::setRecord(Data::ExcelFileParamsPtr record) {
	_record = std::move(record);
}

// The text of the label also serves as the name for uploads and as the source of the download
// path.
QString ExcelImportListItemView::shownName() const {
	return _nameLabel->text();
}

void ExcelImportListItemView::initItemView() {
	const auto &st = st::excelImport;
	setCursor(Qt::PointingHandCursor);
	const auto layout = new QHBoxLayout(this);
	layout->setSpacing(0);
	// The row's padding lives here, not in the item's style sheet.
	layout->setContentsMargins(S(8), 0, S(4), 0);

	fileIcon = new Ui::IconButton(this, st.fileIcon);
	fileIcon->setObjectName(QStringLiteral("leftExcelIcon"));
	fileIcon->setFixedWidth(fileIcon->width());
	// The icon is only a picture, so it is kept from reacting to clicks.
	fileIcon->setDisabled(true);
	layout->addWidget(fileIcon);

	_checkBox = new QCheckBox(this);
	_checkBox->setFixedSize(S(16), S(16));
	_checkBox->hide();
	// Runs for a click on the box and for a toggle from rowClicked alike, and keeps the select-all
	// box in step.
	connect(_checkBox, &QCheckBox::stateChanged, this, [=] {
		if (const auto popup = qobject_cast<ExcelImportList*>(
				_listView->parentWidget())) {
			popup->updateSelectAll();
		}
	});
	layout->addWidget(_checkBox);
	layout->addSpacing(S(8));

	// The server's name is shown as plain text, whatever it holds.
	const auto name = _record
		? (_localList ? _record->localFileName : _record->fileName)
		: QString();
	_nameLabel = new Ui::Label(this, name, st.fileNameLabel);
	_nameLabel->setToolTip(name, true);
	layout->addWidget(_nameLabel);
	layout->addSpacing(S(10));
	layout->addStretch();

	// Buttons start hidden, and the list's hover filter brings them up. The fixed width keeps the
	// layout from stretching them.
	const auto button = [&](const style::IconButton &st, const char *name) {
		const auto result = new Ui::IconButton(this, st);
		result->setObjectName(QString::fromLatin1(name));
		result->hide();
		result->setFixedWidth(result->width());
		return result;
	};
	uploadButton = button(st.uploadFileButton, "uploadButton");
	uploadButton->setToolTip(
		tr::lng_import_data_upload_button_tips(tr::now),
		true);
	layout->addWidget(uploadButton);
	downloadButton = button(st.downloadFileButton, "downloadButton");
	downloadButton->setToolTip(
		tr::lng_import_data_download_button_tips(tr::now),
		true);
	layout->addWidget(downloadButton);
	layout->addSpacing(S(6));
	deleteButton = button(st.removeButton, "deleteButton");
	layout->addWidget(deleteButton);

	const auto bar = new Ui::ProgressWidget(this, st.itemProgress);
	bar->setObjectName(QStringLiteral("progressBar"));
	bar->setFixedSize(st.itemProgress.size);
	bar->hide();
	progressBar = bar;
	layout->addWidget(bar);

	const auto weak = QPointer<ExcelImportListItemView>(this);
	// Makes a click handler from a method of the popup, so that the three buttons share one way:
	// check the row, hide the buttons, find the popup, call it with this row.
	const auto handler = [=](void (ExcelImportList::*method)(
			ExcelImportListItemView*)) {
		return [=] {
			if (!weak) {
				return;
			}
			// Done before the call, so the buttons are gone even when the popup's method returns
			// early; the next hover brings them back.
			hideButtons();
			if (const auto popup = qobject_cast<ExcelImportList*>(
					_listView->parentWidget())) {
				(popup->*method)(this);
			}
		};
	};
	deleteButton->setClickHandler(handler(&ExcelImportList::deleteFromRow));
	uploadButton->setClickHandler(handler(&ExcelImportList::uploadFromRow));
	downloadButton->setClickHandler(
		handler(&ExcelImportList::downloadFromRow));
}

void ExcelImportListItemView::hideButtons() {
	uploadButton->hide();
	downloadButton->hide();
	deleteButton->hide();
}

// The total is in the same unit as later progress, bytes clamped to int by the callers. An upload
// starts the bar at once, a download when its size is known. The buttons go even if the bar no
// longer exists.
void ExcelImportListItemView::startProgress(int total) {
	hideButtons();
	if (!progressBar) {
		return;
	}
	progressBar->initProgress(
		total,
		Ui::ProgressStyle::Ring,
		false,
		false,
		false,
		false);
	progressBar->show();
	progressBar->startProgress();
}

void ExcelImportListItemView::setProgress(int current) {
	if (progressBar) {
		progressBar->setProgress(current);
	}
}

} // namespace Dialog
