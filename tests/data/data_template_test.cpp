/*
 * Parses literal JSON replies into a template detail and compares the resulting members with
 * expected values. One test follows a full reply from key to member and then checks that a copy is
 * independent. The other feeds absent, null or wrongly typed members and expects the defaults.
 */
#include "Data/data_template.h"

#include "base/json.h"

#include <gtest/gtest.h>

namespace {

// The parse error is dropped: json11 returns a null value for malformed text, so a typo in a
// literal shows up as failed member checks rather than as a parse message.
[[nodiscard]] json11::Json Parsed(const char *text) {
	auto error = std::string();
	return json11::Json::parse(text, error);
}

} // namespace

TEST(TemplateDetail, ReadsEveryMemberUnderItsKey) {
	const auto detail = Data::Template::Detail::fromJson(Parsed(R"({
		"templateId": 88, "labelType": 2, "templateName": "Shelf",
		"imageUrl": "https://oss.example/p.png", "json": "eyJhIjogMX0=",
		"excelFile": { "fileId": 5, "fileUrl": "https://oss.example/a.xlsx",
			"fileOriginalName": "prices.xlsx", "fileName": "ignored" },
		"labelList": [{
			"labelId": 3000000000, "typeId": 4, "labelType": 1,
			"machineType": 7, "direction": 2, "editTop": 1.5,
			"editBottom": 2, "editLeft": 0.25, "editRight": 3,
			"labelName": "50*30", "width": "50", "height": "30",
			"labelSize": "50*30mm", "previewUrl": "https://oss.example/l.png",
			"sceneType": "1,10", "elementSelectColor": "#FF0000"
		}, {}]
	})"));
	EXPECT_EQ(detail.templateId, 88);
	EXPECT_EQ(detail.labelType, 2);
	EXPECT_EQ(detail.templateName, "Shelf");
	EXPECT_EQ(detail.imageUrl, "https://oss.example/p.png");
	EXPECT_EQ(detail.json, "eyJhIjogMX0=");
	EXPECT_EQ(detail.excelFile.fileId, 5);
	EXPECT_EQ(detail.excelFile.fileUrl, "https://oss.example/a.xlsx");
	EXPECT_EQ(detail.excelFile.fileOriginalName, "prices.xlsx");
	EXPECT_TRUE(detail.excelFile.fileName.isEmpty());
	EXPECT_TRUE(detail.excelFile.localPath.isEmpty());
	ASSERT_EQ(detail.labels.size(), 2u);
	const auto &label = detail.labels[0];
	// The id is a JSON number above the signed 32-bit maximum of 2147483647, so it has to reach
	// the text without passing through an int.
	EXPECT_EQ(label.labelId, "3000000000");
	EXPECT_EQ(label.typeId, 4);
	EXPECT_EQ(label.labelType, 1);
	EXPECT_EQ(label.machineType, 7);
	EXPECT_EQ(label.direction, 2);
	EXPECT_DOUBLE_EQ(label.editTop, 1.5);
	EXPECT_DOUBLE_EQ(label.editBottom, 2.);
	EXPECT_DOUBLE_EQ(label.editLeft, 0.25);
	EXPECT_DOUBLE_EQ(label.editRight, 3.);
	EXPECT_EQ(label.labelName, "50*30");
	EXPECT_EQ(label.width, "50");
	EXPECT_EQ(label.height, "30");
	EXPECT_EQ(label.labelSize, "50*30mm");
	EXPECT_EQ(label.previewUrl, "https://oss.example/l.png");
	EXPECT_EQ(label.sceneType, "1,10");
	EXPECT_EQ(label.elementSelectColor, "#FF0000");
	// The second list entry is an empty object. It still yields a label, and its absent id becomes
	// the text "0", not an empty string.
	EXPECT_EQ(detail.labels[1].labelId, "0");

	// Plain values: a copy shares nothing.
	auto copy = detail;
	copy.labels[0].labelName = "changed";
	EXPECT_EQ(detail.labels[0].labelName, "50*30");
}

TEST(TemplateDetail, MissingOrOddMembersKeepTheDefaults) {
	const char *replies[] = {
		R"({"templateId": 1, "labelList": []})",
		R"({"templateId": 1, "excelFile": null, "labelList": {}})",
		R"({"templateId": 1, "excelFile": "a.xlsx", "labelList": "x"})",
		R"({"templateId": 1, "excelFile": [5]})",
	};
	for (const auto reply : replies) {
		const auto detail = Data::Template::Detail::fromJson(Parsed(reply));
		EXPECT_EQ(detail.templateId, 1) << reply;
		// A file id of -1 means that the reply held no excelFile object: absent, null, a string
		// and an array all end here.
		EXPECT_EQ(detail.excelFile.fileId, -1) << reply;
		EXPECT_TRUE(detail.excelFile.fileUrl.isEmpty()) << reply;
		EXPECT_TRUE(detail.excelFile.fileOriginalName.isEmpty()) << reply;
		EXPECT_TRUE(detail.labels.empty()) << reply;
		EXPECT_TRUE(detail.templateName.isEmpty()) << reply;
	}
	const auto wrongKinds = Data::Template::Detail::fromJson(Parsed(
		R"({"templateId": "7", "templateName": 5, "excelFile": {}})"));
	EXPECT_EQ(wrongKinds.templateId, 0);
	EXPECT_TRUE(wrongKinds.templateName.isEmpty());
	// An object that is present but empty is read, so its missing id becomes 0 instead of staying
	// at -1.
	EXPECT_EQ(wrongKinds.excelFile.fileId, 0);
	EXPECT_EQ(Data::Template::Detail::fromJson(json11::Json()).excelFile.fileId, -1);
}
