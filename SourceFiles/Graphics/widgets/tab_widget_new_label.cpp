/*
 * Runs the menu that opens new labels from the tab strip and turns each choice into a label or a
 * prompt. initMenu builds the entries and sends clicks out as NewMenuAction events; showMenu
 * matches the entries to the printer before opening, and updateMenu repeats that match when
 * printer notices arrive while the menu is open. The handlers check the tab limit, then pass a
 * stock to Global::notifyCreateLabelChanged, open a prompt or, in newLabel, may add the tab
 * directly. Default names come from counters kept in the global settings and are checked against
 * open tabs and saved templates.
 */
#include "Graphics/widgets/tab_widget.h"

#include "Data/data_label.h"
#include "Data/data_login.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/label_action.h"
#include "Graphics/widgets/Template/template.h"
#include "Graphics/widgets/view.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "Util/template_util.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_host.h"
#include "Workspace/prompts.h"
#include "Workspace/tab_strip.h"
#include "base/debug_log.h"
#include "core/core_settings.h"
#include "crl/crl_on_main.h"
#include "lang/lang_keys.h"
#include "rpl/with_next.h"
#include "ui/style/style_core_scale.h"
#include "ui/widgets/label.h"
#include "ui/widgets/menu_widget.h"
#include "ui/widgets/toast.h"
#include "styles/palette.h"
#include "styles/style_basic.h"
#include "styles/style_Graphics.h"
#include "styles/style_widgets.h"
#include "ui/widgets/widget_paint.h"


namespace Graphics {
namespace {

constexpr auto kMaxTabs = 10;
// Past that many names taken in a row the counter's own is used.
constexpr auto kMaxNameTries = 1000;
// An int, because View::editorKind() returns a plain int to compare with.
constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);
// Selects the low six bits of the status word: 0x40 passes, 0x41 does not, since 0x41 & 0x3F is 1.
constexpr auto kErrorCodeMask = 0x3F;

// Each chained arg() call in initMenu replaces every occurrence of the lowest marker left. The
// number of a marker, not its place in the text, decides its value: %4 is both the corner radius
// and the side padding, and becomes px(8) in both.
const auto kMenuStyle = QString(
	"QMenu {   background: #FFFFFF;   color: #1F2124;   font-size: %7px;   "
	"border:%1px solid #F7F7F7;   border-radius: %4px;   "
	"padding: %5px %4px %5px %4px;}"
	"QMenu::item {   padding: 0px %3px 0px %3px;   height: %6px;}"
	"QMenu::item:enabled {color: #1F2124 !important;}"
	"QMenu::item:disabled {color: #949596 !important;}"
	"QMenu::item:selected {color: #FFFFFF; background-color: %8;}"
	"QMenu::separator {   height: 1px;   background-color: transparent;    "
	"background-position: center;   background-repeat: no-repeat;   "
	"margin: %2px 0 %2px 0;   border-top: 1.5px dashed #E6EBE9;}");

using Ui::px;

// Null when the tab widget's parent is no EditorHost, so callers test the result first.
[[nodiscard]] Workspace::EditorHost *MainOf(TabWidget *widget) {
	return dynamic_cast<Workspace::EditorHost*>(widget->parentWidget());
}

// Null while there is no application; LastLabel then falls back to the default stock.
[[nodiscard]] Core::Settings *Settings() {
	return Global::hasApplication() ? &Global::applicationSettings() : nullptr;
}

// The stock used last, else the default one.
[[nodiscard]] Core::Label LastLabel() {
	const auto settings = Settings();
	const auto id = settings ? settings->currentLabelId.current() : QString();
	return id.isEmpty()
		? Global::defaultLabel()
		: Global::getLabelById(id, false);
}

} // namespace

TabWidget::Impl::OwnedMenu::~OwnedMenu() {
	delete menu.data();
}

Ui::MenuWidget *TabWidget::Impl::newMenu() const {
	return _newMenu.menu.data();
}

