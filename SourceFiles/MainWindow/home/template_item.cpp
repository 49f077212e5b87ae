/*
 * Implements one card of the home page's grid, with the picture, texts, tick box and menu button
 * of one template record, and carries out the actions on that record. The constructor fills the
 * card, while resetSize, refreshBg, fitName and fitLabelName fit it again when its size, picture
 * or name changes. A click opens the template or, while the bottom bar shows, toggles the tick;
 * ticks and menu requests go out as events. _opened locks a card while a tab holds its template.
 * Opening, renaming, uploading and deleting may outlast the card or the page, so they hold these
 * by QPointer.
 */
#include "MainWindow/home/template_item.h"

#include "Data/data_excel_network.h"
#include "Data/data_import.h"
#include "Data/data_manager.h"
#include "Database/dao.h"
#include "Database/database.h"
#include "Database/global.h"
#include "Database/sql_layer.h"
#include "Dialog/content.h"
#include "Dialog/login.h"
#include "Dialog/login_notice.h"
#include "MainWindow/home/bottom_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "MainWindow/main_widget.h"
#include "MainWindow/main_window.h"
#include "Net/event_tracking.h"
#include "Net/rest_client.h"
#include "Storage/alibaba_oss.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "Util/image_util.h"
#include "Util/template_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "base/json.h"
#include "core/core_settings.h"
#include "core/units_of_length.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/image/image_name.h"
#include "ui/image/image_prepare.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/widget_paint.h"
#include "styles/style_Graphics.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <map>
#include <tuple>

