#pragma once

#include <QtCore/QString>

#include <vector>

class QWidget;

namespace Tests {

// A text a person cannot read whole where it is drawn.
struct CutText {
	QString text;
	QString where; // the widget's class and object name
	QString why; // "elided", "wider", "lower", "outside", "alike",
	// "overlap" (two texts drawn over each other) or "covered" (a button
	// under a field, a button or a text drawn over it, or a text and a
	// scroll bar drawn over each other)
};

// Walks the visible widgets of `root` that draw a text (our labels and
// buttons, the tool bar's buttons, Qt's labels, buttons and check boxes,
// the placeholders of our empty line edits)
// and reports each text that is drawn elided without the whole text in
// its tool tip, is wider or taller than its widget, or lies partly or
// wholly outside an ancestor that clips it (scroll areas' viewports
// excepted: they clip on purpose), each button that a field, a button or
// a text laid out beside it is drawn over, and
// labels of one list (siblings, or the same place in sibling cards)
// elided to the same shown text, two texts drawn over each other where
// both show, and a text where a scroll bar shows. A Qt label that
// elided its text itself (an ellipsis in its text) needs the whole text
// in its own tip or its parent's.
[[nodiscard]] std::vector<CutText> FindCutTexts(QWidget *root);

// The cut texts as lines for a test's failure message.
[[nodiscard]] QString Describe(const std::vector<CutText> &cuts);

} // namespace Tests
