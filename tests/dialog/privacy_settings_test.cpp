#include "Dialog/privacy_settings.h"

#include "Data/data_event_tracking.h"
#include "Database/sql_layer.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Net/event_tracking.h"
#include "core/core_settings.h"
#include "support/dialog_window.h"
#include "support/consent_dialog_checks.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/style_Dialog.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace {

using Dialog::PrivacySettings;

class PrivacySettingsTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		(void)Tests::SharedDatabase();
		DialogWindowSuite::SetUp();
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects(
			"eventTrackingRecord"));
	}

	// Opens the dialog as the privacy command does.
	PrivacySettings *open() {
		window()->mainWidget()->privacySettings();
		return dynamic_cast<PrivacySettings*>(topDialog());
	}

	// The settings file's digest once queued writes are on the disk.
	QByteArray fileDigest() const {
		(void)_application.readSavedSettings();
		auto file = QFile(_application.settingsPath());
		EXPECT_TRUE(file.open(QIODevice::ReadOnly));
		return QCryptographicHash::hash(
			file.readAll(),
			QCryptographicHash::Sha256);
	}

	[[nodiscard]] int savedValue() const {
		return _application.readSavedSettings()->privacySwitch.current();
	}

	// Records one usage event; how many are pending afterwards.
	static int recordEvent() {
		Network::EventTracking::instance().addEvent(
			"print", "v", "e", "t");
		auto ids = std::vector<int32>();
		const auto events = Data::EventTracking::eventTrackingDatas(
			ids, 0, true);
		auto result = 0;
		for (const auto &event : events) {
			result += event.number;
		}
		return result;
	}

	static void toggle(PrivacySettings *dialog) {
		QTest::mouseClick(dialog->switchButton(), Qt::LeftButton);
	}
};

TEST_F(PrivacySettingsTest, OnOnlyForOneAndOpeningWritesNothing) {
	const struct {
		int stored;
		bool on;
	} cases[] = { { 1, true }, { 0, false }, { 2, false }, { -1, false } };
	for (const auto &[stored, on] : cases) {
		_application.settings().privacySwitch = stored;
		const auto before = fileDigest();
		const auto dialog = open();
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->switchButton()->isSwitchedOn(), on) << stored;
		EXPECT_EQ(_application.settings().privacySwitch.current(), stored);
		EXPECT_EQ(fileDigest(), before) << stored;
		window()->layerStack()->hideAll(anim::type::instant);
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	}
}

TEST_F(PrivacySettingsTest, SwitchActsAtOnceAndTheCloseButtonKeepsIt) {
	const auto dialog = open();
	ASSERT_NE(dialog, nullptr);
	ASSERT_TRUE(dialog->switchButton()->isSwitchedOn());
	EXPECT_EQ(recordEvent(), 1);

	toggle(dialog);
	EXPECT_EQ(_application.settings().privacySwitch.current(), 0);
	EXPECT_EQ(recordEvent(), 1);
	EXPECT_EQ(savedValue(), 1);

	QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	EXPECT_EQ(savedValue(), 0);

	// A restart reads the switch off; events stay unrecorded.
	const auto restarted = _application.readSavedSettings();
	_application.settings().privacySwitch
		= restarted->privacySwitch.current();
	const auto again = open();
	ASSERT_NE(again, nullptr);
	EXPECT_FALSE(again->switchButton()->isSwitchedOn());
	EXPECT_EQ(recordEvent(), 1);
}

TEST_F(PrivacySettingsTest, OffThenOnLeavesOne) {
	const auto dialog = open();
	ASSERT_NE(dialog, nullptr);
	toggle(dialog);
	toggle(dialog);
	EXPECT_EQ(_application.settings().privacySwitch.current(), 1);
	QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	EXPECT_EQ(savedValue(), 1);
}

TEST_F(PrivacySettingsTest, ClosedAnotherWayTheOptOutIsStillWritten) {
	const auto dialog = open();
	ASSERT_NE(dialog, nullptr);
	toggle(dialog);
	ASSERT_EQ(savedValue(), 1);
	// Escape, or another dialog replacing it, closes it through the stack.
	window()->layerStack()->hideAll(anim::type::instant);
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	EXPECT_EQ(savedValue(), 0);

	// Unchanged, closing that way writes nothing.
	const auto before = fileDigest();
	ASSERT_NE(open(), nullptr);
	window()->layerStack()->hideAll(anim::type::instant);
	ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	EXPECT_EQ(fileDigest(), before);
}

TEST_F(PrivacySettingsTest, LayoutWithTheSwitchOnAndOff) {
	for (const auto on : { true, false }) {
		_application.settings().privacySwitch = on ? 1 : 0;
		const auto dialog = open();
		ASSERT_NE(dialog, nullptr);
		Tests::CheckPrivacyLayout(
			*dialog,
			QString("privacy_settings_%1").arg(on ? "on" : "off"));
		window()->layerStack()->hideAll(anim::type::instant);
		ASSERT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 5000));
	}
}

} // namespace
