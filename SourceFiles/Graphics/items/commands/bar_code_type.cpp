#include "Graphics/items/commands/bar_code_type.h"

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_editor_context.h"

namespace Graphics::Item::Command {
namespace {

using Graphics::Item::BarCode;

template <typename State>
[[nodiscard]] QList<QGraphicsItem*> ItemsOf(const QList<State> &states) {
	auto result = QList<QGraphicsItem*>();
	result.reserve(states.size());
	for (const auto &state : states) {
		result.push_back(state.item);
	}
	return result;
}

} // namespace

BarCodeType::BarCodeType(
	const QList<BarCodeTypeState> &states,
	std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
	std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("BarCodeType"), std::move(callback), parent)
, _states(states)
, _oldExcelSelected(std::move(oldExcelSelected))
, _newExcelSelected(std::move(newExcelSelected)) {
}

void BarCodeType::apply(bool undo) {
	for (const auto &state : _states) {
		const auto item = dynamic_cast<BarCode*>(state.item);
		if (!item) {
			continue;
		}
		if (item->isMatchExcel()) {
			sceneContext().setExcelSelected(undo
				? _oldExcelSelected
				: _newExcelSelected);
		}
		item->setBarCodeType(Graphics::Item::BarCodeType(undo
			? state.oldType
			: state.newType));
	}
}

void BarCodeType::undo() {
	apply(true);
	Base::undo();
}

void BarCodeType::redo() {
	apply(false);
	Base::redo();
}

int BarCodeType::id() const {
	return BarCodeTypeId;
}

void BarCodeType::updateMirrorItem(const MirrorMap &map) {
	for (auto &state : _states) {
		Repoint(state.item, map);
	}
}

QList<QGraphicsItem*> BarCodeType::getItems() const {
	return ItemsOf(_states);
}

BarCodeTextPos::BarCodeTextPos(
	const QList<BarCodeTextPosState> &states,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("BarCodeTextPos"), std::move(callback), parent)
, _states(states) {
}

void BarCodeTextPos::undo() {
	for (const auto &state : _states) {
		if (const auto item = dynamic_cast<BarCode*>(state.item)) {
			// The re-rendering refits the rect first; the old one wins.
			item->setTextPos(state.oldPos);
			item->setRect(state.oldRect, true);
			item->setPos(state.oldPoint);
		}
	}
	Base::undo();
}

void BarCodeTextPos::redo() {
	for (const auto &state : _states) {
		if (const auto item = dynamic_cast<BarCode*>(state.item)) {
			item->setTextPos(state.newPos);
		}
	}
	Base::redo();
}

int BarCodeTextPos::id() const {
	return BarCodeTextPosId;
}

void BarCodeTextPos::updateMirrorItem(const MirrorMap &map) {
	for (auto &state : _states) {
		Repoint(state.item, map);
	}
}

QList<QGraphicsItem*> BarCodeTextPos::getItems() const {
	return ItemsOf(_states);
}

} // namespace Graphics::Item::Command
