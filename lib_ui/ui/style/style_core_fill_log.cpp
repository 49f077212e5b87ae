/*
 * Keeps one process-wide list that grows with every noted name, repeats included; readers get a
 * reference to the live list.
 */
#include "ui/style/style_core_fill_log.h"

namespace style::internal {
namespace {

[[nodiscard]] std::vector<QString> &Log() {
	static auto result = std::vector<QString>();
	return result;
}

} // namespace

void NoteModuleFilled(const char *name) {
	Log().push_back(QString::fromLatin1(name));
}

const std::vector<QString> &FilledModules() {
	return Log();
}

} // namespace style::internal
