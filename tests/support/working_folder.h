#pragma once

#include "core/settings.h"

#include <QtCore/QTemporaryDir>

namespace Tests {

// A fresh working folder for as long as it lives: the program's working
// folder (where pictures, stickers and the recent lists go) is a new
// temporary folder, and the one before comes back at the end. Declare it
// after anything that must open in the process's own working folder.
class WorkingFolder final {
public:
	WorkingFolder() : _previous(gWorkingDir) {
		if (_dir.isValid()) {
			gWorkingDir = _dir.path() + '/';
		}
	}
	~WorkingFolder() {
		gWorkingDir = _previous;
	}
	WorkingFolder(const WorkingFolder &) = delete;
	WorkingFolder &operator=(const WorkingFolder &) = delete;

	[[nodiscard]] bool valid() const {
		return _dir.isValid();
	}
	[[nodiscard]] QString filePath(const QString &name) const {
		return _dir.filePath(name);
	}

private:
	QTemporaryDir _dir;
	QString _previous;

};

} // namespace Tests
