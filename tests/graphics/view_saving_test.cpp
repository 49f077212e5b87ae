/*
 * Exercises how an editor view stores its label: in place, through the save dialog, in the cloud,
 * and as a crash copy while changes are unsaved. Label builds a template, scene and view by hand,
 * and the fixture adds a temporary user folder, a fake server and a record of the tokens fired
 * when a save ends. A typical test marks the view unsaved, saves, then compares its state, the
 * tokens and the files with the label's own document text. Crash copies go through a queue, so
 * finishCrashRecordWrites() has to run before their files are examined.
 */
#include "Graphics/widgets/view.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/save_template.h"
#include "Dialog/save_template_views.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Storage/storage.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "rpl/rpl.h"
#include "support/editor_context_for_tests.h"
#include "support/fake_http_server.h"
#include "support/label_stock.h"
#include "support/save_dialog.h"
#include "support/scoped_waits.h"
#include "support/shared_database.h"
#include "support/storage_client.h"
#include "support/fake_storage_service.h"
#include "support/test_application.h"
#include "support/test_files.h"
#include "support/user_info.h"
#include "ui/style/style_core.h"
#include "ui/style/style_core_font.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <gsl/gsl>

#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace Graphics;

[[nodiscard]] Core::Label NamedStockL40(const QString &templateName) {
	auto result = Tests::StockLabel(QSizeF(40., 30.), 3);
	result.labelId = "L-40";
	result.labelName = "stock";
	// The crash copy takes its name from this field: changing it on the scene's label is enough to
	// get a new file name.
	result.templateName = templateName;
	return result;
}

// One open label: its template, scene and view.
struct Label {
	Label(const QString &templateName, int editorKind) {
		labelTemplate = std::make_shared<Template>(
			templateName,
			NamedStockL40(templateName),
			Direction::Normal);
		scene = std::make_unique<Scene>(labelTemplate, nullptr);
		view = std::make_unique<View>(scene.get(), editorKind);
	}
	// The view holds a raw pointer to the scene, so it has to go first. Declaring a destructor
	// also removes the implicit move, so a Label is built in place from a Label(...) expression.
	~Label() {
		view = nullptr;
		scene = nullptr;
	}
	void addElements(int count) {
		// Twenty items to a row, one unit apart: item 0 sits at (10, 10), item 20 at (10, 11) and
		// item 199 at (29, 19), so even the largest label here keeps its item positions inside 40
		// by 30.
		for (auto i = 0; i != count; ++i) {
			const auto text = new Item::Text(
				QPointF(10 + i % 20, 10 + i / 20),
				QString("text %1").arg(i),
				false,
				false,
				false,
				false);
			text->setZValue(scene->generateNextZValue(text->ID()));
			// The scene takes ownership of the item, so nothing here deletes it.
			scene->addItem(text);
		}
	}
	// Json objects are dumped with sorted keys, so equal contents give equal text and the tests
	// can compare files as strings.
	[[nodiscard]] std::string document() const {
		return view->contentsJson(nullptr, QString(), false, 0).dump();
	}

	std::shared_ptr<Template> labelTemplate;
	std::unique_ptr<Scene> scene;
	std::unique_ptr<View> view;
};

class ViewSavingTest : public ::testing::Test {
protected:
	// Fonts and style belong to the process, so they are started once for the suite and not for
	// each test.
	static void SetUpTestSuite() {
		style::internal::StartFonts();
		style::StartManager(100);
	}
	void SetUp() override {
		server.useAsBaseUrl("/api");
		server.route("/label/getPreciseLabel", Tests::FakeResponse::Code(500));
		ASSERT_TRUE(folder.isValid());
		// The database is shared between tests; older events would add to the counts that
		// savedEvents() returns.
		ASSERT_TRUE(Tests::SharedDatabase().deleteObjects("eventTrackingRecord"));
		// The folder is named but not created, so tests can take its existence as proof that a
		// save wrote a new file there.
		application.settings().userFolder = folder.path() + "/User/";
		Global::saveTemplateDialogClosed(
		) | rpl::with_next([=](int token) {
			tokens.push_back(token);
		}, lifetime);
	}
	void TearDown() override {
		Data::Login::getInstance()->setToken(QString());
		Data::Login::getInstance()->setUserInfo({});
		// Writes still queued have to end while the application and its folders exist.
		finishCrashRecordWrites();
	}

