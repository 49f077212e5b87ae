#include "text_fit.h"

#include "ToolBar/tool_bar_button.h"
#include "ui/text/text_font.h"
#include "ui/text/text_util.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/placeholder_line_edit.h"
#include "ui/widgets/popup_host.h"
#include "ui/widgets/rotated_label.h"
#include "ui/widgets/tooltip.h"
#include "styles/style_widgets.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QRegion>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Tests {
namespace {

// Rounding of the advances of a text shaped in parts.
constexpr auto kSlack = 1;
constexpr auto kEllipsis = QChar(0x2026);

[[nodiscard]] QString Where(const QWidget *widget) {
	const auto name = widget->objectName();
	const auto parent = widget->parentWidget();
	// Our labels have no meta object of their own: name the parent too.
	const auto type = dynamic_cast<const Ui::Label*>(widget)
		? QString("Ui::Label")
		: QString::fromLatin1(widget->metaObject()->className());
	return type
		+ (name.isEmpty() ? QString() : (" " + name))
		+ (parent
			? (QString(" in ") + parent->metaObject()->className())
			: QString());
}

// Qt's tip or the program's own.
[[nodiscard]] bool WholeInToolTip(const QWidget *widget, const QString &text) {
	if (widget->toolTip() == text) {
		return true;
	}
	const auto rp = dynamic_cast<const Ui::RpWidget*>(widget);
	const auto tip = rp ? rp->toolTip() : nullptr;
	return tip && tip->tipText().contains(text);
}

[[nodiscard]] int Advance(const QFont &font, const QString &text) {
	return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// A line's leading lies partly outside a widget of one line's height;
// more than this of the last line outside cuts the glyphs.
[[nodiscard]] int LineTolerance(const QFont &font) {
	return std::max(kSlack, QFontMetrics(font).lineSpacing() / 4);
}

// Height of `text` broken into lines of `width`.
[[nodiscard]] int WrappedHeight(
		const QFont &font,
		const QString &text,
		int width,
		int flags) {
	return QFontMetrics(font).boundingRect(
		QRect(0, 0, std::max(width, 1), 1 << 20),
		flags,
		text).height();
}

// Why the text of `widget` is cut, if it is.
[[nodiscard]] std::optional<QString> CheckLabel(const Ui::Label *label) {
	const auto text = label->text() + label->suffix();
	if (text.trimmed().isEmpty()) {
		return std::nullopt;
	}
	const auto &st = label->st();
	const auto font = label->textFont();
	const auto width = label->width() - st.textPosition.x();
	const auto height = label->height() - st.textPosition.y();
	const auto line = QFontMetrics(font).height();
	const auto needed = Advance(font, text);
	if (needed <= width + kSlack) {
		return std::nullopt;
	}
	const auto lines = int(std::ceil(double(height) / line));
	if (lines > 1 && Qt::TextElideMode(st.elideMode) == Qt::ElideNone) {
		// Split and stepped as the label paints its lines.
		auto split = Graphics::Item::Font(font);
		split.setWordWrap(label->wrapFlags == Qt::TextWordWrap);
		const auto count = Util::TextUtil::autoSplitText(
			label->text(),
			width,
			split).size();
		const auto step = QFontMetrics(font).boundingRect(text).height();
		return (count * step > height + kSlack)
			? std::make_optional(QString("lower"))
			: std::nullopt;
	}
	if (WholeInToolTip(label, text)) {
		return std::nullopt;
	}
	return (Qt::TextElideMode(st.elideMode) == Qt::ElideNone)
		? QString("wider")
		: QString("elided");
}

// The parts of a text a label elided itself, around the ellipsis, or
// nothing when it shows no ellipsis.
[[nodiscard]] std::optional<std::pair<QString, QString>> ElidedParts(
		const QString &shown) {
	const auto at = shown.indexOf(kEllipsis);
	if (at < 0) {
		return std::nullopt;
	}
	return std::make_pair(shown.left(at), shown.mid(at + 1));
}

// Whether the text is a phrase of the language as it stands.
[[nodiscard]] bool IsPhrase(const QString &text) {
	const auto &language = Lang::GetInstance();
	for (auto key = ushort(0); key != Lang::kKeysCount; ++key) {
		if (language.getValue(key) == text) {
			return true;
		}
	}
	return false;
}

// Whether the ellipsis is an elision rather than the text's own (as in
// "Updating firmware…"): inside the text, or at its end of a text that
// is no phrase of the language.
[[nodiscard]] bool ElidedToFit(const std::pair<QString, QString> &parts) {
	if (parts.first.isEmpty()) {
		return false;
	} else if (!parts.second.isEmpty()) {
		return true;
	}
	return !IsPhrase(parts.first + kEllipsis);
}

// The whole text behind a label's own elision: its tip or its parent's
// (a card's tip covers its title), when that holds both ends of what
// shows.
[[nodiscard]] std::optional<QString> WholeBehind(
		const QLabel *label,
		const std::pair<QString, QString> &parts) {
	const auto owners = std::array<const QWidget*, 2>{
		label,
		label->parentWidget(),
	};
	for (const auto widget : owners) {
		if (!widget) {
			continue;
		}
		const auto tip = widget->toolTip();
		if (!tip.isEmpty()
			&& tip.startsWith(parts.first)
			&& tip.endsWith(parts.second)
			&& tip.size() > parts.first.size() + parts.second.size()) {
			return tip;
		}
	}
	return std::nullopt;
}

[[nodiscard]] std::optional<QString> CheckQLabel(const QLabel *label) {
	const auto text = label->text();
	if (text.trimmed().isEmpty()
		|| label->textFormat() == Qt::RichText
		|| (label->textFormat() == Qt::AutoText
			&& Qt::mightBeRichText(text))) {
		return std::nullopt;
	}
	// Elided by its owner: the whole text must be in reach.
	if (const auto parts = ElidedParts(text)
		; parts && ElidedToFit(*parts) && !WholeBehind(label, *parts)) {
		return QString("elided");
	}
	auto area = label->contentsRect().marginsRemoved(
		QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
	if (qobject_cast<const Ui::RotatedLabel*>(label)) {
		// Reads from bottom to top: its line runs along the height.
		area = area.transposed();
	}
	const auto font = label->font();
	if (label->wordWrap()) {
		const auto height = WrappedHeight(
			font,
			text,
			area.width(),
			Qt::TextWordWrap);
		return (height > area.height() + LineTolerance(font))
			? std::make_optional(QString("lower"))
			: std::nullopt;
	}
	auto needed = 0;
	for (const auto &line : text.split('\n')) {
		needed = std::max(needed, Advance(font, line));
	}
	if (needed <= area.width() + kSlack || WholeInToolTip(label, text)) {
		return std::nullopt;
	}
	return QString("wider");
}

[[nodiscard]] std::optional<QString> CheckPushButton(
		const Ui::PushButton *button) {
	const auto text = button->text();
	if (text.trimmed().isEmpty()) {
		return std::nullopt;
	}
	const auto area = button->rect().marginsRemoved(button->textPadding());
	const auto needed = Advance(button->textFont(), text);
	// The line is centred in a button lower than the font: the glyphs'
	// accents above and descenders below are cut where they reach out.
	const auto metrics = QFontMetrics(button->textFont());
	const auto baseline = area.y()
		+ (area.height() - metrics.height()) / 2
		+ metrics.ascent();
	const auto ink = metrics.tightBoundingRect(text).translated(0, baseline);
	if (ink.top() < area.top() - kSlack
		|| ink.bottom() > area.bottom() + kSlack) {
		return QString("lower");
	} else if (needed <= area.width() + kSlack
		|| WholeInToolTip(button, text)) {
		return std::nullopt;
	}
	return QString("elided");
}

[[nodiscard]] std::optional<QString> CheckIconButton(
		const Ui::IconButton *button) {
	const auto text = button->text();
	if (text.trimmed().isEmpty() || WholeInToolTip(button, text)) {
		return std::nullopt;
	}
	const auto area = button->textRect();
	if (Advance(button->textFont(), text) > area.width() + kSlack) {
		return QString("elided");
	} else if (area.left() < 0 || area.right() >= button->width()) {
		return QString("wider");
	}
	return std::nullopt;
}

[[nodiscard]] std::optional<QString> CheckQtButton(
		const QAbstractButton *button) {
	if (button->text().trimmed().isEmpty()) {
		return std::nullopt;
	}
	const auto hint = button->sizeHint();
	if (hint.width() <= button->width() + kSlack
		|| WholeInToolTip(button, button->text())) {
		return std::nullopt;
	}
	return QString("wider");
}

// A tool bar button's caption under its picture, or its caption in its
// tip where it shows the picture alone.
[[nodiscard]] std::optional<QString> CheckToolButton(
		const ToolBar::Button *button) {
	const auto text = button->text();
	if (text.trimmed().isEmpty()) {
		return std::nullopt;
	} else if (!button->captionShown()) {
		return WholeInToolTip(button, text)
			? std::nullopt
			: std::make_optional(QString("elided"));
	}
	return (Advance(button->textFont(), text) > button->width() + kSlack)
		? std::make_optional(QString("wider"))
		: std::nullopt;
}

// The text the widget draws, why it is cut, if it is, and where its
// glyphs lie in the widget (empty where the walk cannot tell).
struct Drawn {
	QString text;
	std::optional<QString> cut;
	QRegion area;
};

// Where a text of `size` lies inside `area` by `align`, cut to the area.
[[nodiscard]] QRect Placed(QSize size, Qt::Alignment align, QRect area) {
	return QStyle::alignedRect(
		Qt::LeftToRight,
		align,
		size.boundedTo(area.size()),
		area) & area;
}

[[nodiscard]] QRect LabelArea(const Ui::Label *label) {
	const auto &st = label->st();
	const auto area = label->rect().adjusted(
		st.textPosition.x(),
		st.textPosition.y(),
		0,
		0);
	const auto font = label->textFont();
	const auto text = label->text() + label->suffix();
	const auto metrics = QFontMetrics(font);
	const auto width = Advance(font, text);
	const auto lines = (width > area.width())
		? std::max(area.height() / std::max(metrics.height(), 1), 1)
		: 1;
	const auto size = QSize(width, lines * metrics.height());
	return Placed(size, Qt::Alignment(st.align), area);
}

[[nodiscard]] QRegion QLabelArea(const QLabel *label) {
	const auto area = label->contentsRect().marginsRemoved(QMargins(
		label->margin(),
		label->margin(),
		label->margin(),
		label->margin()));
	if (!label->wordWrap()) {
		const auto size = QFontMetrics(label->font()).boundingRect(
			QRect(0, 0, 1 << 20, 1 << 20),
			int(label->alignment()),
			label->text()).size();
		return Placed(size, label->alignment(), area);
	}
	// Each line of a wrapped text where it is drawn: the short last line
	// leaves room beside it.
	auto layout = QTextLayout(label->text(), label->font());
	auto option = QTextOption(label->alignment());
	option.setWrapMode(QTextOption::WordWrap);
	layout.setTextOption(option);
	auto lines = QRegion();
	auto height = 0.;
	layout.beginLayout();
	for (auto line = layout.createLine(); line.isValid(); line = layout.createLine()) {
		line.setLineWidth(area.width());
		line.setPosition(QPointF(0., height));
		height += line.height();
		lines += QRectF(
			line.x() + line.cursorToX(line.textStart()),
			line.y(),
			line.naturalTextWidth(),
			line.height()).toAlignedRect();
	}
	layout.endLayout();
	const auto box = Placed(
		QSize(area.width(), int(std::ceil(height))),
		label->alignment() & Qt::AlignVertical_Mask,
		area);
	return lines.translated(box.topLeft()) & area;
}

[[nodiscard]] QRect ButtonArea(const Ui::PushButton *button) {
	const auto area = button->rect().marginsRemoved(button->textPadding());
	const auto font = button->textFont();
	const auto size = QSize(
		Advance(font, button->text()),
		QFontMetrics(font).height());
	return Placed(size, Qt::AlignCenter, area);
}

[[nodiscard]] QRect IconButtonArea(const Ui::IconButton *button) {
	const auto area = button->textRect();
	const auto font = button->textFont();
	const auto size = QSize(
		Advance(font, button->text()),
		QFontMetrics(font).height());
	return Placed(size, Qt::AlignCenter, area);
}

[[nodiscard]] std::optional<Drawn> Check(const QWidget *widget) {
	if (const auto label = dynamic_cast<const Ui::Label*>(widget)) {
		return Drawn{ label->text(), CheckLabel(label), LabelArea(label) };
	} else if (const auto button = dynamic_cast<const Ui::PushButton*>(widget)) {
		return Drawn{
			button->text(),
			CheckPushButton(button),
			ButtonArea(button),
		};
	} else if (const auto icon = dynamic_cast<const Ui::IconButton*>(widget)) {
		return Drawn{ icon->text(), CheckIconButton(icon), IconButtonArea(icon) };
	} else if (const auto tool = dynamic_cast<const ToolBar::Button*>(widget)) {
		// The caption's line under the picture, where it is drawn.
		const auto font = QFontMetrics(tool->textFont());
		const auto line = QRect(
			0,
			tool->height() - font.height(),
			tool->width(),
			font.height());
		return Drawn{
			tool->text(),
			CheckToolButton(tool),
			tool->captionShown() ? QRegion(line) : QRegion(),
		};
	} else if (const auto qlabel = qobject_cast<const QLabel*>(widget)) {
		if (qlabel->pixmap(Qt::ReturnByValue).isNull()) {
			return Drawn{
				qlabel->text(),
				CheckQLabel(qlabel),
				QLabelArea(qlabel),
			};
		}
	} else if (const auto qbutton = qobject_cast<const QAbstractButton*>(widget)) {
		return Drawn{ qbutton->text(), CheckQtButton(qbutton), QRegion() };
	} else if (const auto edit = dynamic_cast<const Ui::PlaceholderLineEdit*>(
			widget); edit && edit->text().isEmpty()) {
		const auto &text = edit->placeholder();
		return Drawn{
			text,
			((edit->placeholderElided() && !WholeInToolTip(edit, text))
				? std::make_optional(QString("elided"))
				: std::nullopt),
			QRegion(),
		};
	}
	return std::nullopt;
}

// The part of `widget` that its ancestors up to `root` leave visible, in
// the widget's coordinates; the viewports of scroll areas do not count.
[[nodiscard]] QRect VisiblePart(const QWidget *widget, const QWidget *root) {
	auto result = widget->rect();
	auto offset = QPoint();
	for (auto child = widget; child != root && child->parentWidget();) {
		offset += child->pos();
		const auto parent = child->parentWidget();
		const auto scrolled = parent->parentWidget()
			&& qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())
			&& parent->objectName() == QLatin1String("qt_scrollarea_viewport");
		if (scrolled) {
			return result;
		}
		result &= parent->rect().translated(-offset);
		child = parent;
	}
	return result;
}

// The part of `widget` that its ancestors up to `root` show, scroll
// areas' viewports included, in the widget's coordinates.
[[nodiscard]] QRect ShownPart(const QWidget *widget, const QWidget *root) {
	auto result = widget->rect();
	auto offset = QPoint();
	for (auto child = widget; child != root && child->parentWidget();) {
		offset += child->pos();
		child = child->parentWidget();
		result &= child->rect().translated(-offset);
	}
	return result;
}

// More than a rounding's overlap.
[[nodiscard]] bool Overlap(const QRegion &a, const QRegion &b) {
	for (const auto &rect : a & b) {
		if (rect.width() > kSlack && rect.height() > kSlack) {
			return true;
		}
	}
	return false;
}

// The dialog layer a widget is drawn in, or null for the window below
// the layers: texts of two layers are meant to lie over each other.
[[nodiscard]] const QWidget *LayerOf(const QWidget *widget) {
	for (auto w = widget; w; w = w->parentWidget()) {
		if (Ui::IsDialogLayer(w)) {
			return w;
		}
	}
	return nullptr;
}

// The nearest widget holding both.
[[nodiscard]] const QWidget *CommonAncestor(
		const QWidget *a,
		const QWidget *b) {
	auto result = a;
	while (result && result != b && !result->isAncestorOf(b)) {
		result = result->parentWidget();
	}
	return result;
}

// The child of `ancestor` that holds `widget`, or the widget itself.
[[nodiscard]] const QWidget *BranchOf(
		const QWidget *widget,
		const QWidget *ancestor) {
	auto result = widget;
	while (result->parentWidget() && result->parentWidget() != ancestor) {
		result = result->parentWidget();
	}
	return result;
}

// Two texts that their common parent lays out itself, one of them at
// least placed there directly: a panel or a popup that floats over
// another part (the guide, a list that drops down) holds its own texts.
[[nodiscard]] bool LaidOutTogether(const QWidget *a, const QWidget *b) {
	const auto common = CommonAncestor(a, b);
	return common
		&& LayerOf(a) == LayerOf(b)
		&& (BranchOf(a, common) == a || BranchOf(b, common) == b);
}

[[nodiscard]] bool Related(const QWidget *a, const QWidget *b) {
	return a == b || a->isAncestorOf(b) || b->isAncestorOf(a);
}

[[nodiscard]] bool IsButton(const QWidget *widget) {
	return dynamic_cast<const Ui::AbstractButton*>(widget)
		|| qobject_cast<const QAbstractButton*>(widget);
}

// A control that takes the clicks where it lies.
[[nodiscard]] bool IsControl(const QWidget *widget) {
	return IsButton(widget)
		|| qobject_cast<const QLineEdit*>(widget)
		|| qobject_cast<const QComboBox*>(widget);
}

// Whether `upper` is drawn after `lower`: of the two children of their
// nearest common parent that hold them, the later one is painted on top.
[[nodiscard]] bool DrawnOver(const QWidget *upper, const QWidget *lower) {
	const auto common = CommonAncestor(upper, lower);
	if (!common) {
		return false;
	}
	const auto &children = common->children();
	return children.indexOf(const_cast<QWidget*>(BranchOf(upper, common)))
		> children.indexOf(const_cast<QWidget*>(BranchOf(lower, common)));
}

// What names a button in a failure: its text, else its tip.
[[nodiscard]] QString ButtonName(const QWidget *button) {
	if (const auto qt = qobject_cast<const QAbstractButton*>(button)) {
		if (!qt->text().isEmpty()) {
			return qt->text();
		}
	} else if (const auto push = dynamic_cast<const Ui::PushButton*>(button)) {
		if (!push->text().isEmpty()) {
			return push->text();
		}
	} else if (const auto icon = dynamic_cast<const Ui::IconButton*>(button)) {
		if (!icon->text().isEmpty()) {
			return icon->text();
		}
	}
	return button->toolTip().isEmpty()
		? QString("a button without text")
		: button->toolTip();
}

} // namespace

// What an elided label shows and its whole text, or nothing when it
// shows its whole text.
[[nodiscard]] std::optional<std::pair<QString, QString>> ElidedShown(
		const QWidget *widget) {
	if (const auto qlabel = qobject_cast<const QLabel*>(widget)) {
		const auto shown = qlabel->text();
		const auto parts = ElidedParts(shown);
		const auto whole = parts ? WholeBehind(qlabel, *parts) : std::nullopt;
		return whole
			? std::make_optional(std::make_pair(shown, *whole))
			: std::nullopt;
	}
	const auto label = dynamic_cast<const Ui::Label*>(widget);
	if (!label || !label->suffix().isEmpty()) {
		return std::nullopt;
	}
	const auto mode = Qt::TextElideMode(label->st().elideMode);
	const auto width = label->width() - label->st().textPosition.x();
	const auto font = label->textFont();
	if (mode == Qt::ElideNone || Advance(font, label->text()) <= width) {
		return std::nullopt;
	}
	return std::make_pair(
		QFontMetrics(font).elidedText(label->text(), mode, width),
		label->text());
}

// Labels of one list: siblings, or the same part of sibling cards.
[[nodiscard]] bool SameList(const QWidget *a, const QWidget *b) {
	const auto pa = a->parentWidget();
	const auto pb = b->parentWidget();
	return (pa == pb)
		|| (pa && pb && pa->parentWidget() == pb->parentWidget()
			&& a->geometry() == b->geometry());
}

std::vector<CutText> FindCutTexts(QWidget *root) {
	auto result = std::vector<CutText>();
	if (!root) {
		return result;
	}
	// Elided siblings that show the same for different texts cannot be
	// told apart, whatever their tips say.
	struct Shown {
		const QWidget *widget = nullptr;
		QString shown;
		QString text;
		QString where;
	};
	auto elided = std::vector<Shown>();
	// Texts as drawn, in the root's coordinates and cut to what their
	// ancestors show.
	struct Area {
		const QWidget *widget = nullptr;
		QString text;
		QRegion area;
	};
	auto placed = std::vector<Area>();
	// Scroll bars as shown: a scroll area runs its bars up its whole
	// edge, over any child placed there.
	auto bars = std::vector<Area>();
	// Buttons and the controls that may be drawn over them, where they
	// show.
	auto buttons = std::vector<Area>();
	auto controls = std::vector<Area>();
	auto widgets = root->findChildren<QWidget*>();
	widgets.prepend(root);
	for (const auto widget : widgets) {
		if (!widget->isVisibleTo(root) && widget != root) {
			continue;
		} else if (widget->isWindow() && widget != root) {
			continue;
		}
		if (qobject_cast<const QScrollBar*>(widget)) {
			if (const auto area = ShownPart(widget, root); !area.isEmpty()) {
				bars.push_back({
					widget,
					QString(),
					QRegion(area).translated(widget->mapTo(root, QPoint())),
				});
			}
			continue;
		}
		if (IsControl(widget)) {
			const auto shown = QRegion(ShownPart(widget, root)).translated(
				widget->mapTo(root, QPoint()));
			if (!shown.isEmpty()) {
				controls.push_back({ widget, QString(), shown });
				if (IsButton(widget)) {
					buttons.push_back({ widget, ButtonName(widget), shown });
				}
			}
		}
		const auto drawn = Check(widget);
		if (!drawn || drawn->text.trimmed().isEmpty()) {
			continue;
		}
		if (const auto area = drawn->area & ShownPart(widget, root)
			; !area.isEmpty()) {
			placed.push_back({
				widget,
				drawn->text,
				area.translated(widget->mapTo(root, QPoint())),
			});
		}
		if (drawn->cut) {
			result.push_back({ drawn->text, Where(widget), *drawn->cut });
			continue;
		}
		if (const auto shown = ElidedShown(widget)) {
			const auto &[text, whole] = *shown;
			for (const auto &other : elided) {
				if (SameList(other.widget, widget)
					&& other.shown == text
					&& other.text != whole) {
					result.push_back({ whole, Where(widget), "alike" });
				}
			}
			elided.push_back({ widget, text, whole, Where(widget) });
		}
		// A text wholly outside what clips it is as unreadable as one
		// cut in half, unless a scroll area shows it when scrolled to.
		if (VisiblePart(widget, root) != widget->rect()) {
			result.push_back({ drawn->text, Where(widget), "outside" });
		}
	}
	// A button under a control or a text laid out beside it.
	for (const auto &button : buttons) {
		const auto cover = [&](const Area &other) {
			if (Related(button.widget, other.widget)
				|| !LaidOutTogether(button.widget, other.widget)
				|| !DrawnOver(other.widget, button.widget)
				|| !Overlap(button.area, other.area)) {
				return false;
			}
			result.push_back({
				button.text,
				Where(button.widget) + " under " + Where(other.widget),
				"covered",
			});
			return true;
		};
		// One cover names the fault: the first control, else a text.
		auto covered = false;
		for (const auto &other : controls) {
			if (!covered) {
				covered = cover(other);
			}
		}
		for (const auto &other : placed) {
			if (!covered) {
				covered = cover(other);
			}
		}
	}
	// Two texts drawn over each other.
	for (auto i = std::size_t(); i != placed.size(); ++i) {
		const auto &text = placed[i];
		for (auto j = i + 1; j != placed.size(); ++j) {
			const auto &other = placed[j];
			if (!Related(text.widget, other.widget)
				&& LaidOutTogether(text.widget, other.widget)
				&& Overlap(text.area, other.area)) {
				result.push_back({
					text.text + "\" over \"" + other.text,
					Where(text.widget) + " / " + Where(other.widget) + " in "
						+ Where(CommonAncestor(text.widget, other.widget)),
					"overlap",
				});
			}
		}
	}
	for (const auto &text : placed) {
		for (const auto &bar : bars) {
			if (!Related(text.widget, bar.widget)
				&& LayerOf(text.widget) == LayerOf(bar.widget)
				&& Overlap(text.area, bar.area)) {
				result.push_back({
					text.text,
					Where(text.widget) + " / " + Where(bar.widget),
					"covered",
				});
			}
		}
	}
	return result;
}

QString Describe(const std::vector<CutText> &cuts) {
	auto result = QString();
	for (const auto &cut : cuts) {
		result += QString("\n  %1: \"%2\" (%3)").arg(
			cut.why,
			cut.text,
			cut.where);
	}
	return result;
}

} // namespace Tests
