#include "Graphics/widgets/tab_widget.h"

#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/layer_widget.h"
#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/loading.h"
#include "Dialog/open_template.h"
#include "Dialog/rename_label.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/manage_view.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "Util/template_util.h"
#include "Workspace/canvas_factory.h"
#include "application/application.h"
#include "core/settings.h"
#include "Dialog/print_preview.h"
#include "ToolBar/tool_bar.h"
#include "Workspace/editor_chrome.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "ui/abstract_button.h"
#include "support/editor_window.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/press_button.h"
#include "support/save_dialog.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/test_integration.h"
#include "support/toast_recorder.h"
#include "ui/text/text_util.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "styles/style_widgets.h"
#include "window/window_controller.h"

#include <QtCore/QDateTime>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMovie>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <functional>
#include <map>
#include <QtTest/QTest>

#include "Graphics/items/item_base.h"
#include "MainWindow/menu_bar.h"
#include "ui/platform/menu_streams.h"
#include <QtWidgets/QAction>
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_text.h"
#include "rpl/with_next.h"

#include <gtest/gtest.h>

#include <gsl/gsl>

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace Graphics;
using Tests::FakeResponse;

[[nodiscard]] QByteArray Document(const QString &layers = "[]") {
	return QString(
		"{\"direct\": 0, \"editorType\": 3, \"height\": 30, "
		"\"layers\": %1, \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"\", "
		"\"labelName\": \"stock\", \"width\": 40}, \"version\": 1000, "
		"\"width\": 40}").arg(layers).toUtf8();
}

// The real program's main widget, no test seam installed.
class TabWidgetTest : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		// Stocks stored by other suites of this process would make the
		// documents' stock known, and no lookup would start.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("label"));
		EditorWindowSuite::SetUp();
	}

	[[nodiscard]] Dialog::TipBox *box() const {
		return dynamic_cast<Dialog::TipBox*>(topLayer());
	}
	static void press(QWidget *parent, const QString &text) {
		Tests::PressButton(*parent, text);
	}
	void clickClose(int index) {
		const auto bar = _main->tabBar()->tabBar();
		const auto at = bar->closeButtonRect(index).center();
		QTest::mousePress(bar, Qt::LeftButton, {}, at);
		QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
	}
	void clickRename(int index) {
		const auto bar = _main->tabBar()->tabBar();
		const auto at = bar->renameButtonRect(index).center();
		QTest::mousePress(bar, Qt::LeftButton, {}, at);
		QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
	}
	// A crash copy in the working folder, `secondsAgo` old.
	[[nodiscard]] QString putCrashCopy(
			const QString &name,
			const QByteArray &bytes,
			int secondsAgo = 0) {
		const auto tdata = gWorkingDir + "tdata";
		EXPECT_TRUE(QDir().mkpath(tdata));
		const auto path = QDir(tdata).filePath(name);
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
		file.flush();
		EXPECT_TRUE(file.setFileTime(
			QDateTime::currentDateTimeUtc().addSecs(-secondsAgo),
			QFileDevice::FileModificationTime));
		return path;
	}

};

TEST_F(TabWidgetTest, OpensFilesIntoTabsUpToTen) {
	auto order = std::vector<QString>();
	auto lifetime = rpl::lifetime();
	_tabs->currentTabChanges() | rpl::with_next([&] {
		order.push_back("view");
	}, lifetime);
	_tabs->viewRefreshes() | rpl::with_next([&] {
		order.push_back("zoom");
	}, lifetime);
	_tabs->selectionChanges() | rpl::with_next([&](auto) {
		order.push_back("selection");
	}, lifetime);
	_tabs->itemCountChanges() | rpl::with_next([&](int) {
		order.push_back("count");
	}, lifetime);
	_tabs->labelSizeChanges() | rpl::with_next([&](QSizeF size) {
		order.push_back("size");
		EXPECT_EQ(size, QSizeF(40., 30.));
	}, lifetime);
	_tabs->tabAddedEvents() | rpl::with_next([&] {
		order.push_back("added");
	}, lifetime);

	const auto path = write("a.b.tavrio", Document());
	const auto opened = _main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(opened.data(), _tabs->currentView());
	EXPECT_TRUE(TabBar::TabBar::isInited);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "a");
	EXPECT_FALSE(_main->isHomePageShown());
	// The page change runs before the scene reads; the label handed to
	// the scene afterwards may publish its size again.
	ASSERT_GE(order.size(), 6U);
	EXPECT_EQ(std::vector<QString>(order.begin(), order.begin() + 6),
		(std::vector<QString>{
			"view", "zoom", "selection", "count", "size", "added" }));
	const auto first = _tabs->currentView();
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->editorKind(), 1);
	EXPECT_EQ(first->labelScene()->labelTemplate()->linkedFilePath(), path);
	EXPECT_EQ(
		first->labelScene()->labelTemplate()->storageKind(),
		Graphics::StorageKind::Local);

	// A background view publishes nothing.
	for (auto i = 1; i != 10; ++i) {
		const auto view = _main->loadTemplateFromFile(
			path,
			-1,
			"n" + QString::number(i));
		ASSERT_NE(view.data(), nullptr);
		EXPECT_EQ(view.data(), _tabs->viewAt(i));
	}
	ASSERT_EQ(_tabs->count(), 10);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(9), "n9");
	order.clear();
	first->setZoom(150);
	first->labelScene()->labelTemplate()->bindLabel(
		first->labelScene()->labelTemplate()->label(),
		true);
	EXPECT_TRUE(order.empty());

	// The caption follows the label, cut to 30 characters.
	auto label = first->labelScene()->labelTemplate()->label();
	label.templateName = QString(40, 'x');
	first->labelScene()->labelTemplate()->bindLabel(label, true);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), QString(30, 'x'));

	EXPECT_EQ(_main->loadTemplateFromFile(path, -1, QString()).data(), nullptr);
	EXPECT_EQ(_tabs->count(), 10);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
}

