#pragma once

#include "core/tool_bar_index.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

#include <tuple>
#include <vector>

class QLabel;

namespace ToolBar {

class AlignView;

// One entry of the alignment popup: its picture and text; a press reports
// (page, index).
class AlignItem final : public QWidget {
public:
	AlignItem(
		AlignView *parent,
		int page,
		int index,
		const QString &text,
		const QString &iconPath);

	[[nodiscard]] rpl::producer<std::tuple<int, int>> pressed() const {
		return _pressed.events();
	}
	[[nodiscard]] int page() const {
		return _page;
	}
	[[nodiscard]] int index() const {
		return _index;
	}
	[[nodiscard]] QString text() const;
	[[nodiscard]] QLabel *iconLabel() const {
		return _icon;
	}

protected:
	void mousePressEvent(QMouseEvent *e) override;
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	const int _page = 0;
	const int _index = 0;
	QLabel *_icon = nullptr;
	QLabel *_text = nullptr;
	rpl::event_stream<std::tuple<int, int>> _pressed;

};

// The two tabs of the popup: kind 1 is the left one, any other the right.
class CustomPushButton final : public QPushButton {
	Q_OBJECT

public:
	CustomPushButton(int kind, QWidget *parent);

	// The style sheet of a tab of `kind`.
	[[nodiscard]] static QString StyleSheet(int kind);

protected:
	void enterEvent(QEvent *e) override;
	void leaveEvent(QEvent *e) override;

};

// The alignment popup under the tool bar's Align button: six alignments to
// the label and, for two or more selected items, the same six among the
// items and, for more than two, the two distributions. It closes itself
// when the pointer leaves it and deletes itself on close.
class AlignView final : public QWidget {
public:
	AlignView(int count, QWidget *parent);
	~AlignView();

	// (index, page) of each chosen entry; page 1 aligns to the label, 2
	// the items among themselves.
	[[nodiscard]] rpl::producer<std::tuple<Index, int>> alignChosen() const {
		return _chosen.events();
	}

	// 0 before set-up, 1 the label page, 2 the object page.
	[[nodiscard]] int page() const {
		return _page;
	}
	[[nodiscard]] QPushButton *labelTab() const {
		return _labelTab;
	}
	[[nodiscard]] QPushButton *objectTab() const {
		return _objectTab;
	}
	[[nodiscard]] QWidget *labelPage() const {
		return _labelPage;
	}
	[[nodiscard]] QWidget *objectPage() const {
		return _objectPage;
	}
	[[nodiscard]] const std::vector<AlignItem*> &labelItems() const {
		return _labelItems;
	}
	[[nodiscard]] const std::vector<AlignItem*> &objectItems() const {
		return _objectItems;
	}
	// Ends with the popup.
	[[nodiscard]] rpl::lifetime &lifetime() {
		return _lifetime;
	}

protected:
	bool eventFilter(QObject *watched, QEvent *e) override;
	void mousePressEvent(QMouseEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void intitChlidWidget(AlignItem *item, QWidget *page, int y);
	void showLabelPage();
	void showObjectPage();
	void closeIfPointerLeft();

	int _page = 0;
	const int _count = 0;
	CustomPushButton *_labelTab = nullptr;
	CustomPushButton *_objectTab = nullptr;
	QWidget *_labelPage = nullptr;
	QWidget *_objectPage = nullptr;
	std::vector<AlignItem*> _labelItems;
	std::vector<AlignItem*> _objectItems;
	bool _filterInstalled = false;
	rpl::lifetime _lifetime;
	rpl::event_stream<std::tuple<Index, int>> _chosen;

};

} // namespace ToolBar
