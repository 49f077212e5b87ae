/*
 * Shows the right-hand panel in a window over a real scene and checks which page a selection
 * brings up, what the title tabs say and which calls the pages receive. The recording pages are
 * set up before a panel is made and write their calls to the shared `Calls` log, which makePanel()
 * and select() clear so that a test reads only what its last step caused. The Excel and serial
 * number pages act as hosts: they borrow another page from the panel's stack and give it back when
 * it is needed by itself. Pages other than the label information are built on first use, and
 * looking one up with getPage() counts as use.
 */
#include "RightBar/right_bar.h"

#include "Data/data_font.h"
#include "Graphics/items/commands/font.h"
#include "Graphics/items/item_text.h"
#include "RightBar/excel.h"
#include "RightBar/label_info.h"
#include "RightBar/right_bar_title_bar.h"
#include "RightBar/serial_number.h"
#include "core/core_settings.h"
#include "panel_scene.h"
#include "styles/style_RightBar.h"
#include "support/label_stock.h"
#include "support/recording_page.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/double_spin_box.h"

#include <algorithm>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtCore/QSet>
#include <QtWidgets/QGraphicsRectItem>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QUndoStack>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tests::Calls;
using Tests::FixturePage;
using Tests::RecordingHost;
using Kind = Core::GraphicsType;
using RightBar::PageType;

// An item of a kind no element has.
class KindItem final : public QGraphicsRectItem {
public:
	explicit KindItem(int kind) : _kind(kind) {
	}
	// Reports the number it was given, so a test can present any kind to the panel without an
	// element of that kind.
	int type() const override {
		return _kind;
	}

private:
	int _kind = 0;

};

[[nodiscard]] RightBar::Config AllPages() {
	return RightBar::Config::All(1000);
}

class RightBarTest : public Tests::PanelSceneSuite {
protected:
	void SetUp() override {
		PanelSceneSuite::SetUp();
		Calls.clear();
		// Has to exist before a panel does, because the panel makes its pages itself, some of them
		// long after it was built.
		_pages.emplace();
		open(Tests::Stock(Tests::StockLabel(QSizeF(60., 40.))));
		_scene->setSceneRect(0, 0, 480, 320);
		_window.resize(600, 700);
		// A widget counts as visible only while its window is shown, and the Excel page passes on
		// code types and content only while visible.
		_window.show();
	}
	void TearDown() override {
		// The panel goes before the page set it was built with, and before the base suite takes
		// down the scene its bridge points to.
		_panel = nullptr;
		_pages.reset();
		PanelSceneSuite::TearDown();
	}

	// Replaces the panel of an earlier call: the new one is built first, then the old one is
	// destroyed. References returned before are dead from then on, so a test that makes several
	// panels uses only the latest.
	RightBar::RightBar &makePanel(RightBar::Config config = AllPages()) {
		_panel = std::make_unique<RightBar::RightBar>(&_window, config);
		_panel->setGeometry(0, 0, _panel->width(), 600);
		_panel->show();
		_panel->propertyChange()->setScene(_scene.get());
		// Drops what the pages logged while the panel was built and shown.
		Calls.clear();
		return *_panel;
	}
	// Null if the configuration leaves the page out or if it is not a recording page. Like excel()
	// and serial() below, it builds a page that does not exist yet.
	[[nodiscard]] FixturePage *fixture(int type) const {
		return dynamic_cast<FixturePage*>(_panel->getPage(type));
	}
	[[nodiscard]] RightBar::Excel *excel() const {
		return dynamic_cast<RightBar::Excel*>(
			_panel->getPage(RightBar::ExcelPage));
	}
	[[nodiscard]] RightBar::SerialNumber *serial() const {
		return dynamic_cast<RightBar::SerialNumber*>(
			_panel->getPage(RightBar::SerialNumberPage));
	}
	[[nodiscard]] QString elementTitle() const {
		return _panel->tileBar()->elementTab()->text();
	}
	[[nodiscard]] bool labelChecked() const {
		return _panel->tileBar()->labelTab()->isChecked();
	}
	// Shows the panel for `items` and returns what its pages were told.
	std::vector<std::string> select(const QList<QGraphicsItem*> &items) {
		Calls.clear();
		_panel->onSelectedItemsChanged(items);
		// Returned by value, so the result survives the clearing by the next call.
		return Calls;
	}

