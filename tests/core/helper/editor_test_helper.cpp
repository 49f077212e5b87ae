// Runs the program itself, launcher, single instance and all, with a
// driver that acts as the user through real widget events once the start
// is over, printing what it saw:
//   TAVRIO_TEST_SCRIPT=<script> editor_test_helper <program arguments...>
// Scripts:
//   none     nothing but the program (a second start hands over with it);
//   turn     once every label given on the command line is open, turns
//            the page of the current one with the direction indicator,
//            then waits to be told to quit;
//   keep     turns the page as "turn" does, waits for the crash copy
//            of the turned label, saves it to this computer with the
//            menu's Save, prints the copies left once the writes are
//            done, then waits to be killed;
//   restore  answers the restore offer, prints each restored tab, saves
//            the current one with the menu's Save and quits;
//   dismiss  closes the restore offer with its close button, prints
//            "dismissed" once it is gone, then waits to be told to quit;
//   leave    prints "offered" once the restore offer shows and leaves it
//            open, waiting to be told to quit;
//   save     once the database is open, prints and closes each message
//            box the start showed, turns
//            the page of the label opened from the command line, saves
//            it to this computer with the menu's Save, prints the toast
//            and quits;
//   paint    prints "painted opened=<times the database was opened>" at
//            the main widget's first paint, then "opened" once the
//            database opens with no reader asking, and quits;
//   restart  restarts the program once, as a language switch does; the
//            start after it writes its working folder, interface scale
//            and arguments after its path to "restarted.txt" in its
//            working folder and quits.
#include "Database/database.h"
#include "Database/process_hooks.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/save_template_views.h"
#include "Dialog/layer_widget.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "TabBar/tab_bar.h"
#include "ToolBar/tool_bar.h"
#include "ToolBar/tool_bar_groups.h"
#include "base/event_filter.h"
#include "base/integration.h"
#include "application/application.h"
#include "application/sandbox.h"
#include "core/settings.h"
#include "platform/platform_launcher.h"
#include "support/find_child.h"
#include "support/save_dialog.h"
#include "support/toast_recorder.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>

#include <cstdio>
#include <functional>

