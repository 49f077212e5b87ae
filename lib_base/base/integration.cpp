#include "base/integration.h"

#include "base/assertion.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace base {
namespace {

std::atomic<Integration*> IntegrationInstance = nullptr;

// Never destroyed: threads may log after the statics go.
[[nodiscard]] std::shared_mutex &InstanceMutex() {
	static const auto result = new std::shared_mutex();
	return *result;
}

} // namespace

void Integration::Set(Integration *instance) {
	const auto lock = std::unique_lock(InstanceMutex());
	IntegrationInstance = instance;
}

bool Integration::Exists() {
	return (IntegrationInstance != nullptr);
}

Integration &Integration::Instance() {
	const auto instance = IntegrationInstance.load();
	Expects(instance != nullptr);

	return *instance;
}

Integration::Use::Use() {
	InstanceMutex().lock_shared();
	_instance = IntegrationInstance;
}

Integration::Use::~Use() {
	InstanceMutex().unlock_shared();
}

Integration::Integration() = default;

void Integration::retire() {
	const auto lock = std::unique_lock(InstanceMutex());
	if (IntegrationInstance == this) {
		IntegrationInstance = nullptr;
	}
}

void Integration::logAssertionViolation(const QString &info) {
	logMessage("Assertion Failed! " + info);
}

void Integration::setCrashAnnotation(
		const std::string &/*key*/,
		const QString &/*value*/) {
}

Integration::~Integration() {
	retire();
}

} // namespace base
