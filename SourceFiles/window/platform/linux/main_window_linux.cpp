#include "window/platform/linux/main_window_linux.h"

#include "MainWindow/menu_bar.h"
#include "styles/style_basic.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>

#include <algorithm>

namespace Platform {
namespace {

const auto kMenuFontFamily = QString("PingFang SC");

[[nodiscard]] bool IsLatinLetter(QChar ch) {
	return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

} // namespace

QStringList TitlesWithMnemonics(const QStringList &titles) {
	auto result = QStringList();
	auto used = QString();
	for (const auto &title : titles) {
		if (const auto mark = title.indexOf('&'); mark >= 0) {
			// A mark of the text's own keeps its letter.
			if (mark + 1 < title.size() && IsLatinLetter(title[mark + 1])) {
				used.push_back(title[mark + 1].toUpper());
			}
			result.push_back(title);
			continue;
		}
		const auto free = std::find_if(title.begin(), title.end(), [&](
				QChar ch) {
			return IsLatinLetter(ch) && !used.contains(ch.toUpper());
		});
		if (free == title.end()) {
			result.push_back(title);
			continue;
		}
		used.push_back(free->toUpper());
		auto marked = title;
		marked.insert(int(free - title.begin()), '&');
		result.push_back(marked);
	}
	return result;
}

MainWindow::MainWindow(gsl::not_null<Window::Controller*> controller)
: Window::MainWindow(controller)
, _menuBar(this) {
	setupMenuBar();
}

MainWindow::~MainWindow() {
	delete _menuBar.release();
}

void MainWindow::setupMenuBar() {
	// The application-menu entry of "About" goes to the application menu
	// where the platform has one; here it would be a second "About" in
	// the Help menu.
	if (const auto about = _menuBar->action(
			Ui::Platform::MenuActionType::AboutApplication)) {
		about->setVisible(false);
	}

	// The bar's titles in the interface font and scale, as its menus.
	auto font = st::normalFont->font;
	font.setFamily(kMenuFontFamily);
	_menuBar->setFont(font);

	const auto menus = {
		_menuBar->fileMenu(),
		_menuBar->settingsMenu(),
		_menuBar->helpMenu(),
	};
	auto titles = QStringList();
	for (const auto menu : menus) {
		titles.push_back(menu->title());
	}
	const auto marked = TitlesWithMnemonics(titles);
	auto index = 0;
	for (const auto menu : menus) {
		menu->setTitle(marked[index++]);
	}

	// As on the other desktops here: F10 opens the first menu with its
	// first entry chosen, as the menu's letter does, and the arrows go on
	// from there.
	const auto f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
	f10->setContext(Qt::WindowShortcut);
	QObject::connect(f10, &QShortcut::activated, this, [=] {
		const auto menu = _menuBar->fileMenu();
		_menuBar->setActiveAction(menu->menuAction());
		if (!menu->isVisible()) {
			return;
		}
		const auto &actions = menu->actions();
		const auto first = std::find_if(
			actions.begin(),
			actions.end(),
			[](QAction *action) {
				return action->isEnabled()
					&& action->isVisible()
					&& !action->isSeparator();
			});
		if (first != actions.end()) {
			menu->setActiveAction(*first);
		}
	});
	_menuBar->show();
}

int MainWindow::bodyTop() const {
	return _menuBar ? _menuBar->sizeHint().height() : 0;
}

void MainWindow::updateControlsGeometry() {
	Window::MainWindow::updateControlsGeometry();
	if (_menuBar) {
		_menuBar->setGeometry(0, 0, width(), bodyTop());
	}
}

void MainWindow::updateTitleMenuBar(Graphics::View *view) {
	if (_menuBar) {
		_menuBar->updateActions(view);
	}
}

void MainWindow::updateWindowIcon() {
}

void MainWindow::updateGlobalMenuHook() {
}

void MainWindow::createGlobalMenu() {
}

Ui::Platform::MenuBar *MainWindow::menuBar() const {
	return _menuBar.data();
}

void MainWindow::unreadCounterChangedHook() {
}

} // namespace Platform
