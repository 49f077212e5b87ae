#pragma once

#include "Graphics/items/commands/base.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

namespace Data {
class Image;
} // namespace Data

namespace Graphics::Item::Command {

// The geometry of one picture item, put back as a whole.
struct PictureGeometry {
	QRectF rect;
	QPointF pos;
	QPointF transformOrigin;
};

// A new picture for picture items. The first redo records the geometry
// the new picture gave each item, so later redos repeat it exactly.
class Image final : public Base {
public:
	using GeometryState = PictureGeometry;
	struct ImageState {
		QList<QGraphicsItem*> items;
		QList<std::shared_ptr<Data::Image>> oldImages;
		std::shared_ptr<Data::Image> newImage;
	};

	Image(
		const ImageState &state,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	QList<QGraphicsItem*> _items;
	QList<std::shared_ptr<Data::Image>> _oldImages;
	std::shared_ptr<Data::Image> _newImage;
	QList<GeometryState> _oldGeometry;
	QList<GeometryState> _newGeometry;

};

// One parameter of picture items: 1 keep aspect ratio, 2 fill, 3 filter
// type, 4 contrast (0 to 255), 5 line thickness.
class ImageParm final : public Base {
public:
	using GeometryState = PictureGeometry;
	struct ImageParms {
		QList<QGraphicsItem*> items;
		int type = 0;
		int oldValue = 0;
		int newValue = 0;
	};

	ImageParm(
		const ImageParms &parms,
		gsl::not_null<QGraphicsScene*> scene,
		Callback callback,
		QUndoCommand *parent = nullptr);

	void undo() override;
	void redo() override;
	[[nodiscard]] int id() const override;
	void updateMirrorItem(const MirrorMap &map) override;
	[[nodiscard]] QList<QGraphicsItem*> getItems() const override;

private:
	void apply(int value, bool undo);

	QList<QGraphicsItem*> _items;
	int _type = 0;
	int _oldValue = 0;
	int _newValue = 0;
	QList<GeometryState> _oldGeometry;
	QList<GeometryState> _newGeometry;

};

} // namespace Graphics::Item::Command
