#include "Dialog/save_template_views.h"

#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_line_edit.h"
#include "ui/widgets/progress_bar.h"
#include "rpl/rpl.h"
#include "styles/palette.h"
#include "styles/style_Dialog.h"
#include "support/style_guard.h"
#include "support/test_artifacts.h"

#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Dialog::SaveTemplate;
using TemplateView = Dialog::SaveTemplate::TemplateView;
using UsageView = Dialog::SaveTemplate::cloudUsageView;

const auto kAccent = QColor("#1FABA5");
const auto kBorder = QColor("#EAEBEF");

class SaveTemplateViewsTest : public ::testing::Test {
protected:
	void SetUp() override {
		_parent.resize(600, 300);
		_parent.show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(&_parent));
	}

	// The pixels of the field's left frame column near `color`.
	[[nodiscard]] static int FramePixels(QWidget &widget, const QColor &color) {
		const auto image = widget.grab().toImage();
		return Tests::PixelsNear(
			image,
			QRect(0, 8, 1, image.height() - 16),
			color);
	}

	Tests::StyleGuard _style;
	QWidget _parent;

};

TEST_F(SaveTemplateViewsTest, FieldCountsCutsAndColoursItsText) {
	auto edit = Ui::CustomLineEdit(st::saveTemplate.nameEdit, &_parent);
	auto changes = std::vector<QString>();
	QObject::connect(&edit, &QLineEdit::textChanged, [&](const QString &text) {
		changes.push_back(text);
	});
	edit.show();
	EXPECT_EQ(edit.size(), QSize(458, 40));
	EXPECT_EQ(edit.font().pixelSize(), 14);
	EXPECT_EQ(edit.maxLength(), 30);
	EXPECT_EQ(edit.counter()->text(), "0/30");
	EXPECT_EQ(edit.placeholderText(), "Enter name");
	EXPECT_EQ(edit.palette().color(QPalette::Text), QColor("#CCCCCC"));

	edit.setText("Shelf labels");
	EXPECT_EQ(edit.counter()->text(), "12/30");
	EXPECT_EQ(changes, std::vector<QString>{ "Shelf labels" });
	EXPECT_EQ(edit.palette().color(QPalette::Text), QColor(Qt::black));
	edit.clear();
	EXPECT_EQ(edit.palette().color(QPalette::Text), QColor("#CCCCCC"));

	// Typed, pasted and set texts stop at 30; the counter counts UTF-16
	// units of whatever came in.
	edit.setFocus();
	QTest::keyClicks(&edit, QString(35, 'a'));
	EXPECT_EQ(edit.text(), QString(30, 'a'));
	EXPECT_EQ(edit.counter()->text(), "30/30");
	edit.clear();
	QApplication::clipboard()->setText(QString(10000, 'b'));
	edit.paste();
	EXPECT_EQ(edit.text(), QString(30, 'b'));
	EXPECT_EQ(edit.counter()->text(), "30/30");
	edit.clear();
	QApplication::clipboard()->setText(QString("first line\n").repeated(5));
	edit.paste();
	EXPECT_EQ(edit.text().size(), 30);
	EXPECT_EQ(edit.counter()->text(), "30/30");
	const auto rtl = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627");
	edit.setText(rtl + QString(40, 'c'));
	EXPECT_EQ(edit.text(), (rtl + QString(40, 'c')).left(30));
	EXPECT_EQ(edit.counter()->text(), "30/30");

	edit.setText("Shelf");
	Tests::CheckWidgetShot(edit, "save_name_field", QSize(458, 40), {
		{ edit.counter()->text(), "5/30", QColor("#CCCCCC"), edit.counter()->geometry() },
	});
}

