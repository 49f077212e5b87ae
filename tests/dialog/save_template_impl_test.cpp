/*
 * Runs whole saves of a label, to the local disk and to a fake cloud server, and checks what they
 * leave in files, database rows, requests, toasts and view state. A JSON document built from
 * fixtures is opened in an editor window and saved through SaveTemplateImpl; the tests then read
 * the shared database and the user folder back. The cloud suite extends the local one with a fake
 * storage service and scripted server replies. The C functions rename, linkat and unlink are
 * replaced for the whole process, so that a forked child can die at a chosen step of a save.
 * Database, login session and toast outlive a single test, so set-up resets them first.
 */
#include "Dialog/save_template_impl.h"

#include "Dialog/label_list_task.h"

#include "Data/data_excel_document.h"
#include "Data/excel_book.h"
#include "Database/global.h"
#include "Data/data_login.h"
#include "Data/home_data_event.h"
#include "Database/dao.h"
#include "Database/sql_layer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "MainWindow/main_widget.h"
#include "Net/rest_client.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "rpl/rpl.h"
#include "support/editor_window.h"
#include "support/fake_storage_service.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/storage_client.h"
#include "support/test_artifacts.h"
#include "support/test_files.h"
#include "support/test_integration.h"
#include "support/scene_drawing.h"
#include "support/scene_inner.h"
#include "support/user_info.h"
#include "ui/widgets/toast.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QTransform>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <gsl/gsl>

#include <atomic>
#include <csignal>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>


// A kill at an exact point of a save: the child process that saves dies
// right after a file is put in place at a path with the armed suffix, or
// right before one with the other armed suffix is removed.
namespace {

// Null means disarmed. Only a forked child stores a suffix here, in its own copy of the memory, so
// the test process itself is not killed. Both are initialised at compile time, which matters
// because the hooks below can be called before main starts.
std::atomic<const char*> KillAfterRenameTo = nullptr;
std::atomic<const char*> KillBeforeRemoving = nullptr;

// Compares only the end of the path: armed with ".png", a path ending in "ab12.png" kills the
// process and one ending in ".tavrio" passes. SIGKILL cannot be caught and runs no destructor or
// exit handler, so the disk and the database stay exactly as they were at that step.
void KillAt(const std::atomic<const char*> &armed, const char *path) {
	const auto suffix = armed.load();
	if (suffix && QByteArray(path).endsWith(suffix)) {
		raise(SIGKILL);
	}
}

} // namespace

// C linkage and default visibility let calls made inside shared libraries, Qt's among them, bind
// to this definition instead of the C library's. The signature must therefore stay that of the
// standard function.
extern "C" __attribute__((visibility("default"))) int rename(const char *from, const char *to) {
	using Rename = int(*)(const char*, const char*);
	// RTLD_NEXT looks for the next definition after this one. A plain lookup by name would find
	// this function again and recurse without end. The static keeps the pointer, so the lookup
	// runs once.
	static const auto real = reinterpret_cast<Rename>(
		dlsym(RTLD_NEXT, "rename"));
	// The real call comes first, so that the file already has its final name when the process
	// dies.
	const auto result = real(from, to);
	// Zero is success. A failed rename put nothing in place, so it neither kills nor disturbs
	// errno for the caller.
	if (!result) {
		KillAt(KillAfterRenameTo, to);
	}
	return result;
}

// A new file is put in place by a link of its unnamed temporary file.
extern "C" __attribute__((visibility("default"))) int linkat(
		int fromFolder,
		const char *from,
		int toFolder,
		const char *to,
		int flags) {
	using Link = int(*)(int, const char*, int, const char*, int);
	static const auto real = reinterpret_cast<Link>(
		dlsym(RTLD_NEXT, "linkat"));
	const auto result = real(fromFolder, from, toFolder, to, flags);
	// Same rule as in rename: the kill waits until the new name exists. Both hooks share one armed
	// suffix, so a test need not know by which call a file arrives.
	if (!result) {
		KillAt(KillAfterRenameTo, to);
	}
	return result;
}

// Here the kill precedes the real call, so the file is still on disk when the next start looks for
// it. With the opposite order the test would see a save that had already finished its removal.
extern "C" __attribute__((visibility("default"))) int unlink(const char *path) {
	using Unlink = int(*)(const char*);
	static const auto real = reinterpret_cast<Unlink>(
		dlsym(RTLD_NEXT, "unlink"));
	KillAt(KillBeforeRemoving, path);
	return real(path);
}

namespace save_template_impl_test {
namespace {

using namespace Tests;
using Database::Dao::RecentlyUsed;
using Database::Dao::TemplateRecord;
using Database::Sql::Col;
using Database::Sql::FromUtf8;
using Dialog::SaveTemplateImpl;
using json11::Json;

// The text begins with a zero-width space. It prints like the plain words, but a comparison
// without that character fails.
constexpr auto kSuccess = "\u200BSaved successfully";
constexpr auto kFailure = "Save Failed";

// The error text is dropped: on malformed input json11 returns a null value, whose object_items()
// is an empty map. Callers that need to tell the difference check is_object().
[[nodiscard]] Json Parse(const std::string &text) {
	auto error = std::string();
	return Json::parse(text, error);
}

[[nodiscard]] Json ParseBody(const QByteArray &body) {
	return Parse(body.toStdString());
}

// An element object of the items' fixtures, placed at (x, y).
[[nodiscard]] Json::object Element(const char *name, int x, int y) {
	auto file = QFile(QString(TAVRIO_ITEM_FIXTURES) + '/' + name);
	// A function that returns a value cannot use ASSERT, so a missing fixture is recorded as a
	// failure and the caller goes on with an empty object.
	if (!file.open(QIODevice::ReadOnly)) {
		ADD_FAILURE() << "no fixture " << name;
		return {};
	}
	auto result = Parse(file.readAll().toStdString()).object_items();
	// Position and rotation replace those of the fixture, so a test places the same element
	// wherever it needs it.
	result["x"] = x;
	result["y"] = y;
	result["rotationAngle"] = 0;
	return result;
}

// The editor type 1 is the continuous stock, whose size the root holds.
[[nodiscard]] QByteArray Document(
		const QString &picture = QString(),
		const QString &workbook = QString(),
		Json::object size = {},
		int editorType = 3) {
	// The defaults that most expected values below come from: a stock of 50 by 30 mm with the id
	// 123, given as text, and type 3.
	auto stock = Json::object{
		{ "direction", 0 },
		{ "height", 30 },
		{ "width", 50 },
		{ "isCustom", false },
		{ "labelId", "123" },
		{ "labelName", "Shelf 50x30" },
		{ "labelType", 3 },
		{ "labelSize", "50mm*30mm" },
	};
	// Applied before the root is built, because the root copies width and height from the stock.
	// An override such as { "width", 50.5 } thus reaches both places.
	for (const auto &[key, value] : size) {
		stock[key] = value;
	}
	auto layers = Json::array{
		Element("text_free.json", 20, 20),
		Element("barcode.json", 20, 120),
	};
	if (!picture.isEmpty()) {
		// The picture is given by its path in data. The embedded bytes are erased, so that the
		// element does not carry a second source for the same picture.
		auto object = Element("picture_embedded.json", 300, 20);
		object["data"] = picture.toStdString();
		object.erase("base64Data");
		layers.push_back(object);
	}
	auto root = Json::object{
		{ "direct", 0 },
		{ "editorType", editorType },
		{ "height", stock["height"] },
		{ "width", stock["width"] },
		{ "pageDirect", 0 },
		{ "version", 1000 },
		{ "size", stock },
	};
	if (!workbook.isEmpty()) {
		// Binds one text element to column 0 and names the same sheet and column in the root.
		// Column 0 is the only one WriteWorkbook fills, and its first row is the header.
		auto bound = Element("text_excel_fixed.json", 300, 150);
		bound["excelTextColumn"] = 0;
		layers.push_back(bound);
		root["excelPath"] = workbook.toStdString();
		root["excelFirstRowAsHeader"] = true;
		root["excelSelectedSheet"] = 0;
		root["excelSelectedColumns"] = Json::array{ 0 };
	}
	// Stored last, since the assignment copies the list and the branches above may still add to
	// it.
	root["layers"] = layers;
	return QByteArray::fromStdString(Json(root).dump());
}

// One sheet with a header and two data rows. Returns false if the file cannot be written, so
// callers assert on it before they open a document that names the workbook.
[[nodiscard]] bool WriteWorkbook(const QString &path) {
	auto book = Data::ExcelBook(Data::ExcelBook::Kind::Xlsx);
	const auto sheet = book.addSheet("Stock");
	book.writeStr(sheet, 0, 0, "Name");
	book.writeStr(sheet, 1, 0, "Bolt");
	book.writeStr(sheet, 2, 0, "Nut");
	return book.save(path);
}

// A small opaque picture. The folder must exist, because QImage::save does not create it and
// returns false.
[[nodiscard]] bool WritePicture(const QString &path) {
	auto image = QImage(24, 16, QImage::Format_RGB32);
	image.fill(Qt::darkGreen);
	return image.save(path, "PNG");
}

// Gives each test an editor window, empty tables and short readers for what a save changed:
// records() and recents() for the rows, toast() for the message and _refreshes for the home page
// event.
class SaveTemplateSuite : public EditorWindowSuite {
protected:
	void SetUp() override {
		EditorWindowSuite::SetUp();
		(void)SharedDatabase();
		auto &database = SharedDatabase();
		// The tests count rows exactly, such as one record after one save, and take rows[0] as
		// their own. A row left by an earlier test would break both.
		database.deleteObjects("templateRecord");
		database.deleteObjects("recentlyUsed");
		database.deleteObjects("excelRecord");
		// The session's lists, read before the rows went, still hold what
		// earlier tests of the process saved.
		const auto session = Data::Login::getInstance();
		session->initLocalTemplates(QString());
		session->initRecentlyUsed(QString());
		_waits.keep(0);
		Graphics::refreshHomeDataEvent().events(
		) | rpl::with_next([=](bool value) {
			_refreshes.push_back(value);
		}, _lifetime);
		// Replaces whatever an earlier test showed, so that toast() cannot report an old message
		// as the result of this test's save.
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	}
	void TearDown() override {
		// The login object is one for the process. Left signed in, it would let a later test that
		// expects no account start with this one's token and user.
		Data::Login::getInstance()->setToken(QString());
		Data::Login::getInstance()->setUserInfo({});
	}

	// Read from the settings at each call, so a test that changes the folder sees the new value.
	// The value ends in a slash, because other code here appends file names to it directly.
	[[nodiscard]] QString userFolder() const {
		return _application.settings().userFolder.current();
	}
	// Follows the current tab. After another document is opened it returns that document's scene,
	// so a result must not be kept across an open.
	[[nodiscard]] Graphics::Scene *scene() const {
		return _tabs->currentView()->labelScene();
	}
	[[nodiscard]] std::shared_ptr<Graphics::Template> labelTemplate() const {
		return scene()->labelTemplate();
	}

	// Sorted by id, so rows stand in the order they were inserted: after a save-as, rows[0] is the
	// old record and rows[1] the new one. recents() keeps the same order.
	[[nodiscard]] std::vector<TemplateRecord> records() const {
		return SharedDatabase().getAllObjects<TemplateRecord>(
			"templateRecord",
			Database::Sql::Expr(),
			{ { "id" } });
	}
	[[nodiscard]] std::vector<RecentlyUsed> recents() const {
		return SharedDatabase().getAllObjects<RecentlyUsed>(
			"recentlyUsed",
			Database::Sql::Expr(),
			{ { "id" } });
	}