	// The stored save events: value and count.
	[[nodiscard]] std::vector<std::pair<std::string, int>> savedEvents() const {
		// Rows come in the order of their ids. Saves of one kind share a row that counts them, so
		// six local saves read as one pair with 6.
		auto result = std::vector<std::pair<std::string, int>>();
		const auto rows = Tests::SharedDatabase(
		).getAllObjects<Database::Dao::EventTrackingRecord>(
			"eventTrackingRecord",
			Database::Sql::Expr(),
			{ { "id" } });
		for (const auto &row : rows) {
			result.emplace_back(row.cValue, row.cNumber);
		}
		return result;
	}
	// A path beside the User folder, not in it, which keeps files saved in place apart from newly
	// created ones.
	[[nodiscard]] QString stored(const QString &name) const {
		return folder.path() + '/' + name;
	}

	Tests::TestApplication application;
	Tests::EditorContextForTests context;
	Tests::FakeHttpServer server;
	QTemporaryDir folder;
	std::vector<int> tokens;
	// Declared last and so destroyed first: the subscription ends before the token list it writes
	// to.
	rpl::lifetime lifetime;

};

TEST_F(ViewSavingTest, SavedStateByEditorAndStorageKind) {
	struct Case {
		int editorKind = 1;
		int storageKind = 0;
		int elements = 0;
		// What alreadySaved() answers after setSaved(false). It is not simply the flag: of the
		// cases below, just the one with editor 1, storage 1 and three elements reports the
		// change.
		bool savedAfterChange = false;
	};
	const Case cases[] = {
		{ 1, 0, 0, true }, // no elements: counts as saved
		{ 1, 1, 3, false },
		{ 2, 1, 3, true }, // the cable editor's flag never changes
		{ 1, 3, 3, true }, // administered templates never change state
	};
	for (const auto &entry : cases) {
		auto label = Label("Shelf", entry.editorKind);
		label.labelTemplate->setStorageKind(
			Graphics::StorageKind(entry.storageKind));
		label.addElements(entry.elements);
		label.view->setSaved(false);
		EXPECT_EQ(label.view->alreadySaved(), entry.savedAfterChange)
			<< entry.editorKind << ' ' << entry.storageKind;
		// Every kind keeps its crash copy coming while unsaved.
		EXPECT_TRUE(label.view->crashRecordDirty());
		label.view->setSaved(true);
		EXPECT_FALSE(label.view->crashRecordDirty());
	}
	auto empty = Label("Shelf", 1);
	empty.labelTemplate->setTemplateId(0);
	// An empty label counts as saved, but save() still returns false for it, opens no way to a
	// token and creates no folder.
	EXPECT_FALSE(empty.view->save(false, 4, false));
	EXPECT_TRUE(tokens.empty());
	EXPECT_FALSE(QDir(folder.path() + "/User").exists());
}

