#pragma once

#include "Graphics/items/commands/base.h"
#include "Graphics/items/item_text.h"

namespace Graphics::Item::Command {

// The layout of the two bound text items of a cable label: rotation,
// text, edited state, style and selection, before and after.
class BoundTextLayout final : public Base {
public:
	struct Snapshot {
		QGraphicsItem *item = nullptr;
		double rotation = 0.;
		bool editable = true;
		QString text;
		bool edited = false;
		bool selected = false;
		Graphics::Item::Text::BoundStyle style;
	};
	struct State {
		QList<Snapshot> before;
		QList<Snapshot> after;
	};

	BoundTextLayout(
		const State &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;

private:
	static void ApplySnapshots(const QList<Snapshot> &snapshots);

	State _state;

};

} // namespace Graphics::Item::Command
