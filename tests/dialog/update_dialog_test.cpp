// The version check against the fake server, the new-version dialog and
// the download of the package into the update folder, with the progress
// dialog in the main window's layer stack.
#include "Dialog/update_dialog.h"

#include "Database/process_hooks.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/software_update.h"
#include "Dialog/tip_box.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Net/rest_client.h"
#include "RightBar/sticker_control.h"
#include "core/core_settings.h"
#include "support/dialog_window.h"
#include "support/fake_http_server.h"
#include "support/press_button.h"
#include "support/scoped_env.h"
#include "support/scoped_waits.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/platform/platform_installer.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"
#include "styles/style_Dialog.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace update_dialog_test {

using Dialog::SoftwareUpdate;
using Dialog::Update;
using Tests::FakeRequest;
using Tests::FakeResponse;

[[nodiscard]] QByteArray Package(int size) {
	auto result = QByteArray(size, Qt::Uninitialized);
	for (auto i = 0; i != size; ++i) {
		result[i] = char((i * 131 + i / 977) & 0xFF);
	}
	return result;
}

// The package paused at its half until release(): all but one byte of
// the half at once, the last byte 500 ms later, so that the client,
// which reports progress at most every 100 ms, reports the half.
[[nodiscard]] FakeResponse HalfPaused(const QByteArray &body) {
	auto result = FakeResponse::Ok(body);
	result.chunkSize = body.size() / 2 - 1;
	result.chunkDelayMs = 500;
	result.holdAt = body.size() / 2;
	return result;
}

[[nodiscard]] FakeResponse NotFound() {
	auto result = FakeResponse::Ok("missing");
	result.status = 404;
	return result;
}

