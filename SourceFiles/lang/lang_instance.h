#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QLatin1String>
#include <QtCore/QString>

#include <vector>

namespace Lang {

struct Language {
	QString id;
	QString name;
	QString nativeName;
};

// The language pack of the process: the current text of every interface
// text key, English defaults until a language file is loaded.
class Instance final {
public:
	Instance();
	Instance(const Instance &other) = delete;
	Instance &operator=(const Instance &other) = delete;

	// English defaults everywhere, described as the given language.
	void reset(const Language &language);

	// True when the file gave content, even if some entries were refused;
	// false leaves the pack exactly as it was.
	[[nodiscard]] bool loadFromCustomFile(const QString &filePath);

	[[nodiscard]] QString id() const;
	[[nodiscard]] QString name() const;
	[[nodiscard]] QString nativeName() const;
	[[nodiscard]] QString absolutePath() const;
	[[nodiscard]] QString relativePath() const;

	[[nodiscard]] QString getValue(ushort key) const;

	[[nodiscard]] rpl::producer<QString> idChanges() const;

	// Fired by the application after a load that returned true.
	[[nodiscard]] rpl::producer<> updated() const;
	void fireUpdated();

private:
	void loadFromContent(const QByteArray &content);
	void applyValue(QLatin1String key, const QByteArray &value);
	void resetValues();

	QString _id;
	QString _name;
	QString _nativeName;
	QString _customFilePathAbsolute;
	QString _customFilePathRelative;
	QByteArray _customFileContent;
	std::vector<QString> _values;

	rpl::event_stream<QString> _idChanges;
	rpl::event_stream<> _updated;

};

// The pack that the text accessors read. The application object owns the
// process's pack and registers it for its whole life; tests register
// their own, and give back the one they replaced. Reading without a
// registered pack is a programming error.
Instance *SetInstance(Instance *instance);
[[nodiscard]] Instance &GetInstance();

} // namespace Lang