	// The toast on screen: its text and kind.
	[[nodiscard]] std::pair<QString, int> toast() const {
		// Without a toast the result is an empty text and -1, which equals neither pair the tests
		// look for: kind 2 comes with kSuccess and kind 3 with kFailure.
		const auto current = Ui::Toast::Current();
		return current
			? std::make_pair(current->text(), int(current->iconType()))
			: std::make_pair(QString(), -1);
	}

	// Uses a new saver for the template of the current tab. With saveAs false, a local template
	// that has a record is written over it; with true it gets a second record and files of its
	// own.
	[[nodiscard]] bool saveLocal(const QString &name, bool saveAs = false) {
		auto saver = SaveTemplateImpl();
		saver.setName(name);
		saver.setTemplate(labelTemplate());
		return saver.saveTemplateToLocal(saveAs);
	}

	// The document the view writes now, as its compact text.
	[[nodiscard]] std::string documentText() const {
		// Built from the live view at the time of the call, so it can be compared with a saved
		// file only while the document has not been changed since that save.
		return _tabs->currentView()->contentsJson(
			nullptr,
			QString(),
			false,
			0).dump();
	}

	ScopedWaits _waits = ScopedWaits(20);
	// Values of the home page event in the order they came. A test that wants to prove a save sent
	// none first waits for the pending one and clears the list.
	std::vector<bool> _refreshes;
	// Declared after _refreshes and so destroyed before it: the subscription that pushes into the
	// list ends while the list still exists.
	rpl::lifetime _lifetime;

};

} // namespace

// Follows one record through a first save, an overwrite and a reopening. Between the two saves
// some columns are changed by hand, to show which ones an overwrite leaves alone.
TEST_F(SaveTemplateSuite, NewLocalSaveWritesTheFilesAndBothRows) {
	ASSERT_NE(open(Document()), nullptr);
	Data::Login::getInstance()->setUserInfo(Tests::UserWithId(4711));
	// A quote, a line break and a character outside the basic plane, which is two units in a
	// QString and four bytes in UTF-8. The row must give all of them back unchanged.
	const auto name = QString::fromUtf8("Shelf \"A\"\nline 😀");
	// Marked unsaved first, so that alreadySaved() afterwards is the work of the save and not of
	// the opening.
	_tabs->currentView()->setSaved(false);

	ASSERT_TRUE(saveLocal(name));
	EXPECT_EQ(toast(), std::make_pair(QString::fromUtf8(kSuccess), 2));
	EXPECT_TRUE(_tabs->currentView()->alreadySaved());

	const auto &saved = *labelTemplate();
	const auto path = saved.documentPath();
	const auto info = QFileInfo(path);
	// Compared as canonical paths, because the same folder may be written with a trailing slash or
	// reached through a symbolic link.
	EXPECT_EQ(
		QDir(info.absolutePath()).canonicalPath().toStdString(),
		QDir(userFolder()).canonicalPath().toStdString());
	// The file name is made of 32 hex digits and holds nothing of the template's name, so a name
	// with a quote or a line break does not reach the file system.
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(
		info.completeBaseName()).hasMatch()) << path.toStdString();
	EXPECT_EQ(info.suffix(), "tavrio");
	const auto preview = info.absolutePath() + '/'
		+ info.completeBaseName() + ".png";
	// The file is Base64 of the compact document text.
	auto file = QFile(path);
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(
		QByteArray::fromBase64(file.readAll()).toStdString(),
		documentText());
	const auto image = QImage(preview);
	// Eight pixels a millimetre: 50 * 8 = 400 and 30 * 8 = 240.
	EXPECT_EQ(image.size(), QSize(400, 240));
	SaveArtifact(image, "save_template_local_preview");

	const auto rows = records();
	ASSERT_EQ(rows.size(), 1u);
	const auto &row = rows[0];
	// The save writes the new row's id back into the template. Later saves find the record by it.
	EXPECT_EQ(saved.templateId(), row.id);
	EXPECT_EQ(saved.storageKind(), Graphics::StorageKind::Local);
	// The document holds the id as the text "123"; the row stores the number.
	EXPECT_EQ(row.labelid, 123);
	EXPECT_EQ(row.labelType, 3);
	EXPECT_EQ(row.width, 50);
	EXPECT_EQ(row.height, 30);
	EXPECT_EQ(row.templateName, name.toStdString());
	EXPECT_EQ(row.labelName, "Shelf 50x30");
	EXPECT_FALSE(row.isExcel);
	EXPECT_EQ(row.excelPath, "");
	EXPECT_EQ(row.json, path.toStdString());
	EXPECT_EQ(row.image, preview.toStdString());
	// A new row gets the same time in both columns. RowsFollowTheStock uses this to recognise an
	// entry that was created and not updated.
	EXPECT_EQ(row.cdt, row.udt);
	EXPECT_LE(std::abs(row.udt - QDateTime::currentSecsSinceEpoch()), 60);
	// The search text leads with the new name.
	EXPECT_TRUE(QString::fromStdString(row.msgKey).startsWith(name))
		<< row.msgKey;

	const auto recent = recents();
	ASSERT_EQ(recent.size(), 1u);
	EXPECT_EQ(int(recent[0].templateId), row.id);
	EXPECT_EQ(recent[0].cdt, row.cdt);
	EXPECT_EQ(recent[0].udt, row.udt);
	// Built from width and height. It is not the stock's own labelSize, which reads "50mm*30mm".
	EXPECT_EQ(recent[0].labelSize, "50*30mm");
	EXPECT_EQ(recent[0].templateName, row.templateName);
	EXPECT_FALSE(recent[0].isCloud);
	EXPECT_FALSE(recent[0].isCustom);
	EXPECT_EQ(recent[0].image, row.image);
	EXPECT_EQ(recent[0].msgKey, row.msgKey);
	EXPECT_EQ(recent[0].userId, 4711);

	// 200 ms later the home page reloads.
	EXPECT_TRUE(_refreshes.empty());
	// The event is delivered later from the event loop, which is why the list was still empty when
	// the save returned. SpinUntil processes events until it comes.
	EXPECT_TRUE(SpinUntil([&] { return !_refreshes.empty(); }));
	EXPECT_EQ(_refreshes, std::vector<bool>{ true });

	// Saved again: the same two files, the creation time and the columns
	// an overwrite never writes stay.
	const auto old = int64(1000);
	// These values cannot come from a save by chance: a current time is far above 1000, and the
	// save had written 123 as the label id and false for isCustom. If the overwrite wrote these
	// columns, the checks below would see it.
	SharedDatabase().updateRows(
		"templateRecord",
		{ { "cdt", old }, { "labelid", int64(77) } },
		Col("id") == int64(row.id));
	SharedDatabase().updateRows(
		"recentlyUsed",
		{ { "cdt", old }, { "isCustom", int64(1) } },
		Col("templateId") == int64(row.id));
	_tabs->currentView()->setSaved(false);
	ASSERT_TRUE(saveLocal("Shelf B"));
	EXPECT_EQ(labelTemplate()->documentPath(), path);
	// One document is left, so the overwrite reused the path and did not add a second file.
	EXPECT_EQ(QDir(userFolder()).entryList({ "*.tavrio" }, QDir::Files).size(), 1);
	const auto again = records();
	ASSERT_EQ(again.size(), 1u);
	EXPECT_EQ(again[0].cdt, old);
	EXPECT_EQ(again[0].labelid, 77);
	EXPECT_EQ(again[0].json, row.json);
	EXPECT_EQ(again[0].templateName, "Shelf B");
	// Times are whole seconds and both saves can fall into the same one, so an equal value is
	// accepted.
	EXPECT_GE(again[0].udt, row.udt);
	const auto recentAgain = recents();
	ASSERT_EQ(recentAgain.size(), 1u);
	EXPECT_EQ(recentAgain[0].cdt, old);
	EXPECT_TRUE(recentAgain[0].isCustom);
	EXPECT_EQ(recentAgain[0].templateName, "Shelf B");
	// Opened again by name: the first read left the position at the end, and a handle kept open
	// could still refer to the file the save replaced.
	file.close();
	ASSERT_TRUE(file.open(QIODevice::ReadOnly));
	EXPECT_EQ(
		QByteArray::fromBase64(file.readAll()).toStdString(),
		documentText());

	// Opened again, it draws the same label.
	const auto original = scene()->toImage(false);
	// After the load scene() is the new tab's scene, so the first picture had to be taken before
	// it. The count shows that the load really opened a tab; otherwise the old scene would be
	// compared with itself.
	const auto count = _tabs->count();
	_main->loadTemplateFromFile(path, -1, QString());
	ASSERT_EQ(_tabs->count(), count + 1);
	EXPECT_EQ(scene()->toImage(false), original);
}

TEST_F(SaveTemplateSuite, LongSearchTextsAreCutAtAWholeCharacter) {
	auto element = Element("text_free.json", 20, 20);
	// Each of these characters takes two bytes in UTF-8, so 3000 of them make 6000 bytes, well
	// over the 4095 that the stored search text may have.
	const auto text = QString(3000, QChar(0x00FC));
	element["data"] = text.toStdString();
	element["stringList"] = Json::array{ text.toStdString() };
	auto document = Parse(Document().toStdString()).object_items();
	document["layers"] = Json::array{ element };
	ASSERT_NE(open(QByteArray::fromStdString(Json(document).dump())), nullptr);
	ASSERT_TRUE(saveLocal("Long"));
	const auto keys = records()[0].msgKey;
	EXPECT_LE(keys.size(), 4095u);
	// The lower bound shows that the text was cut near the limit and not dropped or shortened by
	// much more.
	EXPECT_GT(keys.size(), 4000u);
	// Whole characters only: the text survives a round trip.
	const auto decoded = QString::fromStdString(keys);
	// A character cut in half would decode to the replacement character and encode back to other
	// bytes, so either check would catch it.
	EXPECT_EQ(decoded.toStdString(), keys);
	EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
	EXPECT_EQ(recents()[0].msgKey, keys);
}

