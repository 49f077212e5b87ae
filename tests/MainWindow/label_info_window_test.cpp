/*
 * Tests the label information form: which rows a stock shows, how lengths convert between
 * millimetres and inches, and which edits come back out. The fixture builds a page for the unit in
 * the settings and records its three report streams in vectors. Most tests set the unit, make a
 * page, fill it with a made-up stock, then compare the fields and the recorded reports. Filling
 * must stay silent, while edits report sizes in millimetres whatever unit is shown. Two more tests
 * cover the dialog opened from the name field and the guide for continuous paper, and the last one
 * compares screenshots.
 */
#include "RightBar/label_info.h"

#include "Database/global.h"
#include "Dialog/dialog_layer_widget.h"
#include "Dialog/label_library.h"
#include "Dialog/layer_stack_widget.h"
#include "Dialog/continue_label_guide.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "RightBar/property_change.h"
#include "RightBar/right_bar.h"
#include "Workspace/editor_chrome.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "graphics_items/element_fixture.h"
#include "panel_window.h"
#include "support/scoped_waits.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/double_spin_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/text_switch_editor.h"
#include "window/window_controller.h"

#include "rpl/with_next.h"

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QUndoStack>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using Unit = Core::Settings::UnitOfLength;
using Language = Core::Settings::Language;

// The size text is fixed at "50*30mm" and does not follow `width` and `height`. A test that passes
// other sizes and cares about the text sets `labelSize` itself.
[[nodiscard]] Core::Label Stock(
		bool custom,
		int labelType,
		float width = 50.f,
		float height = 30.f) {
	auto result = Core::Label();
	result.labelId = "L-50";
	result.labelName = "Shelf 50";
	result.isCustom = custom;
	result.labelType = labelType;
	result.width = width;
	result.height = height;
	result.labelSize = "50*30mm";
	result.storedSize = result.labelSize;
	return result;
}

// A document of a custom stock whose label type is `labelType`.
[[nodiscard]] QByteArray Document(int labelType = 2) {
	return QString(
		"{\"direct\": 0, \"editorType\": %1, \"height\": 30, "
		"\"layers\": [], \"pageDirect\": 0, \"size\": {\"direction\": 0, "
		"\"height\": 30, \"isCustom\": true, \"labelId\": \"C-1\", "
		"\"labelName\": \"stock\", \"width\": 50}, "
		"\"version\": 1000, \"width\": 50}").arg(labelType).toUtf8();
}

// The label information page in the program's window: one page built
// with the display unit of the moment, its three streams recorded.
class LabelInfoWindow : public Tests::PanelWindowSuite {
protected:
	// The base suite runs first because `_main` is used right after it. A failed assertion here
	// makes GoogleTest skip the test body.
	void SetUp() override {
		PanelWindowSuite::SetUp();
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
	}
	void TearDown() override {
		// The page was built with `_main`, so it is destroyed before the base suite takes its own
		// objects down.
		_page = nullptr;
		PanelWindowSuite::TearDown();
	}

