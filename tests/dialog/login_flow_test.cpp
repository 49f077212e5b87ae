// The login dialog's flows against the account script: the code login,
// the QR scan login and the closing paths, including those that start
// while a captcha or QR request waits in its nested loop.
#include "Dialog/login.h"

#include "Data/data_event_tracking.h"
#include "Data/data_login.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/login_line_edit.h"
#include "Dialog/login_net_error_view.h"
#include "Dialog/login_password_view.h"
#include "Dialog/login_user_agreement.h"
#include "Dialog/login_user_view.h"
#include "Dialog/login_verification_code_view.h"
#include "MainWindow/main_window.h"
#include "Net/rest_client.h"
#include "Net/scan_to_login.h"
#include "core/core_settings.h"
#include "rpl/with_next.h"
#include "support/code_reader.h"
#include "support/dialog_window.h"
#include "support/fake_account.h"
#include "support/fake_http_server.h"
#include "support/scoped_env.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QMovie>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace login_flow_test {
namespace {

using Dialog::Login;
using Language = Core::Settings::Language;
using Tests::FakeAccount;
using Tests::FakeResponse;
using Tests::SpinUntil;

// One string serves three uses: it is typed into the account row, it is the key under which the
// issued code is looked up, and it is what ACodeLoginWaitsThenCloses searches for in the log.
constexpr auto kAccount = "ada@tavrio.test";
// Ink colours for the screenshot checks. kRed is the same colour as the "#D43030" that
// LoginResultsKeepOrCloseTheDialog looks for in the password row's style sheet.
const auto kDark = QColor(0x1F, 0x21, 0x24);
const auto kRed = QColor(0xD4, 0x30, 0x30);

// A widget's rectangle in the coordinates of `ancestor`.
[[nodiscard]] QRect RectIn(const QWidget *widget, const QWidget *ancestor) {
	// QWidget::mapTo() needs `ancestor` to be a real parent of `widget`, at whatever depth.
	return QRect(widget->mapTo(ancestor, QPoint()), widget->size());
}

// Records each login event together with the number of layers open at that moment, so a test can
// check both the order of events and whether the dialog was still up when one fired. Most requests
// here wait in nested event loops, so a click may return only after its reply has come, and
// anything that has to happen during the wait is scheduled with a timer beforehand.
class LoginFlowTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		_waits.keep(Net::RestClient::kProbeTimeout);
		_waits.keep(Net::ScanToLogin::kTransferTimeout);
		// Captcha pictures are refused by default. A test that needs a slow captcha replaces this
		// route, and one that needs a refresh compares the hit count.
		_server.route("/login/captcha.jpg", FakeResponse::Code(500));
		DialogWindowSuite::SetUp();
		_application.settings().privacySwitch = 1;
		// The instance is reset before the subscription below, since the handler has to hang on
		// the same instance that the dialog under test will use.
		Data::Login::SetInstanceForTests(nullptr);
		Data::Login::getInstance()->loginEvents(
		) | rpl::with_next([=](int value) {
			_events.push_back(value);
			// Entry i belongs to _events[i]. Some tests clear _events alone, after which the
			// indexes no longer match, so they do not read this vector from then on.
			_layersAt.push_back(layers());
		}, _lifetime);
		// The usage store can already hold login styles when a test starts, so newStyles()
		// subtracts this snapshot instead of expecting an empty store.
		_stylesBefore = loginStyles();
		Tests::Log().clear();
		// Debug lines have to be recorded too, because the tests that search the log for codes,
		// tokens and accounts go through both kinds of line. TearDown() switches this back.
		Tests::Log().setSkipDebug(false);
	}
	void TearDown() override {
		Tests::Log().setSkipDebug(true);
		// The subscription goes first: hiding the layers and handling pending events may still
		// fire login events, and these must not reach the recording handler any more.
		_lifetime.destroy();
		if (const auto stack = window()->layerStack()) {
			stack->hideAll(anim::type::instant);
		}
		QApplication::processEvents();
		Data::Login::SetInstanceForTests(nullptr);
	}

	// Sets the language before the dialog is built, so that its first texts and rows already
	// follow it. ReplaceAll lets a test call this in a loop while an earlier dialog is still open.
	// The result is null if the top dialog is no Login or if it was destroyed while events were
	// processed.
	Login *show(Language language = Language::English) {
		_application.settings().language = language;
		Dialog::show(
			object_ptr<Login>(window()),
			Dialog::LayerOption::ReplaceAll);
		// Assigned before events are processed, because timers set by a test can fire inside
		// processEvents() and use _login.
		_login = dynamic_cast<Login*>(topDialog());
		QApplication::processEvents();
		return _login;
	}

	// The first code shown and its stream open.
	bool waitForCode(int count = 1) {
		// The code and connect counts are totals for the whole test, not for the current dialog,
		// so after CANCEL or a closed stream the caller passes the next total: 2 for the second
		// code, 3 for the third. The stream and the visible frame are what tie the condition to
		// the dialog now shown.
		return SpinUntil([&] {
			return _login
				&& (int(_account.qrCodes().size()) >= count)
				&& _login->scanStream()
				&& (_server.hits(FakeAccount::kQrConnect) >= count)
				&& _login->qrFrame()->isVisible();
		}, 5000);
	}

	bool dialogGone() {
		// Either sign is enough: the dialog object destroyed, or no dialog on top. After a true
		// result _login may therefore be null and must not be used without a check.
		return SpinUntil([&] { return !_login || !topDialog(); }, 5000);
	}

	// The login styles counted since the test began.
	[[nodiscard]] std::vector<QString> newStyles() const {
		// A difference of multisets that keeps the order of loginStyles(). With A, A before and A,
		// A, B now, the two A entries use up the count of 2 and only B is returned; a third A
		// would be returned as well.
		auto before = std::map<QString, int>();
		for (const auto &value : _stylesBefore) {
			++before[value];
		}
		auto result = std::vector<QString>();
		for (const auto &value : loginStyles()) {
			if (before[value] > 0) {
				--before[value];
			} else {
				result.push_back(value);
			}
		}
		return result;
	}

	// The usage events of the login style, value by value.
	static std::vector<QString> loginStyles() {
		auto ids = std::vector<int32>();
		auto result = std::vector<QString>();
		for (const auto &event : Data::EventTracking::eventTrackingDatas(
				ids,
				0,
				true)) {
			if (event.eventType == "user_login_style") {
				// One stored event can stand for several uses, so its value is repeated `number`
				// times: a number of 3 gives three entries, and 0 gives none.
				for (auto i = 0; i != event.number; ++i) {
					result.push_back(event.value);
				}
			}
		}
		return result;
	}

	// Asks for a code and fills the rows with it, the box ticked.
	QString fillAccountAndCode(bool agree = true) {
		_login->userView()->edit()->setText(kAccount);
		QTest::mouseClick(
			_login->passwordView()->getCodeButton(),
			Qt::LeftButton);
		// EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
		// used in a function that returns a QString. On a timeout the test goes on with an empty
		// code and is already marked as failed.
		EXPECT_TRUE(SpinUntil([&] {
			return !_account.codeFor(kAccount).isEmpty();
		}, 5000));
		const auto code = _account.codeFor(kAccount);
		_login->passwordView()->edit()->setText(code);
		if (agree) {
			_login->agreementBox()->setChecked(true);
		}
		// The button's state is worked out again once the account, the code and the box are all in
		// place, so the caller can click it at once.
		_login->updateLoginButton();
		return code;
	}

	// The pointers lead into the server's own record of requests. Callers ask for a new list each
	// time instead of keeping one while further requests may arrive.
	[[nodiscard]] std::vector<const Tests::FakeRequest*> disconnects() const {
		auto result = std::vector<const Tests::FakeRequest*>();
		for (const auto &request : _server.recorded()) {
			if (request.path.endsWith(FakeAccount::kQrDisconnect)) {
				result.push_back(&request);
			}
		}
		return result;
	}

	[[nodiscard]] int count(int event) const {
		return int(std::count(begin(_events), end(_events), event));
	}

	// Every log line, main and debug.
	[[nodiscard]] static QStringList logLines() {
		return Tests::Log().mainLines() + Tests::Log().debugLines();
	}

	Tests::ScopedWaits _waits{ 10 };
	FakeAccount _account{ _server };
	// Turns null by itself when the dialog is destroyed, which is how dialogGone() and the layer
	// test notice the end of it.
	QPointer<Login> _login;
	std::vector<int> _events;
	std::vector<int> _layersAt;
	std::vector<QString> _stylesBefore;
	// Declared last and so destroyed first: the subscription writes into the vectors above and
	// must not outlive them.
	rpl::lifetime _lifetime;
};

