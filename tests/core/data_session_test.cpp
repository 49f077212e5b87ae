#include "Data/data_session.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "storage/cache/storage_cache_database.h"
#include "support/working_folder.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

using Storage::Cache::Key;
using Storage::Cache::TaggedValue;

QByteArray Bytes(const std::vector<uchar> &data, int from, int count) {
	return QByteArray(
		reinterpret_cast<const char*>(data.data()) + from,
		count);
}

class DataSessionTest : public ::testing::Test {
protected:
	void SetUp() override {
		ASSERT_TRUE(_folder.valid());
	}

	void put(Data::Session &session, Key key, QByteArray bytes) {
		auto done = std::promise<bool>();
		session.cache().put(key, TaggedValue(std::move(bytes), 0), [&](
				Storage::Cache::Error error) {
			done.set_value(error.type == Storage::Cache::Error::Type::None);
		});
		ASSERT_TRUE(done.get_future().get());
	}
	QByteArray get(Data::Session &session, Key key) {
		auto done = std::promise<QByteArray>();
		session.cache().get(key, [&](QByteArray &&bytes) {
			done.set_value(std::move(bytes));
		});
		return done.get_future().get();
	}
	void close(Data::Session &session) {
		auto done = std::promise<void>();
		session.cache().close([&] { done.set_value(); });
		done.get_future().get();
	}

	Storage::Databases _databases;
	Tests::WorkingFolder _folder;

};

} // namespace

TEST(DataSessionKey, DefaultSaltGivesTheKnownKey) {
	const auto settings = Core::Settings();
	EXPECT_EQ(settings.cacheSalt, QByteArray(Storage::kDefaultCacheSalt));

	const auto key = Data::Session::CacheKey(settings.cacheSalt);
	const auto &data = key.data();
	ASSERT_EQ(data.size(), std::size_t(256));
	EXPECT_EQ(
		Bytes(data, 0, 16).toHex(),
		QByteArray("83ba4777abed36b76b16307fa1f4aee0"));
	EXPECT_EQ(
		Bytes(data, 240, 16).toHex(),
		QByteArray("edacf068fe7654743869f7d79d6c1550"));

	const auto other = Data::Session::CacheKey(
		"0123456789abcdef0123456789abcdef");
	EXPECT_EQ(
		Bytes(other.data(), 0, 16).toHex(),
		QByteArray("21853a9bc1c573e51f6f9b6588fd01df"));
}

TEST_F(DataSessionTest, CacheLivesInTheWorkingFolderAndNeedsTheSameSalt) {
	EXPECT_EQ(Data::Session::CachePath(), gWorkingDir + "Tavrio/cache/");

	const auto key = Key{ 1, 2 };
	const auto salt = Core::Settings().cacheSalt;
	{
		auto session = Data::Session(&_databases, salt);
		put(session, key, "label preview");
		close(session);
	}
	EXPECT_TRUE(QDir(gWorkingDir + "Tavrio/cache").exists());
	{
		auto session = Data::Session(&_databases, salt);
		EXPECT_EQ(get(session, key), QByteArray("label preview"));
		close(session);
	}
	{
		// Another salt cannot read the old files; the cache starts empty.
		auto session = Data::Session(&_databases, "0123456789abcdef0123456789abcdef");
		EXPECT_TRUE(get(session, key).isEmpty());
		close(session);
	}
}
