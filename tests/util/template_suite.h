/*
 * Builds the fixture and sample data that the template tests share. Document, Stock, TextElement
 * and Detail make JSON for a test to change and combine. A test passes the result to answer before
 * it drives the window, then reads the effects back from the database, the workbook folder or the
 * recorded toasts. SetUp clears what an earlier test could have left, runs the base set-up, and
 * only then signs in and recreates the folder.
 */
#pragma once

#include "Data/data_excel_document.h"
#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "support/editor_window.h"
#include "support/fake_account.h"
#include "support/shared_database.h"
#include "support/test_files.h"
#include "support/toast_recorder.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The template services' suites: the real editor window over the fake
// server, signed in, with empty template, recent, workbook, label and
// font tables.
namespace template_tests {

using namespace Tests;
using Database::Dao::ExcelRecord;
using Database::Dao::RecentlyUsed;
using Database::Dao::TemplateRecord;
using Database::Sql::Col;
using json11::Json;

constexpr auto kToken = "fake-session-saved";
constexpr auto kDetailPath = "/savedTemplate/getTemplateById";
constexpr auto kTemplateId = 9001;
// The same stock as labelId 880 in Stock(). Document() writes it as a string and Stock() as a
// number, so change both together.
constexpr auto kStockId = "880";

// A template document on the stock kStockId, bound to `excelPath` when
// given.
[[nodiscard]] inline Json::object Document(
		const QString &excelPath = QString(),
		Json::array layers = {}) {
	auto result = Json::object{
		{ "direct", 0 },
		{ "editorType", 3 },
		{ "width", 50 },
		{ "height", 30 },
		{ "version", 1000 },
		{ "templateKeys", "shelf,cloud" },
		{ "layers", std::move(layers) },
		{ "size", Json::object{
			{ "direction", 0 },
			{ "width", 50 },
			{ "height", 30 },
			{ "isCustom", false },
			{ "labelId", kStockId },
			{ "labelName", "Shelf" },
		} },
	};
	// An empty path leaves out all the excel keys, so the document has no binding at all instead
	// of an empty one.
	if (!excelPath.isEmpty()) {
		result["excelPath"] = excelPath.toStdString();
		result["excelFirstRowAsHeader"] = true;
		result["excelSelectedSheet"] = 0;
		result["excelSelectedRows"] = Json::array{ 1 };
		result["excelSelectedColumns"] = Json::array{ 0 };
		// JSON text held in a string, not a nested array: dump() escapes its quotes, and a reader
		// has to parse it a second time.
		result["excelSelectedSheetColTypes"] = "[[{\"4\":0}]]";
	}
	return result;
}

[[nodiscard]] inline std::string Base64(const Json &document) {
	return QByteArray::fromStdString(document.dump()).toBase64().toStdString();
}

[[nodiscard]] inline Json::object Stock() {
	return Json::object{
		{ "labelId", 880 },
		{ "typeId", 3 },
		{ "labelType", 2 },
		{ "labelName", "" },
		{ "width", "50" },
		{ "height", "30" },
		{ "machineType", 1 },
		{ "labelSize", "ignored" },
		{ "editTop", 1 },
		{ "editBottom", 2 },
		{ "editLeft", 3 },
		{ "editRight", 4 },
		{ "direction", 7 },
	};
}

[[nodiscard]] inline Json::object Detail(
		const Json &json,
		Json::array labels = { Stock() },
		Json excel = Json()) {
	auto result = Json::object{
		{ "templateId", kTemplateId },
		{ "templateName", "Cloud shelf" },
		{ "labelType", 5 },
		{ "imageUrl", "https://img.tavrio.test/p.png" },
		{ "json", json },
		{ "labelList", std::move(labels) },
	};
	// With no workbook given the key is absent; it is not sent as a JSON null.
	if (!excel.is_null()) {
		result["excelFile"] = excel;
	}
	return result;
}

// A text element saying "Tavrio 42" in that font.
[[nodiscard]] inline Json TextElement(int fontId, const QString &name, const QString &url) {
	// The items are copied out of the parsed temporary. If parsing fails, the EXPECT below records
	// it but the test goes on, with an element holding only the values set here.
	auto error = std::string();
	auto object = Json::parse(
		ReadFile(QString(TAVRIO_ITEM_FIXTURES) + "/text_free.json").toStdString(),
		error).object_items();
	EXPECT_TRUE(error.empty());
	object["data"] = "Tavrio 42";
	object["stringList"] = Json::array{ "Tavrio 42" };
	object["x"] = 20;
	object["y"] = 40;
	object["width"] = 300;
	object["height"] = 60;
	// object_items() gives read-only access, so the nested object is copied, changed and stored
	// back; without the last assignment the font settings would be lost.
	auto text = object["textAttribution"].object_items();
	text["fontId"] = fontId;
	text["fontName"] = name.toStdString();
	text["fontUrl"] = url.toStdString();
	text["fontSize"] = 48;
	object["textAttribution"] = text;
	return object;
}

// The toasts shown since entry `from`, each once: a toast moved onto a
// dialog layer shows again.
[[nodiscard]] inline std::vector<ToastRecorder::Shown> Shown(
		const ToastRecorder &recorder,
		size_t from = 0) {
	auto result = std::vector<ToastRecorder::Shown>();
	for (auto i = from; i < recorder.shown.size(); ++i) {
		const auto &shown = recorder.shown[i];
		// The search starts at the first entry, not at `from`: with toasts A, B, A and `from` 1,
		// only B is returned, because A was already seen at 0. An entry without a toast can't be
		// matched and is kept.
		const auto again = shown.toast && std::any_of(
			recorder.shown.begin(),
			recorder.shown.begin() + i,
			[&](const ToastRecorder::Shown &earlier) {
				return earlier.toast == shown.toast;
			});
		if (!again) {
			result.push_back(shown);
		}
	}
	return result;
}

class TemplateSuite : public EditorWindowSuite {
protected:
	TemplateSuite() {
		(void)SharedDatabase();
	}
	void SetUp() override {
		for (const auto table : {
				"templateRecord",
				"recentlyUsed",
				"excelRecord",
				"label",
				"remote_font" }) {
			ASSERT_TRUE(SharedDatabase().deleteObjects(table));
		}
		// Comes before the base set-up and the sign-in below, so neither works on a login instance
		// left by an earlier test.
		Data::Login::SetInstanceForTests(nullptr);
		EditorWindowSuite::SetUp();
		// Signed in with a token the account server knows; the start-up
		// check has no saved token to confirm, so nothing races it.
		_account.acceptToken(kToken);
		auto info = Data::Login::UserInfo();
		info.userId = _account.user().userId;
		Data::Login::getInstance()->setToken(kToken);
		Data::Login::getInstance()->setUserInfo(info);
		ASSERT_EQ(Data::Login::getInstance()->userInfo().userId, kUser);
		_excelFolder = _application.settings().excelFolder.current();
		// Files from an earlier test would show up in excelFiles(), so the folder is removed with
		// its contents and made again.
		QDir(_excelFolder).removeRecursively();
		ASSERT_TRUE(QDir().mkpath(_excelFolder));
	}
	void TearDown() override {
		Data::Login::SetInstanceForTests(nullptr);
	}

