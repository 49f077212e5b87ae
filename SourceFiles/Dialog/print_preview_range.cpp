/*
 * Derives the page count and the first range from the document, then keeps the fields, the radios
 * and the preview in step. Typing passes through rangeTextChanged(), which limits the number and
 * starts refreshTimer; leaving a field passes through rangeCommitted(), which settles the range
 * and refreshes at once. The arrows move either the index in the range or the page itself through
 * stepPage(). printInitialize() reads printPages and printDocument, so both have to be set before
 * it runs.
 */
#include "Dialog/print_preview.h"

#include "Data/data_excel_selected.h"
#include "Dialog/copy_line_edit.h"
#include "Graphics/document/label_document.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/checkbox.h"
#include "ui/widgets/label.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>

#include <algorithm>

// The page model of the print dialog: how many pages a label has, the
// range of them that prints, and the arrows that page the preview.
namespace Dialog {
namespace {

// A serial-number label counts this many pages; its range starts at 1-5.
constexpr auto kSerialPages = 999;
constexpr auto kSerialRangeEnd = 5;
// Starting a running QTimer restarts its wait, so it cannot fire until typing pauses for this
// long.
constexpr auto kRefreshDelayMs = 120;

// Blocks textChanged while the text is corrected; otherwise the correction would enter
// rangeTextChanged() again.
void SetTextQuietly(QLineEdit *field, const QString &text) {
	const auto blocker = QSignalBlocker(field);
	field->setText(text);
}

void SetCheckedQuietly(QAbstractButton *button, bool checked) {
	const auto blocker = QSignalBlocker(button);
	button->setChecked(checked);
}

} // namespace

void PrintPreview::printInitialize() {
	rangeFromEdit->setAlignment(Qt::AlignCenter);
	rangeToEdit->setAlignment(Qt::AlignCenter);

	// The pages, their rows and counters are the document's.
	hasSerialNo = printPages->hasSerialNumbers();
	// Data rows go before serial numbers: a label with both has one page per selected row. With 12
	// rows and shownRow 4 the range is 1 to 12 and the preview opens at page 5. A label with
	// neither keeps the default single page.
	if (printDocument->bound()) {
		excelDocument = printDocument->workbook;
		excelSelection = printDocument->selected;
		pageCount = int(excelSelection->selectedRows.size());
		multiRowData = (pageCount >= 2);
		allPagesRadio->setChecked(true);
		rangeFromEdit->setText(QStringLiteral("1"));
		rangeToEdit->setText(QString::number(pageCount));
		currentPage = std::clamp(shownRow + 1, 1, pageCount);
	} else if (hasSerialNo) {
		pageCount = kSerialPages;
		rangePageIndex = 1;
		// The radios are hidden for a serial label, but refreshPreviewView() and stepPage() still
		// read the custom one to page within the range.
		allPagesRadio->setChecked(false);
		customRangeRadio->setChecked(true);
		rangeFromEdit->setText(QStringLiteral("1"));
		rangeToEdit->setText(QString::number(kSerialRangeEnd));
		currentPage = 1;
	}

	allPagesRadio->setVisible(multiRowData);
	customRangeRadio->setVisible(multiRowData);
	const auto shown = multiRowData || hasSerialNo;
	for (const auto widget : std::initializer_list<QWidget*>{
			rangeFromEdit.data(),
			rangeToEdit.data(),
			rangeDashLabel.data(),
			pageCounterLabel.data(),
			rangeTitle.data(),
			previousPageButton.data(),
			nextPageButton.data() }) {
		widget->setVisible(shown);
	}
	setCounterText(QString("%1/%2").arg(currentPage).arg(pageCount));

	previousPageButton->setClickHandler([=] { pageBack(); });
	nextPageButton->setClickHandler([=] { pageForward(); });
	// Changing the texts runs rangeTextChanged(), which checks the custom radio, so this one has
	// to be checked again after them.
	QObject::connect(allPagesRadio.data(), &QRadioButton::clicked, this, [=] {
		rangeFromEdit->setText(QStringLiteral("1"));
		rangeToEdit->setText(QString::number(pageCount));
		allPagesRadio->setChecked(true);
		currentPage = 1;
		rangePageIndex = 1;
		refreshPreviewView();
	});
	QObject::connect(
		customRangeRadio.data(),
		&QRadioButton::clicked,
		this,
		[=] {
			rangeFromEdit->setText(QStringLiteral("1"));
			rangeToEdit->setText(QString::number(pageCount));
			customRangeRadio->setChecked(true);
			rangePageIndex = 1;
			refreshPreviewView();
		});
	// Connected after the first texts are set, as those would otherwise count as typing and switch
	// the choice to the custom range.
	QObject::connect(
		rangeFromEdit.data(),
		&QLineEdit::textChanged,
		this,
		[=](const QString &text) { rangeTextChanged(true, text); });
	QObject::connect(
		rangeToEdit.data(),
		&QLineEdit::textChanged,
		this,
		[=](const QString &text) { rangeTextChanged(false, text); });
	rangeFromEdit->focusOutCallback = [=] { rangeCommitted(true); };
	rangeToEdit->focusOutCallback = [=] { rangeCommitted(false); };

	// Refuses typed characters other than digits, but a field can still be emptied and a 0 typed;
	// the handlers deal with both.
	const auto digits = QRegularExpression(QStringLiteral("[0-9]+$"));
	rangeFromEdit->setValidator(
		new QRegularExpressionValidator(digits, rangeFromEdit.data()));
	rangeToEdit->setValidator(
		new QRegularExpressionValidator(digits, rangeToEdit.data()));

	subscribeToPrinter();
}

void PrintPreview::pageBack() {
	stepPage(-1);
}

void PrintPreview::pageForward() {
	stepPage(1);
}

void PrintPreview::stepPage(int delta) {
	const auto ranged = rangeShown() && customRangeRadio->isChecked();
	// In a range of 3 to 7 a step forward from index 2 gives index 3, and the refresh turns that
	// into page 5.
	auto &page = ranged ? rangePageIndex : currentPage;
	const auto &count = ranged ? rangePageCount : pageCount;
	if ((delta < 0) ? (page >= 2) : (page < count)) {
		page += delta;
	}
	refreshPreviewView();
	// `page` and `count` are references, so these lines see the values the refresh has just
	// limited.
	previousPageButton->setVisible(page >= 2);
	nextPageButton->setVisible(page < count);
	setCounterText(QString("%1/%2").arg(page).arg(count));
}

void PrintPreview::rangeTextChanged(bool from, const QString &text) {
	// Typing a number means a custom range, and its preview starts again at the first page.
	SetCheckedQuietly(allPagesRadio.data(), false);
	SetCheckedQuietly(customRangeRadio.data(), true);
	rangePageIndex = 1;
	if (from) {
		if (!text.isEmpty() && !rangeToEdit->text().isEmpty()) {
			// The start is held between 1 and the end: with an end of 5, typing 9 gives 5 and 0
			// gives 1. While the end is empty the text stays as typed.
			const auto value = std::min(
				rangeToEdit->text().toInt(),
				std::max(text.toInt(), 1));
			SetTextQuietly(rangeFromEdit.data(), QString::number(value));
			refreshTimer.start(kRefreshDelayMs);
		}
	} else if (!text.isEmpty()) {
		// Limited by the page count but not by the start, because a number grows digit by digit:
		// with a start of 10, typing 12 passes through 1.
		const auto value = std::min(pageCount, std::max(text.toInt(), 1));
		SetTextQuietly(rangeToEdit.data(), QString::number(value));
		refreshTimer.start(kRefreshDelayMs);
	}
}

void PrintPreview::rangeCommitted(bool from) {
	// The refresh at the end takes the place of the one that typing left waiting.
	refreshTimer.stop();
	if (from) {
		if (rangeFromEdit->text().isEmpty()) {
			SetTextQuietly(rangeFromEdit.data(), QStringLiteral("1"));
		}
		const auto f = rangeFromEdit->text().toInt();
		const auto t = rangeToEdit->text().toInt();
		// A start at or past the end becomes the end: 7 with an end of 5 gives 5.
		rangeFromEdit->setText(QString::number((f > 0 && f < t) ? f : t));
	} else {
		if (rangeToEdit->text().isEmpty()) {
			SetTextQuietly(rangeToEdit.data(), rangeFromEdit->text());
		}
		const auto f = rangeFromEdit->text().toInt();
		// The end is cut to the page count and raised to the start: a start of 4 with an end of 2
		// gives 4 to 4.
		const auto m = std::min(rangeToEdit->text().toInt(), pageCount);
		rangeToEdit->setText(QString::number((m > f && m > 0) ? m : f));
	}
	refreshPreviewView();
}

} // namespace Dialog
