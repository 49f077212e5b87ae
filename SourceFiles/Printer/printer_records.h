#pragma once

#include "base/basic_types.h"

#include <QtCore/QByteArray>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QImage>

#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

// The plain records that travel between the parts of the printer link.
namespace Ui::Platform {

// Printer models are named by number only: 1 to 25, 0 for none. What a
// model is called belongs to the product table.
enum TavrioPrinter : int32 {
	NoPrinterModel = 0,
	PrinterModel1 = 1,
	PrinterModel2 = 2,
	PrinterModel3 = 3,
	PrinterModel4 = 4,
	PrinterModel5 = 5,
	PrinterModel6 = 6,
	PrinterModel7 = 7,
	PrinterModel8 = 8,
	PrinterModel9 = 9,
	PrinterModel10 = 10,
	PrinterModel11 = 11,
	PrinterModel12 = 12,
	PrinterModel13 = 13,
	PrinterModel14 = 14,
	PrinterModel15 = 15,
	PrinterModel16 = 16,
	PrinterModel17 = 17,
	PrinterModel18 = 18,
	PrinterModel19 = 19,
	PrinterModel20 = 20,
	PrinterModel21 = 21,
	PrinterModel22 = 22,
	PrinterModel23 = 23,
	PrinterModel24 = 24,
	PrinterModel25 = 25,
};

// Handed through from the print dialog to the band header unchanged; the
// dialog passes 0, 1, 2 or 7.
enum LabelType : int32 {
};

// Handed through like LabelType to the band header, which keeps three
// bits of it: CutOptionNone, when the dialog offers no cutting, reaches
// the printer as 7.
enum CutOption : int32 {
	CutOptionNone = -1,
	CutOptionOff = 1,
	// The cutter cuts after every label.
	CutOptionEachLabel = 2,
	// The cutter cuts after the last label of the run.
	CutOptionEndOfRun = 3,
	// The run goes out one label at a time, the progress shown for each.
	CutOptionLabelByLabel = 4,
};

// Text fields of the fixed-size records: always NUL-terminated, cut to
// fit, read with bounds even when a copy lost its terminator.
void WriteRecordText(char *field, int size, const QByteArray &text);
[[nodiscard]] QByteArray ReadRecordText(const char *field, int size);

// The longest start of UTF-8 `text` of at most `bytes` bytes that ends on
// a character boundary: names from the air may be of any length.
[[nodiscard]] QByteArray Utf8Cut(const QByteArray &text, int bytes);

template <std::size_t Size>
void SetRecordText(char (&field)[Size], const QByteArray &text) {
	WriteRecordText(field, int(Size), text);
}

template <std::size_t Size>
[[nodiscard]] QByteArray RecordText(const char (&field)[Size]) {
	return ReadRecordText(field, int(Size));
}

// One known printer, copied by value between the lists, the worker and
// the callers.
struct PrinterBaseInfo {
	int32 model = 0;
	int32 vendorId = 0;
	int32 productId = 0;
	char modelName[8] = {};
	uchar busNumber = 0;
	uchar deviceAddress = 0;
	uchar connected = 0;
	uchar cutCapable = 0;
	char name[24] = {};
	char serialNumber[24] = {};
	char firmwareVersion[16] = {};
	char hardwareVersion[16] = {};
	char firmwareVersionNum[24] = {};
	char resourceUrl[256] = {};
	uchar hasUpdate = 0;
	uchar machineType = 0;
	uchar specialParam1 = 0;
	uchar specialParam2 = 0;
	uchar viaBluetooth = 0;
	uchar viaUsb = 0;
	uchar usbConnected = 0;
	uchar noAutoConnect = 0;

	// The same USB device: vendor, product, bus and address agree.
	[[nodiscard]] bool sameUsbDevice(const PrinterBaseInfo &other) const;
};
static_assert(std::is_trivially_copyable_v<PrinterBaseInfo>);

// What a model prints with; models without a row keep the values of the
// previous connection.
struct RasterParameters {
	int32 headDots = 0;
	int32 headBytes = 0;
	int32 bandLines = 0;
	uchar alignment = 0;

	friend inline bool operator==(
			const RasterParameters &a,
			const RasterParameters &b) {
		return (a.headDots == b.headDots)
			&& (a.headBytes == b.headBytes)
			&& (a.bandLines == b.bandLines)
			&& (a.alignment == b.alignment);
	}
};

// Where a narrower or wider page sits on the head.
enum RasterAlignment : uchar {
	AlignLeft = 0,
	AlignCentre = 1,
	AlignRight = 2,
};

// The parameters of a model and head variant, none for models 0, 19, 21,
// 23, 24 and those above 25.
[[nodiscard]] std::optional<RasterParameters> RasterParametersFor(
	int model,
	int headVariant);

// The print resolution of a head variant (bits 16-18 of the status word).
[[nodiscard]] int HeadVariantDpi(int headVariant);

// The worker's per-connection model record.
struct PrintContext {
	int32 model = 0;
	std::int8_t headVariant = 0;
	int32 headDots = 0;
	int32 headBytes = 0;
	int32 bandLines = 0;
	int32 bandCount = 0;
	uchar alignment = 0;

