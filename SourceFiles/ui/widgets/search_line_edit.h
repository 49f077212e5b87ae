#pragma once

#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/placeholder_line_edit.h"
#include "ui/widgets/rp_widget.h"
#include "styles/style_widgets.h"

#include <QtWidgets/QHBoxLayout>

class QSpacerItem;

namespace Ui {

// A search field: a search icon, a clear button and an optional "Search"
// button around the text, a painted placeholder, an optional maximum
// length, and streams of typed text and submitted searches.
class SearchLineEdit : public PlaceholderLineEdit {
public:
	SearchLineEdit(
		QWidget *parent,
		const style::SearchEdit &st,
		int maxLength = 0,
		bool withSearchButton = false);
	~SearchLineEdit();

	void updateActionArea();
	// Whether the clear button empties the text without textChanged
	// (the default) or with it, as typing would.
	void setSilentClear(bool silent) {
		_silentClear = silent ? 1 : 0;
	}

	// The text of a search, or an empty text when the field was cleared.
	[[nodiscard]] rpl::producer<QString> submitted() const;
	[[nodiscard]] rpl::producer<QString> changes() const;

	[[nodiscard]] IconButton *searchIcon() const {
		return _searchIcon.data();
	}
	[[nodiscard]] IconButton *clearButton() const {
		return _clearButton.data();
	}
	[[nodiscard]] QWidget *separator() const {
		return _separator.data();
	}
	[[nodiscard]] PushButton *searchButton() const {
		return _searchButton.data();
	}

protected:
	void focusInEvent(QFocusEvent *e) override;
	void focusOutEvent(QFocusEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	void typed(const QString &text);
	void returnPressed();
	void clearText();

	QString _styleSheetText;
	QString _lastSubmitted;
	style::SearchEdit _st;
	object_ptr<QHBoxLayout> _layout;
	object_ptr<IconButton> _searchIcon;
	object_ptr<IconButton> _clearButton;
	object_ptr<QWidget> _separator;
	object_ptr<PushButton> _searchButton;
	QSpacerItem *_spacerLeft = nullptr;
	QSpacerItem *_spacerRight = nullptr;
	rpl::event_stream<QString> _submitted;
	rpl::event_stream<QString> _changes;
	int _silentClear = 1;
	int _maxLength = 0;
	bool _withSearchButton = false;
	bool _showPlaceholder = true;

};

} // namespace Ui