namespace Graphics {
namespace {

using Card = HomePage::RightView::GridView::TemplateItem;
using Database::Sql::Col;
using Database::Sql::FromUtf8;

constexpr auto kRecentTable = "recentlyUsed";
constexpr auto kTemplateTable = "templateRecord";
constexpr auto kIndustryView = 7;
constexpr auto kPrintSource = Data::Login::kSourcePrint;
constexpr auto kSceneSource = Data::Login::kSourceScene;
// The reply code of the cloud for a rename that worked. The two below are renameInCloud's own
// results, next to its 0 for done.
constexpr auto kRenameOk = 200;
constexpr auto kRenameFailed = 1;
constexpr auto kRenameNetwork = 2;
constexpr auto kKeyDate = "yyyyMMdd";
// The first part is the day in the form of kKeyDate, the second a fresh UUID. The preview and the
// workbook of one upload share both, so they lie side by side.
constexpr auto kPreviewKey = "business/app/template/%1/%2.png";
constexpr auto kWorkbookKey = "business/app/template/%1/%2.%3";

const auto kNameColor = QColor(0x1F, 0x21, 0x24);
const auto kGreyColor = QColor(0x99, 0x99, 0x99);
const auto kSeparatorColor = QColor(0xEB, 0xEB, 0xEB);
const auto kPreviewColor = QColor(0xFB, 0xFB, 0xFB);
constexpr auto kPreviewRadius = 8;

// The grid makes a card per entry: colours go by palette and the preview
// area paints itself, so a card parses one style sheet, its own.
class PreviewArea final : public QWidget {
public:
	using QWidget::QWidget;

protected:
	void paintEvent(QPaintEvent */*e*/) override {
		auto p = QPainter(this);
		p.setRenderHint(QPainter::Antialiasing);
		p.setPen(Qt::NoPen);
		p.setBrush(kPreviewColor);
		p.drawRoundedRect(rect(), kPreviewRadius, kPreviewRadius);
	}

};

// The palette of a colour is copied from the first label that asks for it, so its other roles come
// from that label too. Setting the colour for all three groups keeps it on an inactive or disabled
// card.
void SetTextColor(QLabel *label, const QColor &color) {
	// One palette per colour, shared by every card's labels.
	static auto palettes = std::map<QRgb, QPalette>();
	auto i = palettes.find(color.rgba());
	if (i == palettes.end()) {
		auto palette = label->palette();
		for (const auto group
			: { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
			palette.setColor(group, QPalette::WindowText, color);
			palette.setColor(group, QPalette::Text, color);
		}
		i = palettes.emplace(color.rgba(), palette).first;
	}
	label->setPalette(i->second);
}

// The pictures every card shows, decoded once for all of them.
[[nodiscard]] const QImage &Resource(const QString &path) {
	// A picture that cannot be read is kept as a null image and not tried again. Entries of a
	// std::map stay where they are as it grows, so the returned reference holds.
	static auto cache = std::map<QString, QImage>();
	auto i = cache.find(path);
	if (i == cache.end()) {
		i = cache.emplace(path, QImage(path)).first;
	}
	return i->second;
}

// The preview box of a card of `card`'s size.
[[nodiscard]] QSize PreviewBox(QSize card) {
	// With a text part of 70, a card of 250 x 260 gets a box of 200 x 150.
	return QSize(
		card.width() - 50,
		card.height() - HomePage::RightView::GridView::CardTextHeight() - 40);
}

// What a card keeps of its own picture: no more than the largest box it
// can show it in, in 8-bit pixels. A downloaded preview decodes to many
// times that, 16-bit ones to eight bytes a pixel, and a list of them
// would hold hundreds of megabytes.
[[nodiscard]] QImage Reduced(QImage image, int ratio) {
	if (image.isNull()) {
		return image;
	}
	// Counted in device pixels to stay sharp on dense screens: at a ratio of 2 a box of 200 x 150
	// allows 400 x 300, and a picture of 1600 x 600 is kept as 400 x 150.
	const auto largest = PreviewBox(
		HomePage::RightView::GridView::LargestCard()) * ratio;
	// Pictures are only ever made smaller; one within the limit keeps its size and just changes
	// format. The target is at least 1 x 1, even where the box comes out at zero or below.
	if (image.width() > largest.width() || image.height() > largest.height()) {
		// The cards fit the picture into their box in its proportions.
		image = image.scaled(
			largest.expandedTo(QSize(1, 1)),
			Qt::KeepAspectRatio,
			Qt::SmoothTransformation);
	}
	return image.convertToFormat(image.hasAlphaChannel()
		? QImage::Format_ARGB32_Premultiplied
		: QImage::Format_RGB32);
}

[[nodiscard]] QString Utf(const std::string &text) {
	return QString::fromStdString(text);
}

[[nodiscard]] std::string Utf8(const QString &text) {
	return text.toUtf8().toStdString();
}

// The size is in pixels at a scale of 100%. Before the settings exist the application's default
// font is used.
[[nodiscard]] QFont CardFont(int size) {
	auto result = Global::hasSettings()
		? Global::settings().defaultFont
		: QFont();
	result.setWeight(50);
	result.setPixelSize(style::ConvertScale(size));
	return result;
}

// Without settings the unit is not known, and the text passes unchanged.
[[nodiscard]] QString SizeInUnit(const QString &size) {
	return Global::hasSettings()
		? Core::LabelSizeToInch(
			size,
			Core::IsUnitsOfLengthMM(Global::settings()))
		: size;
}

// Null when there is no main window or it is of another type.
[[nodiscard]] MainWidget *Main() {
	const auto window = dynamic_cast<MainWindow*>(Ui::HostMainWindow());
	return window ? window->mainWidget() : nullptr;
}

[[nodiscard]] Database::Sql::Connection &Handle() {
	return Database::Database::instance().handle();
}

// The picture a preview URL is kept in, inside the user folder; empty
// when the URL names no file of its own there. A name of a template
// document is refused: the copy must never take a template's place.
[[nodiscard]] QString CloudPreviewCopy(const QString &url) {
	const auto name = base::FileNameFromUrl(url);
	if (name.isEmpty()
		|| name.endsWith(".tavrio", Qt::CaseInsensitive)
		|| !Global::hasSettings()) {
		return QString();
	}
	const auto folder = Global::settings().userFolder.current();
	// Joined without a separator, so the folder has to end with one.
	return folder.isEmpty() ? QString() : (folder + name);
}

} // namespace

// The children are made in the initializer list, so resetSize can size them before the layouts
// exist; the name and the label name are fitted again once their texts are set. The record's
// picture is not read here: the card shows the placeholder until loadBg runs.
HomePage::RightView::GridView::TemplateItem::TemplateItem(
	int index,
	int width,
	int height,
	Data::Login::TemplateRecord record,
	QWidget *parent,
	RightView *right)
: RpWidget(parent)
, _index(index)
, _record(std::move(record))
, _right(right)
, _defaultBg(":/Homepage/background")
, _previewArea(new PreviewArea(this))
, _previewLabel(new QLabel(_previewArea))
, _excel(new QLabel(this))
, _name(new QLabel(this))
, _size(new QLabel(this))
, _labelName(new QLabel(this))
, _separator(new QLabel(this))
, _checkBox(new Ui::CheckBox(QString(), this, st::homePage.cardCheckBox))
, _more(new Ui::IconButton(
	this,
	st::homePage.cardMoreButton,
	QString(),
	Qt::AlignRight,
	Ui::RadiusPosition::All))
, _normalStyle("QWidget#TemplateItem {background: #FFFFFF; "
	"border: 1px solid #EEEEEE; border-radius: 8px;}")
, _util(std::make_shared<TemplateUtil>()) {
	// The style sheet selects by this name, so the border and background go to the card and not to
	// its child widgets. A QWidget subclass draws such a background only with the attribute set
	// below.
	setObjectName("TemplateItem");
	setAttribute(Qt::WA_StyledBackground);
	setStyleSheet(_normalStyle);
	_highlightStyle = QString("QWidget#TemplateItem {background: #FBFBFB; "
		"border: 1px solid %1; border-radius: 8px;}"
	).arg(QColor(0x1F, 0xAB, 0xA5).name());

	_previewLabel->setAlignment(Qt::AlignCenter);
	const auto previewLayout = new QHBoxLayout(_previewArea);
	previewLayout->setContentsMargins(20, 20, 20, 20);
	previewLayout->addWidget(_previewLabel);

	SetTextColor(_size, kGreyColor);
	SetTextColor(_labelName, kGreyColor);
	SetTextColor(_separator, kSeparatorColor);

	resetSize(width, height);

	_name->setFont(CardFont(14));
	SetTextColor(_name, kNameColor);
	_name->setFixedHeight(style::ConvertScale(20));
	_name->installEventFilter(this);
	_name->setText(Utf(_record.templateName));
	fitName();

	for (const auto label : { _size, _labelName, _separator }) {
		label->setFont(CardFont(12));
		label->setFixedHeight(style::ConvertScale(17));
	}
	// A label name is shown only for a stock label. A custom one, or one of type 0, gets the
	// general wording.
	_labelNameText = (_record.isCustom || _record.labelType == 0)
		? tr::lng_new_label_custom(tr::now)
		: Utf(_record.labelName);
	_labelName->setText(_labelNameText);
	_sizeText = SizeInUnit(Utf(_record.labelSize));
	_size->setText(_sizeText);
	_separator->setText(" | ");
	// The separator stands between two texts and is left out where either is empty. fitLabelName
	// reads this instead of asking the labels.
	_separated = !_sizeText.isEmpty() && !_labelNameText.isEmpty();
	fitLabelName();

	const auto excelSide = style::ConvertScale(18);
	_excel->setFixedSize(excelSide, excelSide);
	if (_record.isExcel) {
		_excel->setPixmap(QPixmap::fromImage(Images::Prepare(
			Resource(imageName(":/Homepage/excl")),
			excelSide,
			excelSide)));
	}
	_excel->setVisible(_record.isExcel);

	const auto layout = new QVBoxLayout(this);
	layout->setContentsMargins(1, 1, 1, 1);
	layout->setSpacing(0);
	layout->addWidget(_previewArea);
	layout->addSpacing(style::ConvertScale(4));
	const auto nameRow = new QHBoxLayout();
	nameRow->setContentsMargins(12, 0, 12, 0);
	nameRow->setSpacing(4);
	nameRow->addWidget(_excel, 0, Qt::AlignLeft);
	nameRow->addWidget(_name);
	nameRow->addStretch();
	layout->addLayout(nameRow);
	layout->addSpacing(style::ConvertScale(4));
	const auto sizeRow = new QHBoxLayout();
	// fitLabelName counts this row's margins and spacing by the same numbers, so a change here has
	// to be made there as well.
	sizeRow->setContentsMargins(12, 0, style::ConvertScale(36), 0);
	sizeRow->setSpacing(4);
	sizeRow->addWidget(_labelName);
	sizeRow->addWidget(_separator);
	sizeRow->addWidget(_size);
	sizeRow->addStretch();
	layout->addLayout(sizeRow);
	layout->addStretch();

	// Moved onto the preview area, so its place of 16, 14 is counted from that area's corner.
	_checkBox->setParent(_previewArea);
	_checkBox->resize(_checkBox->calcSize());
	_checkBox->move(16, 14);
	_checkBox->checkedChanges(
	) | rpl::with_next([=](bool) {
		// Ticks set in code block the box's signals: only the user's
		// clicks get here.
		if (!_checkBox->signalsBlocked()) {
			checkBtnClicked();
		}
	}, lifetime());
	_checkBox->hide();
	_checkBox->raise();

	_more->setClickHandler([=] { requestMenu(); });
	_more->raise();

	_util->events(
	) | rpl::with_next([=](const TemplateUtil::Result &result) {
		showResult(std::get<0>(result), std::get<1>(result));
	}, lifetime());

	// An industry card can only be opened. The hover, selection and batch methods keep its box and
	// button hidden as well.
	if (industry()) {
		_more->hide();
		_checkBox->hide();
	}
}

HomePage::RightView::GridView::TemplateItem::~TemplateItem() = default;

Ui::CheckBox *HomePage::RightView::GridView::TemplateItem::checkBox() const {
	return _checkBox.data();
}

Ui::IconButton *HomePage::RightView::GridView::TemplateItem::moreButton(
) const {
	return _more.data();
}

// Tells by the record, while industryView() tells by the view in front; either one keeps the tick
// box and the menu from being offered.
bool HomePage::RightView::GridView::TemplateItem::industry() const {
	return _record.source == kSceneSource;
}

bool HomePage::RightView::GridView::TemplateItem::industryView() const {
	return _right && (_right->viewType() == kIndustryView);
}

// The bottom bar on screen means that cards are being ticked. Asking for it goes through
// bottomView(), which builds the hidden views on the first call.
bool HomePage::RightView::GridView::TemplateItem::batchShown() const {
	const auto bottom = _right ? _right->bottomView() : nullptr;
	return bottom && bottom->isVisible();
}

QWidget *HomePage::RightView::GridView::TemplateItem::toastParent() const {
	if (const auto main = Main()) {
		return main;
	}
	return window();
}

void HomePage::RightView::GridView::TemplateItem::setSheet(
		const QString &sheet) {
	// Qt parses a sheet and polishes the card and its children again each time one is set, so a
	// hover that changes nothing must not set it.
	if (styleSheet() != sheet) {
		setStyleSheet(sheet);
	}
}

void HomePage::RightView::GridView::TemplateItem::setNormalStyle() {
	setSheet(_normalStyle);
}

void HomePage::RightView::GridView::TemplateItem::showResult(
		int kind,
		int status) {
	if (kind != TemplateUtil::kOperationResult) {
		return;
	}
	Ui::Toast::showToast(
		toastParent(),
		(status == TemplateUtil::kDone)
			? tr::lng_savetemplate_login_message12(tr::now)
			: tr::lng_savetemplate_login_message13(tr::now),
		(status == TemplateUtil::kDone)
			? Ui::Toast::Success
			: Ui::Toast::Failure);
}

// The order counts: the preview label takes its new size before refreshBg, which scales the
// picture to it, and the card takes its size before the button is placed from its right and lower
// edges. On a card 250 wide, a button of 24 goes to 250 - 24 - 12 = 214.
void HomePage::RightView::GridView::TemplateItem::resetSize(
		int width,
		int height) {
	_previewArea->setFixedSize(width - 9, height - GridView::CardTextHeight());
	_previewLabel->setFixedSize(PreviewBox(QSize(width, height)));
	refreshBg();
	setFixedSize(width, height);
	_checkBox->move(16, 14);
	_checkBox->raise();
	_more->move(
		this->width() - _more->width() - 12,
		this->height() - _more->height() - 12);
	_more->raise();
	// The Excel mark takes its width from the name. With a button of 24 and a mark of 18, a card
	// 250 wide leaves 250 - 18 - 24 - 32 = 176, and without the mark 250 - 24 - 30 = 196.
	_name->setFixedWidth(_record.isExcel
		? (this->width() - _excel->width() - _more->width() - 32)
		: (width - _more->width() - 30));
	fitName();
	fitLabelName();
}

// Only this copy is cut. The label keeps the whole name, so a wider card can show more of it
// again.
QString HomePage::RightView::GridView::TemplateItem::shownName() const {
	return QFontMetrics(_name->font()).elidedText(
		_name->text(),
		Qt::ElideRight,
		_name->width());
}

void HomePage::RightView::GridView::TemplateItem::fitName() {
	// Drawn elided by the card (eventFilter): the whole name in the tip.
	const auto text = _name->text();
	_name->setToolTip((shownName() == text) ? QString() : text);
	// The label's text may be the same while its cut differs, so the repaint has to be asked for.
	_name->update();
}

void HomePage::RightView::GridView::TemplateItem::fitLabelName() {
	// The stock's name gives way to the size beside it in a narrow card,
	// its whole text in the tip.
	// The row's margins and the spacing before its stretch.
	const auto spacing = 4;
	const auto margins = 1 + 12 + style::ConvertScale(36) + 1 + spacing;
	const auto separated = _separated;
	// At a scale of 100% the margins are 1 + 12 + 36 + 1 + 4 = 54. A card 200 wide then has 146,
	// and with a separator of 10 and a size text of 60 the name gets 146 - 14 - 64 = 68.
	auto room = width() - margins;
	if (separated) {
		room -= _separator->sizeHint().width() + spacing;
	}
	// Tests isHidden and not isVisible, since a card not on screen yet has no visible children
	// although the size will show.
	if (!_size->isHidden()) {
		room -= _size->sizeHint().width() + spacing;
	}
	const auto metrics = QFontMetrics(_labelName->font());
	const auto shown = (metrics.horizontalAdvance(_labelNameText) <= room)
		? _labelNameText
		: metrics.elidedText(_labelNameText, Qt::ElideRight, std::max(room, 0));
	// Where not even a letter of the name is left, the size shows alone.
	const auto gone = (shown.size() < 2) && !_labelNameText.isEmpty();
	// A lone ellipsis is one character, below the two asked for. The label that goes away takes
	// its full text back.
	_labelName->setText(gone ? _labelNameText : shown);
	_labelName->setVisible(!gone);
	_separator->setVisible(separated && !gone);
	_labelName->setToolTip((shown == _labelNameText)
		? QString()
		: _labelNameText);
	_size->setToolTip(gone
		? (_labelNameText + _separator->text() + _sizeText)
		: QString());
}

// Works in two steps. The picture is read again only when its source changed, it is null, or it is
// the card's own and the screen's ratio changed. The pixmap is made again only when the box
// differs from _preparedSize, which a new read clears. A plain resize therefore scales the kept
// picture without touching the file.
void HomePage::RightView::GridView::TemplateItem::refreshBg() {
	// A picture whose file is gone falls back to the placeholder.
	const auto own = !_previewPath.isEmpty()
		&& QFileInfo::exists(_previewPath);
	const auto source = own ? _previewPath : imageName(_defaultBg);
	const auto ratio = style::DevicePixelRatio();
	if (source != _pictureSource
		|| _picture.isNull()
		|| (own && ratio != _pictureRatio)) {
		_picture = own ? Reduced(QImage(source), ratio) : Resource(source);
		_pictureSource = source;
		_pictureRatio = ratio;
		_preparedSize = QSize();
		++_pictureReads;
	}
	// Pictures keep their proportions, centred in the box.
	const auto size = _previewLabel->size();
	if (size == _preparedSize) {
	} else if (own) {
		_previewLabel->setPixmap(_picture.isNull()
			? QPixmap()
			: QPixmap::fromImage(Images::Prepare(
				_picture,
				size.width(),
				size.height(),
				{ .KeepAspectRatio = true })));
	} else {
		// Most cards show the placeholder, at the grid's one card size.
		static auto prepared = std::tuple<QString, QSize, QPixmap>();
		auto &[path, at, pixmap] = prepared;
		// One entry serves all cards: the first card at a new size or picture prepares it, and the
		// following ones share the pixmap without scaling.
		if (path != source || at != size || pixmap.isNull()) {
			prepared = { source, size, QPixmap::fromImage(Images::Prepare(
				_picture,
				size.width(),
				size.height(),
				{ .KeepAspectRatio = true })) };
		}
		_previewLabel->setPixmap(pixmap);
	}
	_preparedSize = size;
	// A print record's size is worked out from its picture file, so it has to wait until there is
	// one. During construction the size text is still empty and this is skipped.
	if (own && !_size->text().isEmpty()) {
		updateSizeText();
	}
}

void HomePage::RightView::GridView::TemplateItem::updateSizeText() {
	if (_record.source == kPrintSource) {
		_sizeText = Util::ImageUtil::getLabelSizeFromImage(
			Utf(_record.labelSize),
			_previewPath,
			0,
			0);
	}
	_sizeText = SizeInUnit(_sizeText);
	_size->setText(_sizeText);
	_separated = !_labelNameText.isEmpty();
	_size->show();
	fitLabelName();
}

// A local record's image is a file path and is used as it stands. A cloud record's is a URL: its
// copy in the user folder is shown if there is one, otherwise the download is queued and the card
// keeps what it showed.
void HomePage::RightView::GridView::TemplateItem::loadBg() {
	++_previewLoads;
	auto path = Utf(_record.image);
	if (_record.isCloud && !path.isEmpty()) {
		const auto copy = CloudPreviewCopy(path);
		if (!copy.isEmpty() && QFileInfo::exists(copy)) {
			path = copy;
		} else {
			const auto task = Data::Login::installedListTask();
			if (!copy.isEmpty() && task) {
				task->queuePreview(2, _index, path);
			}
			// A URL must not get into _previewPath, which refreshBg takes for a file. An empty
			// path leaves the earlier one in place.
			path = QString();
		}
	}
	if (!path.isEmpty()) {
		_previewPath = path;
	}
	refreshBg();
}

void HomePage::RightView::GridView::TemplateItem::enterEventHook(
		QEvent *e) {
	if (industry()) {
		_checkBox->hide();
		_more->hide();
	} else if (!industryView()) {
		// Hovering offers the box so that a first card can be ticked. leaveEventHook takes it away
		// again unless the card is ticked or the boxes are shown for a batch.
		_checkBox->show();
	}
	_checkBox->setToolTip(
		(_checkBox->isEnabled()
			? QString()
			: tr::lng_savetemplate_login_message14(tr::now)),
		false);
	// There is no menu while the bottom bar shows, where requestMenu would refuse it anyway, nor
	// on an open or an industry card.
	if (batchShown() || _opened || industry()) {
		_more->hide();
	} else {
		_more->setVisible(!industryView());
	}
	Ui::ShowHoverShadow(this, 32, QPointF(0, 8), QColor(0xEB, 0xEB, 0xEB));
	update();
	_more->update();
	RpWidget::enterEventHook(e);
}

void HomePage::RightView::GridView::TemplateItem::leaveEventHook(
		QEvent *e) {
	// The highlight outlasts the pointer on a ticked card, under an open menu and while the boxes
	// are shown for a batch.
	const auto ticked = isChecked();
	if (ticked || menuOpen || _viewCheckbox) {
		setSheet(_highlightStyle);
	} else {
		setSheet(_normalStyle);
	}
	_checkBox->setVisible((ticked || _viewCheckbox) && !industryView()
		&& !industry());
	Ui::HideHoverShadow(this);
	RpWidget::leaveEventHook(e);
}

void HomePage::RightView::GridView::TemplateItem::mousePressEvent(
		QMouseEvent *e) {
	if (e->button() != Qt::LeftButton) {
		return;
	}
	// The click has two meanings: it opens the template, or with the bottom bar up it toggles the
	// tick. The toggle is not blocked, so it goes on through checkBtnClicked like a click on the
	// box itself.
	if (!batchShown()) {
		openItem();
	} else if (!_opened && _checkBox->isEnabled()) {
		_checkBox->setChecked(!_checkBox->isChecked());
	}
}

void HomePage::RightView::GridView::TemplateItem::checkBtnClicked() {
	const auto ticked = isChecked();
	// The right side may react within this call. On the last untick it hides the boxes of the
	// cards, this one's too, which is why the box is shown after the event and not before.
	_checkedChanges.fire_copy(ticked);
	if (!industryView() && !industry()) {
		_checkBox->show();
	}
	_more->setEnabled(!ticked);
	setSheet(ticked ? _highlightStyle : _normalStyle);
}

void HomePage::RightView::GridView::TemplateItem::setSelected(
		bool selected) {
	if (industry()) {
		_more->hide();
		_checkBox->hide();
		return;
	}
	{
		// A tick set from code stays silent: checkBtnClicked does not run, so the caller has to
		// set the count itself. A card open in a tab stays unticked whatever is asked.
		const QSignalBlocker blocker(_checkBox.data());
		_checkBox->setChecked(selected && !_opened);
	}
	_checkBox->setVisible(selected && !industryView());
	setSheet(isChecked() ? _highlightStyle : _normalStyle);
}

void HomePage::RightView::GridView::TemplateItem::setCheckboxEnable(
		bool enabled) {
	_checkBox->setEnabled(enabled);
	_checkBox->setInteractive(enabled);
	_checkBox->update();
	if (industry()) {
		_checkBox->hide();
	}
}

// Turns a card to batch ticking and back: the box and the menu button change places. The way back
// also takes the tick off without an event, as the right side has already brought its count to 0.
void HomePage::RightView::GridView::TemplateItem::setIsViewCheckbox(
		bool shown) {
	_viewCheckbox = shown;
	const auto allowed = !industryView() && !industry();
	_checkBox->setVisible(shown && allowed);
	_more->setVisible(!shown && allowed && !_opened);
	if (!shown) {
		const QSignalBlocker blocker(_checkBox.data());
		_checkBox->setChecked(false);
		setSheet(_normalStyle);
	}
}

bool HomePage::RightView::GridView::TemplateItem::isChecked() const {
	return _checkBox->isChecked();
}

// Locks the card while its template is in a tab: the tick goes, the box is disabled and the menu
// button hidden. resetOpened lifts the lock.
void HomePage::RightView::GridView::TemplateItem::setOpened(bool) {
	_opened = true;
	{
		const QSignalBlocker blocker(_checkBox.data());
		_checkBox->setChecked(false);
	}
	setCheckboxEnable(false);
	_more->hide();
	// The subscriptions below last as long as the card, so opening it again must not add a second
	// pair.
	if (std::exchange(_tabCloseSubscribed, true)) {
		return;
	}
	const auto main = Main();
	const auto tabs = main ? main->tabWidget() : nullptr;
	if (!tabs) {
		return;
	}
	// A close may still ask to save, and the count changes when the tab
	// is gone: both ask again which templates stay open.
	tabs->tabClosing(
	) | rpl::with_next([=](const std::tuple<int, int> &) {
		tabClosed();
	}, lifetime());
	tabs->tabCountChanges(
	) | rpl::with_next([=](int) {
		tabClosed();
	}, lifetime());
}

void HomePage::RightView::GridView::TemplateItem::tabClosed() {
	// The tab goes after its close handler: look on the next turn, and
	// only a card whose template no tab holds any more is reset.
	QTimer::singleShot(0, this, [=] {
		const auto main = Main();
		// One closed tab may lead here more than once; after the first reset _opened is false and
		// the rest do nothing.
		if (_opened && !(main && main->isOpened(_record.templateId))) {
			resetOpened();
		}
	});
}

// The box and the button stay hidden after the reset until the pointer enters the card again.
void HomePage::RightView::GridView::TemplateItem::resetOpened() {
	_more->hide();
	_checkBox->hide();
	setCheckboxEnable(true);
	{
		const QSignalBlocker blocker(_checkBox.data());
		_checkBox->setChecked(false);
	}
	_opened = false;
}

void HomePage::RightView::GridView::TemplateItem::requestMenu() {
	if (batchShown()) {
		return;
	}
	// Keeps the highlight on while the pointer moves from the card to the menu, see
	// leaveEventHook.
	menuOpen = true;
	setSheet(_highlightStyle);
	const auto container = parentWidget();
	// Both points are in the parent's coordinates, so a menu can be placed beside the card among
	// its siblings: this one is the button's lower right corner, the next the preview's lower
	// left.
	const auto corner = _more->mapTo(
		container,
		QPoint(_more->width(), _more->height()));
	const auto preview = _previewArea->mapTo(
		container,
		QPoint(0, _previewArea->height()));
	_menuRequests.fire({
		_record.id,
		_index,
		_record.isCloud,
		corner,
		preview,
		Utf(_record.templateName),
		this,
		true,
	});
}

bool HomePage::RightView::GridView::TemplateItem::eventFilter(
		QObject *object,
		QEvent *e) {
	// The label holds the full name, and returning true keeps it from drawing that over the elided
	// one. The colour comes from the palette SetTextColor gave it.
	if (object == _name && e->type() == QEvent::Paint) {
		auto p = QPainter(_name);
		p.setFont(_name->font());
		p.setPen(_name->palette().color(QPalette::WindowText));
		p.drawText(
			_name->rect(),
			Qt::AlignLeft | Qt::AlignVCenter,
			shownName());
		return true;
	}
	return RpWidget::eventFilter(object, e);
}

void HomePage::RightView::GridView::TemplateItem::paintEvent(
		QPaintEvent *e) {
	// The style sheet draws the card.
	QWidget::paintEvent(e);
}

void HomePage::RightView::GridView::TemplateItem::resizeEvent(
		QResizeEvent *e) {
	// The card's layout leaves 1 on each side, so a card 250 wide has a preview area of 248.
	_previewArea->setFixedWidth(width() - 2);
	RpWidget::resizeEvent(e);
}

// First come the cases that open nothing: an opening under way, a ticked card, the bottom bar up,
// a template already in a tab. Only then is the opening put off to the next turn of the event
// loop.
void HomePage::RightView::GridView::TemplateItem::openItem() {
	if (_opening) {
		return;
	}
	// Clicking a ticked card takes its tick off. The box is blocked and checkBtnClicked called by
	// hand, so that it runs exactly once.
	if (isChecked()) {
		{
			const QSignalBlocker blocker(_checkBox.data());
			_checkBox->setChecked(false);
		}
		checkBtnClicked();
		return;
	}
	if (batchShown()) {
		return;
	}
	if (!industry()) {
		// A recent record is an entry of its own that names the template by templateId, while in
		// the other lists the record's id is used.
		const auto id = (_record.source == Data::Login::kSourceRecent)
			? _record.templateId
			: _record.id;
		const auto main = Main();
		if (main && main->isOpened(id)) {
			const auto tab = main->getOpenedIndex(id);
			// Open, but without a tab that could be brought to the front, so the user is only
			// told.
			if (tab < 0) {
				Ui::Toast::showToast(
					parentWidget(),
					tr::lng_savetemplate_login_message9(tr::now),
					Ui::Toast::Normal);
			} else if (const auto bar = main->tabBar()) {
				bar->setCurrentIndex(tab);
				bar->homeClicks(false, false);
			}
			return;
		}
	}
	// Turns away a second click until the posted opening has run.
	_opening = true;
	if (home) {
		home->startProgress();
	}
	const auto guard = QPointer<TemplateItem>(this);
	const auto page = QPointer<HomePage>(home);
	// The record, preview and size are copied, as a reload may delete the card before or during
	// the opening. The page or the application is the context rather than the card, so the
	// progress is stopped even when the card is gone.
	QTimer::singleShot(0, home ? static_cast<QObject*>(home) : qApp, [
			guard,
			page,
			record = _record,
			preview = _previewPath,
			size = _size->text(),
			util = _util] {
		if (guard
			&& !QCoreApplication::closingDown()
			&& !Global::quitStarted()
			&& !Global::isQuitingApp()) {
			if (page) {
				// Painted at once, so that the progress is seen before the opening keeps the
				// thread busy.
				page->window()->repaint();
			}
			const auto recent = (record.source
				== Data::Login::kSourceRecent);
			const auto id = recent ? record.templateId : record.id;
			const auto name = Utf(record.templateName);
			auto failed = false;
			if (id < 1) {
				// Nothing can be opened by it.
				failed = true;
				Ui::Toast::showToast(
					guard->toastParent(),
					tr::lng_savetemplate_login_message13(tr::now),
					Ui::Toast::Failure);
			} else if (record.source == kSceneSource) {
				failed = !util->openFromSceneRecord(name, id);
				if (!failed) {
					// Only a template that did open is counted as a click.
					Network::EventTracking::instance().addEvent(
						Network::EventTrackingKey::EVENT_INDUSTRY_TEMPLATE_CLICK,
						name,
						QString(),
						Utf(record.typeName));
				}
			} else if (record.source == kPrintSource) {
				util->openFromPrintRecord(name, id);
			} else if (record.isCloud
				|| record.source == Data::Login::kSourceCloud) {
				// Reached by the cloud list and by recent records marked isCloud. Scene and print
				// records were sorted out by their source before, and what is left is local.
				util->openFromCloud(id, 0, preview, size);
			} else {
				TemplateUtil::openFromLocal(id, 0);
			}
			// Tested again, since the opening may have let the card be deleted.
			if (guard) {
				guard->_opening = false;
				if (!failed) {
					guard->setOpened(true);
				}
			}
		} else if (guard) {
			guard->_opening = false;
		}
		// Runs whether or not something was opened, since the progress was started before this
		// turn.
		if (page) {
			page->stopProgress();
		}
	});
}

// Gives the name to the record in memory, the recent list's rows and the label. The rows are
// matched by templateId and isCloud together, since a local and a cloud template may have the same
// number.
void HomePage::RightView::GridView::TemplateItem::renameRows(
		const QString &name) {
	_record.templateName = Utf8(name);
	const auto session = Data::Login::getInstance();
	(void)Handle().updateRows(kRecentTable, {
		{ "templateName", Utf8(name) },
		{ "userId", int64(session->userInfo().userId) },
	}, (Col("templateId") == int64(_record.templateId))
		&& (Col("isCloud") == int64(_record.isCloud ? 1 : 0)));
	_name->setText(name);
	fitName();
}

// Gives 0 for a reply of 200, kCloudQuotaFull for a full cloud, kRenameFailed for other codes and
// kRenameNetwork when no answer came.
int HomePage::RightView::GridView::TemplateItem::renameInCloud(
		const QString &name) {
	const auto session = Data::Login::getInstance();
	const auto token = session->token();
	const auto id = (_record.source == Data::Login::kSourceCloud)
		? _record.id
		: _record.templateId;
	const auto body = json11::Json(json11::Json::object{
		{ "templateId", id },
		{ "templateName", Utf8(name) },
	}).dump();
	// Starts as a network failure, so a request that ends without calling a handler counts as one.
	// The handlers write to this local by reference, which relies on post() being done with them
	// when it returns.
	auto result = kRenameNetwork;
	Net::RestClient::post(
		Data::Manager::instance()->savedTemplateUrl(false),
		QByteArray::fromStdString(body),
		true,
		{
			{ "Content-Type", "application/json" },
			{ "Authorization", token },
		},
		[&](QByteArray reply) {
			const auto code = Data::parse(reply, [](const json11::Json &) {});
			result = (code == kRenameOk)
				? 0
				: (code == Data::Login::kCloudQuotaFull)
				? Data::Login::kCloudQuotaFull
				: kRenameFailed;
		},
		[&](QNetworkReply::NetworkError) {
			result = kRenameNetwork;
		});
	return result;
}

// A local template is renamed in the database and is done. For a cloud one the server is asked
// first, and a refusal leaves the name as it was on the card and in the rows.
void HomePage::RightView::GridView::TemplateItem::renameItem(
		const QString &name) {
	const auto guard = QPointer<TemplateItem>(this);
	// Taken before renameRows overwrites it, because the start of msgKey is compared with it
	// below.
	const auto old = Utf(_record.templateName);
	const auto main = Main();
	if (main && main->isOpened(_record.templateId)) {
		Ui::Toast::showToast(
			parentWidget(),
			tr::lng_savetemplate_login_message9(tr::now),
			Ui::Toast::Normal);
		return;
	}
	const auto failure = [&] {
		Ui::Toast::showToast(
			toastParent(),
			tr::lng_savetemplate_login_message13(tr::now),
			Ui::Toast::Failure);
	};
	// A name of blanks only is refused. Any other is taken as typed, with its outer spaces.
	if (name.trimmed().isEmpty()) {
		failure();
		return;
	}
	const auto cloud = _record.isCloud
		|| (_record.source == Data::Login::kSourceCloud);
	if (!cloud) {
		renameRows(name);
		auto row = Handle().getFirstObject<Database::Dao::TemplateRecord>(
			kTemplateTable,
			Col("id") == int64(_record.templateId));
		if (row) {
			auto keys = Utf(row->msgKey);
			// The key may begin with the template's name. With the old name Box and the new name
			// Crate, "Box large" becomes "Crate large", while a key with another beginning stays
			// as it is.
			if (keys.startsWith(old)) {
				keys = name + keys.mid(old.size());
			}
			(void)Handle().updateRows(kTemplateTable, {
				{ "msgKey", Utf8(keys) },
				{ "templateName", Utf8(name) },
			}, Col("id") == int64(_record.templateId));
		}
		Ui::Toast::showToast(
			toastParent(),
			tr::lng_savetemplate_login_message12(tr::now),
			Ui::Toast::Success);
		return;
	}
	// The rows take the name only once the cloud took it.
	if (Data::Login::getInstance()->token().isEmpty()) {
		failure();
		return;
	}
	const auto result = renameInCloud(name);
	// The card may have gone during the request. The toast then stands over the main widget, and
	// the card's rows and label are left alone.
	const auto parent = guard ? toastParent() : Main();
	if (result == 0) {
		if (guard) {
			renameRows(name);
		}
		// Asked for even without the card, since the name has changed on the server.
		Data::Login::getInstance()->initCloudTemplates(QString());
		Ui::Toast::showToast(
			parent,
			tr::lng_savetemplate_login_message12(tr::now),
			Ui::Toast::Success);
	} else if (result == Data::Login::kCloudQuotaFull) {
		Ui::Toast::showToast(
			parent,
			tr::lng_homepae_login_message30(tr::now),
			Ui::Toast::Normal);
	} else {
		Ui::Toast::showToast(
			parent,
			tr::lng_savetemplate_login_message13(tr::now),
			Ui::Toast::Failure);
	}
}

// Uploads in the order the data depends on: first the workbook, then its registration, then the
// preview, and last the template, whose body carries the URLs and the file id from before. A step
// that fails stops the progress and sends nothing further.
void HomePage::RightView::GridView::TemplateItem::uploadItem() {
	if (_record.isCloud) {
		return;
	}
	const auto session = Data::Login::getInstance();
	const auto token = session->token();
	// Without a token the user is offered the login and the method ends; the upload does not go on
	// by itself afterwards.
	if (token.isEmpty()) {
		const auto main = Main();
		// The notice deletes itself when it closes: it lives on the heap.
		const auto notice = new Dialog::LoginNotice(
			Global::hasSettings() ? Global::settings().defaultFont : QFont(),
			main ? main->window() : window());
		if (notice->exec() == QDialog::Accepted) {
			if (const auto &login = HomePage::dialogs().login) {
				login(1);
			}
		}
		return;
	}
	// Only in the local list is the record's own id that of the template row; records from
	// elsewhere point to it by templateId.
	const auto id = (_record.source == Data::Login::kSourceLocal)
		? _record.id
		: _record.templateId;
	const auto row = Handle().getFirstObject<Database::Dao::TemplateRecord>(
		kTemplateTable,
		Col("id") == int64(id));
	if (!row) {
		return;
	}
	const auto documentPath = FromUtf8(row->json);
	if (!QFileInfo::exists(documentPath)) {
		return;
	}
	const auto page = QPointer<HomePage>(home);
	// For the returns after startProgress; the ones before it have nothing to stop. The page may
	// be gone by then, hence the test.
	const auto stop = [=] {
		if (page) {
			page->stopProgress();
		}
	};
	const auto date = QDateTime::currentDateTime().toString(kKeyDate);
	const auto uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
	const auto previewKey = QString(kPreviewKey).arg(date, uuid);
	const auto oss = Storage::alibabaOss::getInstance();
	if (!oss) {
		return;
	}
	if (page) {
		page->startProgress();
	}
	auto document = Storage::Storage::Impl::readEncryptedFile(documentPath);
	// Stays at -1 without a workbook. The body sends a file id only from 1 up.
	auto excelFileId = -1;
	const auto excelPath = FromUtf8(row->excelPath);
	if (_record.isExcel
		&& !excelPath.isEmpty()
		&& QFileInfo::exists(excelPath)) {
		const auto workbookKey = QString(kWorkbookKey).arg(
			date,
			uuid,
			QFileInfo(excelPath).suffix());
		DEBUG_LOG(("SaveTemplate::saveTemplateToCloud~~excel %1 %2"
			).arg(workbookKey, documentPath));
		if (!oss->uploadFile(Utf8(workbookKey), Utf8(excelPath))) {
			stop();
			return;
		}
		const auto workbookUrl = oss->domainName() + workbookKey;
		const auto shownName = DataImport().readExcelRealName(excelPath);
		auto registered = false;
		const auto sent = Data::DataExcelNetwork::instance()->requestUploadFile(
			token,
			[&](bool ok, Data::ExcelFileParamsPtr file) {
				if (!ok || !file) {
					return;
				}
				registered = true;
				excelFileId = file->fileId;
				file->localFileUrl = excelPath;
				file->localFileName = shownName;
				file->fileUrl = workbookUrl;
				if (file->ossPath.isEmpty()) {
					file->ossPath = workbookKey;
				}
				Data::DataExcelNetwork::instance()->addFileParamsToDatabase(
					file.get());
				// The document names the workbook by its path on this computer, which means
				// nothing elsewhere, so the URL takes its place. Only the text in memory changes,
				// and the local template goes on using the path.
				document = TemplateUtil::ReplaceAddress(
					document,
					excelPath,
					workbookUrl);
			},
			shownName,
			workbookUrl,
			"0",
			true);
		// A request that was sent is not enough: registered is set only when the reply brought a
		// file.
		if (!sent || !registered) {
			stop();
			return;
		}
	}
	const auto previewPath = Utf(_record.image);
	LOG(("SaveTemplate::saveTemplateToCloud~~ %1 %2"
		).arg(previewKey, previewPath));
	if (!oss->uploadFile(Utf8(previewKey), Utf8(previewPath))) {
		stop();
		return;
	}
	// The document goes in as base64 text, so its own quotes and line breaks need no escaping
	// within this JSON.
	auto body = json11::Json::object{
		{ "templateName", _record.templateName },
		{ "templateKeys", row->msgKey },
		{ "labelId", row->labelid },
		{ "labelType", row->labelType },
		{ "imageUrl", Utf8(oss->domainName() + previewKey) },
		{ "labelWidth", std::to_string(row->width) },
		{ "labelHeight", std::to_string(row->height) },
		{ "json", document.toUtf8().toBase64().toStdString() },
		{ "excelFileFlag", (excelFileId >= 1) ? 1 : 0 },
	};
	// With a label id of 0 there is no stock label to refer to, so the name and the size go along.
	if (row->labelid == 0) {
		body["customLabelName"] = row->templateName;
		body["customLabelSize"] = row->labelSize;
	}
	if (excelFileId >= 1) {
		body["excelFileId"] = excelFileId;
	}
	// The progress keeps running here; RightView::saveEvent stops it when the session reports on a
	// save.
	session->savedTemplate(
		true,
		-1,
		QString::fromStdString(json11::Json(body).dump()),
		true,
		false,
		false,
		0,
		false,
		nullptr);
}

bool HomePage::RightView::GridView::TemplateItem::deleteItem(
		bool withTemplate,
		bool batch) {
	const auto page = QPointer<HomePage>(home);
	if (page) {
		page->startProgress();
	}
	const auto guard = QPointer<TemplateItem>(this);
	// A copy, as the card may not outlive the call below and the source is needed after it.
	const auto record = _record;
	const auto deleted = TemplateUtil::deleteItem(
		record,
		this,
		withTemplate,
		batch);
	// In a batch the caller goes on to the next card, so neither the event, which would reload the
	// grid in between, nor the end of the progress belongs here.
	if (batch) {
		return deleted;
	}
	// The grid reloads on it.
	if (guard) {
		// The reload may delete this card within the call, so only locals are used after it.
		_deleted.fire_copy(record.source);
	}
	if (page) {
		page->stopProgress();
	}
	return deleted;
}

} // namespace Graphics
