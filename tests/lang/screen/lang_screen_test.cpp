// One language on a real X server: the program starts in it over a working
// folder that a crash left behind, offers the restore, and the screen is
// photographed. The language value comes as the first argument; one CTest
// test runs this binary per language.
#include "Dialog/tip_box.h"
#include "MainWindow/main_window.h"
#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "core/crash_reports.h"
#include "application/launcher.h"
#include "core/settings.h"
#include "lang/lang_instance.h"
#include "lang_auto.h"
#include "support/fake_http_server.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/widgets/buttons.h"
#include "window/window_controller.h"
#include "styles/style_Dialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenuBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

using Language = Core::Settings::Language;

struct Row {
	Language value = Language::English;
	const char *code = nullptr;
	const char *path = nullptr;
	const char *name = nullptr; // Core::Settings::LanguageName
};

const Row kRows[] = {
	{ Language::Chinese, "zh", ":/langs/lang_zh.strings", "中文简体" },
	{ Language::English, "en", ":/langs/lang.strings", "英语" },
	{ Language::Italian, "it", ":/langs/lang_it.strings", "意大利语" },
	{ Language::French, "fr", ":/langs/lang_fr.strings", "法语" },
	{ Language::German, "de", ":/langs/lang_de.strings", "德语" },
	{ Language::Spanish, "es", ":/langs/lang_es.strings", "西班牙语" },
	{ Language::Japanese, "ja", ":/langs/lang_ja.strings", "日语" },
	{ Language::Portuguese, "pt", ":/langs/lang_pt.strings", "葡萄牙语" },
	{ Language::Korean, "ko", ":/langs/lang_ko.strings", "韩语" },
};

[[nodiscard]] const Row *RowFromArguments() {
	const auto arguments = QCoreApplication::arguments();
	auto ok = false;
	const auto value = arguments.value(1).toInt(&ok);
	for (const auto &row : kRows) {
		if (ok && int(row.value) == value) {
			return &row;
		}
	}
	return nullptr;
}

// The working folder of a run that ended while labels were open: the
// chosen language in the settings, a crash copy and the running marker.
void PrepareWorkingFolder(Language language) {
	gWorkingDir = Tests::TempRoot() + "/work/";
	QDir().mkpath(gWorkingDir + "tdata");
	gScreenScale = 100;
	gConfigScale = 0;
	{
		auto settings = Core::Settings();
		settings.language = language;
		auto storage = Storage::Storage(settings);
		storage.impl().writeSettings();
	}
	Storage::details::FinishAsyncWrites();

	auto copy = QFile(gWorkingDir + "tdata/crash_1__Label.tavrio");
	ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
	copy.write("{}");
	copy.close();
	auto marker = QFile(gWorkingDir + "tdata/working");
	ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
	marker.close();
	Core::LocalCrashReports::Start();
	Core::LocalCrashReports::MarkRunning();
}

[[nodiscard]] Dialog::TipBox *ShownTipBox(Core::Application &app) {
	const auto stack = app.windowController()->widget()->layerStack();
	return stack
		? dynamic_cast<Dialog::TipBox*>(stack->topLayer())
		: nullptr;
}

template <typename Widget, typename Text>
[[nodiscard]] Widget *ChildWithText(QWidget *parent, const QString &text, Text get) {
	// Not every widget class has its own meta object: cast each child.
	for (const auto child : parent->findChildren<QWidget*>()) {
		const auto widget = dynamic_cast<Widget*>(child);
		if (widget && get(widget) == text) {
			return widget;
		}
	}
	return nullptr;
}

[[nodiscard]] QRect GlobalRect(QWidget *widget, qreal ratio) {
	const auto topLeft = widget->mapToGlobal(QPoint());
	return QRect(
		QPoint(int(topLeft.x() * ratio), int(topLeft.y() * ratio)),
		QSize(int(widget->width() * ratio), int(widget->height() * ratio)));
}

[[nodiscard]] bool MoreThanOneColour(const QImage &image) {
	const auto first = image.pixel(0, 0);
	for (auto y = 0; y < image.height(); y += 3) {
		for (auto x = 0; x < image.width(); x += 3) {
			if (image.pixel(x, y) != first) {
				return true;
			}
		}
	}
	return false;
}

struct Shown {
	QString key;
	QString expected;
	QWidget *widget = nullptr;
	QColor color;
};

} // namespace

