/*
 * Moves text items between two recorded layouts: undo() and redo() each hand one snapshot list to
 * ApplySnapshots(), which works in passes over the whole list. The items stay marked as restoring
 * from the first pass until all content is in place. Selection is part of a snapshot, so both
 * handlers end with notify() alone and not with the base versions that select.
 */
#include "Graphics/items/commands/bound_text_layout.h"

namespace Graphics::Item::Command {

BoundTextLayout::BoundTextLayout(
	const State &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("BoundTextLayout"), std::move(callback), parent)
, _state(state) {
}

void BoundTextLayout::ApplySnapshots(const QList<Snapshot> &snapshots) {
	auto texts = std::vector<std::pair<Graphics::Item::Text*, const Snapshot*>>();
	for (const auto &snapshot : snapshots) {
		const auto text = dynamic_cast<Graphics::Item::Text*>(snapshot.item);
		if (text) {
			texts.emplace_back(text, &snapshot);
		}
	}
	// Both items are restored before either may copy to the other.
	for (const auto &[text, snapshot] : texts) {
		text->setRestoring(true);
		text->setTransformOriginPoint(text->boundingRect().center());
		// Editing is switched on while style and text are applied; the third pass puts back the
		// recorded value.
		text->setEditable(true);
	}
	for (const auto &[text, snapshot] : texts) {
		text->setRotation(snapshot->rotation);
		text->applyBoundStyle(snapshot->style);
		if (text->text() != snapshot->text) {
			text->setPlainText(snapshot->text, true);
		}
		text->setIsEdited(snapshot->edited);
		text->setDefaultTextColor(snapshot->edited ? Qt::black : Qt::gray);
		text->clearStoredLines();
		// An automatic size is worked out again from the rect; otherwise the document is only laid
		// out anew.
		if (text->autoPixelSize()) {
			text->fitPixelSizeToRect();
		} else {
			text->relayoutDocument();
		}
		text->update();
	}
	for (const auto &[text, snapshot] : texts) {
		text->setEditable(snapshot->editable);
		text->setRestoring(false);
	}
	for (const auto &[text, snapshot] : texts) {
		// An item that is not selectable now ends up unselected, even if its snapshot was
		// selected.
		const auto select = (text->flags() & QGraphicsItem::ItemIsSelectable)
			&& snapshot->selected;
		if (text->isSelected() != select) {
			text->setSelected(select);
		}
	}
}

void BoundTextLayout::undo() {
	ApplySnapshots(_state.before);
	notify(Action::Undo);
}

void BoundTextLayout::redo() {
	ApplySnapshots(_state.after);
	notify(Action::Redo);
}

int BoundTextLayout::id() const {
	return BoundTextLayoutId;
}

void BoundTextLayout::updateMirrorItem(const MirrorMap &map) {
	for (auto *list : { &_state.before, &_state.after }) {
		for (auto &snapshot : *list) {
			Repoint(snapshot.item, map);
		}
	}
}

} // namespace Graphics::Item::Command
