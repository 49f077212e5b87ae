#include "Graphics/widgets/tab_widget.h"

#include "Database/global.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/tip_box.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/crash_record.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "TabBar/tab_bar.h"
#include "core/application.h"
#include "core/settings.h"
#include "Dialog/print_preview.h"
#include "ToolBar/tool_bar.h"
#include "support/scoped_waits.h"
#include "ui/abstract_button.h"
#include "support/fake_http_server.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/widgets/toast.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>

#include "Graphics/items/item_base.h"
#include "Graphics/items/item_image.h"
#include "rpl/with_next.h"

#include <gtest/gtest.h>

#include <set>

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
class TabWidgetTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		_server.route("/label/getPreciseLabel", FakeResponse::Code(500));
		_application.run();
		ASSERT_TRUE(_dir.isValid());
		_main = Core::App().mainWidget();
		ASSERT_NE(_main, nullptr);
		_main->resize(900, 600);
		_tabs = _main->tabWidget();
	}

	[[nodiscard]] QString write(const QString &name, const QByteArray &bytes) {
		const auto path = _dir.filePath(name);
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
		return path;
	}
	[[nodiscard]] Dialog::TipBox *box() const {
		const auto stack = _application.app().windowController()
			->widget()->layerStack();
		const auto layer = stack ? stack->topLayer() : nullptr;
		return layer ? dynamic_cast<Dialog::TipBox*>(layer) : nullptr;
	}
	static void press(QWidget *parent, const QString &text) {
		for (const auto button : parent->findChildren<QPushButton*>()) {
			if (button->text() == text) {
				QTest::mouseClick(button, Qt::LeftButton);
				return;
			}
		}
		ADD_FAILURE() << "no button " << text.toStdString();
	}
	void clickClose(int index) {
		const auto bar = _main->tabBar()->tabBar();
		const auto at = bar->closeButtonRect(index).center();
		QTest::mousePress(bar, Qt::LeftButton, {}, at);
		QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
	}

	Tests::FakeHttpServer _server;
	Tests::TestApplication _application;
	QTemporaryDir _dir;
	MainWidget *_main = nullptr;
	TabWidget *_tabs = nullptr;

};

TEST_F(TabWidgetTest, OpensFilesIntoTabsUpToTen) {
	auto order = std::vector<QString>();
	auto lifetime = rpl::lifetime();
	_tabs->currentViewChanges() | rpl::with_next([&] {
		order.push_back("view");
	}, lifetime);
	_tabs->zoomChanged() | rpl::with_next([&] {
		order.push_back("zoom");
	}, lifetime);
	_tabs->selectedItemsChanges() | rpl::with_next([&](auto) {
		order.push_back("selection");
	}, lifetime);
	_tabs->itemCountChanges() | rpl::with_next([&](int) {
		order.push_back("count");
	}, lifetime);
	_tabs->labelSizeChanges() | rpl::with_next([&](QSizeF size) {
		order.push_back("size");
		EXPECT_EQ(size, QSizeF(40., 30.));
	}, lifetime);
	_tabs->tabAdded() | rpl::with_next([&] {
		order.push_back("added");
	}, lifetime);

	const auto path = write("a.b.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), 1);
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
	EXPECT_EQ(first->labelScene()->_labelTemplate->linkedFilePath, path);
	EXPECT_EQ(first->labelScene()->_labelTemplate->storageKind, 1);

	// A background view publishes nothing.
	for (auto i = 1; i != 10; ++i) {
		_main->loadTemplateFromFile(path, -1, "n" + QString::number(i));
	}
	ASSERT_EQ(_tabs->count(), 10);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(9), "n9");
	order.clear();
	first->setZoom(150);
	first->labelScene()->_labelTemplate->_impl->bindLabel(
		first->labelScene()->_labelTemplate->_impl->_label,
		true);
	EXPECT_TRUE(order.empty());

	// The caption follows the label, cut to 30 characters.
	auto label = first->labelScene()->_labelTemplate->_impl->_label;
	label.templateName = QString(40, 'x');
	first->labelScene()->_labelTemplate->_impl->bindLabel(label, true);
	EXPECT_EQ(_main->tabBar()->tabBar()->tabText(0), QString(30, 'x'));

	_main->loadTemplateFromFile(path, -1, QString());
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
	};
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
	for (const auto &path : paths) {
		SCOPED_TRACE(path.toStdString());
		const auto before = QFileInfo(path).isFile()
			? [&] { auto f = QFile(path); f.open(QIODevice::ReadOnly); return f.readAll(); }()
			: QByteArray();
		_main->loadTemplateFromFile(path, -1, QString());
		EXPECT_EQ(_tabs->count(), 0);
		ASSERT_NE(Ui::Toast::Current(), nullptr);
		EXPECT_EQ(Ui::Toast::Current()->text(), "Operation Failed");
		EXPECT_EQ(Ui::Toast::Current()->iconType(), Ui::Toast::Failure);
		if (QFileInfo(path).isFile() && QFileInfo(path).size() < 1024 * 1024) {
			auto f = QFile(path);
			ASSERT_TRUE(f.open(QIODevice::ReadOnly));
			EXPECT_EQ(f.readAll(), before);
		}
	}
}

