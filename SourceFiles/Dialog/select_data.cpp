/*
 * Runs the dialog in which a sheet of a workbook and its columns are chosen for an import.
 * prepare() builds the widgets, and loadSheet() derives the state of the columns (visible,
 * checked, kinds, check order) from the sheet and the incoming selection. The tips, the check-all
 * box and the preview are refreshed from that state, and okClicked() writes it into _selection for
 * the confirm callback. busy() holds back the handlers while a load or a switch is under way, so
 * calls of startLoading() and stopLoading() have to pair up. placeWidgets() does the layout by
 * hand from the style's sizes and the current dialog size.
 */
#include "Dialog/select_data.h"

#include "Graphics/document/bound_load.h"

#include "Data/data_excel_document.h"
#include "Data/data_import.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/excel_file_drop_widget.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "Graphics/document/bound_elements.h"
#include "Graphics/document/bound_load.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/custom_combo_box.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_Dialog.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMovie>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Dialog {
namespace {

// Sheets past these show the limit tip (the name row counts as a row).
constexpr auto kTipRows = 1001;
// One past the limit shown to the user: the tip prints kTipColumns - 1, which is 100.
constexpr auto kTipColumns = 101;
// Milliseconds a load may take before the spinner appears; a shorter one stops the timer first and
// shows none.
constexpr auto kShowSpinnerDelay = 500;

// White here; the recognition result dialog's box of the same name sits
// on a transparent background.
const auto kQCheckBoxStyles = QStringLiteral(R"(
QCheckBox {
    min-height: %1px;
    color: #1F2124;
    background: #FFFFFF;
    border: none;
    spacing: %2px;
}
QCheckBox::indicator {
    width: %3px;
    height: %4px;
}
)");

// Sorting comes before std::unique, which only drops neighbours, and isVisibleColumn() needs the
// order for its binary search. {3, -1, 1, 3} becomes {1, 3}.
[[nodiscard]] std::vector<int> sortedUniqueColumnIndexs(
		std::vector<int> columns) {
	columns.erase(
		std::remove_if(
			columns.begin(),
			columns.end(),
			[](int column) { return column < 0; }),
		columns.end());
	std::sort(columns.begin(), columns.end());
	columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
	return columns;
}

// The numbers go in where the text has places for them; a translation
// without them shows unchanged.
[[nodiscard]] QString FillNumbers(QString text, int first, int second) {
	return text
		.replace(QStringLiteral("%1"), QString::number(first))
		.replace(QStringLiteral("%2"), QString::number(second));
}

[[nodiscard]] int TextWidth(const style::Label &st, const QString &text) {
	return QFontMetrics(st.font->font).horizontalAdvance(text);
}

// A plain widget paints a style sheet's background only with WA_StyledBackground set. With a null
// parent the caller has to hand the box to an owner, as prepare() does through
// QScrollArea::setWidget().
[[nodiscard]] Ui::RpWidget *StyledBox(QWidget *parent, const QString &css) {
	const auto result = new Ui::RpWidget(parent);
	result->setAttribute(Qt::WA_StyledBackground);
	result->setStyleSheet(css);
	return result;
}

} // namespace

// The labels and boxes of the two rows take the row widgets as parents, so the rows have to be
// declared before them in the class. The tips start hidden and are shown by the checks that follow
// a load.
SelectData::SelectData(QWidget *parent)
: Content(parent)
, _dataSourceRow(this)
, _dataSourceLabel(
	_dataSourceRow.data(),
	tr::lng_import_data_excel_file_title(tr::now),
	st::selectData.formLabel)
, _fileDropDown(
	_dataSourceRow.data(),
	false,
	false,
	st::defaultDropDownController)
, _sheetRow(this)
, _sheetLabel(
	_sheetRow.data(),
	tr::lng_import_data_sheet_title(tr::now),
	st::selectData.formLabel)
, _sheetBox(_sheetRow.data())
, _separator(_sheetRow.data())
, _previewFileButton(
	_sheetRow.data(),
	st::selectData.previewFileButton,
	tr::lng_msg_1_8_0_13(tr::now))
, _headerLabel(
	this,
	tr::lng_select_data_desc1(tr::now),
	st::selectData.printColumnNamesLabel)
, _headerSwitch(this, st::selectData.printColumnNamesSwitch)
, _checkAllBox(this)
, _confirmButton(tr::lng_sure(tr::now), this, st::selectData.confirmButton)
, _cancelButton(tr::lng_cancel(tr::now), this, st::selectData.cancelButton)
, _headerTipIcon(this, st::selectData.helpButton)
, _previewLabel(
	this,
	tr::lng_msg_1_8_0_12(tr::now),
	st::selectData.previewTitle)
, _importTipIcon(this, st::selectData.warningIcon)
, _importTipLabel(
	this,
	tr::lng_reimport_data_tips(tr::now),
	st::selectData.reimportLabel)
, _columnConfigButton(
	this,
	st::selectData.columnConfigButton,
	tr::lng_import_data_column_setting_button(tr::now))
, _contentTipsWidget(this) {
	_confirmButton->setObjectName("selectDataConfirm");
	_cancelButton->setObjectName("selectDataCancel");
	_headerSwitch->setObjectName("selectDataHeaderSwitch");
	_columnConfigButton->setObjectName("selectDataColumnConfig");
	_checkAllBox->setText(tr::lng_msg_1_8_0_15(tr::now));
	_contentTipsIcon = new QLabel(_contentTipsWidget.data());
	_contentTipsLabel = new QLabel(
		tr::lng_msg_1_8_0_16(tr::now),
		_contentTipsWidget.data());
	_contentTipsWidget->hide();
	_importTipIcon->hide();
	_importTipLabel->hide();
	_confirmButton->setClickHandler([=] { okClicked(); });
	_cancelButton->setClickHandler([=] { cancelClicked(); });
}

// Delegates first, so that the widgets exist when the setters run. A chooser gets mode 3 and any
// other caller mode 2.
SelectData::SelectData(
	Document document,
	Selected selected,
	ConfirmCallback confirm,
	CancelCallback cancel,
	QWidget *parent,
	bool chooser)
: SelectData(parent) {
	_confirmCallback = std::move(confirm);
	_cancelCallback = std::move(cancel);
	_importMode = chooser ? 3 : 2;
	setDocument(std::move(document));
	setSelection(selected);
	setDocumentPath(_document ? _document->path : QString());
	setupFileDropWidget();
}

SelectData::~SelectData() {
	// Pending preview steps carry an older generation and do nothing.
	++_previewGeneration;
	_preview = nullptr;
}