class UpdateDialogTest : public Tests::DialogWindowSuite {
protected:
	UpdateDialogTest() {
		_server.route("/version", [=](const FakeRequest &) {
			return _versionReply;
		});
		_server.routePrefix("/pkg/", [=](const FakeRequest &) {
			++_packageHits;
			if (_packages.size() > 1) {
				auto result = _packages.front();
				_packages.pop_front();
				return result;
			}
			return _packages.empty() ? NotFound() : _packages.front();
		});
	}
	void SetUp() override {
		DialogWindowSuite::SetUp();
		// The automatic check of the program's start: answered 404.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _server.hits("/version") == 1;
		}));
		settle();
		EXPECT_EQ(layers(), 0);
		_overHttp.emplace("TAVRIO_UPDATE_OVER_HTTP", QByteArray("1"));
		_folder = _application.settings().updateFolder.current();
		ASSERT_FALSE(_folder.isEmpty());
		_name = "App Setup" + Ui::Platform::InstallerSuffixes().front();
		_packagePath = "/pkg/" + QString(_name).replace(' ', "%20");
		_url = _server.url(_packagePath + "?x=1#f");

		auto hooks = Global::ProcessHooks();
		hooks.startDetached = [=](
				const QString &program,
				const QStringList &arguments,
				const QString &folder,
				QString *error) {
			_started.push_back(program);
			_arguments = arguments;
			_startFolder = folder;
			if (!_startSucceeds) {
				*error = "No such file or directory";
			}
			return _startSucceeds;
		};
		Global::SetProcessHooks(std::move(hooks));
		MainWidget::SetQuitForTests([=] { ++_quits; });
		Dialog::isRedo = false;
	}
	void TearDown() override {
		_steps = nullptr;
		MainWidget::SetQuitForTests(nullptr);
		Global::SetProcessHooks({});
		if (const auto stack = window()->layerStack()) {
			stack->hideAll(anim::type::instant);
		}
	}

	// Runs `step` every few milliseconds until it returns true, also
	// while the code under test waits in a nested loop; never after the
	// test.
	void whenReady(std::function<bool()> step) {
		if (!_steps) {
			_steps = std::make_unique<QObject>();
		}
		const auto timer = new QTimer(_steps.get());
		timer->setInterval(5);
		QObject::connect(timer, &QTimer::timeout, [=] {
			if (step()) {
				timer->stop();
			}
		});
		timer->start();
	}
	// The first half of `body` is in the target file.
	[[nodiscard]] bool halfSaved(const QByteArray &body) const {
		return QFileInfo(target()).size() == body.size() / 2;
	}

	// Until every reply of the program's network manager is gone: the
	// handlers of those that came have run.
	void settle() {
		const auto replies = [] {
			return Net::RestClient::manager()->findChildren<QNetworkReply*>();
		};
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return replies().isEmpty();
		})) << [&] {
			auto result = std::string("replies left:");
			for (const auto reply : replies()) {
				result += ' ' + reply->url().toString().toStdString()
					+ (reply->isFinished() ? " (finished)" : " (running)");
			}
			return result;
		}();
	}
	// One check, its reply handled.
	void check(bool manual) {
		const auto before = _server.hits("/version");
		RightBar::Sticker::Control::instance().checkVersion(manual);
		// A reset connection is tried once more by the client.
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return _server.hits("/version") >= before + 1;
		}));
		settle();
	}
	void closeAll() {
		window()->layerStack()->hideAll(anim::type::instant);
		ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	}
	[[nodiscard]] Update *update() const {
		const auto stack = window()->layerStack();
		for (const auto layer : stack->layers()) {
			const auto dialog = dynamic_cast<Dialog::DialogLayerWidget*>(
				layer);
			if (const auto body = dialog ? dialog->content() : nullptr) {
				if (const auto result = dynamic_cast<Update*>(body)) {
					return result;
				}
			}
		}
		return nullptr;
	}
	[[nodiscard]] SoftwareUpdate *progress() const {
		return dynamic_cast<SoftwareUpdate*>(topDialog());
	}
	[[nodiscard]] Dialog::TipBox *tipBox() const {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	}
	Update *open(const QString &url, const QString &note = "a\nb") {
		Dialog::show(
			object_ptr<Update>(window(), note, url, "2.0.1"),
			Dialog::LayerOption::Push);
		return update();
	}
	[[nodiscard]] QString target() const {
		return _folder + _name;
	}
	[[nodiscard]] QByteArray saved() const {
		auto file = QFile(target());
		return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
	}
	void writeOld() {
		QDir().mkpath(_folder);
		auto file = QFile(target());
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write("an older package");
	}
	[[nodiscard]] bool failedShown() const {
		const auto dialog = progress();
		return dialog
			&& dialog->errorLabel()->isVisible()
			&& dialog->retryButton()->isVisible()
			&& dialog->laterButton()->isVisible()
			&& !dialog->installButton()->isVisible();
	}
	[[nodiscard]] bool completeShown() const {
		const auto dialog = progress();
		return dialog
			&& dialog->installButton()->isVisible()
			&& dialog->subtitleLabel()->text() == "Download complete";
	}
	[[nodiscard]] int px(int value) const {
		return style::ConvertScale(value);
	}

	std::optional<Tests::ScopedEnv> _overHttp;
	std::unique_ptr<QObject> _steps;
	FakeResponse _versionReply = FakeResponse::Code(404);
	std::deque<FakeResponse> _packages;
	QString _folder;
	QString _name;
	QString _url;
	QString _packagePath;
	int _packageHits = 0;
	std::vector<QString> _started;
	QStringList _arguments;
	QString _startFolder;
	bool _startSucceeds = true;
	int _quits = 0;

};

[[nodiscard]] FakeResponse VersionReply(const json11::Json &data) {
	return FakeResponse::Reply(data);
}

[[nodiscard]] json11::Json VersionData(const QString &version) {
	return json11::Json::object{
		{ "versionNum", version.toStdString() },
		{ "note", "line one\nline two" },
		{ "resourceUrl", "https://downloads.example/App.deb" },
	};
}

TEST_F(UpdateDialogTest, RequestNamesEditorLanguageAndSystem) {
	// The automatic check of the start, in English.
	const auto first = _server.last("/version");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->method, "GET");
	EXPECT_EQ(first->path, "/api/version");
	using Items = std::vector<std::pair<QString, QString>>;
	EXPECT_EQ(first->queryItems(), (Items{
		{ "editor", "0" },
		{ "languageType", "3" },
		{ "systemType", "4" },
	}));
	EXPECT_EQ(first->header("Connection"), "close");
	EXPECT_EQ(
		first->header("Content-Type"),
		"application/x-www-form-urlencoded");
	EXPECT_FALSE(first->hasHeader("Authorization"));

	using Language = Core::Settings::Language;
	const auto cases = std::vector<std::pair<Language, QString>>{
		{ Language::Chinese, "1" },
		{ Language::French, "4" },
		{ Language::Spanish, "7" },
		{ Language::Japanese, "3" },
		{ Language::Korean, "3" },
		{ Language::Portuguese, "3" },
	};
	for (const auto &[language, expected] : cases) {
		_application.settings().language = language;
		check(false);
		EXPECT_EQ(
			_server.last("/version")->queryItem("languageType"),
			expected) << int(language);
	}
}

