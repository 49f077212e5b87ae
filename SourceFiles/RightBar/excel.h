#pragma once

#include "RightBar/page.h"
#include "core/graphics_type.h"

#include <QtCore/QPointer>

class QStackedWidget;

namespace RightBar {

class RightBar;

// The page of Excel-bound items, host of the bound element's own page.
// Stand-in until the text property pages are built: its form embeds the
// element's page and keeps what the panel tells it, with no controls of
// its own.
class Excel : public Page {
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

	[[nodiscard]] Inner *inner() const;

private:
	QPointer<Inner> _inner;

};

class Excel::Inner final : public Ui::RpWidget {
public:
	Inner(Excel *page, RightBar *panel);

	// Moves `page` into this form as the bound element's page.
	void setCurrentPage(Page *page);
	[[nodiscard]] Page *currentPage() const;

	// The element kind the form works with: that of the bound items.
	[[nodiscard]] Core::GraphicsType elementKind() const {
		return _elementKind;
	}
	void setElementKind(Core::GraphicsType kind) {
		_elementKind = kind;
	}

	// The content box.
	void setContentText(const QString &text) {
		_content = text;
	}
	[[nodiscard]] const QString &contentText() const {
		return _content;
	}

	// The code variant of the bound column for the embedded page's choice
	// (list position, or the RFID data type), set without an edit.
	void setEmbeddedCodeType(Core::GraphicsType kind, int choice);
	[[nodiscard]] std::pair<int, int> embeddedCodeType() const {
		return _codeType;
	}

protected:
	int resizeGetHeight(int newWidth) override;

private:
	Excel *_page = nullptr;
	QStackedWidget *_stack = nullptr;
	Core::GraphicsType _elementKind = Core::GraphicsType::Text;
	QString _content;
	std::pair<int, int> _codeType = { -1, -1 };

};

} // namespace RightBar
