// The privacy and consent dialogs at an interface scale of 200 %.
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/privacy_settings.h"
#include "Dialog/usage_policy.h"
#include "Database/global.h"
#include "core/core_settings.h"
#include "support/consent_dialog_checks.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsentDialogsScale200Test, PrivacySwitchLayout) {
	ASSERT_EQ(style::Scale(), 200);
	auto settings = Core::Settings();
	// The global settings pointer refers to this local object, so it has to be cleared before the
	// test returns.
	Global::SetSettingsForTests(&settings);
	auto parent = QWidget();
	parent.resize(1600, 1200);
	parent.show();
	for (const auto on : { true, false }) {
		// Set before the dialog is built, so that the new dialog's switch shows this state.
		settings.privacySwitch = on ? 1 : 0;
		auto body = object_ptr<Dialog::PrivacySettings>(&parent);
		const auto dialog = body.data();
		auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
		layer.show();
		EXPECT_EQ(dialog->switchButton()->isSwitchedOn(), on);
		Tests::CheckPrivacyLayout(
			*dialog,
			QString("privacy_settings_%1_200").arg(on ? "on" : "off"));
	}
	Global::SetSettingsForTests(nullptr);
}

TEST(ConsentDialogsScale200Test, UsagePolicyLayout) {
	ASSERT_EQ(style::Scale(), 200);
	// An assertion, not an expectation: with another style size the layout checks below would
	// measure the wrong thing.
	ASSERT_EQ(st::usagePolicy.size, QSize(1120, 1040));
	auto parent = QWidget();
	parent.resize(1600, 1200);
	parent.show();
	// Each mode gets a new dialog and layer, and the mode is part of the shot's name, so the two
	// pictures stay apart.
	for (const auto mode : { 0, 1 }) {
		auto body = object_ptr<Dialog::UsagePolicy>(mode, &parent);
		const auto dialog = body.data();
		auto layer = Dialog::DialogLayerWidget(&parent, std::move(body));
		layer.show();
		Tests::CheckUsagePolicyLayout(
			*dialog,
			QString("usage_policy_mode%1_200").arg(mode));
	}
}

} // namespace
