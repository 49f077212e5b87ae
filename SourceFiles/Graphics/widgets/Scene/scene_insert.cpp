/*
 * Turns a requested element kind into an element on the scene, sized against the label.
 * onGraphicsApplies() switches on the kind and builds the element at the origin; initItemPos()
 * then moves it to the label's centre or, on an adaptive continuous label, behind the rightmost
 * element. insertElement() holds the ordered steps that put an element on the scene and subscribe
 * to its changes. The file dialogs go through replaceable functions, so that tests can answer
 * without opening a window.
 */
#include "Graphics/widgets/Scene/scene.h"

#include "Data/data_image.h"
#include "Database/global.h"
#include "Graphics/items/commands/add.h"
#include "Graphics/items/item_address.h"
#include "Graphics/items/item_bar_code.h"
#include "Graphics/items/item_base.h"
#include "Graphics/items/item_image.h"
#include "Graphics/items/item_line.h"
#include "Graphics/items/item_qr_code.h"
#include "Graphics/items/item_rfid.h"
#include "Graphics/items/item_shape.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/items/item_time.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "base/debug_log.h"
#include "rpl/rpl.h"
#include "styles/style_Graphics.h"
#include "ui/widgets/toast.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QUndoStack>

#include <limits>

namespace Graphics {
namespace {

constexpr auto kNoKind = Scene::kNoInsertKind;
constexpr auto kContinuousLabel = 1;

// While one of these is empty the real dialog opens, so passing an empty function to its setter
// restores normal behaviour.
ImageFileChooser ChooserForTests;
ImageFilesChooser FilesChooserForTests;
ImageFileChooser SaveChooserForTests;

[[nodiscard]] QWidget *MainWindow() {
	const auto parent = ToastParent();
	return parent ? parent->window() : nullptr;
}

// Has to be asked before a new element of that kind is added, since the new one would be found as
// well.
[[nodiscard]] bool HasKind(const Scene &scene, int kind) {
	const auto items = scene.itemList(false);
	return std::any_of(items.begin(), items.end(), [&](QGraphicsItem *item) {
		return static_cast<Item::Base*>(item)->ID() == kind;
	});
}

} // namespace

void SetImageFileChooserForTests(ImageFileChooser chooser) {
	ChooserForTests = std::move(chooser);
}

QString ChooseImageFile(
		QWidget *parent,
		const QString &caption,
		const QString &folder,
		const QString &filter) {
	return ChooserForTests
		? ChooserForTests(parent, caption, folder, filter)
		: QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void SetSaveFileChooserForTests(ImageFileChooser chooser) {
	SaveChooserForTests = std::move(chooser);
}

QString ChooseSaveFile(
		QWidget *parent,
		const QString &caption,
		const QString &suggested,
		const QString &filter) {
	return SaveChooserForTests
		? SaveChooserForTests(parent, caption, suggested, filter)
		: QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

void SetImageFilesChooserForTests(ImageFilesChooser chooser) {
	FilesChooserForTests = std::move(chooser);
}

QStringList ChooseImageFiles(
		QWidget *parent,
		const QString &caption,
		const QString &folder,
		const QString &filter) {
	return FilesChooserForTests
		? FilesChooserForTests(parent, caption, folder, filter)
		: QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

// The stacking value is generated before addItem(), so the new element is not among those it is
// compared with. clearSaved() comes after the size limit and the rotation, so it subscribes once
// the element has its initial shape.
void Scene::insertElement(Item::Base *item) {
	clearSelection();
	item->setZValue(generateNextZValue(item->ID()));
	addItem(item);
	applyInitialItemSizeLimit(item);
	initRotateByDirection(item);
	itemZValueChanged(item);
	_insertKind = kNoKind;
	_cursorRequests.fire(QCursor(Qt::ArrowCursor));
	clearSaved(item);
	if (_view) {
		_view->setFocus(Qt::OtherFocusReason);
	}
	watchInsertedElement(item);
}

void Scene::watchInsertedElement(Item::Base *item) {
	wireElement(item, true);
}

// Subscribes to stacking changes rather than reacting to one. Each call adds another subscription
// that lasts as long as the scene's lifetime, so it should run once per element.
void Scene::itemZValueChanged(Item::Base *item) {
	watchLockChanges(item);
	item->stackingChanges(
	) | rpl::with_next([=] {
		if (_view) {
			_view->requestRefresh();
		}
	}, _lifetime);
}

void Scene::onGraphicsApplies(
		Core::GraphicsType &kind,
		const QString &text,
		bool contentGiven) {
	const auto origin = QPointF();
	auto item = static_cast<Item::Base*>(nullptr);
	auto place = true;
	// A recognised code brings its own text.
	const auto given = Item::LimitTextLength(text);
	switch (int(kind)) {
	// addLocalImage() asks for the file, decodes it and places the element itself, and it adds
	// nothing when the dialog is cancelled.
	case Core::GraphicsType::Picture:
		addLocalImage();
		return;
	case Core::GraphicsType::Sticker:
		item = add<Item::Image>(origin);
		break;
	case Core::GraphicsType::DateTime:
		item = addTime(origin);
		break;
	case Core::GraphicsType::Text: {
		const auto content = given.isEmpty()
			? tr::lng_draw_default_text(tr::now)
			: given;
		const auto added = addText(content, origin);
		// The flag, not the text, decides the look: a placeholder is gray and counts as unedited,
		// real content is black and edited.
		added->setIsEdited(contentGiven);
		added->setDefaultTextColor(contentGiven ? Qt::black : Qt::gray);
		added->syncBoundFollowerText();
		item = added;
	} break;
	case Core::GraphicsType::QrCode: {
		const auto code = add<Item::QrCode>(origin);
		if (!given.isEmpty()) {
			code->setText(given);
		}
		item = code;
	} break;
	case Core::GraphicsType::BarCode: {
		const auto code = add<Item::BarCode>(origin);
		if (!given.isEmpty()) {
			code->setText(given);
		}
		item = code;
	} break;
	case Core::GraphicsType::Line:
		item = add<Item::Line>(origin);
		break;
	case Core::GraphicsType::Shape:
		item = addShape(origin);
		break;
	case Core::GraphicsType::Address: {
		// A sample of three lines the user replaces.
		const auto sample = QStringLiteral(
			"Anna Smith\n12 High Street\nSpringfield 12345");
		const auto address = add<Item::Address>(origin, sample);
		// Measured for these three lines and kept out of the cache, which serves the default text.
		address->setPixelSize(initialTextPixelSize(sample, false));
		item = address;
	} break;
	case Core::GraphicsType::SerialNumber: {
		const auto serial = addText(QStringLiteral("1"), origin);
		serial->setMatchSerialNumber(true);
		serial->setEditable(false);
		// Leaving in-place editing deselects it; the new element is
		// still the one the user is working on, as for every other kind.
		serial->setSelected(true);
		item = serial;
	} break;
	case Core::GraphicsType::Rfid: {
		// Both refusals return before an element is created, so a rejected request leaves the
		// scene and the undo stack untouched.
		if (_labelTemplate->label().labelType == kContinuousLabel) {
			Ui::Toast::showToast(
				ToastParent(),
				tr::lng_rfid_add_error_msg2(tr::now),
				Ui::Toast::Warning);
			return;
		} else if (HasKind(*this, Core::GraphicsType::Rfid)) {
			Ui::Toast::showToast(
				ToastParent(),
				tr::lng_rfid_add_error_msg(tr::now),
				Ui::Toast::Warning);
			return;
		}
		const auto rfid = add<Item::Rfid>();
		rfid->resetRect(sceneRect());
		rfid->fireChanges();
		item = rfid;
		// resetRect() has already taken the geometry from the scene rectangle, so the element must
		// not be moved afterwards.
		place = false;
	} break;
	case Core::GraphicsType::Table:
		if (HasKind(*this, Core::GraphicsType::Table)) {
			Ui::Toast::showToast(
				ToastParent(),
				tr::lng_insert_at_most_one_table(tr::now),
				Ui::Toast::Warning);
			return;
		}
		item = addTable(origin);
		break;
	default:
		return;
	}
	if (place) {
		initItemPos(item);
	}
	// Without a view there is no stack and the insertion cannot be undone. The push comes after
	// placing, so the command is created with the element in its final position.
	// QUndoStack::push() calls redo() at once and takes ownership of the command, so that first
	// redo() meets an element that already exists.
	if (const auto stack = undoStack()) {
		stack->push(new Item::Command::Add(
			this,
			{ { item, false } },
			QString(),
			nullptr,
			_undoCallback));
	}
	if (_view) {
		_view->updateContinuousLabelWidth(false);
	}
}

Item::Text *Scene::addText(const QString &text, QPointF position) {
	const auto result = add<Item::Text>(
		position,
		text,
		false,
		false,
		false,
		false);
	wireTextReactions(result);
	result->setPixelSize(initialTextPixelSize(text, false));
	return result;
}

Item::Time *Scene::addTime(QPointF position) {
	const auto result = add<Item::Time>(position);
	result->setPixelSize(initialTextPixelSize(result->text(), false));
	return result;
}

Item::Shape *Scene::addShape(QPointF position) {
	const auto &st = st::defaultShapeItem;
	auto width = double(st.defaultSize.width());
	auto height = double(st.defaultSize.height());
	const auto label = _labelTemplate->rect(203);
	// A shape taller than the label's shorter side is reduced to that side and made twice as wide.
	// If the default height were 100, a label of 400 by 60 would give a side of 60 and a shape of
	// 120 by 60.
	const auto side = int(std::min(label.width(), label.height()));
	if (side < height) {
		width = 2. * side;
		height = side;
	}
	// Added after the reduction, so the rectangle is larger than the chosen size by one handle on
	// each axis.
	const auto margin = double(st::itemBorder.handleSize);
	const auto result = add<Item::Shape>(position);
	result->setRect(QRectF(0., 0., width + margin, height + margin), true);
	return result;
}

void Scene::addLocalImage() {
	const auto path = ChooseImageFile(
		MainWindow(),
		tr::lng_image_choose(tr::now),
		QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
		QStringLiteral("Images (*.png *.bmp *.jpg *.jpeg)"));
	// Cleared before the path is checked, so a cancelled dialog ends the pending insertion too.
	_insertKind = kNoKind;
	if (path.isEmpty()) {
		return;
	}
	const auto info = QFileInfo(path);
	if (Global::hasApplication()) {
		// The folder is remembered even if the picture then turns out to be unreadable.
		Global::applicationSettings().imageDialogFolder = info.absolutePath();
	}
	// A picture that does not decode, or is too large to, adds nothing
	// rather than an element the user did not choose.
	const auto source = std::make_shared<Data::Image>(path);
	if (source->image(QSize()).isNull()) {
		LOG(("Picture Error: could not read %1").arg(path));
		return;
	}
	const auto item = add<Item::Image>(QPointF());
	item->updateImageData(source, true, false);
	initItemPos(item);
}

void Scene::initItemPos(QGraphicsItem *item) {
	const auto base = dynamic_cast<Item::Base*>(item);
	if (!base) {
		return;
	}
	const auto scene = sceneRect();
	const auto painted = PaintedInScene(base);
	if (!_adaptiveContinuousLabel) {
		// Moves by the difference of the centres, because the painted rectangle need not start at
		// the element's position. With the label's centre at (200, 100) and the painted centre at
		// (50, 30) the step is (150, 70).
		base->moveBy(
			scene.center().x() - painted.center().x(),
			scene.center().y() - painted.center().y());
		return;
	}
	// A strip as high as the label and practically endless in width. Its right edge is -max/4 +
	// max/2 = max/4, so the sums stay within the range of a double.
	const auto band = QRectF(
		-std::numeric_limits<double>::max() / 4.,
		scene.y(),
		std::numeric_limits<double>::max() / 2.,
		scene.height());
	// Stays 0 when no other element crosses the strip, which puts the first one at x = 0. An
	// element at x = 120 that is 80 wide moves the next one to 200.
	auto right = 0.;
	for (const auto other : itemList(false)) {
		if (other == item) {
			continue;
		}
		const auto rect = other->sceneBoundingRect();
		if (rect.intersected(band).height() > 0.) {
			right = std::max(right, rect.x() + rect.width());
		}
	}
	const auto height = base->contentRect().height();
	const auto target = QPointF(
		right,
		scene.y() + scene.height() / 2. - height / 2.);
	base->moveBy(
		target.x() - painted.x(),
		target.y() - painted.y());
}

} // namespace Graphics
