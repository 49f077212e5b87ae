/*
 * Lets the user name a template and pick one of two places for it, then runs the saver and reports
 * the end to a waiting tab. prepare() builds the column and connects the streams; from then on
 * tile choices, login events and list refreshes decide together what OK says and whether it is
 * enabled. `_loginPending` turns OK into the way to the login dialog. `_closing` is set once an
 * answer is being carried out: it mutes the handlers and keeps the destructor from reporting a
 * second time. The list task's notify flag is shared, so it is on only while the dialog waits for
 * an answer.
 */
#include "Dialog/save_template.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "Dialog/dialog_font.h"
#include "Dialog/fit_gaps.h"
#include "Dialog/label_list_task.h"
#include "Dialog/login.h"
#include "Dialog/manage_cloud_template.h"
#include "Dialog/save_template_views.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "base/debug_log.h"
#include "base/main_thread.h"
#include "crl/crl_on_main.h"
#include "rpl/rpl.h"
#include "lang/lang_keys.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/widget_paint.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_Dialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kTitleWeight = 57;
constexpr auto kTextWeight = 50;
constexpr auto kTextColor = 0x1F2124;
constexpr auto kWarningColor = 0xD43030;
// The column's gaps at 100 %, and what a window lower than the dialog
// leaves of each.
constexpr auto kTitleGap = 30;
constexpr auto kTitleGapMin = 10;
constexpr auto kCaptionGap = 10;
constexpr auto kCaptionGapMin = 4;
constexpr auto kPlaceGap = 20;
constexpr auto kPlaceGapMin = 8;
constexpr auto kTilesGap = 10;
constexpr auto kTilesGapMin = 6;
constexpr auto kMarginMin = 12;
constexpr auto kUnderCloudGap = 4;

