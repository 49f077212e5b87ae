/*
 * A popup that offers pictures by category and puts the chosen one into the bound image element or
 * into a new one. The category list is filled from the sticker service, with a first row for
 * recently used pictures when there are some; category indexes are then one less than rows.
 * Choosing a row makes reloadGridData() collect the entries, which buildCards() turns into cards
 * over several turns of the event loop. A pressed card goes through cardClicked() to place().
 * showWidget() starts the loading and the fade in, and a press outside starts the fade out.
 */
#include "Dialog/sticker_list.h"

#include "Data/data_image.h"
#include "Database/global.h"
#include "Graphics/items/item_editor_context.h"
#include "Graphics/items/item_image.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Net/event_tracking.h"
#include "RightBar/property_change.h"
#include "RightBar/sticker.h"
#include "Storage/storage.h"
#include "base/json.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_wait.h"
#include "lang/lang_keys.h"
#include "ui/style/style_core.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/image/image_prepare.h"
#include "ui/widgets/toast.h"

#include "rpl/with_next.h"

#include "styles/style_Dialog.h"
#include "styles/palette.h"
#include "ui/widgets/widget_paint.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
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
// Cards are made in small batches so that the event loop runs in between: 20 entries take four
// turns, of 6, 6, 6 and 2.
constexpr auto kCardsPerTurn = 6;
// Step C waits for the popup to be laid out.
constexpr auto kPendingDelay = crl::time(30);

using Ui::px;

[[nodiscard]] QString RecentRowText() {
	return tr::lng_image_recently_used(tr::now);
}

// Whether the file holds a picture of a size worth decoding.
[[nodiscard]] bool ReadablePicture(const QString &path) {
	const auto file = Images::FileReader(path);
	if (!file.get() || !file.get()->canRead()) {
		return false;
	}
	auto &reader = *file.get();
	// An invalid size means that the format does not tell it, and the picture is then decoded
	// without this check. The product is taken in 64 bits, as 50000 x 50000 = 2500000000 does not
	// fit an int.
	const auto size = reader.size();
	// Sized before it is decoded: a huge picture is refused unread.
	if (size.isValid()
		&& qint64(size.width()) * size.height() >= Images::kReadMaxPixels) {
		LOG(("Picture Error: %1 is %2 x %3, too large."
			).arg(path).arg(size.width()).arg(size.height()));
		return false;
	}
	// Decodes the whole picture just to see that it can be done, since a good header does not
	// prove the rest readable.
	return !reader.read().isNull();
}

// Null for no picture and for one of another type; the type is tested first because the cast
// relies on it.
[[nodiscard]] RightBar::Sticker::Sticker *StickerOf(
		const std::shared_ptr<Data::Image> &picture) {
	return (picture && picture->type() == Data::Image::kStickerImage)
		? static_cast<const Data::StickerImage&>(
			picture->data()).sticker.get()
		: nullptr;
}

} // namespace

// Fills in what is already at hand, the recent pictures and the categories the service holds, and
// subscribes to later changes. Reading the cache or asking for the list waits for showWidget().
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
	// Closing hides the popup and does not delete it, so the same object can be shown again.
	setAttribute(Qt::WA_DeleteOnClose, false);
	setContentsMargins(0, 0, 0, 0);
	setFixedSize(st.size);
	// Moves the popup up when it would pass the parent's bottom: in a parent 800 high, a popup of
	// 600 at y = 300 goes to 200. A parent lower than the popup gives 0. setPosition() does not
	// repeat this.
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
	// The grid widget follows the size its layout asks for, so it grows as buildCards() adds rows.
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

	// Has to come before applyCategories() can run, as that puts the recent row first.
	copyRecent();

	auto &service = RightBar::Sticker::Control::instance().impl();
	service.stickerDataChanges.events(
	) | rpl::with_next([=](const RightBar::Sticker::StickerDataList &list) {
		applyCategories(list);
	}, lifetime());
	// A list that was loaded before this popup existed sends it no event, so it is applied here.
	if (!service.stickerDataList.empty()) {
		applyCategories(RightBar::Sticker::StickerDataList(
			service.stickerDataList));
	}
	if (Storage::hasInstance()) {
		Storage::instance().impl().recentImagesChanged().events(
		) | rpl::with_next([=] {
			recentChanged();
		}, lifetime());
	}
	// clicked comes from the mouse alone; setCurrentRow() does not send it, which is why the code
	// that sets a row also starts the rebuild of the grid where one is needed.
	connect(_list.data(), &QAbstractItemView::clicked, this, [=](
			const QModelIndex &index) {
		categoryClicked(index);
	});
}

