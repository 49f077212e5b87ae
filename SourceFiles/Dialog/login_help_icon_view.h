#pragma once

#include "Dialog/login.h"

#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace Dialog {

// The help icon beside the scan hint; while the pointer is over it a
// picture shows how the phone application scans.
class Login::HelpIcoView final : public QWidget {
public:
	class ScanHelpView;

	static constexpr auto kSize = 16;
	// The pop-up's distance below the icon.
	static constexpr auto kPopupSkip = 16;

	explicit HelpIcoView(QWidget *parent);
	~HelpIcoView();

	[[nodiscard]] QLabel *normalIcon() const {
		return _normal.data();
	}
	[[nodiscard]] QLabel *hoverIcon() const {
		return _hover.data();
	}
	[[nodiscard]] ScanHelpView *popup() const {
		return _popup.get();
	}

protected:
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<QLabel> _normal;
	object_ptr<QLabel> _hover;
	std::unique_ptr<ScanHelpView> _popup;

};

// The pop-up: the scan picture of the interface language and a line.
class Login::HelpIcoView::ScanHelpView final : public QWidget {
public:
	static constexpr auto kWidth = 326;
	static constexpr auto kHeight = 188;

	ScanHelpView();

	[[nodiscard]] QLabel *pictureLabel() const {
		return _picture.data();
	}
	[[nodiscard]] QLabel *textLabel() const {
		return _text.data();
	}
	// The resource of the picture for a language value.
	[[nodiscard]] static QString PictureFor(int language);

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	object_ptr<QLabel> _picture;
	object_ptr<QLabel> _text;
	QVBoxLayout *_layout = nullptr;

};

} // namespace Dialog
