#pragma once

#include "rpl/lifetime.h"

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

namespace Data {
class Image;
} // namespace Data

namespace Dialog {

// One tile of the sticker picker: a picture centred on a rounded grey
// background, darker under the pointer, outlined while it shows the
// picture of the element being edited. A press hands the picture and its
// two labels (never painted) to the picker.
class StickerCard final : public QWidget {
	Q_OBJECT

public:
	using Handler = std::function<void(
		std::shared_ptr<Data::Image> picture,
		QString typeLabel,
		QString nameLabel)>;

	StickerCard(
		std::shared_ptr<Data::Image> picture,
		QString typeLabel,
		QString nameLabel,
		bool selected,
		QWidget *parent,
		Handler handler);

	// Fills the picture's list pixmap for cards of `size` unless it has
	// one: an own picture fitted into the card less 16 px, a sticker's
	// list picture.
	static void PreparePixmap(Data::Image &picture, QSize size);

	[[nodiscard]] const std::shared_ptr<Data::Image> &picture() const {
		return _picture;
	}
	[[nodiscard]] const QString &typeLabel() const {
		return _typeLabel;
	}
	[[nodiscard]] const QString &nameLabel() const {
		return _nameLabel;
	}
	[[nodiscard]] bool selected() const {
		return _selected;
	}
	void setSelected(bool selected);
	[[nodiscard]] bool hovered() const {
		return _hovered;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

private:
	std::shared_ptr<Data::Image> _picture;
	QString _typeLabel;
	QString _nameLabel;
	bool _selected = false;
	bool _hovered = false;
	rpl::lifetime _lifetime;
	Handler _handler;

};

} // namespace Dialog
