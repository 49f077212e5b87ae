#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <memory>

class QWidget;

namespace Graphics {
class Template;
class View;
} // namespace Graphics

namespace Dialog {

// Saves the label of the editor's current tab under a name: on this
// computer (two files in the user folder and the template's record rows)
// or to the signed-in user's cloud templates. One saver serves one save;
// the caller sets the name and the template first. Main thread.
class SaveTemplateImpl final : public QObject {
	Q_OBJECT

public:
	explicit SaveTemplateImpl(QObject *parent = nullptr);
	SaveTemplateImpl(
		const QString &name,
		std::shared_ptr<Graphics::Template> labelTemplate);
	~SaveTemplateImpl();

	void setName(const QString &name) {
		_name = name;
	}
	void setTemplate(std::shared_ptr<Graphics::Template> labelTemplate);
	[[nodiscard]] const QString &name() const {
		return _name;
	}

	// Writes "<id>.tavrio" and "<id>.png" in the user folder (or, for a
	// template with its local record, the two files the record names)
	// and inserts or updates the templateRecord and recentlyUsed rows.
	// Every file is replaced atomically and nothing is removed before it
	// is written: a failed save keeps the old files and rows, leaves the
	// view unsaved and shows "Save Failed". `saveAs`: the template is a
	// copy, always saved as a new record, its identity left alone.
	bool saveTemplateToLocal(bool saveAs);

	// A save marks its files "<id>.saving" until its rows are in, and a
	// save over a record keeps copies of what the files held: a save cut
	// off in between (a kill, a power loss) leaves the mark. Run once the
	// database is open, this removes the files of a new template whose
	// rows never came, puts back the copies of an overwrite whose row was
	// not updated, and then removes the marks. Main thread only.
	static void SettleInterruptedSaves();

	// Uploads a bound workbook and the preview, keeps a recently used row
	// and hands the document to the session's server save. True when the
	// save went out (and, with `waitForReply`, the server took it); false
	// without a token, after a failed upload or a refused reply. The
	// caller marks the view saved only on true.
	bool saveTemplateToCloud(
		bool saveAsNew,
		bool waitForReply,
		QWidget *parent);

	// The preview of the current tab's label: 8 pixels a millimetre,
	// turned with the label, over its background picture or white.
	[[nodiscard]] static QImage getPreviewImage();

	// Makes the current tab's bound workbook one of the signed-in user's
	// cloud files, uploaded under "<stem>.<suffix>" when it is not one
	// yet; `fileUrl` and `fileId` then hold its address and id.
	static bool uploadExcel(QString &fileUrl, QString stem, int &fileId);

	// The usage event of one save: "template_save", by its place.
	static void RecordSaveEvent(bool local);

	// The view the saved template is shown in, else the current tab's.
	[[nodiscard]] Graphics::View *view() const;

private:

	QString _name;
	std::shared_ptr<Graphics::Template> _template;

};

} // namespace Dialog
