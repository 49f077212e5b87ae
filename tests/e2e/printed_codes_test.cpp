#include "Dialog/print_preview.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Util/code_symbol.h"
#include "core/dots_per_millimetre.h"
#include "print_dialog_fixture.h"
#include "support/code_reader.h"
#include "support/test_artifacts.h"
#include "support/zbar_scanner.h"
#include "ui/widgets/buttons.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

using Graphics::Item::BarCodeType;
using Graphics::Item::QrcodeFormat;

constexpr auto kPrintMs = 30000;
// The document's units in a millimetre.
constexpr auto kUnitsPerMm = Core::kWholeDotsPerMillimetre;

// A label as wide as the 108 mm head of the wide model allows, and at most
// this long: a longer set of codes goes on a second label.
constexpr auto kLabelWidthMm = 100.;
constexpr auto kMaxLabelHeightMm = 150.;
constexpr auto kGapMm = 4.;
constexpr auto kBarsHeightMm = 10.;
constexpr auto kWideModel = 6;
constexpr auto kScannerPixelsPerDot = 3;
// The pixel size of a new barcode's digits.
constexpr auto kNewFontSize = 22;

// One symbology of the barcode or 2-D code page, what it encodes and what
// the two decoders report.
struct Symbology {
	const char *name = "";
	std::optional<BarCodeType> bars;
	std::optional<QrcodeFormat> matrix;
	QString content;
	QString zxingFormat;
	QString zxingText;
	// Empty: zbar reads no such symbol.
	QString zbarFormat;
	QString zbarText;
};

[[nodiscard]] std::vector<Symbology> Symbologies() {
	const auto bars = [](
			const char *name,
			BarCodeType type,
			const QString &content,
			const QString &zxing,
			const QString &zxingText,
			const QString &zbar,
			const QString &zbarText) {
		return Symbology{
			name, type, std::nullopt, content,
			zxing, zxingText, zbar, zbarText };
	};
	const auto matrix = [](
			const char *name,
			QrcodeFormat format,
			const QString &content,
			const QString &zxing,
			const QString &zbar) {
		return Symbology{
			name, std::nullopt, format, content,
			zxing, content, zbar, zbar.isEmpty() ? QString() : content };
	};
	return {
		bars("Code 39", BarCodeType::Code39, "TAVRIO-39",
			"Code39", "TAVRIO-39", "CODE-39", "TAVRIO-39"),
		bars("Code 93", BarCodeType::Code93, "TAVRIO93",
			"Code93", "TAVRIO93", "CODE-93", "TAVRIO93"),
		// The 13 characters.
		bars("Code 128", BarCodeType::Code128, "ABCDEFGHIJKLM",
			"Code128", "ABCDEFGHIJKLM", "CODE-128", "ABCDEFGHIJKLM"),
		bars("EAN-8", BarCodeType::Ean8, "96385074",
			"EAN-8", "96385074", "EAN-8", "96385074"),
		bars("EAN-13", BarCodeType::Ean13, "5901234123457",
			"EAN-13", "5901234123457", "EAN-13", "5901234123457"),
		bars("Code 128 A", BarCodeType::Code128A, "TAVRIO-128A",
			"Code128", "TAVRIO-128A", "CODE-128", "TAVRIO-128A"),
		bars("Code 128 B", BarCodeType::Code128B, "Tavrio-128b",
			"Code128", "Tavrio-128b", "CODE-128", "Tavrio-128b"),
		bars("Code 128 C", BarCodeType::Code128C, "12345678",
			"Code128", "12345678", "CODE-128", "12345678"),
		bars("UPC-A", BarCodeType::UpcA, "036000291452",
			"UPC-A", "036000291452", "UPC-A", "036000291452"),
		bars("UPC-E", BarCodeType::UpcE, "01234565",
			"UPC-E", "01234565", "UPC-E", "01234565"),
		bars("GS1-128", BarCodeType::Gs1128, "(01)09501101530003",
			"Code128", "0109501101530003", "CODE-128", "0109501101530003"),
		bars("Codabar", BarCodeType::Codabar, "A123456B",
			"Codabar", "A123456B", "Codabar", "A123456B"),
		bars("ITF-14", BarCodeType::Itf14, "1234567890123",
			"ITF", "12345678901231", "I2/5", "12345678901231"),
		bars("ITF", BarCodeType::Itf25, "13572468",
			"ITF", "13572468", "I2/5", "13572468"),
		matrix("QR Code", QrcodeFormat::QrCodeFormat, "Tavrio QR 0001",
			"QRCode", "QR-Code"),
		matrix("PDF417", QrcodeFormat::Pdf417Format, "Tavrio PDF417",
			"PDF417", QString()),
		matrix("Data Matrix", QrcodeFormat::DataMatrixFormat, "Tavrio DM",
			"DataMatrix", QString()),
	};
}

