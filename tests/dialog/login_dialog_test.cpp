// The login dialog's layout, its QR panel views and the agreement prompt,
// shown in the layer stack of the running program.
#include "Dialog/login.h"

#include "core/core_settings.h"
#include "Dialog/agreement_view.h"
#include "Dialog/login_help_icon_view.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_net_error_view.h"
#include "Dialog/login_password_view.h"
#include "Dialog/login_user_agreement.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "MainWindow/main_window.h"
#include "styles/style_Dialog.h"
#include "support/dialog_window.h"
#include "support/fake_account.h"
#include "support/fake_http_server.h"
#include "support/press_button.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "support/url_catcher.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace login_dialog_test {
namespace {

using Dialog::Login;
using Language = Core::Settings::Language;

// The colour the screenshot checks expect for titles and other dark text.
const auto kDark = QColor(0x1F, 0x21, 0x24);

// A widget's rectangle in the coordinates of `ancestor`.
[[nodiscard]] QRect RectIn(const QWidget *widget, const QWidget *ancestor) {
	// mapTo() needs `ancestor` to be a real ancestor of the widget, so a rectangle cannot be taken
	// relative to a sibling.
	return QRect(widget->mapTo(ancestor, QPoint()), widget->size());
}

// Shows a Login in the suite's window with its requests answered by a fake server. Tests reach the
// dialog through show(), and handle blocking prompts through whileModal().
class LoginDialogTest : public Tests::DialogWindowSuite {
protected:
	// The routes go in before the base SetUp, so they are in place for whatever it starts. The
	// captcha picture answers with status 500, so no test depends on its contents.
	void SetUp() override {
		_server.route("/login/captcha.jpg", Tests::FakeResponse::Code(500));
		_server.route("/agreement/query", Tests::FakeResponse::Reply(
			json11::Json::object{ { "content", "text" } }));
		DialogWindowSuite::SetUp();
	}

	// The language is set before the dialog is built, since its panels follow that setting. The
	// result is null when the top dialog is not a Login, so callers assert on it before use. The
	// layer stack, not the caller, holds the dialog.
	Login *show(Language language) {
		_application.settings().language = language;
		Dialog::show(
			object_ptr<Login>(window()),
			Dialog::LayerOption::ReplaceAll);
		const auto login = dynamic_cast<Login*>(topDialog());
		if (login) {
			// Lets pending show and layout events run, so geometry read by the caller is settled.
			QApplication::processEvents();
		}
		return login;
	}

	// Runs `trigger`, which starts a modal run; `inside` sees the top
	// modal widget of type Modal once it shows and must end it.
	template <typename Modal>
	void whileModal(
			Fn<void()> trigger,
			Fn<void(Modal*)> inside) {
		// The flags and the poll function are shared, not locals captured by reference, because a
		// queued timer can still fire after this method has returned.
		const auto seen = std::make_shared<bool>(false);
		const auto done = std::make_shared<bool>(false);
		const auto poll = std::make_shared<std::function<void()>>();
		*poll = [=] {
			// Ends the polling once the modal has been handled or `trigger` has returned.
			if (*done) {
				return;
			}
			auto modal = (Modal*)nullptr;
			// The modal may be a window of its own or a child inside another window, so both are
			// searched. With several visible matches, the last one found is used.
			for (const auto top : QApplication::topLevelWidgets()) {
				for (const auto found : top->findChildren<Modal*>()) {
					modal = found->isVisible() ? found : modal;
				}
				if (const auto self = dynamic_cast<Modal*>(top)) {
					modal = self->isVisible() ? self : modal;
				}
			}
			if (!modal || !modal->isVisible()) {
				// This retry runs in the event loop that the modal itself spins, which is why
				// polling works although `trigger` is still blocked.
				QTimer::singleShot(5, *poll);
				return;
			}
			*done = *seen = true;
			// The flags are set first, because `inside` may itself wait on a second modal. That
			// nested call has its own flags and does not disturb these.
			inside(modal);
		};
		// Has to be queued before `trigger`, which does not return until the modal ends.
		QTimer::singleShot(0, *poll);
		trigger();
		*done = true;
		// Catches a `trigger` that returned without a modal of this type ever showing.
		EXPECT_TRUE(*seen);
	}

