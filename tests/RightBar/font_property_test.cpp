/*
 * Drives the font picker through its recent list, its cloud catalogue and its downloads, and
 * checks what each leaves in the widget, on disk and in the database. Most tests pick a row with
 * updateDisplayText, or click or hover it, then read back the text the controller shows and the
 * family it applies, which differ for cloud fonts. The recent list and the catalogue are json
 * files in one font folder, and finished downloads are rows of remote_font plus files in that
 * folder. A test writes the files it needs before it makes the picker, and routes a font on the
 * fake server before it requests it.
 */
#include "RightBar/font_property.h"

#include "Data/data_font.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/rest_client.h"
#include "RightBar/property_change.h"
#include "RightBar/text_property.h"
#include "Storage/storage.h"
#include "Util/json_util.h"
#include "panel_scene.h"
#include "styles/style_RightBar.h"
#include "support/label_stock.h"
#include "support/painted_edge.h"
#include "support/qt_print.h"
#include "support/recording_page.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/test_integration.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/label.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontDatabase>
#include <QtGui/QHoverEvent>
#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QUndoStack>

#include <algorithm>
#include <set>

namespace font_property_test {
namespace {

using RightBar::FontProperty;
using RightBar::CustomListView;
using RightBar::RemoteFontStyledItemDelegate;

// Served as the body of the fake downloads and copied as a finished one. The tests need it at this
// path and expect the family "DejaVu Sans" from it.
constexpr auto kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The family behind the row shown as "System default". Picking it adds no recent entry, which is
// why localFamilies leaves it out.
constexpr auto kDefault = "Alibaba PuHuiTi 2.0";

// Goes through FontData and its own serializer, so an entry has the same keys as the
// application's; fields not set here keep their defaults.
[[nodiscard]] QJsonObject FontObject(int id, const QString &name, int type, const QString &url) {
	auto font = Data::Font::FontData();
	font.fontID = id;
	font.fontName = name;
	font.fontTypeID = type;
	font.fontResourceUrl = url;
	return Data::Font::fontDataToQJsonObject(font);
}

// One titled section of the catalogue. The id matters beyond the json: the tests find the
// section's title label by it as an object name, such as "1" or "5".
[[nodiscard]] QJsonObject FontType(int id, const QString &title, QJsonArray fonts) {
	return QJsonObject{
		{ "fontTypeID", id },
		{ "fontType", title },
		{ "fontList", fonts },
	};
}

// Base for the picker tests: a controller in the suite's window, an empty remote_font table and
// helpers that read the picker's state both from memory and from disk.
class FontPropertyTest : public Tests::PanelSceneSuite {
protected:
	void SetUp() override {
		PanelSceneSuite::SetUp();
		(void)Tests::SharedDatabase();
		// The database is shared between tests, and rows left in it would change which names the
		// picker resolves and what remoteRows() counts.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("remote_font"));
		// The slash is part of the value because the paths below are built by plain concatenation.
		_folder = _fonts.path() + '/';
		_controller = std::make_unique<Ui::DropDownController>(
			&_window,
			false,
			false);
		_controller->resize(208, 32);
		// Collects what is applied, not what is shown: picking "Cloud One" shows that name but
		// pushes "DejaVu Sans" here.
		QObject::connect(
			_controller.get(),
			&Ui::DropDownController::currentTextChanged,
			[=](const QString &text) { _applied.push_back(text); });
		_window.resize(800, 700);
	}
	void TearDown() override {
		// The controller goes first, while the window it was built on and the rest of the base
		// fixture still exist.
		_controller = nullptr;
		PanelSceneSuite::TearDown();
	}

	// Hands the new picker to the controller, and the tests do not delete it themselves. By the
	// time it returns, the recent file and the catalogue have been read, so both have to be
	// written before. A test that wants a second picker passes nullptr to setDropDownWidget first.
	FontProperty *make() {
		const auto result = new FontProperty(
			_controller.get(),
			st::fontPageStyle);
		_controller->setDropDownWidget(result);
		return result;
	}
	[[nodiscard]] QString recentPath() const {
		return _folder + RightBar::kRecentUsedFontJsonFile;
	}
	[[nodiscard]] QString cataloguePath() const {
		return _folder + RightBar::kRemoteFontJsonFile;
	}
	// A failed ASSERT in a void helper leaves the helper alone, and the calling test goes on.
	void writeCatalogue(const QJsonArray &types) {
		ASSERT_TRUE(Util::JsonUtil::instance().saveJsonToFile(
			types,
			cataloguePath()));
	}
	// Reads the list in memory, to be compared with savedRecentNames(), which reads the file. An
	// entry without a string fontName comes out as an empty name, so a bad entry kept by the
	// picker breaks the comparison.
	[[nodiscard]] QStringList recentNames(FontProperty *picker) const {
		auto result = QStringList();
		for (const auto &entry : picker->recentlyUsed()) {
			result.push_back(entry.toObject().value("fontName").toString());
		}
		return result;
	}
	[[nodiscard]] QStringList savedRecentNames() const {
		auto result = QStringList();
		const auto saved = Util::JsonUtil::instance().loadJsonArrayFromFile(
			recentPath());
		for (const auto &entry : saved) {
			result.push_back(entry.toObject().value("fontName").toString());
		}
		return result;
	}
	// Finds the row by family because its number depends on the fonts installed on the machine.
	[[nodiscard]] QModelIndex localRow(FontProperty *picker, const QString &family) {
		return picker->localList()->findTextInListView(family);
	}
	// Gives the first families in list order, fewer than count when the machine has fewer, so the
	// caller has to check the size.
	[[nodiscard]] QStringList localFamilies(FontProperty *picker, int count) {
		auto result = QStringList();
		const auto model = picker->localList()->model();
		for (auto row = 0; row != model->rowCount() && result.size() < count; ++row) {
			const auto name = model->index(row, 0).data().toString();
			if (name != kDefault) {
				result.push_back(name);
			}
		}
		return result;
	}
	// Looks at direct children of the container and sorts them by y, so that index 0 is the
	// topmost list whatever order the children were created in.
	[[nodiscard]] std::vector<CustomListView*> cloudLists(FontProperty *picker) const {
		auto result = std::vector<CustomListView*>();
		for (const auto child : picker->remoteContainer()->children()) {
			if (const auto list = qobject_cast<CustomListView*>(child)) {
				result.push_back(list);
			}
		}
		std::sort(result.begin(), result.end(), [](auto a, auto b) {
			return a->y() < b->y();
		});
		return result;
	}
	// The pointer leads to the record the picker itself updates. A test that keeps it sees
	// isDownloading, savedName and fontDatabaseName change during a download, without asking the
	// model again.
	[[nodiscard]] static Data::Font::FontDataPtr Record(const QModelIndex &index) {
		return index.data(Qt::UserRole).value<Data::Font::FontDataPtr>();
	}
	[[nodiscard]] int remoteRows() const {
		return int(Tests::SharedDatabase().getAllObjects<Database::Dao::RemoteFont>(
			"remote_font").size());
	}
	// Whatever is in the folder besides the two json files, so a leftover of a failed download
	// shows up here.
	[[nodiscard]] QStringList fontFiles() const {
		auto result = QDir(_folder).entryList(QDir::Files);
		result.removeAll(RightBar::kRecentUsedFontJsonFile);
		result.removeAll(RightBar::kRemoteFontJsonFile);
		return result;
	}
	// Sends the font in chunks of 65536 bytes, 5 ms apart, so the download takes several turns of
	// the event loop. With hold the body waits for _server.release(path); without lengthKnown the
	// total size is not announced.
	void routeFont(const QString &path, bool hold = false, bool lengthKnown = true) {
		auto response = Tests::FakeResponse::Ok(Tests::ReadFile(kFontFile));
		response.chunkSize = 64 * 1024;
		response.chunkDelayMs = 5;
		response.holdBody = hold;
		response.announceLength = lengthKnown;
		_server.route(path, response);
	}

