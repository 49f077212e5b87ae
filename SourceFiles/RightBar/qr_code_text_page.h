#pragma once

#include "RightBar/equal_width_tab_bar.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/combo_box.h"
#include "ui/widgets/label.h"
#include "ui/widgets/rp_widget.h"
#include "ui/widgets/text_edit.h"

namespace RightBar {

class QrCode;

// The form of the 2-D code page: format, error-correction level and the
// content with its counter and error line. It checks the content against
// the rules of the format and tells its owner about every user action.
class QrCodeTextPage final : public Ui::RpWidget {
public:
	static constexpr auto kMaxLength = 500;

	QrCodeTextPage(QWidget *parent, QrCode *page);

	// True when the error line is on screen afterwards. An empty text
	// stands for the box's text, except in host mode.
	bool checkContent(QString text);
	// Checks and reports the outcome to the data-bound host, if any.
	void checkInputContent(const QString &text);
	void setIsMatchExcel(bool matched);

	// Silent setters: nobody is notified.
	void setFormat(int format);
	void setLevel(int level);
	[[nodiscard]] int format() const {
		return _format;
	}
	[[nodiscard]] int level() const {
		return _level;
	}
	void setContentSilently(const QString &text);

	[[nodiscard]] rpl::producer<bool> contentChanges() const {
		return _contentChanged.events();
	}
	[[nodiscard]] rpl::producer<bool> formatChanges() const {
		return _formatChanged.events();
	}
	[[nodiscard]] rpl::producer<bool> levelChanges() const {
		return _levelChanged.events();
	}
	[[nodiscard]] rpl::producer<> contentFocusOut() const {
		return _focusOut.events();
	}
	[[nodiscard]] rpl::producer<> contentFocusIn() const {
		return _focusIn.events();
	}

	[[nodiscard]] Ui::TextEdit *input() const {
		return _input.data();
	}
	[[nodiscard]] Ui::Label *counter() const {
		return _counter.data();
	}
	[[nodiscard]] Ui::Label *errorLabel() const {
		return _error.data();
	}
	[[nodiscard]] Ui::ComboBox *formats() const {
		return _formats.data();
	}
	[[nodiscard]] EqualWidthTabBar *levels() const {
		return _levels.data();
	}
	[[nodiscard]] Ui::Label *formatTitle() const {
		return _formatTitle.data();
	}
	[[nodiscard]] Ui::Label *levelTitle() const {
		return _levelTitle.data();
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	void updateInputStyle();

	object_ptr<Ui::Label> _contentTitle;
	object_ptr<Ui::TextEdit> _input;
	object_ptr<Ui::Label> _counter;
	object_ptr<Ui::Label> _error;
	rpl::event_stream<bool> _contentChanged;
	rpl::event_stream<bool> _formatChanged;
	rpl::event_stream<bool> _levelChanged;
	rpl::event_stream<> _focusOut;
	rpl::event_stream<> _focusIn;
	object_ptr<Ui::Label> _formatTitle;
	object_ptr<Ui::ComboBox> _formats;
	object_ptr<Ui::Label> _levelTitle;
	int _format = 0;
	int _level = 0;
	object_ptr<EqualWidthTabBar> _levels;
	QString _errorSheet;
	QString _normalSheet;
	bool _errorShown = false;
	QrCode *_page = nullptr;
	bool _matched = false;

};

} // namespace RightBar
