/*
 * Handles the pop-up menu of a template card, from a card's request to the action chosen.
 * openFor() keeps the request and a weak pointer to its card, picks the entries by the card's
 * source and cloud flag, then places and toggles the menu; the click handlers later read that same
 * card and give up if it is gone. A share writes _shareName and _sharePath first, then reaches
 * showShare() at once for a local copy or through shareResult() after a cloud download. An
 * application-wide event filter and a short timer close the menu after a press elsewhere.
 */
#include "MainWindow/home/popup_menu_view.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/content.h"
#include "Dialog/share_dia.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Net/event_tracking.h"
#include "Util/template_util.h"
#include "base/base_file_utilities.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/toast.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QCursor>
#include <QtGui/QPainter>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Graphics {
namespace {

using Menu = HomePage::RightView::GridView::PopupMenuView;
using Database::Sql::Col;
using Database::Sql::FromUtf8;

constexpr auto kCloseDelay = 100;
constexpr auto kMenuWidth = 160;
constexpr auto kMenuHeight = 242;
constexpr auto kEntryHeight = 35;
constexpr auto kSpacerHeight = 10;
constexpr auto kLongUpload = 125;
constexpr auto kEdge = 8;
constexpr auto kLoginLayer = 2;

// Empty unless a test sets it, and then AskSaveFile() falls through to the native dialog.
Menu::SaveFileChooser SaveChooserForTests;

[[nodiscard]] QString AskSaveFile(
		const QString &caption,
		const QString &suggested) {
	return SaveChooserForTests
		? SaveChooserForTests(caption, suggested)
		: QFileDialog::getSaveFileName(nullptr, caption, suggested, QString());
}

// Null when the host window is absent or of another type, so callers check the result.
[[nodiscard]] MainWindow *Window() {
	return dynamic_cast<MainWindow*>(Ui::HostMainWindow());
}

// The parent for toasts: the main widget if there is one, else the top-level window of `fallback`.
[[nodiscard]] QWidget *MainOrWindow(QWidget *fallback) {
	const auto window = Window();
	if (const auto main = window ? window->mainWidget() : nullptr) {
		return main;
	}
	return fallback ? fallback->window() : nullptr;
}

// The list word of a usage event; empty records nothing.
[[nodiscard]] QString ListWord(int source) {
	// These are fixed event values rather than lang keys, so they stay the same whatever the
	// interface language is.
	switch (source) {
	case Data::Login::kSourceRecent: return QString::fromUtf8("最近使用");
	case Data::Login::kSourceLocal: return QString::fromUtf8("本地模板");
	case Data::Login::kSourceCloud: return QString::fromUtf8("云模板");
	case Data::Login::kSourcePrint: return QString::fromUtf8("打印记录");
	}
	return QString();
}

// A template name (a server's text for cloud ones) as the one file name
// it may give inside a folder of ours.
[[nodiscard]] QString TemplateFileName(const std::string &name) {
	return base::FileNameComponent(
		QString::fromStdString(name),
		QStringLiteral("Template")) + ".tavrio";
}

} // namespace

void HomePage::RightView::GridView::PopupMenuView::SetSaveFileChooserForTests(
		SaveFileChooser chooser) {
	SaveChooserForTests = std::move(chooser);
}

// The progress bar is a child of the grid, not of the menu, so it can stay on screen after the
// menu hides. `_last` starts with index -1 and no card, which stands for no request yet.
HomePage::RightView::GridView::PopupMenuView::PopupMenuView(GridView *grid)
: RpWidget(grid)
, _grid(grid)
, _open(new Ui::IconButton(
	this,
	st::homePage.cardOpenButton,
	tr::lng_toolbar_open(tr::now)))
, _rename(new Ui::IconButton(
	this,
	st::homePage.cardRenameButton,
	tr::lng_homepae_rename(tr::now)))
, _upload(new Ui::IconButton(
	this,
	st::homePage.cardUploadButton,
	tr::lng_homepae_upload1(tr::now)))
, _delete(new Ui::IconButton(
	this,
	st::homePage.cardDeleteButton,
	tr::lng_toolbar_delete(tr::now)))
, _share(new Ui::IconButton(
	this,
	st::homePage.cardShareButton,
	tr::lng_share_share(tr::now)))
, _download(new Ui::IconButton(
	this,
	st::homePage.cardDownloadButton,
	tr::lng_homepae_download(tr::now)))
, _copy(new Ui::IconButton(
	this,
	st::homePage.cardCopyButton,
	tr::lng_title_edit_action_copy(tr::now)))
