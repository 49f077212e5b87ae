#pragma once

#include "ui/platform/menu_action_type.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QPointer>

#include <functional>
#include <map>
#include <memory>

enum ShowType : int;

namespace Core {
struct Label;
} // namespace Core

namespace Graphics {
class TabWidget;
class View;
} // namespace Graphics

namespace TabBar {
class TabBar;
} // namespace TabBar

namespace Workspace {
class CanvasFactory;
enum class EditorKind : int;
} // namespace Workspace

namespace Graphics::Item {
class Image;
} // namespace Graphics::Item

// The editor inside the main window: the tab strip over the tabs of open
// labels, and the home page while no label is shown. It carries the menu
// command table; of its commands only opening, saving, recovering and
// quitting do something yet.
class MainWidget : public Ui::RpWidget {
public:
	using Method = void (MainWidget::*)();

	MainWidget(
		QWidget *parent,
		std::function<void(Graphics::View*)> currentViewChanged);
	~MainWidget();

	// The member a menu command runs, null for a value without one.
	[[nodiscard]] static Method MethodFor(Ui::Platform::MenuActionType type);

	void requestQuitApp();

	// Opens a template document file in a tab; document-open requests pass
	// -1 and an empty text.
	void loadTemplateFromFile(const QString &path, int index, QString name);

	// Editor block: the tabs, the editor kind and the home page.
	[[nodiscard]] Graphics::TabWidget *tabWidget() const;
	[[nodiscard]] TabBar::TabBar *tabBar() const;
	// Later tabs are made by this kind's factory; the cable editor is not
	// built, so every kind but the home page makes general tabs.
	void setEditorKind(Workspace::EditorKind kind);
	[[nodiscard]] Workspace::EditorKind editorKind() const {
		return _editorKind;
	}
	// The home page (true) or the current tab's editor (false).
	void showHomePage(bool show, bool reload);
	[[nodiscard]] bool isHomePageShown() const {
		return _homePageShown;
	}
	// Compares the new label's stock with the printer's; the printer
	// label check is not built, so it does nothing yet.
	void checkLabelAfterTemplateCreated();
	// Opens a new cable label; the cable editor is not built, so it only
	// checks the tab limit and logs.
	void openCableEditor();

	// Opens the sticker and picture picker; with a picture item it
	// replaces that item's picture.
	void showStickerList(ShowType type, Graphics::Item::Image *image);

	// Compares the current label's stock with the printer's and prompts
	// when they differ; the printer label check is not built, so it only
	// counts the requests.
	void checkLabel();
	[[nodiscard]] int checkLabelRequests() const {
		return _checkLabelRequests;
	}

	// Menu commands, in the order of their values. None hides a member of
	// QWidget: a repaint request must not check for a new version.
	void newFile();
	void openFile();
	void save();
	void saveAs();
	void saveAsCloud();
	void saveAsLocal();
	void print();
	void quit();
	void backout();
	void recover();
	void copy();
	void paste();
	void cut();
	void remove();
	void selectAll();
	void reset();
	void checkForUpdate();
	void rule();
	void subline();
	void lockLabel();
	void inch();
	void millimeter();
	void setEnglish();
	void setZhCn();
	void setItalian();
	void setFrench();
	void setGerman();
	void setSpanish();
	void setJapanese();
	void setPortugal();
	void setKorean();
	void unitOfLengthMM();
	void unitOfLengthInch();
	void setApiEnvironmentAuto();
	void setApiEnvironmentProduction();
	void setApiEnvironmentTesting();
	void setApiEnvironmentPreRelease();
	void setApiEnvironmentDevelopment();
	void raiseOneStep();
	void lowerOneStep();
	void top();
	void bottom();
	void left();
	void horCenter();
	void right();
	void alignTop();
	void verCenter();
	void alignBottom();
	void lock();
	void zoomIn();
	void zoomOut();
	void actualSize();
	void autoView();
	void userTrain();
	void about();
	void purchase();
	void driverDownload();
	void operationGuide();
	void copyEmail();
	void privacySettings();

protected:
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	void createLabel(Core::Label label);
	[[nodiscard]] bool tabLimitReached();
	// Logs why the template at `path` did not open and tells the user
	// in `text`.
	void showLoadFailure(
		const QString &path,
		const QString &reason,
		const QString &text);
	// Asks the server for the label stock of a document read in `view`
	// that this computer does not know, behind the loading layer; the
	// document shows its own sizes until the stock arrives.
	void lookUpStock(Graphics::View *view);
	void saveCurrent(bool saveAs);
	void updateGeometries();

	std::function<void(Graphics::View*)> _currentViewChanged;

	QPointer<TabBar::TabBar> _tabBar;
	QPointer<Graphics::TabWidget> _tabWidget;
	QPointer<QWidget> _homePage;
	bool _homePageShown = true;
	Workspace::EditorKind _editorKind;
	std::map<int, std::shared_ptr<Workspace::CanvasFactory>> _factories;

	int _checkLabelRequests = 0;

};