TEST_F(SaveTemplateSuite, RowsFollowTheStock) {
	const auto workbook = _dir.filePath("Stock list.xlsx");
	ASSERT_TRUE(WriteWorkbook(workbook));
	const auto picture = _dir.filePath("picture.png");
	ASSERT_TRUE(WritePicture(picture));
	// What a stock turns into: a custom one is stored with id and type 0 although the document
	// says 123 and 3, an id that is no number becomes 0, and a width of 50.5 becomes 50 in the
	// integer column while the recent entry's text keeps 50.5.
	const struct {
		const char *name;
		Json::object size;
		int labelid;
		int labelType;
		int width;
		const char *recentSize;
		bool bound;
	} cases[] = {
		{ "custom", { { "isCustom", true } }, 0, 0, 50, "50*30mm", false },
		{ "id no number", { { "labelId", "abc" } }, 0, 3, 50, "50*30mm", false },
		{ "workbook", {}, 123, 3, 50, "50*30mm", true },
		{ "half mm", { { "width", 50.5 } }, 123, 3, 50, "50.5*30mm", false },
	};
	for (const auto &entry : cases) {
		// Emptied for each case, so that rows[0] is the row of this case.
		SharedDatabase().deleteObjects("templateRecord");
		SharedDatabase().deleteObjects("recentlyUsed");
		ASSERT_NE(open(entry.bound
			? Document(picture, workbook, entry.size)
			: Document(QString(), QString(), entry.size)), nullptr);
		// Makes sure the workbook was really loaded with the document. Without this, a failed load
		// would show up below as a wrong isExcel.
		ASSERT_EQ(scene()->excelDocument() != nullptr, entry.bound);
		ASSERT_TRUE(saveLocal(entry.name)) << entry.name;
		const auto rows = records();
		ASSERT_EQ(rows.size(), 1u) << entry.name;
		EXPECT_EQ(rows[0].labelid, entry.labelid) << entry.name;
		EXPECT_EQ(rows[0].labelType, entry.labelType) << entry.name;
		EXPECT_EQ(rows[0].width, entry.width) << entry.name;
		EXPECT_EQ(rows[0].isExcel, entry.bound) << entry.name;
		EXPECT_EQ(
			rows[0].excelPath,
			entry.bound ? workbook.toStdString() : std::string())
			<< entry.name;
		const auto recent = recents();
		ASSERT_EQ(recent.size(), 1u) << entry.name;
		EXPECT_EQ(recent[0].labelSize, entry.recentSize) << entry.name;
		EXPECT_EQ(recent[0].labelType, entry.labelType) << entry.name;
		EXPECT_EQ(recent[0].isExcel, entry.bound) << entry.name;
		// False for the custom stock too: a new entry of a local save does not take this column
		// from the stock.
		EXPECT_FALSE(recent[0].isCustom) << entry.name;
	}
	// The bound workbook is named, not copied or moved.
	EXPECT_TRUE(QFile::exists(workbook));
	EXPECT_TRUE(QDir(userFolder()).entryList({ "*.xlsx" }, QDir::Files).isEmpty());

	// A switch to another stock: the id stays, the rest follows.
	const auto id = labelTemplate()->templateId();
	// A copy, changed and handed back through setCurrentLabel. The tab and the record are still
	// those of the last case, so the save below overwrites that row.
	auto other = labelTemplate()->label();
	other.labelId = "456";
	other.labelName = "Wide";
	other.labelType = 2;
	other.width = 70.f;
	other.height = 40.f;
	other.labelSize = "70mm*40mm";
	other.isCustom = false;
	scene()->setCurrentLabel(other);
	// Only the numeric label id keeps its old value of 123, although the stock now says "456".
	// Type, name and sizes are written again.
	ASSERT_TRUE(saveLocal("half mm"));
	const auto rows = records();
	ASSERT_EQ(rows.size(), 1u);
	EXPECT_EQ(rows[0].id, id);
	EXPECT_EQ(rows[0].labelid, 123);
	EXPECT_EQ(rows[0].labelType, 2);
	EXPECT_EQ(rows[0].labelName, "Wide");
	EXPECT_EQ(rows[0].labelSize, "70mm*40mm");
	EXPECT_EQ(rows[0].width, 70);
	EXPECT_EQ(rows[0].height, 40);
	EXPECT_EQ(recents()[0].labelSize, "70*40mm");

	// A cloud entry of the same id is neither matched nor changed.
	auto cloud = RecentlyUsed();
	cloud.isAutoIncrement = true;
	cloud.templateId = uint32(id);
	cloud.isCloud = true;
	cloud.templateName = "cloud twin";
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", cloud));
	// Only the cloud twin is left under this template id. A lookup by templateId alone would find
	// and change it, so the save has to compare isCloud as well and then insert an entry.
	SharedDatabase().deleteObjects(
		"recentlyUsed",
		(Col("isCloud") == int64(0)));
	ASSERT_TRUE(saveLocal("half mm"));
	const auto recent = recents();
	// Rows come sorted by id, so the twin inserted earlier stands first and the entry made by this
	// save second.
	ASSERT_EQ(recent.size(), 2u);
	EXPECT_EQ(recent[0].templateName, "cloud twin");
	// The removed entry came back, created now.
	EXPECT_EQ(int(recent[1].templateId), id);
	EXPECT_FALSE(recent[1].isCloud);
	EXPECT_EQ(recent[1].cdt, recent[1].udt);
}

TEST_F(SaveTemplateSuite, SaveAsMakesNewRecordsAndLeavesTheCopyAlone) {
	ASSERT_NE(open(Document()), nullptr);
	ASSERT_TRUE(saveLocal("First"));
	const auto original = labelTemplate();
	const auto firstId = original->templateId();
	const auto firstPath = original->documentPath();

	// The save-as chooser's copy: same identity, not shown by any view.
	auto copy = std::make_shared<Graphics::Template>(
		original->name(),
		original->label(),
		original->direction());
	// The constructor takes only name, stock and direction. The identity is set by hand, so that
	// without the save-as flag this copy would count as the existing record.
	copy->setTemplateId(firstId);
	copy->setStorageKind(original->storageKind());
	copy->setDocumentPath(firstPath);
	// The saver is used directly here, because saveLocal() works on the template that is shown.
	auto saver = SaveTemplateImpl();
	saver.setName("Copy");
	saver.setTemplate(copy);
	ASSERT_TRUE(saver.saveTemplateToLocal(true));
	EXPECT_EQ(copy->templateId(), firstId);
	EXPECT_EQ(copy->documentPath(), firstPath);
	// The template on screen keeps its name: a save-as of the copy must not rename what the user
	// is editing.
	EXPECT_EQ(scene()->labelTemplate()->label().templateName, "First");
	const auto rows = records();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[1].templateName, "Copy");
	// A path of its own for each record. With a shared path, the next overwrite of one would
	// change the other's document.
	EXPECT_NE(rows[1].json, rows[0].json);
	EXPECT_EQ(recents().size(), 2u);
	EXPECT_EQ(QDir(userFolder()).entryList({ "*.tavrio" }, QDir::Files).size(), 2);

	// A cloud template saved here gets a local record and stays cloud.
	original->setStorageKind(Graphics::StorageKind::Cloud);
	// The id now counts on the server, not in templateRecord. The local save must insert a row,
	// and must not put that row's id or the local kind into the template.
	original->setTemplateId(31);
	ASSERT_TRUE(saveLocal("First"));
	EXPECT_EQ(original->templateId(), 31);
	EXPECT_EQ(original->storageKind(), Graphics::StorageKind::Cloud);
	EXPECT_EQ(records().size(), 3u);
}

// A save killed between its files and its rows leaves files no list
// shows; the next start takes them away again. Killed after its rows, it
// keeps them. Earlier templates stay whole either way.
TEST_F(SaveTemplateSuite, AKilledSaveIsSettledByTheNextStart) {
	ASSERT_NE(open(Document()), nullptr);
	ASSERT_TRUE(saveLocal("Kept"));
	const auto path = labelTemplate()->documentPath();
	const auto text = Storage::Storage::Impl::readEncryptedFile(path);
	const auto files = [&] {
		// No name filter, so a mark or a backup that stays behind shows up in the comparison.
		// Sorting by name makes two listings comparable.
		return QDir(userFolder()).entryList(QDir::Files, QDir::Name);
	};
	const auto kept = files();
	// The document and its preview.
	ASSERT_EQ(kept.size(), 2);

	// One of the two suffixes is set in each case and picks the hook that kills. rows is the
	// number of records expected after the next start has settled the save.
	struct Case {
		const char *renamed = nullptr;
		const char *removing = nullptr;
		int rows = 0;
	};
	const Case cases[] = {
		// The preview, the last file, is in place; the rows are not.
		{ ".png", nullptr, 1 },
		// The rows are in; the mark is about to go.
		{ nullptr, ".saving", 2 },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.rows);
		// The child gets a copy of the window, the scene and the open database, and only the
		// calling thread lives on in it. It arms the kill in its own memory, so the parent's later
		// file operations are not affected.
		const auto child = fork();
		ASSERT_GE(child, 0);
		if (!child) {
			KillAfterRenameTo = entry.renamed;
			KillBeforeRemoving = entry.removing;
			(void)saveLocal("Cut", true);
			// Reached only if the kill point was not hit. _exit skips destructors and exit
			// handlers, so the child does not clean up things the parent still uses, and the
			// normal exit status makes the signal check below fail.
			_exit(0);
		}
		auto status = 0;
		ASSERT_EQ(waitpid(child, &status, 0), child);
		// Proves that the save got as far as the armed step. A child that ended in any other way
		// would leave a state this test does not mean to check.
		ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

		// Stands for the next start of the program, run in the parent on what the child left on
		// disk.
		SaveTemplateImpl::SettleInterruptedSaves();
		const auto rows = records();
		ASSERT_EQ(int(rows.size()), entry.rows);
		// The row with the lowest id is the record saved before the fork. Its path and its
		// document must be the same after either kill.
		EXPECT_EQ(FromUtf8(rows.front().json), path);
		EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(path), text);
		// Every file left is one a row names, and each row's files are there.
		auto named = QStringList();
		for (const auto &row : rows) {
			named.push_back(QFileInfo(FromUtf8(row.json)).fileName());
			named.push_back(QFileInfo(FromUtf8(row.image)).fileName());
		}
		// Sorted to match the order files() lists in. With two rows the list has four names, with
		// one row two.
		named.sort();
		EXPECT_EQ(files(), named);
		if (entry.rows == 1) {
			EXPECT_EQ(files(), kept);
		}
	}

	// Saved over its record and killed once its files are replaced: the
	// old files come back, as the row was not updated.
	const auto preview = FromUtf8(records().front().image);
	const auto picture = Tests::ReadFile(preview);
	const auto before = files();
	// A save also writes to the file the label is linked to, so that one has to come back together
	// with the document and the preview.
	const auto opened = Tests::ReadFile(labelTemplate()->linkedFilePath());
	const auto child = fork();
	ASSERT_GE(child, 0);
	if (!child) {
		auto label = labelTemplate()->label();
		// Changed in the child only, so that its document differs from the saved one. The parent's
		// template keeps the old width.
		label.width = 55.f;
		labelTemplate()->bindLabel(label, true);
		// The preview is put in place last, so at this point every file has its new content and
		// the row is still the old one.
		KillAfterRenameTo = ".png";
		(void)saveLocal("Renamed");
		_exit(0);
	}
	auto status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
	// Shows that the document really was replaced before the kill. Without this, the checks after
	// the settling could pass on a file nobody had touched.
	EXPECT_NE(Storage::Storage::Impl::readEncryptedFile(path), text);

	SaveTemplateImpl::SettleInterruptedSaves();
	EXPECT_EQ(records().front().templateName, "Kept");
	EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(path), text);
	EXPECT_EQ(Tests::ReadFile(preview), picture);
	EXPECT_EQ(Tests::ReadFile(labelTemplate()->linkedFilePath()), opened);
	// No extra file may remain either, so whatever kept the old content for the restore has to be
	// gone again.
	EXPECT_EQ(files(), before);
}

