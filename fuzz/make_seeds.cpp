// Writes the seed corpora with the program's own writers:
//   make_seeds SOURCE_DIR
// puts a few files into SOURCE_DIR/fuzz/corpus/<reader>/. Layered targets
// get one seed per layer, the layer byte first.
#include "fuzz_support.h"
#include "fuzz_workbook.h"

#include "Data/data_import.h"
#include "Printer/printer_protocol.h"
#include "Printer/printer_records.h"
#include "base/json.h"
#include "support/fake_http_server.h"
#include "support/sim_printer.h"

#include "Storage/storage.h"
#include "Storage/storage_file_utilities.h"
#include "core/core_settings.h"
#include "core/settings.h"
#include "RightBar/sticker_control.h"
#include "storage/cache/storage_cache_types.h"
#include "storage/storage_encrypted_file.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextCodec>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdio>
#include <vector>

namespace {

using namespace Storage::details;

// Both are set once in main, before the first seed is written. Corpus ends in "/", so a reader's
// name can be appended directly.
QString Source;
QString Corpus;

// Creates the reader's folder when it is missing and replaces a seed of the same name, so the tool
// can be run again over an existing corpus. Seeds that are no longer written stay on disk. A
// failed open or a short write ends the process with code 1, which leaves the seeds written so far
// in place.
void Seed(const char *reader, const char *name, const QByteArray &bytes) {
	const auto folder = Corpus + reader + '/';
	QDir().mkpath(folder);
	auto file = QFile(folder + name);
	if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
		std::fprintf(stderr, "could not write seed %s/%s\n", reader, name);
		std::exit(1);
	}
}

// Puts the layer into a single byte, so it has to stay within 0 to 255. The numbers passed here
// must match the ones the target splits by: changing the order there gives existing seeds another
// meaning.
QByteArray Layer(int layer, const QByteArray &rest) {
	return char(layer) + rest;
}