TEST_F(ViewSavingTest, DirectLocalSaveWritesInPlaceAndFiresItsToken) {
	const auto path = stored("shelf.tavrio");
	Tests::WriteFile(path, "old");
	auto row = Database::Dao::TemplateRecord();
	row.id = 5;
	row.json = path.toStdString();
	row.image = stored("shelf.png").toStdString();
	// Replaces a row 5 that may already be in the shared database.
	ASSERT_TRUE(Tests::SharedDatabase().insertOrReplaceObject(
		"templateRecord",
		row));
	// Runs on every way out, also when an assertion returns early, so the row does not reach other
	// tests.
	const auto removeRow = gsl::finally([] {
		Tests::SharedDatabase().deleteObjects(
			"templateRecord",
			Database::Sql::Col("id") == int64(5));
	});
	// Both values must give the same result, because the template already has a record and a
	// document path.
	for (const auto saveAs : { false, true }) {
		auto label = Label("Shelf", 1);
		label.labelTemplate->setTemplateId(5);
		label.labelTemplate->setStorageKind(Graphics::StorageKind::Local);
		label.labelTemplate->setDocumentPath(path);
		label.addElements(4);
		label.view->setSaved(false);
		tokens.clear();

		EXPECT_TRUE(label.view->save(saveAs, 3, true));
		EXPECT_TRUE(label.view->alreadySaved());
		EXPECT_FALSE(label.view->crashRecordDirty());
		EXPECT_EQ(tokens, std::vector<int>{ 3 });
		// Documents are stored encrypted and need this reader, while crash copies can be read as
		// they are.
		EXPECT_EQ(
			Storage::Storage::Impl::readEncryptedFile(path).toStdString(),
			label.document());
		EXPECT_TRUE(QFileInfo::exists(stored("shelf.png")));
		// Save As of a stored template saves in place: no new file.
		EXPECT_FALSE(QDir(folder.path() + "/User").exists());

		tokens.clear();
		label.view->setSaved(false);
		// A token of -1 means that nobody is waiting, so the save succeeds without firing
		// anything.
		EXPECT_TRUE(label.view->save(false, -1, false));
		EXPECT_TRUE(tokens.empty());

		// The tool bar's save saves in place too, with no token.
		label.view->setSaved(false);
		label.scene->save();
		EXPECT_TRUE(label.view->alreadySaved());
		EXPECT_TRUE(tokens.empty());
	}
	const auto expected = QString::fromUtf8("保存方式：本地模板").toStdString();
	// Three saves in each of two rounds: the one with token 3, the one with -1 and the scene's
	// own, six in all.
	EXPECT_EQ(
		savedEvents(),
		(std::vector<std::pair<std::string, int>>{ { expected, 6 } }));
}

TEST_F(ViewSavingTest, NeverStoredTemplateGoesToTheUserFolder) {
	// Names that would leave the folder or name another file: none of
	// them reaches the file name, a new identifier does.
	const QString names[] = { "Shelf", "../up", "a/b\\c:d", "..", "", "Shelf" };
	const auto stem = QRegularExpression("^[0-9a-f]{32}$");
	// "Shelf" is in the list twice, so a file name derived from the template name would leave
	// fewer entries here than names.
	auto stems = std::set<QString>();
	application.run();
	for (const auto &name : names) {
		auto label = Label(name, 1);
		label.addElements(2);
		label.view->setSaved(false);
		tokens.clear();
		// The dialog saves on its OK, under the name it was given.
		EXPECT_FALSE(label.view->save(false, 7, false));
		// save() has just opened the dialog, hence its false result. Token 7 is held back until
		// the dialog is answered and has written the file.
		EXPECT_TRUE(tokens.empty());
		ASSERT_TRUE(Tests::AnswerSaveDialog(1)) << name.toStdString();
		EXPECT_EQ(Tests::TopSaveDialog(), nullptr);
		const auto saved = QFileInfo(
			label.labelTemplate->documentPath());
		EXPECT_EQ(
			saved.absolutePath(),
			QFileInfo(folder.path() + "/User").absoluteFilePath());
		EXPECT_TRUE(stem.match(saved.completeBaseName()).hasMatch())
			<< saved.fileName().toStdString();
		EXPECT_EQ(saved.suffix(), "tavrio");
		stems.insert(saved.completeBaseName());
		const auto base = saved.absolutePath() + '/' + saved.completeBaseName();
		EXPECT_EQ(
			Storage::Storage::Impl::readEncryptedFile(base + ".tavrio")
				.toStdString(),
			label.document());
		// Loading the picture proves that it is a readable image and not merely a file of that
		// name.
		EXPECT_FALSE(QImage(base + ".png").isNull());
		EXPECT_EQ(
			label.labelTemplate->storageKind(),
			Graphics::StorageKind::Local);
		EXPECT_TRUE(label.view->alreadySaved());
		EXPECT_EQ(tokens, std::vector<int>{ 7 });
	}
	EXPECT_EQ(stems.size(), std::size(names));
	// A name such as "../up" used as a path would have landed here, one level above User.
	EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 0);
}

