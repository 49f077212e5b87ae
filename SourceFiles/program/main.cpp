#include "platform/platform_launcher.h"

int main(int argc, char *argv[]) {
	auto launcher = Platform::Launcher(argc, argv);
	base::Integration::Set(&launcher.baseIntegration());
	return launcher.exec();
}
