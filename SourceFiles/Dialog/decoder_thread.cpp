#include "Dialog/decoder_thread.h"

#include "Dialog/code_image_preparation.h"
#include "ui/text/text_util.h"
#include "ui/image/image_prepare.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <QtCore/QMutex>
#include <QtGui/QImageReader>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>

namespace Dialog {
namespace {

QMutex ReaderMutex;
DecoderThread::Reader ReaderForTests;

[[nodiscard]] DecoderThread::Reader CurrentReader() {
	const auto lock = QMutexLocker(&ReaderMutex);
	return ReaderForTests;
}

[[nodiscard]] ZXing::DecodeHints ReadingHints() {
	auto hints = ZXing::DecodeHints();
	hints.setFormats(ZXing::BarcodeFormat::Any);
	hints.setCharacterSet("UTF-8");
	hints.setMaxNumberOfSymbols(DecoderThread::kMaxSymbols);
	hints.setTryHarder(true);
	hints.setTryRotate(true);
	hints.setTryDownscale(true);
	hints.setIsPure(false);
	hints.setDownscaleThreshold(500);
	hints.setDownscaleFactor(3);
	hints.setMinLineCount(2);
	hints.setTryCode39ExtendedMode(true);
	hints.setReturnCodabarStartEnd(true);
	hints.setValidateCode39CheckSum(false);
	hints.setValidateITFCheckSum(false);
	hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Ignore);
	hints.setReturnErrors(false);
	return hints;
}

[[nodiscard]] ZXing::Results Read(
		const ZXing::ImageView &view,
		const ZXing::DecodeHints &hints) {
	if (const auto reader = CurrentReader()) {
		return reader(view, hints);
	}
	return ZXing::ReadBarcodes(view, hints);
}

[[nodiscard]] ZXing::ImageView ViewOf(const QImage &grey) {
	return ZXing::ImageView(
		grey.constBits(),
		grey.width(),
		grey.height(),
		ZXing::ImageFormat::Lum,
		grey.bytesPerLine(),
		1);
}

// One code found in a picture and the pixels it covers there, which set
// the reading order of the two families.
struct Found {
	ZXing::Result result;
	QRect box;
};

[[nodiscard]] QRect BoxOf(const ZXing::Position &position) {
	auto box = QRect();
	for (const auto &point : position) {
		box |= QRect(point.x, point.y, 1, 1);
	}
	return box;
}

// The rows of a linear symbol and the span of its bars on each, along the
// reader's scan direction: `u` runs along a row, `v` across the rows.
class SymbolRows final {
public:
	SymbolRows(QImage &grey, const ZXing::Position &position)
	: _bits(grey.bits())
	, _stride(grey.bytesPerLine())
	, _alongX(std::abs(position.topRight().x - position.topLeft().x)
		>= std::abs(position.topRight().y - position.topLeft().y))
	, _uSize(_alongX ? grey.width() : grey.height())
	, _vSize(_alongX ? grey.height() : grey.width()) {
		auto uMin = _uSize;
		auto uMax = -1;
		auto vMin = _vSize;
		auto vMax = -1;
		for (const auto &point : position) {
			const auto u = _alongX ? point.x : point.y;
			const auto v = _alongX ? point.y : point.x;
			uMin = std::min(uMin, u);
			uMax = std::max(uMax, u);
			vMin = std::min(vMin, v);
			vMax = std::max(vMax, v);
		}
		_from = std::clamp(uMin - kPad, 0, _uSize - 1);
		_till = std::clamp(uMax + kPad, 0, _uSize - 1);
		_vMin = std::clamp(vMin, 0, _vSize - 1);
		_vMax = std::clamp(vMax, 0, _vSize - 1);
	}

