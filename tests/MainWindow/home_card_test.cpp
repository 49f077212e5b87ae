/*
 * Drives the home page's template cards and their popup menu inside a shown editor window, against
 * a shared database, a fake HTTP server and recorded toasts. The fixture empties the template
 * tables and gives two ways to get a card: rows stored in the database and listed by the grid, or
 * cards built straight on the grid's container. Tests send hover, click and menu calls, then check
 * the widgets' look, the rows, the files on disk and the requests the server recorded. Much of the
 * work is posted or delayed, so a test often acts, spins until an effect shows and only then
 * asserts. Reloading a list replaces the grid's cards, so card pointers have to be looked up again
 * after a reload.
 */
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/confirm.h"
#include "Dialog/content.h"
#include "Dialog/login.h"
#include "Dialog/login_notice.h"
#include "Data/data_import.h"
#include "Dialog/share_dia.h"
#include "MainWindow/home/bottom_view.h"
#include "MainWindow/home/grid_view.h"
#include "MainWindow/home/popup_menu_view.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home/template_item.h"
#include "MainWindow/home_page.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Net/event_tracking.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "Util/template_util.h"
#include "base/base_file_utilities.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "rpl/lifetime.h"
#include "rpl/with_next.h"
#include "support/answer_modal.h"
#include "support/editor_window.h"
#include "support/excel_workbook.h"
#include "support/fake_storage_service.h"
#include "support/fake_http_server.h"
#include "support/label_document.h"
#include "support/press_button.h"
#include "support/shared_database.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "ui/image/image_name.h"
#include "support/toast_recorder.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/progress_widget.h"
#include "ui/widgets/tooltip.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStandardPaths>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace home_card_test {
namespace {

using namespace Tests;
using Graphics::HomePage;
using RightView = Graphics::HomePage::RightView;
using GridView = RightView::GridView;
using Card = GridView::TemplateItem;
using Menu = GridView::PopupMenuView;
using Record = Data::Login::TemplateRecord;
using Database::Sql::Col;
using json11::Json;

// Both sheets are compared as whole strings with what the card reports, so a changed space or
// colour in the card's own sheet has to be repeated here. The highlight is expected while a card
// is ticked or its menu is open.
constexpr auto kHighlight = "QWidget#TemplateItem {background: #FBFBFB; "
	"border: 1px solid #1faba5; border-radius: 8px;}";
constexpr auto kNormal = "QWidget#TemplateItem {background: #FFFFFF; "
	"border: 1px solid #EEEEEE; border-radius: 8px;}";
// Set on the session by signIn() and expected back unchanged in the Authorization header of a
// cloud rename.
constexpr auto kToken = "fake-session-CARD";
constexpr auto kDetailPath = "/savedTemplate/getTemplateById";
constexpr auto kUpdatePath = "/savedTemplate/update";
const auto kDark = QColor(0x1F, 0x21, 0x24);

// A file that cannot be opened reads as an empty array, just like an empty file, so callers cannot
// tell the two apart from the result.
[[nodiscard]] QByteArray ReadAll(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the missing parent folders first, as QFile creates files but not directories. WriteOnly
// truncates, so older content is replaced, and a short or failed write gives false because the
// count differs from the size.
[[nodiscard]] bool WriteAll(const QString &path, const QByteArray &bytes) {
	QDir().mkpath(QFileInfo(path).absolutePath());
	auto file = QFile(path);
	return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Folder and name are joined without a separator, so each folder has to end in a slash. The
// absolute paths land in an ordered set, which drops duplicates and gives std::set_difference the
// sorted ranges it needs. Subfolders are not entered.
[[nodiscard]] std::set<QString> FilesIn(const std::vector<QString> &folders) {
	auto result = std::set<QString>();
	for (const auto &folder : folders) {
		for (const auto &name : QDir(folder).entryList(QDir::Files)) {
			result.insert(QFileInfo(folder + name).absoluteFilePath());
		}
	}
	return result;
}

// The event is delivered before the call returns and the real cursor stays where it is, so hover
// effects can be checked on the next line.
void Enter(QWidget *widget) {
	auto e = QEvent(QEvent::Enter);
	QCoreApplication::sendEvent(widget, &e);
}

void Leave(QWidget *widget) {
	auto e = QEvent(QEvent::Leave);
	QCoreApplication::sendEvent(widget, &e);
}

void Click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton) {
	// Showing the widget first lets a test press a box or button that the card keeps hidden. It
	// also changes the hidden flag, so a check of isHidden() belongs before the click, or after
	// the card has updated its children again.
	widget->show();
	QTest::mouseClick(widget, button, {}, widget->rect().center());
}

// The window with its home page shown on empty template tables and a
// signed-out session.
class HomeCardSuite : public EditorWindowSuite {
protected:
	void SetUp() override {
		// The login instance is dropped before the base set-up runs, so a session signed in by an
		// earlier test does not carry over; _session then holds the instance this test works with.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		_session = Data::Login::getInstance();
		SharedDatabase().deleteObjects("recentlyUsed");
		SharedDatabase().deleteObjects("templateRecord");
		// The menu's usage events are counted: none from an earlier run
		// of the test in this process.
		SharedDatabase().deleteObjects("eventTrackingRecord");
		_home = _main->homePage();
		// A fatal failure in SetUp() makes gtest skip the test body, so the tests may use _home
		// without checking it.
		ASSERT_NE(_home, nullptr);
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		// Several tests compare topLayer() with null or look for a dialog by type, so none may be
		// left showing at the start.
		Dialog::hideDialog();
	}
	void TearDown() override {
		// The download test installs a chooser that captures its own locals by reference. It has
		// to be taken out here, since those locals are gone once the test body ends.
		Menu::SetSaveFileChooserForTests(nullptr);
		Dialog::hideDialog();
		SharedDatabase().deleteObjects("recentlyUsed");
		SharedDatabase().deleteObjects("templateRecord");
	}

	[[nodiscard]] RightView &right() {
		return _home->rightView();
	}
	[[nodiscard]] GridView &grid() {
		return *right().gridView();
	}
	// Callers append file names to this directly, so the setting is expected to end in a slash.
	[[nodiscard]] QString userFolder() const {
		return Global::settings().userFolder.current();
	}
	// The user id comes back in the cloud rename test, which expects 42 on the recent row after
	// the server accepts the new name.
	void signIn() {
		auto user = Data::Login::UserInfo();
		user.userId = 42;
		user.nickname = "Ada";
		_session->setToken(kToken);
		_session->setUserInfo(user);
	}

	// A local template: its file, its preview and its row.
	int storeLocal(
			const std::string &name,
			const std::string &keys = "keys",
			const QByteArray &document = CustomDocument()) {
		// The counter keeps the files of templates with equal names apart: two stored as "Shelf
		// A4" get the stems "Shelf_A41" and "Shelf_A42". It is raised before the row is filled, so
		// the row's times use the same number.
		const auto stem = QString::fromStdString(name).replace(' ', '_')
			+ QString::number(++_stored);
		const auto path = userFolder() + stem + ".tavrio";
		const auto image = userFolder() + stem + ".png";
		// EXPECT is used rather than ASSERT because gtest's fatal assertions only work in
		// functions returning void, and this one returns the id.
		EXPECT_TRUE(WriteAll(path, document));
		auto picture = QImage(40, 30, QImage::Format_ARGB32);
		picture.fill(Qt::darkCyan);
		EXPECT_TRUE(picture.save(image, "PNG"));
		auto row = Database::Dao::TemplateRecord();
		row.isAutoIncrement = true;
		// Each stored row is one second later than the one before it, so rows made in one test
		// have distinct, rising times.
		row.cdt = row.udt = 1700000000 + _stored;
		row.labelid = 0;
		row.labelType = 0;
		row.width = 40;
		row.height = 30;
		row.labelSize = "40*30mm";
		row.templateName = name;
		row.json = path.toStdString();
		row.image = image.toStdString();
		row.msgKey = keys;
		row.labelName = "stock";
		EXPECT_TRUE(SharedDatabase().insertObject("templateRecord", row));
		// The insert leaves the new auto-increment id in the row object. This is the id that
		// cardOf() and local() take.
		return int(row.lastInsertedRowID);
	}
	int storeRecent(int templateId, bool cloud, const std::string &name) {
		// The row has an id of its own beside templateId. The cloud flag tells a local and a cloud
		// template with the same templateId apart, which the local rename test relies on.
		auto row = Database::Dao::RecentlyUsed();
		row.isAutoIncrement = true;
		row.templateId = uint32(templateId);
		row.isCloud = cloud;
		row.templateName = name;
		row.labelType = 1;
		row.udt = 1700000000 + (++_stored);
		EXPECT_TRUE(SharedDatabase().insertObject("recentlyUsed", row));
		return int(row.lastInsertedRowID);
	}
	// Gives an empty optional when the row is gone. Tests that dereference the result directly
	// depend on the row being there.
	[[nodiscard]] std::optional<Database::Dao::TemplateRecord> local(int id) {
		return SharedDatabase().getFirstObject<Database::Dao::TemplateRecord>(
			"templateRecord",
			Col("id") == int64(id));
	}
	// Ordered by id, so index 0 is the entry stored first in the test.
	[[nodiscard]] std::vector<Database::Dao::RecentlyUsed> recents() {
		return SharedDatabase().getAllObjects<Database::Dao::RecentlyUsed>(
			"recentlyUsed",
			Database::Sql::Expr(),
			{ { "id" } });
	}
	// Calling this while the list is already shown still rebuilds its cards. Tests use that to
	// pick up rows changed behind the grid's back, and pointers to the former cards must not be
	// used afterwards.
	void showMine() {
		right().setViewType(RightView::kMine, true);
	}
	void showRecent() {
		right().setViewType(RightView::kRecent, true);
	}
	// Compares the record's own id, not its templateId; the two can differ for a recent entry.
	// Cards from makeCard() are not found, as the grid does not list them, and no match gives
	// null.
	[[nodiscard]] Card *cardOf(int id) {
		for (const auto card : grid().items()) {
			if (card->record().id == id) {
				return card;
			}
		}
		return nullptr;
	}
	// A card the grid does not list, on the grid's container.
	Card *makeCard(Record record, int index = 0) {
		const auto card = new Card(
			index,
			316,
			233,
			std::move(record),
			grid().content(),
			&right());
		// The constructor takes neither the home page nor the grid, so both are set by hand before
		// the card is used.
		card->home = _home;
		card->grid = &grid();
		// The fixture owns the card from here on, so a test may keep the raw pointer until its
		// end.
		_made.emplace_back(card);
		card->move(20, 20);
		card->show();
		return card;
	}
	// The request the card's "more" button sends.
	[[nodiscard]] std::optional<Card::MenuRequest> pressMore(Card *card) {
		// Stays empty when the press sends no request, which is what batch mode expects. The
		// subscription ends with the local lifetime on return, so the handler cannot write to a
		// result that no longer exists. For a card the grid lists, the press also reaches the
		// grid's menu.
		auto result = std::optional<Card::MenuRequest>();
		auto lifetime = rpl::lifetime();
		card->menuRequests(
		) | rpl::with_next([&](const Card::MenuRequest &request) {
			result = request;
		}, lifetime);
		// The pointer has to enter first, as in real use, before the button is pressed.
		Enter(card);
		Click(card->moreButton());
		return result;
	}
	// The grid hands its own cards' requests to the menu; a made card's
	// request is handed here.
	void openMenu(Card *card) {
		const auto request = pressMore(card);
		// A failed ASSERT leaves only this helper, not the calling test, so the test goes on with
		// the menu as it was.
		ASSERT_TRUE(request.has_value());
		const auto &items = grid().items();
		// For a listed card the press has already reached the menu. Handing the request over again
		// would count as a second "more" on the same card and hide the menu that was just opened.
		if (std::find(items.begin(), items.end(), card) == items.end()) {
			grid().menu()->openFor(*request, 0);
		}
	}

	// Usage events "template_edit" of that action and list word.
	[[nodiscard]] int edits(const std::string &action, const std::string &list) {
		// Adds up cNumber instead of counting rows, because one row can stand for several events.
		// The words for action and list are matched exactly as stored, in Chinese.
		auto result = 0;
		for (const auto &row : SharedDatabase().getAllObjects<
				Database::Dao::EventTrackingRecord>("eventTrackingRecord")) {
			result += (row.cEventType == "template_edit"
				&& row.cValue == action
				&& row.cType == list) ? row.cNumber : 0;
		}
		return result;
	}
	// The text of the confirmation's check box, empty without one.
	[[nodiscard]] QString confirmBox() const {
		const auto confirm = topDialog<Dialog::Confirm>();
		if (!confirm) {
			// Set apart from an empty string, which means that a confirmation is showing but
			// offers no check box.
			return "no confirmation";
		}
		return confirm->args().checkBoxText;
	}

	std::shared_ptr<Data::Login> _session;
	HomePage *_home = nullptr;
	// Shared by storeLocal() and storeRecent(), so times keep rising across both tables.
	int _stored = 0;
	// These cards are also children of the grid's container. A deleted QObject removes itself from
	// its parent, so each is freed once as long as the fixture deletes it before the container
	// goes.
	std::vector<std::unique_ptr<Card>> _made;

};

[[nodiscard]] Record CloudRecord(int id, const std::string &name) {
	auto result = Record();
	// The cloud list has one number for both ids. A test that needs a recent entry changes id and
	// source afterwards and leaves templateId, for example 500 against 77.
	result.id = result.templateId = id;
	result.isCloud = true;
	result.source = Data::Login::kSourceCloud;
	result.templateName = name;
	result.labelSize = "50*30mm";
	result.labelName = "Shelf";
	return result;
}

// Whether `shown` is a picture of `source`'s size fitted into `box` in its
// proportions, give or take the rounding of a picture reduced twice.
[[nodiscard]] ::testing::AssertionResult FittedInProportion(
		QSize shown,
		QSize source,
		QSize box) {
	// With a source of 1800x1080 and a box of 266x140, the height is the limit: 140 * 1800 / 1080
	// gives a width of 233. Widths from 232 to 234 and heights from 139 to 141 then pass.
	const auto fitted = source.scaled(box, Qt::KeepAspectRatio);
	if (std::abs(shown.width() - fitted.width()) <= 1
		&& std::abs(shown.height() - fitted.height()) <= 1) {
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "shown "
		<< shown.width() << "x" << shown.height() << ", fitted "
		<< fitted.width() << "x" << fitted.height();
}

[[nodiscard]] FakeResponse Detail(const QByteArray &document) {
	// The reply carries id 7 and this name whichever template is asked for. The document travels
	// as base64 text in the "json" field.
	return FakeResponse::Reply(Json::object{
		{ "templateId", 7 },
		{ "templateName", "From cloud" },
		{ "json", document.toBase64().toStdString() },
	});
}

} // namespace

// Each variation needs a new card: makeCard() takes the record by value, so later edits of the
// local record do not reach cards already made.
TEST_F(HomeCardSuite, CardLooksFollowItsRecordAndState) {
	auto record = Record();
	record.id = record.templateId = 3;
	record.source = Data::Login::kSourceLocal;
	record.templateName = "A very long template name that never fits "
		"on one card of the home page grid";
	const auto plain = makeCard(record);
	EXPECT_EQ(plain->size(), QSize(316, 233));
	EXPECT_EQ(plain->previewArea()->size(), QSize(307, 180));
	// The picture's box is the card less 50 in width and 93 in height: 316 - 50 = 266 and 233 - 93
	// = 140. The test of the kept picture uses the same margins for the largest card.
	EXPECT_EQ(plain->previewLabel()->size(), QSize(266, 140));
	// This record has neither a stock name nor a size, so there are no two texts to separate.
	EXPECT_TRUE(plain->separatorLabel()->isHidden());
	EXPECT_TRUE(plain->excelIcon()->isHidden());
	EXPECT_FALSE(plain->moreButton()->isHidden());
	EXPECT_EQ(plain->styleSheet(), kNormal);
	EXPECT_EQ(plain->highlightStyle(), kHighlight);
	CheckWidgetShot(*plain, "home_card_normal", QSize(316, 233));

	// Custom stock, size and workbook: the separator joins both texts.
	record.templateName = "Shelf A4";
	record.isCustom = true;
	record.isExcel = true;
	record.labelSize = "50*30mm";
	const auto custom = makeCard(record);
	EXPECT_EQ(custom->labelNameLabel()->text(), "Custom Label");
	EXPECT_EQ(custom->sizeLabel()->text(), "50*30mm");
	EXPECT_FALSE(custom->separatorLabel()->isHidden());
	EXPECT_FALSE(custom->excelIcon()->isHidden());
	// The screenshot is taken of the whole card, so a label's rectangle has to be mapped from its
	// own coordinates to the card's.
	const auto area = [&](QWidget *widget) {
		return QRect(widget->mapTo(custom, QPoint()), widget->size());
	};
	CheckWidgetShot(*custom, "home_card_custom", QSize(316, 233), {
		{ custom->nameLabel()->text(), "Shelf A4", kDark,
			area(custom->nameLabel()) },
		{ custom->labelNameLabel()->text(), "Custom Label",
			QColor(0x99, 0x99, 0x99), area(custom->labelNameLabel()) },
	});

	// Inches when that unit is chosen.
	const auto unit = Global::settings().unitOfLength.current();
	// The size text is made while the card is built. The setting can therefore be put back before
	// the check, and later cards are not affected. For 50*30mm, 50 / 25.4 rounds to 1.97 and 30 /
	// 25.4 to 1.18.
	Global::settings().unitOfLength = Core::Settings::UnitOfLength::Inches;
	const auto inches = makeCard(record);
	Global::settings().unitOfLength = unit;
	EXPECT_EQ(inches->sizeLabel()->text(), "1.97*1.18in");

	// Hover shows the box; a tick highlights, and the look stays when
	// the pointer leaves.
	Enter(custom);
	// Hover alone must not highlight; it brings only the check box and the shadow.
	EXPECT_EQ(custom->styleSheet(), kNormal);
	EXPECT_FALSE(custom->checkBox()->isHidden());
	EXPECT_NE(custom->graphicsEffect(), nullptr);
	CheckWidgetShot(*custom, "home_card_hover", QSize(316, 233));
	Click(custom->checkBox());
	EXPECT_TRUE(custom->isChecked());
	EXPECT_EQ(custom->styleSheet(), kHighlight);
	Leave(custom);
	EXPECT_EQ(custom->styleSheet(), kHighlight);
	EXPECT_FALSE(custom->checkBox()->isHidden());
	CheckWidgetShot(*custom, "home_card_ticked", QSize(316, 233));
	Click(custom->checkBox());
	Leave(custom);
	EXPECT_EQ(custom->styleSheet(), kNormal);
	EXPECT_TRUE(custom->checkBox()->isHidden());
	// The card may drop the effect or merely disable it when the pointer leaves; both count as no
	// shadow.
	EXPECT_TRUE(!custom->graphicsEffect()
		|| !custom->graphicsEffect()->isEnabled());

	// An open card: a disabled box that tells why, and no more button.
	custom->setOpened(true);
	Enter(custom);
	EXPECT_FALSE(custom->checkBox()->isEnabled());
	EXPECT_TRUE(custom->moreButton()->isHidden());
	// Fatal, because the tooltip object is dereferenced on the next line.
	ASSERT_NE(custom->checkBox()->toolTip(), nullptr);
	EXPECT_EQ(custom->checkBox()->toolTip()->tipText(), "Template is open");
	Click(custom->checkBox());
	EXPECT_FALSE(custom->isChecked());
	CheckWidgetShot(*custom, "home_card_open", QSize(316, 233));

	// An industry card never shows box or button.
	auto scene = record;
	scene.source = Data::Login::kSourceScene;
	const auto industry = makeCard(scene);
	Enter(industry);
	EXPECT_TRUE(industry->checkBox()->isHidden());
	EXPECT_TRUE(industry->moreButton()->isHidden());
	// Neither ticking the card nor asking for its box may override the rule for industry cards.
	industry->setSelected(true);
	industry->setIsViewCheckbox(true);
	EXPECT_TRUE(industry->checkBox()->isHidden());
	EXPECT_TRUE(industry->moreButton()->isHidden());
	CheckWidgetShot(*industry, "home_card_industry", QSize(316, 233));
}

// The home page hides under the cursor as a label opens: the card under
// it gets its leave from Qt while Qt is still hiding the card's children
// (sent here as its first label hides). The shadow goes off and every
// child lives on.
TEST_F(HomeCardSuite, ACardLeftWhileItsChildrenHideFreesNoneOfThem) {
	auto record = Record();
	record.id = record.templateId = 3;
	record.source = Data::Login::kSourceLocal;
	record.templateName = "Shelf";
	// Locals are destroyed in reverse order, so giveBack, declared later, takes the card out
	// before the host deletes its remaining children. In the other order the host would free the
	// card and _made would free it again.
	auto host = QWidget();
	const auto card = makeCard(record);
	card->setParent(&host);
	// The suite deletes its cards: given back before the host goes.
	struct GiveBack {
		QWidget *card;
		QWidget *to;
		~GiveBack() {
			card->setParent(to);
		}
	} giveBack{ card, grid().content() };
	host.resize(400, 300);
	host.show();
	// QWidget::setParent() hides the widget it moves, so showing the host alone would not bring
	// the card back.
	card->show();
	ASSERT_TRUE(card->isVisible());
	Enter(card);
	ASSERT_NE(card->graphicsEffect(), nullptr);
	EXPECT_TRUE(card->graphicsEffect()->isEnabled());

	auto label = (QLabel*)nullptr;
	for (const auto child : card->findChildren<QLabel*>()) {
		// Keeps the first visible label: once one is found the condition is false for the rest,
		// and the loop carries it to the end unchanged.
		label = (!label && child->isVisible()) ? child : label;
	}
	ASSERT_NE(label, nullptr);
	struct LeaveOnHide final : QObject {
		QWidget *card = nullptr;
		bool eventFilter(QObject *, QEvent *e) override {
			// The leave is sent from inside the hide, while Qt is still going through the card's
			// children, which is the moment under test. Returning false lets the hide go on as
			// usual.
			if (e->type() == QEvent::Hide) {
				Leave(card);
			}
			return false;
		}
	} leaveOnHide;
	leaveOnHide.card = card;
	label->installEventFilter(&leaveOnHide);
	// A QPointer turns null when its object is destroyed, so pointers taken before the hide show
	// afterwards whether any child was freed.
	auto children = std::vector<QPointer<QObject>>();
	for (const auto child : card->children()) {
		children.emplace_back(child);
	}
	host.hide();
	for (const auto &child : children) {
		EXPECT_NE(child.data(), nullptr);
	}
	EXPECT_FALSE(card->graphicsEffect()
		&& card->graphicsEffect()->isEnabled());
}

TEST_F(HomeCardSuite, PressesFollowTheBatchBar) {
	const auto id = storeLocal("Shelf");
	showMine();
	const auto card = cardOf(id);
	ASSERT_NE(card, nullptr);
	// Taken as a base, so the later checks ask only whether a tab was added.
	const auto tabs = _tabs->count();

	// A right press does nothing; "more" asks for the menu at its corner.
	Click(card, Qt::RightButton);
	// Opening is posted rather than done in the click, so an unwanted tab would appear only after
	// the event loop has run.
	QTest::qWait(20);
	EXPECT_EQ(_tabs->count(), tabs);
	const auto request = pressMore(card);
	ASSERT_TRUE(request.has_value());
	const auto more = card->moreButton();
	// The request is a tuple read by position: slot 0 is the record's id, slot 3 the lower right
	// corner of the button in the container's coordinates, slot 6 the card itself.
	EXPECT_EQ(std::get<0>(*request), id);
	EXPECT_EQ(std::get<3>(*request), more->mapTo(
		grid().content(),
		QPoint(more->width(), more->height())));
	EXPECT_EQ(std::get<6>(*request), card);
	EXPECT_TRUE(std::get<7>(*request));
	EXPECT_TRUE(card->menuOpen);
	EXPECT_EQ(card->styleSheet(), kHighlight);
	// Hiding the menu by any route has to clear the card's flag and its highlight, not only
	// choosing an entry.
	grid().menu()->hide();
	EXPECT_FALSE(card->menuOpen);
	EXPECT_EQ(card->styleSheet(), kNormal);

	// In batch mode a press ticks, "more" sends nothing, an open card
	// ignores the press.
	right().bottomView()->show();
	Click(card);
	EXPECT_TRUE(card->isChecked());
	Click(card);
	EXPECT_FALSE(card->isChecked());
	EXPECT_FALSE(pressMore(card).has_value());
	card->setOpened(true);
	Click(card);
	EXPECT_FALSE(card->isChecked());
	right().bottomView()->hide();

	// Opening a ticked card unticks it and tells so.
	auto ticks = std::vector<bool>();
	// A made card with a copy of the record stands in for the grid's, which was marked open above
	// and would not take a tick.
	const auto other = makeCard(cardOf(id)->record(), 3);
	other->checkedChanges() | rpl::with_next([&](bool checked) {
		ticks.push_back(checked);
	}, other->lifetime());
	other->setSelected(true);
	other->openItem();
	EXPECT_FALSE(other->isChecked());
	EXPECT_FALSE(other->opening());
	// Just one value is expected: setSelected(true) sends nothing through checkedChanges(), and
	// the untick made by openItem() sends false.
	EXPECT_EQ(ticks, std::vector<bool>{ false });
	QTest::qWait(20);
	EXPECT_EQ(_tabs->count(), tabs);
}

TEST_F(HomeCardSuite, LocalCardOpensATabAndStaysOpenWhileATabHoldsIt) {
	const auto first = storeLocal("Shelf");
	const auto second = storeLocal("Box");
	showMine();
	const auto tabs = _tabs->count();
	auto card = cardOf(first);
	ASSERT_NE(card, nullptr);
	Click(card);
	// The flag is set at once, while the tab appears only when the posted open runs. It makes the
	// second openItem() below return without posting another open.
	EXPECT_TRUE(card->opening());
	// The second click while the open is posted opens nothing more.
	card->openItem();
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == tabs + 1; }));
	// Gives a second open, had one been posted, time to add its tab before the count is checked
	// again.
	QTest::qWait(20);
	EXPECT_EQ(_tabs->count(), tabs + 1);
	EXPECT_FALSE(_home->loadIndicator()->isVisible());

	// Back home the card shows the template open; a click goes to its tab.
	_main->showHomePage(true, false);
	showMine();
	// showMine() has rebuilt the list, so the card has to be fetched again; the new one must find
	// out by itself that a tab holds its template.
	card = cardOf(first);
	ASSERT_NE(card, nullptr);
	EXPECT_TRUE(card->opened());
	Enter(card);
	EXPECT_EQ(card->checkBox()->toolTip()->tipText(), "Template is open");
	CheckWidgetShot(*card, "home_card_open_in_tab", card->size());
	Click(cardOf(second));
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() == tabs + 2; }));
	_main->showHomePage(true, false);
	ASSERT_TRUE(_main->isHomePageShown());
	showMine();
	card = cardOf(first);
	ASSERT_NE(card, nullptr);
	Click(card);
	EXPECT_FALSE(_main->isHomePageShown());
	// The template was open already, so the click switches to its tab and the count stays at the
	// two opened above.
	EXPECT_EQ(_tabs->count(), tabs + 2);
	ASSERT_NE(_tabs->currentView(), nullptr);
	EXPECT_EQ(
		_tabs->currentView()->labelScene()->labelTemplate()->templateId(),
		first);

	// Closing the other template's tab leaves this card open.
	_main->showHomePage(true, false);
	const auto other = cardOf(second);
	ASSERT_NE(other, nullptr);
	EXPECT_TRUE(other->opened());
	// The second template was opened last, so its tab is the last one.
	_tabs->requestCloseTab(_tabs->count() - 1);
	ASSERT_TRUE(SpinUntil([&] { return !other->opened(); }));
	// Leaves time for a mistaken update of the first card to arrive before it is checked.
	QTest::qWait(20);
	EXPECT_TRUE(card->opened());
	EXPECT_FALSE(card->checkBox()->isEnabled());
	EXPECT_TRUE(other->checkBox()->isEnabled());
}