// Fixed in both directions, so spare height goes to the column's stretch and not to the gaps. The
// layout the item is added to owns it.
[[nodiscard]] QSpacerItem *Gap(int height) {
	return new QSpacerItem(1, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

[[nodiscard]] QWidget *MainWindowWidget() {
	return Ui::HostMainWindow();
}

// The flag belongs to the shared task and is written under its mutex. prepare() turns it on, and
// each way out of the dialog has to turn it off.
void SetNotifyListRefresh(bool notify) {
	const auto task = LabelListTask::getInstance();
	const auto lock = std::lock_guard(task->listTextMutex);
	task->notifyListRefresh = notify;
}

} // namespace

// The warning's labels and row take `_loginWarning` as their parent, so it must stay declared
// before them. The usage view gets the `font` argument and not `_font`, which is declared later
// and not yet built at that point.
SaveTemplate::SaveTemplate(
	QFont font,
	std::shared_ptr<Graphics::Template> labelTemplate,
	QWidget *parent,
	int tabIndex,
	bool wait)
: Content(parent)
, _title(this)
, _nameCaption(this)
, _placeCaption(this)
, _loginWarning(this)
, _warningText(_loginWarning.data())
, _warningIcon(_loginWarning.data())
, _warningRow(_loginWarning.data())
, _nameEdit(st::saveTemplate.nameEdit, this)
, _localView(TemplateView::kLocal, this)
, _cloudView(TemplateView::kCloud, this)
, _usageView(font, ReadCloudTotal(), this)
, _column(static_cast<QWidget*>(nullptr))
, _buttonRow(static_cast<QWidget*>(nullptr))
, _ok(tr::lng_ok(tr::now), this, st::saveTemplate.confirmButton)
, _cancel(tr::lng_cancel(tr::now), this, st::loginDialog.dialogCancelButton)
, _font(font)
, _template(std::move(labelTemplate))
, _tabIndex(tabIndex)
, _wait(wait)
, _saver(std::make_unique<SaveTemplateImpl>()) {
	_title->setText(tr::lng_savetemplate_title(tr::now));
	_nameCaption->setText(tr::lng_savetemplate_login_template_name(tr::now));
	_placeCaption->setText(tr::lng_savetemplate_login_save_template(tr::now));
	_warningText->setText(tr::lng_savetemplate_login_message5(tr::now));

	_nameCaption->setTextFormat(Qt::RichText);
	_placeCaption->setTextFormat(Qt::RichText);
	setLabelLook(_title.data(), kTitleWeight, 16);
	_title->setFixedHeight(px(22));
	setLabelLook(_nameCaption.data(), kTextWeight, 14);
	_nameCaption->setFixedHeight(px(20));
	setLabelLook(_placeCaption.data(), kTextWeight, 14);
	_placeCaption->setFixedHeight(px(20));

	// Filled in before prepare() connects textChanged, so a name that is already there does not
	// enable OK by itself.
	if (_template) {
		_nameEdit->setText(_template->shownName());
	}
	_nameEdit->setPlaceholderText(
		tr::lng_savetemplate_template_name_placeholder(tr::now));

	_ok->setEnabled(false);
	_ok->setEnableLoading();
}

SaveTemplate::~SaveTemplate() {
	DEBUG_LOG(("SaveTemplate::~SaveTemplate ....."));
	// After an answer `_closing` is set, and okClicked() or cancelClicked() has the reporting in
	// hand.
	if (!_closing) {
		SetNotifyListRefresh(false);
		// Closed unanswered (Escape, or after a failed save): the waiting
		// tab or exit learns it ended, and finds the label unsaved. Told
		// once the layers have settled.
		if (_tabIndex >= 0) {
			// Copied because the timer fires when this object is gone; the application is its
			// context for the same reason.
			const auto index = _tabIndex;
			QTimer::singleShot(0, QCoreApplication::instance(), [=] {
				Global::notifySaveTemplateDialogClosed(index);
			});
		}
	}
}

Ui::CustomLineEdit *SaveTemplate::nameEdit() const {
	return _nameEdit.data();
}

SaveTemplate::TemplateView *SaveTemplate::localView() const {
	return _localView.data();
}

SaveTemplate::TemplateView *SaveTemplate::cloudView() const {
	return _cloudView.data();
}

SaveTemplate::cloudUsageView *SaveTemplate::usageView() const {
	return _usageView.data();
}

QWidget *SaveTemplate::loginWarning() const {
	return _loginWarning.data();
}

Ui::PushButton *SaveTemplate::okButton() const {
	return _ok.data();
}

Ui::PushButton *SaveTemplate::cancelButton() const {
	return _cancel.data();
}

// A total of 0 is taken as not read yet: the templates are initialised and the total is read
// again. With an empty cloud this happens on each call.
int SaveTemplate::ReadCloudTotal() {
	const auto session = Data::Login::getInstance();
	if (!session->cloudTemplateTotal()) {
		session->initCloudTemplates(QString());
	}
	return session->cloudTemplateTotal();
}

bool SaveTemplate::SignedIn() {
	return !Data::Login::getInstance()->token().isEmpty();
}

// The tiles' extra heights are always added, the warning's only on request. With extras of 8 and
// 12 and the warning at 100 %, the height from the style grows by 8 + 12 + 25 = 45.
QSize SaveTemplate::dialogSize(bool warning) const {
	const auto size = st::saveTemplate.size
		+ QSize(0, _localView->extraHeight() + _cloudView->extraHeight());
	return warning
		? QSize(size.width(), size.height() + px(kWarningHeight))
		: size;
}

// `_font` and `_palette` are shared by the calls and keep the last values set, so whoever copies
// `_font` later has to set both weight and size, as prepare() does.
void SaveTemplate::setLabelLook(QLabel *label, int weight, int size) {
	_font.setWeight(weight);
	_font.setPixelSize(px(size));
	label->setFont(_font);
	SetTextColor(_palette, QColor(kTextColor));
	label->setPalette(_palette);
}

void SaveTemplate::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void SaveTemplate::resizeEvent(QResizeEvent *e) {
	Content::resizeEvent(e);
	fitRows();
}

// Starts from the full sizes on each call, so a window that grows again gets its gaps back, then
// measures what is missing and takes it away step by step. With 25 missing at 100 %, the title gap
// goes from 30 to 10 and the place gap from 20 to 15; the rest stays whole.
void SaveTemplate::fitRows() {
	// The gaps exist only after prepare() has built the column, and a resize can come before that.
	if (!_titleGap) {
		return;
	}
	// The layout does not notice a changed spacer by itself: invalidate() has to follow before it
	// is measured or laid out again.
	const auto set = [](QSpacerItem *gap, int height) {
		gap->changeSize(1, height, QSizePolicy::Fixed, QSizePolicy::Fixed);
	};
	// Measured with every gap and padding whole.
	const auto margins = st::saveTemplate.margins;
	_column->setContentsMargins(margins);
	set(_titleGap, px(kTitleGap));
	set(_nameCaptionGap, px(kCaptionGap));
	set(_placeGap, px(kPlaceGap));
	set(_placeCaptionGap, px(kCaptionGap));
	set(_tilesGap, px(kTilesGap));
	_localView->tighten(0);
	_cloudView->tighten(0);
	_usageView->tighten(0);
	_column->invalidate();
	// The box lays the negative gap under the cloud tile as none, but
	// counts it in its hint.
	const auto need = _column->sizeHint().height() + px(kUnderCloudGap);
	// Never below 0: in a dialog with height to spare nothing is narrowed and the stretch takes
	// the surplus.
	auto left = std::max(need - height(), 0);
	if (left > 0) {
		// A lower window takes the empty gaps first, the tiles' padding
		// last: every row keeps its whole text, OK and Cancel below them.
		set(_titleGap, GiveUp(left, px(kTitleGap), px(kTitleGapMin)));
		set(_placeGap, GiveUp(left, px(kPlaceGap), px(kPlaceGapMin)));
		// Only the top and bottom margins give way, since width is not what is missing.
		const auto top = GiveUp(left, margins.top(), px(kMarginMin));
		const auto bottom = GiveUp(left, margins.bottom(), px(kMarginMin));
		_column->setContentsMargins(
			margins.left(),
			top,
			margins.right(),
			bottom);
		set(_tilesGap, GiveUp(left, px(kTilesGap), px(kTilesGapMin)));
		set(
			_nameCaptionGap,
			GiveUp(left, px(kCaptionGap), px(kCaptionGapMin)));
		set(
			_placeCaptionGap,
			GiveUp(left, px(kCaptionGap), px(kCaptionGapMin)));
		// A hidden usage view takes no room and has none to give. isVisibleTo() also answers
		// rightly while the dialog itself is not on screen yet.
		if (_usageView->isVisibleTo(this)) {
			left -= _usageView->tighten(left);
		}
		// The two tiles share the rest, the local one taking the odd pixel: of 7 it is asked for 4
		// and the cloud tile for 3. If the cloud tile gives only 1 of them, the local one is asked
		// again for the other 2.
		left -= _localView->tighten(left - left / 2);
		left -= _cloudView->tighten(left);
		left -= _localView->tighten(left);
		_column->invalidate();
	}
}

void SaveTemplate::prepare() {
	setVisible(true);
	frame().setSize(dialogSize(false));

	_loginWarning->setFixedSize(px(458), px(32));
	_warningIcon->setFixedSize(px(12), px(12));
	// If the image cannot be loaded, the icon's label stays empty and keeps its size.
	const auto icon = createImage(":/Homepage/waring");
	if (!icon.isNull()) {
		_warningIcon->setPixmap(QPixmap::fromImage(Images::Prepare(
			icon,
			_warningIcon->width(),
			_warningIcon->height())));
	}
	// The row's first style sheet gives its children a style of their
	// own, which takes back a font set before it (under the program's
	// style sheet): the text's scaled font comes after.
	_loginWarning->setStyleSheet("QWidget{ background: #fdf3f3; "
		"color: #D43030; border: none; border-radius: 4px; }");
	auto font = _font;
	font.setWeight(kTextWeight);
	font.setPixelSize(px(11));
	_warningText->setFont(font);
	auto palette = _warningText->palette();
	SetTextColor(palette, QColor(kWarningColor));
	_warningText->setPalette(palette);
	_warningText->setFixedSize(px(380), px(18));
	_warningRow->setContentsMargins(px(15), 0, px(15), 0);
	_warningRow->setSpacing(px(4));
	_warningRow->addWidget(_warningIcon.data(), 0, Qt::AlignVCenter);
	_warningRow->addWidget(_warningText.data(), 0, Qt::AlignVCenter);
	_warningRow->addStretch();

	_buttonRow->setContentsMargins(0, 0, 0, 0);
	_buttonRow->addStretch();
	_buttonRow->addWidget(_cancel.data());
	_buttonRow->addSpacerItem(new QSpacerItem(
		px(12),
		1,
		QSizePolicy::Fixed,
		QSizePolicy::Fixed));
	_buttonRow->addWidget(_ok.data());

	setLayout(_column.data());
	_column->setContentsMargins(st::saveTemplate.margins);
	_column->setSpacing(0);
	_column->addWidget(_title.data());
	_column->addSpacerItem(_titleGap = Gap(px(kTitleGap)));
	_column->addWidget(_nameCaption.data());
	_column->addSpacerItem(_nameCaptionGap = Gap(px(kCaptionGap)));
	_column->addWidget(_nameEdit.data());
	_column->addSpacerItem(_placeGap = Gap(px(kPlaceGap)));
	_column->addWidget(_placeCaption.data());
	_column->addSpacerItem(_placeCaptionGap = Gap(px(kCaptionGap)));
	_column->addWidget(_localView.data());
	_column->addSpacerItem(_tilesGap = Gap(px(kTilesGap)));
	_column->addWidget(_cloudView.data());
	// Not kept in a member like the other gaps, because fitRows() leaves it as it is.
	_column->addSpacerItem(Gap(-px(kUnderCloudGap)));
	_column->addWidget(_usageView.data());
	_column->addWidget(_loginWarning.data());
	// Takes the spare height, which keeps the buttons at the bottom.
	_column->addStretch();
	_column->addLayout(_buttonRow.data());

	setStyleSheet(
		"QWidget{ background: #FFFFFF; border: none; border-radius: 8px; }");

	_cancel->setClickHandler([=] { cancelClicked(); });
	_ok->setClickHandler([=] { okClicked(); });

	// The streams can still fire while an answer is carried out, so each handler tests `_closing`
	// before it touches OK or the rows.
	_localView->choices(
	) | rpl::with_next([=](bool chosen) {
		if (!_closing) {
			localChosen(chosen);
		}
	}, _subscriptions);
	_cloudView->choices(
	) | rpl::with_next([=](bool chosen) {
		if (!_closing) {
			cloudChosen(chosen);
		}
	}, _subscriptions);
	_usageView->manageRequests(
	) | rpl::with_next([=] {
		if (!_closing) {
			manage();
		}
	}, _subscriptions);
	// With no place left chosen OK would start nothing.
	for (const auto view : { _localView.data(), _cloudView.data() }) {
		view->clears(
		) | rpl::with_next([=] {
			if (!_closing) {
				updatePlaceGate();
			}
		}, _subscriptions);
	}
	connect(_nameEdit.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		_ok->setDisabled(text.isEmpty());
		_ok->update();
	});

	_loginWarning->hide();
	_usageView->hide();

	// Starts from where the template is kept already: the cloud tile for a cloud template, the
	// local one for any other with an id of 1 or more. A template with a lower id leaves both
	// tiles unchosen.
	if (_template
		&& _template->storageKind() == Graphics::StorageKind::Cloud) {
		_cloudView->setChosen(true);
		_usageView->show();
	} else if (_template && _template->templateId() >= 1) {
		_localView->setChosen(true);
	}

	const auto weak = QPointer<SaveTemplate>(this);
	Data::Login::getInstance()->loginEvents(
	) | rpl::with_next([=](int event) {
		if (event != Data::Login::kRecordUpdated
			&& event != Data::Login::kLoginDialogClosed) {
			return;
		}
		// Login events can come from another thread, while widgets belong to the main one. On the
		// main thread the event is handled at once, otherwise it is posted, and the dialog is
		// tested again when the post runs, as it may have closed in between.
		if (base::OnMainThread()) {
			if (weak && !_closing) {
				loginEvent(event);
			}
			return;
		}
		crl::post_main(weak.data(), [=] {
			if (weak && !_closing) {
				loginEvent(event);
			}
		});
	}, _subscriptions);
	LabelListTask::getInstance()->listRefreshEvents.events(
	) | rpl::with_next([=](int event) {
		// Only the cloud list tells the quota.
		if (event != LabelListTask::kCloudListRefreshed || _closing) {
			return;
		}
		// The refresh is announced on the thread that stored the list, so the widgets are updated
		// only after this hop. `_closing` is tested a second time because an answer can be given
		// meanwhile.
		crl::post_main(weak.data(), [=] {
			if (weak && !_closing) {
				refreshFromCloudList();
			}
		});
	}, _subscriptions);
	// Turned on only when the listener above is in place, so that no announced refresh goes
	// unheard.
	SetNotifyListRefresh(true);

	_usageView->lower();
	fitRows();
}

