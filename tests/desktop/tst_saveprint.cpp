#include "app/application.h"
#include "fixedbuild.h"
#include "plot/functionkind.h"
#include "plot/graphprint.h"
#include "plot/plotareatools.h"
#include "plot/plotwindow.h"
#include "testsupport.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <optional>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace linfunc;
using linfunc::test::CatchShow;
using linfunc::test::fixedBuild;

namespace {

const QRgb kCurve = linfunc::test::kFixedCurve;

// One graph, k = 2 and b = -3 where the kind has them, with its legend line,
// in the fixed curve colour.
void buildOnce(PlotWindow &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (TextBox *k = window.box(Coefficient::K))
        k->Text(QStringLiteral("2"));
    if (TextBox *b = window.box(Coefficient::B))
        b->Text(QStringLiteral("-3"));
    window.cmd1->click();
}

// The plot area's command as the user reaches it: its key while the plot area
// has the focus, or its entry in the context menu of a right click.
void command(PlotWindow &window, bool viaMenu, const QString &text, const QKeySequence &key)
{
    PictureBox *picture = window.Picture1;
    if (!viaMenu) {
        // A dialog closed before hands the keyboard back to the window.
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        picture->setFocus();
        QTRY_VERIFY(picture->hasFocus());
        QTest::keySequence(picture, key);
        return;
    }
    QVERIFY2(test::chooseFromContextMenu(picture, text), qPrintable(text));
}

bool hasCyrillic(const QString &text)
{
    return text.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}")));
}

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// A colour after the PDF's picture has been scaled and rasterised again.
bool near(QRgb p, QRgb colour)
{
    return std::abs(qRed(p) - qRed(colour)) <= 24 && std::abs(qGreen(p) - qGreen(colour)) <= 24
           && std::abs(qBlue(p) - qBlue(colour)) <= 24;
}

bool isDark(QRgb p)
{
    return qGray(p) < 96;
}

// What poppler's pdfinfo says of a PDF, the page count among it.
QString pdfInfo(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral(LINFUNC_PDFINFO), {pdf});
    if (!info.waitForFinished() || info.exitCode() != 0)
        return QStringLiteral("pdfinfo failed: ") + info.errorString()
               + QString::fromLocal8Bit(info.readAllStandardError());
    return QString::fromUtf8(info.readAllStandardOutput());
}

// How the PDF's pages scale the pictures they draw, across and down: Qt's
// writer puts a picture's own size in the step just before it draws it. The
// page streams are zlib's, which qUncompress reads after a size it may
// grow.
QList<QPointF> pictureScales(const QByteArray &pdf)
{
    QList<QPointF> scales;
    static const QRegularExpression stream(QStringLiteral("stream\\r?\\n"));
    static const QRegularExpression drawn(QStringLiteral(
            "([-0-9.]+) 0 0 ([-0-9.]+) [-0-9.]+ [-0-9.]+ cm\\s+\\d+ 0 0 -?\\d+ [-0-9.]+ [-0-9.]+ cm\\s*/Im\\d+\\s+Do"));
    const QString text = QString::fromLatin1(pdf);
    for (auto it = stream.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const qsizetype end = pdf.indexOf("endstream", match.capturedEnd());
        if (end < 0)
            break;
        // Only zlib's streams: a font or a picture may be stored as it is.
        if (pdf.at(match.capturedEnd()) != '\x78')
            continue;
        QByteArray packed(4, '\0');
        packed[1] = 1;
        packed += pdf.mid(match.capturedEnd(), end - match.capturedEnd());
        const QString page = QString::fromLatin1(qUncompress(packed));
        for (auto draw = drawn.globalMatch(page); draw.hasNext();) {
            const auto step = draw.next();
            scales.append(QPointF(step.captured(1).toDouble(), step.captured(2).toDouble()));
        }
    }
    return scales;
}

bool onePage(const QString &info)
{
    return info.contains(QRegularExpression(QStringLiteral("\\nPages: +1\\n")));
}

