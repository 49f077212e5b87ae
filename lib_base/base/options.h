#pragma once

#include "base/basic_types.h"
#include "base/flags.h"
#include "base/variant.h"

#include <QtCore/QString>

#include <variant>

// Experimental options: switches with an id, a name and a default, kept
// in one process-wide registry keyed by id.
namespace base::options {
namespace details {

enum class ScopeFlag : uchar {
	Windows = 0x02,
	Mac = 0x04,
	Linux = 0x08,
};
inline constexpr bool is_flag_type(ScopeFlag) { return true; }

using ScopeFlags = base::flags<ScopeFlag>;
using Scope = std::variant<ScopeFlags, bool(*)()>;
using Value = std::variant<bool, int, QString>;

class BasicOption {
public:
	BasicOption(const BasicOption &other) = delete;
	~BasicOption();
	BasicOption &operator=(const BasicOption &other) = delete;

	[[nodiscard]] const char *id() const;
	[[nodiscard]] const QString &name() const;
	[[nodiscard]] const QString &description() const;
	[[nodiscard]] const Scope &scope() const;
	[[nodiscard]] bool restartRequired() const;

protected:
	BasicOption(
		const char *id,
		const char *name,
		const char *description,
		Value defaultValue,
		Scope scope,
		bool restartRequired);

	[[nodiscard]] const Value &value() const;

private:
	const char *_id = nullptr;
	QString _name;
	QString _description;
	Value _value;
	Scope _scope;
	bool _restartRequired = false;

};

} // namespace details

template <typename Type>
struct descriptor {
	const char *id = nullptr;
	const char *name = "";
	const char *description = "";
	Type defaultValue = Type();
	details::Scope scope = details::ScopeFlag::Windows
		| details::ScopeFlag::Mac
		| details::ScopeFlag::Linux;
	bool restartRequired = false;
};

template <typename Type>
class option final : public details::BasicOption {
public:
	// Registers the option; a second option with the same id is a broken
	// invariant.
	explicit option(descriptor<Type> &&fields)
	: BasicOption(
		fields.id,
		fields.name,
		fields.description,
		std::move(fields.defaultValue),
		fields.scope,
		fields.restartRequired) {
	}

	[[nodiscard]] Type value() const {
		return base::get<Type>(BasicOption::value());
	}

};

using toggle = option<bool>;

// The registered option with this id, or nullptr.
[[nodiscard]] const details::BasicOption *lookup(const char *id);

} // namespace base::options
