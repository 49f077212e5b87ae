#pragma once

#include "Util/manage_template.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QMap>

#include <memory>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QWidget>

class QPushButton;

namespace Ui {
class ProgressWidget;
} // namespace Ui

namespace Graphics {

class View;

// The language administration panel of a canvas view: a manager picks
// the language whose document the view shows, copies the document to
// other languages and submits them all. Hidden unless the view shows an
// administered template.
class ManageView final : public QWidget {
public:
	explicit ManageView(QWidget *parent);
	~ManageView();

	// The document text of the language chosen in the box.
	[[nodiscard]] rpl::producer<QString> documentChosen() const {
		return _documentChosen.events();
	}
	// The caption the panel's tab takes after a language switch.
	[[nodiscard]] rpl::producer<QString> captionChosen() const {
		return _captionChosen.events();
	}

	void copyBtnPress();
	void copyToAllBtnPress();
	void saveCurrent();

	[[nodiscard]] QComboBox *languageBox() const {
		return _languageBox.data();
	}
	[[nodiscard]] int copyMode() const {
		return _copyMode;
	}
	[[nodiscard]] Ui::ProgressWidget *progress() const;
	// Runs the submit button's action.
	void submit();

	// The documents by language box index, shown by a view whose template
	// has no administered record.
	QMap<int, QString> documents;

protected:
	void resizeEvent(QResizeEvent *e) override;

private:
	void languageChosen(int index);
	[[nodiscard]] View *view() const;
	// The administered record of the view's template; null without one.
	[[nodiscard]] Util::ManageTemplate::GroupTemplate *record() const;
	[[nodiscard]] QString canvasDocument() const;
	void toast(const QString &text, bool success) const;

	object_ptr<QComboBox> _languageBox;
	QPushButton *_copyToOthers = nullptr;
	QPushButton *_copyToAll = nullptr;
	QPushButton *_submit = nullptr;
	int _copyMode = 0;
	rpl::lifetime _lifetime;
	rpl::event_stream<QString> _documentChosen;
	rpl::event_stream<QString> _captionChosen;
	const std::shared_ptr<Util::ManageTemplate> _service;
	int _currentIndex = -1;
	object_ptr<Ui::ProgressWidget> _progress;

};

} // namespace Graphics
