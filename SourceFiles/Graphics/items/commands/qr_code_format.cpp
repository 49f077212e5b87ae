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

void QrCodeErrLevelTrait::Apply(QGraphicsItem *item, int value) {
	const auto code = dynamic_cast<QrCode*>(item);
	if (code && !code->isLocked()) {
		// Sets, renders and fires even for the level it has.
		code->setErrorCorrectionLevel(value);
	}
}

} // namespace Graphics::Item::Command
