#pragma once

#include "Database/sql_layer.h"

#include <string>

// The record types of the local tables: one value type per table, members
// named exactly as their columns. Each binding is built once, on first use,
// and shared by every statement on its table.
namespace Database::Dao {

struct Label : Sql::RecordBase {
	std::string labelId;
	int32 typeId = 0;
	int32 labelType = 0;
	double editTop = 0.;
	double editBottom = 0.;
	double editLeft = 0.;
	double editRight = 0.;
	int32 direction = 0;
	int32 printBackground = 0;
	std::string width;
	std::string height;
	std::string labelSize;
	std::string labelName;
	std::string templateName;
	std::string machineType;
	std::string languageType;
	std::string previewUrl;
	std::string previewLocalPath;
	bool isCustom = false;
	std::string sceneType;
	std::string elementSelectColor;

	static const Sql::Binding<Label> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<Label>()
			.column("labelId", &Label::labelId)
			.column("typeId", &Label::typeId)
			.column("labelType", &Label::labelType)
			.column("editTop", &Label::editTop)
			.column("editBottom", &Label::editBottom)
			.column("editLeft", &Label::editLeft)
			.column("editRight", &Label::editRight)
			.column("direction", &Label::direction)
			.column("printBackground", &Label::printBackground)
			.column("width", &Label::width)
			.column("height", &Label::height)
			.column("labelSize", &Label::labelSize)
			.column("labelName", &Label::labelName)
			.column("templateName", &Label::templateName)
			.column("machineType", &Label::machineType)
			.column("languageType", &Label::languageType)
			.column("previewUrl", &Label::previewUrl)
			.column("previewLocalPath", &Label::previewLocalPath)
			.column("isCustom", &Label::isCustom)
			.column("sceneType", &Label::sceneType)
			.column("elementSelectColor", &Label::elementSelectColor)
			.primaryKey("labelId")
			.defaultEmptyText("sceneType")
			.defaultEmptyText("elementSelectColor");
		return binding;
	}
};

struct Template : Sql::RecordBase {
	std::string templateId;
	std::string templateName;
	std::string previewFile;
	std::string excelFile;
	std::string json;
	std::string machineType;
	std::string labelName;
	std::string labelSize;
	int64 usedTime = 0;
	int32 height = 0;
	int32 width = 0;
	std::string labelId;
	int32 direction = 0;
	int32 editLeft = 0;
	int32 editTop = 0;
	int32 editRight = 0;
	int32 editBottom = 0;

	static const Sql::Binding<Template> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<Template>()
			.column("templateId", &Template::templateId)
			.column("templateName", &Template::templateName)
			.column("previewFile", &Template::previewFile)
			.column("excelFile", &Template::excelFile)
			.column("json", &Template::json)
			.column("machineType", &Template::machineType)
			.column("labelName", &Template::labelName)
			.column("labelSize", &Template::labelSize)
			.column("usedTime", &Template::usedTime)
			.column("height", &Template::height)
			.column("width", &Template::width)
			.column("labelId", &Template::labelId)
			.column("direction", &Template::direction)
			.column("editLeft", &Template::editLeft)
			.column("editTop", &Template::editTop)
			.column("editRight", &Template::editRight)
			.column("editBottom", &Template::editBottom)
			.primaryKey("templateId");
		return binding;
	}
};

struct MachineType : Sql::RecordBase {
	int32 typeId = 0;
	std::string typeName;
	std::string serialNumberPrefix;
	int32 consumableMatchStatus = 0;
	std::string imageUrl;

	static const Sql::Binding<MachineType> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<MachineType>()
			.column("typeId", &MachineType::typeId)
			.column("typeName", &MachineType::typeName)
			.column("serialNumberPrefix", &MachineType::serialNumberPrefix)
			.column(
				"consumableMatchStatus",
				&MachineType::consumableMatchStatus)
			.column("imageUrl", &MachineType::imageUrl)
			.primaryKey("typeId");
		return binding;
	}
};

struct RemoteFont : Sql::RecordBase {
	int32 fontID = 0;
	std::string fontName;
	std::string fontSavedName;
	std::string fontDatabaseName;
	std::string fontUrl;

	static const Sql::Binding<RemoteFont> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<RemoteFont>()
			.column("fontID", &RemoteFont::fontID)
			.column("fontName", &RemoteFont::fontName)
			.column("fontSavedName", &RemoteFont::fontSavedName)
			.column("fontDatabaseName", &RemoteFont::fontDatabaseName)
			.column("fontUrl", &RemoteFont::fontUrl)
			.primaryKey("fontID");
		return binding;
	}
};

struct ExcelRecord : Sql::RecordBase {
	int64 id = 0;
	int64 dt = 0;
	std::string rFileName;
	std::string rFileUrl;
	std::string rOssPath;
	int32 rFileId = 0;
	std::string lFileName;
	std::string lFileUrl;
	int32 userId = 0;

