#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/document/label_renderer.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace Graphics {
namespace {

// A font the picker previews is no edit of the label: while the document
// is written each text and table cell shows its own family, the preview
// comes back after.
class FamilyPreviewsTakenBack final {
public:
	explicit FamilyPreviewsTakenBack(const QList<QGraphicsItem*> &items) {
		for (const auto item : items) {
			if (const auto text = dynamic_cast<Item::Text*>(item)) {
				if (text->previewsFamily()) {
					_texts.emplace_back(text, text->fontModel().family());
					text->endFamilyPreview();
				}
			} else if (const auto table = dynamic_cast<Item::Table*>(item)) {
				auto cells = table->previewedCells();
				if (!cells.isEmpty()) {
					_tables.push_back({
						table,
						std::move(cells),
						table->previewedCellFamily(),
					});
					table->endCellFamilyPreview();
				}
			}
		}
	}
	FamilyPreviewsTakenBack(const FamilyPreviewsTakenBack &) = delete;
	FamilyPreviewsTakenBack &operator=(
		const FamilyPreviewsTakenBack &) = delete;
	~FamilyPreviewsTakenBack() {
		for (const auto &[text, family] : _texts) {
			if (text) {
				text->previewFamily(family);
			}
		}
		for (const auto &[table, cells, family] : _tables) {
			if (table) {
				table->previewCellFamily(cells, family);
			}
		}
	}

private:
	struct TablePreview {
		QPointer<Item::Table> table;
		QList<QTableWidgetItem*> cells;
		QString family;
	};
	std::vector<std::pair<QPointer<Item::Text>, QString>> _texts;
	std::vector<TablePreview> _tables;

};

} // namespace

LabelDocument Scene::document(int row) {
	auto result = document(row, nullptr, nullptr);
	return std::move(*result);
}

LabelDocument Scene::document(
		int row,
		std::shared_ptr<const LabelPictures> *pictures) {
	auto result = document(row, nullptr, nullptr, pictures);
	return std::move(*result);
}

std::optional<LabelDocument> Scene::document(
		int row,
		QStringList *texts,
		Fn<bool(json11::Json::object&)> prepare,
		std::shared_ptr<const LabelPictures> *pictures) {
	return gatherDocument(row, texts, std::move(prepare), false, pictures);
}

LabelDocument Scene::shownDocument() {
	auto result = gatherDocument(_excelRowIndex, nullptr, nullptr, true);
	return std::move(*result);
}

std::shared_ptr<const LabelPictures> Scene::shownPictures() {
	auto known = std::vector<std::pair<
		Item::ElementObject,
		Item::ShownPicture>>();
	for (const auto item : itemList(false)) {
		const auto image = dynamic_cast<Item::Image*>(item);
		if (!image) {
			continue;
		} else if (auto shown = image->shownPicture()) {
			known.emplace_back(
				LabelDocument::StoredRecord(image->writtenObject()),
				std::move(*shown));
		}
	}
	return LabelPictures::Known(std::move(known));
}

std::optional<LabelDocument> Scene::gatherDocument(
		int row,
		QStringList *texts,
		Fn<bool(json11::Json::object&)> prepare,
		bool shownOnly,
		std::shared_ptr<const LabelPictures> *pictures) {
	// A picture of the label shows what the canvas shows, preview and all.
	auto previews = std::optional<FamilyPreviewsTakenBack>();
	if (!shownOnly) {
		previews.emplace(itemList(false));
	}
	// Another row than the shown one is written from the records and that
	// row's cells: the canvas keeps what it shows.
	const auto rowWanted = _excelSelected
		&& _excelDocument
		&& row >= 0
		&& row < int(_excelSelected->selectedRows.size())
		&& row != _excelRowIndex;

	auto result = LabelDocument();
	result.label = _labelTemplate->label();
	result.direction = _labelTemplate->direction();
	result.pageDirect = int(_labelTemplate->pageDirection());
	result.adaptiveLength = _adaptiveContinuousLabel;
	auto known = std::vector<std::pair<
		Item::ElementObject,
		Item::ShownPicture>>();
	auto changed = false;
	for (const auto item : itemList(false)) {
		const auto element = dynamic_cast<Item::Base*>(item);
		if (!element || (shownOnly && !element->isVisible())) {
			continue;
		}
		auto record = LabelDocument::StoredRecord(element->writtenObject());
		auto text = std::optional<QString>();
		if (rowWanted) {
			if (auto atRow = recordAtRow(result, element, record, row)) {
				record = std::move(atRow->first);
				text = std::move(atRow->second);
				changed = true;
			}
		}
		if (prepare && !prepare(record)) {
			return std::nullopt;
		}
		if (pictures) {
			if (const auto image = dynamic_cast<Item::Image*>(element)) {
				if (auto shown = image->shownPicture()) {
					known.emplace_back(record, std::move(*shown));
				}
			}
		}
		result.layers.push_back(std::move(record));
		if (texts) {
			texts->push_back(text ? *text : element->text());
		}
	}
	// The layer entries the reader could not show go back to their places.
	for (const auto &[index, entry] : _keptEntries) {
		const auto at = std::clamp(index, 0, int(result.layers.size()));
		result.layers.insert(result.layers.begin() + at, entry);
	}
	if (_excelDocument) {
		result.workbook = _excelDocument;
		result.workbookPath = _excelDocument->path;
		result.selected = _excelSelected;
		result.rowIndex = rowWanted ? row : _excelRowIndex;
		result.boundElements = !_excelItems.isEmpty();
	}
	if (changed && _adaptiveContinuousLabel) {
		// The length the row's own content takes, as the canvas gives it.
		result.label.width = float(LabelRenderer::adaptiveLength(
			result,
			0,
			Core::kDotsPerInch));
	}
	result.stored = _storedDocument;
	if (pictures) {
		*pictures = LabelPictures::Known(std::move(known));
	}
	return result;
}

