// The login dialog's input rows and its captcha picture, typed into with
// key events and fed by the fake server.
#include "Dialog/login.h"

#include "core/core_settings.h"
#include "Data/data_login.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_password_view.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "MainWindow/main_window.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/dialog_window.h"
#include "support/fake_account.h"
#include "support/fake_http_server.h"
#include "support/placeholder_checks.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "lang/lang_instance.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtCore/QtEndian>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace login_rows_test {
namespace {

using Dialog::Login;
using Language = Core::Settings::Language;
using CodeView = Login::VerificationCodeView::CodeView;

constexpr auto kCaptcha = "/login/captcha.jpg";

// The server's captcha: a 2-pixel red border around a colour of its own.
[[nodiscard]] QByteArray CaptchaJpeg(QColor inside) {
	auto image = QImage(110, 48, QImage::Format_RGB32);
	image.fill(Qt::red);
	{
		auto p = QPainter(&image);
		p.fillRect(image.rect().adjusted(2, 2, -2, -2), inside);
	}
	auto bytes = QByteArray();
	auto buffer = QBuffer(&bytes);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "JPG", 95);
	return bytes;
}

// A PNG head that declares a picture far too large to decode.
[[nodiscard]] QByteArray HugePngHead() {
	auto chunk = QByteArray("IHDR");
	auto size = QByteArray(8, '\0');
	qToBigEndian<quint32>(30000, size.data());
	qToBigEndian<quint32>(30000, size.data() + 4);
	chunk += size + QByteArray::fromHex("0806000000");
	auto result = QByteArray::fromHex("89504e470d0a1a0a0000000d") + chunk;
	// The chunk's CRC is not checked before the size is known.
	return result + QByteArray(4, '\0') + QByteArray(64, '\0');
}

[[nodiscard]] bool Greenish(QColor color) {
	return color.green() > 150 && color.red() < 90 && color.blue() < 90;
}

class LoginRowsTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		_server.route(kCaptcha, [=](const Tests::FakeRequest &request) {
			_uuids.push_back(request.queryItem("uuid"));
			_heads.push_back(request);
			if (const auto during = std::exchange(_duringFetch, nullptr)) {
				during();
			}
			if (_reply) {
				return *_reply;
			}
			auto response = Tests::FakeResponse::Ok(CaptchaJpeg(Qt::green));
			response.headers.push_back({ "Content-Type", "image/jpeg" });
			response.delayMs = _delayMs;
			return response;
		});
		DialogWindowSuite::SetUp();
		Data::Login::SetInstanceForTests(nullptr);
	}
	void TearDown() override {
		Data::Login::SetInstanceForTests(nullptr);
	}

	Login *show(Language language) {
		_application.settings().language = language;
		Dialog::show(
			object_ptr<Login>(window()),
			Dialog::LayerOption::ReplaceAll);
		const auto login = dynamic_cast<Login*>(topDialog());
		QApplication::processEvents();
		return login;
	}

	// Types the text into a cleared edit and presses Return.
	static void type(QLineEdit *edit, const QString &text) {
		edit->setFocus();
		edit->clear();
		QTest::keyClicks(edit, text);
		QTest::keyClick(edit, Qt::Key_Return);
	}

	static void tick(QTimer *timer) {
		auto event = QTimerEvent(timer->timerId());
		QCoreApplication::sendEvent(timer, &event);
	}

	// The first picture of a Chinese dialog, fetched a second after it
	// was built.
	CodeView *firstPicture(Login *login) {
		const auto view = login->verificationCodeView()->codeView();
		EXPECT_TRUE(Tests::SpinUntil([&] { return !view->uuid().isEmpty(); }));
		return view;
	}

	static constexpr auto kDivisor = 100;
	Tests::ScopedWaits _waits{ kDivisor };
	std::vector<QString> _uuids;
	std::vector<Tests::FakeRequest> _heads;
	std::optional<Tests::FakeResponse> _reply;
	int _delayMs = 0;
	// Runs once when the next captcha request reaches the server.
	std::function<void()> _duringFetch;
	// The QR panel fetches its code from the account script.
	Tests::FakeAccount _account{ _server };
};