TEST_F(SaveTemplateSuite, AFailedSaveKeepsTheOldFilesAndRows) {
	ASSERT_NE(open(Document()), nullptr);
	ASSERT_TRUE(saveLocal("Kept"));
	const auto path = labelTemplate()->documentPath();
	const auto before = Storage::Storage::Impl::readEncryptedFile(path);
	const auto rows = records();
	// The first save's event comes late. It is awaited and cleared here, so that the empty list at
	// the end of the test speaks for the failed saves alone.
	ASSERT_TRUE(SpinUntil([&] { return !_refreshes.empty(); }));
	_refreshes.clear();

	// Its record is gone meanwhile.
	SharedDatabase().deleteObjects("templateRecord");
	_tabs->currentView()->setSaved(false);
	// The template still carries its id, so this is an overwrite. With no row to update it fails;
	// it does not fall back to a new record.
	EXPECT_FALSE(saveLocal("Kept"));
	EXPECT_EQ(toast(), std::make_pair(QString(kFailure), 3));
	EXPECT_FALSE(_tabs->currentView()->alreadySaved());
	EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(path), before);
	auto kept = rows[0];
	// Puts the row back under its old id, so that the overwrite further down finds a record again.
	ASSERT_TRUE(SharedDatabase().insertOrReplaceObject("templateRecord", kept));

	// A user folder nobody can write to, not even the superuser: a new
	// save writes nothing, an overwrite into it changes no row.
	const auto folder = userFolder();
	_application.settings().userFolder = QString("/proc/tavrio/");
	// The settings outlive this block, and a failed ASSERT returns from the test early. The guard
	// restores the folder on each of these ways out.
	const auto restore = gsl::finally([&] {
		_application.settings().userFolder = folder;
	});
	const auto id = labelTemplate()->templateId();
	// An id of 0 means no record yet, so the next save takes the path of a new template.
	labelTemplate()->setTemplateId(0);
	Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	EXPECT_FALSE(saveLocal("New"));
	EXPECT_EQ(toast(), std::make_pair(QString(kFailure), 3));
	EXPECT_FALSE(_tabs->currentView()->alreadySaved());
	EXPECT_EQ(labelTemplate()->templateId(), 0);
	// One record, the one put back above, and one recent entry from the first save: the refused
	// save added neither.
	EXPECT_EQ(records().size(), 1u);
	EXPECT_EQ(recents().size(), 1u);

	labelTemplate()->setTemplateId(id);
	// The row is pointed into the unwritable folder as well, so the overwrite has a document path
	// it cannot write. The file at the old path has to stay as it was.
	SharedDatabase().updateRows(
		"templateRecord",
		{ { "json", std::string("/proc/tavrio/x.tavrio") } },
		Col("id") == int64(id));
	EXPECT_FALSE(saveLocal("Renamed"));
	EXPECT_FALSE(_tabs->currentView()->alreadySaved());
	EXPECT_EQ(records()[0].udt, rows[0].udt);
	EXPECT_EQ(records()[0].templateName, "Kept");
	EXPECT_EQ(Storage::Storage::Impl::readEncryptedFile(path), before);
	// An event sent by a failed save would come late, like the others. Checked at once, the list
	// would be empty in either case.
	SpinFor(30);
	EXPECT_TRUE(_refreshes.empty());
}

TEST_F(SaveTemplateSuite, AnOverwriteThatCannotWriteEveryFileChangesNothing) {
	ASSERT_NE(open(Document()), nullptr);
	ASSERT_TRUE(saveLocal("Kept"));
	const auto path = labelTemplate()->documentPath();
	const auto id = labelTemplate()->templateId();
	const auto preview = QString::fromStdString(records()[0].image);
	const auto document = ReadFile(path);
	const auto image = ReadFile(preview);
	const auto folder = _dir.filePath("folder.tavrio");
	// A folder that bears the name of a document. A file cannot be put in place over a folder, so
	// writing the linked file fails.
	ASSERT_TRUE(QDir().mkpath(folder));
	// Changed since, so that a written document would differ.
	auto changed = labelTemplate()->label();
	changed.labelName = "Changed stock";
	scene()->setCurrentLabel(changed);

	// In both cases the document itself could be written. The failure of another file has to hold
	// it back, or the files would no longer belong together.
	const struct {
		const char *name;
		QString linked;
		QString previewPath;
	} cases[] = {
		// Its linked file is a folder now.
		{ "linked folder", folder, preview },
		// Its row names a preview nobody can write, not even the superuser.
		{ "preview unwritable", QString(), "/proc/tavrio/x.png" },
	};
	for (const auto &entry : cases) {
		// Set in each round, so the second case fails by its preview and not by the folder of the
		// first. An empty path means no linked file.
		labelTemplate()->setLinkedFilePath(entry.linked);
		SharedDatabase().updateRows(
			"templateRecord",
			{ { "image", entry.previewPath.toStdString() } },
			Col("id") == int64(id));
		// Read after the change above, so that the comparison below covers only what the save
		// does.
		const auto rows = records();
		const auto recent = recents();
		_tabs->currentView()->setSaved(false);
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
		EXPECT_FALSE(saveLocal("Renamed")) << entry.name;
		EXPECT_EQ(toast(), std::make_pair(QString(kFailure), 3)) << entry.name;
		EXPECT_FALSE(_tabs->currentView()->alreadySaved()) << entry.name;
		// Neither the document nor the preview was replaced.
		EXPECT_EQ(ReadFile(path), document) << entry.name;
		EXPECT_EQ(ReadFile(preview), image) << entry.name;
		ASSERT_EQ(records().size(), 1u) << entry.name;
		EXPECT_EQ(records()[0].templateName, rows[0].templateName) << entry.name;
		EXPECT_EQ(records()[0].udt, rows[0].udt) << entry.name;
		ASSERT_EQ(recents().size(), 1u) << entry.name;
		EXPECT_EQ(recents()[0].templateName, recent[0].templateName)
			<< entry.name;
		EXPECT_EQ(records()[0].templateName, "Kept") << entry.name;
	}
	// The folder was not removed or replaced on the way to the failure.
	EXPECT_TRUE(QFileInfo(folder).isDir());

	// Writable again, the same save replaces the document.
	labelTemplate()->setLinkedFilePath(QString());
	SharedDatabase().updateRows(
		"templateRecord",
		{ { "image", preview.toStdString() } },
		Col("id") == int64(id));
	// The same template saves once the paths are good, which shows that the failures came from the
	// paths and left nothing behind that blocks a later save.
	ASSERT_TRUE(saveLocal("Renamed"));
	EXPECT_NE(ReadFile(path), document);
	EXPECT_EQ(records()[0].templateName, "Renamed");
}

TEST_F(SaveTemplateSuite, ALongNameIsCutInTheStockAndTheListsReload) {
	ASSERT_NE(open(Document()), nullptr);
	// 34 characters, so the cut at 30 ends in "abcdef". The one at place 23 takes two bytes in
	// UTF-8: a cut at 30 bytes would already end in "abcde" and fail the comparison.
	const auto name = QString::fromUtf8("Regal Nord 0123456789 Ü abcdefghij");
	ASSERT_GT(name.size(), 30);
	const auto session = Data::Login::getInstance();
	// Empty before: holding the new template after the save shows that
	// both lists were read again.
	auto before = Data::Login::TemplateList();
	// Reads the list the session holds in memory, not the table, so it shows a new template only
	// after the session has loaded it again.
	session->getTemplatesData(Data::Login::kListLocal, before);
	ASSERT_TRUE(before.empty());
	session->getTemplatesData(Data::Login::kListRecent, before);
	ASSERT_TRUE(before.empty());

	ASSERT_TRUE(saveLocal(name));
	EXPECT_EQ(scene()->currentLabel().templateName, name.left(30));
	EXPECT_EQ(labelTemplate()->label().templateName, name.left(30));
	// The search text was made from the cut name.
	EXPECT_TRUE(QString::fromStdString(records()[0].msgKey).startsWith(
		name.left(30) + ',')) << records()[0].msgKey;

	// Both lists were read again and hold the new template.
	auto local = Data::Login::TemplateList();
	session->getTemplatesData(Data::Login::kListLocal, local);
	ASSERT_EQ(local.size(), 1u);
	EXPECT_EQ(local.begin()->second.templateId, labelTemplate()->templateId());
	auto recent = Data::Login::TemplateList();
	session->getTemplatesData(Data::Login::kListRecent, recent);
	ASSERT_EQ(recent.size(), 1u);
	EXPECT_EQ(recent.begin()->second.templateId, labelTemplate()->templateId());
}

TEST_F(SaveTemplateSuite, AFailedRecordInsertRemovesTheNewFiles) {
	ASSERT_NE(open(Document()), nullptr);
	// A temporary trigger belongs to this database connection. It lets the files be written and
	// then refuses the row, a failure that an unwritable folder cannot produce.
	ASSERT_TRUE(SharedDatabase().execute(
		"CREATE TEMP TRIGGER refuse_records BEFORE INSERT ON templateRecord "
		"BEGIN SELECT RAISE(ABORT, 'refused'); END",
		{}));
	// Dropped on every way out of the test. Left in place, it would refuse the records of the
	// tests that run after this one on the same connection.
	const auto restore = gsl::finally([] {
		(void)SharedDatabase().execute("DROP TRIGGER refuse_records", {});
	});
	_tabs->currentView()->setSaved(false);
	const auto id = labelTemplate()->templateId();
	EXPECT_FALSE(saveLocal("Refused"));
	EXPECT_EQ(toast(), std::make_pair(QString(kFailure), 3));
	EXPECT_EQ(labelTemplate()->templateId(), id);
	EXPECT_FALSE(_tabs->currentView()->alreadySaved());
	// The recent entry goes in only together with its record, so a refused record leaves none.
	EXPECT_TRUE(recents().empty());
	EXPECT_TRUE(QDir(userFolder()).entryList(
		{ "*.tavrio", "*.png" },
		QDir::Files).isEmpty());
}

// The file the label was opened from is replaced only with its rows: a
// row the database refuses leaves it, and every other file, as it was.
TEST_F(SaveTemplateSuite, ARefusedRowLeavesTheOpenedFileAsItWas) {
	// The refused statement goes straight into the trigger's text: a new record is stopped at its
	// INSERT, an overwrite at its UPDATE.
	const struct {
		const char *name;
		bool overwrite = false;
		const char *refused = nullptr;
	} cases[] = {
		{ "new record", false, "INSERT" },
		{ "overwrite", true, "UPDATE" },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		SharedDatabase().deleteObjects("templateRecord");
		ASSERT_NE(open(Document()), nullptr);
		const auto opened = _dir.filePath(QString(entry.name) + ".tavrio");
		// Not a valid document on purpose, so that anything a save writes there differs from it.
		WriteFile(opened, "the opened label");
		auto document = QByteArray();
		auto preview = QByteArray();
		if (entry.overwrite) {
			// Saved before the trigger exists, because the overwrite case needs a record and files
			// that can then be compared.
			ASSERT_TRUE(saveLocal("Kept"));
			document = ReadFile(labelTemplate()->documentPath());
			preview = ReadFile(QString::fromStdString(records()[0].image));
			// Changed since, so that a written document would differ.
			auto changed = labelTemplate()->label();
			changed.labelName = "Changed stock";
			scene()->setCurrentLabel(changed);
		}
		// Linked only after the first save. Linked earlier, that save would already have replaced
		// the marker text.
		labelTemplate()->setLinkedFilePath(opened);
		const auto files = QDir(userFolder()).entryList(QDir::Files);
		const auto rows = records();
		ASSERT_TRUE(SharedDatabase().execute(
			std::string("CREATE TEMP TRIGGER refuse_rows BEFORE ")
				+ entry.refused
				+ " ON templateRecord BEGIN SELECT RAISE(ABORT, 'refused'); END",
			{}));
		// The guard lives inside the loop, so the trigger is gone before the next case creates one
		// under the same name.
		const auto restore = gsl::finally([] {
			(void)SharedDatabase().execute("DROP TRIGGER refuse_rows", {});
		});
		_tabs->currentView()->setSaved(false);
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);

		EXPECT_FALSE(saveLocal("Refused"));
		EXPECT_EQ(toast(), std::make_pair(QString(kFailure), 3));
		EXPECT_FALSE(_tabs->currentView()->alreadySaved());
		EXPECT_EQ(ReadFile(opened), "the opened label");
		// The listing has to be the same, so the refused save leaves neither new files nor backups
		// in the folder.
		EXPECT_EQ(QDir(userFolder()).entryList(QDir::Files), files);
		ASSERT_EQ(records().size(), rows.size());
		if (entry.overwrite) {
			EXPECT_EQ(ReadFile(labelTemplate()->documentPath()), document);
			EXPECT_EQ(ReadFile(QString::fromStdString(rows[0].image)), preview);
			EXPECT_EQ(records()[0].templateName, "Kept");
		}
	}
}

