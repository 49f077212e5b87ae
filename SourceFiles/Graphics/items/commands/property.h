#pragma once

#include "Graphics/items/commands/base.h"

namespace Graphics::Item::Command {

// A record per item: the value before the edit and the one new value.
template <typename Value>
struct PropertyState {
	QGraphicsItem *item = nullptr;
	Value oldValue = Value();
	Value newValue = Value();
};

// An edit of one property of each item: undo puts back each item's own
// old value and redo the new one, in list order, then both reselect.
template <typename State>
class Property : public Base {
public:
	Property(
		const QList<State> &states,
		const char *name,
		Identifier id,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent)
	: Base(scene, UndoText(name), std::move(callback), parent)
	, _states(states)
	, _id(id) {
	}

	void undo() override {
		for (const auto &state : _states) {
			if (state.item) {
				apply(state, true);
			}
		}
		Base::undo();
	}
	void redo() override {
		for (const auto &state : _states) {
			if (state.item) {
				apply(state, false);
			}
		}
		Base::redo();
	}
	[[nodiscard]] int id() const override {
		return _id;
	}
	void updateMirrorItem(const MirrorMap &map) override {
		for (auto &state : _states) {
			Repoint(state.item, map);
		}
	}
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override {
		auto result = QList<QGraphicsItem*>();
		result.reserve(_states.size());
		for (const auto &state : _states) {
			result.push_back(state.item);
		}
		return result;
	}

protected:
	// Puts the old (`undo`) or new value into a non-null item; items of
	// another kind are left alone.
	virtual void apply(const State &state, bool undo) = 0;

	[[nodiscard]] const QList<State> &states() const {
		return _states;
	}

private:
	QList<State> _states;
	const Identifier _id;

};

} // namespace Graphics::Item::Command