// The drop widget takes the selection and the path only in its constructor, so a change of either
// replaces the widget. It is a child of the drop-down, and the old one is deleted before the new
// one goes in.
void SelectData::setupFileDropWidget() {
	if (_fileDropWidget) {
		delete _fileDropWidget.data();
	}
	// Whatever selection the chooser hands over, the new dialog starts
	// from this one's state.
	_fileDropWidget = new ExcelFileDropWidget(
		_fileDropDown.data(),
		_selection,
		_documentPath,
		[=](const QString &name, const QString &path, Selected) {
			openSwitchedExcelFile(name, path);
		});
	_fileDropWidget->hide();
	_fileDropDown->setDropDownWidget(_fileDropWidget.data());
}

// The code tells the modes apart like this: 2 and 3 treat the selection as already imported, 3
// also applies it to whatever sheet is loaded and always confirms as a reimport, and 0 and 3
// suppress the reimport tip. Set it before prepare(), which reads it for the title.
void SelectData::setImportMode(int mode) {
	_importMode = mode;
}

void SelectData::setDocument(Document document) {
	_sheetRead = nullptr;
	_document = std::move(document);
}

// The dialog edits the object that copy() returns and not the caller's. A null selection becomes a
// default one, so _selection is set after this call.
void SelectData::setSelection(const Selected &selected) {
	_selection = selected
		? selected->copy()
		: std::make_shared<Data::DataExcelSelected>();
	if (_fileDropWidget) {
		setupFileDropWidget();
	}
}

void SelectData::setDocumentPath(const QString &path) {
	_documentPath = path;
	// The same path keeps the existing drop widget, which saves a rebuild.
	if (!_fileDropWidget || _fileDropWidget->path() != path) {
		setupFileDropWidget();
	}
}

void SelectData::setConfirmCallback(ConfirmCallback callback) {
	_confirmCallback = std::move(callback);
}

void SelectData::setCancelCallback(CancelCallback callback) {
	_cancelCallback = std::move(callback);
}

Ui::CustomComboBox *SelectData::sheetBox() const {
	return _sheetBox.data();
}

Ui::SwitchButton *SelectData::headerSwitch() const {
	return _headerSwitch.data();
}

QCheckBox *SelectData::checkAllBox() const {
	return _checkAllBox.data();
}

Ui::IconButton *SelectData::previewFileButton() const {
	return _previewFileButton.data();
}

Ui::IconButton *SelectData::columnConfigButton() const {
	return _columnConfigButton.data();
}

Ui::Label *SelectData::importTipLabel() const {
	return _importTipLabel.data();
}

Ui::DropDownController *SelectData::fileDropDown() const {
	return _fileDropDown.data();
}

ExcelFileDropWidget *SelectData::fileDropWidget() const {
	return _fileDropWidget.data();
}

Ui::ProgressWidget *SelectData::loadingWidget() const {
	return _loadingWidget.data();
}

// The sheet box decides once it exists. Its "nothing chosen" index of -1 is reported as 0, so the
// result can name a sheet that a workbook without sheets does not have; callers compare it with
// sheetCount.
int SelectData::currentSheet() const {
	if (_sheetBox) {
		return std::max(_sheetBox->currentIndex(), 0);
	}
	return _selection ? _selection->selectedSheet : 0;
}

// True while any of the four kinds of work is under way. Confirm, Escape, the sheet box and the
// header switch all ask it first.
bool SelectData::busy() const {
	return _blocked || _bulkUpdating || _headerSwitchPending || _previewLoading;
}

// Null when there is no editor window, no tabs or no current view, so callers have to check the
// result.
Graphics::Scene *SelectData::canvasScene() const {
	const auto main = Dialog::EditorWindow::Current();
	const auto tabs = main ? main->tabWidget() : nullptr;
	const auto view = tabs ? tabs->currentView() : nullptr;
	return view ? view->labelScene() : nullptr;
}