TEST_F(SaveTemplateViewsTest, FieldStyleSheetAndFrameOnFocusOrHover) {
	const auto sheet = Ui::CustomLineEdit::StyleSheet(st::saveTemplate.nameEdit);
	const auto p = QString(16, ' ');
	const auto o = QString(12, ' ');
	EXPECT_EQ(sheet.toStdString(), (QStringList{
		"QLineEdit {",
		p + "color: #000000;",
		p + "background: #ffffff;",
		p + "border: 1px solid #eaebef;",
		p + "border-radius: 4px;",
		p + "padding-left: 12px;",
		p + "padding-right: 60px;",
		o + "}",
		o + "QLineEdit[text=\"\"] {",
		p + "color: #cccccc;",
		p + "opacity: 1;",
		o + "}",
		o + "QLineEdit:focus {",
		p + "border: 1px solid #1faba5;",
		o + "}",
		o + "QLineEdit:hover {",
		p + "border: 1px solid #1faba5;",
		o + "}",
	}.join('\n')).toStdString());

	auto other = QLineEdit(&_parent);
	other.move(0, 200);
	other.show();
	auto edit = Ui::CustomLineEdit(st::saveTemplate.nameEdit, &_parent);
	edit.move(10, 10);
	edit.show();
	other.setFocus();
	QApplication::processEvents();
	EXPECT_GT(FramePixels(edit, kBorder), 10);
	EXPECT_EQ(FramePixels(edit, kAccent), 0);

	edit.setFocus();
	QApplication::processEvents();
	ASSERT_TRUE(edit.hasFocus());
	EXPECT_GT(FramePixels(edit, kAccent), 10);
	Tests::SaveArtifact(edit.grab().toImage(), "save_name_field_focus");

	other.setFocus();
	QTest::mouseMove(&edit, QPoint(100, 20));
	QApplication::processEvents();
	ASSERT_TRUE(edit.underMouse());
	EXPECT_GT(FramePixels(edit, kAccent), 10);
	Tests::SaveArtifact(edit.grab().toImage(), "save_name_field_hover");
	QTest::mouseMove(&other, QPoint(5, 5));
	QApplication::processEvents();
	EXPECT_EQ(FramePixels(edit, kAccent), 0);
}

TEST_F(SaveTemplateViewsTest, TileRadioAndBodyPressAskOrClear) {
	auto tile = TemplateView(TemplateView::kCloud, &_parent);
	tile.show();
	auto choices = std::vector<bool>();
	auto clears = 0;
	auto lifetime = rpl::lifetime();
	tile.choices() | rpl::with_next([&](bool value) {
		choices.push_back(value);
	}, lifetime);
	tile.clears() | rpl::with_next([&] { ++clears; }, lifetime);
	EXPECT_EQ(tile.size(), QSize(456, 72));
	EXPECT_EQ(tile.styleSheet(), tile.normalLook());
	EXPECT_EQ(tile.chosenLook(), "QWidget{background: #FFFFFF; "
		"border: 1px solid #1faba5; border-radius: 4px;}");
	const auto radio = tile.radio();
	ASSERT_NE(radio, nullptr);
	EXPECT_EQ(radio->size(), QSize(16, 16));
	EXPECT_TRUE(radio->autoExclusive());
	EXPECT_TRUE(radio->styleSheet().contains("url(:/Print/radio_normal.png)"));
	EXPECT_TRUE(radio->styleSheet().contains("url(:/Print/radio_checked.png)"));

	// The radio mark: unchosen gives true, chosen is cleared with false.
	QTest::mouseClick(radio, Qt::LeftButton);
	EXPECT_TRUE(radio->isChecked());
	EXPECT_EQ(choices, std::vector<bool>{ true });
	QTest::mouseClick(radio, Qt::LeftButton);
	EXPECT_FALSE(radio->isChecked());
	EXPECT_EQ(choices, (std::vector<bool>{ true, false }));

	// The body: unchosen asks and changes nothing; chosen is cleared
	// without a choice.
	choices.clear();
	QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 50));
	EXPECT_EQ(choices, std::vector<bool>{ true });
	EXPECT_FALSE(tile.chosen());
	tile.setChosen(true);
	EXPECT_EQ(tile.styleSheet(), tile.chosenLook());
	choices.clear();
	QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(100, 50));
	EXPECT_TRUE(choices.empty());
	EXPECT_FALSE(tile.chosen());
	EXPECT_EQ(clears, 1);
	EXPECT_EQ(tile.styleSheet(), tile.normalLook());
}

