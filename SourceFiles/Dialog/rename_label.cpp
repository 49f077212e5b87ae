/*
 * Builds the dialog that takes a new label name and carries out the rename. The constructor lays
 * out the title, field and buttons and sets the first state of OK by hand; after that two
 * listeners follow the text, one switching OK and one, connected in prepare(), swapping the
 * field's style. confirm() then takes one of two ways by `_kind`: it announces the name for others
 * to apply, or it writes it into the current scene's label and saves. In both ways what is needed
 * later is held in locals before the dialog closes.
 */
#include "Dialog/rename_label.h"

#include "Database/global.h"
#include "Dialog/delegate.h"
#include "Dialog/editor_window.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/search_line_edit.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"
#include "styles/style_Graphics.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

constexpr auto kMaxName = 30;
// The first argument of the general notification that confirm() sends for a card; its listeners
// must agree on this number.
constexpr auto kRenamed = 2;
constexpr auto kTextColor = 0x1F2124;

[[nodiscard]] Dialog::EditorWindow *Main() {
	return Dialog::EditorWindow::Current();
}

// Null when there is no window, no tab widget or no current tab, so a caller has to test the
// result.
[[nodiscard]] Graphics::View *CurrentView() {
	const auto main = Main();
	const auto tabs = main ? main->tabWidget() : nullptr;
	return tabs ? tabs->currentView() : nullptr;
}

// One arg() call fills the three places in a single pass: the colour and the base go inside the
// QLineEdit braces, the focus and hover rules follow after them. "#CCCCCC" gives "QLineEdit{color:
// #CCCCCC; background: #FFFFFF; ...} QLineEdit:focus {...}".
[[nodiscard]] QString FieldStyle(const char *color) {
	const auto base = QString("background: #FFFFFF; padding-left: 12px; "
		"padding-right: 18px; border-radius: 4px; "
		"border: 1px solid #EAEBEF;");
	const auto hover = QString("QLineEdit:focus {border: 1px solid #1FABA5;}"
		"    QLineEdit:focus:hover {border: 1px solid #1FABA5;}"
		"    QLineEdit:hover {border: 1px solid #1FABA5;}");
	return QString("QLineEdit{color: %1; %2} %3").arg(
		QString::fromLatin1(color),
		base,
		hover);
}

} // namespace

RenameLabel::RenameLabel(
	int kind,
	int recordKey,
	int cardIndex,
	const QString &currentName,
	QWidget *parent)
: Content(parent)
, _kind(kind)
, _recordKey(recordKey)
, _cardIndex(cardIndex)
, _title(this)
, _currentName(currentName)
, _field(this, st::renameEdit, kMaxName, false)
, _cancel(
	tr::lng_cancel(tr::now),
	this,
	st::homePage.renameCancelButton)
