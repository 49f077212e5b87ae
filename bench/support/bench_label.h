#pragma once

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_serial_number.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_table_widget.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace Bench {

// The element records of the label a print run renders (see PrintLabel),
// in scene units at 203 dpi as the stored form holds them; the full
// label's table and bound text are empty objects for the bench label.
struct PrintLabelRecords {
	json11::Json::object text;
	json11::Json::object code;
	json11::Json::object qr;
	json11::Json::object serial;
	json11::Json::object picture;
	json11::Json::object table;
	json11::Json::object bound;
};

[[nodiscard]] inline PrintLabelRecords MakePrintLabelRecords(
		const QString &picture,
		bool full) {
	using namespace Graphics::Item;
	auto result = PrintLabelRecords();
	result.text = json11::Json::object{
		{ "type", 4 },
		{ "x", 8 },
		{ "y", 6 },
		{ "width", 220 },
		{ "height", 34 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 2002 },
		{ "data", "Batch: A-20261217" },
		{ "stringList", json11::Json::array{ "Batch: A-20261217" } },
		{ "textAttribution", json11::Json::object{
			{ "alignment", 0 },
			{ "fontName", "DejaVu Sans" },
			{ "fontSize", 24 },
			{ "lineSpacing", 1.2 },
			{ "isBold", true },
		} },
	};

	auto code = BarCodeDoc();
	code.frame.rect = QRectF(8, 48, 220, 80);
	code.data = "6901234567892";
	result.code = code.toJson();

	auto qr = QrCodeDoc();
	qr.frame.rect = QRectF(250, 8, 120, 120);
	qr.data = "https://example.invalid/lot/A-20261217";
	result.qr = qr.toJson();

	auto counter = SerialNumber(QPointF(8, 150));
	counter.setSerialPrefix("No. ");
	counter.setSerialLength(6);
	result.serial = counter.serialization();
	// The full label's table and bound text take the lower middle.
	result.serial["width"] = full ? 120 : 200;

	result.picture = json11::Json::object{
		{ "type", 0 },
		{ "x", 250 },
		{ "y", 150 },
		{ "width", 120 },
		{ "height", 80 },
		{ "rotationAngle", 0 },
		{ "locked", false },
		{ "zIndex", 1003 },
		{ "data", picture.toStdString() },
		{ "filterType", 1 },
	};
	if (!full) {
		return result;
	}

	auto table = TableDoc();
	table.frame.rect = QRectF(136, 132, 240, 200);
	table.rows = table.columns = TableDoc::kMaxLines;
	for (auto r = 0; r != table.rows; ++r) {
		for (auto c = 0; c != table.columns; ++c) {
			auto cell = TableCellDoc();
			cell.row = r;
			cell.column = c;
			cell.width = 24;
			cell.height = 20;
			cell.text = QString("%1%2").arg(QChar('A' + c)).arg(r);
			// As the editor stores a cell: with its laid-out lines.
			cell.lines = QStringList{ cell.text };
			cell.family = "DejaVu Sans";
			cell.pixelSize = 12;
			table.cells.push_back(cell);
		}
	}
	result.table = table.toJson();

	auto bound = result.text;
	bound["x"] = 8;
	bound["y"] = 186;
	bound["width"] = 120;
	bound["height"] = 50;
	auto attribution = result.text.at("textAttribution").object_items();
	attribution["fontSize"] = 12;
	attribution["isBold"] = false;
	bound["textAttribution"] = attribution;
	bound["zIndex"] = 2003;
	bound["isMatchExcel"] = true;
	bound["excelTextColumn"] = 1;
	bound["data"] = "Column 1";
	bound["stringList"] = json11::Json::array{ "Column 1" };
	result.bound = bound;
	return result;
}

// The label a print run renders for every data row: a bold text, a
// Code 128 barcode, a QR code, a serial number and a picture, read into
// one print scene at the printer's scale as the print dialog reads the
// template. The `full` label is the user's label of a merge: its barcode
// and QR code take new contents every row, and a 10 x 10 table and an
// Excel-bound text of three lines are set per row too. The editor seam
// (Tests::EditorContextForTests) must be installed first.
class PrintLabel final {
public:
	PrintLabel(
			double widthMm,
			double heightMm,
			int dpi,
			const QString &picture,
			bool full = false) {
		using namespace Graphics::Item;
		const auto scale = float(dpi) / 203.f;
		auto label = Core::Label();
		label.labelName = "Bench";
		label.width = float(widthMm);
		label.height = float(heightMm);
		_scene = std::make_shared<Graphics::Scene>(
			std::make_shared<Graphics::Template>(
				"bench",
				label,
				Graphics::Direction::Normal),
			json11::Json::object{ { "size", json11::Json::object{} } },
			scale,
			0,
			nullptr,
			false,
			true,
			nullptr,
			true,
			false);
		_page = QSize(
			int(std::lround(widthMm * dpi / 25.4)),
			int(std::lround(heightMm * dpi / 25.4)));

		const auto records = MakePrintLabelRecords(picture, full);
		add(Text::fromJson(records.text, scale, false, false, false, false, true));
		_code = add(BarCode::fromJson(records.code, scale));
		_qr = add(QrCode::fromJson(records.qr, scale));
		_serial = add(SerialNumber::fromJson(records.serial, scale, false, true));
		add(Image::fromJson(records.picture, scale));
		_elements = 5;
		if (!full) {
			return;
		}
		_full = true;
		_table = add(Table::fromJson(records.table, scale));
		_bound = add(Text::fromJson(records.bound, scale, true, false, false, false, true));
		_elements = 7;
	}

	// What the print dialog does per data row; the full label's contents
	// change as a merge's do.
	void setRow(int row) {
		if (_serial) {
			_serial->setSerialIndex(row);
			_serial->updateSerialNumberText();
		}
		if (!_full) {
			return;
		}
		const auto lot = QString("%1").arg(row, 6, 10, QChar('0'));
		if (_code) {
			_code->setText("LOT-" + lot);
		}
		if (_qr) {
			_qr->setText("https://example.invalid/lot/" + lot);
		}
		if (_table) {
			// As an edit of the cell: its lines are laid out anew.
			if (const auto cell = _table->tableWidget()->item(0, 0)) {
				cell->setText(lot);
				Graphics::Item::clearJsonInitDrawState(cell);
			}
		}
		if (_bound) {
			_bound->setText("Batch " + lot + "\nShelf " + QString::number(row % 40)
				+ "\nBest before 2027-0" + QString::number(1 + row % 9));
		}
	}
	[[nodiscard]] QImage render() {
		return _scene->sceneImage(false, QImage(), _page);
	}
	[[nodiscard]] bool complete() const {
		return _serial
			&& (!_full || (_code && _qr && _table && _bound))
			&& _scene->itemList(false).size() == _elements;
	}
	[[nodiscard]] QSize page() const {
		return _page;
	}
	// The print scene, as the print dialog's page function holds it.
	[[nodiscard]] const std::shared_ptr<Graphics::Scene> &scene() const {
		return _scene;
	}

private:
	template <typename Item>
	Item *add(std::unique_ptr<Item> item) {
		if (!item) {
			return nullptr;
		}
		const auto result = item.get();
		_scene->addItem(item.release());
		return result;
	}

	std::shared_ptr<Graphics::Scene> _scene;
	Graphics::Item::SerialNumber *_serial = nullptr;
	Graphics::Item::BarCode *_code = nullptr;
	Graphics::Item::QrCode *_qr = nullptr;
	Graphics::Item::Table *_table = nullptr;
	Graphics::Item::Text *_bound = nullptr;
	int _elements = 0;
	bool _full = false;
	QSize _page;

};

// A photograph-like picture for the picture element.
inline QString WritePicture(const QString &folder) {
	auto image = QImage(600, 400, QImage::Format_ARGB32);
	auto p = QPainter(&image);
	auto gradient = QLinearGradient(0, 0, 600, 400);
	gradient.setColorAt(0., Qt::black);
	gradient.setColorAt(1., Qt::white);
	p.fillRect(image.rect(), gradient);
	p.setBrush(Qt::darkGray);
	p.drawEllipse(QRect(150, 50, 300, 300));
	p.end();
	const auto path = QDir(folder).filePath("picture.png");
	image.save(path);
	return path;
}

// Milliseconds of each label, reported as labels per second, mean and
// 95th percentile.
class LabelTimes final {
public:
	template <typename Callback>
	void measure(Callback &&callback) {
		const auto start = std::chrono::steady_clock::now();
		callback();
		_ms.push_back(std::chrono::duration<double, std::milli>(
			std::chrono::steady_clock::now() - start).count());
	}
	void report(benchmark::State &state) {
		if (_ms.empty()) {
			return;
		}
		const auto total = std::accumulate(_ms.begin(), _ms.end(), 0.);
		auto sorted = _ms;
		std::sort(sorted.begin(), sorted.end());
		const auto p95 = sorted[std::min(
			sorted.size() - 1,
			size_t(std::ceil(0.95 * double(sorted.size()))) - 1)];
		state.counters["labels/s"] = 1000. * double(_ms.size()) / total;
		state.counters["mean_ms"] = total / double(_ms.size());
		state.counters["p95_ms"] = p95;
		const auto middle = sorted.size() / 2;
		state.counters["p50_ms"] = (sorted.size() % 2)
			? sorted[middle]
			: (sorted[middle - 1] + sorted[middle]) / 2.;
		state.counters["labels"] = double(_ms.size());
	}

private:
	std::vector<double> _ms;

};

} // namespace Bench
