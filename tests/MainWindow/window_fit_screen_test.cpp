// The main window and what opens over it on the two common screens at
// 100, 150 and 200 % (and 1600 x 900 at 200 %): the home page's rows
// apart, the window inside the screen, the dialogs' titles
// and buttons inside the window, the column-type chooser of the lowest
// row inside the screen and the palette's batch entries within reach.
// Each runs under Xvfb on a screen of its own size, in a process of its
// own (the styles keep the first scale); elsewhere they skip.
#include "Data/data_excel_selected.h"
#include "Dialog/content.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/no_data_view.h"
#include "Dialog/select_column_types.h"
#include "Dialog/select_data.h"
#include "Dialog/title.h"
#include "Graphics/widgets/direct_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Graphics/widgets/zoom_view.h"
#include "LeftBar/left_bar.h"
#include "LeftBar/left_bar_button.h"
#include "MainWindow/home/navigation_right_view.h"
#include "MainWindow/home/top_right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "ToolBar/item_base_info.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "window/window_controller.h"
#include "support/editor_window.h"
#include "support/excel_workbook.h"
#include "support/find_child.h"
#include "support/test_artifacts.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/round_image_button.h"
#include "ui/widgets/scroll_area.h"
#include "ui/widgets/search_line_edit.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace window_fit_screen_test {
namespace {

const auto kLabel = QByteArray(
	"{\"direct\": 0, \"editorType\": 0, \"height\": 40, "
	"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
	"\"height\": 40, \"isCustom\": true, \"labelId\": \"\", "
	"\"labelName\": \"stock\", \"width\": 60}, "
	"\"version\": 1000, \"width\": 60}");

[[nodiscard]] QRect GlobalRect(const QWidget *widget) {
	return QRect(widget->mapToGlobal(QPoint()), widget->size());
}

class WindowFit : public Tests::EditorWindowSuite {
protected:
	WindowFit(QSize screen, int scale) : _screen(screen), _scale(scale) {
		_configScale = scale;
	}

	void SetUp() override {
		if (QGuiApplication::platformName() != "xcb") {
			GTEST_SKIP() << "needs an X display";
		}
		const auto primary = QGuiApplication::primaryScreen();
		if (!primary || primary->size() != _screen) {
			GTEST_SKIP() << "needs a screen of its own size";
		}
		EditorWindowSuite::SetUp();
	}

	[[nodiscard]] QString name(const char *what) const {
		return QString("window_fit_%1x%2_%3_%4").arg(
			_screen.width()).arg(_screen.height()).arg(_scale).arg(what);
	}
	void grab(const char *what) const {
		QCoreApplication::processEvents();
		Tests::SaveArtifact(
			QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
			name(what));
	}
	[[nodiscard]] QWidget *window() const {
		return _application.app().windowController()->widget();
	}
	// The layer lies inside the window and the given parts of it inside
	// the layer (what runs past its edge is cut).
	void expectInsideWindow(
			Dialog::LayerWidget *layer,
			const std::vector<QWidget*> &parts) const {
		ASSERT_NE(layer, nullptr);
		const auto area = GlobalRect(window());
		const auto shown = GlobalRect(layer);
		EXPECT_TRUE(area.contains(shown))
			<< "layer " << layer->width() << "x" << layer->height()
			<< " in " << area.width() << "x" << area.height();
		for (const auto part : parts) {
			ASSERT_NE(part, nullptr);
			EXPECT_TRUE(part->isVisible());
			EXPECT_TRUE(shown.contains(GlobalRect(part)))
				<< part->metaObject()->className() << " "
				<< part->objectName().toStdString() << " right "
				<< GlobalRect(part).right() << " of " << shown.right();
		}
	}

	void check() {
		_application.settings().editorGuideDone = 1;
		const auto widget = window();
		widget->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
		_main->resize(_main->parentWidget()->size());
		const auto available = widget->screen()->availableGeometry();
		EXPECT_TRUE(available.contains(widget->frameGeometry()))
			<< widget->height() << " in " << available.height();

		checkHomePage();
		checkNewLabel();
		_main->loadTemplateFromFile(write("Fit.tavrio", kLabel), -1, {});
		ASSERT_EQ(_tabs->count(), 1);
		QTest::qWait(300);
		grab("editor");
		checkCanvasBars();
		checkPalette();
		checkImportData(available);
	}

private:
	// The batch entries lie inside the palette, or its bar shows that
	// it scrolls to them.
	void checkPalette() {
		const auto palette = static_cast<LeftBar::LeftBar*>(
			_main->generalChrome()->panels().leftBar);
		ASSERT_NE(palette, nullptr);
		const auto identify = palette->inner()->identifyButton();
		const auto visible = GlobalRect(palette).contains(
			GlobalRect(identify));
		auto barShown = false;
		for (const auto bar : palette->findChildren<Ui::ScrollBar*>()) {
			barShown = barShown || bar->isVisible();
		}
		EXPECT_TRUE(visible || barShown);
	}

