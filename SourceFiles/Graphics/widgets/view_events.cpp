// The canvas view's keys and first show, its survey banner and the helpers
// the editor calls on a view.
#include "Graphics/widgets/view.h"

#include "Data/data_login.h"
#include "Database/dao.h"
#include "Database/global.h"
#include "Database/database.h"
#include "Database/sql_layer.h"
#include "Graphics/items/item_table.h"
#include "Graphics/items/item_text.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/research_view.h"
#include "Graphics/widgets/tab_widget.h"
#include "Workspace/canvas_factory.h"
#include "Workspace/editor_host.h"
#include "Workspace/prompts.h"
#include "core/core_settings.h"
#include "core/graphics_type.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>

#include <gsl/util>

#include <optional>

namespace Graphics {
namespace {

constexpr auto kNudgeMM = 0.1;
constexpr auto kSettleTimeout = crl::time(300);
constexpr auto kGuideDelay = 500;
constexpr auto kBannerBottom = 80;

struct Nudge {
	int field = 0;
	double deltaMM = 0.;
};

[[nodiscard]] std::optional<Nudge> NudgeFor(int key) {
	switch (key) {
	case Qt::Key_Left: return Nudge{ 0, -kNudgeMM };
	case Qt::Key_Up: return Nudge{ 1, -kNudgeMM };
	case Qt::Key_Right: return Nudge{ 0, kNudgeMM };
	case Qt::Key_Down: return Nudge{ 1, kNudgeMM };
	}
	return std::nullopt;
}

[[nodiscard]] Workspace::EditorHost *EditorWidget() {
	return Workspace::EditorHost::Current();
}

// Whether the user, or this computer without an account, has used a
// template before.
[[nodiscard]] bool HasRecentlyUsed() {
	using Database::Sql::Col;
	const auto userId = Data::Login::getInstance()->userInfo().userId;
	const auto anonymous = (Col("userId") <= int64(0))
		&& (Col("isCloud") == int64(0));
	const auto condition = (userId < 1)
		? anonymous
		: ((Col("userId") == int64(userId)) || anonymous);
	return Database::Database::instance().handle().getFirstObject<
		Database::Dao::RecentlyUsed>("recentlyUsed", condition).has_value();
}

void RunLabelCheck() {
	const auto prompts = Workspace::Prompts::Current();
	if (!prompts || !prompts->labelCheckPending()) {
		return;
	} else if (const auto main = EditorWidget()) {
		prompts->setLabelCheckPending(false);
		main->checkLabel();
	}
}

} // namespace

void View::setUpResearchView() {
	_researchView = object_ptr<ResearchView>(this);
}

ResearchView *View::researchView() const {
	return _researchView.data();
}

void View::placeResearchView() {
	if (_researchView) {
		_researchView->move(
			(width() - _researchView->width()) / 2,
			height() - _researchView->height() - kBannerBottom);
	}
}

bool View::isCurrentEditingView() const {
	return Workspace::EditorHost::CurrentView() == this;
}

void View::updateViewTextItem() {
	if (_updatingTextItems) {
		return;
	}
	_updatingTextItems = true;
	const auto guard = gsl::finally([&] { _updatingTextItems = false; });
	for (const auto item : _scene->itemList(false)) {
		const auto text = dynamic_cast<Item::Text*>(item);
		// The element base answers whether its text is being edited.
		if (text && !static_cast<const Item::Base*>(text)->isEditingText()) {
			text->refreshSize();
		}
	}
}

void View::keyPressEvent(QKeyEvent *e) {
	const auto chosen = _scene->selectedItemList(true);
	if (chosen.size() == 1) {
		const auto table = dynamic_cast<Item::Table*>(chosen.front());
		if (table && table->ID() == Core::GraphicsType::Table && table->isSelectedRange()) {
			// The table moves its own cell cursor.
			RpWidgetBase::keyPressEvent(e);
			return;
		}
	}
	const auto nudge = NudgeFor(e->key());
	if (nudge
		&& !_scene->selectedItemList(false).isEmpty()
		&& !_scene->isTextEditing()
		&& _topBar
		&& _topBar->applyDeltaMM(nudge->field, nudge->deltaMM)) {
		settleAfterNudge();
	}
	RpWidgetBase::keyPressEvent(e);
}

// Guides and centre marks as while dragging; they go, and a continuous
// label's length follows, once the keys rest.
void View::settleAfterNudge() {
	updateCenterMarks();
	_scene->settleGuidesAfterNudge(kSettleTimeout);
	_continuousWidthTimer.callOnce(kSettleTimeout);
}

void View::showEvent(QShowEvent *e) {
	RpWidgetBase::showEvent(e);
	firstShow();
}

void View::firstShow() {
	if (Workspace::EditorKind(_editorKind) == Workspace::EditorKind::Cable) {
		if (const auto prompts = Workspace::Prompts::Current()) {
			prompts->closeGuide();
		}
		return;
	}
	// Views shown outside the program, with no settings, have no guide.
	if (!Global::hasApplication()) {
		return;
	}
	auto &settings = Global::applicationSettings();
	if (settings.editorGuideDone.current() != 0) {
		return;
	}
	if (HasRecentlyUsed()) {
		settings.editorGuideDone = 1;
		QTimer::singleShot(kGuideDelay, this, [] {
			RunLabelCheck();
		});
		return;
	}
	QTimer::singleShot(kGuideDelay, this, [=] {
		// Never over the usage-policy question of a first start: the
		// guide waits for a later view after it was answered. A view
		// hidden meanwhile (its tab closed, the home page shown) gets it
		// at its next show.
		const auto prompts = Workspace::Prompts::Current();
		if (!prompts
			|| prompts->guideShown()
			|| Global::applicationSettings().usagePolicyConsent.current() < 0
			|| !isVisible()) {
			RunLabelCheck();
			return;
		}
		const auto main = EditorWidget();
		if (main
			&& main->editorKind() != Workspace::EditorKind::Cable
			&& !main->closingLabels()) {
			prompts->showEditorGuide();
		}
		RunLabelCheck();
	});
}

} // namespace Graphics
