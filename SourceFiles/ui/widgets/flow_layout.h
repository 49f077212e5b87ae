#pragma once

#include <QtCore/QList>
#include <QtWidgets/QLayout>
#include <QtWidgets/QStyle>

// Places its items left to right and wraps them into new rows when the
// width runs out; its height follows its width. A row never starts empty:
// an item wider than the room still takes the row it begins.
class FlowLayout : public QLayout {
public:
	explicit FlowLayout(QWidget *parent = nullptr);
	~FlowLayout();

	void addItem(QLayoutItem *item) override;
	[[nodiscard]] int count() const override;
	[[nodiscard]] QLayoutItem *itemAt(int index) const override;
	[[nodiscard]] QLayoutItem *takeAt(int index) override;
	[[nodiscard]] Qt::Orientations expandingDirections() const override;
	[[nodiscard]] bool hasHeightForWidth() const override;
	[[nodiscard]] int heightForWidth(int width) const override;
	void setGeometry(const QRect &rect) override;
	[[nodiscard]] QSize sizeHint() const override;
	[[nodiscard]] QSize minimumSize() const override;

	// Below 0 the spacing comes from the style.
	int horizontalSpacing = -1;
	int verticalSpacing = -1;

private:
	[[nodiscard]] int doLayout(const QRect &rect, bool testOnly) const;
	[[nodiscard]] int spacing(
		int own,
		QStyle::PixelMetric metric,
		QLayoutItem *item,
		Qt::Orientation orientation) const;

	QList<QLayoutItem*> _items;

};
