// The bytes a fixed page sends, pinned: the road from the label's document
// (or a drawn page) to the frames may be made faster, never different.
// The label's page is drawn by the label renderer and also read from the
// golden picture the print scene draws of the same records, so a page
// that differs from the scene's in one dot fails here too.
#include "Graphics/document/label_document.h"
#include "Graphics/document/label_renderer.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_raster.h"
#include "Printer/printer_records.h"
#include "support/fixed_label.h"
#include "support/sim_printer.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Ui::Platform;
using Graphics::LabelDocument;
using Graphics::LabelRenderer;

[[nodiscard]] LabelDocument FixedLabel() {
	const auto records = Tests::FixedLabel(
		"20261217",
		"https://example.invalid/label/42");
	auto result = LabelDocument();
	result.label.width = 50.f;
	result.label.height = 30.f;
	result.layers = {
		records.shape.toJson(),
		records.line.toJson(),
		LabelDocument::StoredRecord(records.code.toJson()),
		records.qr.toJson(),
	};
	return result;
}

enum class Page {
	// The fixed label: the renderer's page, packed on the head.
	Label,
	// Pages with greys, dithered on the head: the label with grey and
	// translucent patches, mostly paper white, and a photograph.
	Shaded,
	Photo,
};

struct Case {
	const char *name;
	Page page;
	int dpi;
	int model;
	int headVariant;
	int frames;
	const char *sha1;
};

void PrintTo(const Case &c, std::ostream *os) {
	*os << c.name;
}

[[nodiscard]] QSize PageSize(int dpi) {
	return QSize(
		int(std::lround(50. * dpi / 25.4)),
		int(std::lround(30. * dpi / 25.4)));
}

// The print scene's page of the fixed label at `dpi`, as its golden test
// keeps it.
[[nodiscard]] QImage ScenePage(int dpi) {
	return QImage(
		QString(TAVRIO_GOLDEN_FIXTURES "/scene_label_%1.png").arg(dpi)
	).convertToFormat(QImage::Format_ARGB32);
}

// Pixels set one by one, as no painter's blending may differ between
// processors.
void Patch(QImage &image, QRect rect, QRgb pixel) {
	rect &= image.rect();
	for (auto y = rect.top(); y <= rect.bottom(); ++y) {
		const auto line = reinterpret_cast<QRgb*>(image.scanLine(y));
		std::fill(line + rect.left(), line + rect.right() + 1, pixel);
	}
}

[[nodiscard]] QImage Drawn(Page page, int dpi) {
	if (page == Page::Photo) {
		const auto size = PageSize(dpi);
		return Tests::Generate(
			Tests::GeneratedPage::Photo,
			size.width(),
			size.height());
	}
	auto options = LabelRenderer::PageOptions();
	options.dpi = dpi;
	auto result = LabelRenderer::page(FixedLabel(), 0, options);
	if (page == Page::Shaded && !result.isNull()) {
		const auto w = result.width();
		const auto h = result.height();
		Patch(result, QRect(0, h * 3 / 4, w / 2, h / 5), qRgb(128, 128, 128));
		Patch(result, QRect(w / 3, h / 2, w / 5, h / 3), qRgb(192, 192, 192));
		Patch(result, QRect(w / 2, h / 4, w / 4, h / 2), qRgba(0, 0, 0, 100));
	}
	return result;
}

// One bit a dot on the head, as the print road makes it of each page.
[[nodiscard]] QImage OnHead(
		Page page,
		const QImage &drawn,
		const RasterParameters &head) {
	auto result = QImage();
	const auto done = (page == Page::Label)
		? PackToHead(drawn, head.headDots, head.alignment, result)
		: DitherToHead(drawn, head.headDots, head.alignment, result);
	EXPECT_TRUE(done);
	return result;
}

struct Sent {
	std::vector<QByteArray> frames;
	std::string sha1;
};