	Tests::ScopedWaits _waits{ 100 };
	// The QR panel fetches its code from the account script.
	Tests::FakeAccount _account{ _server };
};

// Goes through one dialog per language. Chinese gives the prefix, the captcha row and login type
// 2; English and French give neither and type 1.
TEST_F(LoginDialogTest, PanelsFollowTheLanguage) {
	struct Case {
		Language language;
		QString title;
		bool prefix;
		bool captcha;
		const char *shot;
	};
	const Case cases[] = {
		{ Language::Chinese, "Mobile Login", true, true, "login_chinese" },
		{ Language::English, "Email Login", false, false, "login_english" },
		{ Language::French, "Email Login", false, false, "login_french" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.shot);
		const auto login = show(c.language);
		ASSERT_NE(login, nullptr);
		EXPECT_EQ(login->size(), st::loginDialog.size);
		EXPECT_EQ(login->loginType(), c.captcha ? 2 : 1);
		EXPECT_EQ(login->titleLabel()->text(), c.title);
		const auto prefix = login->userView()->prefixLabel();
		EXPECT_EQ(prefix->isVisible(), c.prefix);
		EXPECT_EQ(login->verificationCodeView()->isVisible(), c.captcha);
		EXPECT_EQ(
			login->verificationCodeView()->codeView()->isVisible(),
			c.captcha);
		// 32767 is QLineEdit's default limit, so outside Chinese the field is expected to have no
		// limit of its own.
		EXPECT_EQ(login->userView()->edit()->maxLength(),
			c.prefix ? 11 : 32767);

		// Geometry at 100 %.
		EXPECT_EQ(login->qrPanel()->size(), QSize(325, 500));
		EXPECT_EQ(login->codePanel()->size(), QSize(480, 500));
		EXPECT_EQ(login->qrFrame()->size(), QSize(225, 225));
		const auto image = login->qrImageLabel();
		EXPECT_EQ(image->size(), QSize(195, 195));
		// Both sides are odd, so the centres can match exactly: the frame's is 112, and a 195 wide
		// picture at x = 15 has its centre at 15 + 97 = 112.
		EXPECT_EQ(image->geometry().center(), login->qrFrame()->rect().center());
		EXPECT_EQ(login->netErrorView()->size(), QSize(225, 225));
		EXPECT_EQ(login->helpIcon()->size(), QSize(16, 16));
		EXPECT_EQ(login->helpIcon()->popup()->size(), QSize(326, 188));
		EXPECT_EQ(login->passwordView()->size(), QSize(400, 50));
		EXPECT_EQ(login->userView()->height(), 50);
		EXPECT_EQ(login->qrPanel()->pos(), QPoint(0, 0));
		// The code panel starts where the 325 wide QR panel ends, with no gap or overlap.
		EXPECT_EQ(login->codePanel()->pos(), QPoint(325, 0));
		// The close button sits 15 from the top and the right edge.
		const auto close = login->closeButton();
		EXPECT_EQ(close->y(), 15);
		EXPECT_EQ(close->x() + close->width(), login->width() - 15);
		// With nothing typed and the agreement unticked, the dialog must open with login
		// unavailable.
		EXPECT_FALSE(login->loginButton()->isEnabled());
		EXPECT_FALSE(login->agreementBox()->isChecked());
		for (const auto label : {
				login->accountErrorLabel(),
				login->codeErrorLabel(),
				login->captchaErrorLabel() }) {
			EXPECT_FALSE(label->isVisible());
		}
		// The rows stack in order, the captcha row only in Chinese.
		const auto code = RectIn(login->passwordView(), login);
		const auto account = RectIn(login->userView(), login);
		// QRect::bottom() is top + height - 1, so this strict comparison lets rows touch but not
		// overlap. A row at y = 100 with height 50 has its bottom at 149, and the next may start
		// at 150.
		EXPECT_LT(account.bottom(), code.top());
		if (c.captcha) {
			const auto captcha = RectIn(login->verificationCodeView(), login);
			EXPECT_LT(account.bottom(), captcha.top());
			EXPECT_LT(captcha.bottom(), code.top());
		}
		const auto button = RectIn(login->loginButton(), login);
		EXPECT_LE(button.bottom(), login->height());
		EXPECT_GT(button.top(), code.bottom());

		// Each entry gives the text the widget holds, the text expected, its colour and where it
		// sits in the dialog. Rectangles are mapped to the dialog because the labels have nested
		// parents.
		auto texts = std::vector<Tests::ShotText>{
			{ login->titleLabel()->text(), c.title, kDark,
				RectIn(login->titleLabel(), login) },
			{ login->scanTitleLabel()->text(), "Scan to Log In", kDark,
				RectIn(login->scanTitleLabel(), login) },
			{ login->loginButton()->text(), "Login", QColor(Qt::white),
				button },
		};
		if (c.prefix) {
			texts.push_back({ prefix->text(), "+86", kDark,
				RectIn(prefix, login) });
		}
		Tests::CheckWidgetShot(*login, c.shot, st::loginDialog.size, texts);
	}
	// Taken after the loop, so the window shows the last row's French dialog.
	Tests::CheckWidgetShot(*window(), "login_window", window()->size());
}

TEST_F(LoginDialogTest, HelpPictureFollowsTheLanguage) {
	using View = Login::HelpIcoView::ScanHelpView;
	// 1 and 9 have pictures of their own; the other numbers tried here fall back to the English
	// one.
	EXPECT_EQ(View::PictureFor(1), ":/Homepage/help_scan_login_zh");
	EXPECT_EQ(View::PictureFor(9), ":/Homepage/help_scan_login_ja");
	for (const auto other : { 0, 3, 4, 5, 6, 7, 10, 11 }) {
		EXPECT_EQ(View::PictureFor(other), ":/Homepage/help_scan_login_en");
	}
	const auto login = show(Language::Japanese);
	ASSERT_NE(login, nullptr);
	const auto popup = login->helpIcon()->popup();
	const auto picture = popup->pictureLabel()->pixmap(Qt::ReturnByValue);
	ASSERT_FALSE(picture.isNull());
	// The expected picture is scaled the same way and converted to the label's format, because
	// QImage compares unequal when the formats differ.
	EXPECT_EQ(
		picture.toImage(),
		QImage(":/Homepage/help_scan_login_ja.png").scaled(
			picture.size(),
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation).convertToFormat(
				picture.toImage().format()));
	EXPECT_EQ(popup->textLabel()->text(), "Scan to login to PC after APP login");
}

TEST_F(LoginDialogTest, HelpPopupFollowsThePointer) {
	const auto login = show(Language::English);
	ASSERT_NE(login, nullptr);
	const auto icon = login->helpIcon();
	const auto popup = icon->popup();
	ASSERT_FALSE(popup->isVisible());

	// The pointer position is given in window coordinates, so the icon's centre is mapped to the
	// window first.
	const auto center = icon->mapTo(window(), icon->rect().center());
	QTest::mouseMove(window(), center);
	QApplication::processEvents();
	ASSERT_TRUE(popup->isVisible());
	EXPECT_TRUE(icon->hoverIcon()->isVisible());
	EXPECT_FALSE(icon->normalIcon()->isVisible());
	// The pop-up's position is compared with global coordinates: its left edge lines up with the
	// QR panel and its top is 16 below the icon.
	EXPECT_EQ(popup->x(), login->qrPanel()->mapToGlobal(QPoint()).x());
	EXPECT_EQ(
		popup->y(),
		icon->mapToGlobal(QPoint(0, icon->height() + 16)).y());
	Tests::CheckWidgetShot(*popup, "login_help_popup", QSize(326, 188), {
		{ popup->textLabel()->text(), "Scan to login to PC after APP login",
			QColor(0x99, 0x99, 0x99), popup->textLabel()->geometry() },
	});

	// Towards the pop-up, below the icon: it hides all the same.
	QTest::mouseMove(window(), center + QPoint(0, 12));
	// The icon is 16 high with its centre at y = 7, so 12 further down is y = 19: past the icon's
	// last row, 15, but short of the pop-up, which starts at 32.
	QApplication::processEvents();
	EXPECT_FALSE(popup->isVisible());
	EXPECT_TRUE(icon->normalIcon()->isVisible());
	EXPECT_FALSE(icon->hoverIcon()->isVisible());
}

TEST_F(LoginDialogTest, ScanHintWrapsWithinBoundsAndOpensItsLink) {
	auto label = QLabel();
	label.setFont(QFont("PingFang SC", 12));
	label.setText("short hint");
	Login::FitScanHint(&label, 260);
	// Text that fits in 260 on one line must not be switched to wrapping.
	EXPECT_FALSE(label.wordWrap());

	label.setText(QString("a long hint, ").repeated(12));
	Login::FitScanHint(&label, 260);
	EXPECT_TRUE(label.wordWrap());
	// Resizes the label to its wrapped text, so the width and height read next are those of the
	// fitted hint.
	label.adjustSize();
	EXPECT_GE(label.width(), 240);
	EXPECT_LE(label.width(), 260);
	EXPECT_LE(label.height(), 34);

	const auto login = show(Language::English);
	ASSERT_NE(login, nullptr);
	const auto hint = login->scanHintLabel();
	EXPECT_LE(hint->width(), 260);
	EXPECT_LE(hint->height(), 34);
	// With this on, Qt would open links itself instead of emitting linkActivated, and the dialog
	// could not filter them.
	EXPECT_FALSE(hint->openExternalLinks());

	auto catcher = Tests::UrlCatcher();
	Q_EMIT hint->linkActivated("https://www.tavrio.example/app-download");
	// Only a web page is handed on; anything else is dropped.
	Q_EMIT hint->linkActivated("file:///bin/sh");
	ASSERT_EQ(catcher.opened().size(), 1U);
	EXPECT_EQ(
		catcher.opened().front(),
		QUrl("https://www.tavrio.example/app-download"));
}

TEST_F(LoginDialogTest, NetErrorViewShowsItsTextsWithTheAnimationCentred) {
	const auto login = show(Language::English);
	ASSERT_NE(login, nullptr);
	const auto view = login->netErrorView();
	// The QR frame appears only after its code has been fetched, so the test has to wait for it
	// before checking that the error view is hidden.
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return login->qrFrame()->isVisible();
	}, 5000));
	EXPECT_FALSE(view->isVisible());

	// The view shares the frame's place, so the frame is hidden first. The top checked further
	// down is then 35 + 32 + 44 + 25 = 136 plus the height of the scan title.
	login->qrFrame()->hide();
	view->playWaiting();
	QApplication::processEvents();
	EXPECT_TRUE(view->isVisible());
	EXPECT_TRUE(view->movieLabel()->isVisible());
	EXPECT_EQ(view->movie()->state(), QMovie::Running);
	EXPECT_FALSE(view->titleLabel()->isVisible());
	// The animation is 56 square, so it sits at (225 - 56) / 2 = 84 on both axes after rounding
	// down.
	EXPECT_EQ(view->movieLabel()->pos(), QPoint((225 - 56) / 2, (225 - 56) / 2));

	// These arguments stop the animation and put the picture and the two texts in its place, while
	// a first argument of false, used at the end, hides the whole view.
	view->playMovie(true, false);
	QApplication::processEvents();
	EXPECT_NE(view->movie()->state(), QMovie::Running);
	EXPECT_FALSE(view->movieLabel()->isVisible());
	EXPECT_FALSE(view->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
	EXPECT_EQ(view->titleLabel()->text(), "Network disconnected");
	EXPECT_EQ(view->hintLabel()->text(), "Check network");
	// It takes the QR frame's place while the frame is hidden.
	EXPECT_EQ(RectIn(view, login).top(), 35 + 32 + 44
		+ login->scanTitleLabel()->height() + 25);
	Tests::CheckWidgetShot(*login, "login_net_error", login->size(), {
		{ view->titleLabel()->text(), "Network disconnected", kDark,
			RectIn(view->titleLabel(), login) },
		{ view->hintLabel()->text(), "Check network",
			QColor(0x99, 0x99, 0x99), RectIn(view->hintLabel(), login) },
	});

	// The animation must stay centred at other sizes too, even while its label is hidden: 300 by
	// 260 gives (122, 102) and 100 by 90 gives (22, 17).
	for (const auto size : { QSize(300, 260), QSize(100, 90) }) {
		view->setFixedSize(size);
		QApplication::processEvents();
		EXPECT_EQ(
			view->movieLabel()->pos(),
			QPoint((size.width() - 56) / 2, (size.height() - 56) / 2));
	}
	view->playMovie(false, false);
	EXPECT_FALSE(view->isVisible());
}