TEST_F(LoginRowsTest, AccountPatternsOfBothKinds) {
	struct Case {
		Language language;
		QString text;
		int validity;
	};
	const Case cases[] = {
		{ Language::Chinese, "13800138000", 0 },
		{ Language::Chinese, "19912345678", 0 },
		{ Language::Chinese, "12800138000", 1 },
		{ Language::Chinese, "1380013800", 1 },
		{ Language::Chinese, "ada@tavrio.test", 1 },
		{ Language::Chinese, "", 0 },
		{ Language::English, "ada@tavrio.test", 0 },
		{ Language::English, "a.b-c+d_e%f@mail.example.co", 0 },
		{ Language::English, "ada@tavrio", 1 },
		{ Language::English, "ada tavrio@x.io", 1 },
		{ Language::English, "@tavrio.test", 1 },
		{ Language::English, "ada@tavrio.t", 1 },
		{ Language::English, "13800138000", 1 },
		{ Language::English, "", 0 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.text.toStdString());
		const auto login = show(c.language);
		ASSERT_NE(login, nullptr);
		const auto user = login->userView();
		auto values = std::vector<int>();
		auto lifetime = rpl::lifetime();
		user->validityChanges() | rpl::with_next([&](int value) {
			values.push_back(value);
		}, lifetime);
		type(user->edit(), c.text);
		EXPECT_EQ(values, std::vector<int>{ c.validity });
		EXPECT_EQ(user->invalid(), c.validity == 1);
		EXPECT_EQ(login->accountErrorLabel()->isVisible(), c.validity == 1);
		EXPECT_EQ(
			user->styleSheet().contains("#d43030", Qt::CaseInsensitive),
			c.validity == 1);
	}
}

TEST_F(LoginRowsTest, TypingAfterAFailedCheckHidesTheLineAndKeepsTheFrame) {
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	const auto user = login->userView();
	type(user->edit(), "1234");
	ASSERT_TRUE(login->accountErrorLabel()->isVisible());
	EXPECT_EQ(login->accountErrorLabel()->text(),
		"Please enter a valid mobile number");
	QTest::keyClick(user->edit(), Qt::Key_5);
	EXPECT_FALSE(login->accountErrorLabel()->isVisible());
	EXPECT_FALSE(login->accountWarningIcon()->isVisible());
	EXPECT_TRUE(user->styleSheet().contains("#d43030", Qt::CaseInsensitive));

	// Cleared and finished: valid again, neutral frame.
	type(user->edit(), QString());
	EXPECT_FALSE(user->invalid());
	EXPECT_TRUE(user->styleSheet().contains("#ebebeb", Qt::CaseInsensitive));

	// The phone edit takes an 11th character and not a 12th.
	user->edit()->clear();
	QTest::keyClicks(user->edit(), "138001380001");
	EXPECT_EQ(user->text(), "13800138000");
}

TEST_F(LoginRowsTest, LoginButtonFollowsBothFields) {
	const auto login = show(Language::English);
	ASSERT_NE(login, nullptr);
	const auto user = login->userView()->edit();
	const auto code = login->passwordView()->edit();
	EXPECT_FALSE(login->loginButton()->isEnabled());
	type(user, "ada@tavrio.test");
	EXPECT_FALSE(login->loginButton()->isEnabled());
	type(code, "123456");
	EXPECT_TRUE(login->loginButton()->isEnabled());
	code->setFocus();
	code->clear();
	EXPECT_FALSE(login->loginButton()->isEnabled());
}