TEST_F(UpdateDialogTest, VersionTable) {
	enum class Outcome {
		Nothing,
		Latest,
		Dialog,
		Failed,
	};
	struct Case {
		QString version;
		Outcome manual = Outcome::Nothing;
		Outcome automatic = Outcome::Nothing;
	};
	const auto cases = std::vector<Case>{
		{ "1.9.0", Outcome::Latest, Outcome::Nothing },
		{ "1.9.1", Outcome::Dialog, Outcome::Dialog },
		{ "v1.10.0-beta", Outcome::Dialog, Outcome::Dialog },
		{ "1.8.1001", Outcome::Dialog, Outcome::Dialog },
		{ "1.9.0.7", Outcome::Latest, Outcome::Nothing },
		{ "0.9.999", Outcome::Latest, Outcome::Nothing },
		{ "2.0", Outcome::Failed, Outcome::Nothing },
		// Past the 32-bit range of the version value.
		{ "2148.0.0", Outcome::Dialog, Outcome::Dialog },
		{ "99999.0.0", Outcome::Dialog, Outcome::Dialog },
		{ "99999999999999999999.0.0", Outcome::Dialog, Outcome::Dialog },
	};
	for (const auto &entry : cases) {
		for (const auto manual : { true, false }) {
			const auto context = QString("%1 %2").arg(
				entry.version,
				manual ? "manual" : "automatic").toStdString();
			_versionReply = VersionReply(VersionData(entry.version));
			Tests::Log().clear();
			check(manual);
			switch (manual ? entry.manual : entry.automatic) {
			case Outcome::Nothing:
				EXPECT_EQ(layers(), 0) << context;
				break;
			case Outcome::Latest: {
				const auto box = tipBox();
				ASSERT_NE(box, nullptr) << context;
				EXPECT_EQ(box->option().kind, 3);
				EXPECT_EQ(box->option().title, "Software Update");
				EXPECT_EQ(
					box->option().text,
					"Version v1.9.0 is already latest");
				EXPECT_EQ(box->option().okText, "Confirm");
				EXPECT_EQ(layers(), 1) << context;
			} break;
			case Outcome::Failed: {
				const auto box = tipBox();
				ASSERT_NE(box, nullptr) << context;
				EXPECT_EQ(box->option().text, "Network error - Please retry");
				EXPECT_EQ(layers(), 1) << context;
			} break;
			case Outcome::Dialog: {
				const auto dialog = update();
				ASSERT_NE(dialog, nullptr) << context;
				EXPECT_EQ(dialog->newVersion(), entry.version);
				EXPECT_EQ(
					dialog->downloadUrl(),
					"https://downloads.example/App.deb");
				EXPECT_EQ(
					dialog->releaseNote(),
					"line one</br><br>line two");
				EXPECT_EQ(layers(), 1) << context;
			} break;
			}
			EXPECT_EQ(
				Tests::Log().mainLines().filter("Error version:").size(),
				(entry.version == "2.0") ? 1 : 0) << context;
			closeAll();
		}
	}
	_versionReply = VersionReply(VersionData("2.0"));
	Tests::Log().clear();
	check(true);
	EXPECT_TRUE(Tests::Log().mainContains("Error version: 2.0."));
}

// The user who asked reads that the check failed; the check at start
// stays quiet.
TEST_F(UpdateDialogTest, BadRepliesAreToldOnlyWhenAsked) {
	struct Case {
		QString name;
		FakeResponse reply;
		bool latestOnDemand = false;
	};
	auto cases = std::vector<Case>{
		{ "null data", VersionReply(json11::Json()), true },
		{ "array data", VersionReply(json11::Json::array{ 1, 2 }), true },
		{ "text data", VersionReply(json11::Json("1.9.1")), true },
		{ "number data", VersionReply(json11::Json(2)), true },
		{ "no data", FakeResponse::Code(200), false },
		{ "code 500", FakeResponse::Reply(VersionData("9.0.0"), 500), false },
		{ "not JSON", FakeResponse::Ok("<html>9.0.0</html>"), false },
		{ "empty", FakeResponse::Ok(QByteArray()), false },
		{ "dropped", FakeResponse::Drop(), false },
		{ "number version", VersionReply(json11::Json::object{
			{ "versionNum", 3 } }), false },
	};
	auto status = FakeResponse::Reply(VersionData("9.0.0"));
	status.status = 503;
	cases.push_back({ "status 503", status, false });
	for (const auto &entry : cases) {
		for (const auto manual : { true, false }) {
			SCOPED_TRACE(entry.name.toStdString());
			_versionReply = entry.reply;
			check(manual);
			const auto context = entry.name.toStdString();
			if (manual) {
				const auto box = tipBox();
				ASSERT_NE(box, nullptr) << context;
				EXPECT_EQ(box->option().kind, 0) << context;
				EXPECT_EQ(
					box->option().text,
					entry.latestOnDemand
						? "Version v1.9.0 is already latest"
						: "Network error - Please retry") << context;
				EXPECT_EQ(layers(), 1) << context;
			} else {
				EXPECT_EQ(layers(), 0) << context << (manual ? " manual" : "");
			}
			closeAll();
		}
	}
}

