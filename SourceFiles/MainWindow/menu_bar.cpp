#include "MainWindow/menu_bar.h"

#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/view.h"
#include "core/editor_kind.h"
#include "core/settings.h"
#include "lang/lang_keys.h"
#include "ui/platform/menu_streams.h"
#include "styles/style_basic.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>

#include <vector>

namespace Ui::Platform {
namespace {

constexpr auto kCableEditor = int(Workspace::EditorKind::Cable);

Fn<bool(MenuActionType)> CheckedSource;

[[nodiscard]] bool Checked(MenuActionType type) {
	return CheckedSource && CheckedSource(type);
}

} // namespace

class MenuBar::Impl final {
public:
	struct Action {
		QString title;
		MenuActionType type;
	};

	explicit Impl(MenuBar *bar);
	~Impl();

	void initMenu(QMenu *menu) const;
	[[nodiscard]] QAction *makeAction(const Action &action);
	[[nodiscard]] QList<QAction*> makeActions(
		const std::vector<Action> &actions);
	void addSettingsMenu(MenuBar *bar);
	void setDocumentActions(bool enabled);

	QAction *save = nullptr;
	QAction *saveAsCloud = nullptr;
	QAction *saveAsLocal = nullptr;
	QAction *print = nullptr;
	QList<QAction*> languages;
	QList<QAction*> environments;
	QList<QAction*> units;
	QMenu *file = nullptr;
	QMenu *settings = nullptr;
	QMenu *help = nullptr;