TEST_F(LoginRowsTest, GetCodeChecksInOrder) {
	Tests::FakeAccount account(_server);
	struct Case {
		Language language;
		QString account;
		QString captcha;
		QString codeError;
		bool captchaError;
		const char *sentTo;
	};
	const Case cases[] = {
		{ Language::English, "", "", "Email address cannot be empty", false, nullptr },
		{ Language::Chinese, "", "abcd", "Mobile number cannot be empty", false, nullptr },
		{ Language::Chinese, "13800138000", "", "", true, nullptr },
		{ Language::Chinese, "1380", "abcd", "Please enter a valid mobile number", false, nullptr },
		{ Language::English, "ada@", "", "Please enter a valid email address", false, nullptr },
		{ Language::English, "ada@tavrio.test", "", "", false, Tests::FakeAccount::kSendCodeEmail },
		{ Language::Chinese, "13800138000", "abcd", "", false, Tests::FakeAccount::kSendCodePhone },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.account.toStdString() + "/" + c.captcha.toStdString());
		const auto login = show(c.language);
		ASSERT_NE(login, nullptr);
		const auto chinese = (c.language == Language::Chinese);
		if (chinese) {
			(void)firstPicture(login);
		}
		const auto row = login->passwordView();
		auto requests = 0;
		auto lifetime = rpl::lifetime();
		row->sendCodeRequests() | rpl::with_next([&](int value) {
			EXPECT_EQ(value, 1);
			++requests;
		}, lifetime);
		// Left over from an earlier click: the click hides them first.
		login->viewCodeHelp(2, false, "old");
		if (chinese) {
			login->viewCodeHelp(3, false, "old");
		}
		type(login->userView()->edit(), c.account);
		if (chinese) {
			type(login->verificationCodeView()->edit(), c.captcha);
		}
		const auto phoneHits = _server.hits(Tests::FakeAccount::kSendCodePhone);
		const auto emailHits = _server.hits(Tests::FakeAccount::kSendCodeEmail);
		QTest::mouseClick(row->getCodeButton(), Qt::LeftButton);

		EXPECT_EQ(login->codeErrorLabel()->isVisible(), !c.codeError.isEmpty());
		if (!c.codeError.isEmpty()) {
			EXPECT_EQ(login->codeErrorLabel()->text(), c.codeError);
			EXPECT_TRUE(login->codeWarningIcon()->isVisible());
		}
		EXPECT_EQ(login->captchaErrorLabel()->isVisible(), c.captchaError);
		EXPECT_EQ(requests, c.sentTo ? 1 : 0);
		if (!c.sentTo) {
			QApplication::processEvents();
			EXPECT_EQ(_server.hits(Tests::FakeAccount::kSendCodePhone), phoneHits);
			EXPECT_EQ(_server.hits(Tests::FakeAccount::kSendCodeEmail), emailHits);
			continue;
		}
		ASSERT_TRUE(Tests::SpinUntil([&] { return _server.hits(c.sentTo) > 0; }));
		const auto body = _server.last(c.sentTo)->json();
		if (chinese) {
			// The uuid of the picture on show goes with the code request.
			EXPECT_EQ(QString::fromStdString(body["uuid"].string_value()),
				login->verificationCodeView()->uuid());
			EXPECT_EQ(body["captchaCode"].string_value(), "abcd");
		} else {
			EXPECT_EQ(body["uuid"].string_value(), "");
		}
	}
}

TEST_F(LoginRowsTest, CountdownTicksAndGivesTheButtonBack) {
	const auto login = show(Language::English);
	ASSERT_NE(login, nullptr);
	const auto row = login->passwordView();
	const auto button = row->getCodeButton();
	const auto label = row->countdownLabel();
	const auto restored = 400 - button->width() - 54;
	EXPECT_EQ(row->edit()->width(), restored);

	const auto before = _waits.count(1000);
	row->startCountdown();
	EXPECT_EQ(_waits.count(1000), before + 1);
	EXPECT_TRUE(row->countdownTimer()->isActive());
	EXPECT_EQ(label->text(), "60s");
	EXPECT_TRUE(label->isVisible());
	EXPECT_FALSE(button->isVisible());
	EXPECT_EQ(row->edit()->width(), 400 - label->width() - 54);

	tick(row->countdownTimer());
	EXPECT_EQ(label->text(), "59s");
	for (auto i = 1; i != 59; ++i) {
		tick(row->countdownTimer());
	}
	EXPECT_EQ(label->text(), "1s");
	EXPECT_FALSE(button->isVisible());
	tick(row->countdownTimer());
	EXPECT_FALSE(row->countdownTimer()->isActive());
	EXPECT_FALSE(label->isVisible());
	EXPECT_TRUE(button->isVisible());
	EXPECT_EQ(row->edit()->width(), restored);
}