	QString _folder;
	std::unique_ptr<Ui::DropDownController> _controller;
	// In order of arrival; tests clear it before they compare the whole list.
	QStringList _applied;

};

// With no file to read, the picker makes the default entry itself and saves it at once, before
// anything is picked.
TEST_F(FontPropertyTest, WithoutAFileOnlyTheDefaultEntry) {
	const auto picker = make();
	const auto model = picker->recentList()->model();
	ASSERT_EQ(model->rowCount(), 1);
	const auto entry = Record(model->index(0, 0));
	ASSERT_NE(entry, nullptr);
	EXPECT_EQ(entry->fontName, "System default");
	EXPECT_EQ(entry->fontDatabaseName, kDefault);
	// The same id as for a family that was merely shown; one picked in the local list is stored
	// with 0.
	EXPECT_EQ(entry->fontID, -1);
	EXPECT_EQ(savedRecentNames(), QStringList{ "System default" });
	EXPECT_EQ(picker->recentList()->height(), st::fontPageStyle.recentItemHeight);
	EXPECT_EQ(_controller->shownText(), "System default");
	EXPECT_TRUE(Tests::Log().mainContains("Couldn't open file for reading: " + recentPath()));

	// Choosing the default row keeps it the only entry, not a second one.
	picker->updateDisplayText(model->index(0, 0), false);
	EXPECT_EQ(savedRecentNames(), QStringList{ "System default" });
	EXPECT_EQ(picker->recentList()->model()->rowCount(), 1);
	EXPECT_EQ(_controller->shownText(), "System default");
}

// The limit of five includes the default entry, which keeps the first place, so four picked fonts
// fit. The latest pick stands right below the default.
TEST_F(FontPropertyTest, RecentListKeepsFiveAndMovesTheChosenToTheTop) {
	const auto picker = make();
	const auto families = localFamilies(picker, 5);
	// Four families fill the list beside the default, and the fifth is needed to push one out.
	ASSERT_GE(families.size(), 5) << "the local list needs five families";

	picker->updateDisplayText(localRow(picker, families[0]), false);
	// The same pick twice in a row must leave one entry, not two.
	picker->updateDisplayText(localRow(picker, families[0]), false);
	EXPECT_EQ(recentNames(picker), (QStringList{ "System default", families[0] }));
	EXPECT_EQ(picker->recentlyUsed()[1].toObject().value("fontID").toInt(), 0);
	EXPECT_EQ(_controller->shownText(), families[0]);
	// A long name shown elided still applies the whole family.
	EXPECT_EQ(_applied.back(), families[0]);
	EXPECT_EQ(savedRecentNames(), recentNames(picker));

	// Four fonts are four rows of 36; from five on the list keeps 180.
	for (auto i = 1; i != 3; ++i) {
		picker->updateDisplayText(localRow(picker, families[i]), false);
	}
	ASSERT_EQ(picker->recentlyUsed().size(), 4);
	EXPECT_EQ(picker->recentList()->size(), QSize(216, 144));
	picker->updateDisplayText(localRow(picker, families[3]), false);
	EXPECT_EQ(recentNames(picker), (QStringList{
		"System default", families[3], families[2], families[1], families[0] }));
	EXPECT_EQ(picker->recentList()->size(), QSize(216, 180));

	// A new font drops the last; a listed one moves up and drops nothing.
	picker->updateDisplayText(localRow(picker, families[4]), false);
	EXPECT_EQ(recentNames(picker), (QStringList{
		"System default", families[4], families[3], families[2], families[1] }));
	// Below the default the list is now 4, 3, 2, 1, after family 0 fell out. Picking 2 takes it
	// from the third place to the first and gives 2, 4, 3, 1.
	picker->updateDisplayText(localRow(picker, families[2]), false);
	EXPECT_EQ(recentNames(picker), (QStringList{
		"System default", families[2], families[4], families[3], families[1] }));

	// The default family and the default row change nothing.
	const auto full = recentNames(picker);
	// The two calls are opposite directions: from the family to the label shown for it, and from
	// the label back to the family.
	EXPECT_EQ(picker->currentShowText(kDefault), "System default");
	EXPECT_EQ(picker->currentOriginalText("System default"), kDefault);
	_applied.clear();
	// The row is labelled "System default", yet what reaches currentTextChanged is the family
	// behind it.
	picker->updateDisplayText(picker->recentList()->model()->index(0, 0), false);
	EXPECT_EQ(_controller->shownText(), "System default");
	EXPECT_EQ(_applied, QStringList{ kDefault });
	EXPECT_EQ(recentNames(picker), full);
	EXPECT_EQ(savedRecentNames(), full);

	// A recent row previews its family.
	auto previews = QStringList();
	QObject::connect(
		_controller.get(),
		&Ui::DropDownController::textHighlighted,
		[&](const QString &text) { previews.push_back(text); });
	_window.show();
	picker->show();
	picker->switchFontButton(1);
	const auto list = picker->recentList();
	ASSERT_TRUE(QTest::qWaitFor([&] { return bool(list->isVisible()); }, 5000));
	// Row 1 is the latest pick, families[2], since row 0 is the default. The event goes to the
	// viewport because visualRect gives viewport coordinates, and the old position of -1, -1 lies
	// outside it.
	auto hover = QHoverEvent(
		QEvent::HoverMove,
		list->visualRect(list->model()->index(1, 0)).center(),
		QPoint(-1, -1));
	QApplication::sendEvent(list->viewport(), &hover);
	EXPECT_EQ(previews, QStringList{ families[2] });
}

// Names are resolved through the remote_font table: with this row stored, "Cloud Kai" is the label
// for the family "DejaVu Sans". No file or catalogue is written for it.
TEST_F(FontPropertyTest, ShownAndAppliedNames) {
	const auto picker = make();
	auto cloud = Data::Font::FontData();
	cloud.fontID = 77;
	cloud.fontName = "Cloud Kai";
	cloud.fontDatabaseName = "DejaVu Sans";
	cloud.savedName = "cloud.ttf";
	Data::Font::addRemoteFontToDatabase(cloud);
	struct Case {
		QString text;
		QString shown;
		QString applied;
	};
	// Each case is a text, the label shown for it and the family that label leads back to. "DejaVu
	// Sans" is shown as "Cloud Kai" because the stored cloud font has that family, while an
	// unknown family passes through unchanged both ways.
	const Case cases[] = {
		{ "", "System default", "" },
		{ kDefault, "System default", kDefault },
		{ "System default", "System default", kDefault },
		{ "DejaVu Serif", "DejaVu Serif", "DejaVu Serif" },
		{ "Cloud Kai", "Cloud Kai", "DejaVu Sans" },
		{ "DejaVu Sans", "Cloud Kai", "DejaVu Sans" },
		{ "No Such Family 4711", "No Such Family 4711", "No Such Family 4711" },
	};
	for (const auto &entry : cases) {
		const auto shown = picker->currentShowText(entry.text);
		EXPECT_EQ(shown, entry.shown) << entry.text.toStdString();
		// Skips the way back for the empty text alone: it is shown as "System default", and that
		// label leads to the default family, not to an empty one.
		if (!entry.applied.isEmpty() || shown.isEmpty()) {
			EXPECT_EQ(picker->currentOriginalText(shown), entry.applied)
				<< entry.text.toStdString();
		}
	}
	// A shown family enters the list as a font shown, not chosen.
	EXPECT_EQ(recentNames(picker).value(1), "No Such Family 4711");
	// The last case came in last and so stands right below the default. Its -1 sets it apart from
	// the 0 of a family picked in the local list.
	EXPECT_EQ(picker->recentlyUsed()[1].toObject().value("fontID").toInt(), -1);

	// Opening with an unknown family: Local, nothing selected there.
	_controller->setCurrentText("No Such Family 4711");
	_controller->refreshCurrentText();
	EXPECT_EQ(_controller->shownText(), "No Such Family 4711");
	_window.show();
	picker->show();
	// Tab 0 is Cloud and tab 1 is Local.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool((picker->switchButton()->currentIndex()) == (1));
	}, 5000));
	QCoreApplication::processEvents();
	EXPECT_TRUE(picker->localList()->isVisible());
	EXPECT_FALSE(picker->remoteScrollArea()->isVisible());
	EXPECT_FALSE(picker->localList()->currentIndex().isValid());
	// Qt keeps the current row and the selection apart, so an invalid current index does not yet
	// prove that nothing is selected.
	EXPECT_TRUE(picker->localList()->selectionModel()->selectedIndexes().isEmpty());
}