	// Paints the symbol out: the rows it was read on, and above and below
	// them every row that repeats the bars of its middle row (shifted by
	// at most a few pixels from row to row, for a slanted symbol). Returns
	// the painted pixels.
	QRect paintOut() {
		const auto middle = (_vMin + _vMax) / 2;
		_reference = pattern(middle, 0);
		auto first = _vMin;
		auto last = _vMax;
		auto firstShift = 0;
		auto lastShift = 0;
		if (!_reference.empty()) {
			const auto follow = [&](int step, int &end, int &shift) {
				auto offset = 0;
				for (auto v = middle + step; v >= 0 && v < _vSize; v += step) {
					const auto best = bestShift(v, offset);
					if (!best) {
						break;
					}
					offset = *best;
					if ((step < 0) ? (v < end) : (v > end)) {
						end = v;
						shift = offset;
					}
					_shifts.emplace_back(v, offset);
				}
			};
			follow(-1, first, firstShift);
			follow(1, last, lastShift);
		}
		for (auto v = _vMin; v <= _vMax; ++v) {
			_shifts.emplace_back(v, 0);
		}
		// Blurred edges past the last matching row.
		for (auto i = 1; i <= kEdgeRows; ++i) {
			_shifts.emplace_back(first - i, firstShift);
			_shifts.emplace_back(last + i, lastShift);
		}
		auto painted = QRect();
		for (const auto &[v, shift] : _shifts) {
			if (v < 0 || v >= _vSize) {
				continue;
			}
			const auto from = std::max(_from + shift - kPad, 0);
			const auto till = std::min(_till + shift + kPad, _uSize - 1);
			for (auto u = from; u <= till; ++u) {
				pixel(u, v) = 255;
			}
			if (from <= till) {
				painted |= _alongX
					? QRect(from, v, till - from + 1, 1)
					: QRect(v, from, 1, till - from + 1);
			}
		}
		return painted;
	}

private:
	// Pixels added on each side of the bars the reader reported.
	static constexpr auto kPad = 2;
	static constexpr auto kEdgeRows = 2;
	static constexpr auto kMaxShift = 2;
	// A row darker than light by less than this holds no bars.
	static constexpr auto kMinContrast = 40;
	// The share of pixels, in per cent, a row of the symbol has in common
	// with its middle row.
	static constexpr auto kMinAgreement = 80;

	[[nodiscard]] uchar &pixel(int u, int v) const {
		return _alongX
			? _bits[qsizetype(v) * _stride + u]
			: _bits[qsizetype(u) * _stride + v];
	}

	// The row's span, shifted, as dark (true) and light; outside the
	// picture is light. Empty for a row without contrast.
	[[nodiscard]] std::vector<bool> pattern(int v, int shift) const {
		auto darkest = 255;
		auto lightest = 0;
		for (auto u = _from + shift; u <= _till + shift; ++u) {
			const auto value = (u >= 0 && u < _uSize) ? int(pixel(u, v)) : 255;
			darkest = std::min(darkest, value);
			lightest = std::max(lightest, value);
		}
		if (lightest - darkest < kMinContrast) {
			return {};
		}
		const auto threshold = (darkest + lightest) / 2;
		auto result = std::vector<bool>();
		result.reserve(_till - _from + 1);
		for (auto u = _from + shift; u <= _till + shift; ++u) {
			const auto value = (u >= 0 && u < _uSize) ? int(pixel(u, v)) : 255;
			result.push_back(value < threshold);
		}
		return result;
	}

	// The shift near `offset` at which row `v` repeats the middle row, if
	// any does.
	[[nodiscard]] std::optional<int> bestShift(int v, int offset) const {
		auto best = std::optional<int>();
		auto bestAgreement = std::size_t(0);
		for (auto shift = offset - kMaxShift; shift <= offset + kMaxShift; ++shift) {
			const auto row = pattern(v, shift);
			if (row.empty()) {
				continue;
			}
			auto agreement = std::size_t(0);
			for (auto i = std::size_t(0); i != row.size(); ++i) {
				agreement += (row[i] == _reference[i]) ? 1 : 0;
			}
			if (agreement * 100 >= _reference.size() * kMinAgreement
				&& agreement > bestAgreement) {
				best = shift;
				bestAgreement = agreement;
			}
		}
		return best;
	}

