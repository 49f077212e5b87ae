#pragma once

#include "Data/data_login.h"
#include "Dialog/content.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace Graphics {
class Template;
} // namespace Graphics

namespace Ui {
class CheckBox;
class IconButton;
class ProgressWidget;
class PushButton;
} // namespace Ui

namespace Dialog {

// Frees cloud quota: the signed-in user's cloud templates as cards, newest
// first, selected one by one or all at once and deleted on the server
// after a confirmation, one waited request a template; templates open in
// a tab are refused. The list is fetched again and rebuilt afterwards.
class ManageCloudTemplate final : public Content {
public:
	class TemplateItem;

	ManageCloudTemplate(
		std::shared_ptr<Graphics::Template> labelTemplate,
		QWidget *parent);
	~ManageCloudTemplate();

	void addItems();
	void selectAllItem(bool checked);
	void deleteItems();

	// The cards in list order.
	[[nodiscard]] std::vector<TemplateItem*> items() const;
	[[nodiscard]] int selectedCount() const {
		return _selected;
	}
	[[nodiscard]] QLabel *countLine() const {
		return _count;
	}
	[[nodiscard]] Ui::CheckBox *selectAllBox() const;
	[[nodiscard]] Ui::PushButton *deleteButton() const;
	[[nodiscard]] Ui::ProgressWidget *busyIndicator() const {
		return _busy;
	}

	// The body of one delete request.
	[[nodiscard]] static QByteArray DeleteBody(int templateId);

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;
	void prepare() override;

private:
	void _deleteItems();
	void loadRecords();
	void clearList();
	void selectionChanged(bool selected);
	void showCount();
	void previewArrived(int index);
	[[nodiscard]] bool deleteOnServer(int templateId);

	QFont _font;
	QPalette _palette;
	object_ptr<Ui::IconButton> _back;
	QScrollArea *_scroll = nullptr;
	QWidget *_scrollHost = nullptr;
	QWidget *_list = nullptr;
	QWidget *_frame = nullptr;
	QVBoxLayout *_mainLayout = nullptr;
	QVBoxLayout *_frameLayout = nullptr;
	QVBoxLayout *_listLayout = nullptr;
	QHBoxLayout *_bottomRow = nullptr;
	QHBoxLayout *_titleRow = nullptr;
	QHBoxLayout *_headerRow = nullptr;
	QHBoxLayout *_scrollHostLayout = nullptr;
	QLabel *_title = nullptr;
	QLabel *_count = nullptr;
	std::vector<QLabel*> _headers;
	object_ptr<Ui::CheckBox> _selectAll;
	object_ptr<Ui::PushButton> _delete;
	std::shared_ptr<Graphics::Template> _template;
	Data::Login::TemplateList _records;
	int _selected = 0;
	QWidget *_shade = nullptr;
	Ui::ProgressWidget *_busy = nullptr;

};

// One cloud template of the manager's list: check box, preview, name,
// label stock and size, save time. A press anywhere toggles it.
class ManageCloudTemplate::TemplateItem final : public QWidget {
public:
	// Unscaled widths of the preview, name, label and time columns; the
	// list's captions share them.
	static constexpr int kColumns[] = { 100, 170, 170, 150 };

	TemplateItem(
		QFont font,
		int index,
		Data::Login::TemplateRecord record,
		QWidget *parent);
	~TemplateItem();

	// Shows the cached preview, or asks for its download.
	void loadBg();
	void setLabelSize(const QString &imagePath);

	[[nodiscard]] int index() const {
		return _index;
	}
	[[nodiscard]] const Data::Login::TemplateRecord &record() const {
		return _record;
	}
	[[nodiscard]] Ui::CheckBox *checkBox() const;
	[[nodiscard]] QLabel *preview() const {
		return _preview;
	}
	[[nodiscard]] QLabel *nameLabel() const {
		return _name;
	}
	[[nodiscard]] QLabel *labelSizeLabel() const {
		return _labelSize;
	}
	[[nodiscard]] QLabel *timeLabel() const {
		return _time;
	}
	[[nodiscard]] const QString &previewPath() const {
		return _previewPath;
	}
	[[nodiscard]] rpl::producer<bool> selectionChanges() const {
		return _selection.events();
	}

	// The label-and-size text of a record: name, size or both.
	[[nodiscard]] static QString LabelSizeText(
		const Data::Login::TemplateRecord &record,
		const QString &size);

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	QFont _font;
	QPalette _palette;
	object_ptr<Ui::CheckBox> _check;
	QLabel *_preview = nullptr;
	QLabel *_name = nullptr;
	QLabel *_labelSize = nullptr;
	QLabel *_time = nullptr;
	int _index = 0;
	rpl::lifetime _lifetime;
	Data::Login::TemplateRecord _record;
	rpl::event_stream<bool> _selection;
	QHBoxLayout *_row = nullptr;
	QString _previewPath;
	QString _placeholder;
	QString _normalLook;
	QString _hoverLook;

};

} // namespace Dialog
