/*
 * Takes a small update dialog from downloading to either complete or failed. The constructor sets
 * the first texts and prepare() sets the frame, the button handlers and the progress bar; the
 * owner of the download then calls setProgress() as bytes arrive and showComplete() or
 * showFailed() at the end. Both of these grow the dialog through setBodyHeight(), and
 * resizeEvent() places the children from the width and from each other's geometry.
 */
#include "Dialog/software_update.h"

#include "Dialog/delegate.h"
#include "Dialog/title.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPixmap>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace Dialog {

// Kept outside the dialog so that the request can still be read after the dialog has closed.
bool isRedo = false;

namespace {

// This length and the three after it go through px() where they are used, so they are written here
// unscaled.
constexpr auto kGrownHeight = 224;
constexpr auto kAnswersTop = 166;
constexpr auto kLaterLeft = 288;
constexpr auto kAnswersGap = 12;
constexpr auto kMegabyte = 1024. * 1024.;

[[nodiscard]] int px(int value) {
	return Ui::pxAtLeastOne(value);
}

// Counts 1024 * 1024 bytes to the megabyte and keeps one decimal: 1572864 bytes give "1.5M", 0
// gives "0.0M".
[[nodiscard]] QString Megabytes(int64 bytes) {
	return QString::number(double(bytes) / kMegabyte, 'f', 1) + 'M';
}

// Works on a copy of the base font, so the labels share its family and differ in size and weight.
// The colour is set for all colour groups, so that an inactive or disabled label keeps it.
void StyleLabel(
		QLabel *label,
		const QFont &base,
		int pixelSize,
		int weight,
		QColor color) {
	auto font = base;
	font.setPixelSize(px(pixelSize));
	font.setWeight(weight);
	label->setFont(font);
	auto palette = label->palette();
	palette.setColor(QPalette::All, QPalette::WindowText, color);
	palette.setColor(QPalette::All, QPalette::Text, color);
	label->setPalette(palette);
}

} // namespace

// Either callback may be empty, as the handlers test them before the call. _st has to stay
// declared before the buttons, which take their styles from it.
SoftwareUpdate::SoftwareUpdate(Fn<void()> dismiss, Fn<void()> install)
: Content(nullptr)
, _dismissAction(std::move(dismiss))
, _installAction(std::move(install))
, _st(st::defaultSoftwareUpdate)
, _progress(this)
, _close(this, _st.closeButton, QString(), Qt::AlignRight, Ui::RadiusPosition::All)
, _picture(this)
, _title(this)
, _subtitle(this)
, _errorIcon(this)
, _error(this)
, _size(this)
, _percent(this)
, _install(tr::lng_setup(tr::now), this, _st.button)
, _later(tr::lng_update_later(tr::now), this, st::upgradeConfirm.cancelButton)
, _retry(tr::lng_update_redo(tr::now), this, _st.button)
, _totalText(Megabytes(0)) {
	// These four belong to the failed state and wait for showFailed().
	_later->hide();
	_retry->hide();
	_errorIcon->hide();
	_error->hide();

	_picture->setPixmap(QPixmap::fromImage(
		st::updateDialog.logo.ensureImage()));
	// The pixmap is stretched to the label's fixed size, whatever size the image has.
	_picture->setScaledContents(true);
	_picture->setFixedSize(px(52), px(52));
	_errorIcon->setPixmap(QPixmap::fromImage(_st.errorIcon.ensureImage()));
	_errorIcon->setScaledContents(true);
	_errorIcon->setFixedSize(px(16), px(16));

	_title->setTextFormat(Qt::PlainText);
	_title->setText(tr::lng_soft_update_title(tr::now));
	_subtitle->setTextFormat(Qt::PlainText);
	_subtitle->setText(tr::lng_soft_update_net_info(tr::now));
	_error->setTextFormat(Qt::PlainText);
	_error->setText(tr::lng_soft_update_net_error(tr::now));
	_size->setText(QString("%1/%2").arg(Megabytes(0), _totalText));
	// With a fixed width, a text that grows from "9.9M" to "10.0M" does not move or resize the
	// label; the percent label is held the same way, aligned to its right edge.
	_size->setFixedWidth(px(120));
	_size->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_percent->setText("0%");
	_percent->setFixedWidth(px(120));
	_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

	_font.setFamily("PingFang SC");
	const auto dark = QColor(0x1F, 0x21, 0x24);
	const auto grey = QColor(0x53, 0x56, 0x5A);
	StyleLabel(_title.data(), _font, 18, 57, dark);
	StyleLabel(_size.data(), _font, 14, 50, grey);
	StyleLabel(_percent.data(), _font, 14, 50, grey);
	StyleLabel(_subtitle.data(), _font, 12, 50, grey);
	StyleLabel(_error.data(), _font, 12, 50, QColor(0xD4, 0x30, 0x30));
	_error->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	// resizeEvent() reads the geometry of these labels to place their neighbours, so they are
	// sized once the text and the font are both set.
	for (const auto label : { _title.data(), _subtitle.data(), _error.data() }) {
		label->adjustSize();
	}
	_size->adjustSize();
	_percent->adjustSize();
}

SoftwareUpdate::~SoftwareUpdate() = default;

