/*
 * Shows the printer connection in two indicators, a tool bar tile and a home page card, and opens
 * the printer list when one is pressed. Both subscribe to the session in their constructors, and a
 * notice only posts a fresh read to the main thread, where syncPrinterState derives the look from
 * what the session says at that moment. Mouse events pass through each widget's own event filter
 * to its IndicatorPointer, which keeps hover and press for painting and answers true when the list
 * should open.
 */
#include "ToolBar/device_state.h"

#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_item.h"
#include "ToolBar/device_view.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_ToolBar.h"

#include <QtGui/QCursor>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ToolBar {
namespace {

using namespace Ui::Platform;

// Sizes at a scale of 1. The code passes them through DevicePx before use, except kRadius, which
// goes to the painter as it stands.
constexpr auto kTileMinWidth = 80;
constexpr auto kTileHeight = 72;
constexpr auto kIconSize = 32;
constexpr auto kTextHeight = 20;
constexpr auto kConnectedExtra = 2;
constexpr auto kRadius = 8;

constexpr auto kCardWidth = 210;
constexpr auto kCardHeight = 70;
constexpr auto kCardIcon = 22;
constexpr auto kCardArrow = 16;
constexpr auto kCardNameWidth = 140;
constexpr auto kCardNameHeight = 22;
constexpr auto kCardStatusHeight = 17;
constexpr auto kCardMargin = 12;
constexpr auto kCardSpacing = 4;
constexpr auto kDash = 5;

const auto kDark = QColor(0x1F, 0x21, 0x24);
const auto kGrey = QColor(0x94, 0x95, 0x96);
const auto kStatusGrey = QColor(0x53, 0x56, 0x5A);
// The card's style sheets repeat these two fills as text, so a change of colour has to be made in
// both places.
const auto kConnectedFill = QColor(0xE9, 0xF1, 0xF1);
const auto kDisconnectedFill = QColor(0xF5, 0xEB, 0xED);
const auto kConnectedBorder = QColor(0x1F, 0xAB, 0xA5);
const auto kDisconnectedBorder = QColor(0xD4, 0x30, 0x30);

// The connected printer's display name, or nothing when none is
// connected; a connected printer may have an empty name too.
[[nodiscard]] std::optional<QString> ConnectedName() {
	const auto session = UsbPrinter::getInstance();
	// A missing session or worker counts as not connected, so callers need no check of their own.
	const auto worker = session ? session->worker() : nullptr;
	if (!worker || !worker->connected()) {
		return std::nullopt;
	}
	// An empty string here still means a live link. The tile and the card treat that case
	// differently, so it must not be folded into nullopt.
	return DeviceDisplayName(worker->connectedPrinter());
}

// Sets the colour in all three palette groups, so that the text keeps it when the window loses
// focus or the label is disabled.
void SetTextColor(QLabel *label, const QColor &color) {
	auto palette = label->palette();
	for (const auto group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
		palette.setColor(group, QPalette::WindowText, color);
	}
	label->setPalette(palette);
}

// Every session notice re-reads the session on the main thread, later,
// and only while the indicator lives.
template <typename Indicator>
void FollowSession(Indicator *indicator, rpl::lifetime &lifetime) {
	const auto session = UsbPrinter::getInstance();
	// Without a session nothing is subscribed, and the indicator keeps the look of its last direct
	// sync.
	if (!session) {
		return;
	}
	// The notice's number is dropped on purpose: it is only a cue to read again, since the session
	// may have moved on by the time the posted call runs.
	const auto sync = [=](int) {
		crl::post_main(indicator, [=] { indicator->syncPrinterState(); });
	};
	session->worker()->connectionState() | rpl::with_next(sync, lifetime);
	session->printerListChanged() | rpl::with_next(sync, lifetime);
}

// Opens the printer list at `corner` of the indicator, unless one is open.
void OpenList(QWidget *indicator, QPoint corner, bool fromHome) {
	if (DeviceView::isOpen()) {
		return;
	}
	const auto window = Ui::HostMainWindow();
	const auto view = new DeviceView(fromHome, window);
	// Nobody here keeps the pointer: closing the list is what deletes it.
	view->setAttribute(Qt::WA_DeleteOnClose);
	// These flags decide whether the list is a child of the main window or a window of its own, so
	// isWindow() is asked only after they are set.
	view->setWindowFlags(indicator->windowFlags() | Qt::FramelessWindowHint);
	view->setModal(false);
	// Through the screen: the indicator may sit in another window than
	// the list's parent, and a list that is a window of its own moves in
	// screen coordinates.
	const auto global = indicator->mapToGlobal(corner);
	const auto parent = view->parentWidget();
	// With the main window at (100, 100) on the screen and the corner at (140, 172), a child list
	// gets (40, 72) and a list that is its own window gets (140, 172).
	const auto anchor = (parent && !view->isWindow())
		? parent->mapFromGlobal(global)
		: global;
	view->setSrcPoint(anchor, indicator->pos(), fromHome);
	// refresh fixes the height and places the list again from the point stored just before, so
	// both calls come before the list is shown.
	view->refresh(0);
	view->setVisible(true);
	view->show();
}

} // namespace

