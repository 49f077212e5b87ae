/*
 * Builds the view for a cable label and sees that the label has bound texts. createView hands the
 * scene to a new view; afterSceneInit then re-lays the bound texts it finds or, when the scene
 * holds no items, adds a pair through MakeBoundText.
 */
#include "Editors/Cable/cable_canvas_factory.h"

#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "base/assertion.h"

namespace Editors::Cable {
namespace {

using Text = Graphics::Item::Text;

void MakeBoundText(
		Graphics::Scene *scene,
		const QString &text,
		Text::BoundSlot slot,
		bool editable) {
	const auto item = scene->addText(text, QPointF(0., 0.));
	item->setBoundSlot(slot);
	item->setEditable(editable);
	item->setRotation(0.);
	item->setBoundLayoutEnabled();
	item->setAutoPixelSize(true);
	item->setSelected(false);
}

} // namespace

QPointer<Graphics::View> CableCanvasFactory::createView(
		QWidget *parent,
		std::unique_ptr<Graphics::Scene> scene) {
	Expects(scene != nullptr);

	const auto result = new Graphics::View(std::move(scene), 2, parent);
	// Hiding the rulers re-lays the top chrome without their margins.
	result->setRulersShown(false);
	result->setDirectViewShown(false);
	result->setEditorType(2);
	return result;
}

void CableCanvasFactory::afterSceneInit(Graphics::Scene *scene) {
	if (!scene) {
		return;
	}
	// Run this after a saved label's items are in the scene: one still empty here would be given
	// the default pair.
	auto found = false;
	for (const auto item : scene->itemList(false)) {
		const auto text = dynamic_cast<Text*>(item);
		if (text && text->isBoundLayout()) {
			text->applyBoundGeometry();
			found = true;
		}
	}
	if (found || !scene->itemList(false).isEmpty()) {
		return;
	}
	// The second text starts not editable and unturned, which the layout panel shows as layout 0.
	const auto text = Text::boundDefaultPlainText(Text::BoundFirst);
	MakeBoundText(scene, text, Text::BoundFirst, true);
	MakeBoundText(scene, text, Text::BoundSecond, false);
	scene->clearSelection(nullptr);
	// The label's own two texts are no edit: closing it loses nothing
	// until the user changes it.
	if (const auto view = Graphics::View::ofTemplate(
			scene->labelTemplate().get())) {
		view->setSaved(true);
	}
}

} // namespace Editors::Cable
