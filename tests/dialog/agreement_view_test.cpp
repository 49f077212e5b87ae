/*
 * Runs the agreement view modally against a fake HTTP server and checks the request, the text
 * shown, the toasts and the result. A test prepares the reply and calls run(), which queues a poll
 * and enters the view's event loop; once the view is visible, the poll copies its state into a
 * Seen and passes the view to a callback that closes it. By the time run() returns the view is
 * gone, so anything else a test wants from the live browser is read inside the callback.
 */
#include "Dialog/agreement_view.h"

#include "Data/data_login.h"
#include "MainWindow/main_window.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "support/dialog_window.h"
#include "support/fake_http_server.h"
#include "support/scoped_env.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/toast_recorder.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtNetwork/QTcpServer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Dialog::AgreementView;
using Tests::FakeResponse;

// What a run of the view saw while it was open.
struct Seen {
	// Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so an unset result can't pass for a
	// real one.
	int result = -1;
	QString title;
	QString text;
	bool enabled = false;
	bool centred = false;
	QSize size;
	int buttonWidth = 0;
	// Turns null when the view is destroyed, which lets a test check after the run that it is
	// gone.
	QPointer<AgreementView> view;
};

class AgreementViewTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		DialogWindowSuite::SetUp();
		// The suite's server, already the program's base.
		_base = _server.useAsBaseUrl("/api");
	}

	// Runs the view as its openers do; `act` gets it once it is shown and
	// must close it.
	Seen run(
			int kind,
			std::function<void(AgreementView*)> act,
			const QString &shot = QString()) {
		auto seen = Seen();
		// Shared, because the closure has to reach itself to re-arm the timer. It also refers to
		// `seen`, `act` and `shot` on this stack frame, which stay valid while Run() blocks.
		const auto poll = std::make_shared<std::function<void()>>();
		*poll = [&, poll] {
			const auto view = window()->findChild<AgreementView*>();
			if (!view || !view->isVisible()) {
				QTimer::singleShot(5, *poll);
				return;
			}
			seen.view = view;
			seen.title = view->title()->text();
			seen.text = view->browser()->toPlainText();
			seen.enabled = view->agreeButton()->isEnabled();
			seen.size = view->size();
			seen.buttonWidth = view->agreeButton()->width();
			seen.centred = (view->parentWidget() == window())
				&& (view->x() == (window()->width() - view->width()) / 2)
				&& (view->y() == (window()->height() - view->height()) / 2);
			// The shot comes before `act`, while the view is still open; an empty name skips it.
			if (!shot.isEmpty()) {
				Tests::CheckWidgetShot(
					*view,
					shot,
					view->size(),
					{ { seen.title, seen.title, QColor(0, 0, 0),
						view->title()->geometry() } });
			}
			act(view);
		};
		// Has to be queued before Run(), which blocks until the view closes; the timer then fires
		// inside its event loop.
		QTimer::singleShot(0, *poll);
		seen.result = AgreementView::Run(kind, QFont(), window());
		return seen;
	}

	// A ready-made `act` for run(): the click on the close button ends it with QDialog::Rejected.
	static void reject(AgreementView *view) {
		QTest::mouseClick(view->closeButton(), Qt::LeftButton);
	}

	QString _base;
};

TEST_F(AgreementViewTest, AsksInTheInterfaceLanguageForTheKindAsItIs) {
	_server.route(
		"/agreement/query",
		FakeResponse::Reply(json11::Json::object{ { "content", "x" } }));
	// The last row has a kind with no title of its own: the title falls back to "User Agreement",
	// yet 9 is still sent as agreementType. Its languageType is also 9, but that comes from
	// Japanese, not from the kind.
	const struct {
		int kind;
		Core::Settings::Language language;
		const char *title;
		const char *languageType;
	} cases[] = {
		{ 4, Core::Settings::Language::English, "User Agreement", "3" },
		{ 5, Core::Settings::Language::English, "Privacy Policy", "3" },
		{ 9, Core::Settings::Language::Japanese, "User Agreement", "9" },
	};
	for (const auto &[kind, language, title, languageType] : cases) {
		_application.settings().language = language;
		const auto seen = run(kind, reject);
		EXPECT_EQ(seen.title, title) << kind;
		EXPECT_TRUE(seen.centred) << kind;
		const auto request = _server.last("/agreement/query");
		ASSERT_NE(request, nullptr);
		EXPECT_EQ(request->method, "GET");
		EXPECT_EQ(request->path, "/api/agreement/query");
		EXPECT_EQ(request->header("Content-Type"), "application/json");
		EXPECT_EQ(request->queryItem("languageType"), languageType);
		EXPECT_EQ(request->queryItem("agreementType"), QString::number(kind));
	}
	// One request for each run, with no repeat and no reuse of an earlier reply.
	EXPECT_EQ(_server.hits("/agreement/query"), 3);
}

