#include "lang/lang_translator.h"

#include "lang/lang_keys.h"

#include <cstring>

namespace Lang {
namespace {

struct Entry {
	const char *source;
	ushort key;
};

const Entry kEntries[] = {
	{ "&Undo", Keys::lng_mac_menu_undo },
	{ "&Redo", Keys::lng_mac_menu_redo },
	{ "Cu&t", Keys::lng_mac_menu_cut },
	{ "&Copy", Keys::lng_mac_menu_copy },
	{ "&Paste", Keys::lng_mac_menu_paste },
	{ "Delete", Keys::lng_mac_menu_delete },
	{ "Select All", Keys::lng_mac_menu_select_all },
};

} // namespace

Translator::~Translator() = default;

QString Translator::translate(
		const char *context,
		const char *sourceText,
		const char */*disambiguation*/,
		int /*n*/) const {
	if (!context
		|| !sourceText
		|| (std::strcmp(context, "QWidgetTextControl") != 0
			&& std::strcmp(context, "QLineEdit") != 0)) {
		return QString();
	}
	for (const auto &entry : kEntries) {
		if (!std::strcmp(sourceText, entry.source)) {
			return details::Current(entry.key);
		}
	}
	return QString();
}

} // namespace Lang