, _layout(new QVBoxLayout(this))
, _last(0, -1, false, QPoint(), QPoint(), QString(), nullptr, true)
, _util(std::make_unique<TemplateUtil>())
, _progress(new Ui::ProgressWidget(grid, st::defaultProgressBar))
, _closeTimer([=] { closeByPress(); }) {
	const auto entries = {
		_open, _rename, _upload, _delete, _share, _download, _copy };
	for (const auto entry : entries) {
		entry->setIconPosition(QPoint(8, 10));
		entry->setFixedHeight(Scaled(kEntryHeight));
	}
	_progress->initProgress(
		0,
		Ui::ProgressStyle::Bar,
		false,
		false,
		false,
		true);
	_progress->hide();
	// Both gaps hold a separator line drawn in paintEvent(). The lower one is resized by openFor()
	// on each request.
	_upperSpacer = new QSpacerItem(1, Scaled(kSpacerHeight));
	_lowerSpacer = new QSpacerItem(1, Scaled(kSpacerHeight));

	_wideWidth = Scaled(kMenuWidth);
	// A translated upload text may need more than the usual width. With a scale that leaves values
	// as they are, an entry of 130 gives a menu of 166, while one of 124 keeps 160.
	const auto upload = _upload->calcSize().width();
	if (upload >= kLongUpload) {
		_wideWidth = upload + Scaled(36);
	}
	setStyleSheet("QWidget{background: #FFFFFF; border: 1px solid #EEEEEE; "
		"border-radius: 8px;}");
	// A QWidget subclass needs this attribute for its style sheet background and border to be
	// drawn.
	setAttribute(Qt::WA_StyledBackground);
	setFixedSize(_wideWidth, Scaled(kMenuHeight));

	_layout->setContentsMargins(Scaled(2), Scaled(5), Scaled(2), Scaled(5));
	_layout->setSpacing(0);
	_layout->addWidget(_open);
	_layout->addItem(_upperSpacer);
	_layout->addWidget(_rename);
	_layout->addWidget(_upload);
	_layout->addWidget(_download);
	_layout->addWidget(_share);
	_layout->addWidget(_copy);
	_layout->addItem(_lowerSpacer);
	_layout->addWidget(_delete);
	_layout->addStretch();
	// The 4 is the layout's left and right margins of 2 each, so an entry fills the space between
	// them.
	for (const auto entry : entries) {
		entry->setFixedWidth(_wideWidth - Scaled(4));
	}
	hide();

	_open->setClickHandler([=] { openClicked(); });
	_rename->setClickHandler([=] { renameClicked(); });
	_upload->setClickHandler([=] { uploadClicked(); });
	_delete->setClickHandler([=] { deleteClicked(); });
	_share->setClickHandler([=] { shareClicked(); });
	_download->setClickHandler([=] { downloadClicked(); });
	_copy->setClickHandler([=] { copyClicked(); });
	// This TemplateUtil is the menu's own and downloads for sharing only; card downloads and cloud
	// copies go through the card's util. The subscription ends with the menu's lifetime.
	_util->events(
	) | rpl::with_next([=](const TemplateUtil::Result &result) {
		shareResult(std::get<0>(result), std::get<1>(result));
	}, lifetime());

	// Taken once the fixed size is set; openFor() subtracts hidden rows from it, so it must stay
	// the height of a menu with six entries.
	_fullHeight = height();
	const auto shadow = new QGraphicsDropShadowEffect(this);
	shadow->setBlurRadius(16);
	shadow->setOffset(0, 8);
	shadow->setColor(QColor(0xEB, 0xEB, 0xEB));
	setGraphicsEffect(shadow);
	// A filter on the application sees presses on any widget, which the menu's own events would
	// not show.
	QCoreApplication::instance()->installEventFilter(this);
}

// The application object has to outlive the menu, as it is used here without a check.
HomePage::RightView::GridView::PopupMenuView::~PopupMenuView() {
	QCoreApplication::instance()->removeEventFilter(this);
}