	[[nodiscard]] std::vector<RecentlyUsed> recent() const {
		// Ascending ids let a test address the rows by index in the order of their ids;
		// excelRows() asks for no order.
		return SharedDatabase().getAllObjects<RecentlyUsed>(
			"recentlyUsed",
			{},
			{ { "id", Database::Sql::Order::Ascending } });
	}
	[[nodiscard]] std::vector<ExcelRecord> excelRows() const {
		return SharedDatabase().getAllObjects<ExcelRecord>("excelRecord");
	}
	[[nodiscard]] QStringList excelFiles() const {
		// Names only, without the folder. Hidden files are listed too, so a leftover whose name
		// starts with a dot is also seen.
		return QDir(_excelFolder).entryList(QDir::Files | QDir::Hidden);
	}
	void answer(const Json &detail) {
		_server.route(kDetailPath, FakeResponse::Reply(detail));
	}
	[[nodiscard]] Graphics::Template *stockOf(Graphics::View *view) const {
		return view->labelScene()->labelTemplate().get();
	}
	// The workbook the cloud holds: one sheet, a title and two rows.
	[[nodiscard]] QByteArray workbook() {
		const auto path = _dir.filePath("cloud.xlsx");
		auto sheet = Data::DataSheet();
		sheet.rows = { { "Name" }, { "Apple" }, { "Pear" } };
		// The document is a temporary that is gone when this statement ends, before the file is
		// read back. `sheet` is passed by address and outlives the call.
		Data::DataExcelDocument(
			path,
			true,
			Core::Settings::Language::English).createExcelFile({ &sheet });
		return ReadFile(path);
	}

	// A local template saved as the program saves one: its file and its
	// record (used last at 100); the record's id, 0 when it failed.
	[[nodiscard]] int storeLocal(const QString &path, const QString &name) {
		// The file goes first, so a failed write adds no record that points to a missing file.
		if (!Storage::Storage::writeTemplate(
				path,
				QString::fromStdString(Json(Document()).dump()))) {
			return 0;
		}
		auto record = TemplateRecord();
		record.isAutoIncrement = true;
		record.cdt = record.udt = 100;
		record.templateName = name.toStdString();
		// The record's json field holds the path of the file, not the JSON text.
		record.json = path.toStdString();
		return SharedDatabase().insertObject("templateRecord", record)
			? int(record.lastInsertedRowID)
			: 0;
	}

	static constexpr auto kUser = 4711;
	// _server belongs to the base class, so it is built before this member and destroyed after it.
	FakeAccount _account = FakeAccount(_server);
	QString _excelFolder;

};

} // namespace template_tests
