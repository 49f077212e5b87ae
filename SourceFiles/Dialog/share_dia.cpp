/*
 * Sets the dialog up in two steps: the constructor creates and styles the widgets, and prepare()
 * sizes them, nests them in layouts and connects the clicks. Both file actions work on the path as
 * it was given, while the displayed name is put together from the name argument. Each resize
 * elides that name again to the width of its label.
 */
#include "Dialog/share_dia.h"

#include "Dialog/confirm.h"
#include "Dialog/delegate.h"
#include "base/platform/base_platform_file_utilities.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Dialog.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

namespace Dialog {
namespace {

using Ui::px;

// Has no alpha byte; QColor made from such a value ignores alpha and is opaque.
constexpr auto kTextColor = 0x1F2124;

// Takes the size before interface scaling and applies px() itself, so callers must not scale it
// first.
void SetLook(QLabel *label, int pixelSize, int weight) {
	auto font = QApplication::font();
	font.setPixelSize(px(pixelSize));
	font.setWeight(weight);
	label->setFont(font);
	auto palette = label->palette();
	// The colour is set for all three groups, so the text looks the same in an inactive window or
	// a disabled dialog.
	for (const auto group : {
			QPalette::Active,
			QPalette::Inactive,
			QPalette::Disabled }) {
		palette.setColor(group, QPalette::WindowText, QColor(kTextColor));
	}
	label->setPalette(palette);
}

// The height must already be scaled by the caller. The layout that receives the item takes
// ownership of it.
[[nodiscard]] QSpacerItem *Gap(int height) {
	return new QSpacerItem(
		1,
		height,
		QSizePolicy::Minimum,
		QSizePolicy::Minimum);
}

} // namespace

ShareDia::ShareDia(
	const QString &name,
	const QString &path,
	gsl::not_null<QWidget*> parent)
: Content(parent.get())
, _fileIcon(this)
, _path(path)
, _fileBox(this)
, _column(static_cast<QWidget*>(nullptr))
, _titleRow(static_cast<QWidget*>(nullptr))
, _fileRow(static_cast<QWidget*>(nullptr))
, _title(this)
, _fileName(this)
, _close(this, st::defaultAboutApp.closeButton)
, _copy(
	this,
	st::shareDialog.copyButton,
	tr::lng_share_copy(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All)
, _open(
	this,
	st::shareDialog.openLocationButton,
	tr::lng_share_open(tr::now),
	Qt::AlignRight,
	Ui::RadiusPosition::All) {
	const auto &open = st::shareDialog.openLocationButton;

	_title->setText(tr::lng_share_title(tr::now));
	SetLook(_title.data(), 20, 57);

	_fileBox->setFixedSize(open.width, px(50));
	_fileBox->setStyleSheet("QWidget{ background: #F7F7F7; border: none; "
		"border-radius: 4px;}");

	_fileIcon.setText(QString());
	_fileIcon.setFixedSize(px(26), px(26));
	const auto image = createImage(":/Dialog/logo_tavrio26");
	// A missing image leaves the icon label blank but keeps its place in the row.
	if (!image.isNull()) {
		const auto ratio = devicePixelRatioF();
		// Rounds the screen ratio to a whole factor from 1 to 3: 1.25 gives 1, 2.0 gives 2 and 3.0
		// gives 3.
		const auto factor = (ratio > 2.5) ? 3 : (ratio > 1.5) ? 2 : 1;
		auto pixmap = QPixmap::fromImage(image.scaled(
			QSize(px(26), px(26)) * factor,
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation));
		pixmap.setDevicePixelRatio(qApp->devicePixelRatio());
		_fileIcon.setPixmap(pixmap);
	}
	// The label stretches the pixmap to its own fixed size, so the factor above affects sharpness,
	// not the size on screen.
	_fileIcon.setScaledContents(true);

	// Kept whole, because the label's text may be replaced by a shortened one.
	_file = QString("%1.tavrio").arg(name);
	_fileName->setText(_file);
	SetLook(_fileName.data(), 14, 50);
	_fileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
	// Of the 36, 14 are the left margin and 10 the spacing set in prepare(), which leaves 12 free
	// at the right edge of the box.
	_fileName->setFixedWidth(_fileBox->width() - _fileIcon.width() - px(36));

	// Centres the icon vertically: a button 48 high with an icon of 24 gives 12. The offset comes
	// from the open button's style and is used for both buttons.
	const auto iconTop = (open.height - open.icon.height()) / 2;
	_copy->setIconPosition(QPoint(px(14), iconTop));
	_open->setIconPosition(QPoint(px(14), iconTop));

	_close->resize(
		st::defaultAboutApp.closeButton.width,
		st::defaultAboutApp.closeButton.height);
}

ShareDia::~ShareDia() = default;

QLabel *ShareDia::title() const {
	return _title.data();
}

QLabel *ShareDia::fileName() const {
	return _fileName.data();
}

Ui::IconButton *ShareDia::copyButton() const {
	return _copy.data();
}

Ui::IconButton *ShareDia::openButton() const {
	return _open.data();
}

Ui::IconButtonOld *ShareDia::closeButton() const {
	return _close.data();
}

void ShareDia::prepare() {
	setFixedSize(px(400), px(236));
	// Passes the fixed size on to the frame, so the two agree before the content is laid out.
	frame().setSize(size());

	_copy->show();
	_open->show();
	_fileName->show();
	const auto &copy = st::shareDialog.copyButton;
	const auto &open = st::shareDialog.openLocationButton;
	_copy->setFixedSize(copy.width, copy.height);
	_open->setFixedSize(open.width, open.height);
	_close->setFixedSize(
		st::defaultAboutApp.closeButton.width,
		st::defaultAboutApp.closeButton.height);

	_titleRow->setContentsMargins(0, 0, 0, 0);
	_titleRow->setSpacing(0);
	_titleRow->addWidget(_title.data(), 0, Qt::AlignLeft | Qt::AlignTop);
	_titleRow->addStretch();
	_titleRow->addWidget(_close.data(), 0, Qt::AlignRight | Qt::AlignTop);

	_fileRow->setContentsMargins(px(14), px(12), 0, px(12));
	_fileRow->setSpacing(px(10));
	_fileRow->addWidget(&_fileIcon, 0, Qt::AlignLeft | Qt::AlignTop);
	_fileRow->addWidget(_fileName.data(), 0, Qt::AlignVCenter);
	_fileRow->addStretch();
	_fileBox->setLayout(_fileRow.data());

	_column->setContentsMargins(px(20), px(24), px(20), px(10));
	_column->setSpacing(0);
	_column->addLayout(_titleRow.data());
	_column->addSpacing(px(25));
	_column->addWidget(_fileBox.data());
	_column->addSpacerItem(Gap(px(10)));
	_column->addWidget(_copy.data(), 0, Qt::AlignRight);
	_column->addSpacerItem(Gap(px(5)));
	_column->addWidget(_open.data(), 0, Qt::AlignRight);
	_column->addStretch();
	setLayout(_column.data());

	_close->setClickHandler([=] { closeDialog(); });
	_copy->setClickHandler([=] { copyFile(); });
	_open->setClickHandler([=] { openLocation(); });
}

void ShareDia::copyFile() {
	// A file URL alone, so that a paste takes the file, not its name.
	const auto data = new QMimeData();
	data->setUrls({ QUrl::fromLocalFile(_path) });
	// The clipboard takes ownership of the data, so it must not be deleted here.
	QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
	Ui::Toast::showToast(
		this,
		tr::lng_share_copy_sucess(tr::now),
		Ui::Toast::Success);
}

void ShareDia::openLocation() {
	base::Platform::ShowInFolder(_path);
}

void ShareDia::paintEvent(QPaintEvent *e) {
	Content::paintEvent(e);
}

void ShareDia::resizeEvent(QResizeEvent *e) {
	// The frame is touched only while there is a delegate, as a resize event may also come without
	// one.
	if (delegate()) {
		frame().setSize(size());
	}
	// Measured from _file and not from the label's current text: eliding a shortened name again
	// would never bring the cut part back.
	const auto metrics = QFontMetrics(_fileName->font());
	const auto shown = metrics.elidedText(
		_file,
		Qt::ElideRight,
		_fileName->width());
	_fileName->setText(shown);
	// The tooltip gives the whole name only when it was cut; otherwise it is cleared, which also
	// removes one left by an earlier, narrower size.
	_fileName->setToolTip((shown == _file) ? QString() : _file);
	Content::resizeEvent(e);
}

} // namespace Dialog
