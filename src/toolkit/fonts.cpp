#include "toolkit/fonts.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QStringList>

namespace linfunc {

namespace {

// A build without built-in faces has no such folder, and this adds nothing.
void addBuiltInFaces()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    QDirIterator faces(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")}, QDir::Files);
    while (faces.hasNext())
        QFontDatabase::addApplicationFont(faces.next());
}

} // namespace

void registerFontSubstitutes()
{
    addBuiltInFaces();
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
#ifdef Q_OS_WIN
    // "MS Sans Serif" is a bitmap font on Windows, with no 13.5 or 9.75 pt;
    // its TrueType successor has the same shapes. Times New Roman comes with
    // every Windows. The Linux fonts stay last, for wine without its own.
    QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            QStringList{QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"), QStringLiteral("Arial")}
                    + sans);
    QFont::insertSubstitutions(QStringLiteral("Times NR Cyr MT"),
                               QStringList{QStringLiteral("Times New Roman")} + serif);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
#else
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
    QFont::insertSubstitutions(QStringLiteral("Times NR Cyr MT"), serif);
#endif
}

QFont designFont(const QString &family, qreal points, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace linfunc