TEST_F(HomeCardSuite, OpeningStepsCheckTheCardAndTheIds) {
	auto toasts = ToastRecorder();
	// An id below 1 opens nothing and says so.
	auto record = Record();
	record.source = Data::Login::kSourceLocal;
	record.templateName = "Nothing";
	const auto bare = makeCard(record);
	const auto tabs = _tabs->count();
	bare->openItem();
	// The open runs later and clears opening() when it is over, whether it worked or not, so
	// waiting on that flag covers failures too.
	ASSERT_TRUE(SpinUntil([&] { return !bare->opening(); }));
	EXPECT_FALSE(bare->opened());
	EXPECT_EQ(_tabs->count(), tabs);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Operation Failed");
	EXPECT_FALSE(_home->progressRunning());

	// A card gone before its open runs opens nothing; the progress stops.
	const auto id = storeLocal("Shelf");
	showMine();
	const auto card = cardOf(id);
	ASSERT_NE(card, nullptr);
	card->openItem();
	// The progress starts with openItem(), before the posted part runs. Whoever ends the open has
	// to stop it, even when the card is no longer there.
	EXPECT_TRUE(_home->progressRunning());
	showMine();
	// The reload only schedules the old cards for deletion. Sending the deferred deletes now
	// destroys the card before the wait below lets its posted open run.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	QTest::qWait(50);
	EXPECT_EQ(_tabs->count(), tabs);
	EXPECT_FALSE(_home->progressRunning());

	// An industry template that fails to open is neither marked nor
	// recorded.
	auto scene = Record();
	scene.id = scene.templateId = 5;
	scene.source = Data::Login::kSourceScene;
	scene.templateName = "Scene";
	const auto industry = makeCard(scene);
	industry->openItem();
	ASSERT_TRUE(SpinUntil([&] { return !industry->opening(); }));
	EXPECT_FALSE(industry->opened());
	EXPECT_EQ(_tabs->count(), tabs);
	auto clicks = 0;
	for (const auto &row : SharedDatabase().getAllObjects<
			Database::Dao::EventTrackingRecord>("eventTrackingRecord")) {
		clicks += (row.cEventType == "industry_template_click") ? 1 : 0;
	}
	// The click event is written only after a successful open, so a failed one must leave no row
	// of this type.
	EXPECT_EQ(clicks, 0);

	// Cloud opens ask for the record id of the cloud list and for the
	// template id of a recent entry.
	_server.route(kDetailPath, FakeResponse::Code(500));
	auto recent = CloudRecord(77, "Recent cloud");
	recent.id = 500;
	recent.source = Data::Login::kSourceRecent;
	for (const auto &[entry, asked] : {
			std::make_pair(CloudRecord(7, "Cloud"), QString("7")),
			std::make_pair(recent, QString("77")) }) {
		const auto opener = makeCard(entry);
		// Hits add up over both rounds of the loop, so each round compares with its own start.
		const auto before = _server.hits(kDetailPath);
		opener->openItem();
		ASSERT_TRUE(SpinUntil([&] { return !opener->opening(); }));
		ASSERT_EQ(_server.hits(kDetailPath), before + 1);
		EXPECT_EQ(_server.last(kDetailPath)->queryItem("templateId"), asked);
	}

	// Results of the card's own operations: (1, 0) and (1, n) toast.
	const auto cloud = makeCard(CloudRecord(7, "Cloud"));
	_server.route(kDetailPath, FakeResponse::Code(500));
	const auto path = _dir.path() + "/x.tavrio";
	// Cleared so that the wait below can end only on the toast of the call that follows.
	toasts.shown.clear();
	cloud->util().getCloudTemplateToFile(7, path);
	ASSERT_TRUE(SpinUntil([&] { return !toasts.shown.empty(); }));
	EXPECT_EQ(toasts.shown.back().text, "Operation Failed");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Failure);
	_server.route(kDetailPath, Detail(CustomDocument()));
	toasts.shown.clear();
	cloud->util().getCloudTemplateToFile(7, path);
	ASSERT_TRUE(SpinUntil([&] { return !toasts.shown.empty(); }));
	EXPECT_EQ(toasts.shown.back().text, "Operation Succeeded");
	EXPECT_EQ(toasts.shown.back().type, Ui::Toast::Success);
}

