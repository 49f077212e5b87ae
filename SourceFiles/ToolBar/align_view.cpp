/*
 * Shows a popup of alignment commands and reports the one pressed together with the page it was
 * on. The count given to the constructor fixes the layout: 1 gives the label page alone, 2 adds
 * tabs and an object page, and more adds two distance entries to that page. A press travels from
 * an AlignItem through its own stream into the popup's _chosen stream. An event filter on the
 * whole application lets the popup close on Escape or once the pointer has gone.
 */
#include "ToolBar/align_view.h"

#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_name.h"
#include "ui/style/style_core_scale.h"
#include "styles/palette.h"

#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace ToolBar {
namespace {

// The popup's geometry is fixed in pixels, not scaled.
constexpr auto kWidth = 192;
// The heights here follow from the rows: 8 + 192 + 8 = 208 without tabs, 40 + 192 + 8 = 240 with
// them, and 40 + 265 + 8 = 313 with the distance entries. A change to one has to be carried
// through the others.
constexpr auto kLabelOnlyHeight = 208;
constexpr auto kTabbedHeight = 240;
constexpr auto kDistributeHeight = 313;
constexpr auto kPageWidth = 168;
constexpr auto kPageHeight = 192;
// Six entries of 32, the gap of 9 and two more entries: 192 + 9 + 64 = 265.
constexpr auto kDistributePageHeight = 265;
constexpr auto kEntryHeight = 32;
constexpr auto kDistributeGap = 9;
constexpr auto kTabWidth = 96;
constexpr auto kTabHeight = 32;
constexpr auto kPadding = 12;
constexpr auto kRadius = 8.;
// The number of entries on the label page, and of those above the gap on the object page.
constexpr auto kLabelPages = 6;
// Inside the gap: the page starts at 40, its six entries end at 232 and the seventh begins at 241.
constexpr auto kLineY = 236;
// The check that the pointer really left, after any leave.
constexpr auto kCloseCheckMs = crl::time(200);

const auto kBorderColor = QColor(221, 221, 221);
const auto kLineColor = QColor(230, 235, 233);
const auto kTextColor = QColor(31, 33, 36);

struct Entry {
	QString text;
	// What a press reports; it is independent of the entry's row.
	Index index = Index();
	QString icon;
};

// The order matters: the constructor takes the first six for both pages and treats the rest as the
// distance entries.
[[nodiscard]] std::vector<Entry> Entries() {
	return {
		{ tr::lng_toolbar_left(tr::now), MoveLeft, ":/ToolBar/left" },
		{
			tr::lng_toolbar_center(tr::now),
			MoveHorCenter,
			":/ToolBar/vMiddle",
		},
		{ tr::lng_toolbar_right(tr::now), MoveRight, ":/ToolBar/right" },
		{ tr::lng_toolbar_top(tr::now), MoveTop, ":/ToolBar/top" },
		{
			tr::lng_toolbar_middle(tr::now),
			MoveVerCenter,
			":/ToolBar/hMiddle",
		},
		{ tr::lng_toolbar_bottom(tr::now), MoveBottom, ":/ToolBar/bottom" },
		{
			tr::lng_toolbar_hDistance(tr::now),
			HorizontalEquidistant,
			":/ToolBar/leftRight",
		},
		{
			tr::lng_toolbar_vDistance(tr::now),
			VerticalEquidistant,
			":/ToolBar/topBottom",
		},
	};
}

[[nodiscard]] QFont WithFamily(QFont font) {
	font.setFamily("PingFang SC");
	return font;
}

} // namespace

AlignItem::AlignItem(
	AlignView *parent,
	int page,
	int index,
	const QString &text,
	const QString &iconPath)
