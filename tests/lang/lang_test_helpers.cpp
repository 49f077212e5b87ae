/*
 * Supports the language tests with a file in a temporary folder and a pack that is the process's
 * current one from construction to destruction.
 */
#include "lang_test_helpers.h"

#include <QtCore/QFile>

namespace Tests {

TempFile::TempFile(const QByteArray &bytes, const QString &name)
: _path(_dir.filePath(name)) {
	auto file = QFile(_path);
	if (file.open(QIODevice::WriteOnly)) {
		file.write(bytes);
	}
}

QString TempFile::path() const {
	return _path;
}

} // namespace Tests

#include "lang/lang_instance.h"

namespace Tests {

RegisteredPack::RegisteredPack()
: _pack(std::make_unique<Lang::Instance>()) {
	Lang::SetInstance(_pack.get());
}

RegisteredPack::~RegisteredPack() {
	Lang::SetInstance(nullptr);
}

Lang::Instance &RegisteredPack::pack() {
	return *_pack;
}

bool RegisteredPack::load(const QByteArray &content) {
	// The named local keeps the temporary folder on disk until the load has returned.
	const auto file = TempFile(content);
	return _pack->loadFromCustomFile(file.path());
}

} // namespace Tests
