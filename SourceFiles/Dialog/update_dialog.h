#pragma once

#include "Dialog/content.h"
#include "Dialog/software_update.h"
#include "base/basic_types.h"
#include "ui/widgets/buttons.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

#include <memory>

class QHBoxLayout;
class QVBoxLayout;

namespace Dialog {

class UpdateDownload;

// What the note box of the new-version dialog shows of a release: the
// note, HTML-escaped, with every line feed as "</br><br>", and the rich
// text around it with the version in full-width brackets.
struct ReleaseNote {
	QString note;
	QString html;
};
[[nodiscard]] ReleaseNote FormatReleaseNote(
	const QString &version,
	const QString &note,
	const QString &family);

// The style sheet of the note box's scroll bar.
[[nodiscard]] QString ReleaseNoteScrollSheet();

// Where a package from `url` is saved: the update folder followed by the
// address's file name; empty when the name cannot be a file of that
// folder or is no installation package of this platform.
[[nodiscard]] QString UpdateTargetPath(const QString &url);

// Whether a package may be fetched from `url`: https, or plain http while
// the environment variable TAVRIO_UPDATE_OVER_HTTP is 1.
[[nodiscard]] bool IsUpdateAddressAllowed(const QString &url);

// The new-version dialog: announces the version, shows the release note
// and downloads the package on "Update now" while the progress dialog
// follows the transfer. Up to five attempts per click, each after
// "Retry now" on the failed one.
class Update final : public Content {
public:
	enum class Attempt {
		Complete,
		Failed,
		Aborted,
	};

	Update(
		QWidget *parent,
		const QString &note,
		const QString &url,
		const QString &version);
	~Update();

	void prepare() override;

	// One download attempt; returns when its transfer has ended. The
	// dialog may be gone by then.
	Attempt downloadFile();

	// Whether the running transfer's progress dialog was dismissed.
	[[nodiscard]] bool isExitDialog() const;

	static constexpr auto kAttemptsPerClick = 5;

	[[nodiscard]] const QString &releaseNote() const {
		return _releaseNote;
	}
	[[nodiscard]] const QString &formattedNote() const {
		return _formattedNote;
	}
	[[nodiscard]] const QString &scrollSheet() const {
		return _scrollSheet;
	}
	[[nodiscard]] const QString &downloadUrl() const {
		return _url;
	}
	[[nodiscard]] const QString &newVersion() const {
		return _version;
	}
	[[nodiscard]] QLabel *versionLabel() const {
		return _versionLabel.data();
	}
	[[nodiscard]] QLabel *titleLabel() const {
		return _titleLabel.data();
	}
	[[nodiscard]] QLabel *noteLabel() const {
		return _noteLabel.data();
	}
	[[nodiscard]] QLabel *noteCaption() const {
		return _noteCaption.data();
	}
	[[nodiscard]] QScrollArea *noteBox() const {
		return _noteBox.data();
	}
	[[nodiscard]] Ui::PushButton *laterButton() const {
		return _laterButton.data();
	}
	[[nodiscard]] Ui::PushButton *updateButton() const {
		return _updateButton.data();
	}
	[[nodiscard]] SoftwareUpdate *progressDialog() const {
		return _progressDialog.data();
	}

private:
	void startUpdate();
	void attempt();
	void retryAfter(const std::shared_ptr<UpdateDownload> &job);
	void install(const std::shared_ptr<UpdateDownload> &job);

	QString _releaseNote;
	QString _formattedNote;
	QString _scrollSheet;
	QString _url;
	QString _version;
	QVBoxLayout *_mainLayout = nullptr;
	QHBoxLayout *_buttonRow = nullptr;
	object_ptr<QScrollArea> _noteBox;
	object_ptr<QLabel> _noteLabel;
	object_ptr<Ui::PushButton> _laterButton;
	object_ptr<Ui::PushButton> _updateButton;
	object_ptr<QLabel> _pictureLabel;
	object_ptr<QLabel> _titleLabel;
	object_ptr<QLabel> _versionLabel;
	object_ptr<QLabel> _noteCaption;
	QVBoxLayout *_headerColumn = nullptr;
	QHBoxLayout *_headerRow = nullptr;
	QFont _font;
	QPointer<SoftwareUpdate> _progressDialog;

	// The transfer under way, or the last one.
	std::shared_ptr<UpdateDownload> _download;
	int _attemptsLeft = 0;

};

} // namespace Dialog