// Each broken file is read by a fresh picker, which must fall back to the default entry or keep
// the entries it can use, and then go on saving.
TEST_F(FontPropertyTest, BrokenRecentFilesReadAsTheDefaultEntry) {
	const auto &json = Util::JsonUtil::instance();
	struct Case {
		const char *name;
		std::function<void(const QString &path)> write;
		QStringList expected;
	};
	// Puts the bytes on disk as they are, whereas text below writes its string through Storage.
	const auto garbage = [](QByteArray bytes) {
		return [=](const QString &path) { Tests::WriteFile(path, bytes); };
	};
	const auto text = [](QString value) {
		return [=](const QString &path) {
			ASSERT_TRUE(Storage::Storage::writeTemplate(path, value));
		};
	};
	// The raw bytes need their explicit length of 4, since the first one is zero and would end the
	// string. In the last case a string fontName decides: 42, the name 17 and the entry without a
	// name are dropped, while "DejaVu Serif" stays despite its unusable fontID.
	const Case cases[] = {
		{ "not json", text("this is { not json"), { "System default" } },
		{ "base64 garbage", garbage("@@@@!!!!****"), { "System default" } },
		{ "raw bytes", garbage(QByteArray("\x00\xff\x10\x80", 4)), { "System default" } },
		{ "an object", text("{\"fontName\":\"X\"}"), { "System default" } },
		{ "wrong entries", [&](const QString &path) {
			json.saveJsonToFile(QJsonArray{
				QJsonObject{ { "fontName", "System default" } },
				42,
				QJsonObject{ { "fontName", 17 } },
				QJsonObject{ { "other", "x" } },
				QJsonObject{ { "fontName", "DejaVu Serif" }, { "fontID", "x" } },
			}, path);
		}, { "System default", "DejaVu Serif" } },
	};
	for (const auto &entry : cases) {
		QFile::remove(recentPath());
		entry.write(recentPath());
		// The picker of the previous case goes before the next one is made, and the controller's
		// text is emptied because a shown family can enter the recent list by itself.
		_controller->setDropDownWidget(nullptr);
		_controller->setCurrentText(QString());
		// Without this the warning of an earlier case would still be found in the last one, which
		// expects none.
		Tests::Log().clear();
		const auto picker = make();
		EXPECT_EQ(recentNames(picker), entry.expected) << entry.name;
		// The warning is expected just when nothing but the default is left: one expected entry
		// means logged, the two of "wrong entries" mean not logged.
		EXPECT_EQ(
			Tests::Log().mainContains(
				"Recently used fonts file " + recentPath() + " holds no fonts."),
			entry.expected.size() == 1) << entry.name;
		EXPECT_EQ(picker->recentList()->model()->rowCount(), entry.expected.size())
			<< entry.name;
		// The list in memory keeps working.
		picker->updateDisplayText(localRow(picker, "DejaVu Sans"), false);
		// Holds for the last case too, where the new pick moves "DejaVu Serif" down to the third
		// place.
		EXPECT_EQ(recentNames(picker).value(1), "DejaVu Sans") << entry.name;
		EXPECT_EQ(savedRecentNames(), recentNames(picker)) << entry.name;
	}

	// Unreadable and unwritable: a folder stands where the file should.
	QFile::remove(recentPath());
	ASSERT_TRUE(QDir().mkpath(recentPath()));
	Tests::Log().clear();
	_controller->setDropDownWidget(nullptr);
	_controller->setCurrentText(QString());
	const auto picker = make();
	EXPECT_TRUE(Tests::Log().mainContains("Couldn't open file for reading: " + recentPath()));
	EXPECT_TRUE(Tests::Log().mainContains("Couldn't open file for writing: " + recentPath()));
	EXPECT_EQ(recentNames(picker), QStringList{ "System default" });
	// Neither reading nor writing works now, so the pick lives in memory alone, and the controller
	// must still take it.
	picker->updateDisplayText(localRow(picker, "DejaVu Sans"), false);
	EXPECT_EQ(recentNames(picker), (QStringList{ "System default", "DejaVu Sans" }));
	EXPECT_EQ(_controller->shownText(), "DejaVu Sans");
}

