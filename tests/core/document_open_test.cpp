#include "application/application.h"
#include "core/settings.h"
#include "platform/platform_application_hooks.h"

#include <gtest/gtest.h>

TEST(DocumentOpen, TemplatesAreKnownByTheirEnding) {
	const struct {
		const char *path;
		bool opens;
	} cases[] = {
		{ "/home/u/Label.tavrio", true },
		{ "/home/u/Label.TAVRIO", true },
		{ "Report.JSON", true },
		{ "data.json", true },
		{ "notes.txt", false },
		{ "Label.tavrio.bak", false },
		{ "/home/u/tavrio", false },
		{ "archive.jsonl", false },
		{ "", false },
	};
	for (const auto &entry : cases) {
		EXPECT_EQ(Core::IsTemplateDocumentPath(entry.path), entry.opens)
			<< entry.path;
	}
}

TEST(DocumentOpen, DesktopRequestsWaitUntilTheApplicationHasAWindow) {
	ASSERT_EQ(Core::Application::Instance, nullptr);
	gSendPaths = QStringList{ "/earlier.tavrio" };

	HandleOpenedPath("/home/u/Label.TAVRIO", "test");
	HandleOpenedPath("/home/u/notes.txt", "test");
	HandleOpenedPath("/home/u/Report.json", "test");

	EXPECT_EQ(gSendPaths, QStringList({
		"/earlier.tavrio",
		"/home/u/Label.TAVRIO",
		"/home/u/Report.json",
	}));
	gSendPaths.clear();
}
