#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

// What to tell the user about a printer error code: texts from the
// packed file of the interface language, read once at construction.
struct PrinterErrorInfo {
	QString errorTitle;
	QString errorSubtitle;
	QString solution;
	QString errorSubtitle1;
	QString solution1;
};

class PrinterErrorHandler {
public:
	// Reads the file of the interface language.
	PrinterErrorHandler();
	explicit PrinterErrorHandler(const QString &path);

	// The texts of error `code`; a code the file does not describe gives
	// the fall-back texts of the language in force now.
	[[nodiscard]] PrinterErrorInfo getErrorInfoByKey(int code) const;
	// The texts of error `code` as the file has them, none when it lacks
	// the code.
	[[nodiscard]] std::optional<PrinterErrorInfo> find(int code) const;
	// The texts of a code no file describes, in the language in force.
	[[nodiscard]] static PrinterErrorInfo Unknown();

	// The file of a language setting value.
	[[nodiscard]] static QString FilePath(int language);

private:
	QMap<QString, PrinterErrorInfo> _errors;

};
