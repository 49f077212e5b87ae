#include "Util/manage_template.h"

#include "Data/data_endpoints.h"
#include "Data/data_util.h"
#include "core/document_size.h"
#include "Net/rest_client.h"
#include "Util/file_util.h"
#include "Util/json_util.h"
#include "Util/template_util.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"

#include <QtCore/QByteArray>
#include <QtCore/QMutexLocker>

#include <cmath>
#include <algorithm>
#include <cctype>
#include <climits>

namespace Util {
namespace {

using Json = json11::Json;

struct Language {
	const char *code;
	int server;
	const char *prefix;
};

// Slot order.
constexpr Language kLanguages[] = {
	{ "zh", 1, "hans" },
	{ "en", 3, "en" },
	{ "de", 6, "de" },
	{ "fr", 4, "fr" },
	{ "it", 5, "it" },
	{ "ja", 9, "ja" },
	{ "pt", 11, "pt" },
	{ "es", 7, "es" },
	{ "ko", 10, "ko" },
};
static_assert(std::size(kLanguages) == ManageTemplate::kLanguageCount);

// The order of the languages in an edit request, as slots.
constexpr int kSaveOrder[] = { 0, 1, 3, 4, 2, 7, 5, 6, 8 };
static_assert(std::size(kSaveOrder) == ManageTemplate::kLanguageCount);

constexpr auto kPageSize = 9999;

[[nodiscard]] int SlotOf(const QString &code) {
	for (auto i = 0; i != ManageTemplate::kLanguageCount; ++i) {
		if (code == QLatin1String(kLanguages[i].code)) {
			return i;
		}
	}
	return -1;
}

[[nodiscard]] int SlotOfServer(int number) {
	for (auto i = 0; i != ManageTemplate::kLanguageCount; ++i) {
		if (kLanguages[i].server == number) {
			return i;
		}
	}
	return -1;
}

[[nodiscard]] QString Text(const Json &value) {
	return QString::fromStdString(value.string_value());
}

// Qt's integer reading of a JSON value.
constexpr auto Whole = &Util::JsonUtil::wholeNumber;

// The leading decimal digits of a text ("40.5" is 40, "" is 0); a value
// that is no text reads as 0.
[[nodiscard]] int LeadingNumber(const Json &value) {
	const auto text = value.string_value();
	auto i = size_t(0);
	while (i < text.size() && std::isspace(uchar(text[i]))) {
		++i;
	}
	const auto negative = (i < text.size() && text[i] == '-');
	if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
		++i;
	}
	auto result = qint64(0);
	for (; i < text.size() && std::isdigit(uchar(text[i])); ++i) {
		result = std::min(result * 10 + (text[i] - '0'), qint64(INT_MAX));
	}
	return int(negative ? -result : result);
}

void FireNotice(int status, int templateId) {
	crl::post_main([=] {
		ManageTemplate::_syncNoticEvent().fire({ 1, status, templateId });
	});
}

// The size of a save, one decimal without a trailing ".0".
[[nodiscard]] std::string SizeText(float value) {
	auto result = QString::number(double(value), 'f', 1);
	if (result.endsWith(".0")) {
		result.chop(2);
	}
	return result.toStdString();
}

[[nodiscard]] Core::Label StockOf(const Json &label) {
	auto result = Core::Label();
	result.isCustom = false;
	result.labelId = QString::number(Whole(label[Data::KC.labelId]));
	result.typeId = Whole(label[Data::KC.typeId]);
	result.labelName = Text(label[Data::KC.labelName]);
	if (result.labelName.isEmpty()) {
		result.labelName = tr::lng_new_label_custom(tr::now);
	}
	result.machineType = Whole(label["machineType"]);
	result.width = float(LeadingNumber(label[Data::KC.width]));
	result.height = float(LeadingNumber(label[Data::KC.height]));
	result.labelSize = Text(label[Data::KC.labelSize]);
	result.editTop = label["editTop"].number_value();
	result.editBottom = label["editBottom"].number_value();
	result.editLeft = label["editLeft"].number_value();
	result.editRight = label["editRight"].number_value();
	result.previewUrl = Text(label["previewUrl"]);
	result.sceneType = Text(label["sceneType"]);
	result.labelType = Whole(label[Data::KC.labelType]);
	const auto direction = Whole(label["direction"]);
	result.direction = (direction >= 0 && direction <= 3) ? direction : 0;
	return result;
}

} // namespace