TEST_F(UpdateDialogTest, DialogShowsVersionAndEscapedNote) {
	_versionReply = VersionReply(json11::Json::object{
		{ "versionNum", "2.0.1" },
		{ "note", "Faster printing\nFixes %1 and <b>bold</b> & "
			"<img src='file:///etc/hostname'><a href='x'>link</a>" },
		{ "resourceUrl", _url.toStdString() },
	});
	check(false);
	const auto dialog = update();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(
		dialog->versionLabel()->text(),
		"Version v2.0.1 available (Current: v1.9.0). Update?");
	EXPECT_EQ(dialog->versionLabel()->textFormat(), Qt::PlainText);
	const auto note = QString("Faster printing</br><br>Fixes %1 and "
		"&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img src='file:///etc/"
		"hostname'&gt;&lt;a href='x'&gt;link&lt;/a&gt;");
	EXPECT_EQ(dialog->releaseNote(), note);
	EXPECT_EQ(
		dialog->formattedNote(),
		QString::fromUtf8("<span style='font-family: PingFang SC; "
			"font-size:12pt; color: #1F2124;'>\u30102.0.1\u3011</br></span>"
			"<span style='font-family: PingFang SC New Roman; "
			"font-size:12pt; color: #53565A;'><br>") + note + "</br></span>");
	EXPECT_EQ(dialog->noteLabel()->text(), dialog->formattedNote());
	const auto gap = QString(28, ' ');
	EXPECT_EQ(
		dialog->scrollSheet(),
		"QScrollBar:vertical {border: none; background: #ffffff; width: 6px; "
		"margin: 0px 0 0px 0; }" + gap
		+ "QScrollBar::handle:vertical { background: #e5e5e5; "
		"border-radius: 3px; border: none;}" + gap
		+ "QScrollBar::add-line:vertical { border: none; background: "
		"transparent; height: 0px; subcontrol-position: bottom; "
		"subcontrol-origin: margin;}" + gap
		+ "QScrollBar::sub-line:vertical { border: none; background: "
		"transparent; height: 0px; subcontrol-position: top; "
		"subcontrol-origin: margin;}" + gap
		+ "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical "
		"{ background: none; width: 0px; height: 0px; }");
	EXPECT_EQ(dialog->noteBox()->styleSheet(), dialog->scrollSheet());
	// The markup reads as text: no link, no picture in the rendered note.
	EXPECT_TRUE(dialog->noteLabel()->text().contains("&lt;img"));
	EXPECT_FALSE(dialog->noteLabel()->text().contains("<img"));
}

TEST_F(UpdateDialogTest, LookOfTheDialogAndTheLatestMessage) {
	const auto dialog = open(_url, "Faster printing on every printer\n"
		"Fixes the preview of rotated labels");
	ASSERT_NE(dialog, nullptr);
	const auto title = dialog->titleLabel();
	const auto version = dialog->versionLabel();
	const auto later = dialog->laterButton();
	const auto now = dialog->updateButton();
	EXPECT_EQ(title->size(), st::updateDialog.titleSize);
	EXPECT_EQ(dialog->noteBox()->height(), st::updateDialog.notesHeight);
	EXPECT_EQ(dialog->noteLabel()->width(), st::updateDialog.notesWidth);
	EXPECT_LT(later->geometry().right(), now->x());
	EXPECT_EQ(now->geometry().right(), dialog->width() - px(24) - 1);
	EXPECT_EQ(now->geometry().bottom(), dialog->height() - px(24) - 1);
	Tests::CheckWidgetShot(*dialog, "update_dialog", st::upgradeConfirm.size, {
		{ title->text(), "Software Update", QColor(0x1F, 0x21, 0x24),
			title->geometry() },
		{ version->text(),
			"Version v2.0.1 available (Current: v1.9.0). Update?",
			QColor(0x53, 0x56, 0x5A),
			version->geometry() },
	});

	closeAll();
	_versionReply = VersionReply(VersionData("1.9.0"));
	check(true);
	const auto box = tipBox();
	ASSERT_NE(box, nullptr);
	Tests::CheckWidgetShot(*box, "update_latest_message", box->size());
}