void HomePage::RightView::GridView::PopupMenuView::openFor(
		const MenuRequest &request,
		int scroll) {
	_last = request;
	// The names bind by position, so their order must follow the fields of MenuRequest.
	const auto &[id, index, cloud, anchor, corner, name, card, atAnchor]
		= request;
	_id = id;
	_index = index;
	_cloud = cloud;
	_card = card;
	// The anchor is in scrolled content, the menu in the grid's visible area: an anchor y of 300
	// with a scroll of 120 gives 300 - 120 - 4 = 176.
	_position = QPoint(anchor.x() - 4, anchor.y() - scroll - 4);

	// One menu serves all the grid's cards, so what an earlier request hid or disabled is restored
	// before this one narrows it. Upload and download take turns: a local card has the first, a
	// cloud card the second.
	_upload->setEnabled(true);
	_rename->setEnabled(true);
	_upload->show();
	_rename->show();
	_share->show();
	_copy->show();
	_download->hide();
	auto height = _fullHeight;
	_lowerSpacer->changeSize(1, Scaled(kSpacerHeight));
	if (_cloud) {
		_upload->setEnabled(false);
		_upload->hide();
		_download->setEnabled(true);
		_download->show();
	}
	// Without a card the source is -1, which matches no list and leaves the common set of entries.
	const auto source = card ? card->record().source : -1;
	if (source == Data::Login::kSourcePrint) {
		_upload->setEnabled(false);
		_rename->setEnabled(false);
		for (const auto entry
			: { _upload, _rename, _share, _download, _copy }) {
			entry->hide();
		}
		_lowerSpacer->changeSize(0, 0);
		// Only open and delete remain. With unscaled sizes this is 242 - 4 * (35 - 1) - 14 = 92.
		height = _fullHeight - 4 * (_upload->height() - 1) - 14;
	} else if (source == Data::Login::kSourceRecent && _cloud) {
		_copy->hide();
		_download->hide();
		// Upload is already hidden for a cloud card, so two more rows go: 242 - 35 - 35 = 172 with
		// unscaled sizes. The local branch below reaches the same height by dropping upload
		// instead of download.
		height = _fullHeight - _copy->height() - _download->height();
	} else if (source == Data::Login::kSourceRecent) {
		_copy->hide();
		_upload->hide();
		height = _fullHeight - _copy->height() - _upload->height();
	}
	// A spacer's changeSize() does not tell the layout, which would otherwise keep the former gap.
	_layout->invalidate();
	// The wider size is there for the upload text, which cloud and print menus do not show.
	const auto width = (_cloud || source == Data::Login::kSourcePrint)
		? Scaled(kMenuWidth)
		: _wideWidth;
	setFixedSize(width, height);
	if (!atAnchor) {
		_position = _grid->mapFromGlobal(QCursor::pos());
	}
	// A menu that would cross the right edge is moved back inside: in a grid 800 wide, 160 of menu
	// at x 700 goes to 800 - 160 - 8 = 632. The lower edge works the same way.
	if (_position.x() + width > _grid->width()) {
		_position.setX(_grid->width() - width - kEdge);
	}
	if (_position.y() + height > _grid->height()) {
		_position.setY(_grid->height() - height - kEdge);
	}
	move(_position);
	if (isVisible()) {
		hide();
	} else {
		// showEvent() cancels a pending close, and raise() lifts the menu above the cards, which
		// share its parent.
		show();
		raise();
	}
}

// The list word comes from the card, so this must run while the card still exists; afterwards it
// does nothing, silently.
void HomePage::RightView::GridView::PopupMenuView::record(
		const QString &action) {
	if (!_card) {
		return;
	}
	const auto list = ListWord(_card->record().source);
	if (list.isEmpty()) {
		return;
	}
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_TEMPLATE_EDIT,
		action,
		QString(),
		list);
}

void HomePage::RightView::GridView::PopupMenuView::openClicked() {
	hide();
	if (const auto card = _card.data()) {
		// Opening an item may take this menu down with it, so the menu is checked before it is
		// used again.
		const auto guard = QPointer<PopupMenuView>(this);
		card->openItem();
		if (guard) {
			record(QString::fromUtf8("打开"));
		}
	}
}

void HomePage::RightView::GridView::PopupMenuView::renameClicked() {
	record(QString::fromUtf8("重命名"));
	hide();
	_renameRequests.fire_copy(_last);
}

void HomePage::RightView::GridView::PopupMenuView::uploadClicked() {
	// Without a token the login is asked for and the menu is not hidden, as the return comes
	// before hide().
	if (Data::Login::getInstance()->token().isEmpty()) {
		if (const auto &login = HomePage::dialogs().login) {
			login(kLoginLayer);
		}
		return;
	}
	hide();
	if (const auto card = _card.data()) {
		record(QString::fromUtf8("上传"));
		card->uploadItem();
	}
}

