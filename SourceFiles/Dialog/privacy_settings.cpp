/*
 * Runs a dialog with one switch bound to the privacySwitch setting. The constructor fills and
 * styles the labels, prepare() sizes the dialog and connects the switch, and resizeEvent() places
 * the children at fixed offsets. _written holds the value last handed to the storage, or the one
 * found at construction, and the destructor compares the setting with it to decide whether a write
 * is still due.
 */
#include "Dialog/privacy_settings.h"

#include "Dialog/delegate.h"
#include "Database/global.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "ui/widgets/widget_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace Dialog {
namespace {

constexpr auto kAllowed = 1;
constexpr auto kNotAllowed = 0;

using Ui::px;

// Takes the font size and the width unscaled and passes both through px() itself, so a caller must
// not scale them first.
void StyleLabel(
		QLabel *label,
		const QFont &base,
		const QPalette &palette,
		int pixelSize,
		QColor color,
		int width) {
	auto font = base;
	font.setPixelSize(px(pixelSize));
	font.setWeight(QFont::Normal);
	auto copy = palette;
	copy.setColor(QPalette::All, QPalette::WindowText, color);
	label->setFont(font);
	label->setPalette(copy);
	label->setFixedWidth(px(width));
	label->setMaximumWidth(px(width));
	label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace

PrivacySettings::PrivacySettings(QWidget *parent)
: Content(parent)
, _title(this)
, _caption(this)
, _description(this)
, _closeButton(this, st::privacySettings.closeButton)
, _switchButton(this, st::privacySettings.switchButton)
, _written(Global::settings().privacySwitch.current()) {
	_title->setText(tr::lng_msg_1_9_0_8(tr::now));
	_caption->setText(tr::lng_msg_1_9_0_9(tr::now));
	_description->setText(tr::lng_msg_1_9_0_10(tr::now));
	const auto font = Global::settings().defaultFont;
	const auto palette = _title->palette();
	StyleLabel(_title.data(), font, palette, 20, QColor(0x1f, 0x21, 0x24), 330);
	StyleLabel(_caption.data(), font, palette, 16, QColor(0x20, 0x20, 0x20), 330);
	StyleLabel(
		_description.data(), font, palette, 14, QColor(0x84, 0x84, 0x84), 390);
	const auto &close = st::defaultAboutApp.closeButton;
	_closeButton->setFixedSize(close.width, close.height);
}

PrivacySettings::~PrivacySettings() {
	// Closed by Escape, the layer stack or another dialog: the choice made
	// here must not be lost at the next start.
	if (Global::hasSettings()
		&& Global::settings().privacySwitch.current() != _written) {
		writeSettings();
	}
}

// Without a storage it returns before touching _written, so a changed value still counts as
// unsaved and the destructor tries again.
void PrivacySettings::writeSettings() {
	if (!Storage::hasInstance()) {
		return;
	}
	// Opened at 1, switched off and closed by the button, _written becomes 0 and the destructor
	// has nothing left to write.
	_written = Global::settings().privacySwitch.current();
	Storage::instance().impl().writeSettings();
}

void PrivacySettings::prepare() {
	_closeButton->setClickHandler([=] {
		writeSettings();
		closeDialog();
	});
	_description->setWordWrap(true);
	// A caption longer than its room beside the switch takes a second
	// line, and the description and the dialog move down by it.
	_caption->setWordWrap(true);
	// The caption's width was fixed by the constructor, so its wrapped height is known before any
	// layout. With a line of 22 and a wrapped height of 44 the extra is 22; a caption of one line
	// gives 0.
	const auto line = _caption->fontMetrics().height();
	const auto captionHeight = std::max(
		_caption->heightForWidth(_caption->width()),
		line);
	_caption->setFixedHeight(captionHeight);
	_captionExtra = captionHeight - line;
	// _captionExtra must be set by now: the resize this causes runs resizeEvent(), which reads it.
	setFixedSize(
		st::privacySettings.size.width(),
		st::privacySettings.size.height() + _captionExtra);

	const auto &value = Global::settings().privacySwitch;
	// Signals stay blocked so that showing the stored value does not pass for a change by the
	// user.
	_switchButton->blockSignals(true);
	_switchButton->setChecked(value.current() == kAllowed);
	_switchButton->blockSignals(false);
	_switchButton->checkedChanges(
	) | rpl::with_next([](bool checked) {
		Global::settings().privacySwitch = checked ? kAllowed : kNotAllowed;
	}, _lifetime);
}

void PrivacySettings::resizeEvent(QResizeEvent *e) {
	frame().setSize(size());
	_title->move(px(20), px(20));
	_caption->move(px(20), px(77));
	// The extra is measured in real pixels, so it is added outside px().
	_description->move(px(20), px(115) + _captionExtra);
	const auto w = width();
	_closeButton->move(w - _closeButton->width() - px(20), px(20));
	_switchButton->move(w - _switchButton->width() - px(20), px(75));
	Content::resizeEvent(e);
}

void PrivacySettings::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto radius = st::privacySettings.radius;
	auto path = QPainterPath();
	path.setFillRule(Qt::WindingFill);
	path.addRoundedRect(rect(), radius, radius);
	p.fillPath(path, st::windowBg->brush);
	p.setBrush(Qt::NoBrush);
	p.setPen(QPen(
		QColor(0xee, 0xee, 0xee),
		px(1),
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin));
	// The half pixel inset keeps an outline one pixel wide on whole pixels and inside the widget.
	p.drawRoundedRect(
		QRectF(0.5, 0.5, width() - 1, height() - 1),
		radius,
		radius);
}

} // namespace Dialog