// The order matters: the controls get their values before their signals are connected, the preview
// panel is created before the column list that lives in it, and the first sheet is loaded only
// after the layout is done.
void SelectData::prepare() {
	const auto &st = st::selectData;
	frame().setTitle(object_ptr<ExcelTitle>(
		tr::lng_import_data_title(tr::now),
		this,
		nullptr,
		_importMode == 3));
	_dialogSize = st.dialogSize;
	frame().setSize(_dialogSize);

	_headerSwitch->setChecked(!_selection || _selection->firstRowAsHeader);
	_headerSwitch->checkedChanges(
	) | rpl::with_next([=](bool checked) {
		headerSwitchStatusChanged(checked);
	}, lifetime());

	_dataSourceRow->setAttribute(Qt::WA_StyledBackground);
	_dataSourceRow->setStyleSheet(QStringLiteral("QWidget{background:%1};")
		.arg(st::defaultTextWithCloseButton.bg->color.name()));
	_sheetRow->setAttribute(Qt::WA_StyledBackground);
	_sheetRow->setStyleSheet(QStringLiteral("QWidget{background: transparent;"
		"border: 1px solid #EAEBEF; border-radius: 4px;};"));
	_separator->setAttribute(Qt::WA_StyledBackground);
	_separator->setStyleSheet(QStringLiteral("QWidget{background: #EBEBEB};"));
	_sheetBox->setFixedSize(st.sheetBoxSize);

	_checkAllBox->setTristate(true);
	_checkAllBox->setFont(st.selectAllFont->font);
	_checkAllBox->setCursor(Qt::PointingHandCursor);
	// Each arg() fills the lowest-numbered place still open, so the four calls have to follow the
	// order %1 to %4.
	_checkAllBox->setStyleSheet(kQCheckBoxStyles
		.arg(st.selectAllMinHeight)
		.arg(st.selectAllSpacing)
		.arg(st.selectAllIndicatorSize.width())
		.arg(st.selectAllIndicatorSize.height()));
	// clicked() fires for the user's clicks only, so code can set the box's state without starting
	// a bulk change.
	connect(_checkAllBox.data(), &QCheckBox::clicked, this, [=](bool checked) {
		checkAllClicked(checked);
	});

	if (!_loadingWidget || !_loadingTimer) {
		frame().setProgressWidgetEnabled(true);
		_loadingWidget = frame().progressWidget();
		if (_loadingWidget) {
			_loadingWidget->setOverlayColor(QColor(0, 0, 0, 0));
			if (const auto spinner = _loadingWidget->spinnerLabel()) {
				spinner->hide();
			}
			if (const auto movie = _loadingWidget->spinner()) {
				movie->stop();
			}
		}
		// Single-shot: startLoading() arms it, and revealLoading() runs only if stopLoading() has
		// not stopped it by then.
		_loadingTimer = new QTimer(this);
		_loadingTimer->setSingleShot(true);
		connect(_loadingTimer, &QTimer::timeout, this, [=] {
			revealLoading();
		});
	}

	const auto sheets = _document ? _document->sheetCount : 0;
	_sheetBox->clear();
	// Filled before currentIndexChanged is connected below, or adding the items would already
	// start a sheet switch. A sheet without a name still gets an empty item, so that an item's
	// index stays the sheet's number.
	for (auto i = 0; i != sheets; ++i) {
		_sheetBox->addItem(i < int(_document->sheetNames.size())
			? _document->sheetNames[i]
			: QString());
	}
	if (_selection) {
		auto &sheet = _selection->selectedSheet;
		// A saved sheet 5 in a workbook of 3 sheets becomes 2, the last one; without sheets it
		// becomes -1, which leaves the box without a choice.
		sheet = (sheets > 0) ? std::clamp(sheet, 0, sheets - 1) : -1;
		_sheetBox->setCurrentIndex(sheet);
	}
	connect(
		_sheetBox.data(),
		&Ui::CustomComboBox::currentIndexChanged,
		this,
		[=](int index) { sheetBoxCurrentIndexChanged(index); });

	// The name comes from the selection, else from the import history by path, else from the drop
	// widget.
	auto name = _selection ? _selection->realName : QString();
	if (name.isEmpty() && !_documentPath.isEmpty()) {
		name = DataImport().readExcelRealName(_documentPath);
	}
	if (name.isEmpty() && _fileDropWidget) {
		// A workbook the import history does not know shows its own name.
		name = _fileDropWidget->shownName();
	}
	_fileDropDown->setCurrentText(name);
	_fileDropDown->refreshCurrentText();

	// The saved columns belong to the selected sheet only. Other sheets get no entry here, and a
	// missing or empty one later means that all their columns are visible.
	if (_selection) {
		setVisibleColumnIndexsForSheet(
			_selection->selectedSheet,
			std::vector<int>(
				_selection->visibleColumns.begin(),
				_selection->visibleColumns.end()));
	}

	// Has to come first: the scroll area below is a child of _previewPanel, and placeWidgets()
	// does nothing until that panel exists.
	createPreviewWidgets();
	_columnScrollArea = new QScrollArea(_previewPanel);
	_columnScrollArea->setFrameShape(QFrame::NoFrame);
	_columnScrollArea->setWidgetResizable(true);
	_columnScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_columnScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	_columnScrollArea->setStyleSheet(QStringLiteral(
		"QScrollArea{background: transparent; border-radius: %1px;}"
	).arg(st.panelRadius));
	_columnListWidget = StyledBox(nullptr, QStringLiteral(
		"background: #FFFFFF; border-radius: %1px;").arg(st.panelRadius));
	_columnScrollArea->setWidget(_columnListWidget);
	// The rows' layout keeps the top margin that clears "Excel Column".
	(new QVBoxLayout(_columnListWidget))->addStretch();
	// The box is a sibling of the panel and lies over its column list, so it has to be above it.
	_checkAllBox->raise();

	const auto tips = new QHBoxLayout(_contentTipsWidget.data());
	tips->setContentsMargins(0, 0, 0, 0);
	tips->setSpacing(st.tipSpacing);
	_contentTipsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
	_contentTipsLabel->setWordWrap(true);
	_contentTipsLabel->setAttribute(Qt::WA_TranslucentBackground);
	auto font = QFont(QStringLiteral("PingFang SC"));
	font.setPixelSize(st.tipFont->font.pixelSize());
	_contentTipsLabel->setFont(font);
	_contentTipsLabel->setStyleSheet(
		QStringLiteral("color: %1").arg(st.tipFg->color.name()));
	_contentTipsIcon->setFixedSize(st.tipIconSize);
	_contentTipsIcon->setScaledContents(true);
	_contentTipsIcon->setPixmap(QPixmap::fromImage(st.tipIcon.ensureImage()));
	const auto metrics = QFontMetrics(font);
	// The empty space above the text's glyphs, used to line the icon up with the first line. An
	// ascent of 14 and a tight top of -11 give 14 - 11 - 1 = 2; results below 2 are taken as no
	// margin.
	const auto top = metrics.tightBoundingRect(_contentTipsLabel->text()).top()
		+ metrics.ascent()
		- 1;
	const auto iconColumn = new QVBoxLayout();
	iconColumn->setContentsMargins(0, (top < 2) ? 0 : top, 0, 0);
	iconColumn->addWidget(_contentTipsIcon);
	iconColumn->addStretch();
	tips->addLayout(iconColumn);
	tips->addWidget(_contentTipsLabel, 1);
	_contentTipsWidget->hide();

	if (const auto scene = canvasScene()) {
		_hideRfidKind = (scene->label().labelType == 1);
	}

	const auto sheet = (sheets > 0) ? currentSheet() : -1;
	// A sheet not read yet shows its buttons once it is.
	const auto columns = (sheet >= 0 && sheet < sheets)
		&& _document->sheetLoaded(sheet)
		? _document->sheetData(sheet).columnCount
		: 0;
	updateSheetButtons(columns);
	_headerTipIcon->setToolTip(
		tr::lng_import_data_switch_button_tips(tr::now),
		true);
	_importTipIcon->setEnabled(false);
	_importTipIcon->hide();
	_importTipLabel->hide();

	_columnConfigButton->setClickHandler([=] { showColumnConfig(); });
	_previewFileButton->setClickHandler([=] { showPreviewFile(); });

	// placeWidgets() is called as well because a widget that is still hidden gets its resize event
	// only when shown.
	resize(_dialogSize);
	placeWidgets();
	updateImportContentTips();
	// The keys go to the dialog as it opens: Escape cancels it.
	setFocus(Qt::OtherFocusReason);

	// The load waits for the event loop, so that the dialog can appear first. startLoading(true)
	// already makes busy() true, which keeps input out in between. Without sheets the empty views
	// are built at once.
	if (sheets > 0) {
		startLoading(true);
		_firstLoadPending = true;
		QTimer::singleShot(0, this, [=] { loadFirstSheet(false); });
	} else {
		rebuildColumnSelectionView();
		schedulePreviewRefresh(0, false);
		checkImportExcelAndTips(0, 0);
	}
}

void SelectData::updateSheetButtons(int columns) {
	const auto shown = (columns > 0);
	// Compared before setVisible(), where equality means that the state is about to flip.
	// isHidden() is used because isVisible() is false for as long as the dialog itself is not on
	// screen.
	const auto changed = (_previewFileButton->isHidden() == shown);
	_previewFileButton->setVisible(shown);
	_columnConfigButton->setVisible(shown);
	// The sheet box gives "Preview File" its room.
	if (changed) {
		placeWidgets();
	}
}

void SelectData::keyPressEvent(QKeyEvent *e) {
	// While busy the key goes on to the base class and does not cancel.
	if (e->key() == Qt::Key_Escape && !busy()) {
		e->accept();
		cancelClicked();
		return;
	}
	Content::keyPressEvent(e);
}

