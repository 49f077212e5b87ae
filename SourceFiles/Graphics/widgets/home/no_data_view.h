#pragma once

#include "Graphics/widgets/home_page.h"

namespace Graphics {

// The empty state shown instead of an empty grid. Stand-in until it is
// built: it keeps its text kind and the login state it was told.
class HomePage::RightView::NoDataView final : public Ui::RpWidget {
public:
	NoDataView(QWidget *parent, bool loginPrompt);

	// 1 recently used, 2 local, 3 cloud, 4 print records, 8 a search
	// without results.
	void setLabelTxt(int kind);
	[[nodiscard]] int labelKind() const {
		return _kind;
	}
	void setLoginState(bool signedIn);
	[[nodiscard]] bool loginState() const {
		return _signedIn;
	}

private:
	bool _loginPrompt = false;
	int _kind = 1;
	bool _signedIn = false;

};

} // namespace Graphics
