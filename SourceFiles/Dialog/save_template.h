#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include <memory>

class QWidget;

namespace Graphics {
class Template;
} // namespace Graphics

namespace Dialog {

// Saves one template: its document goes to the template's file on this
// computer. Cloud saves come with the account's template list.
class SaveTemplateImpl final {
public:
	SaveTemplateImpl(
		const QString &name,
		std::shared_ptr<Graphics::Template> labelTemplate);

	// Writes the document of the view showing the template to its
	// document file, else to the file it was opened from, else to a new
	// "<name>.tavrio" in the user folder with "<name>.png" beside it; and
	// to the file it was opened from when that is another file. Each file
	// is replaced atomically. True, and the view marked saved, only when
	// every write succeeded.
	[[nodiscard]] bool saveTemplateToLocal(bool saveAs);
	// Not built yet: always false.
	[[nodiscard]] bool saveTemplateToCloud(
		bool saveAs,
		bool flag,
		QWidget *parent);

	[[nodiscard]] const QString &name() const {
		return _name;
	}

private:
	QString _name;
	std::shared_ptr<Graphics::Template> _template;

};

// The save dialog. Until it has its fields it asks nothing: it saves
// the template locally and, as a dialog does when it closes, fires
// `token` on the save-ended stream (0 or more only), saved or not.
class SaveTemplate final {
public:
	SaveTemplate(
		QFont font,
		std::shared_ptr<Graphics::Template> labelTemplate,
		bool saveAs,
		QWidget *parent,
		bool fromPrint,
		int token,
		bool flag);

	[[nodiscard]] bool saved() const {
		return _saved;
	}

private:
	bool _saved = false;

};

} // namespace Dialog
