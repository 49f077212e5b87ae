/*
 * Opens a saved template in the editor and first brings in what its document names. A cloud open
 * runs in a fixed order: fetch the detail, turn its document into plain JSON text, build the label
 * stock, make the fonts available, swap the workbook address for a local copy, hand the text to
 * the editor, then write the recently used row. A local open only stamps the time and passes the
 * file path on. The database connection and the installed editor pointer are shared through small
 * helpers. Several steps read locals filled by a callback straight after the call, so those
 * requests have to finish before they return.
 */
#include "Util/template_util.h"

#include "Util/template_util_shared.h"

#include "Data/data_excel_network.h"
#include "Data/data_font.h"
#include "Data/data_import.h"
#include "Data/data_login.h"
#include "Data/data_manager.h"
#include "Data/data_template.h"
#include "Data/data_util.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Net/rest_client.h"
#include "Storage/file_download.h"
#include "Util/json_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "core/core_label.h"
#include "core/core_settings.h"
#include "core/graphics_type.h"
#include "core/storage_kind.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <map>
#include <optional>
#include <set>

namespace {

using Database::Sql::Col;
using Database::Sql::FromUtf8;
using Database::Sql::ToUtf8;
using Json = json11::Json;

constexpr auto kFontTable = "remote_font";
// A picture body shorter than this is dropped by downImage and no file is written for it.
constexpr auto kPictureMinBytes = 64;

using namespace TemplateUtilShared;

// A plain pointer that is not owned here. It is null until an editor is installed, so the opens
// and the toasts test it first.
TemplateUtil::Editor *GlobalEditor = nullptr;

[[nodiscard]] int SignedInUser() {
	return Data::Login::getInstance()->userInfo().userId;
}

// File names are appended straight to this text, so the setting has to end with a separator. It is
// empty while there are no settings, and downloadFont then gives up.
[[nodiscard]] QString FontFolder() {
	return Global::hasSettings()
		? Global::settings().fontFolder.current()
		: QString();
}

// Like the font folder, this is joined with a file name without adding a separator.
[[nodiscard]] QString ExcelFolder() {
	return Global::hasSettings()
		? Global::settings().excelFolder.current()
		: QString();
}

// The file name of a font address as the font folder keeps it; empty when
// the address cannot name a file of ours.
[[nodiscard]] QString FontFileName(const QString &url) {
	return url.isEmpty() ? QString() : base::FileNameFromUrl(url);
}

// A font file is registered once per process: registering it again adds
// another copy to the application font list on every open.
[[nodiscard]] int RegisterFontFile(const QString &path) {
	static auto registered = std::map<QString, int>();
	if (const auto i = registered.find(path); i != end(registered)) {
		return i->second;
	}
	const auto id = Data::Font::addFontToFontDatabase(path);
	// Only a success is remembered. A path that failed, for example because its file is not there
	// yet, is tried again on the next call.
	if (id >= 0) {
		registered.emplace(path, id);
	}
	return id;
}

// Two fonts of the catalogue may share a file name (regular.ttf): the later
// one is kept under its id, so neither replaces the other's file.
[[nodiscard]] QString UnclashedFontName(int fontId, const QString &name) {
	// The font's own row is left out of the search, so fetching it again keeps its name. If font 7
	// holds "regular.ttf", font 12 gets "12_regular.ttf", while font 7 still gets "regular.ttf".
	const auto taken = Handle().getFirstObject<Database::Dao::RemoteFont>(
		kFontTable,
		(Col("fontSavedName") == ToUtf8(name))
			&& (Col("fontID") != int64(fontId)));
	return taken ? QString("%1_%2").arg(fontId).arg(name) : name;
}

// The leading decimal digits of a size text as a number ("50mm" is 50).
[[nodiscard]] int LeadingNumber(const QString &text) {
	auto digits = 0;
	// Nine digits at most keep the value within an int: the largest is 999999999. Reading stops at
	// the first other character, so "12.5mm" gives 12, and "mm" or an empty text gives 0.
	while (digits < text.size() && digits < 9 && text[digits].isDigit()) {
		++digits;
	}
	return text.left(digits).toInt();
}


// Builds the label stock a cloud document is opened on. The first label of the detail wins;
// without labels the stock is a custom one, measured by the "size" object of the document. When
// that object is missing too, the sizes keep the defaults of Core::Label.
[[nodiscard]] Core::Label StockFromDetail(
		const Data::Template::Detail &detail,
		const QJsonObject &document) {
	auto result = Core::Label();
	if (!detail.labels.empty()) {
		const auto &first = detail.labels.front();
		result.labelId = first.labelId;
		result.typeId = first.typeId;
		result.labelType = first.labelType;
		result.labelName = first.labelName;
		result.width = float(LeadingNumber(first.width));
		result.height = float(LeadingNumber(first.height));
		result.machineType = first.machineType;
		// Type 1 brings its own size text. For other types it is put together from the two sides:
		// "50" and "30" give "50*30mm".
		result.labelSize = (first.labelType == 1)
			? first.labelSize
			: QString("%1*%2mm").arg(first.width, first.height);
		result.editTop = first.editTop;
		result.editBottom = first.editBottom;
		result.editLeft = first.editLeft;
		result.editRight = first.editRight;
		result.previewUrl = first.previewUrl;
		result.sceneType = first.sceneType;
		result.elementSelectColor = first.elementSelectColor;
		// A direction outside 0 to 3 counts as 0, so later code meets only these four values from
		// a catalogue label.
		result.direction = (first.direction >= 0 && first.direction <= 3)
			? first.direction
			: 0;
		if (result.labelName.isEmpty()) {
			result.labelName = tr::lng_new_label_custom(tr::now);
		}
	} else {
		result.labelId = "0";
		result.labelType = detail.labelType;
		result.isCustom = true;
		const auto size = document.value("size");
		if (size.isObject()) {
			const auto object = size.toObject();
			// A missing member, a text or a number with a fraction reads as 0 here: 50 gives 50,
			// but "50" and 50.5 both give 0.
			const auto number = [&](const char *key) {
				return object.value(key).toInt();
			};
			result.editTop = number("editTop");
			result.editLeft = number("editLeft");
			result.editBottom = number("editBottom");
			result.editRight = number("editRight");
			result.width = float(number("width"));
			result.height = float(number("height"));
			result.labelName = object.value("labelName").toString();
			if (result.labelName.isEmpty()) {
				result.labelName = tr::lng_new_label_custom(tr::now);
			}
			// The home lists show the size; a custom stock has no text.
			result.labelSize = QString("%1*%2mm").arg(
				number("width")).arg(number("height"));
		}
	}
	result.templateName = detail.templateName;
	// The lock is taken over only when the document states it; otherwise the default of the label
	// stands.
	if (document.contains("isLockLabel")) {
		result.isLockLabel = document.value("isLockLabel").toInt();
	}
	return result;
}

// Keeps one recently used entry per user and cloud template: a row that exists is updated, else a
// new one is inserted. `keys` is the document's "templateKeys" text and goes into msgKey.
void WriteRecentCloudRow(
		const Data::Template::Detail &detail,
		const Core::Label &stock,
		const QString &image,
		const QString &keys) {
	const auto now = QDateTime::currentSecsSinceEpoch();
	const auto user = SignedInUser();
	const auto id = int64(detail.templateId);
	auto row = Database::Dao::RecentlyUsed();
	row.templateId = uint32(detail.templateId);
	row.cdt = now;
	row.udt = now;
	row.labelSize = ToUtf8(stock.labelSize);
	row.templateName = ToUtf8(detail.templateName);
	row.isCloud = true;
	row.isCustom = detail.labels.empty();
	// A file id above 1 means a bound workbook, the same limit loadWithWorkbook uses. The two
	// tests have to stay alike.
	row.isExcel = (detail.excelFile.fileId > 1);
	row.labelType = row.isCustom ? 0 : stock.labelType;
	row.image = ToUtf8(image);
	row.msgKey = ToUtf8(keys);
	row.userId = user;
	row.labelName = ToUtf8(stock.labelName);

	// Rows of another user on this computer stay theirs.
	const auto mine = (Col("templateId") == id)
		&& (Col("userId") == int64(user))
		&& (Col("isCloud") == int64(1));
	auto &handle = Handle();
	if (handle.getFirstObject<Database::Dao::RecentlyUsed>(
			kRecentTable,
			mine)) {
		// The creation time "cdt" is not in this list, so a reopened template keeps the time of
		// its first entry and only "udt" moves.
		handle.updateRows(kRecentTable, {
			{ "templateId", id },
			{ "udt", now },
			{ "labelSize", row.labelSize },
			{ "templateName", row.templateName },
			{ "isCloud", int64(1) },
			{ "isExcel", int64(row.isExcel ? 1 : 0) },
			{ "image", row.image },
			{ "userId", int64(user) },
			{ "isCustom", int64(row.isCustom ? 1 : 0) },
			{ "labelType", int64(row.labelType) },
			{ "msgKey", row.msgKey },
			{ "labelName", row.labelName },
		}, mine);
	} else {
		row.isAutoIncrement = true;
		handle.insertObject(kRecentTable, row);
	}
}

} // namespace

