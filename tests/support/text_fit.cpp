#include "text_fit.h"

#include "ui/text/text_font.h"
#include "ui/text/text_util.h"
#include "lang/lang_instance.h"
#include "lang/lang_keys.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/label.h"
#include "ui/widgets/rotated_label.h"
#include "ui/widgets/tooltip.h"
#include "styles/style_widgets.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>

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
	if (needed <= area.width() + kSlack || WholeInToolTip(button, text)) {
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

// The text the widget draws and why it is cut, or nothing when the
// widget draws no text this walk knows.
struct Drawn {
	QString text;
	std::optional<QString> cut;
};

[[nodiscard]] std::optional<Drawn> Check(const QWidget *widget) {
	if (const auto label = dynamic_cast<const Ui::Label*>(widget)) {
		return Drawn{ label->text(), CheckLabel(label) };
	} else if (const auto button = dynamic_cast<const Ui::PushButton*>(widget)) {
		return Drawn{ button->text(), CheckPushButton(button) };
	} else if (const auto icon = dynamic_cast<const Ui::IconButton*>(widget)) {
		return Drawn{ icon->text(), CheckIconButton(icon) };
	} else if (const auto qlabel = qobject_cast<const QLabel*>(widget)) {
		if (qlabel->pixmap(Qt::ReturnByValue).isNull()) {
			return Drawn{ qlabel->text(), CheckQLabel(qlabel) };
		}
	} else if (const auto qbutton = qobject_cast<const QAbstractButton*>(widget)) {
		return Drawn{ qbutton->text(), CheckQtButton(qbutton) };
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
	auto widgets = root->findChildren<QWidget*>();
	widgets.prepend(root);
	for (const auto widget : widgets) {
		if (!widget->isVisibleTo(root) && widget != root) {
			continue;
		} else if (widget->isWindow() && widget != root) {
			continue;
		}
		const auto drawn = Check(widget);
		if (!drawn || drawn->text.trimmed().isEmpty()) {
			continue;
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
		const auto visible = VisiblePart(widget, root);
		if (visible != widget->rect() && !visible.isEmpty()) {
			result.push_back({ drawn->text, Where(widget), "outside" });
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
