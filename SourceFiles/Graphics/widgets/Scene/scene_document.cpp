#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/document/label_pictures.h"
#include "Graphics/items/item_base.h"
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

void Scene::showDocumentRow(int row) {
	previewExcelText(row);
	update(QRectF());
	if (_adaptiveContinuousLabel) {
		auto label = _currentLabel;
		label.width = float(getAdaptiveLabelWidth(1.f, false));
		setCurrentLabel(label);
	}
}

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
	const auto shownRow = _excelRowIndex;
	if (row != shownRow) {
		showDocumentRow(row);
	}
	const auto restoreRow = [&] {
		if (_excelRowIndex != shownRow) {
			showDocumentRow(shownRow);
		}
	};

	auto result = LabelDocument();
	result.label = _labelTemplate->_impl->_label;
	result.direction = _labelTemplate->_impl->_direction;
	result.pageDirect = _labelTemplate->_pageDirect;
	result.adaptiveLength = _adaptiveContinuousLabel;
	auto known = std::vector<std::pair<
		Item::ElementObject,
		Item::ShownPicture>>();
	for (const auto item : itemList(false)) {
		const auto element = dynamic_cast<Item::Base*>(item);
		if (!element || (shownOnly && !element->isVisible())) {
			continue;
		}
		auto record = LabelDocument::StoredRecord(element->writtenObject());
		if (prepare && !prepare(record)) {
			restoreRow();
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
			texts->push_back(element->text());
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
		result.rowIndex = _excelRowIndex;
		result.boundElements = !_excelItems.isEmpty();
	}
	result.stored = _storedDocument;
	if (pictures) {
		*pictures = LabelPictures::Known(std::move(known));
	}
	restoreRow();
	return result;
}

} // namespace Graphics