	uchar *_bits = nullptr;
	qsizetype _stride = 0;
	bool _alongX = true;
	int _uSize = 0;
	int _vSize = 0;
	int _from = 0;
	int _till = 0;
	int _vMin = 0;
	int _vMax = 0;
	std::vector<bool> _reference;
	std::vector<std::pair<int, int>> _shifts;

};

// A linear symbol of the same text found again next to one already
// found: the rest of it that the painting missed.
[[nodiscard]] Found *FoundBefore(
		std::vector<Found> &found,
		const ZXing::Result &result,
		const ZXing::Position &position) {
	const auto box = BoxOf(position);
	const auto centre = box.center();
	for (auto &already : found) {
		if (already.result.format() != result.format()
			|| already.result.bytes() != result.bytes()) {
			continue;
		}
		const auto reach = std::max(box.width(), box.height()) / 2;
		if (already.box.adjusted(-reach, -reach, reach, reach)
				.contains(centre)) {
			return &already;
		}
	}
	return nullptr;
}

[[nodiscard]] std::vector<Found> ReadMatrixCodes(
		const QImage &grey,
		const QImage &inverted,
		ZXing::DecodeHints hints) {
	hints.setFormats(ZXing::BarcodeFormat::MatrixCodes);
	auto results = Read(ViewOf(grey), hints);
	if (results.empty()) {
		results = Read(ViewOf(inverted), hints);
	}
	auto found = std::vector<Found>();
	for (auto &result : results) {
		const auto box = BoxOf(result.position());
		found.push_back({ std::move(result), box });
	}
	return found;
}

// A linear symbol read and where it lies in the whole picture.
struct LinearRead {
	ZXing::Result result;
	ZXing::Position position;
};

// Asked for one symbol, the reader gives up at the first row it decodes,
// and answers nothing when that reading fails its checks, though other
// codes are left in the picture. A band of the picture is scanned from
// other rows first: an empty answer is asked again of three overlapping
// halves, top, middle and bottom, and then of three left to right, which
// a symbol turned a quarter is scanned along.
[[nodiscard]] std::optional<LinearRead> ReadOneLinear(
		const QImage &grey,
		const ZXing::DecodeHints &hints) {
	// Narrower or lower pictures are not cut that way.
	constexpr auto kMinBand = 64;
	auto results = Read(ViewOf(grey), hints);
	if (!results.empty()) {
		const auto position = results.front().position();
		return LinearRead{ std::move(results.front()), position };
	}
	const auto width = grey.width();
	const auto height = grey.height();
	auto bands = std::vector<QRect>();
	if (const auto half = height / 2; half >= kMinBand) {
		for (const auto top : { 0, height / 4, height - half }) {
			bands.emplace_back(0, top, width, half);
		}
	}
	if (const auto half = width / 2; half >= kMinBand) {
		for (const auto left : { 0, width / 4, width - half }) {
			bands.emplace_back(left, 0, half, height);
		}
	}
	for (const auto &rect : bands) {
		const auto band = grey.copy(rect);
		auto inBand = Read(ViewOf(band), hints);
		if (!inBand.empty()) {
			auto position = inBand.front().position();
			for (auto &point : position) {
				point.x += rect.x();
				point.y += rect.y();
			}
			return LinearRead{ std::move(inBand.front()), position };
		}
	}
	return std::nullopt;
}

// The reader compares a linear symbol it sees twice in one call (on two
// layers of its pyramid, or twice side by side) through a path that ends
// the process. So linear symbols are read one a call, at full size, and
// each one found is painted out of the picture before the next call.
[[nodiscard]] std::vector<Found> ReadLinearCodes(
		QImage grey,
		ZXing::DecodeHints hints,
		int budget) {
	hints.setFormats(ZXing::BarcodeFormat::LinearCodes);
	hints.setTryDownscale(false);
	hints.setMaxNumberOfSymbols(1);
	auto found = std::vector<Found>();
	// A symbol the painting misses in part is found again: bounded.
	for (auto calls = 0; int(found.size()) < budget && calls != 3 * budget; ++calls) {
		auto read = ReadOneLinear(grey, hints);
		if (!read) {
			break;
		}
		auto &[result, position] = *read;
		const auto painted = SymbolRows(grey, position).paintOut();
		if (const auto before = FoundBefore(found, result, position)) {
			before->box |= painted;
		} else {
			found.push_back({ std::move(result), painted });
		}
	}
	return found;
}

// One pass with one binariser; the reader has no inverted mode of its
// own, so a family that finds nothing reads the inverted picture once
// more. The two families are read apart and merged in reading order.
[[nodiscard]] std::vector<Found> ReadPass(
		const QImage &grey,
		const QImage &inverted,
		ZXing::DecodeHints hints,
		ZXing::Binarizer binarizer) {
	hints.setBinarizer(binarizer);
	auto found = ReadMatrixCodes(grey, inverted, hints);
	const auto budget = DecoderThread::kMaxSymbols - int(found.size());
	if (budget > 0) {
		auto linear = ReadLinearCodes(grey, hints, budget);
		if (linear.empty()) {
			linear = ReadLinearCodes(inverted, hints, budget);
		}
		for (auto &symbol : linear) {
			found.push_back(std::move(symbol));
		}
	}
	std::stable_sort(found.begin(), found.end(), [](
			const Found &a,
			const Found &b) {
		return (a.box.top() != b.box.top())
			? (a.box.top() < b.box.top())
			: (a.box.left() < b.box.left());
	});
	return found;
}

// The passes of one picture, each binariser after an empty one.
[[nodiscard]] std::vector<Found> ReadPicture(
		const QImage &grey,
		const ZXing::DecodeHints &hints) {
	auto inverted = grey;
	inverted.invertPixels();
	for (const auto binarizer : {
			ZXing::Binarizer::LocalAverage,
			ZXing::Binarizer::GlobalHistogram,
			ZXing::Binarizer::FixedThreshold }) {
		auto found = ReadPass(grey, inverted, hints, binarizer);
		if (!found.empty()) {
			return found;
		}
	}
	return {};
}

[[nodiscard]] QString ResultText(const ZXing::Result &result) {
	const auto utf8 = result.text();
	auto text = QString();
	try {
		text = QString::fromUtf8(utf8.data(), int(utf8.size()));
	} catch (const std::exception &e) {
		qWarning() << "Error decoding text:" << e.what();
		return QString::fromUtf8(utf8.data(), int(utf8.size()));
	}
	const auto &bytes = result.bytes();
	// The reader leaves the text empty for bytes it could not convert.
	const auto unread = text.isEmpty() && !bytes.empty();
	if ((unread || Util::TextUtil::isLikelyGarbledText(text))
		&& !result.hasECI()) {
		const auto raw = QByteArray(
			reinterpret_cast<const char*>(bytes.data()),
			int(bytes.size()));
		if (const auto repaired = Util::TextUtil::repairGarbledBytes(raw)) {
			return *repaired;
		}
	}
	return text;
}

// The picture of a file, read by its content; null when it cannot be
// read or is larger than the pixel cap.
[[nodiscard]] QImage LoadImage(const QString &path) {
	const auto file = Images::FileReader(path);
	if (!file.get()) {
		return QImage();
	}
	auto &reader = *file.get();
	reader.setDecideFormatFromContent(true);
	const auto size = reader.size();
	if (!size.isValid()
		|| qint64(size.width()) * size.height() > Images::kReadMaxPixels) {
		return QImage();
	}
	return reader.read();
}

} // namespace

