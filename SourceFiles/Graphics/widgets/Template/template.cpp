/*
 * Keeps the stock record of a label, tells its holders about changes and builds templates from
 * documents. A document read here takes its stock from the local label table when a row is found;
 * otherwise the template is flagged, and the caller takes the flag once, asks the server through
 * lookUpServerStock() and merges the answer with takeServerStock(). The record and its streams sit
 * together in Impl, so a copy has its own record and starts without listeners.
 */
#include "Graphics/widgets/Template/template.h"

#include "Data/data_label.h"
#include "Database/global.h"
#include "Graphics/items/item_document.h"
#include "ui/text/text_util.h"
#include "base/debug_log.h"
#include "core/dots_per_millimetre.h"
#include "lang/lang_keys.h"

#include <QtCore/QElapsedTimer>

#include <algorithm>

namespace Graphics {
namespace {

// Counted in UTF-16 units, as QString does, so an emoji takes two or more of the 30.
constexpr auto kMaxTemplateName = 30;

// Dimensions and margins stay those of the document; labelId needs no copying because the row was
// found by it. The preview's local path comes only from here, as the server's answer carries none.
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
	// Nobody can have subscribed during construction, so there is no one to notify.
	bindLabel(label, false);
}

// The streams end as they go, the last declared first.
Template::Impl::~Impl() = default;

void Template::Impl::bindLabel(const Core::Label &label, bool notify) {
	// Compared before the assignment below overwrites the old name.
	const auto nameChanged = (label.labelName != _label.labelName);
	_label = label;
	if (_label.templateName.size() > kMaxTemplateName) {
		_label.templateName = _label.templateName.left(kMaxTemplateName);
	}
	if (!notify) {
		return;
	}
	// The record is already replaced when the first notice fires, so a listener on any of the
	// three streams reads the new one through label().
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

QString Template::shownName() const {
	const auto &label = _impl->_label.templateName;
	return label.isEmpty() ? _impl->_name : label;
}

void Template::resize(QSizeF size) {
	// The record keeps floats while sizeChanges() passes on the given doubles, so size() can
	// differ slightly from the announced value. Listeners to the record are told before listeners
	// to the size.
	_impl->_label.width = float(size.width());
	_impl->_label.height = float(size.height());
	_impl->_labelChanged.fire({});
	_impl->_sizeChanged.fire_copy(size);
}

void Template::markStoredLocally(int id) {
	_templateId = id;
	_storageKind = StorageKind::Local;
}

void Template::markStoredInCloud(int id, int ownerId) {
	_templateId = id;
	_storageKind = StorageKind::Cloud;
	_cloudOwnerId = ownerId;
}

void Template::markAdministered(int id) {
	_templateId = id;
	_storageKind = StorageKind::Administered;
}

void Template::markOpenedFrom(StorageKind kind, int ownerId) {
	_storageKind = kind;
	_cloudOwnerId = ownerId;
}

// Reading clears the flag, so a second call gives false and the server is not asked twice for one
// template.
bool Template::takeUnknownStock() {
	return std::exchange(_stockUnknown, false);
}

std::shared_ptr<Template> Template::copy() const {
	// The shown name becomes the copy's own name: with "A" in the record and "B" as its own name,
	// the copy's name() is "A".
	auto result = std::make_shared<Template>(
		shownName(),
		label(),
		direction());
	result->setDocumentPath(documentPath());
	result->_pageDirection = _pageDirection;
	result->_templateId = _templateId;
	result->_storageKind = _storageKind;
	result->_cloudOwnerId = _cloudOwnerId;
	result->_recordId = _recordId;
	result->_linkedFilePath = _linkedFilePath;
	result->_editorType = _editorType;
	// A flag not yet taken is copied too, so the original and the copy can each report an unknown
	// stock once.
	result->_stockUnknown = _stockUnknown;
	return result;
}

QRectF Template::rect(int dpi) const {
	const auto k = float(Core::DotsPerMillimetre(dpi));
	const auto &label = _impl->_label;
	// Margins come off before the sides are swapped. A 50 by 30 label with 1 mm margins, at 8 dots
	// per millimetre, gives 384 by 224, or 224 by 384 when the page is turned.
	const auto w = double(label.width) - label.editLeft - label.editRight;
	const auto h = double(label.height) - label.editTop - label.editBottom;
	return (_pageDirection == Direction::Turned)
		? QRectF(0., 0., h * k, w * k)
		: QRectF(0., 0., w * k, h * k);
}

int Template::elementWidth() const {
	const auto &label = _impl->_label;
	const auto w = double(label.width) - label.editLeft - label.editRight;
	const auto h = double(label.height) - label.editTop - label.editBottom;
	// Seven thirds of the shorter printable side, cut to a whole number: 50 by 30 without margins
	// gives 70, and a shorter side of 40 gives 93.
	return int(std::min(w, h) * 7 / 3);
}

auto Template::loadFromJson(
	const QString &name,
	const QString &text,
	LabelDocument::Failure *failure)
-> std::optional<std::pair<std::shared_ptr<Template>, json11::Json>> {
	auto read = LabelDocument::Parse(text, failure);
	if (!read) {
		return std::nullopt;
	}
	auto label = read->label;
	// Saved before the stored row can replace labelType, because editorType() must report the
	// document's own type.
	const auto editorType = label.labelType;
	// Every stock without an id of its own is stored under "0" (an empty
	// id reads as it), so that row is the last such stock made here, not
	// this document's: the document's own values stand until the server
	// answers for its name.
	const auto stored = (label.labelId == QLatin1String("0"))
		? std::nullopt
		: Global::findLabelById(label.labelId);
	if (stored) {
		TakeStoredStock(label, *stored);
	}
	label.templateName = name.left(kMaxTemplateName);
	// Six significant digits hide float noise and drop trailing zeros: 40.1 by 30 becomes
	// "40.1mm*30mm".
	if (label.labelSize.isEmpty()) {
		label.labelSize = QString("%1mm*%2mm").arg(
			QString::number(double(label.width), 'g', 6),
			QString::number(double(label.height), 'g', 6));
	}

	auto result = std::make_shared<Template>(name, label, read->direction);
	result->_pageDirection = Direction(read->pageDirect);
	result->_editorType = editorType;
	// Also set for the id "0", which skips the table and so leaves nothing stored.
	result->_stockUnknown = !stored.has_value();
	return std::make_pair(std::move(result), std::move(read->stored));
}

std::shared_ptr<Template> Template::fromDocument(
		const LabelDocument &document) {
	const auto &label = document.label;
	// The page direction turns the editing canvas only: pages are laid
	// out by the stock and its direction.
	return std::make_shared<Template>(
		label.labelName,
		label,
		document.direction);
}

QString Template::longTextRefusal(const json11::Json &document) {
	const auto longest = Item::LongestDocumentText(document);
	if (longest <= Util::kMaxTextLength) {
		return QString();
	}
	LOG(("Template: refused a document with a text of %1 characters."
		).arg(longest));
	return tr::lng_label_not_opened(tr::now)
		+ ' '
		+ Util::TextUtil::lengthRefusal(longest);
}

void Template::lookUpServerStock(
		const Core::Label &label,
		Fn<void(std::optional<Core::Label>)> done) {
	// Shared with the callback, which needs the start time after this function has returned.
	auto timer = std::make_shared<QElapsedTimer>();
	timer->start();
	Data::Label::reqLabelDetail(label.machineType, label.labelName, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		LOG(("Template: label stock lookup took %1 ms."
			).arg(timer->elapsed()));
		// A failed request and an answer without a stock look the same to the caller.
		if (!ok || !detail) {
			done(std::nullopt);
			return;
		}
		// Fields not set here keep their defaults, dimensions among them, so the result is meant
		// for merging with takeServerStock(), not for binding as a whole record.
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

// Changes only the label passed in; a template shows the new stock, and its holders hear of it,
// once that label is bound with notice.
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
