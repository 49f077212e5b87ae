#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <vector>

namespace Tests {

// While alive, the desktop services hand the addresses of `schemes` they
// are asked to open to this list instead of a browser or a file manager.
class UrlCatcher final : public QObject {
	Q_OBJECT

public:
	explicit UrlCatcher(QStringList schemes = { "http", "https" });
	~UrlCatcher();

	[[nodiscard]] const std::vector<QUrl> &opened() const {
		return _opened;
	}

public Q_SLOTS:
	void open(const QUrl &url);

private:
	QStringList _schemes;
	std::vector<QUrl> _opened;

};

} // namespace Tests