	// Every entry, for lookups by command; the actions live as long as
	// the process, as the menus may be moved into the platform's own.
	std::vector<std::pair<MenuActionType, QAction*>> all;

};

MenuBar::Impl::Impl(MenuBar *bar) {
	file = bar->addMenu(tr::lng_title_menu_file(tr::now));
	initMenu(file);
	const auto fileActions = makeActions({
		{ tr::lng_title_file_action_new(tr::now), MenuActionType::NewFile },
		{ tr::lng_title_file_action_open(tr::now), MenuActionType::OpenFile },
		{ tr::lng_title_file_action_save(tr::now), MenuActionType::Save },
		{ tr::lng_title_file_action_saveas_cloud(tr::now), MenuActionType::SaveAsCloud },
		{ tr::lng_title_file_action_saveas_local(tr::now), MenuActionType::SaveAsLocal },
		{ tr::lng_title_file_action_print(tr::now), MenuActionType::Print },
		{ tr::lng_title_file_action_quit(tr::now), MenuActionType::Quit },
	});
	const auto shortcut = [](const char *text) {
		return QKeySequence(QString::fromLatin1(text), QKeySequence::NativeText);
	};
	fileActions[0]->setShortcut(shortcut("Ctrl+N"));
	fileActions[1]->setShortcut(shortcut("Ctrl+O"));
	fileActions[2]->setShortcut(shortcut("Ctrl+S"));
	fileActions[5]->setShortcut(shortcut("Ctrl+P"));
	fileActions[6]->setShortcut(QKeySequence::Quit);
	fileActions[6]->setMenuRole(QAction::QuitRole);
	save = fileActions[2];
	saveAsCloud = fileActions[3];
	saveAsLocal = fileActions[4];
	print = fileActions[5];
	file->addActions(fileActions);

	addSettingsMenu(bar);

	help = bar->addMenu(tr::lng_title_menu_help(tr::now));
	initMenu(help);
	const auto helpActions = makeActions({
		{ tr::lng_title_help_about_app(tr::now), MenuActionType::AboutApplication },
		{ tr::lng_title_settings_action_about_tavrio(tr::now), MenuActionType::About },
		{ tr::lng_title_help_purchase(tr::now), MenuActionType::Purchase },
		{ tr::lng_title_menu_operation_guide(tr::now), MenuActionType::OperationGuide },
		{ tr::lng_title_menu_contact_us(tr::now), MenuActionType::CopyEmail },
		{ tr::lng_msg_1_9_0_8(tr::now), MenuActionType::PrivacySettings },
	});
	helpActions[0]->setMenuRole(QAction::AboutRole);
	help->addActions(helpActions);

	setDocumentActions(false);
}

MenuBar::Impl::~Impl() = default;

void MenuBar::Impl::initMenu(QMenu *menu) const {
	if (!menu) {
		return;
	}
	auto font = st::normalFont->font;
	font.setFamily("PingFang SC");
	menu->setFont(font);
}

QAction *MenuBar::Impl::makeAction(const Action &action) {
	const auto result = new QAction(action.title);
	if (action.type == MenuActionType::About) {
		result->setMenuRole(QAction::NoRole);
	}
	const auto type = action.type;
	QObject::connect(result, &QAction::triggered, [=] {
		TriggeredAction.fire_copy(type);
	});
	all.emplace_back(type, result);
	return result;
}

QList<QAction*> MenuBar::Impl::makeActions(const std::vector<Action> &actions) {
	auto result = QList<QAction*>();
	for (const auto &action : actions) {
		result.push_back(makeAction(action));
	}
	return result;
}

void MenuBar::Impl::addSettingsMenu(MenuBar *bar) {
	settings = bar->addMenu(tr::lng_title_menu_settings(tr::now));
	initMenu(settings);
	settings->addAction(makeAction({
		tr::lng_title_settings_action_update(tr::now),
		MenuActionType::Update }));

	const auto submenu = [&](
			const QString &title,
			const std::vector<Action> &entries,
			QList<QAction*> &list) {
		const auto menu = new QMenu(title, settings);
		initMenu(menu);
		menu->menuAction()->setMenuRole(QAction::NoRole);
		list = makeActions(entries);
		for (const auto action : list) {
			action->setCheckable(true);
			action->setMenuRole(QAction::NoRole);
		}
		menu->addActions(list);
		settings->addMenu(menu);
		const auto actions = list;
		QObject::connect(menu, &QMenu::aboutToShow, menu, [=] {
			for (auto i = 0; i != actions.size(); ++i) {
				actions[i]->setChecked(Checked(entries[i].type));
			}
		}, Qt::DirectConnection);
	};

	submenu(tr::lng_title_settings_action_language(tr::now), {
		{ tr::lng_title_settings_action_lang_en(tr::now), MenuActionType::SetEnglish },
		{ tr::lng_title_settings_action_lang_fr(tr::now), MenuActionType::SetFrench },
		{ tr::lng_title_settings_action_lang_it(tr::now), MenuActionType::SetItalian },
		{ tr::lng_title_settings_action_lang_de(tr::now), MenuActionType::SetGerman },
		{ tr::lng_title_settings_action_lang_es(tr::now), MenuActionType::SetSpanish },
		{ tr::lng_title_settings_action_lang_pt(tr::now), MenuActionType::SetPortugal },
		{ tr::lng_title_settings_action_lang_ja(tr::now), MenuActionType::SetJapanese },
		{ tr::lng_title_settings_action_lang_ko(tr::now), MenuActionType::SetKorean },
		{ tr::lng_title_settings_action_lang_zh_cn(tr::now), MenuActionType::SetZhCn },
	}, languages);

	submenu(tr::lng_msg_1_8_0_4(tr::now), {
		{ QString("mm"), MenuActionType::UnitOfLengthMM },
		{ QString("inch"), MenuActionType::UnitOfLengthInch },
	}, units);

	if (gShowApiEnvironmentMenu) {
		submenu(QString("API Environment"), {
			{ QString("Auto"), MenuActionType::SetApiEnvironmentAuto },
			{ QString("Production"), MenuActionType::SetApiEnvironmentProduction },
			{ QString("Testing"), MenuActionType::SetApiEnvironmentTesting },
			{ QString("PreRelease"), MenuActionType::SetApiEnvironmentPreRelease },
			{ QString("Development"), MenuActionType::SetApiEnvironmentDevelopment },
		}, environments);
	}
}

void MenuBar::Impl::setDocumentActions(bool enabled) {
	for (const auto action : { save, saveAsCloud, saveAsLocal, print }) {
		action->setEnabled(enabled);
	}
}

MenuBar::MenuBar(QWidget *parent)
: RpWidgetBase<QMenuBar>(parent)
, _impl(std::make_unique<Impl>(this)) {
	_notifyMenuOption.events() | rpl::with_next([=](int option) {
		if (option == kMenuOptionNoDocument) {
			_impl->setDocumentActions(false);
		} else if (option == kMenuOptionDocument) {
			_impl->setDocumentActions(true);
			updateActions(_view);
		}
	}, lifetime());
}

MenuBar::~MenuBar() = default;

void MenuBar::SetCheckedSource(Fn<bool(MenuActionType)> checked) {
	CheckedSource = std::move(checked);
}

void MenuBar::updateActions(Graphics::View *view) {
	_view = view;
	const auto scene = view ? view->labelScene() : nullptr;
	const auto enabled = view
		&& (view->editorKind() != kCableEditor)
		&& scene
		&& !scene->itemList(true).isEmpty();
	for (const auto action : {
			_impl->save,
			_impl->saveAsCloud,
			_impl->saveAsLocal }) {
		action->setEnabled(enabled);
	}
}

Graphics::View *MenuBar::currentView() const {
	return _view.data();
}

QAction *MenuBar::action(MenuActionType type) const {
	for (const auto &[key, action] : _impl->all) {
		if (key == type) {
			return action;
		}
	}
	return nullptr;
}

QMenu *MenuBar::fileMenu() const {
	return _impl->file;
}

QMenu *MenuBar::settingsMenu() const {
	return _impl->settings;
}

QMenu *MenuBar::helpMenu() const {
	return _impl->help;
}

void MenuBar::resizeEvent(QResizeEvent *e) {
	QMenuBar::resizeEvent(e);
}

} // namespace Ui::Platform