	static const Sql::Binding<ExcelRecord> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<ExcelRecord>()
			.column("id", &ExcelRecord::id)
			.column("dt", &ExcelRecord::dt)
			.column("rFileName", &ExcelRecord::rFileName)
			.column("rFileUrl", &ExcelRecord::rFileUrl)
			.column("rOssPath", &ExcelRecord::rOssPath)
			.column("rFileId", &ExcelRecord::rFileId)
			.column("lFileName", &ExcelRecord::lFileName)
			.column("lFileUrl", &ExcelRecord::lFileUrl)
			.column("userId", &ExcelRecord::userId)
			.primaryKey("id", true);
		return binding;
	}
};

struct TemplateRecord : Sql::RecordBase {
	int32 id = 0;
	int64 cdt = 0;
	int64 udt = 0;
	int32 labelid = 0;
	int32 labelType = 0;
	int32 width = 0;
	int32 height = 0;
	std::string labelSize;
	std::string templateName;
	bool isExcel = false;
	std::string image;
	std::string json;
	std::string excelPath;
	std::string msgKey;
	std::string labelName;

	static const Sql::Binding<TemplateRecord> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<TemplateRecord>()
			.column("id", &TemplateRecord::id)
			.column("cdt", &TemplateRecord::cdt)
			.column("udt", &TemplateRecord::udt)
			.column("labelid", &TemplateRecord::labelid)
			.column("labelType", &TemplateRecord::labelType)
			.column("width", &TemplateRecord::width)
			.column("height", &TemplateRecord::height)
			.column("labelSize", &TemplateRecord::labelSize)
			.column("templateName", &TemplateRecord::templateName)
			.column("isExcel", &TemplateRecord::isExcel)
			.column("image", &TemplateRecord::image)
			.column("json", &TemplateRecord::json)
			.column("excelPath", &TemplateRecord::excelPath)
			.column("msgKey", &TemplateRecord::msgKey)
			.column("labelName", &TemplateRecord::labelName)
			.primaryKey("id", true);
		return binding;
	}
};

struct RecentlyUsed : Sql::RecordBase {
	uint32 id = 0;
	uint32 templateId = 0;
	int64 cdt = 0;
	int64 udt = 0;
	std::string labelSize;
	std::string templateName;
	bool isCloud = false;
	bool isCustom = false;
	bool isExcel = false;
	int32 labelType = 0;
	std::string image;
	std::string msgKey;
	int32 userId = 0;
	std::string labelName;

	static const Sql::Binding<RecentlyUsed> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<RecentlyUsed>()
			.column("id", &RecentlyUsed::id)
			.column("templateId", &RecentlyUsed::templateId)
			.column("cdt", &RecentlyUsed::cdt)
			.column("udt", &RecentlyUsed::udt)
			.column("labelSize", &RecentlyUsed::labelSize)
			.column("templateName", &RecentlyUsed::templateName)
			.column("isCloud", &RecentlyUsed::isCloud)
			.column("isCustom", &RecentlyUsed::isCustom)
			.column("isExcel", &RecentlyUsed::isExcel)
			.column("labelType", &RecentlyUsed::labelType)
			.column("image", &RecentlyUsed::image)
			.column("msgKey", &RecentlyUsed::msgKey)
			.column("userId", &RecentlyUsed::userId)
			.column("labelName", &RecentlyUsed::labelName)
			.primaryKey("id", true);
		return binding;
	}
};

struct EventTrackingRecord : Sql::RecordBase {
	int64 id = 0;
	std::string cEventType;
	std::string cEventTypeName;
	std::string cLanguage;
	std::string cSystem;
	std::string cModel;
	std::string cValue;
	std::string cElement;
	std::string cType;
	int32 cNumber = 0;
	std::string cTime;

	static const Sql::Binding<EventTrackingRecord> &getObjectRelationBinding() {
		static const auto binding = Sql::Binding<EventTrackingRecord>()
			.column("id", &EventTrackingRecord::id)
			.column("cEventType", &EventTrackingRecord::cEventType)
			.column("cEventTypeName", &EventTrackingRecord::cEventTypeName)
			.column("cLanguage", &EventTrackingRecord::cLanguage)
			.column("cSystem", &EventTrackingRecord::cSystem)
			.column("cModel", &EventTrackingRecord::cModel)
			.column("cValue", &EventTrackingRecord::cValue)
			.column("cElement", &EventTrackingRecord::cElement)
			.column("cType", &EventTrackingRecord::cType)
			.column("cNumber", &EventTrackingRecord::cNumber)
			.column("cTime", &EventTrackingRecord::cTime)
			.primaryKey("id", true);
		return binding;
	}
};

} // namespace Database::Dao
