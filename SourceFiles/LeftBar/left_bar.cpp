/*
 * Lays out the element palette and turns presses and clicks on its entries into tracking calls,
 * event streams and the Excel popup. Inner measures the three columns first and builds the buttons
 * at those widths. LeftBar derives its own width and margin from the column total, and Inner reads
 * that margin back when it places the buttons. LeftBar::resizeEvent stacks the two sections, and
 * Inner paints the section lines at the same offsets.
 */
#include "LeftBar/left_bar.h"

#include "LeftBar/left_bar_button.h"
#include "Net/event_tracking.h"
#include "Workspace/prompts.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/scroll_area.h"
#include "styles/palette.h"
#include "styles/style_GeneralLeftBar.h"
#include "styles/style_widgets.h"

#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace LeftBar {
namespace {

constexpr auto kAddElementEvent = "edit_add_element";

// One row of the entry table. The caption is a function because the table is built once, while the
// text is looked up on each call.
struct EntryInfo {
	Core::GraphicsType type;
	const style::LeftBarButton *st;
	QString (*caption)();
	// Has to match the x at which resizeGetHeight places the entry, since the button gets this
	// column's width.
	int column;
	// The value of the press event, empty for none.
	const char *event;
};

// Display order: the rows of the grid, left to right, then the batch row.
[[nodiscard]] const EntryInfo &Info(int entry) {
	// Indexed by Inner::Entry without a bounds check, so the rows must stay in the enum's order:
	// Rfid is 3 and has the fourth row.
	static const auto list = std::array<EntryInfo, 12>{ {
		{ Core::GraphicsType::Text, &st::leftBar.text,
			[] { return tr::lng_leftbar_text(tr::now); }, 0, "文本" },
		{ Core::GraphicsType::BarCode, &st::leftBar.barCode,
			[] { return tr::lng_leftbar_barcode(tr::now); }, 1, "条形码" },
		{ Core::GraphicsType::QrCode, &st::leftBar.qrCode,
			[] { return tr::lng_leftbar_qrcode(tr::now); }, 2, "二维码" },
		{ Core::GraphicsType::Rfid, &st::leftBar.rfid,
			[] { return tr::lng_leftbar_rfid(tr::now); }, 0, "" },
		{ Core::GraphicsType::SerialNumber, &st::leftBar.serialNumber,
			[] { return tr::lng_leftbar_serialNo(tr::now); }, 1, "序列号" },
		{ Core::GraphicsType::Sticker, &st::leftBar.sticker,
			[] { return tr::lng_leftbar_sticker(tr::now); }, 2, "贴纸" },
		{ Core::GraphicsType::Table, &st::leftBar.table,
			[] { return tr::lng_leftbar_table(tr::now); }, 0, "表格" },
		{ Core::GraphicsType::Shape, &st::leftBar.shape,
			[] { return tr::lng_leftbar_shape(tr::now); }, 1, "形状" },
		{ Core::GraphicsType::Line, &st::leftBar.line,
			[] { return tr::lng_leftbar_line(tr::now); }, 2, "线条" },
		{ Core::GraphicsType::DateTime, &st::leftBar.time,
			[] { return tr::lng_leftbar_time(tr::now); }, 0, "时间" },
		{ Inner::kNoKind, &st::leftBar.excel,
			[] { return tr::lng_leftbar_excel(tr::now); }, 0, "" },
		{ Inner::kNoKind, &st::leftBar.identify,
			[] { return tr::lng_leftbar_identify(tr::now); }, 1, "" },
	} };
	return list[entry];
}

void AddEvent(const QString &value, const QString &element = QString()) {
	Network::EventTracking::instance().addEvent(
		QString::fromLatin1(kAddElementEvent),
		value,
		element,
		QString());
}

void PaintSectionLines(QPainter &p, int shift, int width) {
	// Lines of an odd width lie on pixel centres, so antialiasing keeps
	// them sharp.
	const auto centre = [](int width) {
		// A 1-pixel line at y 10 is drawn at 10.5 and fills row 10; a 2-pixel line at 10 fills
		// rows 9 and 10.
		return (width % 2) ? 0.5 : 0.;
	};
	const auto &st = st::leftBar;
	const auto start = QPointF(
		st.accentLeft,
		st.accentTop + shift + centre(st.accentThickness));
	auto pen = QPen(
		st::themeColor->brush.color(),
		st.accentThickness,
		Qt::SolidLine,
		Qt::SquareCap,
		Qt::BevelJoin);
	p.setPen(pen);
	p.drawLine(start, start + QPointF(st.accentLength, 0.));
	const auto line = style::ConvertScale(1);
	const auto y = st.accentTop + shift + st.accentThickness + centre(line);
	pen.setColor(st::color110->brush.color());
	pen.setWidth(line);
	p.setPen(pen);
	p.drawLine(QPointF(0., y), QPointF(width, y));
}

} // namespace

