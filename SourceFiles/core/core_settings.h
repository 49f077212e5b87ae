#pragma once

#include "base/basic_types.h"
#include "rpl/variable.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtGui/QFont>

namespace Core {

// Saved geometry of the main window.
struct WindowPosition {
	int32 moncrc = 0;
	int32 maximized = 0;
	int32 scale = 0;
	int32 x = 0;
	int32 y = 0;
	int32 w = 0;
	int32 h = 0;

	friend inline bool operator==(
			const WindowPosition &a,
			const WindowPosition &b) {
		return (a.moncrc == b.moncrc)
			&& (a.maximized == b.maximized)
			&& (a.scale == b.scale)
			&& (a.x == b.x)
			&& (a.y == b.y)
			&& (a.w == b.w)
			&& (a.h == b.h);
	}
	friend inline bool operator!=(
			const WindowPosition &a,
			const WindowPosition &b) {
		return !(a == b);
	}
};

// Numbers under which the settings file keeps the stored settings.
enum class SettingsBlock : int32 {
	Language = 1,
	PrintInputText = 2,
	CurrentLabelId = 3,
	ReservedFlag = 4,
	StickerStamp = 5,
	RestartSettings = 6,
	Token = 7,
	NoticeState1 = 8,
	NoticeState2 = 9,
	UserId = 10,
	Nickname = 11,
	Avatar = 12,
	ExtraUserText = 13,
	Phone = 14,
	Email = 15,
	HomeGuideDone = 16,
	EditorGuideDone = 17,
	ContinueGuideDone = 18,
	LastPrinterModel = 19,
	RfidColumnChecked = 20,
	ApiEnvironment = 21,
	UnitOfLength = 22,
	SurveyUrl = 23,
	SurveyClosedOnHome = 24,
	SurveyClosedInEditor = 25,
	PrintCount = 26,
	PrintDialogValue = 27,
	SkipCablePrompt = 28,
	LastBluetoothDevice = 29,
	PrivacySwitch = 30,
	UsagePolicyConsent = 31,
};

// The program's settings, one observable value each. Only the main thread
// reads or assigns them; the storage writes the stored ones on request.
class Settings final {
public:
	enum class Language : int32 {
		System = 0,
		Chinese = 1,
		English = 3,
		French = 4,
		Italian = 5,
		German = 6,
		Spanish = 7,
		Russian = 8,
		Japanese = 9,
		Korean = 10,
		Portuguese = 11,
		Indonesian = 12,
	};
	enum class UnitOfLength : int32 {
		FollowLanguage = 0,
		Millimetres = 1,
		Inches = 2,
	};
	enum class ApiEnvironment : int32 {
		Auto = 0,
		Production = 1,
		Testing = 2,
		PreRelease = 3,
		Development = 4,
	};
	enum class WorkMode : int32 {
		Normal = 0,
	};

	// The chosen language as an observable value; calling it gives the
	// effective language, which resolves "follow the system".
	class LanguageVariable final {
	public:
		LanguageVariable &operator=(Language value) {
			_value = value;
			return *this;
		}
		[[nodiscard]] Language current() const {
			return _value.current();
		}
		[[nodiscard]] auto value() const {
			return _value.value();
		}
		[[nodiscard]] auto changes() const {
			return _value.changes();
		}
		[[nodiscard]] Language operator()() const;

	private:
		rpl::variable<Language> _value = Language::System;

	};

	[[nodiscard]] static QByteArray DefaultCacheSalt();

	// Language for a system language text: the first known code it starts
	// with (ignoring case), else English.
	[[nodiscard]] static Language LanguageFromSystem(const QString &system);

	// Records one setting to apply at the next start, in restartSettings.
	// Writing the settings file is left to the caller.
	template <typename Type>
	void setRestartSetting(const QString &key, const Type &value);

	// Chinese display name of the loaded language, for usage events.
	static QString LanguageName;

