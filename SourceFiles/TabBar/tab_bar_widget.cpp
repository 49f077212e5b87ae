/*
 * Paints and hit-tests the document tabs on top of a QTabBar that is told to make no buttons of
 * its own. Painting runs in two passes: Qt's pass asks the style for each tab's shape and caption,
 * then paintEvent sends a private option through the same drawControl for the separators and
 * buttons. Impl computes the button rectangles for both the drawing and the mouse handlers, so
 * their positions cannot drift apart. Hover states and the rename permission live in maps keyed by
 * tab index, which have to be renumbered when a tab is removed.
 */
#include "TabBar/tab_bar_widget.h"

#include "styles/style_TabBar.h"
#include "styles/style_basic.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace TabBar {
namespace {

// Scaled before it is compared; a tab of this width or less gets no caption.
constexpr auto kLabelMinWidth = 60;

[[nodiscard]] QImage IconImage(const style::image &icon) {
	return icon.ensureImage();
}

// The image is stretched to the rectangle without keeping its proportions. A null image or an
// empty rectangle draws nothing, so callers test for neither.
void DrawScaled(QPainter &p, const style::image &icon, const QRect &rect) {
	const auto image = IconImage(icon);
	if (!image.isNull() && !rect.isEmpty()) {
		p.drawImage(rect, image);
	}
}

// Maps a state map through a removal: the removed entry goes, those
// above it move down one.
void ShiftDown(std::map<int, TabButtonState> &states, int removed) {
	// A fresh map is filled because a key cannot be changed in place. Removing 1 from entries 0,
	// 1, 2, 3 leaves 0, 1, 2, where the old 2 is the new 1.
	auto result = std::map<int, TabButtonState>();
	for (const auto &[index, state] : states) {
		if (index < removed) {
			result.emplace(index, state);
		} else if (index > removed) {
			result.emplace(index - 1, state);
		}
	}
	states = std::move(result);
}

} // namespace

// One flag shared by every tab bar. While it is set no tab is drawn as selected, all separators
// show, and the rename button is neither drawn nor given the pointing cursor.
bool TabBarWidgetStyle::isHomePageView = false;

// Replaces the values the base constructor wrote; drawControl tells the second pass from Qt's own
// by them.
TabBarWidgetStyleOption::TabBarWidgetStyleOption() {
	type = Type;
	version = Version;
}

// The style data is kept by reference, so it has to outlive this object.
TabBarWidgetStyle::TabBarWidgetStyle(const style::TabBar &st)
: QProxyStyle()
, _st(st) {
}

// The caption runs up to the close button and keeps no room for the rename button, which drawTab
// lays over the text. QRect takes its corners as inclusive: a tab 40 high with a bottom inset of 4
// gives rows 0 to 35, 36 in all.
QRect TabBarWidgetStyle::textRect(const QRect &tab) const {
	const auto left = tab.left() + _st.tabInset + _st.textLeft;
	const auto right = tab.right()
		- _st.tabInset
		- _st.closeRight
		- _st.closeButton.width;
	return QRect(
		QPoint(left, 0),
		QPoint(right, tab.height() - _st.tabBottomInset - 1));
}

void TabBarWidgetStyle::drawControl(
		ControlElement element,
		const QStyleOption *option,
		QPainter *painter,
		const QWidget *widget) const {
	if (element == CE_TabBarTab) {
		// Qt's own tab options have another type and go on to the base style, which comes back
		// here for the shape and the caption. The type is tested first because the cast is valid
		// only for an option built as TabBarWidgetStyleOption.
		if (option && option->type == TabBarWidgetStyleOption::Type) {
			if (option->version >= TabBarWidgetStyleOption::Version) {
				drawTab(
					*static_cast<const TabBarWidgetStyleOption*>(option),
					painter);
			}
			// Falling through would let the base style paint the shape and caption a second time.
			return;
		}
	} else if (element == CE_TabBarTabLabel) {
		if (const auto tab = qstyleoption_cast<const QStyleOptionTab*>(
				option)) {
			drawLabel(*tab, painter);
			return;
		}
	} else if (element == CE_TabBarTabShape) {
		if (const auto tab = qstyleoption_cast<const QStyleOptionTab*>(
				option)) {
			drawShape(*tab, painter);
			return;
		}
	}
	QProxyStyle::drawControl(element, option, painter, widget);
}