	// The position bar over the canvas shows its four fields and their
	// names and units whole; the view-mode button beside the zoom bar is
	// clear of the palette.
	void checkCanvasBars() {
		const auto view = _tabs->currentView();
		ASSERT_NE(view, nullptr);
		const auto bar = dynamic_cast<Graphics::ItemBaseInfo*>(
			view->topBar());
		ASSERT_NE(bar, nullptr);
		const auto shown = GlobalRect(bar).intersected(GlobalRect(window()));
		auto parts = std::vector<QWidget*>();
		for (auto i = 0; i != 4; ++i) {
			parts.push_back(bar->field(i));
		}
		for (const auto label : bar->findChildren<QLabel*>()) {
			parts.push_back(label);
		}
		for (const auto part : parts) {
			EXPECT_TRUE(shown.contains(GlobalRect(part)))
				<< part->metaObject()->className() << " right "
				<< GlobalRect(part).right() << " of " << shown.right();
		}
		const auto palette = _main->generalChrome()->panels().leftBar;
		const auto mode = view->directView();
		ASSERT_NE(mode, nullptr);
		ASSERT_NE(palette, nullptr);
		if (mode->isVisible()) {
			const auto rect = GlobalRect(mode);
			EXPECT_FALSE(rect.intersects(GlobalRect(palette)))
				<< rect.left() << " left of " << GlobalRect(palette).right();
			EXPECT_TRUE(GlobalRect(view).contains(rect));
			EXPECT_FALSE(rect.intersects(GlobalRect(view->zoomView())));
		}
	}

	void checkImportData(QRect available) {
		auto rows = Tests::SheetRows();
		auto names = std::vector<QString>();
		for (auto i = 0; i != 20; ++i) {
			names.push_back(QString("Column %1").arg(i + 1));
		}
		rows.push_back(names);
		rows.push_back(names);
		const auto document = Tests::WriteWorkbook(
			_dir.filePath("fit.xlsx"),
			{ rows });
		ASSERT_NE(document, nullptr);
		auto body = object_ptr<Dialog::SelectData>(Ui::HostMainWindow());
		body->setImportMode(0);
		body->setDocument(document);
		body->setSelection(std::make_shared<Data::DataExcelSelected>());
		body->setDocumentPath(document->path);
		const auto dialog = body.data();
		Dialog::show(std::move(body), Dialog::LayerOption::ReplaceAll);
		ASSERT_EQ(topDialog<Dialog::SelectData>(), dialog);
		ASSERT_TRUE(Tests::SpinUntil([&] {
			return !dialog->busy() && dialog->loadingDepth() == 0;
		}));
		const auto layer = topLayer();
		const auto first = dialog->findColumnSelectionRow(0);
		ASSERT_NE(first, nullptr);
		expectInsideWindow(layer, {
			Tests::FindChild<Dialog::Title>(layer),
			dialog->findChild<QWidget*>("selectDataConfirm"),
			dialog->findChild<QWidget*>("selectDataCancel"),
			dialog->findChild<QWidget*>("selectDataHeaderSwitch"),
			dialog->findChild<QWidget*>("selectDataColumnConfig"),
			first->findChild<QWidget*>("columnTypeDropDown"),
		});
		grab("import_data");

		// The lowest row's chooser, its row scrolled into sight.
		const auto row = dialog->findColumnSelectionRow(19);
		ASSERT_NE(row, nullptr);
		const auto list = dialog->previewPanel()->findChild<QScrollArea*>();
		ASSERT_NE(list, nullptr);
		list->ensureWidgetVisible(row);
		QCoreApplication::processEvents();
		const auto field = row->findChild<Ui::DropDownController*>(
			"columnTypeDropDown");
		ASSERT_NE(field, nullptr);
		QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(10, 10));
		const auto chooser = dynamic_cast<Dialog::SelectColumnTypes*>(
			field->dropDownWidget());
		ASSERT_NE(chooser, nullptr);
		ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
		// Taller than the screen (1366 x 768 at 200 %) it starts at the
		// screen's top and covers its field.
		const auto frame = chooser->frameGeometry();
		if (frame.height() <= available.height()) {
			EXPECT_TRUE(available.contains(frame))
				<< frame.bottom() << " below " << available.bottom();
		} else {
			EXPECT_EQ(frame.top(), available.top());
			EXPECT_GE(frame.left(), available.left());
			EXPECT_LE(frame.right(), available.right());
		}
		grab("column_types");
		chooser->hide();
		dialog->closeDialog();
		ASSERT_TRUE(Tests::SpinUntil([&] { return topLayer() == nullptr; }));
	}

