#pragma once

#include "base/basic_types.h"
#include "core/core_label.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace Data {

// The client of the server's label-stock catalogue. No state, no cache,
// no retries. Every request calls back exactly once: with ok false and
// empty results for a failed transfer or a reply it cannot use.
class Label final {
public:
	// One label type of a printer model.
	struct Type {
		int labelType = 0;
		int typeId = 0;
		int width = 0;
		int height = 0;
		QString labelSize;
	};

	// The full detail of one label stock; millimetres.
	struct Detail {
		QString labelId;
		int typeId = 0;
		int labelType = 0;
		int direction = 0;
		double editTop = 0.;
		double editBottom = 0.;
		double editLeft = 0.;
		double editRight = 0.;
		double width = 0.;
		double height = 0.;
		int printBackground = 0;
		QString labelSize;
		QString labelName;
		QString machineType;
		QString languageType;
		QString previewUrl;
		QString sceneType;
		QString elementSelectColor;
	};

	// Filled by the label-list task from its own requests.
	struct SceneTemplatType {
		int typeId = 0;
		QString typeName;
		QString typeIcon;
	};
	struct SceneTemplatSize {
		QString width;
		QString height;
		QString templateSize;
		int status = 0;
	};

	using TypesCallback = Fn<void(bool ok, std::vector<Type> types)>;
	using ListCallback = Fn<void(
		bool ok,
		std::vector<Core::Label> labels,
		int pageNumber,
		int pageSize,
		int total)>;
	using SearchCallback = Fn<void(bool ok, std::vector<Core::Label> labels)>;
	using DetailCallback = Fn<void(bool ok, std::optional<Detail> detail)>;

	// A negative model means every model.
	static void reqLabelType(
		int machineType,
		int languageType,
		TypesCallback callback,
		bool sync);

	// Waits for the reply. Negative filters and a scene below 1 filter
	// nothing; page number and size go out as they are. The language is
	// the caller's: these run on worker threads, which read no settings.
	static void reqLabelList(
		int machineType,
		int paperType,
		int typeId,
		int pageNumber,
		int pageSize,
		int sceneType,
		int languageType,
		ListCallback callback);

	// Waits for the reply; the text is sent as it is.
	static void reqLabelSearch(
		const QString &labelName,
		int sceneType,
		int languageType,
		SearchCallback callback);

	// The name is sent trimmed; a model of 0 filters nothing. A failure
	// gets no detail when the server did not answer, an empty one when
	// it answered without a record.
	static void reqLabelDetail(
		std::optional<int> machineType,
		const QString &labelName,
		DetailCallback callback,
		bool sync);

	// The stock record of a catalogue detail: continuous paper is 40 mm
	// wide whatever the detail says, and the preview's local path is its
	// canonical one in the label folder (empty for an address that names
	// no plain file).
	[[nodiscard]] static Core::Label StockOfDetail(const Detail &detail);

	// What a failed lookup tells the user: that the lookup needs the
	// server when it got no answer (`answered` false), else that the
	// label is unknown.
	[[nodiscard]] static QString LookupFailureText(bool answered);
	// Copies into `record` what a detail says of a stock (id, sizes and
	// size text, name, margins, type, direction, preview address, print
	// background, scene type); its other fields stay.
	static void ApplyDetail(Core::Label &record, const Detail &detail);

	// Downloads the stock's preview picture to its local path. The file
	// is replaced only by a complete download, so a failure keeps the
	// picture cached before; a stock without a local path fails. `done`
	// runs exactly once, with the outcome; with `sync` before the call
	// returns, while a local event loop runs.
	static void DownloadPreview(
		const Core::Label &stock,
		bool sync,
		Fn<void(bool ok)> done);

};

} // namespace Data