[[nodiscard]] Util::CodeSymbol Encode(const Symbology &symbology) {
	if (symbology.bars) {
		return Util::CodeSymbol::encodeBarcode(
			*symbology.bars,
			Util::CodeSymbol::barcodeInput(
				*symbology.bars,
				symbology.content,
				true));
	}
	return Util::CodeSymbol::encodeMatrix(
		*symbology.matrix,
		0,
		symbology.content);
}

// The modules from the first bar to the last: without the quiet zones
// the EAN/UPC symbols keep.
[[nodiscard]] int BarModules(const Util::CodeSymbol &symbol) {
	const auto &rectangles = symbol.rectangles();
	if (rectangles.empty()) {
		return 0;
	}
	auto left = rectangles.front().left();
	auto right = rectangles.front().right();
	for (const auto &rect : rectangles) {
		left = std::min(left, rect.left());
		right = std::max(right, rect.right());
	}
	return int(std::lround((right - left)
		/ Util::CodeSymbol::kUnitsPerModule));
}

// A box size of the table, for one symbol at one resolution: dots per
// module of the box's width, or millimetres.
struct BoxSize {
	const char *name = "";
	double dotsPerModule = 0.;
	double millimetres = 0.;
};

// One code placed on a label: its box in scene units as asked for.
struct Placed {
	const Symbology *symbology = nullptr;
	QRectF box;
	// The pixel size of a barcode's digits.
	int fontSize = 12;
};

[[nodiscard]] QString Layers(const std::vector<Placed> &codes) {
	auto layers = json11::Json::array();
	for (const auto &code : codes) {
		const auto &symbology = *code.symbology;
		if (symbology.bars) {
			auto doc = Graphics::Item::BarCodeDoc();
			doc.frame.rect = code.box;
			doc.data = symbology.content;
			doc.codes = *symbology.bars;
			doc.layout = Graphics::Item::BarCodeTextBelow;
			doc.textAttribution = json11::Json::object{
				{ "fontSize", code.fontSize },
			};
			layers.push_back(doc.toJson());
		} else {
			auto doc = Graphics::Item::QrCodeDoc();
			doc.frame.rect = code.box;
			doc.data = symbology.content;
			doc.codes = *symbology.matrix;
			layers.push_back(doc.toJson());
		}
	}
	return QString::fromStdString(json11::Json(layers).dump());
}

// The runs of one colour after the other along `line`, from the first
// black pixel to the last.
[[nodiscard]] std::vector<int> DotRuns(const std::vector<bool> &line) {
	const auto first = std::find(line.begin(), line.end(), true);
	const auto last = std::find(line.rbegin(), line.rend(), true).base();
	auto result = std::vector<int>();
	for (auto i = first; i < last;) {
		const auto next = std::find(i, last, !*i);
		result.push_back(int(next - i));
		i = next;
	}
	return result;
}

[[nodiscard]] bool IsBlack(const QImage &image, int x, int y) {
	return qGray(image.pixel(x, y)) < 128;
}

