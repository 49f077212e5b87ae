#include "ui/widgets/popup_host.h"

#include "crl/crl_time.h"

#include <QtCore/QDateTime>

namespace Ui {
namespace {

PopupHost *GHost = nullptr;

[[nodiscard]] QDateTime WallDateTime() {
	return QDateTime::fromMSecsSinceEpoch(crl::wall_now()).toLocalTime();
}

} // namespace

PopupHost *PopupHost::Current() {
	return GHost;
}

void PopupHost::Install(PopupHost *host) {
	GHost = host;
}

void PopupHost::Uninstall(PopupHost *host) {
	if (GHost == host) {
		GHost = nullptr;
	}
}

bool IsQuitting() {
	return GHost && GHost->quitting();
}

bool IsChineseInterface() {
	return GHost && GHost->chineseInterface();
}

QWidget *HostMainWindow() {
	return GHost ? GHost->mainWindow() : nullptr;
}

QDate WallToday() {
	return WallDateTime().date();
}

QTime WallNow() {
	const auto time = WallDateTime().time();
	return QTime(time.hour(), time.minute(), time.second());
}

} // namespace Ui
