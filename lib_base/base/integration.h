#pragma once

#include "base/basic_types.h"

#include <QtCore/QString>

#include <string>

namespace base {

// The one way the base layer reaches the application: logging, crash
// annotations and running code as if entered from the event loop.
// Set() makes a constructed object the process-wide instance: published
// from its own constructor, another thread could call it half-made.
class Integration {
public:
	static void Set(Integration *instance);
	[[nodiscard]] static bool Exists();
	[[nodiscard]] static Integration &Instance();

	// The instance for the calls of another thread, if there is one: it is
	// neither replaced nor ended while this lives (threads log while the
	// program ends).
	class Use final {
	public:
		Use();
		Use(const Use &other) = delete;
		Use &operator=(const Use &other) = delete;
		~Use();

		[[nodiscard]] Integration *get() const {
			return _instance;
		}

	private:
		Integration *_instance = nullptr;

	};

	Integration();
	Integration(const Integration &other) = delete;
	Integration &operator=(const Integration &other) = delete;

	virtual void enterFromEventLoop(FnMut<void()> &&method) = 0;
	[[nodiscard]] virtual bool logSkipDebug() = 0;
	virtual void logMessageDebug(const QString &message) = 0;
	virtual void logMessage(const QString &message) = 0;
	virtual void logAssertionViolation(const QString &info);
	virtual void setCrashAnnotation(
		const std::string &key,
		const QString &value);

	virtual ~Integration();

protected:
	// Stops being the instance once the calls in progress are done. The
	// most derived destructor calls it first: its members go before the
	// base destructor would.
	void retire();

};

} // namespace base
