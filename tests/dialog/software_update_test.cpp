// The update progress dialog in a dialog layer: its progress texts, its
// three states and its buttons.
#include "Dialog/software_update.h"

#include "Dialog/dialog_layer_widget.h"
#include "support/dialog_window.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "styles/style_Dialog.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <limits>

namespace software_update_test {

using Dialog::SoftwareUpdate;

// The dialog in the layer stack of the program's main window.
class SoftwareUpdateTest : public Tests::DialogWindowSuite {
protected:
	// Pushes the dialog onto the layer stack and makes sure it is really the one on top, so the
	// tests can use _dialog and _layer without further checks.
	void SetUp() override {
		DialogWindowSuite::SetUp();
		// The two callbacks only count. They close nothing, so the dialog stays usable after a
		// click on its close or install button.
		auto body = object_ptr<SoftwareUpdate>(
			[=] { ++_dismissed; },
			[=] { ++_installed; });
		// The pointer has to be taken before the move, after which body no longer holds the
		// dialog.
		_dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::Push);
		_layer = dynamic_cast<Dialog::DialogLayerWidget*>(topLayer());
		ASSERT_NE(_layer, nullptr);
		ASSERT_EQ(topDialog(), _dialog.data());
	}

	// QPointer turns null when its object is destroyed; the retry test waits for just that.
	QPointer<Dialog::DialogLayerWidget> _layer;
	QPointer<SoftwareUpdate> _dialog;
	int _dismissed = 0;
	int _installed = 0;

};

TEST_F(SoftwareUpdateTest, ProgressTexts) {
	// The bar takes whole percents while the text has one decimal, so the two are expected
	// separately.
	struct Case {
		int64 received = 0;
		int64 total = 0;
		QString size;
		int bar = 0;
		QString percent;
	};
	constexpr auto kMax = std::numeric_limits<int64>::max();
	// The cases run in order on the same dialog, so one that changes nothing expects the values of
	// the case before it. The bar cuts off instead of rounding: 999 of 1000 is 99.9%, but 99 on
	// the bar. With kMax, multiplying by 100 in int64 would overflow; in megabytes it is 2^63 /
	// 2^20 = 8796093022208.
	const auto cases = std::vector<Case>{
		{ 5242880, 10485760, "5.0M/10.0M", 50, "50.0%" },
		{ 1, 3, "0.0M/0.0M", 33, "33.3%" },
		{ 999, 1000, "0.0M/0.0M", 99, "99.9%" },
		// Nothing received: nothing changes, the total text neither.
		{ 0, 50 * 1048576, "0.0M/0.0M", 99, "99.9%" },
		{ -5, 50 * 1048576, "0.0M/0.0M", 99, "99.9%" },
		{ 1048576, 2097152, "1.0M/2.0M", 50, "50.0%" },
		// More than the total: clamped.
		{ 3145728, 2097152, "3.0M/2.0M", 100, "100.0%" },
		// No total known: the bytes so far, no share.
		{ 3145728, -1, "3.0M", 0, "" },
		{ 2097152, 0, "2.0M", 0, "" },
		{ kMax, kMax, "8796093022208.0M/8796093022208.0M", 100, "100.0%" },
		{ 1, kMax, "0.0M/8796093022208.0M", 0, "0.0%" },
	};
	for (const auto &entry : cases) {
		_dialog->setProgress(entry.received, entry.total);
		const auto context = QString("%1 of %2").arg(entry.received).arg(
			entry.total).toStdString();
		EXPECT_EQ(_dialog->sizeLabel()->text(), entry.size) << context;
		EXPECT_EQ(_dialog->progressBar()->value(), entry.bar) << context;
		EXPECT_EQ(_dialog->percentLabel()->text(), entry.percent) << context;
		// A missing total or a negative count must not leak into the percentage as "nan" or a
		// minus sign.
		EXPECT_FALSE(_dialog->percentLabel()->text().contains("nan"));
		EXPECT_FALSE(_dialog->percentLabel()->text().contains('-'));
	}
}

TEST_F(SoftwareUpdateTest, SameTotalKeepsItsTextNewTotalReplacesIt) {
	_dialog->setProgress(1048576, 10485760);
	EXPECT_EQ(_dialog->sizeLabel()->text(), "1.0M/10.0M");
	_dialog->setProgress(2097152, 10485760);
	EXPECT_EQ(_dialog->sizeLabel()->text(), "2.0M/10.0M");
	// Changes only the total: the text made for 10.0M must give way to 4.0M, and 2 of 4 megabytes
	// makes 50.0%.
	_dialog->setProgress(2097152, 4194304);
	EXPECT_EQ(_dialog->sizeLabel()->text(), "2.0M/4.0M");
	EXPECT_EQ(_dialog->percentLabel()->text(), "50.0%");
}