TEST_F(LoginFlowTest, TheQrCodeIsDrawnAndFollowed) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	const auto code = _account.qrCodes().front();

	// The probe of the base address goes first, then the code request,
	// which carries no token.
	const auto &targets = _server.requests();
	const auto probe = std::find(begin(targets), end(targets), "/api");
	// The code request is matched by the end of its path, while the probe has to be exactly
	// "/api", so the one cannot be taken for the other.
	const auto create = std::find_if(begin(targets), end(targets), [](
			const QString &target) {
		return target.endsWith(FakeAccount::kQrCreate);
	});
	ASSERT_NE(probe, end(targets));
	ASSERT_NE(create, end(targets));
	EXPECT_LT(probe - begin(targets), create - begin(targets));
	EXPECT_GE(_waits.count(10), 1);

	// The symbol holds exactly the code; light pixels are transparent.
	const auto &image = _login->qrImage();
	const auto read = Tests::ReadCode(image);
	ASSERT_TRUE(read.found);
	EXPECT_EQ(read.text, code);
	EXPECT_EQ(read.format, "QRCode");
	EXPECT_EQ(image.width(), _login->qrImageLabel()->width());
	EXPECT_EQ(image.height(), image.width()); // as many rows as columns
	// Every pixel has to be either fully clear or fully opaque and not light, which rules out
	// half-transparent edges. Both counters must end above zero, so an image that is all clear or
	// all dark fails too.
	auto opaque = 0;
	auto clear = 0;
	for (auto y = 0; y < image.height(); ++y) {
		for (auto x = 0; x < image.width(); ++x) {
			const auto pixel = image.pixelColor(x, y);
			if (pixel.alpha() == 0) {
				++clear;
			} else {
				EXPECT_EQ(pixel.alpha(), 255);
				EXPECT_LE(pixel.red(), 200);
				++opaque;
			}
		}
	}
	EXPECT_GT(opaque, 0);
	EXPECT_GT(clear, 0);

	// The stream's query decodes once to the code itself.
	const auto connect = _server.last(FakeAccount::kQrConnect);
	ASSERT_NE(connect, nullptr);
	EXPECT_EQ(connect->queryItem("code"), code);
	EXPECT_EQ(_login->qrCode(), QUrl::toPercentEncoding(code));
	// Looks at the raw query, because queryItem() above compares a decoded value. A code escaped
	// twice would carry "%252B" where "%2B" is expected and would fail here.
	EXPECT_TRUE(connect->query.contains("%2B%2F%3D%20%C3%A9"));

	const auto grab = Tests::CheckWidgetShot(
		*_login,
		"login_qr_live",
		_login->size(),
		{ { _login->scanTitleLabel()->text(), "Scan to Log In", kDark,
			RectIn(_login->scanTitleLabel(), _login) } });
	const auto frame = _login->qrFrame();
	// Reads the symbol a second time, now from the painted dialog. Its light pixels are
	// transparent, so only this shows that the background behind the label gives enough contrast
	// to scan it.
	const auto symbol = Tests::ReadCode(grab.copy(QRect(
		frame->mapTo(_login, QPoint()),
		frame->size())));
	ASSERT_TRUE(symbol.found);
	EXPECT_EQ(symbol.text, code);

	// SCAN dims the code and stops the retry timer.
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("SCAN")), 1);
	// QImage's comparison takes the format into account, and the trip through the label's pixmap
	// may change it. Both sides are therefore brought to the same format before they are compared.
	const auto scanned = _login->qrScannedImage().convertToFormat(
		QImage::Format_ARGB32_Premultiplied);
	ASSERT_FALSE(scanned.isNull());
	EXPECT_EQ(scanned.size(), image.size());
	ASSERT_TRUE(SpinUntil([&] {
		const auto shown = _login->qrImageLabel()->pixmap(Qt::ReturnByValue);
		return !shown.isNull() && (shown.toImage().convertToFormat(
			QImage::Format_ARGB32_Premultiplied) == scanned);
	}, 3000));
	// The retry waits counted up to the scan. The same sum is taken again after the ignored
	// messages below: an equal number shows that they started no retry.
	const auto retries = _waits.count(2000) + _waits.count(1500);
	// The hint is painted into the picture: red inside the QR frame.
	const auto dimmed = Tests::CheckWidgetShot(
		*_login,
		"login_qr_scanned",
		_login->size());
	EXPECT_GT(Tests::PixelsNear(
		dimmed,
		RectIn(_login->qrImageLabel(), _login),
		kRed), 20);

	// Garbage and a lower-case status do nothing.
	ASSERT_EQ(_server.push(FakeAccount::kQrConnect, "data: {garbage\n\n"), 1);
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("scan")), 1);
	// That nothing happens cannot be polled for, so the test gives the two messages a fixed time
	// to arrive before it checks that the counts stand still.
	QTest::qWait(100);
	EXPECT_EQ(_account.qrCodes().size(), 1u);
	EXPECT_EQ(_waits.count(2000) + _waits.count(1500), retries);

	// CANCEL fetches a new code; only the new stream stays open.
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("CANCEL")), 1);
	ASSERT_TRUE(waitForCode(2));
	// push() gives the number of streams it reached. The old stream may take a moment to close, so
	// the ping, a comment line that event streams ignore, is repeated until exactly one is left.
	ASSERT_TRUE(SpinUntil([&] {
		return _server.push(FakeAccount::kQrConnect, ": ping\n\n") == 1;
	}, 3000));
	EXPECT_EQ(_server.last(FakeAccount::kQrConnect)->queryItem("code"),
		_account.qrCodes().back());

	// A cleanly ended stream fetches one too.
	ASSERT_EQ(_server.closeStream(FakeAccount::kQrConnect), 1);
	ASSERT_TRUE(waitForCode(3));
	EXPECT_EQ(_events, std::vector<int>());

	// The code is a credential: never in the log, nor the stream address.
	for (const auto &line : logLines()) {
		for (const auto &issued : _account.qrCodes()) {
			// Searches for the code without its first 8 characters, so a line that shows only the
			// start of a code passes and a line that holds the whole rest of it fails.
			EXPECT_FALSE(line.contains(issued.mid(8))) << line.toStdString();
		}
		EXPECT_FALSE(line.contains("qrcode/v1")) << line.toStdString();
	}
}