	std::optional<Tests::RecordingPages> _pages;
	std::unique_ptr<RightBar::RightBar> _panel;

};

using Strings = std::vector<std::string>;

TEST_F(RightBarTest, ConfigurationBuildsTheFlaggedPagesOnly) {
	auto &general = makePanel();
	EXPECT_EQ(general.width(), st::rightBarWidth);
	EXPECT_EQ(general.config().maxFontSize, 1000);
	// Only the label information page is built with the panel; the
	// others on first use.
	EXPECT_EQ(general.pageStack()->count(), 1);
	EXPECT_NE(general.builtPage(RightBar::LabelInfoPage), nullptr);
	// Type 0 is the label information page checked above, so the pages that must not exist yet
	// start at 1.
	for (auto type = 1; type != RightBar::kPageTypeCount; ++type) {
		EXPECT_EQ(general.builtPage(type), nullptr) << type;
	}
	// Unlike builtPage(), getPage() builds what is missing. Each new page joins the stack and gets
	// the panel's one bridge.
	for (auto type = 0; type != RightBar::kPageTypeCount; ++type) {
		const auto page = general.getPage(type);
		ASSERT_NE(page, nullptr) << type;
		EXPECT_EQ(page->type(), type);
		EXPECT_EQ(page->propertyChange, general.propertyChange()) << type;
		EXPECT_GE(general.pageStack()->indexOf(page), 0) << type;
	}
	EXPECT_NE(dynamic_cast<RightBar::LabelInfo*>(general.getPage(0)), nullptr);

	auto cableConfig = RightBar::Config();
	// With two flags set, only two pages can ever be built: a lookup of the barcode page or of a
	// type past the last one gives null and adds nothing. The stack therefore grows from 1 to 2
	// through the text page alone.
	cableConfig.labelInfo = cableConfig.text = true;
	cableConfig.maxFontSize = 150;
	// The first panel is destroyed by this call, so `general` must not be used below.
	auto &cable = makePanel(cableConfig);
	EXPECT_EQ(cable.config().maxFontSize, 150);
	EXPECT_EQ(cable.pageStack()->count(), 1);
	EXPECT_NE(cable.getPage(RightBar::TextPage), nullptr);
	EXPECT_EQ(cable.getPage(RightBar::BarCodePage), nullptr);
	EXPECT_EQ(cable.getPage(RightBar::kPageTypeCount), nullptr);
	EXPECT_EQ(cable.pageStack()->count(), 2);

	// A cable barcode shows the label information page, bound to it.
	const auto barcode = add(Kind::BarCode);
	select({ barcode });
	EXPECT_EQ(cable.currentType(), RightBar::LabelInfoPage);
	EXPECT_EQ(cable.pageStack()->currentWidget(), cable.getPage(0));

	// With every flag off there is no page and nothing changes.
	auto &empty = makePanel(RightBar::Config());
	EXPECT_EQ(empty.pageStack()->count(), 0);
	EXPECT_TRUE(select({ barcode }).empty());
	EXPECT_TRUE(select({}).empty());
	// The type reads as the label information page even here, where the stack is empty.
	EXPECT_EQ(empty.currentType(), RightBar::LabelInfoPage);
}