[[nodiscard]] Sent FramesOf(
		const QImage &page,
		const Case &c,
		const RasterParameters &head) {
	auto result = Sent();
	const auto raster = PrepareRaster(
		page,
		head.headBytes,
		head.alignment,
		c.model);
	EXPECT_TRUE(raster);
	auto job = Tests::PageJob();
	job.model = c.model;
	job.raster = &raster;
	job.bandLines = head.bandLines;
	job.density = 8;
	job.labelType = 2;
	job.cutOption = 1;
	const auto frames = Tests::FramesOfPage(job);
	EXPECT_TRUE(frames.has_value());
	if (!frames) {
		return result;
	}
	auto hash = QCryptographicHash(QCryptographicHash::Sha1);
	for (const auto &frame : *frames) {
		hash.addData(frame);
	}
	result.frames = *frames;
	result.sha1 = hash.result().toHex().toStdString();
	return result;
}

class PrintRoadFrames : public ::testing::TestWithParam<Case> {
protected:
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}

};

// Each frame family, word-swapping models and not, heads wider and
// narrower than the page, centred, left- and right-aligned.
const Case kCases[] = {
	{ "LabelStandard300", Page::Label, 300, 1, 0, 15,
		"c0540aed2630d82de24edf296e2ffbb92d660d4b" },
	{ "LabelPrefixed203", Page::Label, 203, 6, 1, 2,
		"be247d6664fb326e8bdfba46578c605255dfbea7" },
	{ "LabelShort203", Page::Label, 203, 22, 0, 8,
		"74489863bdc04f8d96943d56a3f97c5676adc8b6" },
	{ "LabelUnswapped300", Page::Label, 300, 14, 0, 7,
		"24d3d95f003546f411b5522f9758c43f8238ac21" },
	{ "ShadedStandard300", Page::Shaded, 300, 1, 0, 15,
		"06041c9a4c73fbf5db02ec9291abb508df008328" },
	{ "ShadedLeft203", Page::Shaded, 203, 2, 0, 5,
		"997d95c8f8de3969aceeb3bda537669d2f122aa3" },
	{ "PhotoStandard300", Page::Photo, 300, 1, 0, 15,
		"6ad5058ad3dda7ee0a27688d2cba7c519d2f6730" },
	{ "PhotoPrefixed203", Page::Photo, 203, 6, 1, 2,
		"b4a334bcc2324d2848de979c46f824f700279568" },
};

TEST_P(PrintRoadFrames, AFixedPageSendsTheBytesItAlwaysSent) {
	const auto &c = GetParam();
	const auto head = RasterParametersFor(c.model, c.headVariant);
	ASSERT_TRUE(head.has_value());
	const auto drawn = Drawn(c.page, c.dpi);
	ASSERT_EQ(drawn.size(), PageSize(c.dpi));
	const auto page = OnHead(c.page, drawn, *head);
	ASSERT_FALSE(page.isNull());
	const auto sent = FramesOf(page, c, *head);
	EXPECT_EQ(int(sent.frames.size()), c.frames);
	EXPECT_EQ(sent.sha1, c.sha1);

	if (c.page == Page::Label) {
		// The scene's page of the same records takes the same road to the
		// same bytes.
		const auto scene = ScenePage(c.dpi);
		ASSERT_FALSE(scene.isNull());
		const auto sceneOnHead = OnHead(c.page, scene, *head);
		EXPECT_EQ(page, sceneOnHead);
		if (page != sceneOnHead) {
			Tests::SaveArtifact(drawn, QString("print_road_%1").arg(c.name));
		}
		EXPECT_EQ(FramesOf(sceneOnHead, c, *head).frames, sent.frames);
	}
}

INSTANTIATE_TEST_SUITE_P(
	Pinned,
	PrintRoadFrames,
	::testing::ValuesIn(kCases),
	[](const ::testing::TestParamInfo<Case> &info) {
		return std::string(info.param.name);
	});

} // namespace