void SaveTemplate::showEvent(QShowEvent *e) {
	Content::showEvent(e);
	if (_closing) {
		return;
	}
	// Read again on each show, as the count may have changed since the dialog was built.
	const auto total = ReadCloudTotal();
	_usageView->setUsedValue(total);
	const auto cloud = _cloudView->chosen();
	if (SignedIn() && total > 0 && cloud) {
		_usageView->show();
		_loginWarning->hide();
		// This only ever enables OK: a total of 49 turns it on, a total of 50 leaves it as it was.
		if (total <= kCloudLimit - 1) {
			_ok->setEnabled(true);
		}
	}
	if (!SignedIn() && cloud) {
		_ok->setEnabled(false);
	}
	fitRows();
}

void SaveTemplate::choose(TemplateView *chosen, TemplateView *other) {
	other->setChosen(false);
	chosen->setChosen(true);
}

// The plain and the login text differ in length, so the button's size is set up anew after each
// change.
void SaveTemplate::setOkText(const QString &text) {
	_ok->setText(text);
	_ok->initButtonSize();
	_ok->update();
}

// A local save needs no login and no quota, so the warning, the usage view and the pending login
// are cleared whichever way the tile went. When the tile is unchosen, OK depends on the cloud tile
// alone.
void SaveTemplate::localChosen(bool chosen) {
	if (chosen) {
		choose(_localView.data(), _cloudView.data());
		_ok->setEnabled(true);
	} else {
		_ok->setEnabled(_cloudView->chosen());
	}
	_loginWarning->hide();
	_usageView->hide();
	setOkText(tr::lng_ok(tr::now));
	_loginPending = false;
	frame().setSize(dialogSize(false));
	fitRows();
}

