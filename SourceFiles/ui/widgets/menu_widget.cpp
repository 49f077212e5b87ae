#include "ui/widgets/menu_widget.h"

#include "ui/style/style_core_scale.h"

#include <QtGui/QActionEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyle>

namespace Ui {
namespace {

constexpr auto kMinWidth = 192;

} // namespace

MenuWidget::MenuWidget(QWidget *parent) : QMenu(parent) {
	connect(this, &QMenu::aboutToShow, this, [=] { adjustLayout(); });
}

void MenuWidget::actionEvent(QActionEvent *e) {
	QMenu::actionEvent(e);
	adjustLayout();
}

void MenuWidget::adjustLayout() {
	const auto metrics = QFontMetrics(font());
	auto widestText = 0;
	auto widestShortcut = 0;
	for (const auto action : actions()) {
		if (action->isSeparator()) {
			continue;
		}
		widestText = std::max(
			widestText,
			metrics.horizontalAdvance(action->text()));
		widestShortcut = std::max(
			widestShortcut,
			metrics.horizontalAdvance(
				action->shortcut().toString(QKeySequence::NativeText)));
	}
	const auto icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
	const auto margin = style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
	setMinimumWidth(std::max(
		style::ConvertScale(kMinWidth),
		widestText + widestShortcut + 2 * icon + 4 * margin));
}

} // namespace Ui
