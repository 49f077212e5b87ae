#pragma once

#include "core/core_settings.h"
#include "Dialog/editor_window.h"
#include "core/tool_bar_index.h"
#include "ui/platform/menu_action_type.h"
#include "ui/widgets/rp_widget.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

enum ShowType : int;

class QGraphicsItem;
class LabelCheck;

namespace Core {
struct Label;
} // namespace Core

namespace Graphics {
class HomePage;
class TabWidget;
class Template;
class View;
} // namespace Graphics

namespace json11 {
class Json;
} // namespace json11

namespace Dialog {
class Content;
class StickerList;
class SwitchLabel;
} // namespace Dialog

namespace ToolBar {
class ToolBar;
} // namespace ToolBar

namespace RightBar {
class LabelInfo;
class RightBar;
} // namespace RightBar

namespace TabBar {
class TabBar;
} // namespace TabBar

namespace Workspace {
class CanvasFactory;
class EditorChrome;
enum class EditorKind : int;
} // namespace Workspace

namespace Graphics::Item {
class Image;
} // namespace Graphics::Item

// The editor inside the main window: the tab strip over the tabs of open
// labels, the home page while no label is shown, and the general and the
// cable-label editor around the tabs. Menu commands reach it through its
// command table.
class MainWidget : public Ui::RpWidget, public Dialog::EditorWindow {
public:
	class Impl;
	struct CableLabelCheck;
	using Method = void (MainWidget::*)();

	MainWidget(
		QWidget *parent,
		std::function<void(Graphics::View*)> updateTitleMenuBar);
	~MainWidget();

	// The member a menu command runs, null for a value without one.
	[[nodiscard]] static Method MethodFor(Ui::Platform::MenuActionType type);
	[[nodiscard]] Impl *impl() const {
		return _impl.get();
	}
	// The chrome of the current editor kind, and each chrome by its kind.
	// The home page covers both at start: they are built in the turns
	// after the first paint, or at once when asked for before.
	[[nodiscard]] Workspace::EditorChrome *activeChrome() const;
	[[nodiscard]] Workspace::EditorChrome *generalChrome() const override;
	[[nodiscard]] Workspace::EditorChrome *cableChrome() const;
	[[nodiscard]] ToolBar::ToolBar *activeToolBar() const override;
	// The active tool bar's Save button, when it shows one.
	void enableSaveButton(bool enabled) override;
	[[nodiscard]] bool closingLabels() const override {
		return _exitPrompt || _exitSaveWaiting;
	}
	[[nodiscard]] QWidget *hostWidget() override {
		return this;
	}
	[[nodiscard]] RightBar::RightBar *activeRightBar() const override;
	[[nodiscard]] Graphics::HomePage *homePage() const;
	void startHomePageGuide() override;
	void hideDialogsAndThen(std::function<void()> then) override;
	// An editor, not the home page, is in front.
	[[nodiscard]] bool editorShown() const;

	// Writes the list caches, stops the label-stock downloads and asks
	// about every label with unsaved edits, one at a time, before the
	// tabs close and the application quits.
	void requestQuitApp() override;
	// While set, a quit request runs this instead, so a test sees it and
	// goes on.
	static void SetQuitForTests(std::function<void()> quit);
	// The closing loop of a quit or a restart: asks about the first label
	// with unsaved edits, in tab order, and goes on from its buttons;
	// with none left it quits or restarts.
	void requestRestartApp();
	// 250 ms later starts the program again with the same arguments and
	// leaves; a failed start leaves the program running.
	void reStartApp();

	// The switches that take effect at the next start: each confirms,
	// records the choice, writes the settings and restarts.
	void setUnitOfLength(Core::Settings::UnitOfLength unit);
	void setApiEnvironment(Core::Settings::ApiEnvironment environment);