	rpl::variable<WindowPosition> windowPosition;
	rpl::variable<WorkMode> workMode = WorkMode::Normal;
	LanguageVariable language;
	QFont defaultFont;
	rpl::variable<bool> locked = false;
	rpl::variable<QString> imageDialogFolder;
	rpl::variable<QString> templateFolder;
	rpl::variable<QString> excelFolder;
	rpl::variable<QString> userFolder;
	rpl::variable<QString> contactsFolder;
	rpl::variable<QString> printInputText;
	rpl::variable<QString> printerFolder;
	rpl::variable<QString> shareFolder;
	rpl::variable<QString> defaultLabelJson = QString(
		"{\"labelId\": -1, \"labelType\": 2, \"labelTypeId\": 10, "
		"\"machineType\": 1}");
	rpl::variable<QString> labelFolder;
	// The built-in label stocks' names and preview; not stored.
	rpl::variable<QString> defaultLabelName = QString("Default Label");
	rpl::variable<QString> defaultCableLabelName = QString("Cable Label");
	rpl::variable<QString> defaultCableLabelPreviewUrl = QString(
		"https://static.tavrio.example/label/cable_38x25.png");
	rpl::variable<QString> defaultCableLabelPicture = QString(
		":/label/cable_38x25.png");
	// The maker's website, opened from the about box; not stored.
	rpl::variable<QString> officialWebsite = QString(
		"https://www.tavrio.example/");
	// The help menu's pages and the support address; not stored.
	rpl::variable<QString> labelShopWebsite = QString(
		"https://shop.tavrio.example/");
	rpl::variable<QString> supportWebsite = QString(
		"https://www.tavrio.example/en/support.html");
	rpl::variable<QString> helpWebsite = QString(
		"https://www.tavrio.example/help");
	rpl::variable<QString> supportEmail = QString("support@tavrio.example");
	rpl::variable<QString> currentLabelId;
	rpl::variable<int> nextLabelNumber = 1;
	rpl::variable<int> nextCableLabelNumber = 1;
	rpl::variable<bool> skipCablePrompt = false;
	rpl::variable<int> noticeState1 = 1;
	rpl::variable<int> noticeState2 = 1;
	rpl::variable<QString> updateFolder;
	rpl::variable<bool> reservedFlag = false;
	rpl::variable<QString> stickerStamp;
	rpl::variable<QString> fontFolder;
	rpl::variable<QString> restartSettings;
	rpl::variable<QString> token;
	rpl::variable<int> userId = 0;
	rpl::variable<QString> nickname;
	rpl::variable<QString> avatar;
	rpl::variable<QString> extraUserText;
	rpl::variable<QString> phone;
	rpl::variable<QString> email;
	rpl::variable<int> homeGuideDone = 0;
	rpl::variable<int> editorGuideDone = 0;
	rpl::variable<int> continueGuideDone = 0;
	rpl::variable<QString> lastPrinterModel;
	rpl::variable<bool> customLabelNames = false;
	rpl::variable<bool> rfidColumnChecked = false;
	rpl::variable<ApiEnvironment> apiEnvironment = ApiEnvironment::Auto;
	rpl::variable<UnitOfLength> unitOfLength = UnitOfLength::Millimetres;
	rpl::variable<QString> surveyUrl;
	rpl::variable<bool> surveyAvailable = false;
	rpl::variable<bool> surveyClosedOnHome = false;
	rpl::variable<bool> surveyClosedInEditor = false;
	rpl::variable<int> printCount = 0;
	rpl::variable<int> printDialogValue = 0;
	rpl::variable<QString> lastBluetoothDevice;
	rpl::variable<int> privacySwitch = 1;
	rpl::variable<int> usagePolicyConsent = -1;

	// Salt of the download cache key. Not kept in the settings file: the
	// cache opens before that file is read. Changing it makes the existing
	// cache unreadable, and the cache then starts empty.
	QByteArray cacheSalt = DefaultCacheSalt();

};

template <>
void Settings::setRestartSetting<int>(const QString &key, const int &value);

} // namespace Core
