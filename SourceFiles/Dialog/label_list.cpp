/*
 * Runs the new-label chooser: a left column for a custom label or the whole library, and a right
 * column with a search field above one suggested stock. The suggestion is read afresh when the
 * dialog is prepared and on each printer or label-detail event, and placeColumn then lays the
 * right column out for whatever is visible. Choosing the suggestion stores and announces the
 * label, then closes the dialog; the other ways out replace it with another dialog or open the
 * printer view. Actions that end the dialog are put off to the event loop, because the click that
 * starts them is still inside one of its child widgets.
 */
#include "Dialog/label_list.h"

#include "Database/global.h"
#include "Dialog/confirm.h"
#include "Dialog/create_label.h"
#include "Dialog/delegate.h"
#include "Dialog/dialog_font.h"
#include "Dialog/fit_gaps.h"
#include "Dialog/label_library.h"
#include "Dialog/label_list_item.h"
#include "Dialog/label_list_task.h"
#include "Net/event_tracking.h"
#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "ToolBar/device_view.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "rpl/filter.h"
#include "rpl/with_next.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <utility>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kContinuousLabelType = 1;
constexpr auto kGapLabelType = 2;
constexpr auto kContinuousLabelWidth = 40.f; // mm
constexpr auto kCustomWidth = 50.f; // mm
constexpr auto kCustomHeight = 20.f; // mm
// The help description wraps at this width, unscaled.
constexpr auto kHelpWrapWidth = 260;
// The chooser at 100 %, and the tops of its right column's rows there:
// the caption over the large tile and the tile, or the help card, the
// caption under it and the placeholder.
constexpr auto kDialogWidth = 640;
constexpr auto kDialogHeight = 480;
constexpr auto kColumnLeft = 280;
constexpr auto kSearchTop = 20;
constexpr auto kCaptionTop = 110;
constexpr auto kTileTop = 145;
constexpr auto kTileHeight = 280;
constexpr auto kHelpTop = 80;
constexpr auto kHelpCaptionTop = 200;
constexpr auto kPlaceholderTop = 230;
constexpr auto kPlaceholderHeight = 200;
// What a window lower than the chooser leaves of each gap.
constexpr auto kTopGapMin = 12;
constexpr auto kGapMin = 4;
constexpr auto kBottomMin = 16;
// The left column's "Select Label" card keeps this gap under the custom
// label's caption and above the bottom.
constexpr auto kMoreGapMin = 8;
constexpr auto kMoreBottom = 40;

// %1 is the border colour under the pointer and %2 the corner radius in scaled pixels. One arg
// call with two strings fills them together, including the repeated %2.
constexpr auto kCustomSheet = "QPushButton{background: #ffffff; "
	"image:url(:/Create/ic_plus.png); border:1px solid #E8ECEA; "
	"border-radius:%2px;}                  QPushButton:Hover{background: "
	"#ffffff;  image:url(:/Create/ic_plus_hover.png); border:1px solid %1; "
	"border-radius:%2px;}";
constexpr auto kMoreSheet = "QWidget{background:#ffffff; border:1px solid "
	"#E6EBE9; border-radius:%2px;}                             "
	"QWidget:Hover{background:#ffffff; border:1px solid %1; "
	"border-radius:%2px;}";
constexpr auto kBareLabel = "QLabel{background: transparent;  border: none}";

const auto kDark = QColor(0x1F, 0x21, 0x24);

// name() gives the "#rrggbb" text that a style sheet takes.
[[nodiscard]] QString ThemeColourName() {
	return Ui::ColorOf(st::themeColor, QColor(0x1F, 0xAB, 0xA5)).name();
}

void SetTextColour(QLabel &label, const QColor &colour) {
	auto palette = label.palette();
	palette.setColor(QPalette::All, QPalette::WindowText, colour);
	label.setPalette(palette);
}

void StyleLabel(
		QLabel &label,
		const QString &text,
		int pixelSize,
		int weight,
		const QColor &colour) {
	label.setFont(HouseDefaultFont(px(pixelSize), weight));
	SetTextColour(label, colour);
	label.setText(text);
}