	// Takes the model and head variant of a new connection and the raster
	// parameters of the model, when the table has them.
	void applyModel(int model, int headVariant);

	[[nodiscard]] RasterParameters raster() const {
		return { headDots, headBytes, bandLines, alignment };
	}
};

// The RFID payload of a job; a data type of 1 means hexadecimal digits.
struct RfidData {
	int32 dataType1 = 0;
	QString data1;
	int32 dataType2 = 0;
	QString data2;
};

// One label as the print dialog hands it to the session, before the
// session fits it to the print head.
struct PrintRequest {
	QImage image;
	LabelType labelType = LabelType(0);
	CutOption cutOption = CutOptionNone;
	// Only the low byte reaches the printer.
	int density = 0;
	// The label's place in the run, from 1, and the run's count of labels.
	int labelIndex = 0;
	int labelTotal = 0;
	// What the progress reports of this job carry as its number; the
	// print dialog gives the label's place again.
	int progressIndex = 0;
	bool writeRfid = false;
	RfidData rfid;
	// Not empty: the job is refused.
	QString text;
	// In whole millimetres.
	QSize labelSize;
};

// One queued print job.
struct PrintJob {
	int32 copies = 1;
	uchar density = 0;
	int32 labelType = 0;
	int32 cutOption = 0;
	int32 labelIndex = 0;
	int32 labelTotal = 0;
	int32 progressIndex = 0;
	QImage image;
	bool writeRfid = false;
	RfidData rfid;
	QString text;
	QSize labelSize;
};

// The printer's status data: the bytes of a status reply from byte 4 on.
// Short replies leave the rest zero.
class DeviceInfo final {
public:
	static constexpr auto kReplyOffset = 4;
	static constexpr auto kSize = 124;
	static constexpr auto kModelNameOffset = 6;
	static constexpr auto kModelNameSize = 10;
	// The loaded label's counts, u16 little-endian each; its name is the
	// label id field.
	static constexpr auto kRemainingOffset = 12;
	static constexpr auto kTotalOffset = 14;
	static constexpr auto kLabelIdOffset = 16;
	static constexpr auto kLabelIdSize = 15;
	static constexpr auto kPauseOffset = 31;
	static constexpr auto kFirmwareMajorOffset = 32;
	static constexpr auto kFirmwareMinorOffset = 33;
	static constexpr auto kLabelIdExtOffset = 41;
	static constexpr auto kLabelIdExtSize = 12;

	DeviceInfo() = default;

	// The status data of a whole reply of `length` bytes.
	[[nodiscard]] static DeviceInfo FromReply(
		const uchar *reply,
		int length);

	[[nodiscard]] uint32 statusWord() const;
	void setStatusWord(uint32 value);

	[[nodiscard]] int errorCode() const {
		return int(statusWord() & 0x3F);
	}
	[[nodiscard]] bool busy() const {
		return (statusWord() >> 6) & 1;
	}
	[[nodiscard]] bool working() const {
		return (statusWord() >> 7) & 1;
	}
	[[nodiscard]] int headVariant() const {
		return int((statusWord() >> 16) & 7);
	}
	[[nodiscard]] bool cutCapable() const {
		return (statusWord() >> 19) & 1;
	}
	[[nodiscard]] int pauseState() const {
		return (_bytes[kPauseOffset] >> 5) & 3;
	}
	[[nodiscard]] int firmwareMajor() const {
		return _bytes[kFirmwareMajorOffset];
	}
	[[nodiscard]] int firmwareMinor() const {
		return _bytes[kFirmwareMinorOffset];
	}
	[[nodiscard]] int remainingCount() const {
		return _bytes[kRemainingOffset]
			| (int(_bytes[kRemainingOffset + 1]) << 8);
	}
	[[nodiscard]] int totalCount() const {
		return _bytes[kTotalOffset] | (int(_bytes[kTotalOffset + 1]) << 8);
	}

	// Text fields up to their NUL, never past their width.
	[[nodiscard]] QByteArray modelName() const;
	void setModelName(const QByteArray &name);
	[[nodiscard]] QByteArray labelId() const;
	[[nodiscard]] QByteArray labelIdExt() const;

	[[nodiscard]] const std::array<uchar, kSize> &bytes() const {
		return _bytes;
	}
	[[nodiscard]] std::array<uchar, kSize> &bytes() {
		return _bytes;
	}

private:
	[[nodiscard]] QByteArray text(int offset, int size) const;

	std::array<uchar, kSize> _bytes = {};

};

} // namespace Ui::Platform