[[nodiscard]] std::vector<bool> PixelRow(const QImage &image, int y) {
	auto result = std::vector<bool>(image.width());
	for (auto x = 0; x != image.width(); ++x) {
		result[x] = IsBlack(image, x, y);
	}
	return result;
}

[[nodiscard]] std::vector<bool> PixelColumn(const QImage &image, int x) {
	auto result = std::vector<bool>(image.height());
	for (auto y = 0; y != image.height(); ++y) {
		result[y] = IsBlack(image, x, y);
	}
	return result;
}

// Every run along `line` is a whole number of `module` dots.
[[nodiscard]] testing::AssertionResult WholeModules(
		const std::vector<int> &runs,
		int module) {
	for (const auto run : runs) {
		if (run % module) {
			auto text = QStringList();
			for (const auto value : runs) {
				text.push_back(QString::number(value));
			}
			return testing::AssertionFailure()
				<< "a run of " << run << " dots, module " << module
				<< ": " << text.join(' ').toStdString();
		}
	}
	return testing::AssertionSuccess();
}

// Codes laid out in rows on labels `kLabelWidthMm` wide, as many labels
// as they need; the boxes keep their sizes.
[[nodiscard]] std::vector<std::vector<Placed>> LaidOut(
		const std::vector<Placed> &codes) {
	const auto gap = kGapMm * kUnitsPerMm;
	const auto width = kLabelWidthMm * kUnitsPerMm;
	const auto height = kMaxLabelHeightMm * kUnitsPerMm;
	auto result = std::vector<std::vector<Placed>>(1);
	auto x = gap;
	auto y = gap;
	auto row = 0.;
	for (auto code : codes) {
		const auto size = code.box.size();
		if (x + size.width() + gap > width) {
			x = gap;
			y += row + gap;
			row = 0.;
		}
		if (y + size.height() + gap > height) {
			result.emplace_back();
			x = y = gap;
			row = 0.;
		}
		code.box = QRectF(QPointF(x, y), size);
		result.back().push_back(code);
		x += size.width() + gap;
		row = std::max(row, size.height());
	}
	return result;
}

class PrintedCodesTest : public Tests::PrintDialogSuite {
protected:
	// Opens a label of `codes` and reads their boxes back as the items
	// took them: a box below an item's minimum grows to it, a 2-D code
	// takes its symbol's proportions.
	Graphics::View *openCodes(double heightMm, std::vector<Placed> &codes) {
		const auto view = open(Document(
			QSizeF(kLabelWidthMm, heightMm),
			0,
			Layers(codes)));
		if (!view) {
			ADD_FAILURE() << "not opened";
			return nullptr;
		}
		auto items = std::vector<Graphics::Item::Excel*>();
		for (const auto item : view->labelScene()->itemList(false)) {
			if (const auto excel = dynamic_cast<Graphics::Item::Excel*>(item)) {
				items.push_back(excel);
			}
		}
		for (auto &code : codes) {
			// A content on several codes: the one where the code was put.
			const auto distance = [&](Graphics::Item::Excel *item) {
				const auto json = item->serialization();
				return std::hypot(
					json.at("x").number_value() - code.box.x(),
					json.at("y").number_value() - code.box.y());
			};
			auto found = items.end();
			for (auto i = items.begin(); i != items.end(); ++i) {
				if ((*i)->text() == code.symbology->content
					&& (found == items.end()
						|| distance(*i) < distance(*found))) {
					found = i;
				}
			}
			if (found == items.end()) {
				ADD_FAILURE() << code.symbology->name << " not read";
				continue;
			}
			const auto json = (*found)->serialization();
			code.box = QRectF(
				json.at("x").number_value(),
				json.at("y").number_value(),
				json.at("width").number_value(),
				json.at("height").number_value());
		}
		return view;
	}