TEST_F(TabWidgetTest, HostileFilesOpenNothing) {
	const auto valid = Document();
	auto nested = QByteArray();
	for (auto i = 0; i != 300; ++i) {
		nested += "{\"a\":";
	}
	nested += "1" + QByteArray(300, '}');
	auto cases = std::vector<std::pair<QString, QByteArray>>{
		{ "empty.tavrio", QByteArray() },
		{ "base64.tavrio", "e30=!!%%" },
		{ "nested.tavrio", nested },
		{ "nan.tavrio", QByteArray(valid).replace(
			"\"width\": 40}", "\"width\": NaN}") },
		{ "huge.tavrio", QByteArray(valid).replace(
			"\"width\": 40}", "\"width\": 1e9}") },
		// JSON has no NaN: it comes as a numeric text, or as an overflow.
		{ "nanText.tavrio", QByteArray(valid).replace(
			"\"height\": 30, \"isCustom\"", "\"height\": \"nan\", \"isCustom\"") },
		{ "overflow.tavrio", QByteArray(valid).replace(
			"\"width\": 40}", "\"width\": 1e400}") },
	};
	// Noise, as from a file of another program.
	auto noise = QByteArray();
	auto seed = 67u;
	for (auto i = 0; i != 300; ++i) {
		seed = seed * 1103515245u + 12345u;
		noise.push_back(char(seed >> 16));
	}
	cases.push_back({ "noise.tavrio", noise });
	for (auto cut = 97; cut < valid.size(); cut += 97) {
		cases.push_back({ QString("cut%1.tavrio").arg(cut), valid.left(cut) });
	}
	QDir(_dir.path()).mkdir("x.tavrio");
	auto paths = QStringList{ _dir.filePath("x.tavrio"), _dir.filePath("gone.tavrio") };
	for (const auto &[name, bytes] : cases) {
		paths.push_back(write(name, bytes));
	}
	{
		// Above 64 MiB: refused before it is read.
		const auto big = _dir.filePath("big.tavrio");
		auto file = QFile(big);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		ASSERT_TRUE(file.resize(qint64(100) * 1024 * 1024));
		paths.push_back(big);
	}
	// No regular file: a pipe would hold the open for good and a device
	// never ends.
	const auto pipe = _dir.filePath("pipe.tavrio");
	ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
	paths.push_back(pipe);
	for (const auto device : { "/dev/zero", "/dev/urandom" }) {
		const auto link = _dir.filePath(
			QString("%1.tavrio").arg(QFileInfo(device).fileName()));
		ASSERT_TRUE(QFile::link(device, link));
		paths.push_back(link);
	}
	// Each file goes in as the program's entries take it: a load, the open
	// dialog's chooser and a drop on the window; a tab already open stays.
	const auto kept = _main->loadTemplateFromFile(
		write("kept.tavrio", valid),
		-1,
		"Kept");
	ASSERT_NE(kept.data(), nullptr);
	auto chosen = QString();
	Dialog::OpenTemplate::SetFileChooserForTests([&](
			QWidget*,
			const QString &,
			const QString &,
			const QString &) {
		return chosen;
	});
	const auto restore = gsl::finally([] {
		Dialog::OpenTemplate::SetFileChooserForTests(nullptr);
	});
	const auto window = _application.app().windowController()->widget();
	const auto byLoad = [&](const QString &path) {
		EXPECT_EQ(
			_main->loadTemplateFromFile(path, -1, QString()).data(),
			nullptr);
		return true;
	};
	const auto byOpen = [&](const QString &path) {
		chosen = path;
		_main->openFile();
		const auto dialog = dynamic_cast<Dialog::OpenTemplate*>(topDialog());
		EXPECT_NE(dialog, nullptr);
		if (dialog) {
			dialog->openLocalFile();
		}
		// The file loads once every layer has gone.
		EXPECT_TRUE(Tests::SpinUntil([&] {
			return Tests::Log().mainContains(
				"could not open the template " + path + ": ");
		}));
		return true;
	};
	// A drop takes only files it can read: others are refused as they are
	// dragged in, and say nothing.
	const auto byDrop = [&](const QString &path) {
		auto data = QMimeData();
		data.setUrls({ QUrl::fromLocalFile(path) });
		auto enter = QDragEnterEvent(
			QPoint(10, 10),
			Qt::CopyAction,
			&data,
			Qt::LeftButton,
			Qt::NoModifier);
		QCoreApplication::sendEvent(_main, &enter);
		if (!enter.isAccepted()) {
			EXPECT_FALSE(QFileInfo(path).isFile());
			return false;
		}
		auto drop = QDropEvent(
			QPoint(10, 10),
			Qt::CopyAction,
			&data,
			Qt::LeftButton,
			Qt::NoModifier);
		QCoreApplication::sendEvent(_main, &drop);
		return true;
	};
	struct Entry {
		const char *name;
		std::function<bool(const QString&)> open;
	};
	const auto entries = std::vector<Entry>{
		{ "load", byLoad },
		{ "open", byOpen },
		{ "drop", byDrop },
	};
	for (const auto &entry : entries) {
		for (const auto &path : paths) {
			SCOPED_TRACE(std::string(entry.name) + " " + path.toStdString());
			const auto before = QFileInfo(path).isFile()
				? [&] { auto f = QFile(path); f.open(QIODevice::ReadOnly); return f.readAll(); }()
				: QByteArray();
			Tests::Log().clear();
			delete Ui::Toast::Current();
			const auto tried = entry.open(path);
			const auto hide = gsl::finally([&] {
				if (const auto stack = window->layerStack()) {
					stack->hideAll(anim::type::instant);
				}
			});
			EXPECT_EQ(_tabs->count(), 1);
			EXPECT_EQ(_tabs->currentView(), kept.data());
			if (!tried) {
				continue;
			}
			// The log says which file and why.
			EXPECT_TRUE(Tests::Log().mainContains(
				"could not open the template " + path + ": "));
			// The toast names the cause: a file gone, no regular file, one
			// too large, a size out of range, one that is no template.
			const auto name = QFileInfo(path).fileName();
			const auto outOfRange = QStringList{
				"huge.tavrio",
				"nanText.tavrio",
			};
			const auto toast = (name == "gone.tavrio")
				? "Local file deleted/moved - Load failed"
				: (name == "big.tavrio")
				? "The file is larger than 64 MB, the most a label document "
					"can be."
				: QStringList{ "x.tavrio", "pipe.tavrio", "zero.tavrio",
					"urandom.tavrio" }.contains(name)
				? "Not a file that can be opened: a folder, a device or a "
					"pipe is never read."
				: outOfRange.contains(name)
				? "The label size is out of range: a side can be at most "
					"10000 mm."
				: "File parsing failed";
			ASSERT_NE(Ui::Toast::Current(), nullptr);
			EXPECT_EQ(Ui::Toast::Current()->text(), toast);
			EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
			if (QFileInfo(path).isFile() && QFileInfo(path).size() < 1024 * 1024) {
				auto f = QFile(path);
				ASSERT_TRUE(f.open(QIODevice::ReadOnly));
				EXPECT_EQ(f.readAll(), before);
			}
		}
	}
}

