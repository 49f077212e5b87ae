// The save dialog's name field and place tiles at an interface scale of
// 200 %.
#include "Dialog/save_template.h"
#include "Dialog/save_template_views.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/login_notice.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"

#include "styles/style_Dialog.h"
#include "support/scale_guard.h"
#include "support/test_artifacts.h"
#include "ui/widgets/custom_line_edit.h"

#include <QtCore/QFile>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The suite's style environment at 200 % is added once for the whole
// executable, by the widgets' file.

using TemplateView = Dialog::SaveTemplate::TemplateView;

// The sign-in question a signed-out cloud save asks: its texts grow with
// the rows that hold them.
TEST(SaveTemplateScale200Test, SignInQuestionTextsTakeTheScale) {
	auto notice = Dialog::LoginNotice(QFont(), nullptr);
	notice.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
	EXPECT_EQ(notice.title()->font().pixelSize(), 32);
	EXPECT_EQ(notice.message()->font().pixelSize(), 28);
	for (const auto label : { notice.title(), notice.message() }) {
		const auto metrics = QFontMetrics(label->font());
		EXPECT_LE(metrics.height(), label->height())
			<< label->text().toStdString();
		EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
			<< label->text().toStdString();
	}
}

TEST(SaveTemplateScale200Test, FieldTakesTheScaledStyle) {
	auto window = QWidget();
	window.resize(1000, 200);
	window.show();
	ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
	auto edit = Ui::CustomLineEdit(st::saveTemplate.nameEdit, &window);
	edit.show();
	EXPECT_EQ(edit.size(), QSize(916, 80));
	EXPECT_EQ(edit.font().pixelSize(), 28);
	EXPECT_EQ(st::saveTemplate.nameEdit.textMargins.right(), 24);
	EXPECT_TRUE(edit.styleSheet().contains("padding-right: 120px;"))
		<< edit.styleSheet().toStdString();
	EXPECT_TRUE(edit.styleSheet().contains("padding-left: 24px;"));
	edit.setText("Shelf labels");
	// The longer counter is laid out again before the next paint.
	QApplication::processEvents();
	EXPECT_GE(edit.counter()->width(), edit.counter()->sizeHint().width());
	Tests::CheckWidgetShot(edit, "save_name_field_scale200", QSize(916, 80), {
		{ edit.counter()->text(), "12/30", QColor("#CCCCCC"), edit.counter()->geometry() },
	});
}

TEST(SaveTemplateScale200Test, TileMarksTakeThePicturesOfTheScale) {
	auto window = QWidget();
	window.resize(1000, 400);
	{
		const auto ratio = Tests::ScaleGuard(200, 1);
		auto tile = TemplateView(TemplateView::kLocal, &window);
		const auto sheet = tile.radio()->styleSheet();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_normal-2x.png)")) << sheet.toStdString();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_checked-2x.png)"));
		EXPECT_TRUE(sheet.contains("width: 32px;"));
		EXPECT_EQ(tile.size(), QSize(912, 144));
		EXPECT_EQ(tile.radio()->size(), QSize(32, 32));
		window.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
		tile.show();
		tile.setChosen(true);
		Tests::CheckWidgetShot(tile, "save_tile_local_chosen_scale200", QSize(912, 144));
	}
	{
		const auto ratio = Tests::ScaleGuard(200, 2);
		auto tile = TemplateView(TemplateView::kCloud, &window);
		const auto sheet = tile.radio()->styleSheet();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_normal-3x.png)")) << sheet.toStdString();
		EXPECT_TRUE(sheet.contains("url(:/Print/radio_checked-3x.png)"));
	}
}

} // namespace

namespace {

// The pixel size of the label of `parent` that shows `text`, or 0.
[[nodiscard]] int PixelSizeOf(const QWidget &parent, const QString &text) {
	for (const auto label : parent.findChildren<QLabel*>()) {
		if (label->text() == text) {
			return label->font().pixelSize();
		}
	}
	return 0;
}

TEST(SaveTemplateScale200Test, TextsTakeTheInterfaceScale) {
	auto window = QWidget();
	auto tile = TemplateView(TemplateView::kLocal, &window);
	EXPECT_EQ(PixelSizeOf(tile, tr::lng_savetemplate_login_local_templage(tr::now)), 28);
	EXPECT_EQ(PixelSizeOf(tile, tr::lng_savetemplate_login_message3(tr::now)), 24);

	auto font = QFont();
	font.setPixelSize(14);
	auto usage = Dialog::SaveTemplate::cloudUsageView(font, 47, &window);
	EXPECT_EQ(usage.manageButton()->font().pixelSize(), 20);

	auto dialog = Dialog::SaveTemplate(font, nullptr, &window, -1, false);
	for (const auto &[text, size] : {
			std::pair{ tr::lng_savetemplate_title(tr::now), 32 },
			std::pair{ tr::lng_savetemplate_login_template_name(tr::now), 28 },
			std::pair{ tr::lng_savetemplate_login_save_template(tr::now), 28 } }) {
		EXPECT_EQ(PixelSizeOf(dialog, text), size) << text.toStdString();
	}
}

} // namespace