std::map<int, ManageTemplate::GroupTemplate> ManageTemplate::openedGTemplat;
bool ManageTemplate::netResponse = false;

QString ManageTemplate::languageCode(int slot) {
	return (slot >= 0 && slot < kLanguageCount)
		? QString::fromLatin1(kLanguages[slot].code)
		: QString();
}

int ManageTemplate::languageSlot(const QString &code) {
	return SlotOf(code);
}

int ManageTemplate::getLanguage(const QString &code) {
	const auto slot = SlotOf(code);
	return (slot >= 0) ? kLanguages[slot].server : -1;
}

void ManageTemplate::initDataTask(QString name) {
	QMutexLocker lock(&_mutex);
	auto body = Json::object{
		{ "adminFlag", 1 },
		{ "pageNum", 1 },
		{ "pageSize", kPageSize },
	};
	if (!name.isEmpty()) {
		body["templateName"] = name.toStdString();
	}
	auto items = std::vector<TemplateListItem>();
	const auto url = Data::DataUtil::url(Data::Endpoints::kTemplateList);
	// The token goes along so that the server can check the right.
	Net::RestClient::post(
		url,
		QByteArray::fromStdString(Json(body).dump()),
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, true),
		[&](QByteArray reply) {
			const auto refused = !Data::DataUtil::parseJson(
				reply,
				[&](const Json &data) {
					const auto &rows = data["rows"];
					if (!rows.is_array()) {
						return;
					}
					for (const auto &row : rows.array_items()) {
						auto item = TemplateListItem();
						item.index = int(items.size());
						item.templateId = Whole(row[Data::KC.templateId]);
						item.templateName = Text(row["templateName"]);
						item.imageUrl = Text(row[Data::KC.imageUrl]);
						item.width = LeadingNumber(row[Data::KC.width]);
						item.height = LeadingNumber(row[Data::KC.height]);
						const auto &labels = row[Data::KC.labelList];
						if (!labels.array_items().empty()) {
							item.labelName = Text(
								labels.array_items().front()[
									Data::KC.labelName]);
						}
						items.push_back(std::move(item));
					}
				});
			if (refused) {
				LOG(("ManageTemplate: the template list was refused."));
			}
		},
		[&](QNetworkReply::NetworkError error) {
			LOG(("ManageTemplate: the template list failed, error %1."
				).arg(int(error)));
		});
	items.push_back(TemplateListItem());
	const auto weak = weak_from_this();
	crl::post_main([weak, items = std::move(items)] {
		if (const auto strong = weak.lock()) {
			for (const auto &item : items) {
				strong->_templateListEvent.fire_copy(item);
			}
		}
	});
}

void ManageTemplate::getAdminTemplateById(int templateId) {
	netResponse = false;
	auto body = std::optional<QByteArray>();
	Net::RestClient::get(
		Data::DataUtil::url(Data::Endpoints::kAdminTemplateById),
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, true),
		{ { Data::KC.templateId, QString::number(templateId) } },
		[&](QByteArray reply) { body = std::move(reply); },
		[&](QNetworkReply::NetworkError error) {
			LOG(("ManageTemplate: fetching template %1 failed, error %2."
				).arg(templateId).arg(int(error)));
		});
	if (!body) {
		return;
	}
	auto data = Json();
	if (!Data::DataUtil::parseJson(*body, [&](const Json &value) {
			data = value;
		}) || !data.is_object()) {
		LOG(("ManageTemplate: template %1 was refused.").arg(templateId));
		return;
	}
	auto record = GroupTemplate();
	auto fonts = TemplateUtil();
	record.templateId = Whole(data[Data::KC.templateId]);
	for (const auto &number : data[Data::KC.languageType].array_items()) {
		const auto slot = SlotOfServer(Whole(number));
		if (slot < 0) {
			continue;
		}
		const auto &language = kLanguages[slot];
		auto &target = record.languages[slot];
		record.hasLanguage[slot] = true;
		target.langValue = Text(data[language.prefix]);
		const auto encoded = QByteArray::fromStdString(
			data[std::string(language.prefix) + "Json"].string_value());
		const auto decoded = QByteArray::fromBase64(encoded);
		// The text ends at the first zero byte.
		target.json = QString::fromUtf8(decoded.constData());
		target.langAux = QString();
		if (!target.json.isEmpty()) {
			fonts.downFont(target.json);
		}
	}
	const auto &labels = data[Data::KC.labelList].array_items();
	if (!labels.empty()) {
		record.label = StockOf(labels.front());
	}
	netResponse = true;
	const auto id = record.templateId;
	openedGTemplat[id] = std::move(record);
}