namespace TemplateUtilShared {

Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

TemplateUtil::Editor *InstalledEditor() {
	return GlobalEditor;
}

void ShowToast(const QString &text, Ui::Toast::IconType type) {
	// Without an editor, or with one that gives no parent widget, the text goes to the log
	// instead.
	const auto parent = GlobalEditor ? GlobalEditor->toastParent() : nullptr;
	if (parent) {
		Ui::Toast::showToast(parent, text, type);
	} else {
		LOG(("Template Info: no window for the toast \"%1\".").arg(text));
	}
}

QString DecodedDocument(const QString &json) {
	// Strict decoding turns a stray character into a failure rather than skipping it. Characters
	// outside Latin-1 become '?' in the conversion, which is no Base64 character either, so they
	// fail the same way. The result is then empty.
	const auto decoded = QByteArray::fromBase64Encoding(
		json.toLatin1(),
		QByteArray::AbortOnBase64DecodingErrors);
	if (!decoded) {
		LOG(("Template Error: a server document is no Base64 text."));
		return QString();
	}
	auto bytes = *decoded;
	// The text ends at the first zero byte: "{}" followed by zero bytes decodes to "{}". The JSON
	// parser would reject the trailing bytes.
	if (const auto zero = bytes.indexOf('\0'); zero >= 0) {
		bytes.truncate(zero);
	}
	return QString::fromUtf8(bytes);
}

QString DocumentText(const QString &json) {
	// '{' is not in the Base64 alphabet, so the first character is enough to tell plain JSON from
	// an encoded document.
	return json.startsWith('{') ? json : DecodedDocument(json);
}

} // namespace TemplateUtilShared

