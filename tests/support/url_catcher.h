#pragma once

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <vector>

namespace Tests {

// While alive, the desktop services hand the "http" and "https"
// addresses they are asked to open to this list instead of a browser.
class UrlCatcher final : public QObject {
	Q_OBJECT

public:
	UrlCatcher();
	~UrlCatcher();

	[[nodiscard]] const std::vector<QUrl> &opened() const {
		return _opened;
	}

public Q_SLOTS:
	void open(const QUrl &url);

private:
	std::vector<QUrl> _opened;

};

} // namespace Tests