TEST_F(LoginFlowTest, ACompletedScanSignsInAndCloses) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	const auto code = _account.qrCodes().front();
	auto reached = 0;
	const auto token = _account.completeScan(&reached);
	ASSERT_EQ(reached, 1);
	ASSERT_TRUE(dialogGone());
	ASSERT_TRUE(SpinUntil([&] { return count(101) > 0; }, 5000));

	const auto info = _server.last(FakeAccount::kUserInfo);
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->header("Authorization"), token.toUtf8());
	ASSERT_GE(_events.size(), 3u);
	// The scan path reports 4 first, then a single 0, and 101 once the user information is in.
	// Unlike the login by code it ends without a 102.
	EXPECT_EQ(_events.front(), 4);
	EXPECT_EQ(count(0), 1);
	EXPECT_EQ(count(102), 0);
	EXPECT_EQ(newStyles(), std::vector<QString>{ QString::fromUtf8("扫码") });
	EXPECT_EQ(Data::Login::getInstance()->token(), token);
	EXPECT_EQ(_application.readSavedSettings()->token.current(), token);

	ASSERT_TRUE(SpinUntil([&] { return !disconnects().empty(); }, 3000));
	EXPECT_EQ(disconnects().back()->queryItem("code"), code);
	// The release goes out after the sign-in, so it already carries the new token, while the code
	// it names is still the scanned one.
	EXPECT_EQ(disconnects().back()->header("Authorization"), token.toUtf8());
	EXPECT_TRUE(SpinUntil([&] {
		return _server.push(FakeAccount::kQrConnect, ": ping\n\n") == 0;
	}, 3000));
	for (const auto &line : logLines()) {
		EXPECT_FALSE(line.contains(token)) << line.toStdString();
	}
}

