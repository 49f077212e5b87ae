/*
 * Tests the commands that replace a picture and that change its filter, contrast or aspect ratio.
 * Each test builds pictures on the scene, writes any replacement file into a working folder of its
 * own, pushes a command and compares image, geometry or serialized form after undo and redo. The
 * storage has to exist while commands do, so setup creates it first and teardown clears the stack
 * before releasing it.
 */
#include "command_fixture.h"

#include "Data/data_image.h"
#include "Graphics/items/commands/image.h"
#include "Graphics/items/item_image.h"
#include "Storage/storage.h"
#include "core/settings.h"
#include "graphics_items/element_fixture.h"
#include "support/working_folder.h"

#include <QtCore/QDir>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

namespace {

using namespace Graphics::Item::Command;
using Picture = Graphics::Item::Image;
using Changes = Tests::Recorder<rpl::empty_value>;

// A scene with a working folder of its own, where generated pictures and
// the recent list go.
class ImageCommandTest : public Tests::CommandTest {
protected:
	// The folder member is constructed together with the fixture, so it is already in place when
	// the storage is created. A failed assertion here keeps the test body from running.
	void SetUp() override {
		ASSERT_TRUE(_folder.valid());
		storage = std::make_unique<Storage::Storage>(context.settings);
	}
	// The commands go first, while the storage still exists. Resetting the storage here also
	// matters because it is declared before `_folder` and would otherwise outlive it.
	void TearDown() override {
		stack.clear();
		storage = nullptr;
	}

	// The name is appended directly to the working folder path, without adding a separator. A
	// failed save is reported but does not stop the test, and reusing a name overwrites the
	// earlier file.
	[[nodiscard]] std::shared_ptr<Data::Image> generated(
			const QString &name,
			QSize size) {
		auto image = QImage(size, QImage::Format_ARGB32);
		image.fill(Qt::darkGray);
		const auto path = gWorkingDir + name;
		EXPECT_TRUE(image.save(path, "PNG"));
		return std::make_shared<Data::Image>(path);
	}

	Picture *picture(QPointF position) {
		const auto result = new Picture(position);
		scene.addItem(result);
		return result;
	}