TEST_F(FontPropertyTest, CatalogueBuildsTitledListsAndRebuildsOnChange) {
	// Type 1 gives three rows, as its empty object is skipped. Type 9 has no title and is left out
	// together with its font. Type 2 with an empty list and type 3 without one show their titles
	// alone, which makes three titles and one list.
	writeCatalogue(QJsonArray{
		FontType(1, "Handwriting", QJsonArray{
			FontObject(11, "Alpha", 1, "http://x/a.ttf"),
			FontObject(12, "Beta", 1, "http://x/b.ttf"),
			QJsonObject(),
			FontObject(13, "Gamma", 1, "http://x/c.ttf"),
		}),
		FontType(9, "", QJsonArray{ FontObject(91, "Hidden", 9, "http://x/h") }),
		FontType(2, "Serif", QJsonArray()),
		QJsonObject{ { "fontTypeID", 3 }, { "fontType", "No list" } },
	});
	const auto picker = make();
	const auto &st = st::fontPageStyle;
	const auto container = picker->remoteContainer();
	const auto titles = container->findChildren<Ui::Label*>(
		QString(),
		Qt::FindDirectChildrenOnly);
	ASSERT_EQ(titles.size(), 3);
	const auto lists = cloudLists(picker);
	ASSERT_EQ(lists.size(), 1u);
	EXPECT_EQ(lists[0]->model()->rowCount(), 3);
	EXPECT_EQ(lists[0]->height(), 3 * st.cloudItemHeight);
	const auto first = container->findChild<QWidget*>("1");
	const auto second = container->findChild<QWidget*>("2");
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_EQ(first->y(), 0);
	// The sections are stacked from the top: the first title at 0, its list, then the second
	// title, with sectionSpacing between neighbours.
	EXPECT_EQ(lists[0]->y(), first->height() + st.sectionSpacing);
	EXPECT_EQ(second->y(), lists[0]->y() + lists[0]->height() + st.sectionSpacing);
	EXPECT_EQ(container->findChild<QWidget*>("9"), nullptr);
	EXPECT_EQ(picker->remoteFontMap().keys(), (QStringList{ "Alpha", "Beta", "Gamma" }));
	// Three titles, one list, and a spacing after all but the last.
	EXPECT_EQ(
		container->height(),
		3 * first->height() + lists[0]->height() + 3 * st.sectionSpacing);

	// Opening with the same file keeps the lists; a changed file rebuilds.
	_window.show();
	picker->show();
	picker->hide();
	EXPECT_EQ(cloudLists(picker), lists);
	// Kept to show later that the rebuild puts a new record under the same name.
	const auto alpha = picker->remoteFontMap().value("Alpha");
	writeCatalogue(QJsonArray{
		FontType(1, "Handwriting", QJsonArray{
			FontObject(11, "Alpha", 1, "http://x/a.ttf"),
			FontObject(14, "Delta", 1, "http://x/d.ttf"),
		}),
		FontType(2, "Serif", QJsonArray()),
	});
	{
		// Both writes can fall into the same tick of the file clock, so the modification time is
		// moved 60 seconds ahead to make the change visible. The inner scope closes the file
		// before the picker reads it.
		auto file = QFile(cataloguePath());
		ASSERT_TRUE(file.open(QIODevice::ReadWrite));
		ASSERT_TRUE(file.setFileTime(
			QDateTime::currentDateTime().addSecs(60),
			QFileDevice::FileModificationTime));
	}
	// Turns null once the old list is deleted, so the old list can be compared with the new one
	// and its end observed.
	const auto weak = QPointer<CustomListView>(lists[0]);
	picker->show();
	const auto rebuilt = cloudLists(picker);
	ASSERT_EQ(rebuilt.size(), 1u);
	EXPECT_NE(rebuilt[0], weak.data());
	EXPECT_EQ(rebuilt[0]->model()->rowCount(), 2);
	// The old list may outlive the rebuild until the event loop runs, so its deletion is waited
	// for.
	ASSERT_TRUE(QTest::qWaitFor([&] { return bool(!weak); }, 5000));
	// The map only grows.
	EXPECT_EQ(picker->remoteFontMap().keys(), (QStringList{ "Alpha", "Beta", "Delta", "Gamma" }));
	// Alpha is in both catalogues but was read anew, and the map holds the newer record. Beta and
	// Gamma stay in the map although the new file no longer lists them.
	EXPECT_NE(picker->remoteFontMap().value("Alpha"), alpha);
}

// Text that is no catalogue must leave no half-built titles or map entries, just a line in the
// log.
TEST_F(FontPropertyTest, MalformedCatalogueLeavesTheCloudTabEmpty) {
	Tests::WriteFile(cataloguePath(), "definitely not a catalogue");
	Tests::Log().clear();
	const auto picker = make();
	EXPECT_TRUE(picker->remoteContainer()->children().isEmpty());
	EXPECT_TRUE(picker->remoteFontMap().isEmpty());
	EXPECT_TRUE(Tests::Log().mainContains("holds no font types"));
}