void TemplateUtil::SetEditor(Editor *editor) {
	// The pointer is kept as given, so whoever installs an editor has to pass null here before
	// destroying it.
	GlobalEditor = editor;
}

TemplateUtil::Editor *TemplateUtil::installedEditor() {
	return GlobalEditor;
}

void TemplateUtil::fire(int status) {
	_events.fire({ kOperationResult, status, 0 });
}

void TemplateUtil::openFromLocal(int recordId, int /*unused*/) {
	const auto now = QDateTime::currentSecsSinceEpoch();
	auto &handle = Handle();
	handle.updateRows(
		kTemplateTable,
		{ { "udt", now } },
		Col("id") == int64(recordId));
	// In recent rows of local templates "templateId" holds the record id. Local record 7 and cloud
	// template 7 can both be listed, and the isCloud test keeps the cloud entry's time unchanged.
	handle.updateRows(
		kRecentTable,
		{ { "udt", now } },
		(Col("templateId") == int64(recordId))
			&& (Col("isCloud") == int64(0)));
	const auto row = handle.getFirstObject<Database::Dao::TemplateRecord>(
		kTemplateTable,
		Col("id") == int64(recordId));
	if (!row) {
		return;
	} else if (!GlobalEditor) {
		LOG(("Template Error: no editor to open the record %1 in."
			).arg(recordId));
		return;
	}
	// The "json" column of a local record holds the path of the template file, not its text, hence
	// openFile and not openJson.
	const auto view = GlobalEditor->openFile(
		FromUtf8(row->json),
		row->id,
		FromUtf8(row->templateName));
	// A refused open gives a null view, and there is then no tab to mark.
	if (view) {
		GlobalEditor->markStored(view, int(Graphics::StorageKind::Local));
	}
}

