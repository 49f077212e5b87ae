#include "Graphics/widgets/home/no_data_view.h"

namespace Graphics {

HomePage::RightView::NoDataView::NoDataView(
	QWidget *parent,
	bool loginPrompt)
: RpWidget(parent)
, _loginPrompt(loginPrompt) {
}

void HomePage::RightView::NoDataView::setLabelTxt(int kind) {
	_kind = kind;
	update();
}

void HomePage::RightView::NoDataView::setLoginState(bool signedIn) {
	_signedIn = signedIn;
	update();
}

} // namespace Graphics
