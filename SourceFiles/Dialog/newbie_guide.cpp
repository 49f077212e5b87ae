/*
 * Runs the guides: one reusable layer over the editor window holds one step panel at a time, dims
 * the window around a hole and points the panel at its target. showEditorStep picks a target and a
 * panel, and showLayer puts them on the layer, which measures, places and shows them, and places
 * them again when its parent is resized. A click outside the panel and the hole brings up the exit
 * tip; its confirm button and a panel's close button both end in leaveTutorial, which records the
 * skip, stores the guide as done and closes the layer. StepGuide and the free functions after it
 * supply the texts, buttons and drawing that steps share.
 */
#include "Dialog/newbie_guide.h"

#include "Database/global.h"
#include "Dialog/continue_label_guide.h"
#include "Dialog/edit_label_guide.h"
#include "Dialog/editor_window.h"
#include "Dialog/move_item_guide.h"
#include "Dialog/new_label_guide.h"
#include "Dialog/print_label_guide.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "LeftBar/left_bar.h"
#include "Net/event_tracking.h"
#include "RightBar/right_bar.h"
#include "Storage/storage.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/editor_chrome.h"
#include "Workspace/editor_host.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/popup_host.h"
#include "styles/style_Dialog.h"
#include "styles/palette.h"

#include <QtGui/QFontInfo>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>

#include <algorithm>
#include <array>
#include <cmath>