void HomePage::RightView::GridView::PopupMenuView::deleteClicked() {
	hide();
	const auto card = _card.data();
	if (!card) {
		return;
	}
	const auto entry = card->record();
	auto heading = QString();
	auto text = QString();
	switch (entry.source) {
	case Data::Login::kSourceRecent:
		heading = tr::lng_homepae_login_message21(tr::now);
		text = tr::lng_homepae_login_message22(tr::now);
		break;
	case Data::Login::kSourceLocal:
	case Data::Login::kSourceCloud:
		heading = tr::lng_homepae_login_message23(tr::now);
		text = tr::lng_homepae_login_message24(tr::now);
		break;
	case Data::Login::kSourcePrint:
		heading = tr::lng_homepae_login_message25(tr::now);
		text = tr::lng_homepae_login_message26(tr::now);
		break;
	}
	const auto window = Window();
	const auto main = window ? window->mainWidget() : nullptr;
	// The usage event goes first: the answer may come much later.
	record(QString::fromUtf8("删除"));
	// A template open in the editor is not deleted: the user gets a toast and no question.
	if (main && main->isOpened(entry.templateId)) {
		Ui::Toast::showToast(
			_grid,
			tr::lng_savetemplate_login_message9(tr::now),
			Ui::Toast::Failure);
		return;
	}
	// The extra choice of deleting the template too is for recent entries only, and for a cloud
	// template only when signed in. A recent local entry offers it even when signed out; a local
	// or cloud list entry passes an empty text instead.
	const auto signedIn = !Data::Login::getInstance()->token().isEmpty();
	const auto offer = (entry.source == Data::Login::kSourceRecent)
		&& (!entry.isCloud || signedIn);
	const auto &confirm = HomePage::dialogs().confirm;
	if (!confirm) {
		return;
	}
	// The answer may come after a reload has removed the card, and then it is ignored.
	const auto guard = QPointer<TemplateItem>(card);
	confirm(
		heading,
		text,
		offer ? tr::lng_homepae_login_message20(tr::now) : QString(),
		[=](bool withTemplate) {
			if (guard) {
				guard->deleteItem(withTemplate, false);
			}
		},
		[] {});
}

// The common end of both share paths. It relies on _sharePath and _shareName from the last
// shareClicked() and does nothing if the file is not there.
void HomePage::RightView::GridView::PopupMenuView::showShare() {
	const auto window = Window();
	if (!window || !QFileInfo::exists(_sharePath)) {
		return;
	}
	Dialog::show(
		object_ptr<Dialog::ShareDia>(_shareName, _sharePath, window),
		Dialog::LayerOption::ReplaceAll);
}

void HomePage::RightView::GridView::PopupMenuView::shareClicked() {
	hide();
	const auto card = _card.data();
	if (!card) {
		return;
	}
	const auto entry = card->record();
	// The file name is appended to the folder directly, so the setting has to end with a
	// separator.
	const auto folder = Global::hasSettings()
		? Global::settings().shareFolder.current()
		: QString();
	_shareName = QString::fromStdString(entry.templateName);
	_sharePath = folder.isEmpty()
		? QString()
		: (folder + TemplateFileName(entry.templateName));
	if (_sharePath.isEmpty()) {
		Ui::Toast::showToast(
			MainOrWindow(this),
			tr::lng_homepae_login_fail(tr::now),
			Ui::Toast::Failure);
	} else if (_cloud && entry.templateId > 0) {
		// The download answers later through shareResult(), which hides the bar again.
		_progress->show();
		_progress->raise();
		_progress->startProgress();
		_util->getCloudTemplateToFile(entry.templateId, _sharePath);
	} else {
		const auto row = Database::Database::instance().handle(
		).getFirstObject<Database::Dao::TemplateRecord>(
			"templateRecord",
			Col("id") == int64(entry.templateId));
		// Stays false for a missing row as well as for a failed copy, so both end in the same
		// toast.
		auto copied = false;
		if (row) {
			QDir().mkpath(folder);
			// QFile::copy() refuses to overwrite, so a file left by an earlier share of the same
			// name has to go first.
			if (QFileInfo::exists(_sharePath)) {
				QFile::remove(_sharePath);
			}
			copied = QFile::copy(FromUtf8(row->json), _sharePath)
				&& QFileInfo::exists(_sharePath);
		}
		if (copied) {
			showShare();
		} else {
			Ui::Toast::showToast(
				MainOrWindow(this),
				tr::lng_homepae_login_fail(tr::now),
				Ui::Toast::Failure);
		}
	}
	record(QString::fromUtf8("分享"));
}