// Opening a file asks for its fonts once; one that cannot be fetched does
// not keep the template from opening.
TEST_F(TabWidgetTest, OpeningAFileAsksForItsFontsOnce) {
	ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("remote_font"));
	const auto font = QString("/files/Unfetchable%1.ttf").arg(
		QDateTime::currentMSecsSinceEpoch());
	auto missing = Tests::FakeResponse::Ok("missing");
	missing.status = 404;
	_server.route(font, missing);
	const auto text = QString("{\"data\": \"Hi\", \"editable\": true, "
		"\"height\": 34, \"isEdited\": true, \"locked\": false, "
		"\"rotationAngle\": 0, \"scale\": 1, \"stringList\": [\"Hi\"], "
		"\"textAttribution\": {\"alignment\": 1, \"direct\": 0, "
		"\"fontId\": 4242, \"fontName\": \"Unfetchable\", "
		"\"fontSize\": 34, \"fontUrl\": \"%1\"}, \"type\": 4, "
		"\"width\": 30, \"x\": 100, \"y\": 50, \"zIndex\": 2002}"
		).arg(_server.url(font));
	const auto view = _main->loadTemplateFromFile(
		write("fonts.tavrio", Document("[" + text + "]")),
		-1,
		QString());
	ASSERT_NE(view.data(), nullptr);
	EXPECT_EQ(view->labelScene()->itemList(false).size(), 1);
	EXPECT_EQ(_server.hits(font), 1);
}

// Entries this version cannot show leave the rest of the label open, and
// the user is told once how many there were.
TEST_F(TabWidgetTest, EntriesThatCannotBeShownAreCountedOnce) {
	const auto text = QString("{\"data\": \"Hi\", \"editable\": true, "
		"\"height\": 34, \"isEdited\": true, \"locked\": false, "
		"\"rotationAngle\": 0, \"scale\": 1, \"stringList\": [\"Hi\"], "
		"\"textAttribution\": {\"alignment\": 1, \"direct\": 0, "
		"\"fontSize\": 34}, \"type\": %1, "
		"\"width\": 30, \"x\": 100, \"y\": 50, \"zIndex\": 2002}");
	struct Case {
		QString name;
		QString layers;
		int items = 0;
		int told = 0;
	};
	const auto cases = std::vector<Case>{
		{ "clean", "[" + text.arg(4) + "]", 1, 0 },
		{ "mixed", "[" + text.arg(4) + ", 7, " + text.arg("\"4\"") + ", "
			+ text.arg(999) + "]", 1, 3 },
		{ "object", "{\"a\": " + text.arg(4) + ", \"b\": "
			+ text.arg(4) + "}", 0, 2 },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name.toStdString());
		delete Ui::Toast::Current();
		const auto view = _main->loadTemplateFromFile(
			write(entry.name + ".tavrio", Document(entry.layers)),
			-1,
			QString());
		ASSERT_NE(view.data(), nullptr);
		EXPECT_EQ(view->labelScene()->itemList(false).size(), entry.items);
		// Told once the editor page is up.
		QCoreApplication::processEvents();
		const auto toast = Ui::Toast::Current();
		if (entry.told) {
			ASSERT_NE(toast, nullptr);
			EXPECT_EQ(toast->text(), QString("Elements this version cannot "
				"show: %1. They are kept in the file.").arg(entry.told));
			EXPECT_EQ(toast->iconType(), Ui::Toast::Warning);
		} else {
			EXPECT_EQ(toast, nullptr);
		}
		while (_tabs->count() > 0) {
			_tabs->removeTab(0);
		}
	}
}

TEST_F(TabWidgetTest, RecoversCrashCopiesUnsaved) {
	// The cable copy is the oldest, so it is reopened last.
	const auto shelf = putCrashCopy("crash_2_Shelf_ab12.tavrio", Document(), 60);
	// Five parts are no cable copy's name, whatever its kind number says.
	const auto five = putCrashCopy("crash_2_My_Shelf_ab12.tavrio", Document());
	const auto empty = putCrashCopy("crash_1_Empty_cd34.tavrio", QByteArray());
	const auto broken = putCrashCopy(
		"crash_1_Broken_ef56.tavrio",
		"{\"layers\": [");

	_main->recover();
	ASSERT_EQ(_tabs->count(), 2);
	// The cable copy opens in the cable editor.
	EXPECT_EQ(_main->editorKind(), Workspace::EditorKind::Cable);
	EXPECT_EQ(_tabs->currentView()->editorKind(), 2);
	auto titles = QStringList();
	auto kinds = std::map<QString, int>();
	for (auto i = 0; i != 2; ++i) {
		titles.push_back(_main->tabBar()->tabBar()->tabText(i));
		kinds[titles.back()] = _tabs->viewAt(i)->editorKind();
		// A cable view keeps no saved mark; its copy is kept all the same.
		if (_tabs->viewAt(i)->editorKind() == 1) {
			EXPECT_FALSE(_tabs->viewAt(i)->isSaved());
		}
		EXPECT_TRUE(_tabs->viewAt(i)->crashRecordDirty());
		EXPECT_EQ(
			_tabs->viewAt(i)->labelScene()->labelTemplate()->storageKind(),
			Graphics::StorageKind::Local);
	}
	titles.sort();
	EXPECT_EQ(titles, (QStringList{ "Shelf", "crash_2_My_Shelf_ab12" }));
	EXPECT_EQ(kinds["Shelf"], 2);
	EXPECT_EQ(kinds["crash_2_My_Shelf_ab12"], 1);
	Graphics::finishCrashRecordWrites();
	for (const auto &path : { shelf, five, empty, broken }) {
		EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
	}
	// Each recovered tab keeps a copy of its own.
	for (auto i = 0; i != 2; ++i) {
		const auto name = _tabs->viewAt(i)->crashRecordName();
		EXPECT_TRUE(QFile::exists(Graphics::crashRecordFilePath(name)))
			<< name.toStdString();
	}
}

