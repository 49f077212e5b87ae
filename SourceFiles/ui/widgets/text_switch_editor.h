#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtWidgets/QWidget>

class QLineEdit;

namespace style {
struct TextSwitchEditor;
} // namespace style

namespace Ui {

class IconButton;

// One line of read-only text in a bordered box, elided at the right, with
// a button at the end. The button edits nothing: it asks the owner for
// another item, and the owner sets the new text once one was chosen.
class TextSwitchEditor final : public QWidget {
public:
	explicit TextSwitchEditor(QWidget *parent);
	~TextSwitchEditor();

	void setText(const QString &text);
	// The family is always "PingFang SC", whatever the font's own.
	void setFont(const QFont &font);

	[[nodiscard]] const QString &text() const {
		return _text;
	}
	[[nodiscard]] rpl::producer<> switchRequests() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	object_ptr<QLineEdit> _textBox;
	object_ptr<IconButton> _button;
	QString _text;
	rpl::event_stream<> _switchRequests;

};

} // namespace Ui
