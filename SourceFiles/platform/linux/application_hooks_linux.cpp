#include "platform/platform_application_hooks.h"

#include "application/application.h"
#include "core/settings.h"

#include <QtCore/QtGlobal>

void HandleOpenedPath(const QString &path, const char *source) {
	// The system log here is Qt's own output, as the launcher routes it.
	qInfo(
		"Tavrio_Connect open path from %s: %s",
		source,
		path.toUtf8().constData());
	if (!Core::IsTemplateDocumentPath(path)) {
		return;
	}
	const auto app = Core::Application::Instance;
	if (app && app->windowController()) {
		app->openTemplate(path);
		return;
	}
	gSendPaths.push_back(path);
}