// A folder that refuses even root: a mount of its own, read-only or with no
// room left. The mounts live in a mount namespace that only this (the main)
// thread enters, private to it, so nothing of them reaches the machine, and
// each goes with its test row. Only root may make them.
class OwnMount
{
public:
    enum Kind { ReadOnly, Full };

    OwnMount(const QString &dir, Kind kind) : m_dir(QFile::encodeName(dir))
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0 || !privateMounts())
            return;
        const char *path = m_dir.constData();
        if (kind == ReadOnly)
            m_made = ::mount(path, path, nullptr, MS_BIND, nullptr) == 0;
        else
            m_made = ::mount("linfunc-full", path, "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") == 0;
        if (m_made && kind == ReadOnly
            && ::mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            release();
#else
        Q_UNUSED(kind);
#endif
    }
    ~OwnMount()
    {
        release();
    }
    OwnMount(const OwnMount &) = delete;
    OwnMount &operator=(const OwnMount &) = delete;

    bool made() const
    {
        return m_made;
    }

    // Fills the room the mount has left, then gives back the last bytes of
    // the filler: a whole number of the file system's blocks.
    bool fill(qint64 leave) const
    {
        QFile filler(QFile::decodeName(m_dir) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        return filler.error() == QFileDevice::ResourceError && filler.resize(filler.size() - leave);
    }

private:
#ifdef Q_OS_LINUX
    static bool privateMounts()
    {
        static const bool entered =
                ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return entered;
    }
#endif
    void release()
    {
#ifdef Q_OS_LINUX
        if (m_made)
            ::umount2(m_dir.constData(), MNT_DETACH);
#endif
        m_made = false;
    }

    QByteArray m_dir;
    bool m_made = false;
};

} // namespace

class tst_SavePrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void fileNamesSuitEveryFileSystem_data();
    void fileNamesSuitEveryFileSystem();

    // The first of the suite to open the save dialog: the folder is
    // remembered for the rest of the process.
    void saveDialogStartsInPicturesThenInTheLastFolder();
    void savedFileIsTheCopiedPicture_data();
    void savedFileIsTheCopiedPicture();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void failedSaveFromTheDialogSaysWhy();

    void pdfHoldsHeadingAndGraphOnOnePage();
    void pdfThatCannotBeWrittenIsReported();
    void printDialogMakesThePdf_data();
    void printDialogMakesThePdf();
    void printWithNoPrinterOffersAPdf_data();
    void printWithNoPrinterOffersAPdf();

private:
    // Scratch files live in the build tree, beside the suite.
    QTemporaryDir m_scratch{QCoreApplication::applicationDirPath() + QStringLiteral("/saveprint-XXXXXX")};
};

void tst_SavePrint::initTestCase()
{
    // Qt's own dialogs in Russian, as the program has them.
    prepareApplication();
    QVERIFY(m_scratch.isValid());
#ifndef Q_OS_WIN
    // A home of the suite's own, empty but for the pictures folder: what a
    // run before left there would steer the dialogs of this one.
    const QDir home = QDir::home();
    QCOMPARE(home.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Pictures"});
    QCOMPARE(QDir(home.filePath(QStringLiteral("Pictures")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
#endif
}

void tst_SavePrint::cleanup()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows)
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName()));
}

void tst_SavePrint::fileNamesSuitEveryFileSystem_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("name");

    QTest::newRow("Form1") << 1 << "График y = kx";
    QTest::newRow("Form2") << 2 << "График y = x + b";
    QTest::newRow("Form3") << 3 << "График y = kx + b";
    // Windows forbids the bars; without them Form4 would share Form3's name.
    QTest::newRow("Form4, bars") << 4 << "График y = abs(kx) + b";
    QTest::newRow("Form5, bars") << 5 << "График y = abs(kx + c) + b";
}

void tst_SavePrint::fileNamesSuitEveryFileSystem()
{
    QFETCH(int, form);
    QFETCH(QString, name);

    const QString offered = graphFileBaseName(functionKind(form).formulaLabel);
    QCOMPARE(offered, name);
    // The file is made where it was offered, and keeps its name there.
    const QString fileName = m_scratch.filePath(offered + QStringLiteral(".png"));
    PlotWindow window(functionKind(form), fixedBuild());
    QCOMPARE(saveGraph(window, fileName), QString());
    QVERIFY(QDir(m_scratch.path()).entryList(QDir::Files).contains(offered + QStringLiteral(".png")));
    QVERIFY(QFile::remove(fileName));
}