void SelectData::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	placeWidgets();
}

// Safe to call at any time and repeatedly: it works from the current size, texts and button
// visibility, and does nothing before prepare() has created the panel. Callers use it after a
// change that alters a width, such as showing "Preview File" or a new tip.
void SelectData::placeWidgets() {
	if (!_previewPanel) {
		return;
	}
	const auto &st = st::selectData;
	const auto left = st.contentLeft;
	const auto rowHeight = st.topBarSize.height();

	// Data source: the caption and the workbook's drop-down.
	_dataSourceRow->setGeometry(0, 0, width(), rowHeight + 2 * st.rowSpacing);
	// The caption's width follows its translated text within the style's limits, and the drop-down
	// starts after it.
	const auto captionWidth = std::clamp(
		TextWidth(_dataSourceLabel->st(), _dataSourceLabel->text()),
		st.formLabel.minSize.width(),
		st.formLabel.maxSize.width());
	_dataSourceLabel->setGeometry(
		left,
		(_dataSourceRow->height() - st.formLabel.minSize.height()) / 2,
		captionWidth,
		st.formLabel.minSize.height());
	_fileDropDown->setGeometry(
		left + captionWidth + st.fileBoxGap,
		(_dataSourceRow->height() - st.fileBoxSize.height()) / 2,
		st.fileBoxSize.width(),
		st.fileBoxSize.height());

	// The panel: sheet row and switch on top, columns left, preview right.
	// In a dialog shorter than its style (a window smaller than the
	// dialog) the panel gives up height and its list scrolls, so that
	// the buttons below stay in the dialog.
	const auto panelTop = _dataSourceRow->height() + st.panelTop / 2;
	// In a short dialog the buttons move up with its lower edge. With bottomRowTop at 560, a
	// height of 500, buttons of 32 and a spacing of 8, the row is at 460.
	const auto bottom = std::min(
		st.bottomRowTop,
		height() - st.confirmButton.height - st.rowSpacing);
	// The style's distance between the panel and the buttons, kept while the panel shrinks. With
	// the buttons at bottomRowTop the formula below gives exactly panelSize.height().
	const auto panelGap = st.bottomRowTop - panelTop - st.panelSize.height();
	const auto panelHeight = std::clamp(
		bottom - panelGap - panelTop,
		st.panelHeaderHeight + 2 * st.panelPadding,
		st.panelSize.height());
	// In a dialog narrower than its style the panel narrows with it: the
	// preview gives up its width first, as the column rows keep theirs
	// (their type boxes are of a fixed width).
	const auto pad = st.panelPadding;
	const auto panelWidth = std::clamp(
		width() - 2 * left,
		0,
		st.panelSize.width());
	// The preview loses as much as the panel does: a panel 40 narrower than its style takes 40 off
	// previewWidth, down to the two paddings.
	const auto previewArea = std::max(
		st.previewWidth - (st.panelSize.width() - panelWidth),
		2 * pad);
	_previewPanel->setGeometry(left, panelTop, panelWidth, panelHeight);
	_previewPanel->lower();
	const auto sheetCaption = std::clamp(
		TextWidth(_sheetLabel->st(), _sheetLabel->text()),
		st.formLabel.minSize.width(),
		st.formLabel.maxSize.width());
	const auto boxHeight = st.sheetBoxSize.height();
	// Print column names: label, help and switch at the panel's right.
	const auto panelRight = left + panelWidth - st.headerRightGap;
	const auto headerMiddle = panelTop + st.panelHeaderHeight / 2;
	const auto switchSize = st.printColumnNamesSwitch.size;
	_headerSwitch->setGeometry(
		panelRight - pad - switchSize.width(),
		headerMiddle - switchSize.height() / 2,
		switchSize.width(),
		switchSize.height());
	// The switch, the help icon and the label are placed from right to left, each from the x() of
	// the one before, so a long label grows leftwards.
	_headerTipIcon->move(
		_headerSwitch->x() - st.helpGap * 2 - st.helpButton.width,
		headerMiddle - st.helpButton.height / 2);
	const auto headerWidth = std::clamp(
		TextWidth(_headerLabel->st(), _headerLabel->text()),
		st.printColumnNamesLabel.minSize.width(),
		st.printColumnNamesLabel.maxSize.width());
	_headerLabel->setGeometry(
		_headerTipIcon->x() - st.helpGap - headerWidth,
		headerMiddle - st.printColumnNamesLabel.minSize.height() / 2,
		headerWidth,
		st.printColumnNamesLabel.minSize.height());

	// The row stays in the preview's area: a long caption or "Preview
	// File" in a longer language takes its width from the sheet box.
	const auto rowRoom = previewArea - 2 * pad;
	const auto narrowestBox = std::min(
		st.sheetBoxSize.width(),
		st.sheetBoxSize.height() * 3);
	// The row's width beside the box, its gaps halved in the compact row.
	const auto besideBox = [&](QSize button, int divisor) {
		return (st.separatorGap * 3
				+ st.helpGap
				+ (_previewFileButton->isHidden() ? 0 : st.separatorGap))
				/ divisor
			+ sheetCaption
			+ st.separatorSize.width()
			+ (_previewFileButton->isHidden() ? 0 : button.width());
	};
	// Where even the narrowest sheet box leaves no room for it, the row
	// is compact: "Preview File" shows its icon, its text in its tip.
	const auto previewText = tr::lng_msg_1_8_0_13(tr::now);
	// The full text is restored before measuring, because an earlier call may have left the button
	// compact, and its empty text would always seem to fit.
	_previewFileButton->setText(previewText);
	const auto compact = (besideBox(_previewFileButton->calcSize(), 1)
		+ narrowestBox > rowRoom);
	const auto divisor = compact ? 2 : 1;
	const auto gap = st.separatorGap / divisor;
	_previewFileButton->setText(compact ? QString() : previewText);
	_previewFileButton->setToolTip(compact ? previewText : QString(), true);
	// Measured again, since the text may just have been removed.
	const auto previewSize = _previewFileButton->calcSize();
	// The compact row's box narrows further, to a short sheet name beside
	// its arrow.
	_sheetBox->setFixedWidth(std::clamp(
		rowRoom - besideBox(previewSize, divisor),
		compact ? (st.sheetBoxSize.height() * 2) : narrowestBox,
		st.sheetBoxSize.width()));
	// From here x runs in the row's own coordinates. The boxes sit 1 lower and the row is 2 taller
	// than the sheet box to leave room for its one-pixel border.
	auto x = gap;
	_sheetLabel->setGeometry(
		x,
		(boxHeight + 2 - st.formLabel.minSize.height()) / 2,
		sheetCaption,
		st.formLabel.minSize.height());
	x += sheetCaption + st.helpGap / divisor;
	_sheetBox->move(x, 1);
	x += _sheetBox->width() + gap;
	_separator->setGeometry(
		x,
		(boxHeight + 2 - st.separatorSize.height()) / 2,
		st.separatorSize.width(),
		st.separatorSize.height());
	x += st.separatorSize.width() + gap;
	_previewFileButton->setGeometry(
		x,
		(boxHeight + 2 - previewSize.height()) / 2,
		previewSize.width(),
		previewSize.height());
	// A hidden button adds neither its width nor its gap, so the row ends after the separator.
	if (!_previewFileButton->isHidden()) {
		x += previewSize.width() + gap;
	}
	_sheetRow->setGeometry(
		left + pad,
		panelTop + (st.panelHeaderHeight - boxHeight - 2) / 2,
		x,
		boxHeight + 2);

	// The preview in the tinted left area, the columns to its right under
	// "Excel Column" and "Column Config".
	const auto bodyTop = st.panelHeaderHeight;
	const auto listLeft = previewArea + pad;
	const auto listWidth = std::max(panelWidth - previewArea - 2 * pad, 0);
	const auto listHeight = panelHeight - bodyTop - pad;
	// The scroll area is a child of the panel and takes panel coordinates. The check-all box and
	// the config button are children of the dialog, so theirs add left and panelTop.
	_columnScrollArea->setGeometry(listLeft, bodyTop, listWidth, listHeight);
	const auto boxTop = panelTop + bodyTop + st.rowSpacing;
	const auto checkHeight = std::max(
		st.selectAllMinHeight,
		_checkAllBox->sizeHint().height());
	_checkAllBox->setGeometry(
		left + listLeft + st.panelPadding / 2,
		boxTop,
		_checkAllBox->sizeHint().width(),
		checkHeight);
	const auto configSize = _columnConfigButton->calcSize();
	_columnConfigButton->setGeometry(
		left + listLeft + listWidth - st.panelPadding / 2 - configSize.width(),
		boxTop + (checkHeight - configSize.height()) / 2,
		configSize.width(),
		configSize.height());
	// The top margin keeps the first column row clear of the check-all box that lies over the
	// list.
	if (const auto layout = _columnListWidget->layout()) {
		layout->setContentsMargins(0, checkHeight + 2 * st.rowSpacing, 0, 0);
	}

	const auto previewLeft = pad;
	const auto previewWidth = previewArea - 2 * pad;
	_previewLabel->setGeometry(
		left + previewLeft,
		panelTop + bodyTop + st.previewTop,
		previewWidth,
		st.previewTitle.minSize.height());
	// The preview host starts below the preview's title and takes the panel's remaining height,
	// never less than zero.
	const auto hostTop = bodyTop
		+ st.previewTop
		+ st.previewTitle.minSize.height()
		+ st.rowSpacing;
	_previewHost->setGeometry(
		previewLeft,
		hostTop,
		previewWidth,
		std::max(panelHeight - hostTop - st.previewPadding, 0));
	setPreviewLeftAreaWidth(previewArea);
	updatePreviewWidgetGeometry();

	// Bottom: the tip on the left, Cancel and Confirm on the right.
	const auto confirmRight = width() - left;
	_confirmButton->move(
		confirmRight - _confirmButton->width(),
		bottom);
	_cancelButton->move(
		_confirmButton->x() - st.buttonGap - _cancelButton->width(),
		bottom);
	const auto tipMiddle = bottom + st.confirmButton.height / 2;
	_importTipIcon->move(left, tipMiddle - st.warningIcon.height / 2);
	_importTipLabel->move(
		left + st.warningIcon.width + st.helpGap,
		tipMiddle - _importTipLabel->height() / 2);
	// These are siblings of the panel that lie over it; without raising them a panel created later
	// would cover them.
	for (const auto widget : std::initializer_list<QWidget*>{
			_sheetRow.data(),
			_headerLabel.data(),
			_headerTipIcon.data(),
			_headerSwitch.data(),
			_checkAllBox.data(),
			_columnConfigButton.data(),
			_previewLabel.data() }) {
		widget->raise();
	}
}

