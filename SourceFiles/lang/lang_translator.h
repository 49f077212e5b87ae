#pragma once

#include <QtCore/QTranslator>

namespace Lang {

// Answers Qt's own text-field menus with the texts of the language pack.
class Translator final : public QTranslator {
public:
	using QTranslator::QTranslator;
	~Translator();

	QString translate(
		const char *context,
		const char *sourceText,
		const char *disambiguation = nullptr,
		int n = -1) const override;

};

} // namespace Lang
