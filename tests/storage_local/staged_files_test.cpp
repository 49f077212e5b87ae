#include "Storage/staged_files.h"

#include "support/test_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

namespace {

using Tests::ReadFile;
using Tests::WriteFile;

class StagedFilesTest : public ::testing::Test {
protected:
	[[nodiscard]] QString path(const QString &name) const {
		return _dir.filePath(name);
	}

	// An old file "a", a new one "gone/b" and an old "c", staged in this
	// order with new bytes.
	void stage(Storage::StagedFiles &files) {
		WriteFile(path("a"), "old a");
		WriteFile(path("c"), "old c");
		ASSERT_TRUE(QDir().mkpath(path("gone")));
		ASSERT_TRUE(files.add(path("a"), QByteArray("new a")));
		ASSERT_TRUE(files.add(path("gone/b"), QByteArray("new b")));
		auto image = QImage(4, 2, QImage::Format_RGB32);
		image.fill(Qt::red);
		ASSERT_TRUE(files.add(path("c"), image));
	}

	void expectOld() const {
		EXPECT_EQ(ReadFile(path("a")), "old a");
		EXPECT_FALSE(QFileInfo::exists(path("gone/b")));
		EXPECT_EQ(ReadFile(path("c")), "old c");
	}

	QTemporaryDir _dir;

};

TEST_F(StagedFilesTest, ReplacesTheFilesOnlyOnCommit) {
	{
		auto files = Storage::StagedFiles();
		stage(files);
		expectOld();
		ASSERT_TRUE(files.commit());
		EXPECT_EQ(ReadFile(path("a")), "new a");
		EXPECT_EQ(ReadFile(path("gone/b")), "new b");
		EXPECT_EQ(QImage(path("c")).size(), QSize(4, 2));
	}
	// Never committed: the staged bytes go with the object.
	{
		auto files = Storage::StagedFiles();
		ASSERT_TRUE(files.add(path("a"), QByteArray("dropped")));
	}
	EXPECT_EQ(ReadFile(path("a")), "new a");
	EXPECT_EQ(QDir(_dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(StagedFilesTest, AFailedOrUndoneCommitPutsBackEveryFile) {
	// The folder of the second file goes before the commit: the first
	// file is replaced, the second cannot be.
	{
		auto files = Storage::StagedFiles();
		stage(files);
		ASSERT_TRUE(QDir(path("gone")).removeRecursively());
		EXPECT_FALSE(files.commit());
		expectOld();
		// Nothing is left to undo.
		files.rollback();
		expectOld();
	}
	// A commit that went through, undone.
	{
		auto files = Storage::StagedFiles();
		stage(files);
		ASSERT_TRUE(files.commit());
		files.rollback();
		expectOld();
	}
	// Undone before any commit, it changes nothing.
	{
		auto files = Storage::StagedFiles();
		stage(files);
		files.rollback();
		expectOld();
	}
}

} // namespace
