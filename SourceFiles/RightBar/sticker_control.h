#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace RightBar::Sticker {

class Sticker;

// One category of the sticker catalogue and its stickers.
struct StickerData {
	int id = 0;
	QString name;
	QString icon;
	std::vector<std::shared_ptr<Sticker>> stickers;
};

using Catalogue = std::vector<std::shared_ptr<StickerData>>;

// The sticker catalogue client and the program version check, one per
// process. The sticker catalogue is a stand-in until it is built: a
// catalogue fetch and an update check are only counted, no request is
// sent; the catalogue is what was given to setCatalogue(). Main thread
// only.
class Control final {
public:
	class Impl;

	[[nodiscard]] static Control &instance();

	// Asks the server for the newest program version and offers the
	// update when it is newer than this program; `manual` says that the
	// user asked and wants to hear that there is none.
	void checkVersion(bool manual);

	// The catalogue held now, in server order, and its arrivals.
	[[nodiscard]] const Catalogue &catalogue() const {
		return _catalogue;
	}
	[[nodiscard]] rpl::producer<Catalogue> catalogueChanges() const;
	// Holds `catalogue` and tells the subscribers, as a fetch does.
	void setCatalogue(Catalogue catalogue);

	// The name of the first category that lists the sticker, empty when
	// none does.
	[[nodiscard]] QString getStickerTypeName(int stickerId) const;

	// Asks the server whether the catalogue changed.
	void checkIsNeedToUpdateStickers();
	// Reads the cached catalogue, else fetches it.
	void loadCatalogue();
	[[nodiscard]] int updateChecks() const {
		return _updateChecks;
	}
	[[nodiscard]] int catalogueLoads() const {
		return _catalogueLoads;
	}

private:
	Control();

	std::shared_ptr<Impl> _impl;
	int _updateChecks = 0;
	int _catalogueLoads = 0;
	Catalogue _catalogue;
	rpl::event_stream<Catalogue> _catalogueChanges;

};

} // namespace RightBar::Sticker
