#include "Util/code_symbol.h"

namespace Util {

bool isEanUpc(Graphics::Item::BarCodeType type) {
	using namespace Graphics::Item;
	return type == Ean8 || type == Ean13 || type == UpcA || type == UpcE;
}

CodeSymbol CodeSymbol::encodeBarcode(
		Graphics::Item::BarCodeType type,
		const QString &text) {
	return {};
}

QString CodeSymbol::barcodeInput(
		Graphics::Item::BarCodeType type,
		const QString &content,
		bool complete) {
	return content;
}

CodeSymbol CodeSymbol::encodeMatrix(
		Graphics::Item::QrcodeFormat format,
		int level,
		const QString &text) {
	return {};
}

bool CodeSymbol::failed() const {
	return true;
}

bool CodeSymbol::warned() const {
	return false;
}

int CodeSymbol::heightForWidth(int width) const {
	return 0;
}

int CodeSymbol::widthForHeight(int height) const {
	return 0;
}

QImage CodeSymbol::render(QSize size) const {
	return {};
}

int CodeSymbol::libraryVersion() {
	return 0;
}

bool CodeSymbol::libraryUsable() {
	return false;
}

std::uint64_t CodeSymbol::encodeCount() {
	return 0;
}

} // namespace Util
