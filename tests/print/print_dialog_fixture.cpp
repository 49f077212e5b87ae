#include "print_dialog_fixture.h"

#include "Dialog/layer_stack_widget.h"
#include "Dialog/print_preview.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_window.h"
#include "core/application.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

namespace Tests {

void PrintDialogSuite::TearDown() {
	if (_dialog) {
		cancel();
	}
	PrintSuite::TearDown();
}

QByteArray PrintDialogSuite::Document(
		QSizeF sizeMm,
		int direction,
		const QString &layers,
		const QString &extra,
		bool custom) {
	return QString(
		"{\"direct\": 0, \"editorType\": 3, \"height\": %2, "
		"\"layers\": %4, \"pageDirect\": 0, %5\"size\": {\"direction\": %3, "
		"\"height\": %2, \"isCustom\": %6, \"labelId\": \"\", "
		"\"labelName\": \"Shelf\", \"width\": %1}, \"version\": 1000, "
		"\"width\": %1}"
	).arg(sizeMm.width()
	).arg(sizeMm.height()
	).arg(direction
	).arg(layers
	).arg(extra.isEmpty() ? QString() : (extra + ", ")
	).arg(custom ? "true" : "false").toUtf8();
}

Dialog::PrintPreview *PrintDialogSuite::showDialog(Graphics::View *view) {
	if (!view) {
		return nullptr;
	}
	auto dialog = object_ptr<Dialog::PrintPreview>(
		view->labelScene(),
		static_cast<QWidget*>(nullptr));
	_dialog = dialog.data();
	Dialog::show(std::move(dialog), Dialog::LayerOption::Push);
	settle();
	return _dialog.data();
}

void PrintDialogSuite::cancel() {
	if (!_dialog) {
		return;
	}
	_dialog->cancelButton->clicked({}, Qt::LeftButton);
	EXPECT_TRUE(QTest::qWaitFor([&] { return !_dialog; }, 5000));
}

Dialog::TipBox *PrintDialogSuite::tipBox() const {
	return dynamic_cast<Dialog::TipBox*>(topLayer());
}

void PrintDialogSuite::settle() {
	for (auto i = 0; i != 3; ++i) {
		QCoreApplication::processEvents();
	}
}

} // namespace Tests