// A missing session or worker counts as not connected, so callers need no null checks of their
// own.
[[nodiscard]] bool PrinterConnected() {
	const auto session = Ui::Platform::UsbPrinter::getInstance();
	const auto worker = session ? session->worker() : nullptr;
	return worker && worker->connected();
}

// A NaN size reads as no size.
[[nodiscard]] bool HasSize(float value) {
	// NaN compares unequal to 0, so the second test alone would accept it.
	return !std::isnan(value) && value != 0.f;
}

} // namespace

// Makes `label` the stock of a new label. Continuous stock gets the fixed width of 40 mm whatever
// width came in, and an empty id becomes "0".
void createLabelOnStock(Core::Label label) {
	if (label.labelType == kContinuousLabelType) {
		label.width = kContinuousLabelWidth;
	}
	if (label.labelId.isEmpty()) {
		label.labelId = "0";
	}
	Global::cacheLabel(label);
	Global::insertOrReplaceLabel(label);
	// Cleared only after the cache and database calls, which still receive the template name; the
	// announcement goes out without one.
	label.templateName = QString();
	Global::notifyCreateLabelChanged(label);
}

LabelList::LabelList(QWidget *parent)
: Content(parent)
, _parent(parent)
, _close(this, st::listLabelDialogTitle.closeButton)
, _title(this)
, _customCaption(this)
, _sectionCaption(this)
, _search(this, st::LabelList.search, 0, false)
, _customButton(new QPushButton(this)) {
	// Held for the dialog's whole life and undone in the destructor; the two calls have to stay
	// paired.
	Global::blockLabelCheck();

	StyleLabel(_title, tr::lng_new_label(tr::now), 24, 57, kDark);
	_title.adjustSize();

	_customButton->setFixedSize(px(176), px(120));
	_customButton->setCursor(Qt::PointingHandCursor);
	_customButton->setStyleSheet(QString(kCustomSheet).arg(
		ThemeColourName(),
		QString::number(px(8))));

	StyleLabel(_customCaption, tr::lng_new_label_custom(tr::now), 14, 57, kDark);
	_customCaption.setAlignment(Qt::AlignCenter);
	_customCaption.setWordWrap(true);
	_customCaption.setFixedWidth(px(120));
	// The wrapped caption gets exactly the height its text needs at this width, and the left
	// column's lower card is placed from that height.
	_customCaption.setFixedHeight(_customCaption.heightForWidth(px(120)));

	_more = new MoreWidget(this);

	StyleLabel(
		_sectionCaption,
		tr::lng_new_label_printer_install(tr::now),
		14,
		50,
		kDark);
	_sectionCaption.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_sectionCaption.setWordWrap(true);
	_sectionCaption.setFixedSize(px(320), px(20));

	// The large tile and the placeholder share one place in the column, and only one of them is
	// shown at a time. The help card can appear only along with the placeholder.
	_largeTile = new LabelListItem(LabelListItem::kLarge, this);
	_placeholderTile = new LabelListItem(LabelListItem::kPlaceholder, this);
	_placeholderTile->hide();
	_help = new HelpWidget(this);
	_help->hide();

	connect(_customButton, &QPushButton::clicked, this, [=] {
		deferred([=] { openCustom(); });
	});
}

LabelList::~LabelList() {
	// Each pointer is nulled before its tile is deleted, so a refill that arrived during
	// destruction would return at its null check.
	delete std::exchange(_largeTile, nullptr);
	delete std::exchange(_placeholderTile, nullptr);
	Global::unblockLabelCheck();
}

Ui::SearchLineEdit *LabelList::searchField() const {
	return _search.data();
}

Ui::IconButtonOld *LabelList::closeButton() const {
	return _close.data();
}

