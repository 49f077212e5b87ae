// A cloud template's detail as the server sends it when a template is
// opened, downloaded into a file or copied: the detail's document (plain
// or Base64), the fonts it names, and the request that adds its copy.
// The first byte picks what the rest is: the reply body, or the document
// alone, which a detail then carries as it is and as its Base64.
#include "fuzz_support.h"

#include "Data/data_template.h"
#include "Data/data_util.h"
#include "Storage/storage.h"
#include "Util/json_util.h"
#include "Util/template_util.h"
#include "Util/template_util_shared.h"
#include "lang/lang_instance.h"

#include <QtCore/QCoreApplication>

namespace {

void ReadDetail(const json11::Json &data) {
	if (!data.is_object()) {
		return;
	}
	// Opening: the document is the text itself or its Base64.
	const auto detail = Data::Template::Detail::fromJson(data);
	const auto text = TemplateUtilShared::DocumentText(detail.json);
	for (const auto &font : TemplateUtil::DocumentFonts(text)) {
		(void)font.url.size();
	}
	const auto document = Util::JsonUtil::instance().qstringToQJsonObject(
		text);
	(void)document.value("templateKeys").toString();

	// Downloading: the Base64 document goes into the template file.
	const auto decoded = TemplateUtilShared::DecodedDocument(
		QString::fromStdString(data["json"].string_value()));
	(void)Storage::Storage::templateBytes(decoded);

	// Copying: the request for the copy, when the document is one.
	if (const auto body = TemplateUtil::CopyRequest(data, "https://h/p.png")) {
		(void)json11::Json(*body).dump();
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	// A copy's name takes the interface's suffix.
	static const auto lang = [] {
		const auto result = new Lang::Instance();
		Lang::SetInstance(result);
		return result;
	}();
	(void)lang;
	const auto input = Fuzz::SplitLayer(data, size, 2);
	if (input.layer == 0) {
		Data::DataUtil::parseJson(input.rest, ReadDetail);
	} else {
		for (const auto &document : { input.rest, input.rest.toBase64() }) {
			ReadDetail(json11::Json::object{
				{ "templateId", 9 },
				{ "templateName", "Shelf" },
				{ "json", document.toStdString() },
			});
		}
	}
	// A code that ends the session does so a moment later.
	QCoreApplication::processEvents();
	return 0;
}
