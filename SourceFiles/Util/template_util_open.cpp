#include "Util/template_util.h"

#include "Data/data_endpoints.h"
#include "Data/data_label.h"
#include "Data/data_template.h"
#include "Data/data_util.h"
#include "Database/global.h"
#include "Net/rest_client.h"
#include "Util/json_util.h"
#include "Util/template_util_shared.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_label.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"

#include <QtCore/QJsonObject>

#include <cmath>
#include <climits>
#include <optional>

namespace {

using namespace TemplateUtilShared;
using Json = json11::Json;

// Label type 1 reads its size text as width by length in metres.
constexpr auto kRollLabelType = 1;

[[nodiscard]] QString Text(const Json &value) {
	return QString::fromStdString(value.string_value());
}

// A JSON number with a whole value; anything else reads as 0.
// Qt's integer reading of a JSON value.
constexpr auto Whole = &Util::JsonUtil::wholeNumber;

[[nodiscard]] bool Has(const Json &object, const char *key) {
	const auto &items = object.object_items();
	return items.find(key) != end(items);
}

// The reply of a waited GET: its body, or nothing after a network failure
// (then "Network error" was shown).
[[nodiscard]] std::optional<QByteArray> FetchWaiting(
		const QString &url,
		bool token,
		const Net::Query &query) {
	auto body = std::optional<QByteArray>();
	const auto sent = Net::RestClient::get(
		url,
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, token),
		query,
		[&](QByteArray reply) { body = std::move(reply); },
		nullptr);
	if (!body) {
		if (!sent) {
			LOG(("Template Error: the request to %1 could not be made."
				).arg(url));
		}
		ShowToast(tr::lng_soft_update_tip2(tr::now), Ui::Toast::Warning);
	}
	return body;
}

void ShowDeleted() {
	ShowToast(tr::lng_homepae_login_message32(tr::now), Ui::Toast::Failure);
}

// The size text of an industry template's first label stock; empty when
// the element gives none.
[[nodiscard]] QString SceneSizeText(const Json &first, int labelType) {
	if (!Has(first, Data::KC.labelSize)) {
		return QString();
	}
	auto result = (labelType == kRollLabelType)
		? Text(first[Data::KC.labelSize])
		: QString("%1*%2mm").arg(
			Text(first[Data::KC.width]),
			Text(first[Data::KC.height]));
	return result.replace("mm*", "*");
}

// The stock fields a document's "size" object gives, as whole numbers
// and texts.
void ReadDocumentSize(Core::Label &stock, const QJsonObject &size) {
	stock.editTop = size.value("editTop").toInt();
	stock.editBottom = size.value("editBottom").toInt();
	stock.editLeft = size.value("editLeft").toInt();
	stock.editRight = size.value("editRight").toInt();
	stock.labelName = size.value("labelName").toString();
	if (stock.labelName.isEmpty()) {
		stock.labelName = tr::lng_new_label_custom(tr::now);
	}
	stock.labelId = size.value("labelId").toString();
	stock.sceneType = size.value("sceneType").toString();
	stock.elementSelectColor = size.value("elementSelectColor").toString();
}

} // namespace

