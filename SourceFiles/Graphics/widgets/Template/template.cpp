#include "Graphics/widgets/Template/template.h"

#include "Data/data_label.h"
#include "Database/global.h"
#include "Graphics/items/item_document.h"
#include "Util/text_util.h"
#include "base/debug_log.h"
#include "core/dots_per_millimetre.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Graphics {
namespace {

constexpr auto kMaxTemplateName = 30;

// No stock is larger than this; a bigger size is a broken document.
constexpr auto kMaxLengthMm = 10000.;

// Sizes and margins feed the scene rectangle and every rendered image, so
// what is no finite, non-negative length reads as 0.
[[nodiscard]] double Length(double value) {
	return (std::isfinite(value) && value > 0.) ? value : 0.;
}

// A margin wider than any stock is as broken as such a size: it would
// overflow the pixel sizes rendering computes from it.
[[nodiscard]] double Margin(double value) {
	return std::min(Length(value), kMaxLengthMm);
}

[[nodiscard]] QString Text(const json11::Json &value) {
	return QString::fromStdString(value.string_value());
}

[[nodiscard]] double ReadLength(
		const json11::Json &value,
		bool continuous,
		bool integerText) {
	if (value.is_number()) {
		return continuous
			? double(value.int_value())
			: value.number_value();
	} else if (value.is_string()) {
		const auto text = value.string_value().c_str();
		return (continuous || integerText)
			? double(std::atoi(text))
			: std::atof(text);
	}
	return 0.;
}

[[nodiscard]] int ReadMachineType(const json11::Json &value) {
	if (!value.is_string()) {
		return 0;
	}
	auto ok = false;
	const auto result = Text(value).trimmed().toInt(&ok);
	return ok ? result : 0;
}

void TakeStoredStock(Core::Label &label, const Core::Label &row) {
	label.previewUrl = row.previewUrl;
	label.previewLocalPath = row.previewLocalPath;
	label.printBackground = row.printBackground;
	label.labelType = row.labelType;
	label.sceneType = row.sceneType;
	label.elementSelectColor = row.elementSelectColor;
	label.labelSize = row.labelSize;
	label.storedSize = row.labelSize;
}

} // namespace

Template::Impl::Impl(
	const QString &name,
	const Core::Label &label,
	const Direction &direction)
: _direction(direction)
, _name(name) {
	bindLabel(label, false);
}

// The streams end as they go, the last declared first.
Template::Impl::~Impl() = default;

void Template::Impl::bindLabel(const Core::Label &label, bool notify) {
	const auto nameChanged = (label.labelName != _label.labelName);
	_label = label;
	if (_label.templateName.size() > kMaxTemplateName) {
		_label.templateName = _label.templateName.left(kMaxTemplateName);
	}
	if (!notify) {
		return;
	}
	if (nameChanged) {
		_labelNameChanged.fire({});
	}
	_labelChanged.fire({});
	_labelBound.fire_copy(_label);
}

QSizeF Template::Impl::size() const {
	return QSizeF(double(_label.width), double(_label.height));
}

Template::Template(
	const QString &name,
	const Core::Label &label,
	Direction direction)
: _impl(std::make_unique<Impl>(name, label, direction)) {
}

QRectF Template::rect(int dpi) const {
	const auto k = float(Core::DotsPerMillimetre(dpi));
	const auto &label = _impl->_label;
	const auto w = double(label.width) - label.editLeft - label.editRight;
	const auto h = double(label.height) - label.editTop - label.editBottom;
	return _pageDirect
		? QRectF(0., 0., h * k, w * k)
		: QRectF(0., 0., w * k, h * k);
}

int Template::elementWidth() const {
	const auto &label = _impl->_label;
	const auto w = double(label.width) - label.editLeft - label.editRight;
	const auto h = double(label.height) - label.editTop - label.editBottom;
	return int(std::min(w, h) * 7 / 3);
}

