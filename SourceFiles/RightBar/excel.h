#pragma once

#include "RightBar/form_page.h"
#include "core/graphics_type.h"

#include <QtCore/QPointer>

class QGraphicsObject;
class QLabel;
class QStackedWidget;
class QTextEdit;
class QTimer;

namespace Graphics {
class Scene;
} // namespace Graphics

namespace Ui {
class ComboBox;
class Label;
class PushButton;
class ScrollArea;
class TextSwitchEditor;
} // namespace Ui

namespace RightBar {

class RightBar;

// The page of items fed by a column of the bound workbook: the source,
// the content of the current row, the kind conversion, and below them the
// page of the items' own kind, which reports content errors back here.
class Excel : public FormPage {
public:
	class Inner;

	Excel(QWidget *parent, RightBar *panel);

	[[nodiscard]] PageType type() const override {
		return ExcelPage;
	}
	void bind(QList<QGraphicsItem*> items) override;
	void onUndoCommand(
		int id,
		Graphics::Item::Command::Action action) override;

	// Reports of the embedded page about the content shown here.
	void updateError(const QString &text);
	void updateContentLimit(const QString &text);

	[[nodiscard]] Inner *inner() const;

private:
	QPointer<Inner> _inner;

};

class Excel::Inner final : public Ui::RpWidget {
public:
	Inner(Excel *page, RightBar *panel);

	void bindExcel(const QList<QGraphicsItem*> &items);
	// Moves `page` into this form as the bound element's page.
	void setCurrentPage(Page *page);
	[[nodiscard]] Page *currentPage() const;
	void switchGraphicsType(Core::GraphicsType kind);
	[[nodiscard]] bool isMultiple() const;
	void updateContentInputStyle();
	void updateError(const QString &text);
	void updateContentLimit(const QString &text);

	// The element kind the form works with: that of the bound items.
	[[nodiscard]] Core::GraphicsType elementKind() const {
		return _kind;
	}
	void setElementKind(Core::GraphicsType kind) {
		_kind = kind;
	}

	// The content box; setting it runs the content handling.
	void setContentText(const QString &text);
	[[nodiscard]] const QString &contentText() const {
		return _content;
	}

	// The code variant of the bound column for the embedded page's choice
	// (list position, or the RFID data type), set without an edit.
	void setEmbeddedCodeType(Core::GraphicsType kind, int choice);
	[[nodiscard]] std::pair<int, int> embeddedCodeType() const {
		return _codeType;
	}

	[[nodiscard]] Ui::TextSwitchEditor *sourceBox() const;
	[[nodiscard]] Ui::PushButton *unlinkButton() const;
	[[nodiscard]] Ui::ComboBox *kindList() const;
	[[nodiscard]] QTextEdit *contentBox() const;
	[[nodiscard]] Ui::Label *errorText() const;
	[[nodiscard]] QLabel *errorIcon() const;
	[[nodiscard]] Ui::Label *counter() const;
	[[nodiscard]] QWidget *rfidTip() const;
	[[nodiscard]] QStackedWidget *holder() const;
	// Layout passes since construction, for the idle check.
	[[nodiscard]] int layoutPasses() const {
		return _layoutPasses;
	}

protected:
	int resizeGetHeight(int newWidth) override;
	void resizeEvent(QResizeEvent *e) override;
	bool eventFilter(QObject *watched, QEvent *e) override;

private:
	struct Gaps;
	[[nodiscard]] Gaps gaps() const;
	void contentChanged();
	void kindPicked(int index);
	void unlink();
	void chooseDataAgain();
	void remeasure();
	void relayout();

	QList<QPointer<QGraphicsObject>> _items;
	object_ptr<Ui::Label> _sourceTitle;
	object_ptr<Ui::PushButton> _unlink;
	object_ptr<Ui::TextSwitchEditor> _source;
	object_ptr<Ui::Label> _formatTitle;
	object_ptr<Ui::ComboBox> _kinds;
	object_ptr<Ui::Label> _contentTitle;
	object_ptr<QTextEdit> _contentBox;
	object_ptr<QLabel> _errorIcon;
	object_ptr<Ui::Label> _errorText;
	object_ptr<Ui::Label> _counter;
	object_ptr<QStackedWidget> _holder;
	Core::GraphicsType _kind = Core::GraphicsType::Text;
	RightBar *_panel = nullptr;
	Excel *_page = nullptr;
	QPointer<Graphics::Scene> _scene;
	QPointer<Page> _currentPage;
	object_ptr<QWidget> _rfidTip;
	QLabel *_rfidTipIcon = nullptr;
	Ui::Label *_rfidTipText = nullptr;
	double _documentMargin = 0.;
	QString _content;
	bool _error = false;
	rpl::lifetime _bindLifetime;
	std::pair<int, int> _codeType = { -1, -1 };
	QTimer *_remeasure = nullptr;
	int _holderTop = 0;
	int _measuredHeight = -1;
	int _layoutPasses = 0;
	bool _remeasureQuiet = false;

};

} // namespace RightBar
