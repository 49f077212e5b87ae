#pragma once

#include "Graphics/items/item_editor_context.h"
#include "Workspace/canvas_factory.h"
#include "base/basic_types.h"

#include <QtCore/QPointer>
#include <QtCore/QString>

class QWidget;

namespace Graphics {
class TabWidget;
class View;
namespace Item {
class Image;
} // namespace Item
} // namespace Graphics

namespace Workspace {

// What the tabs and views ask of the editor window that holds them,
// without including it: the main widget is the host. Without one (a
// canvas shown alone, a print scene) they do without.
class EditorHost {
public:
	virtual ~EditorHost() = default;

	[[nodiscard]] virtual QWidget *hostWidget() = 0;
	[[nodiscard]] virtual Graphics::TabWidget *tabWidget() const = 0;
	[[nodiscard]] virtual EditorKind editorKind() const = 0;
	virtual void setEditorKind(EditorKind kind) = 0;
	virtual void showHomePage(bool show, bool reload) = 0;
	[[nodiscard]] virtual bool isHomePageShown() const = 0;
	virtual void openCableEditor() = 0;
	virtual void checkLabel() = 0;
	virtual void checkLabelAfterTemplateCreated() = 0;
	virtual void showStickerList(
		ShowType type,
		Graphics::Item::Image *image) = 0;
	virtual QPointer<Graphics::View> loadTemplateFromFile(
		const QString &path,
		int index,
		QString name) = 0;
	// The tool bar's Save button, where the editor shows one.
	virtual void enableSaveButton(bool enabled) = 0;
	// While a quit or a restart asks about the open labels, bringing
	// each to the front: nothing else may come over its questions.
	[[nodiscard]] virtual bool closingLabels() const {
		return false;
	}

	// The host of the running program: the application gives the source
	// for its lifetime (nullptr removes it); null without one.
	static void SetCurrentSource(Fn<EditorHost*()> source);
	[[nodiscard]] static EditorHost *Current();
	// The current tab's view of that host: the one look-up of "the label
	// being edited"; null without a host or a tab.
	[[nodiscard]] static Graphics::View *CurrentView();

};

} // namespace Workspace