// A label restored after a crash saves where it was kept, once: into the
// template it was saved as (and the file it came from), with no second
// template beside it and no second Recent card.
TEST_F(TabWidgetTest, RestoredLabelSavesToItsOwnTemplateOnce) {
	auto &database = Tests::SharedDatabase();
	ASSERT_TRUE(database.deleteObjects("templateRecord"));
	ASSERT_TRUE(database.deleteObjects("recentlyUsed"));
	const auto folder = _dir.path() + "/User/";
	ASSERT_TRUE(QDir().mkpath(folder));
	_application.settings().userFolder = folder;
	const auto templates = [&] {
		return QDir(folder).entryList({ "*.tavrio" }, QDir::Files);
	};
	const auto records = [&] {
		return database.getAllObjects<Database::Dao::TemplateRecord>(
			"templateRecord",
			Database::Sql::Expr(),
			{ { "id" } });
	};
	const auto recents = [&] {
		return database.getAllObjects<Database::Dao::RecentlyUsed>(
			"recentlyUsed",
			Database::Sql::Expr(),
			{ { "id" } });
	};
	const auto layers = [](const QString &path) {
		auto error = std::string();
		const auto document = json11::Json::parse(
			Storage::Storage::Impl::readEncryptedFile(path).toStdString(),
			error);
		return int(document["layers"].array_items().size());
	};
	const auto edit = [](View *view) {
		view->labelScene()->addShape(QPointF(5, 5));
		view->setSaved(false);
	};
	// The program ends without its quit, and the next start restores.
	const auto crashAndRestore = [&]() -> View* {
		View::keepUnsavedLabels();
		const auto gone = QPointer<View>(_tabs->currentView());
		_tabs->removeTab(0);
		EXPECT_TRUE(QTest::qWaitFor([&] { return !gone; }));
		Graphics::finishCrashRecordWrites();
		EXPECT_EQ(crashRecordFiles().size(), 1);
		_main->recover();
		EXPECT_EQ(_tabs->count(), 1);
		return _tabs->currentView();
	};

	// Opened from a file and saved: a template of its own beside the file.
	const auto outside = write("shelf.tavrio", Document());
	const auto opened = _main->loadTemplateFromFile(outside, -1, QString());
	ASSERT_NE(opened.data(), nullptr);
	edit(opened);
	_main->save();
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	ASSERT_EQ(templates().size(), 1);
	ASSERT_EQ(records().size(), 1u);
	const auto id = records()[0].id;
	const auto kept = QString::fromStdString(records()[0].json);

	// Edited again, then restored, showing the unsaved mark: Save writes
	// both again, asking nothing.
	edit(opened);
	const auto save = static_cast<ToolBar::ToolBar*>(
		_main->generalChrome()->panels().toolBar
	)->leftBar()->buttons()[ToolBar::Save];
	save->setDisabled(true);
	const auto restored = crashAndRestore();
	ASSERT_NE(restored, nullptr);
	EXPECT_FALSE(restored->alreadySaved());
	EXPECT_FALSE(save->isDisabled());
	_main->save();
	EXPECT_EQ(Tests::TopSaveDialog(), nullptr);
	EXPECT_TRUE(restored->alreadySaved());
	EXPECT_EQ(templates().size(), 1);
	EXPECT_EQ(records().size(), 1u);
	EXPECT_EQ(recents().size(), 1u);
	EXPECT_EQ(layers(kept), 2);
	EXPECT_EQ(layers(outside), 2);

	// Opened from its Recent card, edited, restored: its template again.
	_tabs->removeTab(0);
	TemplateUtil::openFromLocal(id, 0);
	ASSERT_EQ(_tabs->count(), 1);
	edit(_tabs->currentView());
	const auto fromCard = crashAndRestore();
	ASSERT_NE(fromCard, nullptr);
	_main->save();
	EXPECT_EQ(Tests::TopSaveDialog(), nullptr);
	EXPECT_TRUE(fromCard->alreadySaved());
	EXPECT_EQ(templates(), QStringList{ QFileInfo(kept).fileName() });
	EXPECT_EQ(records().size(), 1u);
	ASSERT_EQ(recents().size(), 1u);
	EXPECT_EQ(int(recents()[0].templateId), id);
	EXPECT_EQ(layers(kept), 3);
}

// The view owns its scene: a closed tab frees the scene and every element,
// and leaves the other tabs' labels alone.
TEST_F(TabWidgetTest, ClosingATabFreesItsSceneAndElements) {
	auto every = QFile(
		QString(TAVRIO_GRAPHICS_FIXTURES) + "/document_every_kind.json");
	ASSERT_TRUE(every.open(QIODevice::ReadOnly));
	const auto path = write("every.tavrio", every.readAll());
	_main->loadTemplateFromFile(path, -1, "Kept");
	_main->loadTemplateFromFile(path, -1, "Closed");
	ASSERT_EQ(_tabs->count(), 2);
	const auto watch = [](View *view) {
		// The language panel's progress lives on the main window.
		auto result = std::vector<QPointer<QObject>>{
			view,
			view->labelScene(),
			view->manageView()->progress(),
		};
		for (const auto item : view->labelScene()->items()) {
			if (const auto element = dynamic_cast<Item::Base*>(item)) {
				result.emplace_back(element);
			}
		}
		return result;
	};
	const auto kept = watch(_tabs->viewAt(0));
	const auto closed = watch(_tabs->viewAt(1));
	// The view, its scene, the progress and the twelve kinds of elements.
	ASSERT_GE(closed.size(), 15U);

	clickClose(1);
	ASSERT_EQ(_tabs->count(), 1);
	const auto gone = [](const std::vector<QPointer<QObject>> &list) {
		return std::none_of(list.begin(), list.end(), [](const auto &p) {
			return !p.isNull();
		});
	};
	EXPECT_TRUE(QTest::qWaitFor([&] { return gone(closed); }));
	for (const auto &object : kept) {
		EXPECT_FALSE(object.isNull());
	}

	// The last tab goes the same way, back to the home page.
	clickClose(0);
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(QTest::qWaitFor([&] { return gone(kept); }));
	EXPECT_TRUE(_main->isHomePageShown());
}