TEST_F(LoginFlowTest, ACompletedScanWithoutTokenAsksForANewCode) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	// An empty token is handled as a failed scan: no user information is requested, no event is
	// fired, and the dialog stays open with its next code.
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("COMPLETE", "")), 1);
	ASSERT_TRUE(waitForCode(2));
	EXPECT_EQ(_server.hits(FakeAccount::kUserInfo), 0);
	EXPECT_TRUE(_events.empty());
	EXPECT_NE(topDialog(), nullptr);
}

TEST_F(LoginFlowTest, CompletionWhileACodeLoginRunsDoesNothing) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	fillAccountAndCode();
	_account.setLoginDelay(700);
	auto reached = -1;
	// Fires inside the login click below, which returns only when the reply delayed by 700 ms is
	// in. At 200 ms the code login is therefore surely still running when COMPLETE arrives with
	// another token.
	QTimer::singleShot(200, [&] {
		_server.push(
			FakeAccount::kQrConnect,
			FakeAccount::ScanMessage("COMPLETE", "fake-session-OTHER"));
		reached = 1;
	});
	QTest::mouseClick(_login->loginButton(), Qt::LeftButton);
	EXPECT_EQ(reached, 1);
	ASSERT_TRUE(dialogGone());
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits(FakeAccount::kUserInfo) == 1;
	}, 3000));
	// The count is checked again after a pause, so that a second request caused by the ignored
	// scan and arriving late would still be noticed. The token compared next must be the one from
	// the code login.
	QTest::qWait(100);
	ASSERT_EQ(_server.hits(FakeAccount::kUserInfo), 1);
	EXPECT_EQ(_server.last(FakeAccount::kUserInfo)->header("Authorization"),
		_account.tokens().back().toUtf8());
	EXPECT_EQ(count(4), 1);
	EXPECT_EQ(newStyles(), std::vector<QString>{ QString::fromUtf8("邮箱") });
}

TEST_F(LoginFlowTest, AfterCompletionTheLoginButtonIsInert) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	fillAccountAndCode();
	// The record waits, so the dialog stays a while after COMPLETE.
	_account.answerNextRecord([] {
		auto result = FakeResponse::Code(500);
		result.delayMs = 600;
		return result;
	}());
	_account.completeScan();
	// Event 4 marks the accepted scan. Waiting for it makes sure that the click falls between the
	// completion and the closing of the dialog, the 600 ms in which the filled-in form must not
	// start a second login.
	ASSERT_TRUE(SpinUntil([&] { return count(4) == 1; }, 3000));
	QTest::mouseClick(_login->loginButton(), Qt::LeftButton);
	QTest::qWait(50);
	EXPECT_EQ(_server.hits(FakeAccount::kLoginEmail), 0);
	EXPECT_EQ(count(4), 1);
}

TEST_F(LoginFlowTest, OfflineShowsTheErrorAndRetriesUntilTheServerAnswers) {
	// Listening and closing again yields a port of this machine on which nothing answers, so
	// connections to it are refused at once instead of timing out.
	auto closed = QTcpServer();
	ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
	const auto port = closed.serverPort();
	closed.close();
	{
		const auto offline = Tests::ScopedEnv(
			"TAVRIO_CONNECT_BASE_URL",
			QString("http://127.0.0.1:%1/api").arg(port).toUtf8());
		ASSERT_NE(show(), nullptr);
		// Two waits of 1500 ms mean that the attempt made after the first wait failed as well. The
		// code request is never reached, as the probe before it gets no answer.
		ASSERT_TRUE(SpinUntil([&] { return _waits.count(1500) >= 2; }, 5000));
		EXPECT_EQ(_server.hits(FakeAccount::kQrCreate), 0);
		EXPECT_FALSE(_login->qrFrame()->isVisible());
		const auto view = _login->netErrorView();
		ASSERT_TRUE(SpinUntil([&] {
			return view->isVisible() && view->pictureLabel()->isVisible();
		}, 3000));
		Tests::CheckWidgetShot(*_login, "login_qr_offline", _login->size(), {
			{ view->titleLabel()->text(), "Network disconnected", kDark,
				RectIn(view->titleLabel(), _login) } });
	}
	// The inner block has ended and the environment variable is restored, so the next retry of the
	// same dialog reaches the fake server without being shown again.
	ASSERT_TRUE(waitForCode());
	EXPECT_FALSE(_login->netErrorView()->isVisible());
}

TEST_F(LoginFlowTest, BadCodeRepliesRetryOrStopAsTheyMust) {
	struct Case {
		const char *name;
		FakeResponse reply;
		bool retry;
	};
	// The replies that are refused or cannot be read are tried again. The two that can be read but
	// whose data has the wrong type end the attempt, with no further request and no stream.
	const Case cases[] = {
		{ "refused", FakeResponse::Code(500), true },
		{ "undecipherable", FakeResponse::Reply("bm90IGNpcGhlcg=="), true },
		{ "broken json", FakeResponse::Ok("{\"code\":200,"), true },
		{ "data an object", FakeResponse::Reply(json11::Json::object{
			{ "qrcode", "x" } }), false },
		{ "data a number", FakeResponse::Reply(7), false },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		// Set before show(), since the dialog asks for its first code on its own when it opens.
		// The two counts below are also taken first, so that this request is included in the
		// difference.
		_account.answerNextQrCode(c.reply);
		const auto before = _waits.count(1000);
		const auto hits = _server.hits(FakeAccount::kQrCreate);
		ASSERT_NE(show(), nullptr);
		ASSERT_TRUE(SpinUntil([&] {
			return _server.hits(FakeAccount::kQrCreate) > hits;
		}, 3000));
		if (c.retry) {
			ASSERT_TRUE(SpinUntil([&] {
				// Two more requests than before: the one with the bad reply and a single retry,
				// which gets a normal code and opens the stream.
				return _server.hits(FakeAccount::kQrCreate) == hits + 2
					&& _login->scanStream();
			}, 3000));
			EXPECT_GT(_waits.count(1000), before);
		} else {
			QTest::qWait(200);
			EXPECT_EQ(_server.hits(FakeAccount::kQrCreate), hits + 1);
			EXPECT_EQ(_login->scanStream(), nullptr);
		}
	}
}

