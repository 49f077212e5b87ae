#pragma once

#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_document_kinds.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_serial_number.h"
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

// The label a print run renders for every data row: a text with a header,
// a Code 128 barcode, a QR code, a serial number and a picture, read into
// one print scene at the printer's scale as the print dialog reads the
// template. The editor seam (Tests::EditorContextForTests) must be
// installed first.
class PrintLabel final {
public:
	PrintLabel(
			double widthMm,
			double heightMm,
			int dpi,
			const QString &picture) {
		using namespace Graphics::Item;
		const auto scale = float(dpi) / 203.f;
		auto label = Core::Label();
		label.labelName = "Bench";
		label.width = float(widthMm);
		label.height = float(heightMm);
		_scene = std::make_unique<Graphics::Scene>(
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

		const auto text = json11::Json::object{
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
				{ "bold", true },
			} },
		};
		add(Text::fromJson(text, scale, false, false, false, false, true));

		auto code = BarCodeDoc();
		code.frame.rect = QRectF(8, 48, 220, 80);
		code.data = "6901234567892";
		add(BarCode::fromJson(code.toJson(), scale));

		auto qr = QrCodeDoc();
		qr.frame.rect = QRectF(250, 8, 120, 120);
		qr.data = "https://example.invalid/lot/A-20261217";
		add(QrCode::fromJson(qr.toJson(), scale));

		auto counter = SerialNumber(QPointF(8, 150));
		counter.setSerialPrefix("No. ");
		counter.setSerialLength(6);
		auto stored = counter.serialization();
		stored["width"] = 200;
		_serial = add(SerialNumber::fromJson(stored, scale, false, true));

		const auto picture_ = json11::Json::object{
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
		add(Image::fromJson(picture_, scale));
	}

	// What the print dialog does per data row.
	void setRow(int row) {
		if (_serial) {
			_serial->setSerialIndex(row);
			_serial->updateSerialNumberText();
		}
	}
	[[nodiscard]] QImage render() {
		return _scene->toImage(1., false, QImage(), _page);
	}
	[[nodiscard]] bool complete() const {
		return _serial && _scene->itemList(false).size() == 5;
	}
	[[nodiscard]] QSize page() const {
		return _page;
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

	std::unique_ptr<Graphics::Scene> _scene;
	Graphics::Item::SerialNumber *_serial = nullptr;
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
		state.counters["labels"] = double(_ms.size());
	}

private:
	std::vector<double> _ms;

};

} // namespace Bench