// A file that cannot be opened and an empty file both give an empty array; a caller that needs the
// difference to matter has to test for it, as Fixture does.
QByteArray ReadAll(const QString &path) {
	auto file = QFile(path);
	return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data of a signed file between its header and its signature.
QByteArray SignedBody(const QByteArray &file) {
	// The header is the magic followed by four bytes of version, and the last 16 bytes are the
	// signature. What remains is the part that SignedFile wraps again, so a seed of this layer
	// must not carry either of them.
	const auto header = kFileMagicSize + 4;
	return file.mid(header, file.size() - header - 16);
}

// The plaintext of a sealed file, read back with the program's readers.
QByteArray Plaintext(const QString &path) {
	auto file = FileReadDescriptor();
	if (!ReadFile(file, path)) {
		return QByteArray();
	}
	auto salt = QByteArray();
	auto encrypted = QByteArray();
	// The salt lies outside the encryption, ahead of the encrypted block, because the local key
	// can only be derived once the salt is known.
	file.stream >> salt >> encrypted;
	auto decrypted = EncryptedDescriptor();
	if (!DecryptLocal(
			decrypted,
			encrypted,
			CreateLocalKey(QByteArray(kLocalPasscode), salt))) {
		return QByteArray();
	}
	// Drops the four bytes of length prefix. SealedFile adds a prefix of its own, so keeping this
	// one would put two of them in front of the data.
	return decrypted.data.mid(4);
}

// One seed for each layer of a signed file that the program wrote.
void SignedSeeds(const char *reader, const QString &path) {
	// One written file gives all three seeds, so they stand for the same content at three depths.
	// The path must name a finished file, since it is read here twice: once as raw bytes and once
	// through the descriptor.
	const auto file = ReadAll(path);
	Seed(reader, "file", Layer(Fuzz::kRawFile, file));
	Seed(reader, "signed_body", Layer(Fuzz::kSignedBody, SignedBody(file)));
	Seed(reader, "plaintext", Layer(Fuzz::kPlaintext, Plaintext(path)));
}

// Runs the callback on a stream over a fresh array and returns the bytes. The stream version is
// pinned to Qt 5.1, so that the layout does not shift with the Qt the tool is built against.
template <typename Fill>
QByteArray Stream(Fill &&fill) {
	auto result = QByteArray();
	auto buffer = QBuffer(&result);
	buffer.open(QIODevice::WriteOnly);
	auto stream = QDataStream(&buffer);
	stream.setVersion(QDataStream::Qt_5_1);
	fill(stream);
	return result;
}

void SettingsSeeds() {
	auto settings = Core::Settings();
	settings.language = Core::Settings::Language::French;
	settings.token = "token";
	settings.restartSettings = R"({"language": 4, "unitOfLength": 2})";
	settings.email = "user@example.com";
	settings.unitOfLength = Core::Settings::UnitOfLength::Inches;
	auto storage = Storage::Storage::Impl(settings);
	storage.writeSettings();
	// Waits for the settings to reach the disk, since SignedSeeds reads the file straight away.
	FinishAsyncWrites();

	SignedSeeds("settings", Fuzz::Folder() + "Tavrio/setting");
}

void SignedTextSeeds() {
	const auto json = QString(R"({"labelId": 3, "name": "Label"})");
	const auto base64 = Fuzz::Folder() + "template.tavrio";
	// The same text becomes two seeds under layer 0: the plain JSON, and the file as writeTemplate
	// leaves it.
	if (!Storage::Storage::writeTemplate(base64, json)) {
		std::exit(1);
	}
	Seed("signed_text", "json", Layer(0, json.toUtf8()));
	Seed("signed_text", "base64", Layer(0, ReadAll(base64)));

	auto data = EncryptedDescriptor(64);
	data.stream << json;
	{
		// The block ends the writer's life before SignedSeeds opens the file: no call finishes the
		// file explicitly, so its destructor is the last point where that can happen. The salt
		// goes in first and the encrypted data second, the order in which Plaintext reads them
		// back.
		const auto salt = GenerateSalt();
		auto writer = FileWriteDescriptor("signed", Fuzz::Folder(), true);
		writer.writeData(salt);
		writer.writeEncrypted(
			data,
			CreateLocalKey(QByteArray(kLocalPasscode), salt));
	}
	SignedSeeds("signed_text", Fuzz::Folder() + "signed");
}

// Each entry is streamed into an array of its own, and the list is a stream of those arrays, each
// with its length in front. The local entry takes 4 bytes for the kind, 4 for the string length
// and 44 for 22 UTF-16 characters, 52 in all, so it fills 56 bytes of the list. The sticker is
// listed twice to give the reader a duplicate.
void RecentImagesSeeds() {
	const auto entry = [](auto &&fill) {
		return Stream(fill);
	};
	const auto local = entry([](QDataStream &stream) {
		stream << qint32(Storage::RecentImage::kLocalImage)
			<< QString("/home/user/picture.png");
	});
	const auto sticker = entry([](QDataStream &stream) {
		stream << qint32(Storage::RecentImage::kSticker)
			<< qint32(42)
			<< QString("emoji")
			<< QString("Smile")
			<< QString("https://static.tavrio.example/sticker/42.png");
	});
	Seed("recent_images", "list", Stream([&](QDataStream &stream) {
		stream << sticker << local << sticker;
	}));
}

void LangSeeds() {
	// Each line brings a different piece of syntax: a line comment, a value outside ASCII, several
	// tags in one value, a block comment over two lines with an entry right behind it, a plural
	// key with "#one", escaped newline and quotes, and a key without the "lng_" start.
	const auto text = QString::fromUtf8(
		"// A custom language file.\n"
		"\"lng_language_name\" = \"Français\";\n"
		"\"lng_month_day_year\" = \"{day} {month} {year}\";\n"
		"/* a block\n comment */ \"lng_second#one\" = \"{count} seconde\";\n"
		"\"lng_qrcode_count\" = \"{limit} sur {total}\\n\\\"ok\\\"\";\n"
		"\"cloud_key\" = \"ignored\";\n");
	const auto utf16 = QTextCodec::codecForName("UTF-16LE");
	// Both language targets read a whole file, so the same bytes serve both and no layer byte is
	// added. The text goes in as bare UTF-8, as UTF-8 behind its byte order mark, and as UTF-16
	// behind the mark FF FE, which stands for little-endian.
	for (const auto reader : { "lang_file", "lang_pack" }) {
		Seed(reader, "utf8", text.toUtf8());
		Seed(reader, "utf8_bom", "\xEF\xBB\xBF" + text.toUtf8());
		Seed(reader, "utf16le_bom", "\xFF\xFE" + utf16->fromUnicode(text));
	}
}

void LauncherSeeds() {
	const auto arguments = QList<QByteArray>{
		"prog", "-key", "secret", "-sendpath", "a.tavrio", "b", "-debug",
		"--", "tavrio://open", "-scale", "150", "-quit",
	};
	auto vector = QByteArray();
	// Arguments are joined by zero bytes, which cannot occur inside an argument. The chop below
	// takes off the last one, so the 12 arguments have 11 separators between them and no empty
	// argument follows "-quit".
	for (const auto &argument : arguments) {
		vector += argument + '\0';
	}
	vector.chop(1);
	Seed("command_line", "arguments", vector);
	// Holds both comment signs and sets one switch twice, in different letter case, with and
	// without spaces around "=", and with opposite values.
	Seed(
		"runtime_config",
		"config",
		"# runtime switches\n"
		"; another comment\n"
		"show_api_environment_menu = on\n"
		"other=value\n"
		"SHOW_API_ENVIRONMENT_MENU=Off\n");
}

// Copies the record as it lies in memory, in the byte order of this machine. That is right only
// for plain records without pointers, whose memory layout is also their layout in the log.
template <typename Record>
QByteArray Packed(const Record &record) {
	return QByteArray(reinterpret_cast<const char*>(&record), sizeof(record));
}

void CacheSeeds() {
	using namespace Storage::Cache;
	using namespace Storage::Cache::details;

	const auto settings = Fuzz::CacheSettings();
	// The second half is the complement of the first, so different ids give different keys and
	// both halves are filled.
	const auto key = [](uint64 value) { return Key{ value, ~value }; };
	// Builds one store record with all its fields derived from the id. The checksum is only a
	// number that differs between ids, 7919 for id 1 and 15838 for id 2, and is not computed from
	// a stored value. Two records of one id share key, tag, place and checksum and differ in size
	// and time.
	const auto store = [&](uint64 id, int64 size, uint64 time) {
		auto record = StoreWithTime();
		record.tag = uint8(id);
		record.size = PackEntrySize(size);
		record.place = PlaceId{ { uint8(id), 1, 2, 3, 4, 5, 6 } };
		record.checksum = uint32(id * 7919);
		record.key = key(id);
		record.timeRelative = time;
		record.timeSystem = uint32(time);
		return Packed(record);
	};
	const auto keys = [&](std::initializer_list<uint64> ids) {
		auto result = QByteArray();
		for (const auto id : ids) {
			result += Packed(key(id));
		}
		return result;
	};
	const auto now = uint64(Fuzz::kCacheNow);
	// Tells a short history: keys 1 and 2 are stored, then 3 together with 1 again at the new size
	// 64, key 2 is removed, and 1 and 3 are accessed at now + 30. Keys 1 and 3 are left, with
	// sizes 64 and 17. The count in each multi record has to equal the number of items right
	// behind it; the last access has a count of 0 and so no keys.
	const auto log = Fuzz::CacheLogHeader(settings)
		+ store(1, 100, now)
		+ store(2, 5000, now + 10)
		+ Packed(MultiStore(2)) + store(3, 17, now + 20) + store(1, 64, now + 20)
		+ Packed(MultiRemove(1)) + keys({ 2 })
		+ Packed(MultiAccess({ now + 30, uint32(now + 30) }, 2)) + keys({ 1, 3 })
		+ Packed(MultiAccess({ now + 40, uint32(now + 40) }, 0));
	const auto path = Fuzz::Folder() + "binlog";
	Fuzz::WriteCacheFile(path, log);
	// Layer 0 takes the encrypted file, while layers 1 and 3 take the same plain log. The file is
	// read here because the path is used again for the record seeds below.
	Seed("cache_log", "file", Layer(0, ReadAll(path)));
	Seed("cache_log", "data", Layer(1, log));
	Seed("cache_log", "data_compact", Layer(3, log));

	for (const auto version : { 0, 1, 7 }) {
		// Takes the first bytes of an int, so Version may not be wider than int. On a
		// little-endian machine these are the low bytes, which hold the whole of 0, 1 and 7.
		const auto bytes = QByteArray(
			reinterpret_cast<const char*>(&version),
			sizeof(Version));
		Seed("cache_version", QByteArray::number(version).constData(), bytes);
	}

	// The text is exactly 29 bytes long, the size that the store record in the last seed below
	// gives for it.
	const auto value = QByteArray("a cached value of 29 bytes...");
	Fuzz::WriteCacheFile(path, value);
	Seed("cache_record", "file", Layer(0, ReadAll(path)));
	Seed("cache_record", "data", Layer(1, value));
	Seed("cache_record", "store", Layer(1, store(1, 29, now)));
}

// The layers of the workbook target: a whole .xlsx, a whole .xls, or
// parts of the written .xlsx, each after the byte that picks it.
void WorkbookSeeds() {
	Seed("workbook", "xlsx", Layer(0, Fuzz::WrittenWorkbook()));
	Seed("workbook", "xls", Layer(
		1,
		ReadAll(Source + "/tests/data/fixtures/small.xls")));

	const auto &parts = Fuzz::WrittenWorkbookParts();
	// Puts the part's position in the written workbook before its new content. The position is
	// that of the zip's own order, so these seeds must be made again when the writer adds or
	// reorders parts. A name that is not found ends the process, since no byte could stand for it.
	const auto part = [&](const QByteArray &name, const QByteArray &data) {
		for (auto i = 0; i != int(parts.size()); ++i) {
			if (parts[i].first == name) {
				return char(i) + data;
			}
		}
		std::fprintf(stderr, "no part %s\n", name.constData());
		std::exit(1);
	};
	for (const auto &[name, data] : parts) {
		auto seed = "part_" + name;
		// Seed names are file names, so the folders inside the zip are flattened: "xl/styles.xml"
		// becomes "part_xl_styles.xml". Only the seed's name changes; the part is still looked up
		// by its real name.
		seed.replace('/', '_');
		Seed("workbook", seed.constData(), Layer(2, part(name, data)));
	}

	// Every kind of cell that other writers store, with the styles that
	// make a number a date.
	const auto main = QByteArray(
		"http://schemas.openxmlformats.org/spreadsheetml/2006/main");
	// A1 is index 0 into the shared strings, which gives "Name". Row 2 is left out and row 3
	// starts at column B, so positions must come from the references and not from counting. In B3,
	// 45000.75 is a date with three quarters of a day, 18:00 on 15 March 2023 in the 1900 date
	// system. XFD1048576 is the last cell a sheet can have, and it is placed inside row 3.
	const auto sheet = "<?xml version=\"1.0\"?><worksheet xmlns=\""
		+ main + "\"><sheetData>"
		"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
		"<c r=\"B1\"><v>1.5</v></c><c r=\"C1\" t=\"b\"><v>1</v></c>"
		"<c r=\"D1\" t=\"e\"><v>#DIV/0!</v></c></row>"
		"<row r=\"3\"><c r=\"B3\" s=\"1\"><v>45000.75</v></c>"
		"<c r=\"C3\" s=\"2\"><v>0.5</v></c>"
		"<c r=\"D3\" t=\"inlineStr\"><is><t>inline</t></is></c>"
		"<c r=\"E3\" t=\"str\"><f>A1&amp;\"x\"</f><v>Namex</v></c>"
		"<c r=\"XFD1048576\"><v>-7</v></c></row>"
		"</sheetData></worksheet>";
	// A cell's "s" counts the xf entries from 0: style 1 uses the custom format 164 declared here,
	// and style 2 uses the built-in date format 14, which needs no declaration.
	const auto styles = "<?xml version=\"1.0\"?><styleSheet xmlns=\""
		+ main + "\"><numFmts count=\"1\"><numFmt numFmtId=\"164\""
		" formatCode=\"yyyy-mm-dd hh:mm\"/></numFmts>"
		"<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/>"
		"<xf numFmtId=\"14\"/></cellXfs></styleSheet>";
	// The second string is rich text in two runs, whose text has to be put together from both.
	const auto strings = "<?xml version=\"1.0\"?><sst xmlns=\"" + main
		+ "\"><si><t>Name</t></si><si><r><t>rich </t></r><r><t>text</t></r>"
		"</si></sst>";
	// Stands between parts when one input replaces several. The byte right after it is the
	// position of the next part, as at the start of the input.
	const auto separator = QByteArray("\n#part#");
	Seed("workbook", "cell_kinds", Layer(
		2,
		part("xl/worksheets/sheet1.xml", sheet)
			+ separator + part("xl/styles.xml", styles)
			+ separator + part("xl/sharedStrings.xml", strings)));
}


// A file of the test fixtures, below tests/.
QByteArray Fixture(const QString &relative) {
	const auto result = ReadAll(Source + "/tests/" + relative);
	// ReadAll gives the same empty result for a missing and an empty file, and neither is of use
	// as a fixture, so the tool stops instead of writing a hollow seed.
	if (result.isEmpty()) {
		std::fprintf(
			stderr,
			"no fixture %s\n",
			relative.toLocal8Bit().constData());
		std::exit(1);
	}
	return result;
}

// The element objects of the item fixtures by file name.
std::vector<std::pair<QString, json11::Json>> ElementFixtures() {
	auto result = std::vector<std::pair<QString, json11::Json>>();
	const auto folder = QDir(Source + "/tests/graphics_items/fixtures");
	// QDir sorts by name unless told otherwise, so the seeds that join all elements come out in
	// the same order each time.
	for (const auto &name : folder.entryList({ "*.json" }, QDir::Files)) {
		auto error = std::string();
		const auto parsed = json11::Json::parse(
			ReadAll(folder.filePath(name)).toStdString(),
			error);
		// Files that do not parse, or whose top value is not an object, are left out without a
		// message.
		if (parsed.is_object()) {
			// Only the last suffix is cut, so "a.b.json" would give the name "a.b".
			result.emplace_back(QFileInfo(name).completeBaseName(), parsed);
		}
	}
	return result;
}

QByteArray Dumped(const json11::Json &value) {
	return QByteArray::fromStdString(value.dump());
}

void TemplateDocumentSeeds() {
	const auto every = Fixture("graphics/fixtures/document_every_kind.json");
	const auto header = Fixture("graphics/fixtures/document_header.json");
	Seed("template_document", "every_kind", every);
	// A ".tavrio" file holds the Base64 of the text.
	Seed("template_document", "every_kind_base64", every.toBase64());
	Seed("template_document", "header", header);
	// A crash copy ends at its first zero byte.
	Seed(
		"template_document",
		"crash_copy",
		header + QByteArray(1, '\0') + "left over");

	// Each element fixture alone on the header's label.
	auto error = std::string();
	const auto root = json11::Json::parse(header.toStdString(), error);
	for (const auto &[name, element] : ElementFixtures()) {
		// A fresh copy of the header for each element: its layers are replaced by a list of this
		// one element, and the header's other fields stay as they are.
		auto document = root.object_items();
		document["layers"] = json11::Json::array{ element };
		Seed(
			"template_document",
			name.toUtf8().constData(),
			Dumped(json11::Json(document)));
	}
}

// Clipboard records as copying writes them: each element object's text.
void SceneClipboardSeeds() {
	// Collects the records of all the elements back to back. Each is a byte array with a 32-bit
	// length in front, so a text of n bytes takes 4 + n, and the length alone tells where the next
	// record starts.
	auto all = QByteArray();
	auto stream = QDataStream(&all, QIODevice::WriteOnly);
	for (const auto &[name, element] : ElementFixtures()) {
		auto one = QByteArray();
		{
			auto single = QDataStream(&one, QIODevice::WriteOnly);
			single << Dumped(element);
		}
		Seed("scene_clipboard", name.toUtf8().constData(), one);
		stream << Dumped(element);
	}
	Seed("scene_clipboard", "every_kind", all);
}

// What the simulated printers of the printer suites answer to each query
// of their family, after the model byte and a delivery size of 8.
void PrinterReplySeeds() {
	using namespace Ui::Platform;
	const struct {
		int model;
		const char *name;
		std::vector<QByteArray> queries;
	} printers[] = {
		{ PrinterModel1, "standard", {
			StatusQueryFrame(),
			VersionQueryFrame(),
			SettingsQueryFrame(),
		} },
		{ PrinterModel6, "prefixed", {
			PollFrame(),
			PrefixedVersionQueryFrame(),
		} },
		{ PrinterModel22, "short", {
			HeartbeatFrame(),
			ReadyQueryFrame(),
			StatusQueryFrame(),
		} },
	};
	for (const auto &printer : printers) {
		auto config = Tests::SimPrinterConfig();
		config.model = printer.model;
		config.labelId = "L-40";
		// One simulator answers all the queries of its family in the listed order, so state set by
		// an earlier query is still there for a later one.
		auto sim = Tests::SimPrinter(config);
		auto index = 0;
		for (const auto &query : printer.queries) {
			const auto reply = sim.exchange(query);
			if (reply.isEmpty()) {
				// Skips the index as well, so the names count replies and not queries: when the
				// second of three queries gets no answer, the third is named with 1.
				continue;
			}
			const auto name = QString("%1_%2").arg(printer.name).arg(index++);
			// Byte 7 stands for the delivery size of 8, one less than the size. The model takes
			// the first byte and has to fit in it.
			Seed(
				"printer_replies",
				name.toUtf8().constData(),
				char(printer.model) + QByteArray(1, char(7)) + reply);
		}
	}
}

// The replies of the net suites' fake server to each catalogue request.
// The size of an input picks the request: each seed is padded to the
// size of its own.
void ServerReplySeeds() {
	using Json = json11::Json;
	using Object = Json::object;
	// The values are the remainders by which the size of an input picks its request, so their
	// order must follow the target's.
	enum { kLabelTypes, kLabelDetail, kFontTypes, kFontList, kFontsById };
	const auto label = Object{
		{ "labelId", 40 }, { "labelName", "stock" }, { "labelType", 1 },
		{ "typeId", 2 }, { "width", "40" }, { "height", "30" },
		{ "labelSize", "40mm*30mm" }, { "direction", 0 },
		{ "editTop", 1.5 }, { "editBottom", 0 }, { "editLeft", 0 },
		{ "editRight", 2 }, { "machineType", "1" }, { "printBackground", 0 },
		{ "previewUrl", "https://h/p.png" }, { "sceneType", "1" },
		{ "elementSelectColor", "#33aaff" },
	};
	const auto font = Object{
		{ "fontId", 7 }, { "fontName", "Sans" }, { "typeId", 1 },
		{ "coverUrl", "https://h/c.png" }, { "resourceUrl", "https://h/f.ttf" },
		{ "pcCoverUrl", "https://h/pc.png" },
	};
	const auto detail = Object{
		{ "templateId", 9 }, { "templateName", "Shelf" },
		{ "labelType", 1 }, { "imageUrl", "https://h/t.png" },
		{ "json", "{}" },
		{ "excelFile", Object{ { "fileId", 3 }, { "fileName", "a.xlsx" } } },
		{ "labelList", Json::array{ label } },
	};
	// The label detail request appears twice, with a label and with a whole template, because the
	// same request is given two shapes of reply.
	const struct {
		const char *name;
		int request;
		QByteArray body;
	} replies[] = {
		{ "label_types", kLabelTypes, Tests::FakeResponse::Reply(
			Json::array{ label }).body },
		{ "label_detail", kLabelDetail, Tests::FakeResponse::Reply(
			label).body },
		{ "font_types", kFontTypes, Tests::FakeResponse::Reply(
			Json::array{ Object{ { "typeId", 1 }, { "typeName", "Serif" } } }
		).body },
		{ "font_list", kFontList, Tests::FakeResponse::Reply(Object{
			{ "rows", Json::array{ font } },
			{ "total", 1 },
		}).body },
		{ "fonts_by_id", kFontsById, Tests::FakeResponse::Reply(
			Json::array{ font }).body },
		{ "template_detail", kLabelDetail, Tests::FakeResponse::Reply(
			detail).body },
		{ "enciphered", kLabelTypes, Tests::FakeResponse::EncipheredReply(
			Json::array{ label }).body },
		{ "session_ended", kFontTypes, Tests::FakeResponse::Code(20101).body },
	};
	// Must equal the number of values in the enum above, or the loop below pads to the wrong
	// remainder.
	constexpr auto kRequests = 5;
	for (const auto &reply : replies) {
		auto body = reply.body;
		// Adds at most four spaces, which JSON allows after the last value. A body of 102 bytes
		// for the label detail (1) has remainder 2 and grows to 106. The loop ends because each
		// request is below kRequests.
		while (body.size() % kRequests != reply.request) {
			body.append(' ');
		}
		Seed("server_replies", reply.name, body);
	}
}


// Reply bodies as the fake server of the suites sends them.
QByteArray ReplyBody(const json11::Json &data) {
	return Tests::FakeResponse::Reply(data).body;
}

void UpdateReplySeeds() {
	using Object = json11::Json::object;
	enum { kProgramVersion, kFirmware };
	Seed("update_replies", "version_newer", Layer(kProgramVersion, ReplyBody(
		Object{
			{ "versionNum", "99.1.2" },
			{ "note", "Fixes.\nFaster printing." },
			{ "resourceUrl", "https://h/setup-99.1.2.exe" },
		})));
	Seed("update_replies", "version_latest", Layer(kProgramVersion, ReplyBody(
		Object{ { "versionNum", "0.0.1" } })));
	// The major number has more digits than a 64-bit integer can hold, so a reader that converts
	// it meets an overflow.
	Seed("update_replies", "version_huge", Layer(kProgramVersion, ReplyBody(
		Object{ { "versionNum", "99999999999999999999.1.2" } })));
	Seed("update_replies", "firmware", Layer(kFirmware, ReplyBody(Object{
		{ "firmwareVersionNum", "V1.2.30" },
		{ "resourceUrl", "https://h/firmware/m6-1.2.30.bin" },
		{ "machineType", 6 },
	})));
	Seed("update_replies", "session_ended", Layer(
		kFirmware,
		Tests::FakeResponse::Code(20101).body));
}

// The three lists as the label-list suites cache them, each as the cache
// file and as its text: cloud templates, print records, industry
// templates.
void LabelListSeeds() {
	using Json = json11::Json;
	using Object = Json::object;
	const auto time = "2024-05-01 10:00:00";
	// The width is a number and the height a string, so both forms of a size reach the parser.
	const auto cloud = Object{
		{ "templateId", 12 }, { "id", 2 }, { "templateName", "cloud" },
		{ "createTime", time }, { "labelWidth", 60 }, { "labelHeight", "40" },
		{ "labelType", 1 }, { "customLabelName", "Mine" },
		{ "imageUrl", "https://h/t.png" }, { "excelFileFlag", 1 },
		{ "labelList", Json::array{ Object{
			{ "labelId", 3 }, { "labelName", "Stock" },
			{ "width", "40" }, { "height", "30" },
		} } },
	};
	// The empty name takes the reader through the case where a row is named by the interface's own
	// text.
	const auto print = Object{
		{ "id", 1 }, { "templateName", "" }, { "createTime", time },
		{ "labelSize", "40*30mm" }, { "viewUrl", "https://h/1.png" },
		{ "labelName", "Stock" },
	};
	// The year 2107 lies past February 2106, where an unsigned 32-bit count of Unix seconds ends.
	const auto scene = Object{
		{ "templateId", 5 }, { "templateName", "shelf" },
		{ "createTime", "2107-01-01 00:00:00" }, { "typeName", "Retail" },
		{ "labelSize", "50*30mm" }, { "imageUrl", "https://h/s.png" },
	};
	// The order must be that of kLists in the label list target, as the index alone tells it which
	// list a seed belongs to.
	const struct {
		const char *name;
		Object row;
	} lists[] = { { "cloud", cloud }, { "print", print }, { "scene", scene } };
	auto index = 0;
	for (const auto &[name, row] : lists) {
		// The third row is a bare number and not an object, and the rows outnumber the total of 2.
		const auto text = ReplyBody(Object{
			{ "total", 2 },
			{ "rows", Json::array{ row, row, 7 } },
		});
		const auto file = Storage::Storage::templateBytes(
			QString::fromUtf8(text));
		// The target halves the layer to get the list and takes an odd layer as text: the print
		// records, index 1, use 2 for the file and 3 for the text.
		Seed("label_lists", (QByteArray(name) + "_file").constData(), Layer(
			index * 2,
			file));
		Seed("label_lists", (QByteArray(name) + "_text").constData(), Layer(
			index * 2 + 1,
			text));
		++index;
	}
}

void StickerSeeds() {
	using Json = json11::Json;
	using Object = Json::object;
	enum { kCacheFile, kCacheText, kDrawing };
	// The type id is a number in the group and a string in the sticker, and the second group has
	// no stickers at all.
	const auto catalogue = Json::array{
		Object{
			{ "typeId", 1 }, { "typeName", "Emoji" },
			{ "typeIcon", "https://h/i.png" },
			{ "stickerOpenDTOList", Json::array{ Object{
				{ "stickerId", 42 }, { "typeId", "1" },
				{ "stickerName", "Smile" },
				{ "imageUrl", "https://h/s/42.svg" },
			} } },
		},
		Object{
			{ "typeId", 2 }, { "typeName", "Shapes" },
			{ "stickerOpenDTOList", Json::array{} },
		},
	};
	// The catalogue writes its cache file as a reply arrives.
	auto impl = RightBar::Sticker::Control::Impl();
	impl.parseAllStickers(ReplyBody(catalogue));
	const auto file = ReadAll(RightBar::Sticker::Control::Impl::CachePath());
	if (file.isEmpty()) {
		std::fprintf(stderr, "no sticker cache written\n");
		std::exit(1);
	}
	Seed("stickers", "cache_file", Layer(kCacheFile, file));
	// This text is the catalogue's array alone, without the reply around it that parseAllStickers
	// was given.
	Seed("stickers", "cache_text", Layer(
		kCacheText,
		QByteArray::fromStdString(Json(catalogue).dump())));

	// The sticker of the item fixtures, and one with what the restyling
	// rewrites: fills and strokes as attributes and styles, a view box.
	const auto star = QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" "
		"width=\"10\" height=\"10\"><rect width=\"10\" "
		"height=\"10\"/></svg>");
	const auto styled = QByteArray("<?xml version=\"1.0\"?>\n"
		"<svg xmlns=\"http://www.w3.org/2000/svg\" "
		"xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"0 0 24 24\">"
		"<style>.a { fill: #f00; stroke-width: 2; }</style>"
		"<defs><linearGradient id=\"g\"><stop offset=\"0\" "
		"stop-color=\"#000\"/></linearGradient>"
		"<path id=\"p\" d=\"M2 2 L22 2 Q12 22 2 2 Z\"/></defs>"
		"<g transform=\"rotate(15 12 12)\" fill='#0f0' stroke=\"#00f\">"
		"<use xlink:href=\"#p\"/><circle class=\"a\" cx=\"12\" cy=\"12\" "
		"r=\"5\" style=\"fill: url(#g); stroke: #123\"/>"
		"<text x=\"2\" y=\"20\" font-size=\"6\">Aa</text></g></svg>");
	// A drawing has one more byte between the layer byte and the SVG, so its text starts at offset
	// 2. The three seeds use different values for it, two of them with the same drawing.
	Seed("stickers", "drawing_fill", Layer(kDrawing, char(0x41) + star));
	Seed("stickers", "drawing_outline", Layer(kDrawing, char(0x86) + styled));
	Seed("stickers", "drawing_styled_fill", Layer(kDrawing, char(0xF3) + styled));
}