// Checks everything before it writes the choice, so a press that ends in a notice leaves
// _selection as it was and the dialog open. A sheet with a refusal takes another way: only
// selectedSheet is set, and the callback still runs.
void SelectData::okClicked() {
	// A press that comes before the first sheet is on screen (only code
	// can press through the overlay) takes that sheet as it will show.
	finishFirstLoad();
	if (busy()) {
		return;
	}
	const auto sheets = _document ? _document->sheetCount : 0;
	const auto index = currentSheet();
	if (index < 0 || index >= sheets) {
		showNotice(tr::lng_table_data_desc4(tr::now));
		return;
	}
	const auto &sheet = _document->sheetData(index);
	if (sheet.refusal != Data::ReadRefusal::None) {
		// A sheet refused for its size: the opener names the limit.
		_selection->selectedSheet = index;
		if (const auto callback = _confirmCallback) {
			callback(_document, _selection, _importMode == 3);
		}
		hideDialog();
		return;
	} else if (sheet.rowCount < 1 || sheet.columnCount < 1) {
		showNotice(tr::lng_table_data_desc4(tr::now));
		return;
	}
	const auto columns = checkedColumnOrder();
	auto rows = std::set<int>();
	// Row 0 holds the column names, so data rows start at 1: a sheet of 5 rows gives 1 to 4. A
	// sheet with the name row alone gives an empty set and ends in the notice below.
	const auto last = std::min(sheet.rowCount - 1, kMaxDataRows);
	for (auto row = 1; row <= last; ++row) {
		rows.insert(row);
	}

	const auto visible = visibleSet();
	// One entry per column of the sheet, empty for those not chosen, so that the list can be
	// indexed by column number as loadSheet() does.
	auto types = QList<Kinds>();
	for (auto i = 0; i != sheet.columnCount; ++i) {
		const auto chosen = visible.count(i)
			&& i < int(_columnChecked.size())
			&& _columnChecked[i]
			&& i < _columnTypes.size();
		types.push_back(chosen ? _columnTypes[i] : Kinds());
	}
	if (columns.empty() || rows.empty()) {
		showNotice(columns.empty()
			? tr::lng_table_data_desc2(tr::now)
			: tr::lng_table_data_desc4(tr::now));
		return;
	}
	auto &selection = *_selection;
	selection.sheetColTypes = std::move(types);
	selection.firstRowAsHeader = _headerSwitch->isSwitchedOn();
	selection.selectedSheet = index;
	selection.selectedRows = std::move(rows);
	// The set and the ordered list are both emptied first. The columns are then added in the order
	// they were checked, not by number.
	selection.selectedColumnSet.clear();
	selection.selectedColumns.clear();
	for (const auto column : columns) {
		selection.setColSelected(column);
	}
	selection.sessionNewColumns.clear();
	selection.setSessionNewColumns(sessionNewCheckedColumns(index));
	selection.sessionReaddedItems = sessionReaddedItems(index);
	selection.itemSelectedOrder = _itemOrder;
	// Stores the visible columns with the selection, from where prepare() takes them when a dialog
	// is opened with it.
	syncVisibleColumnIndexsToSelected(selection.selectedSheet);

	if (_previewDocument) {
		// The canvas places the elements where the preview showed them.
		const auto source = _sourceScene ? _sourceScene.data() : canvasScene();
		if (source) {
			const auto shown = Graphics::BoundPositions(*_previewDocument);
			source->keepExcelLayoutForNextApply(
				QList<Graphics::BoundPosition>(shown.begin(), shown.end()));
		}
	}
	// Asked before the callback runs, because it compares this document with the one the scene
	// holds at the moment.
	const auto reimport = (_importMode == 3)
		? true
		: isSwitchingImportedExcelFile();
	// A copy is called, so a callback that sets another one does not destroy the function it is
	// running in.
	if (const auto callback = _confirmCallback) {
		callback(_document, _selection, reimport);
	}
	hideDialog();
}

