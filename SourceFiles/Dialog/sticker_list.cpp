#include "Dialog/sticker_list.h"

#include "Data/data_image.h"
#include "Database/global.h"
#include "Graphics/items/item_image.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/event_tracking.h"
#include "RightBar/property_change.h"
#include "RightBar/sticker.h"
#include "Storage/storage.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/toast.h"

#include "rpl/with_next.h"

#include "styles/style_Dialog.h"
#include "styles/palette.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>

#include <algorithm>

namespace Dialog {
namespace {

constexpr auto kFadeDuration = crl::time(500);
constexpr auto kColumns = 4;
constexpr auto kCardsPerTurn = 6;
// A picture larger than this is refused before it is decoded: its
// pixels alone would take hundreds of megabytes.
constexpr auto kMaxPictureSide = 16384;
constexpr auto kMaxPicturePixels = qint64(64) * 1024 * 1024;

using Ui::px;

[[nodiscard]] QString RecentRowText() {
	return tr::lng_image_recently_used(tr::now);
}

// Whether the file holds a picture of a size worth decoding.
[[nodiscard]] bool ReadablePicture(const QString &path) {
	auto reader = QImageReader(path);
	if (!reader.canRead()) {
		return false;
	}
	const auto size = reader.size();
	if (size.isValid()
		&& (size.width() > kMaxPictureSide
			|| size.height() > kMaxPictureSide
			|| qint64(size.width()) * size.height() > kMaxPicturePixels)) {
		LOG(("Picture Error: %1 is %2 x %3, too large."
			).arg(path).arg(size.width()).arg(size.height()));
		return false;
	}
	return !reader.read().isNull();
}

// The picture an element shows and the one a card offers are the same
// file or the same sticker.
[[nodiscard]] bool SamePicture(
		const std::shared_ptr<Data::Image> &a,
		const std::shared_ptr<Data::Image> &b) {
	if (!a || !b || a->type() != b->type()) {
		return false;
	} else if (a->type() == Data::Image::kStickerImage) {
		const auto &first = static_cast<const Data::StickerImage&>(
			a->data()).sticker;
		const auto &second = static_cast<const Data::StickerImage&>(
			b->data()).sticker;
		return first && second && first->id == second->id;
	}
	return !a->localPath().isEmpty() && a->localPath() == b->localPath();
}

} // namespace

StickerList::StickerList(
	QWidget *parent,
	QPoint position,
	Graphics::Item::Image *image,
	Editor editor)
: Content(parent)
, _editor(std::move(editor))
, _position(position)
, _image(image) {
	const auto &st = st::stickerList;
	setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
	setAttribute(Qt::WA_TranslucentBackground);
	setAttribute(Qt::WA_DeleteOnClose, false);
	setContentsMargins(0, 0, 0, 0);
	setFixedSize(st.size);
	if (parent && _position.y() + height() > parent->height()) {
		_position.setY(std::max(parent->height() - height(), 0));
	}

	_title = new Ui::Label(this, tr::lng_leftbar_sticker(tr::now), st.title);
	_upload = new Ui::IconButton(
		this,
		st.uploadButton,
		tr::lng_leftbar_sticker_upload_image(tr::now),
		Qt::AlignRight,
		Ui::RadiusPosition::All);
	_list = new QListWidget(this);
	_scroll = new QScrollArea(this);
	_grid = new QWidget(_scroll);
	_gridLayout = new QGridLayout(_grid);

	_scroll->setStyleSheet("background: transparent;");
	_grid->setStyleSheet("background: transparent;");
	_grid->setLayout(_gridLayout);
	_grid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
	_scroll->setWidget(_grid);
	_scroll->setWidgetResizable(true);
	_scroll->setFrameShape(QFrame::NoFrame);
	_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

	_gridLayout->setHorizontalSpacing(px(5));
	_gridLayout->setVerticalSpacing(px(5));
	_gridLayout->setContentsMargins(px(15), px(15), -px(15), px(35));
	_gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);

