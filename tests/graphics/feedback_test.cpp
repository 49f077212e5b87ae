/*
 * Drives the feedback page against a fake HTTP server and checks both what it shows and what it
 * sends. FeedbackTest puts a bare page in a window of its own, while FeedbackInTheWindow starts
 * the application, takes the page from the home page and can put a simulated printer on the bus.
 * In both, a hook stands in for the picture dialog, a click submits, and lastRecord() gives the
 * deciphered body to compare. The tests read that record straight after the click, so they count
 * on the submission being over by then. The hooks outlive a fixture unless TearDown takes them
 * out.
 */
#include "MainWindow/home/feedback.h"

#include "Data/data_login.h"
#include "Data/data_machine_type.h"
#include "Data/data_manager.h"
#include "Database/global.h"
#include "Graphics/widgets/Scene/scene.h"
#include "MainWindow/home/right_view.h"
#include "MainWindow/home_page.h"
#include "MainWindow/main_widget.h"
#include "Printer/do_printing.h"
#include "Printer/printer_models.h"
#include "Printer/usb_printer.h"
#include "application/application.h"
#include "core/core_settings.h"
#include "support/fake_http_server.h"
#include "support/fake_storage_service.h"
#include "support/scoped_env.h"
#include "support/shared_database.h"
#include "support/sim_printer.h"
#include "support/sim_session.h"
#include "support/sim_usb_bus.h"
#include "support/storage_client.h"
#include "support/style_guard.h"
#include "support/test_application.h"
#include "support/test_artifacts.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_text_edit.h"
#include "ui/widgets/toast.h"
#include "base/crc32.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <gsl/gsl>
#include <gtest/gtest.h>

namespace feedback_test {
namespace {

using namespace Tests;
using Graphics::Feedback;
using Language = Core::Settings::Language;
using json11::Json;

constexpr auto kFeedback = "/feedback/v2/addFeedback";

// A PNG whose header declares the size; its pixels are never there.
[[nodiscard]] QByteArray DeclaredPng(quint32 width, quint32 height) {
	// The type name is kept together with the data because the checksum covers both, while the
	// length field in front covers the data alone.
	auto chunk = QByteArray("IHDR");
	auto be = [](quint32 value) {
		auto bytes = QByteArray(4, '\0');
		qToBigEndian(value, bytes.data());
		return bytes;
	};
	chunk += be(width) + be(height);
	// The length is passed because the literal holds NUL bytes; without it the array would end at
	// the first one.
	chunk += QByteArray("\x08\x02\x00\x00\x00", 5);
	auto result = QByteArray("\x89PNG\r\n\x1a\n", 8);
	// 13 is 4 bytes of width, 4 of height and the 5 bytes above; the 4 bytes of the type name are
	// not counted.
	result += be(13) + chunk;
	result += be(quint32(base::crc32(chunk.constData(), chunk.size())));
	return result;
}

class FeedbackTest : public ::testing::Test {
protected:
	void SetUp() override {
		_server.useAsBaseUrl("/api");
		Data::Login::SetInstanceForTests(nullptr);
		// Set before the page is made, since the tests compare its English texts.
		Global::settings().language = Language::English;
		_window.resize(1000, 760);
		// Qt then treats the window as shown, so that layouts, clicks and grabs work, but puts
		// nothing on the screen.
		_window.setAttribute(Qt::WA_DontShowOnScreen);
		_page = new Feedback(&_window);
		_page->setGeometry(_window.rect());
		_window.show();
		// The lambda holds the fixture's pointer and reads _choice when it is called. That lets
		// choose() change the answer before each click, and it is why TearDown has to remove the
		// hook before the fixture goes.
		Graphics::SetImageFilesChooserForTests([=](
				QWidget*,
				const QString &caption,
				const QString &,
				const QString &filter) {
			_captions.push_back(caption + "|" + filter);
			return _choice;
		});
		// A failed ASSERT inside makePictures() leaves just that function. The call comes last so
		// that nothing here runs on half-made files, and gtest skips the test body after a fatal
		// failure in SetUp.
		makePictures();
	}
	void TearDown() override {
		Graphics::SetImageFilesChooserForTests(nullptr);
		Graphics::SetFeedbackPrinterSource(nullptr);
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
	}

	void makePictures() {
		ASSERT_TRUE(_folder.isValid());
		const auto colors = {
			Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta };
		auto index = 0;
		for (const auto color : colors) {
			auto image = QImage(120, 90, QImage::Format_RGB32);
			image.fill(color);
			// Even numbers become png and odd ones jpg, so _good holds both kinds: pic0.png,
			// pic1.jpg, pic2.png, pic3.jpg, pic4.png.
			const auto path = _folder.filePath(
				QString("pic%1.%2").arg(index).arg(index % 2 ? "jpg" : "png"));
			ASSERT_TRUE(image.save(path));
			_good.push_back(path);
			++index;
		}
		// The suffix fits the dialog's filter but the content is plain text, so a check of the
		// name alone would let it through.
		_fakePng = _folder.filePath(".png");
		auto text = QFile(_fakePng);
		ASSERT_TRUE(text.open(QIODevice::WriteOnly));
		text.write("not a picture at all\n");
		text.close();
		_corruptJpg = _folder.filePath("broken.jpg");
		auto jpg = QFile(_corruptJpg);
		ASSERT_TRUE(jpg.open(QIODevice::WriteOnly));
		// Starts like a JPEG and goes on with filler, so it can pass for one until it is decoded.
		jpg.write(QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)
			+ QByteArray(64, '\x13'));
		jpg.close();
		_hugePng = _folder.filePath("huge.png");
		auto huge = QFile(_hugePng);
		ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
		// 33 bytes on disk that declare 900 million pixels, about 3.6 GB at four bytes each.
		huge.write(DeclaredPng(30000, 30000));
		huge.close();
	}

