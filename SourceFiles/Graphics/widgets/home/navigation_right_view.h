#pragma once

#include "Graphics/widgets/home_page.h"

#include <vector>

namespace Graphics {

// The row of new-label cards above the page stack, shown for the Home and
// My Templates entries. Stand-in until the row is built: its two cards
// paint their titles and start nothing.
class HomePage::RightView::NavigationRightView final : public Ui::RpWidget {
public:
	class ItemView;

	explicit NavigationRightView(RightView *right);
	~NavigationRightView();

	[[nodiscard]] const std::vector<ItemView*> &items() const {
		return _items;
	}

private:
	RightView *_right = nullptr;
	std::vector<ItemView*> _items;

};

// One new-label card: 1 a general label, 2 a cable label.
class HomePage::RightView::NavigationRightView::ItemView final
	: public Ui::RpWidget {
public:
	ItemView(
		int kind,
		QString title,
		QString subtitle,
		QString iconPath,
		QString backgroundPath,
		QString picturePath,
		QWidget *parent);
	~ItemView();

	[[nodiscard]] int kind() const {
		return _kind;
	}
	[[nodiscard]] const QString &title() const {
		return _title;
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	int _kind = 0;
	QString _title;
	QString _subtitle;
	QString _iconPath;
	// The pictures come with the real cards.
	QString _backgroundPath;
	QString _picturePath;

};

} // namespace Graphics