IndicatorPointer::~IndicatorPointer() {
	// Override cursors form a stack for the whole application: a push left behind would keep the
	// hand over every window.
	reset();
}

bool IndicatorPointer::handle(QWidget *widget, QObject *object, QEvent *e) {
	switch (e->type()) {
	case QEvent::Enter:
		// One push for one pop: a second Enter without a Leave between them must not push again,
		// or a single Leave would leave a hand on the stack.
		if (!_cursorPushed) {
			QApplication::setOverrideCursor(Qt::PointingHandCursor);
			_cursorPushed = true;
		}
		_hovered = true;
		_pressed = false;
		widget->update();
		return false;
	case QEvent::Leave:
		if (_cursorPushed) {
			QApplication::restoreOverrideCursor();
			_cursorPushed = false;
		}
		_hovered = _pressed = false;
		widget->update();
		return false;
	case QEvent::MouseButtonPress: {
		const auto mouse = static_cast<QMouseEvent*>(e);
		if (object != widget || mouse->button() != Qt::LeftButton) {
			return false;
		}
		// Where the press is: a test's synthetic press moves no cursor.
		const auto at = widget->mapFromGlobal(mouse->globalPos());
		// The rectangle covers 0 to width - 1: in a tile 80 wide, x = 79 is inside and x = 80 is
		// not.
		if (!QRect(0, 0, widget->width(), widget->height()).contains(at)) {
			return false;
		}
		_pressed = true;
		// Painted at once, not queued by update(), so the pressed look is there before the caller
		// goes on to open the list.
		widget->repaint();
		return true;
	}
	case QEvent::MouseButtonRelease:
		// A Leave may have cleared the press already, and then there is nothing to redraw. The
		// release is not consumed either way.
		if (_pressed
			&& static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
			_pressed = false;
			widget->repaint();
		}
		return false;
	default:
		return false;
	}
}

// May run repeatedly, as the flag makes a second call do nothing. It asks for no repaint, because
// the destructor uses it too.
void IndicatorPointer::reset() {
	if (_cursorPushed) {
		QApplication::restoreOverrideCursor();
		_cursorPushed = false;
	}
	_hovered = _pressed = false;
}

DeviceState::DeviceState(QWidget *parent)
: RpWidget(parent)
, _icon(new QLabel(this))
, _text(new QLabel(this)) {
	const auto ratio = devicePixelRatioF();
	// Both comparisons are strict: a ratio of 1.5 still gives 1, 2 gives 2, 2.5 still gives 2, and
	// 3 gives 3.
	const auto factor = (ratio > 2.5) ? 3 : (ratio > 1.5) ? 2 : 1;
	const auto target = QSize(
		int(std::round(_icon->width() * factor)),
		int(std::round(_icon->height() * factor)));
	const auto load = [&](const char *path) {
		auto image = createImage(path);
		if (!image.isNull()) {
			image = image.scaled(
				target,
				Qt::KeepAspectRatio,
				Qt::SmoothTransformation);
			image.setDevicePixelRatio(style::DevicePixelRatio());
		}
		return image;
	};
	_disconnected = load(":/ToolBar/device_disconnected");
	_connected = load(":/ToolBar/device_connected");

	setFixedSize(DevicePx(kTileMinWidth), DevicePx(kTileHeight));
	SetTextColor(_text, kDark);
	_icon->setFixedSize(DevicePx(kIconSize), DevicePx(kIconSize));
	_icon->setAlignment(Qt::AlignCenter);
	_icon->setText(QString());

	// The tile's font is the New button's, at its own size and weight.
	_font = st::toolCreateButton.font->font;
	_font.setFamily("PingFang SC");
	_font.setPixelSize(DevicePx(14));
	_font.setWeight(QFont::Normal);
	_text->setMargin(0);
	_text->setFont(_font);
	_text->setAlignment(Qt::AlignLeft);
	_text->setFixedHeight(DevicePx(kTextHeight));

	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(0, DevicePx(8), 0, DevicePx(8));
	layout->setSpacing(0);
	layout->addWidget(_icon, 0, Qt::AlignHCenter);
	layout->addItem(new QSpacerItem(
		DevicePx(4),
		DevicePx(4),
		QSizePolicy::Minimum,
		QSizePolicy::Minimum));
	layout->addWidget(_text, 0, Qt::AlignHCenter);

	installEventFilter(this);
	// Subscribed before the first read: a change that falls between the two still brings a posted
	// sync.
	FollowSession(this, _lifetime);
	syncPrinterState();
	_pointer.reset();
}