TEST(LangScreen, TheRestoreOfferIsShownInTheChosenLanguage) {
	const auto row = RowFromArguments();
	ASSERT_NE(row, nullptr) << "pass a language value as the argument";
	const auto english = (row->value == Language::English);

	// What this language's file says for the four texts of the box and
	// the Settings menu, read apart from the running program.
	auto file = Lang::Instance();
	if (!english) {
		ASSERT_TRUE(file.loadFromCustomFile(QString::fromLatin1(row->path)));
	}
	const auto value = [&](ushort key) {
		return file.getValue(key);
	};

	PrepareWorkingFolder(row->value);
	// The label-stock task of the running program asks it at start.
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	char program[] = "tavrio";
	char *argv[] = { program, nullptr };
	auto launcher = Core::Launcher(1, argv);
	base::Integration::Set(&Tests::Log());
	auto app = Core::Application(&launcher);
	app.run();

	EXPECT_EQ(Core::Settings::LanguageName, QString::fromUtf8(row->name));
	// English too is loaded from its own file.
	EXPECT_EQ(Lang::GetInstance().id(), "#custom");

	ASSERT_TRUE(QTest::qWaitFor([&] { return ShownTipBox(app) != nullptr; }, 10000));
	const auto box = ShownTipBox(app);
	ASSERT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); }, 5000));
	const auto window = app.windowController()->widget();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 5000));

	using namespace Lang::Keys;
	const auto &st = st::defaultTipBox;
	const auto labelText = [](QLabel *label) { return label->text(); };
	const auto buttonText = [](Ui::PushButton *button) {
		return button->text();
	};
	const auto label = [&](ushort key) -> QWidget* {
		return ChildWithText<QLabel>(box, value(key), labelText);
	};
	const auto button = [&](ushort key) -> QWidget* {
		return ChildWithText<Ui::PushButton>(box, value(key), buttonText);
	};
	auto shown = std::vector<Shown>{
		{ "title", value(lng_default_title), label(lng_default_title), QColor() },
		{ "message", value(lng_msg_1_9_0_34), label(lng_msg_1_9_0_34), QColor() },
		{ "restore", value(lng_msg_1_9_0_33), button(lng_msg_1_9_0_33), st.primaryButton.textFg->color },
		{ "don't restore", value(lng_msg_1_9_0_32), button(lng_msg_1_9_0_32), st.extraButton.textFg->color },
	};
	for (auto &text : shown) {
		SCOPED_TRACE(text.key.toStdString());
		EXPECT_NE(text.widget, nullptr) << "no widget shows "
			<< text.expected.toStdString();
		if (!english) {
			EXPECT_NE(text.expected, Lang::GetOriginalValue(
				text.key == "title" ? lng_default_title
				: text.key == "message" ? lng_msg_1_9_0_34
				: text.key == "restore" ? lng_msg_1_9_0_33
				: lng_msg_1_9_0_32));
		}
		if (text.widget && !text.color.isValid()) {
			text.color = text.widget->palette().color(QPalette::WindowText);
		}
	}

	// The menu bar's Settings menu, wherever the platform keeps the bar;
	// the text as shown, without the mark of its Alt letter.
	auto settingsTitle = QString();
	for (const auto widget : QApplication::allWidgets()) {
		if (const auto bar = qobject_cast<QMenuBar*>(widget)) {
			for (const auto action : bar->actions()) {
				if (action->iconText() == value(lng_title_menu_settings)) {
					settingsTitle = action->iconText();
				}
			}
		}
	}
	EXPECT_EQ(settingsTitle, value(lng_title_menu_settings));
	if (!english) {
		EXPECT_NE(settingsTitle, Lang::GetOriginalValue(lng_title_menu_settings));
	}

	// The screen as the user sees it: every text painted in its place.
	const auto screen = QGuiApplication::primaryScreen();
	ASSERT_NE(screen, nullptr);
	const auto ratio = screen->devicePixelRatio();
	auto grab = QImage();
	const auto painted = [&] {
		grab = screen->grabWindow(0).toImage();
		if (grab.isNull() || !MoreThanOneColour(grab)) {
			return false;
		}
		for (const auto &text : shown) {
			if (!text.widget || Tests::PixelsNear(
					grab,
					GlobalRect(text.widget, ratio),
					text.color) < 3) {
				return false;
			}
		}
		return true;
	};
	const auto ok = QTest::qWaitFor(painted, 5000);
	Tests::SaveArtifact(grab, QString("lang_") + row->code);
	ASSERT_FALSE(grab.isNull());
	EXPECT_TRUE(MoreThanOneColour(grab)) << "the screen is blank";
	for (const auto &text : shown) {
		if (text.widget) {
			EXPECT_GE(Tests::PixelsNear(
				grab,
				GlobalRect(text.widget, ratio),
				text.color), 3) << text.key.toStdString() << " is not painted";
		}
	}
	EXPECT_TRUE(ok);
}
