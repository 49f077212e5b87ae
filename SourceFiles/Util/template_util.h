#pragma once

#include "Data/data_login.h"
#include "base/basic_types.h"
#include "base/has_weak_ptr.h"
#include "base/json.h"
#include "rpl/event_stream.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>
#include <tuple>
#include <vector>

class QWidget;

namespace Data {
struct ExcelFileParams;
} // namespace Data

// The operations on saved templates: opening them from the local records,
// the cloud, the industry collections and the print history, writing,
// copying and deleting them, and bringing in what a document needs first
// (its fonts, its bound workbook, a preview picture). Main thread only;
// operations that wait for the server do so in nested event loops. Replies
// that arrive after the object went are dropped.
class TemplateUtil final : public base::has_weak_ptr {
public:
	// (kind, status, 0): kind 1 is a template operation's result, status 0
	// its success and any other its failure.
	using Result = std::tuple<int, int, int>;
	static constexpr auto kOperationResult = 1;
	static constexpr auto kDone = 0;
	static constexpr auto kNetworkFailed = 1;
	static constexpr auto kNoDetail = 2;
	static constexpr auto kEmptyDocument = 3;
	static constexpr auto kNotWritten = 4;
	static constexpr auto kRefused = 5;
	// A cloud copy's first request failed on the network, or the
	// template it fetched holds no document to copy.
	static constexpr auto kCopyRequestFailed = 2;

	// What an open needs of the editor window; the window installs it, so
	// this floor never names it. Every open ends in one of the two entry
	// points, which answer with the new tab's view, null when refused.
	class Editor {
	public:
		virtual ~Editor() = default;

		[[nodiscard]] virtual QPointer<QObject> openFile(
			const QString &path,
			int recordId,
			const QString &name) = 0;
		[[nodiscard]] virtual QPointer<QObject> openJson(
			const QString &name,
			const QString &json,
			int id) = 0;
		// The tab of `view` shows its stored copy, kept in that place
		// (Graphics::StorageKind).
		virtual void markStored(QObject *view, int storageKind) = 0;
		// The tab of `view` was opened from the server record `recordId`
		// (an industry template, a print record); `saved` tells whether
		// it counts as its stored copy.
		virtual void markRecord(QObject *view, int recordId, bool saved) = 0;
		// Where the services' toasts show.
		[[nodiscard]] virtual QWidget *toastParent() = 0;
	};

	// Null uninstalls; opens then do nothing.
	static void SetEditor(Editor *editor);
	// The installed editor, null when there is none.
	[[nodiscard]] static Editor *installedEditor();

	TemplateUtil() = default;
	TemplateUtil(const TemplateUtil &other) = delete;
	TemplateUtil &operator=(const TemplateUtil &other) = delete;

	[[nodiscard]] rpl::producer<Result> events() const {
		return _events.events();
	}

	// Opens the template of that "templateRecord" row; the second number
	// is not used.
	static void openFromLocal(int recordId, int unused);
	// The "templateRecord" row whose document is the file at `path`, 0
	// when none is.
	[[nodiscard]] static int localRecordOfFile(const QString &path);
	// Whether a local template or an entry of the recent list is called
	// `name`.
	[[nodiscard]] static bool TemplateNameTaken(const QString &name);

	// Opens the cloud template with that id; `image` is the preview as the
	// caller shows it, kept in the recently used row. The last text is not
	// used: the tab's name comes from the server.
	void openFromCloud(
		int templateId,
		int unused,
		QString image,
		QString unusedName);

	// Opens the industry template with that id under `name`, as a new
	// unsaved document; false when it could not be fetched or used.
	bool openFromSceneRecord(QString name, int templateId);
	// Opens the print record with that id under `name`, as a saved tab.
	void openFromPrintRecord(QString name, int recordId);

	// Writes the cloud template's document to the template file at
	// `path`; returns at once, the result comes as one event.
	void getCloudTemplateToFile(int templateId, QString path);
	// Adds a copy of the cloud template to the user's cloud space; the
	// session's save events report it (kind Data::Login::kCopyKind).
	void copyCloudTemplate(int templateId);
	// The body that adds a copy of the cloud template detail `data` as a
	// new one, with the preview at `imageUrl`; nothing when its document
	// is no JSON object, which would make a copy that cannot be opened.
	[[nodiscard]] static std::optional<json11::Json::object> CopyRequest(
		const json11::Json &data,
		const QString &imageUrl);
	// Copies the local template of that "templateRecord" row: its file,
	// its preview and its row.
	static void copyLocalTemplate(int recordId);

	// Deletes one entry of the home lists (with `withTemplate` a recent
	// entry's template too); `parent` shows a failed print-record delete,
	// `quiet` keeps the final notice back. True when it was deleted.
	static bool deleteItem(
		Data::Login::TemplateRecord entry,
		QWidget *parent,
		bool withTemplate,
		bool quiet);

	// A font a template document names: its id, and for a text element
	// its name and address.
	struct DocumentFont {
		int id = 0;
		QString name;
		QString url;
	};
	// Each font of the document's elements once, in document order;
	// nothing when the document is no JSON.
	[[nodiscard]] static std::vector<DocumentFont> DocumentFonts(
		const QString &json);
	[[nodiscard]] static std::vector<DocumentFont> DocumentFonts(
		const json11::Json &document);
	// Makes every font the template document names available; a caller
	// that has read the document already hands it over read.
	void downFont(const QString &json);
	void downFont(const json11::Json &document);
	// Makes one font available: a recorded one is registered from its
	// file, a new one downloaded (from `fontUrl`, else from the address
	// the catalogue gives), registered and recorded. The file is named
	// from the address in the font folder; `fileName` and `path`, which
	// callers derive the same way, are not trusted.
	void downFont(
		int fontId,
		QString fontName,
		QString fontUrl,
		QString fileName,
		QString path);

	// Hands `callback` (once, before returning) the document with the
	// workbook's cloud address replaced by its local copy: the user's
	// recorded copy, else one downloaded now into the Excel folder.
	void downExcel(
		int fileId,
		QString fileOriginalName,
		QString fileUrl,
		QString json,
		Fn<void(QString)> callback);

	// The local copy of a preview picture, fetched when missing; empty
	// when there is none. Always waits.
	QString downImage(QString url, bool wait);

	// Downloads the workbook at record.fileUrl to record.localFileUrl,
	// waiting; only a whole, non-empty body takes that place. With
	// `remember` the copy is listed in the import history and gets its
	// "excelRecord" row (localFileName becomes the listed name). False
	// when no usable copy arrived; nothing is recorded then.
	static bool FetchWorkbook(Data::ExcelFileParams &record, bool remember);
	// The same, waiting only with `sync`: `done` gets the updated record,
	// or null when no usable copy arrived, on the main thread.
	static void FetchWorkbook(
		Data::ExcelFileParams record,
		bool remember,
		bool sync,
		Fn<void(const Data::ExcelFileParams*)> done);

	// The document with the JSON string `from` replaced by `to` wherever
	// it stands, in each of its escaped forms; unchanged for an empty
	// `from`.
	[[nodiscard]] static QString ReplaceAddress(
		const QString &json,
		const QString &from,
		const QString &to);

private:
	void fire(int status);
	// Hands `load` the document, with its bound workbook (an id above 1)
	// replaced by the local copy when the record names one.
	void loadWithWorkbook(
		int fileId,
		const QString &fileOriginalName,
		const QString &fileUrl,
		const QString &text,
		Fn<void(QString)> load);

	void downloadFont(
		int fontId,
		const QString &url,
		const QString &name,
		QString fileName);

	rpl::event_stream<Result> _events;

};