// Picks what the right column offers, best source first: the stock the connected printer reports,
// then the stock of the current label in the settings, then the placeholder. It can run any number
// of times, since each outcome sets the visibility of all three widgets again.
void LabelList::init_installed_label() {
	if (!_largeTile || !_placeholderTile) {
		return;
	}
	auto label = Global::defaultLabel();
	if (PrinterConnected()) {
		const auto task = LabelListTask::getInstance();
		label = task->installedLabel();
		// Id 0 is valid, only negative ones are not. A report with a name and width 40 but height
		// 0 fails HasSize, and the choice falls through to the last used label.
		if (task->installedLabelId() >= 0
			&& !label.labelName.isEmpty()
			&& HasSize(label.width)
			&& HasSize(label.height)) {
			// The same width that createLabelOnStock will set, so the tile shows the size the new
			// label gets.
			if (label.labelType == kContinuousLabelType) {
				label.width = kContinuousLabelWidth;
			}
			_largeTile->initLabel(&label);
			_help->hide();
			setItemWidgetType(kDetected);
			return;
		}
	}
	const auto lastId = Global::hasSettings()
		? Global::settings().currentLabelId.current()
		: QString();
	if (!lastId.isEmpty()) {
		auto last = Global::getLabelById(lastId, false);
		_largeTile->initLabel(&last);
		setItemWidgetType(kRecentlyUsed);
		return;
	}
	const auto connected = PrinterConnected();
	_largeTile->hide();
	_placeholderTile->show();
	_sectionCaption.setText(tr::lng_new_label_msg4(tr::now));
	// With a printer connected but no stock known, only the placeholder and its caption appear;
	// the card about connecting would be pointless.
	_help->setVisible(!connected);
	placeColumn();
}

void LabelList::setItemWidgetType(int type) {
	// Kept for choose, which reports a detected and a recently used stock under different names.
	_itemWidgetType = type;
	_sectionCaption.setText((type == kDetected)
		? tr::lng_new_label_printer_install(tr::now)
		: tr::lng_new_label_printer_notice(tr::now));
	_placeholderTile->hide();
	_help->hide();
	_largeTile->show();
	_sectionCaption.show();
	placeColumn();
}

// Stacks the right column under the search field and squeezes it when the dialog is lower than its
// full height. At 100 %, a search field 40 high and no help card give gaps of 50 and 15 and a
// bottom of 55, in all 480. In a height of 400, 80 are missing: the caption gap gives 38, the
// bottom 39 and the tile gap 3. The tile then starts at 104 and ends at 384, its picture
// untouched.
void LabelList::placeColumn() {
	// isHidden tells whether the widget itself was hidden. isVisible would be false for every
	// child until the dialog is on screen, and this runs before that.
	const auto help = !_help->isHidden();
	const auto placeholder = !_placeholderTile->isHidden();
	const auto tile = placeholder
		? static_cast<QWidget*>(_placeholderTile)
		: _largeTile;
	const auto searchBottom = px(kSearchTop) + _search->height();
	const auto caption = _sectionCaption.height();
	// The gaps at 100 % in the order they give way, the empty room above
	// the rows first.
	auto helpGap = 0;
	auto captionGap = 0;
	auto tileGap = 0;
	auto tileHeight = px(kTileHeight);
	auto bottom = 0;
	if (help) {
		helpGap = px(kHelpTop) - searchBottom;
		// A card of 100 leaves 20 before the caption; one of 120 leaves nothing, and the floor of
		// 0 keeps the gap from turning negative.
		captionGap = std::max(
			px(kHelpCaptionTop) - px(kHelpTop) - _help->height(),
			0);
		tileGap = px(kPlaceholderTop) - px(kHelpCaptionTop) - caption;
		tileHeight = px(kPlaceholderHeight);
		bottom = px(kDialogHeight) - px(kPlaceholderTop) - tileHeight;
	} else {
		captionGap = px(kCaptionTop) - searchBottom;
		tileGap = px(kTileTop) - px(kCaptionTop) - caption;
		bottom = px(kDialogHeight) - px(kTileTop) - tileHeight;
	}
	const auto need = searchBottom
		+ (help ? (helpGap + _help->height()) : 0)
		+ captionGap
		+ caption
		+ tileGap
		+ tileHeight
		+ bottom;
	// A dialog with room to spare gives 0 here, so the rows are never spread out.
	auto shortBy = std::max(need - height(), 0);
	// The floor is the smaller of the gap and its minimum, so a gap already below the minimum is
	// not widened. Without the help card helpGap is 0 and stays 0.
	helpGap = GiveUp(shortBy, helpGap, std::min(helpGap, px(kTopGapMin)));
	captionGap = GiveUp(
		shortBy,
		captionGap,
		std::min(captionGap, help ? px(kGapMin) : px(kTopGapMin)));
	bottom = GiveUp(shortBy, bottom, px(kBottomMin));
	tileGap = GiveUp(shortBy, tileGap, px(kGapMin));
	// What the gaps could not give comes from the picture, which keeps
	// its proportions; the texts under it stay whole.
	if (placeholder) {
		// The placeholder loses at most half of its height, at 100 % from 200 down to 100.
		const auto taken = std::min(shortBy, tileHeight / 2);
		_placeholderTile->setFixedSize(px(320), tileHeight - taken);
	} else {
		_largeTile->shortenPicture(shortBy);
	}

	auto top = searchBottom;
	if (help) {
		_help->move(px(kColumnLeft), top + helpGap);
		top = _help->y() + _help->height();
	}
	_sectionCaption.move(px(kColumnLeft), top + captionGap);
	tile->move(px(kColumnLeft), _sectionCaption.y() + caption + tileGap);
}

