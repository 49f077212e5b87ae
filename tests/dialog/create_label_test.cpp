/*
 * Drives the new label dialog over the real main window with typed keys and button presses, and
 * checks limits, units, preview and what OK and Cancel leave behind. open() sets the unit and
 * replaces the current layers with a new dialog. A typed size takes effect when its field is left
 * or OK is pressed; OK then stores the label under id "0", publishes it through Global, records an
 * event and closes. The database, the settings and the label check counter are shared state, so
 * the tables are emptied before each test and blocks on the counter must be paired.
 */
#include "Dialog/create_label.h"

#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_list.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/tip_box.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "lang/lang_instance.h"
#include "lang_auto.h"
#include "support/child_check.h"
#include "support/dialog_window.h"
#include "support/press_button.h"
#include "support/shared_database.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "rpl/with_next.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/rotated_label.h"
#include "window/window_controller.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

using Dialog::CreateLabel;
using Dialog::LayerOption;
using Unit = Core::Settings::UnitOfLength;

// The label both callers hand over.
[[nodiscard]] Core::Label Given() {
	auto result = Core::Label();
	result.isCustom = true;
	// This is not what the name field offers: while templateName is empty, the dialog proposes
	// "Label" with the next number instead.
	result.labelName = "Custom Label";
	result.width = 50.f;
	result.height = 20.f;
	result.labelType = 2;
	return result;
}

// The program with its main window shown, its local database and its
// usage-event store; the dialog opens in the real layer stack.
class CreateLabelTest : public Tests::DialogWindowSuite {
protected:
	void SetUp() override {
		// The database is shared between tests. A row left with id "0" or an old event would spoil
		// the lookups below, so both tables are emptied before the program comes up.
		ASSERT_TRUE(db().deleteObjects("label"));
		ASSERT_TRUE(db().deleteObjects("eventTrackingRecord"));
		DialogWindowSuite::SetUp();
	}

	[[nodiscard]] static Database::Sql::Connection &db() {
		return Tests::SharedDatabase();
	}
	CreateLabel *open(
		Unit unit, Core::Label label = Given(), bool closeOnCancel = true) {
		// The unit is set before the dialog is built, because the dialog takes its suffix,
		// decimals and first values from it.
		_application.settings().unitOfLength = unit;
		// The stack owns the dialog, and replacing the layers means that opening another one ends
		// the previous; pointers from earlier calls must not be used after that.
		Dialog::show(
			object_ptr<CreateLabel>(label, window(), closeOnCancel),
			LayerOption::ReplaceAll);
		return dynamic_cast<CreateLabel *>(topDialog());
	}
	// Types into a size field and leaves it, as a user does.
	static void typeSize(Ui::CustomDoubleSpinBox *box, const QString &text) {
		box->setFocus();
		// Selecting the old value makes the typed keys replace it. The final Tab moves the focus
		// away, which is what commits and limits the number.
		box->selectAll();
		QTest::keyClicks(box->editor(), text);
		QTest::keyClick(box->editor(), Qt::Key_Tab);
	}
	static void typeName(CreateLabel *dialog, const QString &text) {
		const auto edit = dialog->nameEdit();
		edit->setFocus();
		edit->selectAll();
		// Deletes explicitly, because typing an empty text sends no keys and would leave the old
		// name in place.
		QTest::keyClick(edit, Qt::Key_Delete);
		QTest::keyClicks(edit, text);
	}
	[[nodiscard]] static std::vector<std::string> createEvents() {
		auto result = std::vector<std::string>();
		// Filtered by type, so other events recorded by the running program do not disturb the
		// comparison.
		const auto rows
			= db().getAllObjects<Database::Dao::EventTrackingRecord>(
				"eventTrackingRecord",
				Database::Sql::Col("cEventType")
					== std::string("create_label"));
		for (const auto &row : rows) {
			result.push_back(row.cValue);
		}
		return result;
	}
};