StickerList::~StickerList() {
	// Repeats what hideEvent() does; removing a filter that is not installed has no effect.
	qApp->removeEventFilter(this);
}

void StickerList::prepare() {
}

// Shows the popup at once and leaves the filling to three timers: the recent row, then the cache
// or a request, then the cards of the current row. Each timer tests isVisible() again, as the
// popup may have been hidden meanwhile. Except for ShowTypePalette, the sticker of the bound
// element is made pending so that its category gets selected.
void StickerList::showWidget(int type) {
	setPending(QString(), 0);
	if (type != ShowTypePalette) {
		if (const auto sticker = StickerOf(_image ? _image->image() : nullptr)) {
			// A text without digits: only the category's name can match.
			setPending(
				sticker->typeId.isEmpty() ? QString("TypeId") : sticker->typeId,
				sticker->id);
		}
	}
	show();
	raise();
	// The margins are taken off so that _position stands for the corner inside them; resizeEvent()
	// does the same.
	move(_position - QPoint(getMargins().left(), getMargins().top()));

	QTimer::singleShot(0, this, [=] {
		if (isVisible() && !_list->count()) {
			loadRecentlyStickers(type == ShowTypePalette);
		}
	});
	QTimer::singleShot(0, this, [=] {
		auto &service = RightBar::Sticker::Control::instance().impl();
		// Goes on only when there are no categories and no load is running. A service that is
		// ready but holds an empty list does not count as loaded, so the next show tries again.
		if (!isVisible()
			|| !_categories.empty()
			|| service.loading
			|| (service.ready && !service.stickerDataList.empty())) {
			return;
		}
		if (!readStickerCache()) {
			// Reached when no cache could be read; remove() merely fails if there is no file.
			QFile::remove(RightBar::Sticker::Control::Impl::CachePath());
			RightBar::Sticker::Control::instance().getStickers();
		}
	});
	QTimer::singleShot(int(crl::wait(kPendingDelay)), this, [=] {
		if (!isVisible()) {
			return;
		}
		if (_list->count()) {
			auto row = _list->currentRow();
			if (row < 0) {
				_list->setCurrentRow(0);
				row = 0;
			}
			// Row 0 with recent pictures goes through refreshLocalStickers(), which copies them
			// from the storage again before the rebuild.
			if (row > 0) {
				reloadGridData(row);
			} else if (hasRecent() && firstRowIsRecent()) {
				refreshLocalStickers();
			} else {
				reloadGridData(0);
			}
		}
		// Comes after the default row so that a pending category wins: its rebuild has a newer
		// generation, and the one just started stops.
		selectPendingCategory();
		RightBar::Sticker::Control::instance().checkIsNeedToUpdateStickers();
	});
	if (type == ShowTypePalette && hasRecent()) {
		_list->setCurrentRow(0);
	}
	// Covers the categories present now. The request stays pending, so the later steps can try it
	// again.
	selectPendingCategory();
	fadeIn();
}

