#include "Database/global.h"

#include "Database/dao.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "base/assertion.h"
#include "base/base_file_utilities.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "rpl/event_stream.h"

#include <QtCore/QFileInfo>

#include <atomic>
#include <cmath>

namespace Global {
namespace {

constexpr auto kTable = "label";
constexpr auto kCableSceneType = "10";
constexpr auto kContinuousLabelType = 1;
constexpr auto kContinuousLabelWidth = 40.f; // mm

// Read by the list and print threads to learn whether the program is
// still there, written by the main thread at its start and end.
std::atomic<Core::Settings*> ApplicationSettings{ nullptr };
Core::Settings *SettingsInstance = nullptr;
// Asked from request threads while the application installs and removes
// it on the main thread.
std::atomic<bool (*)()> QuitStartedCheck = nullptr;

rpl::event_stream<std::tuple<Core::Label, bool>> GSwitchLabelChanged;
rpl::event_stream<Core::Label> GCreateLabelChanged;
rpl::event_stream<int> GSaveTemplateDialogClosed;
rpl::event_stream<std::tuple<int, int, int>> GUpdateFirmwareProgress;
rpl::event_stream<std::tuple<int, int, int, QString>> GGeneralNotificationEvents;

std::atomic<bool> GIsQuitingApp = false;
int GCheckLabelBlockCounter = 0;

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;

[[nodiscard]] QString SizeText(float value) {
	return QString::number(double(value), 'g', 6);
}

// Anything that is no finite number reads as 0, so a broken row cannot
// hand the editor an infinite or undefined size.
[[nodiscard]] float ParseSize(const std::string &text) {
	auto ok = false;
	const auto result = FromUtf8(text).toFloat(&ok);
	return (ok && std::isfinite(result)) ? result : 0.f;
}

[[nodiscard]] bool IsNonEmptyFile(const QString &path) {
	if (path.isEmpty()) {
		return false;
	}
	const auto info = QFileInfo(path);
	return info.isFile() && (info.size() > 0);
}

[[nodiscard]] Core::Label FromRow(const Database::Dao::Label &row) {
	auto result = Core::Label();
	result.labelId = FromUtf8(row.labelId);
	result.typeId = row.typeId;
	result.labelType = row.labelType;
	result.editTop = row.editTop;
	result.editBottom = row.editBottom;
	result.editLeft = row.editLeft;
	result.editRight = row.editRight;
	result.direction = row.direction;
	result.printBackground = row.printBackground;
	result.width = (row.labelType == kContinuousLabelType)
		? kContinuousLabelWidth
		: ParseSize(row.width);
	result.height = ParseSize(row.height);
	result.labelSize = result.storedSize = FromUtf8(row.labelSize);
	result.labelName = FromUtf8(row.labelName);
	result.templateName = FromUtf8(row.templateName);
	result.machineType = FromUtf8(row.machineType).toInt(); // 0 if no number
	result.previewUrl = FromUtf8(row.previewUrl);
	result.previewLocalPath = FromUtf8(row.previewLocalPath);
	result.isCustom = row.isCustom;
	result.sceneType = FromUtf8(row.sceneType);
	result.elementSelectColor = FromUtf8(row.elementSelectColor);
	return result;
}

[[nodiscard]] Database::Dao::Label ToRow(const Core::Label &label) {
	auto result = Database::Dao::Label();
	result.labelId = ToUtf8(label.labelId);
	result.typeId = label.typeId;
	result.labelType = label.labelType;
	result.editTop = label.editTop;
	result.editBottom = label.editBottom;
	result.editLeft = label.editLeft;
	result.editRight = label.editRight;
	result.direction = label.direction;
	result.printBackground = label.printBackground;
	result.width = ToUtf8(SizeText(label.width));
	result.height = ToUtf8(SizeText(label.height));
	result.labelSize = ToUtf8(label.storedSize.isEmpty()
		? label.labelSize
		: label.storedSize);
	result.labelName = ToUtf8(label.labelName);
	result.templateName = ToUtf8(label.templateName);
	result.machineType = ToUtf8(QString::number(label.machineType));
	result.languageType = ToUtf8(
		QString::number(int(settings().language())));
	result.previewUrl = ToUtf8(label.previewUrl);
	result.previewLocalPath = ToUtf8(label.previewLocalPath);
	result.isCustom = label.isCustom;
	result.sceneType = ToUtf8(label.sceneType);
	result.elementSelectColor = ToUtf8(label.elementSelectColor);
	return result;
}

[[nodiscard]] std::optional<Database::Dao::Label> FindRow(const QString &id) {
	using Database::Sql::Col;
	return Handle().getFirstObject<Database::Dao::Label>(
		kTable,
		Col("labelId") == ToUtf8(id));
}

} // namespace

void SetApplicationSettings(Core::Settings *settings) {
	ApplicationSettings = settings;
}

void SetSettingsForTests(Core::Settings *settings) {
	SettingsInstance = settings;
}

Core::Settings &settings() {
	if (SettingsInstance) {
		return *SettingsInstance;
	}
	const auto application = ApplicationSettings.load();
	AssertCustom(
		application != nullptr,
		"\"ApplicationSettings != nullptr\"");
	return *application;
}

Core::Settings &applicationSettings() {
	const auto application = ApplicationSettings.load();
	AssertCustom(
		application != nullptr,
		"\"Application::Instance != nullptr\"");
	return *application;
}

bool hasSettings() {
	return SettingsInstance || ApplicationSettings.load();
}

bool hasApplication() {
	return ApplicationSettings.load() != nullptr;
}

void SetQuitStartedCheck(bool (*check)()) {
	QuitStartedCheck = check;
}

bool quitStarted() {
	const auto check = QuitStartedCheck.load();
	return check && check();
}

Core::Label defaultLabel() {
	const auto &settings = Global::settings();
	auto result = Core::Label();
	result.isCustom = true;
	result.labelId = "0";
	result.labelName = settings.defaultLabelName.current();
	result.width = 50.f;
	result.height = 20.f;
	result.labelSize = result.storedSize = "50*20mm";
	result.labelType = 2;
	result.templateName = tr::lng_new_label_default_label(tr::now)
		+ QString::number(settings.nextLabelNumber.current());
	return result;
}

Core::Label defaultCableLabel() {
	const auto &settings = Global::settings();
	auto result = Core::Label();
	result.labelId = "304";
	result.labelName = settings.defaultCableLabelName.current();
	result.width = 38.f;
	result.height = 25.f;
	result.labelSize = result.storedSize = "38*25mm";
	result.previewUrl = settings.defaultCableLabelPreviewUrl.current();
	result.previewLocalPath = settings.defaultCableLabelPicture.current();
	result.labelType = 2;
	result.direction = 1;
	result.templateName = tr::lng_new_cable_label(tr::now)
		+ QString::number(settings.nextLabelNumber.current());
	result.sceneType = kCableSceneType;
	return result;
}

bool labelSupportsCable(const QString &sceneTypes) {
	const auto parts = sceneTypes.split(',', Qt::SkipEmptyParts);
	for (const auto &part : parts) {
		if (part.trimmed() == kCableSceneType) {
			return true;
		}
	}
	return false;
}

Core::Label getLabelById(const QString &id, bool cable) {
	const auto row = FindRow(id);
	const auto cableDefault = defaultCableLabel();
	if (!row) {
		return cable ? cableDefault : defaultLabel();
	}
	auto result = FromRow(*row);
	if (!cable) {
		return result;
	} else if (!labelSupportsCable(result.sceneType)) {
		return cableDefault;
	}
	takeDefaultCablePicture(result);
	return result;
}

void takeDefaultCablePicture(Core::Label &label) {
	const auto cableDefault = defaultCableLabel();
	if (label.previewUrl.isEmpty()
		&& label.previewLocalPath.isEmpty()
		&& (label.labelId == cableDefault.labelId
			|| label.labelName == cableDefault.labelName)) {
		label.previewUrl = cableDefault.previewUrl;
		label.previewLocalPath = cableDefault.previewLocalPath;
	}
}

std::optional<Core::Label> findLabelById(const QString &id) {
	if (const auto row = FindRow(id)) {
		return FromRow(*row);
	}
	return std::nullopt;
}

Core::Label getLabelByName(const QString &name) {
	using namespace Database::Sql;
	const auto row = Handle().getFirstObject<Database::Dao::Label>(
		kTable,
		Col("labelName") == ToUtf8(name),
		{ OrderBy{ "rowid", Order::Ascending } });
	if (row) {
		return FromRow(*row);
	}
	auto result = Core::Label();
	result.labelName = QString("");
	return result;
}

void insertOrReplaceLabel(Core::Label label) {
	auto row = ToRow(label);
	if (label.previewLocalPath.isEmpty()) {
		if (const auto stored = FindRow(label.labelId)) {
			row.previewLocalPath = stored->previewLocalPath;
		}
	}
	Handle().insertOrReplaceObject(kTable, row);
}

void cacheLabel(const Core::Label &label) {
	auto copy = label;
	const auto canonical = labelPreviewCanonicalPath(label.previewUrl);
	if (IsNonEmptyFile(canonical)) {
		copy.previewLocalPath = canonical;
	} else if (!IsNonEmptyFile(label.previewLocalPath)
		&& !canonical.isEmpty()) {
		// Where the label task's download of the preview will land.
		copy.previewLocalPath = canonical;
	}
	insertOrReplaceLabel(std::move(copy));
}

void updatePreviewLocalPath(const QString &id, const QByteArray &path) {
	using Database::Sql::Col;
	if (!FindRow(id)) {
		return;
	}
	Handle().updateRows(
		kTable,
		{ { "previewLocalPath", path.toStdString() } },
		Col("labelId") == ToUtf8(id));
}

QString labelPreviewCanonicalPath(const QString &url) {
	if (url.isEmpty()) {
		return QString();
	}
	const auto name = base::FileNameFromUrl(url);
	return name.isEmpty()
		? QString()
		: (settings().labelFolder.current() + name);
}

QString resolveLabelPreviewPath(const Core::Label &label) {
	if (!label.previewUrl.isEmpty()) {
		const auto canonical = labelPreviewCanonicalPath(label.previewUrl);
		if (IsNonEmptyFile(canonical)) {
			return canonical;
		}
	}
	return IsNonEmptyFile(label.previewLocalPath)
		? label.previewLocalPath
		: QString();
}

void notifySwitchLabelChanged(const Core::Label &label, bool flag) {
	GSwitchLabelChanged.fire({ label, flag });
}

rpl::producer<std::tuple<Core::Label, bool>> switchLabelChanged() {
	return GSwitchLabelChanged.events();
}

void notifyCreateLabelChanged(const Core::Label &label) {
	GCreateLabelChanged.fire_copy(label);
}

rpl::producer<Core::Label> createLabelChanged() {
	return GCreateLabelChanged.events();
}

void notifySaveTemplateDialogClosed(int request) {
	GSaveTemplateDialogClosed.fire_copy(request);
}

rpl::producer<int> saveTemplateDialogClosed() {
	return GSaveTemplateDialogClosed.events();
}

void notifyUpdateFirmwareProgress(int first, int second, int third) {
	GUpdateFirmwareProgress.fire({ first, second, third });
}

rpl::producer<std::tuple<int, int, int>> updateFirmwareProgress() {
	return GUpdateFirmwareProgress.events();
}

void setGeneralNotificationEvents(
		int code,
		int first,
		int second,
		const QString &text) {
	GGeneralNotificationEvents.fire({ code, first, second, text });
}

auto generalNotificationEvents()
-> rpl::producer<std::tuple<int, int, int, QString>> {
	return GGeneralNotificationEvents.events();
}

bool isQuitingApp() {
	return GIsQuitingApp;
}

void setQuitingApp() {
	GIsQuitingApp = true;
}

void blockLabelCheck() {
	++GCheckLabelBlockCounter;
}

void unblockLabelCheck() {
	if (GCheckLabelBlockCounter > 0) {
		--GCheckLabelBlockCounter;
	}
}

bool labelCheckBlocked() {
	return GCheckLabelBlockCounter > 0;
}

} // namespace Global