TEST_F(ViewSavingTest, CloudTemplateAsksWhenSignedOutAndFailsSignedIn) {
	auto storage = Tests::FakeStorageService(server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	server.route("/savedTemplate/update", Tests::FakeResponse::Reply(
		json11::Json::object{ { "templateId", 9 } }));
	server.route("/savedTemplate/listTemplate", Tests::FakeResponse::Code(200));
	auto label = Label("Cloud", 1);
	// Template 9 belongs to account 4711; the user signed in below has the same id, which lets the
	// save go to the cloud without a dialog.
	label.labelTemplate->markStoredInCloud(9, 4711);
	label.addElements(1);
	label.view->setSaved(false);

	// Signed in to the account that holds it: the cloud save updates the
	// cloud template, and the caller told by its token learns the end
	// after the server's answer.
	Data::Login::getInstance()->setToken("token");
	Data::Login::getInstance()->setUserInfo(Tests::UserWithId(4711));
	EXPECT_TRUE(label.view->save(false, 2, false));
	EXPECT_TRUE(label.view->alreadySaved());
	EXPECT_FALSE(label.view->crashRecordDirty());
	// Order matters: 9999 is fired first and the caller's own token 2 after it.
	EXPECT_EQ(tokens, (std::vector<int>{ 9999, 2 }));
	EXPECT_EQ(server.hits("/savedTemplate/update"), 1);
	EXPECT_EQ(
		savedEvents(),
		(std::vector<std::pair<std::string, int>>{
			{ QString::fromUtf8("保存方式：云模板").toStdString(), 1 } }));

	// Signed out: the dialog offers the cloud, refuses it and saves on
	// this computer.
	Data::Login::getInstance()->setToken(QString());
	label.view->setSaved(false);
	tokens.clear();
	application.run();
	EXPECT_FALSE(label.view->save(false, 2, false));
	const auto dialog = Tests::TopSaveDialog();
	ASSERT_NE(dialog, nullptr);
	// The cloud is preselected because the template is stored there, but without a login OK stays
	// disabled until another place is chosen.
	EXPECT_TRUE(dialog->cloudView()->chosen());
	EXPECT_FALSE(dialog->okButton()->isEnabled());
	EXPECT_TRUE(tokens.empty());
	ASSERT_TRUE(Tests::AnswerSaveDialog(1));
	EXPECT_TRUE(label.view->alreadySaved());
	EXPECT_EQ(tokens, std::vector<int>{ 2 });
	const auto files = QDir(folder.path() + "/User").entryList(
		{ "*.tavrio" },
		QDir::Files);
	// Exactly one file: the earlier cloud save left no document in the user folder.
	ASSERT_EQ(files.size(), 1);
	EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.tavrio$").match(
		files[0]).hasMatch()) << files[0].toStdString();
	EXPECT_TRUE(QFileInfo::exists(folder.path() + "/User/"
		+ QFileInfo(files[0]).completeBaseName() + ".png"));
}