TEST_F(LoginFlowTest, AnUnencodableOrEmptyCodeKeepsThePicture) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	const auto first = _login->qrImage();
	// The text takes 2 bytes for the first letter and 2999 for the rest, 3001 in all. The largest
	// QR symbol holds 2953 bytes, so no picture can be drawn, yet the stream for this code is
	// still opened.
	_account.answerNextQrCode(FakeResponse::EncipheredReply(
		json11::Json::object{ { "qrcode",
			"\xC3\xA9" + std::string(2999, 'q') } }));
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("CANCEL")), 1);
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits(FakeAccount::kQrConnect) == 2;
	}, 3000));
	EXPECT_EQ(_login->qrImage(), first);

	// No "qrcode": an empty code, followed like any other.
	_account.answerNextQrCode(FakeResponse::EncipheredReply(
		json11::Json::object{ { "other", 1 } }));
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("CANCEL")), 1);
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits(FakeAccount::kQrConnect) == 3;
	}, 3000));
	EXPECT_TRUE(_login->qrCode().isEmpty());
	EXPECT_NE(topDialog(), nullptr);
}

TEST_F(LoginFlowTest, ACodeSentStartsTheCountdown) {
	ASSERT_NE(show(), nullptr);
	auto toasts = Tests::ToastRecorder();
	const auto password = _login->passwordView();
	fillAccountAndCode();
	ASSERT_TRUE(SpinUntil([&] {
		return password->countdownLabel()->isVisible();
	}, 3000));
	// Read as soon as the label appears, before the first second has passed. The label takes the
	// place of the button, and the input's width is what the row leaves after the label and a
	// fixed 54 scaled pixels.
	EXPECT_EQ(password->countdownLabel()->text(), "60s");
	EXPECT_FALSE(password->getCodeButton()->isVisible());
	EXPECT_TRUE(password->edit()->isEnabled());
	EXPECT_EQ(password->edit()->width(), password->width()
		- password->countdownLabel()->width() - Ui::px(54));
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Code sent");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Success);
	Tests::CheckWidgetShot(*_login, "login_code_sent", _login->size(), {
		{ password->countdownLabel()->text(), "60s", Dialog::LoginFocusColor(),
			RectIn(password->countdownLabel(), _login) } });

	// A refused request shows the code row's error.
	_account.answerNextCode(FakeResponse::Code(500));
	// Calls the request directly, because the button that normally sends it is hidden while the
	// countdown runs.
	Data::Login::getInstance()->getVerificationCode(
		Data::Login::LoginType::Email,
		kAccount,
		QString(),
		QString());
	ASSERT_TRUE(SpinUntil([&] {
		return _login->codeErrorLabel()->isVisible();
	}, 3000));
	EXPECT_EQ(_login->codeErrorLabel()->text(), "Invalid code");
}

TEST_F(LoginFlowTest, ARefusedCodeInChineseShowsTheCaptchaError) {
	ASSERT_NE(show(Language::Chinese), nullptr);
	// Taken after show(), so that a picture loaded on opening is not mistaken for the refresh that
	// the refused code must cause.
	const auto captchas = _server.hits("/login/captcha.jpg");
	_account.answerNextCode(FakeResponse::Code(500));
	Data::Login::getInstance()->getVerificationCode(
		Data::Login::LoginType::Phone,
		"13800138000",
		"uuid",
		"abcd");
	ASSERT_TRUE(SpinUntil([&] {
		return _login->captchaErrorLabel()->isVisible();
	}, 3000));
	EXPECT_FALSE(_login->codeErrorLabel()->isVisible());
	EXPECT_GT(_server.hits("/login/captcha.jpg"), captchas);
}

TEST_F(LoginFlowTest, ACodeLoginWaitsThenCloses) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	const auto code = fillAccountAndCode();
	_account.setLoginDelay(600);
	const auto button = _login->loginButton();
	auto during = false;
	// Runs in the middle of the login click below, 200 ms into a reply that takes 600 ms. This is
	// the only time at which the waiting state can be seen.
	QTimer::singleShot(200, [&] {
		during = true;
		EXPECT_FALSE(button->isEnabled());
		EXPECT_EQ(button->text(), "Logging in");
		EXPECT_EQ(_login->findChild<QMovie*>()->state(), QMovie::Running);
		Tests::CheckWidgetShot(*_login, "login_logging_in", _login->size(), {
			{ button->text(), "Logging in", QColor(Qt::white),
				RectIn(button, _login) } });
		// A second click while waiting sends nothing.
		QMetaObject::invokeMethod(button, "clicked", Qt::DirectConnection);
		// A disabled button ignores the mouse, so this click alone would prove little. The signal
		// raised directly before it does reach the handler, which has to turn the second login
		// away by itself.
		QTest::mouseClick(button, Qt::LeftButton);
	});
	QTest::mouseClick(button, Qt::LeftButton);
	// Without this check a timer that never fired would skip all the expectations inside it
	// unnoticed.
	EXPECT_TRUE(during);
	EXPECT_EQ(_server.hits(FakeAccount::kLoginEmail), 1);
	ASSERT_TRUE(dialogGone());
	EXPECT_EQ(_events.front(), 4);
	EXPECT_EQ(count(0), 1);
	ASSERT_EQ(count(102), 1);
	const auto closed = std::find(begin(_events), end(_events), 102);
	EXPECT_GT(closed - std::find(begin(_events), end(_events), 0), 0);
	// On this path 102 is fired when the layer is already gone, hence 0 layers. The close button
	// does it the other way round: TheCloseButtonFiresClosedFirst expects 1 layer at the same
	// event.
	EXPECT_EQ(_layersAt[closed - begin(_events)], 0);
	EXPECT_EQ(newStyles(), std::vector<QString>{ QString::fromUtf8("邮箱") });
	EXPECT_TRUE(SpinUntil([&] { return !disconnects().empty(); }, 3000));
	EXPECT_TRUE(SpinUntil([&] {
		return _server.push(FakeAccount::kQrConnect, ": ping\n\n") == 0;
	}, 3000));
	EXPECT_EQ(_application.readSavedSettings()->token.current(),
		_account.tokens().back());
	for (const auto &line : logLines()) {
		EXPECT_FALSE(line.contains(kAccount)) << line.toStdString();
		EXPECT_FALSE(line.contains(code)) << line.toStdString();
	}
}

