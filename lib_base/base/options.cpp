#include "base/options.h"

#include "base/assertion.h"
#include "base/flat_map.h"

#include <cstring>

namespace base::options {
namespace details {
namespace {

struct CStringLess {
	bool operator()(const char *a, const char *b) const {
		return std::strcmp(a, b) < 0;
	}
};

// Options are defined at static initialisation, so the registry is made
// on first use rather than relying on the order of initialisation.
base::flat_map<const char*, BasicOption*, CStringLess> &Registry() {
	static auto result = base::flat_map<
		const char*,
		BasicOption*,
		CStringLess>();
	return result;
}

} // namespace

BasicOption::BasicOption(
	const char *id,
	const char *name,
	const char *description,
	Value defaultValue,
	Scope scope,
	bool restartRequired)
: _id(id)
, _name(QString::fromUtf8(name))
, _description(QString::fromUtf8(description))
, _value(std::move(defaultValue))
, _scope(std::move(scope))
, _restartRequired(restartRequired) {
	Expects(_id != nullptr);

	const auto ok = Registry().emplace(_id, this).second;
	Assert(ok);
}

BasicOption::~BasicOption() {
	auto &registry = Registry();
	const auto i = registry.find(_id);
	if (i != registry.end() && i->second == this) {
		registry.erase(i);
	}
}

const char *BasicOption::id() const {
	return _id;
}

const QString &BasicOption::name() const {
	return _name;
}

const QString &BasicOption::description() const {
	return _description;
}

const Scope &BasicOption::scope() const {
	return _scope;
}

bool BasicOption::restartRequired() const {
	return _restartRequired;
}

const Value &BasicOption::value() const {
	return _value;
}

} // namespace details

const details::BasicOption *lookup(const char *id) {
	const auto &registry = details::Registry();
	const auto i = registry.find(id);
	return (i != registry.end()) ? i->second : nullptr;
}

} // namespace base::options