QRect TabBarWidgetStyle::subElementRect(
		SubElement element,
		const QStyleOption *option,
		const QWidget *widget) const {
	const auto tab = qstyleoption_cast<const QStyleOptionTab*>(option);
	if (!tab) {
		return QRect();
	} else if (element == SE_TabBarTabText) {
		// The same rectangle drawLabel uses, so Qt's measuring and the drawing agree.
		return textRect(tab->rect);
	}
	return QProxyStyle::subElementRect(element, option, widget);
}

void TabBarWidgetStyle::drawLabel(
		const QStyleOptionTab &option,
		QPainter *painter) const {
	const auto &tab = option.rect;
	if (tab.width() <= style::ConvertScale(kLabelMinWidth)) {
		return;
	}
	const auto rect = textRect(tab);
	// A copy, so the shared style font keeps its own family.
	auto font = st::normalFont->font;
	font.setFamily("PingFang SC");
	painter->save();
	painter->setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	painter->setFont(font);
	painter->setPen(_st.textFg->pen);
	// The bar's elision is off, so the caption arrives whole and is shortened here, with the
	// metrics of the font it is drawn in.
	const auto text = QFontMetrics(font).elidedText(
		option.text,
		Qt::ElideRight,
		rect.width());
	painter->drawText(
		rect,
		Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
		text);
	painter->restore();
}

void TabBarWidgetStyle::drawShape(
		const QStyleOptionTab &option,
		QPainter *painter) const {
	const auto &tab = option.rect;
	const auto r = double(_st.tabRadius);
	const auto inset = _st.tabInset;
	painter->save();
	painter->setRenderHints(QPainter::Antialiasing
		| QPainter::TextAntialiasing
		| QPainter::SmoothPixmapTransform);
	painter->setPen(Qt::NoPen);
	// Selection is tested before hover, so the current tab never gets both fills. On the home page
	// it is treated like the other tabs.
	if ((option.state & State_Selected) && !isHomePageView) {
		// The folder tab: rounded at the top, flaring out at the bottom.
		const auto L = double(tab.left() + inset);
		const auto X = double(tab.right() + 1 - inset);
		const auto Y = double(tab.top());
		const auto Z = double(tab.bottom() + 1);
		// For a tab 200 by 40 at the origin, with an inset of 10 and a radius of 8, L is 10, X is
		// 190 and Z is 40. The path goes from (10, 8) over the top corners to (190, 32), curves
		// outward to (198, 40), runs back to (2, 40) and curves in to (10, 32); filling closes the
		// left side. The flares stay inside the tab only while the radius is no larger than the
		// inset.
		auto path = QPainterPath(QPointF(L, Y + r));
		path.arcTo(QRectF(L, Y, 2 * r, 2 * r), 180., -90.);
		path.lineTo(X - r, Y);
		path.arcTo(QRectF(X - 2 * r, Y, 2 * r, 2 * r), 90., -90.);
		path.lineTo(X, Z - r);
		// The positive sweep bends this arc away from the tab, where the negative one above rounds
		// the corner off.
		path.arcTo(QRectF(X, Z - 2 * r, 2 * r, 2 * r), 180., 90.);
		path.lineTo(L - r, Z);
		path.arcTo(QRectF(L - 2 * r, Z - 2 * r, 2 * r, 2 * r), 270., 90.);
		painter->fillPath(path, Qt::white);
	} else if (option.state & State_MouseOver) {
		auto color = QColor(Qt::white);
		color.setAlphaF(0.6);
		painter->setBrush(color);
		painter->drawRoundedRect(
			QRectF(
				tab.left() + inset,
				tab.top(),
				tab.width() - 2 * inset,
				tab.height() - _st.tabBottomInset),
			r,
			r);
	}
	painter->restore();
}