	// Closes the tabs of cloud templates that hold no unsaved edit; one
	// that does stays open rather than lose it without a question.
	void closeALLCloudTemplate();
	// Before a log-out or an account switch, and when the server ended
	// the session: asks about each cloud template with unsaved edits as a
	// quit does, closes every cloud tab, then runs `closed`. A closed
	// question or a save that did not happen stops there, and `closed`
	// does not run.
	void closeCloudTemplatesThen(std::function<void()> closed) override;
	// After a login: closes the cloud tabs without edits and asks about
	// the edited ones of another account; the signed-in account's own
	// stay open, to be saved there.
	void closeCloudTemplatesAfterLogin();
	// Whether a tab holds the template of that identifier, and the first
	// such tab (-1 for none).
	[[nodiscard]] bool isOpened(int id) const override;
	// The ids the home page marks its cards open by.
	[[nodiscard]] std::vector<int> openTemplateIds() const;
	[[nodiscard]] int getOpenedIndex(int id) const override;
	// Moves the current document, or every one with `all`, to `label`.
	void switchLabel(const Core::Label &label, bool all);

	// Opens a template document file in a tab; document-open requests pass
	// -1 and an empty text. The new tab's view, null when refused.
	QPointer<Graphics::View> loadTemplateFromFile(
		const QString &path,
		int index,
		QString name) override;
	// The road of every opened document: a new general tab for it, titled
	// by its template name (else `fallbackTitle`, else the stock's file
	// name), with the panel, tool bar and workbook preview following; the
	// new tab's view, null when none was added.
	QPointer<Graphics::View> openLoadedTemplate(
		std::shared_ptr<Graphics::Template> labelTemplate,
		const json11::Json &document,
		const QString &fallbackTitle);

	// Editor block: the tabs, the editor kind and the home page.
	[[nodiscard]] Graphics::TabWidget *tabWidget() const override;
	[[nodiscard]] TabBar::TabBar *tabBar() const override;
	// The home page (0) or an editor (1, 2); later tabs are made by the
	// factory of that editor.
	void setEditorKind(Workspace::EditorKind kind) override;
	// Shows, hides and places the tab bar, the home page, the panels and
	// the tabs.
	void applyWorkspaceLayout();
	[[nodiscard]] Workspace::EditorKind editorKind() const override {
		return _editorKind;
	}
	// The home page (true) or the current tab's editor (false).
	void showHomePage(bool show, bool reload) override;
	[[nodiscard]] bool isHomePageShown() const override {
		return _homePageShown;
	}
	// One event-loop turn later, runs the printer label check for the tab
	// just made while it is still current and the printer holds a known
	// stock.
	void checkLabelAfterTemplateCreated() override;
	// Opens a new cable label tab, titled from the run's cable counter,
	// on the last-used stock or the default cable stock.
	void openCableEditor() override;

	// Opens the sticker and picture picker beside its caller: the
	// palette (no element), the property panel or the element itself; a
	// pick replaces that element's picture.
	void showStickerList(
		ShowType type,
		Graphics::Item::Image *image) override;
	[[nodiscard]] Dialog::StickerList *stickerList() const {
		return _stickerList.get();
	}

	// Compares the current label's stock with the printer's loaded one
	// and offers to switch when they differ; cable labels are checked
	// for cable support instead.
	void checkLabel() override;
	// The checks it has been asked for.
	[[nodiscard]] int checkLabelRequests() const;
	// The printer's loaded stock, empty while none is known.
	[[nodiscard]] QString currentInstalledLabelName() const;
	// Forgets the pending check and closes its prompt.
	void closeLabelCheckDialog();
	[[nodiscard]] LabelCheck *labelCheck() const {
		return _labelCheck.get();
	}
	// Set while a printer list popup lives; the label check waits for it.
	void setDeviceListOpen(bool open);
	[[nodiscard]] bool deviceListOpen() const;

	// The cable-label check of `view` against the loaded stock `name`:
	// `onResolved` takes a stock that fits cable labels, `onFinished` the
	// outcome a waiting print needs (true: print anyway).
	void checkCableLabel(
		Graphics::View *view,
		const QString &name,
		std::function<void(Core::Label, bool)> onResolved,
		std::function<void(bool)> onFinished);
	void finishCableLabelCheck(
		std::shared_ptr<CableLabelCheck> check,
		bool ok);
	void showCableLabelMismatch(
		const std::shared_ptr<CableLabelCheck> &check,
		const Core::Label &label);
	void resolveCableLabel(
		const QString &name,
		std::function<void(Core::Label, bool)> resolved,
		std::function<void(bool answered)> failed);
	// Opens the cable label of `view` on `label` in a new general-editor
	// tab, its bound texts made free texts, and closes the cable tab.
	void openCableInGeneralEditor(Graphics::View *view, Core::Label label);

