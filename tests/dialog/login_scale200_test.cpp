// The login dialog, its agreement prompt and the account popup at 200 %:
// the program's window in a process of its own, as the styles keep the
// first scale.
#include "Dialog/login.h"

#include "core/core_settings.h"
#include "Data/data_login.h"
#include "Dialog/login_help_icon_view.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_net_error_view.h"
#include "Dialog/login_password_view.h"
#include "Dialog/login_user_agreement.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "Dialog/logined_notice.h"
#include "MainWindow/main_widget.h"
#include "lang/lang_instance.h"
#include "styles/style_Dialog.h"
#include "support/editor_window.h"
#include "support/placeholder_checks.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/round_image_button.h"

#include <QtCore/QTimer>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <utility>

namespace login_scale200_test {
namespace {

using Dialog::Login;
using Language = Core::Settings::Language;

// Position comes from mapping the widget's own origin, so it stays right however deeply the widget
// is nested; geometry() would only be relative to its direct parent. The second argument must be
// an ancestor of the first.
[[nodiscard]] QRect RectIn(const QWidget *widget, const QWidget *ancestor) {
	return QRect(widget->mapTo(ancestor, QPoint()), widget->size());
}

class LoginAt200 : public Tests::EditorWindowSuite {
protected:
	// gtest constructs the fixture before it calls SetUp, so the scale is already set when the
	// base SetUp runs.
	LoginAt200() {
		_configScale = 200;
	}
	void SetUp() override {
		// Every captcha request fails, so the code view is measured without a picture.
		_server.route("/login/captcha.jpg", Tests::FakeResponse::Code(500));
		EditorWindowSuite::SetUp();
		// The window has to be larger than the 1612 x 1000 dialog it will hold.
		_main->window()->resize(2000, 1300);
		QApplication::processEvents();
	}