// Meant to run once per menu: it appends to _newMenuActions, and a second run would leave the
// first run's actions at the indexes used for lookup.
void TabWidget::Impl::initMenu() {
	const auto menu = _newMenu.menu.data();
	menu->setWindowFlags(menu->windowFlags()
		| Qt::FramelessWindowHint
		| Qt::NoDropShadowWindowHint);
	Ui::PrepareRoundedMenu(menu, px(8), px(1));
	menu->setStyleSheet(kMenuStyle
		.arg(px(1))
		.arg(px(3))
		.arg(px(6))
		.arg(px(8))
		.arg(px(12))
		.arg(px(32))
		.arg(px(14))
		.arg(st::themeColor->color.name()));

	auto font = st::normalFont->font;
	font.setFamily("PingFang SC");
	menu->setFont(font);

	const auto title = new LabelAction(
		menu,
		tr::lng_tabbar_menu_title(tr::now),
		st::newLabelMenuTitle);
	title->label()->setFixedHeight(
		st::newLabelMenuTitle.font->height + px(20));
	menu->addAction(title);

	// The order must follow the values of NewMenuAction, because the actions are pushed in this
	// order and looked up by int(NewMenuAction). The title stays out of that vector; it would
	// shift every index by one.
	const auto entries = {
		std::make_pair(
			tr::lng_tabbar_menu_title_recently_label(tr::now),
			NewMenuAction::RecentlyLabel),
		std::make_pair(
			tr::lng_tabbar_menu_title_printer_label(tr::now),
			NewMenuAction::PrinterLabel),
		std::make_pair(
			tr::lng_tabbar_menu_title_custom_label(tr::now),
			NewMenuAction::CustomLabel),
		std::make_pair(
			tr::lng_tabbar_menu_title_select_label(tr::now),
			NewMenuAction::SelectLabel),
	};
	for (const auto &[text, value] : entries) {
		const auto action = new QAction(text, menu);
		action->setFont(font);
		const auto chosen = value;
		QObject::connect(action, &QAction::triggered, menu, [=] {
			// The choice goes out before the menu closes, and the menu pointer is read again
			// afterwards, not reused from the set-up above.
			_newMenuEvents.fire_copy(chosen);
			if (const auto menu = _newMenu.menu.data()) {
				menu->close();
			}
		});
		menu->addAction(action);
		_newMenuActions.push_back(action);
	}
	_newMenuActions[int(NewMenuAction::PrinterLabel)]->setVisible(false);

	// The printer's events may come from any thread: only post.
	const auto session = Ui::Platform::UsbPrinter::getInstance();
	// Carries no printer data along: updateMenu reads the state again when it runs, so several
	// queued notices end in the same result.
	const auto post = [=] {
		crl::post_main(_widget, [=] {
			updateMenu();
		});
	};
	if (const auto worker = session->worker()) {
		worker->labelState(
		) | rpl::with_next([=](int) {
			post();
		}, _widget->lifetime());
	}
	session->printerListChanged(
	) | rpl::with_next([=](int) {
		post();
	}, _widget->lifetime());
}

// An empty result means there is no printer stock to offer: no worker, not connected, a masked
// status bit set, or a type that is not recognised. The menu and newPrinterLabel both rely on that
// meaning.
QString TabWidget::Impl::getPrinterInstalledLabelName() const {
	const auto session = Ui::Platform::UsbPrinter::getInstance();
	const auto worker = session->worker();
	if (!worker || !worker->connected()) {
		return QString();
	}
	const auto info = worker->deviceInfo();
	if (info.statusWord() & kErrorCodeMask) {
		return QString();
	}
	const auto name = Ui::Platform::GetLabelType(info);
	return name.contains("unknown") ? QString() : name;
}

// Exactly one of the two entries is visible: a known printer stock replaces the recent one.
void TabWidget::Impl::applyEntryVisibility() {
	const auto name = getPrinterInstalledLabelName();
	_newMenuActions[int(NewMenuAction::RecentlyLabel)]->setVisible(
		name.isEmpty());
	_newMenuActions[int(NewMenuAction::PrinterLabel)]->setVisible(
		!name.isEmpty());
}

// A closed menu is left alone, since showMenu sets the entries itself before opening.
void TabWidget::Impl::updateMenu() {
	const auto menu = _newMenu.menu.data();
	if (menu && menu->isVisible()) {
		applyEntryVisibility();
	}
}

void TabWidget::Impl::showMenu(const QPoint &point) {
	const auto menu = _newMenu.menu.data();
	if (!menu) {
		return;
	}
	if (menu->isVisible() || menu->isActiveWindow()) {
		menu->close();
	}
	// Done just before opening, because updateMenu ignored every printer notice that came while
	// the menu was hidden.
	applyEntryVisibility();
	menu->exec(point, nullptr);
}

