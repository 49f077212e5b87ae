// The program started on an X display with garbage where the recently used
// fonts are kept: it starts and runs, and the text row's picker, opened on
// a selected text, names the file in the log and offers "System default".
#include "Data/data_manager.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "RightBar/font_property.h"
#include "Util/json_util.h"
#include "application/application.h"
#include "core/settings.h"
#include "graphics_items/element_fixture.h"
#include "styles/style_RightBar.h"
#include "support/editor_window.h"
#include "support/label_document.h"
#include "support/test_artifacts.h"
#include "support/test_integration.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"
#include "window/window_controller.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

class FontPickerOnScreen : public Tests::EditorWindowSuite {
protected:
	void SetUp() override {
		if (QGuiApplication::platformName() != "xcb") {
			GTEST_SKIP() << "needs an X display";
		}
		_recentPath = gWorkingDir
			+ "Tavrio/File/Font/"
			+ RightBar::kRecentUsedFontJsonFile;
		ASSERT_TRUE(QDir().mkpath(QFileInfo(_recentPath).path()));
		auto file = QFile(_recentPath);
		ASSERT_TRUE(file.open(QIODevice::WriteOnly));
		file.write(QByteArray("\x89garbage\x00{[not json", 20));
		file.close();
		// The data manager names the font folder of the window that made
		// it first: a window of an earlier test in this process must not
		// have made it.
		Data::Manager::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
	}

	QString _recentPath;

};

} // namespace

TEST_F(FontPickerOnScreen, GarbageRecentsFileStartsAndShowsSystemDefault) {
	const auto fontFolder = QFileInfo(
		Data::Manager::instance()->fontRemoteCache().filePath()).path();
	ASSERT_EQ(fontFolder + '/', QFileInfo(_recentPath).path() + '/');

	auto object = Tests::CustomDocumentObject("stock", "", QSize(50, 30), 0);
	object["layers"] = json11::Json::array{
		Tests::ElementFixture("text_free.json") };
	const auto document = json11::Json(object).dump();
	const auto view = open(QByteArray::fromStdString(document));
	ASSERT_NE(view, nullptr);
	const auto window = _main->window();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
	// The suite sized the main widget for the offscreen tests; here it
	// fills the window as in the program.
	_main->resize(_main->parentWidget()->size());
	auto text = static_cast<Graphics::Item::Text*>(nullptr);
	for (const auto item : view->labelScene()->items()) {
		if (const auto found = dynamic_cast<Graphics::Item::Text*>(item)) {
			text = found;
		}
	}
	ASSERT_NE(text, nullptr);
	text->setSelected(true);

	// The font field as a text page places it, with its picker. The log
	// is kept: the panels' own text pages read the file when they are
	// built, before this picker.
	const auto field = new Ui::DropDownController(_main, false, false);
	field->setGeometry(_main->width() - 232, 120, 208, 32);
	const auto picker = new RightBar::FontProperty(field, st::fontPageStyle);
	field->setDropDownWidget(picker);
	field->show();
	QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
	ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, 5000));
	QTest::qWait(200);

	EXPECT_TRUE(Tests::Log().mainContains(
		"Recently used fonts file " + _recentPath + " holds no fonts."));
	EXPECT_EQ(field->shownText(), "System default");
	const auto model = picker->recentList()->model();
	ASSERT_EQ(model->rowCount(), 1);
	const auto saved = Util::JsonUtil::instance().loadJsonArrayFromFile(
		_recentPath);
	ASSERT_EQ(saved.size(), 1);
	EXPECT_EQ(
		saved[0].toObject().value("fontName").toString(),
		"System default");

	const auto shot = window->screen()->grabWindow(0).toImage();
	Tests::SaveArtifact(shot, "font_picker_xvfb");
	const auto where = picker->mapToGlobal(QPoint(0, 0));
	EXPECT_TRUE(shot.rect().contains(QRect(where, picker->size())))
		<< where.x() << "," << where.y();
}