TEST_F(ViewSavingTest, FailedWriteKeepsTheViewUnsavedAndTheFilesIntact) {
	const auto linked = stored("linked.tavrio");
	Tests::WriteFile(linked, "earlier");
	auto label = Label("Shelf", 1);
	label.labelTemplate->setTemplateId(5);
	label.labelTemplate->setStorageKind(Graphics::StorageKind::Local);
	// The linked file is a second place the template knows. It must keep its text when writing the
	// document fails.
	label.labelTemplate->setLinkedFilePath(linked);
	label.addElements(2);
	// A folder nobody can write to, not even the superuser.
	label.labelTemplate->setDocumentPath("/proc/tavrio/x.tavrio");
	label.view->setSaved(false);

	// A failed save has to leave both flags as they were; otherwise the user could close the label
	// and lose the changes, crash copy included.
	EXPECT_FALSE(label.view->save(false, 1, false));
	EXPECT_FALSE(label.view->alreadySaved());
	EXPECT_TRUE(label.view->crashRecordDirty());
	EXPECT_TRUE(tokens.empty());
	EXPECT_EQ(Tests::ReadFile(linked), QByteArray("earlier"));

	// A directory where the document should be.
	label.labelTemplate->setDocumentPath(QString());
	// With the document path empty, the linked path is the target, and a directory of that name
	// makes the write fail.
	label.labelTemplate->setLinkedFilePath(stored("dir.tavrio"));
	ASSERT_TRUE(QDir().mkpath(stored("dir.tavrio")));
	EXPECT_FALSE(label.view->save(false, 1, false));
	EXPECT_FALSE(label.view->alreadySaved());
	// The directory must not be removed or replaced to make room for the file.
	EXPECT_TRUE(QFileInfo(stored("dir.tavrio")).isDir());
}

TEST_F(ViewSavingTest, CrashCopyIsPlainJsonRenamedAndDeleted) {
	auto label = Label("", 1);
	label.addElements(3);
	const auto uuid = label.view->uuid();
	// The parts are the word crash, the editor kind, the template name and the view's identifier.
	// An empty name leaves two underscores in a row.
	const auto first = "crash_1__" + uuid + ".tavrio";

	// A saved label writes nothing.
	label.view->crashRecord(true);
	finishCrashRecordWrites();
	EXPECT_TRUE(crashRecordFiles().isEmpty());

	label.view->setSaved(false);
	label.view->crashRecord(true);
	finishCrashRecordWrites();
	EXPECT_EQ(label.view->crashRecordName(), first);
	// The document, and beside it whose label it holds.
	auto error = std::string();
	const auto copy = json11::Json::parse(
		Tests::ReadFile(crashRecordFilePath(first)).toStdString(),
		error);
	// The origin entry is not part of the document, so it is taken out before the comparison.
	EXPECT_EQ(withoutCrashRecordOrigin(copy).dump(), label.document());
	EXPECT_TRUE(copy["crashOrigin"].is_object());

	// A new name: the old copy goes at the next refresh.
	auto stock = label.scene->currentLabel();
	stock.templateName = "Box";
	// currentLabel() was copied into a local, so the new name takes effect when the label is set
	// back.
	label.scene->setCurrentLabel(stock);
	label.view->crashRecord(true);
	finishCrashRecordWrites();
	const auto second = "crash_1_Box_" + uuid + ".tavrio";
	// Comparing the whole list checks two things at once: the new copy is there and the one under
	// the old name is gone.
	EXPECT_EQ(
		crashRecordFiles(),
		QStringList{ QFileInfo(crashRecordFilePath(second))
			.absoluteFilePath() });

	// Closing deletes it, also when a write of it is still queued: no copy
	// may appear after its deletion.
	label.view->crashRecord(true);
	label.view = nullptr;
	finishCrashRecordWrites();
	EXPECT_TRUE(crashRecordFiles().isEmpty());
}