// The cancel callback runs before the dialog goes away. With a delegate the dialog closes through
// it; without one it can only hide itself.
void SelectData::cancelClicked() {
	if (const auto callback = _cancelCallback) {
		callback();
	}
	if (delegate()) {
		closeDialog();
	} else {
		hideDialog();
	}
}

// Shows nothing when there is no main window to hold the box, so a caller must not rely on the
// user having seen it.
void SelectData::showNotice(const QString &text) {
	const auto window = Ui::HostMainWindow();
	if (!window) {
		return;
	}
	auto option = TipBox::Option();
	option.title = tr::lng_default_title(tr::now);
	option.text = text;
	option.okText = tr::lng_sure(tr::now);
	showTipBox(
		std::make_unique<TipBox>(option, window, nullptr, nullptr, nullptr),
		LayerOption::Overlay);
}

// Marks the switch as pending, which makes busy() true, and schedules two steps, at once and after
// 260 ms; the second one is told that it is the last. Both carry the generation of this change, so
// a step can be told from those of another change.
void SelectData::headerSwitchStatusChanged(bool checked) {
	Q_UNUSED(checked);
	if (busy()) {
		return;
	}
	_headerSwitchPending = true;
	const auto generation = ++_headerSwitchGeneration;
	QTimer::singleShot(0, this, [=] { headerSwitchStep(generation, false); });
	QTimer::singleShot(260, this, [=] { headerSwitchStep(generation, true); });
}

// The check-all box is cleared for any new index, but only an index of an existing sheet starts a
// load. The overlay goes up before the 100 ms wait, so a further change in the meantime is turned
// away by busy().
void SelectData::sheetBoxCurrentIndexChanged(int index) {
	if (busy()) {
		return;
	}
	_checkAllState = Qt::Unchecked;
	_checkAllBox->setCheckState(Qt::Unchecked);
	const auto sheets = _document ? _document->sheetCount : 0;
	if (index >= 0 && index < sheets) {
		startLoading(true);
		QTimer::singleShot(100, this, [=] { sheetSwitchStep(index); });
	}
}

// Rebuilds the column state from scratch, in an order in which each part needs the one before:
// visible columns, checks, kinds, check order, then the views. The startLoading(true) here keeps
// busy() true until a matching stopLoading(true).
void SelectData::loadSheet(int index, const Data::DataSheet &sheet) {
	startLoading(true);
	_columnTypes.clear();
	_columnChecked.clear();
	_columnCheckOrder.clear();
	_itemOrder = _selection ? _selection->itemSelectedOrder
		: std::vector<ItemOrder>();

	// Stored back at once, because an empty list means "all columns" only to the normalizing
	// method; isVisibleColumn() and visibleSet() take it as none.
	const auto visibleList = normalizedVisibleColumnIndexsForSheet(
		index,
		sheet.columnCount);
	setVisibleColumnIndexsForSheet(index, visibleList);
	// Only the first kMaxBindColumns visible columns can start out checked. The list is ascending,
	// so these are the ones with the lowest numbers.
	const auto visible = std::set<int>(
		visibleList.begin(),
		visibleList.begin() + std::min(
			int(visibleList.size()),
			kMaxBindColumns));

	// The imported columns are recorded once, on the sheet's first load, so that coming back to
	// the sheet keeps the original record. The entry is made even if nothing goes in, and
	// hasImportedSelectionForSheet() below needs it to exist.
	const auto first = !_importedColumnsBySheet.contains(index);
	if (first) {
		auto &imported = _importedColumnsBySheet[index];
		if ((_importMode == 2 || _importMode == 3)
			&& hasPreviewExcelSelection(_selection)) {
			imported.insert(
				_selection->selectedColumns.begin(),
				_selection->selectedColumns.end());
		}
	}
	_columnChecked.assign(std::max(sheet.columnCount, 0), false);
	const auto names = sheet.rows.empty()
		? std::vector<QString>()
		: sheet.rows.front();
	// Whether the saved selection describes this sheet: always in mode 3, and in mode 2 only for
	// the sheet it was made on.
	const auto ownSheet = _selection
		&& ((_importMode == 3)
			|| (_importMode == 2 && _selection->selectedSheet == index));
	const auto imported = first && hasImportedSelectionForSheet(index);
	auto firstTaken = false;
	// A column without a name or outside the visible ones never starts checked. On a sheet without
	// a saved selection the first one that qualifies is checked: with the names "", "Name" and
	// "Price" all visible, that is column 1 alone.
	for (auto i = 0; i < sheet.columnCount; ++i) {
		const auto named = (i < int(names.size()))
			&& !names[i].trimmed().isEmpty();
		const auto shown = visible.count(i) > 0;
		auto checked = false;
		if (named && shown) {
			if (ownSheet) {
				checked = _selection->selectedColumnSet.count(i) > 0;
			} else if (!firstTaken) {
				checked = firstTaken = true;
			}
		}
		_columnChecked[i] = checked;
		if (imported) {
			syncSessionNewCheckedColumns(index, i, checked);
		}
		auto kinds = Kinds();
		// Saved kinds are kept for unchecked columns too, so they are there when the column is
		// checked again. A checked column without kinds gets one text kind, so it is never checked
		// with nothing to create.
		if (named) {
			if (ownSheet && i < _selection->sheetColTypes.size()) {
				kinds = _selection->sheetColTypes[i];
			}
			if (checked && kinds.isEmpty()) {
				kinds.push_back({ { Core::GraphicsType::Text, 0 } });
			}
		}
		updateColTypesToColumn(i, kinds);
	}

	// The saved order comes first, then all columns by number to pick up checked ones that it
	// lacks; the search below drops repeats. With 1, 2 and 4 checked and a saved order of 4, 1 the
	// result is 4, 1, 2.
	auto order = std::vector<int>();
	if (ownSheet) {
		order = _selection->selectedColumns;
	}
	for (auto i = 0; i < sheet.columnCount; ++i) {
		order.push_back(i);
	}
	for (const auto column : order) {
		if (column >= 0
			&& column < int(_columnChecked.size())
			&& _columnChecked[column]
			&& visible.count(column)
			&& isColumnEnabled(column)
			&& std::find(
				_columnCheckOrder.begin(),
				_columnCheckOrder.end(),
				column) == _columnCheckOrder.end()) {
			_columnCheckOrder.push_back(column);
		}
	}

	_checkAllBox->setEnabled(sheet.rowCount > 0 && sheet.columnCount > 0);
	if (sheet.refusal == Data::ReadRefusal::Damaged) {
		// The sheet shows no column: say why. One refused for its size is
		// told when confirmed, naming the limit.
		showNotice(Data::DataExcelDocument::RefusalText(sheet.refusal));
	}
	// The tip gets the number of visible columns, not of all: a sheet of 150 columns with 20
	// visible stays under the column limit.
	checkImportExcelAndTips(
		sheet.rowCount,
		int(normalizedVisibleColumnIndexsForSheet(
			currentSheet(),
			sheet.columnCount).size()));
	checkAllCheckBox();
	rebuildColumnSelectionView();
	schedulePreviewRefresh(0, false);
}