TEST_F(TabWidgetTest, ALabelWithATextTooLongIsRefusedAndItsCrashCopyCut) {
	const auto limit = Util::kMaxTextLength;
	const auto layers = [&](int length) {
		auto error = std::string();
		auto object = json11::Json::parse(Tests::ReadFile(
			QString(TAVRIO_ITEM_FIXTURES) + "/text_free.json").toStdString(),
			error).object_items();
		object["data"] = std::string(length, 'x');
		// Wrapped as it opens.
		object.erase("stringList");
		object["isFixedWidth"] = true;
		object["width"] = 300;
		return QString::fromStdString(
			json11::Json(json11::Json::array{ object }).dump());
	};
	const auto textOf = [](Graphics::View *view) {
		const auto items = view->labelScene()->itemList(false);
		return (items.size() == 1)
			? static_cast<Item::Base*>(items.front())->text()
			: QString();
	};
	auto toasts = Tests::ToastRecorder();

	// A text as long as a text may be opens, and so does the label it is
	// saved in once edited, wrapped in many lines.
	const auto fits = write("fits.tavrio", Document(layers(limit)));
	const auto opened = _main->loadTemplateFromFile(fits, -1, QString());
	ASSERT_NE(opened.data(), nullptr);
	EXPECT_EQ(textOf(opened).size(), limit);
	const auto items = opened->labelScene()->itemList(false);
	ASSERT_EQ(items.size(), 1);
	static_cast<Item::Text*>(items.front())->setText(
		QString(limit, QChar('y')));
	const auto saved = opened->contentsJson(nullptr, QString(), false, 1);
	ASSERT_GT(saved["layers"][0]["stringList"].array_items().size(), 100u);
	const auto again = write(
		"again.tavrio",
		QByteArray::fromStdString(saved.dump()));
	ASSERT_NE(_main->loadTemplateFromFile(again, -1, QString()).data(), nullptr);
	EXPECT_EQ(_tabs->count(), 2);
	EXPECT_EQ(textOf(_tabs->currentView()).size(), limit);

	// One character more: the label is refused with its reason, its file
	// left as it was.
	const auto refusal = QString("The label was not opened. It holds a "
		"text of 100,001 characters: a text can hold at most 100,000.");
	const auto bytes = Document(layers(limit + 1));
	const auto over = write("over.tavrio", bytes);
	toasts.shown.clear();
	EXPECT_EQ(_main->loadTemplateFromFile(over, -1, QString()).data(), nullptr);
	EXPECT_EQ(_tabs->count(), 2);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, refusal);
	EXPECT_EQ(Tests::ReadFile(over), bytes);
	// So is a fetched document.
	toasts.shown.clear();
	const auto window = _application.app().windowController()->widget();
	EXPECT_EQ(
		window->loadTemplateFromJson("Fetched", QString::fromUtf8(bytes), 7)
			.data(),
		nullptr);
	EXPECT_EQ(_tabs->count(), 2);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, refusal);

	// A crash copy holds the work of a tab: it is restored with the text
	// cut, and the user told.
	toasts.shown.clear();
	const auto copy = putCrashCopy("crash_1_Over_ab12.tavrio", bytes);
	_main->recover();
	ASSERT_EQ(_tabs->count(), 3);
	const auto restored = _tabs->currentView();
	EXPECT_EQ(textOf(restored), QString(limit, QChar('x')));
	EXPECT_FALSE(restored->isSaved());
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, Util::TextUtil::lengthCutNotice());
	Graphics::finishCrashRecordWrites();
	EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(TabWidgetTest, RecoverStopsAtTheTenthTab) {
	const auto path = write("doc.tavrio", Document());
	for (auto i = 0; i != 9; ++i) {
		_main->loadTemplateFromFile(path, -1, QString());
	}
	const auto one = putCrashCopy("crash_1_One_a1.tavrio", Document());
	const auto two = putCrashCopy("crash_1_Two_b2.tavrio", Document());
	delete Ui::Toast::Current();

	_main->recover();
	EXPECT_EQ(_tabs->count(), 10);
	ASSERT_NE(Ui::Toast::Current(), nullptr);
	EXPECT_EQ(Ui::Toast::Current()->text(), "Maximum 10 tabs allowed!");
	// The copy not reopened waits on disk for a later run.
	Graphics::finishCrashRecordWrites();
	EXPECT_EQ(int(QFile::exists(one)) + int(QFile::exists(two)), 1);
}

TEST_F(TabWidgetTest, ElementsReachTheCurrentTabThroughTheEditor) {
	ASSERT_TRUE(Item::EditorContext::Installed());
	EXPECT_EQ(&Item::EditorContext::Current(), static_cast<Item::EditorContext*>(_tabs));
	EXPECT_EQ(Item::EditorContext::Current().currentScene(), nullptr);

	Global::notifyCreateLabelChanged([] {
		auto label = Core::Label();
		label.labelName = "stock";
		label.width = 50.f;
		label.height = 30.f;
		return label;
	}());
	Global::notifyCreateLabelChanged([] {
		auto label = Core::Label();
		label.labelName = "second";
		label.width = 40.f;
		label.height = 20.f;
		return label;
	}());
	ASSERT_EQ(_tabs->count(), 2);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), "Label1");
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(1), "Label2");

	const auto view = _tabs->currentView();
	auto &context = Item::EditorContext::Current();
	EXPECT_EQ(context.currentScene(), view->labelScene());
	EXPECT_EQ(context.mainWindow(), _main->window());

	auto picture = QImage(40, 20, QImage::Format_ARGB32);
	picture.fill(Qt::darkGreen);
	const auto png = _dir.filePath("p.png");
	ASSERT_TRUE(picture.save(png));
	// A picture element (the sticker kind needs no file chooser).
	view->onGraphicsApplies(Core::GraphicsType::Sticker, png, true);
	view->onGraphicsApplies(Core::GraphicsType::Line, QString(), false);
	view->onGraphicsApplies(Core::GraphicsType::Rfid, QString(), false);
	const auto items = view->labelScene()->itemList(false);
	auto kinds = std::set<int>();
	for (const auto item : items) {
		kinds.insert(static_cast<Item::Base*>(item)->ID());
	}
	EXPECT_EQ(items.size(), 3);
	EXPECT_TRUE(kinds.count(10) && kinds.count(14)) << kinds.size();
	EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](auto item) {
		return dynamic_cast<Item::Image*>(item) != nullptr;
	}));
	const auto point = context.currentViewGlobalPoint(QPointF(0, 0));
	EXPECT_EQ(point, view->viewport()->mapToGlobal(view->mapFromScene(QPointF())));

	_main->window()->resize(900, 600);
	_main->window()->show();
	QTest::qWait(50);
	Tests::SaveArtifact(_main->grab().toImage(), "main_widget_two_tabs");
}

