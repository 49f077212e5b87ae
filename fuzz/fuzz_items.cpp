// The item targets share the editor seam and the local database of the
// item suites; in a fuzz process the run's own working folder is the
// folder of the test run they open the database under.
#include "fuzz_items.h"
#include "fuzz_support.h"

#include "Net/rest_client.h"
#include "base/base_file_utilities.h"
#include "support/editor_context_for_tests.h"
#include "support/loader_test_cache.h"
#include "support/test_integration.h"
#include "ui/style/style_core_font.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

namespace Tests {

QString TempRoot() {
	return QDir::cleanPath(Fuzz::Folder());
}

} // namespace Tests

namespace Fuzz {

void MakeEditorApplication(int &argc, char **argv) {
	qputenv("QT_QPA_PLATFORM", "offscreen");
	new QApplication(argc, argv);
	base::RegisterBundledResources("Editor.rcc");
}

Tests::EditorContextForTests &EditorContext() {
	static const auto result = [] {
		// The server's address is only spelled: no reply is ever made.
		qputenv("TAVRIO_CONNECT_BASE_URL", "http://127.0.0.1:9/api");
		Net::RestClient::SetNoReplyForTests(true);
		(void)new Tests::LoaderTestCache();
		style::internal::StartFonts();
		return new Tests::EditorContextForTests();
	}();
	return *result;
}

} // namespace Fuzz
