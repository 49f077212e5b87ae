// The captions of the Open, Share and Rename dialogs at 200 %, in a
// process of its own, as the styles keep the first scale: each takes the
// interface scale (they were set in pixels of 100 % and drew at half the
// size of the texts beside them).
#include "Dialog/open_template.h"
#include "Dialog/open_template_list.h"
#include "Dialog/rename_label.h"
#include "Dialog/share_dia.h"
#include "MainWindow/main_window.h"
#include "lang/lang_keys.h"
#include "support/dialog_window.h"
#include "ui/style/style_core_scale.h"

#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace captions_scale200_test {
namespace {

class CaptionsAt200 : public Tests::DialogWindowSuite {
protected:
	CaptionsAt200() {
		_configScale = 200;
	}
};

TEST_F(CaptionsAt200, TakeTheInterfaceScale) {
	ASSERT_EQ(style::Scale(), 200);
	const auto parent = window();
	auto open = object_ptr<Dialog::OpenTemplate>(parent->font(), parent);
	auto card = Data::Login::TemplateRecord();
	card.templateName = "Shelf";
	const auto item = std::make_unique<Dialog::OpenTemplate::TemplateItem>(
		parent->font(),
		card,
		nullptr);
	auto share = object_ptr<Dialog::ShareDia>(
		"Shelf",
		"/tmp/Shelf.tavrio",
		parent);
	auto rename = object_ptr<Dialog::RenameLabel>(0, 1, 0, "Shelf", parent);
	auto renameTitle = static_cast<QLabel*>(nullptr);
	for (const auto label : rename->findChildren<QLabel*>()) {
		if (label->text() == tr::lng_label_modify_name(tr::now)) {
			renameTitle = label;
		}
	}
	ASSERT_NE(renameTitle, nullptr);

	const struct {
		const char *what;
		const QLabel *label;
		int pixelSize;
	} cases[] = {
		{ "open title", open->title(), 48 },
		{ "open local file", open->moreWidget()->text(), 28 },
		{ "card title", item->title(), 28 },
		{ "card stock", item->info(), 24 },
		{ "share title", share->title(), 40 },
		{ "share file", share->fileName(), 28 },
		{ "rename title", renameTitle, 40 },
	};
	for (const auto &[what, label, pixelSize] : cases) {
		EXPECT_EQ(label->font().pixelSize(), pixelSize) << what;
	}
}

} // namespace
} // namespace captions_scale200_test