TEST_F(SoftwareUpdateTest, DownloadingCompleteAndFailedStates) {
	// Turns design pixels into pixels at the current scale, so the checks hold at others too.
	// Lengths are scaled one by one and then added, as scaling a sum could round differently.
	const auto px = [](int value) {
		return style::ConvertScale(value);
	};
	const auto width = st::defaultSoftwareUpdate.size.width();
	ASSERT_EQ(_dialog->size(), QSize(px(500), px(164)));
	EXPECT_EQ(_layer->size(), QSize(px(500), px(164)));
	const auto bar = _dialog->progressBar();
	// Margins of 24 on both sides of 452 fill the width of 500.
	EXPECT_EQ(bar->geometry(), QRect(px(24), px(98), px(452), px(8)));
	EXPECT_EQ(bar->minimum(), 0);
	EXPECT_EQ(bar->maximum(), 100);
	EXPECT_FALSE(bar->isTextVisible());
	EXPECT_EQ(_dialog->subtitleLabel()->text(), "Do not close this window");
	EXPECT_TRUE(_dialog->subtitleLabel()->isVisible());
	EXPECT_FALSE(_dialog->installButton()->isVisible());
	EXPECT_FALSE(_dialog->retryButton()->isVisible());
	EXPECT_FALSE(_dialog->laterButton()->isVisible());
	EXPECT_FALSE(_dialog->errorLabel()->isVisible());
	const auto close = _dialog->closeButton();
	EXPECT_EQ(close->size(), QSize(px(24), px(24)));
	EXPECT_EQ(close->pos(), QPoint(width - px(24) - px(24), px(24)));
	const auto title = _dialog->titleLabel();
	// Right of the picture's last column.
	EXPECT_EQ(title->pos(), QPoint(px(24) + px(52) - 1 + px(15), px(26)));
	// QRect::bottom() and right() name the last row or column inside the rectangle, one less than
	// position plus size. The gaps here are counted from that pixel.
	EXPECT_EQ(
		_dialog->subtitleLabel()->pos(),
		QPoint(title->x(), title->geometry().bottom() + px(6)));
	EXPECT_EQ(
		_dialog->sizeLabel()->pos(),
		QPoint(px(24), bar->geometry().bottom() + px(12)));
	EXPECT_EQ(_dialog->percentLabel()->width(), px(120));
	EXPECT_EQ(
		_dialog->percentLabel()->geometry().right(),
		width - px(24) - 1);

	// The close button dismisses in every state.
	QTest::mouseClick(close, Qt::LeftButton);
	EXPECT_EQ(_dismissed, 1);

	_dialog->showComplete();
	// The button needs room, so the height goes from 164 to 224, and the layer has to follow its
	// dialog.
	EXPECT_EQ(_dialog->size(), QSize(width, px(224)));
	EXPECT_EQ(_layer->size(), QSize(width, px(224)));
	EXPECT_EQ(_dialog->subtitleLabel()->text(), "Download complete");
	const auto install = _dialog->installButton();
	ASSERT_TRUE(install->isVisible());
	EXPECT_EQ(install->pos(), QPoint(px(388), px(166)));
	EXPECT_FALSE(_dialog->retryButton()->isVisible());
	// Installing runs its own callback and does not count as a dismissal as well.
	QTest::mouseClick(install, Qt::LeftButton);
	EXPECT_EQ(_installed, 1);
	EXPECT_EQ(_dismissed, 1);
}

TEST_F(SoftwareUpdateTest, FailedOffersRemindLaterAndRetry) {
	const auto px = [](int value) {
		return style::ConvertScale(value);
	};
	// Puts the failure in the middle of a download, at 1 of 4 megabytes.
	_dialog->setProgress(1048576, 4194304);
	_dialog->showFailed();
	EXPECT_EQ(_dialog->height(), px(224));
	EXPECT_FALSE(_dialog->subtitleLabel()->isVisible());
	EXPECT_TRUE(_dialog->errorIconLabel()->isVisible());
	ASSERT_TRUE(_dialog->errorLabel()->isVisible());
	EXPECT_EQ(_dialog->errorLabel()->text(), "Network error - Please retry");
	EXPECT_EQ(_dialog->errorIconLabel()->size(), QSize(px(16), px(16)));
	EXPECT_EQ(
		_dialog->errorLabel()->x(),
		_dialog->errorIconLabel()->geometry().right() + px(5));
	const auto later = _dialog->laterButton();
	const auto retry = _dialog->retryButton();
	ASSERT_TRUE(later->isVisible());
	ASSERT_TRUE(retry->isVisible());
	EXPECT_FALSE(_dialog->installButton()->isVisible());
	// Right-aligned, "Remind me later" 12 px left of "Retry now".
	EXPECT_EQ(retry->pos(), QPoint(px(388), px(166)));
	EXPECT_EQ(later->y(), px(166));
	// The added 1 leads from the last column of the button to its outer edge; 12 more pixels reach
	// the other button at 388.
	EXPECT_EQ(later->geometry().right() + 1 + px(12), retry->x());

	QTest::mouseClick(later, Qt::LeftButton);
	EXPECT_EQ(_dismissed, 1);

	// "Retry now" asks for another attempt before the dialog goes.
	Dialog::isRedo = false;
	auto redoWhenClosed = false;
	// Reads the flag at the moment of destruction. Checking it only afterwards would not show
	// whether it was set in time for code that reacts to the closing.
	QObject::connect(_dialog.data(), &QObject::destroyed, [&] {
		redoWhenClosed = Dialog::isRedo;
	});
	QTest::mouseClick(retry, Qt::LeftButton);
	ASSERT_TRUE(Tests::SpinUntil([&] { return _dialog.isNull(); }));
	EXPECT_TRUE(redoWhenClosed);
	// Still 1 from the click on "Remind me later": retrying closes the dialog without the dismiss
	// callback.
	EXPECT_EQ(_dismissed, 1);
	Dialog::isRedo = false;
}

} // namespace software_update_test