TEST_F(CreateLabelTest, MillimetresClampAndLaysOutThePreview) {
	const auto dialog = open(Unit::Millimetres);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->size(), QSize(640, 440));
	EXPECT_TRUE(dialog->widthBox()->integerOnly());
	EXPECT_EQ(dialog->widthBox()->suffix(), " mm");
	EXPECT_EQ(dialog->widthValue()->text(), "50.00mm");
	EXPECT_EQ(dialog->heightValue()->text(), "20.00mm");

	// Out of limits on leaving the field, silently.
	typeSize(dialog->widthBox(), "5");
	// The limits are 10 and 1000 mm: 5 is raised and 2000 is lowered, in both the field and the
	// label. The layer count below shows that no message box appears for it.
	EXPECT_EQ(dialog->widthBox()->value(), 10.);
	EXPECT_EQ(dialog->label().width, 10.f);
	typeSize(dialog->widthBox(), "2000");
	EXPECT_EQ(dialog->widthBox()->value(), 1000.);
	EXPECT_EQ(dialog->label().width, 1000.f);
	EXPECT_EQ(dialog->widthValue()->text(), "1000.00mm");
	EXPECT_EQ(layers(), 1);
	// Letters never reach the value.
	typeSize(dialog->heightBox(), "3a5");
	EXPECT_EQ(dialog->heightBox()->value(), 35.);

	struct Case {
		const char *width;
		const char *height;
		QSize rectangle;
	};
	// The longer side is drawn 250 pixels long and the other keeps the proportion: 50x20 gives 250
	// / 50 = 5 pixels per millimetre, so 20 becomes 100.
	const auto cases = std::vector<Case>{
		{ "50", "20", QSize(250, 100) },
		{ "60", "60", QSize(250, 250) },
		{ "20", "50", QSize(100, 250) },
	};
	for (const auto &c : cases) {
		typeSize(dialog->widthBox(), c.width);
		typeSize(dialog->heightBox(), c.height);
		SCOPED_TRACE(c.width + std::string("x") + c.height);
		EXPECT_EQ(dialog->previewSize(), c.rectangle);
		EXPECT_EQ(
			dialog->preview()->pixmap(Qt::ReturnByValue).size(), c.rectangle);
		const auto area = dialog->preview()->geometry();
		// The rectangle is centred in the preview area, so the markers are placed from its real
		// top edge: in an area 250 high, a rectangle of 100 would start 75 below the top.
		const auto top = area.y() + (area.height() - c.rectangle.height()) / 2;
		// The height marker stands left of the area, the width marker
		// over the rectangle, each as long as its side.
		EXPECT_EQ(
			dialog->heightLine()->geometry(),
			QRect(area.x() - 11, top, 1, c.rectangle.height()));
		EXPECT_EQ(
			dialog->widthLine()->geometry(),
			QRect(
				area.x() + (area.width() - c.rectangle.width()) / 2, top - 11,
				c.rectangle.width(), 1));
		EXPECT_LT(dialog->heightValue()->geometry().right(), area.x());
		EXPECT_LT(dialog->widthValue()->geometry().bottom(), top);
	}
	// labelSize puts the height first: the last case is 20 wide and 50 high.
	EXPECT_EQ(dialog->label().labelSize, "50mm*20mm");

	typeSize(dialog->widthBox(), "50");
	typeSize(dialog->heightBox(), "20");
	const auto shown = dialog->widthValue();
	// A selection would change the colours of the name that the shot looks for.
	dialog->nameEdit()->deselect();
	Tests::CheckWidgetShot(
		*dialog, "create_label_mm", QSize(640, 440),
		{
			{ dialog->nameEdit()->text(), "Label1", QColor(0, 0, 0),
			  dialog->nameEdit()->geometry().translated(360, 0) },
			{ shown->text(), "50.00mm", QColor(0x4D, 0x4D, 0x4D),
			  shown->geometry() },
		});
	Tests::CheckWidgetShot(
		*window(), "create_label_mm_window", window()->size());
}