TEST_F(LoginFlowTest, LoginResultsKeepOrCloseTheDialog) {
	struct Case {
		int code;
		bool stays;
		bool frame;
		const char *text;
	};
	// Only 40205 and 40203 keep the dialog open for another try, and only 40203 also gives the row
	// its red frame. The other codes close it and report 102.
	const Case cases[] = {
		{ 40205, true, false, "Invalid code" },
		{ 40203, true, true, "Invalid code" },
		{ 99999, false, false, "" },
		{ 0, false, false, "" },
		{ 500, false, false, "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.code);
		// Cleared for each case, so that the counts of 102 below belong to one login only.
		_events.clear();
		ASSERT_NE(show(), nullptr);
		fillAccountAndCode();
		_account.answerNextLogin(FakeResponse::Code(c.code));
		QTest::mouseClick(_login->loginButton(), Qt::LeftButton);
		if (c.stays) {
			ASSERT_NE(topDialog(), nullptr);
			EXPECT_TRUE(_login->codeErrorLabel()->isVisible());
			EXPECT_EQ(_login->codeErrorLabel()->text(), c.text);
			EXPECT_EQ(
				_login->passwordView()->styleSheet().contains("#D43030"),
				c.frame);
			EXPECT_TRUE(_login->loginButton()->isEnabled());
			EXPECT_EQ(_login->loginButton()->text(), "Login");
			EXPECT_EQ(count(102), 0);
		} else {
			ASSERT_TRUE(dialogGone());
			EXPECT_EQ(count(102), 1);
		}
	}
	// Unreachable: -3 on the session stream, closed all the same.
	_events.clear();
	ASSERT_NE(show(), nullptr);
	fillAccountAndCode();
	// Set only after the code has been fetched, since that request needs the server as well.
	_account.setUnreachable(true);
	QTest::mouseClick(_login->loginButton(), Qt::LeftButton);
	ASSERT_TRUE(dialogGone());
	EXPECT_EQ(count(-3), 1);
	EXPECT_EQ(count(102), 1);
	// Six logins were tried. The two that kept the dialog open add no style, which leaves the
	// three closing codes and the unreachable server.
	EXPECT_EQ(newStyles().size(), 4u);
}

TEST_F(LoginFlowTest, TheLoginClickChecksInOrder) {
	ASSERT_NE(show(), nullptr);
	auto toasts = Tests::ToastRecorder();
	const auto button = _login->loginButton();
	// The button is enabled by hand because the empty rows keep it disabled, and the handler's own
	// checks could not be reached with a click. They run in this order: code, account, agreement.
	button->setEnabled(true);
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_EQ(toasts.shown.size(), 1u);
	EXPECT_EQ(toasts.shown.back().text, "Please enter verification code");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Warning);
	_login->passwordView()->edit()->setText("123456");
	button->setEnabled(true); // the rows disable it while one is empty
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Email address cannot be empty");
	EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Warning);

	// Right-to-left text and an emoji are sent as they are.
	_login->userView()->edit()->setText(QString::fromUtf8("שלום😀@x.io"));
	// Builds a function that presses one button of the visible agreement prompt and tells whether
	// it found one. The prompt may be a window of its own or a child of one, so each top-level
	// widget is tested itself and then searched.
	const auto poll = [](bool accept) {
		return [=] {
			for (const auto top : QApplication::topLevelWidgets()) {
				auto prompts = top->findChildren<Login::UserAgreement*>();
				if (const auto self = dynamic_cast<Login::UserAgreement*>(
						top)) {
					prompts.push_back(self);
				}
				for (const auto prompt : prompts) {
					if (prompt->isVisible()) {
						QTest::mouseClick(accept
							? prompt->acceptButton()
							: prompt->cancelButton(), Qt::LeftButton);
						return true;
					}
				}
			}
			return false;
		};
	};
	// Cancelled: nothing sent, the box stays unchecked.
	auto timer = QTimer();
	auto pressed = false;
	auto accept = false;
	// The login click blocks in the prompt's own event loop, so only a timer that is already
	// running can answer it. `pressed` limits it to one answer per round, and `accept` is read at
	// each tick, so the same timer serves both rounds.
	QObject::connect(&timer, &QTimer::timeout, [&] {
		if (!pressed) {
			pressed = poll(accept)();
		}
	});
	timer.start(10);
	QTest::mouseClick(button, Qt::LeftButton);
	EXPECT_TRUE(pressed);
	EXPECT_FALSE(_login->agreementBox()->isChecked());
	QTest::qWait(100);
	EXPECT_EQ(_server.hits(FakeAccount::kLoginEmail), 0);

	// Accepted: ticked, and the login runs 300 ms later by itself.
	pressed = false;
	accept = true;
	// 40205 keeps the dialog open, so the button's text can still be checked after the login has
	// returned.
	_account.answerNextLogin(FakeResponse::Code(40205));
	QTest::mouseClick(button, Qt::LeftButton);
	EXPECT_TRUE(pressed);
	EXPECT_TRUE(_login->agreementBox()->isChecked());
	EXPECT_EQ(_server.hits(FakeAccount::kLoginEmail), 0);
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits(FakeAccount::kLoginEmail) == 1;
	}, 3000));
	EXPECT_EQ(_waits.count(300), 1);
	EXPECT_TRUE(SpinUntil([&] { return button->text() == "Login"; }, 3000));
	EXPECT_NE(topDialog(), nullptr);
	timer.stop();
}