	void choose(QStringList paths) {
		_choice = std::move(paths);
		QTest::mouseClick(_page->addImageButton(), Qt::LeftButton);
		// The row places new tiles when its layout runs.
		QApplication::processEvents();
	}
	// Hidden tiles are left out: a removed tile can stay in the list, hidden, until the event loop
	// deletes it.
	[[nodiscard]] QStringList tilePaths() const {
		auto result = QStringList();
		for (const auto view : _page->imageViews()) {
			if (!view->isHidden()) {
				result.push_back(view->path());
			}
		}
		return result;
	}
	void fill(const QString &message, const QString &contact) {
		_page->messageEdit()->setPlainText(message);
		_page->contactEdit()->setText(contact);
	}
	[[nodiscard]] QString toastText() const {
		const auto toast = Ui::Toast::Current();
		return toast ? toast->text() : QString();
	}
	// The result is -1 when there is no toast at all.
	[[nodiscard]] int toastKind() const {
		const auto toast = Ui::Toast::Current();
		return toast ? int(toast->iconType()) : -1;
	}
	// The ASSERT ends this helper and not the test, so a caller goes on to its own checks even
	// when nothing was clicked.
	void clickSubmit() {
		ASSERT_TRUE(_page->submitButton()->isEnabled());
		QTest::mouseClick(_page->submitButton(), Qt::LeftButton);
	}
	// The last feedback record the fake server deciphered.
	[[nodiscard]] Json lastRecord() const {
		// A null Json comes back for a missing request, an undeciphered body or text that does not
		// parse. json11 reads the fields of a null as 0 or empty, values that some checks expect,
		// so tests assert is_object() first.
		const auto request = _server.last(kFeedback);
		if (!request || !request->deciphered) {
			return Json();
		}
		auto error = std::string();
		return Json::parse(request->deciphered->toStdString(), error);
	}

