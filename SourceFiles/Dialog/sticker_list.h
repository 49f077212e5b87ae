#pragma once

#include "Dialog/content.h"
#include "Dialog/sticker_card.h"
#include "RightBar/sticker_control.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QListWidget;
class QModelIndex;
class QScrollArea;

namespace Data {
class Image;
} // namespace Data

namespace Graphics {
class Scene;
} // namespace Graphics

namespace Graphics::Item {
class Image;
} // namespace Graphics::Item

namespace RightBar {
class PropertyChange;
} // namespace RightBar

namespace Ui {
class IconButton;
class Label;
} // namespace Ui

namespace Dialog {

// The sticker picker over the editor: categories on the left ("Recently
// Used" first while there are recent pictures), a grid of cards, a title
// and an upload button. A pick replaces the picture of the bound image
// element, or adds a new element in the middle of the label and binds
// to it. A press outside fades it out; closing only hides it.
class StickerList final : public Content {
public:
	// What the popup needs of the editor it sits in.
	struct Editor {
		std::function<Graphics::Scene*()> currentScene;
		std::function<RightBar::PropertyChange*()> propertyChange;
	};

	// A frameless, translucent child of `parent` of the style's size,
	// placed at `position`, bound to `image` (may be null); hidden until
	// showWidget().
	StickerList(
		QWidget *parent,
		QPoint position,
		Graphics::Item::Image *image,
		Editor editor);
	~StickerList();

	void prepare() override;

	// Shows, places and fades in the popup for a caller of that kind
	// (`ShowType`), then fills it: recent pictures, the cached catalogue
	// or a fetch, the grid and the catalogue stamp check.
	void showWidget(int type);

	[[nodiscard]] QPoint position() const {
		return _position;
	}
	void setPosition(QPoint position);
	// The element a pick goes to; dropped when the element goes away.
	[[nodiscard]] Graphics::Item::Image *boundImage() const;
	void bindImage(Graphics::Item::Image *image);

	void setPending(const QString &category, int sticker);
	[[nodiscard]] QString pendingCategory() const {
		return _pendingCategory;
	}
	[[nodiscard]] int pendingSticker() const {
		return _pendingSticker;
	}

	[[nodiscard]] QListWidget *categoryList() const;
	[[nodiscard]] const RightBar::Sticker::StickerDataList &categories(
	) const {
		return _categories;
	}
	[[nodiscard]] bool hasRecent() const {
		return !_recent.isEmpty();
	}
	[[nodiscard]] Ui::IconButton *uploadButton() const;
	// The cards of the grid, in grid order.
	[[nodiscard]] const QList<StickerCard*> &cards() const {
		return _cards;
	}
	[[nodiscard]] int buildGeneration() const {
		return _buildGeneration;
	}

	// Catalogue and recent pictures arrived or changed.
	void applyCategories(const RightBar::Sticker::StickerDataList &list);
	void recentChanged();

	void reloadGridData(int row);
	void refreshLocalStickers();
	void loadRecentlyStickers(bool select);
	void selectPendingCategory();
	void clearGridLayout();

	// Whether the bound element shows this picture.
	[[nodiscard]] bool isMatchImageItem(
		const std::shared_ptr<Data::Image> &picture) const;

	// The upload button's work: a picture file on the label.
	void upload();
	// A card's picture on the label, then "Recently Used".
	void cardClicked(
		std::shared_ptr<Data::Image> picture,
		const QString &typeLabel,
		const QString &nameLabel);

	// 500 ms from transparent to opaque, and back before hiding.
	void fadeIn();
	void fadeOut();

protected:
	bool eventFilter(QObject *watched, QEvent *e) override;
	void showEvent(QShowEvent *e) override;
	void hideEvent(QHideEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	// One entry of the grid: the picture and its event labels.
	struct GridItem;

	void copyRecent();
	// The sticker cache read back: true when it held a usable catalogue.
	bool readStickerCache();
	// Fills a category's stickers from the catalogue's JSON once.
	void parseCategory(RightBar::Sticker::StickerData &category) const;
	void buildCards(
		std::shared_ptr<std::vector<GridItem>> entries,
		int generation,
		int start);
	void categoryClicked(const QModelIndex &index);
	[[nodiscard]] bool firstRowIsRecent() const;
	// Replaces the bound element's picture in one undo step, or adds a
	// new element and binds to it.
	void place(std::shared_ptr<Data::Image> picture);
	void fade(double from, double to, std::function<void()> done);

	Editor _editor;
	QPoint _position;
	QPointer<Graphics::Item::Image> _image;
	QPointer<Ui::Label> _title;
	QPointer<Ui::IconButton> _upload;
	QPointer<QListWidget> _list;
	QPointer<QScrollArea> _scroll;
	QPointer<QWidget> _grid;
	QGridLayout *_gridLayout = nullptr;
	RightBar::Sticker::StickerDataList _categories;
	QList<std::shared_ptr<Data::Image>> _recent;
	QList<StickerCard*> _cards;
	int _buildGeneration = 0;
	QString _pendingCategory;
	int _pendingSticker = 0;
	bool _fadingOut = false;

};

} // namespace Dialog