void TabBarWidgetStyle::drawTab(
		const TabBarWidgetStyleOption &option,
		QPainter *painter) const {
	const auto &tab = option.rect;
	const auto hovered = (option.state & State_MouseOver) != 0;
	const auto selected = (option.state & State_Selected) != 0;

	painter->save();
	painter->setPen(QPen(QColor(204, 204, 204), 1.));
	// A highlighted tab has no separator on either side: it drops the one on its right itself, and
	// the tab before it drops the other through selectedPosition or nextHovered.
	const auto separator = isHomePageView
		|| !(option.selectedPosition == QStyleOptionTab::NextIsSelected
			|| option.nextHovered
			|| hovered
			|| selected);
	if (separator) {
		const auto length = _st.separatorHeight;
		const auto y0 = (tab.height() - _st.tabBottomInset - length) * 0.5;
		// QRect::right() is the last column inside, so a tab 200 wide at 0 gets its line at 200,
		// on the edge of the next tab. All shapes are painted by then, so the neighbour's fill
		// cannot cover it.
		const auto x = tab.right() + 1.;
		painter->drawLine(QPointF(x, y0), QPointF(x, y0 + length));
	}
	painter->restore();

	painter->save();
	painter->setRenderHints(QPainter::Antialiasing
		| QPainter::SmoothPixmapTransform);
	DrawScaled(
		*painter,
		option.closeState
			? _st.closeButton.iconOver
			: _st.closeButton.icon,
		option.closeRect);
	// A tab that does not offer renaming arrives here with an empty rectangle from
	// Impl::renameRect.
	if (selected
		&& hovered
		&& !isHomePageView
		&& !option.renameRect.isEmpty()) {
		const auto &rename = option.renameRect;
		// Hides the caption from the rename button up to the close button. A rename button at 147,
		// 16 wide, with a spacing of 4, gives a patch that ends at 167, where the close button
		// begins.
		painter->fillRect(
			rename.adjusted(0, 0, _st.buttonSpacing, 0),
			_st.renameButton.bg->brush);
		const auto fade = IconImage(_st.fade);
		if (!fade.isNull()) {
			// The image's logical size, fitted into the tab with its proportions kept. Its right
			// edge then meets the patch above.
			const auto size = (QSizeF(fade.size()) / fade.devicePixelRatio())
				.scaled(QSizeF(tab.size()), Qt::KeepAspectRatio);
			painter->drawImage(
				QRectF(
					QPointF(rename.left() - size.width(), tab.top()),
					size),
				fade);
		}
		DrawScaled(
			*painter,
			option.renameState
				? _st.renameButton.iconOver
				: _st.renameButton.icon,
			rename);
	}
	painter->restore();
}

class TabBarWidget::Impl final {
public:
	explicit Impl(QTabBar *bar);
	~Impl();

	[[nodiscard]] QRect closeRect(int index) const;
	[[nodiscard]] QRect renameRect(int index) const;
	[[nodiscard]] bool renameShown(int index) const;

	// The tab that was current before the latest left press, or -1 before the first one.
	int pressIndex = -1;
	QTabBar *bar = nullptr;
	// Parented to the bar: Qt still reads a widget's style while the
	// widget goes.
	TabBarWidgetStyle *style = nullptr;
	std::map<int, TabButtonState> closeStates;
	std::map<int, TabButtonState> renameStates;
	// A tab without an entry counts as shown.
	std::map<int, bool> renameShownStates;
	rpl::event_stream<int> closeRequests;
	rpl::event_stream<int> renameRequests;

};

TabBarWidget::Impl::Impl(QTabBar *bar)
: bar(bar)
, style(new TabBarWidgetStyle(st::defaultTabBar)) {
	style->setParent(bar);
}

TabBarWidget::Impl::~Impl() {
	closeRequests.fire_done();
	renameRequests.fire_done();
}

QRect TabBarWidget::Impl::closeRect(int index) const {
	const auto &st = st::defaultTabBar;
	const auto tab = bar->tabRect(index);
	// An index out of range has an invalid tab rectangle. The empty result contains no point, so
	// the hit tests need no range check.
	if (!tab.isValid()) {
		return QRect();
	}
	const auto &close = st.closeButton;
	// With the tab's right() at 199, an inset of 10, a closeRight of 6 and a button of 16 by 16, x
	// is 167. For a height of 40 and a bottom inset of 4, the button sits 10 below the top.
	return QRect(
		tab.right() - (st.tabInset + st.closeRight) - close.width,
		tab.top() + (tab.height() - st.tabBottomInset - close.height) / 2,
		close.width,
		close.height);
}