	// Members are destroyed in reverse order, so the window and the page inside it go while the
	// application and the server still exist.
	FakeHttpServer _server;
	TestApplication _application;
	StyleGuard _style;
	QWidget _window;
	Feedback *_page = nullptr;
	QTemporaryDir _folder;
	QStringList _good;
	QString _fakePng;
	QString _corruptJpg;
	QString _hugePng;
	QStringList _choice;
	QStringList _captions;

};

TEST_F(FeedbackTest, SubmitWaitsForMessageAndContact) {
	const auto submit = _page->submitButton();
	EXPECT_FALSE(submit->isEnabled());
	EXPECT_EQ(_page->messageEdit()->counter()->text(), "0/500");
	struct Case {
		QString message;
		QString contact;
		bool enabled = false;
	};
	// Both fields must hold something, but nothing is trimmed: a single space or a line break is
	// enough.
	const Case cases[] = {
		{ "Hello", "", false },
		{ "", "ada@tavrio.test", false },
		{ "Hello", "ada@tavrio.test", true },
		{ " ", " ", true },
		{ "\n", "x", true },
	};
	for (const auto &[message, contact, enabled] : cases) {
		fill(message, contact);
		EXPECT_EQ(submit->isEnabled(), enabled)
			<< message.toStdString() << "|" << contact.toStdString();
		EXPECT_EQ(submit->isDisabled(), !enabled);
	}
	fill(QString(), QString());
	QApplication::processEvents();
	// The counter's geometry is relative to the message edit, so it is shifted by the edit's
	// position to give page coordinates.
	CheckWidgetShot(*_page, "feedback_empty", _window.size(), {
		{ _page->messageEdit()->counter()->text(), "0/500",
			QColor(0xcc, 0xcc, 0xcc),
			_page->messageEdit()->counter()->geometry().translated(
				_page->messageEdit()->pos()) },
		{ submit->text(), "Submit", QColor(0xff, 0xff, 0xff),
			submit->geometry() },
	});
}

TEST_F(FeedbackTest, ContactFollowsTheSignedInUser) {
	const auto session = Data::Login::getInstance();
	struct Case {
		QString token;
		QString phone;
		QString email;
		Language language = Language::English;
		QString contact;
	};
	// Without a token the contact stays empty even though user data is there. With one, Chinese
	// takes the phone and the other languages here take the email; when the preferred one is empty
	// the other steps in, as the last two cases show in both directions.
	const Case cases[] = {
		{ "", "15500000001", "ada@tavrio.test", Language::Chinese, "" },
		{ "t", "15500000001", "ada@tavrio.test", Language::Chinese,
			"15500000001" },
		{ "t", "15500000001", "ada@tavrio.test", Language::English,
			"ada@tavrio.test" },
		{ "t", "15500000001", "ada@tavrio.test", Language::German,
			"ada@tavrio.test" },
		{ "t", "15500000001", "", Language::English, "15500000001" },
		{ "t", "", "ada@tavrio.test", Language::Chinese, "ada@tavrio.test" },
	};
	// The first case expects an empty contact, so the old text has to be cleared and not merely
	// left alone, while the message must last through the whole loop.
	fill("kept", "old");
	for (const auto &[token, phone, email, language, contact] : cases) {
		auto user = Data::Login::UserInfo();
		user.userId = 7;
		user.nickname = "Ada";
		user.phone = phone;
		user.email = email;
		session->setUserInfo(user);
		session->setToken(token);
		Global::settings().language = language;
		_page->setUserText();
		EXPECT_EQ(_page->contactEdit()->text(), contact)
			<< token.toStdString() << int(language);
		EXPECT_EQ(_page->messageEdit()->toPlainText(), "kept");
	}
}

TEST_F(FeedbackTest, PictureRowHoldsAtMostThree) {
	const auto add = _page->addImageButton();
	// An empty choice is reported as an invalid picture. The chooser was still called, hence the
	// one caption counted below.
	choose({});
	EXPECT_EQ(toastText(), "Invalid Image");
	EXPECT_EQ(toastKind(), 4);
	EXPECT_TRUE(tilePaths().isEmpty());
	ASSERT_EQ(_captions.size(), 1);
	EXPECT_EQ(_captions[0], "Select Image|Image File(*.png *.jpg *.jpeg)");

	choose(_good);
	// Five files are offered for three places; the first three are taken in order and the rest are
	// dropped.
	EXPECT_EQ(tilePaths(), _good.mid(0, 3));
	EXPECT_TRUE(add->isHidden());
	const auto tiles = _page->imageViews();
	ASSERT_EQ(tiles.size(), 3u);
	EXPECT_EQ(tiles[0]->objectName(), "CustomImageView");
	EXPECT_EQ(tiles[0]->size(), QSize(96, 96));
	EXPECT_EQ(tiles[0]->thumbnail()->geometry(), QRect(0, 8, 88, 88));
	// The button spans 80 to 96 across and 0 to 16 down, so its middle (88, 8) sits on the
	// thumbnail's top right corner.
	EXPECT_EQ(tiles[0]->deleteButton()->geometry(), QRect(80, 0, 16, 16));

	// The add button is hidden: a further choice is not even offered.
	_page->addSelectedImage();
	// The two calls so far are the empty choice and the choice of five files.
	EXPECT_EQ(_captions.size(), 2);

	CheckWidgetShot(*_page, "feedback_three_pictures", _window.size());

	QTest::mouseClick(tiles[1]->deleteButton(), Qt::LeftButton);
	EXPECT_TRUE(tiles[1]->isHidden());
	EXPECT_FALSE(add->isHidden());
	// The pointer in tiles[1] dangles once the wait below ends, so the QPointer is what tells when
	// the widget is gone.
	const auto gone = QPointer<QWidget>(tiles[1]);
	EXPECT_FALSE(gone.isNull()); // deleted only back in the event loop
	ASSERT_TRUE(QTest::qWaitFor([&] { return bool(gone.isNull()); }, 5000));
	EXPECT_EQ(tilePaths(), (QStringList{ _good[0], _good[2] }));

	// With two tiles only the first chosen file is tried.
	choose({ _fakePng, _good[3] });
	// One place was free, so the text file was tried and failed, and _good[3] was never reached
	// although it would have loaded.
	EXPECT_EQ(tilePaths(), (QStringList{ _good[0], _good[2] }));
	EXPECT_FALSE(add->isHidden());
	choose({ _good[4], _good[3] });
	EXPECT_EQ(tilePaths(), (QStringList{ _good[0], _good[2], _good[4] }));
	EXPECT_TRUE(add->isHidden());

	_page->removeAllImages();
	EXPECT_FALSE(add->isHidden());
	// The add button is back at once, but the old tiles leave the list later, in the event loop.
	// The wait makes the next choice start from an empty row.
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(_page->imageViews().empty());
	}, 5000));

	// A file that does not load uses up its place.
	choose({ _hugePng, _good[0], _good[1], _good[2] });
	// With three places free, the first three files are tried: the huge one fails, two load, and
	// _good[2] is the fourth and is not tried.
	EXPECT_EQ(tilePaths(), (QStringList{ _good[0], _good[1] }));
	_page->removeAllImages();
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(_page->imageViews().empty());
	}, 5000));
	choose({ _corruptJpg, _fakePng, _good[0] });
	EXPECT_EQ(tilePaths(), (QStringList{ _good[0] }));
}

