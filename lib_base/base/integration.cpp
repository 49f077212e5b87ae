#include "base/integration.h"

#include "base/assertion.h"

namespace base {
namespace {

Integration *IntegrationInstance = nullptr;

} // namespace

void Integration::Set(Integration *instance) {
	IntegrationInstance = instance;
}

bool Integration::Exists() {
	return (IntegrationInstance != nullptr);
}

Integration &Integration::Instance() {
	Expects(IntegrationInstance != nullptr);

	return *IntegrationInstance;
}

Integration::Integration() {
	IntegrationInstance = this;
}

void Integration::logAssertionViolation(const QString &info) {
	logMessage("Assertion Failed! " + info);
}

void Integration::setCrashAnnotation(
		const std::string &/*key*/,
		const QString &/*value*/) {
}

Integration::~Integration() {
	if (IntegrationInstance == this) {
		IntegrationInstance = nullptr;
	}
}

} // namespace base
