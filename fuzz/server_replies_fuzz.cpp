// What the server answers. The input is a reply body: the reply checks
// read it as it is (plain and with enciphered "data"), and so does the
// reader of a cloud template's detail; then the fake server on 127.0.0.1
// sends it as the answer to one catalogue request of the client (label
// types, label detail, font types, fonts of a type, fonts by id; the size
// of the input picks which), which reads it through its own route.
#include "fuzz_support.h"

#include "Data/data_font.h"
#include "Data/data_label.h"
#include "Data/data_template.h"
#include "Data/data_util.h"
#include "support/fake_http_server.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The asynchronous requests answer within this, unless the server is gone.
constexpr auto kAnswerLimitMs = 10000;

enum Request {
	kLabelTypes,
	kLabelDetail,
	kFontTypes,
	kFontList,
	kFontsById,
	kRequests,
};

// Runs the main thread until `done` holds, as the program's loop would.
template <typename Condition>
void RunUntil(Condition &&done) {
	auto timer = QElapsedTimer();
	timer.start();
	while (!done()) {
		if (timer.elapsed() > kAnswerLimitMs) {
			std::fprintf(stderr, "fuzz: no answer to an asynchronous request\n");
			std::abort();
		}
		QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
	}
}

void Ask(Request request) {
	auto answered = false;
	const auto fonts = [&](bool, std::vector<Data::Font::FontDataPtr> list) {
		for (const auto &font : list) {
			(void)Data::Font::fontDataToQJsonObject(*font);
		}
		answered = true;
	};
	switch (request) {
	case kLabelTypes:
		Data::Label::reqLabelType(-1, 0, [&](bool, auto) {
			answered = true;
		}, true);
		break;
	case kLabelDetail:
		Data::Label::reqLabelDetail(1, "Fuzz", [&](bool, auto) {
			answered = true;
		}, true);
		break;
	case kFontTypes:
		Data::Font::requestFontTypeList([&](bool, auto) {
			answered = true;
		});
		break;
	case kFontList:
		Data::Font::requestFontList([&](bool ok, auto list, auto) {
			fonts(ok, std::move(list));
		}, nullptr);
		break;
	case kFontsById:
		Data::Font::requestFontListByIDList(fonts, { 1, 2, 3 });
		break;
	case kRequests:
		break;
	}
	RunUntil([&] { return answered; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto answer = QByteArray(
		reinterpret_cast<const char*>(data),
		int(size));

	// A server of its own for each input: it records every request.
	auto server = Tests::FakeHttpServer();
	server.useAsBaseUrl("/api");
	server.routePrefix("/", [=](const Tests::FakeRequest &) {
		return Tests::FakeResponse::Ok(answer);
	});

	Data::DataUtil::parseJson(answer, [](const json11::Json &data) {
		(void)Data::Template::Detail::fromJson(data);
	});
	Data::DataUtil::parseEncryptedJson(answer, [](const json11::Json &data) {
		(void)Data::Template::Detail::fromJson(data);
	});

	Ask(Request(size % kRequests));

	// A code that ends the session does so a moment later.
	QCoreApplication::processEvents();
	return 0;
}