TEST_F(UpdateDialogTest, MegabytesOfNoteStayInTheScrollBox) {
	auto note = QString();
	for (auto i = 0; i != 25000; ++i) {
		note += QString("Line %1 of a very long release note <b>x</b>\n").arg(i);
	}
	ASSERT_GT(note.size(), 1000000);
	const auto dialog = open(_url, note);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->size(), st::upgradeConfirm.size);
	EXPECT_EQ(dialog->noteBox()->height(), st::updateDialog.notesHeight);
	EXPECT_GT(dialog->noteBox()->verticalScrollBar()->maximum(), 0);
	EXPECT_TRUE(dialog->updateButton()->isVisible());
	EXPECT_LE(
		dialog->updateButton()->geometry().bottom(),
		dialog->height());
	// Cut to its first 20,000 characters, marked with an ellipsis.
	EXPECT_TRUE(dialog->releaseNote().startsWith(
		"Line 0 of a very long release note &lt;b&gt;x&lt;/b&gt;</br><br>"));
	EXPECT_TRUE(dialog->releaseNote().endsWith(QChar(0x2026)));
	EXPECT_LT(dialog->releaseNote().size(), 40000);
}

TEST_F(UpdateDialogTest, UpdateLaterClosesAndDownloadsNothing) {
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update later");
	ASSERT_TRUE(Tests::SpinUntil([&] { return layers() == 0; }));
	EXPECT_EQ(_packageHits, 0);
	EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(UpdateDialogTest, DownloadsInChunksThenInstallsAndQuits) {
	const auto body = Package(3 * 1024 * 1024);
	_packages = { HalfPaused(body) };
	writeOld();
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);

	// Halfway: the first half is on the disk, the dialog shows 50 %.
	auto halfway = false;
	whenReady([&] {
		const auto shown = progress();
		if (!shown
			|| !halfSaved(body)
			|| shown->percentLabel()->text() != "50.0%") {
			return false;
		}
		halfway = true;
		EXPECT_EQ(saved(), body.left(body.size() / 2));
		EXPECT_EQ(shown->sizeLabel()->text(), "1.5M/3.0M");
		EXPECT_EQ(shown->progressBar()->value(), 50);
		const auto subtitle = shown->subtitleLabel();
		Tests::CheckWidgetShot(
			*shown,
			"update_progress_50",
			QSize(px(500), px(164)),
			{ { subtitle->text(), "Do not close this window",
				QColor(0x53, 0x56, 0x5A), subtitle->geometry() } });
		_server.release(_packagePath);
		return true;
	});
	Tests::PressButton(*dialog, "Update now");
	EXPECT_TRUE(halfway);
	ASSERT_TRUE(completeShown());
	EXPECT_EQ(saved(), body);
	EXPECT_EQ(_packageHits, 1);
	const auto shown = progress();
	EXPECT_EQ(shown->percentLabel()->text(), "100.0%");
	const auto install = shown->installButton();
	Tests::CheckWidgetShot(*shown, "update_progress_complete",
		QSize(px(500), px(224)), {
		{ install->isVisible() ? "Install" : "", "Install",
			QColor(0xff, 0xff, 0xff), install->geometry() },
	});

	QTest::mouseClick(install, Qt::LeftButton);
	ASSERT_EQ(_started.size(), size_t(1));
	EXPECT_EQ(_started[0], Ui::Platform::InstallerOpener());
	EXPECT_EQ(_arguments, QStringList{ QFileInfo(target()).absoluteFilePath() });
	EXPECT_TRUE(_arguments[0].contains("App Setup"));
	EXPECT_EQ(_quits, 1);
}

