#include "Dialog/device_details.h"

namespace Dialog {
namespace {

constexpr auto kCardWidth = 405;
constexpr auto kCardHeight = 300;

} // namespace

bool DeviceDetails::isView = false;

DeviceDetails::DeviceDetails(bool unused, QWidget *parent)
: QDialog(parent) {
	Q_UNUSED(unused);
	setObjectName("DeviceDetailsClassDialog");
	setStyleSheet("#DeviceDetailsClassDialog {background: #ffffff; border: none;}");
	setFixedSize(kCardWidth, kCardHeight);
	setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
	hide();
}

DeviceDetails::~DeviceDetails() {
	isView = false;
	if (_anchor) {
		_anchor->show();
	}
}

void DeviceDetails::setAnchor(QWidget *anchor) {
	_anchor = anchor;
}

} // namespace Dialog