// Stores and announces the label before closing, so the editor has its new label by the time the
// dialog goes away.
void LabelList::choose(Core::Label label) {
	createLabelOnStock(std::move(label));
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_CREATE_LABEL,
		(_itemWidgetType == kDetected)
			? QString::fromUtf8("已识别标签")
			: QString::fromUtf8("最近使用标签"),
		QString(),
		QString());
	// The press is still being delivered to the tile that closing the
	// layer deletes.
	QTimer::singleShot(0, this, [] { hideDialog(); });
}

// Opens the editor for a free size, starting from a gap label of 50 by 20 mm without an id.
void LabelList::openCustom() {
	auto label = Core::Label();
	label.isCustom = true;
	label.labelId = QString();
	label.labelName = tr::lng_new_label_custom(tr::now);
	label.width = kCustomWidth;
	label.height = kCustomHeight;
	label.labelType = kGapLabelType;
	// The new dialog gets this one's parent, not this one: ReplaceAll takes the chooser away, and
	// a child of it would go too.
	Dialog::show(
		object_ptr<CreateLabel>(label, _parent, false),
		LayerOption::ReplaceAll);
}

// With a text the library searches at once and offers only the way back; without one it browses
// the catalogue and shows the close button as well.
void LabelList::openLibrary(const QString &text) {
	auto option = LabelLibrary::Option();
	option.presetText = text;
	option.closeShown = text.isEmpty();
	option.backShown = true;
	option.switchMode = false;
	Dialog::show(
		object_ptr<LabelLibrary>(option, _parent),
		LayerOption::ReplaceAll);
}

void LabelList::connectPrinter() {
	const auto window = Ui::HostMainWindow();
	// Belongs to the main window, since the chooser closes at the end of this method, and frees
	// itself on close.
	const auto view = new ToolBar::DeviceView(false, window);
	view->setAttribute(Qt::WA_DeleteOnClose);
	// Changing window flags hides a widget in Qt, so this has to come before show().
	view->setWindowFlags(_help->windowFlags() | Qt::FramelessWindowHint);
	view->setModal(false);
	view->refresh(0);
	view->show();
	view->move(px(240), px(120));
	closeDialog();
}

// Runs `action` once control is back in the event loop. With the dialog as the timer's context,
// the action is dropped if the dialog is destroyed first.
void LabelList::deferred(Fn<void()> action) {
	QTimer::singleShot(0, this, std::move(action));
}

// Printer and task events pass through here, so the tiles are touched on the main thread and
// outside the event's own delivery.
void LabelList::refillOnMain() {
	crl::post_main(this, [=] { init_installed_label(); });
}

void LabelList::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	const auto radius = px(8);
	auto left = QPainterPath();
	// The rounded rectangle and the plain one overlap. With the default odd-even rule the overlap
	// would be a hole; the winding rule fills it. The plain one squares off the corners at the
	// seam, leaving only the dialog's outer corners round.
	left.setFillRule(Qt::WindingFill);
	// The window may leave the chooser lower than its own height.
	const auto h = height();
	left.addRoundedRect(QRect(0, 0, px(240), h), radius, radius);
	left.addRect(QRect(px(120), 0, px(120), h));
	p.fillPath(left.simplified(), QColor(0xF7, 0xF7, 0xF7));
	auto right = QPainterPath();
	right.setFillRule(Qt::WindingFill);
	right.addRoundedRect(QRect(px(240), 0, px(400), h), radius, radius);
	right.addRect(QRect(px(240), 0, px(200), h));
	p.fillPath(right.simplified(), Qt::white);
}

