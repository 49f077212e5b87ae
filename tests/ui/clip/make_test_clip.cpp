// Writes the red-then-blue test clip that the test resource embeds; run
// by the build.
#include "test_clip.h"

#include <cstdio>

int main(int argc, char *argv[]) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: make_test_clip <output.mp4>\n");
		return 2;
	}
	auto options = Tests::ClipOptions();
	options.frames = Tests::RedThenBlue();
	const auto result = Tests::WriteVideoClip(argv[1], options);
	if (!result.written) {
		std::fprintf(stderr, "make_test_clip: %s\n", result.error.c_str());
		return 1;
	}
	return 0;
}
