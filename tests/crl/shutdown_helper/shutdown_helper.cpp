// Posts work, destroys its application object with the work still
// pending, and prints what ran and what was freed. The crl tests start it
// and check the output.
#include "crl/crl_on_main.h"

#include <QtCore/QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

int Ran = 0;
int Freed = 0;

struct Task {
	Task() = default;
	Task(Task &&other) : counted(std::exchange(other.counted, false)) {
	}
	~Task() {
		if (counted) {
			++Freed;
		}
	}
	void operator()() {
		++Ran;
	}
	bool counted = true;
};

} // namespace

int main(int argc, char *argv[]) {
	{
		auto app = std::make_unique<QCoreApplication>(argc, argv);

		// Runs before the application object goes away.
		crl::post_main(Task());
		crl::details::drain_main_queue();

		// Still pending when it goes.
		for (auto i = 0; i != 5; ++i) {
			crl::post_main(Task());
		}
	}
	std::printf("pending: ran %d, freed %d\n", Ran, Freed);

	// Posted after the application object is gone.
	crl::post_main(Task());
	std::printf("late: ran %d, freed %d\n", Ran, Freed);
	return 0;
}