, _ok(tr::lng_ok(tr::now), this, st::homePage.renameOkButton)
, _close(
	this,
	st::defaultLabelLibrary.closeButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _column(static_cast<QWidget*>(nullptr))
, _buttons(static_cast<QWidget*>(nullptr))
, _emptyStyle(FieldStyle("#CCCCCC"))
, _textStyle(FieldStyle("#1F2124")) {
	_title.setText(tr::lng_label_modify_name(tr::now));
	auto font = QFont();
	font.setFamily("PingFang SC");
	font.setWeight(57);
	font.setPixelSize(px(20));
	_title.setFont(font);
	auto palette = _title.palette();
	for (const auto group : {
			QPalette::Active,
			QPalette::Inactive,
			QPalette::Disabled }) {
		palette.setColor(group, QPalette::Text, QColor(kTextColor));
	}
	_title.setPalette(palette);
	_title.setStyleSheet("QLabel{background: transparent; border: 0px;}");
	_title.setFixedHeight(px(22));

	// The field is a search edit used here for a plain name, so its icon is hidden if it has one.
	if (const auto icon = _field->searchIcon()) {
		icon->hide();
	}
	// The clear button empties the field as typing would, so that OK and
	// the grey text follow it.
	_field->setSilentClear(false);
	// The old name is the placeholder too, so it stays readable in an emptied field.
	_field->setPlaceholderText(currentName);
	_field->setText(currentName);

	_cancel->resize(px(92), px(40));
	_ok->resize(px(92), px(40));
	_ok->setEnableLoading();

	_column->setContentsMargins(px(20), px(25), px(20), px(20));
	_column->setSpacing(0);
	_column->addWidget(&_title);
	_column->addSpacerItem(new QSpacerItem(
		1,
		px(35),
		QSizePolicy::Minimum,
		QSizePolicy::Minimum));
	_column->addWidget(_field.data());
	_column->addStretch();
	_buttons->setContentsMargins(0, 0, 0, 0);
	_buttons->setSpacing(12);
	_buttons->addStretch();
	_buttons->addWidget(_cancel.data(), 0, Qt::AlignCenter);
	_buttons->addWidget(
		_ok.data(),
		0,
		Qt::AlignRight | Qt::AlignHCenter | Qt::AlignVCenter);
	_column->addLayout(_buttons.data());
	// Installing the column gives it and the nested button row their owner; both were made without
	// a parent.
	setLayout(_column.data());

	// The text was set before anything listened to it, so the first state is set here: an empty
	// name gives a disabled OK and the grey style.
	const auto filled = !currentName.isEmpty();
	_ok->setDisabled(!filled);
	_field->setStyleSheet(filled ? _textStyle : _emptyStyle);

	_field->changes(
	) | rpl::with_next([=](const QString &text) {
		_ok->setDisabled(text.isEmpty());
		_ok->update();
	}, _subscriptions);

	_cancel->setClickHandler([=] {
		hide();
		hideDialog();
	});
	_ok->setClickHandler([=] { confirm(); });
}

// Defined here because the header only forward-declares the widgets and layouts the members hold.
RenameLabel::~RenameLabel() = default;

QLineEdit *RenameLabel::field() const {
	return _field.data();
}

Ui::PushButton *RenameLabel::okButton() const {
	return _ok.data();
}

Ui::PushButton *RenameLabel::cancelButton() const {
	return _cancel.data();
}

Ui::IconButton *RenameLabel::closeButton() const {
	return _close.data();
}

void RenameLabel::updateFieldStyle(const QString &text) {
	_field->setStyleSheet(text.isEmpty() ? _emptyStyle : _textStyle);
}

// True means that the dialog was closed, not that a name changed: a missing view and an unchanged
// name return true as well. The name is tested again here because the method is public and can be
// called without the OK button.
bool RenameLabel::confirm() {
	const auto name = _field->text();
	if (name.isEmpty()) {
		Ui::Toast::showToast(
			Dialog::EditorWindow::CurrentWidget(),
			tr::lng_label_empty_error(tr::now),
			Ui::Toast::Failure);
		return false;
	}
	if (_kind >= 0) {
		// Copied first, so that nothing of this object is read after hideDialog().
		const auto cardIndex = _cardIndex;
		const auto recordKey = _recordKey;
		hideDialog();
		Global::setGeneralNotificationEvents(
			kRenamed,
			cardIndex,
			recordKey,
			name);
		return true;
	}
	// A guarded pointer, because the view is used again after the dialog has closed and may be
	// gone by then.
	const auto view = QPointer<Graphics::View>(CurrentView());
	if (!view) {
		hideDialog();
		return true;
	}
	const auto scene = view->labelScene();
	auto label = scene->currentLabel();
	if (label.templateName == name) {
		hideDialog();
		return true;
	}
	// The name is changed in the local label and reaches the scene only through setCurrentLabel().
	label.templateName = name;
	scene->setCurrentLabel(label);
	// A label without items is renamed but not saved. This is read now, while the scene is known
	// to exist.
	const auto save = !scene->itemList(false).isEmpty();
	// Closed first: a never-saved label's save opens the save dialog,
	// which must stay.
	hideDialog();
	if (save && view) {
		view->save(false, -1, false);
	}
	return true;
}

void RenameLabel::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void RenameLabel::resizeEvent(QResizeEvent *e) {
	// The close button is not in the column, so it is placed by hand: in a dialog 500 wide at 100
	// % its left edge is at 452.
	_close->move(width() - px(48), px(24));
	Content::resizeEvent(e);
}

void RenameLabel::prepare() {
	frame().setSize(QSize(px(500), px(212)));
	_close->setClickHandler([=] { closeDialog(); });
	_close->show();
	_close->setEnabled(true);
	_close->raise();
	connect(_field.data(), &QLineEdit::textChanged, this, [=](
			const QString &text) {
		updateFieldStyle(text);
	});
}

} // namespace Dialog