int TemplateUtil::localRecordOfFile(const QString &path) {
	if (path.isEmpty()) {
		return 0;
	}
	// The path is compared as text with the stored one, so another spelling of the same file finds
	// no row.
	const auto row = Handle().getFirstObject<Database::Dao::TemplateRecord>(
		kTemplateTable,
		Col("json") == ToUtf8(path));
	return (row && row->id > 0) ? int(row->id) : 0;
}

// Both tables are searched without a user filter, so a name used by another user of this computer
// counts as taken too.
bool TemplateUtil::TemplateNameTaken(const QString &name) {
	const auto text = ToUtf8(name);
	auto &handle = Handle();
	return handle.getFirstObject<Database::Dao::TemplateRecord>(
			kTemplateTable,
			Col("templateName") == text).has_value()
		|| handle.getFirstObject<Database::Dao::RecentlyUsed>(
			kRecentTable,
			Col("templateName") == text).has_value();
}

void TemplateUtil::openFromCloud(
		int templateId,
		int /*unused*/,
		QString image,
		QString /*unusedName*/) {
	const auto now = QDateTime::currentSecsSinceEpoch();
	Handle().updateRows(
		kRecentTable,
		{ { "udt", now } },
		(Col("templateId") == int64(templateId))
			&& (Col("isCloud") == int64(1)));

	// The callbacks fill these two locals by reference, and they are read right after the call.
	// That works because the request waits in a nested event loop; a request that returned early
	// would write to locals that are gone.
	auto body = std::optional<QByteArray>();
	auto failed = false;
	Net::RestClient::get(
		Data::Manager::instance()->userTemplateByIdUrl(),
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, true),
		{ { Data::KC.templateId, QString::number(templateId) } },
		[&](QByteArray reply) { body = std::move(reply); },
		[&](QNetworkReply::NetworkError) { failed = true; });
	// Only a reported network error shows a toast. When neither callback ran, the open ends
	// silently.
	if (!body) {
		if (failed) {
			ShowToast(tr::lng_soft_update_tip2(tr::now), Ui::Toast::Warning);
		}
		return;
	}
	DEBUG_LOG(("openFromCloud json_str: %1").arg(QString::fromUtf8(*body)));
	auto data = Json();
	if (!Data::DataUtil::parseJson(*body, [&](const Json &value) {
			data = value;
		})) {
		ShowToast(
			tr::lng_homepae_login_message32(tr::now),
			Ui::Toast::Failure);
		// A body that cannot be read is told to the user. One that reads well but holds no object
		// is only logged, by the next branch.
		return;
	} else if (!data.is_object()) {
		LOG(("Template Error: the cloud template %1 came without a detail."
			).arg(templateId));
		return;
	}
	const auto detail = Data::Template::Detail::fromJson(data);
	const auto text = DocumentText(detail.json);
	const auto document = Util::JsonUtil::instance().qstringToQJsonObject(
		text);
	const auto stock = StockFromDetail(detail, document);
	const auto keys = document.value("templateKeys").toString();

	// The fonts come before the load, so that they are registered by the time the editor opens the
	// document.
	downFont(text);

	// This captures the locals of openFromCloud by reference, so it may run only before that
	// method returns. loadWithWorkbook and downExcel keep to that by waiting for the workbook.
	const auto load = [&](const QString &loaded) {
		if (loaded.isEmpty()) {
			return;
		}
		// The detail carries the stock: stored first, the document finds
		// it locally and the catalogue is not asked.
		Global::cacheLabel(stock);
		if (!GlobalEditor) {
			LOG(("Template Error: no editor to open the cloud template %1 in."
				).arg(detail.templateId));
			return;
		}
		const auto view = GlobalEditor->openJson(
			detail.templateName,
			loaded,
			detail.templateId);
		if (view) {
			GlobalEditor->markStored(view, int(Graphics::StorageKind::Cloud));
		}
	};
	const auto &excel = detail.excelFile;
	loadWithWorkbook(
		excel.fileId,
		excel.fileOriginalName,
		excel.fileUrl,
		text,
		load);
	WriteRecentCloudRow(detail, stock, image, keys);
}