TEST_F(SaveTemplateViewsTest, TileHoverShowsTheChosenLook) {
	auto local = TemplateView(TemplateView::kLocal, &_parent);
	local.move(0, 0);
	local.show();
	auto cloud = TemplateView(TemplateView::kCloud, &_parent);
	cloud.move(0, 100);
	cloud.show();
	const auto shot = [&](TemplateView &tile, const QString &name) {
		const auto title = tile.findChildren<QLabel*>()[1];
		return Tests::CheckWidgetShot(tile, name, QSize(456, 72), {
			{ title->text(), (&tile == &local) ? "Local templates" : "Cloud templates",
			  QColor("#1F2124"), title->geometry() },
		});
	};
	const auto frame = [](const QImage &image, const QColor &color) {
		return Tests::PixelsNear(
			image,
			QRect(0, 10, 1, image.height() - 20),
			color);
	};
	auto image = shot(local, "save_tile_local_normal");
	EXPECT_GT(frame(image, kBorder), 10);
	shot(cloud, "save_tile_cloud_normal");

	QTest::mouseMove(&local, QPoint(50, 30));
	QApplication::processEvents();
	EXPECT_EQ(local.styleSheet(), local.chosenLook());
	EXPECT_EQ(local.cursor().shape(), Qt::PointingHandCursor);
	image = shot(local, "save_tile_local_hover");
	EXPECT_GT(frame(image, kAccent), 10);
	QTest::mouseMove(&cloud, QPoint(50, 30));
	QApplication::processEvents();
	EXPECT_EQ(local.styleSheet(), local.normalLook());
	shot(cloud, "save_tile_cloud_hover");

	cloud.setChosen(true);
	QTest::mouseMove(&local, QPoint(50, 30));
	QApplication::processEvents();
	EXPECT_EQ(cloud.styleSheet(), cloud.chosenLook());
	image = shot(cloud, "save_tile_cloud_chosen");
	EXPECT_GT(frame(image, kAccent), 10);
	local.setChosen(true);
	shot(local, "save_tile_local_chosen");
}

TEST_F(SaveTemplateViewsTest, UsedValueSetsLabelColourAndBar) {
	struct Case {
		int count = 0;
		QColor color;
		int bar = 0;
	};
	auto font = QFont("PingFang SC");
	auto view = UsageView(font, 10, &_parent);
	view.show();
	EXPECT_EQ(view.size(), QSize(458, 72));
	EXPECT_EQ(view.heldCount(), 10);
	const Case cases[] = {
		{ 0, kAccent, 2 },
		{ 35, kAccent, 70 },
		{ 36, QColor("#F59A00"), 72 },
		{ 45, QColor("#F59A00"), 90 },
		{ 46, QColor("#D43030"), 92 },
		{ 50, QColor("#D43030"), 100 },
		// Beyond the bar's range the bar keeps its value.
		{ 51, QColor("#D43030"), 100 },
		{ -3, kAccent, 100 },
	};
	for (const auto &entry : cases) {
		view.setUsedValue(entry.count);
		EXPECT_EQ(view.label()->text(), QString("Saved: %1/50").arg(entry.count))
			<< entry.count;
		EXPECT_EQ(view.barColor(), entry.color) << entry.count;
		EXPECT_EQ(view.bar()->value(), entry.bar) << entry.count;
		EXPECT_TRUE(view.bar()->styleSheet().contains(QString(
			"stop:0 %1, stop:1 %1").arg(entry.color.name()))) << entry.count;
		if (entry.count == 0 || entry.count == 36 || entry.count == 45
			|| entry.count == 46 || entry.count == 50) {
			Tests::CheckWidgetShot(
				view,
				QString("save_quota_%1").arg(entry.count),
				QSize(458, 72),
				{ { view.label()->text(), QString("Saved: %1/50").arg(entry.count),
					QColor(Qt::black), view.label()->geometry() } });
		}
	}
	EXPECT_EQ(view.heldCount(), 10);

	// Only the held count decides the Manage button.
	auto held45 = UsageView(font, 45, &_parent);
	held45.setUsedValue(47);
	EXPECT_TRUE(held45.manageButton()->isHidden());
	EXPECT_EQ(held45.barColor(), QColor("#D43030"));
	auto held46 = UsageView(font, 46, &_parent);
	held46.setUsedValue(10);
	EXPECT_FALSE(held46.manageButton()->isHidden());
	EXPECT_EQ(held46.barColor(), kAccent);
	auto manages = 0;
	auto lifetime = rpl::lifetime();
	held46.manageRequests() | rpl::with_next([&] { ++manages; }, lifetime);
	held46.show();
	QTest::mouseClick(held46.manageButton(), Qt::LeftButton);
	EXPECT_EQ(manages, 1);
}

} // namespace