auto Template::loadFromJson(const QString &name, const QString &text)
-> std::optional<std::pair<std::shared_ptr<Template>, json11::Json>> {
	if (text.isEmpty()) {
		return std::nullopt;
	}
	auto error = std::string();
	const auto document = json11::Json::parse(text.toStdString(), error);
	if (!error.empty() || !document.is_object()) {
		return std::nullopt;
	}
	const auto &root = document.object_items();
	if (root.find("size") == root.end()) {
		return std::nullopt;
	}
	const auto &size = document["size"];

	auto label = Core::Label();
	const auto direction = (document["direct"].int_value() != 0)
		? Direction::Turned
		: Direction::Normal;
	const auto pageDirect = (document["pageDirect"].int_value() != 0)
		? 1
		: 0;
	label.labelId = Text(size["labelId"]);
	if (label.labelId.isEmpty()) {
		label.labelId = QString::number(size["labelId"].int_value());
	}
	label.isCustom = size["isCustom"].bool_value();
	label.labelName = Text(size["labelName"]);
	label.labelSize = Text(size["labelSize"]);
	label.editTop = Margin(size["editTop"].number_value());
	label.editBottom = Margin(size["editBottom"].number_value());
	label.editLeft = Margin(size["editLeft"].number_value());
	label.editRight = Margin(size["editRight"].number_value());
	label.direction = size["direction"].int_value();
	if (document["isLockLabel"].is_number()) {
		label.isLockLabel = document["isLockLabel"].int_value();
	}
	if (document["editorType"].is_number()) {
		label.labelType = document["editorType"].int_value();
	}
	const auto editorType = label.labelType;
	const auto continuous = (editorType == 1);
	const auto &sizes = continuous ? document : size;
	const auto read = std::array{
		ReadLength(sizes["width"], continuous, true),
		ReadLength(sizes["height"], continuous, false),
	};
	// Checked before narrowing to float, which makes huge values infinite;
	// a size that is no number ("nan", an overflowing exponent) is as
	// broken as one beyond any stock.
	for (const auto value : read) {
		if (!std::isfinite(value) || value > kMaxLengthMm) {
			LOG(("Template: refused a label of %1 x %2 mm."
				).arg(read[0]).arg(read[1]));
			return std::nullopt;
		}
	}
	const auto width = Length(read[0]);
	const auto height = Length(read[1]);
	label.width = float(width);
	label.height = float(height);
	label.machineType = ReadMachineType(size["machineType"]);

	const auto stored = Global::findLabelById(label.labelId);
	if (stored) {
		TakeStoredStock(label, *stored);
	}
	label.templateName = name.left(kMaxTemplateName);
	if (label.labelSize.isEmpty()) {
		label.labelSize = QString("%1mm*%2mm").arg(
			QString::number(double(label.width), 'g', 6),
			QString::number(double(label.height), 'g', 6));
	}

	auto result = std::make_shared<Template>(name, label, direction);
	result->_pageDirect = pageDirect;
	result->editorType = editorType;
	result->stockUnknown = !stored.has_value();
	return std::make_pair(std::move(result), document);
}

QString Template::longTextRefusal(const json11::Json &document) {
	const auto longest = Item::LongestDocumentText(document);
	if (longest <= Util::kMaxTextLength) {
		return QString();
	}
	LOG(("Template: refused a document with a text of %1 characters."
		).arg(longest));
	return "The label was not opened. "
		+ Util::TextUtil::lengthRefusal(longest);
}

void Template::lookUpServerStock(
		const Core::Label &label,
		Fn<void(std::optional<Core::Label>)> done) {
	auto timer = std::make_shared<QElapsedTimer>();
	timer->start();
	Data::Label::reqLabelDetail(label.machineType, label.labelName, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		LOG(("Template: label stock lookup took %1 ms."
			).arg(timer->elapsed()));
		if (!ok || !detail) {
			done(std::nullopt);
			return;
		}
		auto stock = Core::Label();
		stock.labelType = detail->labelType;
		stock.labelId = detail->labelId;
		stock.previewUrl = detail->previewUrl;
		stock.printBackground = detail->printBackground;
		stock.sceneType = detail->sceneType;
		stock.elementSelectColor = detail->elementSelectColor;
		stock.labelSize = detail->labelSize;
		done(std::move(stock));
	}, false);
}

void Template::takeServerStock(Core::Label &label, const Core::Label &stock) {
	label.labelType = stock.labelType;
	label.labelId = stock.labelId;
	label.previewUrl = stock.previewUrl;
	label.printBackground = stock.printBackground;
	label.sceneType = stock.sceneType;
	label.elementSelectColor = stock.elementSelectColor;
	label.labelSize = stock.labelSize;
	label.storedSize = stock.labelSize;
}

} // namespace Graphics
