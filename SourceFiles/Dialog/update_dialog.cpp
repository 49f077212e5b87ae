/*
 * Announces a new version with its release note and, on the update button, downloads the package
 * and hands it to the platform's installer. Each attempt makes one UpdateDownload and stays inside
 * its run() until the transfer ends, yet buttons can be clicked and dialogs closed meanwhile. Code
 * that follows run() therefore relies on guarded pointers and the job's flags. The progress dialog
 * drives the rest: closing it only silences the transfer, a retry request starts the next attempt
 * once it is destroyed, and its install callback checks the package before the application quits.
 */
#include "Dialog/update_dialog.h"

#include "Database/global.h"
#include "Database/process_hooks.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Dialog/software_update.h"
#include "Dialog/tip_box.h"
#include "Dialog/title.h"
#include "Net/download_cancel.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "core/version.h"
#include "lang/lang_keys.h"
#include "ui/platform/platform_installer.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_Dialog.h"
#include "styles/style_widgets.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QPixmap>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <algorithm>

namespace Dialog {

// One transfer of an update package into its file: the file, the bytes
// written and the transfer's abort handle belong to it, and it reaches
// the progress dialog only through a guarded pointer, so a dialog closed
// or destroyed meanwhile is never touched.
class UpdateDownload final {
public:
	UpdateDownload(QString url, QString path);

	void setProgressDialog(QPointer<SoftwareUpdate> dialog) {
		_dialog = std::move(dialog);
	}
	// Runs the transfer to its end in the client's synchronous mode.
	Update::Attempt run();

	// The progress dialog was closed: the transfer goes on to its end
	// but shows nothing more.
	void dismiss() {
		// Nothing sets this back: a dismissed job stays silent to its end, and showing progress
		// again takes a new job.
		_dismissed = true;
	}
	[[nodiscard]] bool dismissed() const {
		return _dismissed;
	}
	// Ends the transfer now; its file is closed as it stands.
	void abort();
	[[nodiscard]] bool running() const {
		return _running;
	}
	// True only once the finish handler has found the whole body on disk; a failed or aborted run
	// leaves it false.
	[[nodiscard]] bool complete() const {
		return _complete;
	}
	[[nodiscard]] const QString &path() const {
		return _path;
	}
	// The package is still the file this transfer wrote.
	[[nodiscard]] bool intact() const;

private:
	// A dismissed job and a destroyed dialog look the same here: null. Each handler asks anew,
	// since the dialog may go between two of them.
	[[nodiscard]] SoftwareUpdate *dialog() const {
		return _dismissed ? nullptr : _dialog.data();
	}
	void fail();
	void write(const QByteArray &chunk);
	[[nodiscard]] bool wholeBody() const;