// The code edit's placeholder is drawn whole where the edit holds it (the
// Korean text beside its short button) and elided with the whole text in
// the tip where it does not (the English and German texts beside their
// long buttons); the tip follows the edit's width.
TEST_F(LoginRowsTest, CodePlaceholderIsWholeOrInTheTip) {
	Tests::CheckCodePlaceholders(
		[&](Language language) { return show(language); },
		60,
		2,
		[](Ui::PlaceholderLineEdit *edit, bool whole) {
			EXPECT_EQ(edit->placeholderText(), edit->placeholder());
			// Typing restyles the edit; the tip stays as the width decides.
			edit->setFocus();
			QTest::keyClicks(edit, "12");
			edit->clear();
			EXPECT_EQ(edit->toolTip().isEmpty(), whole);
		});
}

TEST_F(LoginRowsTest, FirstCaptchaArrivesASecondAfterTheDialogIsBuilt) {
	const auto before = _waits.count(1000);
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	EXPECT_EQ(_waits.count(1000), before + 1);
	const auto view = firstPicture(login);
	ASSERT_EQ(_uuids.size(), 1U);
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(_uuids[0]).hasMatch());
	EXPECT_EQ(view->uuid(), _uuids[0]);
	EXPECT_EQ(_heads[0].header("Content-Type"), "application/json");
	EXPECT_FALSE(_heads[0].hasHeader("Authorization"));
	EXPECT_FALSE(view->image().isNull());

	// A click fetches another with a new uuid.
	QTest::mouseClick(view, Qt::LeftButton);
	ASSERT_EQ(_uuids.size(), 2U);
	EXPECT_NE(_uuids[1], _uuids[0]);
	EXPECT_EQ(view->uuid(), _uuids[1]);
	// Another button is no click on the picture.
	QTest::mouseClick(view, Qt::RightButton);
	EXPECT_EQ(_uuids.size(), 2U);
}

TEST_F(LoginRowsTest, BadCaptchaRepliesKeepThePictureAndRetry) {
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	const auto view = firstPicture(login);
	const auto image = view->image();
	const auto uuid = view->uuid();
	auto truncated = CaptchaJpeg(Qt::blue);
	// Cut inside the scan data: the decoder alone would take it.
	truncated.chop(16);
	auto html = Tests::FakeResponse::Ok("<html><body>busy</body></html>");
	html.headers.push_back({ "Content-Type", "text/html" });
	auto delayed = Tests::FakeResponse::Ok("not a picture");
	delayed.delayMs = 50;
	const std::pair<const char*, Tests::FakeResponse> cases[] = {
		{ "html", html },
		{ "truncated jpeg", Tests::FakeResponse::Ok(truncated) },
		{ "30000 x 30000", Tests::FakeResponse::Ok(HugePngHead()) },
		{ "empty", Tests::FakeResponse::Ok(QByteArray()) },
		{ "500", Tests::FakeResponse::Code(500) },
		{ "dropped", Tests::FakeResponse::Drop() },
		{ "delayed", delayed },
	};
	login->verificationCodeView()->edit()->setText("SECRETCAPTCHA");
	for (const auto &[name, reply] : cases) {
		SCOPED_TRACE(name);
		_reply = reply;
		view->retryTimer()->stop();
		const auto fetched = _uuids.size();
		Tests::Log().clear();
		view->updateCode();
		const auto lines = Tests::Log().mainLines().filter("captcha");
		EXPECT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
		// Qt sends a request once more when its connection drops.
		EXPECT_GE(_uuids.size(), fetched + 1);
		EXPECT_EQ(view->uuid(), uuid);
		EXPECT_EQ(view->image(), image);
		// Armed with the retry's own wait. Counting the waits asked for
		// cannot tell: the crash records' watcher, once a view made it,
		// asks for one as long on its own cycle.
		EXPECT_TRUE(view->retryTimer()->isActive());
		EXPECT_EQ(view->retryTimer()->interval(), 10000 / kDivisor);
	}
	EXPECT_FALSE(Tests::Log().mainContains("SECRETCAPTCHA"));
	// The retry fetches again and a good reply replaces the picture.
	_reply.reset();
	const auto fetched = _uuids.size();
	ASSERT_TRUE(Tests::SpinUntil([&] { return view->uuid() != uuid; }));
	EXPECT_GT(_uuids.size(), fetched);
	EXPECT_EQ(view->uuid(), _uuids.back());
	EXPECT_FALSE(view->retryTimer()->isActive());
}

