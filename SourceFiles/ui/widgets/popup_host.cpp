#include "ui/widgets/popup_host.h"

#include "crl/crl_time.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

namespace Ui {
namespace {

PopupHost *GHost = nullptr;

constexpr auto kDialogLayerProperty = "tavrioDialogLayer";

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

void MarkDialogLayer(QWidget *widget) {
	widget->setProperty(kDialogLayerProperty, true);
}

bool IsDialogLayer(const QWidget *widget) {
	return widget->property(kDialogLayerProperty).toBool();
}

QDate WallToday() {
	return WallDateTime().date();
}

QTime WallNow() {
	const auto time = WallDateTime().time();
	return QTime(time.hour(), time.minute(), time.second());
}

} // namespace Ui
