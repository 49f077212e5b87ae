#pragma once

#include "Data/data_label.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"

#include <QtCore/QString>

#include <array>
#include <tuple>

namespace Util {

// The template administration's services. Until they are built, only the
// submission notices, the record of an administered template and its blank
// document exist: a submission reports failure at once.
class ManageTemplate final {
public:
	// The nine languages of an administered template, in slot order.
	static constexpr auto kLanguageCount = 9;

	// One language of an administered template.
	struct LanguageSlot {
		QString json;
		QString langValue;
		QString langAux;
		QString preImage;
	};

	// One administered template: one design in every language, on one
	// label stock.
	struct GroupTemplate {
		int templateId = -1;
		QString name;
		QString remark;
		Data::Label::Detail detail;
		QString defaultLanguage = QString("zh");
		QString currentLanguage = QString("zh");
		std::array<bool, kLanguageCount> hasLanguage = {};
		std::array<LanguageSlot, kLanguageCount> languages;
		Core::Label label;
		float width = -1.f;
		float height = -1.f;
	};

	// The server's number of a language code ("zh", "en", ...), -1 for
	// any other text.
	[[nodiscard]] static int getLanguage(const QString &code);

	// The blank document on the record's label stock, for a language that
	// has no document yet.
	[[nodiscard]] static QString getDefaultTemplatJson(
		const GroupTemplate *record);

	// The submission notices of every administration panel: (template
	// id, languages submitted, 0 success or 1 failure). Main thread only.
	[[nodiscard]] static rpl::event_stream<std::tuple<int, int, int>>
		&_syncNoticEvent();

	// Submits every language of the administered template; reports
	// through _syncNoticEvent on the main thread.
	static void saveAllToCloudeTask(int templateId);

};

} // namespace Util
