/*
 * Aligns the selected elements and spaces them evenly, as undoable steps. Each align button picks
 * a Variant by print direction; Move then measures a lone element against the label, or several
 * against a common reference, and Push hands the offsets to the undo stack, which carries out the
 * change. Equal spacing computes its offsets separately but ends in the same Push. The list of
 * popup openers is shared by the whole process and is independent of any scene.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Graphics/items/commands/move.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"

#include <QtWidgets/QUndoStack>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Graphics {
namespace {

using Item::Command::MoveState;
using AlignDirection = Scene::AlignDirection;

// Offsets this small come from rounding, not from an uneven spacing.
constexpr auto kSpacingEpsilon = 1e-12;

// Near is left or top and Far is right or bottom, depending on the axis.
enum class Edge {
	Near,
	Centre,
	Far,
};

using Compare = Fn<bool(Item::Base *best, Item::Base *candidate)>;
using MakeCommand = Fn<QUndoCommand*(const MoveState&, Scene*)>;

// Binds a command class into a plain function, so a Variant can name its commands without being a
// template. The result is a raw pointer that Push() takes over.
template <typename Command>
[[nodiscard]] MakeCommand Maker() {
	return [](const MoveState &state, Scene *scene) {
		return new Command(state, scene, scene->undoCallback());
	};
}

// One of the six alignments in scene coordinates.
struct Variant {
	// The Variant functions fill these fields by position, so reordering them means changing all
	// six.
	bool vertical = false;
	Edge edge = Edge::Near;
	AlignDirection code = AlignDirection::Start;
	// Replaces the reference; null for the centre variants.
	Compare replaces;
	// Used for a lone element, and for several when they are aligned to one another.
	MakeCommand elementCommand;
	// Used when several elements are moved against the label as one group.
	MakeCommand labelCommand;
};

// For a rectangle with left 10 and width 40, the horizontal edges are 10 for Near, 30 for Centre
// and 50 for Far.
[[nodiscard]] double EdgeOf(const QRectF &rect, bool vertical, Edge edge) {
	const auto near = vertical ? rect.top() : rect.left();
	const auto size = vertical ? rect.height() : rect.width();
	switch (edge) {
	case Edge::Near: return near;
	case Edge::Centre: return near + size / 2.;
	case Edge::Far: return near + size;
	}
	return near;
}

[[nodiscard]] QVector2D AlongAxis(double offset, bool vertical) {
	return vertical
		? QVector2D(0.f, float(offset))
		: QVector2D(float(offset), 0.f);
}

// Returns null if nothing is selected or everything is locked. The comparisons used are strict, so
// on a tie the element met first is kept.
[[nodiscard]] Item::Base *FindMatchUnlocked(
		const Scene &scene,
		const Compare &replaces) {
	auto best = (Item::Base*)nullptr;
	for (const auto item : scene.selectedItemList(true)) {
		const auto base = static_cast<Item::Base*>(item);
		if (base->isLocked()) {
			continue;
		} else if (!best || replaces(best, base)) {
			best = base;
		}
	}
	return best;
}

// The painted area of the unlocked selected elements, twins left out.
[[nodiscard]] QRectF SelectionUnlockedArea(const Scene &scene) {
	// Uniting with a null rectangle gives the other one, so the empty start does not pull the area
	// towards the origin. If everything is locked the result stays null.
	auto result = QRectF();
	for (const auto item : scene.selectedItemList(true)) {
		const auto base = static_cast<Item::Base*>(item);
		if (!base->isLocked()) {
			result |= PaintedInScene(base);
		}
	}
	return result;
}

// Takes ownership of the command in both branches.
void Push(Scene &scene, QUndoCommand *command) {
	const auto stack = scene.undoStack();
	// Pushing performs the change: without a view's stack nothing moves.
	if (stack) {
		stack->push(command);
	} else {
		delete command;
	}
}

void AlignSingle(Scene &scene, const Variant &variant, Item::Base *item) {
	// Offset is the label's edge minus the element's own. With a label spanning 0 to 400 and an
	// element painted from 30 to 130, centring gives 200 - 80 = 120.
	const auto label = EdgeOf(
		scene.sceneRect(),
		variant.vertical,
		variant.edge);
	const auto painted = PaintedInScene(item);
	const auto own = EdgeOf(painted, variant.vertical, variant.edge);
	auto state = MoveState();
	state.items = { item };
	state.offsets = { AlongAxis(label - own, variant.vertical) };
	if (const auto excel = dynamic_cast<Item::Excel*>(item)) {
		// Old and new values both start from the current alignment, so the axis that is not being
		// aligned keeps its setting on redo and undo.
		state.oldAlignH = state.newAlignH = excel->horizontalAlign();
		state.oldAlignV = state.newAlignV = excel->verticalAlign();
		if (variant.vertical) {
			state.newAlignV = int(variant.code);
		} else {
			state.newAlignH = int(variant.code);
			state.oldLeft = painted.left();
		}
	}
	Push(scene, variant.elementCommand(state, &scene));
}

// In element mode every moved element gets its own offset to the reference: lefts of 10, 25 and 40
// aligned left give 0, -15 and -30. In label mode one shared offset moves them all, so their
// relative positions stay: with the label's left at 0, each moves by -10.
void AlignSeveral(Scene &scene, const Variant &variant) {
	const auto elementMode = !kEnabelElemAlign;
	const auto vertical = variant.vertical;
	auto reference = 0.;
	auto shared = std::optional<double>();
	if (variant.replaces) {
		const auto found = FindMatchUnlocked(scene, variant.replaces);
		if (!found) {
			return;
		}
		// The comparison only chooses the element; the reference itself is its painted edge, the
		// same measure the offsets below use.
		reference = EdgeOf(PaintedInScene(found), vertical, variant.edge);
		if (!elementMode) {
			shared = EdgeOf(scene.sceneRect(), vertical, variant.edge)
				- reference;
		}
	} else {
		const auto area = elementMode
			? SelectionUnlockedArea(scene)
			: scene.sceneRect();
		// Also covers a selection with no unlocked element, whose area is null.
		if (area.width() <= 0. || area.height() <= 0.) {
			return;
		}
		reference = EdgeOf(area, vertical, Edge::Centre);
		if (!elementMode) {
			// With the label centre at 200 and the selection centre at 150, everything moves by
			// 50.
			shared = reference - EdgeOf(
				SelectionUnlockedArea(scene),
				vertical,
				Edge::Centre);
		}
	}
	auto state = MoveState();
	scene.apply([&](Item::Base *item) {
		const auto offset = shared
			? *shared
			: (reference - EdgeOf(PaintedInScene(item), vertical, variant.edge));
		// items and offsets run in parallel: entry i of one belongs to entry i of the other, so
		// both must grow together.
		state.items.push_back(item);
		state.offsets.push_back(AlongAxis(offset, vertical));
	}, true, nullptr);
	// Every element locked: a step that moves nothing is not recorded.
	if (state.items.isEmpty()) {
		return;
	}
	Push(scene, elementMode
		? variant.elementCommand(state, &scene)
		: variant.labelCommand(state, &scene));
}

void Move(Scene &scene, const Variant &variant) {
	// Locked elements count here, so one locked and one unlocked element go to AlignSeveral. An
	// empty selection goes there too and returns without a step.
	if (scene.selectedItemList(true).size() == 1) {
		scene.apply([&](Item::Base *item) {
			AlignSingle(scene, variant, item);
		}, true, nullptr);
	} else {
		AlignSeveral(scene, variant);
	}
}

[[nodiscard]] Variant MoveLeftVariant() {
	return {
		false,
		Edge::Near,
		AlignDirection::Start,
		[](Item::Base *best, Item::Base *candidate) {
			// With best at 30 and the candidate at 12, 30 > 12 holds and the candidate takes over.
			return best->sceneBoundingRect().left()
				> candidate->sceneBoundingRect().left();
		},
		Maker<Item::Command::LeftAlignItem>(),
		Maker<Item::Command::LeftAlignLabel>(),
	};
}

[[nodiscard]] Variant MoveHorCenterVariant() {
	return {
		false,
		Edge::Centre,
		AlignDirection::Centre,
		nullptr,
		Maker<Item::Command::HCenterAlignItem>(),
		Maker<Item::Command::HCenterAlignLabel>(),
	};
}

[[nodiscard]] Variant MoveRightVariant() {
	return {
		false,
		Edge::Far,
		AlignDirection::End,
		[](Item::Base *best, Item::Base *candidate) {
			const auto a = best->sceneBoundingRect();
			const auto b = candidate->sceneBoundingRect();
			return (b.x() + b.width()) > (a.x() + a.width());
		},
		Maker<Item::Command::RightAlignItem>(),
		Maker<Item::Command::RightAlignLabel>(),
	};
}

[[nodiscard]] Variant MoveTopVariant() {
	return {
		true,
		Edge::Near,
		AlignDirection::Start,
		[](Item::Base *best, Item::Base *candidate) {
			// A smaller y lies higher up, so the candidate replaces the best when its top is
			// smaller.
			return PaintedInScene(best).top() > PaintedInScene(candidate).top();
		},
		Maker<Item::Command::TopAlignItem>(),
		Maker<Item::Command::TopAlignLabel>(),
	};
}

[[nodiscard]] Variant MoveVerCenterVariant() {
	return {
		true,
		Edge::Centre,
		AlignDirection::Centre,
		nullptr,
		Maker<Item::Command::VCenterAlignItem>(),
		Maker<Item::Command::VCenterAlignLabel>(),
	};
}

[[nodiscard]] Variant MoveBottomVariant() {
	return {
		true,
		Edge::Far,
		AlignDirection::End,
		[](Item::Base *best, Item::Base *candidate) {
			const auto a = best->sceneBoundingRect();
			const auto b = candidate->sceneBoundingRect();
			// The larger y + height wins, as y grows downwards.
			return (b.y() + b.height()) > (a.y() + a.height());
		},
		Maker<Item::Command::BottomAlignItem>(),
		Maker<Item::Command::BottomAlignLabel>(),
	};
}

// With the print direction turned the view shows the canvas a quarter
// turn round, so each button runs the variant of the same edge on screen.
void AlignOnScreen(
		Scene &scene,
		Variant (*normal)(),
		Variant (*turned)()) {
	// Turned, the canvas left edge shows at the top of the screen and its bottom edge at the left.
	// That is why moveLeft() pairs Left with Bottom, and moveTop() pairs Top with Left.
	const auto isTurned = (scene.labelTemplate()->direction()
		== Direction::Turned);
	const auto variant = isTurned ? turned() : normal();
	Move(scene, variant);
	// Runs after Move(), so AlignSingle() reads the old cell alignment before this call. It gets
	// the axis and code of the variant that ran, not those of the button pressed.
	scene.excelItemAlign(variant.code, variant.vertical);
}

struct AlignPopupOpenerEntry {
	// Serves as an identity to compare and is not dereferenced here.
	const void *owner = nullptr;
	Fn<void()> open;
};

// Every opener set and not forgotten, the one set last at the back.
[[nodiscard]] std::vector<AlignPopupOpenerEntry> &AlignPopupOpeners() {
	static auto result = std::vector<AlignPopupOpenerEntry>();
	return result;
}

void ForgetOpenersOf(const void *owner) {
	auto &list = AlignPopupOpeners();
	list.erase(std::remove_if(list.begin(), list.end(), [&](const auto &entry) {
		return entry.owner == owner;
	}), list.end());
}

} // namespace

// Setting again replaces the owner's opener and moves it to the back, making it the one align()
// uses. An empty opener just removes the old one. If A and then B are set, B opens; once B is
// forgotten, A does again.
void SetAlignPopupOpener(const void *owner, Fn<void()> opener) {
	ForgetOpenersOf(owner);
	if (opener) {
		AlignPopupOpeners().push_back({ owner, std::move(opener) });
	}
}

// An owner has to call this before anything its opener captured goes away, since the list keeps
// the function until then.
void ForgetAlignPopupOpener(const void *owner) {
	ForgetOpenersOf(owner);
}

// The popup belongs to the editor tool bar above the scene.
void Scene::align() {
	const auto &list = AlignPopupOpeners();
	if (!list.empty()) {
		// A copy: opening may set or forget openers.
		const auto open = list.back().open;
		open();
	}
}

void Scene::moveLeft() {
	AlignOnScreen(*this, MoveLeftVariant, MoveBottomVariant);
}

void Scene::moveHorCenter() {
	AlignOnScreen(*this, MoveHorCenterVariant, MoveVerCenterVariant);
}

void Scene::moveRight() {
	AlignOnScreen(*this, MoveRightVariant, MoveTopVariant);
}

void Scene::moveTop() {
	AlignOnScreen(*this, MoveTopVariant, MoveLeftVariant);
}

void Scene::moveVerCenter() {
	AlignOnScreen(*this, MoveVerCenterVariant, MoveHorCenterVariant);
}

void Scene::moveBottom() {
	AlignOnScreen(*this, MoveBottomVariant, MoveRightVariant);
}

// Keeps the two outer elements in place and evens out the gaps between the rest. Spans 0-10, 20-40
// and 90-100 have a total extent of 40 in a span of 100, so the gap is 60 / 2 = 30 and the middle
// one moves by 20 to 40-60.
void Scene::arrangeEquidistant(bool horizontal) {
	struct Entry {
		Item::Base *item = nullptr;
		QRectF rect;
	};
	const auto near = [&](const Entry &entry) {
		return horizontal ? entry.rect.left() : entry.rect.top();
	};
	const auto far = [&](const Entry &entry) {
		return near(entry)
			+ (horizontal ? entry.rect.width() : entry.rect.height());
	};
	const auto extent = [&](const Entry &entry) {
		return far(entry) - near(entry);
	};

	auto entries = std::vector<Entry>();
	for (const auto item : selectedItemList(true)) {
		const auto base = static_cast<Item::Base*>(item);
		if (!base->isLocked()) {
			entries.push_back({ base, base->sceneBoundingRect() });
		}
	}
	// Two elements have a single gap, so there is nothing to even out. This also keeps count - 1
	// at 2 or more in the division below.
	if (entries.size() < 3) {
		return;
	}
	std::stable_sort(entries.begin(), entries.end(), [&](
			const Entry &a,
			const Entry &b) {
		return near(a) < near(b);
	});
	auto farthest = entries.begin();
	for (auto i = entries.begin() + 1; i != entries.end(); ++i) {
		if (far(*i) > far(*farthest)) {
			farthest = i;
		}
	}
	// The first element reaches as far as any other, so there is no separate element to fix the
	// far end.
	if (farthest == entries.begin()) {
		return;
	}
	// The last element must be the one that reaches farthest, not the one that starts last. Spans
	// 0-10, 5-90 and 20-30 become 0-10, 20-30, 5-90, with the others still in order.
	std::rotate(farthest, farthest + 1, entries.end());

	auto total = 0.;
	for (const auto &entry : entries) {
		total += extent(entry);
	}
	const auto count = int(entries.size());
	const auto span = far(entries.back()) - near(entries.front());
	// Negative when the extents add up to more than the span; the elements then overlap by equal
	// amounts.
	const auto gap = (span - total) / (count - 1);

	auto result = QList<QPair<QGraphicsItem*, QPointF>>();
	auto moves = false;
	auto position = near(entries.front()) + extent(entries.front()) + gap;
	// The outer elements are passed to the command too, with a zero offset.
	result.push_back({ entries.front().item, QPointF() });
	for (auto i = 1; i + 1 < count; ++i) {
		const auto &entry = entries[i];
		const auto offset = position - near(entry);
		moves = moves || (std::abs(offset) > kSpacingEpsilon);
		result.push_back({
			entry.item,
			horizontal ? QPointF(offset, 0.) : QPointF(0., offset),
		});
		position += extent(entry) + gap;
	}
	result.push_back({ entries.back().item, QPointF() });
	// An already even spacing leaves no undo step.
	if (!moves) {
		return;
	}
	Push(*this, new Item::Command::Equidistant(
		result,
		this,
		_undoCallback));
}

} // namespace Graphics