void SaveTemplate::cloudChosen(bool chosen) {
	if (chosen) {
		choose(_cloudView.data(), _localView.data());
		if (SignedIn()) {
			_loginWarning->hide();
			_usageView->show();
			// The quota closes the cloud for new templates: with 49 held OK is enabled, with 50 it
			// is not.
			_ok->setEnabled(_usageView->heldCount() < kCloudLimit);
			setOkText(tr::lng_ok(tr::now));
			_loginPending = false;
		} else {
			// OK stays enabled although nothing can be saved yet, since its click now opens the
			// login dialog.
			_loginWarning->show();
			setOkText(tr::lng_savetemplate_login_now(tr::now));
			_loginPending = true;
			_ok->setEnabled(true);
		}
		// Taller in both cases: the added height holds the warning or, for a signed-in user, the
		// usage view.
		frame().setSize(dialogSize(true));
	} else {
		_loginWarning->hide();
		_usageView->hide();
		setOkText(tr::lng_ok(tr::now));
		frame().setSize(dialogSize(false));
		_ok->setEnabled(_localView->chosen());
	}
	// A window that bounds the dialog does not resize it for a new row.
	fitRows();
}

// For a signed-in user a closed login dialog changes nothing here; the rows follow with the record
// update. Without a sign-in, closing it leaves OK as the way back to the login.
void SaveTemplate::loginEvent(int event) {
	if (!SignedIn()) {
		_loginWarning->show();
		setOkText(tr::lng_savetemplate_login_now(tr::now));
		_loginPending = true;
		_ok->setEnabled(true);
		fitRows();
		if (event == Data::Login::kLoginDialogClosed) {
			return;
		}
	}
	if (event == Data::Login::kRecordUpdated) {
		refreshFromCloudList();
	}
}

