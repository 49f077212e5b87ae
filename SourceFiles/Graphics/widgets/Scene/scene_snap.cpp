// Snapping a drag step to the other elements: the selection's edges and
// centre lines while moving, one element's dragged edge while resizing.
#include "Graphics/widgets/Scene/scene_impl.h"

#include "Graphics/items/item_base.h"
#include "core/graphics_type.h"
#include "styles/style_Graphics.h"

#include <cmath>
#include <initializer_list>

namespace Graphics {
namespace {

constexpr auto kSnapDistance = 5.;

// The corner handles belong to two masks each, so a dragged corner matches one vertical and one
// horizontal side and can snap on both axes in the same step.
constexpr auto kLeftSide = Item::DirectTopLeft
	| Item::DirectLeft
	| Item::DirectBottomLeft;
constexpr auto kRightSide = Item::DirectTopRight
	| Item::DirectRight
	| Item::DirectBottomRight;
constexpr auto kTopSide = Item::DirectTopLeft
	| Item::DirectTop
	| Item::DirectTopRight;
constexpr auto kBottomSide = Item::DirectBottomLeft
	| Item::DirectBottom
	| Item::DirectBottomRight;

[[nodiscard]] double HCentre(const QRectF &r) {
	return r.x() + 0.5 * r.width();
}

[[nodiscard]] double VCentre(const QRectF &r) {
	return r.y() + 0.5 * r.height();
}

} // namespace

// Scene units per unit of view at zooms below 100: a zoom of 50 gives 2. A zoom of 100 or more, or
// below 1, gives 1, which also keeps a zero out of the division.
double Scene::Impl::zoomFactor() const {
	const auto zoom = _scene->viewZoom();
	return (zoom >= 1 && zoom <= 99) ? (100. / zoom) : 1.;
}

// Keeps the pull about equally strong to the eye when zoomed out: at a zoom of 50 the limit is 5 *
// 2 = 10 scene units.
double Scene::Impl::snapLimit() const {
	return kSnapDistance * zoomFactor();
}

// Offers one candidate pair of lines to a running search. `best` is shared by the calls for one
// axis, so the last `action` to run belongs to the nearest pair. Both comparisons are strict: a
// distance equal to the limit does not snap, and of two equally near candidates the one offered
// first stays.
void Scene::Impl::calculateAdjustPos(
		double a,
		double b,
		double &best,
		const std::function<void()> &action) {
	const auto distance = std::abs(a - b);
	if (distance < snapLimit() && distance < best) {
		best = distance;
		if (action) {
			action();
		}
	}
}

// Moves the selected items by one common delta, so their places relative to each other are kept.
// The nearest line is searched separately for x and y, which may therefore come from two different
// elements.
void Scene::Impl::calculateMovingSnapPosition(QPointF &pos) {
	const auto selected = _scene->selectedItemList(false);
	for (const auto item : selected) {
		const auto base = AsElement(item);
		if (base && base->getIsMirrorSelected()) {
			// With a twin among them, only a selection of at most two items still snaps; one twin
			// found is enough to decide this.
			if (selected.size() > 2) {
				return;
			}
			break;
		}
	}
	if (_scene->_movingMirrorSource) {
		return;
	}
	// Measured once, before anything moves: the candidates and the final delta all refer to this
	// rect.
	const auto m = _scene->selectedItemsBoundRect(true);
	auto x = Axis();
	auto y = Axis();
	for (const auto item : _scene->itemList(false)) {
		const auto other = AsElement(item);
		// Selected items move along with the rect and cannot serve as targets.
		if (!other
			|| selected.contains(item)
			|| other->getIsMirrorSelected()) {
			continue;
		}
		const auto o = PaintedInScene(other);
		// `a` and `b` are the lines compared, while `value` is where the left edge of the
		// selection would have to be. With a selection from 100 to 140 and a target line at 143,
		// the right edge is 3 away, the value is 143 - 40 = 103 and the delta is 3.
		const auto snapX = [&](double a, double b, double value) {
			calculateAdjustPos(a, b, x.best, [&x, value] { x.value = value; });
		};
		const auto snapY = [&](double a, double b, double value) {
			calculateAdjustPos(a, b, y.best, [&y, value] { y.value = value; });
		};
		const auto w = m.width();
		const auto h = m.height();
		snapX(m.left(), o.left(), o.left());
		snapX(m.left(), HCentre(o), HCentre(o));
		snapX(m.left(), o.right(), o.right());
		snapX(m.right(), o.left(), o.left() - w);
		snapX(m.right(), HCentre(o), HCentre(o) - w);
		snapX(m.right(), o.right(), o.right() - w);
		snapX(HCentre(m), o.left(), o.left() - 0.5 * w);
		snapX(HCentre(m), HCentre(o), HCentre(o) - 0.5 * w);
		snapX(HCentre(m), o.right(), o.right() - 0.5 * w);
		snapY(m.top(), o.top(), o.top());
		snapY(m.top(), VCentre(o), VCentre(o));
		snapY(m.top(), o.bottom(), o.bottom());
		snapY(m.bottom(), o.top(), o.top() - h);
		snapY(m.bottom(), o.bottom(), o.bottom() - h);
		snapY(m.bottom(), VCentre(o), VCentre(o) - h);
		snapY(VCentre(m), o.top(), o.top() - 0.5 * h);
		snapY(VCentre(m), VCentre(o), VCentre(o) - 0.5 * h);
		snapY(VCentre(m), o.bottom(), o.bottom() - 0.5 * h);
	}
	if (!x.value && !y.value) {
		return;
	}
	// An axis that found no line adds nothing, so a snap in x leaves y as dragged.
	const auto delta = QPointF(
		x.value ? (*x.value - m.x()) : 0.,
		y.value ? (*y.value - m.y()) : 0.);
	for (const auto item : selected) {
		// A twin follows its source point-symmetrically: moving it as well
		// would leave it off its place.
		const auto base = AsElement(item);
		if (base && base->getIsMirrorSelected()) {
			continue;
		}
		item->setPos(item->pos() + delta);
	}
	// The caller's position gets the same shift as the items; on the early returns above it stays
	// unchanged.
	pos += delta;
}

// Resizing snaps only with a handle pressed and exactly one element selected, and never for lines,
// tables or twins; null tells the caller to leave the step alone.
Item::Base *Scene::Impl::scalingElement() const {
	if (!_scene->_pressedPart) {
		return nullptr;
	}
	const auto selected = _scene->selectedItemList(true);
	if (selected.size() != 1) {
		return nullptr;
	}
	const auto result = AsElement(selected.front());
	return (result
		&& result->ID() != Core::GraphicsType::Line
		&& result->ID() != Core::GraphicsType::Table
		&& !result->getIsMirrorSelected())
		? result
		: nullptr;
}

void Scene::Impl::snapScalingSides(
		int part,
		const QRectF &r,
		const QRectF &o,
		Axis &x,
		Axis &y) {
	// The dragged edge onto a target line, then the centre line with the
	// opposite edge kept: the snapped value is the dragged edge's.
	const auto side = [&](
			Axis &axis,
			double edge,
			double centre,
			double kept,
			std::initializer_list<double> targets) {
		for (const auto t : targets) {
			calculateAdjustPos(edge, t, axis.best, [&axis, t] {
				axis.value = t;
			});
		}
		for (const auto t : targets) {
			// The centre lies midway between the dragged and the kept edge, so the edge must go to
			// 2 * t - kept. With edges at 40 and 100 the centre is 70; for a target at 72 the left
			// edge goes to 44. The limit is checked on the centre's distance, and the edge moves
			// twice that.
			const auto value = 2. * t - kept;
			calculateAdjustPos(centre, t, axis.best, [&axis, value] {
				axis.value = value;
			});
		}
	};
	const auto vertical = { o.left(), HCentre(o), o.right() };
	const auto horizontal = { o.top(), VCentre(o), o.bottom() };
	// The edge opposite to the dragged one is passed as `kept`. A corner runs one horizontal and
	// one vertical case, each with its own axis result.
	if (part & kLeftSide) {
		side(x, r.left(), HCentre(r), r.right(), vertical);
	}
	if (part & kRightSide) {
		side(x, r.right(), HCentre(r), r.left(), vertical);
	}
	if (part & kTopSide) {
		side(y, r.top(), VCentre(r), r.bottom(), horizontal);
	}
	if (part & kBottomSide) {
		side(y, r.bottom(), VCentre(r), r.top(), horizontal);
	}
}

void Scene::Impl::applyScalingResult(
		Item::Base *item,
		int part,
		const Axis &x,
		const Axis &y) {
	// The snapped values are edges of the paint rect; the handle setters
	// take the bounding rect, W / 2 further out on every side with handles.
	const auto half = st::itemBorder.handleSize / 2.;
	auto left = std::optional<double>();
	auto right = std::optional<double>();
	auto top = std::optional<double>();
	auto bottom = std::optional<double>();
	if (x.value) {
		if (part & kLeftSide) {
			left = *x.value - half;
		} else if (part & kRightSide) {
			right = *x.value + half;
		}
	}
	if (y.value) {
		if (part & kTopSide) {
			top = *y.value - half;
		} else if (part & kBottomSide) {
			bottom = *y.value + half;
		}
	}
	// Edges without a snapped value keep their current place, as the rect starts from the
	// element's present bounds.
	auto rect = item->sceneBoundingRect();
	switch (part) {
	case Item::DirectTopLeft:
	case Item::DirectTop:
	case Item::DirectTopRight:
	case Item::DirectLeft:
	case Item::DirectRight:
	case Item::DirectBottomLeft:
	case Item::DirectBottom:
	case Item::DirectBottomRight:
		if (left) {
			rect.setLeft(*left);
		}
		if (right) {
			rect.setRight(*right);
		}
		if (top) {
			rect.setTop(*top);
		}
		if (bottom) {
			rect.setBottom(*bottom);
		}
		break;
	default:
		break;
	}
	const auto n = item->mapRectFromScene(rect);
	// `part` named the side in the scene, but the setters work in the item's own coordinates. The
	// rect is therefore mapped back first, and the setter follows the handle actually pressed.
	switch (_scene->_pressedPart) {
	case Item::DirectTopLeft: item->setTopLeft(n.topLeft()); break;
	case Item::DirectTop: item->setTop(n.top()); break;
	case Item::DirectTopRight: item->setTopRight(n.topRight()); break;
	case Item::DirectLeft: item->setLeft(n.left()); break;
	case Item::DirectRight: item->setRight(n.right()); break;
	case Item::DirectBottomLeft: item->setBottomLeft(n.bottomLeft()); break;
	case Item::DirectBottom: item->setBottom(n.bottom()); break;
	case Item::DirectBottomRight:
		item->setBottomRight(n.bottomRight());
		break;
	default: return;
	}
	// Top and bottom keep a text's own width; every other handle fixes it.
	if (_scene->_pressedPart != Item::DirectTop
		&& _scene->_pressedPart != Item::DirectBottom) {
		item->setIsFixedWidth(true);
	}
}

// Collects the nearest line per axis over all eligible elements, then resizes once.
void Scene::Impl::calculateScalingSnapPosition() {
	const auto element = scalingElement();
	if (!element) {
		return;
	}
	// The pressed handle is translated to the side it stands for before it is compared with edges
	// measured in the scene.
	const auto part = element->toLogicDirectPart(
		Item::DirectPart(_scene->_pressedPart));
	const auto r = PaintedInScene(element);
	auto x = Axis();
	auto y = Axis();
	for (const auto item : _scene->itemList(false)) {
		const auto other = AsElement(item);
		if (!other || other == element || other->getIsMirrorSelected()) {
			continue;
		}
		snapScalingSides(part, r, PaintedInScene(other), x, y);
	}
	// Without a snap the element is not touched at all, so its fixed width flag is not set here
	// either.
	if (x.value || y.value) {
		applyScalingResult(element, part, x, y);
	}
}

} // namespace Graphics