QRect TabBarWidget::Impl::renameRect(int index) const {
	const auto &st = st::defaultTabBar;
	const auto tab = bar->tabRect(index);
	if (!tab.isValid() || !renameShown(index)) {
		return QRect();
	}
	const auto &rename = st.renameButton;
	// Everything right of the rename button. Continuing the numbers of closeRect with a spacing of
	// 4, this is 36, and a button 16 wide starts at 199 - 36 - 16 = 147.
	const auto skip = st.tabInset
		+ st.closeRight
		+ st.closeButton.width
		+ st.buttonSpacing;
	return QRect(
		tab.right() - skip - rename.width,
		tab.top() + (tab.height() - st.tabBottomInset - rename.height) / 2,
		rename.width,
		rename.height);
}

bool TabBarWidget::Impl::renameShown(int index) const {
	const auto i = renameShownStates.find(index);
	return (i == renameShownStates.end()) || i->second;
}

TabBarWidget::TabBarWidget(QWidget *parent)
: RpWidgetBase(parent)
, _impl(std::make_unique<Impl>(this)) {
	setStyle(_impl->style);
	setDrawBase(false);
	setTabsClosable(false);
	setMovable(false);
	// Tabs shrink to their minimum before anything scrolls.
	setExpanding(false);
	setUsesScrollButtons(false);
	setElideMode(Qt::ElideNone);
	// Without tracking, moves arrive only while a mouse button is held, and the in-tab buttons
	// would not light up on hover.
	setMouseTracking(true);
	// Qt keeps the hovered tab only for widgets that ask for hover events.
	setAttribute(Qt::WA_Hover);
}

TabBarWidget::~TabBarWidget() {
	_tabPresses.fire_done();
	// Destroying Impl ends the two request streams. The style stays with the bar as its child.
	_impl = nullptr;
}

rpl::producer<int> TabBarWidget::tabPresses() const {
	return _tabPresses.events();
}

rpl::producer<int> TabBarWidget::closeRequests() const {
	return _impl->closeRequests.events();
}

rpl::producer<int> TabBarWidget::renameRequests() const {
	return _impl->renameRequests.events();
}

void TabBarWidget::setRenameButtonShown(int index, bool shown) {
	// An entry for a tab that does not exist yet would outlive the insertion, since tabInserted
	// does not overwrite what it finds.
	if (index >= 0 && index < count()) {
		_impl->renameShownStates[index] = shown;
		update();
	}
}

bool TabBarWidget::renameButtonShown(int index) const {
	return (index >= 0 && index < count()) && _impl->renameShown(index);
}

void TabBarWidget::setTabButtonState(int index, TabButtonState state) {
	if (index >= 0 && index < count()) {
		_impl->closeStates[index] = state;
		_impl->renameStates[index] = state;
		update();
	}
}

TabButtonState TabBarWidget::closeButtonState(int index) const {
	const auto i = _impl->closeStates.find(index);
	return (i == _impl->closeStates.end()) ? 0 : i->second;
}

TabButtonState TabBarWidget::renameButtonState(int index) const {
	const auto i = _impl->renameStates.find(index);
	return (i == _impl->renameStates.end()) ? 0 : i->second;
}

QRect TabBarWidget::closeButtonRect(int index) const {
	return _impl->closeRect(index);
}

QRect TabBarWidget::renameButtonRect(int index) const {
	return _impl->renameRect(index);
}

TabBarWidgetStyle &TabBarWidget::tabStyle() const {
	return *_impl->style;
}

QSize TabBarWidget::minimumSizeHint() const {
	// With no tabs the width is 0, but the height of one tab is kept.
	auto width = 0;
	auto height = st::defaultTabBar.tabSize.height();
	for (auto i = 0; i != count(); ++i) {
		const auto size = minimumTabSizeHint(i);
		width += size.width();
		height = std::max(height, size.height());
	}
	return QSize(width, height);
}

void TabBarWidget::mousePressEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton) {
		// Read before the base class handles the press, because that can switch the current tab.
		_impl->pressIndex = currentIndex();
		_tabPresses.fire(0);
	}
	QTabBar::mousePressEvent(e);
}