TEST_F(UpdateDialogTest, InstallOfAChangedOrUnstartablePackageFails) {
	_packages = { FakeResponse::Ok(Package(4096)) };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(completeShown());

	_startSucceeds = false;
	QTest::mouseClick(progress()->installButton(), Qt::LeftButton);
	EXPECT_EQ(_started.size(), size_t(1));
	auto box = tipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().text, "Operation Failed");
	EXPECT_EQ(_quits, 0);
	box->closeLayer();
	ASSERT_TRUE(Tests::SpinUntil([&] { return progress() != nullptr; }));

	// Changed on the disk after its download: not started at all.
	_startSucceeds = true;
	{
		auto file = QFile(target());
		ASSERT_TRUE(file.open(QIODevice::Append));
		file.write("x");
	}
	QTest::mouseClick(progress()->installButton(), Qt::LeftButton);
	EXPECT_EQ(_started.size(), size_t(1));
	box = tipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().text, "Operation Failed");
	EXPECT_EQ(_quits, 0);
}

TEST_F(UpdateDialogTest, InstallStartsARealProgramWithThePathAsOneArgument) {
	_packages = { FakeResponse::Ok(Package(1024)) };
	const auto out = QDir(_folder).filePath("probe.txt");
	auto variable = Tests::ScopedEnv("TAVRIO_RESTART_PROBE_OUT", out.toUtf8());
	auto hooks = Global::processHooks();
	hooks.startDetached = [&](
			const QString &program,
			const QStringList &arguments,
			const QString &folder,
			QString *error) {
		_started.push_back(program);
		return Global::StartDetachedProcess(
			TAVRIO_RESTART_PROBE,
			arguments,
			folder,
			error);
	};
	Global::SetProcessHooks(hooks);
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(completeShown());
	QTest::mouseClick(progress()->installButton(), Qt::LeftButton);
	EXPECT_EQ(_quits, 1);
	ASSERT_TRUE(Tests::SpinUntil([&] { return QFile::exists(out); }, 20000));
	auto file = QFile(out);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	const auto lines = QString::fromUtf8(file.readAll()).split('\n');
	ASSERT_EQ(lines.size(), 3);
	EXPECT_EQ(
		QFileInfo(lines[0]).canonicalFilePath(),
		QFileInfo(_folder).canonicalFilePath());
	EXPECT_EQ(lines[1], QFileInfo(target()).absoluteFilePath());
}

TEST_F(UpdateDialogTest, FailedTransfersAndRefusedAddresses) {
	const auto body = Package(200000);
	const auto answer = [&](auto change) {
		auto result = FakeResponse::Ok(body);
		result.chunkSize = 50000;
		change(result);
		return result;
	};
	struct Case {
		QString name;
		FakeResponse response;
		QString url;
	};
	auto redirect = FakeResponse::Ok(QByteArray());
	redirect.status = 302;
	redirect.headers.push_back({ "Location", _url.toUtf8() });
	auto status300 = answer([](FakeResponse &) {});
	status300.status = 300;
	const auto cases = std::vector<Case>{
		{ "300", status300, _url },
		{ "302", redirect, _url },
		{ "404", NotFound(), _url },
		{ "shorter", answer([&](FakeResponse &r) {
			r.announcedLength = body.size() + 1000;
		}), _url },
		{ "dropped", FakeResponse::Drop(), _url },
		{ "no name", FakeResponse::Ok(body), _server.url("/pkg/") },
		{ "dot", FakeResponse::Ok(body), _server.url("/pkg/.?x=1") },
		{ "dot dot", FakeResponse::Ok(body), _server.url("/pkg/%2E%2E") },
		{ "separator", FakeResponse::Ok(body),
			_server.url("/pkg/a%2F..%2Fb" + Ui::Platform::InstallerSuffixes().front()) },
		{ "not a package", FakeResponse::Ok(body), _server.url("/pkg/setup.exe") },
		{ "no scheme", FakeResponse::Ok(body), "App.deb" },
	};
	for (const auto &entry : cases) {
		const auto context = entry.name.toStdString();
		_packages = { entry.response };
		writeOld();
		const auto before = _packageHits;
		Tests::Log().clear();
		const auto dialog = open(entry.url);
		ASSERT_NE(dialog, nullptr);
		Tests::PressButton(*dialog, "Update now");
		ASSERT_TRUE(Tests::SpinUntil([&] { return failedShown(); }))
			<< context;
		// A failed transfer is logged by its address, never its code.
		if (entry.name == "404" || entry.name == "dropped") {
			const auto lines = Tests::Log().mainLines().filter(
				"Update Error: downloading");
			ASSERT_EQ(lines.size(), 1) << context;
			EXPECT_TRUE(lines[0].endsWith(
				"Update Error: downloading '" + _url + "' failed."))
				<< lines[0].toStdString();
		}
		EXPECT_EQ(progress()->height(), px(224)) << context;
		if (entry.url == _url) {
			// A reset connection is tried once more by the client.
			EXPECT_EQ(
				_packageHits,
				before + ((entry.name == "dropped") ? 2 : 1)) << context;
			// The older package went before the transfer started.
			EXPECT_NE(saved(), QByteArray("an older package")) << context;
		} else {
			EXPECT_EQ(_packageHits, before) << context;
		}
		closeAll();
	}
}

