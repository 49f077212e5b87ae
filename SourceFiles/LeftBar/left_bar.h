#pragma once

#include "core/graphics_type.h"
#include "rpl/event_stream.h"
#include "rpl/producer.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

#include <vector>

namespace Ui {
class ScrollArea;
} // namespace Ui

namespace style {
struct LeftBar;
} // namespace style

namespace LeftBar {

class Button;

// The element buttons of the general palette, in columns, the code
// recognition entry and the Excel upload entry. Stand-in until the palette
// is built: the buttons place their kind; the recognition entry asks for
// its dialog; the Excel entry only cancels a pending placement.
class Inner final : public Ui::RpWidget {
public:
	// The kind the Excel upload entry sends: no element to place.
	static constexpr auto kNoKind = Core::GraphicsType(9999);

	Inner(QWidget *parent, const style::LeftBar &st);

	// The width the buttons need side by side, without gaps.
	[[nodiscard]] int contentWidth() const;
	// Lays the columns out with `gap` between them and around them.
	void setColumnGap(int gap);

	[[nodiscard]] const std::vector<Button*> &buttons() const {
		return _buttons;
	}
	[[nodiscard]] Button *excelButton() const {
		return _excel;
	}
	[[nodiscard]] Button *identifyButton() const {
		return _identify;
	}

	[[nodiscard]] rpl::producer<Button*> buttonClicks() const {
		return _buttonClicks.events();
	}
	[[nodiscard]] rpl::producer<Core::GraphicsType> pendingTypeRequests() const {
		return _pendingTypeRequests.events();
	}
	// The "Identify" entry was clicked.
	[[nodiscard]] rpl::producer<> identifyRequests() const {
		return _identifyRequests.events();
	}

protected:
	void paintEvent(QPaintEvent *e) override;

private:
	void layoutButtons();

	const style::LeftBar &_st;
	std::vector<Button*> _buttons;
	Button *_excel = nullptr;
	Button *_identify = nullptr;
	int _gap = 0;
	rpl::event_stream<Button*> _buttonClicks;
	rpl::event_stream<Core::GraphicsType> _pendingTypeRequests;
	rpl::event_stream<> _identifyRequests;

};

// The general editor's palette panel: a fixed-width scrolling frame
// around the element buttons.
class LeftBar final : public Ui::RpWidget {
public:
	struct Width {
		int width = 0;
		int gap = 0;
	};

	explicit LeftBar(QWidget *parent);
	~LeftBar();

	// The panel width W and the column gap G of the style, for content
	// of width C, with p8 the scaled 8 pixels: the gap spreads what W
	// leaves over four gaps, between max(p8, G / 2) and G; W grows when
	// the content and four gaps do not fit.
	[[nodiscard]] static Width ApplyWidthRule(int W, int G, int C, int p8);

	[[nodiscard]] Inner *inner() const {
		return _inner.data();
	}
	[[nodiscard]] int columnGap() const {
		return _gap;
	}

protected:
	void resizeEvent(QResizeEvent *e) override;
	void paintEvent(QPaintEvent *e) override;

private:
	const style::LeftBar &_st;
	QPointer<Ui::ScrollArea> _scroll;
	QPointer<Inner> _inner;
	int _width = 0;
	int _gap = 0;

};

} // namespace LeftBar
