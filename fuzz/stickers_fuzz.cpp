// The sticker catalogue and its drawings. The first byte picks what the
// rest is: the whole cache file of the catalogue, the catalogue's text
// sealed into that file as the catalogue writes it, or a sticker drawing (after one byte that picks the fill,
// the outline's thickness and the size drawn), restyled as a picture item
// draws it and as the picker and the print draw it.
#include "fuzz_support.h"

#include "Graphics/items/item_image.h"
#include "RightBar/sticker.h"
#include "RightBar/sticker_control.h"
#include "Util/image_util.h"

#include <QtCore/QDataStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

namespace {

using RightBar::Sticker::Control;

enum Layer {
	kCacheFile,
	kCacheText,
	kDrawing,
	kLayers,
};

// The plaintext of the cache file: the text as the catalogue streams it.
QByteArray SealedText(const QByteArray &utf8) {
	auto result = QByteArray();
	auto stream = QDataStream(&result, QIODevice::WriteOnly);
	stream.setVersion(QDataStream::Qt_5_1);
	stream << QString::fromUtf8(utf8);
	return result;
}

void ReadCache(const QByteArray &bytes) {
	Fuzz::WriteFile(Control::Impl::CachePath(), bytes);
	const auto json = Control::Impl::ReadCache();
	if (!json) {
		return;
	}
	// The catalogue's categories and the first one's stickers.
	auto impl = Control::Impl();
	impl.parseJsonToSticker(*json);
	auto characters = 0;
	for (const auto &category : impl.stickerDataList) {
		characters += category->typeName.size();
		for (const auto &sticker : category->stickers) {
			characters += sticker->imageUrl.size();
		}
	}
	volatile auto kept = characters;
	(void)kept;
}

void Draw(const QByteArray &input) {
	if (input.isEmpty()) {
		return;
	}
	const auto options = uchar(input[0]);
	const auto content = input.mid(1);
	const auto fill = (options & 1) != 0;
	const auto thickness = 1 + (options >> 1) % 10;
	const auto side = 8 + (options >> 5) * 12;
	const auto size = QSize(side, side * 3 / 4);

	if (const auto renderer = Graphics::Item::StickerRenderer(
			content,
			size,
			fill,
			thickness)) {
		auto image = QImage(size, QImage::Format_ARGB32_Premultiplied);
		image.fill(Qt::transparent);
		auto p = QPainter(&image);
		p.setRenderHint(QPainter::Antialiasing, true);
		renderer->render(&p, QRectF(QPointF(), QSizeF(size)));
	}
	(void)Util::ImageUtil::svgToQImage(
		QString::fromUtf8(content),
		size,
		false,
		fill,
		thickness,
		(options & 0x10) != 0);
}

} // namespace

namespace Fuzz {

void MakeApplication(int &argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	new QGuiApplication(argc, argv);
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	switch (input.layer) {
	case kCacheFile: ReadCache(input.rest); break;
	case kCacheText: ReadCache(Fuzz::SealedFile(SealedText(input.rest))); break;
	case kDrawing: Draw(input.rest); break;
	}
	return 0;
}