TEST_F(HomeCardSuite, CloudPreviewsComeFromTheirCopyOrTheQueue) {
	auto record = CloudRecord(9, "Cloud");
	// The card looks for a copy in the user folder under the last part of the image address,
	// without its query: "shelf_preview.png?x=1" has to lead to "shelf_preview.png".
	const auto copy = userFolder() + "shelf_preview.png";
	auto picture = QImage(20, 10, QImage::Format_ARGB32);
	picture.fill(Qt::red);
	ASSERT_TRUE(picture.save(copy, "PNG"));
	record.image = "https://files.tavrio.test/a/shelf_preview.png?x=1";
	const auto kept = makeCard(record);
	kept->loadBg();
	EXPECT_EQ(kept->previewPath(), copy);

	// Names that give no file of ours, or a template's, show the
	// placeholder and download nothing.
	const auto base = QString("http://127.0.0.1:%1").arg(_server.port());
	const auto asked = [&] {
		return std::count_if(
			_server.recorded().begin(),
			_server.recorded().end(),
			[](const FakeRequest &request) {
				return request.path.startsWith("/refused/");
			});
	};
	// In turn: an address with no file name, one whose name holds encoded slashes and parent
	// steps, and one that ends in the template extension.
	for (const auto path : {
			"/refused/",
			"/refused/..%2F..%2Fx.png",
			"/refused/Shelf.tavrio" }) {
		SCOPED_TRACE(path);
		record.image = (base + path).toStdString();
		const auto card = makeCard(record);
		card->loadBg();
		// Waits long enough for a queued download to reach the server, as a count taken at once
		// would be zero in any case.
		QTest::qWait(50);
		EXPECT_TRUE(card->previewPath().isEmpty());
		EXPECT_EQ(asked(), 0);
	}
	EXPECT_FALSE(QFileInfo::exists(userFolder() + "Shelf.tavrio"));

	// A missing copy is downloaded; the card resizes without reading again.
	_server.route("/files/late.png", [&](const FakeRequest &) {
		auto bytes = QByteArray();
		auto buffer = QBuffer(&bytes);
		buffer.open(QIODevice::WriteOnly);
		picture.save(&buffer, "PNG");
		return FakeResponse::Ok(bytes);
	});
	record.image = (base + "/files/late.png").toStdString();
	const auto late = makeCard(record);
	late->loadBg();
	// With no copy on disk, the first load only queues the download and the path stays empty. The
	// second load, after the file has arrived, finds it.
	EXPECT_TRUE(late->previewPath().isEmpty());
	ASSERT_TRUE(SpinUntil([&] {
		return QFileInfo::exists(userFolder() + "late.png");
	}));
	late->loadBg();
	EXPECT_EQ(late->previewPath(), userFolder() + "late.png");
	CheckWidgetShot(*late, "home_card_preview", QSize(316, 233));

	// A print record's size takes the picture's orientation.
	auto print = Record();
	print.id = print.templateId = 4;
	print.source = Data::Login::kSourcePrint;
	print.labelSize = "30*40mm";
	const auto wide = _dir.path() + "/wide.png";
	// The pixels are never filled because only the dimensions count: 60x40 is wider than high.
	ASSERT_TRUE(QImage(60, 40, QImage::Format_ARGB32).save(wide, "PNG"));
	print.image = wide.toStdString();
	const auto printed = makeCard(print);
	// Until its picture is read the card shows the size as recorded. Loading the wide picture
	// turns "30*40mm" into "40*30mm".
	EXPECT_EQ(printed->sizeLabel()->text(), "30*40mm");
	printed->loadBg();
	EXPECT_EQ(printed->sizeLabel()->text(), "40*30mm");
	// A resize has to reuse the picture kept in memory, so the counter of file reads must not
	// move.
	const auto reads = late->pictureReads();
	late->resetSize(300, 220);
	late->resetSize(316, 233);
	EXPECT_EQ(late->pictureReads(), reads);
}

