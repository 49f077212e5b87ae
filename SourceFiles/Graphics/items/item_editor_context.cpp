#include "Graphics/items/item_editor_context.h"

#include "core/dots_per_millimetre.h"

#include "base/assertion.h"

#include <QtGui/QGuiApplication>

namespace Graphics::Item {
namespace {

EditorContext *CurrentContext = nullptr;

} // namespace

EditorContext &EditorContext::Current() {
	AssertCustom(CurrentContext != nullptr, "\"CurrentContext != nullptr\"");

	return *CurrentContext;
}

bool EditorContext::Installed() {
	return (CurrentContext != nullptr);
}

void EditorContext::Install(EditorContext *context) {
	CurrentContext = context;
}

Qt::KeyboardModifiers EditorContext::keyboardModifiers() const {
	return QGuiApplication::keyboardModifiers();
}

SceneContext &EditorContext::currentSceneContext() {
	const auto current = currentScene();
	AssertCustom(current != nullptr, "\"currentView() != nullptr\"");

	return scene(current);
}

double EditorContext::printDpi() const {
	return Core::kDotsPerInch;
}

} // namespace Graphics::Item