	// The code in `crop`, its box of `box` dots with a margin around,
	// reads with both decoders and is drawn in whole modules, the most
	// that fit the box.
	static void expectScans(
			const QImage &crop,
			const Symbology &symbology,
			QSize box) {
		// As a scanner's camera sees the label: several pixels to a printed
		// dot (neither decoder reads every symbology at one pixel a module).
		const auto seen = crop.scaled(
			crop.size() * kScannerPixelsPerDot,
			Qt::IgnoreAspectRatio,
			Qt::FastTransformation);
		const auto zxing = Tests::ReadCode(seen);
		EXPECT_EQ(
			(zxing.format + ":" + zxing.text).toStdString(),
			(symbology.zxingFormat + ":" + symbology.zxingText).toStdString());
		if (!symbology.zbarFormat.isEmpty()) {
			auto read = QStringList();
			for (const auto &found : Tests::ScanWithZbar(seen)) {
				read.push_back(found.format + ":" + found.text);
			}
			EXPECT_EQ(
				read.join('|').toStdString(),
				(symbology.zbarFormat + ":" + symbology.zbarText).toStdString());
		}

		const auto symbol = Encode(symbology);
		const auto columns = symbol.moduleColumns();
		const auto ink = Ink(crop);
		ASSERT_FALSE(ink.isEmpty());
		auto module = 0;
		if (symbology.bars) {
			// A line across the bars, above the guard bars and the text.
			const auto runs = DotRuns(PixelRow(
				crop,
				ink.top() + box.height() / 4));
			auto span = 0;
			for (const auto run : runs) {
				span += run;
			}
			const auto modules = BarModules(symbol);
			ASSERT_EQ(span % modules, 0)
				<< span << " dots for " << modules << " modules";
			module = span / modules;
			EXPECT_TRUE(WholeModules(runs, module));
		} else {
			const auto rows = int(std::lround(symbol.moduleRows()));
			ASSERT_EQ(ink.width() % columns, 0) << ink.width();
			module = ink.width() / columns;
			EXPECT_EQ(ink.height(), rows * module);
			const auto inside = crop.copy(ink);
			for (auto y = 0; y < inside.height(); y += module) {
				ASSERT_TRUE(WholeModules(DotRuns(PixelRow(inside, y)), module))
					<< "row " << y;
			}
			for (auto x = 0; x < inside.width(); x += module) {
				ASSERT_TRUE(
					WholeModules(DotRuns(PixelColumn(inside, x)), module))
					<< "column " << x;
			}
			// A module more would not fit the other side either.
			EXPECT_TRUE(module == 1 || (module + 1) * rows > box.height() - 1
				|| (module + 1) * columns > box.width() - 1)
				<< module << " dots a module in " << box.width() << " x "
				<< box.height();
		}
		// The most whole dots that fit the box, quiet zones of EAN/UPC
		// included; a page rounds the box by a dot at most. An EAN/UPC
		// code whose bars alone fit at two dots takes two, its quiet zones
		// reaching into the label's white around the box.
		const auto bars = symbology.bars ? BarModules(symbol) : columns;
		const auto twoForBars = (bars < columns) && (module == 2)
			&& (2 * bars <= box.width() + 1);
		EXPECT_TRUE(module * columns <= box.width() + 1 || twoForBars)
			<< module << " dots a module in " << box.width();
		if (symbology.bars) {
			EXPECT_TRUE(module == 1 || (module + 1) * columns > box.width() - 1)
				<< module << " dots a module in " << box.width();
			EXPECT_TRUE(module > 1 || bars == columns
				|| 2 * bars > box.width() - 1)
				<< "one dot a module for bars that fit " << box.width()
				<< " at two";
		}
	}