// A page built on first use stands in the focus chain where it stood when
// the panel built every page at once: before the widgets made after the
// panel, such as the window's dialog layer, whose hiding hands its focus
// to the next widget in the chain.
TEST_F(RightBarTest, APageBuiltLaterKeepsItsPlaceInTheFocusChain) {
	auto &panel = makePanel(RightBar::Config::All(1000));
	// Marks the place where the panel's part of the chain must end, since Qt adds a new widget at
	// the end of its window's focus chain.
	const auto later = new QLineEdit(&_window);
	for (const auto type : { RightBar::SerialNumberPage, RightBar::ExcelPage }) {
		const auto page = panel.getPage(type);
		ASSERT_NE(page, nullptr);
		auto focusable = page->findChildren<QWidget*>();
		focusable.erase(std::remove_if(
			focusable.begin(),
			focusable.end(),
			[](QWidget *widget) {
				// StrongFocus and WheelFocus contain the TabFocus bit, so such widgets stay in the
				// list. Those that take focus by click only, or not at all, are removed.
				return !(widget->focusPolicy() & Qt::TabFocus);
			}), focusable.end());
		ASSERT_FALSE(focusable.isEmpty()) << type;
		auto before = QSet<QWidget*>();
		// Collects what lies between the panel and `later`. The focus chain is a ring, so the walk
		// also stops on coming round to the panel, which keeps it finite if `later` is not met.
		for (auto widget = panel.nextInFocusChain();
				widget != later && widget != &panel;
				widget = widget->nextInFocusChain()) {
			before.insert(widget);
		}
		for (const auto widget : focusable) {
			EXPECT_TRUE(before.contains(widget))
				<< type << ' ' << widget->metaObject()->className();
		}
	}
}

TEST_F(RightBarTest, EachKindShowsItsPageUnderItsTitle) {
	auto &panel = makePanel();
	struct Case {
		int kind;
		int page;
		QString title;
	};
	const Case cases[] = {
		{ Kind::Picture, RightBar::ImagePage, "Sticker" },
		{ Kind::DateTime, RightBar::TimePage, "Time" },
		{ Kind::Text, RightBar::TextPage, "Text" },
		{ Kind::QrCode, RightBar::QrCodePage, "QR code" },
		{ Kind::BarCode, RightBar::BarCodePage, "Barcode" },
		{ Kind::Line, RightBar::LinePage, "Line" },
		{ Kind::Shape, RightBar::ShapePage, "Shape" },
		{ Kind::SerialNumber, RightBar::SerialNumberPage, "Serial No." },
		{ Kind::Rfid, RightBar::RfidPage, "RFID" },
		{ Kind::Table, RightBar::TablePage, "Table" },
	};
	for (const auto &[kind, page, title] : cases) {
		const auto item = add(kind);
		ASSERT_NE(item, nullptr) << kind;
		// A log entry starts with the type of the page that was called: a text gives "2 bind 1",
		// as the text page has type 2.
		const auto calls = select({ item });
		EXPECT_EQ(panel.currentType(), page) << kind;
		EXPECT_EQ(panel.pageStack()->currentWidget(), panel.getPage(page));
		ASSERT_FALSE(calls.empty()) << kind;
		// A host binds the page it embeds before it is bound itself.
		EXPECT_NE(
			std::find(calls.begin(), calls.end(), std::to_string(page) + " bind 1"),
			calls.end()) << kind;
		EXPECT_EQ(elementTitle(), title) << kind;
		EXPECT_TRUE(_panel->tileBar()->elementTab()->isChecked()) << kind;
	}

	// The kinds without a page of their own, the Excel base kind among
	// them, show the label information page.
	for (const auto kind : { 1, 6, 7, 8, 16, int(Kind::ExcelBase) }) {
		// The item is a local and belongs to no scene, and it is not an element, so the panel has
		// to cope with a foreign item as well.
		auto item = KindItem(kind);
		select({ &item });
		EXPECT_EQ(panel.currentType(), RightBar::LabelInfoPage) << kind;
		EXPECT_TRUE(labelChecked()) << kind;
		EXPECT_EQ(elementTitle(), QString()) << kind;
	}
}

