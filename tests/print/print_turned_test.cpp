#include "Dialog/print_page.h"
#include "Dialog/print_preview.h"
#include "Graphics/document/label_document.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "print_dialog_fixture.h"
#include "support/scoped_waits.h"
#include "support/sim_printer.h"
#include "support/test_artifacts.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/buttons.h"

#include <QtGui/QPainter>
#include <QtGui/QTransform>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using Kind = Core::GraphicsType;

constexpr auto kTurnedRunMs = 30000;

// A text, a rectangle beside it and a Code 128 under both, laid out in
// the canvas's own area. The canvas turns what it adds on a turned
// label by a quarter, and so do these.
[[nodiscard]] QString TextRectangleAndCode(double rotation) {
	const auto text = json11::Json::object{
		{ "type", int(Kind::Text) },
		{ "x", 16 },
		{ "y", 12 },
		{ "width", 120 },
		{ "height", 40 },
		{ "rotationAngle", rotation },
		{ "locked", false },
		{ "zIndex", 2001 },
		{ "data", "TURN" },
		{ "isEdited", true },
		{ "isFixedWidth", true },
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", 24 },
			{ "lineSpacing", 1 },
		} },
	};
	auto shape = Graphics::Item::ShapeDoc();
	shape.frame.rect = QRectF(160., 8., 56., 96.);
	shape.frame.z = 2002;
	auto code = Graphics::Item::BarCodeDoc();
	code.frame.rect = QRectF(16., 130., 200., 60.);
	code.frame.rotation = rotation;
	code.frame.z = 2003;
	code.data = "TV142";
	code.layout = 2;
	return QString::fromStdString(json11::Json(json11::Json::array{
		json11::Json(text),
		json11::Json(shape.toJson()),
		json11::Json(code.toJson()),
	}).dump());
}

class PrintTurnedTest : public Tests::PrintDialogSuite {
protected:
	// The canvas's own drawing of `document` at the printer's resolution:
	// a scene on a stock with the canvas's direction and page direction.
	// `length`: the stock's length the canvas took, when it adapts it.
	[[nodiscard]] static QImage CanvasDrawing(
			const QByteArray &document,
			int dpi,
			std::optional<float> length = std::nullopt) {
		auto read = Graphics::LabelDocument::Parse(
			QString::fromUtf8(document));
		if (!read) {
			return QImage();
		}
		if (length) {
			read->label.width = *length;
		}
		auto stock = std::make_shared<Graphics::Template>(
			read->label.labelName,
			read->label,
			read->direction);
		stock->setPageDirection(Graphics::Direction(read->pageDirect));
		auto scene = Graphics::Scene(
			stock,
			*read,
			float(dpi / 203.),
			1,
			nullptr,
			false,
			true,
			false,
			false);
		scene.setCurrentLabel(read->label);
		const auto area = scene.sceneRect().size();
		return scene.sceneImage(
			false,
			QImage(),
			QSize(qRound(area.width()), qRound(area.height())));
	}

	// The drawing turned for the feed and laid on the stock's canvas at
	// its corner, as the print scene's page was.
	[[nodiscard]] static QImage OnStock(
			const QImage &drawn,
			const Core::Label &label,
			bool turned,
			int dpi) {
		const auto k = dpi / 25.4;
		auto image = drawn;
		if (const auto angle = Dialog::PageTurn(label.direction, turned)) {
			image = image.transformed(
				QTransform().rotate(angle),
				Qt::FastTransformation);
		}
		auto grey = QImage();
		Images::ConvertToGrayscale(image, grey);
		const auto across = (label.direction == 1 || label.direction == 3);
		const auto a = across ? label.width : label.height;
		const auto b = across ? label.height : label.width;
		auto result = QImage(
			int(std::floor(b) * k),
			int(std::floor(a) * k),
			QImage::Format_ARGB32);
		result.fill(Qt::white);
		auto p = QPainter(&result);
		p.drawImage(QPoint(), grey);
		p.end();
		return result;
	}

