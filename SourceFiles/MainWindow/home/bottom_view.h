#pragma once

#include "MainWindow/home_page.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"

#include <QtCore/QPointer>

#include <algorithm>

class QHBoxLayout;
class QLabel;

namespace Graphics {

// The batch bar at the bottom of the right side while cards are ticked:
// the count, select all, Cancel and Delete.
class HomePage::RightView::BottomView final : public QWidget {
public:
	explicit BottomView(RightView *right);
	~BottomView();

	// "%1 items selected" with `selected`; the select-all box is ticked
	// when the two are equal and cleared otherwise, without telling.
	void setNumber(int selected, int total);
	[[nodiscard]] QString text() const;
	[[nodiscard]] bool allChecked() const;

	// The list the bar acts on (0 for the recent list).
	void setListKind(int kind) {
		_listKind = std::max(kind, 0);
	}
	[[nodiscard]] int listKind() const {
		return _listKind;
	}

	[[nodiscard]] Ui::CheckBox *selectAllBox() const {
		return _selectAll.data();
	}
	[[nodiscard]] Ui::PushButton *cancelButton() const {
		return _cancel.data();
	}
	[[nodiscard]] Ui::PushButton *deleteButton() const {
		return _delete.data();
	}

	// Select all (true) or none (false): the box and Cancel.
	[[nodiscard]] rpl::producer<bool> selectAllRequests() const {
		return _selectAllRequests.events();
	}
	// A confirmed deletion, with the state of "Delete Template as Well".
	[[nodiscard]] rpl::producer<bool> deleteRequests() const {
		return _deleteRequests.events();
	}
	void confirmDelete(bool withTemplate) {
		_deleteRequests.fire_copy(withTemplate);
	}
	// Delete: the confirmation by list kind, "Delete Template as Well"
	// only for the recent list.
	void askDelete();

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	// Clears the box, selects none and hides the bar.
	void cancel();

	int _listKind = 0;
	QLabel *_count = nullptr;
	QPointer<Ui::CheckBox> _selectAll;
	QPointer<Ui::PushButton> _cancel;
	QPointer<Ui::PushButton> _delete;
	QHBoxLayout *_layout = nullptr;
	rpl::lifetime _lifetime;
	rpl::event_stream<bool> _selectAllRequests;
	rpl::event_stream<bool> _deleteRequests;
	RightView *_right = nullptr;

};

} // namespace Graphics