// Carries the current choices over to another workbook through a copy, so this dialog's own
// selection stays unchanged. Without a canvas scene nothing happens.
void SelectData::openSwitchedExcelFile(
		const QString &name,
		const QString &path) {
	const auto scene = canvasScene();
	if (!scene) {
		return;
	}
	const auto copy = _selection
		? _selection->copy()
		: std::make_shared<Data::DataExcelSelected>();
	const auto visible = visibleSet();
	const auto index = currentSheet();
	const auto columnCount = (_document
		&& index >= 0
		&& index < _document->sheetCount)
		? _document->sheetData(index).columnCount
		: 0;
	// Only a column the user could see and change counts as dropped; a hidden or disabled one
	// keeps its saved place. With 0, 2 and 5 saved, 5 hidden, 2 unchecked and 3 newly checked, the
	// result is 0, 5, 3.
	const auto dropped = [&](int column) {
		return visible.count(column)
			&& isColumnEnabled(column)
			&& column < int(_columnChecked.size())
			&& !_columnChecked[column];
	};
	auto columns = std::vector<int>();
	for (const auto column : copy->selectedColumns) {
		if (!dropped(column)) {
			columns.push_back(column);
		}
	}
	for (const auto column : checkedColumnOrder()) {
		if (std::find(columns.begin(), columns.end(), column)
			== columns.end()) {
			columns.push_back(column);
		}
	}
	auto types = copy->sheetColTypes;
	// Padded so that the loop below can write by column number; columns that are hidden or
	// disabled keep the kinds they had.
	while (types.size() < columnCount) {
		types.push_back({});
	}
	for (auto i = 0; i != columnCount; ++i) {
		if (visible.count(i) && isColumnEnabled(i)) {
			const auto checked = i < int(_columnChecked.size())
				&& _columnChecked[i]
				&& i < _columnTypes.size();
			types[i] = checked ? _columnTypes[i] : Kinds();
		}
	}
	copy->firstRowAsHeader = _headerSwitch->isSwitchedOn();
	copy->selectedColumnSet.clear();
	copy->selectedColumns.clear();
	for (const auto column : columns) {
		copy->setColSelected(column);
	}
	copy->sheetColTypes = std::move(types);
	// The session's changes and the visible columns describe the old workbook. An empty visible
	// set makes the next dialog show all columns of the new one.
	copy->sessionNewColumns.clear();
	copy->sessionReaddedItems.clear();
	copy->visibleColumns.clear();
	// An empty order does not overwrite the one that came with the copy.
	if (!_itemOrder.empty()) {
		copy->itemSelectedOrder = _itemOrder;
	}
	// The scene opens the dialog of the new workbook in this one's place.
	scene->importExcel(name, path, copy, _cancelCallback, _confirmCallback);
}

// False when the scene has no workbook yet, as a first import switches nothing. Otherwise the
// paths decide, so the same file opened again is not a switch.
bool SelectData::isSwitchingImportedExcelFile() const {
	const auto scene = _sourceScene ? _sourceScene.data() : canvasScene();
	if (!scene || !scene->excelDocument() || !_document) {
		return false;
	}
	return scene->excelDocument()->path != _document->path;
}

// The entry is made by loadSheet() on the first load, so the answer is false for a sheet that has
// not been loaded in this dialog.
bool SelectData::hasImportedSelectionForSheet(int sheet) const {
	return (_importMode == 2 || _importMode == 3)
		&& hasPreviewExcelSelection(_selection)
		&& _importedColumnsBySheet.contains(sheet);
}

// Keeps the lists in the map sorted, without repeats and without negative numbers, which the
// binary search in isVisibleColumn() relies on. Write to the map through here only.
void SelectData::setVisibleColumnIndexsForSheet(
		int sheet,
		std::vector<int> columns) {
	_visibleColumnsBySheet[sheet] = sortedUniqueColumnIndexs(
		std::move(columns));
}

std::vector<int> SelectData::normalizedVisibleColumnIndexsForSheet(
		int sheet,
		int columnCount) const {
	const auto stored = _visibleColumnsBySheet.value(sheet);
	auto result = std::vector<int>();
	for (const auto column : stored) {
		if (column < columnCount) {
			result.push_back(column);
		}
	}
	// No stored list, or none of its columns in range, means all columns, so a sheet never opens
	// with an empty list. For 5 columns a stored {1, 7} gives {1}, while {7, 8} gives 0 to 4.
	if (stored.empty() || (result.empty() && columnCount > 0)) {
		result.clear();
		for (auto i = 0; i < columnCount; ++i) {
			result.push_back(i);
		}
	}
	return result;
}

// A sheet without an entry has no visible column here, unlike in the normalizing method, so
// loadSheet() has to store the list first.
bool SelectData::isVisibleColumn(int column) const {
	const auto i = _visibleColumnsBySheet.constFind(currentSheet());
	return (i != _visibleColumnsBySheet.cend())
		&& std::binary_search(i->begin(), i->end(), column);
}

std::set<int> SelectData::visibleSet() const {
	const auto list = _visibleColumnsBySheet.value(currentSheet());
	return std::set<int>(list.begin(), list.end());
}

