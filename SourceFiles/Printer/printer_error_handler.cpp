#include "Printer/printer_error_handler.h"

#include "Database/global.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"

#include <QtCore/QFile>

namespace {

using Language = Core::Settings::Language;

[[nodiscard]] int CurrentLanguage() {
	return int(Global::settings().language());
}

[[nodiscard]] QString Text(const json11::Json &object, const char *key) {
	return QString::fromStdString(object[key].string_value());
}

} // namespace

PrinterErrorHandler::PrinterErrorHandler()
: PrinterErrorHandler(FilePath(CurrentLanguage())) {
}

PrinterErrorHandler::PrinterErrorHandler(const QString &path) {
	auto file = QFile(path);
	if (!file.open(QIODevice::ReadOnly)) {
		LOG(("Failed to open file: %1").arg(path));
		return;
	}
	const auto content = file.readAll();
	auto error = std::string();
	const auto document = json11::Json::parse(
		content.constData(),
		error);
	if (!document.is_object()) {
		LOG(("Invalid JSON structure in file: %1").arg(path));
		return;
	}
	for (const auto &[key, value] : document.object_items()) {
		const auto name = QString::fromStdString(key);
		if (!name.startsWith("error")) {
			continue;
		}
		_errors.insert(name, PrinterErrorInfo{
			Text(value, "errorTitle"),
			Text(value, "errorSubtitle"),
			Text(value, "solution"),
			Text(value, "errorSubtitle1"),
			Text(value, "solution1"),
		});
	}
}

PrinterErrorInfo PrinterErrorHandler::getErrorInfoByKey(int code) const {
	const auto found = find(code);
	return found ? *found : Unknown();
}

std::optional<PrinterErrorInfo> PrinterErrorHandler::find(int code) const {
	const auto i = _errors.find("error" + QString::number(code));
	if (i == _errors.end()) {
		return std::nullopt;
	}
	return *i;
}

PrinterErrorInfo PrinterErrorHandler::Unknown() {
	if (CurrentLanguage() == int(Language::Chinese)) {
		return {
			QString::fromUtf8("未知错误"),
			QString::fromUtf8("未知错误"),
			QString::fromUtf8("未知错误请联系售后"),
			QString(),
			QString(),
		};
	}
	const auto unknown = QString("Unknown Error");
	return { unknown, unknown, unknown, QString(), QString() };
}

QString PrinterErrorHandler::FilePath(int language) {
	const auto code = [&] {
		switch (Language(language)) {
		case Language::Chinese: return "zh";
		case Language::French: return "fr";
		case Language::Italian: return "it";
		case Language::German: return "de";
		case Language::Spanish: return "es";
		case Language::Japanese: return "ja";
		case Language::Portuguese: return "pt";
		default: return "en";
		}
	}();
	return QString(":/JSON/PrinterAbnormal_%1.json").arg(code);
}