TEST_F(TabWidgetTest, RecoversCrashCopiesUnsaved) {
	const auto tdata = gWorkingDir + "tdata";
	QDir().mkpath(tdata);
	const auto put = [&](const QString &name, const QByteArray &bytes) {
		const auto path = QDir(tdata).filePath(name);
		auto file = QFile(path);
		EXPECT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(bytes);
		return path;
	};
	const auto shelf = put("crash_2_Shelf_ab12.tavrio", Document());
	const auto five = put("crash_1_My_Shelf_ab12.tavrio", Document());
	const auto empty = put("crash_1_Empty_cd34.tavrio", QByteArray());
	const auto broken = put("crash_1_Broken_ef56.tavrio", "{\"layers\": [");

	_main->recover();
	ASSERT_EQ(_tabs->count(), 2);
	auto titles = QStringList();
	for (auto i = 0; i != 2; ++i) {
		titles.push_back(_main->tabBar()->tabBar()->tabText(i));
		EXPECT_FALSE(_tabs->viewAt(i)->isSaved());
		EXPECT_EQ(_tabs->viewAt(i)->labelScene()->_labelTemplate->storageKind, 1);
	}
	titles.sort();
	EXPECT_EQ(titles, (QStringList{ "Shelf", "crash_1_My_Shelf_ab12" }));
	for (const auto &path : { shelf, five, empty, broken }) {
		EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
	}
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

TEST_F(TabWidgetTest, ClosingAsksOnlyForUnsavedLabels) {
	const auto path = write("doc.tavrio", Document());
	auto closing = 0;
	auto lifetime = rpl::lifetime();
	_tabs->tabClosing() | rpl::with_next([&](auto) { ++closing; }, lifetime);

	_main->loadTemplateFromFile(path, -1, QString());
	_main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), 2);
	const auto kept = _tabs->viewAt(0);
	// A label without elements counts as saved: give it one.
	static_cast<Graphics::Scene*>(kept->scene())->addShape(QPointF(5, 5));
	kept->setSaved(false);

	// The close icon of the prompt keeps the tab.
	clickClose(0);
	ASSERT_NE(box(), nullptr);
	EXPECT_EQ(box()->option().title, "Save Template");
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

TEST_F(TabWidgetTest, SaveButtonFollowsTheCurrentLabel) {
	const auto window = _application.app().windowController()->widget();
	const auto save = window->generalToolBar()->leftBar()->buttons()[ToolBar::Save];
	const auto cableSave = window->cableToolBar()->leftBar()->buttons()[ToolBar::Save];
	const auto path = write("doc.tavrio", Document());
	_main->loadTemplateFromFile(path, -1, "A");
	_main->loadTemplateFromFile(path, -1, "B");
	const auto a = _tabs->viewAt(0);
	const auto b = _tabs->viewAt(1);
	ASSERT_EQ(_tabs->currentView(), b);

	b->setSaved(false);
	EXPECT_FALSE(save->isEnabled());
	static_cast<Graphics::Scene*>(b->scene())->addShape(QPointF(5, 5));
	b->setSaved(false);
	EXPECT_TRUE(save->isEnabled());

	// A background tab, or the print dialog's preview, leaves it alone.
	a->setSaved(false);
	EXPECT_TRUE(save->isEnabled());
	_main->tabBar()->tabBar()->setCurrentIndex(0);
	Dialog::PrintPreview::isInitPrintView = true;
	a->setSaved(false);
	EXPECT_TRUE(save->isEnabled());
	Dialog::PrintPreview::isInitPrintView = false;
	a->setSaved(true);
	EXPECT_FALSE(save->isEnabled());

	// A Save button hidden in its group is not touched.
	save->hide();
	_main->tabBar()->tabBar()->setCurrentIndex(1);
	b->setSaved(false);
	EXPECT_FALSE(save->isEnabled());
	EXPECT_TRUE(cableSave->isEnabled());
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
	auto label = Core::Label();
	label.labelName = "stock";
	label.templateName = "Loose";
	label.width = 40.f;
	label.height = 30.f;
	const auto looseTemplate = std::make_shared<Template>(
		"Loose",
		label,
		Direction::Normal);
	auto looseScene = Scene(looseTemplate, nullptr);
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
		return file.open(QIODevice::ReadOnly)
			&& file.readAll().toStdString() == document;
	}, 15000));
	EXPECT_EQ(crashRecordFiles(), QStringList{ copy });
	clearCrashRecordFiles();
}

} // namespace
