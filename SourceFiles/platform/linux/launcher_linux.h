#pragma once

#include "application/launcher.h"

namespace Platform {

class Launcher final : public Core::Launcher {
public:
	Launcher(int argc, char *argv[]);

private:
	void initHook() override;

};

} // namespace Platform