Inner::Inner(QWidget *parent)
: RpWidget(parent)
, _frame(dynamic_cast<LeftBar*>(parent))
, _elements(this)
, _batch(this) {
	// Comes before the buttons are made, as makeButton passes each one its column's width;
	// makeTitles also needs the font set here.
	measureColumns();
	// The sections are plain reactive widgets: their sheets do not paint.
	_elements->setStyleSheet(QStringLiteral("QWidget{background: #000000;}"));
	_batch->setStyleSheet(QStringLiteral("background: #F7F7F7;"));

	// Creation order, not display order: resizeGetHeight places the entries. All twelve must be
	// listed, since the code below uses the buttons without null checks.
	const auto order = {
		Text, Barcode, QrCode, Time, Serial, Table, Sticker, Line, Shape,
		Excel, Identify, Rfid,
	};
	for (const auto entry : order) {
		const auto batch = (entry == Excel || entry == Identify);
		_buttons[entry] = makeButton(
			entry,
			batch ? _batch.data() : _elements.data());
		if (entry == Sticker || batch) {
			_buttons[entry]->dragDisabled = true;
		}
	}
	for (auto entry = 0; entry != Excel; ++entry) {
		const auto button = _buttons[entry].data();
		const auto event = QString::fromUtf8(Info(entry).event);
		// Tracked on press because a drag clears the pressed state and ends without a click;
		// tracking on click would miss dragged elements.
		QObject::connect(button, &Button::pressed, [=] {
			if (!event.isEmpty()) {
				AddEvent(event);
			}
			if (button->graphicsType() == Core::GraphicsType::Shape) {
				Network::EventTracking::instance().addEvent(
					QStringLiteral("shape_switch"),
					QStringLiteral("矩形"),
					QStringLiteral("形状"),
					QString());
			}
		});
		QObject::connect(button, &Button::clicked, [=] {
			_buttonClicks.fire_copy(button);
		});
	}
	if (const auto prompts = Workspace::Prompts::Current()) {
		_ownedExcelPopup = prompts->makeDataFiles();
		_excelPopup = _ownedExcelPopup.get();
	}
	QObject::connect(_buttons[Excel].data(), &Button::clicked, [=] {
		excelClicked();
	});
	QObject::connect(_buttons[Identify].data(), &Button::clicked, [] {
		AddEvent(QStringLiteral("识别"));
		if (const auto prompts = Workspace::Prompts::Current()) {
			prompts->identifyImages();
		}
	});
	makeTitles();
}

Inner::~Inner() {
	// A popup the main window took is the window's child: delete it with
	// the palette all the same, it shows this palette's entries.
	if (_excelPopup && !_ownedExcelPopup) {
		// The weak pointer is already null if the window was destroyed first and deleted the
		// popup, so nothing is deleted twice. A popup still held by the unique pointer goes with
		// that pointer.
		delete _excelPopup.data();
	}
}

// Widens each column to its widest entry, batch entries included: the caption plus 4 scaled pixels
// on either side, or the style width if larger. At 100% scale a 52-pixel caption with a 44-pixel
// style width wants 60.
void Inner::measureColumns() {
	_measureFont = st::leftBar.text.font->font;
	_measureFont.setFamily(QStringLiteral("PingFang SC"));
	const auto metrics = QFontMetrics(_measureFont);
	const auto padding = 2 * style::ConvertScale(4);
	for (auto entry = 0; entry != kCount; ++entry) {
		const auto &info = Info(entry);
		const auto wanted = std::max(
			metrics.horizontalAdvance(info.caption()) + padding,
			info.st->width);
		auto &column = _columns[info.column];
		column = std::max(column, wanted);
	}
	_columnsWidth = _columns[0] + _columns[1] + _columns[2];
}

object_ptr<Button> Inner::makeButton(Entry entry, QWidget *section) {
	const auto &info = Info(entry);
	return object_ptr<Button>(
		section,
		info.type,
		info.caption(),
		*info.st,
		_columns[info.column]);
}