// A cloud or an administered template's id is the server's: saved here it
// gets a record of its own, and the local record that has the same id
// keeps its row and its files.
TEST_F(SaveTemplateSuite, AServersTemplateSavedHereLeavesTheRecordOfItsIdAlone) {
	for (const auto place : {
			Graphics::StorageKind::Cloud,
			Graphics::StorageKind::Administered }) {
		SCOPED_TRACE(int(place));
		SharedDatabase().deleteObjects("templateRecord");
		// Opened anew in each round, since the round before turned its template into one of the
		// server.
		ASSERT_NE(open(Document()), nullptr);
		ASSERT_TRUE(saveLocal("Mine"));
		const auto mine = records();
		ASSERT_EQ(mine.size(), 1u);
		const auto document = ReadFile(QString::fromStdString(mine[0].json));
		const auto preview = ReadFile(QString::fromStdString(mine[0].image));
		auto changed = labelTemplate()->label();
		changed.labelName = "Changed stock";
		scene()->setCurrentLabel(changed);

		// The server's template whose id is that of the local record.
		labelTemplate()->setStorageKind(place);
		// The clash must really exist for the test to mean anything: the id matches the local row,
		// and only the storage kind says that it is another template.
		ASSERT_EQ(labelTemplate()->templateId(), mine[0].id);
		ASSERT_TRUE(saveLocal("The server's"));

		const auto rows = records();
		// Two rows: the old one with its time, path and stock name unchanged, and a new one with a
		// path of its own.
		ASSERT_EQ(rows.size(), 2u);
		EXPECT_EQ(rows[0].id, mine[0].id);
		EXPECT_EQ(rows[0].templateName, "Mine");
		EXPECT_EQ(rows[0].udt, mine[0].udt);
		EXPECT_EQ(rows[0].json, mine[0].json);
		EXPECT_EQ(rows[0].labelName, mine[0].labelName);
		EXPECT_EQ(ReadFile(QString::fromStdString(mine[0].json)), document);
		EXPECT_EQ(ReadFile(QString::fromStdString(mine[0].image)), preview);
		EXPECT_EQ(rows[1].templateName, "The server's");
		EXPECT_NE(rows[1].json, mine[0].json);
		// The template stays the server's.
		EXPECT_EQ(labelTemplate()->storageKind(), place);
		EXPECT_EQ(labelTemplate()->templateId(), mine[0].id);
	}
}

TEST_F(SaveTemplateSuite, PreviewIsEightPixelsAMillimetreTurnedWithTheLabel) {
	// A stock of 50 by 20 mm, so the picture is 400 by 160 pixels. The sides differ clearly, which
	// makes a swap or a squeeze visible.
	ASSERT_NE(open(Document(QString(), QString(), { { "height", 20 } })), nullptr);
	auto image = SaveTemplateImpl::getPreviewImage();
	EXPECT_EQ(image.size(), QSize(400, 160));
	// Drawn on white.
	EXPECT_EQ(QColor(image.pixel(399, 159)), QColor(Qt::white));
	labelTemplate()->turn(Graphics::Direction::Turned);
	EXPECT_EQ(SaveTemplateImpl::getPreviewImage().size(), QSize(160, 400));
	labelTemplate()->turn(Graphics::Direction::Normal);
	// The canvas's own turn swaps its area: the picture is the portrait
	// the canvas shows, not squeezed into the stock's landscape.
	const auto view = Graphics::View::ofTemplate(labelTemplate().get());
	ASSERT_NE(view, nullptr);
	// The page direction belongs to the view, unlike the template's own direction turned above.
	// Either one makes the picture 160 by 400.
	view->setPageDirectValue(Graphics::Direction::Turned);
	EXPECT_EQ(SaveTemplateImpl::getPreviewImage().size(), QSize(160, 400));
	view->setPageDirectValue(Graphics::Direction::Normal);
	EXPECT_EQ(SaveTemplateImpl::getPreviewImage().size(), QSize(400, 160));

	// A background picture is stretched without smoothing: its two
	// pixels meet sharply in the middle of the bottom row.
	auto background = QImage(2, 1, QImage::Format_RGB32);
	background.setPixel(0, 0, qRgb(255, 0, 0));
	background.setPixel(1, 0, qRgb(0, 0, 255));
	// The scene's own background is replaced for one picture and put back before the save below,
	// which draws a preview too.
	const auto kept = scene()->background();
	Tests::SceneInner(*scene()).background() = std::make_shared<QPixmap>(
		QPixmap::fromImage(background));
	image = SaveTemplateImpl::getPreviewImage();
	Tests::SceneInner(*scene()).background() = kept;
	// Two pixels stretched over 400 columns give 200 columns each, so red ends at column 199 and
	// blue begins at 200. Smoothing would mix the colours at this border.
	EXPECT_EQ(QColor(image.pixel(199, 159)), QColor(255, 0, 0));
	EXPECT_EQ(QColor(image.pixel(200, 159)), QColor(0, 0, 255));

	// A linked file gets the same document.
	const auto linked = _dir.filePath("linked.tavrio");
	// This file does not exist yet: the save creates it. Both files are compared by their decoded
	// text.
	labelTemplate()->setLinkedFilePath(linked);
	ASSERT_TRUE(saveLocal("Linked"));
	EXPECT_EQ(
		Storage::Storage::Impl::readEncryptedFile(linked),
		Storage::Storage::Impl::readEncryptedFile(
			labelTemplate()->documentPath()));
}

// A label turned by its direction keeps the portrait its canvas shows in
// the template lists: its picture is the canvas's drawing turned a quarter
// with the view (turned by its page direction as well, the drawing is
// that portrait already), and a label whose length follows its content is
// as long as the canvas made it; each within the renderer's known
// differences from the scene (a turned text a pixel, an adaptive label's
// texts four), the stock's picture under the whole label.
TEST_F(SaveTemplateSuite, APictureOfATurnedOrAdaptiveLabelIsWhatTheCanvasShows) {
	// Fields left out of a case keep the defaults below. distance is the largest shift of the
	// drawing that is accepted, 4 for the adaptive labels and 1 for the rest.
	struct Case {
		const char *name;
		bool turned = false;
		bool pageTurned = false;
		bool adaptive = false;
		bool stock = false;
		int distance = 1;
	};
	for (const auto &c : {
			Case{ "turned", true },
			Case{ "turned_page", true, true },
			Case{ "adaptive", false, false, true, false, 4 },
			Case{ "adaptive_turned_stock", true, false, true, true, 4 } }) {
		SCOPED_TRACE(c.name);
		auto root = Parse(Document().toStdString()).object_items();
		auto layers = root["layers"].array_items();
		// A text element with a fixed width of 300, so its extent does not depend on how wide the
		// font draws the words.
		const auto text = [](const char *data, int x, int y, int turn) {
			auto result = Element("text_free.json", x, y);
			result["data"] = data;
			result["stringList"] = Json::array{ data };
			result["width"] = 300;
			result["isFixedWidth"] = true;
			result["rotationAngle"] = turn;
			return result;
		};
		// What the canvas adds on a turned label is turned a quarter.
		layers.push_back(text("SIDE", 120, 100, -90));
		if (c.adaptive) {
			// At eight pixels a millimetre the label is 400 wide, and this text runs from 330 to
			// 630. The canvas has to lengthen the label to hold it.
			layers.push_back(text("LONGER THAN THE LABEL", 330, 20, 0));
		}
		root["layers"] = layers;
		const auto view = open(QByteArray::fromStdString(Json(root).dump()));
		ASSERT_NE(view, nullptr);
		if (c.pageTurned) {
			view->setPageDirectValue(Graphics::Direction::Turned);
		}
		if (c.turned) {
			view->toggleDirection();
			ASSERT_EQ(
				labelTemplate()->direction(),
				Graphics::Direction::Turned);
		}
		if (c.adaptive) {
			auto label = labelTemplate()->label();
			// Turns the stock into one whose length follows its content. The steps below then ask
			// the view for the new length.
			label.labelType = 1;
			label.isLockLabel = 0;
			scene()->setCurrentLabel(label);
			scene()->setAdaptiveLength(true);
			view->updateContinuousLabelWidth(false);
			// The new width does not come at once, so events are processed until it passes the
			// original 50. On a time-out the wait returns false and the test stops.
			ASSERT_TRUE(QTest::qWaitFor([&] {
				return labelTemplate()->label().width > 50.f;
			}));
		}
		// Eight pixels a millimetre, the scene's area: as the scene drew
		// the picture itself.
		const auto label = labelTemplate()->label();
		// Uses the label as it is now, after it may have grown. A stock of 50 by 30 mm gives 400
		// by 240, and a turned page swaps the two.
		auto whole = QSize(int(label.width * 8), int(label.height * 8));
		if (c.pageTurned) {
			whole.transpose();
		}
		auto base = QImage(whole, QImage::Format_ARGB32);
		base.fill(Qt::white);
		const auto kept = scene()->background();
		if (c.stock) {
			const auto stock = Tests::TwoHalvesStock();
			Tests::SceneInner(*scene()).background()
				= std::make_shared<QPixmap>(QPixmap::fromImage(stock));
			// Stretched without smoothing and without keeping its proportions, the way the preview
			// draws a background, so the paper can be compared pixel by pixel.
			base = stock.scaled(
				whole,
				Qt::IgnoreAspectRatio,
				Qt::FastTransformation);
		}
		auto expected = Tests::SceneDrawing(*scene(), base);
		// Only a label turned by its direction alone is still drawn lying here: 400 by 240 becomes
		// 240 by 400. With the page turned as well, the area was swapped above, and another turn
		// would lay it down again.
		if (c.turned && !c.pageTurned) {
			expected = expected.transformed(QTransform().rotate(90.));
		}
		// Brought to the format of the expected picture, so the two can be compared pixel by
		// pixel.
		const auto picture = SaveTemplateImpl::getPreviewImage().convertToFormat(
			QImage::Format_ARGB32);
		// Restored only now, because both the expected drawing and the preview need the replaced
		// background.
		Tests::SceneInner(*scene()).background() = kept;
		Tests::SaveArtifact(picture, QString("save_picture_%1").arg(c.name));
		Tests::SaveArtifact(expected, QString("save_canvas_%1").arg(c.name));
		// The stock's orientation: a portrait for a turned label.
		EXPECT_EQ(
			picture.width() > picture.height(),
			(label.width > label.height) != c.turned);
		ASSERT_EQ(picture.size(), expected.size());
		EXPECT_LE(Tests::InkDistance(picture, expected), c.distance);
		// At most one pixel in a hundred may differ in the paper: for 240 by 400 pixels that is
		// 960.
		EXPECT_LE(
			Tests::PaperDifferences(picture, expected),
			picture.width() * picture.height() / 100);
	}
}