	_list->setStyleSheet(QString(
		"QListWidget {    font-size: %1px;    outline: 0;    padding: 0;"
		"    margin: 0;}QListWidget::item {    height: %2px;"
		"    color: #53565A;    background: transparent;    border: none;"
		"    padding-left: 10;}QListWidget::item:hover {"
		"    background: #f5fcf8;}QListWidget::item:selected {"
		"    color: %3;    background: #f0f9f6;    border: none;}"
	).arg(px(13)).arg(px(42)).arg(st::themeColor->color.name()));
	_list->setFrameShape(QFrame::NoFrame);
	_list->setWordWrap(true);
	_list->setIconSize(QSize(0, 0));
	_list->setCursor(Qt::PointingHandCursor);
	_list->viewport()->setCursor(Qt::PointingHandCursor);
	_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
	_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

	_upload->setClickHandler([=] { upload(); });

	copyRecent();

	auto &control = RightBar::Sticker::Control::instance();
	control.catalogueChanges(
	) | rpl::with_next([=](const RightBar::Sticker::Catalogue &catalogue) {
		catalogueArrived(catalogue);
	}, lifetime());
	if (!control.catalogue().empty()) {
		catalogueArrived(control.catalogue());
	}
	if (Storage::hasInstance()) {
		Storage::instance().impl().recentImagesChanged().events(
		) | rpl::with_next([=] {
			recentChanged();
		}, lifetime());
	}
	connect(_list.data(), &QAbstractItemView::clicked, this, [=](
			const QModelIndex &index) {
		categoryClicked(index);
	});
}

StickerList::~StickerList() {
	qApp->removeEventFilter(this);
}

void StickerList::prepare() {
}

QListWidget *StickerList::categoryList() const {
	return _list.data();
}

Ui::IconButton *StickerList::uploadButton() const {
	return _upload.data();
}

void StickerList::setPosition(QPoint position) {
	_position = position;
}

Graphics::Item::Image *StickerList::boundImage() const {
	return _image.data();
}

void StickerList::bindImage(Graphics::Item::Image *image) {
	_image = image;
}

void StickerList::setPending(const QString &category, int sticker) {
	_pendingCategory = category;
	_pendingSticker = sticker;
}

std::vector<StickerCard*> StickerList::cards() const {
	auto result = std::vector<StickerCard*>();
	if (!_gridLayout) {
		return result;
	}
	for (auto i = 0; i != _gridLayout->count(); ++i) {
		const auto item = _gridLayout->itemAt(i);
		if (const auto card = dynamic_cast<StickerCard*>(
				item ? item->widget() : nullptr)) {
			result.push_back(card);
		}
	}
	return result;
}

void StickerList::copyRecent() {
	_recent.clear();
	if (!Storage::hasInstance()) {
		return;
	}
	for (const auto &image : Storage::instance().impl().recentImages()) {
		if (image) {
			_recent.push_back(image);
		}
	}
}

bool StickerList::firstRowIsRecent() const {
	const auto first = _list->item(0);
	return first && first->text() == RecentRowText();
}

void StickerList::catalogueArrived(
		const RightBar::Sticker::Catalogue &catalogue) {
	const auto remembered = _list->currentRow();
	_categories = catalogue;
	_list->clear();
	if (hasRecent()) {
		_list->addItem(RecentRowText());
	}
	for (const auto &category : _categories) {
		// Plain text: a name is never read as markup.
		_list->addItem(category ? category->name : QString());
	}
	if (!_list->count()) {
		clearGridLayout();
		return;
	}
	const auto row = std::clamp(remembered, 0, _list->count() - 1);
	_list->setCurrentRow(row);
	reloadGridData(row);
	selectPendingCategory();
}

void StickerList::recentChanged() {
	const auto wasRecent = firstRowIsRecent();
	copyRecent();
	if (hasRecent() && !wasRecent) {
		_list->insertItem(0, RecentRowText());
	} else if (!hasRecent() && wasRecent) {
		delete _list->takeItem(0);
	}
	if (!_list->count()) {
		clearGridLayout();
	} else if (!_pendingCategory.isEmpty() || _pendingSticker) {
		selectPendingCategory();
	} else if (hasRecent() && _list->currentRow() == 0) {
		refreshLocalStickers();
	}
}

