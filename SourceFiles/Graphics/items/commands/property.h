#pragma once

#include "Graphics/items/commands/base.h"

#include <algorithm>
#include <type_traits>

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

// An edit that gives every item one new value, where each item had its own
// old value: undo puts those back, in list order; a creator's short list of
// old values leaves the items past its end unchanged.
template <typename Value>
class SharedValue : public Base {
public:
	[[nodiscard]] int id() const override {
		return _id;
	}
	void undo() override {
		const auto count = std::min(_items.size(), _oldValues.size());
		for (auto i = 0; i != count; ++i) {
			if (_items[i]) {
				apply(_items[i], _oldValues[i]);
			}
		}
		Base::undo();
	}
	void redo() override {
		for (const auto item : _items) {
			if (item) {
				apply(item, _newValue);
			}
		}
		Base::redo();
	}
	void updateMirrorItem(const MirrorMap &map) override {
		Repoint(_items, map);
	}
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override {
		return _items;
	}

protected:
	SharedValue(
		QList<QGraphicsItem*> items,
		QList<Value> oldValues,
		Value newValue,
		const char *name,
		Identifier id,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent)
	: Base(scene, UndoText(name), std::move(callback), parent)
	, _items(std::move(items))
	, _oldValues(std::move(oldValues))
	, _newValue(newValue)
	, _id(id) {
		Q_ASSERT(_oldValues.size() >= _items.size());
	}

	// Other kinds and null entries are left alone.
	virtual void apply(QGraphicsItem *item, Value value) = 0;

private:
	QList<QGraphicsItem*> _items;
	QList<Value> _oldValues;
	Value _newValue = Value();
	const Identifier _id;

};

// A trait with `kSkipsFirstRedo` true names an edit its creator has made
// before the push.
template <typename Trait, typename = void>
struct SkipsFirstRedo : std::false_type {
};

template <typename Trait>
struct SkipsFirstRedo<Trait, std::void_t<decltype(Trait::kSkipsFirstRedo)>>
	: std::bool_constant<Trait::kSkipsFirstRedo> {
};

// One command of one property on one kind of item, as the table's cell
// commands are made: the trait names the record (State), the undo text
// (kName), the id (kId), how a value goes into an item (Apply, which
// leaves items of other kinds alone) and, optionally, kSkipsFirstRedo.
// The command carries the trait's names, so `TextFontBold::FontBoldState`
// is the family's record.
template <typename Trait>
class PropertyCommand final
	: public Property<typename Trait::State>
	, public Trait {
public:
	using State = typename Trait::State;

	PropertyCommand(
		const QList<State> &states,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr)
	: Property<State>(
		states,
		Trait::kName,
		Trait::kId,
		scene,
		std::move(callback),
		parent) {
	}

	void redo() override {
		if (SkipsFirstRedo<Trait>::value && this->takeFirstRedo()) {
			return;
		}
		Property<State>::redo();
	}

protected:
	void apply(const State &state, bool undo) override {
		Trait::Apply(state.item, undo ? state.oldValue : state.newValue);
	}

};

// The same for an edit that gives every item one new value: the trait
// also names the record's list of old values and its new value.
template <typename Trait>
class SharedValueCommand final
	: public SharedValue<typename Trait::Value>
	, public Trait {
public:
	using State = typename Trait::State;

	SharedValueCommand(
		const State &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr)
	: SharedValue<typename Trait::Value>(
		state.items,
		state.*Trait::kOldValues,
		state.*Trait::kNewValue,
		Trait::kName,
		Trait::kId,
		scene,
		std::move(callback),
		parent) {
	}

protected:
	void apply(QGraphicsItem *item, typename Trait::Value value) override {
		Trait::Apply(item, value);
	}

};

} // namespace Graphics::Item::Command