TEST_F(RightBarTest, AddressKeepsTheLabelTabAndMovesTheIndicator) {
	auto &panel = makePanel();
	const auto address = add(Kind::Address);
	ASSERT_NE(address, nullptr);
	select({ address });
	EXPECT_EQ(panel.currentType(), RightBar::AddressPage);
	// The address page is on show, but the tabs look as they do for the label page: the label tab
	// is checked and the element tab has no text. Only shownType() and the indicator tell the
	// difference.
	EXPECT_TRUE(labelChecked());
	EXPECT_EQ(elementTitle(), QString());
	EXPECT_EQ(panel.tileBar()->shownType(), RightBar::AddressPage);

	// The indicator is drawn under the empty element tab, not the label's.
	const auto bar = panel.tileBar();
	const auto image = bar->grab().toImage();
	const auto ratio = bar->devicePixelRatioF();
	// Samples the second pixel row from the bottom, below the middle of each tab. The grabbed
	// image is in device pixels, so positions are multiplied by the ratio: a bar 40 high at ratio
	// 2 is read at row 76.
	const auto bottom = int((bar->height() - 2) * ratio);
	const auto at = [&](Ui::PushButton *tab) {
		const auto g = tab->geometry();
		return image.pixelColor(int(((g.left() + g.right()) / 2) * ratio), bottom);
	};
	const auto indicator = st::defaultRightPageTitleBar.indicatorFg->color;
	// Both tabs are sampled, since a bar painted in the indicator's colour all the way across
	// would pass the first check.
	EXPECT_EQ(at(bar->elementTab()), indicator);
	EXPECT_NE(at(bar->labelTab()), indicator);
}

TEST_F(RightBarTest, SeveralItemsShareAPageOnlyWhenAlike) {
	auto &panel = makePanel();
	const auto text = add(Kind::Text);
	const auto other = add(Kind::Text, QPointF(20, 80));
	const auto bound = fromFixture("text_excel_fixed.json", QPointF(40, 40));
	const auto bound2 = fromFixture("text_excel_fixed.json", QPointF(40, 90));
	ASSERT_TRUE(bound && bound->isMatchExcel() && bound2);
	const auto tables = addAll({ Kind::Table, Kind::Table });
	const auto images = addAll({ Kind::Picture, Kind::Picture, Kind::Picture });
	ASSERT_FALSE(tables.contains(nullptr) || images.contains(nullptr));

	struct Case {
		const char *name;
		QList<QGraphicsItem*> items;
		int page;
	};
	const auto twin = images[1];
	// Several items get a common page only if they are of one kind and are either all bound to
	// Excel or all unbound. Two tables, three images, two images without a twin and a list with a
	// null in it go to the label information page.
	const Case cases[] = {
		{ "two plain texts", { text, other }, RightBar::TextPage },
		{ "one of two texts bound", { text, bound }, RightBar::LabelInfoPage },
		{ "two bound texts", { bound, bound2 }, RightBar::ExcelPage },
		{ "text and shape", { text, add(Kind::Shape) }, RightBar::LabelInfoPage },
		{ "two tables", tables, RightBar::LabelInfoPage },
		{ "three images", images, RightBar::LabelInfoPage },
		{ "two images, no twin", { images[0], images[2] }, RightBar::LabelInfoPage },
		{ "null after the first", { text, nullptr }, RightBar::LabelInfoPage },
		{ "null first", { nullptr, text }, RightBar::LabelInfoPage },
		{ "null alone", { nullptr }, RightBar::LabelInfoPage },
	};
	for (const auto &[name, items, page] : cases) {
		// Each case starts from the line page, so a label information page found afterwards cannot
		// be left over from the case before.
		select({ add(Kind::Line) });
		const auto calls = select(items);
		EXPECT_EQ(panel.currentType(), page) << name;
		if (page == RightBar::LabelInfoPage) {
			// Shown unbound: no page is bound.
			for (const auto &call : calls) {
				// The line page may still log that it goes off; only binding is ruled out.
				EXPECT_EQ(call.find("bind"), std::string::npos) << name;
			}
		}
	}
	// The two bound texts were shown inside the Excel host. No later case needed the text page by
	// itself, so the host still holds it.
	EXPECT_EQ(excel()->inner()->currentPage(), panel.getPage(RightBar::TextPage));

	// The mark on one of the two images makes them a pair the image page accepts. The static_cast
	// holds because the list was filled by add(), which returns element pointers.
	static_cast<Graphics::Item::Base*>(twin)->setIsMirrorSelected(true);
	select({ images[0], twin });
	EXPECT_EQ(panel.currentType(), RightBar::ImagePage);
}

