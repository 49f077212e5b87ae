#include "support/save_dialog.h"

#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/save_template.h"
#include "Dialog/save_template_views.h"
#include "MainWindow/main_window.h"
#include "core/application.h"
#include "support/press_button.h"
#include "ui/widgets/custom_line_edit.h"
#include "window/window_controller.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace Tests {

Dialog::SaveTemplate *TopSaveDialog() {
	const auto app = Core::Application::Instance;
	const auto controller = app ? app->windowController() : nullptr;
	const auto stack = controller ? controller->widget()->layerStack() : nullptr;
	const auto layer = stack
		? dynamic_cast<Dialog::DialogLayerWidget*>(stack->topLayer())
		: nullptr;
	return layer
		? dynamic_cast<Dialog::SaveTemplate*>(layer->content())
		: nullptr;
}

bool AnswerSaveDialog(int place, const QString &name) {
	const auto dialog = QPointer<Dialog::SaveTemplate>(TopSaveDialog());
	if (!dialog) {
		ADD_FAILURE() << "no save dialog on top";
		return false;
	}
	const auto tile = (place == 1) ? dialog->localView() : dialog->cloudView();
	if (!tile->chosen()) {
		QTest::mouseClick(
			tile,
			Qt::LeftButton,
			{},
			QPoint(tile->width() / 2, tile->height() - 12));
	}
	if (dialog && !name.isEmpty()) {
		const auto field = dialog->nameEdit();
		field->setFocus();
		field->selectAll();
		QTest::keyClicks(field, name);
	}
	if (!dialog) {
		ADD_FAILURE() << "the save dialog went before its OK";
		return false;
	}
	PressButton(*dialog, "OK");
	return true;
}

} // namespace Tests