// Ends the login state and brings the quota up to date. Both numbers of the usage view come from
// the same count, and cloudChosen() later reads the held one back to decide on OK.
void SaveTemplate::refreshFromCloudList() {
	const auto session = Data::Login::getInstance();
	session->initCloudTemplates(QString());
	const auto count = session->cloudCount();
	_usageView->setHeldCount(count);
	_usageView->setUsedValue(count);
	_loginWarning->hide();
	_usageView->show();
	_ok->setEnabled(count < kCloudLimit);
	setOkText(tr::lng_ok(tr::now));
	_loginPending = false;
	fitRows();
}

// Only turns OK off; enabling it is left to the other handlers.
void SaveTemplate::updatePlaceGate() {
	if (!_localView->chosen() && !_cloudView->chosen()) {
		_ok->setEnabled(false);
	}
}

// `_closing` stays false, so list refreshes still reach this dialog while the manager is open.
void SaveTemplate::manage() {
	Dialog::show(
		object_ptr<ManageCloudTemplate>(_template, MainWindowWidget()),
		LayerOption::Push);
}

// Called before closing, so that no stream reaches a dialog on its way out.
void SaveTemplate::endSubscriptions() {
	_subscriptions.destroy();
	SetNotifyListRefresh(false);
}

// Does nothing while the saver is moved out for a cloud save, or when the saver has no view.
void SaveTemplate::markView(bool saved) {
	if (const auto view = _saver ? _saver->view() : nullptr) {
		view->setSaved(saved);
	}
}