	const QString _url;
	const QString _path;
	// Built from _path, so it must stay declared after it: members are initialized in declaration
	// order, and the constructor's argument has been moved from by then.
	QFile _file;
	QPointer<SoftwareUpdate> _dialog;
	// Destroying this object ends the transfer. write() drops it on a disk error, so a null handle
	// in the finish handler also marks the file as broken.
	std::unique_ptr<QObject> _cancel;
	int64 _written = 0;
	// The size last reported by the client, -1 before any report. Only a positive value is
	// compared with _written.
	int64 _total = -1;
	bool _dismissed = false;
	// Kept apart from _dismissed, because a dismissed transfer may still end as Complete or
	// Failed.
	bool _aborted = false;
	bool _running = false;
	bool _complete = false;

};

namespace {

// Set to 1, it lets packages come over plain http: the loopback tests
// and the development host, as their server addresses do.
constexpr auto kOverHttpVariable = "TAVRIO_UPDATE_OVER_HTTP";

constexpr auto kNoteMargin = 12;
// Counted on the raw note, before escaping makes it longer.
constexpr auto kMaxNoteLength = 20000;
// These two go into the style sheet unscaled. The radius is half the width, which rounds the
// handle's ends fully.
constexpr auto kScrollWidth = 6;
constexpr auto kScrollRadius = 3;

[[nodiscard]] int px(int value) {
	return Ui::pxAtLeastOne(value);
}

// Takes the design size and scales it here, so callers must not scale it first. The weight is on
// Qt's 0 to 99 scale, where 50 is normal and 57 medium.
[[nodiscard]] QFont LabelFont(const QFont &base, int pixelSize, int weight) {
	auto result = base;
	result.setPixelSize(px(pixelSize));
	result.setWeight(weight);
	return result;
}

// Covers the active, inactive and disabled groups, so the text keeps its colour when the window
// loses focus. The palette is edited as a copy and takes effect only when set back.
void SetTextColor(QLabel *label, QColor color) {
	auto palette = label->palette();
	palette.setColor(QPalette::All, QPalette::WindowText, color);
	label->setPalette(palette);
}

[[nodiscard]] Dialog::EditorWindow *Editor() {
	return Dialog::EditorWindow::Current();
}

// Serves install(), whose failures come after the transfer was already reported complete and so
// need a box of their own.
void ShowOperationFailed() {
	auto option = TipBox::Option();
	option.kind = 0;
	option.title = tr::lng_soft_update_title(tr::now);
	option.text = tr::lng_homepae_login_fail(tr::now);
	option.okText = tr::lng_sure(tr::now);
	showTipBox(
		std::make_unique<TipBox>(
			option,
			Ui::HostMainWindow(),
			nullptr,
			nullptr,
			nullptr),
		LayerOption::Push);
}

} // namespace

// The order of steps matters. Cutting comes first, so it cannot split an entity such as "&lt;";
// escaping comes before the line feeds are replaced, so the tags put in for them stay tags. A note
// of 20001 characters keeps its first 20000 and gains an ellipsis.
ReleaseNote FormatReleaseNote(
		const QString &version,
		const QString &note,
		const QString &family) {
	// A release note is a few hundred characters; laying out megabytes
	// of rich text would hold the window for many seconds.
	const auto cut = (note.size() > kMaxNoteLength);
	// The note is plain text: escaped, so that markup in it (a picture
	// naming a local file, a link) is shown as text, never rendered.
	auto converted = (cut
		? (note.left(kMaxNoteLength) + QChar(0x2026))
		: note).toHtmlEscaped();
	converted.replace("\n", "</br><br>");
	// One substitution for all three, so a "%1" in the note stays.
	const auto html = QString(
		"<span style='font-family: %3; font-size:12pt; color: #1F2124;'>"
		"\u3010%1\u3011</br></span>"
		"<span style='font-family: %3 New Roman; font-size:12pt; "
		"color: #53565A;'><br>%2</br></span>"
	).arg(version.toHtmlEscaped(), converted, family);
	return { converted, html };
}

// Both arg() calls apply to the whole joined text: the first puts 6 in the bar's width, the second
// 3 in the handle's radius. The runs of spaces merely separate the rules.
QString ReleaseNoteScrollSheet() {
	const auto gap = QString(28, QChar(' '));
	return (QString("QScrollBar:vertical {border: none; background: #ffffff; "
		"width: %1px; margin: 0px 0 0px 0; }")
		+ gap
		+ "QScrollBar::handle:vertical { background: #e5e5e5; "
		"border-radius: %2px; border: none;}"
		+ gap
		+ "QScrollBar::add-line:vertical { border: none; background: "
		"transparent; height: 0px; subcontrol-position: bottom; "
		"subcontrol-origin: margin;}"
		+ gap
		+ "QScrollBar::sub-line:vertical { border: none; background: "
		"transparent; height: 0px; subcontrol-position: top; "
		"subcontrol-origin: margin;}"
		+ gap
		+ "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
		"{ background: none; width: 0px; height: 0px; }"
	).arg(kScrollWidth).arg(kScrollRadius);
}

// The folder and the name are joined as they stand, so the setting has to end with a slash:
// "/a/updates" would put the file beside the folder, with "updates" at the front of its name. An
// empty result makes run() refuse the download.
QString UpdateTargetPath(const QString &url) {
	const auto name = base::FileNameFromUrl(url);
	if (name.isEmpty() || !Ui::Platform::IsInstallerFileName(name)) {
		return QString();
	}
	const auto folder = Global::hasSettings()
		? Global::settings().updateFolder.current()
		: QString();
	return folder.isEmpty() ? QString() : (folder + name);
}

bool IsUpdateAddressAllowed(const QString &url) {
	const auto parsed = QUrl(url, QUrl::TolerantMode);
	if (!parsed.isValid() || parsed.host().isEmpty()) {
		return false;
	}
	const auto scheme = parsed.scheme().toLower();
	return (scheme == QLatin1String("https"))
		|| (scheme == QLatin1String("http")
			&& qEnvironmentVariableIntValue(kOverHttpVariable) == 1);
}

UpdateDownload::UpdateDownload(QString url, QString path)
: _url(std::move(url))
, _path(std::move(path))
, _file(_path) {
}

// Starts as Failed and changes only in a handler, so a path that reaches none of them still
// reports a failure. Refusals before the transfer also tell the progress dialog, which is already
// on screen.
Update::Attempt UpdateDownload::run() {
	_running = true;
	// Each return of run() goes through here, so the file is closed and _running is cleared
	// however the attempt ended. retryAfter() is reached only for a job that no longer runs.
	const auto finish = [&](Update::Attempt result) {
		_running = false;
		if (_file.isOpen()) {
			_file.close();
		}
		_cancel = nullptr;
		return result;
	};
	if (_path.isEmpty() || !IsUpdateAddressAllowed(_url)) {
		LOG(("Update Error: refused to download '%1'.").arg(_url));
		fail();
		return finish(Update::Attempt::Failed);
	}
	QDir().mkpath(QFileInfo(_path).absolutePath());
	// An earlier attempt may have left a partial file at this path. If it cannot be removed the
	// attempt stops here, before anything is requested.
	if (QFile::exists(_path) && !QFile::remove(_path)) {
		LOG(("Update Error: could not delete the old '%1'.").arg(_path));
		fail();
		return finish(Update::Attempt::Failed);
	}
	if (!_file.open(QIODevice::WriteOnly)) {
		LOG(("Update Error: could not open '%1' (%2)."
			).arg(_path, _file.errorString()));
		fail();
		return finish(Update::Attempt::Failed);
	}
	_cancel = std::make_unique<QObject>();
	auto result = Update::Attempt::Failed;
	// The handlers capture `result` by reference, which is valid only because this call returns
	// after the transfer has ended.
	const auto started = Net::DownloadCancellable(
		_url,
		true,
		[&] {
			// wholeBody() compares the size on disk with the bytes counted, so nothing may still
			// sit in the file's buffer.
			_file.flush();
			if (_aborted) {
				result = Update::Attempt::Aborted;
			} else if (wholeBody()) {
				_complete = true;
				result = Update::Attempt::Complete;
			} else {
				LOG(("Update Error: '%1' came short (%2 of %3 bytes)."
					).arg(_url).arg(_written).arg(_total));
			}
			// Closed before showComplete(), so this job no longer holds the package open when the
			// user goes on to install it.
			_file.close();
			if (_complete) {
				if (const auto dialog = this->dialog()) {
					dialog->showComplete();
				}
			} else if (!_aborted) {
				fail();
			}
		},
		[&](QByteArray chunk) {
			write(chunk);
		},
		[&](qint64 received, qint64 total) {
			_total = total;
			if (const auto dialog = this->dialog()) {
				dialog->setProgress(received, total);
			}
		},
		[&](QNetworkReply::NetworkError) {
			_file.close();
			// An abort is no failure to the user: it is reported to the caller alone.
			if (_aborted) {
				result = Update::Attempt::Aborted;
				return;
			}
			// The transfer's error code stays out of the log.
			LOG(("Update Error: downloading '%1' failed.").arg(_url));
			fail();
		},
		nullptr,
		_cancel.get());
	if (!started) {
		fail();
	}
	return finish(result);
}

// Chunks that arrive after an abort or a disk error are dropped, and _written grows only by chunks
// that were written and flushed in full.
void UpdateDownload::write(const QByteArray &chunk) {
	if (_aborted || !_file.isOpen()) {
		return;
	}
	// Each chunk goes to the disk as it arrives: memory stays flat
	// whatever the package's size.
	if (_file.write(chunk) != chunk.size() || !_file.flush()) {
		// A full or failing disk: the package would be broken.
		LOG(("Update Error: could not write '%1' (%2)."
			).arg(_path, _file.errorString()));
		_file.close();
		// Ends the transfer, as the rest of the package is of no use, and makes wholeBody() answer
		// false even though the file is closed by now.
		_cancel = nullptr;
		return;
	}
	_written += chunk.size();
}

// With 1000 bytes announced and 900 written the body is short. With no size announced (-1 or 0)
// that test is skipped, and a non-empty file whose size equals the count is enough.
bool UpdateDownload::wholeBody() const {
	if (_file.error() != QFileDevice::NoError || !_cancel) {
		return false;
	} else if (_total > 0 && _written != _total) {
		return false;
	}
	return _written > 0 && QFileInfo(_path).size() == _written;
}

bool UpdateDownload::intact() const {
	return _complete && QFileInfo(_path).size() == _written;
}

void UpdateDownload::fail() {
	if (const auto dialog = this->dialog()) {
		dialog->showFailed();
	}
}

// Does nothing to a job that has ended, so a complete package keeps its state. Both flags are set
// before the handle goes, so a handler called by the ending transfer already sees them.
void UpdateDownload::abort() {
	if (!_running) {
		return;
	}
	_aborted = true;
	_dismissed = true;
	if (_file.isOpen()) {
		// Not left to run(), which may return later: the next attempt removes and reopens the same
		// path straight away.
		_file.close();
	}
	_cancel = nullptr;
}

// Prepares the texts only; sizes, layouts and click handlers follow in prepare(). The family is
// set before the note is formatted, because it is written into the note's markup.
Update::Update(
	QWidget *parent,
	const QString &note,
	const QString &url,
	const QString &version)
: Content(parent)
, _url(url)
, _version(version)
, _noteBox(this)
, _noteLabel(this)
, _laterButton(tr::lng_update_cancel(tr::now), this, st::upgradeConfirm.cancelButton)
, _updateButton(tr::lng_update_sure(tr::now), this, st::upgradeConfirm.confirmButton)
, _pictureLabel(this)
, _titleLabel(this)
, _versionLabel(this)
, _noteCaption(this) {
	_mainLayout = new QVBoxLayout(this);
	_buttonRow = new QHBoxLayout();
	_headerColumn = new QVBoxLayout();
	_headerRow = new QHBoxLayout();

	_titleLabel->setTextFormat(Qt::PlainText);
	_titleLabel->setText(tr::lng_soft_update_title(tr::now));
	_noteCaption->setTextFormat(Qt::PlainText);
	_noteCaption->setText(tr::lng_update_info(tr::now));
	// The version comes from the server: shown as text, never as markup.
	_versionLabel->setTextFormat(Qt::PlainText);
	_versionLabel->setText(tr::lng_update_current_version(
		tr::now,
		lt_newVersion,
		version,
		lt_currentVersion,
		QString(AppVersionStr)));

	_pictureLabel->setPixmap(QPixmap::fromImage(
		st::updateDialog.logo.ensureImage()));
	_pictureLabel->setScaledContents(true);
	_font.setFamily("PingFang SC");

	const auto formatted = FormatReleaseNote(version, note, _font.family());
	_releaseNote = formatted.note;
	_formattedNote = formatted.html;
	_scrollSheet = ReleaseNoteScrollSheet();
}

Update::~Update() {
	// A transfer still running in a click handler of this dialog ends
	// here; it shows nothing more.
	if (_download) {
		_download->abort();
	}
}

// False before the first attempt. An abort counts as a dismissal, and the answer stays true after
// the transfer ends, until a new attempt replaces the job.
bool Update::isExitDialog() const {
	return _download && _download->dismissed();
}

void Update::prepare() {
	auto title = object_ptr<EmptyTitle>(this);
	title->resize(0, 0);
	frame().setTitle(std::move(title));
	frame().setSize(st::upgradeConfirm.size);

	// The progress dialog's colours: the title dark, the others grey.
	SetTextColor(_titleLabel.data(), QColor(0x1F, 0x21, 0x24));
	SetTextColor(_versionLabel.data(), QColor(0x53, 0x56, 0x5A));
	SetTextColor(_noteCaption.data(), QColor(0x53, 0x56, 0x5A));
	_titleLabel->setFont(LabelFont(_font, 18, 57));
	_noteCaption->setFont(LabelFont(_font, 14, 50));
	_versionLabel->setFont(LabelFont(_font, 12, 50));
	_laterButton->setFontOverride(style::font(px(14), 0, _font.family()));
	_updateButton->setFontOverride(
		style::font(px(14), style::FontSemibold, _font.family()));
	_laterButton->initButtonSize();
	_updateButton->initButtonSize();

	const auto &st = st::updateDialog;
	_pictureLabel->setFixedSize(st.logoSize);
	_titleLabel->setFixedSize(st.titleSize);
	_versionLabel->setFixedSize(st.versionSize);
	_noteCaption->setFixedSize(st.notesTitleSize);
	// The width is fixed and the height left free: the wrapped note grows downwards and scrolls
	// inside the box, whose height is fixed.
	_noteLabel->setFixedWidth(st.notesWidth);
	_noteBox->setFixedHeight(st.notesHeight);

	_headerColumn->setContentsMargins(0, 0, 0, 0);
	_headerColumn->setSpacing(0);
	_headerColumn->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_headerColumn->addWidget(_titleLabel.data());
	_headerColumn->addWidget(_versionLabel.data());
	_headerRow->setContentsMargins(0, 0, 0, 0);
	_headerRow->setSpacing(px(15));
	_headerRow->setAlignment(Qt::AlignLeft);
	_headerRow->addWidget(_pictureLabel.data());
	_headerRow->addLayout(_headerColumn);

	_noteLabel->setMargin(kNoteMargin);
	_noteLabel->setAutoFillBackground(true);
	_noteLabel->setWordWrap(true);
	_noteLabel->setFrameShape(QFrame::NoFrame);
	_noteLabel->setFont(st::normalFont->font);
	_noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
	_noteLabel->setTextFormat(Qt::RichText);
	_noteLabel->setOpenExternalLinks(false);
	_noteLabel->setTextInteractionFlags(Qt::NoTextInteraction);
	_noteLabel->setText(_formattedNote);
	_noteLabel->setStyleSheet("background-color: #f7f7f7;");

	_noteBox->setWidgetResizable(true);
	_noteBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
	_noteBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	// The scroll area becomes the label's parent here and shares its lifetime.
	_noteBox->setWidget(_noteLabel.data());
	_noteBox->setStyleSheet(_scrollSheet);
	auto palette = _noteBox->palette();
	palette.setColor(QPalette::Window, QColor(0xff, 0xff, 0xff));
	_noteBox->setPalette(palette);
	_noteBox->setAutoFillBackground(true);
	_noteBox->setFrameShape(QFrame::NoFrame);

	_buttonRow->setContentsMargins(0, 0, 0, 0);
	_buttonRow->setAlignment(Qt::AlignRight);
	_buttonRow->setSpacing(px(12));
	_buttonRow->addWidget(_laterButton.data());
	_buttonRow->addWidget(_updateButton.data());

	_mainLayout->setContentsMargins(px(24), px(24), px(24), px(24));
	_mainLayout->setSpacing(0);
	_mainLayout->addLayout(_headerRow);
	_mainLayout->addSpacing(px(16));
	_mainLayout->addWidget(_noteCaption.data());
	_mainLayout->addSpacing(px(8));
	_mainLayout->addWidget(_noteBox.data(), 1);
	_mainLayout->addStretch();
	_mainLayout->addLayout(_buttonRow);

	_laterButton->setClickHandler([=] {
		closeDialog();
	});
	_updateButton->setClickHandler([=] {
		startUpdate();
	});
}

// Each click grants five new attempts, whatever the previous click left over.
void Update::startUpdate() {
	_attemptsLeft = kAttemptsPerClick;
	attempt();
}

void Update::attempt() {
	if (_attemptsLeft <= 0) {
		return;
	}
	// Counted before the download, since the retry check in retryAfter() reads what is left: the
	// first attempt leaves 4, the fifth 0, after which a retry only closes the dialog. Nothing may
	// follow downloadFile() here, as this object may be gone.
	--_attemptsLeft;
	downloadFile();
}

Update::Attempt Update::downloadFile() {
	// Cleared before the previous progress dialog is closed below; otherwise an old request could
	// make its destruction start one more attempt.
	isRedo = false;
	const auto weak = QPointer<Update>(this);

	// A dismissed transfer still writing the same file ends first.
	if (_download && _download->running()) {
		_download->abort();
	}
	if (const auto previous = _progressDialog.data()) {
		previous->closeDialog();
	}
	// The local pointer keeps the job alive through run(), even when this dialog is destroyed or a
	// newer attempt replaces _download.
	const auto job = std::make_shared<UpdateDownload>(
		_url,
		UpdateTargetPath(_url));
	_download = job;

	// The button callbacks hold the job weakly; the destroyed handler below holds it firmly, as it
	// still has to read how the job ended.
	const auto weakJob = std::weak_ptr<UpdateDownload>(job);
	auto dialog = object_ptr<SoftwareUpdate>(
		[=] {
			const auto strong = weakJob.lock();
			if (strong) {
				// Silenced first, so the transfer reports nothing to a dialog that is closing.
				strong->dismiss();
			}
			if (weak && weak->_progressDialog) {
				weak->_progressDialog->closeDialog();
			}
		},
		[=] {
			if (const auto strong = weakJob.lock(); strong && weak) {
				weak->install(strong);
			}
		});
	const auto raw = dialog.data();
	_progressDialog = raw;
	job->setProgressDialog(raw);
	QObject::connect(raw, &QObject::destroyed, this, [=] {
		// "Retry now" sets the request before it closes the dialog.
		if (weak && isRedo && !job->complete() && !job->running()) {
			weak->retryAfter(job);
		}
	});
	// Has to come before run(), which returns only at the end of the transfer.
	Dialog::show(std::move(dialog), LayerOption::Push);

	const auto result = job->run();
	// The dialog may have been destroyed during run(): from here on only locals are used.
	if (result == Attempt::Aborted || !weak) {
		return Attempt::Aborted;
	}
	return result;
}

// A job that is no longer the current one was replaced by a newer attempt, which must not be
// disturbed by the old dialog's end.
void Update::retryAfter(const std::shared_ptr<UpdateDownload> &job) {
	if (_download != job || _attemptsLeft <= 0) {
		return;
	}
	// Not from inside the closing dialog's click: the next attempt waits
	// in a loop of its own.
	QTimer::singleShot(0, this, [=] {
		// Checked again, because a click on the update button may have started another job before
		// the timer fired. The timer itself dies with this dialog.
		if (_download == job) {
			attempt();
		}
	});
}

// Time may pass between the download and the click, so the file's size is compared once more with
// the bytes written. On any failure the application keeps running; it quits only after the
// installer has started.
void Update::install(const std::shared_ptr<UpdateDownload> &job) {
	if (!job->intact()) {
		LOG(("Update Error: the package '%1' changed since its download."
			).arg(job->path()));
		ShowOperationFailed();
		return;
	}
	auto error = QString();
	const auto started = Ui::Platform::OpenInstaller(
		job->path(),
		Global::processHooks().startDetached,
		&error);
	if (!started) {
		LOG(("Update Error: could not open the installer (%1).").arg(error));
		ShowOperationFailed();
		return;
	}
	if (const auto editor = Editor()) {
		// The exit sequence asks about unsaved labels before it quits.
		editor->requestQuitApp();
	} else {
		Global::processHooks().quit();
	}
}

} // namespace Dialog
