#pragma once

#include "Dialog/content.h"

class QLabel;
class QPushButton;

namespace Dialog {

// The consent to the usage policy. Mode 1 withdraws the consent. For now
// the body shows what a withdrawal means and a button that keeps the
// consent and closes it; the withdrawal itself comes with the privacy
// settings.
class UsagePolicy final : public Content {
public:
	static constexpr auto kWithdraw = 1;

	UsagePolicy(int mode, QWidget *parent);

	[[nodiscard]] int mode() const {
		return _mode;
	}

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	int _mode = 0;
	QLabel *_text = nullptr;
	QPushButton *_keep = nullptr;
};

} // namespace Dialog
