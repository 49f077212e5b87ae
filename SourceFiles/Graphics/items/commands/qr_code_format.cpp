#include "Graphics/items/commands/qr_code_format.h"

#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_qr_code.h"

namespace Graphics::Item::Command {

using Graphics::Item::QrCode;

QrCodeFormat::QrCodeFormat(
	const QrCodeFormatState &state,
	std::shared_ptr<Data::DataExcelSelected> oldExcelSelected,
	std::shared_ptr<Data::DataExcelSelected> newExcelSelected,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("QrCodeFormat"), std::move(callback), parent)
, _state(state)
, _oldExcelSelected(std::move(oldExcelSelected))
, _newExcelSelected(std::move(newExcelSelected)) {
	Q_ASSERT(_state.oldFormats.size() >= _state.items.size());
	for (const auto item : _state.items) {
		const auto code = dynamic_cast<QrCode*>(item);
		_oldRects.push_back(code ? code->rect() : QRectF());
	}
}

void QrCodeFormat::apply(bool undo) {
	for (auto i = 0; i != _state.items.size(); ++i) {
		const auto item = dynamic_cast<QrCode*>(_state.items[i]);
		// A creator's short list of old formats leaves the rest alone.
		if (!item || (undo && i >= _state.oldFormats.size())) {
			continue;
		}
		if (item->isMatchExcel()) {
			sceneContext().setExcelSelected(undo
				? _oldExcelSelected
				: _newExcelSelected);
		}
		item->setFormat(Graphics::Item::QrcodeFormat(undo
			? _state.oldFormats[i]
			: _state.newFormat));
		if (undo && !item->isLocked() && !_oldRects[i].isEmpty()) {
			item->setRect(_oldRects[i], false);
			item->updateCode();
		}
	}
}

void QrCodeFormat::undo() {
	apply(true);
	Base::undo();
}

void QrCodeFormat::redo() {
	apply(false);
	Base::redo();
}

int QrCodeFormat::id() const {
	return QrCodeFormatId;
}

void QrCodeFormat::updateMirrorItem(const MirrorMap &map) {
	Repoint(_state.items, map);
}

QList<QGraphicsItem*> QrCodeFormat::getItems() const {
	return _state.items;
}

QrCodeErrLevel::QrCodeErrLevel(
	const QrCodeErrLevelState &state,
	gsl::not_null<QGraphicsScene*> scene,
	Callback callback,
	QUndoCommand *parent)
: Base(scene, UndoText("QrCodeErrLevel"), std::move(callback), parent)
, _state(state) {
	Q_ASSERT(_state.oldLevels.size() >= _state.items.size());
}

void QrCodeErrLevel::apply(bool undo) {
	for (auto i = 0; i != _state.items.size(); ++i) {
		const auto item = dynamic_cast<QrCode*>(_state.items[i]);
		if (!item
			|| item->isLocked()
			|| (undo && i >= _state.oldLevels.size())) {
			continue;
		}
		// Sets, renders and fires even for the level it has.
		item->setErrorCorrectionLevel(undo
			? _state.oldLevels[i]
			: _state.newLevel);
	}
}

void QrCodeErrLevel::undo() {
	apply(true);
	Base::undo();
}

void QrCodeErrLevel::redo() {
	apply(false);
	Base::redo();
}

int QrCodeErrLevel::id() const {
	return QrCodeErrLevelId;
}

void QrCodeErrLevel::updateMirrorItem(const MirrorMap &map) {
	Repoint(_state.items, map);
}

QList<QGraphicsItem*> QrCodeErrLevel::getItems() const {
	return _state.items;
}

} // namespace Graphics::Item::Command