	// Changes the settings alone. The tests call makePage() afterwards, so the new form is built
	// with the new unit.
	void setUnit(Unit unit, Language language = Language::English) {
		_application.settings().unitOfLength = unit;
		_application.settings().language = language;
	}
	// Replaces the page and starts the records afresh. The returned reference dies with the page,
	// so a form from an earlier call must not be used after the next one.
	RightBar::LabelInfo::Inner &makePage() {
		// The old page goes before the vectors are cleared, so anything it might still report
		// cannot leak into the new records.
		_page = nullptr;
		_edits.clear();
		_lengths.clear();
		_adaptive.clear();
		_page = std::make_unique<RightBar::LabelInfo>(_main);
		_page->setGeometry(0, 0, 240, 560);
		_page->show();
		const auto inner = _page->inner();
		// The handlers capture the fixture and live as long as the page. They are attached before
		// a stock is set, so a report sent while filling would be caught.
		inner->labelInfoChanged(
		) | rpl::with_next([=](const std::tuple<int, Core::Label> &edit) {
			_edits.push_back(edit);
		}, _page->lifetime());
		inner->printLengthChanged(
		) | rpl::with_next([=](int length) {
			_lengths.push_back(length);
		}, _page->lifetime());
		// The value is the opposite of the switch: turning the switch on fixes the length and
		// reports false.
		inner->widthAdaptiveChanged(
		) | rpl::with_next([=](bool adaptive) {
			_adaptive.push_back(adaptive);
		}, _page->lifetime());
		return *inner;
	}
	// Zero means that none of the three streams has fired since the last makePage().
	[[nodiscard]] size_t reports() const {
		return _edits.size() + _lengths.size() + _adaptive.size();
	}
	// This is the form in the window's own panel, not `_page`. Its reports are not recorded in the
	// vectors here.
	[[nodiscard]] RightBar::LabelInfo::Inner *panelForm() const {
		return static_cast<RightBar::LabelInfo*>(
			panel()->getPage(RightBar::LabelInfoPage))->inner();
	}

	std::unique_ptr<RightBar::LabelInfo> _page;
	// The number tells what was edited: 1 for the width, 2 for the height, 3 for the direction.
	// The label is the whole stock after the edit.
	std::vector<std::tuple<int, Core::Label>> _edits;
	std::vector<int> _lengths;
	std::vector<bool> _adaptive;

};

TEST_F(LabelInfoWindow, FillingReportsNothingAndShowsTheRowsOfTheStock) {
	setUnit(Unit::Millimetres);
	auto &form = makePage();

	// A catalogue stock on gap paper: the size row, no width and height,
	// a direction that cannot be changed.
	auto catalogue = Stock(false, 2);
	catalogue.direction = 1;
	form.setLabelInfo(catalogue);
	EXPECT_FALSE(form.sizeField()->isHidden());
	EXPECT_TRUE(form.widthField()->isHidden());
	EXPECT_TRUE(form.heightField()->isHidden());
	EXPECT_FALSE(form.directionField()->isEnabled());
	EXPECT_EQ(form.directionField()->currentIndex(), 2);
	// The stock holds "50*30mm", so this text, with the unit after both numbers, is not a plain
	// copy of it.
	EXPECT_EQ(form.sizeField()->text(), "50mm*30mm");
	EXPECT_EQ(form.paperTypeField()->text(), "Gap Paper");
	EXPECT_TRUE(form.printLengthField()->isHidden());
	EXPECT_TRUE(form.tipBox()->isHidden());
	// The setter is called although the field is disabled. On an editable stock index 1 stores 2,
	// so a direction that is still 1 shows the change was not taken.
	form.directionField()->setCurrentIndex(1);
	EXPECT_EQ(form.labelInfo().direction, 1);

	// A custom continuous stock whose length follows the content.
	auto custom = Stock(true, 1, 60.f, 40.f);
	custom.isLockLabel = 0;
	custom.labelSize = "60*40mm";
	form.setLabelInfo(custom);
	EXPECT_TRUE(form.sizeField()->isHidden());
	EXPECT_FALSE(form.widthField()->isHidden());
	EXPECT_TRUE(form.directionField()->isEnabled());
	EXPECT_DOUBLE_EQ(form.widthField()->value(), 60.);
	EXPECT_DOUBLE_EQ(form.heightField()->value(), 40.);
	// The print length of a continuous stock shows its width, 60, and not its height, 40.
	EXPECT_DOUBLE_EQ(form.printLengthField()->value(), 60.);
	EXPECT_FALSE(form.printLengthSwitch()->isSwitchedOn());
	EXPECT_FALSE(form.printLengthField()->isEnabled());
	EXPECT_FALSE(form.tipBox()->isHidden());
	EXPECT_EQ(form.paperTypeField()->text(), "Continuous Paper");

	custom.isLockLabel = 1;
	form.setLabelInfo(custom);
	EXPECT_TRUE(form.printLengthSwitch()->isSwitchedOn());
	EXPECT_TRUE(form.printLengthField()->isEnabled());
	EXPECT_TRUE(form.tipBox()->isHidden());
	// The sum covers the three fills above and the refused direction change.
	EXPECT_EQ(reports(), 0U);
}

