// The progress dialog at 150 %: the application's window in a process of
// its own, as the styles keep the first scale.
#include "Dialog/progress.h"
#include "print_dialog_fixture.h"
#include "progress_hint_check.h"
#include "application/application.h"
#include "window/window_controller.h"
#include "styles/style_Dialog.h"

#include <gtest/gtest.h>

namespace progress_scale150_test {
namespace {

class ProgressAt150 : public Tests::PrintDialogSuite {
protected:
	ProgressAt150() {
		_configScale = 150;
	}

};

TEST_F(ProgressAt150, TheHintShowsEverySolutionWhole) {
	EXPECT_EQ(st::printProgress.size, QSize(420, 393));
	_main->window()->resize(1200, 900);
	auto progress = object_ptr<Dialog::Progress>(
		[] {},
		[] {},
		[] {});
	const auto shown = progress.data();
	Core::App().windowController()->showDialog(
		std::move(progress),
		Dialog::LayerOption::Push);
	settle();
	Tests::CheckEveryHintWhole(shown, settle);
}

} // namespace
} // namespace progress_scale150_test