// A card keeps its picture no larger than the largest box it shows it in
// and in 8-bit pixels, however large the file: a 16-bit preview decodes to
// eight bytes a pixel. Resizes scale again from what it kept.
TEST_F(HomeCardSuite, ACardKeepsItsPictureAtTheLargestBoxItShows) {
	const auto path = _dir.path() + "/large.png";
	// At eight bytes a pixel this picture takes 1800 * 1080 * 8 = 15552000 bytes once decoded,
	// which makes a card that kept the full picture easy to spot.
	auto picture = QImage(1800, 1080, QImage::Format_RGBA64);
	picture.fill(QColor(0x20, 0x80, 0x40));
	ASSERT_TRUE(picture.save(path, "PNG"));
	const auto small = _dir.path() + "/small.png";
	ASSERT_TRUE(QImage(20, 10, QImage::Format_RGB32).save(small, "PNG"));

	const auto largest = GridView::LargestCard();
	// The margins are those of the standard card, where 316x233 leaves 266x140. The pixel ratio
	// turns the result into device pixels, the unit of the kept picture.
	const auto box = QSize(largest.width() - 50, largest.height() - 93)
		* style::DevicePixelRatio();
	auto record = Record();
	record.image = path.toStdString();
	const auto card = makeCard(record);
	card->loadBg();
	ASSERT_EQ(card->previewPath(), path);
	const auto &kept = card->keptPicture();
	EXPECT_EQ(kept.size(), QSize(1800, 1080).scaled(box, Qt::KeepAspectRatio));
	EXPECT_EQ(kept.depth(), 32);
	// Four bytes for each pixel of the box is the upper limit; the picture's proportions usually
	// leave it below.
	EXPECT_LE(kept.sizeInBytes(), qsizetype(box.width()) * box.height() * 4);

	// Smaller and back to the largest: no read, and the label's picture
	// follows the box in the picture's proportions.
	const auto reads = card->pictureReads();
	// The order matters: going from a small card up to the largest shows that each resize scales
	// from the kept picture, not from the last reduced one.
	for (const auto &size : { QSize(250, 185), largest, QSize(316, 233) }) {
		card->resetSize(size.width(), size.height());
		const auto shown = card->previewLabel()->pixmap(Qt::ReturnByValue);
		EXPECT_TRUE(FittedInProportion(
			shown.size(),
			QSize(1800, 1080),
			card->previewLabel()->size() * style::DevicePixelRatio()));
		const auto image = shown.toImage();
		// Scaling a picture of one colour leaves the colour as it was, so the middle pixel also
		// shows that the conversion from 16 to 8 bits kept it.
		EXPECT_EQ(
			image.pixelColor(image.width() / 2, image.height() / 2),
			QColor(0x20, 0x80, 0x40));
	}
	EXPECT_EQ(card->pictureReads(), reads);

	// A picture smaller than the box is kept as it is.
	record.image = small.toStdString();
	const auto little = makeCard(record);
	little->loadBg();
	// Small pictures must not be enlarged when they are stored.
	EXPECT_EQ(little->keptPicture().size(), QSize(20, 10));
}

