#pragma once

#include <QFont>
#include <QString>

namespace linfunc {

// The window fonts keep their classic names; these map them onto fonts that
// carry Cyrillic. Call once the application object exists and before the
// first widget is built. Faces built into the program (a build option, for
// systems whose fonts can't be relied on) are added first, so the names
// resolve to them even where the system has no font at all.
void registerFontSubstitutes();

QFont designFont(const QString &family, qreal points, bool bold = false, bool italic = false);

} // namespace linfunc
