#pragma once

#include "Dialog/delegate.h"
#include "Dialog/layer_widget.h"

#include <vector>

namespace Dialog {

class Content;

// The layer that frames a dialog body: an optional title bar on top, a row
// of buttons at the bottom right, an optional check box at the bottom
// left and an optional busy overlay. The body asks for the size.
class DialogLayerWidget final : public LayerWidget, public Delegate {
public:
	DialogLayerWidget(QWidget *parent, object_ptr<Content> content);

	[[nodiscard]] Content *content() const {
		return _content.data();
	}

	void parentResized() override;

	void setTitle(object_ptr<Title> title) override;
	void setSize(const QSize &size) override;
	void updateTitle(const QString &text) override;
	void closeDialog() override;
	void addButton(object_ptr<Ui::AbstractButton> button) override;
	void setDefaultButton(Ui::AbstractButton *button) override {
		LayerWidget::setDefaultButton(button);
	}
	void showButtonByIndex(int index, bool shown) override;
	void showCloseButton(bool shown) override;
	void updateButtonsPositions() override;
	void setButtonMargins(const QMargins &margins) override;
	void addCheckBox(object_ptr<Ui::CheckBox> checkBox) override;
	void updateCheckBoxPositions() override;
	void setCheckBoxLeftMargin(int margin) override;
	void setCheckBoxBottomMargin(int margin) override;
	void setCheckBoxButtonCenterOffsetY(int offset) override;
	void setProgressWidgetEnabled(bool enabled) override;
	[[nodiscard]] Ui::ProgressWidget *progressWidget() const override;
	[[nodiscard]] bool hasBottom() const override;
	[[nodiscard]] bool hasTitle() const override;

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	[[nodiscard]] int titleHeight() const;
	[[nodiscard]] int contentHeight() const;
	[[nodiscard]] int checkBoxTop() const;
	[[nodiscard]] Ui::AbstractButton *firstButton() const;
	void placeContent();
	// The asked size, no larger than the stack the layer stands in.
	void applySize();

	object_ptr<Content> _content;
	QSize _wantedSize;
	object_ptr<Title> _title = { nullptr };
	std::vector<object_ptr<Ui::AbstractButton>> _buttons;
	QMargins _buttonMargins;
	object_ptr<Ui::CheckBox> _checkBox = { nullptr };
	int _checkBoxLeftMargin = 0;
	int _checkBoxBottomMargin = 0;
	int _checkBoxButtonCenterOffsetY = 0;
	Ui::ProgressWidget *_progress = nullptr;

};

} // namespace Dialog
