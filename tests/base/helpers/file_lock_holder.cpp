// Holds a record lock on bytes 0 to 3 of a file as another program would:
// prints a line once the lock is taken, then waits to be ended.
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char *argv[]) {
	if (argc < 2) {
		return 2;
	}
	const auto descriptor = open(argv[1], O_RDWR | O_CREAT, 0600);
	if (descriptor < 0) {
		return 3;
	}
	struct flock request = {};
	request.l_type = F_WRLCK;
	request.l_whence = SEEK_SET;
	request.l_start = 0;
	request.l_len = 4;
	if (fcntl(descriptor, F_SETLK, &request) != 0) {
		return 4;
	}
	std::printf("FILE-LOCK-HELD\n");
	std::fflush(stdout);
	for (auto i = 0; i != 600; ++i) {
		usleep(100 * 1000);
	}
	return 0;
}
