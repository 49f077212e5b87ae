/*
 * Drives the about box inside the layer stack of a real main window, with a fake HTTP server for
 * agreements and a list in place of the browser. SetUp pushes a fresh box, so a test starts with
 * one layer and `_box` on top. Tests press its buttons, then check the layer count, the opened
 * addresses or the dialog now on top. Agreements run modally, so whatever inspects and closes them
 * is queued before the press.
 */
#include "Dialog/about_app.h"

#include "Dialog/agreement_view.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/usage_policy.h"
#include "MainWindow/main_window.h"
#include "Storage/file_download.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "support/dialog_window.h"
#include "support/fake_http_server.h"
#include "support/find_child.h"
#include "support/press_button.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"
#include "styles/style_Dialog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Dialog::AboutApp;
using Dialog::LayerOption;

// The about box in the layer stack of the shown main window; the browser
// is a list of the addresses it was asked to open.
class AboutAppTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		// The opener captures `this`, so TearDown has to take it out before the fixture is
		// destroyed.
		Storage::SetWebAddressOpenerForTests([=](const QUrl &url) {
			_opened.push_back(url.toString());
		});
		_server.useAsBaseUrl("/api");
		_server.route("/agreement/query", Tests::FakeResponse::Reply(
			json11::Json::object{ { "content", "text" } }));
		DialogWindowSuite::SetUp();
		Dialog::show(object_ptr<AboutApp>(window()), LayerOption::Push);
		_box = dynamic_cast<AboutApp *>(topDialog());
		// A fatal failure in SetUp makes gtest skip the test body, which is why tests use `_box`
		// without checking it.
		ASSERT_NE(_box, nullptr);
	}
	void TearDown() override {
		Storage::SetWebAddressOpenerForTests(nullptr);
	}

	// Presses `text` and closes the agreement view it runs modally;
	// returns the kind of that view, 0 when none ran.
	int pressForAgreement(const QString &text) {
		auto kind = 0;
		auto centred = false;
		const auto poll = std::make_shared<std::function<void()>>();
		*poll = [&, poll] {
			// The view may not exist, or not be visible, on the first ticks; the poll then re-arms
			// itself for 5 ms later.
			const auto view = window()->findChild<Dialog::AgreementView *>();
			if (!view || !view->isVisible()) {
				QTimer::singleShot(5, *poll);
				return;
			}
			kind = view->kind();
			// Integer halves: a view 820 wide in a window 1000 wide must stand at x = 90.
			centred = (view->parentWidget() == window())
				&& (view->x() == (window()->width() - view->width()) / 2)
				&& (view->y() == (window()->height() - view->height()) / 2);
			view->reject();
		};
		// Queued before the press, because the press returns only after the modal view closes; the
		// timer fires inside that view's event loop.
		QTimer::singleShot(0, *poll);
		Tests::PressButton(*_box, text);
		EXPECT_TRUE(centred);
		return kind;
	}

	std::vector<QString> _opened;
	AboutApp *_box = nullptr;
};

TEST_F(AboutAppTest, ShowsNameAndVersion) {
	const auto &st = st::defaultAboutApp;
	const auto application = QCoreApplication::applicationName();
	ASSERT_TRUE(application.startsWith("Tavrio Label Design"));
	EXPECT_EQ(_box->name()->text(), application);
	EXPECT_EQ(_box->version()->text(), "Version:1.9.0");
	EXPECT_EQ(_box->logo()->size(), QSize(52, 52));
	EXPECT_FALSE(_box->logo()->pixmap(Qt::ReturnByValue).isNull());
	// The cast drops the fraction: a style width of 401 would give 320, not 320.8.
	EXPECT_EQ(_box->name()->width(), int(st.size.width() * 0.8));
	EXPECT_EQ(
		_box->closeButton()->size(), QSize(st.closeButton.width, st.closeButton.height));
	// The record's height; its width or the withdrawal link's, with the
	// column's margins, whichever is wider: no link is cut.
	EXPECT_EQ(_box->height(), st.size.height());
	EXPECT_GE(_box->width(), st.size.width());
	for (const auto button : Tests::FindChildren<Ui::PushButton>(_box)) {
		EXPECT_GE(button->x(), 0) << button->text().toStdString();
		EXPECT_LE(button->x() + button->width(), _box->width())
			<< button->text().toStdString();
	}
	const auto name = _box->name();
	Tests::CheckWidgetShot(
		*_box, "about_app", _box->size(),
		{
			{ name->text(), application, QColor(0, 0, 0), name->geometry() },
		});
	Tests::CheckWidgetShot(*window(), "about_app_window", window()->size());
}

TEST_F(AboutAppTest, WebsiteOpensTheSettingThenCloses) {
	// The box was built in SetUp, so this passes only if the setting is read at the press.
	_application.settings().officialWebsite = "https://www.tavrio.example/";
	Tests::PressButton(*_box, "Visit Official Website");
	EXPECT_EQ(_opened, std::vector<QString>{ "https://www.tavrio.example/" });
	EXPECT_EQ(layers(), 0);

	// Only a web page is opened; the box closes all the same.
	for (const auto address : { "file:///etc/passwd", "javascript:x()" }) {
		Dialog::show(object_ptr<AboutApp>(window()), LayerOption::Push);
		const auto box = dynamic_cast<AboutApp *>(topDialog());
		ASSERT_NE(box, nullptr);
		_application.settings().officialWebsite = QString(address);
		Tests::PressButton(*box, "Visit Official Website");
		// Still the one address from the first press: neither of these was added.
		EXPECT_EQ(_opened.size(), 1U);
		EXPECT_EQ(layers(), 0);
	}
}

TEST_F(AboutAppTest, AgreementsRunModallyAndReturnToTheBox) {
	EXPECT_EQ(pressForAgreement("User Agreement"), 4);
	// Compares pointers, so the same box must have stayed open beneath the agreement, not a new
	// one.
	EXPECT_EQ(topDialog(), _box);
	EXPECT_EQ(pressForAgreement("Privacy Policy"), 5);
	EXPECT_EQ(topDialog(), _box);
	EXPECT_EQ(layers(), 1);
}

TEST_F(AboutAppTest, WithdrawReplacesTheBox) {
	Tests::PressButton(
		*_box, "Withdraw consent to the User Agreement and Privacy Policy");
	const auto policy = dynamic_cast<Dialog::UsagePolicy *>(topDialog());
	ASSERT_NE(policy, nullptr);
	EXPECT_EQ(policy->mode(), 1);
	// One layer means the policy took the box's place; stacked on top of it, there would be two.
	EXPECT_EQ(layers(), 1);
}

TEST_F(AboutAppTest, CloseButtonCloses) {
	QTest::mouseClick(_box->closeButton(), Qt::LeftButton);
	EXPECT_EQ(layers(), 0);
}

} // namespace