TEST_F(FeedbackTest, WideAndTallPicturesShowWholeAndCentred) {
	struct Case {
		QSize size;
		QSize shown;
	};
	// Pictures are scaled to fit 80 by 80 with their proportions kept, down as well as up: 800x80
	// shrinks to a tenth, 40x400 to a fifth, and 20x20 grows four times.
	const Case cases[] = {
		{ QSize(800, 80), QSize(80, 8) },
		{ QSize(40, 400), QSize(8, 80) },
		{ QSize(20, 20), QSize(80, 80) },
	};
	auto index = 0;
	for (const auto &[size, shown] : cases) {
		auto image = QImage(size, QImage::Format_RGB32);
		image.fill(QColor(0x20, 0x40, 0xC0));
		const auto path = _folder.filePath(QString("shape%1.png").arg(index++));
		ASSERT_TRUE(image.save(path));
		choose({ path });
		const auto tile = _page->imageViews().back();
		const auto label = tile->thumbnail();
		EXPECT_EQ(label->pixmap(Qt::ReturnByValue).size(), shown);
		const auto grab = label->grab().toImage();
		const auto center = QPoint(44, 44);
		EXPECT_EQ(QColor(grab.pixel(center)), QColor(0x20, 0x40, 0xC0));
		// The label is 88 wide and a picture at most 80, so at least 4 pixels of background remain
		// on each side and (1, 1) lies in them.
		EXPECT_EQ(QColor(grab.pixel(1, 1)), QColor(0xDD, 0xDD, 0xDD));
		// Centred: the picture's edges sit as far from both sides.
		const auto left = (88 - shown.width()) / 2;
		// For the wide picture left is (88 - 80) / 2 = 4 and top is (88 - 8) / 2 = 40; for the
		// tall one the two swap.
		const auto top = (88 - shown.height()) / 2;
		EXPECT_EQ(QColor(grab.pixel(left, top)), QColor(0x20, 0x40, 0xC0));
		if (left > 0) {
			// These are the last column before the picture and the first one after it. With left
			// at 4 the picture covers columns 4 to 83, so 3 and 84 must be background. Row 44
			// crosses even the flat picture, which covers rows 40 to 47.
			EXPECT_EQ(QColor(grab.pixel(left - 1, 44)),
				QColor(0xDD, 0xDD, 0xDD));
			EXPECT_EQ(QColor(grab.pixel(88 - left, 44)),
				QColor(0xDD, 0xDD, 0xDD));
		}
		_page->removeAllImages();
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return bool(_page->imageViews().empty());
		}, 5000));
	}
}

TEST_F(FeedbackTest, ContactBorderFollowsThePointer) {
	const auto contact = _page->contactEdit();
	// The middle of the top row is border and nothing else: no corner and no text reaches it.
	const auto border = [&] {
		const auto grab = contact->grab().toImage();
		return QColor(grab.pixel(grab.width() / 2, 0));
	};
	// The darkest pixel inside the border: the text's own colour where
	// a glyph covers whole pixels.
	const auto darkest = [&] {
		const auto grab = contact->grab().toImage();
		auto result = QColor(Qt::white);
		// Two pixels are skipped on each side to keep the border out. Its hover colour is darker
		// than the placeholder and would otherwise win in the empty case.
		for (auto y = 2; y < grab.height() - 2; ++y) {
			for (auto x = 2; x < grab.width() - 2; ++x) {
				const auto color = QColor(grab.pixel(x, y));
				if (color.lightness() < result.lightness()) {
					result = color;
				}
			}
		}
		return result;
	};
	// Smoothed glyph edges may keep a pixel from reaching the exact text colour, so each channel
	// may be off by up to 8.
	const auto near = [](QColor a, QColor b) {
		return std::abs(a.red() - b.red()) <= 8
			&& std::abs(a.green() - b.green()) <= 8
			&& std::abs(a.blue() - b.blue()) <= 8;
	};
	for (const auto &text : { QString(), QString("ada@tavrio.test") }) {
		contact->setText(text);
		// The events are sent by hand, so the result does not hang on where the real pointer is.
		auto enter = QEnterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
		QApplication::sendEvent(contact, &enter);
		EXPECT_TRUE(contact->styleSheet().contains("border: 1px solid #1faba5"));
		EXPECT_EQ(border(), QColor(0x1f, 0xab, 0xa5));
		EXPECT_TRUE(contact->styleSheet().contains(text.isEmpty()
			? "color: #cccccc"
			: "color: #1f2124"));
		if (text.isEmpty()) {
			// Only the light placeholder: nothing darker than #cccccc.
			EXPECT_GE(darkest().lightness(), QColor(0xcc, 0xcc, 0xcc).lightness());
		} else {
			EXPECT_TRUE(near(darkest(), QColor(0x1f, 0x21, 0x24)))
				<< darkest().name().toStdString();
		}
		if (!text.isEmpty()) {
			CheckWidgetShot(*_page, "feedback_contact_hovered", _window.size());
		}
		auto leave = QEvent(QEvent::Leave);
		QApplication::sendEvent(contact, &leave);
		EXPECT_TRUE(contact->styleSheet().contains("border: 1px solid #eaebef"));
		EXPECT_EQ(border(), QColor(0xea, 0xeb, 0xef));
		// The placeholder is checked in both rounds, so it must stay set even while the field
		// holds text.
		EXPECT_EQ(contact->placeholderText(),
			"Please enter your email so we can contact you");
	}
}

