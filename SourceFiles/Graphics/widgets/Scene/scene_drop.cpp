/*
 * Turns a drop on the canvas into new elements, a workbook import or a template load. `dropEvent`
 * tries the palette's marked data first, then local files, then plain text, and the first that
 * takes the drop ends the search. The order matters because one drag may carry several of these
 * forms. Dropped pictures and texts end in `pushDroppedElement`, which makes them undoable and
 * marks the label unsaved, while a workbook is checked and copied before the import is offered.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_image.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/view.h"
#include "Data/data_import.h"
#include "Database/global.h"
#include "Workspace/editor_host.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"
#include "base/debug_log.h"
#include "ui/image/image_prepare.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtWidgets/QGraphicsSceneDragDropEvent>

namespace Graphics {
namespace {

// The palette's value may be a plain number or the enum itself; the enum is read when the
// conversion to a number fails.
[[nodiscard]] int DroppedKind(const QVariant &value) {
	auto ok = false;
	const auto kind = value.toInt(&ok);
	return ok ? kind : int(value.value<Core::GraphicsType>());
}

} // namespace

// The path has to end with a slash, since `importDroppedWorkbook` appends the file name directly.
QString ExcelFolder() {
	return Global::hasApplication()
		? Global::applicationSettings().excelFolder.current()
		: QString("%1Tavrio/File/Excel/").arg(gWorkingDir);
}

const char kPaletteDragProperty[] = "Tavrio-Drag";

void Scene::dragEnterEvent(QGraphicsSceneDragDropEvent */*e*/) {
	// Every drag over the canvas stays accepted; the elements under it
	// get none.
}

void Scene::dragMoveEvent(QGraphicsSceneDragDropEvent */*e*/) {
}

void Scene::dropEvent(QGraphicsSceneDragDropEvent *e) {
	const auto data = e->mimeData();
	if (!data) {
		e->ignore();
		return;
	}
	const auto palette = data->property(kPaletteDragProperty);
	if (palette.isValid()) {
		const auto kind = DroppedKind(palette);
		const auto refusal = checkAddLimit(kind);
		// This refusal leaves the proposed action unaccepted. Any other refusal adds no element
		// but still accepts the drop.
		if (refusal == AddRefusal::ContinuousRfid) {
			return;
		} else if (refusal == AddRefusal::None) {
			addByType(Core::GraphicsType(kind), e->scenePos());
		}
		e->acceptProposedAction();
		return;
	}
	// A list without a usable local file falls through, so a dragged web link can still be placed
	// as text.
	if (data->hasUrls() && dropFiles(data->urls(), e->scenePos())) {
		e->acceptProposedAction();
		return;
	}
	if (data->hasText()) {
		// While a selected text or table is being edited, dropped text is ignored and makes no new
		// element.
		const auto selected = Item::CovertBaseItems(selectedItemList(false));
		for (const auto item : selected) {
			if (item->ID() == Core::GraphicsType::Text
				&& item->isEditingText()) {
				e->ignore();
				return;
			}
			const auto table = dynamic_cast<Item::Table*>(item);
			if (item->ID() == Core::GraphicsType::Table
				&& table
				&& table->isEditing()) {
				e->ignore();
				return;
			}
		}
		const auto text = data->text();
		if (text.isEmpty()) {
			e->ignore();
			return;
		}
		pushDroppedElement(addText(
			Item::LimitTextLength(text),
			e->scenePos()));
		e->acceptProposedAction();
		return;
	}
	e->ignore();
}

bool Scene::dropFiles(const QList<QUrl> &urls, QPointF position) {
	auto handled = false;
	for (const auto &url : urls) {
		const auto path = url.toLocalFile();
		const auto info = QFileInfo(path);
		if (path.isEmpty() || !info.isFile()) {
			continue;
		}
		const auto suffix = info.suffix().toLower();
		if (suffix == "xlsx" || suffix == "xls") {
			importDroppedWorkbook(path, suffix);
			// Further files of the same drop are not looked at.
			return true;
		} else if (suffix == "png"
			|| suffix == "bmp"
			|| suffix == "jpg"
			|| suffix == "jpeg") {
			// Probed before decoding: a refused picture is skipped like
			// one that does not load.
			auto args = Images::ReadArgs();
			args.filePath = path;
			auto read = Images::Read(std::move(args));
			// The decoded image serves only as a test; the element below gets a picture made from
			// the path.
			if (read.image.isNull()) {
				continue;
			}
			const auto picture = std::make_shared<Data::Image>(
				std::make_unique<Data::LocalImage>(path));
			pushDroppedElement(addSticker(position, picture));
			handled = true;
		} else if (suffix == "tavrio" || suffix == "json") {
			if (const auto host = Workspace::EditorHost::Current()) {
				host->loadTemplateFromFile(path, -1, QString());
			}
			handled = true;
		}
	}
	return handled;
}

void Scene::importDroppedWorkbook(
		const QString &path,
		const QString &suffix) {
	// A workbook that cannot be bound never enters the import history:
	// the user learns why at once, not at a Confirm that does nothing.
	if (const auto refusal = CheckWorkbook(path)
		; refusal != WorkbookRefusal::None) {
		LOG(("Excel Error: dropped workbook %1 refused.").arg(path));
		ShowWorkbookRefusal(refusal);
		return;
	}
	// The 16 bytes of the UUID give 32 hex digits, so dropping the same workbook twice makes two
	// copies, where `QFile::copy` would refuse an existing target.
	const auto id = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
	const auto copy = QString("%1%2.%3").arg(ExcelFolder(), id, suffix);
	// A history entry for a copy that is not there would list a workbook
	// the user cannot open.
	if (!QFile::copy(path, copy)) {
		LOG(("Excel Error: could not copy %1 to %2").arg(path, copy));
		Ui::Toast::showToast(
			ToastParent(),
			tr::lng_table_data_desc3(tr::now),
			Ui::Toast::Warning);
		return;
	}
	// The scene may be gone by the time the callback runs.
	const auto weak = QPointer<QObject>(this);
	DataImport().addHistoryFile(path, copy, [=](const QString &name) {
		if (weak) {
			// The import reads the dropped file at its own path; the copy is for the history.
			importExcel(name, path, nullptr, nullptr, nullptr);
		}
	}, false);
}

void Scene::pushDroppedElement(Item::Base *item) {
	// Selection is cleared before the undo step is pushed, so a dropped element does not arrive
	// selected.
	item->setSelected(false);
	pushAddStep(item);
	if (_view) {
		_view->updateContinuousLabelWidth(false);
		_view->setSaved(false);
	}
}

} // namespace Graphics
