/*
 * Builds one plot window from a FunctionKind record and keeps its spoken description in step with
 * its legend. The constructor turns the record into a window design, creates the controls,
 * connects the two buttons, and only then adds the accessible texts and the plot area's extra
 * commands. Coefficient boxes are reached through a table of member pointers, so the same index
 * serves the text boxes and their labels. Building is handed to the callable given at
 * construction, while clearing is done here; both handlers finish by describing the printed lines
 * anew.
 */
#include "plot/plotwindow.h"

#include "plot/plotareatools.h"
#include "toolkit/fonts.h"

namespace linfunc {

namespace {

const ColorValue kPlotBackColor = rgbValue(128, 128, 255);

// Text1, Text2 and Text3 in the order of Coefficient.
constexpr std::array<TextBox * PlotWindow::*, 3> kBoxMembers{&PlotWindow::Text1, &PlotWindow::Text2,
                                                             &PlotWindow::Text3};

// Takes the record as a parameter because it runs for the base class initializer, before m_kind is
// bound.
WindowDesign plotDesign(const FunctionKind &kind)
{
    WindowDesign design;
    design.caption = kind.caption;
    design.left = kind.place.left;
    design.top = kind.place.top;
    design.width = kind.place.width;
    design.height = kind.place.height;
    design.backColor = kPlotBackColor;
    design.font = designFont(QStringLiteral("MS Sans Serif"), kind.font.points, kind.font.bold);
    return design;
}

QFont sans(qreal points)
{
    return designFont(QStringLiteral("MS Sans Serif"), points);
}

// What a screen reader announces; captions such as "k=" say little on their own.
void describeControls(PlotWindow &window)
{
    const QString formula = window.kind().formulaLabel;
    window.setAccessibleName(QStringLiteral("График функции %1").arg(formula));
    // An empty list yields the sentence that there are no graphs yet, which holds until the first
    // build or clear replaces it.
    window.setAccessibleDescription(legendDescription({}));
    window.Picture1->setAccessibleName(QStringLiteral("Область графика"));
    window.Picture1->setAccessibleDescription(
            QStringLiteral("Координатная плоскость от -10 до 10 с построенными графиками. "
                           "Копировать рисунок: Ctrl+C или правая кнопка мыши"));
    window.Label3->setAccessibleName(window.Label3->text());
    window.Label3->setAccessibleDescription(QStringLiteral("Подсказка к полям коэффициентов"));
    // Visits only the coefficients this kind has, since the box and label pointers of the others
    // stay null.
    for (const CoefficientBox &place : window.kind().boxes) {
        const QString name = coefficientName(place.coefficient);
        TextBox *box = window.box(place.coefficient);
        box->setAccessibleName(QStringLiteral("Коэффициент %1").arg(name));
        box->setAccessibleDescription(
                QStringLiteral("Значение коэффициента %1; дробную часть отделяйте точкой").arg(name));
        Label *label = window.Label1[coefficientIndex(place.coefficient)];
        label->setAccessibleName(label->text());
        label->setAccessibleDescription(QStringLiteral("Подпись поля коэффициента %1").arg(name));
    }
    window.cmd1->setAccessibleName(QStringLiteral("Построить график"));
    window.cmd1->setAccessibleDescription(
            QStringLiteral("Нарисовать график функции %1 и добавить строку легенды").arg(formula));
    window.Command6->setAccessibleName(QStringLiteral("Очистка"));
    window.Command6->setAccessibleDescription(QStringLiteral("Очистить поля коэффициентов, область графика и легенду"));
    window.Label2->setAccessibleName(formula);
    window.Label2->setAccessibleDescription(QStringLiteral("Вид функции"));
}

} // namespace

// The window keeps a reference to the record, not a copy, so the record must outlive it.
PlotWindow::PlotWindow(const FunctionKind &kind, BuildCommand build)
    : Window(plotDesign(kind))
    , m_kind(kind)
    , m_build(std::move(build))
{
    setObjectName(kind.name);
    const PlotLayout &layout = kind.layout;

    // Tab order: Command6, the boxes from the last to the first, Picture1, cmd1.
    enum FocusIndex { ClearFocus, Text3Focus, Text2Focus, Text1Focus, PictureFocus, BuildFocus };

    Picture1 = new PictureBox(this, QStringLiteral("Picture1"), layout.picture, sans(8.25), PictureFocus);
    Label3 = new Label(this, QStringLiteral("Label3"), QStringLiteral("Наберите коэффициенты (дробные - с точкой)"),
                       layout.instructions, sans(9.75), kWhite, true);

    for (const CoefficientBox &place : kind.boxes) {
        const size_t i = coefficientIndex(place.coefficient);
        // Focus indices run against the coefficient order: index 0 gets Text1Focus, 3, and index 2
        // gets 3 - 2 = 1, Text3Focus. Object names count text boxes from 1 but labels from 0, so
        // index 0 pairs "Text1" with "Label1(0)".
        this->*kBoxMembers[i] =
                new TextBox(this, QStringLiteral("Text%1").arg(i + 1), place.box, sans(13.5), Text1Focus - int(i));
        Label1[i] = new Label(this, QStringLiteral("Label1(%1)").arg(i), coefficientName(place.coefficient) + u'=',
                              place.label, sans(13.5), kSelectedText);
    }

    cmd1 = new Button(this, QStringLiteral("cmd1"), QStringLiteral("Построить график"), layout.build, sans(9.75),
                      BuildFocus);
    Command6 = new Button(this, QStringLiteral("Command6"), QStringLiteral("Очистка"), layout.clear, sans(8.25),
                          ClearFocus);
    Label2 = new Label(this, QStringLiteral("Label2"), kind.formulaLabel, layout.formula,
                       designFont(QStringLiteral("Times New Roman"), 18, layout.formulaBold, true), kWhite);

    connect(cmd1, &Button::Click, this, &PlotWindow::cmd1_Click);
    connect(Command6, &Button::Click, this, &PlotWindow::Command6_Click);
    // Must follow the creation of every control, because it dereferences them all and reads label
    // texts back.
    describeControls(*this);
    // Needs Picture1 to exist; the window becomes its QObject parent and deletes it.
    new PlotAreaTools(*this);
}

TextBox *PlotWindow::box(Coefficient which) const
{
    return this->*kBoxMembers[coefficientIndex(which)];
}

void PlotWindow::cmd1_Click()
{
    // Calling an empty std::function would throw, so a window made without a build command just
    // refreshes its description.
    if (m_build)
        m_build(*this);
    // Comes after the build so that a line it printed is included.
    setAccessibleDescription(legendDescription(printedLines()));
}

void PlotWindow::Command6_Click()
{
    // Going through the kind's own list keeps box() from returning null here.
    for (const CoefficientBox &place : m_kind.boxes)
        box(place.coefficient)->Text(QString());
    Picture1->Cls();
    Cls();
    // Read after Cls, so the description matches the legend as clearing left it.
    setAccessibleDescription(legendDescription(printedLines()));
}

} // namespace linfunc
