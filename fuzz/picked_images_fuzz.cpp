// A picture file the user picks for a picture element. The first byte
// picks the file's extension and how the picture is shown; the rest is
// the file. It is read as the element reads it, checked for embedding in
// the document, then fitted to a box and converted as the element shows
// and prints it: grey with a contrast, black and white, and the page the
// printer gets. Pictures past the reader's pixel limit and files of tens
// of megabytes are out of a fuzzer's reach: the regular tests of the
// reader and of the element take those.
#include "fuzz_support.h"

#include "Data/data_image.h"
#include "Graphics/items/item_document_kinds.h"
#include "Util/dither_helper.h"
#include "ui/image/image_prepare.h"

#include <QtGui/QGuiApplication>

#include <iterator>
#include <memory>

namespace {

const char *const kExtensions[] = { "png", "jpg", "jpeg", "bmp", "gif" };
constexpr auto kExtensionCount = int(std::size(kExtensions));

// The conversions copy the picture a few times over: a picture of the
// limit's size would take gigabytes in a fuzz process.
constexpr auto kConvertedPixels = qint64(1024) * 1024;

void Convert(const QImage &picture, int options) {
	const auto contrast = (options * 37) % 256;
	const auto grey = Util::DitherHelper::grayscaleWithContrast(
		picture.convertToFormat(QImage::Format_ARGB32),
		contrast);
	if (!grey.isNull()) {
		const auto white = Util::DitherHelper::flattenOnWhite(grey);
		(void)Util::DitherHelper::createGrayBuffer(white, contrast);
	}
	(void)Images::Prepare(picture, 48, 32, Images::PrepareArgs{ true });
	(void)Images::ConvertToGrayscale(picture);
}

} // namespace

namespace Fuzz {

void MakeApplication(int &argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	new QGuiApplication(argc, argv);
}

} // namespace Fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto input = Fuzz::SplitLayer(data, size, 256);
	const auto extension = kExtensions[input.layer % kExtensionCount];
	const auto path = QString("%1picked.%2").arg(Fuzz::Folder(), extension);
	Fuzz::WriteFile(path, input.rest);

	const auto source = std::make_shared<Data::Image>(path);
	const auto picture = source->image(QSize());
	if (picture.isNull()) {
		return 0;
	}
	(void)Graphics::Item::ImageDoc::ReadPictureBytes(path);
	if (qint64(picture.width()) * picture.height() <= kConvertedPixels) {
		Convert(picture, input.layer / kExtensionCount);
	}
	return 0;
}