std::optional<std::pair<json11::Json::object, QString>> Scene::recordAtRow(
		const LabelDocument &header,
		Item::Base *element,
		const json11::Json::object &record,
		int row) const {
	const auto excel = dynamic_cast<Item::Excel*>(element);
	if (!excel) {
		return std::nullopt;
	}
	// A twin shows the cell of the element it mirrors.
	const auto source = [&]() -> Item::Excel* {
		if (_excelItems.contains(excel)) {
			return excel;
		} else if (!excel->getIsMirrorSelected()) {
			return nullptr;
		}
		const auto partner = dynamic_cast<Item::Excel*>(
			excel->mirrorPartner());
		return (partner && _excelItems.contains(partner)) ? partner : nullptr;
	}();
	const auto cell = [&]() -> std::optional<QString> {
		if (!source
			|| std::find(
				_excelSelected->selectedColumns.begin(),
				_excelSelected->selectedColumns.end(),
				source->excelColumn()) == _excelSelected->selectedColumns.end()) {
			return std::nullopt;
		}
		return safeExcelDisplayText(
			_excelDocument,
			_excelSelected,
			row,
			source->excelColumn(),
			Core::GraphicsType(source->ID()));
	}();
	const auto newCell = cell && (*cell != excel->text());
	const auto counts = excel->isMatchSerialNumber()
		&& (excel->serialIndex() != row);
	if (!newCell && !counts) {
		return std::nullopt;
	}
	// Placed again as the canvas places an aligned element whose content
	// changed; a label of adaptive length grows instead.
	const auto aligns = !excel->getIsMirrorSelected()
		&& (excel->horizontalAlign() || excel->verticalAlign())
		&& !_adaptiveContinuousLabel;
	const auto area = sceneRect();
	auto text = QString();
	// Only what the row changes is taken from the element read apart:
	// reading and writing back may give other keys another form.
	const auto laidOut = [](Item::Base &item) {
		// A text measures its box when it is laid out, not at once.
		if (const auto text = dynamic_cast<Item::Text*>(&item)) {
			text->refreshSize();
		}
	};
	const auto read = LabelRenderer::edited(
		header,
		record,
		laidOut,
		true);
	const auto written = LabelRenderer::edited(header, record, [&](
			Item::Base &item) {
		const auto detached = dynamic_cast<Item::Excel*>(&item);
		if (!detached) {
			return;
		}
		if (newCell) {
			detached->setText(*cell);
		}
		if (counts) {
			detached->setSerialIndex(row);
			detached->updateSerialNumberText();
		}
		laidOut(item);
		if (aligns) {
			detached->alignWithin(area);
		}
		text = detached->text();
	}, true);
	if (read && written) {
		auto result = record;
		for (const auto &[key, value] : *written) {
			const auto was = read->find(key);
			if (was == read->end() || !(was->second == value)) {
				result[key] = value;
			}
		}
		for (const auto &[key, value] : *read) {
			if (!written->count(key)) {
				result.erase(key);
			}
		}
		return std::make_pair(std::move(result), text);
	} else if (!newCell) {
		return std::nullopt;
	}
	// A kind drawn by no detached element (the RFID tag) keeps its record
	// but for the cell.
	auto kept = record;
	kept["data"] = cell->toStdString();
	return std::make_pair(std::move(kept), *cell);
}

} // namespace Graphics
