#pragma once

#include "Graphics/items/commands/base.h"

#include <memory>
#include <type_traits>

namespace Graphics::Item::Command {

// A record per item: the value before the edit and the one new value.
template <typename Value>
struct PropertyState {
	QGraphicsItem *item = nullptr;
	Value oldValue = Value();
	Value newValue = Value();
};

// The records of an edit of `items`, one per item in their order: entry i
// holds before(i) and after(i), or `after` itself when it is a value, the
// one every item takes.
template <typename Value, typename Items, typename Before, typename After>
[[nodiscard]] QList<PropertyState<Value>> Records(
		const Items &items,
		Before &&before,
		After &&after) {
	auto result = QList<PropertyState<Value>>();
	result.reserve(int(items.size()));
	for (auto i = 0; i != int(items.size()); ++i) {
		auto value = [&]() -> Value {
			if constexpr (std::is_invocable_v<After&, int>) {
				return Value(after(i));
			} else {
				return Value(after);
			}
		};
		result.push_back({ items[i], Value(before(i)), value() });
	}
	return result;
}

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

// Out of line: the context is only declared here.
void SetExcelSelected(
	Graphics::Item::SceneContext &context,
	std::shared_ptr<Data::DataExcelSelected> selected);

// A property edit of items that a sheet may feed: a bound item also
// takes back the scene's sheet selection of its side of the edit. The
// command names its undo text (kName) and id (kId), and takes this
// constructor with `using BoundProperty::BoundProperty`.
template <typename State, typename Command>
class BoundProperty : public Property<State> {
public:
	BoundProperty(
		const QList<State> &states,
		std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
		std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr)
	: Property<State>(
		states,
		Command::kName,
		Command::kId,
		scene,
		std::move(callback),
		parent)
	, _oldExcelSelected(std::move(oldExcelSelected))
	, _newExcelSelected(std::move(newExcelSelected)) {
	}

protected:
	// Before an item's value goes in: a bound item takes its side's
	// selection.
	template <typename Item>
	void takeExcelSelectedFor(const Item *item, bool undo) const {
		if (item->isMatchExcel()) {
			SetExcelSelected(
				this->sceneContext(),
				undo ? _oldExcelSelected : _newExcelSelected);
		}
	}

private:
	const std::shared_ptr<Data::DataExcelSelected> _oldExcelSelected;
	const std::shared_ptr<Data::DataExcelSelected> _newExcelSelected;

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

} // namespace Graphics::Item::Command
