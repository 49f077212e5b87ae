/*
 * Implements what label items share: a rect with resize handles, a lock badge, quarter turns,
 * selection rules, stacking and a mirrored twin. Pointer events go through updateCursor(), which
 * picks the part under the pointer; a drag on a handle then reaches an edge or corner setter,
 * which stores the rect and fires _rectChanges. The constructor's handler for that stream
 * refreshes the paint rect, announces the change and pushes the geometry to the twin. Moves,
 * selection and z-order arrive through itemChange(), which can refuse or replace what was
 * requested. In a linked pair the half with _mirrorSelected false leads for size, and either half
 * can lead a move while it is the one pressed.
 */
#include "Graphics/items/item_base.h"

#include "Graphics/items/item_editor_context.h"
#include "base/assertion.h"
#include "core/dots_per_millimetre.h"
#include "Graphics/items/item_document.h"
#include "rpl/with_next.h"
#include "styles/style_Graphics.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QGraphicsSceneHoverEvent>
#include <QtWidgets/QGraphicsSceneMouseEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Graphics::Item {
namespace {

// How far the lock badge is raised from the bottom right corner of the paint rect.
constexpr auto kLockIconLift = 3.;
// Dash length of a twin's frame in item units; paint() converts it to pen widths.
constexpr auto kMirrorDash = 4.;

// Sides of the rect that carry handles, by the handles on them.
constexpr auto kLeftHandles = DirectTopLeft | DirectLeft | DirectBottomLeft;
constexpr auto kTopHandles = DirectTopLeft | DirectTop | DirectTopRight;
constexpr auto kRightHandles = DirectTopRight | DirectRight | DirectBottomRight;
constexpr auto kBottomHandles = DirectBottomLeft
	| DirectBottom
	| DirectBottomRight;

// Keeps NaN and infinity out of setRect(), from where they would spread to the paint rect, the
// listeners and the twin.
[[nodiscard]] bool IsFinite(const QRectF &rect) {
	return std::isfinite(rect.x())
		&& std::isfinite(rect.y())
		&& std::isfinite(rect.width())
		&& std::isfinite(rect.height());
}

// Null counts as not RFID, so list entries can be tested without a check first.
[[nodiscard]] bool IsRfid(QGraphicsItem *item) {
	return item && (item->type() == Core::GraphicsType::Rfid);
}

[[nodiscard]] bool IsHandle(int part) {
	return (part != DirectNone) && (part != DirectMoveArea);
}

// With normal false the item lies a quarter turn round on screen, so the cursors swap: its top
// edge then faces sideways and gets the horizontal cursor. Left and right fall through to the last
// return.
[[nodiscard]] Qt::CursorShape HandleCursor(int part, bool normal) {
	switch (part) {
	case DirectTopLeft:
	case DirectBottomRight:
		return normal ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
	case DirectTopRight:
	case DirectBottomLeft:
		return normal ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
	case DirectTop:
	case DirectBottom:
		return normal ? Qt::SizeVerCursor : Qt::SizeHorCursor;
	}
	return normal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

Base::Base(QGraphicsItem *parent) : QGraphicsObject(parent) {
	setFlag(ItemIsMovable);
	setFlag(ItemIsSelectable);
	// Without this flag Qt does not report position changes to itemChange(), and the lock, the
	// change streams and the twin would miss moves.
	setFlag(ItemSendsGeometryChanges);
	setAcceptHoverEvents(true);
	setSelected(true);

	_lockChanges.events() | rpl::with_next([=](bool locked) {
		if (const auto current = scene()) {
			Q_EMIT current->selectionChanged();
		}
		// The mirror-selected half keeps its movable flag here; the press and release handlers set
		// it.
		if (!getIsMirrorSelected()) {
			setFlag(ItemIsMovable, !locked);
		}
		onLockChanged(locked);
		update();
	}, _lifetime);

	// The order matters: listeners of changes() must find the paint rect already refreshed, and
	// the twin takes over the finished rect. The edge and corner setters rely on this handler,
	// since commitRect() does not refresh the paint rect itself.
	_rectChanges.events() | rpl::with_next([=] {
		updatePaintRect();
		_changes.fire({});
		syncToMirrorObj();
		_geometryChanges.fire({});
	}, _lifetime);
}

Base::~Base() {
	// A removal that forgot to unlink the twin must not leave its partner
	// pointing here.
	if (_partner && _partner->_partner == this) {
		_partner->_partner = nullptr;
	}
}

// Qt's type() is the element ID, so type checks on a plain QGraphicsItem can compare with
// Core::GraphicsType values.
int Base::type() const {
	return ID();
}

QString Base::text() const {
	return QString();
}

// A bit mask of the handles an item offers. It also sets the margins: contentRect() gives up half
// a handle on each side whose handles appear here. The default has the four sides and no corners.
int Base::part() const {
	return DirectTop | DirectLeft | DirectRight | DirectBottom;
}

QSizeF Base::minimumSize() const {
	return QSizeF(0., 0.);
}

// Together with the zero minimum this leaves sizes unbounded above, while the edge setters still
// refuse a negative width or height.
QSizeF Base::maximumSize() const {
	constexpr auto kMax = std::numeric_limits<double>::max();
	return QSizeF(kMax, kMax);
}

QRectF Base::boundingRect() const {
	return _rect;
}

// Clears the hover look, so that a later lock does not show the badge as hovered before the
// pointer has reached it.
void Base::onLockChanged(bool /*locked*/) {
	_lockIconHovered = false;
}

json11::Json::object Base::serialization() const {
	return json11::Json::object();
}

// First step of keeping a read object: rememberRead() has to follow once the item is filled from
// it, to record what the item would write at that moment. writtenObject() then passes the stored,
// the initial and the present state to WrittenAsRead().
void Base::setStoredObject(json11::Json::object stored) {
	_stored = std::move(stored);
	_initial = json11::Json::object();
	_hasStored = true;
}

void Base::rememberRead() {
	if (_hasStored) {
		_initial = serialization();
	}
}

json11::Json::object Base::writtenObject() const {
	auto current = serialization();
	if (!_hasStored) {
		return current;
	}
	auto result = WrittenAsRead(_stored, _initial, current);
	// The twin link is made anew on reading: both halves write the new one.
	// A bound element shows the workbook's cell, not the stored text, and
	// the lines it writes are that cell's: a reader paints the lines. The
	// RFID element covers the label whatever rect it was read with.
	auto written = std::vector<const char*>{ "mirrorId", "isMirrorSelected" };
	if (isMatchExcel()) {
		written.insert(written.end(), { "data", "stringList" });
	}
	if (isRfidItem()) {
		written.insert(written.end(), { "x", "y", "width", "height" });
	}
	for (const auto key : written) {
		const auto i = current.find(key);
		if (i != current.end()) {
			result[key] = i->second;
		} else {
			// A key the item no longer writes must go from the result as well, or the stored value
			// would survive, such as the mirrorId of a pair that has been dissolved.
			result.erase(key);
		}
	}
	return result;
}

bool Base::isInFocus() const {
	return false;
}

bool Base::isCopyable() const {
	return true;
}

bool Base::isCuttable() const {
	return true;
}

bool Base::isMatchExcel() const {
	return false;
}

void Base::setMatchExcel(bool /*match*/) {
}

bool Base::isMatchSerialNumber() const {
	return false;
}

void Base::setMatchSerialNumber(bool /*match*/) {
}

bool Base::isRfidItem() const {
	return false;
}

void Base::setRfidItem(bool /*rfid*/) {
}

QRectF Base::paintRect() const {
	return contentRect();
}

void Base::updatePaintRect() {
}

bool Base::allowsSceneDragMove() const {
	return true;
}

// The item rect less half a handle on each side that carries one, so handles centred on the
// content's edge stay inside boundingRect(). With a handle size of 10 and the default part(), a
// rect of 100 by 50 at (0, 0) gives 90 by 40 at (5, 5). A corner handle counts for both sides it
// touches.
QRectF Base::contentRect() const {
	const auto p = part();
	const auto half = handleSize() / 2.;
	const auto l = (p & kLeftHandles) ? half : 0.;
	const auto t = (p & kTopHandles) ? half : 0.;
	const auto r = (p & kRightHandles) ? half : 0.;
	const auto b = (p & kBottomHandles) ? half : 0.;
	return QRectF(
		_rect.x() + l,
		_rect.y() + t,
		_rect.width() - l - r,
		_rect.height() - t - b);
}

// The total margin contentRect() takes off, for converting between content and item size: 10 by 10
// for a handle size of 10 with handles on all four sides.
QSizeF Base::paintRectOffsetSize() const {
	const auto p = part();
	const auto half = handleSize() / 2.;
	const auto side = [&](int mask) {
		return (p & mask) ? half : 0.;
	};
	return QSizeF(
		side(kLeftHandles) + side(kRightHandles),
		side(kTopHandles) + side(kBottomHandles));
}

bool Base::isFixedWidth() const {
	return _fixedWidth;
}

void Base::setIsFixedWidth(bool fixed) {
	_fixedWidth = fixed;
	// The setting is copied one way, from the leading half to the twin; the twin's own call stops
	// at this test, so the two do not call each other without end.
	if (isMirrorLinked() && !_mirrorSelected) {
		_partner->setIsFixedWidth(fixed);
	}
}

bool Base::isTouchedOnTransparentArea(const QPointF &/*point*/) const {
	return false;
}

void Base::setMultiSelection(bool multi) {
	if (_multiSelection == multi) {
		return;
	}
	_multiSelection = multi;
	_multiSelectionChanges.fire_copy(multi);
}

// Zero means a free aspect ratio. Any other value makes the edge and corner setters derive one
// side from the other.
double Base::widthDivHeight() const {
	return 0.;
}

// Zero means the width is not forced; otherwise setVerticalEdges() replaces the width with this
// value after a change of height.
double Base::autoWidth() const {
	return 0.;
}

bool Base::getIsMirrorSelected() const {
	return _mirrorSelected;
}

void Base::setIsMirrorSelected(bool selected) {
	_mirrorSelected = selected;
}

bool Base::isEditingText() const {
	return false;
}

void Base::syncMirrorShape(Base */*twin*/) {
}

int Base::handleSize() const {
	return st::itemBorder.handleSize;
}

bool Base::onPrintPage() const {
	// An explicit setOnPrintPage() wins over the scene. Otherwise both the scene and the editor
	// context are checked before sceneContext(), which may have to ask the editor.
	if (_onPrintPage) {
		return *_onPrintPage;
	}
	return scene()
		&& EditorContext::Installed()
		&& sceneContext().isPrintScene();
}

void Base::setOnPrintPage(bool print) {
	_onPrintPage = print;
}

QTransform Base::toPrintDots() const {
	// Scene units are dots at the default resolution.
	const auto inputs = RenderScope::Current();
	const auto dpi = inputs
		? inputs->printDpi
		: EditorContext::Installed()
		? EditorContext::Current().printDpi()
		: Core::kDotsPerInch;
	// The scene transform is applied first, then the resolution scale. At twice the default
	// resolution k is 2 and the scene point (10, 5) becomes dot (20, 10); a resolution of zero or
	// less leaves the scale at 1.
	const auto k = (dpi > 0.) ? (dpi / Core::kDotsPerInch) : 1.;
	return sceneTransform() * QTransform::fromScale(k, k);
}

QRectF Base::labelArea() const {
	const auto inputs = RenderScope::Current();
	const auto area = inputs
		? inputs->area
		: scene()
		? scene()->sceneRect()
		: QRectF();
	// Mapped back into item coordinates. At a turn that is not a multiple of 90 degrees mapRect()
	// gives the bounding box of the label, which is larger than the label. Empty means there is no
	// label to measure against.
	return area.isEmpty()
		? QRectF()
		: sceneTransform().inverted().mapRect(area);
}

SceneContext &Base::sceneContext() const {
	// An editing scene answers for itself; a plain scene asks the editor.
	if (const auto own = dynamic_cast<SceneContext*>(scene())) {
		return *own;
	}
	return EditorContext::Current().scene(scene());
}

int Base::zoomPercent() const {
	const auto own = dynamic_cast<SceneContext*>(scene());
	if (own && own->viewZoom() > 0) {
		return own->viewZoom();
	}
	return EditorContext::Current().currentZoom();
}

// Tells the role only; the partner may be null. Use isMirrorLinked() before dereferencing
// _partner.
bool Base::isTwin() const {
	return !_mirrorId.isEmpty() && _mirrorSelected;
}

bool Base::isMirrorLinked() const {
	return !_mirrorId.isEmpty() && _partner;
}

void Base::notifyChanged() {
	fireChanges();
}

QString Base::storedMirrorId() const {
	// A leading half whose twin is not in a scene is stored without the link, so the written item
	// does not name a twin that is absent from the label.
	return (!_mirrorSelected && _partner && !_partner->scene())
		? QString()
		: _mirrorId;
}

void Base::fireChanges() {
	_changes.fire({});
}

void Base::fireError(ItemError error) {
	_errors.fire_copy(error);
}

// Geometry.

void Base::setRect(const QRectF &rect, bool notify) {
	if (!IsFinite(rect)) {
		return;
	}
	// Qt requires this call before boundingRect() changes, or the scene index keeps the old area;
	// that is why it precedes the assignment.
	prepareGeometryChange();
	if (rect == _rect) {
		return;
	}
	_rect = rect;
	updatePaintRect();
	update();
	// Without notify neither changes() fires nor the twin follows; only geometryChanges() is
	// raised.
	if (notify) {
		_rectChanges.fire_copy(_rect);
	} else {
		_geometryChanges.fire({});
	}
}

// Stores the rect without announcing it, so each caller fires _rectChanges once its rect is final.
// It does not check the values or refresh the paint rect.
void Base::commitRect(const QRectF &rect) {
	prepareGeometryChange();
	_rect = rect;
	update();
}

void Base::setHorizontalEdges(double left, double width) {
	// A width outside the limits is refused as a whole, so a dragged edge stops where it was.
	// setCorner() clamps instead.
	if (minimumSize().width() > width || width > maximumSize().width()) {
		return;
	}
	auto result = QRectF(left, _rect.y(), width, _rect.height());
	if (const auto ratio = widthDivHeight(); ratio != 0.) {
		const auto height = width / ratio;
		// Grows or shrinks the height evenly about the middle. With ratio 2, a width going from
		// 100 to 120 takes the height from 50 to 60 and y from 0 to -5. QRectF::setY() keeps the
		// bottom edge and so alters the height, which is why setHeight() must come after it.
		result.setY(result.y() - (height - result.height()) / 2.);
		result.setHeight(height);
	}
	commitRect(result);
	_rectChanges.fire_copy(_rect);
}

void Base::setVerticalEdges(double top, double height) {
	if (minimumSize().height() > height || height > maximumSize().height()) {
		return;
	}
	auto result = QRectF(_rect.x(), top, _rect.width(), height);
	if (const auto ratio = widthDivHeight(); ratio != 0.) {
		const auto width = height * ratio;
		result.setX(result.x() - (width - result.width()) / 2.);
		result.setWidth(width);
	}
	commitRect(result);
	// Asked after the new height is stored, so an override can work from the present rect. The
	// left edge stays in place, and _rectChanges fires only after the correction.
	if (const auto forced = autoWidth(); forced != 0.) {
		_rect.setWidth(forced);
	}
	_rectChanges.fire_copy(_rect);
}

// Takes the new edge position and keeps the opposite edge: with x 10 and width 90, setLeft(30)
// gives width 70 and the right edge stays at 100.
void Base::setLeft(double x) {
	setHorizontalEdges(x, _rect.x() + _rect.width() - x);
}

void Base::setRight(double x) {
	setHorizontalEdges(_rect.x(), x - _rect.x());
}

void Base::setTop(double y) {
	setVerticalEdges(y, _rect.y() + _rect.height() - y);
}

void Base::setBottom(double y) {
	setVerticalEdges(_rect.y(), y - _rect.y());
}

// Resizes from one corner while the opposite one, the anchor, stays fixed. A corner dragged past
// the anchor gives a negative size, which the minimum then replaces: with anchor x 100, a left
// corner at 110 requests -10 and, for a minimum of 0, ends as width 0 at x 100.
void Base::setCorner(const QPointF &point, bool left, bool top) {
	const auto anchorX = left ? (_rect.x() + _rect.width()) : _rect.x();
	const auto anchorY = top ? (_rect.y() + _rect.height()) : _rect.y();
	auto width = left ? (anchorX - point.x()) : (point.x() - anchorX);
	auto height = top ? (anchorY - point.y()) : (point.y() - anchorY);
	if (const auto ratio = widthDivHeight(); ratio != 0.) {
		// The longer side leads: for ratio 0.5 a request of 80 by 100 becomes 50 by 100, and for
		// ratio 2 a request of 100 by 80 becomes 100 by 50. A square takes the smaller side.
		if (ratio < 1.) {
			width = height * ratio;
		} else if (ratio == 1.) {
			if (width > height) {
				width = height;
			} else {
				height = width;
			}
		} else {
			height = width / ratio;
		}
	}
	// The limits come after the ratio and act on each side separately, so they take precedence
	// over it.
	const auto minimum = minimumSize();
	const auto maximum = maximumSize();
	const auto requestedWidth = width;
	const auto requestedHeight = height;
	if (minimum.width() > requestedWidth) {
		width = minimum.width();
	}
	if (minimum.height() > requestedHeight) {
		height = minimum.height();
	}
	if (requestedWidth > maximum.width()) {
		width = maximum.width();
	}
	if (requestedHeight > maximum.height()) {
		height = maximum.height();
	}
	commitRect(QRectF(
		left ? (anchorX - width) : anchorX,
		top ? (anchorY - height) : anchorY,
		width,
		height));
	_rectChanges.fire_copy(_rect);
}

void Base::setTopLeft(const QPointF &point) {
	setCorner(point, true, true);
}

void Base::setTopRight(const QPointF &point) {
	setCorner(point, false, true);
}

void Base::setBottomLeft(const QPointF &point) {
	setCorner(point, true, false);
}

void Base::setBottomRight(const QPointF &point) {
	setCorner(point, false, false);
}

// The scene position the top left corner would have if the item were not turned about its centre.
// For a 100 by 50 item centred at (50, 25) and turned 90 degrees the corner lies at (75, -25), and
// turning it back gives (0, 0).
QPointF Base::getTopLeft() const {
	const auto center = mapToScene(_rect.center());
	const auto corner = mapToScene(_rect.topLeft());
	return QTransform()
		.translate(center.x(), center.y())
		.rotate(-rotation())
		.translate(-center.x(), -center.y())
		.map(corner);
}

int Base::getInitHeight() {
	const auto label = EditorContext::Current().currentSceneContext()
		.labelRect(203);
	return int(std::min(label.width(), label.height()));
}

QByteArray Base::toQByteArray() const {
	return QByteArray::fromStdString(json11::Json(serialization()).dump());
}

// Handles and pointer input.

std::array<Base::Handle, 8> Base::handles() const {
	// Handles are centred on the edge of the paint rect, not of the item rect. All eight are
	// listed whatever part() offers, so callers apply the mask; the order decides which one
	// hitNodeTest() takes where they overlap.
	const auto pr = paintRect();
	const auto half = handleSize() / 2.;
	const auto s = double(handleSize());
	const auto square = [&](double cx, double cy) {
		return QRectF(cx - half, cy - half, s, s);
	};
	const auto bottomRight = bottomRightRect();
	return {
		Handle{ DirectTopLeft, topLeftRect() },
		Handle{ DirectTop, square(pr.x() + pr.width() / 2., pr.y()) },
		Handle{ DirectTopRight, square(pr.x() + pr.width(), pr.y()) },
		Handle{ DirectRight, QRectF(
			bottomRight.x(),
			pr.y() + pr.height() / 2. - half,
			s,
			s) },
		Handle{ DirectBottomRight, bottomRight },
		Handle{ DirectBottom, horBottomCenterRect() },
		Handle{ DirectBottomLeft, square(pr.x(), pr.y() + pr.height()) },
		Handle{ DirectLeft, verLeftCenterRect() },
	};
}

QRectF Base::topLeftRect() const {
	const auto pr = paintRect();
	const auto half = handleSize() / 2.;
	return QRectF(pr.x() - half, pr.y() - half, handleSize(), handleSize());
}

QRectF Base::bottomRightRect() const {
	const auto pr = paintRect();
	const auto half = handleSize() / 2.;
	return QRectF(
		pr.x() + pr.width() - half,
		pr.y() + pr.height() - half,
		handleSize(),
		handleSize());
}

QRectF Base::horBottomCenterRect() const {
	const auto pr = paintRect();
	const auto half = handleSize() / 2.;
	return QRectF(
		pr.x() + pr.width() / 2. - half,
		bottomRightRect().y(),
		handleSize(),
		handleSize());
}

QRectF Base::verLeftCenterRect() const {
	const auto pr = paintRect();
	const auto half = handleSize() / 2.;
	return QRectF(
		pr.x() - half,
		pr.y() + pr.height() / 2. - half,
		handleSize(),
		handleSize());
}

QRectF Base::lockIconRect() const {
	const auto pr = paintRect();
	const auto size = st::defaultItemLockIcon.badgeSize;
	return QRectF(
		pr.x() + pr.width() - size.width() / 2.,
		pr.y() + pr.height() - size.height() / 2. - kLockIconLift,
		size.width(),
		size.height());
}

// Takes item coordinates. Handles respond only on an unlocked item selected outside a multiple
// selection.
int Base::hitNodeTest(const QPointF &point) const {
	if (_multiSelection || _locked || !isSelected()) {
		return DirectNone;
	}
	const auto mask = part();
	for (const auto &handle : handles()) {
		if ((mask & handle.part) && handle.rect.contains(point)) {
			return handle.part;
		}
	}
	return DirectNone;
}

// Unlike hitNodeTest() this takes a scene point, and for an item at an odd angle it tests the
// bounding box of the turned rect.
bool Base::hitMoveAreaTest(const QPointF &point) const {
	return mapToScene(paintRect()).boundingRect().contains(point);
}

// The extra reach on each side of a handle when zoomed out, so it stays as easy to hit on screen.
// A handle of 10 at 50 percent becomes 20, which is 5 more on each side.
int Base::zoomGrowth() const {
	const auto factor = zoomPercent() / 100.;
	if (factor >= 1.) {
		return 0;
	}
	const auto s = handleSize();
	return (int(s / factor) - s) / 2;
}

void Base::restoreOverrideCursor() {
	QApplication::restoreOverrideCursor();
}

// Sets the cursor and returns the part under an item point, which the press and hover handlers
// keep as _hoverPart. The lock is tested first, then multiple selection and RFID, then the twin,
// which can only be moved, then the handles and last the body.
int Base::updateCursor(const QPointF &point) {
	if (_locked) {
		const auto onIcon = !_multiSelection
			&& !isTwin()
			&& lockIconRect().contains(point);
		setCursor(onIcon ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
		return DirectNone;
	} else if (_multiSelection || isRfidItem()) {
		return DirectNone;
	} else if (isTwin()) {
		restoreOverrideCursor();
		setCursor(Qt::SizeAllCursor);
		return DirectMoveArea;
	}
	const auto grow = zoomGrowth();
	const auto all = handles();
	const auto find = [&](DirectPart part) {
		for (const auto &handle : all) {
			if (handle.part == part) {
				return handle.rect;
			}
		}
		return QRectF();
	};
	const auto mask = part();
	const auto normal = isNormalDirect();
	// The first match wins, which matters on small items where the grown handles overlap.
	for (const auto handle : {
			DirectTopLeft,
			DirectLeft,
			DirectBottomLeft,
			DirectTop,
			DirectBottom,
			DirectTopRight,
			DirectRight,
			DirectBottomRight }) {
		const auto grown = find(handle).adjusted(-grow, -grow, grow, grow);
		if ((mask & handle) && isSelected() && grown.contains(point)) {
			setCursor(HandleCursor(handle, normal));
			return handle;
		}
	}
	if (paintRect().contains(point)) {
		if (_pressed) {
			setCursor(Qt::ClosedHandCursor);
			// Qt stacks override cursors, so this one must be popped again; that happens when the
			// cursor is updated over the body after the release, or when the pointer leaves the
			// item.
			QApplication::setOverrideCursor(Qt::ClosedHandCursor);
		} else {
			restoreOverrideCursor();
			setCursor(Qt::SizeAllCursor);
		}
		return DirectMoveArea;
	}
	setCursor(Qt::ArrowCursor);
	return DirectNone;
}

// Maps a part of the unturned item to the part at which it appears after the item's rotation; at
// 90 degrees the top becomes the right. Angles other than 0, 90 and 180 use the last column, which
// covers both 270 and -90.
DirectPart Base::toLogicDirectPart(DirectPart part) const {
	if (part == DirectNone) {
		return DirectNone;
	}
	const auto angle = int(rotation()) % 360;
	if (angle == 0) {
		return part;
	}
	struct Row {
		DirectPart part;
		DirectPart turned90;
		DirectPart turned180;
		DirectPart turned270;
	};
	constexpr Row kRows[] = {
		{ DirectTopLeft, DirectTopRight, DirectBottomRight, DirectBottomLeft },
		{ DirectTop, DirectRight, DirectBottom, DirectLeft },
		{ DirectTopRight, DirectBottomRight, DirectBottomLeft, DirectTopLeft },
		{ DirectLeft, DirectTop, DirectRight, DirectBottom },
		{ DirectRight, DirectBottom, DirectLeft, DirectTop },
		{ DirectBottomLeft, DirectTopLeft, DirectTopRight, DirectBottomRight },
		{ DirectBottom, DirectLeft, DirectTop, DirectRight },
		{ DirectBottomRight, DirectBottomLeft, DirectTopLeft, DirectTopRight },
	};
	for (const auto &row : kRows) {
		if (row.part == part) {
			return (angle == 90)
				? row.turned90
				: (angle == 180)
				? row.turned180
				: row.turned270;
		}
	}
	return DirectNone;
}

// Whether the item's own horizontal runs horizontally on screen. An odd number of quarter turns
// swaps it, and so does a scene whose "direct" property is 1, so the two together cancel out.
bool Base::isNormalDirect() const {
	const auto current = scene();
	const auto direct = current ? current->property("direct").toInt() : 0;
	const auto quarters = int(rotation()) / 90;
	const auto odd = (quarters % 2) != 0;
	return (direct == 1) ? odd : !odd;
}

// The point of the item rect that a handle drags. Starting from it and not from the press position
// keeps the edge from jumping when the handle is caught off its centre.
QPointF Base::handlePoint(int part, QPointF press) const {
	const auto x = _rect.x();
	const auto y = _rect.y();
	const auto w = _rect.width();
	const auto h = _rect.height();
	switch (part) {
	case DirectTopLeft: return QPointF(x, y);
	case DirectTop: return QPointF(x + w / 2., y);
	case DirectTopRight: return QPointF(x + w, y);
	case DirectLeft: return QPointF(x, y + h / 2.);
	case DirectRight: return QPointF(x + w, y + h / 2.);
	case DirectBottomLeft: return QPointF(x, y + h);
	case DirectBottom: return QPointF(x + w / 2., y + h);
	case DirectBottomRight: return QPointF(x + w, y + h);
	}
	return press;
}

void Base::hoverEnterEvent(QGraphicsSceneHoverEvent *e) {
	QGraphicsObject::hoverEnterEvent(e);
}

void Base::hoverMoveEvent(QGraphicsSceneHoverEvent *e) {
	_hoverPart = DirectPart(updateCursor(e->pos()));
	if (_locked && !_multiSelection && !isTwin()) {
		const auto hovered = lockIconRect().contains(e->pos());
		if (_lockIconHovered != hovered) {
			_lockIconHovered = hovered;
			update();
		}
	}
	QGraphicsObject::hoverMoveEvent(e);
}

void Base::hoverLeaveEvent(QGraphicsSceneHoverEvent *e) {
	restoreOverrideCursor();
	setCursor(Qt::ArrowCursor);
	_hoverPart = DirectNone;
	if (_locked && !_multiSelection && !isTwin() && _lockIconHovered) {
		_lockIconHovered = false;
		update();
	}
	QGraphicsObject::hoverLeaveEvent(e);
}

void Base::mousePressEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		QGraphicsObject::mousePressEvent(e);
		return;
	}
	_pressed = true;
	_hoverPart = DirectPart(updateCursor(e->pos()));
	_pressPosition = e->pos();
	_handlePoint = handlePoint(_hoverPart, _pressPosition);

	// Qt must not move the item while a handle resizes it, so the movable flag is dropped for both
	// halves until the release.
	if (IsHandle(_hoverPart)) {
		setFlag(ItemIsMovable, false);
		if (_partner) {
			_partner->setFlag(ItemIsMovable, false);
		}
	} else if (isRfidItem()) {
		setFlag(ItemIsMovable, false);
	} else if (!isMirrorLinked() || _multiSelection) {
		setFlag(ItemIsMovable, !_locked);
	} else {
		// Only the pressed item of a pair is dragged; the other follows.
		setFlag(ItemIsMovable, true);
		_partner->setFlag(ItemIsMovable, false);
	}
	QGraphicsObject::mousePressEvent(e);
}

void Base::mouseMoveEvent(QGraphicsSceneMouseEvent *e) {
	if (!(e->buttons() & Qt::LeftButton)
		|| (isMirrorLinked() && _mirrorSelected)) {
		QGraphicsObject::mouseMoveEvent(e);
		return;
	}
	// A drag away from the handles marks both halves, so that the release reports moveFinished()
	// for each.
	if (hitNodeTest(e->pos()) == DirectNone) {
		_moved = true;
		if (_partner) {
			_partner->_moved = true;
		}
	}
	// One locked item in the selection blocks the whole drag, and the context is told of the
	// attempt.
	if (scene()) {
		auto &context = sceneContext();
		if (context.allSelectedContainLocked()) {
			context.notifyLockedMove();
			e->accept();
			return;
		}
	}
	if (_locked || _multiSelection || isRfidItem()) {
		QGraphicsObject::mouseMoveEvent(e);
		return;
	}
	// The handle's start point plus the pointer's travel: a corner at (100, 50) pressed at (103,
	// 52) and dragged to (113, 52) goes to (110, 50).
	const auto t = _handlePoint + (e->pos() - _pressPosition);
	// For an Excel-bound item the top handles place the edge higher by the height of its marker;
	// side and bottom handles do not use this.
	const auto lift = isMatchExcel()
		? double(st::defaultExcelTextItem.markerSize.height())
		: 0.;
	switch (_hoverPart) {
	case DirectNone:
		return;
	case DirectTopLeft:
		setTopLeft(QPointF(t.x(), t.y() - lift));
		// Dragging a handle that changes the width marks the width as fixed. The top and bottom
		// handles leave that setting alone.
		setIsFixedWidth(true);
		return;
	case DirectTop:
		setTop(t.y() - lift);
		return;
	case DirectTopRight:
		setTopRight(QPointF(t.x(), t.y() - lift));
		setIsFixedWidth(true);
		return;
	case DirectLeft:
		setLeft(t.x());
		setIsFixedWidth(true);
		return;
	case DirectRight:
		setRight(t.x());
		setIsFixedWidth(true);
		return;
	case DirectBottomLeft:
		setBottomLeft(t);
		setIsFixedWidth(true);
		return;
	case DirectBottom:
		setBottom(t.y());
		return;
	case DirectBottomRight:
		setBottomRight(t);
		setIsFixedWidth(true);
		return;
	case DirectMoveArea:
		break;
	}
	QGraphicsObject::mouseMoveEvent(e);
}

void Base::mouseReleaseEvent(QGraphicsSceneMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		QGraphicsObject::mouseReleaseEvent(e);
		return;
	}
	// Must be cleared before updateCursor(), which would otherwise show the closed hand again.
	_pressed = false;
	_hoverPart = DirectPart(updateCursor(e->pos()));

