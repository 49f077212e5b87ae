// Started by the restart test in place of the program: writes the folder
// it runs in and its arguments, one a line, to the file named by
// TAVRIO_RESTART_PROBE_OUT, the file's name ending in ".part" until done.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char *argv[]) {
	const auto out = std::getenv("TAVRIO_RESTART_PROBE_OUT");
	if (!out) {
		return 1;
	}
	const auto part = std::string(out) + ".part";
	const auto file = std::fopen(part.c_str(), "w");
	if (!file) {
		return 1;
	}
	char folder[4096] = { 0 };
	if (!getcwd(folder, sizeof(folder))) {
		folder[0] = 0;
	}
	std::fprintf(file, "%s\n", folder);
	for (auto i = 1; i < argc; ++i) {
		std::fprintf(file, "%s\n", argv[i]);
	}
	std::fclose(file);
	return std::rename(part.c_str(), out) ? 1 : 0;
}
