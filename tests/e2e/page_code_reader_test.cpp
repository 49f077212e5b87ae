#include "support/code_images.h"
#include "support/program_code_reader.h"

#include <gtest/gtest.h>
#include <zint.h>

namespace {

// A page of one linear code, as large as a printed page or a scan gives
// it: the reader builds its smaller layers of such a picture and meets
// the symbol on more than one, which must neither end the process nor
// give the code twice.
TEST(PageCodeReader, ReadsOneLargeLinearCodeOnce) {
	const struct {
		const char *name;
		Tests::ZintSymbol symbol;
		QSize page;
		QString format;
		QString text;
	} cases[] = {
		{ "ean-13", { BARCODE_EANX, "590123412345", 6 }, {}, "EAN-13",
			"5901234123457" },
		{ "ean-13 larger", { BARCODE_EANX, "590123412345", 8 }, {}, "EAN-13",
			"5901234123457" },
		{ "code 128", { BARCODE_CODE128, "Hello128", 6 }, {}, "Code128",
			"Hello128" },
		{ "code 128 larger", { BARCODE_CODE128, "Hello128", 8 }, {},
			"Code128", "Hello128" },
		{ "code 128 on a page", { BARCODE_CODE128, "TVR-0001", 4 },
			{ 1200, 900 }, "Code128", "TVR-0001" },
	};
	for (const auto &[name, symbol, page, format, text] : cases) {
		auto image = Tests::RenderZint(symbol);
		ASSERT_FALSE(image.isNull()) << name;
		if (!page.isEmpty()) {
			image = Tests::OnCanvas(image, page);
		}
		ASSERT_GE(image.height(), 300) << name;
		const auto reads = Tests::ReadCodes(image);
		ASSERT_EQ(reads.size(), 1) << name;
		EXPECT_EQ(reads.front().format, format) << name;
		EXPECT_EQ(reads.front().text, text) << name;
	}
}

} // namespace
