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

// The texts of a print run the printer ended without an error code of
// its own, kept with the printer's errors: negative, never one of its
// 6-bit codes. The second subtitle of each is the count of what printed,
// "%1 of %2" labels.
enum PrintFailureText : int {
	kPrintFailureNotTaken = -1, // a label was refused or not taken
	kPrintFailureSilent = -2, // the printer stopped answering
	kPrintFailureGarbled = -3, // its replies could not be read
	kPrintFailureDisconnected = -4, // it went away in the middle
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
