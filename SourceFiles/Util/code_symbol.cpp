#include "Util/code_symbol.h"

#include <zint.h>

#include <QtCore/QByteArray>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace Util {
namespace {

std::atomic<std::uint64_t> EncodeCounter = 0;

struct SymbolDeleter {
	void operator()(zint_symbol *symbol) const {
		ZBarcode_Delete(symbol);
	}
};
using SymbolPointer = std::unique_ptr<zint_symbol, SymbolDeleter>;

[[nodiscard]] int RoundHalfAway(double value) {
	return int(std::lround(value));
}

// The matrix symbols (QR Code, Data Matrix, PDF417) are rows of modules.
// Their vector output merges the rectangles of each module run over all
// the others, which costs far more than the encoding itself as the symbol
// grows: their rows are read off the module grid instead, with the same
// geometry (kUnitsPerModule a module, no quiet zones), so the symbol
// renders to the same pixels.
[[nodiscard]] bool ReadsModuleGrid(int symbology, int outputOptions) {
	return (symbology == BARCODE_QRCODE
			|| symbology == BARCODE_DATAMATRIX
			|| symbology == BARCODE_PDF417)
		&& (outputOptions & BARCODE_NO_QUIET_ZONES);
}

[[nodiscard]] bool ModuleSet(const zint_symbol &symbol, int row, int column) {
	return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// The height of each row in modules: a row without a height of its own
// shares what the others leave of the symbol's height, as the vector
// output places them. Empty when a row would not fall on a whole vector
// unit, where sums of fractions could round an edge differently.
[[nodiscard]] std::vector<double> RowHeights(const zint_symbol &symbol) {
	constexpr auto kMaxRows = int(
		sizeof(zint_symbol::row_height) / sizeof(float));
	constexpr auto kMaxColumns = int(
		sizeof(zint_symbol::encoded_data[0]) * 8);
	if (symbol.rows < 1
		|| symbol.rows > kMaxRows
		|| symbol.width < 1
		|| symbol.width > kMaxColumns) {
		return {};
	}
	auto fixed = 0.;
	auto shared = 0;
	for (auto row = 0; row != symbol.rows; ++row) {
		if (symbol.row_height[row] > 0.f) {
			fixed += symbol.row_height[row];
		} else {
			++shared;
		}
	}
	const auto share = shared ? ((symbol.height - fixed) / shared) : 0.;
	const auto whole = [](double modules) {
		const auto units = modules * CodeSymbol::kUnitsPerModule;
		return units > 0. && units == std::round(units);
	};
	auto result = std::vector<double>();
	result.reserve(symbol.rows);
	for (auto row = 0; row != symbol.rows; ++row) {
		const auto height = (symbol.row_height[row] > 0.f)
			? double(symbol.row_height[row])
			: share;
		if (!whole(height)) {
			return {};
		}
		result.push_back(height);
	}
	return result;
}

[[nodiscard]] int CountDigits(const QString &text) {
	return int(std::count_if(text.begin(), text.end(), [](QChar ch) {
		return ch >= '0' && ch <= '9';
	}));
}

} // namespace

struct CodeSymbol::Options {
	int symbology = BARCODE_CODE128;
	int inputMode = UNICODE_MODE;
	int outputOptions = 0;
	int option1 = -1;
};

bool isEanUpc(Graphics::Item::BarCodeType type) {
	using namespace Graphics::Item;
	return type == Ean8 || type == Ean13 || type == UpcA || type == UpcE;
}

QString CodeSymbol::barcodeInput(
		Graphics::Item::BarCodeType type,
		const QString &content,
		bool complete) {
	using namespace Graphics::Item;
	auto display = QString();
	auto encoding = QString();
	if (!CodeUtil::deriveBarcode(
			content,
			type,
			complete,
			&display,
			&encoding)) {
		return content;
	}
	switch (type) {
	case Gs1128:
	case Ean8:
	case Ean13:
		// The display form always carries the check digit, so the
		// symbology is fixed by its length and never padded to EAN-13.
		return display;
	case Itf14:
		// The encoder refuses 14 digits and adds the check digit itself.
		return encoding.left(13);
	default:
		return encoding;
	}
}

CodeSymbol CodeSymbol::encodeBarcode(
		Graphics::Item::BarCodeType type,
		const QString &text) {
	using namespace Graphics::Item;
	auto options = Options();
	switch (type) {
	case Code39: options.symbology = BARCODE_CODE39; break;
	case Code93: options.symbology = BARCODE_CODE93; break;
	case Ean8:
	case Ean13:
		// Without its check digit the plain EAN symbology computes it;
		// with it, the checking one verifies it. The ids of the named
		// EAN-8 / EAN-13 are not defined on 2.11 and pad EAN-8 input to
		// EAN-13.
		options.symbology = (text.size() == 7 || text.size() == 12)
				&& CountDigits(text) == text.size()
			? BARCODE_EANX
			: BARCODE_EANX_CHK;
		break;
	case Code128A:
	case Code128B: options.symbology = BARCODE_CODE128B; break;
	case UpcA: options.symbology = BARCODE_UPCA; break;
	case UpcE: options.symbology = BARCODE_UPCE; break;
	case Gs1128:
		options.symbology = BARCODE_GS1_128;
		options.inputMode = GS1_MODE | GS1PARENS_MODE;
		break;
	case Codabar: options.symbology = BARCODE_CODABAR; break;
	case Itf14:
		options.symbology = BARCODE_ITF14;
		// Binding without a border width draws no bearer bars; without
		// the flag the encoder forces a box.
		options.outputOptions |= BARCODE_BIND;
		break;
	case Itf25: options.symbology = BARCODE_C25INTER; break;
	case Code128:
	case Code128C:
	default: options.symbology = BARCODE_CODE128; break;
	}
	options.outputOptions |= isEanUpc(type)
		? COMPLIANT_HEIGHT
		: BARCODE_NO_QUIET_ZONES;
	auto result = encode(options, text);
	if (!isEanUpc(type)) {
		result.trimToBars();
	}
	return result;
}

CodeSymbol CodeSymbol::encodeMatrix(
		Graphics::Item::QrcodeFormat format,
		int level,
		const QString &text) {
	using namespace Graphics::Item;
	auto options = Options();
	options.outputOptions = BARCODE_NO_QUIET_ZONES;
	switch (format) {
	case Pdf417Format:
		options.symbology = BARCODE_PDF417;
		options.option1 = 2 * level + 2;
		break;
	case DataMatrixFormat:
		options.symbology = BARCODE_DATAMATRIX;
		break;
	case QrCodeFormat:
	default:
		options.symbology = BARCODE_QRCODE;
		options.option1 = level + 1;
		break;
	}
	return encode(options, text);
}

CodeSymbol CodeSymbol::encode(const Options &options, const QString &text) {
	auto result = CodeSymbol();
	if (text.isEmpty()) {
		return result;
	}
	const auto utf8 = text.toUtf8();
	const auto symbol = SymbolPointer(ZBarcode_Create());
	if (!symbol) {
		return result;
	}
	symbol->symbology = options.symbology;
	symbol->input_mode = options.inputMode;
	symbol->output_options = options.outputOptions;
	symbol->option_1 = options.option1;
	symbol->show_hrt = 0;
	symbol->height = 0.f;
	symbol->scale = 1.f;
	symbol->border_width = 0;
	symbol->guard_descent = 5.f;
	std::strcpy(symbol->fgcolour, "000000");
	std::strcpy(symbol->bgcolour, "FFFFFF00");

	++EncodeCounter;
	const auto data = reinterpret_cast<const unsigned char*>(utf8.constData());
	if (ReadsModuleGrid(options.symbology, options.outputOptions)) {
		result._status = ZBarcode_Encode(symbol.get(), data, utf8.size());
		result._message = QString::fromUtf8(symbol->errtxt);
		if (result._status >= kFirstError) {
			return result;
		} else if (const auto rows = RowHeights(*symbol); !rows.empty()) {
			result.readModuleGrid(symbol.get(), rows);
			return result;
		}
		// Rows of another height: the vector output places them.
		result._status = ZBarcode_Buffer_Vector(symbol.get(), 0);
	} else {
		result._status = ZBarcode_Encode_and_Buffer_Vector(
			symbol.get(),
			data,
			utf8.size(),
			0);
	}
	result._message = QString::fromUtf8(symbol->errtxt);
	const auto vector = symbol->vector;
	if (result._status >= kFirstError || !vector) {
		return result;
	}
	result._vectorSize = QSizeF(vector->width, vector->height);
	for (auto rect = vector->rectangles; rect; rect = rect->next) {
		// Other colours are only drawn by symbologies never asked for.
		if (rect->colour == -1) {
			result._rectangles.emplace_back(
				rect->x,
				rect->y,
				rect->width,
				rect->height);
		}
	}
	return result;
}

void CodeSymbol::readModuleGrid(
		const zint_symbol *symbol,
		const std::vector<double> &rowHeights) {
	constexpr auto unit = kUnitsPerModule;
	auto top = 0.;
	for (auto row = 0; row != symbol->rows; ++row) {
		const auto height = rowHeights[row] * unit;
		auto column = 0;
		while (column != symbol->width) {
			if (!ModuleSet(*symbol, row, column)) {
				++column;
				continue;
			}
			const auto from = column;
			while (column != symbol->width && ModuleSet(*symbol, row, column)) {
				++column;
			}
			_rectangles.emplace_back(
				from * unit,
				top,
				(column - from) * unit,
				height);
		}
		top += height;
	}
	_vectorSize = QSizeF(symbol->width * unit, top);
}

void CodeSymbol::trimToBars() {
	if (failed() || _rectangles.empty()) {
		return;
	}
	auto left = _rectangles.front().left();
	auto right = _rectangles.front().right();
	for (const auto &rect : _rectangles) {
		left = std::min(left, rect.left());
		right = std::max(right, rect.right());
	}
	if (right <= left) {
		return;
	}
	for (auto &rect : _rectangles) {
		rect.translate(-left, 0.);
	}
	_vectorSize.setWidth(right - left);
}

bool CodeSymbol::failed() const {
	return (_status < 0)
		|| (_status >= kFirstError)
		|| !(_vectorSize.width() > 0.)
		|| !(_vectorSize.height() > 0.);
}

bool CodeSymbol::warned() const {
	return !failed() && _status > 0;
}

int CodeSymbol::moduleColumns() const {
	return failed()
		? 0
		: std::max(RoundHalfAway(_vectorSize.width() / kUnitsPerModule), 1);
}

double CodeSymbol::moduleRows() const {
	return failed() ? 0. : (_vectorSize.height() / kUnitsPerModule);
}

int CodeSymbol::heightForWidth(int width) const {
	if (failed() || width < 1) {
		return 0;
	}
	const auto rows = RoundHalfAway(
		_vectorSize.height() * width / _vectorSize.width());
	return std::max(rows, 1);
}

int CodeSymbol::widthForHeight(int height) const {
	if (failed() || height < 1) {
		return 0;
	}
	const auto columns = RoundHalfAway(
		_vectorSize.width() * height / _vectorSize.height());
	return std::max(columns, 1);
}

QImage CodeSymbol::render(QSize size) const {
	const auto width = size.width();
	const auto height = size.height();
	if (failed()
		|| width < 1
		|| height < 1
		|| width > kMaxSide
		|| height > kMaxSide) {
		return QImage();
	}
	auto result = QImage(size, QImage::Format_ARGB32_Premultiplied);
	if (result.isNull()) {
		return result;
	}
	result.fill(Qt::transparent);
	const auto sx = width / _vectorSize.width();
	const auto sy = height / _vectorSize.height();
	const auto black = qRgba(0, 0, 0, 255);
	const auto stride = result.bytesPerLine() / int(sizeof(QRgb));
	const auto pixels = reinterpret_cast<QRgb*>(result.bits());
	for (const auto &rect : _rectangles) {
		// Both edges of a module are rounded the same way, so modules
		// that touch in the vector touch in the image: no gaps, no
		// overlaps, no partly covered pixels.
		const auto left = std::clamp(RoundHalfAway(rect.x() * sx), 0, width);
		const auto right = std::clamp(
			RoundHalfAway((rect.x() + rect.width()) * sx),
			0,
			width);
		const auto top = std::clamp(RoundHalfAway(rect.y() * sy), 0, height);
		const auto bottom = std::clamp(
			RoundHalfAway((rect.y() + rect.height()) * sy),
			0,
			height);
		for (auto y = top; y < bottom; ++y) {
			const auto line = pixels + std::ptrdiff_t(y) * stride;
			std::fill(line + left, line + right, black);
		}
	}
	return result;
}

int CodeSymbol::libraryVersion() {
	return ZBarcode_Version();
}

bool CodeSymbol::libraryUsable() {
	return libraryVersion() >= kMinimumVersion;
}

std::uint64_t CodeSymbol::encodeCount() {
	return EncodeCounter.load();
}

} // namespace Util
