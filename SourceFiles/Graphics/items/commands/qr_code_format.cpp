#include "Graphics/items/commands/qr_code_format.h"

#include "Graphics/items/item_qr_code.h"

namespace Graphics::Item::Command {

using Graphics::Item::QrCode;

QList<QRectF> QrCodeFormat::RectsOf(const QList<QrCodeFormatState> &states) {
	auto result = QList<QRectF>();
	result.reserve(states.size());
	for (const auto &state : states) {
		const auto code = dynamic_cast<QrCode*>(state.item);
		result.push_back(code ? code->rect() : QRectF());
	}
	return result;
}

void QrCodeFormat::apply(const QrCodeFormatState &state, bool undo) {
	const auto item = dynamic_cast<QrCode*>(state.item);
	if (!item) {
		return;
	}
	takeExcelSelectedFor(item, undo);
	item->setFormat(Graphics::Item::QrcodeFormat(undo
		? state.oldValue
		: state.newValue));
}

void QrCodeFormat::undo() {
	const auto &list = states();
	for (auto i = 0; i != list.size(); ++i) {
		const auto item = dynamic_cast<QrCode*>(list[i].item);
		if (!item) {
			continue;
		}
		apply(list[i], true);
		if (!item->isLocked() && !_oldRects[i].isEmpty()) {
			item->setRect(_oldRects[i], false);
			item->updateCode();
		}
	}
	Base::undo();
}

void QrCodeErrLevelTrait::Apply(QGraphicsItem *item, int value) {
	const auto code = dynamic_cast<QrCode*>(item);
	if (code && !code->isLocked()) {
		// Sets, renders and fires even for the level it has.
		code->setErrorCorrectionLevel(value);
	}
}

} // namespace Graphics::Item::Command