TEST_F(RightBarTest, HostsEmbedThePageAndGiveItBack) {
	auto &panel = makePanel();
	const auto text = fixture(RightBar::TextPage);
	const auto serialText = fromFixture("text_serial.json");
	ASSERT_TRUE(serialText && serialText->isMatchSerialNumber());

	const auto calls = select({ serialText });
	EXPECT_EQ(panel.currentType(), RightBar::SerialNumberPage);
	// The embedded text page, type 2, is bound before its host, type 9. Only the host is told that
	// it is on.
	EXPECT_EQ(calls, (Strings{ "2 bind 1", "9 bind 1", "9 on", "9 on" }));
	EXPECT_EQ(serial()->inner()->currentPage(), text);
	// Just the host in use is entered as parent; the other stays null.
	EXPECT_EQ(text->serialParent, serial());
	EXPECT_EQ(text->excelParent, nullptr);
	// A widget has one parent at a time, so embedding the page takes it out of the stack, where
	// indexOf() then gives -1.
	EXPECT_LT(panel.pageStack()->indexOf(text), 0);
	EXPECT_EQ(serial()->inner()->pageArea()->height(), 40);
	EXPECT_EQ(elementTitle(), "Serial No.");

	// A plain text needs the same page by itself, so the host has to let it go and the stack takes
	// it back, with both parents cleared.
	select({ add(Kind::Text) });
	EXPECT_EQ(panel.currentType(), RightBar::TextPage);
	EXPECT_GE(panel.pageStack()->indexOf(text), 0);
	EXPECT_EQ(panel.pageStack()->currentWidget(), text);
	EXPECT_EQ(text->serialParent, nullptr);
	EXPECT_EQ(text->excelParent, nullptr);

	// The Excel host titles itself after the element it embeds.
	const struct {
		const char *fixture;
		QString title;
	} bound[] = {
		{ "text_excel_fixed.json", "Text" },
		{ "qrcode_excel.json", "QR code" },
	};
	for (const auto &[name, title] : bound) {
		const auto item = fromFixture(name);
		ASSERT_TRUE(item && item->isMatchExcel()) << name;
		select({ item });
		EXPECT_EQ(panel.currentType(), RightBar::ExcelPage) << name;
		EXPECT_EQ(elementTitle(), title) << name;
		EXPECT_EQ(
			excel()->inner()->currentPage()->type(),
			(item->type() == Kind::Text)
				? RightBar::TextPage
				: RightBar::QrCodePage);
	}
	for (const auto &[kind, title] : { std::pair{ Kind::BarCode, "Barcode" },
			std::pair{ Kind::Rfid, "RFID" } }) {
		// No element stands behind these two titles: the kind is set on the host directly, and
		// naming the Excel page to the title bar makes it read that kind.
		excel()->inner()->setElementKind(kind);
		panel.tileBar()->setCurrentPageType(RightBar::ExcelPage, false);
		EXPECT_EQ(elementTitle(), title);
	}
}