// Every branch calls `load` once, so a missing workbook does not keep the template from opening.
// With file id 0 or 1 nothing is bound and the text goes through as it is. A bound workbook
// without an address also shows a toast, and one without a name is passed over silently.
void TemplateUtil::loadWithWorkbook(
		int fileId,
		const QString &fileOriginalName,
		const QString &fileUrl,
		const QString &text,
		Fn<void(QString)> load) {
	if (fileId <= 1) {
		load(text);
	} else if (fileUrl.isEmpty()) {
		ShowToast(
			tr::lng_homepae_login_message33(tr::now),
			Ui::Toast::Failure);
		load(text);
	} else if (fileOriginalName.isEmpty()) {
		load(text);
	} else {
		downExcel(fileId, fileOriginalName, fileUrl, text, std::move(load));
	}
}

namespace {

// The document whose fonts are asked for, or nothing when it is no JSON.
[[nodiscard]] std::optional<Json> FontsDocument(const QString &json) {
	auto error = std::string();
	auto root = Json::parse(json.toStdString(), error);
	// The parser reports failure through the error text and returns a null value then, so the text
	// is what has to be tested.
	if (!error.empty()) {
		LOG(("Template Error: no fonts taken from a document that is no "
			"JSON: %1").arg(QString::fromStdString(error)));
		return std::nullopt;
	}
	return root;
}

} // namespace

auto TemplateUtil::DocumentFonts(const QString &json)
-> std::vector<DocumentFont> {
	const auto root = FontsDocument(json);
	return root ? DocumentFonts(*root) : std::vector<DocumentFont>();
}

auto TemplateUtil::DocumentFonts(const Json &root)
-> std::vector<DocumentFont> {
	const auto &util = Util::JsonUtil::instance();
	// Each font once: one that cannot be fetched now would otherwise be
	// waited for again for every element naming it.
	auto result = std::vector<DocumentFont>();
	auto asked = std::set<int>();
	const auto first = [&](int id) {
		// True only the first time a positive id is seen. Ids of 0 and below are left out.
		return (id > 0) && asked.insert(id).second;
	};
	for (const auto &layer : root["layers"].array_items()) {
		if (!layer.is_object()) {
			continue;
		}
		const auto &items = layer.object_items();
		// An element counts as text because it has this member, whatever its "type" says, and is
		// not looked at as a table afterwards.
		if (const auto i = items.find("textAttribution"); i != end(items)) {
			const auto &text = i->second;
			const auto id = util.jsonToInt(text["fontId"]);
			if (first(id)) {
				result.push_back({
					id,
					QString::fromStdString(text["fontName"].string_value()),
					QString::fromStdString(text["fontUrl"].string_value()),
				});
			}
			continue;
		}
		if (util.jsonToInt(layer["type"]) != Core::GraphicsType::Table) {
			continue;
		}
		// Table cells give only the id. If font 5 stands in a cell first and in a text element
		// later, its single entry has no address, and downFont takes the address from its own row
		// or the catalogue.
		const auto one = [&](const Json &cell) {
			const auto id = util.jsonToInt(cell["fontId"]);
			if (first(id)) {
				result.push_back({ id, QString(), QString() });
			}
		};
		for (const auto &cell : layer["formAttribution"].array_items()) {
			one(cell);
			// Cells merged into another one are nested inside it and can name fonts of their own.
			for (const auto &merged : cell["formItemMerge"].array_items()) {
				one(merged);
			}
		}
	}
	return result;
}

void TemplateUtil::downFont(const QString &json) {
	DEBUG_LOG(("TemplateUtil::downFont~~ %1").arg(json));
	if (const auto root = FontsDocument(json)) {
		downFont(*root);
	}
}

void TemplateUtil::downFont(const Json &document) {
	for (const auto &font : DocumentFonts(document)) {
		const auto fileName = FontFileName(font.url);
		downFont(
			font.id,
			font.name,
			font.url,
			fileName,
			fileName.isEmpty() ? QString() : FontFolder() + fileName);
	}
}