DecoderThread::DecoderThread(QObject *parent) : QThread(parent) {
	setObjectName(QStringLiteral("DecoderThread"));
	RegisterBarcodeResultTypes();
}

void DecoderThread::SetReaderForTests(Reader reader) {
	const auto lock = QMutexLocker(&ReaderMutex);
	ReaderForTests = std::move(reader);
}

std::vector<BarcodeResult> DecoderThread::DecodeImage(
		const QString &key,
		const QImage &image) {
	auto records = ReadRecords(key, image);
	if (records.empty()) {
		records.push_back({ key, QString(), 0 });
	}
	return records;
}

std::vector<BarcodeResult> DecoderThread::ReadRecords(
		const QString &key,
		const QImage &image) {
	auto records = std::vector<BarcodeResult>();
	const auto pictures = CodeImage::PrepareForReading(image);
	if (!pictures.given.isNull()) {
		const auto hints = ReadingHints();
		try {
			// Modules of a pixel or two are read on the picture as it is:
			// smoothing blurs them away. The smoothed picture is for the
			// noisy one in which nothing was read.
			auto found = ReadPicture(pictures.given, hints);
			if (found.empty()) {
				found = ReadPicture(pictures.smoothed, hints);
			}
			for (const auto &[result, box] : found) {
				if (records.size() >= std::size_t(kMaxSymbols)) {
					break;
				} else if (!result.isValid()) {
					records.push_back({ key, QString(), 0 });
					continue;
				}
				records.push_back({
					key,
					ResultText(result),
					int(result.format()),
				});
			}
		} catch (const std::exception &e) {
			qWarning().noquote()
				<< "ZXing decoding error for file" << key << ":" << e.what();
		}
	}
	return records;
}

void DecoderThread::run() {
	if (isInterruptionRequested()) {
		return;
	}
	auto records = std::vector<BarcodeResult>();
	auto noCode = std::size_t(0);
	auto number = 1;
	const auto total = int(images.size());
	for (auto i = images.cbegin(); i != images.cend(); ++i) {
		if (isInterruptionRequested()) {
			return;
		}
		Q_EMIT decodeProgress(number, total);
		const auto &source = i.value();
		const auto image = source.path.isEmpty()
			? source.image
			: LoadImage(source.path);
		if (image.isNull() && !source.path.isEmpty()) {
			// A file that passed the header check but holds no picture:
			// told apart from a picture without a code.
			records.push_back({ i.key(), QString(), 0, true });
			++number;
			continue;
		}
		auto found = ReadRecords(i.key(), image);
		if (found.empty()) {
			found.push_back({ i.key(), QString(), 0 });
			++noCode;
		}
		records.insert(records.end(), found.begin(), found.end());
		++number;
	}
	if (records.size() <= noCode) {
		records.clear();
	}
	Q_EMIT decodeFinished(records);
}

void RegisterBarcodeResultTypes() {
	qRegisterMetaType<BarcodeResult>("Dialog::BarcodeResult");
	qRegisterMetaType<std::vector<BarcodeResult>>(
		"std::vector<Dialog::BarcodeResult>");
	qRegisterMetaType<BarcodeResult>("BarcodeResult");
	qRegisterMetaType<std::vector<BarcodeResult>>(
		"std::vector<BarcodeResult>");
}

} // namespace Dialog
