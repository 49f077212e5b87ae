// The update dialogs and the up-to-date message at an interface scale of
// 200 %.
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/software_update.h"
#include "Dialog/tip_box.h"
#include "Dialog/update_dialog.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "styles/style_Dialog.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace update_dialogs_scale200_test {

// The body is handed to a layer by move, so the raw pointer taken beforehand is how the test
// reaches the dialog afterwards. Expected positions are plain pixels that hold at 200 % only,
// which is why the scale is asserted before anything is built.
TEST(UpdateDialogsScale200Test, ProgressDialogStates) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(1600, 1200);
	parent.show();
	auto body = object_ptr<Dialog::SoftwareUpdate>(nullptr, nullptr);
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
	// 48 px stay free on both sides: 48 + 904 + 48 = 1000, the dialog width the shots expect.
	EXPECT_EQ(dialog->progressBar()->geometry(), QRect(48, 196, 904, 16));

	// 5242880 is 5 * 1024 * 1024 and the total is twice that, so the progress is one half and the
	// label counts in binary megabytes.
	dialog->setProgress(5242880, 10485760);
	const auto size = dialog->sizeLabel();
	Tests::CheckWidgetShot(*dialog, "update_progress_50_200", QSize(1000, 328), {
		{ size->text(), "5.0M/10.0M", QColor(0x53, 0x56, 0x5A), size->geometry() },
	});
	dialog->showComplete();
	EXPECT_EQ(dialog->installButton()->pos(), QPoint(776, 332));
	Tests::CheckWidgetShot(*dialog, "update_progress_complete_200", QSize(1000, 448));
	// The layer has to follow its body when the finished state grows it from 328 to 448 px.
	EXPECT_EQ(layer.size(), QSize(1000, 448));

	// A fresh dialog goes straight to the failed state, with no progress reported before.
	auto failedBody = object_ptr<Dialog::SoftwareUpdate>(nullptr, nullptr);
	const auto failed = failedBody.data();
	auto failedLayer = Dialog::DialogLayerWidget(&parent, std::move(failedBody));
	failedLayer.show();
	failed->showFailed();
	const auto later = failed->laterButton()->geometry();
	EXPECT_EQ(failed->retryButton()->pos(), QPoint(776, 332));
	EXPECT_EQ(later.y(), 332);
	// QRect::right() is left + width - 1, so adding 1 gives the first pixel past the button. With
	// a gap of 24 the button has to end at 752, whatever its text makes of its width.
	EXPECT_EQ(later.right() + 1 + 24, 776);
	const auto error = failed->errorLabel();
	Tests::CheckWidgetShot(*failed, "update_progress_failed_200", QSize(1000, 448), {
		{ error->text(), "Network error - Please retry",
			QColor(0xD4, 0x30, 0x30), error->geometry() },
	});
}

TEST(UpdateDialogsScale200Test, NewVersionDialogAndLatestMessage) {
	ASSERT_EQ(style::Scale(), 200);
	auto parent = QWidget();
	parent.resize(1600, 1200);
	parent.show();
	auto body = object_ptr<Dialog::Update>(
		&parent,
		"Faster printing on every printer\nFixes the preview of rotated labels",
		"https://downloads.example/App.deb",
		"2.0.1");
	const auto dialog = body.data();
	auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
	layer.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
	EXPECT_EQ(dialog->noteBox()->height(), 300);
	const auto title = dialog->titleLabel();
	Tests::CheckWidgetShot(*dialog, "update_dialog_200", QSize(1000, 700), {
		{ title->text(), "Software Update", QColor(0x1F, 0x21, 0x24),
			title->geometry() },
	});

	auto option = Dialog::TipBox::Option();
	option.kind = 3;
	option.title = "Software Update";
	option.text = "Version v1.9.0 is already latest";
	option.okText = "Confirm";
	auto box = Dialog::TipBox(option, &parent, nullptr, nullptr, nullptr);
	box.show();
	// No layer surrounds the box here, so the test calls the resize handler itself before the shot
	// is taken.
	box.parentResized();
	Tests::CheckWidgetShot(box, "update_latest_message_200", box.size());
}

} // namespace update_dialogs_scale200_test
