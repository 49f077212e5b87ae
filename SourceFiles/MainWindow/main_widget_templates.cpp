/*
 * Brings label documents into tabs and saves them. Files, crash copies and new labels each build a
 * Template, set the editor kind and then add a tab, after which the current view stands for the
 * new document. Opened and recovered labels may still lack their stock data, which lookUpStock()
 * fetches behind a loading layer. The tab limit is checked before the costly steps, and failures
 * to open a file end in a log line and a toast.
 */
#include "MainWindow/main_widget.h"

#include "Database/global.h"
#include "Dialog/loading.h"
#include "Graphics/items/item_document.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "Storage/crash_record.h"
#include "Graphics/widgets/tab_widget.h"
#include "Graphics/widgets/view.h"
#include "Storage/storage.h"
#include "TabBar/tab_bar.h"
#include "Workspace/canvas_factory.h"
#include "RightBar/right_bar.h"
#include "Util/template_util.h"
#include "ui/text/text_util.h"
#include "base/base_file_utilities.h"
#include "base/debug_log.h"
#include "crl/crl_wait.h"
#include "core/core_settings.h"
#include "lang/lang_keys.h"
#include "ui/widgets/toast.h"

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>

#include <gsl/util>

#include <utility>

namespace {

constexpr auto kMaxTabs = 10;

// How long an opened document waits behind the loading layer for its
// label stock; a server that trickles bytes would keep it there forever.
constexpr auto kStockLookupLimit = crl::time(15000);

} // namespace

void MainWidget::saveCurrent(bool saveAs) {
	if (cableEditorShown()) {
		return;
	}
	const auto view = _tabWidget->currentView();
	// The title menu is refreshed only after a save that succeeded.
	if (view && view->save(saveAs, -1, false) && _updateTitleMenuBar) {
		_updateTitleMenuBar(view);
	}
}

void MainWidget::dragEnterEvent(QDragEnterEvent *e) {
	// A drag can leave without a drop, so paths collected by an earlier one are discarded first.
	_droppedFiles.clear();
	if (!e->mimeData()->hasUrls()) {
		e->ignore();
		return;
	}
	for (const auto &url : e->mimeData()->urls()) {
		// A web address has no local path and fails the isFile() test below. The suffix is
		// compared in lower case, so "A.JSON" is accepted.
		const auto info = QFileInfo(url.toLocalFile());
		const auto suffix = info.suffix().toLower();
		if (info.isFile() && (suffix == "tavrio" || suffix == "json")) {
			_droppedFiles.push_back(info.filePath());
		}
	}
	if (_droppedFiles.isEmpty()) {
		e->ignore();
	} else {
		e->acceptProposedAction();
	}
}

void MainWidget::dropEvent(QDropEvent *e) {
	if (_droppedFiles.isEmpty()) {
		e->ignore();
		return;
	}
	// The member is emptied before any loading starts, so the same files can't be taken by another
	// drop. Past the tab limit each remaining file is refused by loadTemplateFromFile().
	const auto paths = std::exchange(_droppedFiles, QStringList());
	for (const auto &path : paths) {
		loadTemplateFromFile(path, -1, QString());
	}
	e->acceptProposedAction();
}