TEST_F(LoginRowsTest, ClickDuringAFetchDoesNothing) {
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	const auto view = firstPicture(login);
	_delayMs = 200;
	auto during = 0U;
	// A click once the server has the request: the fetch is under way.
	_duringFetch = [&] {
		QTest::mouseClick(view, Qt::LeftButton);
		during = _uuids.size();
	};
	const auto before = _uuids.size();
	QTest::mouseClick(view, Qt::LeftButton);
	EXPECT_EQ(during, before + 1);
	EXPECT_EQ(_uuids.size(), before + 1);
	EXPECT_EQ(view->uuid(), _uuids.back());
}

TEST_F(LoginRowsTest, NoCaptchaOutsideChineseOrWhileClosing) {
	const auto english = show(Language::English);
	ASSERT_NE(english, nullptr);
	const auto hidden = english->verificationCodeView()->codeView();
	EXPECT_FALSE(hidden->isVisible());
	QTest::qWait(100);
	hidden->updateCode();
	EXPECT_TRUE(_uuids.empty());
	EXPECT_FALSE(hidden->retryTimer()->isActive());

	// A closing path holds the flag: the first fetch and a click give up
	// without a retry.
	auto &flag = Dialog::loginQuitMutex_code();
	ASSERT_TRUE(flag.tryLock());
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	const auto view = login->verificationCodeView()->codeView();
	QTest::qWait(100);
	QTest::mouseClick(view, Qt::LeftButton);
	flag.unlock();
	EXPECT_TRUE(_uuids.empty());
	EXPECT_FALSE(view->retryTimer()->isActive());
	EXPECT_TRUE(view->uuid().isEmpty());
}

TEST_F(LoginRowsTest, PictureIsCroppedWithSquareLeftAndRoundRightCorners) {
	// Exact pixels: a PNG, which the row reads as well.
	auto image = QImage(110, 48, QImage::Format_RGB32);
	image.fill(Qt::red);
	QPainter(&image).fillRect(image.rect().adjusted(2, 2, -2, -2), Qt::green);
	auto png = QByteArray();
	auto buffer = QBuffer(&png);
	buffer.open(QIODevice::WriteOnly);
	image.save(&buffer, "PNG");
	_reply = Tests::FakeResponse::Ok(png);
	const auto login = show(Language::Chinese);
	ASSERT_NE(login, nullptr);
	const auto view = firstPicture(login);
	const auto shot = view->grab().toImage();
	Tests::SaveArtifact(shot, "login_captcha");
	ASSERT_EQ(shot.size(), QSize(110, 48));
	const auto w = shot.width();
	const auto h = shot.height();
	// The server's red border is cut away at every edge.
	for (const auto point : {
			QPoint(0, 0), QPoint(0, h - 1), QPoint(w / 2, 0),
			QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2) }) {
		EXPECT_TRUE(Greenish(shot.pixelColor(point)))
			<< point.x() << "," << point.y();
	}
	// The right corners are rounded off.
	EXPECT_FALSE(Greenish(shot.pixelColor(w - 1, 0)));
	EXPECT_FALSE(Greenish(shot.pixelColor(w - 1, h - 1)));

	// Without a picture the outline is white.
	const auto english = std::make_unique<CodeView>(nullptr, nullptr);
	english->retryTimer()->stop();
	const auto blank = english->grab().toImage();
	EXPECT_EQ(blank.pixelColor(0, 0), QColor(Qt::white));
	EXPECT_EQ(blank.pixelColor(w / 2, h / 2), QColor(Qt::white));
}

} // namespace
} // namespace login_rows_test