TEST_F(LabelInfoWindow, SizeTextAndFieldsFollowTheDisplayUnit) {
	struct Case {
		Unit unit;
		Language language;
		bool millimetres;
	};
	// An explicit unit wins over the language: English with millimetres, German with inches.
	// FollowLanguage gives inches for English and millimetres for German.
	const Case cases[] = {
		{ Unit::Millimetres, Language::English, true },
		{ Unit::FollowLanguage, Language::English, false },
		{ Unit::FollowLanguage, Language::German, true },
		{ Unit::Inches, Language::German, false },
	};
	for (const auto &[unit, language, mm] : cases) {
		setUnit(unit, language);
		auto &form = makePage();
		const auto label = int(unit) * 10 + int(language);
		for (const auto field : { form.widthField(), form.printLengthField() }) {
			EXPECT_EQ(field->suffix(), mm ? " mm" : " in") << label;
			EXPECT_EQ(field->decimals(), mm ? 0 : 2) << label;
			// The field keeps its range to its decimals.
			EXPECT_NEAR(field->minimum(), mm ? 10. : 10. / 25.4, 0.005) << label;
			// With two decimals 10 / 25.4 = 0.3937 is held as 0.39 and 1000 / 25.4 = 39.3701 as
			// 39.37. The tolerance is half of the last decimal, which covers both.
			EXPECT_NEAR(field->maximum(), mm ? 1000. : 1000. / 25.4, 0.005);
		}
		EXPECT_DOUBLE_EQ(form.widthField()->singleStep(), mm ? 1. : 0.01);
		EXPECT_DOUBLE_EQ(form.printLengthField()->singleStep(), mm ? 5. : 0.05);

		form.setLabelInfo(Stock(false, 2));
		// 50 / 25.4 = 1.9685 and 30 / 25.4 = 1.1811, rounded to two decimals. The inch text names
		// its unit once, at the end.
		EXPECT_EQ(form.sizeField()->text(), mm ? "50mm*30mm" : "1.97*1.18in");
		// Other paper types show their own text, converted.
		auto other = Stock(false, 3);
		// The text differs from the 50 by 30 of the stock on purpose, so the result shows which of
		// them was read: 40 / 25.4 = 1.57 and 20 / 25.4 = 0.79.
		other.labelSize = "40*20mm";
		form.setLabelInfo(other);
		EXPECT_EQ(form.sizeField()->text(), mm ? "40*20mm" : "1.57*0.79in");
		// An empty text stays empty; the form does not fall back to the width and height.
		other.labelSize = QString();
		form.setLabelInfo(other);
		EXPECT_EQ(form.sizeField()->text(), QString());
	}
}

