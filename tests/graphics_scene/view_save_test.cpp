#include "Graphics/widgets/view.h"

#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "Graphics/widgets/Template/template.h"
#include "core/storage_kind.h"
#include "rpl/lifetime.h"
#include "support/prompts_for_tests.h"
#include "support/scene_fixture.h"

#include <QtCore/QRectF>

#include <optional>
#include <vector>

namespace {

using Graphics::StorageKind;

struct SaveCase {
	const char *name;
	int templateId;
	bool withElement;
	bool saveSucceeds;
	// What the prompts were asked; %1 is the label's shown name.
	QString asked;
	bool returned;
	bool saved;
	bool tokenFired;
};

// The view decides between the save dialog and a quiet save in place, and
// marks itself saved and ends the caller's wait only when a save was done.
TEST(ViewSaveTest, AsksTheDialogOrSavesInPlaceAndMarksOnlyADoneSave) {
	const auto cases = std::vector<SaveCase>{
		{ "never saved", 0, true, true,
			"saveTemplateAs 3 wait", false, false, false },
		{ "saved before", 5, true, true,
			"saveAgain %1 local wait", true, true, true },
		{ "quiet save failed", 5, true, false,
			"saveAgain %1 local wait", false, false, false },
		{ "nothing to save", 5, false, true, "", false, false, false },
	};
	for (const auto &entry : cases) {
		SCOPED_TRACE(entry.name);
		auto fixture = Tests::SceneFixture();
		auto prompts = Tests::PromptsForTests();
		prompts.saveSucceeds = entry.saveSucceeds;
		const auto &stock = fixture.scene().labelTemplate();
		stock->setTemplateId(entry.templateId);
		stock->setStorageKind(StorageKind::Local);
		if (entry.withElement) {
			fixture.addShape(QRectF(10., 10., 60., 40.));
		}
		auto &view = fixture.view();
		view.setSaved(false);
		auto fired = std::optional<int>();
		auto lifetime = rpl::lifetime();
		Global::saveTemplateDialogClosed(
		) | rpl::with_next([&](int token) {
			fired = token;
		}, lifetime);

		EXPECT_EQ(view.save(false, 3, true), entry.returned);
		const auto asked = entry.asked.isEmpty()
			? QStringList()
			: QStringList{ QString(entry.asked).replace(
				"%1",
				stock->shownName()) };
		EXPECT_EQ(prompts.asked, asked);
		if (!asked.isEmpty()) {
			EXPECT_EQ(prompts.lastTemplate, stock);
		}
		if (entry.templateId <= 0) {
			EXPECT_EQ(prompts.lastParent, view.window());
		}
		EXPECT_EQ(view.isSaved(), entry.saved);
		EXPECT_EQ(fired, entry.tokenFired ? std::optional<int>(3) : std::nullopt);
	}
}

// A canvas shown alone has nothing to ask through: saving does nothing
// and says so.
TEST(ViewSaveTest, WithoutPromptsNothingIsSavedOrMarked) {
	auto fixture = Tests::SceneFixture();
	fixture.scene().labelTemplate()->setTemplateId(5);
	fixture.scene().labelTemplate()->setStorageKind(StorageKind::Local);
	fixture.addShape(QRectF(10., 10., 60., 40.));
	fixture.view().setSaved(false);
	EXPECT_FALSE(fixture.view().save(false, 3, false));
	EXPECT_FALSE(fixture.view().save(true, -1, false));
	EXPECT_FALSE(fixture.view().isSaved());
}

} // namespace