TEST_F(CreateLabelTest, BelowOneMillimetreShowsNoRectangle) {
	auto label = Given();
	// Handed over directly, since a typed 0.5 would be raised to the minimum of 10.
	label.width = 0.5f;
	const auto dialog = open(Unit::Millimetres, label);
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->previewSize(), QSize(0, 0));
	EXPECT_TRUE(dialog->preview()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(CreateLabelTest, InchesShowTwoDecimalsAndStoreCutMillimetres) {
	const auto dialog = open(Unit::Inches);
	ASSERT_NE(dialog, nullptr);
	EXPECT_FALSE(dialog->widthBox()->integerOnly());
	EXPECT_EQ(dialog->widthBox()->suffix(), " in");
	// 50 mm / 25.4 = 1.9685, shown as 1.97.
	EXPECT_EQ(dialog->widthBox()->text(), "1.97 in");
	EXPECT_EQ(dialog->widthValue()->text(), "1.97in");

	typeSize(dialog->widthBox(), "0.2");
	// The limits stay those in millimetres: 10 mm is 0.39 in, and 1000 mm is 39.37 in.
	EXPECT_EQ(dialog->widthBox()->text(), "0.39 in");
	typeSize(dialog->widthBox(), "50.0");
	EXPECT_EQ(dialog->widthBox()->text(), "39.37 in");
	EXPECT_FLOAT_EQ(dialog->label().width, 1000.f);
	typeSize(dialog->widthBox(), "1.97");
	// 1.97 in is 50.038 mm, but the label holds 50. Without dropping the extra digits, a label
	// opened and left again in inches would drift from its size.
	EXPECT_EQ(dialog->label().width, 50.f);
	EXPECT_EQ(dialog->widthValue()->text(), "1.97in");
	// A third decimal cannot be typed.
	typeSize(dialog->heightBox(), "1.999");
	EXPECT_EQ(dialog->heightBox()->text(), "1.99 in");
	// 1.99 in is 50.546 mm, of which one decimal is kept. The size text below has the height first
	// and writes whole numbers without decimals.
	EXPECT_EQ(dialog->label().height, 50.5f);
	EXPECT_EQ(dialog->label().labelSize, "50.5mm*50mm");

	typeSize(dialog->heightBox(), "0.79");
	// 0.79 in is 20.066 mm, stored as 20, so the preview matches that of 50x20 in millimetres.
	EXPECT_EQ(dialog->previewSize(), QSize(250, 100));
	const auto shown = dialog->widthValue();
	Tests::CheckWidgetShot(
		*dialog, "create_label_in", QSize(640, 440),
		{
			{ shown->text(), "1.97in", QColor(0x4D, 0x4D, 0x4D),
			  shown->geometry() },
		});
	Tests::CheckWidgetShot(
		*window(), "create_label_in_window", window()->size());
}

TEST_F(CreateLabelTest, UnsetUnitFollowsTheLanguage) {
	using Language = Core::Settings::Language;
	struct Case {
		Language language;
		QString suffix;
	};
	// With no unit chosen, English gets inches, while German and Chinese get millimetres.
	for (const auto &c : std::vector<Case>{ { Language::English, " in" },
											{ Language::German, " mm" },
											{ Language::Chinese, " mm" } }) {
		_application.settings().language = c.language;
		const auto dialog = open(Unit::FollowLanguage);
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->widthBox()->suffix(), c.suffix);
	}
}

// In German the dialog shows the German file's texts, and they fit.
TEST_F(CreateLabelTest, GermanShowsItsOwnTexts) {
	// Read while the program's own language is active, to show later that the German texts are not
	// a fallback to these.
	const auto english = QStringList{
		tr::lng_new_label(tr::now),
		tr::lng_new_label_name(tr::now),
		tr::lng_new_label_width(tr::now),
		tr::lng_new_label_dir(tr::now),
	};
	auto german = Lang::Instance();
	ASSERT_TRUE(german.loadFromCustomFile(":/langs/lang_de.strings"));
	// The program's texts come back after the dialog is built: the
	// window's widgets still read them (the pages' font fields when
	// they are shown).
	const auto program = &Lang::GetInstance();
	Lang::SetInstance(&german);
	// tr::now reads the current instance at once, so this list has to be built between the two
	// SetInstance calls.
	const auto expected = QStringList{
		tr::lng_new_label(tr::now),
		tr::lng_new_label_name(tr::now),
		tr::lng_new_label_width(tr::now),
		tr::lng_new_label_dir(tr::now),
	};
	const auto dialog = open(Unit::Millimetres);
	// Restored before the assertion below: an early return would otherwise leave the global
	// pointer on the local german object after its destruction.
	Lang::SetInstance(program);
	ASSERT_NE(dialog, nullptr);
	auto shown = std::vector<QLabel*>();
	for (const auto label : dialog->findChildren<QLabel*>()) {
		if (expected.contains(label->text())) {
			shown.push_back(label);
		}
	}
	for (auto i = 0; i != expected.size(); ++i) {
		EXPECT_NE(expected[i], english[i]);
		const auto found = std::find_if(shown.begin(), shown.end(), [&](
				QLabel *label) {
			return label->text() == expected[i];
		});
		ASSERT_NE(found, shown.end()) << expected[i].toStdString();
		// Whole on screen: the label is as wide as its text needs.
		EXPECT_GE(
			(*found)->width(),
			(*found)->fontMetrics().horizontalAdvance(expected[i]))
			<< expected[i].toStdString();
	}
	Tests::CheckWidgetShot(*dialog, "create_label_de", QSize(640, 440));
}