DeviceState::~DeviceState() {
	removeEventFilter(this);
}

void DeviceState::syncPrinterState() {
	const auto name = ConnectedName();
	// Connected but without a name: the tile keeps what it showed before. The card, in contrast,
	// shows this case as not connected.
	if (name && name->isEmpty()) {
		return;
	}
	const auto connected = name.has_value();
	_icon->setPixmap(QPixmap::fromImage(Images::Prepare(
		connected ? _connected : _disconnected,
		_icon->width(),
		_icon->height(),
		Images::PrepareArgs{ true })));
	_text->setText(connected
		? tr::lng_device_statu_conneted(tr::now)
		: tr::lng_device_statu_dis_conneted(tr::now));
	_text->setAlignment(Qt::AlignLeft);
	SetTextColor(_text, connected ? kDark : kGrey);
	// The label is made exactly as wide as its text, so that the centred layout places the words
	// and not an empty margin. At a scale of 1 a connected text of 95 gives a label of 97 and a
	// tile of 97; a text of 60 gives 62, and the tile stays at its minimum of 80.
	const auto width = QFontMetrics(_text->font()).horizontalAdvance(
		_text->text()) + (connected ? DevicePx(kConnectedExtra) : 0);
	if (_text->width() != width) {
		_text->setFixedWidth(width);
	}
	setFixedWidth(std::max(_text->width(), DevicePx(kTileMinWidth)));
}

void DeviceState::viewDevices(bool unused) {
	Q_UNUSED(unused);
	// pos() goes in as the corner, and OpenList passes it again as the offset, which setSrcPoint
	// subtracts. For a tile at (30, 10) in its parent, whose origin is (230, 60) in the window,
	// the anchor is (260, 70), and taking off (30, 10) gives the origin back.
	OpenList(this, pos(), false);
}

bool DeviceState::eventFilter(QObject *object, QEvent *e) {
	if (_pointer.handle(this, object, e)) {
		// The press is the indicator's own: passed on to a parent, the new
		// list would take it for a press outside and close at once.
		viewDevices(false);
		return true;
	}
	return QObject::eventFilter(object, e);
}

void DeviceState::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QPainter(this);
	auto hq = PainterHighQualityEnabler(p);
	// Hover is tested first: the pressed shade shows only while the pointer is also known to be
	// inside.
	const auto fill = !_pointer.hovered()
		? QColor(0xFF, 0xFF, 0xFF)
		: _pointer.pressed()
		? QColor(0xEB, 0xEB, 0xEB)
		: QColor(0xF7, 0xF7, 0xF7);
	p.setPen(Qt::NoPen);
	p.setBrush(fill);
	p.drawRoundedRect(QRect(0, 0, width(), height()), kRadius, kRadius);
}

void DeviceState::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
}

LeftBarDeviceState::LeftBarDeviceState(QWidget *parent)
: QWidget(parent)
, _icon(new QLabel(this))
, _arrow(new QLabel())
, _status(new QLabel())
, _name(new QLabel(this))
, _labelStyle("QLabel{background: transparent; border: 0px;}")
, _connectedStyle("QWidget {background: #E9F1F1; border-radius: 8px;}")
, _disconnectedStyle("QWidget {background: #F5EBED; border-radius: 8px;}") {
	_disconnectedPicture = createImage(":/Homepage/printer_close");
	_connectedPicture = createImage(":/Homepage/printer_open");

	setFixedSize(DevicePx(kCardWidth), DevicePx(kCardHeight));
	_icon->setFixedSize(DevicePx(kCardIcon), DevicePx(kCardIcon));
	_icon->setAlignment(Qt::AlignCenter);
	_icon->setText(QString());
	_arrow->setFixedSize(DevicePx(kCardIcon), DevicePx(kCardIcon));
	_arrow->setAlignment(Qt::AlignCenter);
	_arrow->setText(QString());
	_arrow->setPixmap(QPixmap::fromImage(Images::Prepare(
		createImage(":/Homepage/r_arrow"),
		DevicePx(kCardArrow),
		DevicePx(kCardArrow),
		Images::PrepareArgs{ true })));

	// One member serves both fonts: setFont takes a copy, so the name keeps its size of 16 when
	// the member is replaced by the status font.
	_font = DeviceFont(16, 50);
	_name->setMargin(0);
	_name->setFont(_font);
	SetTextColor(_name, kDark);
	_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_name->setFixedSize(DevicePx(kCardNameWidth), DevicePx(kCardNameHeight));
	_name->setText(tr::lng_device_connected_req(tr::now));

	_font = DeviceFont(12, 50);
	_status->setMargin(0);
	_status->setFont(_font);
	SetTextColor(_status, kStatusGrey);
	_status->setAlignment(Qt::AlignLeft);
	_status->setFixedHeight(DevicePx(kCardStatusHeight));
	_status->setText(tr::lng_device_connected(tr::now));

	// The card's own sheet has a QWidget rule that also applies to its children. These sheets keep
	// the labels transparent, with no filled box behind each text.
	for (const auto label : { _icon, _name, _arrow, _status }) {
		label->setStyleSheet(_labelStyle);
	}

	const auto row = new QHBoxLayout();
	row->setContentsMargins(0, 0, 0, 0);
	row->setSpacing(DevicePx(kCardSpacing));
	row->addWidget(_icon, 1);
	row->addWidget(_name, 0);
	row->addWidget(_arrow, 0, Qt::AlignRight);

	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(
		DevicePx(kCardMargin),
		DevicePx(kCardMargin),
		DevicePx(kCardMargin),
		DevicePx(kCardMargin));
	layout->setSpacing(DevicePx(kCardSpacing));
	// Joining the row to the card's layout gives the arrow its parent, and adding the status label
	// does the same for that one, so Qt deletes both with the card.
	layout->addLayout(row);
	layout->addWidget(_status, 0, Qt::AlignLeft);

	installEventFilter(this);
	FollowSession(this, _lifetime);
	syncPrinterState();
	_pointer.reset();
}

