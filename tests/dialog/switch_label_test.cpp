/*
 * Opens the label-switching prompt over a real editor window and checks its general and cable
 * forms, its callbacks and the mirror warning that depends on a catalogue lookup. Callbacks add
 * their names to one record, from which a test reads what a button led to. The lookup is answered
 * by the fake server, whose route must be set before the prompt is shown, since the subtitle is
 * already decided when the helper returns. Waits are scaled down in the lookup tests, so a silent
 * or slow server costs little time.
 */
#include "Dialog/switch_label.h"

#include "Dialog/content.h"
#include "Dialog/label_list_task.h"
#include "Data/data_login.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Net/rest_client.h"
#include "base/json.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/label_document.h"
#include "support/scoped_waits.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "styles/style_Dialog.h"

#include <QtCore/QPointer>
#include <QtCore/QPointF>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <thread>
#include <gsl/gsl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Tests;
using Dialog::SwitchLabel;

constexpr auto kDetailPath = "/label/getPreciseLabel";
constexpr auto kDefaultText = "For optimal results, we recommend switching labels";
constexpr auto kMirrorText
	= "Mirror effect not supported for continuous labels. Switching removes it.";

// Type 1 is the continuous stock that can bring the mirror warning; type 2 does not, even with a
// mirrored item in the scene.
[[nodiscard]] FakeResponse Detail(int labelType) {
	return FakeResponse::Reply(json11::Json::object{
		{ "labelId", "R-1" },
		{ "labelName", "Roll" },
		{ "labelType", labelType },
		{ "width", "40" },
		{ "height", "30" },
	});
}

// What the prompt's callbacks were called with, in order.
struct Calls {
	std::vector<std::string> names;
	// Empty until the switch callback runs, so comparing it with false also fails when the
	// callback was never called.
	std::optional<bool> all;
};

class SwitchLabelTest : public EditorWindowSuite {
protected:
	void SetUp() override {
		// Routed before the base set-up, so that a lookup made while the window starts already
		// gets an answer, and one that brings no warning.
		_server.route(kDetailPath, Detail(2));
		EditorWindowSuite::SetUp();
		_main->window()->show();
		// The tests ask isVisible(), which is true for a child only when its window is shown too.
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// Closes a prompt that a test left open, for example after an ASSERT returned early.
		if (const auto prompt = topDialog<SwitchLabel>()) {
			prompt->closeDialog();
		}
		QTest::qWait(10);
	}
	// The layer stack owns the prompt once it is moved in, and the returned pointer dangles after
	// closing; that is why the tests hold it in a QPointer. Without withSwitch the callback is an
	// empty std::function, not one that does nothing.
	SwitchLabel *show(SwitchLabel::Option option, bool withSwitch = true) {
		auto prompt = object_ptr<SwitchLabel>(
			option,
			withSwitch
				? std::function<void(bool)>([=](bool all) {
					_calls.names.push_back("switch");
					_calls.all = all;
				})
				: std::function<void(bool)>(),
			[=] { _calls.names.push_back("ignore"); },
			_main->window(),
			[=] { _calls.names.push_back("exit"); },
			[=] { _calls.names.push_back("general"); });
		Dialog::show(std::move(prompt), Dialog::LayerOption::ReplaceAll);
		return topDialog<SwitchLabel>();
	}
	[[nodiscard]] static SwitchLabel::Option General(bool applyAll) {
		return { "T50x30 labels detected in printer! Switch to this label type?", applyAll, "T50x30", false };
	}
	void click(QWidget *button) {
		QTest::mouseClick(button, Qt::LeftButton);
		// Lets the event loop finish the closing, so a test can check the QPointer for null
		// directly after the click.
		QTest::qWait(10);
	}
	// A tab with a text and its mirror twin when asked.
	void openDocument(bool mirrored) {
		const auto view = open(CustomDocument());
		ASSERT_NE(view, nullptr);
		if (mirrored) {
			const auto scene = view->labelScene();
			const auto text = scene->addText("twin", QPointF(20, 20));
			ASSERT_NE(scene->addMirrorItem(text), nullptr);
		}
	}
	// The detail requests for the offered stock.
	[[nodiscard]] int asked() const {
		auto result = 0;
		for (const auto &request : _server.recorded()) {
			// The label name is compared as well as the path, so that lookups of other labels do
			// not enter the count.
			result += (request.path.endsWith(kDetailPath)
				&& request.queryItem("labelName") == "T50x30") ? 1 : 0;
		}
		return result;
	}
	Calls _calls;
};