	// Prints one label of `codes` at `dpi` through the print dialog to the
	// wide simulated printer; the page it rebuilt.
	[[nodiscard]] QImage print(int dpi, std::vector<Placed> &codes) {
		const auto printer = connectPrinter(
			kWideModel,
			"PLN06",
			false,
			"Shelf",
			(dpi == 300) ? 1 : 0);
		if (!printer) {
			ADD_FAILURE() << "no printer";
			return QImage();
		}
		auto bottom = 0.;
		for (const auto &code : codes) {
			bottom = std::max(bottom, code.box.bottom());
		}
		const auto view = openCodes(
			std::ceil(bottom / kUnitsPerMm + kGapMm),
			codes);
		// Laid out by the sizes the items took; a refit may still round
		// one, but no code may reach into the place where another is read.
		const auto half = kGapMm * kUnitsPerMm / 2.;
		const auto around = QMarginsF(half, half, half, half);
		for (auto i = 0; i != int(codes.size()); ++i) {
			for (auto j = i + 1; j != int(codes.size()); ++j) {
				if ((codes[i].box + around).intersects(codes[j].box + around)) {
					ADD_FAILURE() << codes[i].symbology->name << " meets "
						<< codes[j].symbology->name;
				}
			}
		}
		const auto dialog = view ? showDialog(view) : nullptr;
		if (!dialog) {
			ADD_FAILURE() << "no dialog";
			return QImage();
		}
		dialog->show();
		dialog->printButton->clicked({}, Qt::LeftButton);
		if (!QTest::qWaitFor([&] { return !_dialog; }, kPrintMs)) {
			ADD_FAILURE() << "the run did not end";
			return QImage();
		}
		settle();
		_tabs->removeTabWithView(view);
		if (printer->pages().size() != 1) {
			ADD_FAILURE() << printer->pages().size() << " pages";
			return QImage();
		}
		return printer->pages().front().toImage();
	}

};

// Every symbology printed at 203 and 300 dpi in boxes from the smallest
// that holds one dot per module to 50 mm: each code reads with both
// decoders, every bar and space is a whole number of module dots, and the
// module is the largest that fits the box.
TEST_F(PrintedCodesTest, EveryCodeScansInWholeDots) {
	auto waits = Tests::ScopedWaits(20);
	const auto symbologies = Symbologies();
	const BoxSize sizes[] = {
		{ "one dot", 1. },
		// The 1.75 dots, which printed as bars of 1 and 2.
		{ "1.75 dots", 1.75 },
		{ "30 mm", 0., 30. },
		{ "50 mm", 0., 50. },
	};
	for (const auto dpi : { 203, 300 }) {
		const auto k = Core::DotsPerMillimetre(dpi);
		// Scene units of the document per dot of the page.
		const auto unitsPerDot = kUnitsPerMm / k;
		for (const auto &size : sizes) {
			auto codes = std::vector<Placed>();
			for (const auto &symbology : symbologies) {
				const auto symbol = Encode(symbology);
				ASSERT_FALSE(symbol.failed()) << symbology.name;
				const auto columns = symbol.moduleColumns();
				// One dot more than the modules: the page's rounding may
				// take one.
				const auto smallest = (columns + 1) / k;
				const auto width = size.millimetres
					? size.millimetres
					: std::max(columns * size.dotsPerModule / k, smallest);
				if (width < smallest) {
					continue;
				}
				const auto height = symbology.bars
					? kBarsHeightMm
					: width * symbol.vectorSize().height()
						/ symbol.vectorSize().width();
				codes.push_back({ &symbology, QRectF(
					0.,
					0.,
					std::ceil(width * kUnitsPerMm),
					std::ceil(height * kUnitsPerMm)) });
			}
			// The sizes the items take, before they are laid out.
			const auto measured = openCodes(kMaxLabelHeightMm, codes);
			ASSERT_NE(measured, nullptr);
			_tabs->removeTabWithView(measured);
			auto labels = LaidOut(codes);
			for (auto &codes : labels) {
				const auto page = print(dpi, codes);
				ASSERT_FALSE(page.isNull());
				const auto name = QString("printed_codes_%1_%2_%3"
				).arg(dpi
				).arg(QString(size.name).replace(' ', '_')
				).arg(&codes - labels.data());
				Tests::SaveArtifact(page, name);
				// The label is centred on the head.
				const auto labelDots = int(std::floor(kLabelWidthMm) * k);
				const auto left = (page.width() - labelDots) / 2;
				for (const auto &code : codes) {
					const auto &symbology = *code.symbology;
					SCOPED_TRACE(QString("%1 dpi, %2, %3, box %4 x %5"
					).arg(dpi
					).arg(size.name
					).arg(symbology.name
					).arg(code.box.width()
					).arg(code.box.height()).toStdString());
					const auto box = QRect(
						left + int(std::lround(code.box.x() / unitsPerDot)),
						int(std::lround(code.box.y() / unitsPerDot)),
						int(std::lround(code.box.width() / unitsPerDot)),
						int(std::lround(code.box.height() / unitsPerDot)));
					const auto margin = int(std::lround(k * kGapMm / 2));
					expectScans(
						page.copy(box.adjusted(-margin, -margin, margin, margin)),
						symbology,
						box.size());
				}
				disconnectPrinter();
			}
		}
	}
}


