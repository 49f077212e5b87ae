/*
 * Packs colours into cache keys and reads the byte records that stand for plain rectangles. The
 * size reader takes the "GENERATE:" prefix for granted, so IsGeneratedMask() has to come first.
 * The size it returns is already scaled.
 */
#include "ui/style/style_core_mask.h"

#include "ui/style/style_core_scale.h"
#include "base/assertion.h"

#include <QtCore/QByteArray>
#include <QtCore/QDataStream>

#include <cstring>

namespace style::internal {
namespace {

constexpr auto kGenerateTag = "GENERATE:";
constexpr auto kGenerateTagSize = 9;
constexpr auto kSizeTag = "SIZE:";
constexpr auto kSizeTagSize = 5;

} // namespace

uint32 ColorKey(const QColor &color) {
	return (uint32(color.red()) << 24)
		| (uint32(color.green()) << 16)
		| (uint32(color.blue()) << 8)
		| uint32(color.alpha());
}

bool IsGeneratedMask(const uchar *data, int32 size) {
	return (size >= kGenerateTagSize)
		&& !std::memcmp(data, kGenerateTag, kGenerateTagSize);
}

std::optional<QSize> ReadGeneratedSize(const uchar *data, int32 size) {
	const auto total = kGenerateTagSize + kSizeTagSize;
	// The tags take 9 + 5 = 14 bytes, so 15 is the least accepted here. A payload shorter than two
	// 32-bit numbers passes this test and fails the stream assertion below.
	if (size < total + 1
		|| std::memcmp(data + kGenerateTagSize, kSizeTag, kSizeTagSize)) {
		return std::nullopt;
	}
	// The array borrows the bytes without copying them, so they must outlive the stream.
	const auto bytes = QByteArray::fromRawData(
		reinterpret_cast<const char*>(data) + total,
		size - total);
	auto stream = QDataStream(bytes);
	stream.setVersion(QDataStream::Qt_5_1);
	qint32 width = 0, height = 0;
	stream >> width >> height;
	Assert(stream.status() == QDataStream::Ok);
	return QSize(ConvertScale(width), ConvertScale(height));
}

} // namespace style::internal
