#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_qr_code.h"

#include "support/editor_context_for_tests.h"
#include "support/test_artifacts.h"

#include <QtGui/QImage>
#include <QtWidgets/QGraphicsScene>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

namespace {

using namespace Graphics::Item;

// Item units are dots at 203 dpi.
constexpr auto kCodeUnitsPerMm = 203. / 25.4;

[[nodiscard]] bool IsPrintedInk(QRgb pixel) {
	return qGray(pixel) < 96;
}

// The dark pixels' bounds inside `area` of a picture, as a rect in item
// units of a picture drawn at `scale` device pixels per unit.
[[nodiscard]] QRectF InkInUnits(
		const QImage &image,
		const QRect &area,
		double scale) {
	auto left = image.width();
	auto top = image.height();
	auto right = -1;
	auto bottom = -1;
	const auto box = area.intersected(image.rect());
	for (auto y = box.top(); y <= box.bottom(); ++y) {
		for (auto x = box.left(); x <= box.right(); ++x) {
			if (IsPrintedInk(image.pixel(x, y))) {
				left = std::min(left, x);
				right = std::max(right, x);
				top = std::min(top, y);
				bottom = std::max(bottom, y);
			}
		}
	}
	if (right < left) {
		return QRectF();
	}
	return QRectF(
		left / scale,
		top / scale,
		(right + 1 - left) / scale,
		(bottom + 1 - top) / scale);
}

enum class CodeKind {
	Code128,
	Ean13,
	Qr,
};

struct CodeCase {
	CodeKind kind = CodeKind::Code128;
	const char *text = "";
	// The element's box, in millimetres.
	QSizeF mm;
	double dpi = 203.;
	// How many screen pixels a unit takes on the canvas.
	double zoom = 1.;
};

void PrintTo(const CodeCase &test, std::ostream *out) {
	const char *names[] = { "Code 128", "EAN-13", "QR" };
	*out << names[int(test.kind)] << " at " << test.dpi << " dpi, zoom "
		<< test.zoom;
}

class CodePrintGeometryTest : public ::testing::TestWithParam<CodeCase> {
protected:
	CodePrintGeometryTest() {
		context.setCurrentScene(&scene);
	}

	Tests::EditorContextForTests context;
	QGraphicsScene scene{ 0., 0., 400., 300. };

};

// A canvas picture and the printed page of the same label show every
// code as wide and as tall, and at the same place, within one screen
// pixel: the module size in whole printer dots is decided from the box at
// the print resolution for both.
TEST_P(CodePrintGeometryTest, CanvasShowsTheCodeAsPrinted) {
	const auto &test = GetParam();
	context.printResolution = test.dpi;
	const auto at = QPointF(40., 40.);
	const auto box = QRectF(
		0.,
		0.,
		test.mm.width() * kCodeUnitsPerMm,
		test.mm.height() * kCodeUnitsPerMm);
	auto owned = std::unique_ptr<Base>();
	if (test.kind == CodeKind::Qr) {
		auto item = std::make_unique<QrCode>(at);
		item->setText(test.text);
		item->setRect(box);
		owned = std::move(item);
	} else {
		auto item = std::make_unique<BarCode>(at);
		item->setBarCodeType((test.kind == CodeKind::Ean13) ? Ean13 : Code128);
		item->setText(test.text);
		item->setRect(box);
		owned = std::move(item);
	}
	const auto item = owned.get();
	scene.addItem(owned.release());
	scene.clearSelection();

	const auto paint = item->mapRectToScene(item->paintRect());
	// A bar code's text is drawn alike on both; its bars are measured in
	// the upper half of the box.
	const auto measured = (test.kind == CodeKind::Qr)
		? paint
		: QRectF(paint.x(), paint.y(), paint.width(), paint.height() / 2.);
	const auto ink = [&](bool print, double scale) {
		context.state(&scene).printScene = print;
		const auto image = Tests::RenderScene(scene, scene.sceneRect(), scale);
		Tests::SaveArtifact(image, QString("graphics_items_code_%1_%2_%3"
		).arg(int(test.kind)
		).arg(int(test.dpi)
		).arg(print ? "page" : "canvas"));
		const auto area = QRectF(
			measured.topLeft() * scale,
			measured.size() * scale).toAlignedRect();
		return InkInUnits(image, area, scale);
	};
	const auto page = ink(true, test.dpi / 203.);
	const auto canvas = ink(false, test.zoom);
	context.state(&scene).printScene = false;
	ASSERT_FALSE(page.isEmpty());
	ASSERT_FALSE(canvas.isEmpty());
	// The code is narrower than its box on the page, as the fixture's
	// boxes are chosen: else the case shows nothing.
	ASSERT_LT(page.width(), paint.width() - 2.);

	const auto pixel = 1. / test.zoom + 0.01;
	EXPECT_NEAR(canvas.left(), page.left(), pixel);
	EXPECT_NEAR(canvas.right(), page.right(), pixel);
	if (test.kind == CodeKind::Qr) {
		EXPECT_NEAR(canvas.top(), page.top(), pixel);
		EXPECT_NEAR(canvas.bottom(), page.bottom(), pixel);
	}
}

INSTANTIATE_TEST_SUITE_P(
	WholeDots,
	CodePrintGeometryTest,
	::testing::Values(
		CodeCase{ CodeKind::Code128, "TVR-0001", { 21.25, 10. }, 203., 1.25 },
		CodeCase{ CodeKind::Code128, "TVR-0001", { 21.25, 10. }, 300., 2. },
		CodeCase{ CodeKind::Ean13, "590123412345", { 30., 15. }, 203., 1.5 },
		CodeCase{ CodeKind::Ean13, "590123412345", { 30., 15. }, 300., 1. },
		// Two dots a module for the bars, the quiet zones beside the box.
		CodeCase{ CodeKind::Ean13, "590123412345", { 25., 15. }, 203., 1.5 },
		CodeCase{ CodeKind::Qr, "TVR-0001", { 12., 12. }, 203., 1.25 },
		CodeCase{ CodeKind::Qr, "TVR-0001", { 12.5, 12.5 }, 300., 3. }));

} // namespace
