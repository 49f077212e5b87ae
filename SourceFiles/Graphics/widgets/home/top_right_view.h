#pragma once

#include "Graphics/widgets/home_page.h"

namespace Graphics {

// The header of the right side: search field and account state. Stand-in
// until the header is built: it keeps which of the sign-in entry and the
// avatar it shows and paints the signed-in user's name.
class HomePage::RightView::topRightView final : public Ui::RpWidget {
public:
	explicit topRightView(RightView *right);

	// Shows the avatar when the session has a signed-in user, else the
	// sign-in entry.
	void setUserState();
	// The signed-out header: the sign-in entry, no avatar.
	void showLoginEntry();
	// Empties the search field without starting a search; the stand-in
	// has no field yet.
	void clearSearchStr() {
	}

	[[nodiscard]] bool avatarShown() const {
		return _avatarShown;
	}
	[[nodiscard]] bool loginEntryShown() const {
		return !_avatarShown;
	}
	[[nodiscard]] QString userName() const {
		return _userName;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	RightView *_right = nullptr;
	bool _avatarShown = false;
	QString _userName;

};

} // namespace Graphics