void SoftwareUpdate::prepare() {
	// A title of no size, because the dialog shows its own title label and close button.
	auto title = object_ptr<EmptyTitle>(this);
	title->resize(0, 0);
	frame().setTitle(std::move(title));
	frame().setSize(_st.size);
	resize(_st.size);

	// "Later" and the close button run the same callback and leave the closing to it; only the
	// retry button closes the dialog from here.
	_later->setClickHandler([=] {
		if (_dismissAction) {
			_dismissAction();
		}
	});
	_close->setClickHandler([=] {
		if (_dismissAction) {
			_dismissAction();
		}
	});
	_install->setClickHandler([=] {
		if (_installAction) {
			_installAction();
		}
	});
	_retry->setClickHandler([=] {
		// Set before the dialog closes, so that whatever reacts to the closing already finds the
		// request.
		isRedo = true;
		closeDialog();
	});
	// showComplete() shows this button again, so it has to be called after prepare().
	_install->hide();

	_progress->setRange(0, 100);
	_progress->setValue(0);
	// The width leaves the right padding free twice, while resizeEvent() puts the bar at px(24):
	// the two have to agree for equal margins.
	_progress->setFixedSize(
		_st.size.width() - 2 * _st.padding.right(),
		px(8));
	_progress->setTextVisible(false);
	_progress->setStyleSheet(QString(
		"QProgressBar {"
		"    border-radius: 4px;"
		"    background-color: #f7f7f7;"
		"    height: 10px;"
		"}"
		"QProgressBar::chunk {"
		"    background-color: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
		"stop:0 #18AB86, stop:1 %1);"
		"    border-radius: 4px;"
		"}").arg(st::themeColor->color.name()));
}

// Nothing changes until the first bytes arrive. With 5242880 of 20971520 bytes the labels read
// "5.0M/20.0M" and "25.0%" and the bar stands at 25.
void SoftwareUpdate::setProgress(int64 received, int64 total) {
	if (!_progress || received <= 0) {
		return;
	}
	// The text of the total is built again only when the total changes. Both start in step:
	// _lastTotal is 0 and _totalText was made from 0.
	if (total != _lastTotal) {
		_lastTotal = total;
		_totalText = Megabytes(std::max(total, int64(0)));
	}
	if (total <= 0) {
		// The server named no size: what came so far, no share of it.
		_size->setText(Megabytes(received));
		_progress->setValue(0);
		_percent->setText(QString());
	} else {
		_size->setText(QString("%1/%2").arg(Megabytes(received), _totalText));
		// Capped, since more bytes may arrive than the total named. The bar takes the whole part
		// and the label one decimal: 33.37 gives 33 and "33.4%".
		const auto share = std::min(
			double(received) * 100. / double(total),
			100.);
		_progress->setValue(int(share));
		_percent->setText(QString::number(share, 'f', 1) + '%');
	}
	_size->adjustSize();
	_size->setFixedWidth(px(120));
}

void SoftwareUpdate::showComplete() {
	_subtitle->setText(tr::lng_soft_update_download_completed(tr::now));
	_subtitle->adjustSize();
	setBodyHeight(px(kGrownHeight));
	_install->show();
	update();
}

// The subtitle and the error row share the place under the title, so one goes as the other comes.
// Install is hidden because it shares its place with retry.
void SoftwareUpdate::showFailed() {
	setBodyHeight(px(kGrownHeight));
	_error->show();
	_errorIcon->show();
	_subtitle->hide();
	_later->show();
	_retry->show();
	_install->hide();
}

// The width stays as styled. The frame is touched only while there is a delegate; the content
// itself is resized in either case.
void SoftwareUpdate::setBodyHeight(int height) {
	const auto size = QSize(_st.size.width(), height);
	if (delegate()) {
		frame().setSize(size);
	}
	resize(size);
}

void SoftwareUpdate::resizeEvent(QResizeEvent *e) {
	const auto w = width();
	_close->move(w - _close->width() - px(24), px(24));
	_picture->move(px(24), px(24));
	const auto right = [](QWidget *widget) {
		return widget->geometry().right();
	};
	const auto bottom = [](QWidget *widget) {
		return widget->geometry().bottom();
	};
	// The order of the moves matters, as each position is read from a neighbour already placed.
	// right() is the last pixel covered: at scale one the picture ends at 24 + 52 - 1 = 75 and the
	// title starts at 75 + 15 = 90.
	_title->move(right(_picture.data()) + px(15), px(26));
	_subtitle->move(_title->x(), bottom(_title.data()) + px(6));
	_errorIcon->move(_title->x(), bottom(_title.data()) + px(6));
	_error->move(right(_errorIcon.data()) + px(5), _errorIcon->y());
	_progress->move(px(24), px(98));
	_size->move(px(24), bottom(_progress.data()) + px(12));
	_percent->move(
		w - _percent->width() - px(24),
		bottom(_progress.data()) + px(12));
	// The answers keep to the right edge, each as wide as its text: a
	// longer translation moves "Remind me later" left instead of under
	// "Retry now".
	const auto answerRight = w - _st.padding.right();
	_install->move(answerRight - _install->width(), px(kAnswersTop));
	_retry->move(answerRight - _retry->width(), px(kAnswersTop));
	// With retry at x = 380 and this button 100 wide, the limit is 380 - 12 - 100 = 268, which is
	// less than 288 and wins.
	_later->move(
		std::min(px(kLaterLeft), _retry->x() - px(kAnswersGap) - _later->width()),
		px(kAnswersTop));
	Content::resizeEvent(e);
}

void SoftwareUpdate::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

} // namespace Dialog
