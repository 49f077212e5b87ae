/*
 * Gives the property pages their default behaviour and two shared helpers. The hooks for binding,
 * selection, undo and parents do nothing here, so a page implements just those it needs. The
 * helpers swap the page shown in a stack and fetch the Excel selection for an item.
 */
#include "RightBar/page.h"

#include "Data/data_excel_selected.h"
#include "Graphics/items/item_base.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "Workspace/editor_host.h"
#include "styles/style_RightBar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStackedWidget>

namespace RightBar {

Page::Page(QWidget *parent) : RpWidget(parent) {
}

void Page::bind(QList<QGraphicsItem*> /*items*/) {
}

void Page::onSelectChanged(bool /*selected*/) {
}

void Page::onUndoCommand(
		int /*id*/,
		Graphics::Item::Command::Action /*action*/) {
}

void Page::setExcelParent(Excel */*parent*/) {
}

void Page::setSerialNumberParent(SerialNumber */*parent*/) {
}

int Page::resizeHeight() {
	return 0;
}

void Page::checkEditText(const QString &/*text*/) {
}

void Page::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.fillRect(0, 0, width(), height(), st::pageBg->brush);
}

void EmbedPage(QStackedWidget *stack, Page *page) {
	const auto previous = stack->currentWidget();
	if (previous && previous != page) {
		// removeWidget() takes the old page out of the stack without deleting it, so it can be
		// embedded again later.
		stack->removeWidget(previous);
	}
	if (stack->indexOf(page) < 0) {
		stack->addWidget(page);
	}
	stack->setCurrentWidget(page);
}

// Returns the scene's own selection first and a copy of it second. Both are null when the item is
// null, is not matched to Excel, or there is no view, scene or selection.
auto CurrentExcelSelection(QGraphicsItem *first)
-> std::pair<
		std::shared_ptr<Data::DataExcelSelected>,
		std::shared_ptr<Data::DataExcelSelected>> {
	const auto base = dynamic_cast<Graphics::Item::Base*>(first);
	if (!base || !base->isMatchExcel()) {
		return {};
	}
	const auto view = Workspace::EditorHost::CurrentView();
	const auto scene = view ? view->labelScene() : nullptr;
	const auto selected = scene ? scene->excelSelected() : nullptr;
	if (!selected) {
		return {};
	}
	return { selected, selected->copy() };
}

} // namespace RightBar