void Inner::makeTitles() {
	auto font = _measureFont;
	font.setPixelSize(style::ConvertScale(14));
	font.setWeight(57);
	const auto make = [&](QWidget *section, const QString &text) {
		auto result = object_ptr<QLabel>(section);
		// The section sheets also reach their children, so the title needs a transparent
		// background of its own; otherwise the section's colour would be filled in behind the
		// text.
		result->setStyleSheet(QStringLiteral(
			"QLabel{background: transparent; border: none; color: #1FABA5}"));
		result->setFont(font);
		result->setFixedHeight(style::ConvertScale(20));
		result->setText(text);
		result->adjustSize();
		result->move(st::leftBar.margin, st::leftBar.margin);
		return result;
	};
	_elementsTitle = make(_elements.data(), tr::lng_editor_msg2(tr::now));
	_batchTitle = make(_batch.data(), tr::lng_editor_msg3(tr::now));
}

int Inner::margin() const {
	return _frame ? _frame->margin() : st::leftBar.margin;
}

int Inner::titleHeight() const {
	return _frame ? _frame->titleHeight() : st::leftBar.headerHeight;
}

// The width is ignored because the columns and margin are settled elsewhere. With margin 16 and
// columns of 60, 70 and 60 the x positions are 16, 92 and 178, which leaves 16 free at the right
// of a 254-pixel frame.
int Inner::resizeGetHeight(int /*newWidth*/) {
	const auto M = margin();
	const auto y0 = st::leftBar.margin + titleHeight();
	const auto x1 = M;
	const auto x2 = 2 * M + _columns[0];
	const auto x3 = 3 * M + _columns[0] + _columns[1];
	const auto place = [](Button *button, int x, int y) {
		const auto margins = button->getMargins();
		button->move(x - margins.left(), y - margins.top());
	};
	auto y = y0;
	const auto row = [&](Entry a, Entry b, Entry c) {
		place(_buttons[a].data(), x1, y);
		place(_buttons[b].data(), x2, y);
		place(_buttons[c].data(), x3, y);
		y += std::max({
			_buttons[a]->height(),
			_buttons[b]->height(),
			_buttons[c]->height() });
	};
	row(Text, Barcode, QrCode);
	row(Rfid, Serial, Sticker);
	row(Table, Shape, Line);
	const auto u = y;
	place(_buttons[Time].data(), x1, u);
	place(_buttons[Excel].data(), x1, y0);
	place(_buttons[Identify].data(), x2, y0);
	// With y0 50 and rows of 60, u is 230 and the sum 460: the elements down to 290, the batch
	// title and row down to 400, and one more Identify height below.
	return u
		+ y0
		+ _buttons[Time]->height()
		+ 2 * _buttons[Identify]->height();
}

void Inner::excelClicked() {
	_graphicsTypeEvents.fire_copy(kNoKind);
	const auto window = Ui::HostMainWindow();
	if (_excelPopup && _ownedExcelPopup && window) {
		// Runs on the first click that finds a window: the popup's position is in window
		// coordinates, so the window becomes its parent. It precedes showDataFiles because
		// setParent hides a widget. The weak pointer still tracks the popup after the release.
		_ownedExcelPopup.release()->setParent(window);
	}
	AddEvent(QStringLiteral("Excel上传"));
	const auto prompts = Workspace::Prompts::Current();
	if (_excelPopup && prompts) {
		prompts->showDataFiles(_excelPopup, excelPopupPosition(window));
	}
}

QPoint Inner::excelPopupPosition(QWidget *window) const {
	const auto entry = _buttons[Excel].data();
	if (!window || !_batch || !entry) {
		return QPoint();
	}
	const auto geometry = entry->geometry();
	const auto topRight = _batch->mapTo(window, geometry.topRight());
	const auto bottomRight = _batch->mapTo(window, geometry.bottomRight());
	// screenAt gives null for a point outside all screens, as when the window is partly off the
	// desktop; the section's centre and then the primary screen are the fallbacks.
	auto screen = QGuiApplication::screenAt(window->mapToGlobal(topRight));
	if (!screen) {
		screen = QGuiApplication::screenAt(
			_batch->mapToGlobal(_batch->rect().center()));
	}
	if (!screen) {
		screen = QGuiApplication::primaryScreen();
	}
	auto bounds = window->rect();
	if (screen) {
		const auto available = screen->availableGeometry();
		const auto mapped = QRect(
			window->mapFromGlobal(available.topLeft()),
			available.size());
		const auto both = bounds.intersected(mapped);
		if (!both.isEmpty()) {
			bounds = both;
		}
	}
	return PlacePopup(bounds, topRight, bottomRight, _excelPopup->size());
}

