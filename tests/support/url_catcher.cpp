#include "support/url_catcher.h"

#include <QtGui/QDesktopServices>

namespace Tests {

UrlCatcher::UrlCatcher() {
	QDesktopServices::setUrlHandler("http", this, "open");
	QDesktopServices::setUrlHandler("https", this, "open");
}

UrlCatcher::~UrlCatcher() {
	QDesktopServices::unsetUrlHandler("http");
	QDesktopServices::unsetUrlHandler("https");
}

void UrlCatcher::open(const QUrl &url) {
	_opened.push_back(url);
}

} // namespace Tests