// The record as the server reads it, the uploads behind it and the
// page after each kind of reply.
TEST_F(FeedbackTest, SubmissionSendsTheRecordAndFollowsTheReply) {
	// The storage runs on the same fake server as the feedback route, so the uploads and the
	// record can be compared with each other.
	auto storage = FakeStorageService(_server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);

	const auto session = Data::Login::getInstance();
	auto user = Data::Login::UserInfo();
	user.userId = 7;
	user.nickname = "Ada \"the\" First";
	user.email = "ada@tavrio.test";
	session->setUserInfo(user);
	session->setToken("fake-session-FEEDBACK");
	_page->setUserText();

	// Quotes, a backslash, a line break and non-ASCII characters have to come through the JSON and
	// the cipher unchanged; the record is compared with this very string below.
	const auto message = QString::fromUtf8(
		"Quote \" back \\ slash\nline two \xE6\xA0\x87\xE7\xAD\xBE end");
	_page->messageEdit()->setPlainText(message);
	choose({ _good[0], _good[1], _good[2] });
	ASSERT_EQ(tilePaths().size(), 3);
	// The first picture fails twice (the put and its retry).
	storage.failNext(2, [](const FakeRequest &) {
		return FakeStorageService::Error(500, "InternalError", "Down.");
	});
	_server.route(kFeedback, FakeResponse::Code(200));
	// The submission hides the tiles but leaves their deletion to the event loop, so they are
	// watched through QPointers: still alive right after the click, gone after the wait further
	// down.
	auto tiles = std::vector<QPointer<QWidget>>();
	for (const auto view : _page->imageViews()) {
		tiles.emplace_back(view);
	}
	clickSubmit();
	for (const auto &tile : tiles) {
		ASSERT_FALSE(tile.isNull());
		EXPECT_TRUE(tile->isHidden());
	}

	const auto request = _server.last(kFeedback);
	ASSERT_NE(request, nullptr);
	// The token set above must not travel as a header with this request.
	EXPECT_FALSE(request->hasHeader("Authorization"));
	EXPECT_EQ(request->header("Content-Type"), "application/json");
	const auto record = lastRecord();
	ASSERT_TRUE(record.is_object());
	EXPECT_EQ(record["languageType"].int_value(), 3);
	EXPECT_EQ(record["email"].string_value(), "ada@tavrio.test");
	EXPECT_EQ(record["nickname"].string_value(), "Ada \"the\" First");
	EXPECT_EQ(record["platform"].int_value(), 2);
	EXPECT_EQ(record["systemType"].int_value(), 4);
	EXPECT_EQ(record["appVersion"].string_value(), "1.9.0");
	const auto system = QString::fromStdString(
		record["systemVersion"].string_value());
	EXPECT_EQ(system, Graphics::FeedbackSystemDescription());
	EXPECT_LE(system.size(), 49);
	const auto sixty = QString("ubuntu22.04,linux,6.5.0-41-generic,workstation-of-ada,x86_64");
	ASSERT_EQ(sixty.size(), 60);
	// The cut falls inside the host name: the 49 characters kept end with workstation-of, and the
	// 11 after them are lost, the architecture included.
	EXPECT_EQ(Graphics::CutSystemDescription(sixty), sixty.left(49));
	EXPECT_EQ(Graphics::CutSystemDescription("short"), "short");
	EXPECT_TRUE(system.startsWith(
		QSysInfo::productType() + QSysInfo::productVersion() + ","));
	EXPECT_EQ(QString::fromStdString(record["feedbackContent"].string_value()),
		message);
	EXPECT_EQ(record["machineSn"].string_value(), "");
	// In json11 an absent field and a null one both read as null, so this check accepts either.
	EXPECT_TRUE(record["machineType"].is_null());

	// Two of three pictures went up; the record names exactly those.
	const auto images = QString::fromStdString(
		record["feedbackImage"].string_value());
	const auto date = QDate::currentDate().toString("yyyyMMdd");
	// The key is a fixed folder, the day and a UUID. It ends in .png for both uploads, although
	// _good[1] is a jpg file.
	const auto key = QRegularExpression(
		"^business/app/template/" + date
		+ "/[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
		"\\.png$");
	auto stored = QStringList();
	for (const auto &call : storage.calls()) {
		// The two failed puts are in the call list as well; the status keeps them out.
		if (call.method == "PUT" && call.status == 200) {
			stored.push_back(call.key);
		}
	}
	// Fatal because stored[0] and stored[1] are read below.
	ASSERT_EQ(stored.size(), 2);
	for (const auto &one : stored) {
		EXPECT_TRUE(key.match(one).hasMatch()) << one.toStdString();
	}
	const auto domain = QString(FakeStorageService::kDomain);
	// Each address is followed by a comma, the last one too, and they stand in the order of the
	// uploads.
	EXPECT_EQ(images, domain + stored[0] + "," + domain + stored[1] + ",");
	auto bodies = QStringList();
	for (const auto &one : stored) {
		bodies.push_back(storage.object(one) ? "ok" : "missing");
	}
	EXPECT_EQ(bodies, (QStringList{ "ok", "ok" }));

	// Code 200: sent, message and pictures go, the contact stays.
	EXPECT_EQ(toastText(), "Feedback Sent!");
	EXPECT_EQ(toastKind(), 2);
	EXPECT_TRUE(_page->messageEdit()->toPlainText().isEmpty());
	EXPECT_EQ(_page->contactEdit()->text(), "ada@tavrio.test");
	// The contact is still filled, so it is the emptied message that disables the button.
	EXPECT_FALSE(_page->submitButton()->isEnabled());
	EXPECT_TRUE(_page->imageViews().empty());
	ASSERT_TRUE(QTest::qWaitFor([&] {
		return bool(std::all_of(tiles.begin(), tiles.end(), [](const auto &t) { return t.isNull(); }));
	}, 5000));
	EXPECT_FALSE(_page->addImageButton()->isHidden());
	QApplication::processEvents();
	// The layout has run by now, so with no tiles left the add button is back at the start of the
	// row.
	EXPECT_EQ(_page->addImageButton()->x(), 40);
	CheckWidgetShot(*_page, "feedback_sent", _window.size());

	struct Case {
		FakeResponse answer;
		QString toast;
		bool clearsMessage = false;
		bool clearsContact = false;
	};
	const auto failed = QString("Feedback Failed!");
	// Just the first code empties the page, the contact included. After the other replies
	// everything typed or chosen stays, so the user can submit again.
	const Case cases[] = {
		{ FakeResponse::Code(20002),
			"Maximum 5 submissions allowed per 24 hours", true, true },
		{ FakeResponse::Code(500), failed, false, false },
		{ FakeResponse::Ok("<html>garbage"), failed, false, false },
		{ FakeResponse::Code(20101), failed, false, false },
		{ FakeResponse::Drop(), failed, false, false },
	};
	for (const auto &[answer, toast, clearsMessage, clearsContact] : cases) {
		// Set anew each round, so that no case depends on what the previous reply did to the
		// session.
		session->setToken("fake-session-FEEDBACK");
		// Four of the five cases expect the same text, so an old toast left standing could pass
		// for the new one.
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
		fill("Again", "ada@tavrio.test");
		choose({ _good[3] });
		ASSERT_EQ(tilePaths().size(), 1);
		_server.route(kFeedback, answer);
		const auto before = _server.hits(kFeedback);
		clickSubmit();
		// At least one more request is asked for, not exactly one, which leaves room for a repeat.
		EXPECT_GT(_server.hits(kFeedback), before);
		EXPECT_EQ(toastText(), toast);
		EXPECT_EQ(toastKind(), 3);
		EXPECT_EQ(_page->messageEdit()->toPlainText().isEmpty(),
			clearsMessage) << toast.toStdString();
		EXPECT_EQ(_page->contactEdit()->text().isEmpty(), clearsContact);
		QApplication::processEvents();
		// The pictures share the fate of the message, so one flag serves for both.
		EXPECT_EQ(tilePaths().isEmpty(), clearsMessage);
		// Where the reply left the picture in place, it has to go before the next round counts its
		// tiles.
		_page->removeAllImages();
		ASSERT_TRUE(QTest::qWaitFor([&] {
			return bool(_page->imageViews().empty());
		}, 5000));
	}
}