TEST_F(RightBarTest, ShowOrderAndUndoNotices) {
	auto &panel = makePanel();
	const auto text = add(Kind::Text);
	const auto shape = add(Kind::Shape);
	const auto shape2 = add(Kind::Shape, QPointF(60, 60));

	// A page that newly comes on show gets "on" twice, one that is already shown gets it once. The
	// exact lists below hold the panel to that.
	EXPECT_EQ(select({ text }), (Strings{ "2 bind 1", "2 on", "2 on" }));
	// The new page is bound before the old one goes off, and it is told that it is on only after
	// that.
	EXPECT_EQ(
		select({ shape }),
		(Strings{ "5 bind 1", "2 off", "5 on", "5 on" }));
	// The same type again: bind and one call with true.
	EXPECT_EQ(select({ shape2 }), (Strings{ "5 bind 1", "5 on" }));
	// The label information page leaves nothing in the log here, so the shape page going off is
	// the only entry.
	EXPECT_EQ(select({}), (Strings{ "5 off" }));
	EXPECT_EQ(panel.currentType(), RightBar::LabelInfoPage);

	// Undo notices reach the page on show only.
	select({ text });
	panel.propertyChange()->onFontBoldChanged({ text }, { false }, true);
	Calls.clear();
	stack().undo();
	stack().redo();
	// 31 is the id of the font bold command; the last figure is 0 for the undo and 1 for the redo.
	EXPECT_EQ(Calls, (Strings{ "2 undo 31 0", "2 undo 31 1" }));
}

TEST_F(RightBarTest, TitleTabsSwitchPagesWithoutANewSelection) {
	auto &panel = makePanel();
	const auto bar = panel.tileBar();
	const auto text = add(Kind::Text);
	select({ text });

	Calls.clear();
	QTest::mouseClick(bar->labelTab(), Qt::LeftButton);
	// Switching by tab is no new selection: nothing is bound, and the element tab keeps its title
	// so that the user can go back.
	EXPECT_EQ(Calls, (Strings{ "2 off" }));
	EXPECT_EQ(panel.currentType(), RightBar::LabelInfoPage);
	EXPECT_EQ(panel.pageStack()->currentWidget(), panel.getPage(0));
	EXPECT_TRUE(labelChecked());
	EXPECT_EQ(elementTitle(), "Text");

	Calls.clear();
	QTest::mouseClick(bar->elementTab(), Qt::LeftButton);
	// The text page is still bound from the selection, so it is only told that it is on, and just
	// once.
	EXPECT_EQ(Calls, (Strings{ "2 on" }));
	EXPECT_EQ(panel.currentType(), RightBar::TextPage);
	EXPECT_TRUE(bar->elementTab()->isChecked());

	// An empty element tab leads back to the label page, which is shown.
	select({});
	Calls.clear();
	QTest::mouseClick(bar->elementTab(), Qt::LeftButton);
	EXPECT_TRUE(Calls.empty());
	EXPECT_EQ(panel.currentType(), RightBar::LabelInfoPage);
}

TEST_F(RightBarTest, LayoutEndsThePagesAtThePanelsBottom) {
	auto &panel = makePanel();
	const auto &st = st::defaultRightPageTitleBar;
	EXPECT_EQ(panel.tileBar()->geometry(), QRect(0, 0, panel.width(), st.height));
	const auto stack = panel.pageStack()->geometry();
	EXPECT_EQ(stack.top(), st.height + st.pageSkip);
	// QRect::bottom() is top + height - 1, so in a panel 600 high the last row of the pages is
	// 599.
	EXPECT_EQ(stack.bottom(), panel.height() - 1);
	EXPECT_EQ(stack.width(), panel.width());
}

