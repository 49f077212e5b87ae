#include "Dialog/label_list_task.h"

#include "Data/data_login.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Data/data_print_log.h"
#include "Data/data_excel_document.h"
#include "Data/data_excel_selected.h"
#include "Database/global.h"
#include "Dialog/editor_window.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/usb_printer.h"
#include "Storage/alibaba_oss.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "core/version.h"
#include "crl/crl_on_main.h"
#include "ui/widgets/popup_host.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QUuid>

#include <algorithm>
#include <cstring>

namespace Dialog {
namespace {

constexpr auto kPreviewKeyFormat = "business/app/template/%1/%2";
constexpr auto kPrivacyAllowed = 1;
constexpr auto kGeneralEditor = 1;
constexpr auto kGeneralSource = 1;
constexpr auto kOtherSource = 6;

[[nodiscard]] std::string Utf8(const QString &text) {
	return text.toUtf8().toStdString();
}

// A text as it stands between the quotes of a JSON string.
[[nodiscard]] QString JsonEscaped(const QString &text) {
	const auto quoted = QString::fromStdString(json11::Json(Utf8(text)).dump());
	return quoted.mid(1, quoted.size() - 2);
}

// The document (Base64 of its UTF-8 text) with the workbook's local path
// replaced by its cloud address wherever a string holds it; as it was
// when it is no Base64.
[[nodiscard]] QString WithCloudWorkbook(
		const QString &document,
		const QString &localPath,
		const QString &cloudUrl) {
	const auto decoded = QByteArray::fromBase64Encoding(
		document.toLatin1(),
		QByteArray::AbortOnBase64DecodingErrors);
	if (!decoded || localPath.isEmpty()) {
		LOG(("Print Record Error: the document is no Base64 text."));
		return document;
	}
	auto text = QString::fromUtf8(*decoded);
	text.replace(
		JsonEscaped(localPath),
		JsonEscaped(cloudUrl),
		Qt::CaseSensitive);
	return QString::fromLatin1(text.toUtf8().toBase64());
}

[[nodiscard]] QString SerialOfConnectedPrinter() {
	const auto session = Ui::Platform::UsbPrinter::existingInstance();
	const auto worker = session ? session->worker() : nullptr;
	if (!worker || !worker->connected()) {
		return QString();
	}
	const auto printer = worker->connectedPrinter();
	const auto &serial = printer.serialNumber;
	return QString::fromLatin1(
		serial,
		int(strnlen(serial, sizeof(printer.serialNumber))));
}

} // namespace

Graphics::Scene *LabelListTask::CurrentScene() {
	const auto main = Dialog::EditorWindow::Current();
	const auto tabs = main ? main->tabWidget() : nullptr;
	const auto view = tabs ? tabs->currentView() : nullptr;
	return view ? view->labelScene() : nullptr;
}

int LabelListTask::MachineTypeOfSerial(
		const QString &serial,
		const std::map<int, QString> &prefixes,
		const std::map<int, QString> &names) {
	if (serial.isEmpty()) {
		return -1;
	}
	auto sorted = std::vector<QString>();
	for (const auto &[id, prefix] : prefixes) {
		sorted.push_back(prefix);
	}
	std::sort(begin(sorted), end(sorted), std::greater<>());
	for (const auto &prefix : sorted) {
		if (prefix.isEmpty() || !serial.contains(prefix, Qt::CaseInsensitive)) {
			continue;
		}
		// The map is in ascending ids: the first equal prefix is the
		// smallest id.
		for (const auto &[id, candidate] : prefixes) {
			if (candidate == prefix) {
				return id;
			}
		}
	}
	for (const auto &[id, name] : names) {
		if (!name.isEmpty() && serial.contains(name, Qt::CaseInsensitive)) {
			return id;
		}
	}
	return -1;
}

PrintRecordContext LabelListTask::TakePrintRecordContext(
		const PrintRecordConect &record) {
	auto result = PrintRecordContext();
	const auto session = Data::Login::getInstance();
	result.token = session->token();
	result.userId = session->userInfo().userId;
	if (Global::hasSettings()) {
		const auto &settings = Global::settings();
		result.language = int(settings.language());
		result.privacySwitch = settings.privacySwitch.current();
	}
	result.serialNumber = SerialOfConnectedPrinter();
	result.workbook.token = result.token;
	result.workbook.userId = result.userId;
	result.workbook.path = record.workbookPath;
	const auto scene = CurrentScene();
	if (scene) {
		result.editorType = scene->labelTemplate()
			? scene->labelTemplate()->editorType()
			: 0;
		if (scene->excelSelected()) {
			result.workbook.displayName = scene->excelSelected()->realName;
		}
	}
	if (result.workbook.displayName.isEmpty()) {
		result.workbook.displayName = QFileInfo(record.workbookPath).fileName();
	}
	return result;
}

void LabelListTask::saveToUserPrintRecordTask(PrintRecordConect record) {
	auto context = TakePrintRecordContext(record);
	saveToUserPrintRecordTask(std::move(record), std::move(context));
}

void LabelListTask::saveToUserPrintRecordTask(
		PrintRecordConect record,
		PrintRecordContext context) {
	{
		const auto lock = std::lock_guard(_mutex);
		_printRecords.push_back(record);
	}
	const auto now = QDateTime::currentDateTime();
	const auto objectName = QString("%1.png").arg(
		QUuid::createUuid().toString(QUuid::WithoutBraces));
	const auto key = QString(kPreviewKeyFormat).arg(
		now.toString("yyyyMMdd"),
		objectName);
	const auto oss = Storage::alibabaOss::getInstance();
	if (!QFileInfo(record.picturePath).isFile()) {
		LOG(("Print Record Error: the preview '%1' is missing."
			).arg(record.picturePath));
		return;
	} else if (!oss || !oss->uploadFile(Utf8(key), Utf8(record.picturePath))) {
		// The picture is there: the object storage refused it or could
		// not be reached (no credentials, no network).
		LOG(("Print Record Error: the object storage did not take the "
			"preview '%1'; the record is not sent.").arg(record.picturePath));
		return;
	}
	const auto previewUrl = oss->domainName() + key;

	const auto &models = Data::Manager::instance()->machineType();
	const auto machineType = MachineTypeOfSerial(
		context.serialNumber,
		models.serialNumberPrefixs(),
		models.machineTypes());

	if (context.privacySwitch == kPrivacyAllowed) {
		auto item = Data::PrintLog::Item();
		item.machineType = machineType;
		item.languageType = context.language;
		item.printContent = record.printContent;
		item.printSource = (context.editorType == kGeneralEditor)
			? kGeneralSource
			: kOtherSource;
		item.labelType = record.labelType;
		item.labelName = record.labelName;
		item.mileage = record.printCount * record.width;
		item.printCount = record.printCount;
		item.printStatus = 1;
		item.machineSn = context.serialNumber;
		item.printPreviewUrl = previewUrl;
		Data::PrintLog::upload(item);
	}

	if (context.token.isEmpty()) {
		return;
	}
	if (!record.workbookPath.isEmpty()) {
		auto fileId = 0;
		auto uploadedUrl = QString();
		if (uploadExcel(context.workbook, fileId, uploadedUrl)) {
			record.excelFlag = 1;
			record.excelFileId = fileId;
			if (!uploadedUrl.isEmpty()) {
				record.document = WithCloudWorkbook(
					record.document,
					record.workbookPath,
					uploadedUrl);
			}
		}
	}
	const auto entry = json11::Json(json11::Json::object{
		{ "appVersion", std::string(AppVersionStr) },
		{ "excelFileFlag", record.excelFlag },
		{ "excelFileId", record.excelFileId },
		{ "json", Utf8(record.document) },
		{ "labelName", (record.labelType != 0)
			? Utf8(record.labelName)
			: std::string() },
		{ "labelSize", Utf8(record.labelSize) },
		{ "labelType", record.labelType },
		{ "machineType", machineType },
		{ "printRange", Utf8(QString("%1-%2"
			).arg(record.rangeStart
			).arg(record.rangeEnd)) },
		{ "templateName", Utf8(record.templateName) },
		{ "viewUrl", Utf8(previewUrl) },
	}).dump();
	const auto session = Data::Login::getInstance();
	session->savedPrintRecord(QString::fromStdString(entry));
	// The lists belong to the main thread.
	crl::post_main([=] {
		session->initLocalTemplates(QString());
		session->initRecentlyUsed(QString());
	});
}

bool LabelListTask::uploadExcel(
		QString &/*unused*/,
		int &fileId,
		QString &uploadedUrl) {
	auto workbook = BoundWorkbook();
	const auto session = Data::Login::getInstance();
	workbook.token = session->token();
	workbook.userId = session->userInfo().userId;
	const auto scene = CurrentScene();
	if (!scene || !scene->excelDocument()) {
		return false;
	}
	workbook.path = scene->excelDocument()->path;
	workbook.displayName = scene->excelSelected()
		? scene->excelSelected()->realName
		: QString();
	if (workbook.displayName.isEmpty()) {
		workbook.displayName = QFileInfo(workbook.path).fileName();
	}
	return uploadExcel(workbook, fileId, uploadedUrl);
}

bool LabelListTask::uploadExcel(
		const BoundWorkbook &workbook,
		int &fileId,
		QString &uploadedUrl) {
	const auto result = UploadBoundWorkbook(workbook, QString());
	if (result.ok) {
		fileId = result.fileId;
		if (result.uploaded) {
			uploadedUrl = result.fileUrl;
		}
	}
	return result.ok;
}

} // namespace Dialog