namespace {

constexpr auto kToken = "fake-session-cloud";
// These paths stand without the "/api" in front of them; road() adds it when it compares recorded
// requests.
constexpr auto kAdd = "/savedTemplate/add";
constexpr auto kUpdate = "/savedTemplate/update";
constexpr auto kList = "/savedTemplate/listTemplate";
constexpr auto kRegister = "/userExcelFile/add";
constexpr auto kCloudBook = "https://files.tavrio.test/business/app/excel/c/book.xlsx";

// Holds an answer back for some milliseconds, so that a save which does not wait has returned
// before its answer comes. The reply is taken by value, so the caller's own stays without a delay.
[[nodiscard]] FakeResponse Delayed(FakeResponse response, int ms = 200) {
	response.delayMs = ms;
	return response;
}

} // namespace

// Adds a signed-in account, a storage client with credentials and the server's routes to the local
// suite, and a picture and a workbook to upload.
class CloudSaveSuite : public SaveTemplateSuite {
protected:
	void SetUp() override {
		SaveTemplateSuite::SetUp();
		// The server's answers come late on purpose: the transfer
		// time-outs last in full, or a loaded run's answer races them.
		// The storage client's credential request below is one of them:
		// cut short, it left the client without credentials, and each
		// test's first upload failed and asked again.
		_waits.keep(Net::RestClient::kGetTimeout);
		_waits.keep(Net::RestClient::kPostTimeout);
		_waits.keep(Net::RestClient::kPutTimeout);
		_waits.keep(Net::RestClient::kDownloadTimeout);
		(void)UseStorageClient();
		// The handler captures the suite and reads the member at each request. A test can
		// therefore change the reply after set-up by assigning _registerReply, and the add route
		// works the same way.
		_server.route(kRegister, [=](const FakeRequest &) {
			return _registerReply;
		});
		_server.route(kAdd, [=](const FakeRequest &) { return _addReply; });
		_server.route(kUpdate, Delayed(FakeResponse::Reply(
			Json::object{ { "templateId", 9 } })));
		_server.route(kList, Delayed(FakeResponse::Code(200)));
		const auto session = Data::Login::getInstance();
		session->setToken(kToken);
		session->setUserInfo(Tests::UserWithId(4711));
		// The picture is written here before any save has run, so the folder cannot be expected to
		// exist.
		QDir().mkpath(userFolder());
		// Lies in the user folder, so that a local path left in an uploaded document is found by
		// searching for that folder.
		_picture = userFolder() + "picture.png";
		ASSERT_TRUE(WritePicture(_picture));
		_workbook = _dir.filePath("Stock list.xlsx");
		ASSERT_TRUE(WriteWorkbook(_workbook));
	}

	// With wait false the call returns before the server has answered the save itself; with true
	// it returns the outcome of that answer. Without a template of its own it saves the one in the
	// current tab.
	[[nodiscard]] bool saveCloud(
			const QString &name,
			bool saveAsNew = false,
			bool wait = false,
			std::shared_ptr<Graphics::Template> labelTemplate = nullptr) {
		auto saver = SaveTemplateImpl();
		saver.setName(name);
		saver.setTemplate(labelTemplate ? labelTemplate : this->labelTemplate());
		return saver.saveTemplateToCloud(saveAsNew, wait, nullptr);
	}

	// Paths of the requests from `from` on, the storage's by what they
	// stored.
	[[nodiscard]] std::vector<QString> road(size_t from) const {
		// Turns recorded requests into short names, so that a whole order can be compared as one
		// list. Uploads are told apart by the folder in their key; a request of no known kind is
		// left out.
		auto result = std::vector<QString>();
		const auto bucket = QString("/") + FakeStorageService::kBucket;
		const auto &recorded = _server.recorded();
		for (auto i = from; i < recorded.size(); ++i) {
			const auto &path = recorded[i].path;
			if (path.startsWith(bucket + "/business/app/excel/")) {
				result.push_back("PUT workbook");
			} else if (path.startsWith(bucket + "/business/app/image/")) {
				result.push_back("PUT picture");
			} else if (path.startsWith(bucket + "/business/app/template/")) {
				result.push_back("PUT preview");
			} else if (path.endsWith(FakeStorageService::kGetSts)) {
				result.push_back("getSts");
			} else {
				for (const auto known : { kRegister, kAdd, kUpdate, kList }) {
					if (path == QString("/api") + known) {
						result.push_back(known);
					}
				}
			}
		}
		return result;
	}

	// Without such a request the result is a null value, which reads as 0 or an empty text. A
	// check against one of these does not prove that the request was made.
	[[nodiscard]] Json lastBody(const char *path) const {
		const auto request = _server.last(path);
		return request
			? Parse(request->body.toStdString())
			: Json();
	}

	FakeStorageService _storage = FakeStorageService(_server);
	// The file id 77 here and the template id 88 below differ, so an id that ends up in the wrong
	// field is noticed.
	FakeResponse _registerReply = Delayed(FakeResponse::Reply(Json::object{
		{ "fileId", 77 },
		{ "fileUrl", kCloudBook },
		{ "fileOriginalName", "Stock list.xlsx" },
	}));
	FakeResponse _addReply = Delayed(FakeResponse::Reply(
		Json::object{ { "templateId", 88 } }));
	QString _picture;
	QString _workbook;

};

TEST_F(CloudSaveSuite, AddUploadsInOrderAndSendsTheBody) {
	ASSERT_NE(open(Document(_picture, _workbook)), nullptr);
	ASSERT_NE(scene()->excelDocument(), nullptr);
	// Held until the checks are done, so the row is seen before its
	// answer.
	_addReply.hold = true;
	// The window's own start-up list reloads are not the save's.
	settleRequests(kList);
	// Counted after the start-up requests have settled; road(before) then lists only what this
	// save sends.
	const auto before = _server.recorded().size();
	_tabs->currentView()->setSaved(false);

	ASSERT_TRUE(saveCloud("Cloud shelf"));
	// The row is there before the server answered.
	auto rows = recents();
	ASSERT_EQ(rows.size(), 1u);
	// 0 stands for an id not known yet. The answer, still held back, fills it in later.
	EXPECT_EQ(rows[0].templateId, 0u);
	EXPECT_TRUE(rows[0].isCloud);
	EXPECT_EQ(rows[0].cdt, rows[0].udt);
	EXPECT_TRUE(rows[0].isExcel);
	EXPECT_EQ(rows[0].userId, 4711);
	EXPECT_EQ(rows[0].labelSize, "50*30mm");
	EXPECT_EQ(labelTemplate()->storageKind(), Graphics::StorageKind::Cloud);

	auto road = this->road(before);
	// The set-up's credentials serve every upload: none was refused.
	EXPECT_EQ(std::count(road.begin(), road.end(), "getSts"), 0);
	// The count above does not stop the test, so these entries are removed and the order of the
	// rest is still compared.
	road.erase(std::remove(road.begin(), road.end(), "getSts"), road.end());
	// The save and the list it asks for travel side by side: the server
	// may read either first.
	if (road.size() == 6 && road[4] == kList) {
		std::swap(road[4], road[5]);
	}
	// The uploads come before the add because its body carries their results: the workbook's file
	// id, the picture's address inside the document and the preview's address.
	EXPECT_EQ(road, (std::vector<QString>{
		"PUT workbook",
		kRegister,
		"PUT picture",
		"PUT preview",
		kAdd,
		kList,
	}));

	const auto request = _server.last(kAdd);
	ASSERT_NE(request, nullptr);
	EXPECT_EQ(request->header("Authorization"), kToken);
	const auto text = request->body;
	// Checked as raw text, because the order of the keys and the space after each colon are lost
	// once the body is parsed.
	EXPECT_TRUE(text.startsWith("{\"customLabelName\": \"\", "
		"\"customLabelSize\": \"\", \"excelFileFlag\": 1, "
		"\"excelFileId\": 77, \"imageUrl\": \"")) << text.toStdString();
	const auto body = Parse(text.toStdString());
	ASSERT_TRUE(body.is_object());
	// A new template has no id, so the key must be absent and not merely 0.
	EXPECT_EQ(body.object_items().count("templateId"), 0u);
	EXPECT_EQ(body["labelHeight"].string_value(), "30");
	EXPECT_EQ(body["labelWidth"].string_value(), "50");
	EXPECT_EQ(body["labelId"].int_value(), 123);
	EXPECT_EQ(body["labelType"].int_value(), 3);
	EXPECT_EQ(body["templateName"].string_value(), "Cloud shelf");
	// The row and the server get the same search text, so a search finds the template by the same
	// words in both places.
	EXPECT_EQ(body["templateKeys"].string_value(), rows[0].msgKey);
	EXPECT_TRUE(QString::fromStdString(body["templateKeys"].string_value())
		.startsWith("Cloud shelf"));

	// The preview: one id for the file and the key, the bytes stored.
	const auto imageUrl = QString::fromStdString(
		body["imageUrl"].string_value());
	const auto match = QRegularExpression(QString(
		"^%1business/app/template/%2/([0-9a-f-]{36})\\.png$"
	).arg(
		QRegularExpression::escape(FakeStorageService::kDomain),
		QDate::currentDate().toString("yyyyMMdd"))).match(imageUrl);
	ASSERT_TRUE(match.hasMatch()) << imageUrl.toStdString();
	const auto id = match.captured(1);
	EXPECT_EQ(QString::fromStdString(rows[0].image), userFolder() + id + ".png");
	auto preview = QFile(userFolder() + id + ".png");
	ASSERT_TRUE(preview.open(QIODevice::ReadOnly));
	// The storage key is the address without the domain in front.
	const auto stored = _storage.object(
		imageUrl.mid(int(strlen(FakeStorageService::kDomain))));
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(stored->body, preview.readAll());
	SaveArtifact(QImage(preview.fileName()), "save_template_cloud_preview");

	// The workbook went up under the same id.
	const auto bookKey = QString("business/app/excel/%1/%2.xlsx").arg(
		QDate::currentDate().toString("yyyyMMdd"),
		id);
	const auto book = _storage.object(bookKey);
	ASSERT_NE(book, nullptr);
	auto local = QFile(_workbook);
	ASSERT_TRUE(local.open(QIODevice::ReadOnly));
	EXPECT_EQ(book->body, local.readAll());

	// The document names the cloud copies, never a local path.
	const auto document = QByteArray::fromBase64(
		QByteArray::fromStdString(body["json"].string_value()));
	const auto parsed = Parse(document.toStdString());
	ASSERT_TRUE(parsed.is_object());
	EXPECT_EQ(parsed["excelPath"].string_value(), kCloudBook);
	EXPECT_FALSE(document.contains(userFolder().toUtf8()));
	EXPECT_FALSE(document.contains(_dir.path().toUtf8()));
	auto pictures = 0;
	for (const auto &layer : parsed["layers"].array_items()) {
		if (layer["type"].int_value() == 0) {
			++pictures;
			EXPECT_TRUE(QString::fromStdString(layer["data"].string_value())
				.startsWith(FakeStorageService::kDomain));
		}
	}
	// Without this count, a document that had lost its picture would pass, as the loop would have
	// checked nothing.
	EXPECT_EQ(pictures, 1);

	// The answer gives the row its id; the home page reloads.
	_addReply.hold = false;
	// The flag only affects later requests, for which the route reads _addReply again. The request
	// already waiting has to be released by hand.
	_server.release(kAdd);
	EXPECT_TRUE(SpinUntil([&] { return recents()[0].templateId == 88u; }));
	EXPECT_TRUE(SpinUntil([&] { return !_refreshes.empty(); }));
	// The workbook stays.
	EXPECT_TRUE(QFile::exists(_workbook));

	// Two saves never share an id.
	ASSERT_TRUE(saveCloud("Cloud shelf", true));
	const auto second = QString::fromStdString(
		lastBody(kAdd)["imageUrl"].string_value());
	EXPECT_NE(second, imageUrl);
}