void StickerList::categoryClicked(const QModelIndex &index) {
	setPending(QString(), 0);
	const auto row = index.row();
	if (hasRecent() && row == 0) {
		refreshLocalStickers();
	}
	reloadGridData(row);
}

void StickerList::reloadGridData(int row) {
	const auto generation = ++_loadGeneration;
	clearGridLayout();
	struct Entry {
		std::shared_ptr<Data::Image> picture;
		QString name;
		QString category;
	};
	auto entries = std::vector<Entry>();
	const auto &control = RightBar::Sticker::Control::instance();
	if (hasRecent() && row == 0) {
		for (const auto &image : _recent) {
			if (image->type() == Data::Image::kStickerImage) {
				const auto &sticker = static_cast<const Data::StickerImage&>(
					image->data()).sticker;
				const auto name = (sticker && !sticker->name.isEmpty())
					? sticker->name
					: QString("Name");
				entries.push_back({
					image,
					name,
					sticker ? control.getStickerTypeName(sticker->id) : QString(),
				});
			} else {
				entries.push_back({
					image,
					QString::fromUtf8("上传图片"),
					QString::fromUtf8("图片"),
				});
			}
		}
	} else {
		const auto index = hasRecent() ? (row - 1) : row;
		if (index < 0 || index >= int(_categories.size())) {
			return;
		}
		const auto &category = _categories[index];
		if (!category) {
			return;
		}
		for (const auto &sticker : category->stickers) {
			if (sticker) {
				entries.push_back({
					std::make_shared<Data::Image>(sticker),
					sticker->name,
					category->name,
				});
			}
		}
	}
	const auto size = st::stickerList.cardSize;
	const auto shared = std::make_shared<std::vector<Entry>>(
		std::move(entries));
	// Cards come a few per turn of the event loop; a newer load ends the
	// older one's chain.
	const auto batch = std::make_shared<std::function<void(int)>>();
	const auto chain = std::weak_ptr<std::function<void(int)>>(batch);
	const auto weak = QPointer<StickerList>(this);
	*batch = [=](int from) {
		if (!weak || _loadGeneration != generation) {
			return;
		}
		const auto till = std::min(from + kCardsPerTurn, int(shared->size()));
		for (auto i = from; i != till; ++i) {
			const auto &entry = (*shared)[i];
			const auto picture = entry.picture;
			const auto name = entry.name;
			const auto card = new StickerCard(
				_grid,
				picture,
				entry.name,
				entry.category,
				[=] { pick(picture, name); });
			card->setFixedSize(size);
			card->setFramed(_image && SamePicture(_image->image(), picture));
			_gridLayout->addWidget(card, i / kColumns, i % kColumns);
			card->show();
		}
		const auto next = chain.lock();
		if (next && till < int(shared->size())) {
			QTimer::singleShot(0, this, [=] { (*next)(till); });
		}
	};
	(*batch)(0);
}

void StickerList::refreshLocalStickers() {
	copyRecent();
	if (hasRecent()) {
		reloadGridData(0);
	}
}

void StickerList::loadRecentlyStickers(bool select) {
	copyRecent();
	if (!hasRecent()) {
		return;
	}
	if (!firstRowIsRecent()) {
		_list->insertItem(0, RecentRowText());
	}
	if (select) {
		_list->setCurrentRow(0);
		reloadGridData(0);
	}
}

void StickerList::selectPendingCategory() {
	if (_pendingCategory.isEmpty() && !_pendingSticker) {
		return;
	}
	auto ids = std::vector<int>();
	for (const auto &part : _pendingCategory.split(
			QRegularExpression("[^0-9]+"),
			Qt::SkipEmptyParts)) {
		auto ok = false;
		const auto id = part.toInt(&ok);
		if (ok) {
			ids.push_back(id);
		}
	}
	const auto name = _pendingSticker
		? RightBar::Sticker::Control::instance().getStickerTypeName(
			_pendingSticker)
		: QString();
	const auto shift = firstRowIsRecent() ? 1 : 0;
	for (auto i = 0; i != int(_categories.size()); ++i) {
		const auto &category = _categories[i];
		if (!category) {
			continue;
		}
		const auto listed = std::find(ids.begin(), ids.end(), category->id)
			!= ids.end();
		if (listed || (!name.isEmpty() && category->name == name)) {
			_list->setCurrentRow(i + shift);
			reloadGridData(i + shift);
			return;
		}
	}
}