void MainWidget::recover() {
	auto textsCut = false;
	// Runs on every way out, including the return at the tab limit, so the notice appears once
	// however many copies were cut.
	const auto notify = gsl::finally([&] {
		if (textsCut) {
			Ui::Toast::showToast(
				this,
				Util::TextUtil::lengthCutNotice(),
				Ui::Toast::Warning);
		}
	});
	for (const auto &path : Graphics::crashRecordFiles()) {
		// Copies not reached yet stay on disk, and the call after the loop is skipped, so they can
		// still be recovered later.
		if (tabLimitReached()) {
			return;
		}
		auto file = QFile(path);
		if (!file.open(QIODevice::ReadOnly)) {
			LOG(("Editor Error: could not open the crash copy %1.").arg(path));
			// The file is kept: that it can't be opened now says nothing about its contents.
			continue;
		}
		const auto base = QFileInfo(path).completeBaseName();
		const auto parts = base.split('_');
		auto name = QString();
		auto kind = Workspace::EditorKind::General;
		// A name such as "crash_1_Label_123" splits into four parts, giving the kind number 1 and
		// the name "Label". With any other shape or a number that doesn't parse, the name stays
		// empty, the whole base name is used for loading and the kind stays General.
		if (parts.size() == 4 && parts[0] == "crash") {
			auto ok = false;
			const auto number = parts[1].toInt(&ok);
			if (ok) {
				name = parts[2];
				if (number == int(Workspace::EditorKind::Cable)) {
					kind = Workspace::EditorKind::Cable;
				}
			}
		}
		auto bytes = file.readAll();
		file.close();
		// Only the bytes before the first zero byte count as text. A file that starts with one is
		// therefore treated as empty and removed.
		if (const auto zero = bytes.indexOf('\0'); zero >= 0) {
			bytes.truncate(zero);
		}
		const auto text = QString::fromUtf8(bytes);
		if (text.isEmpty()) {
			QFile::remove(path);
			continue;
		}
		const auto loaded = Graphics::Template::loadFromJson(
			name.isEmpty() ? base : name,
			text);
		if (!loaded) {
			LOG(("Editor Error: the crash copy %1 holds no template."
				).arg(path));
			QFile::remove(path);
			continue;
		}
		auto [labelTemplate, read] = *loaded;
		// The copy is all that is left of the work: a text too long is
		// cut and the user told, the rest of the label is restored.
		if (const auto cut = Graphics::Item::CutDocumentTexts(read)) {
			LOG(("Editor Info: %1 texts of the crash copy %2 cut to %3."
				).arg(cut
				).arg(path
				).arg(Util::kMaxTextLength));
			textsCut = true;
		}
		// The file name holds the name with its "_" replaced; the copy
		// itself holds it as it was, and the files the label belongs to.
		const auto origin = Graphics::crashRecordOrigin(read);
		if (!origin.templateName.isEmpty()) {
			name = origin.templateName;
			labelTemplate->setName(name);
		}
		labelTemplate->setStorageKind(Graphics::StorageKind::Local);
		labelTemplate->setLinkedFilePath(origin.linkedFilePath);
		labelTemplate->setDocumentPath(origin.localDocumentPath);
		// The local template the label was kept as, found by its file: a
		// save updates it instead of making a second one beside it.
		auto record = TemplateUtil::localRecordOfFile(
			origin.localDocumentPath);
		// The linked file is asked only when the local document path gave no record. Without
		// either, the template id is left as it is.
		if (!record) {
			record = TemplateUtil::localRecordOfFile(origin.linkedFilePath);
		}
		if (record > 0) {
			labelTemplate->setTemplateId(record);
		}
		auto label = labelTemplate->label();
		if (kind == Workspace::EditorKind::Cable) {
			// The document holds no picture: the flag's frame, divider
			// and back come with the stock.
			Global::takeDefaultCablePicture(label);
		}
		// The first name available wins: the one from the copy or its file name, then one the
		// label or template already has, then the label name, and last the base name of the file.
		if (!name.isEmpty()) {
			label.templateName = name;
		} else if (label.templateName.isEmpty()
			&& labelTemplate->name().isEmpty()) {
			label.templateName = label.labelName.isEmpty()
				? base
				: label.labelName;
		}
		labelTemplate->bindLabel(label, false);

		// Set for each copy, as cable and general labels may be mixed in one run, and before the
		// tab is added.
		setEditorKind(kind);
		const auto &bound = labelTemplate->label();
		_tabWidget->impl()->addTab(
			bound.templateName.isEmpty()
				? labelTemplate->name()
				: bound.templateName,
			labelTemplate,
			Graphics::withoutCrashRecordOrigin(read));
		if (const auto view = _tabWidget->currentView()) {
			// The recovered work has not been saved by the user yet, so the tab must not count as
			// saved.
			view->setSaved(false);
			lookUpStock(view);
			// The new tab's copy is queued before the old one's removal,
			// so a crash in between leaves at least one of them.
			view->crashRecord(true);
		}
		Graphics::removeCrashRecord(path);
	}
	Graphics::forgetKeptCrashRecords();
}