void tst_SavePrint::saveDialogStartsInPicturesThenInTheLastFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QVERIFY2(QFileInfo(pictures).isDir(), qPrintable(pictures));
    const QString folder = m_scratch.filePath(QStringLiteral("worksheets"));
    QVERIFY(QDir().mkpath(folder));

    PlotWindow window(functionKind(4), fixedBuild());
    buildOnce(window);
    QStringList openedIn;
    QStringList offeredNames;
    CatchShow dialog(QStringLiteral("saveGraphDialog"), [&](QWidget *widget) {
        auto *files = qobject_cast<QFileDialog *>(widget);
        QVERIFY(files);
        openedIn.append(QFileInfo(files->directory().absolutePath()).canonicalFilePath());
        offeredNames.append(files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text());
        const auto *label = files->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        QVERIFY2(label && hasCyrillic(label->text()), label ? qPrintable(label->text()) : "no name label");
        // The first one saves elsewhere than the pictures folder, so that the
        // test leaves nothing there.
        if (openedIn.size() == 1) {
            files->selectFile(QDir(folder).filePath(QStringLiteral("worksheet.png")));
            static_cast<QDialog *>(files)->accept();
        } else {
            files->reject();
        }
    });
    command(window, false, QString(), QKeySequence::Save);
    QTRY_COMPARE(dialog.caught(), 1);
    QTRY_VERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("worksheet.png"))));
    command(window, false, QString(), QKeySequence::Save);
    QTRY_COMPARE(dialog.caught(), 2);
    QTRY_COMPARE(openedIn.size(), 2);

    QCOMPARE(openedIn.at(0), QFileInfo(pictures).canonicalFilePath());
    QCOMPARE(openedIn.at(1), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(offeredNames, QStringList(2, QStringLiteral("График y = abs(kx) + b.png")));
    window.close();

    // The dialog's own memory of folders stays out of the user's settings
    // (on Linux; Windows keeps it in the registry).
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY2(!QFileInfo::exists(QDir(config).filePath(QStringLiteral("QtProject.conf"))), qPrintable(config));
}

void tst_SavePrint::savedFileIsTheCopiedPicture_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<bool>("viaMenu");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("Form3, Ctrl+S") << 3 << false << "ctrl-s.png"
                                   << "ctrl-s.png";
    QTest::newRow("Form5, context menu") << 5 << true << "menu.png"
                                         << "menu.png";
    QTest::newRow("typed without .png") << 3 << false << "handout"
                                        << "handout.png";
}

void tst_SavePrint::savedFileIsTheCopiedPicture()
{
    QFETCH(int, form);
    QFETCH(bool, viaMenu);
    QFETCH(QString, typed);
    QFETCH(QString, written);

    PlotWindow window(functionKind(form), fixedBuild());
    buildOnce(window);
    QGuiApplication::clipboard()->clear();
    command(window, false, QString(), QKeySequence::Copy);
    QTRY_VERIFY(!QGuiApplication::clipboard()->image().isNull());
    const QImage copied = QGuiApplication::clipboard()->image();

    CatchShow dialog(QStringLiteral("saveGraphDialog"), [&](QWidget *widget) {
        auto *files = static_cast<QFileDialog *>(widget);
        files->setDirectory(m_scratch.path());
        files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
        static_cast<QDialog *>(files)->accept();
    });
    command(window, viaMenu, QStringLiteral("Сохранить рисунок…"), QKeySequence::Save);
    QTRY_COMPARE(dialog.caught(), 1);
    const QString fileName = m_scratch.filePath(written);
    QTRY_VERIFY(QFileInfo::exists(fileName));
    window.close();

    QImage saved;
    QVERIFY(saved.loadFromData(contents(fileName), "PNG"));
    QCOMPARE(saved.size(), copied.size());
    QVERIFY(rgb(saved) == rgb(copied));
    QVERIFY(QFile::remove(fileName));
}

