#include "Util/manage_template.h"

#include "Graphics/widgets/view_document.h"
#include "base/assertion.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "crl/crl_on_main.h"

namespace Util {
namespace {

struct Language {
	const char *code;
	int server;
};

// Slot order.
constexpr Language kLanguages[] = {
	{ "zh", 1 },
	{ "en", 3 },
	{ "de", 6 },
	{ "fr", 4 },
	{ "it", 5 },
	{ "ja", 9 },
	{ "pt", 11 },
	{ "es", 7 },
	{ "ko", 10 },
};
static_assert(std::size(kLanguages) == ManageTemplate::kLanguageCount);

} // namespace

int ManageTemplate::getLanguage(const QString &code) {
	for (const auto &language : kLanguages) {
		if (code == QLatin1String(language.code)) {
			return language.server;
		}
	}
	return -1;
}

QString ManageTemplate::getDefaultTemplatJson(const GroupTemplate *record) {
	Expects(record != nullptr);

	const auto &label = record->label;
	const auto size = Graphics::DocumentSizeObject(
		label,
		label.labelId.toStdString(),
		getLanguage(record->currentLanguage));
	const auto document = json11::Json::object{
		{ "direct", 0 },
		{ "editorType", 2 },
		{ "height", label.height },
		{ "imageUrl", label.previewUrl.toStdString() },
		{ "isLockLabel", 0 },
		{ "lang", getLanguage(record->defaultLanguage) },
		{ "layers", json11::Json::array{} },
		{ "size", size },
		{ "version", 1000 },
		{ "width", label.width },
	};
	return QString::fromStdString(json11::Json(document).dump());
}

rpl::event_stream<std::tuple<int, int, int>> &ManageTemplate::_syncNoticEvent() {
	static auto result = rpl::event_stream<std::tuple<int, int, int>>();
	return result;
}

void ManageTemplate::saveAllToCloudeTask(int templateId) {
	LOG(("ManageTemplate: submitting template %1 is not available."
		).arg(templateId));
	crl::post_main([=] {
		_syncNoticEvent().fire({ templateId, 0, 1 });
	});
}

} // namespace Util