QString ManageTemplate::getJson(const QString &code, GroupTemplate *record) {
	Expects(record != nullptr);

	const auto slot = SlotOf(code);
	const auto text = (slot >= 0) ? record->languages[slot].json : QString();
	record->currentLanguage = code;
	return text.isEmpty() ? getDefaultTemplatJson(record) : text;
}

QString ManageTemplate::getDefaultTemplatJson(const GroupTemplate *record) {
	Expects(record != nullptr);

	const auto &label = record->label;
	const auto size = Core::DocumentSizeObject(
		label,
		label.labelId.toStdString(),
		getLanguage(record->currentLanguage));
	const auto document = Json::object{
		{ "direct", 0 },
		{ "editorType", 2 },
		{ "height", label.height },
		{ "imageUrl", label.previewUrl.toStdString() },
		{ "isLockLabel", 0 },
		{ "lang", getLanguage(record->defaultLanguage) },
		{ "layers", Json::array{} },
		{ "size", size },
		{ "version", 1000 },
		{ "width", label.width },
	};
	return QString::fromStdString(Json(document).dump());
}

QString ManageTemplate::getGTemplatPreImage(
		const QString &code,
		const GroupTemplate *record) {
	Expects(record != nullptr);

	const auto slot = SlotOf(code);
	return (slot >= 0) ? record->languages[slot].preImage : QString();
}

void ManageTemplate::setGTemplatPreImage(
		const QString &code,
		const QString &path,
		GroupTemplate *record) {
	Expects(record != nullptr);

	if (const auto slot = SlotOf(code); slot >= 0) {
		record->languages[slot].preImage = path;
	}
}

void ManageTemplate::setGTemplatJson(
		const QString &code,
		const QString &json,
		GroupTemplate *record) {
	Expects(record != nullptr);

	if (const auto slot = SlotOf(code); slot >= 0) {
		record->languages[slot].json = json;
	}
}

rpl::event_stream<std::tuple<int, int, int>> &ManageTemplate::_syncNoticEvent() {
	static auto result = rpl::event_stream<std::tuple<int, int, int>>();
	return result;
}

QByteArray ManageTemplate::saveBody(const GroupTemplate &record) {
	auto body = Json::object{ { "templateId", record.templateId } };
	for (const auto slot : kSaveOrder) {
		const auto &json = record.languages[slot].json;
		if (!json.isEmpty()) {
			body[std::string(kLanguages[slot].prefix) + "Json"]
				= json.toUtf8().toBase64().toStdString();
		}
	}
	for (const auto slot : kSaveOrder) {
		const auto &path = record.languages[slot].preImage;
		if (path.isEmpty()) {
			continue;
		}
		const auto address = FileUtil::saveToOss(path);
		if (!address.isEmpty()) {
			body[std::string(kLanguages[slot].prefix) + "ImageUrl"]
				= address.toStdString();
		}
	}
	if (record.width > 0.f && record.height > 0.f) {
		body["width"] = SizeText(record.width);
		body["height"] = SizeText(record.height);
	}
	return QByteArray::fromStdString(Json(body).dump());
}

void ManageTemplate::saveAllToCloudeTask(const GroupTemplate *record) {
	Expects(record != nullptr);

	QMutexLocker lock(&_mutex);
	const auto body = saveBody(*record);
	DEBUG_LOG(("ManageTemplate::saveAllToCloudeTask: %1"
		).arg(QString::fromUtf8(body)));
	auto status = kFailed;
	Net::RestClient::put(
		Data::DataUtil::url(Data::Endpoints::kEditAdminTemplate),
		body,
		true,
		Data::DataUtil::headers(Data::DataUtil::Label::Json, true),
		[&](QByteArray reply) {
			status = Data::DataUtil::parseJson(reply) ? kSaved : kRefused;
		},
		[&](QNetworkReply::NetworkError error) {
			LOG(("ManageTemplate: saving template %1 failed, error %2."
				).arg(record->templateId).arg(int(error)));
		});
	if (status == kRefused) {
		LOG(("ManageTemplate: saving template %1 was refused."
			).arg(record->templateId));
	}
	FireNotice(status, record->templateId);
}

} // namespace Util