	// Waits are divided by 100: a captcha retry of 10000 ms comes after 100 ms.
	Tests::ScopedWaits _waits{ 100 };
};

TEST_F(LoginAt200, DialogTakesTheScaledSizes) {
	// The pixel numbers below hold at this scale only, so the test stops here at any other.
	ASSERT_EQ(style::Scale(), 200);
	EXPECT_EQ(st::loginDialog.size, QSize(1612, 1000));
	// Set before the dialog is built; Chinese gives the phone form with its +86 prefix and captcha
	// row.
	_application.settings().language = Language::Chinese;
	Dialog::show(
		object_ptr<Login>(_main->window()),
		Dialog::LayerOption::ReplaceAll);
	const auto login = topDialog<Login>();
	ASSERT_NE(login, nullptr);
	QApplication::processEvents();

	// Sizes are real pixels, twice the unscaled ones: the 400 wide code row becomes 800, the 110 x
	// 48 captcha 220 x 96. The two panels take 650 + 960 = 1610 of the 1612 pixels.
	EXPECT_EQ(login->size(), QSize(1612, 1000));
	EXPECT_EQ(login->qrPanel()->size(), QSize(650, 1000));
	EXPECT_EQ(login->codePanel()->size(), QSize(960, 1000));
	EXPECT_EQ(login->qrFrame()->size(), QSize(450, 450));
	EXPECT_EQ(login->qrImageLabel()->size(), QSize(390, 390));
	EXPECT_EQ(login->netErrorView()->size(), QSize(450, 450));
	EXPECT_EQ(login->helpIcon()->size(), QSize(32, 32));
	EXPECT_EQ(login->helpIcon()->popup()->size(), QSize(652, 376));
	EXPECT_EQ(login->passwordView()->size(), QSize(800, 100));
	EXPECT_EQ(login->verificationCodeView()->codeView()->size(),
		QSize(220, 96));
	const auto hint = login->scanHintLabel();
	// Upper bounds only, as the text's exact size depends on the font.
	EXPECT_LE(hint->width(), 520);
	EXPECT_LE(hint->height(), 68);
	const auto close = login->closeButton();
	EXPECT_EQ(close->y(), 30);
	// The right edge lies at 1612 - 30 = 1582, the same margin as at the top.
	EXPECT_EQ(close->x() + close->width(), login->width() - 30);

	const auto title = login->titleLabel();
	const auto prefix = login->userView()->prefixLabel();
	// Each entry pairs the label's text with the expected one, its colour and its place in the
	// dialog's coordinates, which are those of the shot.
	Tests::CheckWidgetShot(*login, "login_chinese_200", QSize(1612, 1000), {
		{ title->text(), "Mobile Login", QColor(0x1F, 0x21, 0x24),
			RectIn(title, login) },
		{ prefix->text(), "+86", QColor(0x1F, 0x21, 0x24),
			RectIn(prefix, login) },
		{ login->scanTitleLabel()->text(), "Scan to Log In",
			QColor(0x1F, 0x21, 0x24), RectIn(login->scanTitleLabel(), login) },
	});
}

// At 200 % too the code edit's placeholder is drawn whole where the edit
// holds it (Korean) and elided with the whole text in the tip where it
// does not (English and German), a narrowed edit elided as well.
TEST_F(LoginAt200, CodePlaceholderIsWholeOrInTheTip) {
	// The callback builds a new dialog for each language asked for, replacing the one before. 120
	// and 4 are double the values the unscaled test passes; the empty last callback adds no
	// checks.
	Tests::CheckCodePlaceholders([&](Language language) {
		_application.settings().language = language;
		Dialog::show(
			object_ptr<Login>(_main->window()),
			Dialog::LayerOption::ReplaceAll);
		QApplication::processEvents();
		return topDialog<Login>();
	}, 120, 4, [](Ui::PlaceholderLineEdit*, bool) {});
}

TEST_F(LoginAt200, AgreementPromptGrowsByTheUnscaledShadowRoom) {
	EXPECT_EQ(st::loginDialog.agreementSize, QSize(640, 456));
	auto size = QSize();
	auto panel = QSize();
	// Run returns only once the prompt is closed, so the checks are queued first and run from the
	// prompt's own event loop. The locals captured by reference outlive them, as Run is called in
	// this same scope.
	QTimer::singleShot(0, [&] {
		for (const auto top : QApplication::topLevelWidgets()) {
			// Run hands out no pointer to the prompt, so it is found among the top-level widgets
			// by its type.
			if (const auto prompt = dynamic_cast<Login::UserAgreement*>(top)) {
				size = prompt->size();
				panel = prompt->panel()->size();
				Tests::CheckWidgetShot(*prompt->panel(), "login_agreement_200",
					panel, {
						{ prompt->acceptButton()->text(), "Agree and Login",
							QColor(0x1F, 0x21, 0x24),
							prompt->acceptButton()->geometry() },
					});
				// Ends the prompt and lets Run return 0; without it the test would hang.
				prompt->reject();
			}
		}
	});
	EXPECT_EQ(Login::UserAgreement::Run(QFont("PingFang SC"), _main->window()), 0);
	// The shadow room stays 12 pixels in all and is not doubled: 640 + 12 = 652 and 456 + 12 =
	// 468.
	EXPECT_EQ(size, QSize(652, 468));
	EXPECT_EQ(panel, QSize(640, 456));
}

TEST_F(LoginAt200, AccountPopupTakesTheScaledSizes) {
	for (const auto &[mode, size] : {
			std::pair{ Dialog::LoginedNotice::kLogOut, QSize(1000, 416) },
			std::pair{ Dialog::LoginedNotice::kDeleteAccount, QSize(1000, 520) } }) {
		auto body = object_ptr<Dialog::LoginedNotice>(_main->window());
		// The mode is set while the body is still owned here; the next call moves it away, and the
		// notice is then looked up again as the top dialog.
		body->setMode(mode);
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		const auto notice = topDialog<Dialog::LoginedNotice>();
		ASSERT_NE(notice, nullptr);
		QApplication::processEvents();
		EXPECT_EQ(notice->size(), size);
		EXPECT_EQ(notice->avatar()->size(), QSize(80, 80));
		const auto confirm = notice->confirmButton();
		// Margins of 40 pixels: the right edge is at 960, the bottom edge at 376 for logging out
		// and 480 for deleting.
		EXPECT_EQ(confirm->x() + confirm->width(), notice->width() - 40);
		EXPECT_EQ(confirm->y() + confirm->height(), notice->height() - 40);
		// The mode serves as a truth value, non-zero for the logout picture and zero for the
		// delete one, so renumbering the modes would change the names.
		Tests::CheckWidgetShot(*notice, mode
			? "logined_notice_logout_200"
			: "logined_notice_delete_200", size);
	}
}

} // namespace
} // namespace login_scale200_test