TEST_F(SwitchLabelTest, GeneralModeSwitchesInOneOrAllTabs) {
	auto prompt = QPointer<SwitchLabel>(show(General(false)));
	ASSERT_NE(prompt, nullptr);
	EXPECT_FALSE(prompt->applyToAll()->isVisible());
	EXPECT_FALSE(prompt->continueButton()->isVisible());
	EXPECT_EQ(prompt->subtitleLabel()->text(), kDefaultText);
	EXPECT_EQ(prompt->width(), st::defaultSwitchLabel.size.width());
	CheckWidgetShot(*prompt, "switch_label_one_tab", prompt->size(), {
		{ prompt->primaryButton()->text(), "Switch", QColor(), {} },
		{ prompt->secondButton()->text(), "Ignore", QColor(), {} },
	});
	click(prompt->primaryButton());
	EXPECT_TRUE(prompt.isNull());
	EXPECT_EQ(_calls.names, std::vector<std::string>{ "switch" });
	EXPECT_EQ(_calls.all, false);

	// The box starts checked, so an untouched prompt reports true and an unchecked one false,
	// which is !uncheck.
	for (const auto uncheck : { false, true }) {
		SCOPED_TRACE(uncheck);
		_calls = {};
		prompt = show(General(true));
		ASSERT_NE(prompt, nullptr);
		ASSERT_TRUE(prompt->applyToAll()->isVisible());
		EXPECT_TRUE(prompt->applyToAll()->isChecked());
		EXPECT_EQ(prompt->applyToAll()->text(), "Apply to all windows");
		if (!uncheck) {
			CheckWidgetShot(*prompt, "switch_label_two_tabs", prompt->size());
		}
		if (uncheck) {
			// The box learns its hit area when it is painted.
			(void)prompt->grab();
			click(prompt->applyToAll());
			EXPECT_FALSE(prompt->applyToAll()->isChecked());
		}
		click(prompt->primaryButton());
		EXPECT_TRUE(prompt.isNull());
		EXPECT_EQ(_calls.all, !uncheck);
	}

	// Ignore, the close button, an empty callback and the layer stack.
	_calls = {};
	prompt = show(General(false));
	click(prompt->secondButton());
	EXPECT_EQ(_calls.names, std::vector<std::string>{ "ignore" });
	// From here the record has to stay empty through the close button, the empty callback and
	// hideDialog; it is checked once at the end.
	_calls = {};
	prompt = show(General(false));
	click(prompt->closeButton());
	EXPECT_TRUE(prompt.isNull());
	// Calling an empty std::function throws std::bad_function_call, so the button has to cope
	// without one.
	prompt = show(General(false), false);
	click(prompt->primaryButton());
	EXPECT_TRUE(prompt.isNull());
	prompt = show(General(false));
	Dialog::hideDialog();
	ASSERT_TRUE(SpinUntil([&] { return prompt.isNull(); }));
	EXPECT_TRUE(_calls.names.empty());
}

TEST_F(SwitchLabelTest, CableModeOffersThreeWaysFromLeftToRight) {
	// The cable flag wins over the other fields: the given title is replaced by a fixed one, and
	// the box stays hidden although applyAll is set.
	auto option = SwitchLabel::Option{ "ignored", true, "Roll", true };
	const auto expected = std::vector<std::string>{ "exit", "ignore", "general" };
	for (auto i = 0; i != 3; ++i) {
		_calls = {};
		auto prompt = QPointer<SwitchLabel>(show(option, false));
		ASSERT_NE(prompt, nullptr);
		EXPECT_EQ(prompt->titleLabel()->text(), "Incompatible label");
		EXPECT_FALSE(prompt->applyToAll()->isVisible());
		const auto exit = prompt->secondButton();
		const auto next = prompt->continueButton();
		const auto general = prompt->primaryButton();
		EXPECT_EQ(exit->text(), "Exit");
		EXPECT_EQ(next->text(), "Continue");
		EXPECT_EQ(general->text(), "Open General Canvas");
		EXPECT_LT(exit->x(), next->x());
		EXPECT_LT(next->x(), general->x());
		if (i == 0) {
			CheckWidgetShot(*prompt, "switch_label_cable", prompt->size(), {
				{ prompt->titleLabel()->text(), "Incompatible label", QColor(0x1f, 0x21, 0x24), prompt->titleLabel()->geometry() },
			});
		}
		// The index picks the button and the expected name together: i = 1 presses Continue, which
		// must call "ignore" and nothing else.
		click(std::vector<QWidget*>{ exit, next, general }[i]);
		EXPECT_TRUE(prompt.isNull());
		EXPECT_EQ(_calls.names, std::vector<std::string>{ expected[i] });
	}
	// The cable form asks the catalogue nothing.
	EXPECT_EQ(_server.hits(kDetailPath), 0);
}