TEST_F(AgreementViewTest, RepliesWithoutTextDisableTheButton) {
	using Json = json11::Json;
	// `shown` tells whether the reply yields text; without it the button is disabled and one
	// failure toast appears.
	const struct {
		const char *name;
		FakeResponse reply;
		bool shown;
	} cases[] = {
		{ "rich", FakeResponse::Reply(Json::object{
			{ "content", "<b>x</b> and <i>y</i>" } }), true },
		{ "empty", FakeResponse::Reply(Json::object{ { "content", "" } }),
			false },
		{ "none", FakeResponse::Reply(Json::object{ { "other", 1 } }),
			false },
		{ "not object", FakeResponse::Reply(Json("text")), false },
		{ "500", FakeResponse::Code(500), false },
		{ "garbage", FakeResponse::Ok("<html>not json"), false },
	};
	for (const auto &[name, reply, shown] : cases) {
		_server.route("/agreement/query", reply);
		// Made anew for each case, so the toast counts below don't add up across replies.
		auto toasts = Tests::ToastRecorder();
		auto html = QString();
		// The failing cases share one reference image, so they must all look alike.
		const auto seen = run(4, [&](AgreementView *view) {
			html = view->browser()->toHtml();
			reject(view);
		}, shown ? QString() : QString("agreement_failed"));
		EXPECT_EQ(seen.enabled, shown) << name;
		if (shown) {
			EXPECT_EQ(seen.text, "x and y") << name;
			// Which of the two weights toHtml() writes for bold depends on the Qt version.
			EXPECT_TRUE(html.contains("font-weight:600")
				|| html.contains("font-weight:700")) << name;
			EXPECT_TRUE(toasts.shown.empty()) << name;
		} else {
			EXPECT_TRUE(seen.text.isEmpty()) << name;
			ASSERT_EQ(toasts.shown.size(), 1U) << name;
			EXPECT_EQ(toasts.shown[0].text, "Operation Failed") << name;
			EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Failure) << name;
		}
	}
}

TEST_F(AgreementViewTest, RefusedConnectionWarnsThenFails) {
	// Listening and closing again yields a port number that nobody serves, so the connection is
	// refused instead of timing out.
	auto closed = QTcpServer();
	ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
	const auto port = closed.serverPort();
	closed.close();
	// Overrides the base address for as long as `env` lives, so it must be in place before run()
	// and outlast it.
	const auto env = Tests::ScopedEnv(
		"TAVRIO_CONNECT_BASE_URL",
		QString("http://127.0.0.1:%1/api").arg(port).toUtf8());
	auto toasts = Tests::ToastRecorder();
	const auto seen = run(5, reject);
	EXPECT_FALSE(seen.enabled);
	// A reply with a bad status gives only the failure toast; a connection that fails gives the
	// network warning before it.
	ASSERT_EQ(toasts.shown.size(), 2U);
	EXPECT_EQ(toasts.shown[0].text, "Network error");
	EXPECT_EQ(toasts.shown[0].type, Ui::Toast::Warning);
	EXPECT_EQ(toasts.shown[0].anchor, window()->mainWidget());
	EXPECT_EQ(toasts.shown[1].text, "Operation Failed");
	EXPECT_EQ(toasts.shown[1].type, Ui::Toast::Failure);
	// One toast at a time: the second replaced the first at once.
	EXPECT_EQ(toasts.shown[0].toast, nullptr);
}

TEST_F(AgreementViewTest, ExpiredSessionEndsShortlyAfter) {
	_server.route("/agreement/query", FakeResponse::Code(20101));
	const auto login = Data::Login::getInstance();
	// Needs a token to begin with, or the wait below would succeed at once and prove nothing.
	login->setToken("T");
	const auto seen = run(4, reject);
	EXPECT_FALSE(seen.enabled);
	// The token may be cleared only after run() has returned, so events are processed for up to
	// 3000 ms.
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return login->token().isEmpty();
	}, 3000));
}

TEST_F(AgreementViewTest, ButtonsEndTheRunAndTheViewGoes) {
	_server.route(
		"/agreement/query",
		FakeResponse::Reply(json11::Json::object{ { "content", "text" } }));
	const auto agreed = run(4, [](AgreementView *view) {
		QTest::mouseClick(view->agreeButton(), Qt::LeftButton);
	}, "agreement_view");
	EXPECT_EQ(agreed.result, QDialog::Accepted);
	EXPECT_EQ(agreed.view, nullptr);
	// Scaled like the view itself, so the check holds at any interface scale.
	EXPECT_EQ(
		agreed.size,
		QSize(style::ConvertScale(820), style::ConvertScale(640)));

	const auto closed = run(5, reject);
	EXPECT_EQ(closed.result, QDialog::Rejected);
	EXPECT_EQ(closed.view, nullptr);
	EXPECT_EQ(window()->findChild<AgreementView*>(), nullptr);
}

