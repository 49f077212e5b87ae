#include "ui/widgets/search_line_edit.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/painter.h"

#include <QtCore/QPointer>
#include <QtWidgets/QSpacerItem>

namespace Ui {
namespace {

constexpr auto kEditWeight = 50;
constexpr auto kButtonWeight = 57;

} // namespace

SearchLineEdit::SearchLineEdit(
	QWidget *parent,
	const style::SearchEdit &st,
	int maxLength,
	bool withSearchButton)
: PlaceholderLineEdit(parent, Drawing::Own)
, _st(st)
, _layout(this)
, _searchIcon(this, _st.search, QString(), Qt::AlignRight, RadiusPosition::All)
, _clearButton(this, _st.clear, QString(), Qt::AlignRight, RadiusPosition::All)
, _separator(this)
, _searchButton(tr::lng_new_template_search(tr::now), this, _st.searchButton)
, _maxLength(maxLength)
, _withSearchButton(withSearchButton) {
	setAttribute(Qt::WA_InputMethodEnabled);
	if (_withSearchButton) {
		setFixedSize(
			_st.size.width() - _searchButton->width() - _st.searchButtonSkip,
			_st.size.height());
	} else {
		setFixedSize(_st.size.width(), _st.size.height());
	}

	_separator->setStyleSheet(QString("QWidget{background:%1;}").arg(
		_st.borderFg ? _st.borderFg->color.name() : QString("transparent")));
	_separator->setFixedSize(_st.borderWidth, _st.clear.height);
	_separator->hide();

	const auto pixelSize = _st.searchButton.font
		? _st.searchButton.font->font.pixelSize()
		: -1;
	auto editFont = font();
	editFont.setFamily("PingFang SC");
	if (pixelSize > 0) {
		editFont.setPixelSize(pixelSize);
	}
	editFont.setWeight(kEditWeight);
	setFont(editFont);
	auto buttonFont = editFont;
	buttonFont.setWeight(kButtonWeight);
	_searchButton->setFont(buttonFont);
	_searchButton->hide();

	auto palette = this->palette();
	if (_st.textFg) {
		palette.setColor(QPalette::Text, _st.textFg->color);
	}
	setPalette(palette);

	const auto name = [](const style::color &color) {
		return color ? color->color.name() : QString("transparent");
	};
	_styleSheetText = QString("\n"
		"        QLineEdit{\n"
		"            background: #ffffff;\n"
		"            border: %1px solid %2;\n"
		"            border-radius: %3px;\n"
		"        }\n"
		"        QLineEdit:focus {\n"
		"            border: %1px solid %4;\n"
		"        }\n"
		"        QLineEdit:focus:hover {\n"
		"            border: %1px solid %4;\n"
		"        }\n"
		"        QLineEdit:hover {\n"
		"            border: %1px solid %5;\n"
		"        }"
		).arg(_st.borderWidth
		).arg(name(_st.borderFg)
		).arg(_st.radius
		).arg(name(_st.borderFgActive)
		).arg(name(_st.borderFgOver));
	setStyleSheet(_styleSheetText);
	connect(this, &QLineEdit::returnPressed, this, [=] { returnPressed(); });
	connect(this, &QLineEdit::textChanged, this, [=](const QString &text) {
		typed(text);
	});
	_searchButton->setClickHandler([=] { _submitted.fire_copy(text()); });
	_searchIcon->setClickHandler([=] { _submitted.fire_copy(text()); });
	_clearButton->setClickHandler([=] { clearText(); });
	_searchIcon->setCursor(Qt::ArrowCursor);
	_clearButton->setCursor(Qt::ArrowCursor);
	_searchIcon->setPointerCursorEnabled(false);
	_clearButton->setPointerCursorEnabled(false);
	_searchIcon->setFixedSize(_st.search.width, _st.search.height);
	_clearButton->setFixedSize(_st.clear.width, _st.clear.height);
	_clearButton->hide();

	_layout->setContentsMargins(_st.textMargins);
	_layout->setSpacing(0);
	_spacerLeft = new QSpacerItem(0, 0, QSizePolicy::Fixed);
	_spacerRight = new QSpacerItem(0, 0, QSizePolicy::Fixed);
	_layout->addWidget(_searchIcon.data());
	_layout->addStretch();
	_layout->addWidget(_clearButton.data());
	_layout->addSpacerItem(_spacerLeft);
	_layout->addWidget(_separator.data());
	_layout->addSpacerItem(_spacerRight);
	_layout->addWidget(_searchButton.data(), 0, Qt::AlignRight);
	updateActionArea();
}

SearchLineEdit::~SearchLineEdit() = default;

void SearchLineEdit::updateActionArea() {
	const auto both = !_clearButton->isHidden()
		&& !_searchButton->isHidden();
	const auto gap = both
		? (_st.searchButtonSkip - _separator->width()) / 2
		: 0;
	_separator->setVisible(both);
	_spacerLeft->changeSize(gap, style::ConvertScale(1), QSizePolicy::Fixed);
	_spacerRight->changeSize(gap, style::ConvertScale(1), QSizePolicy::Fixed);
	_layout->invalidate();
	_layout->activate();

	const auto left = _st.textMargins.left()
		+ (!_searchIcon->isHidden()
			? (_searchIcon->width() + _st.iconMargins.left())
			: 0);
	const auto right = _st.textMargins.right()
		+ (!_clearButton->isHidden()
			? (_clearButton->width()
				+ _st.iconMargins.right()
				+ (!_searchButton->isHidden()
					? (_st.searchButtonSkip + _searchButton->width())
					: 0))
			: 0);
	setTextMargins(left, 0, right, 0);
	updatePlaceholderTip();
}

rpl::producer<QString> SearchLineEdit::submitted() const {
	return _submitted.events();
}

rpl::producer<QString> SearchLineEdit::changes() const {
	return _changes.events();
}

void SearchLineEdit::typed(const QString &text) {
	const auto weak = QPointer<SearchLineEdit>(this);
	_changes.fire_copy(text);
	if (!weak) {
		return;
	}
	if (!text.isEmpty() && _clearButton->isHidden()) {
		_clearButton->show();
		if (_withSearchButton) {
			_searchButton->show();
		}
		updateActionArea();
	} else if (text.isEmpty()) {
		if (!_clearButton->isHidden()) {
			_clearButton->hide();
			_searchButton->hide();
		}
		updateActionArea();
		_submitted.fire(QString());
		return;
	} else {
		updateActionArea();
	}
	if (_maxLength > 0 && text.size() > _maxLength) {
		setText(text.left(_maxLength));
	}
}

void SearchLineEdit::returnPressed() {
	const auto current = text();
	if (current.trimmed() == _lastSubmitted) {
		return;
	}
	_lastSubmitted = current;
	const auto weak = QPointer<SearchLineEdit>(this);
	_submitted.fire_copy(current);
	if (weak) {
		updateActionArea();
	}
}

void SearchLineEdit::clearText() {
	if (_silentClear == 1) {
		const auto blocked = blockSignals(true);
		setText(QString());
		blockSignals(blocked);
		_lastSubmitted = QString();
		const auto weak = QPointer<SearchLineEdit>(this);
		_submitted.fire(QString());
		if (!weak) {
			return;
		}
		_changes.fire(QString());
		if (!weak) {
			return;
		}
	} else {
		setText(QString());
	}
	_clearButton->hide();
	_searchButton->hide();
	updateActionArea();
}

void SearchLineEdit::focusInEvent(QFocusEvent *e) {
	_showPlaceholder = false;
	QLineEdit::focusInEvent(e);
}

void SearchLineEdit::focusOutEvent(QFocusEvent *e) {
	_showPlaceholder = true;
	_searchIcon->setForceOver(false);
	QLineEdit::focusOutEvent(e);
}

void SearchLineEdit::enterEvent(QEvent *e) {
	_searchIcon->setForceOver(true);
	QLineEdit::enterEvent(e);
}

void SearchLineEdit::leaveEvent(QEvent *e) {
	if (!hasFocus()) {
		_searchIcon->setForceOver(false);
	}
	QLineEdit::leaveEvent(e);
}

void SearchLineEdit::paintEvent(QPaintEvent *e) {
	QLineEdit::paintEvent(e);
	if (!text().isEmpty() || placeholder().isEmpty()) {
		return;
	}
	const auto contents = placeholderArea();
	if (contents.isEmpty() || !_showPlaceholder) {
		return;
	}
	auto p = Painter(this);
	p.setFont(font());
	p.setPen(_st.placeholderFg ? _st.placeholderFg->color : QColor(Qt::gray));
	p.drawElideText(
		contents,
		placeholder(),
		alignment() | Qt::AlignVCenter);
}

} // namespace Ui