void tst_SavePrint::failedSaveKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("encodable");
    QTest::addColumn<QString>("reason");

    // Root writes into a folder that only its permissions protect, so for
    // root the folder is made a read-only mount; Windows marks no folder
    // read-only. A full disk is a small mount filled up, which needs root;
    // room for a part of the picture makes the write stop short, with no
    // error, once the disk is full.
    QTest::newRow("read-only folder") << "read-only"
                                      << "graph.png" << qint64(-1) << true << "в эту папку нельзя записывать";
    QTest::newRow("full disk") << "full"
                               << "graph.png" << qint64(0) << true << "на диске не хватает места";
    QTest::newRow("less room than the picture") << "full"
                                                << "graph.png" << qint64(8192) << true << "на диске не хватает места";
    // The file itself fits the file system's limit of 255, its temporary copy
    // beside it does not: a failure that root can't get round either.
    QTest::newRow("name too long for its copy") << "long" << QString(246, QLatin1Char('g')) + QStringLiteral(".png")
                                                << qint64(-1) << true << "имя файла слишком длинное";
    QTest::newRow("folder is a file") << "plain-file/inside"
                                      << "graph.png" << qint64(-1) << true << "такой папки нет";
    // libpng refuses a picture more than a million pixels wide.
    QTest::newRow("encoder refuses the picture")
            << "wide"
            << "graph.png" << qint64(-1) << false << "рисунок не удалось перевести в формат PNG";
}