TEST_F(CreateLabelTest, ConfirmStoresPublishesCountsAndCloses) {
	auto published = std::vector<Core::Label>();
	// Declared after published, so the subscription ends before the vector it writes to is
	// destroyed.
	auto lifetime = rpl::lifetime();
	Global::createLabelChanged()
		| rpl::with_next(
			[&](const Core::Label &label) {
				published.push_back(label);
			},
			lifetime);
	const auto number = _application.settings().nextLabelNumber.current();

	const auto dialog = open(Unit::Millimetres);
	ASSERT_NE(dialog, nullptr);
	// The dialog holds the label check back from opening until it closes; the end of the test
	// checks the release.
	EXPECT_TRUE(Global::labelCheckBlocked());
	EXPECT_EQ(dialog->nameEdit()->text(), "Label" + QString::number(number));
	typeName(dialog, "Shelf");
	// Typed but never left: OK commits it.
	dialog->widthBox()->setFocus();
	dialog->widthBox()->selectAll();
	QTest::keyClicks(dialog->widthBox()->editor(), "50");
	// The box lists Upward, Downward, Left, Right, while the stored directions run 0, 2, 1, 3.
	// Index 2 is therefore stored as 1.
	dialog->directionBox()->setCurrentIndex(2); // "Left"
	// Opening and editing do not use up the number offered in the name.
	EXPECT_EQ(_application.settings().nextLabelNumber.current(), number);
	Tests::PressButton(*dialog, "OK");

	ASSERT_EQ(published.size(), 1U);
	const auto &label = published.front();
	EXPECT_EQ(label.labelName, "Shelf");
	EXPECT_EQ(label.templateName, "Shelf");
	// The two size texts have opposite orders: labelSize is height by width, storedSize is width
	// by height.
	EXPECT_EQ(label.labelSize, "20mm*50mm");
	EXPECT_EQ(label.storedSize, "50mm*20mm");
	EXPECT_EQ(label.labelId, "0");
	EXPECT_TRUE(label.isCustom);
	EXPECT_EQ(label.direction, 1);
	EXPECT_EQ(label.machineType, 0);
	const auto row = Global::findLabelById("0");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->labelName, "Shelf");
	EXPECT_EQ(row->storedSize, "50mm*20mm");
	EXPECT_EQ(row->width, 50.f);
	EXPECT_EQ(row->height, 20.f);
	EXPECT_EQ(row->direction, 1);
	// The recorded value is a fixed text that does not follow the language of the interface.
	EXPECT_EQ(createEvents(), std::vector<std::string>{ "自定义标签" });
	EXPECT_EQ(layers(), 0);
	EXPECT_FALSE(Global::labelCheckBlocked());
	// The main widget opened the label in a tab.
	EXPECT_EQ(Core::App().mainWidget()->tabWidget()->count(), 1);
}

TEST_F(CreateLabelTest, EmptyNameIsRefusedAndBlanksAreAName) {
	const auto dialog = open(Unit::Millimetres);
	ASSERT_NE(dialog, nullptr);
	typeName(dialog, "");
	typeSize(dialog->widthBox(), "70");
	Tests::PressButton(*dialog, "OK");
	const auto box = dynamic_cast<Dialog::TipBox *>(topLayer());
	ASSERT_NE(box, nullptr);
	EXPECT_EQ(box->option().kind, 0);
	// The message ends in a zero-width space, so a comparison without it would fail although both
	// look the same.
	EXPECT_EQ(box->option().text, "Label name cannot be empty!\u200B");
	EXPECT_EQ(box->option().okText, "Confirm");
	EXPECT_TRUE(box->option().cancelText.isEmpty());
	EXPECT_EQ(layers(), 2);
	// The name is checked before anything is stored or counted.
	EXPECT_FALSE(Global::findLabelById("0").has_value());
	EXPECT_TRUE(createEvents().empty());
	Tests::PressButton(*box, "Confirm");
	ASSERT_EQ(layers(), 1);
	// The refused dialog is still there beneath the message and keeps what was typed, including
	// the width.
	EXPECT_EQ(dialog->nameEdit()->text(), "");
	EXPECT_EQ(dialog->widthBox()->value(), 70.);

	// Spaces are not trimmed: three blanks count as a name and are stored as they are.
	typeName(dialog, "   ");
	Tests::PressButton(*dialog, "OK");
	EXPECT_EQ(layers(), 0);
	const auto row = Global::findLabelById("0");
	ASSERT_TRUE(row.has_value());
	EXPECT_EQ(row->labelName, "   ");
	EXPECT_EQ(row->width, 70.f);
}

