#pragma once

#include "Dialog/label_library.h"
#include "core/core_label.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "rpl/producer.h"

#include <QtWidgets/QWidget>

#include <vector>

class QGridLayout;
class QTimer;

namespace Dialog {

class LabelListItem;

// The library's grid of label tiles, four to a row. Tiles are made at once
// and filled one per timer tick, so a page of pictures never stalls the
// dialog; a tile whose preview download is announced loads it again.
class LabelLibrary::LabelsListView final : public QWidget {
public:
	static constexpr auto kColumns = 4;
	// The pause between two tiles filled; production value.
	static constexpr auto kFillIntervalMs = 10;

	LabelsListView();
	~LabelsListView();

	void addItems(const std::vector<Core::Label> &labels);
	void clearItems();

	[[nodiscard]] rpl::producer<Core::Label> chosen() const {
		return labelChosen.events();
	}
	// The tile at a grid position, null when there is none.
	[[nodiscard]] LabelListItem *tileAt(int position) const;
	[[nodiscard]] int count() const;
	[[nodiscard]] int rows() const;
	[[nodiscard]] bool filling() const;

	LabelLibrary *_library = nullptr;

private:
	void initStep();
	void updateLayout();
	void downloaded(int index);

	int _count = 0;
	rpl::lifetime _lifetime;
	QGridLayout *_layout = nullptr;
	rpl::event_stream<Core::Label> labelChosen;
	int _nextToInit = 0;
	QTimer *_initTimer = nullptr;

};

} // namespace Dialog