// Null means that nothing was opened. Except for an empty path, which is ignored silently, the
// user has been told by then. The index goes to markStoredLocally(), and a non-empty name replaces
// the one in the document.
QPointer<Graphics::View> MainWidget::loadTemplateFromFile(
		const QString &path,
		int index,
		QString name) {
	if (path.isEmpty()) {
		return nullptr;
	} else if (tabLimitReached()) {
		LOG(("Editor Info: %1 not opened, %2 tabs are open."
			).arg(path).arg(kMaxTabs));
		return nullptr;
	}
	const auto info = QFileInfo(path);
	if (Global::hasSettings()) {
		// Remembered before reading, so the folder is kept even if the file turns out to be
		// unusable.
		Global::settings().templateFolder = info.absolutePath();
	}
	auto error = base::FileReadError::None;
	const auto text = Storage::Storage::Impl::readEncryptedFile(path, &error);
	// Empty text is the sign of failure; the error only picks the message. None can occur here
	// too, for a file that was read but held nothing, and shares the message for unreadable files.
	if (text.isEmpty()) {
		using Error = base::FileReadError;
		switch (error) {
		case Error::Missing:
			showLoadFailure(
				path,
				"no such file",
				tr::lng_table_data_desc3(tr::now));
			break;
		case Error::NotRegular:
			showLoadFailure(
				path,
				info.isDir() ? "a folder" : "no regular file",
				tr::lng_file_not_regular(tr::now));
			break;
		case Error::TooLarge:
			showLoadFailure(
				path,
				"too large",
				Storage::Storage::Impl::templateTooLargeText());
			break;
		case Error::None:
		case Error::Unreadable:
			showLoadFailure(
				path,
				"unreadable or empty",
				tr::lng_identify_result_fail(tr::now));
			break;
		}
		return nullptr;
	}
	auto failure = Graphics::LabelDocument::Failure::None;
	// The fallback name ends at the first dot: "a.b.tavrio" gives "a".
	const auto loaded = Graphics::Template::loadFromJson(
		info.fileName().section('.', 0, 0),
		text,
		&failure);
	if (!loaded) {
		// Said as loudly as an unreadable file: the user asked for it.
		if (failure == Graphics::LabelDocument::Failure::SizeOutOfRange) {
			showLoadFailure(
				path,
				"the label size is out of range",
				tr::lng_label_size_out_of_range(tr::now).replace(
					QStringLiteral("%1"),
					QString::number(
						Graphics::LabelDocument::kMaxLengthMm)));
		} else {
			showLoadFailure(
				path,
				"not a template document",
				tr::lng_identify_result_fail(tr::now));
		}
		return nullptr;
	}
	const auto &[labelTemplate, document] = *loaded;
	// Here a text that is too long refuses the file, while recover() cuts it: this file stays on
	// disk, so nothing is lost by not opening it.
	if (const auto refusal = Graphics::Template::longTextRefusal(document)
		; !refusal.isEmpty()) {
		showLoadFailure(path, "a text is too long", refusal);
		return nullptr;
	}
	TemplateUtil().downFont(document);
	labelTemplate->markStoredLocally(index);
	labelTemplate->setLinkedFilePath(path);
	if (!name.isEmpty()) {
		// This is a copy, so the changed name takes effect only through bindLabel().
		auto label = labelTemplate->label();
		label.templateName = name;
		labelTemplate->bindLabel(label, false);
	}
	const auto view = openLoadedTemplate(labelTemplate, document, QString());
	LOG(("Editor Info: opened the template %1 in tab %2."
		).arg(path).arg(_tabWidget->count()));
	return view;
}

QPointer<Graphics::View> MainWidget::openLoadedTemplate(
		std::shared_ptr<Graphics::Template> labelTemplate,
		const json11::Json &document,
		const QString &fallbackTitle) {
	setEditorKind(Workspace::EditorKind::General);
	const auto &bound = labelTemplate->label();
	const auto title = !bound.templateName.isEmpty()
		? bound.templateName
		: !fallbackTitle.isEmpty()
		? fallbackTitle
		: labelTemplate->name();
	// The tab count before and after shows whether addTab() really added one. Without this check
	// the view of another tab would be taken for the new document.
	const auto before = _tabWidget->count();
	_tabWidget->impl()->addTab(title, labelTemplate, document);
	if (_tabWidget->count() == before) {
		return nullptr;
	}
	const auto view = QPointer<Graphics::View>(_tabWidget->currentView());

	auto copy = bound;
	if (!copy.labelId.isEmpty() && Global::hasSettings()) {
		Global::settings().currentLabelId = copy.labelId;
		Storage::instance().impl().writeSettings();
	}
	copy.templateName = title;
	if (const auto right = activeRightBar()) {
		right->setLabel(copy);
	}
	if (view) {
		// Told once, as the label opens: the entries stay in the file.
		const auto &layers = document["layers"];
		// Layers that are absent or an array add nothing here. An object adds one per member, at
		// least 1: three members add 3, an empty object adds 1. Any other value, such as a string,
		// adds 1.
		const auto unread = (layers.is_null() || layers.is_array())
			? 0
			: layers.is_object()
			? std::max(int(layers.object_items().size()), 1)
			: 1;
		if (const auto kept = view->labelScene()->keptEntryCount() + unread) {
			// Once the editor page is up: shown now, it would be under it.
			const auto text = tr::lng_label_parts_not_shown(tr::now).replace(
				QStringLiteral("%1"),
				QString::number(kept));
			QTimer::singleShot(0, this, [=] {
				Ui::Toast::showToast(this, text, Ui::Toast::Warning);
			});
		}
		view->labelScene()->setCurrentLabel(copy);
		refreshToolBar(view);
		view->refreshExcelPreview();
		lookUpStock(view);
	}
	return view;
}

