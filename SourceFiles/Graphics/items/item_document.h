#pragma once

#include "base/json.h"
#include "core/graphics_type.h"

#include <QtCore/QtGlobal>

#include <initializer_list>
#include <string>

namespace Graphics::Item {

// The element object of the template document: one per element, keys in
// byte order, written at scale 1 in scene units.
using ElementObject = json11::Json::object;

// Every kind checks its required keys through this before it builds
// anything: a missing key logs "Element Error: missing key <name>" and the
// kind's fromJson() returns no item, so the document reader skips it.
[[nodiscard]] bool HasRequiredKeys(
	const ElementObject &object,
	std::initializer_list<const char*> keys);

// The value of a key, or null when it is missing.
[[nodiscard]] const json11::Json &ElementValue(
	const ElementObject &object,
	const std::string &key);
[[nodiscard]] bool HasElementKey(
	const ElementObject &object,
	const std::string &key);
// Present and not null.
[[nodiscard]] bool HasElementValue(
	const ElementObject &object,
	const std::string &key);

// What is written for an element read from `stored`: `current` is what its
// item writes now, `initial` what it wrote right after reading. A value the
// item has not changed since is written as it was read (a key it does not
// know stays, a key the reader defaulted stays missing); objects and arrays
// of one length are compared member by member.
[[nodiscard]] ElementObject WrittenAsRead(
	const ElementObject &stored,
	const ElementObject &initial,
	const ElementObject &current);

// A stored length times the scale, finite and within the scene limits.
[[nodiscard]] double ReadElementLength(const json11::Json &value, double scale);
// A stored number that is finite and within the scene limits; 0 otherwise.
[[nodiscard]] double ReadElementNumber(const json11::Json &value);
// The z value of a kind from its stored "zIndex", kept in the kind's band.
[[nodiscard]] double ReadElementZValue(int kind, const json11::Json &value);

// M: the margin between an item rect and its content, half on each side.
[[nodiscard]] double ElementContentMargin();
// ⌊M/2⌋, what the stored "x" of a text adds to the item position.
[[nodiscard]] int ElementHalfMargin();
// IH: the height of the binding tab over an Excel-bound item.
[[nodiscard]] double ElementTabHeight();
// What the stored "y" of a barcode or 2-D code adds to its item position:
// half the tab or half M, whichever is larger, when bound, else ⌊M/2⌋.
[[nodiscard]] double ElementCodeTopShift(bool matchExcel);

// The texts an element object holds: a text's or a code's "data", an RFID
// "rfidString", a serial counter's "serialNoPrefix" and "serialNoSuffix",
// the "text" of a table's cells and of the cells they cover, and the
// wrapped lines ("stringList") of each, as long as the characters they
// hold or, when there are more, as their count less one. The longest of
// them in UTF-16 units, 0 without any.
[[nodiscard]] qsizetype LongestElementText(const ElementObject &object);
// Cuts each of those texts to Util::kMaxTextLength and drops the wrapped
// lines of what it cut (or of lines longer than that): how many it cut.
int CutElementTexts(ElementObject &object);
// The same over the layer entries of a document ("layers" of an object,
// or the array itself); entries that are no object are left alone.
[[nodiscard]] qsizetype LongestDocumentText(const json11::Json &document);
int CutDocumentTexts(json11::Json &document);

// The largest length, in scene units, an element may have.
inline constexpr auto kElementLengthLimit = 1'000'000.;

} // namespace Graphics::Item