// The guard bars of an EAN/UPC symbol in `crop` reach below the others;
// no black dot of its digits lies within the span of a guard group but
// the guards' own. False with a reason otherwise, or when no digit was
// drawn.
[[nodiscard]] testing::AssertionResult DigitsClearOfGuards(
		const QImage &crop,
		int barsRow,
		int module) {
	// The depth of each bar's black run down from the bars' row.
	auto depth = std::vector<int>(crop.width());
	auto deepest = 0;
	auto normal = crop.height();
	for (auto x = 0; x != crop.width(); ++x) {
		auto y = barsRow;
		while (y < crop.height() && IsBlack(crop, x, y)) {
			++y;
		}
		depth[x] = y - barsRow;
		if (depth[x] > 0) {
			deepest = std::max(deepest, depth[x]);
			normal = std::min(normal, depth[x]);
		}
	}
	if (deepest <= normal) {
		return testing::AssertionFailure() << "no guard bar reaches lower";
	}
	// Guard bars one module apart make one group.
	auto groups = std::vector<std::pair<int, int>>();
	for (auto x = 0; x != crop.width(); ++x) {
		if (depth[x] != deepest) {
			continue;
		}
		if (!groups.empty() && x - groups.back().second <= module + 1) {
			groups.back().second = x;
		} else {
			groups.emplace_back(x, x);
		}
	}
	const auto below = barsRow + normal;
	auto digits = 0;
	for (auto y = below; y != crop.height(); ++y) {
		for (auto x = 0; x != crop.width(); ++x) {
			if (!IsBlack(crop, x, y)
				|| (depth[x] == deepest && y < barsRow + deepest)) {
				continue;
			}
			for (const auto &[left, right] : groups) {
				if (x >= left && x <= right) {
					return testing::AssertionFailure()
						<< "a digit's dot at " << x << ", " << y
						<< " in the guards of " << left << " to " << right;
				}
			}
			++digits;
		}
	}
	if (!digits) {
		return testing::AssertionFailure() << "no digit drawn";
	}
	return testing::AssertionSuccess();
}