	// Outside a press the leading half is the movable one and the twin is not.
	if (isMirrorLinked() && !_multiSelection) {
		setFlag(ItemIsMovable, !_mirrorSelected);
		_partner->setFlag(ItemIsMovable, _mirrorSelected);
	} else if (IsHandle(_hoverPart)) {
		setFlag(ItemIsMovable, !_locked && !isRfidItem());
	}
	if (_locked
		&& !_multiSelection
		&& lockIconRect().contains(e->pos())) {
		// Only a request: the item stays locked until a subscriber calls setLocked(false).
		_unlockRequests.fire({});
	}
	if (_moved) {
		_moved = false;
		if (_partner) {
			_partner->_moved = false;
			_partner->_moveFinished.fire_copy(_partner->_rect);
		}
		_moveFinished.fire_copy(_rect);
	}
	QGraphicsObject::mouseReleaseEvent(e);
}

void Base::fireUnlockRequest() {
	_unlockRequests.fire({});
}

// Decorations, rotation and locking.

void Base::paint(
		QPainter *painter,
		const QStyleOptionGraphicsItem */*option*/,
		QWidget */*widget*/) {
	const auto selected = isSelected() && !isRfidItem();
	if (!_guideHighlight && !selected) {
		return;
	}
	const auto &border = st::itemBorder;
	auto width = double(border.width);
	const auto current = scene();
	if (current) {
		// Thickens the line when zoomed out so it looks the same on screen: a width of 2 becomes 4
		// at 50 percent. At 100 percent and above it scales with the view.
		const auto zoom = sceneContext().viewZoom();
		if (zoom >= 1 && zoom <= 99) {
			width /= (zoom / 100.);
		}
	}
	const auto applyTwinPen = [&](QPen &pen) {
		if (_mirrorSelected) {
			// Qt measures dashes in pen widths, so dividing by the width keeps the dash length the
			// same at every line thickness.
			pen.setDashPattern({ kMirrorDash / width, kMirrorDash / width });
			pen.setCapStyle(Qt::FlatCap);
		}
	};
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setBrush(Qt::NoBrush);
	const auto pr = paintRect();
	// The guide highlight replaces the selection frame, the handles and the lock badge.
	if (_guideHighlight) {
		auto pen = QPen(
			border.alignedFg->brush,
			width,
			Qt::DashLine,
			Qt::SquareCap,
			Qt::BevelJoin);
		applyTwinPen(pen);
		painter->setPen(pen);
		painter->drawRect(pr);
		painter->restore();
		return;
	}
	const auto brush = current
		? sceneContext().elementSelectBrush()
		: border.fg->brush;
	auto pen = QPen(brush, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
	applyTwinPen(pen);
	if (_locked) {
		pen.setColor(border.lockedFg->color);
	}
	painter->setPen(pen);
	painter->drawRect(pr);
	painter->restore();

	// Members of a multiple selection and twins show the frame alone, in line with updateCursor(),
	// which offers them no handles.
	if (_multiSelection || _mirrorSelected) {
		return;
	}
	const auto mask = part();
	const auto half = handleSize() / 2.;
	const auto bottomRight = bottomRightRect();
	const auto topLeft = topLeftRect();
	const auto dot = [&](double x, double y, DirectPart handle) {
		drawControl(
			painter,
			int(std::lround(x)),
			int(std::lround(y)),
			(mask & handle) != 0);
	};
	dot(topLeft.x(), topLeft.y(), DirectTopLeft);
	dot(pr.x() + pr.width() - half, pr.y() - half, DirectTopRight);
	dot(pr.x() - half, pr.y() + pr.height() - half, DirectBottomLeft);
	dot(bottomRight.x(), bottomRight.y(), DirectBottomRight);
	dot(pr.x() + pr.width() / 2. - half, pr.y() - half, DirectTop);
	dot(pr.x() + pr.width() / 2. - half, bottomRight.y(), DirectBottom);
	dot(pr.x() - half, pr.y() + pr.height() / 2. - half, DirectLeft);
	dot(bottomRight.x(), pr.y() + pr.height() / 2. - half, DirectRight);

	if (_locked) {
		const auto &icon = _lockIconHovered
			? st::defaultItemLockIcon.badgeOver
			: st::defaultItemLockIcon.badge;
		painter->save();
		painter->setRenderHint(QPainter::SmoothPixmapTransform);
		painter->drawImage(lockIconRect(), icon.ensureImage());
		painter->restore();
	}
}

void Base::drawControl(QPainter *painter, int x, int y, bool enabled) {
	if (!enabled || _locked) {
		return;
	}
	const auto factor = zoomPercent() / 100.;
	auto size = handleSize();
	// Grows the drawn handle as zoomGrowth() grows its hit area: a size of 10 at 50 percent is
	// drawn as 20, shifted by 5 to stay centred.
	if (factor < 1.) {
		const auto grown = int(size / factor);
		const auto shift = (grown - size) / 2;
		x -= shift;
		y -= shift;
		size = grown;
	}
	const auto brush = scene()
		? sceneContext().elementSelectBrush()
		: st::itemBorder.fg->brush;
	painter->save();
	painter->setRenderHint(QPainter::Antialiasing);
	painter->setPen(Qt::NoPen);
	painter->setBrush(brush);
	painter->drawRoundedRect(QRect(x, y, size, size), size / 2, size / 2);
	painter->restore();
}

void Base::rotate(bool clockwise) {
	auto angle = rotation() + (clockwise ? 90. : -90.);
	// Keeps the angle from 0 up to but not including 360: 270 turned clockwise becomes 0, and 0
	// turned the other way becomes 270.
	if (clockwise && angle >= 360.) {
		angle -= 360.;
	} else if (!clockwise && angle < 0.) {
		angle += 360.;
	}
	setRotationAboutCenter(angle);
	// A twin outside a scene is turned here, always half a turn from the leading item.
	if (isMirrorLinked() && !_mirrorSelected && !_partner->scene()) {
		_partner->setRotation(rotation() + 180.);
	}
	update();
}

void Base::setRotationAboutCenter(double angle) {
	const auto center = boundingRect().center();
	// The centre's scene position must be taken before the origin and angle change, since both
	// shift the item; the last line moves it back by the difference, so the item turns on the
	// spot.
	const auto before = mapToScene(center);
	setTransformOriginPoint(center);
	setRotation(angle);
	setPos(pos() + (before - mapToScene(center)));
}

void Base::setLocked(bool locked) {
	if (_locked == locked) {
		return;
	}
	// Stored before the partner is told: the partner calls back here, and the equality test above
	// then ends the exchange.
	_locked = locked;
	if (_partner) {
		_partner->setLocked(locked);
	}
	_lockChanges.fire_copy(locked);
}

void Base::setGuideHighlight(bool highlight) {
	if (_guideHighlight == highlight) {
		return;
	}
	_guideHighlight = highlight;
	_guideHighlightChanges.fire_copy(highlight);
	update();
}

// Mirror twin.

void Base::setMirrorId(const QString &id) {
	_mirrorId = id;
}

void Base::setMirrorPartner(Base *partner) {
	_partner = partner;
}

void Base::syncToMirrorObj() {
	if (!isMirrorLinked() || _mirrorSelected) {
		return;
	}
	// The rect goes first because moveMirrorItem() measures the paint rects. The twin fires its
	// own _rectChanges, but its sync stops at the test above, so nothing comes back.
	_partner->setRect(boundingRect(), true);
	_partner->moveMirrorItem();
	syncMirrorShape(_partner);
}

void Base::moveMirrorItem() {
	const auto current = scene();
	if (!_partner || !current) {
		return;
	}
	const auto doubled = current->sceneRect().center() * 2.;
	// The two paint rects' own top left corners must be point reflections through the label's
	// centre, so their scene positions add up to twice the centre. With centre (100, 50), partner
	// at (20, 10) and this item at (150, 80), the shift is (30, 10) and the item lands at (180,
	// 90).
	const auto shift = doubled
		- _partner->mapToScene(_partner->paintRect().topLeft())
		- mapToScene(paintRect().topLeft());
	setPos(pos() + shift);
}

// Reflects both ends through the label's centre, then takes out the twin's rotation, half a turn
// more than this item's, about the scene midpoint of the given line. Without a scene the line
// comes back as it was.
QLineF Base::mirroredLine(const QLineF &line) const {
	const auto current = scene();
	if (!current) {
		return line;
	}
	const auto center = current->sceneRect().center();
	const auto a = center * 2. - mapToScene(line.p1());
	const auto b = center * 2. - mapToScene(line.p2());
	const auto middle = mapToScene(line.center());
	const auto turn = QTransform()
		.translate(middle.x(), middle.y())
		.rotate(-(rotation() + 180.))
		.translate(-middle.x(), -middle.y());
	return QLineF(turn.map(a), turn.map(b));
}

void Base::followPartnerPosition() {
	if (!isMirrorLinked()) {
		return;
	}
	// True when this item leads and must move its partner. The twin leads only while pressed by
	// itself; the other half leads at all other times. Since setPos() below re-enters itemChange()
	// on the partner, letting both lead would make them push each other.
	const auto follows = _mirrorSelected
		? (_pressed && !_multiSelection)
		: !(_partner->_pressed && !_multiSelection);
	if (!follows) {
		return;
	}
	const auto center = scene()->sceneRect().center();
	const auto own = mapToScene(paintRect().center());
	const auto other = _partner->mapToScene(_partner->paintRect().center());
	// Moves the partner until the two centres add up to twice the label's centre: with centre x
	// 100, this item at 130 and the partner at 60, the partner shifts by 10 to 70.
	_partner->setPos(_partner->pos() + center * 2. - own - other);
}

// Item changes and selection rules.

void Base::bringForward() {
	auto &context = sceneContext();
	if (zValue() == context.referenceZValue()) {
		return;
	}
	const auto z = context.calculateBringForwardZValue(this);
	setZValue(z);
	if (_partner) {
		_partner->setZValue(z);
	}
}

bool Base::selectedAlone() const {
	// A mirrored pair counts as one item here.
	const auto selected = sceneContext().selectedItemList(false);
	return std::all_of(selected.begin(), selected.end(), [&](
			QGraphicsItem *item) {
		return (item == this) || (_partner && item == _partner);
	});
}

QVariant Base::itemChange(GraphicsItemChange change, const QVariant &value) {
	// These two streams fire before the scene test, so subscribers also hear of changes to an item
	// that is not in a scene.
	if (change == ItemSelectedHasChanged) {
		_selectionChanges.fire_copy(isSelected());
	} else if (change == ItemZValueHasChanged && zValue() != _stackingZ) {
		const auto raised = (zValue() > _stackingZ);
		// Updated before firing, so a subscriber that changes the z value again is compared with
		// the present one.
		_stackingZ = zValue();
		_stackingChanges.fire_copy(raised);
	}
	if (!scene()) {
		return QGraphicsObject::itemChange(change, value);
	}
	const auto position = (change == ItemPositionChange)
		|| (change == ItemPositionHasChanged);
	if (position && _locked) {
		// For ItemPositionChange Qt uses the returned value as the new position, so returning the
		// present one cancels the move.
		return pos();
	}
	switch (change) {
	case ItemPositionHasChanged:
		_changes.fire({});
		_geometryChanges.fire({});
		if (_multiSelection) {
			sceneContext().updateSelectionBound();
		}
		followPartnerPosition();
		break;
	case ItemPositionChange:
		// Keeps a text item in place while its text is being edited.
		if (ID() == Core::GraphicsType::Text && isEditingText()) {
			return pos();
		}
		_positionChanges.fire_copy(_rect);
		break;
	case ItemSelectedHasChanged:
		// Raised only when selected alone: a selection of several keeps
		// the stacking order it had.
		if (isSelected() && !_locked && selectedAlone()) {
			bringForward();
		}
		break;
	case ItemSelectedChange:
		// Qt takes the returned value as the new selected state, so the rule can overrule the
		// request either way.
		return selectionRule(value.toBool());
	default:
		break;
	}
	return QGraphicsObject::itemChange(change, value);
}

// Returns the state the item shall have, not whether the request is allowed: false for a deselect
// request lets it happen, true keeps the item selected.
bool Base::selectionRule(bool requested) {
	auto &context = sceneContext();
	const auto selected = context.selectedItemList(true);
	const auto anyRfid = [](const QList<QGraphicsItem*> &list) {
		return std::any_of(list.begin(), list.end(), IsRfid);
	};
	const auto deselectFirst = [&] {
		selected.front()->setSelected(false);
		return true;
	};
	const auto self = static_cast<QGraphicsItem*>(this);
	const auto rfid = IsRfid(self);

	// Locked and unlocked items are not selected together: with two unlocked items selected, a
	// locked one is refused. If the selection holds an RFID element, its first item is deselected
	// and this one takes over.
	if (requested && !selected.isEmpty()) {
		const auto allLocked = std::all_of(
			selected.begin(),
			selected.end(),
			[](QGraphicsItem *item) {
				const auto base = dynamic_cast<Base*>(item);
				return base && base->isLocked();
			});
		if (_locked != allLocked) {
			if (anyRfid(selected)) {
				return deselectFirst();
			}
			return false;
		}
	}
	const auto modifiers = EditorContext::Installed()
		? EditorContext::Current().keyboardModifiers()
		: QGuiApplication::keyboardModifiers();
	if (modifiers & Qt::ControlModifier) {
		const auto control = context.ctrlPressedAndSelectedItems();
		if (!control.isEmpty()) {
			// Items in the context's Ctrl list stay selected whatever was requested; an RFID
			// element can neither join that list's selection nor be joined.
			if (control.contains(self)) {
				return true;
			} else if (anyRfid(control) || rfid) {
				return false;
			}
			return requested;
		} else if (!requested) {
			return false;
		} else if (rfid && !selected.isEmpty()) {
			return false;
		} else if (anyRfid(selected)) {
			return deselectFirst();
		}
		return true;
	}
	if (context.isDragAreaSelecting()) {
		const auto area = context.getDragAreaItems();
		// In an area selection only items inside the area can be added. A linked half is kept
		// while either half is inside, so the pair stays together.
		if (requested) {
			if (!area.contains(self)) {
				return false;
			}
		} else if (isMirrorLinked()) {
			if (area.contains(self) || area.contains(_partner)) {
				return true;
			}
		} else {
			return false;
		}
	}
	const auto moving = context.getDragItemMovingList();
	// Deselect requests during a drag are turned down for the items being moved, so the group does
	// not fall apart.
	if (!moving.isEmpty() && !requested) {
		return moving.contains(self);
	} else if (requested) {
		if (rfid && !selected.isEmpty()) {
			return false;
		} else if (anyRfid(selected)) {
			return deselectFirst();
		}
		return true;
	}
	// What remains is a plain deselect request, granted except for the selected item that is being
	// pressed.
	return (context.pressedItem() == self) && isSelected();
}

rpl::producer<bool> Base::lockChanges() const {
	return _lockChanges.events();
}

rpl::producer<> Base::unlockRequests() const {
	return _unlockRequests.events();
}

rpl::producer<ItemError> Base::errors() const {
	return _errors.events();
}

rpl::producer<QRectF> Base::rectChanges() const {
	return _rectChanges.events();
}

// Fires before the new position takes effect and carries the item rect in its own coordinates, not
// the position.
rpl::producer<QRectF> Base::positionChanges() const {
	return _positionChanges.events();
}

// Fires on the release after a drag, for both halves of a pair, each with its own rect.
rpl::producer<QRectF> Base::moveFinished() const {
	return _moveFinished.events();
}

rpl::producer<bool> Base::selectionChanges() const {
	return _selectionChanges.events();
}

rpl::producer<bool> Base::multiSelectionChanges() const {
	return _multiSelectionChanges.events();
}

rpl::producer<> Base::changes() const {
	return _changes.events();
}

// Also fires for a setRect() without notify, which changes() does not report.
rpl::producer<> Base::geometryChanges() const {
	return _geometryChanges.events();
}

// True when the z value rose, false when it fell.
rpl::producer<bool> Base::stackingChanges() const {
	return _stackingChanges.events();
}

rpl::producer<bool> Base::guideHighlightChanges() const {
	return _guideHighlightChanges.events();
}

QList<Base*> CovertBaseItems(QList<QGraphicsItem*> items) {
	return CovertQGraphicsItems<Base>(items);
}

// Null entries are dropped, so the result can be shorter than the input.
QList<QGraphicsItem*> CovertBaseTQGraphicsItems(QList<Base*> items) {
	auto result = QList<QGraphicsItem*>();
	result.reserve(items.size());
	for (const auto item : items) {
		if (item) {
			result.push_back(item);
		}
	}
	return result;
}

} // namespace Graphics::Item
