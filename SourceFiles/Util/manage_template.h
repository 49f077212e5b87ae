#pragma once

#include "Data/data_label.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"

#include <QtCore/QMutex>
#include <QtCore/QString>

#include <array>
#include <map>
#include <memory>
#include <tuple>

namespace Util {

// The administered industry templates: one design in nine languages that
// manager accounts list, fetch, edit language by language and save back.
// The page and each editor panel own one object, held by shared pointer so
// that a task on its worker thread keeps it alive. The fetched records and
// the save notices are shared by all of them.
class ManageTemplate final
	: public std::enable_shared_from_this<ManageTemplate> {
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

	// One row of the administered list; templateId -1 ends a list.
	struct TemplateListItem {
		int index = 0;
		int templateId = -1;
		int width = -1;
		int height = -1;
		QString templateName;
		QString labelName;
		QString imageUrl;
	};

	// The outcomes of a save, the second value of a notice.
	static constexpr auto kSaved = 0;
	static constexpr auto kRefused = 1;
	static constexpr auto kFailed = 2;

	ManageTemplate() = default;
	ManageTemplate(const ManageTemplate &other) = delete;
	ManageTemplate &operator=(const ManageTemplate &other) = delete;

	// Every administered template fetched in this run, by id. Main thread.
	static std::map<int, GroupTemplate> openedGTemplat;
	// Whether the last fetch stored a record. Main thread.
	static bool netResponse;

	// The rows of each list, then its end item; fired on the main thread.
	rpl::event_stream<TemplateListItem> _templateListEvent;
	// Held by each task from start to end: the tasks of one object never
	// overlap, and a held mutex tells a list is loading.
	QMutex _mutex;

	// Lists the administered templates whose name matches `name` (all for
	// an empty one). Runs on a worker thread and waits for the server.
	void initDataTask(QString name);

	// Fetches one template with all its languages into openedGTemplat,
	// waiting on the main thread; netResponse tells whether it did.
	void getAdminTemplateById(int templateId);

	// The document of a language (the blank one when it has none); makes
	// that language the record's current one.
	[[nodiscard]] static QString getJson(
		const QString &code,
		GroupTemplate *record);
	// The blank document on the record's label stock.
	[[nodiscard]] static QString getDefaultTemplatJson(
		const GroupTemplate *record);
	[[nodiscard]] static QString getGTemplatPreImage(
		const QString &code,
		const GroupTemplate *record);
	// The setters ignore a code outside the nine.
	static void setGTemplatPreImage(
		const QString &code,
		const QString &path,
		GroupTemplate *record);
	static void setGTemplatJson(
		const QString &code,
		const QString &json,
		GroupTemplate *record);
	// The server's number of a language code ("zh", "en", ...), -1 for
	// any other text.
	[[nodiscard]] static int getLanguage(const QString &code);

	// The language codes in slot order, and the slot of a code (-1 for
	// any other text).
	[[nodiscard]] static QString languageCode(int slot);
	[[nodiscard]] static int languageSlot(const QString &code);

	// The save notices, (1, outcome, template id) with the outcome kSaved,
	// kRefused or kFailed, fired on the main thread.
	[[nodiscard]] static rpl::event_stream<std::tuple<int, int, int>>
		&_syncNoticEvent();

	// The body of the edit request for the record; uploads its previews,
	// waiting. Blocks the calling thread: not the main one.
	[[nodiscard]] static QByteArray saveBody(const GroupTemplate &record);

	// Uploads the changed previews and sends every language of the record
	// to the server; the outcome comes on _syncNoticEvent. Runs on a
	// worker thread: the record must not change meanwhile (give it a
	// copy).
	void saveAllToCloudeTask(const GroupTemplate *record);

};

} // namespace Util
