#pragma once

#include "lang/lang_instance.h"

namespace testing {
class Environment;
} // namespace testing

namespace Tests {

// What painting widgets needs: the packed fonts, the style engine at an
// interface scale and an English language pack. The previous scale and
// pack come back when it ends.
class StyleGuard final {
public:
	explicit StyleGuard(int scale = 100);
	StyleGuard(const StyleGuard &other) = delete;
	StyleGuard &operator=(const StyleGuard &other) = delete;
	~StyleGuard();

private:
	int _scale = 0;
	Lang::Instance _lang;
	Lang::Instance *_previousLang = nullptr;

};

// Adds to the executable's tests an environment that holds a StyleGuard at
// `scale` from the first test to the last, for suites that draw at another
// scale: the styles keep the first scale of a process.
::testing::Environment *AddStyleEnvironment(int scale);

} // namespace Tests