// A 50 x 20 label's picture, a portrait one and the placeholder are fitted
// into the card's box in their own proportions.
TEST_F(HomeCardSuite, PicturesKeepTheirProportionsOnTheCard) {
	const auto ratio = style::DevicePixelRatio();
	// At a pixel ratio of 1 the box is 266x140. The wide picture is then limited by width and
	// becomes 266x106, the portrait one is limited by height and becomes 56x140. The invalid size
	// stands for a card without an image file.
	const struct {
		const char *name;
		QSize picture;
	} cases[] = {
		{ "wide", QSize(400, 160) },
		{ "portrait", QSize(160, 400) },
		{ "placeholder", QSize() },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		auto record = Record();
		// Used as the reference when the case has no picture; otherwise it is replaced below by
		// the generated one.
		auto source = QImage(imageName(":/Homepage/background"));
		if (c.picture.isValid()) {
			const auto path = _dir.path() + "/" + c.name + ".png";
			source = QImage(c.picture, QImage::Format_RGB32);
			source.fill(Qt::darkCyan);
			ASSERT_TRUE(source.save(path, "PNG"));
			record.image = path.toStdString();
		}
		const auto card = makeCard(record);
		card->loadBg();
		const auto box = card->previewLabel()->size() * ratio;
		const auto shown = card->previewLabel()->pixmap(Qt::ReturnByValue);
		EXPECT_TRUE(FittedInProportion(shown.size(), source.size(), box));
	}
}

TEST_F(HomeCardSuite, LocalRenameMovesKeywordsAndRecentRows) {
	auto toasts = ToastRecorder();
	// The keywords of the first template begin with its name and those of the second do not.
	// Renaming to "Box A4" therefore turns "Shelf A4 boxes" into "Box A4 boxes" but leaves "A
	// Shelf" alone.
	const auto moved = storeLocal("Shelf A4", "Shelf A4 boxes");
	const auto kept = storeLocal("Shelf A4", "A Shelf");
	storeRecent(moved, false, "Shelf A4");
	// Same template id but marked as cloud, so it belongs to another template and must keep its
	// name when the local one is renamed.
	storeRecent(moved, true, "Shelf A4");
	showMine();
	cardOf(moved)->renameItem("Box A4");
	// Read without waiting: a local rename has written its rows by the time it returns.
	EXPECT_EQ(local(moved)->templateName, "Box A4");
	EXPECT_EQ(local(moved)->msgKey, "Box A4 boxes");
	const auto rows = recents();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[0].templateName, "Box A4");
	EXPECT_EQ(rows[1].templateName, "Shelf A4");
	cardOf(kept)->renameItem("Box A4");
	EXPECT_EQ(local(kept)->msgKey, "A Shelf");
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Operation Succeeded");

	// An empty name and an open template change nothing.
	cardOf(kept)->renameItem("  ");
	EXPECT_EQ(toasts.shown.back().text, "Operation Failed");
	EXPECT_EQ(local(kept)->templateName, "Box A4");
	cardOf(kept)->setOpened(true);
	Click(cardOf(kept));
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() > 0; }));
	_main->showHomePage(true, false);
	// The flag set by hand above goes with the old card when the list is rebuilt, so the refusal
	// below rests on the tab that really holds the template.
	showMine();
	cardOf(kept)->renameItem("Other");
	EXPECT_EQ(toasts.shown.back().text,
		"Template is open, please close it first");
	EXPECT_EQ(local(kept)->templateName, "Box A4");
}

TEST_F(HomeCardSuite, CloudRenameAsksTheServerFirst) {
	auto toasts = ToastRecorder();
	storeRecent(7, true, "Cloud");
	const auto sameId = storeLocal("Local seven");
	auto record = CloudRecord(7, "Cloud");
	const auto card = makeCard(record);

	// Signed out: nothing is sent and nothing renamed.
	card->renameItem("New");
	EXPECT_EQ(_server.hits(kUpdatePath), 0);
	EXPECT_EQ(toasts.shown.back().text, "Operation Failed");
	EXPECT_EQ(recents()[0].templateName, "Cloud");

	signIn();
	// One server answer with the toast it must cause and the name the recent row must hold
	// afterwards.
	struct Case {
		const char *name;
		FakeResponse response;
		QString toast;
		std::string stored;
	};
	// Quotes, a backslash and a line break would spoil a body put together as plain text. The test
	// parses the body and expects the very same name back.
	const auto name = std::string("Say \"hi\" \\ to\nall");
	// The accepted answer has to come last: it changes the stored name, while the three refusals
	// before it expect the row still to read "Cloud".
	const auto cases = std::vector<Case>{
		{ "html", FakeResponse::Ok("<html>busy</html>"),
			"Operation Failed", "Cloud" },
		{ "full", FakeResponse::Code(41116),
			"Cloud templates limited to 50 entries!", "Cloud" },
		{ "network", FakeResponse::Drop(), "Operation Failed", "Cloud" },
		{ "taken", FakeResponse::Code(200), "Operation Succeeded", name },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		_server.route(kUpdatePath, entry.response);
		card->renameItem(QString::fromStdString(name));
		// There is no wait between the rename and these checks, so renameItem() has to return only
		// after the server's answer has been handled.
		const auto sent = _server.last(kUpdatePath);
		ASSERT_NE(sent, nullptr);
		auto error = std::string();
		const auto body = Json::parse(sent->body.toStdString(), error);
		EXPECT_TRUE(error.empty());
		EXPECT_EQ(body["templateId"].int_value(), 7);
		EXPECT_EQ(body["templateName"].string_value(), name);
		EXPECT_EQ(sent->header("Authorization"), kToken);
		EXPECT_EQ(toasts.shown.back().text, entry.toast);
		EXPECT_EQ(recents()[0].templateName, entry.stored);
	}
	// Besides the name, the accepted rename stores the signed-in user's id on the recent row.
	EXPECT_EQ(recents()[0].userId, 42);
	// A cloud rename must leave this local template's row alone.
	EXPECT_EQ(local(sameId)->templateName, "Local seven");
}