// Tries three sources in turn: the recorded row, the address given by the document, then the
// catalogue. A recorded font ends the search, so it costs no request.
void TemplateUtil::downFont(
		int fontId,
		QString fontName,
		QString fontUrl,
		QString /*fileName*/,
		QString /*path*/) {
	const auto row = Handle().getFirstObject<Database::Dao::RemoteFont>(
		kFontTable,
		Col("fontID") == int64(fontId));
	if (row) {
		// The result is not needed: a missing file leaves the font out.
		(void)RegisterFontFile(FontFolder() + FromUtf8(row->fontSavedName));
		return;
	} else if (!fontUrl.isEmpty()) {
		downloadFont(fontId, fontUrl, fontName, FontFileName(fontUrl));
		return;
	}
	auto found = std::optional<Data::Font::FontData>();
	Data::Font::requestFontListByIDList(
		[&](bool ok, std::vector<Data::Font::FontDataPtr> fonts) {
			if (ok && !fonts.empty() && fonts.front()) {
				// The data is copied out of the reply, and `found` is read as soon as the request
				// returns, so the reply has to come before that.
				found = *fonts.front();
			}
		},
		{ fontId });
	if (!found) {
		LOG(("Template Error: the catalogue gave no font %1.").arg(fontId));
		return;
	}
	downloadFont(
		fontId,
		found->fontResourceUrl,
		found->fontName,
		FontFileName(found->fontResourceUrl));
}

// The order matters: file, registration, then database row. The row comes last because downFont
// stops at a recorded font. After a failed download or a file that is no font there is no row, and
// the next open tries again.
void TemplateUtil::downloadFont(
		int fontId,
		const QString &url,
		const QString &name,
		QString fileName) {
	const auto folder = FontFolder();
	if (!Storage::IsWebAddress(QUrl(url))
		|| fileName.isEmpty()
		|| folder.isEmpty()) {
		LOG(("Template Error: the font %1 is not fetched from \"%2\"."
			).arg(fontId).arg(url));
		return;
	}
	// The final name has to be settled before the path is built, and the same name goes into the
	// row, since later opens find the file by it.
	fileName = UnclashedFontName(fontId, fileName);
	const auto path = folder + fileName;
	auto fetched = false;
	Data::Font::downloadFontFile([&](bool ok, QFile &) {
		fetched = ok;
	}, url, path);
	if (!fetched) {
		LOG(("Template Error: the font %1 could not be downloaded."
			).arg(fontId));
		return;
	}
	const auto id = RegisterFontFile(path);
	if (id < 0) {
		LOG(("Template Error: the font file %1 is no font.").arg(path));
		return;
	}
	auto font = Data::Font::FontData();
	font.fontID = fontId;
	font.fontName = name;
	font.savedName = fileName;
	// The family name comes from the registered file, so this needs a valid id. It can differ from
	// the catalogue name stored beside it.
	font.fontDatabaseName = Data::Font::fontFamilyNameByID(id);
	font.fontResourceUrl = url;
	Data::Font::addRemoteFontToDatabase(font);
}

void TemplateUtil::FetchWorkbook(
		Data::ExcelFileParams record,
		bool remember,
		bool sync,
		Fn<void(const Data::ExcelFileParams*)> done) {
	// The address comes from a document or a reply, and bound workbooks
	// go up with cloud saves: a local file is never copied in as one.
	if (!Storage::IsWebAddress(QUrl(record.fileUrl))) {
		LOG(("Template Error: no workbook is fetched from \"%1\"."
			).arg(record.fileUrl));
		done(nullptr);
		return;
	}
	const auto network = Data::DataExcelNetwork::instance();
	// The callback holds copies of `record` and `done`, because without `sync` it can run after
	// this method has returned. It is mutable since it changes its own copy of the record.
	const auto started = network->requestDownloadFile(
		record.fileUrl,
		record.localFileUrl,
		[=](bool ok, const QString &stored, const QString &key) mutable {
			// A missing file has size 0 as well, so this test covers both an absent and an empty
			// copy.
			if (!ok || stored.isEmpty() || QFileInfo(stored).size() < 1) {
				done(nullptr);
				return;
			}
			record.localFileUrl = stored;
			// A storage key that came with the record is kept; the one from the download only
			// fills an empty field.
			if (record.ossPath.isEmpty()) {
				record.ossPath = key;
			}
			if (remember) {
				// Listing comes before the database row, because the list may give the file
				// another name and the row has to carry that one.
				DataImport().addHistoryFile(
					record.localFileName,
					record.localFileUrl,
					[&](const QString &listed) {
						record.localFileName = listed;
					},
					true);
				network->addFileParamsToDatabase(&record);
			}
			// The pointer leads to the callback's own copy, so `done` has to copy what it wants to
			// keep.
			done(&record);
		},
		nullptr,
		nullptr,
		sync);
	if (!started) {
		done(nullptr);
	}
}