: QWidget(parent)
, _page(page)
, _index(index)
, _icon(new QLabel(this))
, _text(new QLabel(text, this)) {
	_text->setFixedHeight(style::ConvertScale(20));
	auto palette = _text->palette();
	palette.setColor(QPalette::All, QPalette::WindowText, kTextColor);
	_text->setPalette(palette);
	_text->setFont(WithFamily(_text->font()));
	_text->setStyleSheet("QLabel{background: transparent; border: none;}");

	const auto side = style::ConvertScale(16);
	_icon->setFixedSize(side, side);
	// The style engine's ratio is the screen's the program started on.
	const auto ratio = style::DevicePixelRatio();
	// The thresholds are strict: 1.5 still gives 1, and 2.5 still gives 2. At a ratio of 2 an icon
	// side of 16 becomes a 32-pixel image, which shows at 16 again once its ratio is set.
	const auto factor = (ratio > 2.5) ? 3 : (ratio > 1.5) ? 2 : 1;
	const auto image = createImage(iconPath);
	if (!image.isNull()) {
		auto scaled = image.scaled(
			_icon->size() * factor,
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
		scaled.setDevicePixelRatio(style::DevicePixelRatio());
		_icon->setPixmap(QPixmap::fromImage(std::move(scaled)));
	}

	// A QWidget subclass paints its style sheet background only with this attribute, and the
	// :hover rule needs the next one.
	setAttribute(Qt::WA_StyledBackground);
	setAttribute(Qt::WA_Hover);
	setFixedSize(kPageWidth, kEntryHeight);
	// An explicitly hidden child stays hidden when its parent is shown. Entries that are given no
	// page, such as the distance ones for a count of 2, therefore never appear.
	hide();
	setStyleSheet("QWidget{background: #ffffff; border: none;}"
		"          "
		"QWidget:hover{background: #f7f7f7; border: none;}");
}

QString AlignItem::text() const {
	return _text->text();
}

void AlignItem::mousePressEvent(QMouseEvent */*e*/) {
	// The event stays accepted, so it does not travel up to the popup, whose own press handler
	// would close it.
	_pressed.fire({ _page, _index });
}

void AlignItem::enterEvent(QEvent */*e*/) {
	setCursor(Qt::PointingHandCursor);
}

void AlignItem::leaveEvent(QEvent */*e*/) {
	setCursor(Qt::ArrowCursor);
}

void AlignItem::paintEvent(QPaintEvent *e) {
	// The style sheet paints the entry.
	QWidget::paintEvent(e);
}

void AlignItem::resizeEvent(QResizeEvent */*e*/) {
	// Both are centred in the 32-pixel row at normal scale: (32 - 16) / 2 = 8 for the icon and (32
	// - 20) / 2 = 6 for the text.
	_icon->move(0, 8);
	_text->move(24, 6);
}

CustomPushButton::CustomPushButton(int kind, QWidget *parent)
: QPushButton(parent) {
	setCursor(Qt::ArrowCursor);
	setStyleSheet(StyleSheet(kind));
}

// The disabled look is that of the open tab, since the popup disables the tab whose page is
// showing. Kind 1 rounds the top left corner and any other kind the top right one; the theme
// colour is read when the sheet is built.
QString CustomPushButton::StyleSheet(int kind) {
	const auto blanks = QString(36, ' ');
	return QString("QPushButton:disabled{background: #ffffff; border: none; "
		"%1: 8px; color: %2;}"
		+ blanks
		+ "QPushButton:enabled{background: #f7f7f7; border: none; "
		"%1: 8px; color: #53565A;}"
		+ blanks
		+ "QPushButton:hover{background: #ffffff; border: none; "
		"%1: 8px; color: %2;}").arg(
			(kind == 1)
				? "border-top-left-radius"
				: "border-top-right-radius",
			st::themeColor->color.name());
}

void CustomPushButton::enterEvent(QEvent *e) {
	setCursor(Qt::PointingHandCursor);
	QPushButton::enterEvent(e);
}

void CustomPushButton::leaveEvent(QEvent *e) {
	setCursor(Qt::ArrowCursor);
	QPushButton::leaveEvent(e);
}

AlignView::AlignView(int count, QWidget *parent)
: QWidget(parent)
, _count(count)
, _labelTab(new CustomPushButton(1, this))
, _objectTab(new CustomPushButton(2, this))
, _labelPage(new QWidget(this))
, _objectPage(new QWidget(this)) {
	// Nothing to align. Deletion on close is switched on only further down, so this close() does
	// not delete the object, and no event filter is installed.
	if (count < 1) {
		hide();
		close();
		return;
	}
	_page = 1;
	const auto entries = Entries();
	for (auto i = 0; i != int(entries.size()); ++i) {
		const auto &entry = entries[i];
		if (i < kLabelPages) {
			_labelItems.push_back(new AlignItem(
				this,
				1,
				entry.index,
				entry.text,
				entry.icon));
		}
		_objectItems.push_back(new AlignItem(
			this,
			2,
			entry.index,
			entry.text,
			entry.icon));
	}

	const auto font = WithFamily(_labelPage->font());
	_labelTab->setFont(font);
	_objectTab->setFont(font);
	_labelPage->show();
	_objectPage->hide();
	_labelTab->hide();
	_objectTab->hide();
	_labelTab->setFixedSize(kTabWidth, kTabHeight);
	_objectTab->setFixedSize(kTabWidth, kTabHeight);
	_labelTab->setText(tr::lng_leftbar_label(tr::now));
	_objectTab->setText(tr::lng_toolbar_object(tr::now));

	connect(_objectTab, &QPushButton::clicked, this, [=] {
		showObjectPage();
	});
	connect(_labelTab, &QPushButton::clicked, this, [=] {
		showLabelPage();
	});

	// Leaves the area outside the rounded corners see-through.
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_DeleteOnClose);
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

	_labelPage->setFixedSize(kPageWidth, kPageHeight);
	for (auto i = 0; i != int(_labelItems.size()); ++i) {
		intitChlidWidget(_labelItems[i], _labelPage, kEntryHeight * i);
	}

	if (count == 2) {
		_objectPage->setFixedSize(kPageWidth, kPageHeight);
	} else if (count > 2) {
		_objectPage->setFixedSize(kPageWidth, kDistributePageHeight);
		for (auto i = kLabelPages; i != int(_objectItems.size()); ++i) {
			// Rows 6 and 7 land at 32 * 6 + 9 = 201 and 233, below the separating line.
			intitChlidWidget(
				_objectItems[i],
				_objectPage,
				kEntryHeight * i + kDistributeGap);
		}
	}
	// Runs for a count of 1 too, though the object page then stays hidden along with its tab.
	for (auto i = 0; i != kLabelPages; ++i) {
		intitChlidWidget(_objectItems[i], _objectPage, kEntryHeight * i);
	}

	if (count == 1) {
		setFixedSize(kWidth, kLabelOnlyHeight);
		_labelPage->move(kPadding, 8);
	} else {
		_labelTab->move(0, 1);
		_objectTab->move(kTabWidth, 1);
		_labelPage->move(kPadding, 40);
		_objectPage->move(kPadding, 40);
		_labelTab->show();
		_objectTab->show();
		// The label page is open first, so its tab starts out disabled.
		_labelTab->setDisabled(true);
		setFixedSize(kWidth, kTabbedHeight);
	}

	show();
	qApp->installEventFilter(this);
	_filterInstalled = true;
}