TEST_F(HomeCardSuite, MenuEntriesAndPlaceFollowTheCard) {
	const auto id = storeLocal("Shelf");
	storeRecent(id, false, "Shelf");
	showMine();
	const auto menu = grid().menu();
	// Gives the texts in the fixed order of this list. It asks isHidden(), the entry's own flag,
	// so the result does not depend on whether the menu around it is showing.
	const auto visible = [&] {
		auto result = std::vector<QString>();
		for (const auto entry : {
				menu->openButton(),
				menu->renameButton(),
				menu->uploadButton(),
				menu->downloadButton(),
				menu->shareButton(),
				menu->copyButton(),
				menu->deleteButton() }) {
			if (!entry->isHidden()) {
				result.push_back(entry->text());
			}
		}
		return result;
	};
	// Each entry shown is painted with its text.
	const auto texts = [&](const char *name) {
		// Pairs each visible text with the rectangle of the button that carries it, so the
		// screenshot check looks for the text where that button is.
		auto expected = std::vector<ShotText>();
		for (const auto &text : visible()) {
			for (const auto entry : menu->findChildren<Ui::IconButton*>()) {
				if (entry->text() == text) {
					expected.push_back({ text, text, QColor(0, 0, 0),
						QRect(entry->pos(), entry->size()) });
				}
			}
		}
		return CheckWidgetShot(*menu, name, menu->size(), expected);
	};
	const auto local = cardOf(id);
	ASSERT_NE(local, nullptr);
	openMenu(local);
	ASSERT_TRUE(menu->isVisible());
	EXPECT_EQ(visible(), (std::vector<QString>{ "Open", "Rename",
		"Upload to [Cloud Templates]", "Share", "Copy", "Delete" }));
	// The local card's menu, the one with the long upload entry, takes the wide width; the cloud
	// and print menus below are expected at Scaled(160).
	EXPECT_EQ(menu->width(), menu->wideWidth());
	EXPECT_EQ(menu->height(), menu->fullHeight());
	texts("home_menu_local");
	// The same "more" again hides it.
	openMenu(local);
	EXPECT_FALSE(menu->isVisible());

	const auto cloud = makeCard(CloudRecord(7, "Cloud"), 1);
	openMenu(cloud);
	EXPECT_EQ(visible(), (std::vector<QString>{ "Open", "Rename",
		"Download", "Share", "Copy", "Delete" }));
	EXPECT_EQ(menu->width(), GridView::Scaled(160));
	texts("home_menu_cloud");
	menu->hide();

	auto print = CloudRecord(8, "Print");
	print.isCloud = false;
	print.source = Data::Login::kSourcePrint;
	const auto printed = makeCard(print, 2);
	openMenu(printed);
	EXPECT_EQ(visible(), (std::vector<QString>{ "Open", "Delete" }));
	EXPECT_EQ(menu->width(), GridView::Scaled(160));
	// The full height is that of the six entries of a local card. A print card shows two, so four
	// rows go, each worth a button's height less 1, and 14 pixels more.
	EXPECT_EQ(
		menu->height(),
		menu->fullHeight() - 4 * (menu->uploadButton()->height() - 1) - 14);
	texts("home_menu_print");
	menu->hide();

	showRecent();
	ASSERT_EQ(grid().cardCount(), 1);
	const auto recent = grid().items()[0];
	openMenu(recent);
	EXPECT_EQ(visible(), (std::vector<QString>{ "Open", "Rename", "Share",
		"Delete" }));
	texts("home_menu_recent");
	menu->hide();

	// Near the grid's edges the menu ends 8 px inside.
	auto request = *pressMore(recent);
	menu->hide();
	// Two pixels from the grid's lower right corner there is no room for the menu, so openFor()
	// has to move it back inside.
	std::get<3>(request) = QPoint(grid().width() - 2, grid().height() - 2);
	menu->openFor(request, 0);
	// QRect::right() is left + width - 1, hence the added 1 to get the real edge; bottom() works
	// the same way.
	EXPECT_EQ(menu->geometry().right() + 1, grid().width() - 8);
	EXPECT_EQ(menu->geometry().bottom() + 1, grid().height() - 8);
	menu->hide();
}

TEST_F(HomeCardSuite, MenuClosesOnClicksElsewhereAndWithItsCard) {
	const auto first = storeLocal("Shelf");
	const auto second = storeLocal("Box");
	showMine();
	const auto menu = grid().menu();
	openMenu(cardOf(first));
	ASSERT_TRUE(menu->isVisible());
	// Another card's "more" closes it; the next opens it there.
	openMenu(cardOf(second));
	EXPECT_FALSE(menu->isVisible());
	// Longer than the 100 ms delay of the menu's close, so a close still pending has run before
	// the next step.
	QTest::qWait(150);
	openMenu(cardOf(second));
	EXPECT_TRUE(menu->isVisible());
	EXPECT_EQ(menu->card(), cardOf(second));
	QTest::qWait(150);
	ASSERT_TRUE(menu->isVisible());

	// The close that the press of a "more" asked for is dropped when that
	// press opens the menu again before the close runs.
	openMenu(cardOf(second));
	// The first of these two presses hides the menu and the second opens it again, all before a
	// delayed close could run. The wait after them would reveal a close that was not dropped.
	ASSERT_FALSE(menu->isVisible());
	openMenu(cardOf(second));
	ASSERT_TRUE(menu->isVisible());
	QTest::qWait(150);
	EXPECT_TRUE(menu->isVisible());

	// A press inside keeps it, one elsewhere closes it 100 ms later.
	QCursor::setPos(menu->mapToGlobal(menu->rect().center()));
	QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(2, 2));
	QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(2, 2));
	QTest::qWait(150);
	EXPECT_TRUE(menu->isVisible());
	QCursor::setPos(_main->mapToGlobal(QPoint(1, 1)));
	QTest::mousePress(grid().content(), Qt::LeftButton, {}, QPoint(1, 1));
	// The close is delayed, so right after the press the menu has to be still there.
	EXPECT_TRUE(menu->isVisible());
	ASSERT_TRUE(SpinUntil([&] { return !menu->isVisible(); }));
	EXPECT_FALSE(cardOf(second)->menuOpen);
	EXPECT_EQ(cardOf(second)->styleSheet(), kNormal);

	// A reload takes the card: the menu hides and its entries do nothing.
	openMenu(cardOf(second));
	ASSERT_TRUE(menu->isVisible());
	showMine();
	EXPECT_FALSE(menu->isVisible());
	// The reload leaves the old card to a deferred delete. Once that has run, the menu must report
	// no card instead of keeping a pointer to a destroyed one.
	QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
	EXPECT_EQ(menu->card(), nullptr);
	const auto rows = SharedDatabase().getAllObjects<
		Database::Dao::TemplateRecord>("templateRecord").size();
	// The entries are called directly, as a late click could do. With no card they must add no
	// row, remove none and open no dialog.
	menu->copyClicked();
	menu->deleteClicked();
	menu->shareClicked();
	EXPECT_EQ(SharedDatabase().getAllObjects<
		Database::Dao::TemplateRecord>("templateRecord").size(), rows);
	EXPECT_EQ(topLayer(), nullptr);
}