TEST_F(FontPropertyTest, SuffixOfDownloadedFiles) {
	struct Case {
		QString url;
		QString suffix;
	};
	// The suffix is kept as written when it is short and plain, so "OTF" stays in capitals and
	// "woff2" passes. "toolong", "t-f" and a missing suffix give "ttf". The query does not count:
	// "kai.ttf?v=1.exe" is still "ttf". A name with encoded slashes gives "ttf" too, although it
	// ends in ".sh".
	const Case cases[] = {
		{ "http://h/fonts/kai.ttf", "ttf" },
		{ "http://h/fonts/kai.OTF", "OTF" },
		{ "http://h/fonts/kai.woff2", "woff2" },
		{ "http://h/fonts/kai", "ttf" },
		{ "http://h/fonts/kai.ttf?v=1.exe", "ttf" },
		{ "http://h/fonts/kai.toolong", "ttf" },
		{ "http://h/fonts/kai.t-f", "ttf" },
		{ "uuid./../x", "ttf" },
		{ "http://h/a/..%2F..%2Fevil.sh", "ttf" },
		{ "", "ttf" },
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(RightBar::FontFileSuffix(entry.url), entry.suffix)
			<< entry.url.toStdString();
	}
	auto font = Data::Font::FontData();
	Tests::WriteFile(_folder + "x.ttf", "x");
	// A bare file name is required. The file x.ttf does exist in the folder, yet a name that
	// reaches it or another place through a path is refused, as is an empty name.
	for (const auto &name : { "../x.ttf", "a/x.ttf", "", "/etc/passwd" }) {
		font.savedName = name;
		EXPECT_FALSE(RightBar::FontFileOnDisk(_folder, font)) << name;
	}
	font.savedName = "x.ttf";
	EXPECT_TRUE(RightBar::FontFileOnDisk(_folder, font));
}

// Placed in the canvas the picker is as tall as the room there, less or
// more than its own height: each list ends inside its rounded outline,
// and the local list's last row scrolls wholly into view above the edge.
TEST_F(FontPropertyTest, ListsEndInsideThePanelInTheCanvas) {
	open(Tests::Stock(Tests::StockLabel(QSizeF(60., 40.))));
	const auto picker = make();
	_window.show();
	for (const auto viewHeight : { 520, 1400 }) {
		SCOPED_TRACE(viewHeight);
		_view->resize(900, viewHeight);
		_view->show();
		QTest::mouseClick(
			_controller.get(),
			Qt::LeftButton,
			Qt::NoModifier,
			QPoint(40, 10));
		ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, 5000));
		// Opening by a click puts the picker into the view, so its height follows the view resized
		// above and not the window.
		ASSERT_EQ(picker->parentWidget(), _view.get());
		// Searched for in the middle column. The check below makes sure that the edge found lies
		// in the lower half, since an edge found higher up would make the comparisons that follow
		// meaningless.
		const auto edge = Tests::PaintedBottomEdge(picker, picker->width() / 2);
		ASSERT_GT(edge, picker->height() / 2);
		// The last pixel row of a widget in the picker's coordinates: one that starts at 100 and
		// is 50 high ends at 149.
		const auto bottomIn = [&](QWidget *widget) {
			return widget->mapTo(picker, QPoint(0, widget->height() - 1)).y();
		};

		picker->switchButton()->setCheckedButtonIndex(0);
		// Lets the layout settle after the tab change, before positions are read.
		QCoreApplication::processEvents();
		ASSERT_TRUE(picker->remoteScrollArea()->isVisible());
		EXPECT_LE(bottomIn(picker->remoteScrollArea()), edge);

		picker->switchButton()->setCheckedButtonIndex(1);
		QCoreApplication::processEvents();
		const auto list = picker->localList();
		ASSERT_TRUE(list->isVisible());
		EXPECT_LE(bottomIn(list), edge);
		const auto rows = list->model()->rowCount();
		ASSERT_GT(rows, 0);
		list->scrollToBottom();
		QCoreApplication::processEvents();
		const auto last = list->visualRect(list->model()->index(rows - 1, 0));
		// QRect::bottom() is the last row inside the rectangle, so in a viewport 300 high a fully
		// visible row ends at 299 at most.
		EXPECT_LE(last.bottom(), list->viewport()->height() - 1);
		EXPECT_LE(
			list->viewport()->mapTo(picker, QPoint(0, last.bottom())).y(),
			edge);
		// The lists take the room down to the edge, less a margin.
		EXPECT_LT(edge - bottomIn(list), 16);
		// The scroll area is hidden while the Local tab is shown, but it keeps its geometry and
		// can still be measured.
		EXPECT_LT(edge - bottomIn(picker->remoteScrollArea()), 16);
		Tests::SaveArtifact(
			_view->grab().toImage(),
			QString("font_panel_%1").arg(viewHeight));
		// Closed so that the click of the next pass opens it again and fits it to the other
		// height.
		picker->close();
		QCoreApplication::processEvents();
	}
}

// The text style row's family field with its picker on a recording page
// wired to the real bridge: a pick is one undo step.
TEST_F(FontPropertyTest, PickedFamilyIsOneUndoStep) {
	open(Tests::Stock(Tests::StockLabel(QSizeF(60., 40.))));
	auto bridge = RightBar::PropertyChange();
	bridge.setScene(_scene.get());
	auto page = Tests::FixturePage(&_window, RightBar::TextPage);
	page.propertyChange = &bridge;
	const auto text = dynamic_cast<Graphics::Item::Text*>(add(4));
	ASSERT_NE(text, nullptr);
	const auto old = text->fontModel().family();
	const auto row = new RightBar::TextProperty(&page, false, 1000);
	const auto field = row->_fontFamily.data();
	const auto picker = new FontProperty(field, st::fontPageStyle);
	field->setDropDownWidget(picker);
	// Every currentTextChanged becomes one call to the bridge, so a pick that emitted it twice
	// would be at risk of leaving two steps on the undo stack. The item's family is read at that
	// moment, while it is still the old one.
	QObject::connect(
		field,
		&Ui::DropDownController::currentTextChanged,
		[&](const QString &family) {
			bridge.onFontFamilyChanged(
				{ text },
				{ text->fontModel().family() },
				family);
		});
	const auto before = stack().count();
	// Takes whichever of the two families the item does not have, so that the pick is a real
	// change.
	const auto family = (old == "DejaVu Serif")
		? QString("DejaVu Sans")
		: QString("DejaVu Serif");
	picker->updateDisplayText(localRow(picker, family), false);
	EXPECT_EQ(field->shownText(), family);
	ASSERT_EQ(stack().count(), before + 1);
	EXPECT_EQ(text->fontModel().family(), family);
	stack().undo();
	EXPECT_EQ(text->fontModel().family(), old);
}

// Adds a catalogue of four cloud fonts whose addresses lead to the fake server. A test routes the
// ones it wants to succeed; an address left without a route fails.
class FontDownloadTest : public FontPropertyTest {
protected:
	void SetUp() override {
		FontPropertyTest::SetUp();
		// A held download waits for its release, however long the other
		// one takes on a loaded machine: no time-out cuts it short.
		_waits.keep(Net::RestClient::kDownloadTimeout);
	}