// The label stock of a document this computer does not know is asked for
// without waiting: the document opens at once with its own sizes behind
// the loading layer, and each tab takes its own stock when it arrives.
TEST_F(TabWidgetTest, DocumentsOpenAtOnceAndTakeTheirStockLater) {
	_server.route("/label/getPreciseLabel", [](const Tests::FakeRequest &r) {
		const auto name = r.queryItem("labelName").toStdString();
		auto response = FakeResponse::Reply(json11::Json::object{
			{ "labelId", "S-" + name },
			{ "labelName", name },
			{ "labelType", 3 },
			{ "width", "70" },
			{ "height", "40" },
			{ "labelSize", "70*40mm" },
			{ "previewUrl", "" },
		});
		response.hold = true;
		return response;
	});
	const auto open = [&](const QString &stock) {
		const auto path = write(stock + ".tavrio", Document().replace(
			"\"labelName\": \"stock\"",
			"\"labelName\": \"" + stock.toUtf8() + "\""));
		_main->loadTemplateFromFile(path, -1, QString());
		return _tabs->currentView();
	};
	const auto label = [](View *view) {
		return view->labelScene()->labelTemplate()->label();
	};
	const auto loading = [&] {
		return dynamic_cast<Dialog::Loading*>(topDialog()) != nullptr;
	};
	const auto first = open("A");
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_TRUE(loading());
	_main->window()->show();
	Tests::SaveArtifact(_main->window()->grab().toImage(), "stock_lookup_loading");
	EXPECT_EQ(label(first).labelId, "0");
	EXPECT_EQ(label(first).width, 40.f);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits("/label/getPreciseLabel") == 1;
	}));

	// A second open while the first lookup runs makes its own tab only.
	const auto second = open("B");
	ASSERT_NE(second, nullptr);
	EXPECT_NE(second, first);
	EXPECT_EQ(_tabs->count(), 2);
	ASSERT_TRUE(Tests::SpinUntil([&] {
		return _server.hits("/label/getPreciseLabel") == 2;
	}));

	_server.release("/label/getPreciseLabel");
	_server.release("/label/getPreciseLabel");
	EXPECT_TRUE(Tests::SpinUntil([&] {
		return label(first).labelId == "S-A" && label(second).labelId == "S-B";
	}));
	EXPECT_TRUE(Tests::SpinUntil([&] { return !loading(); }));
	EXPECT_EQ(_tabs->count(), 2);
	for (const auto view : { first, second }) {
		EXPECT_EQ(label(view).labelSize, "70*40mm");
		EXPECT_EQ(label(view).labelType, 3);
		// The document's own sizes stay, and nothing is left to save.
		EXPECT_EQ(label(view).width, 40.f);
		EXPECT_EQ(label(view).height, 30.f);
		EXPECT_TRUE(view->isSaved());
	}

	// A server that never answers keeps the layer up only so long.
	_server.route("/label/getPreciseLabel", FakeResponse::Silence());
	const auto waits = Tests::ScopedWaits(1000);
	const auto silent = open("C");
	EXPECT_TRUE(loading());
	EXPECT_TRUE(Tests::SpinUntil([&] { return !loading(); }));
	EXPECT_EQ(label(silent).labelId, "0");
	EXPECT_TRUE(Tests::Log().mainContains(
		"no label stock for C within 15000 ms."));
}

TEST_F(TabWidgetTest, ClosingAsksOnlyForUnsavedLabels) {
	const auto path = write("doc.tavrio", Document());
	auto closing = 0;
	auto lifetime = rpl::lifetime();
	_tabs->tabClosing() | rpl::with_next([&](auto) { ++closing; }, lifetime);

	_main->loadTemplateFromFile(path, -1, QString());
	_main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), 2)
		<< Tests::Log().mainLines().filter("Error").join('\n').toStdString();
	const auto kept = _tabs->viewAt(0);
	// A label without elements counts as saved: give it one.
	static_cast<Graphics::Scene*>(kept->scene())->addShape(QPointF(5, 5));
	kept->setSaved(false);

	// The close icon of the prompt keeps the tab.
	clickClose(0);
	ASSERT_NE(box(), nullptr) << layersText();
	EXPECT_EQ(box()->option().title, "Save Template") << layersText();
	EXPECT_EQ(box()->option().text, "Unsaved content in “doc”. Save changes?");
	EXPECT_EQ(closing, 1);

	// A save ending for another token, or the restart value, closes nothing.
	Global::notifySaveTemplateDialogClosed(9999);
	Global::notifySaveTemplateDialogClosed(1);
	EXPECT_EQ(_tabs->count(), 2);

	press(box(), "Don't Save");
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_NE(_tabs->currentView(), kept);

	// A saved label closes at once; the last one leads home.
	clickClose(0);
	EXPECT_EQ(closing, 2);
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_TRUE(_main->isHomePageShown());

	// Bad input: index -1 still publishes the count.
	auto counts = std::vector<int>();
	_tabs->tabCountChanges() | rpl::with_next([&](int c) {
		counts.push_back(c);
	}, lifetime);
	_tabs->removeTab(-1);
	EXPECT_EQ(counts, std::vector<int>{ 0 });
}

// A new label's default name is one that no open tab and no saved or
// recent template carries: the counter starts anew with every start,
// the names of earlier starts stay.
TEST_F(TabWidgetTest, NewLabelNamesAreFreeAmongTabsAndTemplates) {
	auto &database = Tests::SharedDatabase();
	const auto clear = [&] {
		EXPECT_TRUE(database.deleteObjects("templateRecord"));
		EXPECT_TRUE(database.deleteObjects("recentlyUsed"));
	};
	clear();
	auto record = Database::Dao::TemplateRecord();
	record.id = 71;
	record.templateName = "Label2";
	ASSERT_TRUE(database.insertOrReplaceObject("templateRecord", record));
	record.id = 72;
	record.templateName = "Edit Cable Label2";
	ASSERT_TRUE(database.insertOrReplaceObject("templateRecord", record));
	auto recent = Database::Dao::RecentlyUsed();
	recent.id = 73;
	recent.templateName = "Label4";
	ASSERT_TRUE(database.insertOrReplaceObject("recentlyUsed", recent));
	const auto path = write("doc.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, "Label1");
	_main->loadTemplateFromFile(path, -1, "Label3");
	_application.settings().nextLabelNumber = 1;
	_application.settings().nextCableLabelNumber = 1;
	const auto tabText = [&] {
		const auto bar = _main->tabBar()->tabBar();
		return bar->tabText(bar->currentIndex());
	};

	EXPECT_EQ(_tabs->nextLabelName(false), "Label5");
	auto label = Global::defaultLabel();
	label.templateName = QString();
	Global::notifyCreateLabelChanged(label);
	ASSERT_EQ(_tabs->count(), 3);
	EXPECT_EQ(tabText(), "Label5");
	EXPECT_EQ(_tabs->nextLabelName(false), "Label6");

	_main->openCableEditor();
	EXPECT_EQ(tabText(), "Edit Cable Label1");
	_main->openCableEditor();
	EXPECT_EQ(tabText(), "Edit Cable Label3");
	clear();
}

// A cable label's close button asks as any label's does: untouched it
// closes at once, edited it is asked about, kept by the question's close
// icon, closed by "Don't Save" and by a save that went through.
TEST_F(TabWidgetTest, CableTabCloseButtonAsksAboutItsEdits) {
	const auto folder = _dir.path() + "/User/";
	ASSERT_TRUE(QDir().mkpath(folder));
	_application.settings().userFolder = folder;
	_main->openCableEditor();
	ASSERT_EQ(_tabs->count(), 1);
	clickClose(0);
	EXPECT_EQ(box(), nullptr);
	EXPECT_EQ(_tabs->count(), 0);

	const auto edited = [&] {
		_main->openCableEditor();
		const auto view = _tabs->currentView();
		static_cast<Graphics::Scene*>(view->scene())->addShape(QPointF(5, 5));
		view->setSaved(false);
		EXPECT_TRUE(view->hasUnsavedEdits());
		return view;
	};
	const auto prompt = [&] {
		return QString::fromUtf8("Unsaved content in “%1”. Save changes?")
			.arg(_main->tabBar()->tabBar()->tabText(0));
	};
	edited();
	clickClose(0);
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().text, prompt());
	const auto close = box()->findChild<Ui::IconButtonOld*>();
	ASSERT_NE(close, nullptr);
	QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
	ASSERT_TRUE(Tests::SpinUntil([&] { return box() == nullptr; }));
	EXPECT_EQ(_tabs->count(), 1);
	EXPECT_TRUE(_tabs->currentView()->hasUnsavedEdits());

	clickClose(0);
	ASSERT_NE(box(), nullptr);
	press(box(), "Don't Save");
	EXPECT_EQ(_tabs->count(), 0);

	edited();
	clickClose(0);
	ASSERT_NE(box(), nullptr);
	press(box(), "Save");
	EXPECT_EQ(_tabs->count(), 1);
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_EQ(_tabs->count(), 0);
	EXPECT_EQ(QDir(folder).entryList({ "*.tavrio" }, QDir::Files).size(), 1);
}

