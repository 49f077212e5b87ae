/*
 * Registers this object with Qt's desktop services for each scheme, appends the addresses it
 * receives in order, and unregisters the schemes on destruction.
 */
#include "support/url_catcher.h"

#include <QtGui/QDesktopServices>

#include <utility>

namespace Tests {

UrlCatcher::UrlCatcher(QStringList schemes)
: _schemes(std::move(schemes)) {
	for (const auto &scheme : _schemes) {
		QDesktopServices::setUrlHandler(scheme, this, "open");
	}
}

UrlCatcher::~UrlCatcher() {
	for (const auto &scheme : _schemes) {
		QDesktopServices::unsetUrlHandler(scheme);
	}
}

void UrlCatcher::open(const QUrl &url) {
	_opened.push_back(url);
}

} // namespace Tests