TEST_F(LabelInfoWindow, EditsReportTheStockWithMillimetreSizes) {
	setUnit(Unit::Inches);
	auto &form = makePage();
	form.setLabelInfo(Stock(true, 2));

	// Only the height changes: the width keeps its 50 mm, which the inch
	// field shows as 1.97.
	form.heightField()->setValue(1.5);
	ASSERT_EQ(_edits.size(), 1U);
	// Both names refer into `_edits`. The next report may move the vector's storage, so later
	// checks call back() again.
	const auto &[kind, label] = _edits.back();
	EXPECT_EQ(kind, 2);
	// Compared exactly: reading the shown 1.97 in back would give 50.038 mm. The edited height
	// does come from its field, 1.5 * 25.4 = 38.1.
	EXPECT_EQ(label.width, 50.f);
	EXPECT_FLOAT_EQ(label.height, 38.1f);
	EXPECT_EQ(label.labelSize, "50mm*38.1mm");
	EXPECT_EQ(label.storedSize, label.labelSize);

	// Leaving the field reports again, unchanged.
	Q_EMIT form.heightField()->editingFinished();
	ASSERT_EQ(_edits.size(), 2U);
	EXPECT_EQ(std::get<0>(_edits.back()), 2);
	EXPECT_FLOAT_EQ(std::get<1>(_edits.back()).height, 38.1f);

	// Millimetres: 50.6 mm is kept while the field still shows 51.
	setUnit(Unit::Millimetres);
	// The inch form is gone from here on and the records are empty, so the count below starts at
	// one again.
	auto &mm = makePage();
	mm.setLabelInfo(Stock(true, 2, 50.6f, 30.f));
	mm.heightField()->setValue(31.);
	ASSERT_EQ(_edits.size(), 1U);
	EXPECT_EQ(std::get<1>(_edits.back()).width, 50.6f);
	// Editing the width itself replaces the kept 50.6 with the field's value.
	mm.widthField()->setValue(52.);
	EXPECT_EQ(std::get<1>(_edits.back()).width, 52.f);
	EXPECT_EQ(std::get<0>(_edits.back()), 1);
}

TEST_F(LabelInfoWindow, BrokenStocksShowTheRangeAndStoreNoNaN) {
	setUnit(Unit::Millimetres);
	auto &form = makePage();
	const auto nan = std::numeric_limits<float>::quiet_NaN();
	// Width, height, type and direction are all out of range at once. The sizes fall back to the
	// minimum of 10, the direction to the first entry and the type to gap paper.
	auto broken = Stock(true, 7, nan, -5.f);
	broken.direction = 9;
	form.setLabelInfo(broken);
	EXPECT_DOUBLE_EQ(form.widthField()->value(), 10.);
	EXPECT_DOUBLE_EQ(form.heightField()->value(), 10.);
	EXPECT_EQ(form.directionField()->currentIndex(), 0);
	EXPECT_TRUE(form.printLengthField()->isHidden());
	EXPECT_EQ(form.paperTypeField()->text(), "Gap Paper");
	EXPECT_EQ(reports(), 0U);

	// The next edit writes the minimum, never a NaN.
	form.heightField()->setValue(20.);
	ASSERT_EQ(_edits.size(), 1U);
	// A valid width that the field rounds is kept, as with 50.6 above, but a NaN gives way to the
	// 10 the field shows, even though the height was edited.
	EXPECT_EQ(std::get<1>(_edits.back()).width, 10.f);
	EXPECT_EQ(std::get<1>(_edits.back()).height, 20.f);

	// Typed values out of range are clamped.
	form.widthField()->setValue(5000.);
	EXPECT_EQ(std::get<1>(_edits.back()).width, 1000.f);

	auto huge = Stock(true, 2, 1e9f, 30.f);
	form.setLabelInfo(huge);
	EXPECT_DOUBLE_EQ(form.widthField()->value(), 1000.);
}