	// The rows are 0 One, 1 Two, 2 Html and 3 Missing, with the ids 51 to 54. It returns a value,
	// so it can use EXPECT but not ASSERT: _list is null when no list was built, and callers check
	// it before they call row() or delegate().
	FontProperty *makeWithCatalogue() {
		writeCatalogue(QJsonArray{
			FontType(5, "Sans", QJsonArray{
				FontObject(51, "Cloud One", 5, _server.url("/fonts/one.ttf")),
				FontObject(52, "Cloud Two", 5, _server.url("/fonts/two.ttf")),
				FontObject(53, "Cloud Html", 5, _server.url("/fonts/page.html")),
				FontObject(54, "Cloud Missing", 5, _server.url("/fonts/none.ttf")),
			}),
		});
		_picker = make();
		const auto lists = cloudLists(_picker);
		EXPECT_EQ(lists.size(), 1u);
		_list = lists.empty() ? nullptr : lists[0];
		return _picker;
	}
	[[nodiscard]] QModelIndex row(int index) const {
		return _list->model()->index(index, 0);
	}
	[[nodiscard]] RemoteFontStyledItemDelegate *delegate() const {
		return qobject_cast<RemoteFontStyledItemDelegate*>(_list->itemDelegate());
	}
	// Waits for the flag in the font's record, which is cleared after success and failure alike,
	// so the caller checks which it was. It returns at once when no download was started.
	void waitDone(int index) {
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return bool(!Record(row(index))->isDownloading);
		}, 30000));
	}

	Tests::ScopedWaits _waits = Tests::ScopedWaits(10);
	FontProperty *_picker = nullptr;
	CustomListView *_list = nullptr;

};

// Follows one font from the first click to the choice, then repeats the pick with a second picker
// that finds the file and the database row in place.
TEST_F(FontDownloadTest, ClickDownloadsRegistersAndChooses) {
	routeFont("/fonts/one.ttf");
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	const auto font = Record(row(0));
	EXPECT_FALSE(_picker->isDownloaded(*font));
	// Before the download there is no family to preview, so the highlighted text is empty; after
	// it the same row gives "DejaVu Sans".
	EXPECT_TRUE(_picker->getHighlightedText(_list, row(0)).isEmpty());

	const auto shownBefore = _controller->shownText();
	_picker->updateDisplayText(row(0), true);
	EXPECT_TRUE(font->isDownloading);
	// The name on disk is 32 hex digits plus the suffix of the address. It is set when the
	// download starts, not when it ends.
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.ttf$").match(font->savedName).hasMatch())
		<< font->savedName.toStdString();
	// Remembers which font to choose when its download ends, and goes back to -1 once that is
	// done.
	EXPECT_EQ(_picker->lastRequestedFontId(), 51);
	EXPECT_EQ(_controller->shownText(), shownBefore);

	// A second click while it downloads starts nothing.
	_picker->updateDisplayText(row(0), true);
	// The signal of the download button is the other way to start a download. The single hit
	// counted below proves that neither this nor the second click sent a request.
	Q_EMIT delegate()->buttonClicked(row(0));

	waitDone(0);
	EXPECT_EQ(_server.hits("/fonts/one.ttf"), 1);
	EXPECT_EQ(delegate()->progress(0), 100);
	// The family comes from the font file itself and so differs from the catalogue's name, "Cloud
	// One".
	EXPECT_EQ(font->fontDatabaseName, "DejaVu Sans");
	EXPECT_TRUE(_picker->isDownloaded(*font));
	// The file arrived in chunks, and comparing it whole shows that none was lost or put out of
	// order.
	EXPECT_EQ(Tests::ReadFile(_folder + font->savedName), Tests::ReadFile(kFontFile));
	const auto stored = Data::Font::remoteFontFromDatabase(51);
	EXPECT_EQ(QString::fromStdString(stored.fontSavedName), font->savedName);
	EXPECT_EQ(stored.fontDatabaseName, "DejaVu Sans");
	EXPECT_EQ(_picker->remoteFontMap().value("Cloud One"), font);
	EXPECT_EQ(_picker->lastRequestedFontId(), -1);
	EXPECT_EQ(_controller->shownText(), "Cloud One");
	EXPECT_EQ(_applied.back(), "DejaVu Sans");
	EXPECT_EQ(recentNames(_picker).value(1), "Cloud One");
	EXPECT_EQ(_picker->getHighlightedText(_list, row(0)), "DejaVu Sans");

	// After a restart: no icon, registered again, chosen at once.
	const auto savedName = font->savedName;
	// Dropping the picker and making another over the same folder and database acts as the
	// restart. The text is cleared so that the new picker does not start from the name shown
	// before.
	_controller->setDropDownWidget(nullptr);
	_controller->setCurrentText(QString());
	makeWithCatalogue();
	const auto again = Record(row(0));
	EXPECT_EQ(again->savedName, savedName);
	EXPECT_TRUE(_picker->isDownloaded(*again));
	_applied.clear();
	// The file is there now, so the same call chooses the font directly and the server's count
	// stays at 1.
	_picker->updateDisplayText(row(0), true);
	EXPECT_FALSE(again->isDownloading);
	EXPECT_EQ(_controller->shownText(), "Cloud One");
	EXPECT_EQ(_applied, QStringList{ "DejaVu Sans" });
	EXPECT_EQ(_server.hits("/fonts/one.ttf"), 1);

	// Opening with it shown: the Cloud tab, at its type's title.
	_window.show();
	_picker->show();
	EXPECT_EQ(_picker->switchButton()->currentIndex(), 0);
	QCoreApplication::processEvents();
	EXPECT_TRUE(_picker->remoteScrollArea()->isVisible());
	EXPECT_FALSE(_picker->localList()->isVisible());
}

// A body of unknown length reports no total while it arrives: the ring
// keeps its start until the end, when the whole is known; with a length
// the ring moves through the chunks.
TEST_F(FontDownloadTest, UnknownTotalLeavesTheRing) {
	// Chunks far enough apart for the network layer to report between them.
	auto slow = Tests::FakeResponse::Ok(Tests::ReadFile(kFontFile));
	slow.chunkSize = 64 * 1024;
	slow.chunkDelayMs = 60;
	// The second font is routed while the length is still announced and the first one after that
	// is turned off, so row 0 has an unknown total and row 1 a known one.
	_server.route("/fonts/two.ttf", slow);
	slow.announceLength = false;
	_server.route("/fonts/one.ttf", slow);
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	// Starts the download of a row and collects the distinct progress values until it ends.
	// Sampling every 2 ms against chunks 60 ms apart leaves many samples between two chunks. The
	// timer stops the loop after 30 seconds, and the check after it then fails.
	const auto seen = [&](int index) {
		_picker->updateDisplayText(row(index), true);
		auto result = std::set<int>();
		auto timer = QElapsedTimer();
		timer.start();
		while (Record(row(index))->isDownloading && timer.elapsed() < 30000) {
			QTest::qWait(2);
			result.insert(delegate()->progress(index));
		}
		EXPECT_FALSE(Record(row(index))->isDownloading);
		return result;
	};
	const auto unknown = seen(0);
	// 0 has to be seen, while 100 may or may not be: the last sample can fall just after the end.
	EXPECT_TRUE(unknown.count(0));
	EXPECT_TRUE(std::all_of(unknown.begin(), unknown.end(), [](int value) {
		return value == 0 || value == 100;
	})) << unknown.size() << " values";
	EXPECT_EQ(Record(row(0))->fontDatabaseName, "DejaVu Sans");

	const auto known = seen(1);
	EXPECT_TRUE(std::any_of(known.begin(), known.end(), [](int value) {
		return value > 0 && value < 100;
	})) << known.size() << " values";
	EXPECT_EQ(_controller->shownText(), "Cloud Two");
}