TEST_F(CreateLabelTest, StartsFromTheGivenLabel) {
	struct Case {
		int direction;
		QString shown;
	};
	// An unknown direction such as 7 is displayed as "Upward", but the label keeps 7 until another
	// entry is picked.
	for (const auto &c : std::vector<Case>{ { 0, "Upward" },
											{ 2, "Downward" },
											{ 1, "Left" },
											{ 3, "Right" },
											{ 7, "Upward" } }) {
		auto label = Given();
		label.direction = c.direction;
		const auto dialog = open(Unit::Millimetres, label);
		ASSERT_NE(dialog, nullptr);
		EXPECT_EQ(dialog->directionBox()->currentText(), c.shown);
		EXPECT_EQ(dialog->label().direction, c.direction);
	}
	// Continues with the dialog from the last case, so picking an entry here also replaces the
	// unknown 7.
	const auto dialog = dynamic_cast<CreateLabel *>(topDialog());
	ASSERT_NE(dialog, nullptr);
	dialog->directionBox()->setCurrentIndex(1);
	EXPECT_EQ(dialog->label().direction, 2);
	dialog->directionBox()->setCurrentIndex(3);
	EXPECT_EQ(dialog->label().direction, 3);

	auto roll = Given();
	// With type 1 the given width of 80 comes down to 40 in both the label and the field, and the
	// custom flag is cleared. A given templateName is offered as the name.
	roll.labelType = 1;
	roll.width = 80.f;
	roll.templateName = "Kept";
	const auto continuous = open(Unit::Millimetres, roll);
	ASSERT_NE(continuous, nullptr);
	EXPECT_EQ(continuous->label().width, 40.f);
	EXPECT_EQ(continuous->widthBox()->value(), 40.);
	EXPECT_EQ(continuous->nameEdit()->text(), "Kept");
	EXPECT_FALSE(continuous->label().isCustom);
	EXPECT_EQ(layers(), 1);
}

TEST_F(CreateLabelTest, CancelClosesOrReturnsToTheList) {
	EXPECT_FALSE(Global::labelCheckBlocked());
	ASSERT_NE(open(Unit::Millimetres), nullptr);
	EXPECT_TRUE(Global::labelCheckBlocked());
	Tests::PressButton(*topDialog(), "Cancel");
	EXPECT_EQ(layers(), 0);
	EXPECT_FALSE(Global::labelCheckBlocked());
	// The counter never drops below 0.
	Global::unblockLabelCheck();
	Global::blockLabelCheck();
	EXPECT_TRUE(Global::labelCheckBlocked());
	Global::unblockLabelCheck();

	// With closeOnCancel false, Cancel swaps the dialog for the list, so the number of layers
	// stays at 1.
	ASSERT_NE(open(Unit::Millimetres, Given(), false), nullptr);
	Tests::PressButton(*topDialog(), "Cancel");
	EXPECT_EQ(layers(), 1);
	const auto chooser = dynamic_cast<Dialog::LabelList *>(topDialog());
	ASSERT_NE(chooser, nullptr);
	// The chooser holds the label check back while it is open.
	EXPECT_TRUE(Global::labelCheckBlocked());
	EXPECT_FALSE(Global::findLabelById("0").has_value());
	chooser->closeDialog();
	// The chooser may leave the stack after closeDialog() has returned, so its release of the
	// label check is read after the wait.
	EXPECT_TRUE(QTest::qWaitFor([&] { return layers() == 0; }, 2000));
	EXPECT_FALSE(Global::labelCheckBlocked());
}

// Once quitting is set, a typed 70 must not reach the label, which stays at 50, and OK neither
// stores a row nor closes the dialog. The child reports success through exit code 0.
TEST_F(CreateLabelTest, NothingIsStoredWhileQuitting) {
	const auto dialog = open(Unit::Millimetres);
	ASSERT_NE(dialog, nullptr);
	// Quitting is for good: it runs in a child.
	EXPECT_EXIT(
		{
			Global::setQuitingApp();
			typeSize(dialog->widthBox(), "70");
			CHILD_CHECK(dialog->label().width == 50.f);
			Tests::PressButton(*dialog, "OK");
			CHILD_CHECK(!Global::findLabelById("0").has_value());
			CHILD_CHECK(layers() == 1);
			Tests::EndChild(0);
		},
		::testing::ExitedWithCode(0), "");
}

} // namespace
