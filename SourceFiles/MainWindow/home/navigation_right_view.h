#pragma once

#include "MainWindow/home_page.h"

#include <QtGui/QFont>
#include <QtGui/QImage>

#include <vector>

class FlowLayout;
class QLabel;

namespace Graphics {

// The row of new-label cards above the page stack, shown for the Home and
// My Templates entries; as high as its cards need at its width.
class HomePage::RightView::NavigationRightView final : public Ui::RpWidget {
public:
	class ItemView;

	explicit NavigationRightView(RightView *right);
	~NavigationRightView();

	[[nodiscard]] const std::vector<ItemView*> &items() const {
		return _items;
	}
	[[nodiscard]] FlowLayout *flowLayout() const {
		return _layout;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	RightView *_right = nullptr;
	FlowLayout *_layout = nullptr;
	std::vector<ItemView*> _items;

};

// One new-label card: 1 a general label (the new-label chooser), 2 a cable
// label (the cable editor or its introduction).
class HomePage::RightView::NavigationRightView::ItemView final
	: public Ui::RpWidget {
public:
	static constexpr auto kGeneralLabel = 1;
	static constexpr auto kCableLabel = 2;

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
	[[nodiscard]] QLabel *titleLabel() const {
		return _title;
	}
	[[nodiscard]] QLabel *subtitleLabel() const {
		return _subtitle;
	}
	[[nodiscard]] const QImage &picture() const {
		return _picture;
	}
	[[nodiscard]] const QImage &icon() const {
		return _icon;
	}
	// Takes `width`, its texts broken into lines where they are wider,
	// and the height they need (never less than its own).
	void fitWidth(int width);

	// The least width that shows its texts on one line each and its
	// picture as whole as its full width does.
	[[nodiscard]] int leastWidth() const;
	// The width that shows its texts on one line each and its picture
	// whole.
	[[nodiscard]] int wholeWidth() const;

	// Where the picture starts: at the card's right part, or moved so
	// that what it draws starts past the texts where a language makes
	// them longer.
	[[nodiscard]] int pictureLeft() const;
	// Where the picture's shown part is drawn, in the card.
	[[nodiscard]] QRect pictureArea() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void enterEventHook(QEvent *e) override;
	void leaveEventHook(QEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;

private:
	QLabel *_title = nullptr;
	QLabel *_subtitle = nullptr;
	QFont _font;
	QString _backgroundPath;
	QString _picturePath;
	QString _iconPath;
	int _kind = 0;
	QImage _picture;
	QImage _icon;
	// The first column of the picture's shown part that is not clear.
	int _pictureInk = 0;

};

} // namespace Graphics
