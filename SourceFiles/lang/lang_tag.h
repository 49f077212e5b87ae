#pragma once

#include <QtCore/QString>

namespace Lang {

// A tag inside a stored value is four units:
// kTagMark, kTagPrefix, kTagPrefix + tag index, kTagMark.
inline constexpr ushort kTagMark = 0x0010;
inline constexpr ushort kTagPrefix = 0x0020;
inline constexpr int kTagMarkerSize = 4;

[[nodiscard]] QString TagMarker(ushort tag);

// Position of the first marker of the tag, or -1.
[[nodiscard]] int FindTagReplacementPosition(
	const QString &original,
	ushort tag);

template <typename ResultString>
struct ReplaceTag;

template <>
struct ReplaceTag<QString> {
	static QString Replace(
		QString &&original,
		const QString &replacement,
		int replacementPosition);
};

// Replaces the first marker of the tag; a value without it stays as it is.
[[nodiscard]] QString ReplaceFirstTag(
	QString &&original,
	ushort tag,
	const QString &replacement);

} // namespace Lang
