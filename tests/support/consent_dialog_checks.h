#pragma once

#include "Dialog/privacy_settings.h"
#include "Dialog/usage_policy.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "styles/style_Dialog.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>

#include <QtWidgets/QLabel>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

// The layouts of the privacy and consent dialogs as relations measured at
// run time, for the suites at 100 % and at 200 %; each also grabs the
// dialog as `name`.
namespace Tests {

inline void CheckPrivacyLayout(
		Dialog::PrivacySettings &dialog,
		const QString &name) {
	const auto px = [](int value) {
		return style::ConvertScale(value);
	};
	const auto w = dialog.width();
	const auto close = dialog.closeButton();
	const auto button = dialog.switchButton();
	EXPECT_EQ(dialog.title()->pos(), QPoint(px(20), px(20)));
	EXPECT_EQ(dialog.caption()->pos(), QPoint(px(20), px(77)));
	EXPECT_EQ(dialog.description()->pos(), QPoint(px(20), px(115)));
	EXPECT_EQ(close->pos(), QPoint(w - close->width() - px(20), px(20)));
	EXPECT_EQ(
		close->size(),
		QSize(st::defaultAboutApp.closeButton.width,
			st::defaultAboutApp.closeButton.height));
	EXPECT_EQ(button->pos(), QPoint(w - button->width() - px(20), px(75)));
	const auto title = dialog.title();
	const auto description = dialog.description();
	CheckWidgetShot(dialog, name, QSize(px(430), px(205)), {
		{ title->text(), "Privacy Settings", QColor(0x1f, 0x21, 0x24),
			title->geometry() },
		{ description->text(),
			"Allow us to use your data to improve your experience with "
			"Tavrio Label Design. We protect the privacy and security of "
			"your data.",
			QColor(0x84, 0x84, 0x84),
			description->geometry() },
	});
}

inline void CheckUsagePolicyLayout(
		Dialog::UsagePolicy &dialog,
		const QString &name) {
	const auto px = [](int value) {
		return style::ConvertScale(value);
	};
	const auto w = dialog.width();
	const auto h = dialog.height();
	const auto s = st::usagePolicy.size.width();
	const auto &title = dialog.title();
	EXPECT_EQ(title.pos(), QPoint((w - title.width()) / 2, px(24)));
	const auto body = dialog.body();
	EXPECT_EQ(body->width(), s - px(40));
	// The summary reads at the interface scale.
	EXPECT_NEAR(
		QFontInfo(body->font()).pixelSize(),
		QFontInfo(QApplication::font()).pixelSize() * style::Scale() / 100,
		1);
	EXPECT_EQ(body->x(), (w - body->width()) / 2);
	auto texts = std::vector<ShotText>{
		{ title.text(), title.text(), QColor(0, 0, 0), title.geometry() },
	};
	if (dialog.mode() == Dialog::UsagePolicy::kConsent) {
		const auto agreement = dialog.userAgreementButton();
		const auto privacy = dialog.privacyPolicyButton();
		const auto exit = dialog.declineExitButton();
		const auto browse = dialog.declineBrowseButton();
		const auto agree = dialog.agreeButton();
		// Each pair centred, the second 30 px right of the first's last
		// column.
		EXPECT_EQ(privacy->x() - agreement->geometry().right(), px(30));
		// (The gap counts from the first's last column, so a pair stands
		// one pixel left of the middle, and one more for an odd rest.)
		EXPECT_LE(
			std::abs(agreement->x() - (w - privacy->geometry().right() - 1)),
			2);
		EXPECT_EQ(browse->x() - exit->geometry().right(), px(30));
		EXPECT_LE(
			std::abs(exit->x() - (w - browse->geometry().right() - 1)),
			2);
		EXPECT_EQ(exit->y() + exit->height(), h - px(32));
		EXPECT_EQ(browse->y(), exit->y());
		EXPECT_EQ(agreement->y(), title.geometry().bottom() + px(16));
		EXPECT_EQ(privacy->y(), agreement->y());
		// "Agree and use" 16 px above the decline pair, centred.
		EXPECT_EQ(exit->y() - agree->geometry().bottom(), px(16) + 1);
		EXPECT_LE(std::abs(agree->x() - (w - agree->geometry().right() - 1)), 1);
		// The body 16 px below the links, 32 px above "Agree and use".
		EXPECT_EQ(body->y(), agreement->geometry().bottom() + px(16));
		EXPECT_EQ(body->height(), agree->y() - px(32) - agreement->geometry().bottom());
		texts.push_back({ agree->text(), "Agree and use",
			QColor(0xff, 0xff, 0xff), agree->geometry() });
	} else {
		const auto confirm = dialog.confirmWithdrawButton();
		const auto keep = dialog.keepConsentButton();
		EXPECT_EQ(keep->x() - confirm->geometry().right(), px(16));
		EXPECT_EQ(confirm->y() + confirm->height(), h - px(32));
		EXPECT_EQ(keep->y(), confirm->y());
		EXPECT_EQ(body->y(), title.height() + px(43));
		EXPECT_EQ(body->height(), h - title.height() - px(137));
		texts.push_back({ keep->text(), "Keep Consent",
			QColor(0xff, 0xff, 0xff), keep->geometry() });
	}
	CheckWidgetShot(dialog, name, st::usagePolicy.size, texts);
}

} // namespace Tests
