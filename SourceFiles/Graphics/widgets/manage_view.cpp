#include "Graphics/widgets/manage_view.h"

#include "MainWindow/main_window.h"
#include "Util/manage_template.h"
#include "base/debug_log.h"
#include "base/tracked_thread.h"
#include "core/application.h"
#include "crl/crl_on_main.h"
#include "rpl/rpl.h"
#include "ui/widgets/progress_widget.h"
#include "styles/style_widgets.h"
#include "ui/widgets/widget_paint.h"
#include "window/window_controller.h"
#include "ui/style/style_core_scale.h"

#include <QtGui/QPalette>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>


namespace Graphics {
namespace {

constexpr auto kCopyOffStyle = "QPushButton{background: #f59a23; border: none;}";
constexpr auto kCopyOnStyle = "QPushButton{background: #f59a237F; border: none;}";
constexpr auto kCopyButtonStyle
	= "QPushButton{background: #f59a23; border: none; color: white;}";
constexpr auto kSubmitButtonStyle
	= "QPushButton{background: #00a27e; border: none; color: white;}";

using Ui::px;

[[nodiscard]] QString LanguageBoxStyle(const QColor &hover) {
	return QString("QComboBox{border: 1px solid #e0e7e5; "
		"background: #ffffff; border-radius: 4px; padding-left: 4px; "
		"padding-right: 4px; height: 48}"
		"QComboBox:Hover{border: 1px solid %1 !important; "
		"border-radius: 4px;}"
		"QComboBox::drop-down{subcontrol-origin: padding; "
		"subcontrol-position: right center;}"
		"QComboBox QAbstractItemView{border: 1px solid #cccccc; "
		"background: #ffffff; border-radius: 4px; padding: 4px;}"
		"QComboBox QAbstractItemView::item{height: 32px; "
		"background: transparent; border: none; padding-left: 4px;}"
		"QComboBox QAbstractItemView::item:hover{background: #f3f4f6;}"
		"QComboBox QAbstractItemView::item:selected{background: #eaebef;}"
	).arg(hover.name());
}

// The progress shows over the main window, not over the canvas.
[[nodiscard]] QWidget *ProgressParent() {
	if (Core::Application::Instance) {
		if (const auto controller = Core::App().windowController()) {
			return controller->widget().get();
		}
	}
	return nullptr;
}

} // namespace

ManageView::ManageView(QWidget *parent)
: QWidget(parent)
, _languageBox(this)
, _copyToOthers(new QPushButton(this))
, _copyToAll(new QPushButton(this))
, _submit(new QPushButton(this)) {
	setFixedSize(px(280), px(40));
	setStyleSheet("QWidget{background: #f7f7f7; border: none;}");
	_languageBox->setFixedSize(px(60), px(32));
	_copyToOthers->setFixedSize(px(70), px(32));
	_copyToAll->setFixedSize(px(70), px(32));
	_submit->setFixedSize(px(40), px(32));
	// Fixed texts of the administration tool, not interface texts.
	_copyToOthers->setText(QString::fromUtf8("复制到其他"));
	_copyToAll->setText(QString::fromUtf8("复制到所有"));
	_submit->setText(QString::fromUtf8("提交"));
	_languageBox->setView(new QListView(_languageBox.data()));

	auto palette = QPalette();
	palette.setColor(QPalette::Button, QColor(QRgb(8)));
	palette.setColor(QPalette::Window, Qt::white);
	// Five characters fit the 70-pixel buttons only in a small font.
	auto font = _copyToOthers->font();
	font.setPixelSize(px(12));
	for (const auto button : { _copyToOthers, _copyToAll, _submit }) {
		button->setFont(font);
		button->setPalette(palette);
		button->setCursor(Qt::PointingHandCursor);
	}
	_languageBox->setStyleSheet(LanguageBoxStyle(
		palette.color(QPalette::Highlight)));
	_copyToOthers->setStyleSheet(kCopyButtonStyle);
	_copyToAll->setStyleSheet(kCopyButtonStyle);
	_submit->setStyleSheet(kSubmitButtonStyle);
	_languageBox->setCursor(Qt::PointingHandCursor);

	const auto layout = new QHBoxLayout(this);
	layout->setContentsMargins(px(4), px(4), px(4), px(4));
	layout->setSpacing(px(4));
	layout->addWidget(_languageBox.data());
	layout->addWidget(_copyToOthers);
	layout->addWidget(_copyToAll);
	layout->addWidget(_submit);

	connect(_copyToOthers, &QPushButton::clicked, [=] { copyBtnPress(); });
	connect(_copyToAll, &QPushButton::clicked, [=] { copyToAllBtnPress(); });
	connect(_submit, &QPushButton::clicked, [=] { submit(); });
	connect(
		_languageBox.data(),
		qOverload<int>(&QComboBox::currentIndexChanged),
		[=](int index) { languageChosen(index); });

	_progress = object_ptr<Ui::ProgressWidget>(
		ProgressParent(),
		st::defaultProgressBar);
	_progress->initProgress(
		0,
		Ui::ProgressStyle::Ring,
		false,
		false,
		true,
		false);
	Util::ManageTemplate::_syncNoticEvent().events(
	) | rpl::with_next([=](const std::tuple<int, int, int> &) {
		crl::post_main(this, [=] {
			if (_progress) {
				_progress->hide();
			}
		});
	}, _lifetime);
}

Ui::ProgressWidget *ManageView::progress() const {
	return _progress.data();
}

ManageView::~ManageView() = default;

void ManageView::copyBtnPress() {
	_copyMode = _copyMode ? 0 : 1;
	_copyToOthers->setStyleSheet(_copyMode ? kCopyOnStyle : kCopyOffStyle);
}

// The copying, the keeping of each language's document and the submission
// belong to the template services, which are not built yet.
void ManageView::copyToAllBtnPress() {
}

void ManageView::saveCurrent() {
}

void ManageView::submit() {
	_progress->startProgress();
	saveCurrent();
	const auto id = templateId;
	base::RunTrackedThread([=] {
		Util::ManageTemplate::saveAllToCloudeTask(id);
	});
}

void ManageView::languageChosen(int index) {
	saveCurrent();
	_currentIndex = index;
	_documentChosen.fire_copy(documents.value(index));
}

} // namespace Graphics
