#pragma once

#include "Data/data_font.h"

#include <QtCore/QString>

#include <memory>

namespace Data {

class Image;
class MachineType;

// The process-wide holder of the catalogues several parts of the editor
// share (printer models, fonts, the remote-font cache, an image source)
// and the maker of some endpoint addresses.
class Manager final {
public:
	// The remote-font cache file lies in `fontFolder` (ending with "/").
	explicit Manager(const QString &fontFolder);
	Manager(const Manager &other) = delete;
	Manager &operator=(const Manager &other) = delete;
	~Manager();

	// Made at the first call, from any thread, with the settings' font
	// folder; lives until the process ends.
	[[nodiscard]] static std::shared_ptr<Manager> instance();
	// Whether instance() has a manager to give: one made or installed
	// already, or the application whose settings name the font folder.
	[[nodiscard]] static bool Available();

	// Tests install their own manager before they use one; nullptr lets
	// the next instance() make a fresh one.
	static void SetInstanceForTests(std::shared_ptr<Manager> manager);

	[[nodiscard]] QString listTemplateUrl() const;
	[[nodiscard]] QString savedTemplateUrl(bool add) const;
	[[nodiscard]] QString uploadExcelUrl() const;
	[[nodiscard]] QString userTemplateByIdUrl() const;
	[[nodiscard]] QString printHistoryListUrl() const;
	[[nodiscard]] QString deleteSavedTemplateUrl() const;
	[[nodiscard]] QString feedbackV2Url() const;

	// The model whose serial-number prefix begins the printer's name (the
	// longest prefix first, ignoring case), else the first model whose
	// name it contains; -1 when none. Any thread.
	[[nodiscard]] int getMachineTypeFromPrinterName(
		const QString &printerName) const;

	[[nodiscard]] MachineType &machineType() const;
	[[nodiscard]] Font &font();
	[[nodiscard]] FontRemoteCache &fontRemoteCache();
	[[nodiscard]] Image &image() const;

private:
	class Impl;

	std::shared_ptr<Impl> _impl;
	std::shared_ptr<MachineType> _machineType;
	Font _font;
	FontRemoteCache _fontRemoteCache;
	std::shared_ptr<Image> _image;

};

} // namespace Data
