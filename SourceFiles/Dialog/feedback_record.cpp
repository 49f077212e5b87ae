#include "Dialog/feedback_record.h"

#include "Data/data_login.h"
#include "Database/global.h"
#include "core/core_settings.h"

#include <QtCore/QSysInfo>

#include <cstring>

namespace Dialog {
namespace {

constexpr auto kSystemDescriptionLimit = 49;
// The privacy switch's value that allows the use of the user's data.
constexpr auto kPrivacyAllowed = 1;

Fn<FeedbackPrinter()> PrinterSource;

} // namespace

void SetFeedbackPrinterSource(Fn<FeedbackPrinter()> source) {
	PrinterSource = std::move(source);
}

QString ConnectedPrinterName() {
	const auto printer = PrinterSource ? PrinterSource() : FeedbackPrinter();
	if (!printer.connected) {
		return QString();
	}
	// The record's name fills all its bytes when it is that long.
	return QString::fromUtf8(
		printer.name.data(),
		int(strnlen(printer.name.data(), printer.name.size())));
}

QString FeedbackNickname() {
	const auto session = Data::Login::getInstance();
	return session->token().isEmpty()
		? QString()
		: session->userInfo().nickname;
}

int FeedbackLanguage() {
	return Global::hasSettings()
		? int(Global::settings().language())
		: int(Core::Settings::Language::English);
}

QString FeedbackSystemDescription() {
	// The host name is often the user's own name: it goes only where the
	// user allowed their data to be used. Its place stays, empty, so the
	// fields keep their positions.
	const auto allowed = Global::hasSettings()
		&& (Global::settings().privacySwitch.current() == kPrivacyAllowed);
	const auto full = QSysInfo::productType()
		+ QSysInfo::productVersion()
		+ ','
		+ QSysInfo::kernelType()
		+ ','
		+ QSysInfo::kernelVersion()
		+ ','
		+ (allowed ? QSysInfo::machineHostName() : QString())
		+ ','
		+ QSysInfo::currentCpuArchitecture();
	return CutSystemDescription(full);
}

QString CutSystemDescription(const QString &full) {
	return full.left(kSystemDescriptionLimit);
}

} // namespace Dialog
