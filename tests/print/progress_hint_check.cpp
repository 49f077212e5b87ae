#include "progress_hint_check.h"

#include "Database/global.h"
#include "Dialog/progress.h"
#include "Printer/printer_error_handler.h"
#include "core/core_settings.h"
#include "support/test_artifacts.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/buttons.h"
#include "styles/style_Dialog.h"

#include <gtest/gtest.h>

namespace Tests {

void CheckEveryHintWhole(
		Dialog::Progress *dialog,
		const std::function<void()> &settle) {
	using Language = Core::Settings::Language;
	struct Case {
		Language language;
		const char *name;
	};
	const auto cases = std::vector<Case>{
		{ Language::English, "en" },
		{ Language::German, "de" },
		{ Language::Spanish, "es" },
		{ Language::French, "fr" },
		{ Language::Italian, "it" },
		{ Language::Portuguese, "pt" },
		{ Language::Japanese, "ja" },
		{ Language::Chinese, "zh" },
		{ Language::Korean, "ko" },
	};
	const auto &st = st::printProgress;
	// Two lines: what the dialog's own height has room for.
	const auto room = style::ConvertScale(42);
	const auto layer = dialog->parentWidget();
	ASSERT_NE(layer, nullptr);
	ASSERT_NE(layer->parentWidget(), nullptr);
	const auto &hint = dialog->hintLabel;
	const auto &resume = *dialog->resumeButton;
	auto &language = Global::settings().language;
	const auto was = language.current();
	auto grown = 0;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		language = c.language;
		const auto texts = PrinterErrorHandler();
		auto checked = 0;
		auto tallest = 0;
		auto tallestHeight = 0;
		for (auto code = int(kPrintFailureDisconnected); code <= 63; ++code) {
			const auto info = texts.find(code);
			if (!info || info->solution.isEmpty()) {
				continue;
			}
			SCOPED_TRACE(code);
			++checked;
			dialog->showFailure(code, 1, 4, true);
			settle();
			ASSERT_EQ(hint.text(), info->solution);
			ASSERT_TRUE(hint.isVisibleTo(dialog));
			const auto needed = hint.fontMetrics().boundingRect(
				QRect(0, 0, hint.width(), 10000),
				Qt::AlignCenter | Qt::TextWordWrap,
				info->solution).height();
			// Font metrics and the label round a line apart by a pixel; any
			// more is a glyph or a line cut away.
			const auto rounding = 1;
			EXPECT_LE(needed - hint.height(), rounding)
				<< info->solution.toStdString() << " in " << hint.width()
				<< " x " << hint.height();
			EXPECT_LE(
				dialog->counterLabel.geometry().bottom(),
				hint.geometry().top());
			EXPECT_LE(hint.geometry().bottom(), resume.geometry().top());
			// The buttons keep their place above the dialog's bottom.
			EXPECT_EQ(
				dialog->height() - 1 - resume.geometry().bottom(),
				style::ConvertScale(20));
			if (needed <= room + rounding) {
				EXPECT_EQ(dialog->size(), st.size);
			} else {
				// No taller than the text: no height left from another.
				EXPECT_LE(hint.height() - needed, rounding);
				EXPECT_GT(dialog->height(), st.size.height());
				EXPECT_EQ(dialog->width(), st.size.width());
				++grown;
			}
			const auto window = QRect(QPoint(), layer->parentWidget()->size());
			EXPECT_TRUE(window.contains(layer->geometry()))
				<< layer->geometry().height() << " in " << window.height();
			EXPECT_LE(
				(layer->geometry().center() - window.center()).manhattanLength(),
				2);
			if (dialog->height() > tallestHeight) {
				tallest = code;
				tallestHeight = dialog->height();
			}
		}
		EXPECT_GE(checked, 12);
		if (tallestHeight > 0) {
			dialog->showFailure(tallest, 1, 4, true);
			settle();
			CheckWidgetShot(
				*dialog,
				QString("progress_hint_%1_%2").arg(c.name).arg(style::Scale()),
				QSize(st.size.width(), tallestHeight));
		}
	}
	language = was;
	// Some solution is longer than two lines in some language.
	EXPECT_GT(grown, 0);

	// Without the hint the dialog has its own size again.
	dialog->resumeButton->clicked({}, Qt::LeftButton);
	settle();
	EXPECT_TRUE(hint.isHidden());
	EXPECT_EQ(dialog->size(), st.size);
}

} // namespace Tests