bool TemplateUtil::FetchWorkbook(
		Data::ExcelFileParams &record,
		bool remember) {
	auto result = false;
	// Capturing by reference is right only with `sync` set, as here: `done` has run before the
	// call returns. The caller's record changes on success only.
	FetchWorkbook(record, remember, true, [&](
			const Data::ExcelFileParams *fetched) {
		if (fetched) {
			record = *fetched;
			result = true;
		}
	});
	return result;
}

QString TemplateUtil::ReplaceAddress(
		const QString &json,
		const QString &from,
		const QString &to) {
	if (from.isEmpty() || json.isEmpty()) {
		return json;
	}
	// Gives the text as it stands inside a JSON string: it is dumped as JSON and the two outer
	// quotes are cut off. A path C:\a becomes C:\\a, so the document stays valid JSON after the
	// replacement.
	const auto escaped = [](const QString &text) {
		const auto dumped = QString::fromStdString(
			Json(text.toStdString()).dump());
		return dumped.mid(1, dumped.size() - 2);
	};
	const auto plain = escaped(from);
	// JSON allows a slash to be written with or without a backslash, and the dump writes it
	// without. For "a/b" the document is therefore searched for both a/b and a\/b. Without a slash
	// the two are equal and the second pass is skipped.
	auto slashed = plain;
	slashed.replace('/', "\\/");
	const auto target = escaped(to);
	auto result = json;
	result.replace(plain, target);
	if (slashed != plain) {
		result.replace(slashed, target);
	}
	return result;
}

void TemplateUtil::downExcel(
		int fileId,
		QString fileOriginalName,
		QString fileUrl,
		QString json,
		Fn<void(QString)> callback) {
	const auto done = [&](const QString &local) {
		if (callback) {
			callback(ReplaceAddress(json, fileUrl, local));
		}
	};
	const auto network = Data::DataExcelNetwork::instance();
	// A recorded workbook is used at once under its stored path, without a request.
	if (const auto row = network->getFileParamsFromDatabase(fileId)) {
		done(FromUtf8(row->lFileUrl));
		return;
	}
	auto record = Data::ExcelFileParams();
	record.fileId = fileId;
	record.fileName = fileOriginalName;
	record.fileOriginalName = fileOriginalName;
	record.fileUrl = fileUrl;
	record.localFileName = fileOriginalName;
	// A fresh UUID gives 32 hex digits and the original suffix is kept, so "prices.xlsx" is stored
	// under such a name ending in ".xlsx". Two workbooks with the same name do not overwrite each
	// other.
	record.localFileUrl = QString("%1%2.%3").arg(
		ExcelFolder(),
		QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()),
		QFileInfo(fileOriginalName).suffix());
	const auto local = record.localFileUrl;
	if (!FetchWorkbook(record, true)) {
		ShowToast(
			tr::lng_homepae_login_message34(tr::now),
			Ui::Toast::Failure);
	}
	// Runs after a failed download too, so the document still opens, with the new path in place of
	// the address.
	done(local);
}

QString TemplateUtil::downImage(QString url, bool /*wait*/) {
	const auto path = Global::labelPreviewCanonicalPath(url);
	if (path.isEmpty()) {
		// A non-empty file at this path is taken as the finished picture, and no request is made.
		return QString();
	} else if (QFileInfo(path).isFile() && QFileInfo(path).size() > 0) {
		return path;
	} else if (!Storage::IsWebAddress(QUrl(url))) {
		LOG(("Template Error: no picture is fetched from \"%1\".").arg(url));
		return QString();
	}
	const auto body = Data::DataUtil::fetchFile(url);
	if (!body || body->size() < kPictureMinBytes) {
		return QString();
	}
	// The bytes go to a temporary file that takes the final name only on commit. A write that
	// breaks off leaves no partial picture, which the size test above would accept on the next
	// call.
	auto file = QSaveFile(path);
	if (!file.open(QIODevice::WriteOnly)
		|| file.write(*body) != body->size()
		|| !file.commit()) {
		return QString();
	}
	return path;
}