TEST_F(SwitchLabelTest, MirrorWarningOnlyForAContinuousStockWithAMirror) {
	struct Case {
		std::optional<int> labelType; // none: the server stays silent
		bool mirrored = false;
		bool warned = false;
	};
	// Divides waits by 100, so the prompt's 5000 ms become 50 ms unless a wait is kept.
	auto waits = ScopedWaits(100);
	// A lookup is never cut short by its own time-out.
	waits.keep(Net::RestClient::kGetTimeout);
	const auto cases = std::vector<Case>{
		{ 1, true, true },
		{ 2, true, false },
		{ 1, false, false },
		{ std::nullopt, true, false },
	};
	for (const auto &[labelType, mirrored, warned] : cases) {
		// Gives each case its own number: 11, 21, 10, and -9 for the silent server.
		SCOPED_TRACE(labelType.value_or(-1) * 10 + (mirrored ? 1 : 0));
		_server.route(
			kDetailPath,
			labelType ? Detail(*labelType) : FakeResponse::Silence());
		// An answered lookup ends the wait when it comes, which on a
		// loaded machine may be later than a shortened wait.
		if (labelType) {
			waits.keep(SwitchLabel::kDetailWaitMs);
		} else {
			waits.shorten(SwitchLabel::kDetailWaitMs);
		}
		openDocument(mirrored);
		// Recorded requests pile up over the cases, so only the growth by one counts.
		const auto before = asked();
		const auto prompt = QPointer<SwitchLabel>(show(General(false)));
		ASSERT_NE(prompt, nullptr);
		// A silent lookup may reach the server after the prompt's short
		// wait.
		EXPECT_TRUE(SpinUntil([&] { return asked() == before + 1; }));
		EXPECT_EQ(asked(), before + 1);
		EXPECT_EQ(prompt->subtitleLabel()->text(), warned ? kMirrorText : kDefaultText);
		if (warned) {
			CheckWidgetShot(*prompt, "switch_label_mirror", prompt->size(), {
				{ prompt->subtitleLabel()->text(), kMirrorText, QColor(0x1f, 0x21, 0x24), prompt->subtitleLabel()->geometry() },
			});
		}
		prompt->closeDialog();
		ASSERT_TRUE(SpinUntil([&] { return prompt.isNull(); }));
		// The request held back in the silent case is let go only when the prompt is gone, so that
		// it does not linger into the next case.
		_server.release(kDetailPath);
		QTest::qWait(20);
	}
}

TEST_F(SwitchLabelTest, LongNamesGrowTheHeightNotTheWidth) {
	auto option = General(false);
	// 21 characters repeated 30 times give a title of 630, which has to wrap at the fixed width.
	option.title = QString("very long stock name ").repeated(30);
	const auto prompt = QPointer<SwitchLabel>(show(option));
	ASSERT_NE(prompt, nullptr);
	const auto &size = st::defaultSwitchLabel.size;
	EXPECT_EQ(prompt->width(), size.width());
	EXPECT_GT(prompt->height(), size.height());
	// The buttons must move down with the grown height instead of staying where the short title
	// put them.
	EXPECT_TRUE(prompt->rect().contains(prompt->primaryButton()->geometry()));
	CheckWidgetShot(*prompt, "switch_label_long", prompt->size());
}

TEST_F(SwitchLabelTest, ASilentCatalogueLeavesTheDefaultAndItsLateReplyNothing) {
	// The wait lasts 50 ms.
	auto waits = ScopedWaits(100);
	auto slow = Detail(1);
	// Six times the shortened wait, so the prompt has given up well before the reply comes.
	slow.delayMs = 300;
	_server.route(kDetailPath, slow);
	openDocument(true);
	// Only the prompt's own waits are counted: the session's start check
	// asks for the same 5000 ms while it retries the catalogue lists the
	// fake server does not have, so they are given to it.
	const auto task = Dialog::LabelListTask::getInstance();
	task->sceneTemplatTypes.resize(1);
	task->sceneTemplatSizes.resize(1);
	task->labelTypes[Dialog::LabelListTask::kAllMachineTypes].resize(1);
	// The task is a shared instance; this clears it on every way out, including the return of a
	// failed ASSERT.
	const auto restore = gsl::finally([&] {
		task->sceneTemplatTypes.clear();
		task->sceneTemplatSizes.clear();
		task->labelTypes.clear();
	});
	// Two shortened check periods give the session's check time to see the filled lists before the
	// recorded waits are cleared.
	SpinFor(int(Data::Login::kCheckPeriodMs / 100) * 2);
	settleRequests();
	waits.clear();
	const auto prompt = QPointer<SwitchLabel>(show(General(false)));
	ASSERT_NE(prompt, nullptr);
	// The prompt asks on the main thread; the session's check may still
	// be asking on its own.
	EXPECT_EQ(
		waits.count(SwitchLabel::kDetailWaitMs, std::this_thread::get_id()),
		1);
	EXPECT_EQ(prompt->subtitleLabel()->text(), kDefaultText);
	// The continuous stock's answer comes too late to warn.
	QTest::qWait(400);
	// The 400 ms above outlast the 300 ms delay, so the reply has had its time and the prompt must
	// have survived it.
	ASSERT_FALSE(prompt.isNull());
	EXPECT_EQ(prompt->subtitleLabel()->text(), kDefaultText);
}

} // namespace