void StickerList::clearGridLayout() {
	if (!_gridLayout) {
		return;
	}
	while (const auto item = _gridLayout->takeAt(0)) {
		if (const auto widget = item->widget()) {
			widget->hide();
			widget->deleteLater();
		}
		delete item;
	}
}

void StickerList::upload() {
	auto folder = Global::hasSettings()
		? Global::settings().imageDialogFolder.current()
		: QString();
	if (folder.isEmpty()) {
		folder = QStandardPaths::writableLocation(
			QStandardPaths::PicturesLocation);
	}
	const auto path = Graphics::ChooseImageFile(
		window(),
		tr::lng_image_choose(tr::now),
		folder,
		QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg *.svg)"));
	if (path.isEmpty()) {
		return;
	}
	if (!ReadablePicture(path)) {
		LOG(("Picture Error: could not read %1").arg(path));
		Ui::Toast::showToast(
			parentWidget(),
			tr::lng_leftbar_sticker_local_image_load_fail(tr::now),
			Ui::Toast::Failure);
		return;
	}
	if (Global::hasSettings()) {
		Global::settings().imageDialogFolder = QFileInfo(path).absolutePath();
	}
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_STICKER_ADD,
		QString::fromUtf8("图片"),
		QString::fromUtf8("贴纸"),
		QString::fromUtf8("上传图片"));
	place(std::make_shared<Data::Image>(path));
	if (_list->currentRow() == 0 && hasRecent()) {
		refreshLocalStickers();
	}
}

void StickerList::pick(
		std::shared_ptr<Data::Image> picture,
		const QString &name) {
	auto category = QString();
	for (const auto card : cards()) {
		if (card->picture() == picture) {
			category = card->property("category").toString();
		}
	}
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_STICKER_ADD,
		name,
		QString::fromUtf8("贴纸"),
		category);
	// The element gets a picture of its own.
	place(picture->clone());
	for (const auto card : cards()) {
		card->setFramed(_image && SamePicture(_image->image(), card->picture()));
	}
	loadRecentlyStickers(true);
}

void StickerList::place(std::shared_ptr<Data::Image> picture) {
	if (const auto image = _image.data()) {
		const auto panel = _editor.propertyChange
			? _editor.propertyChange()
			: nullptr;
		if (panel) {
			panel->onImageChanged({ image }, { image->image() }, picture);
		}
		return;
	}
	const auto scene = _editor.currentScene ? _editor.currentScene() : nullptr;
	if (!scene) {
		return;
	}
	_image = scene->addStickerInCenter(std::move(picture));
}

void StickerList::fadeIn() {
	fade(0., 1., nullptr);
}

void StickerList::fadeOut() {
	if (_fadingOut) {
		return;
	}
	_fadingOut = true;
	fade(1., 0., [=] {
		_fadingOut = false;
		hide();
	});
}

void StickerList::fade(double from, double to, std::function<void()> done) {
	const auto effect = new QGraphicsOpacityEffect(this);
	effect->setOpacity(from);
	setGraphicsEffect(effect);
	const auto animation = new QPropertyAnimation(effect, "opacity", effect);
	animation->setDuration(int(crl::wait(kFadeDuration)));
	animation->setStartValue(from);
	animation->setEndValue(to);
	animation->setEasingCurve(QEasingCurve::InOutQuad);
	const auto weak = QPointer<QGraphicsOpacityEffect>(effect);
	connect(animation, &QPropertyAnimation::finished, this, [=] {
		// The effect draws the popup through an off-screen copy: gone
		// once the fade is over.
		if (weak && graphicsEffect() == weak.data()) {
			setGraphicsEffect(nullptr);
		}
		if (done) {
			done();
		}
	});
	animation->start();
}

bool StickerList::eventFilter(QObject *watched, QEvent *e) {
	if (e->type() == QEvent::MouseButtonPress && isVisible()) {
		const auto mouse = static_cast<QMouseEvent*>(e);
		const auto inside = rect().contains(mapFromGlobal(mouse->globalPos()));
		if (!inside) {
			fadeOut();
		}
	}
	return Content::eventFilter(watched, e);
}