namespace {

// Longer than any step of a start under load; the test waits for lines.
constexpr auto kGiveUpMs = 60000;

void Report(const QString &line) {
	std::fputs(line.toUtf8().constData(), stdout);
	std::fputc('\n', stdout);
	std::fflush(stdout);
}

// Checks `condition` on the event loop until it holds, then runs `then`;
// reports and quits when it never does.
void When(
		const QString &what,
		std::function<bool()> condition,
		std::function<void()> then) {
	const auto timer = std::make_shared<QElapsedTimer>();
	timer->start();
	const auto check = std::make_shared<std::function<void()>>();
	*check = [=] {
		if (condition()) {
			then();
		} else if (timer->elapsed() > kGiveUpMs) {
			Report("gave up waiting for " + what);
			QCoreApplication::quit();
		} else {
			QTimer::singleShot(20, *check);
		}
	};
	QTimer::singleShot(0, *check);
}

[[nodiscard]] MainWidget *Main() {
	return Core::Application::Instance
		? Core::App().mainWidget()
		: nullptr;
}

[[nodiscard]] Graphics::View *CurrentView() {
	const auto main = Main();
	return main ? main->tabWidget()->currentView() : nullptr;
}

[[nodiscard]] Dialog::TipBox *ShownTipBox() {
	const auto controller = Core::App().windowController();
	const auto stack = controller
		? controller->widget()->layerStack()
		: nullptr;
	const auto layer = stack ? stack->topLayer() : nullptr;
	return layer ? dynamic_cast<Dialog::TipBox*>(layer) : nullptr;
}

[[nodiscard]] Ui::PushButton *ButtonWithText(
		QWidget *parent,
		const QString &text) {
	for (const auto button : parent->findChildren<Ui::AbstractButton*>()) {
		const auto push = dynamic_cast<Ui::PushButton*>(button);
		if (push && push->text() == text) {
			return push;
		}
	}
	return nullptr;
}

// The menu's Save of a label never stored, with the save dialog answered
// by this computer.
void SaveToThisComputer() {
	Main()->save();
	if (const auto dialog = Tests::TopSaveDialog()) {
		const auto local = dialog->localView();
		QTest::mouseClick(local, Qt::LeftButton, {}, QPoint(
			local->width() / 2,
			local->height() - 12));
		QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
	} else {
		Report("no save dialog");
	}
}

void Turn(int labels, std::function<void()> then = nullptr) {
	const auto opened = [=] {
		const auto main = Main();
		return main
			&& main->tabWidget()->count() >= labels
			&& CurrentView() != nullptr;
	};
	When("the opened labels", opened, [=] {
		const auto main = Main();
		const auto tabs = main->tabWidget();
		const auto view = CurrentView();
		auto title = QString();
		for (auto i = 0; i != tabs->count(); ++i) {
			if (tabs->viewAt(i) == view) {
				title = main->tabBar()->tabBar()->tabText(i);
			}
		}
		const auto button = view->directView()->horizontalButton();
		QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
		Report(QString("turned title=%1 pageDirect=%2 saved=%3").arg(
			title).arg(
			int(view->labelScene()->labelTemplate()->pageDirection())).arg(
			view->isSaved() ? 1 : 0));
		if (then) {
			then();
		}
	});
}

void KeepAndSave(int labels) {
	Turn(labels, [] {
		const auto copied = [] {
			return !Graphics::crashRecordFiles().isEmpty();
		};
		When("the crash copy", copied, [] {
			Report("copied");
			SaveToThisComputer();
			Graphics::finishCrashRecordWrites();
			Report(QString("saved=%1 copies=%2").arg(
				CurrentView()->isSaved() ? 1 : 0).arg(
				Graphics::crashRecordFiles().size()));
		});
	});
}

void Restore() {
	When("the restore offer", [] { return ShownTipBox() != nullptr; }, [] {
		Report("offered");
		const auto button = ButtonWithText(ShownTipBox(), "Restore Windows");
		if (!button) {
			Report("no restore button");
			QCoreApplication::quit();
			return;
		}
		QTest::mouseClick(button, Qt::LeftButton);
		When("the restored labels", [] { return CurrentView() != nullptr; }, [] {
			const auto main = Main();
			const auto tabs = main->tabWidget();
			for (auto i = 0; i != tabs->count(); ++i) {
				const auto view = tabs->viewAt(i);
				const auto &labelTemplate = *view->labelScene()->labelTemplate();
				Report(QString("restored title=%1 file=%2 pageDirect=%3 saved=%4"
					).arg(main->tabBar()->tabBar()->tabText(i)
					).arg(labelTemplate.linkedFilePath()
					).arg(int(labelTemplate.pageDirection())
					).arg(view->isSaved() ? 1 : 0));
			}
			// Shown unsaved as an edited label is: by its Save button.
			const auto bar = main->activeToolBar();
			const auto save = (bar
				&& bar->leftBar()->buttons().size() > ToolBar::Save)
				? bar->leftBar()->buttons()[ToolBar::Save]
				: nullptr;
			Report(QString("save button=%1").arg(
				!save ? "none" : save->isEnabled() ? "enabled" : "disabled"));
			// A restored label was never stored: the save dialog asks.
			SaveToThisComputer();
			Report(QString("saved=%1").arg(CurrentView()->isSaved() ? 1 : 0));
			QCoreApplication::quit();
		});
	});
}

// The offer answered by its close button (`close`) or left open.
void LeaveOffer(bool close) {
	When("the restore offer", [] { return ShownTipBox() != nullptr; }, [=] {
		Report("offered");
		if (!close) {
			return;
		}
		const auto box = QPointer<Dialog::TipBox>(ShownTipBox());
		// The close button sits alone in the box's top right corner.
		auto close = (Ui::IconButtonOld*)nullptr;
		for (const auto button : box->findChildren<Ui::IconButtonOld*>()) {
			const auto at = button->mapTo(box, QPoint());
			if (button->isVisible()
				&& (!close || at.x() > close->mapTo(box, QPoint()).x())) {
				close = button;
			}
		}
		if (!close) {
			Report("no close button");
			QCoreApplication::quit();
			return;
		}
		QTest::mouseClick(close, Qt::LeftButton);
		When("the closed offer", [=] { return !box; }, [] {
			Report("dismissed");
		});
	});
}

void SaveAfterOpen() {
	const auto window = Core::App().windowController()->widget().get();
	auto boxes = 0;
	for (const auto box : Tests::FindChildren<Dialog::TipBox>(window)) {
		++boxes;
		Report("message " + box->option().text);
		if (const auto ok = ButtonWithText(box, box->option().okText)) {
			QTest::mouseClick(ok, Qt::LeftButton);
		}
	}
	Report(QString("messages=%1").arg(boxes));
	// A toast of a save that closes its dialog goes with the dialog.
	const auto toasts = std::make_shared<Tests::ToastRecorder>();
	When("the opened label", [] { return CurrentView() != nullptr; }, [=] {
		const auto view = CurrentView();
		const auto button = view->directView()->horizontalButton();
		QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
		SaveToThisComputer();
		for (const auto &shown : toasts->shown) {
			Report("toast " + shown.text);
		}
		Report(QString("saved=%1").arg(view->isSaved() ? 1 : 0));
		QCoreApplication::quit();
	});
}

void Save() {
	// The start tells of an unusable database once the file is open.
	Database::Database::WhenOpen([] { SaveAfterOpen(); });
}

// Whether the database was open when the main widget first painted, and
// when it opens without any reader asking.
void Paint() {
	static auto painted = false;
	const auto report = [] {
		painted = true;
		Report(QString("painted opened=%1").arg(
			Database::Database::OpenCount()));
		When("the open", [] {
			return Database::Database::OpenCount() == 1;
		}, [] {
			Report("opened");
			// The open can come while the start is still before the main
			// loop (the start runs from the single-instance check), where
			// a plain quit is lost: the program's own request is not.
			Core::Sandbox::QuitRequest();
		});
	};
	base::install_event_filter(Main(), [=](gsl::not_null<QEvent*> e) {
		if (e->type() == QEvent::Paint && !painted) {
			report();
		}
		return base::EventFilterResult::Continue;
	});
}

void Restart() {
	const auto marker = gWorkingDir + "restarting";
	if (!QFile::exists(marker)) {
		auto file = QFile(marker);
		file.open(QIODevice::WriteOnly);
		file.close();
		Report("restarting");
		Main()->reStartApp();
		return;
	}
	auto file = QFile(gWorkingDir + "restarted.txt");
	if (file.open(QIODevice::WriteOnly)) {
		file.write(QString("%1\n%2\n%3\n").arg(
			gWorkingDir,
			QString::number(gConfigScale),
			Global::processHooks().arguments().mid(1).join(' ')).toUtf8());
		file.close();
	}
	// The start is not over yet: the quit waits for the event loop.
	QTimer::singleShot(0, [] { QCoreApplication::quit(); });
}

} // namespace

int main(int argc, char *argv[]) {
	const auto script = qEnvironmentVariable("TAVRIO_TEST_SCRIPT");
	auto labels = 0;
	for (auto i = 1; i < argc; ++i) {
		labels += QByteArray(argv[i]).endsWith(".tavrio") ? 1 : 0;
	}
	Core::Application::SetStartObserverForTests([=](
			Core::Application::StartStep step) {
		if (step == Core::Application::StartStep::Window
			&& script == "paint") {
			Paint();
			return;
		} else if (step != Core::Application::StartStep::CrashOffer) {
			return;
		} else if (script == "turn") {
			Turn(labels);
		} else if (script == "keep") {
			KeepAndSave(labels);
		} else if (script == "restore") {
			Restore();
		} else if (script == "dismiss" || script == "leave") {
			LeaveOffer(script == "dismiss");
		} else if (script == "save") {
			Save();
		} else if (script == "restart") {
			Restart();
		}
	});
	auto launcher = Platform::Launcher(argc, argv);
	base::Integration::Set(&launcher.baseIntegration());
	return launcher.exec();
}