TEST_F(FeedbackTest, HostNameGoesOnlyWithThePrivacySwitchOn) {
	_server.route(kFeedback, FakeResponse::Code(200));
	const auto host = QSysInfo::machineHostName();
	// With an empty host name both rounds would expect the same text and the test would prove
	// nothing.
	ASSERT_FALSE(host.isEmpty());
	// An empty host leaves its place between two commas instead of closing the gap. The cut to 49
	// comes after joining, so a long host can push the architecture out.
	const auto described = [](const QString &host) {
		return (QSysInfo::productType() + QSysInfo::productVersion() + ','
			+ QSysInfo::kernelType() + ',' + QSysInfo::kernelVersion() + ','
			+ host + ',' + QSysInfo::currentCpuArchitecture()).left(49);
	};
	auto &privacy = Global::settings().privacySwitch;
	// The old value is copied when the guard is made and put back on every way out, including the
	// return of a failed ASSERT.
	const auto restore = gsl::finally([&, was = privacy.current()] {
		privacy = was;
	});
	for (const auto on : { 0, 1 }) {
		privacy = on;
		// Both fields are filled again each round, because a sent message is cleared from the
		// page.
		fill("Privacy", "x@y.z");
		clickSubmit();
		const auto record = lastRecord();
		ASSERT_TRUE(record.is_object()) << on;
		EXPECT_EQ(QString::fromStdString(record["systemVersion"].string_value()),
			described(on ? host : QString())) << on;
	}
}