// True means that the cache could be read, not that it held categories; an empty result leaves the
// next show to try again.
bool StickerList::readStickerCache() {
	const auto json = RightBar::Sticker::Control::Impl::ReadCache();
	if (!json) {
		return false;
	}
	auto &service = RightBar::Sticker::Control::instance().impl();
	service.parseJsonToSticker(*json);
	service.ready = true;
	return true;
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

// An empty text together with 0 stands for no request.
void StickerList::setPending(const QString &category, int sticker) {
	_pendingCategory = category;
	_pendingSticker = sticker;
}

// The copy shares ownership, so the pictures stay alive for the grid even if the storage drops
// them. Null entries are left out.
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

// Looks at the list itself, which can be behind _recent right after copyRecent().
bool StickerList::firstRowIsRecent() const {
	const auto first = _list->item(0);
	return first && first->text() == RecentRowText();
}

void StickerList::applyCategories(
		const RightBar::Sticker::StickerDataList &list) {
	// Read before clear(), which resets it. The row number is kept, not the category: 9 in a new
	// list of 5 rows becomes 4, and -1 becomes 0.
	const auto remembered = _list->currentRow();
	_categories = list;
	_list->clear();
	if (hasRecent()) {
		_list->addItem(RecentRowText());
	}
	for (const auto &category : _categories) {
		// Plain text: a name is never read as markup.
		_list->addItem(category ? category->typeName : QString());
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

// Adds or removes the recent row when the first picture comes or the last one goes. A pending
// category is handled first; otherwise the grid is rebuilt only if the recent row is the current
// one.
void StickerList::recentChanged() {
	const auto wasRecent = firstRowIsRecent();
	copyRecent();
	if (hasRecent() && !wasRecent) {
		// The current row moves along with its item: category 2 at row 2 is now at row 3, and 3 -
		// 1 still gives category 2, so the grid stays right.
		_list->insertItem(0, RecentRowText());
	} else if (!hasRecent() && wasRecent) {
		// takeItem() hands the item over to the caller, who has to delete it.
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
	// The user's own choice ends the pending request; otherwise the next change of the list would
	// jump back to it.
	setPending(QString(), 0);
	const auto row = index.row();
	if (hasRecent() && row == 0) {
		refreshLocalStickers();
	}
	// For the recent row this replaces the build that the refresh has just started, which
	// buildCards() drops by its generation.
	reloadGridData(row);
}

// What one card is made from. The two labels come back with the press and go to the event
// tracking.
struct StickerList::GridItem {
	std::shared_ptr<Data::Image> picture;
	QString typeLabel;
	QString nameLabel;
};

// Fills a category when it is first opened, from the JSON the service keeps. Only the first
// element with the category's numeric id is read, and an id already held is skipped: stickers 7,
// 8, 7 give 7 and 8. The result stays in the category, so reloadGridData() does not come here
// again once it has stickers.
void StickerList::parseCategory(
		RightBar::Sticker::StickerData &category) const {
	using Impl = RightBar::Sticker::Control::Impl;
	const auto &json = RightBar::Sticker::Control::instance().impl().json;
	for (const auto &element : json.array_items()) {
		const auto &id = element["typeId"];
		if (!id.is_number() || id.int_value() != category.typeId) {
			continue;
		}
		for (const auto &object
				: element["stickerOpenDTOList"].array_items()) {
			auto sticker = Impl::MakeSticker(object);
			const auto known = std::any_of(
				category.stickers.begin(),
				category.stickers.end(),
				[&](const auto &held) {
					return held && held->id == sticker->id;
				});
			if (!known) {
				category.stickers.push_back(std::move(sticker));
			}
		}
		return;
	}
}

// Raising the generation makes the remaining batches of an older build stop. _cards is emptied
// together with the layout, because the cards are about to be deleted and cardClicked() walks that
// list.
void StickerList::reloadGridData(int row) {
	const auto generation = ++_buildGeneration;
	_cards.clear();
	clearGridLayout();
	auto entries = std::vector<GridItem>();
	const auto &control = RightBar::Sticker::Control::instance();
	const auto nameOf = [](const RightBar::Sticker::Sticker &sticker) {
		return sticker.name.isEmpty() ? QString("Name") : sticker.name;
	};
	if (hasRecent() && row == 0) {
		for (const auto &image : _recent) {
			if (const auto sticker = StickerOf(image)) {
				entries.push_back({
					image,
					control.getStickerTypeName(sticker->id),
					nameOf(*sticker),
				});
			} else {
				// A local picture has no category or name of its own, so it gets the same two
				// texts that upload() reports.
				entries.push_back({
					image,
					QString::fromUtf8("上传图片"),
					QString::fromUtf8("图片"),
				});
			}
		}
	} else {
		// With the recent row present, row 3 is category 2. A row out of range, such as -1, finds
		// no category and leaves the grid empty.
		const auto index = hasRecent() ? (row - 1) : row;
		const auto category = (index >= 0 && index < int(_categories.size()))
			? _categories[index]
			: nullptr;
		if (category) {
			// The catalogue fills only its first category.
			if (category->stickers.empty()) {
				parseCategory(*category);
			}
			for (const auto &sticker : category->stickers) {
				if (sticker) {
					// The card's picture shares the catalogue's sticker, so a list image loaded
					// once is there for the next build too; cardClicked() makes a separate record
					// before anything is placed.
					entries.push_back({
						std::make_shared<Data::Image>(sticker),
						category->typeName,
						nameOf(*sticker),
					});
				}
			}
		}
	}
	const auto shared = std::make_shared<std::vector<GridItem>>(
		std::move(entries));
	// Even the first batch waits a turn, so several rebuilds in a row create cards for the last
	// one only.
	QTimer::singleShot(0, this, [=] {
		buildCards(shared, generation, 0);
	});
}

void StickerList::buildCards(
		std::shared_ptr<std::vector<GridItem>> entries,
		int generation,
		int start) {
	if (generation != _buildGeneration) {
		// A newer rebuild owns the grid.
		return;
	}
	const auto size = st::stickerList.cardSize;
	// The last batch may be shorter. No entries give an end of 0, so nothing is made and no
	// further turn is posted.
	const auto end = std::min(start + kCardsPerTurn, int(entries->size()));
	for (auto i = start; i != end; ++i) {
		const auto &entry = (*entries)[i];
		const auto card = new StickerCard(
			entry.picture,
			entry.typeLabel,
			entry.nameLabel,
			isMatchImageItem(entry.picture),
			_grid,
			[=](
					std::shared_ptr<Data::Image> picture,
					QString typeLabel,
					QString nameLabel) {
				cardClicked(std::move(picture), typeLabel, nameLabel);
			});
		// Filled row by row: entry 6 goes to row 6 / 4 = 1 and column 6 % 4 = 2.
		_gridLayout->addWidget(card, i / kColumns, i % kColumns);
		card->setCursor(Qt::PointingHandCursor);
		card->show();
		_cards.push_back(card);
		StickerCard::PreparePixmap(*entry.picture, size);
		card->update();
	}
	if (end < int(entries->size())) {
		QTimer::singleShot(0, this, [=] {
			buildCards(entries, generation, end);
		});
	}
}

// Without recent pictures the grid is left as it is; taking the row away is up to recentChanged().
void StickerList::refreshLocalStickers() {
	copyRecent();
	if (hasRecent()) {
		reloadGridData(0);
	}
}

// With `select` the recent row also becomes the current one and the grid is rebuilt; without it
// the row is added and the grid stays.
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

// Selects the first category whose id is in the pending text or whose name is that of the pending
// sticker's category. The request is kept after a match, so that a list applied later ends on the
// same category.
void StickerList::selectPendingCategory() {
	if (_pendingCategory.isEmpty() && !_pendingSticker) {
		return;
	}
	// Cuts out the runs of digits: "12,34" gives "12" and "34", and "TypeId" gives nothing. Ids
	// are compared whole, so category 1 does not match "12".
	const auto parts = _pendingCategory.split(
		QRegularExpression("[^0-9]+"),
		Qt::SkipEmptyParts);
	const auto name = _pendingSticker
		? RightBar::Sticker::Control::instance().getStickerTypeName(
			_pendingSticker)
		: QString();
	const auto shift = hasRecent() ? 1 : 0;
	for (auto i = 0; i != int(_categories.size()); ++i) {
		const auto &category = _categories[i];
		if (!category) {
			continue;
		}
		if (parts.contains(QString::number(category->typeId))
			|| (!name.isEmpty() && category->typeName == name)) {
			const auto row = i + shift;
			if (row < _list->count()) {
				_list->setCurrentRow(row);
				reloadGridData(row);
			}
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
			// The layout gives up its item but not the widget, so both are disposed of. The card
			// is deleted later and not at once because this can run inside its own press:
			// cardClicked() leads here through loadRecentlyStickers().
			widget->deleteLater();
		}
		delete item;
	}
}

void StickerList::upload() {
	// Starts in the folder of the last upload, or in the system's picture folder when none is
	// stored.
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
	// Stored only after the picture proved readable, so a cancelled or failed choice leaves the
	// folder as it was.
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

// Marks the card that shows the bound element's picture. Stickers are compared by id, since the
// element has its own copy of the record; others by file path. A picture that is not a sticker is
// taken to be a LocalImage, which the cast relies on.
bool StickerList::isMatchImageItem(
		const std::shared_ptr<Data::Image> &picture) const {
	const auto shown = _image ? _image->image() : nullptr;
	if (!shown || !picture || shown->type() != picture->type()) {
		return false;
	} else if (const auto sticker = StickerOf(picture)) {
		const auto target = StickerOf(shown);
		return target && target->id == sticker->id;
	}
	const auto local = [](const Data::Image &image) {
		return static_cast<const Data::LocalImage&>(image.data()).path;
	};
	return local(*shown) == local(*picture);
}

void StickerList::cardClicked(
		std::shared_ptr<Data::Image> picture,
		const QString &typeLabel,
		const QString &nameLabel) {
	Network::EventTracking::instance().addEvent(
		Network::EventTrackingKey::EVENT_STICKER_ADD,
		nameLabel,
		QString::fromUtf8("贴纸"),
		typeLabel);
	// An element never shares the catalogue's sticker record.
	if (const auto sticker = StickerOf(picture)) {
		picture = std::make_shared<Data::Image>(
			std::make_shared<RightBar::Sticker::Sticker>(
				sticker->id,
				sticker->typeId,
				sticker->name,
				sticker->imageUrl,
				sticker->isAspectRatio,
				sticker->isFill,
				sticker->thickness));
	} else {
		picture = picture->clone();
	}
	place(std::move(picture));
	// Done here as well because loadRecentlyStickers() leaves the cards alone when there are no
	// recent pictures.
	for (const auto card : _cards) {
		card->setSelected(isMatchImageItem(card->picture()));
	}
	loadRecentlyStickers(true);
}

// Changes the picture of the bound element through the property panel, or inserts a new element
// when none is bound. Without a scene to insert into, the pick has no effect.
void StickerList::place(std::shared_ptr<Data::Image> picture) {
	// An element that went (deleted, or taken off its label by an undo)
	// is no target: the pick inserts a new one.
	if (_image && !_image->scene()) {
		_image = nullptr;
	}
	if (const auto image = _image.data()) {
		const auto panel = _editor.propertyChange
			? _editor.propertyChange()
			: nullptr;
		// Without a panel the pick is dropped and not inserted as a second element.
		if (panel) {
			panel->onImageChanged({ image }, { image->image() }, picture);
		}
		return;
	}
	const auto scene = _editor.currentScene ? _editor.currentScene() : nullptr;
	if (!scene) {
		return;
	}
	// The new element becomes the bound one, so the next pick changes its picture and does not add
	// another.
	_image = scene->addStickerInCenter(std::move(picture));
}

void StickerList::fadeIn() {
	fade(0., 1., nullptr);
}

void StickerList::fadeOut() {
	// Further presses outside during the fade do not start it again.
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
	// Deletes the effect set before, along with the animation it owns, so two fades do not run
	// against each other.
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

// The filter sits on the application and sees presses for other widgets too, so the position is
// compared in global terms. The press is not consumed here: a click outside also does its work
// there. One press can pass through here several times, for the window and for its widgets, which
// the test in fadeOut() allows for.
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
	// Installed from show to hide only, so a hidden popup does not look at the application's
	// events.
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
	p.setRenderHint(QPainter::SmoothPixmapTransform);
	p.setPen(Qt::NoPen);
	// A faint rim, then the panel inside it.
	p.setBrush(QColor(80, 80, 80, 20));
	p.drawRoundedRect(rect(), st.radius, st.radius);
	const auto inner = QRect(1, 1, width() - 2, height() - 2);
	p.setBrush(st.bg->brush);
	p.drawRoundedRect(inner, st.radius, st.radius);
	auto clip = QPainterPath();
	clip.addRoundedRect(inner, st.radius, st.radius);
	// Keeps the two dividing lines inside the rounded panel and off its rim.
	p.setClipPath(clip);
	p.setPen(QPen(st.lineColor->color, 1));
	p.drawLine(0, st.headerHeight, width(), st.headerHeight);
	p.drawLine(
		st.categoryWidth + px(1),
		st.headerHeight,
		st.categoryWidth + px(2),
		height());
}

void StickerList::resizeEvent(QResizeEvent */*e*/) {
	const auto &st = st::stickerList;
	const auto header = st.headerHeight;
	move(_position - QPoint(getMargins().left(), getMargins().top()));
	if (_title) {
		_title->resizeWidget();
		_title->move(st.titleLeft, 0);
	}
	if (_upload) {
		const auto text = tr::lng_leftbar_sticker_upload_image(tr::now);
		// The width follows the translated text and the right edge stays put: a text 80 wide gives
		// 110 at scale one, and a longer one reaches further left.
		const auto width = QFontMetrics(st.uploadButton.font->font).horizontalAdvance(text)
			+ px(30);
		_upload->setGeometry(
			this->width() - st.uploadRight - width,
			st.uploadTop,
			width,
			st.uploadButton.height);
	}
	// Leaves a pixel free above and below at scale one: a height of 600 with a header of 50 gives
	// 548, from row 51 to row 598.
	const auto listHeight = height() - header - px(2);
	if (_list) {
		_list->setGeometry(1, header + px(1), st.categoryWidth, listHeight);
		_list->setFixedSize(st.categoryWidth, listHeight);
	}
	if (_scroll && _list) {
		// The last column of the list: with x = 1 and a width of 120 it is 120, and at scale one
		// the grid starts at 122.
		const auto right = _list->x() + _list->width() - 1;
		_scroll->setGeometry(
			right + px(2),
			_list->y(),
			width() - right,
			listHeight);
	}
}

} // namespace Dialog