	// `document` with its text and page directions set.
	[[nodiscard]] static QByteArray Turned(
			QByteArray document,
			int direct,
			int pageDirect) {
		document.replace(
			"\"direct\": 0",
			QByteArray("\"direct\": ") + QByteArray::number(direct));
		document.replace(
			"\"pageDirect\": 0",
			QByteArray("\"pageDirect\": ") + QByteArray::number(pageDirect));
		return document;
	}

	[[nodiscard]] bool runToEnd(Dialog::PrintPreview *dialog) {
		dialog->printButton->clicked({}, Qt::LeftButton);
		return QTest::qWaitFor([&] { return !_dialog; }, kTurnedRunMs);
	}

	// Prints the dialog's one page and checks the printer got the
	// canvas's drawing and the page the preview showed.
	void expectPrinted(
			Dialog::PrintPreview *dialog,
			const Tests::SimPrinter &printer,
			const QImage &expected,
			const QImage &shown,
			const QString &name) {
		const auto headBytes = printer.raster().headBytes;
		const auto first = printer.pages().size();
		ASSERT_TRUE(runToEnd(dialog));
		ASSERT_EQ(printer.pages().size(), first + 1);
		const auto &page = printer.pages()[first];
		Tests::SaveArtifact(page.toImage(), name + "_printed");
		Tests::SaveArtifact(expected, name + "_canvas");
		EXPECT_EQ(page.rows, Tests::ExpectedRows(expected, headBytes));
		EXPECT_EQ(page.rows, Tests::ExpectedRows(shown, headBytes));
	}
};

// Whatever the stock's direction and whichever way the label is turned
// (its canvas swapped by the page direction, its view turned by the text
// output direction), the printer gets the canvas's drawing, turned for
// the feed as a page of that area is, and its preview shows that page.
TEST_F(PrintTurnedTest, ATurnedLabelPrintsWhatItsCanvasDraws) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	struct Case {
		int direct = 0;
		int pageDirect = 0;
	};
	const Case cases[] = { { 0, 0 }, { 0, 1 }, { 1, 0 }, { 1, 1 } };
	for (const auto &c : cases) {
		for (auto direction = 0; direction != 4; ++direction) {
			const auto name = QString("print_turned_direct%1_page%2_stock%3"
				).arg(c.direct).arg(c.pageDirect).arg(direction);
			SCOPED_TRACE(name.toStdString());
			const auto document = Turned(
				Document(
					QSizeF(40., 30.),
					direction,
					TextRectangleAndCode(c.direct ? -90. : 0.)),
				c.direct,
				c.pageDirect);
			const auto view = open(document);
			ASSERT_NE(view, nullptr);
			const auto dialog = showDialog(view);
			ASSERT_NE(dialog, nullptr);
			const auto options = dialog->pageOptions();
			ASSERT_EQ(options.dpi, 203);

			const auto read = Graphics::LabelDocument::Parse(
				QString::fromUtf8(document));
			ASSERT_TRUE(read.has_value());
			const auto drawn = CanvasDrawing(document, options.dpi);
			ASSERT_FALSE(drawn.isNull());
			const auto expected = Dialog::PrintPage::Fit(
				OnStock(drawn, read->label, c.pageDirect != 0, options.dpi),
				options);
			ASSERT_FALSE(expected.isNull());
			dialog->repaint();
			const auto shown = dialog->pageRaster();
			ASSERT_FALSE(shown.isNull());
			ASSERT_NO_FATAL_FAILURE(
				expectPrinted(dialog, *printer, expected, shown, name));
			_tabs->removeTabWithView(view);
		}
	}
}