// EAN and UPC codes of the small boxes a shelf label gives them, printed
// at 203 and 300 dpi, read as the page prints them, one dot a pixel. A
// code whose bars alone fit its box at two dots a module prints at two,
// its quiet zones in the label's white beside the box; its digits stand
// between the guard bars as the bars are drawn, at one dot a module too.
TEST_F(PrintedCodesTest, SmallEanAndUpcScanAsPrinted) {
	auto waits = Tests::ScopedWaits(20);
	const auto all = Symbologies();
	auto symbologies = std::vector<const Symbology*>();
	for (const auto &symbology : all) {
		const auto name = QString(symbology.name);
		if (name == "EAN-13" || name == "UPC-A" || name == "EAN-8") {
			symbologies.push_back(&symbology);
		}
	}
	ASSERT_EQ(symbologies.size(), 3);
	auto table = QStringList();
	for (const auto dpi : { 203, 300 }) {
		const auto k = Core::DotsPerMillimetre(dpi);
		const auto unitsPerDot = kUnitsPerMm / k;
		// One code a row, well inside the label's width.
		auto codes = std::vector<Placed>();
		auto y = kGapMm * kUnitsPerMm;
		// The smallest, at one dot a module, in a font its box can hold.
		const struct {
			double millimetres = 0.;
			int fontSize = 0;
		} sizes[] = {
			{ 20., 16 },
			{ 25., kNewFontSize },
			{ 30., kNewFontSize },
			{ 35., kNewFontSize },
		};
		for (const auto &[millimetres, fontSize] : sizes) {
			for (const auto symbology : symbologies) {
				codes.push_back({ symbology, QRectF(
					10. * kUnitsPerMm,
					y,
					millimetres * kUnitsPerMm,
					kBarsHeightMm * kUnitsPerMm), fontSize });
				y += (kBarsHeightMm + kGapMm) * kUnitsPerMm;
			}
		}
		const auto page = print(dpi, codes);
		ASSERT_FALSE(page.isNull());
		Tests::SaveArtifact(page, QString("printed_ean_upc_%1").arg(dpi));
		const auto labelDots = int(std::floor(kLabelWidthMm) * k);
		const auto left = (page.width() - labelDots) / 2;
		for (const auto &code : codes) {
			const auto &symbology = *code.symbology;
			const auto millimetres = code.box.width() / kUnitsPerMm;
			SCOPED_TRACE(QString("%1 dpi, %2 mm, %3"
			).arg(dpi).arg(millimetres).arg(symbology.name).toStdString());
			const auto box = QRect(
				left + int(std::lround(code.box.x() / unitsPerDot)),
				int(std::lround(code.box.y() / unitsPerDot)),
				int(std::lround(code.box.width() / unitsPerDot)),
				int(std::lround(code.box.height() / unitsPerDot)));
			const auto margin = int(std::lround(k * kGapMm / 2));
			// The whole width of the page: the quiet zones as printed.
			const auto crop = page.copy(
				0,
				box.top() - margin,
				page.width(),
				box.height() + 2 * margin);
			auto read = QStringList();
			for (const auto &found : Tests::ScanWithZbar(crop)) {
				read.push_back(found.format + ":" + found.text);
			}
			const auto expected = symbology.zbarFormat + ":"
				+ symbology.zbarText;

			const auto symbol = Encode(symbology);
			const auto columns = symbol.moduleColumns();
			const auto modules = BarModules(symbol);
			const auto ink = Ink(crop);
			ASSERT_FALSE(ink.isEmpty());
			const auto barsRow = ink.top() + box.height() / 4;
			const auto runs = DotRuns(PixelRow(crop, barsRow));
			auto span = 0;
			for (const auto run : runs) {
				span += run;
			}
			ASSERT_EQ(span % modules, 0) << span << " dots";
			const auto module = span / modules;
			EXPECT_TRUE(WholeModules(runs, module));
			const auto fitted = std::max(box.width() / columns, 1);
			const auto wanted = (fitted == 1 && 2 * modules <= box.width())
				? 2
				: fitted;
			EXPECT_EQ(module, wanted) << box.width() << " dots";
			// At one dot a module unscaled, zbar reads some and not others.
			if (module > 1) {
				EXPECT_EQ(
					read.join('|').toStdString(),
					expected.toStdString());
			}
			EXPECT_TRUE(DigitsClearOfGuards(crop, barsRow, module));
			table.push_back(QString("%1 dpi %2 mm %3: %4 dots a module, "
				"zbar %5").arg(dpi).arg(millimetres).arg(symbology.name
				).arg(module).arg(read.isEmpty() ? "-" : read.join('|')));
		}
		disconnectPrinter();
	}
	std::printf("%s\n", table.join('\n').toUtf8().constData());
}

} // namespace
