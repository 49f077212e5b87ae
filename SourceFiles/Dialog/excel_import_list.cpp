/*
 * Runs the popup that lists workbooks from the local history or the user's cloud space and lets
 * the user pick, select, delete or save a sample one. A reading of the lists starts in
 * initExcelParams(), which renews the history object and the sign-in flag, fills the local side,
 * requests the cloud side and then has refreshExcelHistory() rebuild the rows. A pick travels from
 * choose() through closeWidget() to runPendingOpenSelectedExcel(), so the receiver is called after
 * the popup is hidden. Deletions go through a confirmation whose answer may come much later, so
 * its handlers test a QPointer first. _closeOnOutsideClick is switched off while such a dialog or
 * the login is open, because a click there counts as outside.
 */
#include "Dialog/excel_import_list.h"

#include "Data/data_excel_selected.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Dialog/confirm.h"
#include "Dialog/editor_window.h"
#include "Dialog/excel_import_list_view.h"
#include "Dialog/login.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "TabBar/tab_bar.h"
#include "TabBar/tab_bar_widget.h"
#include "base/assertion.h"
#include "lang/lang_keys.h"
#include "base/debug_log.h"
#include "styles/style_widgets.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFile>
#include <utility>
#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Dialog {
namespace {

// The ":/" prefix makes these Qt resource paths, so exportSample() reads them through QFile
// without needing a file on disk.
const auto kChineseExcelTemplatePath = QStringLiteral(
	":/excel_templates/import_template_zh.xlsx");
const auto kEnglishExcelTemplatePath = QStringLiteral(
	":/excel_templates/import_template_en.xlsx");
const auto kExcelTemplateFilter = QStringLiteral("Excel Files (*.xlsx)");
constexpr auto kFadeMs = 500;

// Offsets written as plain numbers in setupWidgets() pass through here, so they grow with the
// interface scale like the style sizes do.
[[nodiscard]] int S(int value) {
	return style::ConvertScale(value);
}

// Can be null when there is no current editor, so callers test the result before using it.
[[nodiscard]] Dialog::EditorWindow *Editor() {
	return Dialog::EditorWindow::Current();
}

// The last pixel row inside the widget, like QRect::bottom(), not the first one below it. With y
// 14 and height 20 it is 33, so a widget placed at Bottom() + 8 starts at 41 and leaves 7 free
// rows between them.
[[nodiscard]] int Bottom(const QWidget *widget) {
	return widget->y() + widget->height() - 1;
}

// Uses the size the widget has now, so the final size must be set first; a later resize does not
// centre it again. The division rounds down: width 300 and a widget of 101 give x = 99.
void CenterX(QWidget *widget, int width, int top) {
	widget->move((width - widget->width()) / 2, top);
}

// Fades `widget` between two opacities; `done` runs at the end while the
// widget lives.
void Fade(QWidget *widget, double from, double to, Fn<void()> done) {
	// setGraphicsEffect() gives the effect to the widget and deletes the one installed before, so
	// a new fade replaces what an earlier one left.
	const auto effect = new QGraphicsOpacityEffect(widget);
	widget->setGraphicsEffect(effect);
	const auto animation = new QPropertyAnimation(effect, "opacity");
	animation->setDuration(kFadeMs);
	animation->setStartValue(from);
	animation->setEndValue(to);
	animation->setEasingCurve(QEasingCurve::InOutQuad);
	const auto weak = QPointer<QWidget>(widget);
	const auto weakEffect = QPointer<QGraphicsOpacityEffect>(effect);
	// The widget is the context object, so the connection goes away with it and `done` cannot run
	// for a destroyed widget.
	QObject::connect(animation, &QPropertyAnimation::finished, widget, [=] {
		if (!weak) {
			return;
		}
		if (done) {
			done();
		}
		// `done` may have destroyed the widget or started another fade, so both pointers are
		// tested again and the effect is removed only while it is still the installed one.
		// Deletion is deferred because the animation that targets the effect is still emitting
		// finished().
		if (weakEffect && weak && weak->graphicsEffect() == weakEffect) {
			weakEffect->deleteLater();
		}
	});
	// The animation has no parent; this policy is what frees it.
	animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

// The widgets must exist before initExcelParams() fills them. The switch is connected after
// setupWidgets(), so choosing the first tab during setup cannot start a refresh.
ExcelImportList::ExcelImportList(
	QWidget *parent,
	bool standalone,
	std::shared_ptr<Data::DataExcelSelected> selected,
	Callback callback,
	const QString &path,
	bool management,
	QPoint /*position*/,
	const style::ExcelImport &st)
: QWidget(parent)
, _enterBatchButton(this, st.clearModeButton)
, _mainButton(tr::lng_import_data_menu1(tr::now), this, st.uploadButton)
, _tipsIcon(this, st.helpButton)
, _leaveBatchButton(this, st.leaveClearModeButton)
, _batchDeleteButton(tr::lng_import_data_menu6(tr::now), this, st.clearButton)
, _emptyPicture(this, st.emptyPicture)
, _emptyLabel(this, tr::lng_import_data_no_file(tr::now), st.emptyLabel)
, _loginPicture(this, st.loginPicture)
, _loginTitle(this, tr::lng_savetemplate_dialog_title(tr::now), st.loginTitle)
, _loginTip(this, tr::lng_import_data_unlogin_tips(tr::now), st.loginText)
, _listView(this)
, _switch(this, st::defaultSwitchTextButton)
, _downloadTemplateButton(
	tr::lng_msg_1_8_0_14(tr::now),
	this,
	st.downloadTemplateButton)
, _management(management)
, _st(st)
, _standalone(standalone)
, _selection(std::move(selected))
, _callback(std::move(callback))
, _currentPath(path) {
	// The static makes the registration run once per process. Qt needs the type known under this
	// name to carry it through queued signals.
	static const auto registered = qRegisterMetaType<Data::ExcelFileParamsPtr>(
		"Data::ExcelFileParamsPtr");
	(void)registered;
	setupWidgets();
	initExcelParams(false);

	connect(
		_switch.data(),
		&Ui::SwitchTextButton::checkedButtonChanged,
		this,
		[=](int) { refreshExcelHistory(); });
	_mainButton->setClickHandler([=] { mainButtonClicked(); });
	_enterBatchButton->setClickHandler([=] {
		refreshByDeleteExcelHistory(true);
	});
	_leaveBatchButton->setClickHandler([=] {
		refreshByDeleteExcelHistory(false);
	});
	_batchDeleteButton->setClickHandler([=] { batchDeleteClicked(); });
	_downloadTemplateButton->setClickHandler([=] { exportSample(); });
	connect(_selectAll, &QCheckBox::clicked, this, [=] {
		selectAllClicked();
	});
	const auto weak = QPointer<ExcelImportList>(this);
	// The subscription is kept in _lifetime and therefore ends with this object.
	Data::Login::getInstance()->loginEvents(
	) | rpl::with_next([=](int event) {
		// A hidden popup reads its lists again when it shows: it runs no
		// nested request loop inside the session's announcement.
		if (!weak || !isVisible()) {
			return;
		}
		initExcelParams(true);
		// The list request waited in a nested event loop, which may have
		// destroyed the popup.
		if (!weak) {
			return;
		}
		// mainButtonClicked() turns outside-click closing off before it opens the login dialog;
		// these events turn it back on.
		if (event == Data::Login::kLoginAccepted
			|| event == Data::Login::kRecordUpdated
			|| event == Data::Login::kLoginDialogClosed) {
			_closeOnOutsideClick = true;
		}
	}, _lifetime);
}

// showEvent() puts the filter on the application, so it is taken off here in case the popup is
// destroyed while shown. Removing a filter that is not installed does nothing.
ExcelImportList::~ExcelImportList() {
	if (_standalone) {
		qApp->removeEventFilter(this);
	}
}

// Positions are derived from widgets placed earlier, such as the list from the switch and the
// switch from the title, so the order of these blocks matters.
void ExcelImportList::setupWidgets() {
	setWindowOpacity(0.);
	setFixedSize(_st.size);
	setAttribute(Qt::WA_TranslucentBackground);
	setContentsMargins(0, 0, 0, 0);
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

	const auto family = QStringLiteral("PingFang SC");
	_font = _st.selectAllFont->font;
	_font.setFamily(family);
	_titleFont = _st.titleFont->font;
	_titleFont.setFamily(family);
	const auto width = _st.size.width();
	const auto height = _st.size.height();

	_title = new QLabel(tr::lng_import_data_file_list(tr::now), this);
	_title->setStyleSheet(
		QString("QLabel{background:transparent; color:%1;}").arg(
			_st.titleFg->color.name()));
	_title->setFont(_titleFont);
	_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
	_title->adjustSize();
	_title->move(S(16), S(14));
	_title->raise();

	if (_management) {
		_enterBatchButton->move(S(208), S(16));
		_enterBatchButton->raise();
	} else {
		_enterBatchButton->hide();
	}
	// Takes the same spot as _enterBatchButton, which is why it starts hidden.
	_leaveBatchButton->move(S(208), S(16));
	_leaveBatchButton->raise();
	_leaveBatchButton->hide();

	// Order fixes the meaning of the indexes: 0 is the local list, 1 the cloud list.
	// mainButtonClicked() relies on the first and updateSwitchFileButton() on the second. Both
	// buttons must stay direct children of the switch to be found there.
	const auto local = new QPushButton(
		tr::lng_rightbar_local_font_button(tr::now),
		_switch.data());
	const auto cloud = new QPushButton(
		tr::lng_rightbar_remote_font_button(tr::now),
		_switch.data());
	_switch->addButtons({ local, cloud });
	updateSwitchFileButton();
	CenterX(_switch.data(), width, Bottom(_title) + S(11));
	_switch->setCheckedButtonIndex(0);

	_listView->setFixedSize(_st.listAreaSize);
	CenterX(_listView.data(), width, Bottom(_switch.data()) + S(8));

	// The lower part is laid out upwards: this button is anchored to the bottom edge, the main
	// button goes above it and the help icon is placed inside the main button's right end.
	CenterX(
		_downloadTemplateButton.data(),
		width,
		height - _downloadTemplateButton->height() - _st.bottomMargin);
	_mainButton->setObjectName(QStringLiteral("openExcelFileButton"));
	_mainButton->move(
		_st.bottomMargin,
		_downloadTemplateButton->y()
			- _st.bottomMargin
			- _mainButton->height());
	_mainButton->raise();
	_tipsIcon->setObjectName(QStringLiteral("importExcelTips"));
	_tipsIcon->move(
		_mainButton->x() + _mainButton->width() - _tipsIcon->width()
			- S(10) - 1,
		_mainButton->y() + (_mainButton->height() - _tipsIcon->height()) / 2);
	_tipsIcon->raise();
	_tipsIcon->setToolTip(tr::lng_import_data_tips(tr::now), true);

	CenterX(_emptyPicture.data(), width, Bottom(_switch.data()) + S(56));
	_emptyPicture->setFixedWidth(_emptyPicture->width());
	// An icon button serves as a plain picture here; disabled, it does not react to clicks.
	_emptyPicture->setDisabled(true);
	_emptyPicture->raise();
	CenterX(_emptyLabel.data(), width, Bottom(_emptyPicture.data()) + S(8));
	_emptyLabel->raise();

	CenterX(_loginPicture.data(), width, Bottom(_switch.data()) + S(29));
	_loginPicture->setDisabled(true);
	CenterX(_loginTitle.data(), width, Bottom(_loginPicture.data()));
	_loginTip->wrapFlags = Qt::TextWordWrap;
	CenterX(_loginTip.data(), width, Bottom(_loginTitle.data()) + S(4));

	_selectAll = new QCheckBox(tr::lng_title_edit_action_all(tr::now), this);
	_selectAll->setStyleSheet(QString(
		"QCheckBox { font-size: %1px !important; "
		"font-family:%2 !important; }"
	).arg(_font.pixelSize()).arg(_font.family()));
	_selectAll->setObjectName(QStringLiteral("allCheckBox"));
	// The third state shows that some rows are checked. It also lets a user's click land on that
	// state, which selectAllClicked() turns into a full check.
	_selectAll->setTristate(true);
	_selectAll->hide();
	_selectAll->move(S(16), S(299));
	_selectAll->setCursor(Qt::PointingHandCursor);
	_selectAll->raise();

	_batchDeleteButton->setFontOverride(_st.clearButton.font);
	_batchDeleteButton->hide();
	_batchDeleteButton->setObjectName(
		QStringLiteral("deleteCheckedExcelFileButton"));
	_batchDeleteButton->setFixedSize(
		_st.clearButton.width,
		_st.clearButton.height);
	_batchDeleteButton->move(
		width - _batchDeleteButton->width() - S(12),
		S(291));
	_batchDeleteButton->raise();

	_busy = new Ui::ProgressWidget(this, st::defaultProgressBar);
	_busy->initProgress(0, Ui::ProgressStyle::Ring, false, false, false, true);
	_busy->setOverlayRadius(_st.radius);
	_busy->raise();
	_busy->hide();
}

ExcelImportListView *ExcelImportList::listView() const {
	return _listView.data();
}

void ExcelImportList::setPosition(QPoint position) {
	_position = position;
}

// With `sync` the cloud list is awaited and the rows are rebuilt before returning. Without it the
// call returns at once and the rebuild follows when the cloud request reports back. The history
// object and sign-in flag are renewed first, so both lists are read for the current session.
void ExcelImportList::initExcelParams(bool sync) {
	_dataImport = std::make_unique<DataImport>();
	_signedIn = !Data::Login::getInstance()->token().isEmpty();
	initLocalFileList();
	if (sync) {
		initRemoteFileList(nullptr, true);
		refreshExcelHistory();
	} else {
		// The answer can arrive after the popup is gone, hence the weak pointer.
		const auto weak = QPointer<ExcelImportList>(this);
		initRemoteFileList([=] {
			if (weak) {
				weak->refreshExcelHistory();
			}
		}, false);
	}
}

// Writes the cloud tab's label again with its fill level: 3 files of a maximum of 10 append
// "(3/10)". Signed out, the label has no counter.
void ExcelImportList::updateSwitchFileButton() {
	const auto counter = _signedIn
		? tr("(%1/%2)").arg(_remoteCount).arg(
			Data::DataExcelNetwork::instance()->maxFileCount)
		: QString();
	const auto buttons = _switch->findChildren<QPushButton*>(
		QString(),
		Qt::FindDirectChildrenOnly);
	if (buttons.size() > 1) {
		buttons[1]->setText(tr("%1%2").arg(
			tr::lng_rightbar_remote_font_button(tr::now),
			counter));
		_switch->update();
	}
}

// Reads the lists again before showing. With nothing on either side the popup stays hidden and the
// file chooser opens directly.
void ExcelImportList::showWidget() {
	if (isVisible()) {
		return;
	}
	_closing = false;
	initExcelParams(false);
	if (_localFiles.empty() && _remoteFiles.empty()) {
		openExcelFile();
		return;
	}
	_downloading.clear();
	move(_position);
	show();
	raise();
	if (_standalone) {
		Fade(this, 0., 1., nullptr);
	}
}

// A standalone popup fades out and hides at the end, an embedded one hides at once. Either way the
// pending choice is handed on after hide(). _closing makes further calls during the fade do
// nothing.
void ExcelImportList::closeWidget() {
	if (_closing) {
		return;
	}
	_closing = true;
	const auto weak = QPointer<ExcelImportList>(this);
	if (_standalone) {
		// Removed before the fade starts, so clicks made during it are no longer examined.
		qApp->removeEventFilter(this);
		Fade(this, 1., 0., [=] {
			_closing = false;
			hide();
			runPendingOpenSelectedExcel();
		});
	} else {
		hide();
		// hide() makes hideEvent() close the parent; waiting for the next event loop turn lets
		// that finish before the workbook is opened.
		QTimer::singleShot(0, this, [=] {
			if (weak) {
				weak->runPendingOpenSelectedExcel();
			}
		});
	}
}

// The choice must be stored before closing, because the end of the close reads it back. A second
// choice during the fade replaces the first: closeWidget() returns early and the close under way
// delivers the latest one.
void ExcelImportList::choose(const QString &name, const QString &path) {
	_pendingName = name;
	_pendingPath = path;
	_pendingSelection = true;
	closeWidget();
}

// Does nothing when the popup was closed without a choice. The pending fields are emptied before
// the receiver is called, so a close triggered from inside it cannot deliver the same workbook
// twice.
void ExcelImportList::runPendingOpenSelectedExcel() {
	if (!_pendingSelection) {
		return;
	}
	const auto name = std::exchange(_pendingName, QString());
	const auto path = std::exchange(_pendingPath, QString());
	_pendingSelection = false;
	_currentPath = path;
	if (_callback) {
		_callback(name, path, _selection);
		return;
	}
	const auto main = Editor();
	const auto tabs = main ? main->tabWidget() : nullptr;
	const auto view = tabs ? tabs->currentView() : nullptr;
	const auto scene = view ? view->labelScene() : nullptr;
	// Any missing link from the editor to its scene ends up here, and the choice is dropped with a
	// log entry.
	if (!scene) {
		LOG(("Excel: no label to bind \"%1\" to.").arg(path));
		return;
	}
	scene->importExcel(name, path, _selection, nullptr, nullptr);
}

// Sits on the application and so sees presses for other widgets too. A press outside closes the
// popup unless a dialog holds it open or a transfer is running. The event is passed on, so the
// click still reaches what it hit. One press can come by several times as it propagates;
// closeWidget() ignores the repeats.
bool ExcelImportList::eventFilter(QObject *watched, QEvent *e) {
	if (e->type() == QEvent::MouseButtonPress) {
		const auto mouse = static_cast<QMouseEvent*>(e);
		const auto under = QApplication::widgetAt(
			mouse->globalPos());
		const auto inside = under && (under == this || isAncestorOf(under));
		if (!inside
			&& _closeOnOutsideClick
			&& _downloading.isEmpty()
			&& _uploading.isEmpty()) {
			closeWidget();
		}
	}
	return QWidget::eventFilter(watched, e);
}

void ExcelImportList::showEvent(QShowEvent *e) {
	refreshExcelHistory();
	if (_standalone) {
		qApp->installEventFilter(this);
	}
	QWidget::showEvent(e);
	const auto main = Editor();
	const auto strip = main ? main->tabBar() : nullptr;
	if (!strip) {
		return;
	}
	// Remembered before subscribing, so that a notification repeating the current index does not
	// close the popup; -1 stands for no tab bar.
	_shownTabIndex = strip->tabBar() ? strip->tabBar()->currentIndex() : -1;
	const auto weak = QPointer<ExcelImportList>(this);
	// Kept in _shownLifetime, which hideEvent() destroys, so showing the popup repeatedly does not
	// pile up subscriptions.
	strip->currentIndexChanges(
	) | rpl::with_next([=](int index) {
		if (weak && index != _shownTabIndex) {
			_shownTabIndex = -1;
			closeWidget();
		}
	}, _shownLifetime);
}

void ExcelImportList::hideEvent(QHideEvent *e) {
	_shownLifetime.destroy();
	_closing = false;
	if (_standalone) {
		qApp->removeEventFilter(this);
	} else if (const auto parent = parentWidget(); parent && parent->isVisible()) {
		parent->close();
	}
	QWidget::hideEvent(e);
}

// A faint grey shape fills the whole area and the background is drawn one pixel further in, which
// leaves a soft one-pixel border. The translucent window keeps the rounded corners clear.
void ExcelImportList::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	p.setBrush(QColor(80, 80, 80, 20));
	p.drawRoundedRect(rect(), _st.radius, _st.radius);
	p.setBrush(_st.bg->brush);
	p.drawRoundedRect(rect().marginsRemoved({ 1, 1, 1, 1 }), _st.radius, _st.radius);
}

void ExcelImportList::resizeEvent(QResizeEvent */*e*/) {
	move(_position);
}

QWidget *ExcelImportList::toastParent() const {
	const auto main = Editor();
	return main ? main->hostWidget() : Ui::HostMainWindow();
}

void ExcelImportList::showBusy() {
	_busy->show();
	_busy->raise();
	_busy->startProgress();
}

void ExcelImportList::hideBusy() {
	_busy->hide();
}

// The local tab works without an account; the cloud tab asks for a login first.
void ExcelImportList::mainButtonClicked() {
	if (_switch->currentIndex() == 0 || _signedIn) {
		openExcelFile();
		return;
	}
	_closeOnOutsideClick = false;
	showLogin();
}

void ExcelImportList::showLogin() {
	Dialog::show(
		object_ptr<Login>(Ui::HostMainWindow()),
		LayerOption::ReplaceAll);
}

// `type` carries a Ui::Toast::IconType value as an int. With `onPopup` the notice appears over the
// popup itself, otherwise over the editor or main window.
void ExcelImportList::toast(const QString &text, int type, bool onPopup) {
	Ui::Toast::showToast(
		onPopup ? static_cast<QWidget*>(this) : toastParent(),
		text,
		Ui::Toast::IconType(type));
}

// Row numbers in ascending order. They hold only until the list is rebuilt or a row is removed.
// Items without a row widget of the expected type are skipped.
QList<int> ExcelImportList::checkedRows() const {
	auto result = QList<int>();
	for (auto i = 0; i != _listView->count(); ++i) {
		const auto row = dynamic_cast<ExcelImportListItemView*>(
			_listView->itemWidget(_listView->item(i)));
		if (row && row->checkBox()->isChecked()) {
			result.push_back(i);
		}
	}
	return result;
}

// Qt has already moved the box to its next state: unchecked, partial, checked, then unchecked
// again. From unchecked a click lands on partial, which is raised to checked, so one click selects
// all rows and the next clears them.
void ExcelImportList::selectAllClicked() {
	const auto check = (_selectAll->checkState() != Qt::Unchecked);
	if (_selectAll->checkState() == Qt::PartiallyChecked) {
		_selectAll->setCheckState(Qt::Checked);
	}
	for (auto i = 0; i != _listView->count(); ++i) {
		const auto row = dynamic_cast<ExcelImportListItemView*>(
			_listView->itemWidget(_listView->item(i)));
		if (row) {
			row->checkBox()->setChecked(check);
		}
	}
}

// Zero checked rows is tested first, so an empty list gives unchecked although 0 equals 0. With 2
// of 5 checked the box shows the partial state.
void ExcelImportList::updateSelectAll() {
	const auto total = _listView->count();
	const auto checked = checkedRows().size();
	_selectAll->setCheckState(!checked
		? Qt::Unchecked
		: (checked == total)
		? Qt::Checked
		: Qt::PartiallyChecked);
}

void ExcelImportList::batchDeleteClicked() {
	if (_selectAll->checkState() == Qt::Unchecked) {
		Ui::Toast::showToast(
			toastParent(),
			tr::lng_import_data_clear_Warning(tr::now),
			Ui::Toast::Warning);
		return;
	}
	// A standalone popup stays open behind the dialog and must not take clicks in it as outside
	// clicks; an embedded one closes before the question appears.
	if (_standalone) {
		_closeOnOutsideClick = false;
	} else {
		closeWidget();
	}
	const auto rows = checkedRows();
	// One checked record that has both a local path and a cloud id is enough to offer deleting the
	// other side too, provided the user is signed in.
	auto both = false;
	for (const auto row : rows) {
		const auto record = ExcelImportListView::Record(_listView->item(row));
		if (record && !record->localFileUrl.isEmpty() && record->fileId) {
			both = true;
		}
	}
	auto args = ConfirmArgs();
	args.text = tr::lng_import_data_delete_comfirm_title(tr::now);
	args.subText = tr::lng_import_data_delete_comfirm_content(tr::now);
	args.okText = tr::lng_import_data_menu6(tr::now);
	args.cancelText = tr::lng_cancel(tr::now);
	// Taken now, so the answer applies to the list that was shown when the question was asked.
	const auto local = _listView->localList;
	if (both && _signedIn) {
		args.checkBoxText = local
			? tr::lng_import_data_clear_check_tips1(tr::now)
			: tr::lng_import_data_clear_check_tips2(tr::now);
	}
	args.confirmStyle = st::clearConfirm;
	args.confirmTitle = true;
	args.okLoading = true;
	args.options = LayerOption::Push;
	const auto weak = QPointer<ExcelImportList>(this);
	showConfirm(args, [=](bool checked) {
		if (!weak) {
			return;
		}
		_closeOnOutsideClick = true;
		const auto allState = _selectAll->checkState();
		// Deleting cloud files reads both lists again, after which the row numbers may point at
		// other files. The ids and paths for the local half are therefore collected beforehand.
		auto pairs = QList<QPair<int, QString>>();
		if (!local && checked) {
			for (const auto row : rows) {
				const auto record = ExcelImportListView::Record(
					_listView->item(row));
				if (record && !record->localFileUrl.isEmpty()) {
					pairs.push_back({ record->fileId, record->localFileUrl });
				}
			}
		}
		// The deletion starts after the dialog's callback has returned. The popup may vanish in
		// between, so it is tested once more.
		QTimer::singleShot(0, this, [=] {
			if (!weak) {
				return;
			}
			if (local) {
				// With all rows checked the history is cleared in one step instead of row by row.
				if (allState == Qt::Checked) {
					clearExcelLocalHistory();
				} else {
					removeExcelLocalHistoryList(rows);
				}
				if (checked) {
					removeExcelRemoteHistoryList(rows);
				}
			} else {
				removeExcelRemoteHistoryList(rows);
				if (checked) {
					removeExcelLocalHistoryList(pairs);
				}
			}
		});
	}, [=] {
		if (weak) {
			_closeOnOutsideClick = true;
		}
	});
}

void ExcelImportList::deleteFromRow(ExcelImportListItemView *row) {
	if (_standalone) {
		_closeOnOutsideClick = false;
	} else {
		closeWidget();
	}
	const auto record = row->record();
	const auto local = _listView->localList;
	auto args = ConfirmArgs();
	args.text = tr::lng_import_data_delete_comfirm_title(tr::now);
	args.subText = tr::lng_import_data_delete_comfirm_content(tr::now);
	args.okText = tr::lng_import_data_menu6(tr::now);
	args.cancelText = tr::lng_cancel(tr::now);
	// The other side is offered only to a signed-in user and for a record with a name and a
	// nonzero cloud id.
	if (_signedIn && record && !record->fileName.isEmpty() && record->fileId) {
		args.checkBoxText = local
			? tr::lng_import_data_clear_check_tips1(tr::now)
			: tr::lng_import_data_clear_check_tips2(tr::now);
	}
	args.confirmStyle = st::clearConfirm;
	args.confirmTitle = true;
	args.okLoading = true;
	args.options = LayerOption::Push;
	const auto weak = QPointer<ExcelImportList>(this);
	// A refresh while the dialog is open can destroy the row; the answer is then dropped.
	const auto weakRow = QPointer<ExcelImportListItemView>(row);
	showConfirm(args, [=](bool checked) {
		if (!weak || !weakRow) {
			return;
		}
		_closeOnOutsideClick = true;
		// The row's record stays alive with this copy of its pointer.
		const auto record = weakRow->record();
		if (!record) {
			return;
		}
		if (local) {
			// The row number is looked up at the moment of the answer, since rows may have shifted
			// since the click.
			removeExcelLocalHistory(_listView->row(weakRow->item()));
			if (checked) {
				removeExcelRemoteHistory(record->fileId, record->ossPath);
			}
		} else {
			removeExcelRemoteHistory(record->fileId, record->ossPath);
			if (checked) {
				// Matches by id and path, because the cloud deletion before it may have changed
				// the row order.
				removeExcelLocalHistory(record->fileId, record->localFileUrl);
			}
		}
	}, [=] {
		if (weak && weakRow) {
			_closeOnOutsideClick = true;
		}
	});
}

// Saves the bundled sample in the interface language to a place the user picks. A cancelled
// chooser ends without a notice.
void ExcelImportList::exportSample() {
	const auto chinese = Ui::IsChineseInterface();
	const auto source = chinese
		? kChineseExcelTemplatePath
		: kEnglishExcelTemplatePath;
	const auto name = chinese
		? QString::fromUtf8("批量打印Excel模板.xlsx")
		: QStringLiteral("Batch Print Excel Template.xlsx");
	// Can be empty when the platform reports no such folder; the chooser then gets the bare file
	// name.
	const auto folder = QStandardPaths::writableLocation(
		QStandardPaths::DownloadLocation);
	const auto target = Graphics::ChooseSaveFile(
		this,
		tr::lng_msg_1_8_0_14(tr::now),
		folder.isEmpty() ? name : (folder + '/' + name),
		kExcelTemplateFilter);
	if (target.isEmpty()) {
		return;
	}
	// Stays false on every failing path: an unreadable or empty resource, a target that does not
	// open, a short write or a failed commit. All of them lead to the same failure notice.
	auto committed = false;
	auto resource = QFile(source);
	if (resource.open(QIODevice::ReadOnly)) {
		const auto content = resource.readAll();
		// QSaveFile writes to a temporary file and replaces the target in commit(), so an existing
		// file keeps its content when writing fails.
		auto file = QSaveFile(target);
		if (!content.isEmpty() && file.open(QIODevice::WriteOnly)) {
			if (file.write(content) == content.size()) {
				committed = file.commit();
			} else {
				file.cancelWriting();
			}
		}
	}
	toast(
		committed
			? tr::lng_import_data_download_file_success(tr::now)
			: tr::lng_import_data_download_file_fail(tr::now),
		committed ? Ui::Toast::Success : Ui::Toast::Failure,
		true);
}

} // namespace Dialog
