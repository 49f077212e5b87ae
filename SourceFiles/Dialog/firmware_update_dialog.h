#pragma once

#include "Dialog/content.h"
#include "Printer/printer_records.h"
#include "rpl/lifetime.h"

#include <QtCore/QString>
#include <QtWidgets/QLabel>

class QTimer;

namespace Ui {
class ProgressBar;
class PushButton;
} // namespace Ui

namespace Dialog {

// Brings the connected printer to the firmware the server offers: a
// second after it is shown it downloads the file named in the printer's
// record, waits for the session's print task to end and runs the
// worker's transfer on the global thread pool, following its progress.
// After a failure the user may try again or leave.
class FirmwareUpdateDialog final : public Content {
public:
	explicit FirmwareUpdateDialog(QWidget *parent);
	~FirmwareUpdateDialog();

	void prepare() override;
	// One run: download, wait for the print task, transfer.
	void start();
	void setProgress(int a, int b, int c);
	void updateFinshed(bool ok);

	[[nodiscard]] Ui::ProgressBar *progressBar() const;
	[[nodiscard]] Ui::PushButton *mainButton() const;
	[[nodiscard]] Ui::PushButton *exitButton() const;
	[[nodiscard]] const QLabel &percentLabel() const {
		return _percent;
	}
	[[nodiscard]] const QLabel &titleLabel() const {
		return _title;
	}
	[[nodiscard]] bool succeeded() const {
		return _succeeded;
	}
	[[nodiscard]] const QString &filePath() const {
		return _filePath;
	}
	// The file name of a download address, or the fixed name when the
	// address names none that can be kept in the update folder.
	[[nodiscard]] static QString LocalFileName(const QString &url);
	// Whether firmware may come from this address: https, or http when
	// the server itself is reached over http.
	[[nodiscard]] static bool IsAllowedAddress(const QString &url);

protected:
	bool eventFilter(QObject *object, QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	// False when the run ended here.
	[[nodiscard]] bool downUpdateFile();
	void waitForPrintTask();
	void startTransfer();
	void setSize(int height);
	void removeFile();

	object_ptr<Ui::ProgressBar> _progress;
	object_ptr<Ui::PushButton> _main;
	object_ptr<Ui::PushButton> _exit;
	QLabel _icon;
	QLabel _successIcon;
	QLabel _failureIcon;
	QLabel _title;
	QLabel _hint;
	QLabel _successText;
	QLabel _failureText;
	QLabel _percent;
	Ui::Platform::PrinterBaseInfo _printer;
	QString _filePath;
	rpl::lifetime _lifetime;
	bool _succeeded = false;

	// A run between start() and its end state, and whether it handed the
	// file to the transfer, which then clears the update flag itself.
	bool _running = false;
	bool _transferring = false;
	QTimer *_printTaskWait = nullptr;
	int _printTaskLooks = 0;

};

} // namespace Dialog