// Tries to open downwards from the entry's top, then upwards from its bottom, then towards the
// larger room. With bounds 0 to 599, entry top 400 and bottom 459, a height of 300 exceeds the 200
// rows below but fits the 460 above, so y is 159.
QPoint Inner::PlacePopup(
		QRect bounds,
		QPoint topRight,
		QPoint bottomRight,
		QSize size) {
	const auto w = size.width();
	const auto h = size.height();
	const auto below = topRight;
	const auto above = QPoint(bottomRight.x(), bottomRight.y() - h);
	auto result = QPoint();
	if (h <= bounds.bottom() - topRight.y() + 1) {
		result = below;
	} else if (h <= bottomRight.y() - bounds.top() + 1) {
		result = above;
	} else {
		// In the same bounds a height of 500 fits neither way: 199 against 459 picks above, y
		// becomes -41 and the clamp brings it to 0.
		const auto roomBelow = bounds.bottom() - topRight.y();
		const auto roomAbove = bottomRight.y() - bounds.top();
		result = (roomBelow < roomAbove) ? above : below;
	}
	const auto clamp = [](int value, int from, int till) {
		// A popup larger than the bounds keeps its left or top edge inside; std::clamp is
		// undefined when the upper limit is below the lower.
		return (till < from) ? from : std::clamp(value, from, till);
	};
	return QPoint(
		clamp(result.x(), bounds.left(), bounds.right() - w + 1),
		clamp(result.y(), bounds.top(), bounds.bottom() - h + 1));
}

std::vector<Button*> Inner::buttons() const {
	auto result = std::vector<Button*>();
	for (const auto &button : _buttons) {
		result.push_back(button.data());
	}
	return result;
}

Button *Inner::button(Core::GraphicsType type) const {
	for (auto entry = 0; entry != Excel; ++entry) {
		if (_buttons[entry]->graphicsType() == type) {
			return _buttons[entry].data();
		}
	}
	return nullptr;
}

Button *Inner::excelButton() const {
	return _buttons[Excel].data();
}

Button *Inner::identifyButton() const {
	return _buttons[Identify].data();
}

Ui::RpWidget *Inner::elementsSection() const {
	return _elements.data();
}

Ui::RpWidget *Inner::batchSection() const {
	return _batch.data();
}

QWidget *Inner::excelPopup() const {
	return _excelPopup.data();
}

int Inner::columnWidth(int column) const {
	return (column >= 0 && column < 3) ? _columns[column] : 0;
}

int Inner::columnsWidth() const {
	return _columnsWidth;
}

void Inner::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.fillRect(rect(), st::leftBar.bg->brush);
	p.setRenderHint(QPainter::Antialiasing);
	PaintSectionLines(p, 0, width());
	// The same offset at which LeftBar::resizeEvent puts the batch section, so the two must change
	// together.
	PaintSectionLines(p, _elements ? _elements->height() : 0, width());
}

LeftBar::LeftBar(QWidget *parent)
: RpWidget(parent)
, _scroll(this, st::leftBarScrollArea)
, _width(st::leftBar.width)
, _margin(st::leftBar.margin)
, _titleHeight(st::leftBar.headerHeight) {
	const auto inner = _scroll->setOwnedWidget(object_ptr<Inner>(this));
	_inner = inner;
	const auto frame = FrameRule(
		_width,
		_margin,
		inner->columnsWidth(),
		style::ConvertScale(8));
	// Both are stored before the width is fixed, since Inner's layout reads the margin back
	// through margin().
	_width = frame.width;
	_margin = frame.margin;
	setFixedWidth(_width);
	setEnabled(true);
}

LeftBar::~LeftBar() = default;

// Shares the space beside the columns among four gaps, with P as the cap and the larger of p8 and
// half of P as the floor. With W 260, P 16 and p8 8, S 220 gives margin 10 and width 260, while S
// 260 falls to margin 8 and widens the frame to 292.
LeftBar::Frame LeftBar::FrameRule(int W, int P, int S, int p8) {
	const auto minimum = std::max(p8, P / 2);
	const auto margin = std::min(P, std::max((W - S) / 4, minimum));
	return { std::max(W, S + 4 * margin), margin };
}

void LeftBar::resizeEvent(QResizeEvent */*e*/) {
	if (const auto inner = _inner.data()) {
		inner->fitToWidth(width());
		if (const auto elements = inner->elementsSection()) {
			elements->move(0, 0);
			elements->adjustSize();
			if (const auto batch = inner->batchSection()) {
				// Starts at the height adjustSize has just given the first section, so the order
				// of these calls matters.
				batch->move(0, elements->height());
				batch->adjustSize();
			}
		}
	}
	_scroll->setGeometry(rect());
}

void LeftBar::paintEvent(QPaintEvent */*e*/) {
	QPainter(this).fillRect(rect(), st::leftBar.bg->brush);
}

} // namespace LeftBar