// More than a query: at the limit it also shows the warning, so one user action should ask once.
// With 9 tabs open it returns false, with 10 it warns and returns true.
bool TabWidget::Impl::tabLimitReached() const {
	if (_strip->tabCount() < kMaxTabs) {
		return false;
	}
	const auto main = MainOf(_widget);
	Ui::Toast::showToast(
		main ? main->hostWidget() : _widget,
		tr::lng_tabbar_tab_limits(tr::now),
		Ui::Toast::Warning);
	return true;
}

// With a label open, its stock is reused for the next one, or the cable editor opens if that is
// what is shown. With none open, the recent list decides: empty asks the user for a stock,
// otherwise a tab with the last used stock is added here.
void TabWidget::Impl::newLabel() {
	if (tabLimitReached()) {
		return;
	}
	const auto main = MainOf(_widget);
	if (const auto view = _widget->currentView()) {
		if (view->editorKind() == kCableEditor
			&& main
			&& !main->isHomePageShown()) {
			main->openCableEditor();
			return;
		}
		// A copy, so clearing the template name does not touch the open label.
		auto label = view->labelScene()->currentLabel();
		label.templateName = QString();
		Global::notifyCreateLabelChanged(label);
		_strip->homeClicks(false, false);
		return;
	}
	const auto login = Data::Login::getInstance();
	login->initRecentlyUsed(QString());
	auto recent = Data::Login::TemplateList();
	login->getTemplatesData(Data::Login::kListRecent, recent);
	if (recent.empty()) {
		if (const auto prompts = Workspace::Prompts::Current()) {
			prompts->chooseLabelStock(_widget->window());
		}
		return;
	}
	auto label = LastLabel();
	// Taking the name advances the counter, so it waits until the paths that add no tab have
	// returned.
	label.templateName = _widget->takeLabelName(false);
	if (main) {
		main->setEditorKind(Workspace::EditorKind::General);
	}
	addTab(
		label.templateName,
		std::make_shared<Template>(
			label.templateName,
			label,
			Direction::Normal),
		json11::Json());
	if (main) {
		main->showHomePage(false, true);
		main->checkLabelAfterTemplateCreated();
	}
	_strip->homeClicks(false, false);
}

void TabWidget::Impl::newRecentlyLabel() {
	if (tabLimitReached()) {
		return;
	}
	auto label = LastLabel();
	label.templateName = QString();
	Global::notifyCreateLabelChanged(label);
}

void TabWidget::Impl::newPrinterLabel() {
	const auto session = Ui::Platform::UsbPrinter::getInstance();
	const auto worker = session->worker();
	const auto text = worker
		? Ui::Platform::GetLabelType(worker->deviceInfo())
		: QString();
	// Tested before the tab limit, so an unusable printer stock ends quietly without the limit
	// warning.
	if (text.contains("unknown") || text.startsWith("@#")) {
		return;
	} else if (tabLimitReached()) {
		return;
	}
	const auto name = getPrinterInstalledLabelName();
	if (name.isEmpty()) {
		DEBUG_LOG(("Label name is empty"));
		return;
	}
	auto label = Global::getLabelByName(name);
	// An empty labelName means the stock is not known locally and has to be fetched.
	if (!label.labelName.isEmpty()) {
		label.templateName = QString();
		Global::notifyCreateLabelChanged(label);
		return;
	}
	fetchPrinterLabel(name);
}