	std::unique_ptr<Storage::Storage> storage;

private:
	Tests::WorkingFolder _folder;

};

TEST_F(ImageCommandTest, NewPictureKeepsTheTopLeftAndUndoRestoresAll) {
	const auto item = picture(QPointF(40, 30));
	const auto locked = picture(QPointF(200, 30));
	// Rotation around an origin off the corner makes the check meaningful: a new size then shifts
	// the corner in the scene unless the command corrects for it.
	item->setRotation(30.);
	item->setTransformOriginPoint(QPointF(5, 5));
	const auto oldImage = item->image();
	const auto oldLocked = locked->image();
	const auto oldRect = item->rect();
	const auto oldPos = item->pos();
	// Taken in scene coordinates, since with a rotation `pos()` alone does not tell where the top
	// left corner appears.
	const auto corner = item->mapToScene(oldRect.topLeft());
	locked->setLocked(true);

	const auto wide = generated("wide.png", QSize(200, 100));
	stack.push(new Image(
		{ { item, locked }, { oldImage, oldLocked }, wide },
		&scene,
		record()));
	EXPECT_EQ(item->image(), wide);
	EXPECT_EQ(locked->image(), oldLocked);
	EXPECT_NE(item->rect(), oldRect);
	const auto mapped = item->mapToScene(item->rect().topLeft());
	// The mapping goes through a rotation in floating point, so the corner is compared with a
	// tolerance rather than exactly.
	EXPECT_NEAR(mapped.x(), corner.x(), 1e-6);
	EXPECT_NEAR(mapped.y(), corner.y(), 1e-6);
	// Position and origin may both change with the new size, so all three values are kept to check
	// that redo returns to exactly this state.
	const auto newRect = item->rect();
	const auto newPos = item->pos();
	const auto newOrigin = item->transformOriginPoint();

	stack.undo();
	EXPECT_EQ(item->image(), oldImage);
	EXPECT_EQ(item->rect(), oldRect);
	EXPECT_EQ(item->pos(), oldPos);
	EXPECT_EQ(item->transformOriginPoint(), QPointF(5, 5));
	stack.redo();
	EXPECT_EQ(item->image(), wide);
	EXPECT_EQ(item->rect(), newRect);
	EXPECT_EQ(item->pos(), newPos);
	EXPECT_EQ(item->transformOriginPoint(), newOrigin);
	EXPECT_EQ(calls, (std::vector<Call>{
		{ ImageId, Action::Redo },
		{ ImageId, Action::Undo },
		{ ImageId, Action::Redo },
	}));
}

// A picture read from a document gets its element object back, byte for
// byte, when a new picture or a filter is undone (z aside).
TEST_F(ImageCommandTest, UndoGivesTheReadPictureBackByteForByte) {
	const auto own = gWorkingDir + "Tavrio/File/User/read.png";
	ASSERT_TRUE(QDir().mkpath(gWorkingDir + "Tavrio/File/User"));
	auto image = QImage(QSize(30, 20), QImage::Format_ARGB32);
	image.fill(Qt::darkGray);
	// The file has to exist before the item is read, because the element's data is about to point
	// at it.
	ASSERT_TRUE(image.save(own, "PNG"));
	auto object = Tests::ElementFixture("picture_embedded.json");
	object["data"] = own.toStdString();
	const auto item = Picture::fromJson(object, 1.).release();
	ASSERT_NE(item, nullptr);
	scene.addItem(item);
	const auto written = [&] {
		auto result = item->serialization();
		result.erase("zIndex");
		return json11::Json(result).dump();
	};
	const auto before = written();
	stack.push(new Image(
		{ { item }, { item->image() }, generated("wide.png", QSize(200, 100)) },
		&scene,
		record()));
	// Without this check the comparison after undo would also pass for a command that did nothing.
	EXPECT_NE(written(), before);
	stack.undo();
	EXPECT_EQ(written(), before);
	stack.push(new ImageParm(
		{ { item }, 4, item->contrast(), 40 },
		&scene,
		record()));
	EXPECT_NE(written(), before);
	stack.undo();
	EXPECT_EQ(written(), before);
}

TEST_F(ImageCommandTest, FilterRendersOnlyOnChangeAndContrastAlways) {
	const auto item = picture(QPointF(10, 10));
	const auto filter = item->filterType();
	const auto contrast = item->contrast();
	// Subscribed before the first push so that it counts every change the commands cause.
	auto changes = Changes(item->changes());
	// The fields are the items, the property to set, its old value and its new one. Setting the
	// filter to the value it already has must not render, whereas the contrast command that
	// follows renders even with an equal value.
	stack.push(new ImageParm({ { item }, 3, filter, filter }, &scene, record()));
	EXPECT_TRUE(changes.values.empty());
	stack.push(new ImageParm(
		{ { item }, 4, contrast, contrast },
		&scene,
		record()));
	EXPECT_EQ(changes.values.size(), 1u);

	// A contrast outside 0 to 255 changes nothing.
	stack.push(new ImageParm({ { item }, 4, contrast, 300 }, &scene, record()));
	// Values just past the range, like -1, and far past it, like 300, are both ignored, so the
	// count stays at one render.
	stack.push(new ImageParm({ { item }, 4, contrast, -1 }, &scene, record()));
	EXPECT_EQ(item->contrast(), contrast);
	EXPECT_EQ(changes.values.size(), 1u);

	stack.push(new ImageParm({ { item }, 4, contrast, 40 }, &scene, record()));
	EXPECT_EQ(item->contrast(), 40);
	stack.undo();
	EXPECT_EQ(item->contrast(), contrast);
}

TEST_F(ImageCommandTest, AspectRatioUndoRestoresTheRecordedGeometry) {
	const auto items = QList<Picture*>{
		picture(QPointF(10, 10)),
		picture(QPointF(120, 10)),
		picture(QPointF(230, 10)),
	};
	const auto wide = generated("wide.png", QSize(200, 100));
	auto list = QList<QGraphicsItem*>();
	for (const auto item : items) {
		item->updateImageData(wide, false, false);
		item->setAspectRatio(false, false);
		// A 100 by 90 rectangle does not match the 200 by 100 picture, so turning the aspect ratio
		// on has to change it. The ratio is switched off first so that this shape can stand.
		item->setRect(QRectF(0, 0, 100, 90), true);
		list.push_back(item);
	}
	stack.push(new ImageParm({ list, 1, 0, 1 }, &scene, record()));
	const auto fitted = items[0]->rect();
	EXPECT_TRUE(items[0]->isAspectRatio());
	EXPECT_NE(fitted, QRectF(0, 0, 100, 90));

	stack.undo();
	for (const auto item : items) {
		EXPECT_FALSE(item->isAspectRatio());
		EXPECT_EQ(item->rect(), QRectF(0, 0, 100, 90));
	}
	stack.redo();
	EXPECT_EQ(items[0]->rect(), fitted);
	// One selection of all three and one notification per step.
	EXPECT_EQ(selected().size(), 3);
	EXPECT_EQ(calls, (std::vector<Call>{
		{ ImageParmId, Action::Redo },
		{ ImageParmId, Action::Undo },
		{ ImageParmId, Action::Redo },
	}));
}

} // namespace