namespace {

// The program's own style sheet for the whole application, as the start
// sets it, taken away at the end.
class ProgramStyleSheet final {
public:
	ProgramStyleSheet() {
		auto file = QFile(":/qss/editor.css");
		if (file.open(QIODevice::ReadOnly)) {
			qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
		}
	}
	~ProgramStyleSheet() {
		qApp->setStyleSheet(QString());
	}
};

// The dialog, signed out, over a 1600 x 1400 window with room for it,
// under the program's style sheet, in a 14 px font, shown.
class ShownDialog final {
public:
	ShownDialog() {
		_parent.resize(1600, 1400);
		auto font = QFont();
		font.setPixelSize(14);
		auto body = object_ptr<Dialog::SaveTemplate>(
			font,
			nullptr,
			&_parent,
			-1,
			false);
		_dialog = body.data();
		_layer = std::make_unique<Dialog::DialogLayerWidget>(
			&_parent,
			std::move(body));
		_parent.show();
		_exposed = QTest::qWaitForWindowExposed(&_parent);
	}

	[[nodiscard]] Dialog::SaveTemplate *dialog() const {
		return _dialog;
	}
	[[nodiscard]] bool exposed() const {
		return _exposed;
	}

private:
	ProgramStyleSheet _sheet;
	QWidget _parent;
	std::unique_ptr<Dialog::DialogLayerWidget> _layer;
	Dialog::SaveTemplate *_dialog = nullptr;
	bool _exposed = false;

};

// Rows of `image` that hold a pixel darker than the white around it.
[[nodiscard]] int MarkedRows(const QImage &image) {
	auto result = 0;
	for (auto y = 0; y != image.height(); ++y) {
		for (auto x = 0; x != image.width(); ++x) {
			if (qGray(image.pixel(x, y)) < 240) {
				++result;
				break;
			}
		}
	}
	return result;
}

// Signed out with the cloud chosen, under the program's style sheet: the
// sign-in warning, the usage count and the round marks take the scale as
// the titles do (a style sheet set on a row after its text's font took
// that font back).
TEST(SaveTemplateScale200Test, WarningCountAndMarksTakeTheScale) {
	const auto shown = ShownDialog();
	ASSERT_FALSE(qApp->styleSheet().isEmpty());
	const auto dialog = shown.dialog();
	ASSERT_TRUE(shown.exposed());
	QTest::mouseClick(dialog->cloudView(), Qt::LeftButton);
	QApplication::processEvents();
	ASSERT_TRUE(dialog->loginWarning()->isVisible());

	EXPECT_EQ(PixelSizeOf(
		*dialog->loginWarning(),
		tr::lng_savetemplate_login_message5(tr::now)), 22);
	// The count is drawn in the window's font, as at 100 %, at twice its
	// size.
	const auto count = dialog->usageView()->label()->font();
	EXPECT_EQ(count.family(), QApplication::font().family());
	EXPECT_EQ(
		count.pixelSize(),
		2 * QFontInfo(QApplication::font()).pixelSize());
	EXPECT_EQ(PixelSizeOf(*dialog, tr::lng_savetemplate_title(tr::now)), 32);

	// The mark is drawn at the picture's 32 px, not squeezed into the
	// indicator's default height.
	for (const auto view : { dialog->localView(), dialog->cloudView() }) {
		const auto radio = view->radio();
		EXPECT_GE(MarkedRows(radio->grab().toImage()), 28)
			<< (view == dialog->cloudView() ? "cloud" : "local");
	}
	Tests::SaveArtifact(
		dialog->grab().toImage(),
		"save_dialog_signed_out_scale200");
}

} // namespace

namespace {

// Signed out, choosing the cloud brings the sign-in warning and grows the
// dialog by its scaled height: in a window with room for it every row
// keeps its place, the warning below the cloud tile and OK and Cancel
// below the warning.
TEST(SaveTemplateScale200Test, WarningGrowsTheDialogByItsHeight) {
	const auto shown = ShownDialog();
	const auto dialog = shown.dialog();
	ASSERT_TRUE(shown.exposed());
	const auto topOf = [&](const QWidget *widget) {
		return widget->mapTo(dialog, QPoint()).y();
	};
	const auto bottomOf = [&](const QWidget *widget) {
		return topOf(widget) + widget->height();
	};
	QTest::mouseClick(dialog->localView(), Qt::LeftButton);
	QApplication::processEvents();
	const auto rows = std::vector<const QWidget*>{
		dialog->nameEdit(),
		dialog->localView(),
		dialog->cloudView(),
	};
	auto tops = std::vector<int>();
	for (const auto row : rows) {
		tops.push_back(topOf(row));
	}
	const auto height = dialog->height();

	QTest::mouseClick(dialog->cloudView(), Qt::LeftButton);
	QApplication::processEvents();
	ASSERT_TRUE(dialog->loginWarning()->isVisible());
	// The growth of 100 % at twice its size.
	EXPECT_EQ(
		dialog->height() - height,
		2 * Dialog::SaveTemplate::kWarningHeight);
	for (auto i = 0; i != int(rows.size()); ++i) {
		EXPECT_EQ(topOf(rows[i]), tops[i]) << i;
	}
	const auto warning = dialog->loginWarning();
	EXPECT_GE(topOf(warning), bottomOf(dialog->cloudView()) - 8);
	for (const auto button : { dialog->okButton(), dialog->cancelButton() }) {
		EXPECT_GE(topOf(button), bottomOf(warning));
		EXPECT_LE(bottomOf(button), dialog->height());
	}
	Tests::SaveArtifact(
		dialog->grab().toImage(),
		"save_dialog_sign_in_warning_scale200");
}

} // namespace
