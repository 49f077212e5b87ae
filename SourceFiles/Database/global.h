#pragma once

#include "core/core_label.h"
#include "rpl/producer.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <tuple>
#include <utility>

namespace Core {
class Settings;
} // namespace Core

// The label stocks known on this computer, kept in the local table "label"
// with the built-in stocks as fall-back, and the application's small
// notification bus. Everything here is used on the main thread, except
// labelPreviewCanonicalPath() and the quitting flag.
namespace Global {

// The registry reads the application's settings (names of the built-in
// stocks, the label counter, the language, the preview folder). The
// application gives its own for its lifetime, so that this file links
// without it; tests give their own, nullptr returns to the application's.
void SetApplicationSettings(Core::Settings *settings);
void SetSettingsForTests(Core::Settings *settings);

// The application's settings, or those a test gave.
[[nodiscard]] Core::Settings &settings();
// The application's own, even where a test gave others: what the program
// reads as the application's. Only while hasApplication().
[[nodiscard]] Core::Settings &applicationSettings();
// Whether settings() has any to give.
[[nodiscard]] bool hasSettings();
// Whether the application object is alive (it gave its settings).
[[nodiscard]] bool hasApplication();

// Whether the application's quit has begun, as its run loop knows it; the
// application installs the check for its lifetime (nullptr uninstalls), so
// the windows below it ask without reaching it. False without one.
void SetQuitStartedCheck(bool (*check)());
[[nodiscard]] bool quitStarted();

[[nodiscard]] Core::Label defaultLabel();
[[nodiscard]] Core::Label defaultCableLabel();

// True when the comma-separated list holds the item "10".
[[nodiscard]] bool labelSupportsCable(const QString &sceneTypes);

// Never fails: a missing row, or with `cable` a stock that serves no cable
// labels, gives a built-in stock.
[[nodiscard]] Core::Label getLabelById(const QString &id, bool cable);
// The built-in cable stock, known by its id or name, shows the built-in
// flag picture where it has none of its own.
void takeDefaultCablePicture(Core::Label &label);

// The stored stock of that identifier, with no built-in fall-back.
[[nodiscard]] std::optional<Core::Label> findLabelById(const QString &id);

// The earliest stored stock of that name, else a record with empty
// identifier and name.
[[nodiscard]] Core::Label getLabelByName(const QString &name);

// An empty previewLocalPath keeps the path already stored for the stock.
void insertOrReplaceLabel(Core::Label label);

// Stores the stock with the preview file it has or will get.
void cacheLabel(const Core::Label &label);

void updatePreviewLocalPath(const QString &id, const QByteArray &path);

// Where the preview downloaded from `url` belongs in the label folder;
// empty when the address names no plain file name. Safe on any thread.
[[nodiscard]] QString labelPreviewCanonicalPath(const QString &url);

// The first existing, non-empty preview file of the stock, else empty.
[[nodiscard]] QString resolveLabelPreviewPath(const Core::Label &label);

void notifySwitchLabelChanged(const Core::Label &label, bool flag);
[[nodiscard]] rpl::producer<std::tuple<Core::Label, bool>> switchLabelChanged();

void notifyCreateLabelChanged(const Core::Label &label);
[[nodiscard]] rpl::producer<Core::Label> createLabelChanged();

void notifySaveTemplateDialogClosed(int request);
[[nodiscard]] rpl::producer<int> saveTemplateDialogClosed();

void notifyUpdateFirmwareProgress(int first, int second, int third);
[[nodiscard]] rpl::producer<std::tuple<int, int, int>> updateFirmwareProgress();

void setGeneralNotificationEvents(
	int code,
	int first,
	int second,
	const QString &text);
[[nodiscard]] auto generalNotificationEvents()
-> rpl::producer<std::tuple<int, int, int, QString>>;

[[nodiscard]] bool isQuitingApp();
void setQuitingApp();

// Open label dialogs hold off the printer-label check.
void blockLabelCheck();
void unblockLabelCheck();
[[nodiscard]] bool labelCheckBlocked();

} // namespace Global