// Opening with a cloud font of a later type scrolls to that type's title.
TEST_F(FontPropertyTest, OpeningScrollsToTheShownFontsType) {
	// Thirty fonts with consecutive ids, 100 to 129 and 300 to 329 in the calls below. The first
	// block pushes the second title out of view; the third leaves enough height under it for the
	// title to scroll up to the very top.
	const auto filler = [](int type, int first) {
		auto fonts = QJsonArray();
		for (auto i = 0; i != 30; ++i) {
			fonts.push_back(FontObject(
				first + i,
				QString("Filler %1").arg(first + i),
				type,
				"http://x/f.ttf"));
		}
		return fonts;
	};
	writeCatalogue(QJsonArray{
		FontType(1, "First", filler(1, 100)),
		FontType(2, "Second", QJsonArray{
			FontObject(201, "Cloud Kai", 2, "http://x/kai.ttf") }),
		FontType(3, "Third", filler(3, 300)),
	});
	// A file in the folder and a row with its savedName are what a finished download leaves, so
	// the font can be shown without a server.
	QFile::copy(kFontFile, _folder + "kai.ttf");
	auto stored = Data::Font::FontData();
	stored.fontID = 201;
	stored.fontName = "Cloud Kai";
	stored.fontDatabaseName = "DejaVu Sans";
	stored.savedName = "kai.ttf";
	Data::Font::addRemoteFontToDatabase(stored);

	const auto picker = make();
	_controller->setCurrentText("Cloud Kai");
	_controller->refreshCurrentText();
	ASSERT_EQ(_controller->shownText(), "Cloud Kai");
	const auto title = picker->remoteContainer()->findChild<QWidget*>("2");
	ASSERT_NE(title, nullptr);
	// If the title were visible without scrolling, the test would not show that opening brings it
	// into view.
	ASSERT_GT(title->y(), picker->remoteScrollArea()->height());
	_window.show();
	picker->show();
	EXPECT_EQ(picker->switchButton()->currentIndex(), 0);
	const auto bar = picker->remoteScrollArea()->verticalScrollBar();
	// The scroll position may settle after show(), so it is waited for. The bar's value equals the
	// title's y when the title is at the top of the view.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool((bar->value()) == (title->y()));
	}, 5000));
}

// Two downloads overlap and the one requested first ends last. It must still be registered and
// stored, but must not replace the later choice.
TEST_F(FontDownloadTest, OnlyTheLastRequestedIsChosen) {
	routeFont("/fonts/one.ttf", true);
	routeFont("/fonts/two.ttf");
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	_picker->updateDisplayText(row(0), true);
	// The second font is requested once the first has reached the server, so that both are really
	// under way together.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(_server.hits("/fonts/one.ttf") == 1);
	}, 5000));
	_picker->updateDisplayText(row(1), true);
	EXPECT_EQ(_picker->lastRequestedFontId(), 52);
	waitDone(1);
	EXPECT_EQ(_controller->shownText(), "Cloud Two");

	// From here the first font ends while 52 was the last one requested, so the shown text must
	// stay "Cloud Two".
	_server.release("/fonts/one.ttf");
	waitDone(0);
	const auto one = Record(row(0));
	EXPECT_TRUE(_picker->isDownloaded(*one));
	EXPECT_EQ(one->fontDatabaseName, "DejaVu Sans");
	EXPECT_EQ(Data::Font::remoteFontFromDatabase(51).fontID, 51);
	EXPECT_EQ(_controller->shownText(), "Cloud Two");
}

// Covers two kinds of failure: an address that is not served, and a successful answer whose body
// is no font.
TEST_F(FontDownloadTest, FailuresLeaveNothingBehind) {
	auto page = Tests::FakeResponse::Ok("<html><body>Not here</body></html>");
	page.headers.push_back({ "Content-Type", "text/html" });
	_server.route("/fonts/page.html", page);
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	Tests::Log().clear();

	_picker->updateDisplayText(row(3), true);
	waitDone(3);
	const auto missing = Record(row(3));
	EXPECT_TRUE(Tests::Log().mainContains("Download font file Cloud Missing failed."));
	// With the name emptied the font does not count as downloaded, which lets a later click start
	// over.
	EXPECT_TRUE(missing->savedName.isEmpty());
	EXPECT_FALSE(_picker->isDownloaded(*missing));

	_picker->updateDisplayText(row(2), true);
	waitDone(2);
	const auto html = Record(row(2));
	EXPECT_TRUE(html->savedName.isEmpty());
	EXPECT_TRUE(html->fontDatabaseName.isEmpty());
	// An id of 0 is what the lookup gives when there is no row for the font.
	EXPECT_EQ(Data::Font::remoteFontFromDatabase(53).fontID, 0);
	EXPECT_EQ(_controller->shownText(), "System default");
	EXPECT_EQ(remoteRows(), 0);
	EXPECT_TRUE(fontFiles().isEmpty()) << fontFiles().join(',').toStdString();

	// Its row asks for a new download again.
	_picker->updateDisplayText(row(3), true);
	EXPECT_TRUE(missing->isDownloading);
	// Waits so that this last download does not run on into the teardown.
	waitDone(3);
}

// Removes the picker while its download is held, then lets the body through. The end of the
// download must not touch the record or the database any more.
TEST_F(FontDownloadTest, PickerGoneMidDownloadIgnoresTheEnd) {
	routeFont("/fonts/one.ttf", true);
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	// This copy of the pointer keeps the record readable after the picker and its lists are gone.
	const auto font = Record(row(0));
	_picker->updateDisplayText(row(0), true);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(_server.hits("/fonts/one.ttf") == 1);
	}, 5000));
	_controller->setDropDownWidget(nullptr);
	_picker = nullptr;
	_server.release("/fonts/one.ttf");
	// One wait of the completion delay shows that the download did reach its end, so the checks
	// below do not pass merely because nothing had happened yet.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(_waits.count(Data::Font::kCompletionDelay) == 1);
	}, 30000));
	// Gives a handler of the finished download time to run, if there were one left.
	QTest::qWait(100);
	// The flag still being set shows that the end was not handled: a picker that is alive clears
	// it.
	EXPECT_TRUE(font->isDownloading);
	EXPECT_EQ(remoteRows(), 0);
}