void LabelList::resizeEvent(QResizeEvent */*e*/) {
	_title.move(px(24), px(24));
	_close->move(px(592), px(24));
	_customButton->move(px(32), px(112));
	_customCaption.move(px(65), px(244));
	// Sits 40 above the bottom until that would touch the caption. At 100 % and height 480 the top
	// is 480 - 72 - 40 = 368; at height 360 that would be 248, and under a caption 20 high 244 +
	// 20 + 8 = 272 wins.
	_more->move(px(32), std::max(
		_customCaption.y() + _customCaption.height() + px(kMoreGapMin),
		height() - _more->height() - px(kMoreBottom)));
	_search->move(px(kColumnLeft), px(kSearchTop));
	placeColumn();
}

void LabelList::prepare() {
	setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
	const auto size = QSize(px(kDialogWidth), px(kDialogHeight));
	frame().setSize(size);
	// A maximum and not a fixed size, so that a low window can make the dialog shorter;
	// placeColumn then takes up the difference.
	setMaximumSize(size);
	setWindowFlags(Qt::FramelessWindowHint);
	setAttribute(Qt::WA_TranslucentBackground);

	// Captures nothing, because the dialog may be gone once hideDialog has run.
	_close->setClickHandler([] {
		hideDialog();
		LabelListTask::getInstance()->clearTask();
	});
	_search->setPlaceholderText(tr::lng_template_search(tr::now));

	// The destructor deletes the tile itself, so the subscription holds a guarded pointer that
	// turns null with it. The position is ignored: whichever preview was written, the tile tries
	// its picture again.
	const auto tile = QPointer<LabelListItem>(_largeTile);
	LabelLibrary::PreviewsWritten() | rpl::with_next([=](int) {
		if (tile) {
			tile->loadBg(true);
		}
	}, lifetime());

	init_installed_label();

	const auto session = Ui::Platform::UsbPrinter::getInstance();
	// Without a worker the suggestion still follows label-detail events. From the worker only
	// state 0 of either stream causes a refill, which reads everything again and takes nothing
	// from the event.
	if (const auto worker = session ? session->worker() : nullptr) {
		worker->labelState() | rpl::filter([](int state) {
			return state == 0;
		}) | rpl::with_next([=] { refillOnMain(); }, lifetime());
		worker->connectionState() | rpl::filter([](int state) {
			return state == 0;
		}) | rpl::with_next([=] { refillOnMain(); }, lifetime());
	}
	LabelListTask::getInstance()->labelDetailEvents.events(
	) | rpl::with_next([=] { refillOnMain(); }, lifetime());

	_more->clicks() | rpl::with_next([=] {
		deferred([=] { openLibrary(QString()); });
	}, lifetime());
	_search->submitted() | rpl::with_next([=](const QString &text) {
		// The text is copied into the posted call, since the reference is good only during the
		// submission. An empty submission does nothing.
		crl::post_main(this, [=] {
			if (!text.isEmpty()) {
				openLibrary(text);
			}
		});
	}, lifetime());
	_largeTile->clicks() | rpl::with_next([=](Core::Label label) {
		choose(std::move(label));
	}, lifetime());

	_largeTile->_hoverHighlight = true;
	_placeholderTile->_hoverHighlight = false;
}