	// Shows the usage-policy consent dialog, one at a time.
	void showUsagePolicyDialog();
	[[nodiscard]] bool usagePolicyShown() const {
		return _usagePolicyShown;
	}

	// Wires a new tab's scene and view to the current property panel.
	void bindGeneralCanvasUi(Graphics::View *view);
	// Applies the label-stock edits and undo notices of `panel` to the
	// current tab, whichever editor the panel belongs to.
	void bindSharedRightBar(RightBar::RightBar *panel);
	// Tells the window which view is current.
	void clipboardDataChanged();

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
	bool eventFilter(QObject *watched, QEvent *e) override;
	// Template files dragged on the editor open in new tabs, in the
	// order the drag lists them.
	void dragEnterEvent(QDragEnterEvent *e) override;
	void dropEvent(QDropEvent *e) override;
	void focusInEvent(QFocusEvent *e) override;
	void paintEvent(QPaintEvent *e) override;
	void resizeEvent(QResizeEvent *e) override;

private:
	static void FillMethods();
	template <int Value>
	void setLanguage(const QString &name);
	// A confirmed switch: writes the settings and restarts through the
	// closing loop.
	void restartForSettings();
	void promptToSaveBeforeExit(Graphics::View *view);
	// "Don't Save" takes effect only when the quit or restart goes
	// through: a stopped one leaves the labels as they were.
	[[nodiscard]] bool givenUpOnExit(const Graphics::View *view) const;
	void applyExitAnswers();
	void forgetExitAnswers();
	// Makes the tab of `view` current and shows the editor.
	void bringTabToFront(Graphics::View *view);
	void saveBeforeExit(Graphics::View *view);
	void exitSaveEnded();
	// Takes the consent filter away while a quit asks its questions, and
	// gives it back when the quit stops.
	void suspendConsentFilter(bool suspended);
	void saveDialogClosed(int token);
	void restartNow();
	// The chain of questions about the edited cloud templates that
	// `asked` picks (all of them when it is empty), as
	// closeCloudTemplatesThen describes it.
	void askAboutCloudTemplates(
		std::function<bool(const Graphics::Template&)> asked,
		std::function<void()> closed);
	[[nodiscard]] QPoint stickerListPosition(
		ShowType type,
		Graphics::Item::Image *image) const;
	// The current tab's view, null without one.
	[[nodiscard]] Graphics::View *currentView() const;
	// Runs a selection command through the current scene's tool-bar
	// table; nothing without a tab.
	void sendToScene(ToolBar::Index index);
	void openWebPage(const QString &address);
	[[nodiscard]] bool cableEditorShown() const;
	// The dialog of `mode` (0 ask, 1 withdraw) over the main window.
	[[nodiscard]] object_ptr<Dialog::Content> makeUsagePolicy(int mode);
	// Print, New and Open run here; every other button and the alignment
	// popup go to the current tab's scene, and nowhere without a tab.
	void wireToolBar(ToolBar::ToolBar *toolBar);
	// The label information form of `panel`, made when it has none.
	[[nodiscard]] RightBar::LabelInfo *labelInfoPage(RightBar::RightBar *panel);
	void applyPrintLength(int width);
	void applyWidthAdaptive(bool adaptive);
	void applyLabelEdit(const Core::Label &label);
	void subscribeToTabs();
	void subscribeToPalette();
	Workspace::EditorChrome *buildGeneralChrome();
	Workspace::EditorChrome *buildCableChrome();
	void placeBuiltChrome(Workspace::EditorChrome *chrome);
	// The current kind's chrome if it is built, without building it.
	[[nodiscard]] Workspace::EditorChrome *activeChromeBuilt() const;
	void buildChromesLater();
	void subscribeToApplication();
	void startConsentRequest();
	[[nodiscard]] bool consentPressHeld(QObject *watched, QEvent *e);
	void selectionChanged(const QList<QGraphicsItem*> &items);
	void refreshActiveChrome(Graphics::View *view);
	void refreshToolBar(Graphics::View *view);
	// The cable layout bar follows the scene of a cable view, no other.
	void bindCableLayout(Graphics::View *view);
	void viewChanged();

