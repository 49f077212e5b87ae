// The print dialog and its progress dialog at 200 %: the application's
// window in a process of its own, as the styles keep the first scale.
#include "Dialog/print_preview.h"
#include "Dialog/progress.h"
#include "MainWindow/main_widget.h"
#include "print_dialog_fixture.h"
#include "progress_hint_check.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "styles/style_Dialog.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace print_dialogs_scale200_test {
namespace {

class PrintDialogsAt200 : public Tests::PrintDialogSuite {
protected:
	PrintDialogsAt200() {
		_configScale = 200;
	}

};

TEST_F(PrintDialogsAt200, TakeTheirSizesFromTheScaledRecords) {
	EXPECT_EQ(st::printPreview.size, QSize(1280, 880));
	EXPECT_EQ(st::printProgress.size, QSize(560, 524));

	_main->window()->resize(1600, 1100);
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	const auto dialog = showDialog(view);
	ASSERT_NE(dialog, nullptr);
	settle();
	Tests::CheckWidgetShot(
		*dialog,
		"print_dialog_200",
		QSize(1280, 880),
		{ {
			dialog->printButton->text(),
			"Print",
			st::printPreview.printButton.textFg->color,
			dialog->printButton->geometry() } });
	cancel();
	settle();

	const auto shown = showIdleProgress();
	EXPECT_EQ(shown->titleLabel.text(), "Printing");
	Tests::CheckWidgetShot(*shown, "progress_start_200", QSize(560, 524));
}

// Every solution shows whole at 200 % too, its lines and margins scaled.
TEST_F(PrintDialogsAt200, TheProgressHintShowsEverySolutionWhole) {
	_main->window()->resize(1600, 1100);
	const auto shown = showIdleProgress();
	Tests::CheckEveryHintWhole(shown, settle);
}

} // namespace
} // namespace print_dialogs_scale200_test