// A target that cannot be replaced or opened for writing (a folder of
// that name here) fails the attempt before anything is asked.
TEST_F(UpdateDialogTest, TargetThatCannotBeWrittenFails) {
	_packages = { FakeResponse::Ok(Package(1000)) };
	ASSERT_TRUE(QDir().mkpath(target() + "/inside"));
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(failedShown());
	EXPECT_EQ(_packageHits, 0);
	EXPECT_TRUE(QFileInfo(target()).isDir());
}

TEST_F(UpdateDialogTest, DroppedHalfwayAndSilentServerFail) {
	const auto body = Package(400000);
	_packages = { HalfPaused(body) };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	whenReady([&] {
		if (!progress() || !halfSaved(body)) {
			return false;
		}
		EXPECT_EQ(_server.resetAnswers(_packagePath), 1);
		return true;
	});
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(failedShown());
	// The partial file stays until the next attempt.
	EXPECT_EQ(saved(), body.left(body.size() / 2));
	closeAll();

	auto waits = Tests::ScopedWaits(100);
	auto silent = FakeResponse::Ok(body);
	silent.holdBody = true;
	_packages = { silent };
	const auto second = open(_url);
	ASSERT_NE(second, nullptr);
	Tests::PressButton(*second, "Update now");
	ASSERT_TRUE(failedShown());
	EXPECT_EQ(waits.count(Net::RestClient::kDownloadTimeout), 1);
}

// A silent server ends the check on its time-out; the user who asked is
// told it failed, the check at start shows nothing.
TEST_F(UpdateDialogTest, SilentVersionServerTimesOut) {
	auto waits = Tests::ScopedWaits(100);
	_versionReply = FakeResponse::Silence();
	check(false);
	EXPECT_EQ(layers(), 0);
	check(true);
	// The window's own start-up requests share the time-out, and under
	// load they outlast the shortened wait too: at least the check's ran.
	EXPECT_GE(waits.count(Net::RestClient::kGetTimeout), 2);
	const auto box = tipBox();
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().text, "Network error - Please retry");
	EXPECT_EQ(layers(), 1);
}

TEST_F(UpdateDialogTest, NoLengthCompletesWithoutAShare) {
	const auto body = Package(300000);
	auto answer = FakeResponse::Ok(body);
	answer.announceLength = false;
	answer.chunkSize = 100000;
	_packages = { answer };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(completeShown());
	EXPECT_EQ(saved(), body);
	// The client names the total once the connection has ended.
	EXPECT_EQ(progress()->sizeLabel()->text(), "0.3M/0.3M");
	EXPECT_EQ(progress()->percentLabel()->text(), "100.0%");

	// A body longer than its announced length: the client takes the
	// announced bytes, which is all that can be checked without a digest.
	auto longer = FakeResponse::Ok(body);
	longer.announcedLength = body.size() - 1000;
	_packages = { longer };
	closeAll();
	const auto second = open(_url);
	ASSERT_NE(second, nullptr);
	Tests::PressButton(*second, "Update now");
	ASSERT_TRUE(completeShown());
	EXPECT_EQ(saved(), body.left(body.size() - 1000));
}

TEST_F(UpdateDialogTest, PlainHttpOnlyWhenAllowed) {
	_overHttp.reset();
	auto unset = Tests::ScopedEnv("TAVRIO_UPDATE_OVER_HTTP", std::nullopt);
	_packages = { FakeResponse::Ok(Package(1000)) };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(failedShown());
	EXPECT_EQ(_packageHits, 0);
	EXPECT_TRUE(Dialog::IsUpdateAddressAllowed("https://example.org/a.deb"));
	EXPECT_FALSE(Dialog::IsUpdateAddressAllowed("ftp://example.org/a.deb"));
	EXPECT_FALSE(Dialog::IsUpdateAddressAllowed("file:///tmp/a.deb"));
}