void AccountSeeds() {
	using Object = json11::Json::object;
	enum { kLoginReply, kReplyChecks, kScanStream };
	// One enciphered reply serves two layers, the login reader and the general reply checks.
	const auto accepted = Tests::FakeResponse::EncipheredReply(Object{
		{ "userInfo", Object{
			{ "userId", 5 }, { "nickname", "Ann" },
			{ "avatar", "https://h/a.png" },
		} },
		{ "token", "fake-session-TOKEN0042" },
	}).body;
	Seed("account_replies", "login_accepted", Layer(kLoginReply, accepted));
	Seed("account_replies", "login_refused", Layer(
		kLoginReply,
		Tests::FakeResponse::Code(40001).body));
	Seed("account_replies", "checks_enciphered", Layer(kReplyChecks, accepted));
	Seed("account_replies", "checks_session_ended", Layer(
		kReplyChecks,
		Tests::FakeResponse::Code(20101).body));
	// One more byte stands between the layer and the stream. The text has a comment line, which
	// starts with a colon, then "data:" without and with a space after it; the final event ends in
	// a single newline instead of an empty line.
	Seed("account_replies", "scan_complete", Layer(kScanStream, char(9)
		+ QByteArray(": keep-alive\n\n"
			"data:{\"status\":\"SCAN\"}\n\n"
			"data: {\"status\":\"COMPLETE\",\"info\":\"fake-session-T1\"}\n")));
	// The opposite edges: the first line has no "data:" before its JSON and ends in CR LF, and the
	// last line has no line end.
	Seed("account_replies", "scan_cancel", Layer(kScanStream, char(3)
		+ QByteArray("{\"status\":\"CANCEL\"}\r\ndata:{\"status\":\"SCAN\"}")));
}

