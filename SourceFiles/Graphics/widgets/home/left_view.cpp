#include "Graphics/widgets/home_page.h"

#include "lang/lang_keys.h"
#include "ui/style/style_core_scale.h"
#include "styles/style_Graphics.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace Graphics {
namespace {

constexpr auto kTopHeight = 64;
constexpr auto kCardIndent = 15;

const auto kPanelColor = QColor(0xFF, 0xFF, 0xFF);

} // namespace

HomePage::LeftView::LeftView(QWidget *parent) : RpWidget(parent) {
	setFixedWidth(st::homePage.leftBarWidth);
}

void HomePage::LeftView::setDeviceState(QWidget *card) {
	delete _deviceState.data();
	_deviceState = card;
	if (!card) {
		return;
	}
	const auto indent = style::ConvertScale(kCardIndent);
	card->setParent(this);
	setFixedWidth(std::max(width(), card->width() + 2 * indent));
	card->move(indent, kTopHeight);
	card->show();
}

void HomePage::LeftView::setManageEntryShown(bool shown) {
	if (_manageEntryShown != shown) {
		_manageEntryShown = shown;
		update();
	}
}

void HomePage::LeftView::setScrollAreaHeight() {
	// The entries are painted in one column that fits the bar; the scroll
	// area comes with the real entries.
	update();
}

void HomePage::LeftView::paintEvent(QPaintEvent */*e*/) {
	const auto &st = st::homePage;
	auto p = QPainter(this);
	p.fillRect(rect(), kPanelColor);

	// The entries, under the printer card: a picture at x 13 and the
	// caption beside it.
	const auto entries = {
		std::pair{ &st.homeButton, tr::lng_tabbar_homepage(tr::now) },
		std::pair{ &st.myTemplatesButton, tr::lng_tabbar_my_template(tr::now) },
		std::pair{
			&st.printHistoryButton,
			tr::lng_tabbar_print_record(tr::now),
		},
		std::pair{ &st.industryTemplatesButton, tr::lng_msg_1_8_0_1(tr::now) },
		std::pair{ &st.feedbackButton, tr::lng_tabbar_Feedback(tr::now) },
		std::pair{ &st.videoTutorialsButton, tr::lng_msg_1_8_0_3(tr::now) },
	};
	auto top = st.leftBarMargins.top()
		+ (_deviceState ? _deviceState->geometry().bottom() : 0);
	const auto pictureLeft = style::ConvertScale(13);
	const auto paintEntry = [&](
			const style::IconButton &button,
			const QString &text) {
		const auto left = (width() - button.width) / 2;
		const auto entry = QRect(left, top, button.width, button.height);
		p.setPen(Qt::NoPen);
		p.setBrush(button.bg->brush);
		p.setRenderHint(QPainter::Antialiasing);
		p.drawRoundedRect(entry, button.radius, button.radius);
		const auto &picture = button.icon;
		picture.paint(
			p,
			left + pictureLeft,
			top + (button.height - picture.height()) / 2,
			width());
		p.setFont(button.font->font);
		p.setPen(button.textFg->pen);
		const auto textLeft = pictureLeft + picture.width() + button.spacing;
		p.drawText(
			entry.adjusted(textLeft, 0, 0, 0),
			Qt::AlignLeft | Qt::AlignVCenter,
			text);
		top += button.height;
	};
	for (const auto &[button, text] : entries) {
		paintEntry(*button, text);
	}
	if (_manageEntryShown) {
		// Not translated: the entry is for the maker's own staff.
		paintEntry(st.homeButton, QString::fromUtf8("模板配制"));
	}
}

} // namespace Graphics