namespace Dialog::NewbieGuide {
namespace {

// Opacity of the outline's faint stroke: 77 of 255, about 30 percent.
constexpr auto kDimAlpha = 77;
constexpr auto kDividerAlpha = 38;
// This and the next constant are sizes at 100 percent scale; they go through ConvertScale where
// they are used.
constexpr auto kTipDrop = 20;
constexpr auto kTipWidthCut = 32;

// HexArgb puts the alpha first, the form Qt style sheets read: black with alpha 38 gives
// "#26000000".
[[nodiscard]] QString ArgbName(QColor colour, int alpha) {
	colour.setAlpha(alpha);
	return colour.name(QColor::HexArgb);
}

// Gives null for a widget that is not a layer, such as the window a panel is created in before it
// is moved onto the layer.
[[nodiscard]] NewbieGuideLayer *LayerOf(QWidget *widget) {
	return widget ? dynamic_cast<NewbieGuideLayer*>(widget) : nullptr;
}

// The rounded hole and its outline, as the layer and the move step's
// frame draw them.
void PaintOutline(
		QPainter &p,
		const QPainterPath &path,
		QRectF bounds,
		QColor colour,
		int radius) {
	// Two strokes make the outline: a faint one centred on the path, then one in full colour
	// clipped to the inside, so that only the faint stroke shows beyond the edge.
	const auto width = NewbieGuideLayer::OutlineWidth(style::Scale());
	auto faint = colour;
	faint.setAlpha(kDimAlpha);
	p.setPen(QPen(faint, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
	p.setBrush(Qt::NoBrush);
	p.drawPath(path);
	// The clip must not outlive this stroke, or later drawing by the caller would be cut to the
	// path. The faint pen and the empty brush do remain set.
	p.save();
	p.setClipPath(path);
	p.setPen(QPen(colour, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
	p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
	p.restore();
}

// The room a step has in a window of `size`: above, below or beside the
// hole it points at (the window may pull it along that side, not over
// the hole), or the whole window for a step over its target.
[[nodiscard]] QSize RoomBeside(
		const NewbieGuideLayerOption &option,
		QRectF hole,
		QSize size,
		int gap) {
	if (!option.clip) {
		return size;
	}
	// QRect::bottom() and right() name the last pixel inside, hence the extra 1 below. For a hole
	// from 100 to 150 in a window 800 high with a gap of 10, bottom() is 149 and the room below is
	// 640. A hole near the edge can give a negative room, which fitInto has to cope with.
	const auto area = hole.toAlignedRect();
	switch (unsigned(option.placement)) {
	case 0: return { size.width(), area.top() - gap };
	case 1: return { size.width(), size.height() - area.bottom() - 1 - gap };
	case 2:
	case 3: return { area.left() - gap, size.height() };
	}
	return { size.width() - area.right() - 1 - gap, size.height() };
}

// Null when there is no window or chrome, or when the left bar is of another type; the caller then
// has no target to point at.
[[nodiscard]] LeftBar::LeftBar *GeneralPalette(EditorWindow *main) {
	const auto chrome = main ? main->generalChrome() : nullptr;
	return chrome
		? dynamic_cast<LeftBar::LeftBar*>(chrome->panels().leftBar)
		: nullptr;
}

} // namespace

// The QPointer turns null when the layer is destroyed along with its parent, and showLayer then
// creates a new one.
QPointer<NewbieGuideLayer> _newbieGuideLayer;

void PaintFrameOutline(
		QPainter &p,
		QRectF frame,
		QColor colour,
		int radius) {
	auto path = QPainterPath();
	path.addRoundedRect(frame, radius, radius);
	PaintOutline(p, path, path.boundingRect(), colour, radius);
}

NewbieGuideLayerContent::NewbieGuideLayerContent(QWidget *parent)
: QWidget(parent)
, _closeButton(
	this,
	st::defaultNewbieGuideLayer.closeButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All) {
	// An explicit hide keeps the button from appearing with the panel before showEvent has given
	// it a picture and a place.
	_closeButton->hide();
	// Passes this panel itself, since leaveTutorial tells by its type which guide is being left.
	_closeButton->setClickHandler([=] {
		leaveTutorial(this);
	});
}

NewbieGuideLayerContent::~NewbieGuideLayerContent() = default;

const style::image *NewbieGuideLayerContent::closeButtonImage() const {
	return nullptr;
}

// A null point asks showEvent for the default place, the top right corner. An override therefore
// can't ask for exactly (0, 0).
QPoint NewbieGuideLayerContent::closeButtonPos() const {
	return QPoint();
}

QColor NewbieGuideLayerContent::clipBorderColor() const {
	return st::themeColor->color;
}

// The width the layer places the panel by. A step overrides it when only part of the panel should
// line up with the target.
int NewbieGuideLayerContent::guideWidgetWidth() const {
	return width();
}

int NewbieGuideLayerContent::guideWidgetHeight() const {
	return height();
}

// Does nothing here: a step that keeps one size ignores the room.
void NewbieGuideLayerContent::fitInto(QSize /*room*/) {
}

Ui::IconButton *NewbieGuideLayerContent::closeButton() const {
	return _closeButton.data();
}

// The tip belongs to the layer, not the panel, so it is reached through the parent. Before the
// panel is on a layer this does nothing.
void NewbieGuideLayerContent::closeExitTip() {
	if (const auto layer = LayerOf(parentWidget())) {
		if (const auto tip = layer->tip()) {
			tip->hide();
		}
	}
}

// Accepting the press stops Qt from passing it on to the layer behind the panel.
void NewbieGuideLayerContent::mousePressEvent(QMouseEvent *e) {
	closeExitTip();
	e->accept();
}

void NewbieGuideLayerContent::showEvent(QShowEvent *e) {
	if (const auto image = closeButtonImage()) {
		const auto picture = image->ensureImage();
		// A picture that fails to load leaves the button's current one in place.
		if (!picture.isNull()) {
			_closeButton->setPixmap(QPixmap::fromImage(picture));
		}
		_closeButton->update();
	}
	const auto margin = st::defaultNewbieGuideLayer.closeButtonMargin;
	const auto position = closeButtonPos();
	_closeButton->move(position.isNull()
		? QPoint(width() - margin - _closeButton->width(), margin)
		: position);
	_closeButton->show();
	// Raised so that the step's own widgets don't cover it.
	_closeButton->raise();
	QWidget::showEvent(e);
}

NewbieGuideLayerTip::NewbieGuideLayerTip(QWidget *parent)
: QWidget(parent)
, _question(
	this,
	tr::lng_user_guidance_msg11(tr::now),
	st::defaultNewbieGuideTip.textLabel)
, _confirm(
	tr::lng_sure(tr::now),
	this,
	st::defaultNewbieGuideTip.confirmButton)
, _close(
	this,
	st::defaultNewbieGuideTip.closeButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _divider(this) {
	const auto &st = st::defaultNewbieGuideTip;
	setAttribute(Qt::WA_TranslucentBackground);
	// The question's width decides the tip's width, so a longer translation widens it. The cut is
	// at least 1 pixel at small scales.
	resize(
		_question->width()
			+ st.extraWidth
			- std::max(1, style::ConvertScale(kTipWidthCut)),
		st.height);
	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(0, 0, 0, 0);
	layout->setSpacing(0);
	layout->addSpacing(st.leftSpacing);
	layout->addWidget(_question.data());
	layout->addSpacing(st.itemSpacing);
	layout->addWidget(_confirm.data());
	layout->addSpacing(st.dividerSpacing);
	layout->addWidget(_divider.data());
	layout->addSpacing(st.itemSpacing);
	_close->setFixedSize(st.closeButton.width, st.closeButton.height);
	layout->addWidget(_close.data());
	layout->addStretch(1);
	_divider->setFixedSize(st.dividerSize);
	_divider->setStyleSheet(QString("QLabel{background:%1;}").arg(
		ArgbName(st.dividerColor->color, kDividerAlpha)));
	_confirm->setCursor(Qt::PointingHandCursor);
	_close->setCursor(Qt::PointingHandCursor);
	// Only puts the tip away; the guide goes on with the same step.
	_close->setClickHandler([=] {
		hide();
	});
	// The step is looked up at the click, so the tip leaves whichever step the layer holds then.
	// With no layer as parent there is no step to record, and the layer is just closed.
	_confirm->setClickHandler([=] {
		const auto layer = LayerOf(parentWidget());
		if (!layer) {
			closeLayer();
			return;
		}
		leaveTutorial(layer->content());
	});
	// Qt shows children together with their parent unless they were hidden explicitly; without
	// this the tip would open with the layer.
	hide();
}

Ui::PushButton *NewbieGuideLayerTip::confirmButton() const {
	return _confirm.data();
}

Ui::IconButton *NewbieGuideLayerTip::closeButton() const {
	return _close.data();
}

Ui::Label *NewbieGuideLayerTip::question() const {
	return _question.data();
}

void NewbieGuideLayerTip::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::defaultNewbieGuideTip;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setPen(Qt::NoPen);
	p.setBrush(st.bg->color);
	p.drawRoundedRect(rect(), st.radius, st.radius);
}

NewbieGuideLayer::NewbieGuideLayer(QWidget *parent)
: QWidget(parent)
, _tip(this)
, _borderColour(st::themeColor->color) {
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_MouseTracking);
	// The filter lets the layer see the window's resizes, which would not reach a child widget
	// otherwise.
	if (parent) {
		parent->installEventFilter(this);
	}
}

// The small subtraction turns exact halves downwards: scale 100 gives 1.49 and so 1, 200 gives
// 2.99 and so 3, and 300 gives 4.49 and so 4.
int NewbieGuideLayer::OutlineWidth(int scale) {
	return int(std::lround(scale * 1.5 / 100. - 0.01));
}

// Measures the hole, fits the panel into the room beside it, then places the panel. The order
// matters: the room depends on the hole, and the position on the size that fitInto leaves. It runs
// again on each resize, so it must stay repeatable.
void NewbieGuideLayer::refreshGuideWidget(
		NewbieGuideLayerOption option,
		QWidget *target,
		NewbieGuideLayerContent *content) {
	if (!target || !content) {
		return;
	}
	// Shown first: a step lays itself out when it shows, and its size
	// places it.
	if (content->parentWidget() != this) {
		// Changing the parent hides a widget, so this has to come before the show.
		content->setParent(this);
	}
	content->show();
	const auto &st = st::defaultNewbieGuideLayer;
	const auto base = parentWidget();
	const auto m = option.expand ? st.cutoutMargin : 0;
	const auto gap = st.contentSpacing;
	if (option.clip) {
		// Everything is worked out in the parent's coordinates; mapTo needs the target to be a
		// descendant of that parent.
		const auto p = base ? target->mapTo(base, QPoint()) : target->pos();
		_hole = QRectF(
			p.x() - m,
			p.y() - m,
			target->width() + 2 * m,
			target->height() + 2 * m);
	} else {
		// An empty hole makes paintEvent dim the whole layer and leave out the outline.
		_hole = QRectF();
	}
	if (base) {
		content->fitInto(RoomBeside(option, _hole, base->size(), gap));
	}
	const auto gw = double(content->guideWidgetWidth());
	auto position = QPointF();
	if (option.clip) {
		const auto x = _hole.x();
		const auto y = _hole.y();
		const auto w = _hole.width();
		const auto h = _hole.height();
		const auto ch = double(content->height());
		// 0 is above and 1 below, both centred on the hole; 2 is left and centred on its height; 3
		// is left with the tops level, and anything else is right with the tops level. For a hole
		// at x 100, 60 wide, a 200 wide panel above it starts at 100 + (60 - 200) / 2 = 30.
		switch (unsigned(option.placement)) {
		case 0: position = { x + (w - gw) / 2., y - gap - ch }; break;
		case 1: position = { x + (w - gw) / 2., y + h + gap }; break;
		case 2: position = { x - gap - gw, y + (h - ch) / 2. }; break;
		case 3: position = { x - gap - gw, y }; break;
		default: position = { x + w + gap, y }; break;
		}
	} else {
		const auto local = QPoint(
			(target->width() - content->guideWidgetWidth()) / 2,
			(target->height() - content->guideWidgetHeight()) / 2);
		position = base ? target->mapTo(base, local) : local;
	}
	// A target near the window's edge, or a window too narrow for a panel
	// beside its target, would put the panel, and its buttons, out of
	// reach: it is pulled back inside.
	if (base) {
		// The larger of the two widths counts, so a card that sticks out past the placed part
		// stays inside too. The inner max keeps the clamp's upper bound from going below its lower
		// one, which std::clamp doesn't allow; a panel larger than the window starts at 0.
		const auto width = std::max(gw, double(content->width()));
		const auto height = std::max(
			double(content->guideWidgetHeight()),
			double(content->height()));
		position = {
			std::clamp(position.x(), 0., std::max(0., base->width() - width)),
			std::clamp(position.y(), 0., std::max(0., base->height() - height)),
		};
	}
	_content = content;
	_contentPos = position;

	const auto point = QPoint(int(position.x()), int(position.y()));
	// With a mask the layer covers the window and the panel moves within it. Without one the layer
	// is only as large as the panel, so the layer itself moves and the panel stays at its origin.
	if (_mask) {
		content->move(point);
	} else {
		_contentPos = QPointF();
		content->move(0, 0);
		move(point);
	}
}

void NewbieGuideLayer::fitToParent() {
	if (_mask) {
		if (const auto base = parentWidget()) {
			setGeometry(base->rect());
		}
	} else if (_content) {
		resize(_content->size());
	}
}

void NewbieGuideLayer::showEvent(QShowEvent *e) {
	fitToParent();
	if (_content) {
		// Taken once per show, so a change of the step's colour while it is visible is not picked
		// up.
		_borderColour = _content->clipBorderColor();
	}
	QWidget::showEvent(e);
}

// Only watches: the event is passed on, and the parent still handles its own resize.
bool NewbieGuideLayer::eventFilter(QObject *object, QEvent *e) {
	if (object == parentWidget() && e->type() == QEvent::Resize) {
		followResize();
	}
	return QWidget::eventFilter(object, e);
}

void NewbieGuideLayer::followResize() {
	// A hidden step needs no work here, because showLayer places it anew when it is shown.
	if (!_content || !_content->isVisible()) {
		return;
	}
	const auto target = _content->target();
	if (!target) {
		// The widget the step pointed at went: the step goes with it.
		closeLayer();
		return;
	}
	// The masked layer takes the window's new size first, then the hole and the panel are worked
	// out from the target's current place.
	fitToParent();
	refreshGuideWidget(_option, target, _content);
	update();
}

void NewbieGuideLayer::paintEvent(QPaintEvent */*e*/) {
	if (!_mask) {
		return;
	}
	const auto radius = st::defaultNewbieGuideLayer.cutoutRadius;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	auto whole = QPainterPath();
	whole.addRect(rect());
	auto hole = QPainterPath();
	hole.addRoundedRect(_hole, radius, radius);
	// The hole is cut out of the dimmed area, so the target shows through at full brightness.
	p.fillPath(whole.subtracted(hole), _dimColour);
	if (!_hole.isEmpty()) {
		PaintOutline(p, hole, hole.boundingRect(), _borderColour, radius);
	}
}

// Accepts every press that reaches the layer, so none is passed on to the window, not even one
// inside the hole. A press outside the panel, the hole and an open tip shows the tip near that
// point.
void NewbieGuideLayer::mousePressEvent(QMouseEvent *e) {
	e->accept();
	const auto point = e->pos();
	if (_tip->isVisible()) {
		if (_tip->geometry().contains(point)) {
			return;
		}
		// The tip is hidden first and may come back below at the new point.
		_tip->hide();
	}
	if (_content
		&& QRectF(_contentPos, QSizeF(_content->size())).contains(point)) {
		return;
	} else if (_hole.contains(point)) {
		return;
	}
	auto x = point.x();
	auto y = point.y() + std::max(1, style::ConvertScale(kTipDrop));
	// Keeps the tip inside the right edge: with a layer 1000 wide and a tip 300 wide, a press at
	// 900 puts the tip at 700. The next line does the same for the bottom edge.
	x = std::min(width(), x + _tip->width()) - _tip->width();
	y = std::min(height(), y + _tip->height()) - _tip->height();
	_tip->move(x, y);
	_tip->show();
	_tip->raise();
}

// Replaces the step on show with another, creating the layer on first use. Without a target, a
// panel or an editor window nothing changes.
void showLayer(
		object_ptr<NewbieGuideLayerContent> content,
		NewbieGuideLayerOption option,
		int index) {
	if (!option.target || !content) {
		return;
	}
	auto layer = _newbieGuideLayer.data();
	if (!layer) {
		const auto main = GuideEditorWindow();
		if (!main) {
			return;
		}
		layer = new NewbieGuideLayer(main->hostWidget());
		_newbieGuideLayer = layer;
	} else if (layer->isVisible()) {
		const auto current = layer->content();
		if (current && current->isVisible()) {
			current->close();
		}
		// Hiding makes the show below a real one, so the layer's show event runs again, refits it
		// and reads the new step's outline colour.
		layer->hide();
	}
	// From here the panel is a plain pointer, owned through its Qt parent once refreshGuideWidget
	// has put it on the layer.
	const auto panel = content.release();
	layer->setMask(option.mask);
	// Target and index have to be set before anything is shown, since the show events read the
	// index for texts, colour and video.
	panel->_target = option.target;
	panel->_index = index;
	layer->setOption(option);
	// While the layer is hidden, the panel's show event waits for the layer's own show. This pass
	// therefore places the panel by its size before that event.
	layer->refreshGuideWidget(option, option.target, panel);
	layer->show();
	// Shown, a step's wrapped texts may take more lines than measured
	// hidden: it is placed again by its final size.
	layer->refreshGuideWidget(option, option.target, panel);
	layer->raise();
}

// The layer is hidden, not destroyed, so that showLayer can use it again.
void closeLayer() {
	const auto layer = _newbieGuideLayer.data();
	if (!layer || !layer->isVisible()) {
		return;
	}
	const auto content = layer->content();
	if (content && content->isVisible()) {
		content->close();
	}
	layer->hide();
}

bool layerVisible() {
	const auto layer = _newbieGuideLayer.data();
	return layer && layer->isVisible();
}

// Ends the guide that the given step belongs to: the type selects the guide's flag and, where
// there is one, the event. Null counts as the editor guide's first step.
void leaveTutorial(NewbieGuideLayerContent *step) {
	using namespace Network::EventTrackingKey;
	// The order follows the indices in showEditorStep, 0 to 3. Index 4 has no key here, so leaving
	// at that step records nothing but still stores the guide as done.
	static const auto kEditorKeys = std::array{
		&EVENT_EDITGUIDE_ADD_ELEMENT,
		&EVENT_EDITGUIDE_MOVE_ELEMENT,
		&EVENT_EDITGUIDE_SETSTYLE_ELEMENT,
		&EVENT_EDITGUIDE_SETALIGN_ELEMENT,
	};
	const auto skip = QStringLiteral("跳过");
	if (!step) {
		RecordEvent(EVENT_EDITGUIDE_ADD_ELEMENT, skip);
		StoreEditorGuideDone();
	} else if (dynamic_cast<NewLabelGuide*>(step)) {
		RecordEvent(
			(step->index() != 0)
				? EVENT_HOMEGUIDE_CREATELABEL_CLICK
				: EVENT_HOMEGUIDE_CONNECT_CLICK,
			skip);
		StoreHomeGuideDone();
	} else if (dynamic_cast<ContinueLabelGuide*>(step)) {
		StoreContinueGuideDone();
	} else {
		const auto index = step->index();
		if (index >= 0 && index < int(kEditorKeys.size())) {
			RecordEvent(*kEditorKeys[index], skip);
		}
		StoreEditorGuideDone();
	}
	// Comes last because it closes the step, whose type and index are read above.
	closeLayer();
}

// Each index picks a target, the way it is pointed at and a new panel. The panel starts as a child
// of the host widget and moves to the layer in showLayer.
void showEditorStep(int index) {
	const auto main = GuideEditorWindow();
	if (!main) {
		return;
	}
	const auto toolBar = main->activeToolBar();
	auto option = NewbieGuideLayerOption();
	auto content = object_ptr<NewbieGuideLayerContent>(nullptr);
	switch (index) {
	case 0: {
		const auto palette = GeneralPalette(main);
		const auto inner = palette ? palette->inner() : nullptr;
		option = { inner ? inner->elementsSection() : nullptr, true, false, 4, true };
		content = object_ptr<EditLabelGuide>(main->hostWidget());
	} break;
	case 1:
		option = { Workspace::EditorHost::CurrentView(), false, true, 4, true };
		content = object_ptr<MoveItemGuide>(main->hostWidget());
		break;
	case 2:
		// Placement 2 puts the panel to the left of the bar, centred on its height.
		option = { main->activeRightBar(), true, false, 2, true };
		content = object_ptr<EditLabelGuide>(main->hostWidget());
		break;
	case 3:
		// Without a tool bar the target is null, and the check after the switch gives the step up.
		// Placement 1 puts the panel below the frame.
		option = {
			toolBar ? static_cast<QWidget*>(toolBar->middleFrame()) : nullptr,
			true,
			false,
			1,
			true };
		content = object_ptr<EditLabelGuide>(main->hostWidget());
		break;
	case 4:
		// Placement 3 puts the panel to the left of the print button with their tops level.
		option = {
			toolBar ? static_cast<QWidget*>(toolBar->printButton()) : nullptr,
			true,
			true,
			3,
			true };
		content = object_ptr<PrintLabelGuide>(main->hostWidget());
		break;
	// An index past either end does nothing, and the step on show stays open.
	default:
		return;
	}
	// showLayer is not reached without a target, so the step already on show stays as it is.
	if (!option.target) {
		LOG(("Guide Error: no target for the editor step %1.").arg(index));
		// The panel was never shown: it goes now.
		delete content.release();
		return;
	}
	showLayer(std::move(content), option, index);
}

void RecordEvent(const QString &key, const QString &value) {
	Network::EventTracking::instance().addEvent(key, value, {}, {});
}

namespace {

// The field is passed as a member pointer, so one function serves all three guide flags. Without
// settings the value is dropped; without storage it is kept in memory but not written.
void Store(rpl::variable<int> Core::Settings::*field, int value) {
	if (!Global::hasSettings()) {
		return;
	}
	Global::settings().*field = value;
	if (Storage::hasInstance()) {
		Storage::instance().impl().writeSettings();
	}
}

} // namespace

void StoreHomeGuideDone() {
	Store(&Core::Settings::homeGuideDone, 1);
}

void StoreEditorGuideDone() {
	Store(&Core::Settings::editorGuideDone, 1);
}

void StoreContinueGuideDone() {
	Store(&Core::Settings::continueGuideDone, 2);
}

// Accepts a null label, and leaves a label alone when its text is already right.
void SetLabelText(Ui::Label *label, const QString &text) {
	if (label && label->text() != text) {
		label->setText(text);
	}
}

// The handlers call the virtual back and forward only on a click, when the derived step is
// complete. An empty back text means that no Back button is created, and backButton() then returns
// null.
StepGuide::StepGuide(
	QWidget *parent,
	const style::NewbieLabelGuide &st,
	const Texts &texts)
: NewbieGuideLayerContent(parent)
, _title(this, texts.title, st.title)
, _description(this, texts.description, st.text)
, _stepNumber(this, texts.number, st.step)
, _stepTotal(this, texts.total, st.stepTotal)
, _backButton(texts.back.isEmpty()
	? object_ptr<QPushButton>()
	: object_ptr<QPushButton>(texts.back, this))
, _forwardButton(texts.forward, this, st.nextButton, false)
, _font(QStringLiteral("PingFang SC")) {
	// Wrapping lets a long translation take more lines, the extra height that remeasureText
	// measures.
	_description->wrapFlags = Qt::TextWordWrap;
	if (_backButton) {
		StyleBackButton(_backButton.data(), _font);
		connect(_backButton.data(), &QPushButton::clicked, this, [=] {
			back();
		});
	}
	_forwardButton->setCursor(Qt::PointingHandCursor);
	_forwardButton->setClickHandler([=] {
		forward();
	});
}

StepGuide::~StepGuide() = default;

Ui::Label *StepGuide::title() const {
	return _title.data();
}

Ui::Label *StepGuide::description() const {
	return _description.data();
}

Ui::Label *StepGuide::stepNumber() const {
	return _stepNumber.data();
}

Ui::Label *StepGuide::stepTotal() const {
	return _stepTotal.data();
}

QPushButton *StepGuide::backButton() const {
	return _backButton.data();
}

Ui::PushButton *StepGuide::forwardButton() const {
	return _forwardButton.data();
}

// The returned layout has no parent yet; the caller has to add it to its own. The back spacing has
// no effect without a Back button.
QHBoxLayout *StepGuide::footer(int backSpacing, int inset) const {
	return StepFooter(
		_stepNumber.data(),
		_stepTotal.data(),
		_backButton.data(),
		_forwardButton.data(),
		backSpacing,
		inset);
}

// Stores the new extra height and returns the change from the last one. Going from 0 to 22 returns
// 22, and a second call with the same text returns 0, so adding the result to a height repeatedly
// doesn't make it grow.
int StepGuide::remeasureText() {
	const auto extra = TextExtraHeight(_description.data());
	return extra - std::exchange(_textExtra, extra);
}

void StepGuide::back() {
}

// How far the label exceeds its style's minimum height: 66 against 44 gives 22. A lower label
// gives 0, so a card never shrinks below its designed size.
int TextExtraHeight(const Ui::Label *label) {
	return label
		? std::max(0, label->height() - label->st().minSize.height())
		: 0;
}

// Only the family is taken from the given font; the size comes from the button's own font, read
// before the style sheet replaces it.
void StyleBackButton(QPushButton *button, const QFont &font) {
	const auto colour = QColor(0x1f, 0x21, 0x24).name();
	// The application's font is the same at every interface scale: the
	// button's text follows the scale as the step's other texts do.
	const auto size = style::ConvertScale(QFontInfo(button->font()).pixelSize());
	button->setCursor(Qt::PointingHandCursor);
	button->setFlat(true);
	button->setStyleSheet(QString(
		"QPushButton{border:none; background:transparent; color:%1; "
		"font-family:%2; font-size:%3px;}QPushButton:hover{color:%1;}").arg(
			colour,
			font.family(),
			QString::number(size)));
}

QHBoxLayout *StepFooter(
		Ui::Label *number,
		Ui::Label *total,
		QPushButton *back,
		QWidget *forward,
		int backSpacing,
		int inset) {
	const auto result = new QHBoxLayout();
	result->setSpacing(0);
	if (inset) {
		result->addItem(new QSpacerItem(inset, 0));
	}
	result->addWidget(number);
	result->addWidget(total);
	// The stretch keeps the number and total together on the left and pushes the buttons to the
	// right.
	result->addStretch(1);
	if (back) {
		result->addWidget(back);
		result->addItem(new QSpacerItem(backSpacing, 0));
	}
	result->addWidget(forward);
	if (inset) {
		result->addItem(new QSpacerItem(inset, 0));
	}
	return result;
}

void AddInsetRow(QBoxLayout *column, QWidget *widget, int inset) {
	const auto line = new QHBoxLayout();
	line->setSpacing(0);
	line->addItem(new QSpacerItem(inset, 0));
	line->addWidget(widget);
	// Takes up the spare width so that the widget stays at the left inset.
	line->addStretch(1);
	column->addLayout(line);
}

// The width in logical pixels: a picture 48 pixels wide with a device pixel ratio of 2 counts as
// 24. A picture that can't be loaded counts as 0.
int ImageWidth(const style::image &image) {
	const auto picture = image.ensureImage();
	return picture.isNull()
		? 0
		: int(std::lround(picture.width() / picture.devicePixelRatio()));
}

// Scales the whole picture into the rectangle; a null picture or an empty rectangle draws nothing.
void PaintImage(QPainter &p, const style::image &image, QRect rect) {
	const auto picture = image.ensureImage();
	if (!picture.isNull() && !rect.isEmpty()) {
		p.drawImage(rect, picture, picture.rect());
	}
}

EditorWindow *GuideEditorWindow() {
	return Dialog::EditorWindow::Current();
}

// Languages other than Chinese and Japanese share the English videos, as does a run without
// settings. With Japanese, number 2 gives "qrc:/Dialog/japanese_2.mp4".
QString VideoUrl(int number) {
	using Language = Core::Settings::Language;
	const auto language = Global::hasSettings()
		? Global::settings().language()
		: Language::English;
	const auto group = (language == Language::Chinese)
		? QStringLiteral("chinese")
		: (language == Language::Japanese)
		? QStringLiteral("japanese")
		: QStringLiteral("english");
	return QStringLiteral("qrc:/Dialog/%1_%2.mp4").arg(group).arg(number);
}

} // namespace Dialog::NewbieGuide