TEST_F(CloudSaveSuite, UpdatesAddsAndSavesAsNewByTheNotedPlace) {
	ASSERT_NE(open(Document()), nullptr);
	// Two entries with the template id 9, one of the cloud and one local. The update may change
	// only the first.
	auto cloud = RecentlyUsed();
	cloud.isAutoIncrement = true;
	cloud.templateId = 9;
	cloud.isCloud = true;
	cloud.cdt = 1000;
	cloud.templateName = "old";
	cloud.isCustom = true;
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", cloud));
	auto local = RecentlyUsed();
	local.isAutoIncrement = true;
	local.templateId = 9;
	local.templateName = "local twin";
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", local));

	// The owner 4711 is the signed-in account. That match, together with the cloud kind, makes the
	// next save an update and not an add.
	labelTemplate()->markStoredInCloud(9, 4711);
	ASSERT_TRUE(saveCloud("Renamed"));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kUpdate) == 1; }));
	EXPECT_EQ(_server.hits(kAdd), 0);
	EXPECT_EQ(lastBody(kUpdate)["templateId"].int_value(), 9);
	// The card follows once the server took the save.
	ASSERT_TRUE(SpinUntil([&] {
		return recents()[0].templateName == "Renamed";
	}));
	auto rows = recents();
	ASSERT_EQ(rows.size(), 2u);
	// An update keeps the creation time and isCustom, as a local overwrite does.
	EXPECT_EQ(rows[0].cdt, 1000);
	EXPECT_TRUE(rows[0].isCustom);
	EXPECT_EQ(rows[1].templateName, "local twin");
	EXPECT_EQ(labelTemplate()->label().templateName, "Renamed");

	// Save as new: an add, the stock's name and the scene left alone.
	ASSERT_TRUE(saveCloud("Another", true));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kAdd) == 1; }));
	EXPECT_EQ(lastBody(kAdd).object_items().count("templateId"), 0u);
	EXPECT_EQ(lastBody(kAdd)["templateName"].string_value(), "Another");
	EXPECT_EQ(labelTemplate()->label().templateName, "Renamed");
	// The updated cloud entry, its local twin and the one added by saving as new.
	EXPECT_EQ(recents().size(), 3u);

	// A local template with its record goes up as a new cloud template.
	labelTemplate()->setTemplateId(7);
	// The 7 is now the id of a local row and means nothing to the server, so the save has to add
	// and leave it out.
	labelTemplate()->setStorageKind(Graphics::StorageKind::Local);
	ASSERT_TRUE(saveCloud("Renamed"));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kAdd) == 2; }));
	EXPECT_EQ(lastBody(kAdd).object_items().count("templateId"), 0u);
	EXPECT_EQ(labelTemplate()->storageKind(), Graphics::StorageKind::Cloud);
	// Its answer makes it that cloud template of this account: the next
	// save updates the server's id, never the local row's.
	ASSERT_TRUE(SpinUntil([&] { return labelTemplate()->templateId() == 88; }));
	// The owner is noted along with the new id. Without it, the next save would take the template
	// for another account's and add it once more.
	EXPECT_EQ(labelTemplate()->cloudOwnerId(), 4711);
	ASSERT_TRUE(saveCloud("Renamed"));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kUpdate) == 2; }));
	EXPECT_EQ(lastBody(kUpdate)["templateId"].int_value(), 88);

	// Another account's template, or one no cloud holds yet, is added to
	// this account: its id is never sent.
	for (const auto owner : { 42, 0 }) {
		// 42 is an account other than the signed-in 4711, and 0 is none at all. Counting from adds
		// lets each round see its own request.
		const auto adds = _server.hits(kAdd);
		labelTemplate()->markStoredInCloud(9, owner);
		ASSERT_TRUE(saveCloud("Renamed"));
		ASSERT_TRUE(SpinUntil([&] { return _server.hits(kAdd) == adds + 1; }));
		EXPECT_EQ(lastBody(kAdd).object_items().count("templateId"), 0u);
		EXPECT_EQ(_server.hits(kUpdate), 2);
		// Waits for this round's answer, so that it cannot arrive after the next round has set the
		// id to 9 again.
		ASSERT_TRUE(SpinUntil([&] {
			return labelTemplate()->templateId() == 88;
		}));
	}
}

// A label of one text element holding `text`.
[[nodiscard]] QByteArray OneTextDocument(const QString &text) {
	auto element = Element("text_free.json", 20, 20);
	element["data"] = text.toStdString();
	element["stringList"] = Json::array{ text.toStdString() };
	auto document = Parse(Document().toStdString()).object_items();
	document["layers"] = Json::array{ element };
	return QByteArray::fromStdString(Json(document).dump());
}

TEST_F(CloudSaveSuite, TheUpdateBodyIsExactAndCarriesTheSearchText) {
	const auto text = QString::fromUtf8("Quote \" back \\ tab \t bell \x07 end");
	ASSERT_NE(open(OneTextDocument(text)), nullptr);
	auto cloud = RecentlyUsed();
	cloud.isAutoIncrement = true;
	cloud.templateId = 9;
	cloud.isCloud = true;
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", cloud));
	labelTemplate()->markStoredInCloud(9, 4711);
	ASSERT_TRUE(saveCloud("Renamed"));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kUpdate) == 1; }));

	const auto sent = QString::fromUtf8(_server.last(kUpdate)->body);
	const auto body = Parse(sent.toStdString());
	ASSERT_TRUE(body.is_object()) << sent.toStdString();
	const auto imageUrl = QString::fromStdString(body["imageUrl"].string_value());
	const auto document = QString::fromStdString(body["json"].string_value());
	EXPECT_TRUE(imageUrl.startsWith(QString(FakeStorageService::kDomain)
		+ "business/app/template/")) << imageUrl.toStdString();
	// The address and the document vary, so they are taken from the body itself and the rest is
	// compared letter by letter. The search text lists the name, the stock's name, the size with
	// the height first and the element's text, each followed by a comma. The two-argument arg()
	// fills both places in one pass, so a percent sign in the address is not taken for a place.
	EXPECT_EQ(sent, QString::fromUtf8(
		"{\"customLabelName\": \"\", \"customLabelSize\": \"\", "
		"\"excelFileFlag\": 0, \"imageUrl\": \"%1\", \"json\": \"%2\", "
		"\"labelHeight\": \"30\", \"labelId\": 123, \"labelType\": 3, "
		"\"labelWidth\": \"50\", \"templateId\": 9, \"templateKeys\": "
		"\"Renamed,Shelf 50x30,30mm*50mm,"
		"Quote \\\" back \\\\ tab \\t bell \\u0007 end,\", "
		"\"templateName\": \"Renamed\"}").arg(imageUrl, document));
	const auto decoded = Parse(QByteArray::fromBase64(
		document.toUtf8()).toStdString());
	ASSERT_EQ(decoded["layers"].array_items().size(), 1u);
	EXPECT_EQ(decoded["layers"][0]["data"].string_value(), text.toStdString());

	// A search text beyond the buffer goes up cut at a whole character.
	ASSERT_NE(open(OneTextDocument(QString(3000, QChar(0x00FC)))), nullptr);
	// The newly opened document is no template of the cloud yet, so it goes out as an add while
	// the one before it was an update.
	ASSERT_TRUE(saveCloud("Long"));
	ASSERT_TRUE(SpinUntil([&] { return _server.hits(kAdd) == 1; }));
	const auto keys = lastBody(kAdd)["templateKeys"].string_value();
	EXPECT_LE(keys.size(), 4095u);
	EXPECT_GT(keys.size(), 4000u);
	EXPECT_FALSE(QString::fromStdString(keys).contains(
		QChar::ReplacementCharacter));
	EXPECT_EQ(QString::fromStdString(keys).toStdString(), keys);
}

TEST_F(CloudSaveSuite, BodyFollowsTheStockAndTheWorkbook) {
	// How the stock shapes the body: a custom one sends its name and size, a continuous one only
	// its size, and others send both empty. An id that is no number is sent as 0, and 50.123456789
	// as "50.1235", six significant digits. A workbook registered with the id 0 sets the flag but
	// sends no file id.
	const struct {
		const char *name;
		Json::object size;
		bool workbook;
		int fileId;
		const char *customName;
		const char *customSize;
		int labelId;
		const char *width;
	} cases[] = {
		{ "custom", { { "isCustom", true } }, false, 0,
			"Shelf 50x30", "50mm*30mm", 123, "50" },
		{ "continuous", {}, false, 0, "", "50mm*30mm", 123, "50" },
		{ "id no number", { { "labelId", "abc" } }, false, 0,
			"", "", 0, "50" },
		{ "six digits", { { "width", 50.123456789 } }, false, 0,
			"", "", 123, "50.1235" },
		{ "workbook without id", {}, true, 0, "", "", 123, "50" },
	};
	for (const auto &entry : cases) {
		// A workbook registered earlier is answered from this table without a request. Emptied, it
		// makes the case use the reply set below.
		SharedDatabase().deleteObjects("excelRecord");
		_registerReply = FakeResponse::Reply(Json::object{
			{ "fileId", entry.fileId },
			{ "fileUrl", kCloudBook },
		});
		const auto continuous = (std::string(entry.name) == "continuous");
		ASSERT_NE(open(Document(
			QString(),
			entry.workbook ? _workbook : QString(),
			entry.size,
			continuous ? 1 : 3)), nullptr) << entry.name;
		// The server's counter runs on through all cases, so each one waits for it to pass its own
		// start.
		const auto adds = _server.hits(kAdd);
		ASSERT_TRUE(saveCloud(entry.name)) << entry.name;
		ASSERT_TRUE(SpinUntil([&] { return _server.hits(kAdd) > adds; }));
		const auto body = lastBody(kAdd);
		EXPECT_EQ(body["customLabelName"].string_value(), entry.customName)
			<< entry.name;
		EXPECT_EQ(body["customLabelSize"].string_value(), entry.customSize)
			<< entry.name;
		EXPECT_EQ(body["labelId"].int_value(), entry.labelId) << entry.name;
		EXPECT_EQ(body["labelWidth"].string_value(), entry.width)
			<< entry.name;
		EXPECT_EQ(body["excelFileFlag"].int_value(), entry.workbook ? 1 : 0)
			<< entry.name;
		EXPECT_EQ(body.object_items().count("excelFileId"), 0u) << entry.name;
		if (std::string(entry.name) == "custom") {
			const auto rows = recents();
			ASSERT_FALSE(rows.empty());
			EXPECT_EQ(rows.back().labelType, 0);
		}
	}
}

