// The pull of a drag step to the label's edges and centre lines, and the
// dashed lines that show what lines up.
#include "Graphics/widgets/Scene/scene_impl.h"

#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Template/template.h"
#include "core/dots_per_millimetre.h"
#include "ui/style/style_core_scale.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <array>
#include <cmath>

namespace Graphics {
namespace {

constexpr auto kLabelPullDistance = 5.;
constexpr auto kGuideDistance = 0.4;
constexpr auto kLabelLineDistance = 0.4;
constexpr auto kOverhang = 20.;

// A base value at the interface scale, without the style engine's
// minimum of 1.
[[nodiscard]] double Scaled(double value) {
	// The 0.01 makes exact halves round down: 5 at scale 150 is 7.5 and gives 7. Small values can
	// vanish: 0.4 gives 0 at scale 100 and 1 at 200.
	return std::round(value * style::Scale() / 100. - 0.01);
}

// Kinds 0 to 2 are x positions and 3 to 5 the matching y positions, so callers can add 3 to switch
// the axis.
[[nodiscard]] double Line(const QRectF &r, int kind) {
	switch (kind) {
	case 0: return r.left();
	case 1: return r.x() + 0.5 * r.width();
	case 2: return r.right();
	case 3: return r.top();
	case 4: return r.y() + 0.5 * r.height();
	case 5: return r.bottom();
	}
	return 0.;
}

// Left or top, centre, right or bottom of `r` on one axis.
[[nodiscard]] std::array<double, 3> Lines(const QRectF &r, bool vertical) {
	const auto first = vertical ? 3 : 0;
	return { Line(r, first), Line(r, first + 1), Line(r, first + 2) };
}

[[nodiscard]] bool HasTwin(const QList<Item::Base*> &items) {
	return std::any_of(items.begin(), items.end(), [](Item::Base *item) {
		return item->getIsMirrorSelected();
	});
}

} // namespace

// Tells whether a twin lies on the selection's outermost line of this kind. An empty selection
// gives true and leaves `isPair` as it was.
bool Scene::Impl::probeEdgeTwin(int kind, bool &isPair) const {
	const auto selected = Item::CovertBaseItems(_scene->selectedItemList(false));
	if (selected.isEmpty()) {
		return true;
	}
	isPair = (selected.size() == 2) && HasTwin(selected);
	// Left and top look for the smallest value; right, bottom and both centre kinds look for the
	// largest.
	const auto smallest = (kind == 0 || kind == 3);
	auto reference = selected.front();
	for (const auto item : selected) {
		const auto value = Line(PaintedInScene(item), kind);
		const auto current = Line(PaintedInScene(reference), kind);
		if (smallest ? (value < current) : (value > current)) {
			reference = item;
		}
	}
	// In a pair, the element under the pointer's press is the reference, wherever the other one
	// lies.
	if (isPair) {
		const auto pressed = std::find_if(
			selected.begin(),
			selected.end(),
			[](Item::Base *item) { return item->isPressed(); });
		if (pressed != selected.end()) {
			reference = *pressed;
		}
	}
	const auto edge = Line(PaintedInScene(reference), kind);
	return std::any_of(selected.begin(), selected.end(), [&](
			Item::Base *item) {
		return item->getIsMirrorSelected()
			&& qFuzzyCompare(Line(PaintedInScene(item), kind), edge);
	});
}

void Scene::Impl::applyLabelPull(
		QPointF delta,
		bool edgeTwin,
		bool isPair,
		QPointF &pos) {
	// A twin follows its source point-symmetrically about the label
	// centre: to bring a twin at the edge onto a label line, its sources
	// move the other way.
	if (edgeTwin && !isPair) {
		delta = -delta;
	}
	// One side of the selection is moved here: the twin if a pair has it at the edge, otherwise
	// the sources. As twins follow, moving both would apply the shift twice.
	const auto twinsOnly = isPair && edgeTwin;
	for (const auto item : _scene->selectedItemList(false)) {
		const auto base = AsElement(item);
		if (base && (base->getIsMirrorSelected() == twinsOnly)) {
			base->setPos(base->pos() + delta);
		}
	}
	pos += delta;
}

// Pulls the selection by the smallest difference within the tolerance, separately on each axis.
// With a tolerance of 5, a label from 0 to 100 and a selection from 3 to 43, the left edges differ
// by -3 and no other lines are near, so it moves by -3.
void Scene::Impl::calculateMovingBeyondEdge(QPointF &pos) {
	const auto m = _scene->selectedItemsBoundRect(false);
	const auto label = _scene->sceneRect();
	const auto tolerance = Scaled(kLabelPullDistance) * zoomFactor();
	const auto pass = [&](bool vertical) {
		const auto selection = Lines(m, vertical);
		const auto targets = Lines(label, vertical);
		// Each label line's best difference; a line that already lies
		// exactly on it is no candidate.
		auto best = std::array<std::optional<double>, 3>();
		for (auto group = 0; group != 3; ++group) {
			for (const auto line : selection) {
				const auto d = targets[group] - line;
				if (std::abs(d) > tolerance || d == 0.) {
					continue;
				} else if (!best[group]
					|| std::abs(d) < std::abs(*best[group])) {
					best[group] = d;
				}
			}
		}
		// The comparison is strict, so on equal distances the earlier line wins: left or top, then
		// centre.
		auto d = best[0];
		for (const auto group : { 1, 2 }) {
			if (best[group]
				&& (!d || std::abs(*best[group]) < std::abs(*d))) {
				d = best[group];
			}
		}
		if (!d) {
			return;
		}
		auto edgeTwin = false;
		auto isPair = false;
		// Several label lines can share the winning difference: a selection as wide as the label
		// is off equally at left, centre and right. A twin on one of them is enough.
		for (auto group = 0; group != 3; ++group) {
			if (best[group] == d
				&& probeEdgeTwin(group + (vertical ? 3 : 0), isPair)) {
				edgeTwin = true;
				break;
			}
		}
		applyLabelPull(
			vertical ? QPointF(0., *d) : QPointF(*d, 0.),
			edgeTwin,
			isPair,
			pos);
	};
	// Both passes use the bounds taken at the start. That holds because the first shifts x alone
	// and the second reads y alone.
	pass(false);
	pass(true);
}

void Scene::Impl::calculateScalingBeyondEdge() {
	const auto element = scalingElement();
	if (!element) {
		return;
	}
	const auto part = element->toLogicDirectPart(
		Item::DirectPart(_scene->_pressedPart));
	auto x = Axis();
	auto y = Axis();
	snapScalingSides(part, PaintedInScene(element), _scene->sceneRect(), x, y);
	// The element is left untouched unless snapping gave at least one axis a value.
	if (x.value || y.value) {
		applyScalingResult(element, part, x, y);
	}
}

void Scene::movingItemAuxiliaryLine() {
	_foregroundLines.clear();
	const auto selected = selectedItemList(false);
	// A source with its twin still gets guides; a larger selection that contains a twin gets none.
	if (selected.size() > 2
		&& HasTwin(Item::CovertBaseItems(selected))) {
		return;
	}
	const auto m = selectedItemsBoundRect(true);
	const auto all = itemList(false);
	if (all.isEmpty()) {
		update(QRectF());
		return;
	}
	const auto tolerance = kGuideDistance * _impl->zoomFactor();
	const auto near = [&](double value, const std::array<double, 3> &lines) {
		return std::any_of(lines.begin(), lines.end(), [&](double line) {
			return std::abs(value - line) < tolerance;
		});
	};
	const auto across = Lines(m, false);
	const auto down = Lines(m, true);
	for (const auto item : all) {
		const auto element = AsElement(item);
		if (!element) {
			continue;
		} else if (selected.contains(item) || element->getIsMirrorSelected()) {
			element->setGuideHighlight(false);
			continue;
		}
		const auto o = PaintedInScene(element);
		auto hit = false;
		// The line spans both rectangles: a selection from y 10 to 30 and an element from 50 to 80
		// are joined by a line from 10 to 80.
		const auto top = std::min({ m.top(), m.bottom(), o.top(), o.bottom() });
		const auto bottom = std::max({ m.top(), m.bottom(), o.top(), o.bottom() });
		for (const auto x : { o.left(), o.right(), Line(o, 1) }) {
			if (near(x, across)) {
				_foregroundLines.push_back(QLineF(x, top, x, bottom));
				hit = true;
			}
		}
		const auto left = std::min({ m.left(), m.right(), o.left(), o.right() });
		const auto right = std::max({ m.left(), m.right(), o.left(), o.right() });
		for (const auto y : { o.top(), o.bottom(), Line(o, 4) }) {
			if (near(y, down)) {
				_foregroundLines.push_back(QLineF(left, y, right, y));
				hit = true;
			}
		}
		// Set on a miss as well, which clears the highlight of the previous step.
		element->setGuideHighlight(hit);
	}
	update(QRectF());
}

// Collects the label's edges and centre lines that the selection touches. The lines reach past the
// label by the template's edit margins, converted from millimetres to dots, plus an overhang of at
// least 1.
void Scene::moveItemsBeyondEdgeAuxiliaryLine() {
	_backgroundLines.clear();
	const auto m = selectedItemsBoundRect(false);
	const auto tolerance = Scaled(kLabelLineDistance) * _impl->zoomFactor();
	const auto overhang = std::max(1., Scaled(kOverhang));
	const auto stock = _labelTemplate->label();
	const auto label = sceneRect();
	const auto near = [&](double value, const std::array<double, 3> &lines) {
		return std::any_of(lines.begin(), lines.end(), [&](double line) {
			// Inclusive on purpose of the rounding in Scaled: at scale 100 the tolerance is 0, and
			// an exact match must still count.
			return std::abs(value - line) <= tolerance;
		});
	};
	const auto k = Core::kWholeDotsPerMillimetre;
	const auto across = Lines(m, false);
	for (const auto x : Lines(label, false)) {
		if (near(x, across)) {
			_backgroundLines.push_back(QLineF(
				x,
				label.top() - k * stock.editTop - overhang,
				x,
				label.bottom() + k * stock.editBottom + overhang));
		}
	}
	const auto down = Lines(m, true);
	for (const auto y : Lines(label, true)) {
		if (near(y, down)) {
			_backgroundLines.push_back(QLineF(
				label.left() - k * stock.editLeft - overhang,
				y,
				label.right() + k * stock.editRight + overhang,
				y));
		}
	}
}

// Shows the state at once, then gives the four guide timers the same timeout; a repaint is asked
// for here just when the flag was off.
void Scene::settleGuidesAfterNudge(crl::time timeout) {
	_beyondEdgeTimer.cancel();
	if (!_beyondEdgeShown) {
		_beyondEdgeShown = true;
		update();
	}
	for (const auto timer : {
			&_beyondEdgeTimer,
			&_centreGuideTimer,
			&_movingGuideTimer,
			&_edgeLineTimer }) {
		timer->callOnce(timeout);
	}
}

// Compares the centres of selection and label on each axis and repaints when a flag flips, not on
// every step. The test is strict, so a tolerance of 0 marks nothing.
void Scene::markCentres(double tolerance) {
	const auto bound = selectedItemsBoundRect(true);
	const auto rect = sceneRect();
	const auto mark = [&](bool &flag, double a, double b) {
		if (tolerance > std::abs(a - b)) {
			if (!flag) {
				// A timeout still pending from an earlier guide must not run out on the one just
				// turned on.
				_centreGuideTimer.cancel();
				flag = true;
				update();
			}
		} else if (flag) {
			flag = false;
			update();
		}
	};
	mark(_verticalCentreGuide, bound.center().x(), rect.center().x());
	mark(_horizontalCentreGuide, bound.center().y(), rect.center().y());
}

} // namespace Graphics