TEST_F(RightBarTest, LabelSizeFollowsTheDisplayUnit) {
	using Unit = Core::Settings::UnitOfLength;
	_context.settings.unitOfLength = Unit::FollowLanguage;
	auto &panel = makePanel();
	const auto inner = static_cast<RightBar::LabelInfo*>(
		panel.getPage(0))->inner();
	// Counts the fields' change signals. A size set from code must not look like typing by the
	// user, so the count has to stay at 0.
	auto edits = 0;
	for (const auto field : { inner->widthField(), inner->heightField() }) {
		QObject::connect(
			field,
			qOverload<double>(&QDoubleSpinBox::valueChanged),
			[&] { ++edits; });
	}

	// English with the unit following the language shows inches.
	panel.setLabelSize(QSizeF(25.4, 12.7));
	// Sizes are passed in millimetres: 25.4 mm is one inch and 12.7 mm half an inch.
	EXPECT_DOUBLE_EQ(inner->widthField()->value(), 1.);
	EXPECT_DOUBLE_EQ(inner->heightField()->value(), 0.5);
	EXPECT_EQ(inner->widthField()->suffix(), " in");

	_context.settings.unitOfLength = Unit::Millimetres;
	// The same millimetres again; the unit is looked up at each call, so the fields now show them
	// unconverted.
	panel.setLabelSize(QSizeF(25.4, 12.7));
	EXPECT_DOUBLE_EQ(inner->widthField()->value(), 25.4);
	EXPECT_DOUBLE_EQ(inner->heightField()->value(), 12.7);
	EXPECT_EQ(edits, 0);

	// Any unit value but millimetres means inches.
	_context.settings.unitOfLength = Unit::Inches;
	_context.settings.language = Core::Settings::Language::Chinese;
	panel.setLabelSize(QSizeF(25.4, 12.7));
	// The unit set to inches decides by itself, whatever the language.
	EXPECT_DOUBLE_EQ(inner->widthField()->value(), 1.);
	_context.settings.language = Core::Settings::Language::English;
}

TEST_F(RightBarTest, ExcelCodeTypeReachesTheEmbeddedPageWhileShown) {
	// Barcode: codes 1 to 13 pick positions 0, 1, 3 ... 13, others 2.
	const std::pair<int, int> barcode[] = {
		{ 0, 2 }, { 1, 0 }, { 2, 1 }, { 3, 3 }, { 7, 7 }, { 13, 13 },
		{ 14, 2 }, { -1, 2 },
	};
	for (const auto &[code, index] : barcode) {
		EXPECT_EQ(RightBar::ExcelCodeTypeIndex(Kind::BarCode, code), index)
			<< code;
	}
	// For 2-D codes 1 and 2 are their own positions; 0 and 3 both lead to position 0.
	for (const auto &[code, index] : { std::pair{ 1, 1 }, { 2, 2 }, { 0, 0 },
			{ 3, 0 } }) {
		EXPECT_EQ(RightBar::ExcelCodeTypeIndex(Kind::QrCode, code), index);
	}
	// An RFID code is passed through as it is, and a text, which has no code type, gives -1.
	EXPECT_EQ(RightBar::ExcelCodeTypeIndex(Kind::Rfid, 3), 3);
	EXPECT_EQ(RightBar::ExcelCodeTypeIndex(Kind::Text, 3), -1);

	auto &panel = makePanel();
	const auto qr = fromFixture("qrcode_excel.json");
	ASSERT_TRUE(qr && qr->isMatchExcel());
	// Hidden: nothing.
	panel.setExcelCodeType(Kind::QrCode, 2);
	panel.setExcelPreviewContent("hidden");
	// The pair of -1 stands for no type passed on yet: a call made while the page is hidden is
	// dropped and not kept for later.
	EXPECT_EQ(excel()->inner()->embeddedCodeType(), std::make_pair(-1, -1));
	EXPECT_EQ(excel()->inner()->contentText(), QString());

	select({ qr });
	ASSERT_TRUE(excel()->isVisible());
	// The embedded page is the one for 2-D codes, so a barcode type does not apply and changes
	// nothing.
	panel.setExcelCodeType(Kind::BarCode, 2);
	EXPECT_EQ(excel()->inner()->embeddedCodeType(), std::make_pair(-1, -1));
	panel.setExcelCodeType(Kind::QrCode, 2);
	EXPECT_EQ(
		excel()->inner()->embeddedCodeType(),
		std::make_pair(int(Kind::QrCode), 2));
	panel.setExcelPreviewContent("row 1");
	EXPECT_EQ(excel()->inner()->contentText(), "row 1");
}

