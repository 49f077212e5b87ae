#pragma once

#include "Dialog/content.h"
#include "base/basic_types.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtGui/QFont>

namespace Dialog {

// Picks a template to open. Stand-in until the template dialogs are
// built: only the "Open Local File" choice, which asks for a template
// file and opens it in a new tab.
class OpenTemplate final : public Content {
public:
	OpenTemplate(const QFont &font, QWidget *parent);

	// (parent, caption, start folder, filter) to the chosen path, empty
	// when cancelled.
	using FileChooser = Fn<QString(
		QWidget *parent,
		const QString &caption,
		const QString &folder,
		const QString &filter)>;
	// Tests answer the file chooser; nullptr restores the file dialog.
	static void SetFileChooserForTests(FileChooser chooser);

	[[nodiscard]] QPushButton *localFileButton() const {
		return _local.data();
	}
	// The "Open Local File" choice.
	void openLocalFile();

protected:
	void prepare() override;
	void resizeEvent(QResizeEvent *e) override;

private:
	QFont _font;
	QPointer<QLabel> _title;
	QPointer<QPushButton> _local;
	QPointer<QPushButton> _cancel;

};

} // namespace Dialog