// "Save" in the prompt closes the label it asked about, and only once it
// is saved, wherever its tab moved meanwhile.
TEST_F(TabWidgetTest, PromptSaveClosesItsLabelOnlyWhenSaved) {
	const auto path = write("doc.tavrio", Document());
	for (const auto name : { "A", "B", "C" }) {
		_main->loadTemplateFromFile(path, -1, name);
	}
	ASSERT_EQ(_tabs->count(), 3);
	const auto b = _tabs->viewAt(1);
	const auto c = _tabs->viewAt(2);
	for (const auto view : { b, c }) {
		static_cast<Graphics::Scene*>(view->scene())->addShape(QPointF(5, 5));
		view->setSaved(false);
	}

	// A save that fails keeps the tab, the label unsaved and the save
	// dialog open.
	c->labelScene()->labelTemplate()->setLinkedFilePath(
		"/proc/tavrio/c.tavrio");
	clickClose(2);
	ASSERT_NE(box(), nullptr);
	press(box(), "Save");
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_NE(Tests::TopSaveDialog(), nullptr);
	EXPECT_EQ(Ui::Toast::Current() ? Ui::Toast::Current()->text() : QString(),
		"Save Failed");
	EXPECT_EQ(_tabs->count(), 3);
	EXPECT_FALSE(c->alreadySaved());
	Dialog::hideDialog();
	// Closed unanswered, it tells the waiting tab once the layers settle.
	QTest::qWait(20);
	ASSERT_EQ(topLayer(), nullptr);

	clickClose(1);
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().text, "Unsaved content in “B”. Save changes?");
	const auto document = b->contentsJson(nullptr, QString(), false, 0).dump();
	_tabs->removeTab(0);
	press(box(), "Save");
	// The tab goes only once the dialog saved it.
	EXPECT_EQ(_tabs->count(), 2);
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	ASSERT_EQ(_tabs->count(), 1);
	EXPECT_EQ(_tabs->viewAt(0), c);
	EXPECT_EQ(
		Storage::Storage::Impl::readEncryptedFile(path).toStdString(),
		document);
}