TEST_F(FeedbackTest, PrinterAndKeyShapeTheRequest) {
	_server.route(kFeedback, FakeResponse::Code(200));
	Data::Manager::instance()->machineType().setMachineTypes({
		Data::MachineType::Item{ 7, "", "PLH07", 0, QString() },
	});
	struct Case {
		QByteArray name; // exactly as the record holds it
		bool connected = false;
		std::string machineSn;
		int machineType = 0; // 0: absent
	};
	// The first name has exactly 24 characters and begins with the name of the type set above, so
	// it gets type 7. The second is connected but matches no type, and the third is dropped whole
	// because the printer is not connected.
	const Case cases[] = {
		{ QByteArray("PLH07-ABCDEFGHIJKLMNOPQR"), true,
			"PLH07-ABCDEFGHIJKLMNOPQR", 7 },
		{ QByteArray("Office printer"), true, "Office printer", 0 },
		{ QByteArray("PLH07-1"), false, "", 0 },
	};
	for (const auto &[name, connected, machineSn, machineType] : cases) {
		auto printer = Graphics::FeedbackPrinter();
		printer.connected = connected;
		// Filled to the brim: no terminating NUL within 24 bytes.
		ASSERT_LE(name.size(), 24);
		// The copy has no bound of its own, hence the check before it. No NUL is copied, and a new
		// struct in each round keeps the end of a longer name out of a shorter one.
		std::memcpy(printer.name.data(), name.constData(), name.size());
		// The lambda holds its own copy of the printer, so it stays valid after this round of the
		// loop.
		Graphics::SetFeedbackPrinterSource([=] { return printer; });
		fill("Printer", "x@y.z");
		clickSubmit();
		const auto record = lastRecord();
		ASSERT_TRUE(record.is_object()) << machineSn;
		EXPECT_EQ(record["machineSn"].string_value(), machineSn);
		EXPECT_EQ(record["machineType"].int_value(), machineType);
		// An absent type also reads as 0, so the check above cannot tell it from a real 0; this
		// one can.
		EXPECT_EQ(record["machineType"].is_null(), machineType == 0);
		EXPECT_EQ(record["nickname"].string_value(), "");
		EXPECT_EQ(record["feedbackImage"].string_value(), "");
	}

	// Without a body key nothing goes out and the page says so.
	const auto sent = _server.hits(kFeedback);
	auto noKey = ScopedEnv("TAVRIO_CONNECT_BODY_KEY", std::nullopt);
	fill("No key", "x@y.z");
	clickSubmit();
	EXPECT_EQ(_server.hits(kFeedback), sent);
	EXPECT_EQ(toastText(), "Feedback Failed!");
	// The message stays on the page, as it does after a failed reply.
	EXPECT_EQ(_page->messageEdit()->toPlainText(), "No key");
}

// The page the home page keeps, in the program's own window: typed in,
// two pictures chosen, submitted; the printer comes from the session on
// the simulated bus.
class FeedbackInTheWindow : public ::testing::Test {
protected:
	static constexpr auto kModel = 1;

	// The product table is shared by the whole suite: put in before its first test and taken out
	// after its last.
	static void SetUpTestSuite() {
		ASSERT_TRUE(Tests::InstallSimProducts({ { 1 } }));
	}
	static void TearDownTestSuite() {
		Ui::Platform::InstallProductTable(nullptr);
	}

	void SetUp() override {
		_bus = Tests::SessionBus();
		ASSERT_NE(_bus, nullptr) << "the session was made on another bus";
		_session = Ui::Platform::UsbPrinter::getInstance();
		(void)Tests::SharedDatabase();
		// The address and the reply are set before run(), so requests sent while the application
		// starts already find the fake server.
		_server.useAsBaseUrl("/api");
		_server.route(kFeedback, FakeResponse::Code(200));
		_application.run();
		Global::settings().language = Language::English;
		_main = Core::App().mainWidget();
		ASSERT_NE(_main, nullptr);
		_main->window()->resize(1200, 800);
		_main->window()->show();
		ASSERT_TRUE(QTest::qWaitForWindowExposed(_main->window()));
		_main->homePage()->showFeedback();
		_page = _main->homePage()->rightView().feedback();
		ASSERT_NE(_page, nullptr);
		ASSERT_TRUE(_page->isVisible());
		for (const auto color : { Qt::darkRed, Qt::darkGreen }) {
			auto image = QImage(64, 48, QImage::Format_RGB32);
			image.fill(color);
			const auto path = _folder.filePath(
				QString("window%1.png").arg(_pictures.size()));
			ASSERT_TRUE(image.save(path));
			_pictures.push_back(path);
		}
		// The hook reads _pictures through the fixture's pointer, so it too has to be removed in
		// TearDown.
		Graphics::SetImageFilesChooserForTests([=](
				QWidget*,
				const QString &,
				const QString &,
				const QString &) {
			return _pictures;
		});
	}
	void TearDown() override {
		Graphics::SetImageFilesChooserForTests(nullptr);
		Ui::Toast::showToast(nullptr, QString(), Ui::Toast::Plain);
		// The session is a shared instance, so a printer left connected could still be there for
		// the next test.
		disconnectPrinter();
	}

	// The session keeps the name NUL-terminated: 23 bytes at most.
	void connectPrinter(const QByteArray &name) {
		_printer = std::make_shared<Tests::SimPrinter>(
			Tests::SimPrinterConfig());
		ASSERT_TRUE(Tests::ConnectSimPrinter(
			*_session,
			*_bus,
			_printer,
			kModel,
			name));
	}
	void disconnectPrinter() {
		// gtest runs TearDown even after SetUp failed, and then the session may not have been
		// fetched yet.
		if (_session) {
			Tests::DisconnectSimPrinters(*_session, *_bus);
		}
	}
	[[nodiscard]] Json lastRecord() const {
		const auto request = _server.last(kFeedback);
		if (!request || !request->deciphered) {
			return Json();
		}
		auto error = std::string();
		return Json::parse(request->deciphered->toStdString(), error);
	}
	// Keys add to what a field already holds. The contact survives a successful submission, so
	// later calls pass an empty one instead of typing it twice.
	void type(const QString &message, const QString &contact) {
		_page->messageEdit()->setFocus();
		QTest::keyClicks(_page->messageEdit(), message);
		QTest::keyClicks(_page->contactEdit(), contact);
	}
	[[nodiscard]] QString toastText() const {
		const auto toast = Ui::Toast::Current();
		return toast ? toast->text() : QString();
	}
	void submit() {
		ASSERT_TRUE(_page->submitButton()->isEnabled());
		QTest::mouseClick(_page->submitButton(), Qt::LeftButton);
	}