bool TemplateUtil::openFromSceneRecord(QString name, int templateId) {
	const auto language = Global::hasSettings()
		? int(Global::settings().language())
		: 0;
	// Industry templates are nobody's own: no token goes with them.
	const auto body = FetchWaiting(
		Data::DataUtil::url(Data::Endpoints::kTemplateById),
		false,
		{
			{ Data::KC.languageType, QString::number(language) },
			{ Data::KC.templateId, QString::number(templateId) },
		});
	if (!body) {
		return false;
	}
	DEBUG_LOG(("TemplateUtil::openFromSceneRecord: %1"
		).arg(QString::fromUtf8(*body)));
	auto data = Json();
	if (!Data::DataUtil::parseJson(*body, [&](const Json &value) {
			data = value;
		})) {
		ShowDeleted();
		return false;
	}
	const auto &labels = data[Data::KC.labelList];
	const auto json = Text(data[Data::KC.json]);
	if (!data.is_object()
		|| !labels.is_array()
		|| labels.array_items().empty()
		|| !labels.array_items().front().is_object()
		|| json.isEmpty()) {
		LOG(("Template Error: the industry template %1 came unusable."
			).arg(templateId));
		ShowDeleted();
		return false;
	}
	const auto &first = labels.array_items().front();
	auto stock = Core::Label();
	const auto typeFromList = Has(first, Data::KC.labelType);
	if (typeFromList) {
		stock.labelType = Whole(first[Data::KC.labelType]);
	}
	// The shown size text would be the same: the label table stores
	// labelSize, which the catalogue may replace below.
	stock.labelSize = SceneSizeText(first, stock.labelType);

	const auto text = DecodedDocument(json);
	const auto document = Util::JsonUtil::instance().qstringToQJsonObject(
		text);
	if (!typeFromList && document.contains("labelType")) {
		stock.labelType = document.value("labelType").toInt();
	}
	stock.width = float(document.value("width").toInt());
	stock.height = float(document.value("height").toInt());
	ReadDocumentSize(stock, document.value("size").toObject());

	auto previewUrl = QString();
	auto labelSize = QString();
	Data::Label::reqLabelDetail(0, stock.labelName, [&](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		if (!ok || !detail) {
			return;
		}
		previewUrl = detail->previewUrl;
		labelSize = detail->labelSize;
		if (stock.sceneType.isEmpty()) {
			stock.sceneType = detail->sceneType;
		}
	}, true);
	if (!previewUrl.isEmpty()) {
		stock.previewUrl = previewUrl;
	}
	if (!labelSize.isEmpty()) {
		stock.labelSize = labelSize;
	}

	downFont(text);
	if (text.isEmpty()) {
		return true;
	}
	Global::cacheLabel(stock);
	Global::insertOrReplaceLabel(stock);
	const auto editor = InstalledEditor();
	const auto view = editor
		? editor->openJson(name, text, -1)
		: QPointer<QObject>();
	if (!stock.labelId.isEmpty() && Global::hasSettings()) {
		Global::settings().currentLabelId = stock.labelId;
	}
	if (view) {
		editor->markRecord(view, templateId, false);
	}
	return true;
}

void TemplateUtil::openFromPrintRecord(QString name, int recordId) {
	const auto body = FetchWaiting(
		Data::DataUtil::url(Data::Endpoints::kPrintHistoryInfo),
		true,
		{ { "id", QString::number(recordId) } });
	if (!body) {
		return;
	}
	auto data = Json();
	if (!Data::DataUtil::parseJson(*body, [&](const Json &value) {
			data = value;
		})) {
		ShowDeleted();
		return;
	} else if (!data.is_object()) {
		LOG(("Template Error: the print record %1 came without a detail."
			).arg(recordId));
		return;
	}
	const auto record = Data::Template::Detail::fromJson(data);
	const auto text = DecodedDocument(record.json);
	const auto document = Util::JsonUtil::instance().qstringToQJsonObject(
		text);
	auto stock = Core::Label();
	stock.labelType = document.value(Data::KC.editorType).toInt();
	const auto size = document.value(Data::KC.size);
	if (size.isObject()) {
		const auto object = size.toObject();
		ReadDocumentSize(stock, object);
		stock.isCustom = object.value("isCustom").toBool();
		stock.width = float(object.value("width").toInt());
		stock.height = float(object.value("height").toInt());
	}

	downFont(text);

	const auto load = [=](const QString &loaded) {
		if (loaded.isEmpty()) {
			return;
		}
		Global::cacheLabel(stock);
		Global::insertOrReplaceLabel(stock);
		const auto editor = InstalledEditor();
		if (!editor) {
			LOG(("Template Error: no editor to open the print record %1 in."
				).arg(recordId));
			return;
		}
		if (const auto view = editor->openJson(name, loaded, -1)) {
			editor->markRecord(view, recordId, true);
		}
	};
	const auto &excel = record.excelFile;
	loadWithWorkbook(
		excel.fileId,
		excel.fileOriginalName,
		excel.fileUrl,
		text,
		load);
}