void tst_SavePrint::failedSaveKeepsTheOldFile()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(qint64, room);
    QFETCH(bool, encodable);
    QFETCH(QString, reason);

    const QString top = m_scratch.filePath(
            QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(top));
    const QString dir = QDir(top).filePath(folder);
    const QString fileName = QDir(dir).filePath(name);
    const QByteArray old("the handout of last week");
    const bool folderIsFile = folder.contains(QLatin1Char('/'));
    if (folderIsFile)
        QVERIFY(writeFile(QFileInfo(dir).absolutePath(), old));
    else
        QVERIFY(QDir().mkpath(dir));
    std::optional<OwnMount> mount;
    if (folder == QLatin1String("full")) {
        mount.emplace(dir, OwnMount::Full);
        if (!mount->made())
            QSKIP("a full disk is a mount of the test's own, which only root may make");
    }
    if (!folderIsFile && !writeFile(fileName, old))
        QSKIP("this file system refuses the old file's name too");
    if (folder == QLatin1String("full"))
        QVERIFY(mount->fill(room));
    const QString probe = QDir(dir).filePath(QStringLiteral("probe"));
    if (folder == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
        if (writeFile(probe, old)) {
            QVERIFY(QFile::remove(probe));
            mount.emplace(dir, OwnMount::ReadOnly);
            if (!mount->made() || writeFile(probe, old)) {
                QFile::remove(probe);
                QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                QSKIP("this user writes into read-only folders and may not make a read-only mount");
            }
        }
    }
    const QStringList before = QDir(folderIsFile ? top : dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    PlotWindow window(functionKind(3), fixedBuild());
    buildOnce(window);
    if (room > 0) {
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && graphPicture(window).save(&buffer, "PNG"));
        const qint64 free = QStorageInfo(dir).bytesAvailable();
        QVERIFY2(free > 0 && free < png.size(), qPrintable(QStringLiteral("%1 of %2").arg(free).arg(png.size())));
    }
    QString failure;
    if (encodable) {
        failure = saveGraph(window, fileName);
    } else {
        QImage wide(1000001, 1, QImage::Format_RGB32);
        wide.fill(kCurve);
        failure = savePicture(wide, fileName);
    }
    window.close();

    QVERIFY2(failure.contains(reason), qPrintable(failure));
    QVERIFY2(failure.contains(QDir::toNativeSeparators(fileName)), qPrintable(failure));
    // Nothing half-written: the old file as it was, and no stray copy beside it.
    QCOMPARE(contents(folderIsFile ? QFileInfo(dir).absolutePath() : fileName), old);
    QCOMPARE(QDir(folderIsFile ? top : dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    mount.reset();
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void tst_SavePrint::failedSaveFromTheDialogSaysWhy()
{
    const QString file = m_scratch.filePath(QStringLiteral("not-a-folder"));
    QVERIFY(writeFile(file, "text"));
    const QString fileName = QDir(file).filePath(QStringLiteral("graph.png"));

    PlotWindow window(functionKind(3), fixedBuild());
    buildOnce(window);
    CatchShow dialog(QStringLiteral("saveGraphDialog"), [&](QWidget *widget) {
        auto *files = static_cast<QFileDialog *>(widget);
        files->selectFile(fileName);
        static_cast<QDialog *>(files)->accept();
    });
    QStringList said;
    CatchShow message(QStringLiteral("graphNotWrittenMessage"), [&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QVERIFY(box);
        said << box->windowTitle() << box->text();
        box->accept();
    });
    command(window, true, QStringLiteral("Сохранить рисунок…"), QKeySequence::Save);
    QTRY_COMPARE(message.caught(), 1);
    QTRY_COMPARE(said.size(), 2);
    window.close();

    QVERIFY2(hasCyrillic(said.at(0)), qPrintable(said.at(0)));
    QVERIFY2(said.at(1).contains(QDir::toNativeSeparators(fileName)), qPrintable(said.at(1)));
    QVERIFY2(said.at(1).contains(QStringLiteral("такой папки нет")), qPrintable(said.at(1)));
    QCOMPARE(contents(file), QByteArray("text"));
}

void tst_SavePrint::pdfHoldsHeadingAndGraphOnOnePage()
{
#ifndef Q_OS_WIN
    if (QStringLiteral(LINFUNC_PDFTOPPM).isEmpty())
        QSKIP("poppler's pdfinfo and pdftoppm were not found at configure time");
#endif
    PlotWindow window(functionKind(3), fixedBuild());
    buildOnce(window);
    const QString pdf = m_scratch.filePath(QStringLiteral("handout.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QVERIFY(printGraph(window, printer));
    const QSize shown = graphPicture(window).size();
    window.close();
    // Drawn as large across as down: the grid's cells stay square.
    const QList<QPointF> scales = pictureScales(contents(pdf));
    QCOMPARE(scales.size(), 1);
    QVERIFY2(
            scales.constFirst().x() > 0 && std::abs(scales.constFirst().x() / scales.constFirst().y() - 1) < 0.005,
            qPrintable(QStringLiteral("%1 across, %2 down").arg(scales.constFirst().x()).arg(scales.constFirst().y())));

#ifdef Q_OS_WIN
    // wine starts no Linux program, poppler's neither: the PDF's own objects
    // say how many pages it has and which picture is on them.
    const QString objects = QString::fromLatin1(contents(pdf));
    QCOMPARE(objects.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    QVERIFY(objects.contains(
            QRegularExpression(QStringLiteral("/Subtype\\s*/Image\\s*/Width\\s+673\\s*/Height\\s+569\\b"))));
    return;
#endif
    const QString info = pdfInfo(pdf);
    QVERIFY2(onePage(info), qPrintable(info));

    QProcess raster;
    const QString stem = m_scratch.filePath(QStringLiteral("handout"));
    raster.start(QStringLiteral(LINFUNC_PDFTOPPM), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"),
                                                    QStringLiteral("-singlefile"), pdf, stem});
    QVERIFY2(raster.waitForFinished(), qPrintable(raster.errorString()));
    QCOMPARE(raster.exitCode(), 0);
    QImage page(stem + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    page = rgb(page);
    // A portrait page, the picture across its printable width.
    QVERIFY(page.height() > page.width());

    const auto curve = test::findInk(page, page.rect(), [](QRgb p) { return near(p, kCurve); });
    QVERIFY2(curve.count > 500, qPrintable(QString::number(curve.count)));
    // The picture: every dark pixel below the heading, the plot area's frame
    // and grid among them.
    const auto dark = test::findInk(page, page.rect(), [](QRgb p) { return isDark(p); });
    int headingEnd = dark.box.top();
    while (test::findInk(page, QRect(0, headingEnd, page.width(), 1), isDark).count > 0)
        ++headingEnd;
    const auto heading = test::findInk(page, QRect(0, 0, page.width(), headingEnd), isDark);
    const QRect below(0, headingEnd, page.width(), page.height() - headingEnd);
    const QRect picture = test::findInk(page, below, isDark).box;
    QVERIFY2(picture.width() > page.width() * 3 / 4, "the picture does not fill the printable width");
    // The heading is centred over the picture.
    QVERIFY(std::abs(heading.box.center().x() - picture.center().x()) < 10);
    QVERIFY2(heading.box.width() < picture.width() / 2, "no heading over the picture");
    QVERIFY(picture.contains(curve.box));
    // The whole picture keeps the proportions it has on the screen, so that
    // the grid's cells stay square: the window's background, left of the plot
    // area and in a strip above it, marks its edges.
    const QRect whole = test::findInk(page, below, [](QRgb p) { return near(p, qRgb(0x80, 0x80, 0xFF)); }).box;
    QVERIFY(whole.contains(picture));
    const double aspect = double(whole.width()) / whole.height();
    const double shownAspect = double(shown.width()) / shown.height();
    QVERIFY2(std::abs(aspect / shownAspect - 1) < 0.01, qPrintable(QStringLiteral("%1x%2 printed, %3x%4 shown")
                                                                           .arg(whole.width())
                                                                           .arg(whole.height())
                                                                           .arg(shown.width())
                                                                           .arg(shown.height())));

    // The legend line in the curve colour, left of the plot area: the columns
    // of its grid are the long dark runs.
    int plotLeft = picture.left();
    while (test::findInk(page, QRect(plotLeft, picture.top(), 1, picture.height()), isDark).count
           < picture.height() / 2)
        ++plotLeft;
    const auto legend =
            test::findInk(page, QRect(picture.left(), picture.top(), plotLeft - picture.left(), picture.height()),
                          [](QRgb p) { return near(p, kCurve); });
    QVERIFY2(legend.count > 10, qPrintable(QString::number(legend.count)));
    QVERIFY(legend.box.top() < picture.top() + picture.height() / 10);
}

void tst_SavePrint::pdfThatCannotBeWrittenIsReported()
{
    const QString file = m_scratch.filePath(QStringLiteral("no-folder"));
    QVERIFY(writeFile(file, "text"));
    PlotWindow window(functionKind(2), fixedBuild());
    buildOnce(window);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(file).filePath(QStringLiteral("handout.pdf")));
    QVERIFY(!printGraph(window, printer));
    window.close();
    QCOMPARE(contents(file), QByteArray("text"));
}

void tst_SavePrint::printDialogMakesThePdf_data()
{
    QTest::addColumn<bool>("viaMenu");
    QTest::newRow("Ctrl+P") << false;
    QTest::newRow("context menu") << true;
}

void tst_SavePrint::printDialogMakesThePdf()
{
    QFETCH(bool, viaMenu);
#ifdef Q_OS_WIN
    QSKIP("Windows' print dialog is the system's own, out of a test's reach");
#endif
    const QString pdf = m_scratch.filePath(QStringLiteral("printed-%1.pdf").arg(viaMenu));
    PlotWindow window(functionKind(5), fixedBuild());
    buildOnce(window);
    QString title;
    CatchShow dialog(QStringLiteral("printGraphDialog"), [&](QWidget *widget) {
        auto *print = qobject_cast<QPrintDialog *>(widget);
        QVERIFY(print);
        title = print->windowTitle();
        // «Печать в файл (PDF)» is the last printer, and the only one where
        // none is set up.
        auto *printers = print->findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        printers->setCurrentIndex(printers->count() - 1);
        print->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(pdf);
        print->accept();
    });
    command(window, viaMenu, QStringLiteral("Печать…"), QKeySequence::Print);
    QTRY_COMPARE(dialog.caught(), 1);
    QTRY_VERIFY(QFileInfo(pdf).size() > 0);
    window.close();
    QVERIFY2(hasCyrillic(title), qPrintable(title));

    if (QStringLiteral(LINFUNC_PDFINFO).isEmpty())
        return;
    const QString info = pdfInfo(pdf);
    QVERIFY2(onePage(info), qPrintable(info));
}

void tst_SavePrint::printWithNoPrinterOffersAPdf_data()
{
    QTest::addColumn<bool>("wanted");
    QTest::newRow("PDF wanted") << true;
    QTest::newRow("cancelled") << false;
}

void tst_SavePrint::printWithNoPrinterOffersAPdf()
{
    QFETCH(bool, wanted);
    // On Linux the suite asks a print server that isn't there.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        QSKIP("a printer is set up here");
    const QString pdf = m_scratch.filePath(QStringLiteral("no-printer-%1.pdf").arg(wanted));
    PlotWindow window(functionKind(3), fixedBuild());
    buildOnce(window);

    // Qt's own print dialog offers the PDF itself, as its only printer.
    QStringList printersOffered;
    CatchShow print(QStringLiteral("printGraphDialog"), [&](QWidget *widget) {
        auto *dialog = qobject_cast<QPrintDialog *>(widget);
        QVERIFY(dialog);
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        QVERIFY(printers);
        for (int i = 0; i < printers->count(); ++i)
            printersOffered << printers->itemText(i) + (i == printers->currentIndex() ? QStringLiteral(" *") : "");
        dialog->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(pdf);
        if (wanted)
            dialog->accept();
        else
            dialog->reject();
    });
    // The system's print dialog has nothing to offer without a printer.
    QStringList said;
    CatchShow question(QStringLiteral("noPrinterMessage"), [&](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QVERIFY(box);
        said << box->windowTitle() << box->text();
        const auto buttons = box->findChildren<QPushButton *>();
        for (QPushButton *button : buttons) {
            said << button->text();
            if (button->text() == (wanted ? QStringLiteral("Сохранить в PDF…") : QStringLiteral("Отмена")))
                button->click();
        }
    });
    QString offeredName;
    CatchShow file(QStringLiteral("printPdfDialog"), [&](QWidget *widget) {
        auto *files = qobject_cast<QFileDialog *>(widget);
        QVERIFY(files);
        offeredName = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        files->selectFile(pdf);
        static_cast<QDialog *>(files)->accept();
    });
    command(window, false, QString(), QKeySequence::Print);
    QTRY_COMPARE(print.caught() + question.caught(), 1);
    if (wanted)
        QTRY_VERIFY(QFileInfo(pdf).size() > 0);
    else
        QTRY_VERIFY(!QApplication::activeModalWidget());
    window.close();

    if (print.caught() == 1) {
        QCOMPARE(printersOffered.size(), 1);
        QVERIFY2(printersOffered.constFirst().contains(QStringLiteral("PDF")), qPrintable(printersOffered.join(',')));
        QVERIFY2(printersOffered.constFirst().endsWith(QStringLiteral(" *")), qPrintable(printersOffered.join(',')));
    } else {
        QVERIFY2(said.size() == 4 && said.at(1).startsWith(QStringLiteral("Принтер не настроен.")),
                 qPrintable(said.join('|')));
        QCOMPARE(file.caught(), wanted ? 1 : 0);
        if (wanted)
            QCOMPARE(offeredName, QStringLiteral("График y = kx + b.pdf"));
    }
#ifdef Q_OS_WIN
    QCOMPARE(question.caught(), 1);
#endif
    QCOMPARE(QFileInfo::exists(pdf), wanted);
    if (!wanted)
        return;
#ifdef Q_OS_WIN
    QCOMPARE(QString::fromLatin1(contents(pdf)).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
#else
    if (QStringLiteral(LINFUNC_PDFINFO).isEmpty())
        return;
    const QString info = pdfInfo(pdf);
    QVERIFY2(onePage(info), qPrintable(info));
#endif
}

QTEST_MAIN(tst_SavePrint)
#include "tst_saveprint.moc"
