#include "lang/lang_tag.h"

#include <algorithm>

namespace Lang {

QString TagMarker(ushort tag) {
	const QChar units[] = {
		QChar(kTagMark),
		QChar(kTagPrefix),
		QChar(ushort(kTagPrefix + tag)),
		QChar(kTagMark),
	};
	return QString(units, kTagMarkerSize);
}

int FindTagReplacementPosition(const QString &original, ushort tag) {
	const auto data = original.constData();
	const auto size = original.size();
	for (auto i = 0; i < size;) {
		if (data[i].unicode() == kTagMark
			&& i + 3 < size
			&& data[i + 1].unicode() == kTagPrefix
			&& data[i + 3].unicode() == kTagMark) {
			if (data[i + 2].unicode() == kTagPrefix + tag) {
				return i;
			}
			i += kTagMarkerSize;
		} else {
			++i;
		}
	}
	return -1;
}

QString ReplaceTag<QString>::Replace(
		QString &&original,
		const QString &replacement,
		int replacementPosition) {
	auto result = QString();
	result.reserve(std::max(
		original.size() + replacement.size() - kTagMarkerSize,
		0));
	if (replacementPosition > 0) {
		result.append(original.midRef(0, replacementPosition));
	}
	result.append(replacement);
	if (replacementPosition + kTagMarkerSize < original.size()) {
		result.append(
			original.midRef(replacementPosition + kTagMarkerSize));
	}
	return result;
}

QString ReplaceFirstTag(
		QString &&original,
		ushort tag,
		const QString &replacement) {
	const auto position = FindTagReplacementPosition(original, tag);
	if (position < 0) {
		return std::move(original);
	}
	return ReplaceTag<QString>::Replace(
		std::move(original),
		replacement,
		position);
}

} // namespace Lang