TEST_F(AgreementViewTest, ButtonWidensOnlyForALongerText) {
	_server.route(
		"/agreement/query",
		FakeResponse::Reply(json11::Json::object{ { "content", "text" } }));
	const auto shortText = run(4, reject);
	EXPECT_EQ(shortText.buttonWidth, style::ConvertScale(130));

	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	const auto path = dir.filePath("long.strings");
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::WriteOnly));
	// Replaces the button's text with one too long for the standard width.
	file.write("\"lng_AgreementView_btn\" = "
		"\"Agree with everything and continue to the application\";\n");
	file.close();
	auto pack = Lang::Instance();
	ASSERT_TRUE(pack.loadFromCustomFile(path));
	// Installed before measuring, since the tr:: call below must already return the long text.
	const auto previous = Lang::SetInstance(&pack);
	auto font = QFont();
	// Weight and pixel size have to match the button's own font, or the measured advance would not
	// predict its width.
	font.setWeight(57);
	font.setPixelSize(style::ConvertScale(14));
	const auto advance = QFontMetrics(font).horizontalAdvance(
		tr::lng_AgreementView_btn(tr::now));
	const auto longText = run(4, reject);
	// Put back before the assertions: a failing ASSERT returns at once, and `pack` is destroyed
	// with this scope.
	Lang::SetInstance(previous);
	// Guards the test itself: a text that fits in the standard width would not make the button
	// grow.
	ASSERT_GT(advance, style::ConvertScale(130));
	// The 20 is added unscaled: an advance of 400 gives a button 420 wide.
	EXPECT_EQ(longText.buttonWidth, advance + 20);
}

TEST_F(AgreementViewTest, MegabytesOfTextAreShownWhole) {
	auto paragraph = std::string("<p>Clause with some words in it.</p>");
	auto text = std::string();
	// Stops at the first whole paragraph past 3 MiB. At 36 bytes each that is 87382 paragraphs, so
	// the division below is exact.
	while (text.size() < 3 * 1024 * 1024) {
		text += paragraph;
	}
	const auto clauses = int(text.size() / paragraph.size());
	_server.route(
		"/agreement/query",
		FakeResponse::Reply(json11::Json::object{ { "content", text } }));
	const auto seen = run(4, reject);
	EXPECT_TRUE(seen.enabled);
	EXPECT_EQ(seen.text.count("Clause with some words in it."), clauses);
}

TEST_F(AgreementViewTest, ServerTextReadsNoLocalFileAndFollowsNoLink) {
	auto dir = QTemporaryDir();
	ASSERT_TRUE(dir.isValid());
	auto picture = QImage(40, 30, QImage::Format_ARGB32);
	picture.fill(Qt::red);
	const auto path = dir.filePath("secret.png");
	ASSERT_TRUE(picture.save(path));
	// Names the same picture as a file URL and as a bare path, adds an image from the Qt
	// resources, and puts a link first.
	const auto html = QString("<p><a href=\"https://example.com/\">link</a>"
		"<img src=\"file://%1\"><img src=\"%1\">"
		"<img src=\"qrc:/langs/lang.strings\"></p>").arg(path);
	_server.route(
		"/agreement/query",
		FakeResponse::Reply(json11::Json::object{
			{ "content", html.toStdString() } }));
	auto sizes = std::vector<QSize>();
	auto shot = QImage();
	auto opened = false;
	auto source = QUrl();
	run(4, [&](AgreementView *view) {
		const auto browser = view->browser();
		// Asks the document for the picture under both spellings; one that was not loaded gives a
		// null QImage, whose size is not 40 by 30.
		for (const auto &name : { QString("file://") + path, path }) {
			const auto value = browser->document()->resource(
				QTextDocument::ImageResource,
				QUrl(name));
			sizes.push_back(value.value<QImage>().size());
		}
		shot = browser->grab().toImage();
		QObject::connect(browser, &QTextBrowser::anchorClicked, [&] {
			opened = true;
		});
		browser->setFocus();
		// Tab moves to the link and Return activates it, as a keyboard user would.
		QTest::keyClick(browser, Qt::Key_Tab);
		QTest::keyClick(browser, Qt::Key_Return);
		source = browser->source();
		reject(view);
	});
	for (const auto &size : sizes) {
		EXPECT_NE(size, picture.size());
	}
	ASSERT_FALSE(shot.isNull());
	// Looks at the drawn pixels too, so a picture loaded in some other way would still be noticed.
	EXPECT_EQ(Tests::PixelsNear(shot, shot.rect(), Qt::red), 0);
	EXPECT_TRUE(opened);
	// The click was reported, but the browser did not navigate: its source is still empty.
	EXPECT_TRUE(source.isEmpty());
}

} // namespace