LeftBarDeviceState::~LeftBarDeviceState() {
	removeEventFilter(this);
}

void LeftBarDeviceState::syncPrinterState() {
	const auto name = ConnectedName();
	// An empty name counts as not connected here. It also means that the optional holds a value
	// whenever _connected is true, which the read of *name below relies on.
	_connected = name && !name->isEmpty();
	_icon->setPixmap(QPixmap::fromImage(
		_connected ? _connectedPicture : _disconnectedPicture));
	_icon->setScaledContents(true);
	// A long printer name is cut at the label's edge: no ellipsis. The
	// request to connect takes a second line, where the status would be,
	// when its translation is longer than the label.
	const auto text = _connected
		? *name
		: tr::lng_device_connected_req(tr::now);
	// At a scale of 1 a request 180 wide does not fit the label's 140, so it wraps and the height
	// goes from 22 to 44. A printer's name stays on one line however long it is.
	const auto wraps = !_connected
		&& (QFontMetrics(_name->font()).horizontalAdvance(text)
			> _name->width());
	_name->setWordWrap(wraps);
	_name->setFixedHeight(DevicePx(kCardNameHeight) * (wraps ? 2 : 1));
	_name->setText(text);
	_status->setVisible(_connected);
	setStyleSheet(_connected ? _connectedStyle : _disconnectedStyle);
	repaint();
}

void LeftBarDeviceState::openList() {
	// The card's top right pixel, (209, 0) at a width of 210. With fromHome set, setSrcPoint
	// leaves the offset out.
	OpenList(this, QPoint(width() - 1, 0), true);
}

bool LeftBarDeviceState::eventFilter(QObject *object, QEvent *e) {
	if (_pointer.handle(this, object, e)) {
		// As the tool bar's indicator: the press ends here.
		openList();
		return true;
	}
	return QObject::eventFilter(object, e);
}

void LeftBarDeviceState::paintEvent(QPaintEvent *e) {
	Q_UNUSED(e);
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(_connected ? kConnectedFill : kDisconnectedFill);
	// Inset by one pixel on each side, so a card of 210 by 70 is filled over 208 by 68 and the
	// edge is left to the dashed border.
	p.drawRoundedRect(
		QRect(1, 1, width() - 2, height() - 2),
		kRadius,
		kRadius);
	auto pen = QPen(_connected ? kConnectedBorder : kDisconnectedBorder);
	pen.setWidth(1);
	// Qt counts dashes in pen widths: with a width of 1 this is 5 pixels on and 5 off, and a wider
	// pen would stretch both.
	pen.setDashPattern({ qreal(kDash), qreal(kDash) });
	pen.setDashOffset(0);
	pen.setCapStyle(Qt::RoundCap);
	pen.setJoinStyle(Qt::RoundJoin);
	p.setPen(pen);
	p.setBrush(Qt::NoBrush);
	p.drawRoundedRect(QRect(0, 0, width(), height()), kRadius, kRadius);
}

void LeftBarDeviceState::resizeEvent(QResizeEvent *e) {
	Q_UNUSED(e);
}

} // namespace ToolBar
