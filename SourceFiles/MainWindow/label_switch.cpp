/*
 * Puts a new stock label under the current view or under every open view that can take it, then
 * repairs the items that depend on the label type. The current view is switched within the call,
 * while the others wait in a queue that a 1 ms timer chain works off one view a turn. Each view
 * that really changes gets a delayed clean-up of its own. The queue and the one pending label are
 * shared between calls, so a later switch of all tabs replaces the targets and the label of one
 * still running.
 */
#include "MainWindow/main_widget.h"

#include "Database/global.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_excel.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "ToolBar/tool_bar.h"
#include "core/core_settings.h"
#include "core/editor_kind.h"
#include "core/graphics_type.h"
#include "crl/crl_wait.h"

#include <QtCore/QTimer>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QUndoStack>

#include <algorithm>

namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);
constexpr auto kContinuousLabelType = 1;
constexpr auto kCleanUpDelay = crl::time(100);

// Takes a twin out of its scene and frees it, its source's link first.
void DeleteTwin(Graphics::Scene *scene, Graphics::Item::Base *twin) {
	if (const auto source = twin->mirrorPartner()) {
		source->setMirrorPartner(nullptr);
		source->setMirrorId(QString());
	}
	scene->removeItem(twin);
	delete twin;
}

// The twins are copied into a vector of their own, so callers can remove and delete items while
// they loop over the result.
[[nodiscard]] std::vector<Graphics::Item::Base*> Twins(
		Graphics::Scene *scene) {
	auto result = std::vector<Graphics::Item::Base*>();
	for (const auto item : scene->itemList(false)) {
		const auto base = dynamic_cast<Graphics::Item::Base*>(item);
		if (base && base->getIsMirrorSelected()) {
			result.push_back(base);
		}
	}
	return result;
}

// Removes the first RFID item found, if there is one. A match Excel item is unbound while it is
// still in the scene and alive.
void RemoveRfid(Graphics::Scene *scene) {
	const auto items = scene->itemList(false);
	const auto found = std::find_if(items.begin(), items.end(), [](
			QGraphicsItem *item) {
		return item && item->type() == Core::GraphicsType::Rfid;
	});
	if (found == items.end()) {
		return;
	}
	const auto rfid = *found;
	const auto excel = dynamic_cast<Graphics::Item::Excel*>(rfid);
	if (excel && excel->isMatchExcel()) {
		scene->unbindExcelItem(rfid);
	}
	scene->removeItem(rfid);
	delete rfid;
}

} // namespace

void MainWidget::switchLabel(const Core::Label &label, bool all) {
	if (!label.labelId.isEmpty() && Global::hasSettings()) {
		Global::settings().currentLabelId = label.labelId;
		Storage::instance().impl().writeSettings();
	}
	const auto current = _tabWidget->currentView();
	// A switch asked for later wins over one still on its way to a tab.
	_pendingLabelViews.erase(
		std::remove(
			_pendingLabelViews.begin(),
			_pendingLabelViews.end(),
			QPointer<Graphics::View>(current)),
		_pendingLabelViews.end());
	if (all) {
		// A cable view takes the label just when its scene type supports cable; views of other
		// kinds take any label.
		const auto takes = [&](Graphics::View *view) {
			return view
				&& (view->editorKind() != kCableEditor
					|| Global::labelSupportsCable(label.sceneType));
		};
		_pendingLabelViews.clear();
		for (auto i = 0; i != _tabWidget->count(); ++i) {
			const auto view = _tabWidget->viewAt(i);
			if (view != current && takes(view)) {
				_pendingLabelViews.emplace_back(view);
			}
		}
		if (takes(current)) {
			applyLabel(current, label);
		}
		if (!_pendingLabelViews.empty()) {
			// The chain of a switch still on its way goes on with this one.
			const auto running = (_pendingLabel != nullptr);
			_pendingLabel = std::make_unique<Core::Label>(label);
			// A pending label means a timer is already due. Starting another would run two chains
			// over the same queue.
			if (!running) {
				QTimer::singleShot(1, this, [=] { applyPendingLabel(); });
			}
		}
	} else {
		applyLabel(current, label);
	}
	const auto toolBar = activeToolBar();
	if (!toolBar) {
		return;
	}
	toolBar->middleBar()->setVisibled(
		ToolBar::Mirror,
		(label.labelType == 0 || label.labelType == 2));
	if (const auto view = _tabWidget->currentView()) {
		const auto selected = view->labelScene()->selectedItemList(false);
		const auto rfid = std::any_of(
			selected.begin(),
			selected.end(),
			[](QGraphicsItem *item) {
				return item->type() == Core::GraphicsType::Rfid;
			});
		toolBar->onSelectedItemsChanged(selected, rfid);
	}
}

// With a queue of a closed view, A and B, the first turn skips the closed one, switches A and sets
// a timer. The second switches B, finds the queue empty and drops the label, which ends the chain.
void MainWidget::applyPendingLabel() {
	while (!_pendingLabelViews.empty() && _pendingLabel) {
		const auto view = _pendingLabelViews.front();
		_pendingLabelViews.erase(_pendingLabelViews.begin());
		if (!view) {
			continue;
		}
		applyLabel(view, *_pendingLabel);
		break;
	}
	if (_pendingLabelViews.empty()) {
		_pendingLabel = nullptr;
		return;
	}
	// A timer of 1 ms, not a posted call: the posted calls of one pass
	// all run in one turn.
	QTimer::singleShot(1, this, [=] { applyPendingLabel(); });
}

void MainWidget::applyLabel(Graphics::View *view, Core::Label label) {
	if (!view) {
		return;
	}
	const auto scene = view->labelScene();
	const auto current = scene->labelTemplate()->label();
	// Labels are told apart by name alone: the same name returns here, so the undo history stays
	// and no clean-up is scheduled.
	if (label.labelName == current.labelName) {
		return;
	}
	label.templateName = current.templateName;
	scene->setCurrentLabel(label);
	view->undoStack()->clear();
	// Each clean-up works on the view it switched, current or not, so a
	// switch of every tab reaches every tab.
	const auto guard = QPointer<Graphics::View>(view);
	QTimer::singleShot(int(crl::wait(kCleanUpDelay)), this, [=] {
		if (guard) {
			cleanUpAfterSwitch(guard);
		}
	});
}

void MainWidget::cleanUpAfterSwitch(Graphics::View *view) {
	const auto scene = view->labelScene();
	const auto &label = scene->labelTemplate()->label();
	if (label.labelType == kContinuousLabelType) {
		for (const auto twin : Twins(scene)) {
			DeleteTwin(scene, twin);
		}
		RemoveRfid(scene);
	} else {
		for (const auto twin : Twins(scene)) {
			const auto source = twin->mirrorPartner();
			if (!source) {
				continue;
			}
			// A locked source is unlocked while its twin is rebuilt and locked again at the end.
			// Its old link is cleared first, so addMirrorItem starts from a source without a
			// partner.
			const auto locked = source->isLocked();
			if (locked) {
				source->setLocked(false);
			}
			source->setMirrorPartner(nullptr);
			source->setMirrorId(QString());
			scene->addMirrorItem(source);
			scene->removeItem(twin);
			delete twin;
			if (locked) {
				source->setLocked(true);
			}
		}
	}
	view->updateViewTextItem();
	scene->clearSelection(nullptr);
	const auto direct = view->directView();
	if (direct && direct->value() != Graphics::Direction::Normal) {
		view->setDirectViewValue(Graphics::Direction::Normal);
	}
	view->setSaved(false);
}