LabelList::MoreWidget::MoreWidget(QWidget *parent)
: QWidget(parent)
, _icon(this)
, _text(this)
, _arrow(this) {
	setFixedSize(px(176), px(72));
	setCursor(Qt::PointingHandCursor);
	// A plain QWidget subclass does not reliably paint its style sheet's background and border
	// without this attribute.
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(QString(kMoreSheet).arg(
		ThemeColourName(),
		QString::number(px(8))));
	_icon.setFixedSize(px(16), px(16));
	_icon.setStyleSheet("QLabel{image:url(:/Create/optional.png); "
		"background:transparent; border: none}");
	StyleLabel(
		_text,
		tr::lng_new_label_view_more(tr::now),
		14,
		50,
		Ui::ColorOf(st::color159, QColor(0x7B, 0xB7, 0xB5)));
	_text.setFixedSize(px(140), px(40));
	_text.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_text.setWordWrap(true);
	// Undoes the card's QWidget rule, which would otherwise give the text a white box and border.
	_text.setStyleSheet(kBareLabel);
	_arrow.setFixedSize(px(16), px(16));
	_arrow.setStyleSheet("QLabel{image:url(:/Create/direction_right_hover.png);"
		" background:transparent; border: none}");
}

LabelList::MoreWidget::~MoreWidget() = default;

void LabelList::MoreWidget::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		_clicked.fire({});
	}
}

void LabelList::MoreWidget::resizeEvent(QResizeEvent */*e*/) {
	_icon.move(px(16), px(16));
	_text.move(px(16), px(30));
	_arrow.move(px(144), px(16));
}

// The parent has to be a LabelList: it is cast without a check and kept as the target of the
// button.
LabelList::HelpWidget::HelpWidget(QWidget *parent)
: QWidget(parent)
, _icon(this)
, _title(this)
, _description(this)
, _button(
	tr::lng_new_label_msg3(tr::now),
	this,
	st::LabelList.connectButton)
, _owner(static_cast<LabelList*>(parent)) {
	setFixedSize(px(320), px(100));
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet("QWidget{background:#E8F6F6; border: none; "
		"border-radius:4px;}");
	for (const auto label : { &_icon, &_title, &_description }) {
		label->setStyleSheet(kBareLabel);
	}
	_icon.setFixedSize(px(20), px(20));
	_icon.setPixmap(QPixmap::fromImage(Images::Prepare(
		createImage(":/Create/continuous_label"),
		px(20),
		px(20))));
	StyleLabel(
		_title,
		tr::lng_new_label_msg1(tr::now),
		14,
		57,
		QColor(0x1C, 0xA6, 0xA0));
	_title.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	_title.adjustSize();
	StyleLabel(
		_description,
		tr::lng_new_label_msg2(tr::now),
		12,
		50,
		QColor(0x7B, 0xB7, 0xB5));
	_description.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	// The width of the text on one line decides whether it wraps at all; the narrower `wrap`
	// applies only after that.
	const auto advance = QFontMetrics(_description.font()).horizontalAdvance(
		_description.text());
	// A text of two lines or more keeps left of the button in the corner:
	// its last line would run under it.
	const auto wrap = std::min(
		px(kHelpWrapWidth),
		width() - px(16) - px(12) - _button->width() - px(8));
	if (advance > px(kHelpWrapWidth)) {
		_description.setFixedWidth(wrap);
		_description.setWordWrap(true);
		// The card's height follows from this one: at 100 % a text 56 high gives 40 + 56 + 12 =
		// 108, and one of 80 would give 132 but is held at 120, the distance from the card's top
		// to the caption's.
		_description.setFixedHeight(_description.heightForWidth(wrap));
		// A longer text takes the card's height, as far as the caption
		// under the card.
		setFixedHeight(std::clamp(
			px(40) + _description.height() + px(12),
			px(100),
			px(120)));
	} else {
		_description.adjustSize();
	}
	_button->raise();
	_button->setClickHandler([=] {
		if (const auto owner = _owner) {
			// Deferred through the owner, because connectPrinter closes the dialog that holds this
			// button while its click is still running.
			owner->deferred([=] { owner->connectPrinter(); });
		}
	});
}

LabelList::HelpWidget::~HelpWidget() = default;

Ui::PushButton *LabelList::HelpWidget::connectButton() const {
	return _button.data();
}

void LabelList::HelpWidget::resizeEvent(QResizeEvent */*e*/) {
	_icon.move(px(12), px(12));
	_title.move(px(42), px(12));
	_description.move(px(16), px(40));
	// Placed from the current size, so the button stays in the corner when a long description
	// makes the card taller.
	_button->move(
		width() - _button->width() - px(12),
		height() - _button->height() - px(12));
}

} // namespace Dialog
