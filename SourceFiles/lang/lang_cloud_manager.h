#pragma once

#include <gsl/pointers>

namespace Lang {

class Instance;

// Keeps the application's language pack at hand for the start sequence.
class CloudManager final {
public:
	explicit CloudManager(gsl::not_null<Instance*> langpack);
	CloudManager(const CloudManager &other) = delete;
	CloudManager &operator=(const CloudManager &other) = delete;

	[[nodiscard]] Instance &langpack() const {
		return *_langpack;
	}

private:
	const gsl::not_null<Instance*> _langpack;

};

} // namespace Lang