void StickerList::showEvent(QShowEvent *e) {
	Content::showEvent(e);
	qApp->installEventFilter(this);
}

void StickerList::hideEvent(QHideEvent *e) {
	qApp->removeEventFilter(this);
	Content::hideEvent(e);
}

void StickerList::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::stickerList;
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	const auto panel = QRectF(rect()).adjusted(1, 1, -1, -1);
	p.setPen(QPen(QColor(0, 0, 0, 30), 1.));
	p.setBrush(st.bg->brush);
	p.drawRoundedRect(panel, st.radius, st.radius);
	p.setPen(st.lineColor->color);
	p.drawLine(
		QPointF(1, st.headerHeight),
		QPointF(width() - 1, st.headerHeight));
	p.drawLine(
		QPointF(st.categoryWidth, st.headerHeight),
		QPointF(st.categoryWidth, height() - st.radius));
}

void StickerList::resizeEvent(QResizeEvent */*e*/) {
	const auto &st = st::stickerList;
	const auto header = st.headerHeight;
	if (_title) {
		_title->resizeWidget();
		_title->move(st.titleLeft, (header - _title->height()) / 2);
	}
	if (_upload) {
		_upload->setGeometry(
			width() - st.uploadRight - st.uploadButton.width,
			st.uploadTop,
			st.uploadButton.width,
			st.uploadButton.height);
	}
	const auto below = std::max(height() - header - st.radius, 0);
	if (_list) {
		_list->setGeometry(1, header + 1, st.categoryWidth - 2, below);
	}
	if (_scroll) {
		_scroll->setGeometry(
			st.categoryWidth + 1,
			header + 1,
			std::max(width() - st.categoryWidth - 2, 0),
			below);
	}
}

StickerCard::StickerCard(
	QWidget *parent,
	std::shared_ptr<Data::Image> picture,
	QString name,
	QString category,
	std::function<void()> picked)
: RpWidget(parent)
, _picture(std::move(picture))
, _name(std::move(name))
, _category(std::move(category))
, _picked(std::move(picked)) {
	setCursor(Qt::PointingHandCursor);
	setProperty("category", _category);
}

void StickerCard::setFramed(bool framed) {
	if (_framed != framed) {
		_framed = framed;
		update();
	}
}

void StickerCard::paintEvent(QPaintEvent */*e*/) {
	auto p = QPainter(this);
	p.setRenderHint(QPainter::Antialiasing);
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	const auto radius = px(4);
	p.setPen(_framed ? QPen(st::themeColor->color, 1.) : QPen(Qt::NoPen));
	p.setBrush(_over ? QColor(0xEB, 0xEB, 0xEB) : QColor(0xF7, 0xF7, 0xF7));
	p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
	const auto inner = rect().marginsRemoved(QMargins(6, 6, 6, 6));
	const auto image = _picture
		? _picture->image(inner.size() * devicePixelRatioF())
		: QImage();
	if (!image.isNull()) {
		const auto scaled = image.size().scaled(inner.size(), Qt::KeepAspectRatio);
		const auto target = QRect(
			inner.x() + (inner.width() - scaled.width()) / 2,
			inner.y() + (inner.height() - scaled.height()) / 2,
			scaled.width(),
			scaled.height());
		p.drawImage(target, image);
	} else {
		p.setPen(QColor(0x53, 0x56, 0x5A));
		p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, _name);
	}
}

void StickerCard::enterEventHook(QEvent *e) {
	_over = true;
	update();
	RpWidget::enterEventHook(e);
}

void StickerCard::leaveEventHook(QEvent *e) {
	_over = false;
	update();
	RpWidget::leaveEventHook(e);
}

void StickerCard::mouseReleaseEvent(QMouseEvent *e) {
	if (e->button() == Qt::LeftButton
		&& rect().contains(e->pos())
		&& _picked) {
		// The card may go with the grid it reloads.
		const auto picked = _picked;
		picked();
	}
}

} // namespace Dialog