TEST_F(LoginFlowTest, TheCloseButtonFiresClosedFirst) {
	// Closed during the probe, before the first code: the release carries
	// an empty code and the code that still arrives is dropped.
	_account.setProbeDelay(400);
	// Scheduled before show(), because the probe's wait can already begin while show() processes
	// events. The click at 150 ms falls inside the 400 ms that the probe takes.
	QTimer::singleShot(150, [&] {
		QTest::mouseClick(_login->closeButton(), Qt::LeftButton);
	});
	show();
	ASSERT_TRUE(dialogGone());
	ASSERT_EQ(_events, std::vector<int>{ 102 });
	EXPECT_EQ(_layersAt.front(), 1);
	ASSERT_TRUE(SpinUntil([&] { return !disconnects().empty(); }, 3000));
	EXPECT_TRUE(disconnects().back()->hasHeader("Authorization"));
	EXPECT_EQ(disconnects().back()->queryItem("code"), QString());
	// Longer than the probe's delay, so a code request that was still under way has had time to
	// finish before the test checks that no stream was opened.
	QTest::qWait(600);
	EXPECT_EQ(_server.hits(FakeAccount::kQrConnect), 0);
	_account.setProbeDelay(0);

	// With a code: its stream closes and its release goes out.
	_events.clear();
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	const auto code = _account.qrCodes().back();
	QTest::mouseClick(_login->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(dialogGone());
	EXPECT_EQ(_events, std::vector<int>{ 102 });
	// The list covers the whole test: one release from the first dialog and one from this one.
	ASSERT_TRUE(SpinUntil([&] { return disconnects().size() == 2; }, 3000));
	EXPECT_EQ(disconnects().back()->queryItem("code"), code);
	EXPECT_TRUE(SpinUntil([&] {
		return _server.push(FakeAccount::kQrConnect, ": ping\n\n") == 0;
	}, 3000));
}

TEST_F(LoginFlowTest, ClosingWhileACodeRequestWaits) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	auto toasts = Tests::ToastRecorder();
	// Set after the first code is shown, so only the request that CANCEL causes takes 2000 ms. The
	// timer at 300 ms then falls well inside it, which the held mutex and the hit count confirm.
	_account.setQrDelay(2000);
	const auto creates = _server.hits(FakeAccount::kQrCreate);
	const auto connects = _server.hits(FakeAccount::kQrConnect);

	// Inside the wait: the close button fails, a session login event is
	// deferred until the request has returned.
	auto inside = false;
	auto failed = QString();
	auto stayed = false;
	auto released = -1;
	QTimer::singleShot(300, [&] {
		inside = Dialog::loginQuitMutex_qr().isHeld()
			&& (_server.hits(FakeAccount::kQrCreate) == creates + 1);
		QTest::mouseClick(_login->closeButton(), Qt::LeftButton);
		failed = toasts.shown.empty() ? QString() : toasts.shown.back().text;
		stayed = (topDialog() == _login);
		Data::Login::getInstance()->fireLoginEvent(0);
		Data::Login::getInstance()->fireLoginEvent(0);
		// Read right after the two events: any release already sent would show that the closing
		// steps had not waited for the request.
		released = int(disconnects().size());
	});
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("CANCEL")), 1);
	ASSERT_TRUE(SpinUntil([&] { return inside; }, 5000));
	EXPECT_EQ(failed, "Operation Failed");
	EXPECT_TRUE(stayed);
	EXPECT_EQ(released, 0);

	// Once it returned: the closing ran once, the code was dropped.
	ASSERT_TRUE(SpinUntil([&] { return disconnects().size() >= 1; }, 6000));
	QTest::qWait(200);
	EXPECT_TRUE(_login->closing());
	EXPECT_EQ(_server.hits(FakeAccount::kQrConnect), connects);
	EXPECT_EQ(_login->scanStream(), nullptr);
	// Two events, each runs its closing steps once.
	EXPECT_EQ(disconnects().size(), 2u);
	EXPECT_NE(topDialog(), nullptr);

	// The close button works again.
	QTest::mouseClick(_login->closeButton(), Qt::LeftButton);
	ASSERT_TRUE(dialogGone());
}

