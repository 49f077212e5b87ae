/*
 * Copies, cuts and pastes elements through the system clipboard, as a run of records under a mime
 * type of its own. Copy and cut refuse a selection with an RFID element, write the eligible
 * elements unbound and reset _pasteCount; paste builds an element from each accepted record and
 * shifts it by that count. Cut and paste also record an undo step, with the Excel path, selection
 * and row taken at the first bound element they meet. None of the three runs in the cable editor.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Graphics/items/commands/add.h"
#include "Graphics/items/commands/delete.h"
#include "Graphics/items/item_document.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "ui/text/text_util.h"
#include "base/debug_log.h"
#include "lang/lang_keys.h"
#include "ui/platform/rp_window.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"
#include "Workspace/canvas_factory.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QUndoStack>

namespace Graphics {
namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);
constexpr auto kContinuousLabel = 1;
constexpr auto kPasteStep = 30;

[[nodiscard]] Item::Excel *BoundElement(QGraphicsItem *item) {
	const auto excel = dynamic_cast<Item::Excel*>(item);
	return (excel && excel->isMatchExcel()) ? excel : nullptr;
}

// One record: the element's object as it would be unbound.
void WriteRecord(QDataStream &stream, Item::Base *item) {
	const auto excel = BoundElement(item);
	if (excel) {
		// The binding is off just while serialization() runs. The element is still the one on the
		// label, so leaving before it is switched on again would unbind it there.
		excel->setMatchExcel(false);
	}
	WriteClipboardRecord(stream, item->serialization());
	if (excel) {
		excel->setMatchExcel(true);
	}
}

void PutOnClipboard(QByteArray payload, View *view) {
	const auto data = new QMimeData();
	data->setData(kClipboardMimeType, payload);
	// The clipboard takes ownership of data, so it is not deleted here.
	QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
	// The menu bar's Paste follows the clipboard.
	if (const auto window = dynamic_cast<Ui::RpWindow*>(
			Ui::HostMainWindow())) {
		window->updateTitleMenuBar(view);
	}
}

} // namespace

const QString kClipboardMimeType
	= QStringLiteral("application/x-tavrio-qgraphicsite");

void Scene::remove() {
	removeElem(false);
}

bool Scene::refusesRfidInSelection(const QString &message) {
	// Stops at the first RFID element, so one message is shown however many there are, and the
	// callers return before they touch the clipboard.
	for (const auto item : selectedItemList(false)) {
		if (item->type() == Core::GraphicsType::Rfid
			|| static_cast<Item::Base*>(item)->ID() == Core::GraphicsType::Rfid) {
			Ui::Toast::showToast(ToastParent(), message, Ui::Toast::Warning);
			return true;
		}
	}
	return false;
}

void Scene::copySelectedItem() {
	if (editorKind() == kCableEditor
		|| refusesRfidInSelection(tr::lng_rfid_not_support_copy(tr::now))) {
		return;
	}
	auto payload = QByteArray();
	{
		// The inner block destroys the stream, which writes into payload, before payload is passed
		// on.
		auto stream = QDataStream(&payload, QIODevice::WriteOnly);
		for (const auto item : selectedItemList(false)) {
			const auto base = static_cast<Item::Base*>(item);
			if (base->isCopyable()) {
				WriteRecord(stream, base);
			}
		}
	}
	PutOnClipboard(payload, _view);
	// Paste multiplies its step by this count, so the first paste lands one step away from the
	// original instead of covering it.
	_pasteCount = 1;
}

void Scene::cutSelectedItem() {
	if (editorKind() == kCableEditor
		|| refusesRfidInSelection(tr::lng_rfid_not_support_cut(tr::now))) {
		return;
	}
	auto payload = QByteArray();
	auto removal = QList<QGraphicsItem*>();
	auto path = QString();
	auto selected = std::shared_ptr<Data::DataExcelSelected>();
	auto row = -1;
	auto captured = false;
	{
		auto stream = QDataStream(&payload, QIODevice::WriteOnly);
		for (const auto item : selectedItemList(false)) {
			const auto base = static_cast<Item::Base*>(item);
			if (!base->isCuttable()) {
				continue;
			}
			// The binding is copied once, and before removeElem() runs below, so the undo step
			// gets the state from before the cut.
			if (!captured && BoundElement(base)) {
				captured = true;
				path = _excelDocument ? _excelDocument->path : QString();
				selected = _excelSelected ? _excelSelected->copy() : nullptr;
				row = _excelRowIndex;
			}
			WriteRecord(stream, base);
			removal.push_back(item);
		}
	}
	PutOnClipboard(payload, _view);
	removeElem(removal);
	// Locked elements stay on the label: the step holds only what left,
	// so its redo cannot take them away later.
	auto removed = QList<QGraphicsItem*>();
	for (const auto item : removal) {
		// An element with no scene is one that removeElem() really took out.
		if (!item->scene()) {
			removed.push_back(item);
		}
	}
	if (const auto stack = undoStack()) {
		stack->push(new Item::Command::Cut(
			this,
			removed,
			path,
			selected,
			row,
			_undoCallback));
	}
	_pasteCount = 1;
}

void Scene::paste() {
	if (editorKind() == kCableEditor) {
		return;
	}
	const auto data = QGuiApplication::clipboard()->mimeData(
		QClipboard::Clipboard);
	if (!data || !data->hasFormat(kClipboardMimeType)) {
		return;
	}
	// Each pasted element is selected further down, so clearing first leaves just the pasted ones
	// selected.
	clearSelection();
	auto items = QList<Item::Command::Add::Item>();
	auto path = QString();
	auto selected = std::shared_ptr<Data::DataExcelSelected>();
	auto row = -1;
	auto captured = false;
	auto inView = false;
	const auto step = style::ConvertScale(kPasteStep);
	// Lists the elements anew on each call and so sees those added earlier in this paste: of two
	// tables in one clipboard, the second is refused even on an empty label.
	const auto has = [&](int kind) {
		for (const auto item : itemList(false)) {
			if (item->type() == kind
				|| static_cast<Item::Base*>(item)->ID() == kind) {
				return true;
			}
		}
		return false;
	};
	const auto continuous
		= (_labelTemplate->label().labelType == kContinuousLabel);
	// The record may come from another program: an element whose text
	// is longer than a text may be is left out, and the user told.
	auto refused = qsizetype(0);
	for (const auto &object : ReadClipboardRecords(
			data->data(kClipboardMimeType))) {
		if (const auto longest = Item::LongestElementText(object)
			; longest > Util::kMaxTextLength) {
			// Keeps the greatest length, so several refused elements lead to a single notice that
			// names the longest.
			refused = std::max(refused, longest);
			continue;
		}
		const auto element = newItem(object, 1.f, 1, false, false, false);
		if (!element) {
			continue;
		}
		const auto kind = element->ID();
		if (kind == Core::GraphicsType::Table
			&& has(Core::GraphicsType::Table)) {
			Ui::Toast::showToast(
				ToastParent(),
				tr::lng_insert_at_most_one_table(tr::now),
				Ui::Toast::Warning);
			// It has not been added to the scene, which would own it, so it must be deleted here.
			delete element;
			continue;
		} else if (kind == Core::GraphicsType::Rfid
			&& (continuous || has(Core::GraphicsType::Rfid))) {
			// Copy never writes RFID: this came from another program.
			delete element;
			continue;
		}
		// With a step of 30 the first paste moves the element by 30 both ways and the second by
		// 60, so the copies form a staircase.
		element->setPos(element->pos() + QPointF(
			step * _pasteCount,
			step * _pasteCount));
		if (_view) {
			const auto bounds = element->boundingRect();
			const auto corner = QPoint(
				int(element->pos().x() + bounds.width()),
				int(element->pos().y() + bounds.height()));
			const auto mapped = _view->mapFromScene(corner);
			const auto viewport = _view->viewport()->size();
			inView = (mapped.x() < viewport.width())
				&& (mapped.y() < viewport.height());
		}
		// From here on the scene owns the element, and the refusals that delete it have to come
		// before this.
		addItem(element);
		if (const auto text = dynamic_cast<Item::Text*>(element)) {
			if (kind == Core::GraphicsType::Text
				&& !text->isFixedWidth()
				&& !text->isBoundLayout()) {
				text->refreshSize();
			}
		}
		element->setSelected(true);
		element->setZValue(generateNextZValue(kind));
		itemZValueChanged(element);
		clearSaved(element);
		const auto bound = BoundElement(element);
		if (bound) {
			_excelRowCountChanged.fire(_excelSelected
				? int(_excelSelected->selectedRows.size())
				: 0);
		}
		watchInsertedElement(element);
		// The twin is made once its element has its final position, size and z value.
		if (!element->mirrorId().isEmpty()) {
			if (const auto twin = addMirrorItem(element)) {
				items.push_back({ twin, false });
			}
		}
		items.push_back({ element, false });
		if (!captured && bound) {
			captured = true;
			// Taken at the first bound element only; later ones share the same document and row.
			path = _excelDocument ? _excelDocument->path : QString();
			selected = _excelSelected ? _excelSelected->copy() : nullptr;
			row = _excelRowIndex;
		}
	}
	if (refused) {
		LOG(("Scene: a pasted element with a text of %1 characters refused."
			).arg(refused));
		Ui::Toast::showToast(
			ToastParent(),
			tr::lng_paste_not_pasted(tr::now)
				+ ' '
				+ Util::TextUtil::lengthRefusal(refused),
			Ui::Toast::Warning);
	}
	if (const auto stack = undoStack()) {
		stack->push(new Item::Command::Paste(
			this,
			items,
			path,
			selected,
			row,
			_undoCallback));
	}
	// The count grows while the pasted corner still falls inside the viewport. Once the shift
	// carries it past the right or lower edge, further pastes keep the same offset. Without a view
	// inView stays false.
	if (inView) {
		++_pasteCount;
		if (_view) {
			_view->setSaved(false);
		}
	}
}

} // namespace Graphics