void WorkbookRecordSeeds() {
	using Json = json11::Json;
	using Object = Json::object;
	enum { kHistoryFile, kHistoryText, kFileList, kUpload };
	{
		auto history = DataImport();
		history.addHistoryFile(
			"book.xlsx",
			history.excelFolder + "/a1.xlsx",
			nullptr,
			true);
		// The same file name as before with another stored path, so the history has to deal with
		// two books of one name. The third name has two dots, so its suffix is only what follows
		// the last one.
		history.addHistoryFile(
			"book.xlsx",
			history.excelFolder + "/a2.xlsx",
			nullptr,
			true);
		history.addHistoryFile(
			"prices.2024.xls",
			history.excelFolder + "/a3.xls",
			nullptr,
			true);
		const auto file = ReadAll(history.historyFile);
		Seed("workbook_records", "history_file", Layer(kHistoryFile, file));
		// The history file is the Base64 of its text, so decoding it gives the seed for the layer
		// below.
		Seed("workbook_records", "history_text", Layer(
			kHistoryText,
			QByteArray::fromBase64(file)));
	}
	const auto row = Object{
		{ "fileId", 3 }, { "fileName", "b1" },
		{ "fileOriginalName", "book.xlsx" },
		{ "fileUrl", "https://h/business/app/excel/b1.xlsx" },
		{ "createTime", "2024-05-01 10:00:00" },
	};
	Seed("workbook_records", "file_list", Layer(kFileList, ReplyBody(Object{
		{ "total", 2 },
		{ "rows", Json::array{ row, Object{ { "fileId", 1e12 } } } },
	})));
	Seed("workbook_records", "upload", Layer(kUpload, ReplyBody(row)));
}