// Ends at once unless the template reports an unknown stock. Otherwise the server's answer and a
// time limit compete to take the loading layer down.
void MainWidget::lookUpStock(Graphics::View *view) {
	const auto labelTemplate = view->labelScene()->labelTemplate();
	if (!labelTemplate->takeUnknownStock()) {
		return;
	}
	const auto loading = Dialog::showLoading(
		this,
		Dialog::LayerOption::Push);
	// Shared by both callbacks. The first to call end() gets true and closes the layer, the second
	// gets false and must do nothing more, so an answer after 15 seconds is dropped.
	const auto ended = std::make_shared<bool>(false);
	const auto end = [=] {
		if (std::exchange(*ended, true)) {
			return false;
		}
		if (loading) {
			loading->finish();
		}
		return true;
	};
	const auto stock = labelTemplate->label().labelName;
	QTimer::singleShot(int(crl::wait(kStockLookupLimit)), this, [=] {
		if (end()) {
			LOG(("Editor Error: no label stock for %1 within %2 ms."
				).arg(stock).arg(kStockLookupLimit));
		}
	});
	// The tab may be closed while the request runs, so the answer has to check that the view still
	// exists.
	const auto guard = QPointer<Graphics::View>(view);
	Graphics::Template::lookUpServerStock(
		labelTemplate->label(),
		[=](std::optional<Core::Label> stock) {
			// end() has to come first: the loading layer must go even when no stock was found or
			// the view is gone.
			if (!end() || !stock || !guard) {
				return;
			}
			// Only the stock's fields: the length of a continuous label
			// may have followed its content meanwhile.
			const auto scene = guard->labelScene();
			auto label = scene->currentLabel();
			Graphics::Template::takeServerStock(label, *stock);
			scene->setCurrentLabel(label);
		});
}

Graphics::TabWidget *MainWidget::tabWidget() const {
	return _tabWidget.data();
}

TabBar::TabBar *MainWidget::tabBar() const {
	return _tabBar.data();
}

// More than a query: when it returns true it has also shown a toast, so call it only when a tab is
// about to be opened. With 9 tabs open a tenth is allowed, with 10 the answer is true.
bool MainWidget::tabLimitReached() {
	if (_tabWidget->count() < kMaxTabs) {
		return false;
	}
	Ui::Toast::showToast(
		this,
		tr::lng_tabbar_tab_limits(tr::now),
		Ui::Toast::Warning);
	return true;
}

// The reason goes only to the log, together with the path; the user sees the translated text.
void MainWidget::showLoadFailure(
		const QString &path,
		const QString &reason,
		const QString &text) {
	LOG(("Editor Error: could not open the template %1: %2."
		).arg(path, reason));
	Ui::Toast::showToast(this, text, Ui::Toast::Failure);
}

// The tab limit is not tested here, so it has to be checked before the call. The label id is
// stored in the same setting that openCableEditor() reads later.
void MainWidget::createLabel(Core::Label label) {
	if (Global::hasSettings()) {
		auto &settings = Global::settings();
		if (!label.labelId.isEmpty()) {
			settings.currentLabelId = label.labelId;
			Storage::instance().impl().writeSettings();
		}
	}
	label.templateName = _tabWidget->takeLabelName(false, label.templateName);
	setEditorKind(Workspace::EditorKind::General);
	addNewLabelTab(label);
}

void MainWidget::addNewLabelTab(const Core::Label &label) {
	// The empty document stands for a new label: there are no saved contents to load, only the
	// label's own data.
	_tabWidget->impl()->addTab(
		label.templateName,
		std::make_shared<Graphics::Template>(
			label.templateName,
			label,
			Graphics::Direction::Normal),
		json11::Json());
	showHomePage(false, true);
	checkLabelAfterTemplateCreated();
}

void MainWidget::checkLabelAfterTemplateCreated() {
	// One turn later the new tab is current and laid out.
	const auto view = QPointer<Graphics::View>(_tabWidget->currentView());
	QTimer::singleShot(0, this, [=] {
		// Within that turn the tab may have been closed or switched, or the home page shown again,
		// and the check would then concern the wrong label.
		if (!view
			|| !_tabWidget
			|| view != _tabWidget->currentView()
			|| _homePageShown) {
			return;
		}
		const auto code = _tabWidget->impl()
			->getPrinterInstalledLabelName().trimmed();
		// With no installed label name, or one starting with "@#", there is nothing to compare and
		// the check is skipped.
		if (!code.isEmpty() && !code.startsWith("@#")) {
			checkLabel();
		}
	});
}

void MainWidget::openCableEditor() {
	if (tabLimitReached()) {
		return;
	}
	setEditorKind(Workspace::EditorKind::Cable);
	// The default serves only while no label id is stored; a stored one replaces the whole label.
	auto label = Global::defaultCableLabel();
	if (Global::hasSettings()) {
		const auto id = Global::settings().currentLabelId.current();
		if (!id.isEmpty()) {
			label = Global::getLabelById(id, true);
		}
	}
	// Has to follow the lookup above, which would overwrite the name along with the rest of the
	// label.
	label.templateName = _tabWidget->takeLabelName(true);
	addNewLabelTab(label);
}
