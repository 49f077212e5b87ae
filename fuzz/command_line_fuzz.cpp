// The process arguments, as the launcher decodes, masks for the log and
// parses them. The input holds the argument vector, entries separated by
// zero bytes, the program path first.
#include "fuzz_support.h"

#include "core/launcher_arguments.h"

#include <QtCore/QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto vector = Fuzz::Bytes(data, size).split('\0');
	auto arguments = QStringList();
	for (const auto &entry : vector) {
		// A deep copy ends with the zero an argument vector has.
		arguments.push_back(Core::DecodeArgument(
			QByteArray(entry.constData(), entry.size()).constData()));
	}
	(void)Core::ArgumentsForLog(arguments);

	// "-workdir" makes and restricts the folder it names, anywhere on
	// this machine: lists that hold it are only parsed for the log.
	if (!arguments.contains(QString("-workdir"))) {
		Core::ProcessArguments(arguments);
	}
	return 0;
}