TEST_F(ViewSavingTest, CrashCopyNameSplitsBackIntoKindAndName) {
	// The underscore separates the parts of the file name, so one inside a template name has to be
	// replaced. Slashes, backslashes, colons and control characters become dashes too, one for
	// one.
	struct Case {
		QString name;
		QString part;
	};
	const Case cases[] = {
		{ "a/b", "a-b" },
		{ "..", ".." },
		{ "x_y", "x-y" },
		{ QString("c") + QChar(1) + "d" + QChar(0) + "e", "c-d-e" },
		{ "back\\slash:colon", "back-slash-colon" },
		{ QString(300, 'n'), QString(100, 'n') },
	};
	const auto uuid = QString(32, 'a');
	for (const auto &entry : cases) {
		// "x_y" gives crash_2_x-y_ and the identifier, which splits into four parts. The 300
		// letter name is cut to 100, which makes the whole file name 148 characters long.
		const auto name = crashRecordFileName(2, entry.name, uuid);
		// completeBaseName() cuts at the last dot, so the dots of the name ".." survive.
		const auto parts = QFileInfo(name).completeBaseName().split('_');
		ASSERT_EQ(parts.size(), 4) << name.toStdString();
		EXPECT_EQ(parts[0], "crash");
		EXPECT_EQ(parts[1], "2");
		EXPECT_EQ(parts[2], entry.part);
		EXPECT_EQ(parts[3], uuid);
		EXPECT_FALSE(name.contains('/'));
	}
}

TEST_F(ViewSavingTest, UnwritableDataFolderWritesNothingAndKeepsGoing) {
	// A plain file takes the place of the data folder, so the folder for the crash copies cannot
	// be created.
	Tests::WriteFile(gWorkingDir + "tdata", "not a folder");
	auto label = Label("Shelf", 1);
	label.addElements(1);
	label.view->setSaved(false);
	label.view->crashRecord(true);
	finishCrashRecordWrites();
	EXPECT_TRUE(crashRecordFiles().isEmpty());
	EXPECT_EQ(
		Tests::ReadFile(gWorkingDir + "tdata"),
		QByteArray("not a folder"));
	// The copy still counts as due after the failed write, so a later refresh can try again.
	EXPECT_TRUE(label.view->crashRecordDirty());
}

// A writer killed at any moment leaves the old or the new document.
TEST_F(ViewSavingTest, KilledWriterLeavesOldOrNewDocument) {
	// The two documents differ in length and content, so a partly overwritten file would equal
	// neither.
	auto small = Label("Shelf", 1);
	small.addElements(10);
	auto large = Label("Shelf", 1);
	large.addElements(200);
	const auto older = small.document();
	const auto newer = large.document();
	const auto saved = stored("killed.tavrio");
	const auto copy = crashRecordFilePath("crash_1_Shelf_" + QString(32, 'b')
		+ ".tavrio");
	// Both files exist before the first kill; a round in which the child wrote nothing still finds
	// the old document.
	ASSERT_TRUE(Storage::Storage::writeTemplate(
		saved,
		QString::fromStdString(older)));
	ASSERT_TRUE(writeCrashRecordNow(copy, QByteArray::fromStdString(older)));

	// A fixed seed repeats the same delays in every run. They range from 0 to 40000 microseconds,
	// so kills fall at different points of the writing.
	auto random = std::mt19937(46);
	auto delay = std::uniform_int_distribution<int>(0, 40000);
	for (auto round = 0; round != 20; ++round) {
		const auto child = fork();
		ASSERT_GE(child, 0);
		if (!child) {
			// The child loops until it is killed, so it never returns into the test framework or
			// runs the destructors it inherited. Round 0 writes the newer text, since the files
			// already hold the older one.
			for (auto i = 0;; ++i) {
				const auto &text = (i % 2) ? older : newer;
				(void)Storage::Storage::writeTemplate(
					saved,
					QString::fromStdString(text));
				(void)writeCrashRecordNow(
					copy,
					QByteArray::fromStdString(text));
			}
		}
		usleep(delay(random));
		// SIGKILL cannot be caught, so the child gets no chance to finish or tidy up a write.
		kill(child, SIGKILL);
		auto status = 0;
		// Waiting reaps the child and makes sure that it no longer writes while the files are
		// read.
		ASSERT_EQ(waitpid(child, &status, 0), child);
		const auto document = Storage::Storage::Impl::readEncryptedFile(
			saved).toStdString();
		EXPECT_TRUE(document == older || document == newer) << round;
		const auto crash = Tests::ReadFile(copy).toStdString();
		EXPECT_TRUE(crash == older || crash == newer) << round;
	}
}

} // namespace