TEST_F(UpdateDialogTest, FiveAttemptsPerClick) {
	_packages = { NotFound() };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(failedShown());
	Tests::CheckWidgetShot(*progress(), "update_progress_failed",
		QSize(px(500), px(224)), {
		{ progress()->errorLabel()->text(), "Network error - Please retry",
			QColor(0xD4, 0x30, 0x30), progress()->errorLabel()->geometry() },
	});
	for (auto attempt = 2; attempt <= 5; ++attempt) {
		const auto failed = QPointer<SoftwareUpdate>(progress());
		Tests::PressButton(*failed, "Retry now");
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return !failed && failedShown();
		})) << attempt;
		EXPECT_EQ(_packageHits, attempt);
	}
	// The fifth failure: "Retry now" only closes.
	Tests::PressButton(*progress(), "Retry now");
	ASSERT_TRUE(Tests::SpinUntil([&] { return progress() == nullptr; }));
	Tests::SpinFor(100);
	EXPECT_EQ(_packageHits, 5);
	EXPECT_EQ(topDialog(), dialog);

	// A new click allows five more.
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(failedShown());
	EXPECT_EQ(_packageHits, 6);
	const auto failed = QPointer<SoftwareUpdate>(progress());
	Tests::PressButton(*failed, "Retry now");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !failed && failedShown(); }));
	EXPECT_EQ(_packageHits, 7);

	// "Remind later" leaves the new-version dialog.
	Tests::PressButton(*progress(), "Remind later");
	ASSERT_TRUE(Tests::SpinUntil([&] { return progress() == nullptr; }));
	Tests::SpinFor(100);
	EXPECT_EQ(topDialog(), dialog);
	EXPECT_EQ(_packageHits, 7);
}

TEST_F(UpdateDialogTest, DismissedTransferFinishesTheFileButNoDialog) {
	const auto body = Package(600000);
	_packages = { HalfPaused(body) };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	auto dismissedWhileRunning = false;
	whenReady([&] {
		const auto shown = progress();
		if (!shown || !halfSaved(body)) {
			return false;
		}
		QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
		dismissedWhileRunning = (topDialog() == dialog)
			&& dialog->isExitDialog();
		_server.release(_packagePath);
		return true;
	});
	Tests::PressButton(*dialog, "Update now");
	EXPECT_TRUE(dismissedWhileRunning);
	EXPECT_EQ(saved(), body);
	EXPECT_EQ(progress(), nullptr);
	EXPECT_EQ(topDialog(), dialog);
	EXPECT_EQ(layers(), 1);
}

TEST_F(UpdateDialogTest, UpdateLaterDuringADismissedTransfer) {
	const auto body = Package(600000);
	_packages = { HalfPaused(body) };
	const auto dialog = QPointer<Update>(open(_url));
	ASSERT_NE(dialog, nullptr);
	whenReady([&] {
		const auto shown = progress();
		if (!shown || !halfSaved(body)) {
			return false;
		}
		QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
		Tests::PressButton(*dialog, "Update later");
		return true;
	});
	Tests::PressButton(*dialog, "Update now");
	ASSERT_TRUE(Tests::SpinUntil([&] { return !dialog && layers() == 0; }));
	// The aborted transfer closed its file as it stood.
	EXPECT_EQ(saved(), body.left(body.size() / 2));
	EXPECT_TRUE(Tests::SpinUntil([&] { return _server.dropped() == 1; }));
}

TEST_F(UpdateDialogTest, NewClickAbortsTheDismissedTransfer) {
	const auto body = Package(600000);
	_packages = { HalfPaused(body), FakeResponse::Ok(body) };
	const auto dialog = open(_url);
	ASSERT_NE(dialog, nullptr);
	auto secondComplete = false;
	whenReady([&] {
		const auto shown = progress();
		if (!shown || !halfSaved(body)) {
			return false;
		}
		QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
		Tests::PressButton(*dialog, "Update now");
		secondComplete = completeShown();
		return true;
	});
	Tests::PressButton(*dialog, "Update now");
	EXPECT_TRUE(secondComplete);
	EXPECT_EQ(_packageHits, 2);
	EXPECT_EQ(saved(), body);
	// The second transfer's dialog stays; the aborted one touched nothing.
	EXPECT_TRUE(completeShown());
	EXPECT_TRUE(Tests::SpinUntil([&] { return _server.dropped() == 1; }));
}

} // namespace update_dialog_test