AlignView::~AlignView() {
	// The filter is missing when the constructor returned early.
	if (_filterInstalled) {
		qApp->removeEventFilter(this);
	}
}

void AlignView::intitChlidWidget(AlignItem *item, QWidget *page, int y) {
	// Changing the parent hides a widget, hence the show() below.
	item->setParent(page);
	item->move(0, y);
	item->show();
	item->pressed(
	) | rpl::with_next([=](std::tuple<int, int> value) {
		// The order is swapped here: the entry sends page and index, the popup sends index and
		// page.
		_chosen.fire({ Index(std::get<1>(value)), std::get<0>(value) });
	}, _lifetime);
}

void AlignView::showObjectPage() {
	_objectTab->setDisabled(true);
	_labelTab->setEnabled(true);
	_labelPage->hide();
	_objectPage->show();
	// The tabs are visible only from a count of 2 up, so any count but 2 here means that the
	// distance entries are present.
	setFixedSize(
		kWidth,
		(_count == 2) ? kTabbedHeight : kDistributeHeight);
	_page = 2;
	update();
}

void AlignView::showLabelPage() {
	_objectTab->setEnabled(true);
	_labelTab->setDisabled(true);
	_labelPage->show();
	_objectPage->hide();
	setFixedSize(kWidth, kTabbedHeight);
	_page = 1;
	update();
}

bool AlignView::eventFilter(QObject *watched, QEvent *e) {
	// Escape closes the popup wherever the keyboard's focus is.
	if (e->type() == QEvent::KeyPress
		&& isVisible()
		&& static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
		close();
		// The key press is consumed and does not reach the widget it was meant for.
		return true;
	}
	// A leave of the popup itself closes it at once. A leave of any other object only starts the
	// delayed check, which also covers a pointer that never entered the popup.
	if (e->type() == QEvent::Leave && isVisible()) {
		if (watched == this) {
			// With WA_DeleteOnClose the deletion is deferred to the event loop, so the object
			// still exists for the base call below.
			close();
		} else {
			// The timer belongs to the popup: it never fires once the
			// popup is gone.
			QTimer::singleShot(int(crl::wait(kCloseCheckMs)), this, [=] {
				closeIfPointerLeft();
			});
		}
	}
	return QWidget::eventFilter(watched, e);
}

void AlignView::closeIfPointerLeft() {
	// The check uses the full rectangle, rounded corners included, at the time it runs; a pointer
	// that has moved onto the popup by then keeps it open.
	const auto global = QRect(mapToGlobal(QPoint()), size());
	if (!global.contains(QCursor::pos())) {
		close();
	}
}

void AlignView::mousePressEvent(QMouseEvent */*e*/) {
	// A press that no entry or tab takes closes the popup: a popup only
	// hidden would keep its application-wide event filter alive.
	close();
}

void AlignView::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(QPen(kBorderColor, 1));
	p.setBrush(Qt::white);
	// A pen one pixel wide is centred on its path. The half-pixel offset puts the border of a
	// 192-wide popup exactly on its first and last columns.
	p.drawRoundedRect(
		QRectF(0.5, 0.5, width() - 1., height() - 1.),
		kRadius,
		kRadius);
	// The line belongs to the gap above the distance entries, which only this page has, and only
	// for a count above 2.
	if (_page == 2 && _count > 2) {
		p.setPen(QPen(kLineColor, 1));
		// On the pixel row, not between two.
		p.drawLine(QLineF(
			kPadding,
			kLineY + 0.5,
			kWidth - kPadding,
			kLineY + 0.5));
	}
}

void AlignView::resizeEvent(QResizeEvent */*e*/) {
}

} // namespace ToolBar