TEST_F(LabelInfoWindow, PrintLengthDirectionAndSwitch) {
	setUnit(Unit::Millimetres);
	auto &form = makePage();
	auto roll = Stock(true, 1);
	roll.isLockLabel = 1;
	form.setLabelInfo(roll);
	form.printLengthField()->setValue(100.);
	EXPECT_EQ(_lengths, std::vector<int>{ 100 });

	// The direction list: "Upward", "Downward", "Left", "Right", each with
	// its picture; "Left" stores 1, "Downward" 2.
	const auto directions = form.directionField();
	ASSERT_EQ(directions->count(), 4);
	const char *order[] = { "Upward", "Downward", "Left", "Right" };
	for (auto i = 0; i != 4; ++i) {
		EXPECT_EQ(directions->itemText(i), order[i]) << i;
		EXPECT_FALSE(directions->model()->item(i)->icon().isNull()) << i;
	}
	EXPECT_EQ(form.printLengthSwitch()->size(), QSize(30, 18));
	form.directionField()->setCurrentIndex(2);
	ASSERT_FALSE(_edits.empty());
	EXPECT_EQ(std::get<0>(_edits.back()), 3);
	EXPECT_EQ(std::get<1>(_edits.back()).direction, 1);
	form.directionField()->setCurrentIndex(1);
	EXPECT_EQ(std::get<1>(_edits.back()).direction, 2);

	// The switch turned on by the user reports a fixed length.
	roll.isLockLabel = 0;
	// Filling with 0 turns the switch off again, so the click below turns it on.
	form.setLabelInfo(roll);
	const auto button = form.printLengthSwitch();
	QTest::mouseClick(button, Qt::LeftButton);
	ASSERT_EQ(_adaptive, std::vector<bool>{ false });
	EXPECT_TRUE(form.printLengthField()->isEnabled());
	EXPECT_TRUE(form.tipBox()->isHidden());
	// From outside, nothing is reported.
	form.setLabelWidthAdaptive(true);
	EXPECT_FALSE(button->isSwitchedOn());
	EXPECT_FALSE(form.tipBox()->isHidden());
	EXPECT_EQ(_adaptive.size(), 1U);
	// The hint strip: its warning picture, the text beside it.
	form.fitToWidth(240);
	const auto icon = form.tipIcon();
	EXPECT_EQ(icon->size(), QSize(12, 12));
	EXPECT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
	EXPECT_EQ(form.tipText()->x(), icon->x() + icon->width() + 4);
	EXPECT_GE(form.tipBox()->height(), form.tipText()->height() + 14);

	// A width set from outside moves the field without a report: `_lengths` still holds just the
	// 100 typed earlier.
	form.setTemplateWidth(70);
	EXPECT_DOUBLE_EQ(form.printLengthField()->value(), 70.);
	EXPECT_EQ(_lengths.size(), 1U);

	// In inches, 3.94 in is 100.076 mm, reported as 100.
	setUnit(Unit::Inches);
	auto &inch = makePage();
	inch.setLabelInfo(roll);
	// `roll` still has `isLockLabel` 0, which leaves the length field disabled, so the length is
	// made fixed before a value is set.
	inch.setLabelWidthAdaptive(false);
	inch.printLengthField()->setValue(3.94);
	ASSERT_FALSE(_lengths.empty());
	EXPECT_EQ(_lengths.back(), 100);
}

TEST_F(LabelInfoWindow, SwitchButtonOpensTheLibraryInSwitchMode) {
	auto &form = makePage();
	form.setLabelInfo(Stock(false, 2));
	const auto button = form.nameField()->findChild<Ui::IconButton*>();
	ASSERT_NE(button, nullptr);
	QTest::mouseClick(button, Qt::LeftButton);
	const auto library = dynamic_cast<Dialog::LabelLibrary*>(topDialog());
	ASSERT_NE(library, nullptr);
	EXPECT_TRUE(library->option().presetText.isEmpty());
	EXPECT_TRUE(library->option().closeShown);
	EXPECT_FALSE(library->option().backShown);
	EXPECT_TRUE(library->option().switchMode);
}

