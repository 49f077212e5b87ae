#pragma once

#include "Graphics/items/item_image.h"
#include "RightBar/page.h"
#include "rpl/lifetime.h"

#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

class QLabel;


namespace Ui {
class IconButton;
class Label;
class Slider;
class SwitchButton;
} // namespace Ui

namespace RightBar {

class SliderWidget;

// The page of picture items. A local picture gets a filter choice and a
// contrast slider, an SVG sticker a fill switch and, unfilled, a line
// width slider. Every change is one image parameter edit; slider drags
// preview on the item and record one edit at release.
class Image final : public Page {
public:
	// Parameter codes of the image parameter edit.
	enum Parameter : int {
		NoParameter = 0,
		AspectRatioParameter = 1,
		FillParameter = 2,
		FilterParameter = 3,
		ContrastParameter = 4,
		ThicknessParameter = 5,
	};

	explicit Image(QWidget *parent);
	~Image();

	void bind(QList<QGraphicsItem*> items) override;
	[[nodiscard]] PageType type() const override {
		return ImagePage;
	}
	void onSelectChanged(bool selected) override;

	void setCurrentValue(Graphics::Item::Image *item);
	void updatePreviewImage(
		int sourceType,
		const QString &path,
		bool isSvg,
		const QPixmap &picture);
	[[nodiscard]] QImage rescaleImage(const QImage &image);
	void updateControlLayout();
	void updateSliderViewPosition();
	void finishSliderEdit();

	[[nodiscard]] Graphics::Item::Image *boundItem() const {
		return _bound.data();
	}

	// The controls, for the panel's tests.
	struct Controls {
		Ui::IconButton *replace = nullptr;
		QLabel *picture = nullptr;
		Ui::Label *proportionsLabel = nullptr;
		Ui::Label *filterLabel = nullptr;
		Ui::Label *contrastLabel = nullptr;
		Ui::Label *fillLabel = nullptr;
		Ui::Label *lineWidthLabel = nullptr;
		Ui::IconButton *grayscale = nullptr;
		Ui::IconButton *blackWhite = nullptr;
		QLabel *contrastValue = nullptr;
		QLabel *lineWidthValue = nullptr;
		QWidget *warning = nullptr;
		Ui::Slider *contrast = nullptr;
		Ui::Slider *lineWidth = nullptr;
		Ui::SwitchButton *proportions = nullptr;
		Ui::SwitchButton *fill = nullptr;
		SliderWidget *contrastBubble = nullptr;
		SliderWidget *lineWidthBubble = nullptr;
	};
	[[nodiscard]] const Controls &controls() const {
		return _c;
	}

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	struct SliderEdit {
		QPointer<Graphics::Item::Image> target;
		int parameter = NoParameter;
		int startValue = 0;
	};

	void setupWarning();
	void setupConnections();
	void refresh(Graphics::Item::Image *item);
	void startSliderEdit(int parameter);
	void contrastChanged(int value);
	void lineWidthChanged(int value);
	void filterChosen(int filter);
	void fillSwitched(bool on);
	void replace();
	void record(Graphics::Item::Image *item, int parameter, int now, int was);
	void placeBubble(SliderWidget *bubble, Ui::Slider *slider);
	void updatePreviews(const QImage &picture);

	Controls _c;
	QList<QPointer<Graphics::Item::Image>> _images;
	QPointer<Graphics::Item::Image> _bound;
	bool _isSvg = false;
	SliderEdit _sliderEdit;
	// The scaled picture and its previews of the last source picture.
	qint64 _previewKey = 0;
	QImage _scaled;
	rpl::lifetime _bindingLifetime;

};

} // namespace RightBar
