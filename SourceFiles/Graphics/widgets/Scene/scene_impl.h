#pragma once

#include "Graphics/widgets/Scene/scene.h"

#include <functional>
#include <limits>
#include <optional>

namespace Graphics {

// The calculators that correct a drag step: snapping to the other elements
// (scene_snap.cpp) and the pull to the label's edges and centre lines
// (scene_guides.cpp). They keep nothing between calls.
class Scene::Impl final {
public:
	explicit Impl(Scene *scene);

	// Lowers `best` to |a - b| and runs `action` when that distance is
	// below both `best` and the snap limit.
	void calculateAdjustPos(
		double a,
		double b,
		double &best,
		const std::function<void()> &action);

	// `pos` is the scene's last mouse position; it is shifted with the
	// selection when the selection is pulled.
	void calculateMovingSnapPosition(QPointF &pos);
	void calculateScalingSnapPosition();
	void calculateMovingBeyondEdge(QPointF &pos);
	void calculateScalingBeyondEdge();

	// 100 / zoom while the label is shown below 100 %, else 1: distances
	// meant for the screen are multiplied by it.
	[[nodiscard]] double zoomFactor() const;

	Scene *_scene = nullptr;

private:
	// One axis of a calculation.
	struct Axis {
		double best = std::numeric_limits<double>::max();
		std::optional<double> value;
	};

	// 5 scene units, or 5 view pixels while the label is shown below 100 %.
	[[nodiscard]] double snapLimit() const;
	// The one element a handle drag may correct, else null.
	[[nodiscard]] Item::Base *scalingElement() const;
	// The candidates of the dragged sides of `rect` (logical `part`)
	// against the lines of `other`.
	void snapScalingSides(
		int part,
		const QRectF &rect,
		const QRectF &other,
		Axis &x,
		Axis &y);
	// Moves the dragged edges of `item` to the snapped values through the
	// setter of the raw pressed handle.
	void applyScalingResult(
		Item::Base *item,
		int part,
		const Axis &x,
		const Axis &y);
	// Whether the selection's edge element of `kind` (0 left, 1 centre,
	// 2 right, 3 top, 4 centre, 5 bottom) is a mirror twin; sets `isPair`.
	[[nodiscard]] bool probeEdgeTwin(int kind, bool &isPair) const;
	void applyLabelPull(QPointF delta, bool edgeTwin, bool isPair, QPointF &pos);

};

} // namespace Graphics