TEST_F(LabelInfoWindow, ContinuousGuideShowsOnceAfterTheDelay) {
	auto waits = Tests::ScopedWaits(100);
	for (const auto &[state, message] : {
			std::pair{ 1, "[Set Label Length] moved here!" },
			std::pair{ 0, "Choose fixed length or auto-fit to content." } }) {
		_application.settings().continueGuideDone = state;
		Dialog::NewbieGuide::closeLayer();
		auto &form = makePage();
		form.setLabelInfo(Stock(true, 1));
		// makePage() showed the page before it had a stock. Hiding and showing it again gives the
		// form a show with the continuous stock already in place.
		_page->hide();
		_page->show();
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return form.guideShown();
		}, 5000)) << state;
		EXPECT_GE(waits.count(1500), 1);
		const auto layer = Dialog::NewbieGuide::_newbieGuideLayer.data();
		ASSERT_NE(layer, nullptr);
		const auto guide = dynamic_cast<Dialog::NewbieGuide::ContinueLabelGuide*>(
			layer->content());
		ASSERT_NE(guide, nullptr);
		EXPECT_EQ(guide->title()->text(), "Set Label Length");
		EXPECT_EQ(guide->description()->text(), message);
		// The state becomes 2 as soon as the guide is up, before anything closes it. Both starting
		// states, 1 and 0, end there.
		EXPECT_EQ(_application.settings().continueGuideDone.current(), 2);

		if (state == 1) {
			// Hiding the form closes it.
			_page->hide();
			EXPECT_FALSE(form.guideShown());
		} else {
			// "Got it" closes it, and the editor's own guide stays due.
			_application.settings().editorGuideDone = 0;
			guide->gotItButton()->clicked({}, Qt::LeftButton);
			EXPECT_EQ(_application.settings().editorGuideDone.current(), 0);
		}
		EXPECT_FALSE(Dialog::NewbieGuide::layerVisible());
	}
	// Read back from the saved settings, so the finished state is kept beyond this form.
	EXPECT_EQ(_application.readSavedSettings()->continueGuideDone.current(), 2);

	// Done: a new form shows none.
	auto &form = makePage();
	form.setLabelInfo(Stock(true, 1));
	_page->hide();
	_page->show();
	QTest::qWait(100);
	EXPECT_FALSE(form.guideShown());
}

TEST_F(LabelInfoWindow, PagesLookRight) {
	const struct {
		const char *name;
		Unit unit;
		Core::Label label;
		std::vector<QString> texts;
	} cases[] = {
		{ "label_info_catalogue", Unit::Millimetres, Stock(false, 2),
			{ "Shelf 50", "50mm*30mm" } },
		{ "label_info_custom_mm", Unit::Millimetres, Stock(true, 2),
			{ "Custom Label" } },
		{ "label_info_catalogue_inch", Unit::Inches, Stock(false, 2),
			{ "1.97*1.18in" } },
		{ "label_info_continuous_auto", Unit::Millimetres, Stock(true, 1),
			{ "Auto\u2011extend label length based on content" } },
	};
	for (const auto &[name, unit, label, texts] : cases) {
		setUnit(unit);
		auto &form = makePage();
		form.setLabelInfo(label);
		auto shown = std::vector<Tests::ShotText>();
		for (const auto &text : texts) {
			// The expected text decides which widget is read: the name field, the hint, or
			// otherwise the size field. A new text for another widget needs its own branch here. A
			// custom stock shows "Custom Label" in place of its name, "Shelf 50".
			const auto held = (text == "Custom Label" || text == "Shelf 50")
				? form.nameField()->findChild<QLineEdit*>()->text()
				: text.startsWith("Auto")
				? form.tipText()->text()
				: form.sizeField()->text();
			shown.push_back({ held, text, QColor(), QRect() });
		}
		Tests::CheckWidgetShot(*_page, name, _page->size(), {});
		for (const auto &[held, expected, color, area] : shown) {
			EXPECT_EQ(held, expected) << name;
		}
	}
	// The continuous stock with the switch on, in the panel of the window.
	const auto view = open(Document(1));
	ASSERT_NE(view, nullptr);
	// The opened document says nothing about a fixed length, so the switch is turned on here,
	// before the picture is taken.
	panelForm()->setLabelWidthAdaptive(false);
	Tests::CheckWidgetShot(*panel(), "label_info_continuous_fixed", panel()->size());
	EXPECT_TRUE(panelForm()->tipBox()->isHidden());
	EXPECT_TRUE(panelForm()->printLengthSwitch()->isSwitchedOn());
}

} // namespace
