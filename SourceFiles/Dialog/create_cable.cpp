/*
 * Shows an introduction before the cable-label editor opens, or skips it when the stored setting
 * says so. OpenCableLabel() makes that choice. The constructor creates and styles the widgets,
 * prepare() asks for the dialog's size and connects the two buttons, and resizeEvent() places
 * everything by hand, as no layout is used. The start button runs start(), which saves the
 * checkbox's choice, opens the editor and closes the dialog.
 */
#include "Dialog/create_cable.h"

#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "base/assertion.h"
#include "Dialog/editor_window.h"
#include "Storage/storage.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QCheckBox>

#include <algorithm>

namespace Dialog {
namespace {

constexpr auto kCornerRadius = 14.;
// The dialog's layout before scaling: the picture at the left, the texts
// and the button in a column beside it.
constexpr auto kWidth = 810;
constexpr auto kHeight = 370;
constexpr auto kMargin = 20;
constexpr auto kGap = 25;
constexpr auto kPictureWidth = 370;
constexpr auto kPictureHeight = 330;
constexpr auto kTextWidth = 350;
// Qt's own box at 100 %.
constexpr auto kCheckBoxSide = 13;

using Ui::px;

// Takes the size in pixels, so the font needs setPixelSize() first: a font sized in points reports
// -1. The weight is not carried into the sheet.
[[nodiscard]] QString LabelSheet(const QFont &font, const char *color) {
	return QString("QLabel{background: transparent; border: 0px; "
				   "color: %1; font-size: %2px !important; "
				   "font-family:'%3' !important;}")
		.arg(color)
		.arg(font.pixelSize())
		.arg(font.family());
}

// The main widget of the main window; its absence is a broken invariant.
[[nodiscard]] Dialog::EditorWindow &Editor() {
	const auto main = Dialog::EditorWindow::Current();
	Assert(main != nullptr);
	return *main;
}

} // namespace

CreateCable::CreateCable(QWidget *parent)
: Content(parent)
, _picture(this)
, _title(this)
, _description(this)
, _close(this, st::defaultAboutApp.closeButton)
, _start(tr::lng_msg_1_9_0_7(tr::now), this, st::createCableDialog, false)
, _checkBox(new QCheckBox(this)) {
	_close->resize(
		st::defaultAboutApp.closeButton.width, st::defaultAboutApp.closeButton.height);

	_picture.setFixedSize(px(kPictureWidth), px(kPictureHeight));
	_picture.setText(QString());
	auto image = createImage(":/Dialog/cable_new");
	if (!image.isNull()) {
		const auto ratio = devicePixelRatioF();
		// Picks a whole factor for the pixel count: a screen ratio of 1.25 gives 1, 1.75 gives 2
		// and 3 gives 3.
		const auto factor = (ratio > 2.5) ? 3 : (ratio > 1.5) ? 2 : 1;
		image = image.scaled(
			_picture.size() * factor, Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
		image.setDevicePixelRatio(style::DevicePixelRatio());
		_picture.setPixmap(QPixmap::fromImage(std::move(image)));
	}
	// Lets the pixmap follow the label when resizeEvent() shrinks it, with no new scaling of the
	// image.
	_picture.setScaledContents(true);

	auto font = Global::settings().defaultFont;
	font.setPixelSize(px(13));
	font.setWeight(50);
	_checkBox->setText(tr::lng_msg_1_9_0_6(tr::now));
	// The box itself at the interface scale too, as its text.
	_checkBox->setStyleSheet(
		QString("QCheckBox { font-size: %1px "
				"!important; font-family:'%2' !important; color: #525252; }"
				"QCheckBox::indicator { width: %3px; height: %3px; }")
			.arg(font.pixelSize())
			.arg(font.family())
			.arg(px(kCheckBoxSide)));
	_checkBox->setObjectName("CheckBox");
	_checkBox->setTristate(false);
	_checkBox->setVisible(true);
	_checkBox->setCursor(Qt::PointingHandCursor);
	_checkBox->raise();
	// Nothing lays the box out: as wide as its text, not Qt's default.
	_checkBox->adjustSize();

	_title.setText(tr::lng_new_cable_label(tr::now));
	_title.setFixedSize(px(kTextWidth), px(22));
	_description.setText(tr::lng_msg_1_9_0_5(tr::now));
	_description.setFixedSize(px(kTextWidth), px(42));

	font.setPixelSize(px(20));
	_title.setStyleSheet(LabelSheet(font, "#1F2124"));
	font.setPixelSize(px(14));
	_description.setStyleSheet(LabelSheet(font, "#202020"));
	// Longer translations take a third line rather than being cut.
	_description.setWordWrap(true);
	// The style sheet's font must be applied before the height is measured, or heightForWidth()
	// could count lines with the former font.
	_description.ensurePolished();
	_description.setFixedHeight(
		std::max(px(42), _description.heightForWidth(_description.width())));

	font.setPixelSize(px(16));
	font.setWeight(50);
	_start->setFont(font);
}

CreateCable::~CreateCable() = default;

void CreateCable::prepare() {
	// This is the size asked for; resizeEvent() copes with a narrower one.
	frame().setSize(QSize(px(kWidth), px(kHeight)));
	_close->show();
	_start->show();
	_close->setFixedSize(
		st::defaultAboutApp.closeButton.width, st::defaultAboutApp.closeButton.height);
	_close->setClickHandler([=] {
		closeDialog();
	});
	_start->setClickHandler([=] {
		start();
	});
}


void CreateCable::start() {
	// The checkbox is read only here, so ticking it and then closing with the cross changes no
	// setting.
	if (_checkBox && _checkBox->isChecked()) {
		Global::settings().skipCablePrompt = true;
		Storage::instance().impl().writeSettings();
	}
	Editor().openCableEditor();
	closeDialog();
}

void CreateCable::resizeEvent(QResizeEvent *e) {
	// Narrower than its style, the dialog takes the room from the
	// picture, which keeps its proportions, and then from the texts.
	const auto lack = std::max(px(kWidth) - width(), 0);
	// At 100 %, a width of 700 lacks 110: the picture becomes 260 by 231, the column starts at 305
	// and still has its 370. Below 625 the picture stays at 185 and the column shrinks: a width of
	// 600 leaves the texts 345.
	const auto picture = std::max(
		px(kPictureWidth) - lack,
		px(kPictureWidth) / 2);
	_picture.setFixedSize(
		picture,
		picture * px(kPictureHeight) / px(kPictureWidth));
	const auto left = px(kMargin) + _picture.width() + px(kGap);
	const auto column = std::max(width() - left - px(kGap), 0);
	_close->move(width() - _close->width() - px(20), px(20));
	// Centres a shrunken picture in its full-height slot: 231 high, it starts at 20 + 99 / 2 = 69.
	_picture.move(
		px(kMargin),
		px(kMargin) + (px(kPictureHeight) - _picture.height()) / 2);
	_title.setFixedWidth(std::min(px(kTextWidth), column));
	_description.setFixedWidth(_title.width());
	// Measured after the width is set, since narrower text may wrap into more lines.
	_description.setFixedHeight(std::max(
		px(42),
		_description.heightForWidth(_description.width())));
	_start->resize(std::min(st::createCableDialog.width, column), _start->height());
	_title.move(left, px(35));
	_description.move(left, px(70));
	_checkBox->move(left, px(268));
	_start->move(left, px(302));
	Content::resizeEvent(e);
}

void CreateCable::paintEvent(QPaintEvent * /*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(Qt::white);
	// The inset leaves room for the smoothed edge, and the corners outside the curve stay
	// unpainted.
	p.drawRoundedRect(
		QRectF(1, 1, width() - 2, height() - 2), kCornerRadius, kCornerRadius);
}

void OpenCableLabel() {
	if (Global::settings().skipCablePrompt.current()) {
		Editor().openCableEditor();
		return;
	}
	Dialog::show(
		object_ptr<CreateCable>(Ui::HostMainWindow()), LayerOption::ReplaceAll);
}

} // namespace Dialog
