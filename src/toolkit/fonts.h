#pragma once

#include <QFont>
#include <QString>

namespace linfunc {

// The window fonts keep their classic names; these map them onto installed
// fonts that carry Cyrillic. Call before the first widget is built.
void registerFontSubstitutes();

QFont designFont(const QString &family, qreal points, bool bold = false, bool italic = false);

} // namespace linfunc
