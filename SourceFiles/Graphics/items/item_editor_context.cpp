/*
 * Gives canvas items their surroundings through two pointers: one installed editor context for the
 * whole process, and a stack of render inputs for each thread. While a render scope lives on a
 * thread, the language and the time come from its inputs, and the editor reports itself as not
 * installed there. Font families are looked up ahead and kept by name and id, so later reads touch
 * only the hashes.
 */
#include "Graphics/items/item_editor_context.h"

#include "Data/data_font.h"
#include "Database/global.h"
#include "core/dots_per_millimetre.h"
#include "crl/crl_time.h"

#include "base/assertion.h"

#include <QtGui/QGuiApplication>

namespace Graphics::Item {
namespace {

EditorContext *CurrentContext = nullptr;

constexpr auto kDefaultFontFamily = "Alibaba PuHuiTi 2.0";

// Not owned: the inputs handed to a scope must outlive it. Being thread-local, a scope opened on
// one thread stays invisible to the others.
thread_local const RenderInputs *CurrentInputs = nullptr;

// The id goes first because it holds no slash, so the first slash ends it even when the name has
// slashes too: 12 and "A/B" give "12/A/B".
[[nodiscard]] QString FamilyKey(const QString &name, int fontId) {
	return QString::number(fontId) + QChar('/') + name;
}

} // namespace

EditorContext &EditorContext::Current() {
	AssertCustom(CurrentContext != nullptr, "\"CurrentContext != nullptr\"");

	return *CurrentContext;
}

bool EditorContext::Installed() {
	// Items drawn in a render scope are drawn off the editor, whatever
	// thread they are on.
	return (CurrentContext != nullptr) && !RenderScope::Current();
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

QString FontFamilies::Lookup(const QString &name, int fontId) {
	if (Data::Font::isFontDatabaseContains(name)) {
		return name;
	}
	const auto registered = QString::fromStdString(
		Data::Font::remoteFontFromDatabase(fontId).fontDatabaseName);
	return registered.isEmpty() ? QString(kDefaultFontFamily) : registered;
}

void FontFamilies::resolve(const QString &name, int fontId) {
	const auto key = FamilyKey(name, fontId);
	if (_families.contains(key)) {
		return;
	}
	// A font downloaded since the label was saved shows under the name it
	// was registered with, as an opened label renames it.
	const auto registered = (fontId > 0)
		? QString::fromStdString(
			Data::Font::remoteFontFromDatabase(fontId).fontDatabaseName)
		: QString();
	// The key keeps the stored name, not the registered one, so family() finds the answer with the
	// pair the label holds.
	_families.insert(
		key,
		Lookup(registered.isEmpty() ? name : registered, fontId));
}

QString FontFamilies::family(const QString &name, int fontId) const {
	return _families.value(FamilyKey(name, fontId));
}

void FontFamilies::resolveCell(
		const QString &name,
		int fontId,
		QString family) {
	// A later call for the same pair replaces the family, whereas resolve() keeps its first
	// answer.
	_cellFamilies.insert(FamilyKey(name, fontId), std::move(family));
}

QString FontFamilies::cellFamily(const QString &name, int fontId) const {
	return _cellFamilies.value(FamilyKey(name, fontId));
}

RenderScope::RenderScope(const RenderInputs &inputs)
: _previous(CurrentInputs) {
	CurrentInputs = &inputs;
}

RenderScope::~RenderScope() {
	// Puts back the enclosing scope's inputs, so nested scopes must end in reverse order of their
	// creation.
	CurrentInputs = _previous;
}

const RenderInputs *RenderScope::Current() {
	return CurrentInputs;
}

Core::Settings::Language RenderLanguage() {
	if (const auto inputs = RenderScope::Current()) {
		return inputs->language;
	}
	return Global::settings().language();
}

qint64 RenderNow() {
	if (const auto inputs = RenderScope::Current()) {
		return inputs->now;
	}
	return crl::wall_now();
}

} // namespace Graphics::Item