TEST_F(LoginDialogTest, AgreementPromptAnswersByItsButtonsAndTheViewer) {
	const auto &st = st::loginDialog;
	// The prompt is 12 larger than its panel in both directions.
	const auto expected = st.agreementSize + QSize(12, 12);
	struct Case {
		QString link;
		int viewerResult;
		int viewerType;
		int result;
	};
	// The viewer's answer becomes the prompt's own. A link ending in 1111 opens type 4; the last
	// row, where an extra letter follows, opens type 5, so containing 1111 is not enough.
	const Case cases[] = {
		{ "https://www.tavrio.example/agreement/1111", 1, 4, 1 },
		{ "https://www.tavrio.example/agreement/1111", 0, 4, 0 },
		{ "https://www.tavrio.example/agreement/2222", 1, 5, 1 },
		{ "https://www.tavrio.example/agreement/1111x", 0, 5, 0 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.link.toStdString());
		auto result = -1;
		auto type = 0;
		auto promptHidden = false;
		// Two modal runs are nested: Run() blocks on the prompt, whose link then blocks on the
		// viewer. Ending the viewer also ends the prompt, so the outer handler closes nothing
		// itself.
		whileModal<Login::UserAgreement>([&] {
			result = Login::UserAgreement::Run(QFont("PingFang SC"), window());
		}, [&](Login::UserAgreement *prompt) {
			EXPECT_EQ(prompt->size(), expected);
			EXPECT_EQ(prompt->panel()->size(), st.agreementSize);
			whileModal<Dialog::AgreementView>([&] {
				Q_EMIT prompt->textLabel()->linkActivated(c.link);
			}, [&](Dialog::AgreementView *view) {
				type = view->kind();
				// Read while the viewer is still open, because the prompt ends soon after and
				// would be hidden by then anyway.
				promptHidden = !prompt->isVisible();
				if (c.viewerResult == 1) {
					view->agreeButton()->click();
				} else {
					view->reject();
				}
			});
		});
		EXPECT_EQ(type, c.viewerType);
		EXPECT_TRUE(promptHidden);
		EXPECT_EQ(result, c.result);
	}

	// Here the prompt is answered directly, without the viewer. `text` is copied into the handler
	// by name, since structured bindings could not be captured implicitly before C++20.
	for (const auto &[text, answer] : {
			std::pair{ QString("Agree and Login"), 1 },
			std::pair{ QString("Cancel"), 0 } }) {
		auto result = -1;
		whileModal<Login::UserAgreement>([&] {
			result = Login::UserAgreement::Run(QFont("PingFang SC"), window());
		}, [&, text = text](Login::UserAgreement *prompt) {
			const auto title = prompt->titleLabel();
			const auto accept = prompt->acceptButton();
			Tests::CheckWidgetShot(*prompt->panel(), "login_agreement",
				st.agreementSize, {
					{ title->text(), "I Agree", kDark, title->geometry() },
					{ accept->text(), "Agree and Login", kDark,
						accept->geometry() },
				});
			Tests::PressButton(*prompt, text);
		});
		EXPECT_EQ(result, answer);
	}
}

