#include "RightBar/sticker_control.h"

#include "RightBar/sticker.h"
#include "base/debug_log.h"

namespace RightBar::Sticker {

Control &Control::instance() {
	static auto result = Control();
	return result;
}

void Control::checkVersion(bool manual) {
	++(manual ? _manualChecks : _silentChecks);
	LOG(("Editor Info: no version check to send yet (%1)."
		).arg(manual ? "manual" : "silent"));
}

rpl::producer<Catalogue> Control::catalogueChanges() const {
	return _catalogueChanges.events();
}

void Control::setCatalogue(Catalogue catalogue) {
	_catalogue = std::move(catalogue);
	_catalogueChanges.fire_copy(_catalogue);
}

QString Control::getStickerTypeName(int stickerId) const {
	for (const auto &category : _catalogue) {
		if (!category) {
			continue;
		}
		for (const auto &sticker : category->stickers) {
			if (sticker && sticker->id == stickerId) {
				return category->name;
			}
		}
	}
	return QString();
}

void Control::checkIsNeedToUpdateStickers() {
	++_updateChecks;
}

void Control::loadCatalogue() {
	++_catalogueLoads;
	LOG(("Editor Info: no sticker catalogue to fetch yet."));
}

} // namespace RightBar::Sticker
