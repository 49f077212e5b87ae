#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <optional>

namespace Tests {

// Sets (or, with nullopt, unsets) an environment variable until the end
// of the scope, then puts back what was there.
class ScopedEnv final {
public:
	ScopedEnv(const char *name, std::optional<QByteArray> value)
	: _name(name)
	, _previous(qEnvironmentVariableIsSet(name)
		? std::make_optional(qgetenv(name))
		: std::nullopt) {
		Apply(_name, value);
	}
	ScopedEnv(const ScopedEnv &other) = delete;
	ScopedEnv &operator=(const ScopedEnv &other) = delete;
	~ScopedEnv() {
		Apply(_name, _previous);
	}

private:
	static void Apply(const char *name, const std::optional<QByteArray> &value) {
		if (value) {
			qputenv(name, *value);
		} else {
			qunsetenv(name);
		}
	}

	const char *_name = nullptr;
	std::optional<QByteArray> _previous;

};

} // namespace Tests