TEST_F(HomeCardSuite, CopyShareAndDeleteALocalTemplate) {
	const auto id = storeLocal("Shelf");
	showMine();
	const auto menu = grid().menu();
	// A copy of the row as it is now. The test later changes the name in the database and removes
	// the file, yet still needs the original paths.
	const auto source = *local(id);

	// Copy: a new card whose file holds the source's bytes.
	openMenu(cardOf(id));
	menu->copyClicked();
	ASSERT_EQ(grid().cardCount(), 2);
	// A copy is placed first in the grid, ahead of its source.
	const auto copyCard = grid().items()[0];
	const auto copyId = copyCard->record().id;
	ASSERT_NE(copyId, id);
	const auto copy = *local(copyId);
	EXPECT_EQ(
		ReadAll(QString::fromStdString(copy.json)),
		ReadAll(QString::fromStdString(source.json)));

	// Share: copied over an older file into the share folder.
	const auto share = Global::settings().shareFolder.current();
	const auto shared = share + "Shelf.tavrio";
	// The target already exists with other content, so sharing has to replace it rather than fail
	// or keep the old bytes.
	ASSERT_TRUE(WriteAll(shared, "older"));
	openMenu(cardOf(id));
	menu->shareClicked();
	EXPECT_EQ(ReadAll(shared), ReadAll(QString::fromStdString(source.json)));
	const auto dialog = topDialog<Dialog::ShareDia>();
	ASSERT_NE(dialog, nullptr);
	EXPECT_EQ(dialog->path(), shared);
	Dialog::hideDialog();

	// A name that climbs out stays one file in the share folder.
	ASSERT_TRUE(SharedDatabase().updateRows("templateRecord", {
		{ "templateName", std::string("../../escape") },
	}, Col("id") == int64(id)));
	showMine();
	openMenu(cardOf(id));
	const auto outside = QFileInfo(share + "../../escape.tavrio");
	menu->shareClicked();
	// The appended "x" is only a dummy file name: it lets QFileInfo give the share folder in the
	// same absolute form as the folder of the shared path.
	EXPECT_EQ(QFileInfo(menu->sharePath()).absolutePath(),
		QFileInfo(share + "x").absolutePath());
	EXPECT_FALSE(outside.exists());
	Dialog::hideDialog();

	// A template whose file went cannot be shared.
	auto toasts = ToastRecorder();
	// The row and the card stay while the file goes, so it is the share itself that has to notice.
	ASSERT_TRUE(QFile::remove(QString::fromStdString(source.json)));
	openMenu(cardOf(id));
	menu->shareClicked();
	EXPECT_EQ(topDialog<Dialog::ShareDia>(), nullptr);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text, "Operation Failed");

	// Delete of the copy: its card, its row and its two files go.
	const auto folders = std::vector<QString>{
		userFolder(),
		Global::settings().labelFolder.current(),
	};
	// Taken after the source's file was removed above, so the difference at the end shows only
	// what the delete took.
	const auto before = FilesIn(folders);
	showMine();
	openMenu(cardOf(copyId));
	menu->deleteClicked();
	const auto confirm = topLayer();
	ASSERT_NE(confirm, nullptr);
	PressButton(*confirm, "OK");
	ASSERT_TRUE(SpinUntil([&] { return cardOf(copyId) == nullptr; }));
	EXPECT_FALSE(local(copyId).has_value());
	auto gone = std::set<QString>();
	const auto after = FilesIn(folders);
	// Leaves in gone what was there before and is not there now. It cannot show new files, which
	// is why the sizes are compared as well.
	std::set_difference(
		before.begin(), before.end(),
		after.begin(), after.end(),
		std::inserter(gone, gone.end()));
	EXPECT_EQ(gone, (std::set<QString>{
		QFileInfo(QString::fromStdString(copy.json)).absoluteFilePath(),
		QFileInfo(QString::fromStdString(copy.image)).absoluteFilePath() }));
	// Nothing else went, nothing came.
	EXPECT_EQ(before.size(), after.size() + 2);
	EXPECT_TRUE(local(id).has_value());
}

TEST_F(HomeCardSuite, DownloadAsksForAFileAndWritesTheCloudTemplate) {
	auto asked = std::vector<std::pair<QString, QString>>();
	// An empty answer stands for a cancelled file dialog. The chooser reads this variable by
	// reference, so setting it later changes what the next download gets.
	auto answer = QString();
	Menu::SetSaveFileChooserForTests([&](
			const QString &caption,
			const QString &suggested) {
		asked.emplace_back(caption, suggested);
		return answer;
	});
	_server.route(kDetailPath, Detail(CustomDocument("cloud stock")));
	const auto card = makeCard(CloudRecord(7, "a/../Shelf"));
	const auto documents = QStandardPaths::writableLocation(
		QStandardPaths::DocumentsLocation);
	openMenu(card);
	const auto hits = _server.hits(kDetailPath);
	grid().menu()->downloadClicked();
	ASSERT_EQ(asked.size(), 1u);
	EXPECT_EQ(asked[0].first, "Save Template");
	// Slashes in the template's name become dashes, so "a/../Shelf" is suggested as one file name,
	// "a-..-Shelf.tavrio", and not as a path.
	EXPECT_EQ(asked[0].second, documents + "/a-..-Shelf.tavrio");
	QTest::qWait(50);
	// Cancelling must end the download before the server is asked for the template.
	EXPECT_EQ(_server.hits(kDetailPath), hits);

	auto toasts = ToastRecorder();
	answer = _dir.path() + "/chosen.tavrio";
	openMenu(card);
	grid().menu()->downloadClicked();
	ASSERT_TRUE(SpinUntil([&] { return !toasts.shown.empty(); }));
	EXPECT_EQ(toasts.shown.back().text, "Operation Succeeded");
	// The file on disk is encrypted, so it is read through the storage code before being compared
	// with the plain document.
	EXPECT_EQ(
		Storage::Storage::Impl::readEncryptedFile(answer).toUtf8(),
		CustomDocument("cloud stock"));
}

TEST_F(HomeCardSuite, MenuDeleteAsksByListAndRecordsEveryChoice) {
	const auto id = storeLocal("Shelf");
	storeRecent(id, false, "Shelf");
	showRecent();
	ASSERT_EQ(grid().cardCount(), 1);
	const auto menu = grid().menu();
	auto cloudRecent = CloudRecord(77, "Cloud");
	cloudRecent.source = Data::Login::kSourceRecent;
	// The entry's own id differs from its template id 77, as it can in the recent list.
	cloudRecent.id = 500;
	const auto cloud = makeCard(cloudRecent, 1);
	// The grid's cards only: the local template's id grows with every
	// run in the process and meets the cloud card's 77 in time.
	const auto cardOfTemplate = [&](int templateId) -> Card* {
		for (const auto card : grid().items()) {
			if (card->record().templateId == templateId) {
				return card;
			}
		}
		return nullptr;
	};

	// A recent local entry offers its template too; Cancel keeps both and
	// is recorded.
	openMenu(cardOfTemplate(id));
	menu->deleteClicked();
	EXPECT_EQ(confirmBox(), "Delete Template as Well");
	PressButton(*topLayer(), "Cancel");
	EXPECT_EQ(recents().size(), 1u);
	// The words are the stored ones for delete and recently used. The event is counted when the
	// entry is chosen, so cancelling still leaves one.
	EXPECT_EQ(edits("删除", "最近使用"), 1);

	// A recent cloud entry only while signed in.
	openMenu(cloud);
	menu->deleteClicked();
	// Empty here means that the confirmation did open, only without the check box; with no dialog
	// at all the helper returns a text.
	EXPECT_EQ(confirmBox(), QString());
	Dialog::hideDialog();
	signIn();
	openMenu(cloud);
	menu->deleteClicked();
	EXPECT_EQ(confirmBox(), "Delete Template as Well");
	Dialog::hideDialog();
	// One event from the local entry and two from the cloud entry, although none of the three
	// deletes was carried out.
	EXPECT_EQ(edits("删除", "最近使用"), 3);

	// An open template is refused with a toast and no dialog.
	auto toasts = ToastRecorder();
	Click(cardOfTemplate(id));
	ASSERT_TRUE(SpinUntil([&] { return _tabs->count() > 0; }));
	_main->showHomePage(true, false);
	showRecent();
	openMenu(cardOfTemplate(id));
	// Kept for comparison, so the check holds whatever layer may be showing before the delete.
	const auto layer = topLayer();
	menu->deleteClicked();
	EXPECT_EQ(topLayer(), layer);
	EXPECT_EQ(topDialog<Dialog::Confirm>(), nullptr);
	ASSERT_FALSE(toasts.shown.empty());
	EXPECT_EQ(toasts.shown.back().text,
		"Template is open, please close it first");
	// Even the refused delete adds its event, which brings the three from above to four.
	EXPECT_EQ(edits("删除", "最近使用"), 4);
	EXPECT_EQ(recents().size(), 1u);
	EXPECT_TRUE(local(id).has_value());
}

TEST_F(HomeCardSuite, MenuUploadAndCloudShareFollowTheSession) {
	const auto id = storeLocal("Shelf");
	showMine();
	const auto menu = grid().menu();

	// Signed out, Upload pushes the login dialog and the menu stays.
	openMenu(cardOf(id));
	menu->uploadClicked();
	EXPECT_NE(topDialog<Dialog::Login>(), nullptr);
	EXPECT_TRUE(menu->isVisible());
	// The words are those for upload and local templates. An attempt that stops at the login
	// dialog is not counted.
	EXPECT_EQ(edits("上传", "本地模板"), 0);
	Dialog::hideDialog();
	menu->hide();

	// A cloud share shows the progress and the dialog once the file is
	// written; a failed fetch only hides the progress.
	signIn();
	const auto cloud = makeCard(CloudRecord(7, "Shared/../cloud"), 1);
	_server.route(kDetailPath, FakeResponse::Code(500));
	openMenu(cloud);
	menu->shareClicked();
	// Checked at once: the progress has to show from the click on, before the server has answered.
	EXPECT_FALSE(menu->progress()->isHidden());
	ASSERT_TRUE(SpinUntil([&] { return menu->progress()->isHidden(); }));
	EXPECT_EQ(topLayer(), nullptr);
	_server.route(kDetailPath, Detail(CustomDocument("cloud stock")));
	openMenu(cloud);
	menu->shareClicked();
	ASSERT_TRUE(SpinUntil([&] {
		return topDialog<Dialog::ShareDia>() != nullptr;
	}));
	EXPECT_TRUE(menu->progress()->isHidden());
	// The slashes of the cloud name turn into dashes here too, which keeps the file directly in
	// the share folder.
	const auto shared = Global::settings().shareFolder.current()
		+ "Shared-..-cloud.tavrio";
	EXPECT_EQ(topDialog<Dialog::ShareDia>()->path(), shared);
	EXPECT_EQ(
		Storage::Storage::Impl::readEncryptedFile(shared).toUtf8(),
		CustomDocument("cloud stock"));
	// The words are those for share and cloud templates. Both shares count, the failed one as
	// well.
	EXPECT_EQ(edits("分享", "云模板"), 2);
}