void HomePage::RightView::GridView::PopupMenuView::shareResult(
		int kind,
		int status) {
	if (kind != TemplateUtil::kOperationResult) {
		return;
	}
	// The bar goes away whatever the status is; the share dialog follows only a finished download.
	_progress->hide();
	if (status == TemplateUtil::kDone) {
		showShare();
	}
}

void HomePage::RightView::GridView::PopupMenuView::downloadClicked() {
	hide();
	const auto card = _card.data();
	if (!card) {
		return;
	}
	const auto entry = card->record();
	const auto suggested = QString("%1/%2").arg(
		QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
		TemplateFileName(entry.templateName));
	// The native dialog runs its own event loop, in which the card can disappear, so it is checked
	// again along with a cancelled choice.
	const auto guard = QPointer<TemplateItem>(card);
	const auto file = AskSaveFile(
		tr::lng_savetemplate_title(tr::now),
		suggested);
	if (!file.isEmpty() && guard) {
		guard->util().getCloudTemplateToFile(entry.templateId, file);
	}
	record(QString::fromUtf8("下载"));
}

void HomePage::RightView::GridView::PopupMenuView::copyClicked() {
	hide();
	const auto card = _card.data();
	if (!card) {
		return;
	}
	const auto entry = card->record();
	const auto recent = (entry.source == Data::Login::kSourceRecent);
	// A recent entry has its own id and refers to the template by templateId: an entry 7 for
	// template 42 copies 42. In the other lists the record's id is the template's.
	const auto id = recent ? entry.templateId : entry.id;
	const auto guard = QPointer<PopupMenuView>(this);
	if (entry.source == Data::Login::kSourceCloud
		|| (recent && entry.isCloud)) {
		if (card->home) {
			card->home->startProgress();
		}
		card->util().copyCloudTemplate(id);
	} else if (entry.source == Data::Login::kSourceLocal || recent) {
		// Recorded while the card is there: the reload takes it.
		record(QString::fromUtf8("复制"));
		// The copy is made before the reload, so that the rebuilt grid can include it.
		TemplateUtil::copyLocalTemplate(id);
		if (guard) {
			_grid->reloadData();
		}
		return;
	}
	if (guard) {
		record(QString::fromUtf8("复制"));
	}
}

void HomePage::RightView::GridView::PopupMenuView::closeLater() {
	_closeTimer.callOnce(kCloseDelay);
}

void HomePage::RightView::GridView::PopupMenuView::closeByPress() {
	// Presses on the menu's own buttons start the timer too, as the filter excludes only the menu
	// object itself. The cursor's place when the timer fires decides, and inside the menu it stays
	// open for the click.
	if (rect().contains(mapFromGlobal(QCursor::pos()))) {
		return;
	}
	// The card was left in its menu-open look, so it is found by index and put back to normal
	// before the menu goes.
	if (isVisible() && _index >= 0) {
		for (const auto item : _grid->items()) {
			if (item->index() == _index) {
				item->menuOpen = false;
				item->setNormalStyle();
				break;
			}
		}
	}
	hide();
}

bool HomePage::RightView::GridView::PopupMenuView::eventFilter(
		QObject *object,
		QEvent *e) {
	if (object != this
		&& e->type() == QEvent::MouseButtonPress
		&& isVisible()) {
		closeLater();
	}
	// The press is not consumed, so the widget under it still gets its click.
	return RpWidget::eventFilter(object, e);
}

void HomePage::RightView::GridView::PopupMenuView::paintEvent(
		QPaintEvent *e) {
	QWidget::paintEvent(e);
	auto p = QPainter(this);
	p.setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	p.setPen(QPen(QColor(0xF7, 0xF7, 0xF7), 1));
	// Places the line inside the gap: unscaled, the open entry spans 5 to 39, so the line is at
	// 44, within the 10 pixels that follow.
	const auto upper = _open->geometry().bottom() + 5;
	p.drawLine(2, upper, width() - 2, upper);
	if (_delete->isVisible()) {
		const auto lower = _delete->geometry().top() - 5;
		p.drawLine(2, lower, width() - 2, lower);
	}
}

void HomePage::RightView::GridView::PopupMenuView::showEvent(
		QShowEvent *e) {
	RpWidget::showEvent(e);
	// A press made before this opening asked to close the menu it had.
	_closeTimer.cancel();
	_shown.fire(true);
}

// Qt also sends this when the grid is hidden with the menu open, so listeners of shownChanges()
// hear of that as well.
void HomePage::RightView::GridView::PopupMenuView::hideEvent(
		QHideEvent *e) {
	RpWidget::hideEvent(e);
	_shown.fire(false);
}

} // namespace Graphics