	FakeHttpServer _server;
	TestApplication _application;
	QTemporaryDir _folder;
	QStringList _pictures;
	std::shared_ptr<Tests::SimUsbBus> _bus;
	std::shared_ptr<Ui::Platform::UsbPrinter> _session;
	std::shared_ptr<Tests::SimPrinter> _printer;
	// Neither pointer is owned here; both widgets belong to the application's window.
	MainWidget *_main = nullptr;
	Feedback *_page = nullptr;

};

TEST_F(FeedbackInTheWindow, TypedMessageAndTwoPicturesReachTheServer) {
	auto storage = FakeStorageService(_server);
	ASSERT_NE(Tests::UseStorageClient(), nullptr);
	type("Labels print faint", "ada@tavrio.test");
	QTest::mouseClick(_page->addImageButton(), Qt::LeftButton);
	QApplication::processEvents();
	ASSERT_EQ(_page->imageViews().size(), 2u);
	submit();

	auto stored = QStringList();
	for (const auto &call : storage.calls()) {
		if (call.method == "PUT" && call.status == 200) {
			stored.push_back(call.key);
		}
	}
	ASSERT_EQ(stored.size(), 2);
	const auto record = lastRecord();
	ASSERT_TRUE(record.is_object());
	const auto domain = QString(FakeStorageService::kDomain);
	EXPECT_EQ(
		QString::fromStdString(record["feedbackImage"].string_value()),
		domain + stored[0] + "," + domain + stored[1] + ",");
	EXPECT_EQ(record["feedbackContent"].string_value(), "Labels print faint");
	EXPECT_EQ(record["email"].string_value(), "ada@tavrio.test");
	// No printer on the bus.
	EXPECT_EQ(record["machineSn"].string_value(), "");
	EXPECT_TRUE(record["machineType"].is_null());
	EXPECT_EQ(toastText(), "Feedback Sent!");
	EXPECT_TRUE(_page->messageEdit()->toPlainText().isEmpty());
	EXPECT_EQ(_page->contactEdit()->text(), "ada@tavrio.test");
	QApplication::processEvents();
	CheckWidgetShot(*_page, "feedback_window_sent", _page->size());
}

TEST_F(FeedbackInTheWindow, ConnectedPrinterNamesItsRecord) {
	// A catalogue of our own: the printer-model refresh that the program's
	// start sent lands in the one it was sent for.
	struct OwnManager {
		OwnManager() {
			Data::Manager::SetInstanceForTests(std::make_shared<Data::Manager>(
				Core::App().settings().fontFolder.current()));
		}
		~OwnManager() {
			Data::Manager::SetInstanceForTests(previous);
		}
		// Initialised before the constructor's body runs, so it holds the old catalogue by the
		// time the new one is installed, and the destructor can put it back.
		std::shared_ptr<Data::Manager> previous = Data::Manager::instance();
	};
	const auto own = OwnManager();
	// Comes after the swap, so the type lands in the test's own catalogue and not in the shared
	// one.
	Data::Manager::instance()->machineType().setMachineTypes({
		Data::MachineType::Item{ 7, "", "PLH01", 0, QString() },
	});
	// Exactly 23 characters, the longest name the session keeps whole.
	const auto name = QByteArray("PLH01-ABCDEFGHIJKLMNOPQ");
	connectPrinter(name);
	// A failed ASSERT in connectPrinter() returns from that helper alone, so the test has to stop
	// itself here.
	if (HasFatalFailure()) {
		return;
	}
	type("With a printer", "x@y.z");
	submit();
	auto record = lastRecord();
	ASSERT_TRUE(record.is_object());
	EXPECT_EQ(record["machineSn"].string_value(), name.toStdString());
	EXPECT_EQ(record["machineType"].int_value(), 7);

	// A name no model claims: named, without a type.
	Data::Manager::instance()->machineType().setMachineTypes({});
	// The printer is still connected, so the missing type below can come just from the emptied
	// catalogue.
	type("Again", QString());
	submit();
	record = lastRecord();
	ASSERT_TRUE(record.is_object());
	EXPECT_EQ(record["feedbackContent"].string_value(), "Again");
	EXPECT_EQ(record["machineSn"].string_value(), name.toStdString());
	EXPECT_TRUE(record["machineType"].is_null());

	// Gone from the bus: no name any more.
	disconnectPrinter();
	type("Without", QString());
	submit();
	record = lastRecord();
	ASSERT_TRUE(record.is_object());
	EXPECT_EQ(record["machineSn"].string_value(), "");
	EXPECT_TRUE(record["machineType"].is_null());
}

} // namespace
} // namespace feedback_test
