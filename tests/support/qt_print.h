#pragma once

#include <QtCore/QString>

#include <ostream>

// Failed expectations print a text as its characters.
inline void PrintTo(const QString &value, std::ostream *os) {
	*os << '"' << value.toStdString() << '"';
}