void TemplateCopySeeds() {
	using Json = json11::Json;
	using Object = Json::object;
	const auto every = Fixture("graphics/fixtures/document_every_kind.json");
	const auto header = Fixture("graphics/fixtures/document_header.json");
	// Wraps a document in a detail reply as a string inside the JSON, so it is escaped once more
	// on the way out. The label has id 0 and an empty name, and the size is given as numbers
	// outside the list and as strings inside it.
	const auto detail = [&](const QByteArray &document) {
		return ReplyBody(Object{
			{ "templateId", 9 }, { "templateName", "Shelf" },
			{ "templateKeys", "shelf,price" },
			{ "labelType", 1 }, { "imageUrl", "https://h/t.png" },
			{ "width", 50 }, { "height", 30 },
			{ "json", document.toStdString() },
			{ "excelFile", Object{ { "fileId", 3 }, { "fileName", "a.xlsx" } } },
			{ "labelList", Json::array{ Object{
				{ "labelId", 0 }, { "labelName", "" },
				{ "width", "50" }, { "height", "30" },
			} } },
		});
	};
	// The embedded document comes once as Base64 and once as plain text; layer 1 then takes
	// documents without any reply around them.
	Seed("template_copies", "detail_base64", Layer(0, detail(every.toBase64())));
	Seed("template_copies", "detail_plain", Layer(0, detail(header)));
	Seed("template_copies", "document_every_kind", Layer(1, every));
	Seed("template_copies", "document_header", Layer(1, header));
}