TEST_F(LoginFlowTest, ALoginEndingInsideACaptchaRequestClosesAfterIt) {
	ASSERT_NE(show(Language::Chinese), nullptr);
	ASSERT_TRUE(waitForCode());
	auto captcha = FakeResponse::Code(500);
	captcha.delayMs = 1500;
	// Replaced after show(), so that only the refresh started below is slow and not the picture
	// loaded on opening.
	_server.route("/login/captcha.jpg", captcha);
	_login->userView()->edit()->setText("13800138000");
	_login->passwordView()->edit()->setText("123456");
	_login->agreementBox()->setChecked(true);
	_account.answerNextLogin(FakeResponse::Code(99999));
	auto heldAtClick = false;
	auto stillOpen = false;
	// Both timers fire only when the SpinUntil below runs the event loop. The refresh starts first
	// and waits 1500 ms for its picture; the login click comes at 300 ms, inside that wait, and
	// its result 99999 would normally close the dialog at once.
	QTimer::singleShot(0, [&] {
		_login->verificationCodeView()->codeView()->updateCode();
	});
	QTimer::singleShot(300, [&] {
		heldAtClick = Dialog::loginQuitMutex_code().isHeld();
		QTest::mouseClick(_login->loginButton(), Qt::LeftButton);
		// The click has returned, so the login is over, but the dialog must stay and 102 must not
		// be fired until the captcha request that is still on the stack has come back.
		stillOpen = (topDialog() == _login) && (count(102) == 0);
	});
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits(FakeAccount::kLoginPhone) == 1;
	}, 5000));
	ASSERT_TRUE(dialogGone());
	EXPECT_TRUE(heldAtClick);
	EXPECT_TRUE(stillOpen);
	EXPECT_EQ(count(102), 1);
	EXPECT_TRUE(SpinUntil([&] { return !disconnects().empty(); }, 3000));
}

TEST_F(LoginFlowTest, TheLayerDestroyedInsideAWaitClosesTheStream) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	_account.setQrDelay(500);
	QTimer::singleShot(200, [&] {
		window()->layerStack()->hideAll(anim::type::instant);
	});
	ASSERT_EQ(_server.push(
		FakeAccount::kQrConnect,
		FakeAccount::ScanMessage("CANCEL")), 1);
	ASSERT_TRUE(SpinUntil([&] { return !_login; }, 5000));
	// Outlasts the 500 ms of the delayed reply, so the code arrives when its dialog is already
	// destroyed. The connect count of 1 below shows that no stream was opened for it.
	QTest::qWait(700);
	EXPECT_TRUE(SpinUntil([&] {
		return _server.push(FakeAccount::kQrConnect, ": ping\n\n") == 0;
	}, 3000));
	EXPECT_EQ(_server.hits(FakeAccount::kQrConnect), 1);
	// Events that arrive later reach no dialog.
	Data::Login::getInstance()->fireLoginEvent(0);
	Data::Login::getInstance()->fireLoginEvent(55);
}

TEST_F(LoginFlowTest, UnexpectedSessionEventsChangeNothing) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	for (const auto value : { -3, -2, -1, 2, 4, 7, 8, 101, 102, 40203 }) {
		Data::Login::getInstance()->fireLoginEvent(value);
	}
	QTest::qWait(50);
	EXPECT_NE(topDialog(), nullptr);
	EXPECT_FALSE(_login->closing());
	EXPECT_NE(_login->scanStream(), nullptr);
	EXPECT_TRUE(disconnects().empty());
	// A plain 0 while no scan completed stops the scan but keeps the
	// dialog.
	Data::Login::getInstance()->fireLoginEvent(0);
	EXPECT_NE(topDialog(), nullptr);
	// Checked without waiting: the stream is dropped while the event is being handled, and only
	// the release request needs time to reach the server.
	EXPECT_EQ(_login->scanStream(), nullptr);
	EXPECT_TRUE(SpinUntil([&] { return disconnects().size() == 1; }, 3000));
}

TEST_F(LoginFlowTest, ACodeArrivingWhileTheAgreementPromptRunsIsDropped) {
	ASSERT_NE(show(), nullptr);
	ASSERT_TRUE(waitForCode());
	_login->userView()->edit()->setText(kAccount);
	_login->passwordView()->edit()->setText("123456");
	// The agreement box is left unticked on purpose, so that the login click opens the prompt
	// instead of sending the login.
	_login->updateLoginButton();
	const auto creates = _server.hits(FakeAccount::kQrCreate);
	auto dropped = false;
	auto timer = QTimer();
	auto done = false;
	QObject::connect(&timer, &QTimer::timeout, [&] {
		if (done) {
			return;
		}
		for (const auto top : QApplication::topLevelWidgets()) {
			const auto prompt = dynamic_cast<Login::UserAgreement*>(top);
			if (!prompt || !prompt->isVisible()) {
				continue;
			}
			// Set before anything here waits: SpinUntil() and qWait() run the event loop, so the
			// timer fires again inside this handler and would otherwise push and click a second
			// time.
			done = true;
			// The busy flag is held: the new code is fetched but dropped.
			_server.push(
				FakeAccount::kQrConnect,
				FakeAccount::ScanMessage("CANCEL"));
			dropped = SpinUntil([&] {
				return _server.hits(FakeAccount::kQrCreate) == creates + 1;
			}, 3000);
			QTest::qWait(100);
			// Closing the prompt ends its event loop and lets the login click below return.
			QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
			return;
		}
	});
	timer.start(10);
	QTest::mouseClick(_login->loginButton(), Qt::LeftButton);
	timer.stop();
	EXPECT_TRUE(done);
	EXPECT_TRUE(dropped);
	// Two codes were issued but only one stream was opened, and the dialog still holds the first
	// code: the second was fetched without replacing it.
	EXPECT_EQ(_server.hits(FakeAccount::kQrConnect), 1);
	EXPECT_EQ(_account.qrCodes().size(), 2u);
	EXPECT_EQ(_login->qrCode(), QUrl::toPercentEncoding(
		_account.qrCodes().front()));
}

} // namespace
} // namespace login_flow_test
