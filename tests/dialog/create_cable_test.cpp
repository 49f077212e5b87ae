#include "Dialog/create_cable.h"

#include "Database/global.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "support/dialog_window.h"
#include "support/press_button.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Dialog::CreateCable;

// The texts of the toasts shown while it lives.
class ToastRecorder final : public QObject {
public:
	ToastRecorder() {
		qApp->installEventFilter(this);
	}
	~ToastRecorder() {
		qApp->removeEventFilter(this);
	}

	std::vector<QString> texts;

protected:
	bool eventFilter(QObject *object, QEvent *e) override {
		if (e->type() == QEvent::Show) {
			if (const auto toast = dynamic_cast<Ui::Toast *>(object)) {
				texts.push_back(toast->text());
			}
		}
		return false;
	}
};

// The introduction over the shown main window with its settings file. The
// cable editor is reached through the main widget, which refuses a new
// label past ten tabs with a toast: ten tabs make each of its calls
// visible.
class CreateCableTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		(void)Tests::SharedDatabase();
		DialogWindowSuite::SetUp();
		for (auto i = 0; i != 10; ++i) {
			Global::notifyCreateLabelChanged(Global::defaultLabel());
		}
		ASSERT_EQ(Core::App().mainWidget()->tabWidget()->count(), 10);
	}
	void TearDown() override {
		delete Ui::Toast::Current();
	}

	[[nodiscard]] CreateCable *top() const {
		return dynamic_cast<CreateCable *>(topDialog());
	}
	// Whether the cable editor was asked for since the last call. The
	// toast goes with the layer it is shown on, so it is caught as it
	// shows.
	[[nodiscard]] bool editorAsked() {
		const auto asked = std::count(
			begin(_toasts.texts), end(_toasts.texts),
			QString("Maximum 10 tabs allowed!"));
		_toasts.texts.clear();
		return (asked > 0);
	}
	[[nodiscard]] bool skipInFile() const {
		return _application.readSavedSettings()->skipCablePrompt.current();
	}

	ToastRecorder _toasts;
};

TEST_F(CreateCableTest, ShowsTheIntroduction) {
	Dialog::OpenCableLabel();
	const auto dialog = top();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(layers(), 1);
	EXPECT_EQ(dialog->size(), QSize(810, 370));
	EXPECT_EQ(dialog->picture()->geometry(), QRect(20, 20, 370, 330));
	EXPECT_FALSE(dialog->picture()->pixmap(Qt::ReturnByValue).isNull());
	EXPECT_EQ(dialog->checkBox()->pos(), QPoint(415, 268));
	EXPECT_EQ(dialog->startButton()->pos(), QPoint(415, 302));
	EXPECT_EQ(
		dialog->closeButton()->pos(),
		QPoint(810 - dialog->closeButton()->width() - 20, 20));
	const auto check = dialog->checkBox();
	Tests::CheckWidgetShot(
		*dialog, "create_cable", QSize(810, 370),
		{
			{ check->text(), "Got it, don't show again",
			  QColor(0x52, 0x52, 0x52), check->geometry() },
		});
	Tests::CheckWidgetShot(*window(), "create_cable_window", window()->size());
	EXPECT_FALSE(editorAsked());
}

TEST_F(CreateCableTest, TickAndCloseKeepsAsking) {
	Dialog::OpenCableLabel();
	ASSERT_NE(top(), nullptr);
	QTest::mouseClick(top()->checkBox(), Qt::LeftButton);
	ASSERT_TRUE(top()->checkBox()->isChecked());
	QTest::mouseClick(top()->closeButton(), Qt::LeftButton);
	EXPECT_EQ(layers(), 0);
	EXPECT_FALSE(editorAsked());
	EXPECT_FALSE(_application.settings().skipCablePrompt.current());
	EXPECT_FALSE(skipInFile());

	Dialog::OpenCableLabel();
	EXPECT_NE(top(), nullptr);
}

TEST_F(CreateCableTest, StartEditingOpensTheEditor) {
	// Unticked: the editor opens, the setting stays.
	Dialog::OpenCableLabel();
	ASSERT_NE(top(), nullptr);
	Tests::PressButton(*top(), "Start Editing");
	EXPECT_TRUE(editorAsked());
	EXPECT_EQ(layers(), 0);
	EXPECT_FALSE(_application.settings().skipCablePrompt.current());

	// Ticked: written for good, and the entry skips the introduction.
	Dialog::OpenCableLabel();
	ASSERT_NE(top(), nullptr);
	QTest::mouseClick(top()->checkBox(), Qt::LeftButton);
	Tests::PressButton(*top(), "Start Editing");
	EXPECT_TRUE(editorAsked());
	EXPECT_EQ(layers(), 0);
	EXPECT_TRUE(_application.settings().skipCablePrompt.current());
	EXPECT_TRUE(skipInFile());

	Dialog::OpenCableLabel();
	EXPECT_EQ(layers(), 0);
	EXPECT_TRUE(editorAsked());
}

} // namespace