void SelectData::syncVisibleColumnIndexsToSelected(int sheet) {
	if (!_selection) {
		return;
	}
	const auto list = _visibleColumnsBySheet.value(sheet);
	_selection->visibleColumns = std::set<int>(list.begin(), list.end());
}

// Picks one of three tips or hides both parts. The column limit is tested before the row limit, so
// a sheet of 5000 rows and 150 columns names the columns. rows includes the name row: 1001 is the
// first count over the limit.
void SelectData::checkImportExcelAndTips(int rows, int columns) {
	const auto setText = [&](const QString &text) {
		if (_importTipLabel->text() != text) {
			_importTipLabel->setText(text);
		}
		// The label is sized to its text plus one pixel. The upper bound is raised to at least the
		// lower one, because std::clamp() requires bounds in that order.
		_importTipLabel->resize(
			std::clamp(
				TextWidth(_importTipLabel->st(), text) + 1,
				_importTipLabel->st().minSize.width(),
				std::max(
					_importTipLabel->st().maxSize.width(),
					_importTipLabel->st().minSize.width())),
			_importTipLabel->st().minSize.height());
	};
	if (rows < kTipRows && columns < kTipColumns) {
		const auto boxIndex = _sheetBox ? _sheetBox->currentIndex() : -1;
		// Within the limits there is nothing to say if the choice replaces nothing: mode 0, mode
		// 3, or mode 2 on the same file and the same sheet.
		const auto quiet = (_importMode == 0)
			|| (_importMode == 3)
			|| (_importMode == 2
				&& !isSwitchingImportedExcelFile()
				&& _selection
				&& boxIndex == _selection->selectedSheet);
		if (quiet) {
			_importTipIcon->hide();
			_importTipLabel->hide();
			return;
		}
		setText(tr::lng_reimport_data_tips(tr::now));
	} else if (columns >= kTipColumns) {
		setText(FillNumbers(
			tr::lng_table_data_desc1(tr::now),
			kMaxDataRows,
			kTipColumns - 1));
	} else {
		// The tip names the limit that was passed.
		setText(FillNumbers(
			tr::lng_table_data_rows_limit(tr::now),
			kMaxDataRows,
			0));
	}
	_importTipIcon->show();
	_importTipLabel->show();
	// The label's size has changed, and its position beside the buttons is worked out from its
	// height.
	placeWidgets();
}

// Shows the tip under the preview if the elements reach past the label, and hides it otherwise. It
// reads the preview's geometry, so it has to run after the preview has been placed.
void SelectData::updateImportContentTips() {
	if (!_previewDocument
		|| !_previewWidget
		|| !Graphics::ContentPastLabel(
			*_previewDocument,
			_previewPictures.get())) {
		_contentTipsWidget->hide();
		return;
	}
	const auto &st = st::selectData;
	const auto width = std::max(
		std::min(
			_previewWidget->width()
				- st.tipIconSize.width()
				- st.tipSpacing
				+ 1,
			st.tipSize.width()),
		1);
	// mapTo() requires this dialog to be an ancestor of the preview widget. The space from here
	// down to the panel's lower edge limits the tip's height.
	const auto below = _previewWidget->mapTo(
		this,
		QPoint(0, _previewWidget->height()));
	const auto available = _previewPanel
		? (_previewPanel->geometry().bottom() - below.y())
		: 0;
	const auto height = calcImportContentTipsLabelHeight(width, available);
	_contentTipsLabel->setFixedSize(width, std::max(height, 1));
	// The container takes its size from the label, so the label's fixed size has to be set first.
	_contentTipsWidget->adjustSize();
	_contentTipsWidget->move(below.x(), below.y() + st.tipOffset);
	_contentTipsWidget->show();
	_contentTipsWidget->raise();
}

// Gives a whole number of lines, so that no line is cut through. With lines of 18, a wrapped
// height of 40 needs (40 + 17) / 18 = 3 lines; if only 40 is available, 2 lines or 36 are
// returned. At least one line is kept even without room. The early 0 also guards the divisions.
int SelectData::calcImportContentTipsLabelHeight(
		int width,
		int available) const {
	const auto line = st::selectData.tipSize.height();
	if (!_contentTipsLabel || line < 1) {
		return 0;
	}
	const auto metrics = QFontMetrics(_contentTipsLabel->font());
	const auto text = _contentTipsLabel->text();
	if (metrics.horizontalAdvance(text) <= width) {
		return line;
	}
	const auto wrapped = metrics.boundingRect(
		QRect(0, 0, std::max(width, 1), 100000),
		Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
		text);
	const auto lines = (std::max(wrapped.height(), line) + line - 1) / line;
	return std::min(lines, std::max(1, available / line)) * line;
}

// Calls nest: only the outermost one shows the overlay and arms the spinner timer. The overlay is
// transparent at first but takes the focus, so typed keys do not reach the controls below.
// Blocking calls are counted separately, as a load may show the overlay without making the dialog
// busy. Without the overlay widget or its timer nothing is counted.
void SelectData::startLoading(bool block) {
	if (!_loadingWidget || !_loadingTimer) {
		return;
	}
	const auto first = (_loadingDepth == 0);
	if (first) {
		_loadingWidget->setOverlayColor(QColor(0, 0, 0, 0));
		if (const auto spinner = _loadingWidget->spinnerLabel()) {
			spinner->hide();
		}
		if (const auto movie = _loadingWidget->spinner()) {
			movie->stop();
		}
		_loadingWidget->show();
		_loadingWidget->raise();
		_loadingWidget->setFocus();
	}
	++_loadingDepth;
	if (block) {
		++_blockingCount;
	}
	_blocked = (_blockingCount > 0);
	if (first) {
		_loadingTimer->start(kShowSpinnerDelay);
	}
}

// Has to be called with the flag its startLoading() got. After two startLoading(true) calls the
// first stopLoading(true) leaves a depth of 1 and the dialog blocked, and the second hides the
// overlay. The counters stop at zero, so an extra call only hides what is already hidden.
void SelectData::stopLoading(bool unblock) {
	const auto before = _loadingDepth;
	if (_loadingDepth > 0) {
		--_loadingDepth;
	}
	if (unblock && _blockingCount > 0) {
		--_blockingCount;
	}
	_blocked = (_blockingCount > 0);
	if (before <= 1) {
		if (_loadingTimer) {
			_loadingTimer->stop();
		}
		if (_loadingWidget) {
			if (const auto spinner = _loadingWidget->spinnerLabel()) {
				spinner->hide();
			}
			if (const auto movie = _loadingWidget->spinner()) {
				movie->stop();
			}
			_loadingWidget->setOverlayColor(QColor(0, 0, 0, 0));
			_loadingWidget->hide();
		}
	}
}

} // namespace Dialog