TEST_F(CloudSaveSuite, FailuresBeforeTheServerLeaveNothingBehind) {
	const auto refuse = [](const FakeRequest &) {
		return FakeStorageService::Error(500, "InternalError", "Down.");
	};
	// lastSent names the last request expected before the save gives up; null means that this is
	// not checked.
	const struct {
		const char *name;
		bool workbook;
		std::function<void()> arrange;
		const char *lastSent;
	} cases[] = {
		{ "preview refused", false, [&] {
			// Two refusals, because an upload that fails once is tried again with new credentials.
			_storage.failNext(2, refuse);
		}, nullptr },
		{ "workbook refused", true, [&] {
			_storage.failNext(2, refuse);
		}, nullptr },
		{ "registration refused", true, [&] {
			_registerReply = FakeResponse::Code(500);
		}, kRegister },
		// Credentials that name no public address for the preview.
		{ "no domain", false, [&] {
			// This replaces the credentials for the rest of the test, so the case has to stay the
			// last one in the table.
			_server.route(FakeStorageService::kGetSts, [=](const FakeRequest &) {
				auto grant = _storage.grant();
				grant["domainName"] = "";
				return FakeResponse::Reply(grant);
			});
			(void)UseStorageClient();
			ASSERT_TRUE(Storage::alibabaOss::getInstance()->domainName().isEmpty());
		}, nullptr },
	};
	// Another template's entry, which no failed save may touch.
	auto other = RecentlyUsed();
	other.isAutoIncrement = true;
	other.templateId = 12;
	other.isCloud = true;
	other.cdt = other.udt = 1000;
	other.templateName = "other";
	other.image = "other.png";
	ASSERT_TRUE(SharedDatabase().insertObject("recentlyUsed", other));
	const auto untouched = [&] {
		const auto rows = recents();
		return (rows.size() == 1)
			&& (rows[0].templateId == 12u)
			&& rows[0].isCloud
			&& (rows[0].udt == 1000)
			&& (rows[0].templateName == "other")
			&& (rows[0].image == "other.png");
	};
	for (const auto &entry : cases) {
		ASSERT_NE(open(Document(
			QString(),
			entry.workbook ? _workbook : QString())), nullptr);
		// Made a local template with an id, so that a save which marks it as the cloud's too early
		// would be seen in the kind.
		labelTemplate()->setTemplateId(5);
		labelTemplate()->setStorageKind(Graphics::StorageKind::Local);
		_tabs->currentView()->setSaved(false);
		entry.arrange();
		_refreshes.clear();
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
		const auto before = _server.recorded().size();
		// The call does not wait for the server's answer to the save, yet returns false: whatever
		// fails before the add is known while it still runs.
		EXPECT_FALSE(saveCloud("Failing")) << entry.name;
		EXPECT_EQ(toast(), std::make_pair(QString(kFailure), 3)) << entry.name;
		EXPECT_TRUE(untouched()) << entry.name;
		EXPECT_EQ(_server.hits(kAdd), 0) << entry.name;
		EXPECT_EQ(
			labelTemplate()->storageKind(),
			Graphics::StorageKind::Local) << entry.name;
		EXPECT_FALSE(_tabs->currentView()->alreadySaved()) << entry.name;
		EXPECT_TRUE(QFile::exists(_workbook));
		auto road = this->road(before);
		// A refused upload asks for credentials again, so these requests can stand between the
		// others and say nothing about the order.
		road.erase(std::remove(road.begin(), road.end(), "getSts"), road.end());
		if (entry.lastSent) {
			ASSERT_FALSE(road.empty());
			EXPECT_EQ(road.back(), entry.lastSent) << entry.name;
		}
		SpinFor(30);
		EXPECT_TRUE(_refreshes.empty()) << entry.name;
	}

	// Signed out: nothing is written or sent.
	Data::Login::getInstance()->setToken(QString());
	const auto before = _server.recorded().size();
	EXPECT_FALSE(saveCloud("Nobody"));
	// Without a token the save ends before any upload, not just before the add.
	EXPECT_EQ(_server.recorded().size(), before);
	EXPECT_TRUE(untouched());
	EXPECT_EQ(labelTemplate()->storageKind(), Graphics::StorageKind::Local);
}

TEST_F(CloudSaveSuite, AWaitedSaveSucceedsOnlyWithTheServersId) {
	ASSERT_NE(open(Document()), nullptr);
	// A clear refusal, or an answer without a usable id, takes the recent entry away again. After
	// a broken connection or a silent server it stays, since the server may have stored the
	// template all the same. An id counts only as a positive number, not as the text "88".
	const struct {
		const char *name;
		FakeResponse reply;
		bool saved;
		bool rowKept;
	} cases[] = {
		{ "quota", FakeResponse::Code(41116), false, false },
		{ "server error", FakeResponse::Reply(Json::object{}, 500), false, false },
		{ "html page", FakeResponse::Ok("<html>502</html>"), false, false },
		{ "data no object", FakeResponse::Reply(Json::array{ 1 }), false, false },
		{ "id as text", FakeResponse::Reply(
			Json::object{ { "templateId", "88" } }), false, false },
		{ "negative id", FakeResponse::Reply(
			Json::object{ { "templateId", -4 } }), false, false },
		{ "reset", FakeResponse::Drop(), false, true },
		{ "silence", FakeResponse::Silence(), false, true },
		{ "accepted", FakeResponse::Reply(
			Json::object{ { "templateId", 88 } }), true, true },
	};
	auto ended = std::vector<int>();
	Global::saveTemplateDialogClosed(
	) | rpl::with_next([&](int token) {
		ended.push_back(token);
	}, _lifetime);
	for (const auto &entry : cases) {
		SharedDatabase().deleteObjects("recentlyUsed");
		_addReply = Delayed(entry.reply);
		// Only a silent server is waited out, and no answer races it.
		if (entry.reply.hold) {
			_waits.shorten(Net::RestClient::kPostTimeout);
		} else {
			_waits.keep(Net::RestClient::kPostTimeout);
		}
		// Set back in each round, because a round can leave the template marked as the cloud's.
		labelTemplate()->setTemplateId(0);
		labelTemplate()->setStorageKind(Graphics::StorageKind::Local);
		_tabs->currentView()->setSaved(false);
		ended.clear();
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
		EXPECT_EQ(saveCloud("Waited", false, true), entry.saved) << entry.name;
		// Only the server's id marks the document saved (the session
		// marks a waited save's document itself).
		EXPECT_EQ(_tabs->currentView()->alreadySaved(), entry.saved)
			<< entry.name;
		EXPECT_EQ(_tabs->currentView()->crashRecordDirty(), !entry.saved)
			<< entry.name;
		// Sent exactly once for each waited save, whether it succeeds or fails, so that whoever
		// waits for the end is not left hanging.
		EXPECT_EQ(ended, std::vector<int>{ 9999 }) << entry.name;
		EXPECT_EQ(recents().size(), entry.rowKept ? 1u : 0u) << entry.name;
		// A waited save does not announce its success by a toast, not even in the accepted case.
		EXPECT_NE(toast().first, QString::fromUtf8(kSuccess)) << entry.name;
	}
}

TEST_F(CloudSaveSuite, TheCurrentTabsWorkbookGoesUpUnderTheStem) {
	ASSERT_NE(open(Document(QString(), _workbook)), nullptr);
	auto url = QString();
	auto id = -1;
	// The stem names the stored file, here "S.xlsx". The address and the id come back through the
	// arguments; starting from an empty text and -1 shows that they were written.
	ASSERT_TRUE(SaveTemplateImpl::uploadExcel(url, "S", id));
	EXPECT_EQ(url, kCloudBook);
	EXPECT_EQ(id, 77);
	const auto key = QString("business/app/excel/%1/S.xlsx").arg(
		QDate::currentDate().toString("yyyyMMdd"));
	ASSERT_NE(_storage.object(key), nullptr);
	EXPECT_EQ(
		ParseBody(_server.last(kRegister)->body)["fileOriginalName"],
		Json("Stock list.xlsx"));

	// Again: the stored row answers, nothing is sent.
	const auto before = _server.recorded().size();
	url.clear();
	id = -1;
	// The new stem has no effect, because the row stored by the first upload answers and the file
	// is not sent again.
	ASSERT_TRUE(SaveTemplateImpl::uploadExcel(url, "T", id));
	EXPECT_EQ(url, kCloudBook);
	EXPECT_EQ(id, 77);
	EXPECT_EQ(_server.recorded().size(), before);

	// Gone from the disk: false before any lookup.
	ASSERT_TRUE(QFile::remove(_workbook));
	url.clear();
	// The stored row could still answer for this workbook, but the missing file is noticed first
	// and the address stays empty.
	EXPECT_FALSE(SaveTemplateImpl::uploadExcel(url, "U", id));
	EXPECT_TRUE(url.isEmpty());
}

TEST_F(CloudSaveSuite, ThePrintRecordsFormNamesTheKeyByTheFile) {
	const auto workbook = _dir.filePath("data.backup.xlsx");
	ASSERT_TRUE(WriteWorkbook(workbook));
	ASSERT_NE(open(Document(QString(), workbook)), nullptr);
	const auto task = Dialog::LabelListTask::getInstance();
	auto unused = QString();
	auto id = -1;
	auto url = QString();
	// The id comes before the address here, the other way round than in
	// SaveTemplateImpl::uploadExcel.
	ASSERT_TRUE(task->uploadExcel(unused, id, url));
	EXPECT_EQ(id, 77);
	EXPECT_EQ(url, kCloudBook);
	// The key takes the name up to its first dot: "data.backup.xlsx" is stored as "data.xlsx".
	const auto key = QString("business/app/excel/%1/data.xlsx").arg(
		QDate::currentDate().toString("yyyyMMdd"));
	const auto stored = _storage.object(key);
	ASSERT_NE(stored, nullptr);
	EXPECT_EQ(stored->body, ReadFile(workbook));

	// Known already: the id, but no fresh address and no request.
	const auto before = _server.recorded().size();
	id = -1;
	url.clear();
	// Unlike SaveTemplateImpl::uploadExcel, a workbook already known gives back only its id here,
	// so a caller cannot count on the address.
	ASSERT_TRUE(task->uploadExcel(unused, id, url));
	EXPECT_EQ(id, 77);
	EXPECT_TRUE(url.isEmpty());
	EXPECT_EQ(_server.recorded().size(), before);

	// A tab without a workbook has nothing to upload.
	ASSERT_NE(open(Document()), nullptr);
	EXPECT_FALSE(task->uploadExcel(unused, id, url));
	EXPECT_EQ(_server.recorded().size(), before);
}

TEST_F(CloudSaveSuite, AnEndedSessionClearsTheToken) {
	ASSERT_NE(open(Document()), nullptr);
	auto events = std::vector<int>();
	Data::Login::getInstance()->loginEvents(
	) | rpl::with_next([&](int event) {
		events.push_back(event);
	}, _lifetime);
	// Under this reply code the save fails, the token is dropped and event 7 is sent. The last two
	// are waited for, as they need not have happened when the save returns.
	_addReply = FakeResponse::Code(20101);
	EXPECT_FALSE(saveCloud("Expired", false, true));
	EXPECT_TRUE(SpinUntil([] {
		return Data::Login::getInstance()->token().isEmpty();
	}));
	EXPECT_TRUE(SpinUntil([&] {
		return std::find(events.begin(), events.end(), 7) != events.end();
	}));
}

} // namespace save_template_impl_test