TEST_F(LoginDialogTest, AgreementLinksOfTheNoticeTickTheBoxOnAgreeing) {
	const auto login = show(Language::English);
	ASSERT_NE(login, nullptr);
	const auto notice = login->agreementLabel();
	EXPECT_FALSE(notice->openExternalLinks());
	EXPECT_TRUE(notice->text().contains("agreement/1111"));
	EXPECT_TRUE(notice->text().contains("agreement/2222"));
	struct Case {
		QString link;
		bool agree;
		int type;
		bool checked;
	};
	// The order matters: the refusal comes first, while the box is still unticked, so it shows
	// that refusing ticks nothing. After the agreeing row the box would already be ticked.
	const Case cases[] = {
		{ "https://www.tavrio.example/agreement/1111", false, 4, false },
		{ "https://www.tavrio.example/agreement/2222", true, 5, true },
	};
	for (const auto &c : cases) {
		auto type = 0;
		whileModal<Dialog::AgreementView>([&] {
			Q_EMIT notice->linkActivated(c.link);
		}, [&](Dialog::AgreementView *view) {
			type = view->kind();
			if (c.agree) {
				view->agreeButton()->click();
			} else {
				view->reject();
			}
		});
		EXPECT_EQ(type, c.type);
		EXPECT_EQ(login->agreementBox()->isChecked(), c.checked);
	}
}