// Small pictures of each kind the picker offers, and a page of the scene
// fixtures.
void PickedImageSeeds() {
	auto picture = QImage(24, 16, QImage::Format_ARGB32);
	// A new QImage has undefined pixels, so without this fill the seeds would differ from run to
	// run.
	picture.fill(Qt::transparent);
	{
		// The painter has to be gone before the picture is saved. The rectangle is partly
		// transparent and the line is mid-grey, so the pictures hold more than plain black and
		// white.
		auto p = QPainter(&picture);
		p.fillRect(2, 2, 12, 10, QColor(0, 0, 0, 200));
		p.setPen(QColor(128, 128, 128));
		p.drawLine(0, 15, 23, 0);
	}
	// The layer's remainder by 5 differs for each kind, and the multiple of 5 varies the rest of
	// the number: "jpg" has 1 + 15 = 16 and "gif" 4 + 55 = 59. The scene label's 5 below has
	// remainder 0, the same as "png".
	const struct {
		const char *name;
		const char *format;
		int layer;
	} kinds[] = {
		{ "png", "PNG", 0 },
		{ "jpg", "JPG", 1 + 5 * 3 },
		{ "bmp", "BMP", 3 + 5 * 7 },
		{ "gif", "GIF", 4 + 5 * 11 },
	};
	for (const auto &kind : kinds) {
		auto bytes = QByteArray();
		auto buffer = QBuffer(&bytes);
		buffer.open(QIODevice::WriteOnly);
		// A format that this Qt cannot write is passed over, so the corpus may lack it. Qt's own
		// GIF plugin, for one, only reads.
		if (!picture.save(&buffer, kind.format)) {
			continue;
		}
		Seed("picked_images", kind.name, Layer(kind.layer, bytes));
	}
	Seed("picked_images", "scene_label", Layer(
		5,
		Fixture("graphics/fixtures/scene_label_203.png")));
}

} // namespace

int main(int argc, char *argv[]) {
	if (argc != 2) {
		std::fprintf(stderr, "usage: make_seeds SOURCE_DIR\n");
		return 1;
	}
	Source = QString::fromLocal8Bit(argv[1]);
	Corpus = Source + "/fuzz/corpus/";
	// Gives the application object and the working folder that the writers below use, so it has to
	// come before the first of them.
	Fuzz::Start();
	SettingsSeeds();
	SignedTextSeeds();
	RecentImagesSeeds();
	LangSeeds();
	LauncherSeeds();
	CacheSeeds();
	WorkbookSeeds();
	TemplateDocumentSeeds();
	SceneClipboardSeeds();
	PrinterReplySeeds();
	ServerReplySeeds();
	UpdateReplySeeds();
	LabelListSeeds();
	StickerSeeds();
	AccountSeeds();
	WorkbookRecordSeeds();
	TemplateCopySeeds();
	PickedImageSeeds();
	return 0;
}
