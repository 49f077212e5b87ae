#pragma once

#include "Dialog/content.h"

#include <QtCore/QString>
#include <QtWidgets/QLabel>

class QHBoxLayout;
class QVBoxLayout;

namespace Ui {
class IconButton;
class IconButtonOld;
} // namespace Ui

namespace Dialog {

// Hands an exported template file to the user: copies it to the clipboard
// as a file URL, or reveals it in its folder. Neither closes the dialog.
class ShareDia final : public Content {
public:
	ShareDia(
		const QString &name,
		const QString &path,
		gsl::not_null<QWidget*> parent);
	~ShareDia();

	[[nodiscard]] const QString &path() const {
		return _path;
	}
	[[nodiscard]] QLabel *title() const;
	[[nodiscard]] QLabel *fileName() const;
	[[nodiscard]] Ui::IconButton *copyButton() const;
	[[nodiscard]] Ui::IconButton *openButton() const;
	[[nodiscard]] Ui::IconButtonOld *closeButton() const;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void copyFile();
	void openLocation();

	QLabel _fileIcon;
	QString _path;
	// The file's whole name, which the box may show elided.
	QString _file;
	object_ptr<QWidget> _fileBox;
	object_ptr<QVBoxLayout> _column;
	object_ptr<QHBoxLayout> _titleRow;
	object_ptr<QHBoxLayout> _fileRow;
	object_ptr<QLabel> _title;
	object_ptr<QLabel> _fileName;
	object_ptr<Ui::IconButtonOld> _close;
	object_ptr<Ui::IconButton> _copy;
	object_ptr<Ui::IconButton> _open;
	rpl::lifetime _lifetime;

};

} // namespace Dialog