// Signed out, a card's upload runs the log-in notice over the window:
// "Log In Now" pushes the login dialog, every other answer nothing, and
// nothing is sent either way.
TEST_F(HomeCardSuite, SignedOutUploadAsksThroughTheNotice) {
	using Dialog::LoginNotice;
	const auto id = storeLocal("Shelf");
	showMine();
	const auto card = cardOf(id);
	ASSERT_NE(card, nullptr);
	// One way to answer the notice. The login flag is false by default, so only the first case
	// expects the login dialog.
	struct Case {
		const char *name;
		std::function<void(LoginNotice*)> answer;
		bool login = false;
	};
	const auto cases = std::vector<Case>{
		{ "log in", [](LoginNotice *n) { PressButton(*n, "Log In Now"); }, true },
		{ "cancel", [](LoginNotice *n) { PressButton(*n, "Cancel"); } },
		{ "close", [](LoginNotice *n) { Click(n->closeButton()); } },
		{ "escape", [](LoginNotice *n) {
			QTest::keyClick(n, Qt::Key_Escape);
		} },
	};
	// Remembers how many requests came before, so the check at the end looks only at those made by
	// the uploads.
	const auto from = _server.recorded().size();
	for (const auto &test : cases) {
		SCOPED_TRACE(test.name);
		auto notice = QPointer<LoginNotice>();
		// Shows that the notice really appeared. Without it the null check on the pointer would
		// also pass if no notice had ever been made.
		auto asked = false;
		// Has to be arranged before the upload: uploadItem() returns only after the notice's modal
		// loop has ended, so nothing after it could answer.
		AnswerModal<LoginNotice>([&](LoginNotice *shown) {
			notice = shown;
			asked = true;
			EXPECT_EQ(shown->parentWidget(), _main->window());
			test.answer(shown);
		});
		card->uploadItem();
		EXPECT_TRUE(asked);
		// Closed, the notice is gone with its modal loop.
		EXPECT_TRUE(notice.isNull());
		EXPECT_EQ(topDialog<Dialog::Login>() != nullptr, test.login);
		Dialog::hideDialog();
	}
	EXPECT_EQ(edits("上传", "本地模板"), 0);
	for (auto i = from; i < _server.recorded().size(); ++i) {
		const auto &path = _server.recorded()[i].path;
		EXPECT_FALSE(path.contains("/business/app/template/")
			|| path.contains("/savedTemplate/")
			|| path.contains("/userExcelFile/")) << path.toStdString();
	}
}

TEST_F(HomeCardSuite, UploadSendsTheWorkbookThePreviewAndTheTemplate) {
	auto storage = FakeStorageService(_server);
	ASSERT_NE(UseStorageClient(), nullptr);
	signIn();
	const auto workbook = _dir.path() + "/Shelf book.xlsx";
	ASSERT_NE(WriteWorkbook(workbook, { { { "Name" }, { "Bin" } } }), nullptr);
	DataImport().addHistoryFile("Shelf book", workbook, nullptr, true);
	// The workbook's path has to be both in the document and in the row: the first is rewritten
	// for the upload, the second belongs to the card's record.
	auto document = CustomDocumentObject();
	document["excelPath"] = workbook.toStdString();
	const auto id = storeLocal(
		"Shelf",
		"Shelf keys",
		QByteArray::fromStdString(Json(document).dump()));
	// storeLocal() knows nothing of workbooks, so these columns are filled afterwards, and before
	// the list is read.
	ASSERT_TRUE(SharedDatabase().updateRows("templateRecord", {
		{ "isExcel", int64(1) },
		{ "excelPath", workbook.toStdString() },
	}, Col("id") == int64(id)));
	// The file id 31 given here must come back twice: in the template's upload and in the local
	// record of registered workbooks.
	_server.route("/userExcelFile/add", FakeResponse::Reply(Json::object{
		{ "fileId", 31 },
		{ "fileOriginalName", "Shelf book" },
	}));
	_server.route("/savedTemplate/add", FakeResponse::Reply(
		Json::object{ { "templateId", 5 } }));
	showMine();
	const auto card = cardOf(id);
	ASSERT_NE(card, nullptr);
	ASSERT_TRUE(card->record().isExcel);

	const auto from = _server.recorded().size();
	card->uploadItem();
	// Adding the template is the last step, so once it has been hit, the requests before it are
	// complete and can be put in order.
	ASSERT_TRUE(SpinUntil([&] {
		return _server.hits("/savedTemplate/add") == 1;
	}));
	auto order = std::vector<QString>();
	for (auto i = from; i < _server.recorded().size(); ++i) {
		const auto &path = _server.recorded()[i].path;
		// Other requests may be recorded in between; only the storage uploads and the two
		// registrations take part in the order.
		if (path.contains("/business/app/template/")
			|| path.endsWith("/userExcelFile/add")
			|| path.endsWith("/savedTemplate/add")) {
			order.push_back(path);
		}
	}
	// The expected order is workbook, its registration, preview, template. The template needs the
	// file id and the picture's address, so it can only come last.
	ASSERT_EQ(order.size(), 4u);
	const auto date = QDate::currentDate().toString("yyyyMMdd");
	const auto prefix = "/business/app/template/" + date + "/";
	ASSERT_TRUE(order[0].contains(prefix)) << order[0].toStdString();
	ASSERT_TRUE(order[0].endsWith(".xlsx"));
	EXPECT_TRUE(order[1].endsWith("/userExcelFile/add"));
	// Takes the part after the last slash and drops the five characters of ".xlsx", so "abc.xlsx"
	// gives "abc". The preview has to be stored under the same stem.
	const auto uuid = order[0].mid(order[0].lastIndexOf('/') + 1).chopped(5);
	EXPECT_TRUE(order[2].endsWith(prefix + uuid + ".png"))
		<< order[2].toStdString();
	EXPECT_TRUE(order[3].endsWith("/savedTemplate/add"));

	const auto body = _server.last("/savedTemplate/add")->json();
	EXPECT_EQ(body["excelFileFlag"].int_value(), 1);
	EXPECT_EQ(body["excelFileId"].int_value(), 31);
	EXPECT_EQ(body["templateName"].string_value(), "Shelf");
	EXPECT_EQ(body["templateKeys"].string_value(), "Shelf keys");
	EXPECT_EQ(body["labelWidth"].string_value(), "40");
	EXPECT_EQ(body["customLabelName"].string_value(), "Shelf");
	EXPECT_EQ(body["customLabelSize"].string_value(), "40*30mm");
	EXPECT_TRUE(QString::fromStdString(body["imageUrl"].string_value())
		.endsWith(uuid + ".png"));
	auto error = std::string();
	// The document is sent as base64, so it is decoded before being parsed.
	const auto sent = Json::parse(QByteArray::fromBase64(QByteArray::fromStdString(
		body["json"].string_value())).toStdString(), error);
	ASSERT_TRUE(error.empty()) << error;
	// The uploaded document must name the workbook by its place in the storage, not by the path on
	// this machine. The part of the request path from "business/" on is that place.
	EXPECT_EQ(QString::fromStdString(sent["excelPath"].string_value()),
		QString(FakeStorageService::kDomain)
			+ order[0].mid(order[0].indexOf("business/")));
	const auto registered = SharedDatabase().getFirstObject<
		Database::Dao::ExcelRecord>("excelRecord", Col("rFileId") == int64(31));
	ASSERT_TRUE(registered.has_value());
	// The local record ties the server's file id to the file on this machine.
	EXPECT_EQ(QString::fromStdString(registered->lFileUrl), workbook);

	// A refused registration stops there: nothing is added.
	_server.route("/userExcelFile/add", FakeResponse::Code(500));
	card->uploadItem();
	// Nothing signals that the upload has stopped, so a fixed wait gives a wrongly continued one
	// time to reach the server. The hit count must stay at the one from the successful upload.
	QTest::qWait(100);
	EXPECT_EQ(_server.hits("/savedTemplate/add"), 1);
	EXPECT_FALSE(_home->progressRunning());
}

} // namespace home_card_test
