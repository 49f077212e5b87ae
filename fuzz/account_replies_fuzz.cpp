// What the account server answers. The first byte picks the reader: the
// reply to a code login, sent by the fake server on 127.0.0.1 and read
// by the session, which deciphers its record; the reply checks and the
// deciphering of a record alone; or the scan-to-login event stream, fed
// in pieces of the size the next byte gives, as the network delivers it.
#include "fuzz_server.h"
#include "fuzz_support.h"

#include "Data/data_login.h"
#include "Data/data_util.h"
#include "Net/scan_to_login.h"
#include "rpl/lifetime.h"

#include <QtCore/QCoreApplication>

#include <memory>

namespace {

using Data::Login;

enum Layer {
	kLoginReply,
	kReplyChecks,
	kScanStream,
	kLayers,
};

Login &Session() {
	static const auto result = [] {
		auto session = std::make_shared<Login>();
		Login::SetInstanceForTests(session);
		return session;
	}();
	return *result;
}

// One login request answered with the reply.
void LogIn(const QByteArray &reply) {
	(void)Fuzz::Server();
	// The input's bytes live only during the call.
	Fuzz::ServerReply() = QByteArray(reply.constData(), reply.size());
	auto &session = Session();
	(void)session.userLogin(Login::LoginType::Phone, "5550100", "123456");
	(void)session.userInfo();
	session.setToken(QString());
	Fuzz::EndRequests();
}

void CheckReply(const QByteArray &reply) {
	(void)Data::parse(reply);
	Data::DataUtil::parseJson(reply, [](const json11::Json &data) {
		(void)Data::DataUtil::decryptData(data);
	});
	(void)Data::DataUtil::parseEncryptedJson(reply, nullptr);
	QCoreApplication::processEvents();
}

// The stream's follower, whose own request is closed at once: the
// messages are handed to it as its reply would.
Net::ScanToLogin &Stream() {
	static const auto result = [] {
		const auto stream = new Net::ScanToLogin(QUrl("http://127.0.0.1:9/"));
		stream->close(false);
		return stream;
	}();
	return *result;
}

void FollowStream(const QByteArray &input) {
	if (input.isEmpty()) {
		return;
	}
	const auto piece = 1 + uchar(input[0]) % 64;
	const auto bytes = input.mid(1);
	auto &stream = Stream();
	auto statuses = 0;
	auto lifetime = rpl::lifetime();
	stream.events().start([&](int) { ++statuses; }, [](auto&&) {}, [] {}, lifetime);
	for (auto from = 0; from < bytes.size(); from += piece) {
		stream.processServerData(bytes.mid(from, piece));
	}
	// Ends the last line, so that the next input starts afresh.
	stream.processServerData("\n");
	(void)stream.info();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
	const auto input = Fuzz::SplitLayer(data, size, kLayers);
	switch (input.layer) {
	case kLoginReply: LogIn(input.rest); break;
	case kReplyChecks: CheckReply(input.rest); break;
	case kScanStream: FollowStream(input.rest); break;
	}
	return 0;
}