	void createLabel(Core::Label label);
	// Adds a tab with an empty document on `label`, brings its editor in
	// front and schedules the printer label check.
	void addNewLabelTab(const Core::Label &label);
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
	// The save-as chooser in `mode` (1 local, 2 cloud), after the login
	// check of a cloud copy.
	void showSaveAs(int mode);
	// Puts `label` under the document of `view`, keeping its name, unless
	// the stock is the same; the twins and RFID element follow 100 ms
	// later.
	void applyLabel(Graphics::View *view, Core::Label label);
	// After a switch: continuous paper drops the twins and the RFID
	// element, gap paper rebuilds the twins; the tab becomes unsaved.
	void cleanUpAfterSwitch(Graphics::View *view);
	// The next tab of a switch of every tab, one a turn.
	void applyPendingLabel();

	static std::map<Ui::Platform::MenuActionType, Method> _methods;

	std::unique_ptr<Impl> _impl;
	QPointer<TabBar::TabBar> _tabBar;
	QPointer<Graphics::TabWidget> _tabWidget;
	QPointer<Graphics::HomePage> _homePage;
	std::unique_ptr<Workspace::EditorChrome> _generalChrome;
	std::unique_ptr<Workspace::EditorChrome> _cableChrome;
	std::shared_ptr<Workspace::CanvasFactory> _generalFactory;
	std::shared_ptr<Workspace::CanvasFactory> _cableFactory;
	std::function<void(Graphics::View*)> _updateTitleMenuBar;
	std::shared_ptr<Dialog::StickerList> _stickerList;
	std::unique_ptr<LabelCheck> _labelCheck;
	bool _closingRequested = false;
	int _closingMode = 1;
	// The closing loop's prompt while it is open, and its save while it
	// runs.
	QPointer<QWidget> _exitPrompt;
	// The open question of a chain about the edited cloud templates: a
	// second request while it is open does not ask twice.
	QPointer<QWidget> _cloudPrompt;
	QPointer<Graphics::View> _exitSaveView;
	std::vector<QPointer<Graphics::View>> _exitGivenUp;
	// A switch of every tab lays out each tab's texts: the current tab
	// takes the stock at once, the others one a turn.
	std::vector<QPointer<Graphics::View>> _pendingLabelViews;
	std::unique_ptr<Core::Label> _pendingLabel;
	// A zero timer, not a posted call: the posted calls of one pass all
	// run in one turn.
	QTimer _pendingLabelTimer;
	bool _exitSaveWaiting = false;
	bool _restartPending = false;
	bool _homePageShown = false;
	bool _eventFilterInstalled = false;
	bool _consentFilterSuspended = false;
	bool _usagePolicyShown = false;
	bool _chromesScheduled = false;
	bool _destroying = false;
	Workspace::EditorKind _editorKind;
	QStringList _droppedFiles;

};

// The private part that closes tabs.
class MainWidget::Impl final {
public:
	explicit Impl(MainWidget *widget);

	// Closes the current tab: a saved or cable label at once, an unsaved
	// one after asking whether to save it; the home page follows the
	// last one.
	void closeCurrentTab();
	// The end of a quit: closes the tabs left, then quits.
	void quit();
	// Closes the current tab while it holds no unsaved edit, asks about
	// it when it does; with no tab left runs `finished`.
	void checkNextView(
		std::function<void()> finished,
		std::function<void()> givenUp);
	// "Save" brings the tab in front, closes it once it is saved and runs
	// `next`; a save with nothing to save runs `givenUp`. "Don't Save"
	// closes it and runs `next`. `waitForReply` goes to a cloud save.
	// Returns the question shown.
	QWidget *promptToSave(
		Graphics::View *view,
		std::function<void()> next,
		std::function<void()> givenUp,
		bool waitForReply);

private:
	// Saves `view` with its tab index as token and closes the tab when
	// that token reports the label saved, then runs `closed`.
	void saveAndClose(
		Graphics::View *view,
		std::function<void()> closed,
		std::function<void()> givenUp,
		bool waitForReply);
	void chainSaveEnded(int token);

	MainWidget *const _widget;
	QPointer<Graphics::View> _chainView;
	int _chainToken = -1;
	std::function<void()> _chainClosed;
	rpl::lifetime _lifetime;

};