// The same square starts a download while the font is missing and acts as part of the row once it
// is there.
TEST_F(FontDownloadTest, PressOnTheSquare) {
	routeFont("/fonts/one.ttf");
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	_window.show();
	_picker->show();
	_picker->switchFontButton(0);
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(_list->isVisible());
	}, 5000));
	auto previews = QStringList();
	QObject::connect(
		_controller.get(),
		&Ui::DropDownController::textHighlighted,
		[&](const QString &text) { previews.push_back(text); });
	auto hover = QHoverEvent(
		QEvent::HoverMove,
		_list->visualRect(row(0)).center(),
		QPoint(-1, -1));
	// The font is not downloaded yet, so hovering its row previews nothing. The same event is sent
	// again at the end, when a family exists.
	QApplication::sendEvent(_list->viewport(), &hover);
	EXPECT_TRUE(previews.isEmpty());

	// The rectangle is derived from the row's visual rectangle and so is in viewport coordinates,
	// which is why the clicks go to the viewport.
	const auto square = delegate()->indicatorRect(_list->visualRect(row(0)));
	QTest::mouseClick(_list->viewport(), Qt::LeftButton, {}, square.center());
	EXPECT_TRUE(Record(row(0))->isDownloading);
	waitDone(0);
	EXPECT_EQ(_controller->shownText(), "Cloud One");

	// A downloaded font's square is an ordinary click on its row.
	_controller->setCurrentText("System default");
	_controller->refreshCurrentText();
	// The controller shows the default again, so the "Cloud One" checked next comes from this
	// click and not from the download before.
	QTest::mouseClick(_list->viewport(), Qt::LeftButton, {}, square.center());
	EXPECT_EQ(_controller->shownText(), "Cloud One");
	QApplication::sendEvent(_list->viewport(), &hover);
	// Exactly one preview, which also confirms that the first hover added none.
	EXPECT_EQ(previews, QStringList{ "DejaVu Sans" });
}

TEST_F(FontDownloadTest, PickerLooksRight) {
	makeWithCatalogue();
	ASSERT_NE(_list, nullptr);
	// Picking a local family first makes the picker open on the Local tab, which the first picture
	// shows.
	_picker->updateDisplayText(localRow(_picker, "DejaVu Serif"), false);
	_window.show();
	_picker->show();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool((_picker->switchButton()->currentIndex()) == (1));
	}, 5000));
	QCoreApplication::processEvents();
	const auto size = QSize(st::fontPageStyle.width, st::fontPageStyle.height);
	const auto title = _picker->findChild<Ui::Label*>(
		QString(),
		Qt::FindDirectChildrenOnly);
	ASSERT_NE(title, nullptr);
	const auto recent = _picker->recentList();
	const auto defaultRow = Record(recent->model()->index(0, 0));
	const auto textFg = st::fontPageStyle.recentFg->color;
	// Each entry gives the actual text, the expected one, its colour and its rectangle. The
	// rectangles are in the picker's coordinates, so the row of the nested list is mapped before
	// it is passed.
	Tests::CheckWidgetShot(*_picker, "font_property_local", size, {
		{ title->text(), "Recent", st::fontPageStyle.recentTitle.textFg->color,
			title->geometry() },
		{ defaultRow->fontName, "System default", textFg,
			QRect(recent->mapTo(_picker, QPoint()), recent->visualRect(
				recent->model()->index(0, 0)).size()) },
	});

	// The notice strip is its red at alpha 0x1A over the picker, not opaque.
	const auto tip = _picker->tipBox();
	EXPECT_EQ(tip->styleSheet(), "background: #1Ad43030; border-radius: 4px;");
	{
		const auto local = _picker->grab().toImage();
		const auto x = tip->x() + tip->width() / 2;
		// Two pixels inside the strip's lower end, compared with a pixel two above its top, where
		// the bare background shows. Both are in the strip's middle column.
		const auto over = local.pixelColor(x, tip->geometry().bottom() - 2);
		const auto under = local.pixelColor(x, tip->y() - 2);
		const auto red = QColor(0xd4, 0x30, 0x30);
		// Mixes one colour channel as drawing at alpha 0x1A, or 26 of 255, does. Over white the
		// green channel becomes (255 * 229 + 48 * 26) / 255 = 233, while an opaque strip would
		// give 48. The tolerance of 3 below leaves room for rounding.
		const auto blend = [](int below, int ink) {
			return (below * (255 - 0x1A) + ink * 0x1A) / 255;
		};
		EXPECT_NEAR(over.red(), blend(under.red(), red.red()), 3);
		EXPECT_NEAR(over.green(), blend(under.green(), red.green()), 3);
		EXPECT_NEAR(over.blue(), blend(under.blue(), red.blue()), 3);
		EXPECT_GT(over.green(), 200) << "the strip is not opaque red";
	}

	// The state of a running download is set by hand, with the ring at 40, so the picture does not
	// depend on the timing of a real one.
	const auto font = Record(row(1));
	font->isDownloading = true;
	delegate()->setProgress(1, 40);
	_picker->switchButton()->setCheckedButtonIndex(0);
	QCoreApplication::processEvents();
	// Found by its object name, which is the fontTypeID of the only section in the catalogue.
	const auto typeTitle = _picker->remoteContainer()->findChild<Ui::Label*>("5");
	ASSERT_NE(typeTitle, nullptr);
	const auto image = Tests::CheckWidgetShot(*_picker, "font_property_cloud", size, {
		{ typeTitle->text(), "Sans", st::fontPageStyle.cloudTitle.textFg->color,
			QRect(typeTitle->mapTo(_picker, QPoint()), typeTitle->size()) },
	});
	const auto rect = delegate()->indicatorRect(_list->visualRect(row(1)));
	// The ring's rectangle is in viewport coordinates and the picture covers the whole picker, so
	// its corner is mapped before the pixels are counted.
	const auto inPicker = QRect(_list->viewport()->mapTo(_picker, rect.topLeft()), rect.size());
	EXPECT_GE(Tests::PixelsNear(image, inPicker, st::fontPageStyle.progressFg->color), 3);
	// No download is running that would clear the flag, so it is set back by hand.
	font->isDownloading = false;
}

} // namespace
} // namespace font_property_test
