// What the shared test main gives every test process.
#include "base/debug_log.h"
#include "support/test_integration.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The program's relative paths (its default working folder) land in a
// folder of this process, never in the build folder all of them share.
TEST(TestMain, EachProcessWorksInAFolderOfItsOwn) {
	const auto current = QDir::current().canonicalPath();
	EXPECT_TRUE(current.startsWith(
		QDir(Tests::TempRoot()).canonicalPath() + '/'))
		<< current.toStdString();
	EXPECT_NE(current, QDir(TAVRIO_BIN_DIR).canonicalPath());
}

TEST(TestMain, TheProgramsResourcesAreRegistered) {
	EXPECT_TRUE(QFile::exists(":/Graphics/barcode_error_icon.svg"));
}

TEST(TestMainDeathTest, TheChildsLogReachesStderr) {
	EXPECT_EXIT({
		LOG(("Logged by the child."));
		std::exit(3);
	}, ::testing::ExitedWithCode(3), "Logged by the child\\.");
}

} // namespace