TEST_F(LoginDialogTest, LongTextsKeepTheRowsSizes) {
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	const auto user = login->userView();
	const auto code = login->passwordView();
	const auto captcha = login->verificationCodeView();
	// Sizes taken before any text goes in; the same widgets are listed in the same order after it
	// for the comparison.
	const auto sizes = std::vector<QSize>{
		user->size(), code->size(), captcha->size(),
		login->accountErrorLabel()->size(), login->codePanel()->size() };
	const auto rtl = QString::fromUtf8(
		"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 ");
	captcha->edit()->setText(QString("x").repeated(10000));
	code->edit()->setText(rtl.repeated(500));
	login->viewCodeHelp(2, false, QString("w").repeated(3000));
	login->viewCodeHelp(3, false, rtl.repeated(300));
	user->edit()->setFocus();
	// Typed key by key, as a user would, so the field's limit applies: of 40 digits, the 11
	// allowed in Chinese stay.
	QTest::keyClicks(user->edit(), QString("1").repeated(40));
	QApplication::processEvents();
	EXPECT_EQ(user->text().size(), 11);
	EXPECT_EQ(
		(std::vector<QSize>{
			user->size(), code->size(), captcha->size(),
			login->accountErrorLabel()->size(), login->codePanel()->size() }),
		sizes);
	// The error texts are thousands of characters long, yet their labels must keep a height of 17
	// and not push the rows apart.
	EXPECT_EQ(login->codeErrorLabel()->height(), 17);
	EXPECT_EQ(login->captchaErrorLabel()->height(), 17);
	Tests::CheckWidgetShot(*login, "login_long_texts", login->size());
}

} // namespace
} // namespace login_dialog_test