TEST_F(RightBarTest, CatalogueIsAskedOnceAndAgainAfterAFailure) {
	// An error status, an object in place of the array, a dropped connection and at last an empty
	// list. Rounds two to four can ask again only if the reply before them was not kept as the
	// catalogue.
	auto replies = std::vector<Tests::FakeResponse>{
		Tests::FakeResponse::Code(500),
		Tests::FakeResponse::Reply(json11::Json::object{ { "a", 1 } }),
		Tests::FakeResponse::Drop(),
		Tests::FakeResponse::Reply(json11::Json::array{}),
	};
	auto &cache = Data::Manager::instance()->fontRemoteCache();
	for (auto reply : replies) {
		const auto before = _server.hits("/font/listFontType");
		const auto dropped = reply.drop;
		// Holds the reply back so that the second panel is made while the first one's request is
		// still running; the check of refreshing() depends on that.
		reply.delayMs = 200;
		// Routed before a panel exists, because making the panel is what sends the request.
		_server.route("/font/listFontType", reply);
		makePanel();
		// Lives until the end of the round, so both panels are there when the reply arrives.
		const auto second = RightBar::RightBar(&_window, AllPages());
		ASSERT_TRUE(cache.refreshing());
		ASSERT_TRUE(QTest::qWaitFor([&] { return !cache.refreshing(); }, 5000));
		// One request for both panels; the network layer may send a
		// dropped one once more by itself.
		const auto sent = _server.hits("/font/listFontType") - before;
		if (dropped) {
			EXPECT_GE(sent, 1);
		} else {
			EXPECT_EQ(sent, 1);
		}
		// The panels keep their page.
		EXPECT_EQ(_panel->currentType(), RightBar::LabelInfoPage);
	}
	const auto request = _server.last("/font/listFontType");
	ASSERT_NE(request, nullptr);
	EXPECT_TRUE(request->target.contains("adminFlag=0"));
}

TEST_F(RightBarTest, PanelLooksRightInEachTitleState) {
	auto &panel = makePanel();
	// The colour of whichever tab is checked: the label tab without an item, the element tab with
	// one.
	const auto fg = st::defaultRightPageTitleBar.button.textFgChecked->color;
	const struct {
		const char *name;
		QGraphicsItem *item;
		QString title;
	} states[] = {
		{ "right_bar_label", nullptr, QString() },
		{ "right_bar_text", add(Kind::Text), "Text" },
		{ "right_bar_excel_text", fromFixture("text_excel_fixed.json"), "Text" },
		{ "right_bar_serial_text", fromFixture("text_serial.json"), "Serial No." },
	};
	for (const auto &[name, item, title] : states) {
		// No item means an empty selection here, not a list that holds a null.
		select(item ? QList<QGraphicsItem*>{ item } : QList<QGraphicsItem*>());
		const auto bar = panel.tileBar();
		// The label tab's text is looked for in each state; the element tab's is added only when
		// an item gives it a title.
		auto texts = std::vector<Tests::ShotText>{ {
			bar->labelTab()->text(),
			"Label",
			item ? st::defaultRightPageTitleBar.button.textFg->color : fg,
			bar->labelTab()->geometry(),
		} };
		if (item) {
			texts.push_back({
				elementTitle(),
				title,
				fg,
				bar->elementTab()->geometry(),
			});
		}
		Tests::CheckWidgetShot(panel, name, panel.size(), texts);
	}
}

} // namespace