TEST_F(TabWidgetTest, RenameButtonRenamesTheCurrentLabel) {
	const auto path = write("doc.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, "Old");
	_main->loadTemplateFromFile(path, -1, "Other");
	const auto bar = _main->tabBar()->tabBar();
	bar->setCurrentIndex(0);
	clickRename(0);
	const auto rename = dynamic_cast<Dialog::RenameLabel*>(topDialog());
	ASSERT_NE(rename, nullptr);
	EXPECT_EQ(rename->field()->text(), "Old");
	rename->field()->setText(QString());
	EXPECT_FALSE(rename->confirm());
	EXPECT_EQ(bar->tabText(0), "Old");
	rename->field()->setText("New");
	EXPECT_TRUE(rename->confirm());
	EXPECT_EQ(bar->tabText(0), "New");
	EXPECT_EQ(bar->tabText(1), "Other");
	EXPECT_EQ(
		_tabs->viewAt(0)->labelScene()->labelTemplate()->label().templateName,
		"New");

	// A cable label's tab offers no rename.
	class CableFactory final : public Workspace::CanvasFactory {
	public:
		QPointer<View> createView(
				QWidget *parent,
				std::unique_ptr<Scene> scene) override {
			return new View(std::move(scene), 2, parent);
		}
	};
	_tabs->impl()->setCanvasFactory(std::make_shared<CableFactory>());
	_tabs->impl()->addTab(
		"Cable",
		std::make_shared<Template>(
			"Cable",
			_tabs->viewAt(0)->labelScene()->currentLabel(),
			Direction::Normal),
		json11::Json());
	ASSERT_EQ(_tabs->count(), 3);
	EXPECT_EQ(_tabs->currentView()->editorKind(), 2);
	EXPECT_TRUE(bar->renameButtonShown(0));
	EXPECT_FALSE(bar->renameButtonShown(2));
}

TEST_F(TabWidgetTest, SaveButtonFollowsTheCurrentLabel) {
	const auto toolBar = [](Workspace::EditorChrome *chrome) {
		return static_cast<ToolBar::ToolBar*>(chrome->panels().toolBar);
	};
	const auto save = toolBar(_main->generalChrome())->leftBar()->buttons()[ToolBar::Save];
	const auto cableSave = toolBar(_main->cableChrome())->leftBar()->buttons()[ToolBar::Save];
	const auto path = write("doc.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, "A");
	_main->loadTemplateFromFile(path, -1, "B");
	const auto a = _tabs->viewAt(0);
	const auto b = _tabs->viewAt(1);
	ASSERT_EQ(_tabs->currentView(), b);

	b->setSaved(false);
	EXPECT_TRUE(save->isDisabled());
	const auto scene = static_cast<Graphics::Scene*>(b->scene());
	const auto shape = scene->addShape(QPointF(5, 5));
	b->setSaved(false);
	EXPECT_FALSE(save->isDisabled());

	// An element's change marks the label changed and enables Save; one
	// taken off the canvas leaves it without elements: disabled.
	b->setSaved(true);
	save->setDisabled(true);
	shape->notifyChanged();
	EXPECT_FALSE(b->isSaved());
	EXPECT_FALSE(save->isDisabled());
	scene->removeItem(shape);
	shape->notifyChanged();
	EXPECT_TRUE(save->isDisabled());
	scene->addItem(shape);
	b->setSaved(false);
	EXPECT_FALSE(save->isDisabled());

	// A background tab, or the print dialog's preview, leaves it alone.
	a->setSaved(false);
	EXPECT_FALSE(save->isDisabled());
	// Switching refreshes it for the empty label: disabled.
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	EXPECT_TRUE(save->isDisabled());
	save->setDisabled(false);
	Dialog::PrintPreview::isInitPrintView = true;
	a->setSaved(false);
	EXPECT_FALSE(save->isDisabled());
	Dialog::PrintPreview::isInitPrintView = false;
	a->setSaved(true);
	EXPECT_TRUE(save->isDisabled());

	// A Save button hidden in its group is not touched (hiding clears a
	// button's state, so it is disabled again by hand).
	save->hide();
	save->setDisabled(true);
	_main->tabBar()->tabBar()->setCurrentIndex(1);
	b->setSaved(false);
	EXPECT_TRUE(save->isDisabled());
	EXPECT_FALSE(cableSave->isDisabled());
}

// Each cycle refreshes the copies of the tabs' unsaved labels.
TEST_F(TabWidgetTest, WatcherRefreshesTheTabsUnsavedLabels) {
	const auto waits = Tests::ScopedWaits(1000);
	const auto path = write("doc.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, "Kept");
	_main->loadTemplateFromFile(path, -1, "Changed");
	const auto kept = _tabs->viewAt(0);
	const auto changed = _tabs->viewAt(1);
	for (const auto view : { kept, changed }) {
		static_cast<Graphics::Scene*>(view->scene())->addShape(QPointF(5, 5));
	}
	kept->setSaved(true);
	changed->setSaved(false);

	// A view outside the tabs is on its way out: its destruction deletes
	// its copy, so none is written.
	auto label = Tests::StockLabel(QSizeF(40., 30.));
	label.templateName = "Loose";
	auto looseScene = Scene(Tests::Stock(label), nullptr);
	auto loose = View(&looseScene, 1);
	looseScene.addShape(QPointF(5, 5));
	loose.setSaved(false);

	const auto copy = crashRecordFilePath(
		"crash_1_Changed_" + changed->uuid() + ".tavrio");
	ASSERT_TRUE(Tests::SpinUntil([&] {
		finishCrashRecordWrites();
		return QFileInfo::exists(copy);
	}, 15000));
	EXPECT_EQ(crashRecordFiles(), QStringList{ copy });

	// Changed again: the next cycle brings the copy up to date.
	static_cast<Graphics::Scene*>(changed->scene())->addShape(QPointF(9, 9));
	changed->setSaved(false);
	const auto document = changed->contentsJson(
		nullptr,
		QString(),
		false,
		0).dump();
	ASSERT_TRUE(Tests::SpinUntil([&] {
		finishCrashRecordWrites();
		auto file = QFile(copy);
		auto error = std::string();
		return file.open(QIODevice::ReadOnly)
			&& withoutCrashRecordOrigin(json11::Json::parse(
				file.readAll().toStdString(),
				error)).dump() == document;
	}, 15000));
	EXPECT_EQ(crashRecordFiles(), QStringList{ copy });
	clearCrashRecordFiles();
}

} // namespace

namespace {

TEST_F(TabWidgetTest, MenuBarSaveReachesTheMainWidget) {
	using Ui::Platform::MenuActionType;
	const auto window = _application.app().windowController()->widget();
	const auto bar = window->menuBar();
	ASSERT_NE(bar, nullptr);
	const auto save = bar->action(MenuActionType::Save);
	const auto saveAsLocal = bar->action(MenuActionType::SaveAsLocal);
	ASSERT_NE(save, nullptr);
	EXPECT_FALSE(save->isEnabled());
	EXPECT_FALSE(saveAsLocal->isEnabled());

	const auto path = write("doc.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, "A");
	const auto view = _tabs->viewAt(0);
	static_cast<Graphics::Scene*>(view->scene())->addShape(QPointF(5, 5));
	view->setSaved(false);
	window->updateTitleMenuBar(view);
	Ui::Platform::_notifyMenuOption.fire(Ui::Platform::kMenuOptionDocument);
	EXPECT_TRUE(save->isEnabled());
	EXPECT_TRUE(saveAsLocal->isEnabled());

	const auto document = view->contentsJson(nullptr, QString(), false, 0).dump();
	save->trigger();
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_EQ(
		Storage::Storage::Impl::readEncryptedFile(path).toStdString(),
		document);

	Ui::Platform::_notifyMenuOption.fire(Ui::Platform::kMenuOptionNoDocument);
	EXPECT_FALSE(save->isEnabled());
}

TEST_F(TabWidgetTest, LanguagePanelShowsTheRingOverTheWindowWhileItSubmits) {
	const auto view = open(Document());
	ASSERT_NE(view, nullptr);
	const auto manage = view->manageView();
	ASSERT_NE(manage, nullptr);
	const auto progress = manage->progress();
	ASSERT_NE(progress, nullptr);
	const auto window = _application.app().windowController()->widget().get();
	EXPECT_EQ(progress->parentWidget(), window);
	EXPECT_TRUE(progress->isHidden());

	manage->submit();
	ASSERT_TRUE(progress->isVisible());
	EXPECT_TRUE(progress->indeterminate());
	const auto spinner = progress->findChild<Ui::ProgressGifLabel*>();
	ASSERT_NE(spinner, nullptr);
	EXPECT_TRUE(spinner->isVisible());
	ASSERT_NE(spinner->movie(), nullptr);
	EXPECT_EQ(spinner->movie()->state(), QMovie::Running);
	Tests::CheckWidgetShot(
		*progress,
		"language_panel_submission_ring",
		st::defaultProgressBar.size);

	// Without an administered record the submission ends at once.
	EXPECT_TRUE(Tests::SpinUntil([&] { return progress->isHidden(); }));
	EXPECT_EQ(spinner->movie()->state(), QMovie::NotRunning);
}

} // namespace
