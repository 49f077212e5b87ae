// The progress dialog at 150 %: the application's window in a process of
// its own, as the styles keep the first scale.
#include "Dialog/progress.h"
#include "MainWindow/main_widget.h"
#include "print_dialog_fixture.h"
#include "progress_hint_check.h"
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
	const auto shown = showIdleProgress();
	Tests::CheckEveryHintWhole(shown, settle);
}

} // namespace
} // namespace progress_scale150_test