// Looks the stock up, then downloads its preview, and only then stores and announces it. Each way
// out of the two callbacks calls closeLoading once; a new early return must do so too, or the
// loading prompt stays.
void TabWidget::Impl::fetchPrinterLabel(const QString &name) {
	const auto prompts = Workspace::Prompts::Current();
	const auto closeLoading = prompts
		? prompts->showLoading(_widget)
		: Fn<void()>([] {});
	const auto window = QPointer<QWidget>(_widget->window());
	const auto failed = [=](const QString &text) {
		closeLoading();
		if (window) {
			Ui::Toast::showToast(window, text, Ui::Toast::Failure);
		}
	};
	// The replies come later, when the tab widget or its window may be gone, so both are held by
	// QPointer and tested before use.
	const auto guard = QPointer<TabWidget>(_widget);
	// Model 0: no "machineType" parameter.
	Data::Label::reqLabelDetail(0, name, [=](
			bool ok,
			std::optional<Data::Label::Detail> detail) {
		if (!ok || !detail) {
			failed(Data::Label::LookupFailureText(detail.has_value()));
			return;
		}
		const auto label = Data::Label::StockOfDetail(*detail);
		Data::Label::DownloadPreview(label, false, [=](bool ok) {
			if (!ok) {
				failed(tr::lng_switch_label_download_fail(tr::now));
				return;
			}
			// Stored before the checks below, so the fetched stock is kept even if no tab can be
			// opened for it.
			Global::cacheLabel(label);
			Global::insertOrReplaceLabel(label);
			closeLoading();
			// Tabs may have opened while the preview came.
			if (!guard || guard->_impl->tabLimitReached()) {
				return;
			}
			Global::notifyCreateLabelChanged(label);
		});
	}, false);
}

void TabWidget::Impl::newCustomLabel() {
	if (tabLimitReached()) {
		return;
	}
	// Only a starting point for the prompt: 50 by 20, with a label type other than 1, the one View
	// treats as continuous.
	auto label = Core::Label();
	label.isCustom = true;
	label.labelName = tr::lng_new_label_custom(tr::now);
	label.width = 50.f;
	label.height = 20.f;
	label.labelType = 2;
	label.direction = int(Direction::Normal);
	label.printBackground = 0;
	if (const auto prompts = Workspace::Prompts::Current()) {
		prompts->createLabel(label, _strip->stripWidget());
	}
}

void TabWidget::Impl::newSelectLabel() {
	if (tabLimitReached()) {
		return;
	}
	if (const auto prompts = Workspace::Prompts::Current()) {
		prompts->chooseFromLabelLibrary(_strip->stripWidget());
	}
}

namespace {

// Cable and general labels count separately. Null before the settings exist; numbering then starts
// at 1 and nothing is stored.
[[nodiscard]] rpl::variable<int> *LabelCounter(bool cable) {
	if (!Global::hasSettings()) {
		return nullptr;
	}
	auto &settings = Global::settings();
	return cable
		? &settings.nextCableLabelNumber
		: &settings.nextLabelNumber;
}

// The number travels with the name so that takeLabelName can move the counter past it.
struct FreeName {
	QString name;
	int number = 0;
};

// Restored tabs and saved templates keep the names of earlier starts,
// whose counters began at 1 too.
[[nodiscard]] FreeName FirstFreeName(const TabWidget &tabs, bool cable) {
	const auto counter = LabelCounter(cable);
	const auto first = counter ? counter->current() : 1;
	const auto name = [&](int number) {
		return (cable
			? tr::lng_new_cable_label(tr::now)
			: tr::lng_new_label_default_label(tr::now))
			+ QString::number(number);
	};
	auto open = QStringList();
	for (auto i = 0; i != tabs.count(); ++i) {
		if (const auto view = tabs.viewAt(i)) {
			open.push_back(view->labelScene()->labelTemplate()->shownName());
		}
	}
	// With the counter at 3, number 3 open in a tab and 4 taken by a saved template, the result is
	// number 5.
	for (auto number = first; number != first + kMaxNameTries; ++number) {
		const auto candidate = name(number);
		if (!open.contains(candidate)
			&& !TemplateUtil::TemplateNameTaken(candidate)) {
			return { candidate, number };
		}
	}
	// Every try was taken, so this name may repeat an existing one.
	return { name(first), first };
}

} // namespace

// Only previews the name: the counter stays, so repeated calls can return the same one.
QString TabWidget::nextLabelName(bool cable) const {
	return FirstFreeName(*this, cable).name;
}

QString TabWidget::takeLabelName(bool cable, const QString &given) {
	const auto counter = LabelCounter(cable);
	// A given name is used as it is, without a check for duplicates, yet still uses up one number.
	// Otherwise the counter jumps past the number found: 5 found from a counter of 3 leaves it at
	// 6.
	if (!given.isEmpty()) {
		if (counter) {
			*counter = counter->current() + 1;
		}
		return given;
	}
	const auto free = FirstFreeName(*this, cable);
	if (counter) {
		*counter = free.number + 1;
	}
	return free.name;
}

} // namespace Graphics