void SaveTemplate::okClicked() {
	// The dialog is not marked as closing, so the login events that follow still update it.
	if (_loginPending) {
		Dialog::show(
			object_ptr<Login>(MainWindowWidget()),
			LayerOption::Push);
		return;
	}
	const auto local = _localView->chosen();
	const auto cloud = !local && _cloudView->chosen();
	// Typing a name enables OK without looking at the tiles, so a click with neither chosen ends
	// here.
	if (!local && !cloud) {
		return;
	}
	// Set before the saver runs: the handlers stay quiet during the save, and if the dialog is
	// destroyed meanwhile, its destructor leaves the report to this method.
	_closing = true;
	_saver->setTemplate(_template);
	_saver->setName(_nameEdit->text());
	SaveTemplateImpl::RecordSaveEvent(local);
	if (local) {
		const auto saved = _saver->saveTemplateToLocal(false);
		markView(saved);
		if (!saved) {
			// The saver told the user; the label is not lost to a
			// closing tab, another place or Cancel can follow.
			_closing = false;
			return;
		}
		// The streams end first, then the waiting tab is told, and closing comes last, so no
		// member is read after it.
		endSubscriptions();
		if (_tabIndex >= 0) {
			Global::notifySaveTemplateDialogClosed(_tabIndex);
		}
		closeDialog();
		return;
	}
	SetNotifyListRefresh(false);
	// The loading layer of the cloud save replaces this dialog's while
	// the saver runs: it is kept here, and the dialog is looked at again
	// only if it is still there.
	const auto weak = QPointer<SaveTemplate>(this);
	// Copied so that `tell` reads nothing of the dialog, which may no longer exist when the save
	// returns.
	const auto tabIndex = _tabIndex;
	const auto wait = _wait;
	auto saver = std::move(_saver);
	const auto sent = saver->saveTemplateToCloud(false, wait, this);
	// A waited save returns with the server's answer: the tab waiting on
	// it learns the end, as after a local save. The exit's token has heard
	// it from the save itself.
	const auto tell = [=] {
		if (sent && wait && tabIndex >= 0
			&& tabIndex != Data::Login::kWaitedSaveEnded) {
			Global::notifySaveTemplateDialogClosed(tabIndex);
		}
	};
	// The dialog is gone, so only locals may be used from here; the saver is destroyed on return.
	if (!weak) {
		tell();
		return;
	}
	// Given back before the result is looked at, because a failed save needs it for the next try.
	_saver = std::move(saver);
	if (sent) {
		endSubscriptions();
		tell();
		closeDialog();
	} else {
		// Nothing replaced it: the saver told the user, and the dialog
		// stays for another try.
		_closing = false;
		SetNotifyListRefresh(true);
	}
}

// `_closing` comes first, so the destructor does not report the same end again. With a tab index
// below 0 nobody is waiting: the view keeps its saved state and nothing is announced.
void SaveTemplate::cancelClicked() {
	_closing = true;
	endSubscriptions();
	if (_tabIndex >= 0) {
		// The waiting tab closes without its label being saved.
		markView(true);
		Global::notifySaveTemplateDialogClosed(_tabIndex);
	}
	closeDialog();
}

} // namespace Dialog