// A continuous label takes the length its content needs, measured down a
// turned canvas: the page prints that length, as the canvas shows it.
TEST_F(PrintTurnedTest, AnAdaptiveTurnedLabelPrintsTheLengthItsCanvasTakes) {
	auto waits = Tests::ScopedWaits(20);
	const auto printer = connectPrinter(1, "PLN01");
	ASSERT_NE(printer, nullptr);
	// The stock is 40 mm long; the elements need less, across or down.
	const int cases[] = { 0, 1 };
	for (const auto pageDirect : cases) {
		const auto name = QString("print_turned_adaptive_page%1"
			).arg(pageDirect);
		SCOPED_TRACE(name.toStdString());
		auto document = Turned(
			Document(QSizeF(40., 30.), 0, TextRectangleAndCode(0.)),
			0,
			pageDirect);
		document.replace("\"editorType\": 3", "\"editorType\": 1");
		document.replace("\"version\"", "\"isLockLabel\": 0, \"version\"");
		const auto view = open(document);
		ASSERT_NE(view, nullptr);
		// The canvas measures its length at an edit, as here.
		view->updateContinuousLabelWidth(false);
		const auto stock = view->labelScene()->labelTemplate();
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return stock->label().width < 30.f;
		}, 5000)) << stock->label().width;
		const auto length = stock->label().width;
		const auto dialog = showDialog(view);
		ASSERT_NE(dialog, nullptr);
		const auto options = dialog->pageOptions();
		dialog->repaint();
		const auto shown = dialog->pageRaster();
		ASSERT_FALSE(shown.isNull());

		auto label = Graphics::LabelDocument::Parse(
			QString::fromUtf8(document))->label;
		label.width = length;
		const auto expected = Dialog::PrintPage::Fit(
			OnStock(
				CanvasDrawing(document, options.dpi, length),
				label,
				pageDirect != 0,
				options.dpi),
			options);
		ASSERT_FALSE(expected.isNull());
		ASSERT_NO_FATAL_FAILURE(
			expectPrinted(dialog, *printer, expected, shown, name));
		_tabs->removeTabWithView(view);
	}
}

// A document's pages turn by the page direction, whichever way the text
// runs, as a scene of the label draws them turned by that rule.
TEST_F(PrintTurnedTest, APrintSceneTurnsItsPagesAsTheDocumentDoes) {
	struct Case {
		int direct = 0;
		int pageDirect = 0;
		int stock = 0;
	};
	const Case cases[] = {
		{ 0, 0, 0 }, { 0, 1, 0 }, { 1, 0, 0 }, { 1, 1, 0 },
		{ 0, 1, 1 }, { 1, 0, 3 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "direct " << c.direct
			<< ", page " << c.pageDirect << ", stock " << c.stock);
		const auto document = Turned(
			Document(
				QSizeF(40., 30.),
				c.stock,
				TextRectangleAndCode(c.direct ? -90. : 0.)),
			c.direct,
			c.pageDirect);
		const auto read = Graphics::LabelDocument::Parse(
			QString::fromUtf8(document));
		ASSERT_TRUE(read.has_value());
		auto stock = std::make_shared<Graphics::Template>(
			read->label.labelName,
			read->label,
			read->direction);
		stock->setPageDirection(Graphics::Direction(read->pageDirect));
		const auto scene = std::make_shared<Graphics::Scene>(
			stock,
			*read,
			1.f,
			1,
			nullptr,
			false,
			true,
			false,
			false);
		scene->setCurrentLabel(read->label);
		auto options = Dialog::PageOptions();
		options.headDots = 384;

		const auto turned = Dialog::PrintPage::Turned(*read);
		EXPECT_EQ(turned, c.pageDirect != 0);
		const auto printed = ScenePage(*scene, 1, turned, options);
		const auto drawn = Dialog::PrintPage::Render(
			*Dialog::PrintPage::Prepared(*read),
			turned,
			1,
			options);
		ASSERT_FALSE(drawn.image.isNull());
		EXPECT_EQ(printed.canvas, drawn.canvas);
		EXPECT_EQ(printed.image, drawn.image);
	}
}

} // namespace