	// The header, the new-label cards and the strip follow one another,
	// none over the next; where the window is too low for them
	// the page scrolls. The left column shows its first entry whole.
	void checkHomePage() {
		const auto home = _main->homePage();
		ASSERT_NE(home, nullptr);
		QTest::qWait(300);
		grab("home");
		auto &right = home->rightView();
		const auto cards = right.navigationView()->items();
		ASSERT_EQ(cards.size(), 2u);
		EXPECT_FALSE(GlobalRect(cards[0]).intersects(GlobalRect(cards[1])));
		const auto header = GlobalRect(right.topView());
		const auto row = GlobalRect(right.navigationView());
		const auto strip = GlobalRect(right.pages());
		EXPECT_LE(header.bottom(), row.top());
		EXPECT_LE(row.bottom(), strip.top());
		// Side by side or under one another, each card shows whole in
		// the page, its picture whole in it.
		const auto shown = GlobalRect(home->pageScroll()->viewport());
		for (const auto card : cards) {
			const auto title = card->titleLabel()->text().toStdString();
			EXPECT_TRUE(row.contains(GlobalRect(card))) << title;
			EXPECT_TRUE(shown.contains(GlobalRect(card)))
				<< title << " right " << GlobalRect(card).right()
				<< " of " << shown.right();
			EXPECT_TRUE(card->rect().contains(card->pictureArea()))
				<< title << " picture right " << card->pictureArea().right()
				<< " of " << card->width();
		}
		// The search field ends before the account button, its
		// placeholder whole or in its tip.
		const auto top = right.topView();
		const auto search = top->searchField();
		const auto account = top->loginEntryShown()
			? static_cast<QWidget*>(top->loginView())
			: static_cast<QWidget*>(top->avatar());
		EXPECT_LT(GlobalRect(search).right(), GlobalRect(account).left())
			<< "search field right " << GlobalRect(search).right()
			<< " of the account's left " << GlobalRect(account).left();
		EXPECT_TRUE(!search->placeholderElided()
			|| search->toolTip() == search->placeholder());
		auto &left = home->leftView();
		using Entry = Graphics::HomePage::LeftView::Entry;
		const auto list = left.scrollArea()->viewport();
		EXPECT_TRUE(GlobalRect(list).contains(
			GlobalRect(left.entry(Entry::NewLabel))));
		// Scrolled to its end, the page shows its lowest row.
		const auto bar = home->pageScroll()->verticalScrollBar();
		bar->setValue(bar->maximum());
		QCoreApplication::processEvents();
		// (The strip runs on past the right edge, its bar out of sight.)
		const auto page = GlobalRect(home);
		const auto lowest = GlobalRect(right.pages());
		EXPECT_GE(lowest.top(), page.top());
		EXPECT_LE(lowest.bottom(), page.bottom());
		// The empty list's text under the strip shows whole with it.
		const auto empty = right.noDataView()->titleLabel();
		ASSERT_TRUE(empty->isVisible());
		EXPECT_TRUE(page.contains(GlobalRect(empty)))
			<< GlobalRect(empty).bottom() << " below " << page.bottom();
		grab("home_scrolled");
		bar->setValue(0);
	}

	void checkNewLabel() {
		Dialog::show(
			object_ptr<Dialog::LabelList>(Ui::HostMainWindow()),
			Dialog::LayerOption::ReplaceAll);
		QCoreApplication::processEvents();
		ASSERT_NE(topDialog<Dialog::LabelList>(), nullptr);
		expectInsideWindow(topLayer(), {});
		grab("new_label");
		Dialog::hideDialog();
		QCoreApplication::processEvents();
	}

	QSize _screen;
	int _scale = 100;

};

#define TAVRIO_WINDOW_FIT(Name, W, H, Scale) \
class Name : public WindowFit { \
protected: \
	Name() : WindowFit(QSize(W, H), Scale) { \
	} \
}; \
TEST_F(Name, WindowDialogsAndPopupsStayOnScreen) { \
	check(); \
}

TAVRIO_WINDOW_FIT(WindowFit1920At100, 1920, 1080, 100)
TAVRIO_WINDOW_FIT(WindowFit1920At150, 1920, 1080, 150)
TAVRIO_WINDOW_FIT(WindowFit1920At200, 1920, 1080, 200)
TAVRIO_WINDOW_FIT(WindowFit1366At100, 1366, 768, 100)
TAVRIO_WINDOW_FIT(WindowFit1366At150, 1366, 768, 150)
TAVRIO_WINDOW_FIT(WindowFit1366At200, 1366, 768, 200)
TAVRIO_WINDOW_FIT(WindowFit1600At200, 1600, 900, 200)

#undef TAVRIO_WINDOW_FIT

} // namespace
} // namespace window_fit_screen_test
