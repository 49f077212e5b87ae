#pragma once

#include "Dialog/content.h"
#include "base/basic_types.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/progress_bar.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

namespace style {
struct SoftwareUpdate;
} // namespace style

namespace Dialog {

// The retry request of the update download: "Retry now" sets it, every
// download attempt clears it first. Main thread only.
extern bool isRedo;

// The small dialog that follows the download of an application update:
// downloading, then complete (with "Install") or failed (with "Remind
// later" and "Retry now"). It knows nothing of the network; the download
// drives it and hands it what its buttons do.
class SoftwareUpdate final : public Content {
public:
	// `dismiss` runs for the close button and "Remind later", `install`
	// for "Install".
	SoftwareUpdate(Fn<void()> dismiss, Fn<void()> install);
	~SoftwareUpdate();

	void prepare() override;

	// Bytes received of `total`; a total of 0 or less is unknown.
	void setProgress(int64 received, int64 total);
	void showComplete();
	void showFailed();

	[[nodiscard]] Ui::ProgressBar *progressBar() const {
		return _progress.data();
	}
	[[nodiscard]] QLabel *sizeLabel() const {
		return _size.data();
	}
	[[nodiscard]] QLabel *percentLabel() const {
		return _percent.data();
	}
	[[nodiscard]] QLabel *titleLabel() const {
		return _title.data();
	}
	[[nodiscard]] QLabel *subtitleLabel() const {
		return _subtitle.data();
	}
	[[nodiscard]] QLabel *errorLabel() const {
		return _error.data();
	}
	[[nodiscard]] QLabel *errorIconLabel() const {
		return _errorIcon.data();
	}
	[[nodiscard]] Ui::IconButton *closeButton() const {
		return _close.data();
	}
	[[nodiscard]] Ui::PushButton *installButton() const {
		return _install.data();
	}
	[[nodiscard]] Ui::PushButton *laterButton() const {
		return _later.data();
	}
	[[nodiscard]] Ui::PushButton *retryButton() const {
		return _retry.data();
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void setBodyHeight(int height);

	Fn<void()> _dismissAction;
	Fn<void()> _installAction;
	const style::SoftwareUpdate &_st;
	object_ptr<Ui::ProgressBar> _progress;
	object_ptr<Ui::IconButton> _close;
	object_ptr<QLabel> _picture;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _subtitle;
	object_ptr<QLabel> _errorIcon;
	object_ptr<QLabel> _error;
	object_ptr<QLabel> _size;
	object_ptr<QLabel> _percent;
	object_ptr<Ui::PushButton> _install;
	object_ptr<Ui::PushButton> _later;
	object_ptr<Ui::PushButton> _retry;
	int64 _lastTotal = 0;
	QString _totalText;
	QFont _font;

};

} // namespace Dialog