void TabBarWidget::mouseReleaseEvent(QMouseEvent *e) {
	QTabBar::mouseReleaseEvent(e);
	if (e->button() != Qt::LeftButton) {
		return;
	}
	const auto p = e->pos();
	const auto t = tabAt(p);
	if (t < 0) {
		return;
	} else if (_impl->closeRect(t).contains(p)) {
		_impl->closeRequests.fire_copy(t);
	} else if (_impl->renameRect(t).contains(p) && t == _impl->pressIndex) {
		// Only a tab that was current before the press gets here, so the click that selects a tab
		// does not also ask to rename it.
		_impl->renameRequests.fire_copy(t);
	}
}

void TabBarWidget::mouseMoveEvent(QMouseEvent *e) {
	QTabBar::mouseMoveEvent(e);
	const auto p = e->pos();
	for (auto i = 0; i != count(); ++i) {
		// All tabs are rewritten, as one move can leave a button and enter another. A rename state
		// set on an unselected tab has no effect in drawTab.
		_impl->closeStates[i] = _impl->closeRect(i).contains(p) ? 1 : 0;
		_impl->renameStates[i] = _impl->renameRect(i).contains(p) ? 1 : 0;
	}
	const auto t = tabAt(p);
	const auto pointing = (t >= 0)
		&& (_impl->closeRect(t).contains(p)
			|| (_impl->renameRect(t).contains(p)
				&& t == currentIndex()
				&& !TabBarWidgetStyle::isHomePageView));
	setCursor(pointing ? Qt::PointingHandCursor : Qt::ArrowCursor);
	update();
}

void TabBarWidget::paintEvent(QPaintEvent *e) {
	QTabBar::paintEvent(e);

	// Taken from the cursor itself, and -1 when it is over no tab. The loop below replaces Qt's
	// hover flag with this answer.
	const auto hovered = tabAt(mapFromGlobal(QCursor::pos()));
	auto p = QPainter(this);
	for (auto i = 0; i != count(); ++i) {
		auto option = TabBarWidgetStyleOption();
		initStyleOption(&option, i);
		option.type = TabBarWidgetStyleOption::Type;
		option.version = TabBarWidgetStyleOption::Version;
		option.state &= ~QStyle::State_MouseOver;
		if (i == hovered) {
			option.state |= QStyle::State_MouseOver;
		}
		// With tab 2 hovered this is true for tab 1 only; with -1 it is true for none.
		option.nextHovered = (hovered == i + 1);
		option.closeRect = _impl->closeRect(i);
		option.renameRect = _impl->renameRect(i);
		option.closeState = _impl->closeStates[i];
		option.renameState = _impl->renameStates[i];
		style()->drawControl(QStyle::CE_TabBarTab, &option, &p, this);
	}
}

void TabBarWidget::resizeEvent(QResizeEvent *e) {
	QTabBar::resizeEvent(e);
}

QSize TabBarWidget::tabSizeHint(int /*index*/) const {
	return st::defaultTabBar.tabSize;
}

QSize TabBarWidget::minimumTabSizeHint(int /*index*/) const {
	return st::defaultTabBar.tabMinSize;
}

void TabBarWidget::tabInserted(int index) {
	_impl->closeStates.emplace(index, 0);
	_impl->renameStates.emplace(index, 0);
	_impl->renameShownStates.emplace(index, true);
	QTabBar::tabInserted(index);
}

void TabBarWidget::tabRemoved(int index) {
	ShiftDown(_impl->closeStates, index);
	ShiftDown(_impl->renameStates, index);
	// The same renumbering as ShiftDown, which takes only maps of button states.
	auto shown = std::map<int, bool>();
	for (const auto &[i, value] : _impl->renameShownStates) {
		if (i != index) {
			shown.emplace((i < index) ? i : (i - 1), value);
		}
	}
	_impl->renameShownStates = std::move(shown);
	QTabBar::tabRemoved(index);
}

void TabBarWidget::leaveEventHook(QEvent *e) {
	// No move event follows once the pointer is outside, so a lit button would stay lit without
	// this reset.
	for (auto &[index, state] : _impl->closeStates) {
		state = 0;
	}
	for (auto &[index, state] : _impl->renameStates) {
		state = 0;
	}
	setCursor(Qt::ArrowCursor);
	update();
	RpWidgetBase::leaveEventHook(e);
}

bool TabBarWidget::eventHook(QEvent *e) {
	return QTabBar::event(e);
}

} // namespace TabBar
