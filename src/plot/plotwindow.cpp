#include "plot/plotwindow.h"

#include "plot/plotareasize.h"
#include "plot/plotareatools.h"
#include "toolkit/fonts.h"

namespace linfunc {

namespace {

struct PlotLayout {
    ControlRect picture, instructions, cmd1, command6, formula;
    std::array<ControlRect, 3> boxes;  // Text1, Text2, Text3
    std::array<ControlRect, 3> labels; // Label1(0), Label1(1), Label1(2)
    bool formulaBold;
};

struct WindowPlace {
    int left, top, width, height;
    qreal fontPoints;
    bool fontBold;
};

// Form1 to Form4 share one layout, Form5 has a wider legend strip and a third box.
const PlotLayout kFourLayout{
    {1320, 120, kPlotAreaWidthTwips, kPlotAreaHeightTwips},
    {10200, 2640, 1575, 975},
    {10440, 6600, 1215, 735},
    {10440, 7680, 1215, 495},
    {5040, 8760, 2895, 615},
    {{{10560, 3720, 1095, 495}, {10560, 4680, 1095, 495}, {}}},
    {{{10200, 3840, 495, 495}, {10200, 4800, 495, 495}, {}}},
    false,
};

const PlotLayout kFiveLayout{
    {2400, 120, kPlotAreaWidthTwips, kPlotAreaHeightTwips},
    {11280, 2400, 1575, 975},
    {11640, 6240, 1215, 735},
    {11640, 7440, 1215, 495},
    {5280, 8640, 2895, 615},
    {{{11760, 3840, 1095, 495}, {11760, 4560, 1095, 495}, {11760, 5280, 1095, 495}}},
    {{{11400, 3960, 495, 495}, {11400, 4680, 495, 495}, {11400, 5400, 495, 495}}},
    true,
};

const std::array<WindowPlace, 5> kPlaces{{
    {2700, 2865, 11880, 9495, 18, true},
    {2700, 3045, 11880, 9495, 18, false},
    {2700, 3210, 11880, 9495, 12, true},
    {2880, 3555, 11880, 9495, 12, false},
    {2880, 3390, 13050, 9510, 12, true},
}};

const ColorValue kPlotBackColor = rgbValue(128, 128, 255);

WindowDesign plotDesign(const FunctionKind &kind)
{
    const WindowPlace &place = kPlaces.at(size_t(kind.form - 1));
    WindowDesign design;
    design.caption = kind.caption;
    design.left = place.left;
    design.top = place.top;
    design.width = place.width;
    design.height = place.height;
    design.backColor = kPlotBackColor;
    design.font = designFont(QStringLiteral("MS Sans Serif"), place.fontPoints, place.fontBold);
    return design;
}

QFont sans(qreal points) { return designFont(QStringLiteral("MS Sans Serif"), points); }

// What a screen reader announces; captions such as "k=" say little on their own.
void describeControls(PlotWindow &window)
{
    const QString formula = window.kind().formulaLabel;
    window.setAccessibleName(QStringLiteral("График функции %1").arg(formula));
    window.setAccessibleDescription(legendDescription({}));
    window.Picture1->setAccessibleName(QStringLiteral("Область графика"));
    window.Picture1->setAccessibleDescription(
        QStringLiteral("Координатная плоскость от -10 до 10 с построенными графиками. "
                       "Копировать рисунок: Ctrl+C или правая кнопка мыши"));
    window.Label3->setAccessibleName(window.Label3->text());
    window.Label3->setAccessibleDescription(QStringLiteral("Подсказка к полям коэффициентов"));
    static const std::array<QString, 3> names{QStringLiteral("k"), QStringLiteral("b"), QStringLiteral("c")};
    for (size_t i = 0; i < 3; ++i) {
        TextBox *box = window.box(Coefficient(i));
        if (!box)
            continue;
        box->setAccessibleName(QStringLiteral("Коэффициент %1").arg(names[i]));
        box->setAccessibleDescription(
            QStringLiteral("Значение коэффициента %1; дробную часть отделяйте точкой").arg(names[i]));
        window.Label1[i]->setAccessibleName(window.Label1[i]->text());
        window.Label1[i]->setAccessibleDescription(QStringLiteral("Подпись поля коэффициента %1").arg(names[i]));
    }
    window.cmd1->setAccessibleName(QStringLiteral("Построить график"));
    window.cmd1->setAccessibleDescription(
        QStringLiteral("Нарисовать график функции %1 и добавить строку легенды").arg(formula));
    window.Command6->setAccessibleName(QStringLiteral("Очистка"));
    window.Command6->setAccessibleDescription(
        QStringLiteral("Очистить поля коэффициентов, область графика и легенду"));
    window.Label2->setAccessibleName(formula);
    window.Label2->setAccessibleDescription(QStringLiteral("Вид функции"));
}

} // namespace

PlotWindow::PlotWindow(const FunctionKind &kind, BuildCommand build)
    : Window(plotDesign(kind)), m_kind(kind), m_build(std::move(build))
{
    setObjectName(kind.name);
    const PlotLayout &layout = kind.form == 5 ? kFiveLayout : kFourLayout;

    // Tab order: Command6, the boxes from the last to the first, Picture1, cmd1.
    enum FocusIndex { ClearFocus, Text3Focus, Text2Focus, Text1Focus, PictureFocus, BuildFocus };

    Picture1 = new PictureBox(this, QStringLiteral("Picture1"), layout.picture, sans(8.25), PictureFocus);
    Label3 = new Label(this, QStringLiteral("Label3"), QStringLiteral("Наберите коэффициенты (дробные - с точкой)"),
                       layout.instructions, sans(9.75), kWhite, true);

    static const std::array<QString, 3> labelTexts{QStringLiteral("k="), QStringLiteral("b="),
                                                   QStringLiteral("c=")};
    static const std::array<int, 3> boxFocus{Text1Focus, Text2Focus, Text3Focus};
    std::array<TextBox **, 3> boxes{&Text1, &Text2, &Text3};
    for (size_t i = 0; i < 3; ++i) {
        if (!kind.hasBox[i])
            continue;
        *boxes[i] = new TextBox(this, QStringLiteral("Text%1").arg(i + 1), layout.boxes[i], sans(13.5), boxFocus[i]);
        Label1[i] = new Label(this, QStringLiteral("Label1(%1)").arg(i), labelTexts[i], layout.labels[i], sans(13.5),
                              kSelectedText);
    }

    ControlRect clearRect = layout.command6;
    if (kind.form == 1)
        clearRect.top = 7800;
    cmd1 = new Button(this, QStringLiteral("cmd1"), QStringLiteral("Построить график"), layout.cmd1, sans(9.75),
                      BuildFocus);
    Command6 = new Button(this, QStringLiteral("Command6"), QStringLiteral("Очистка"), clearRect, sans(8.25),
                          ClearFocus);
    Label2 = new Label(this, QStringLiteral("Label2"), kind.formulaLabel, layout.formula,
                       designFont(QStringLiteral("Times New Roman"), 18, layout.formulaBold, true), kWhite);

    connect(cmd1, &QPushButton::clicked, this, &PlotWindow::cmd1_Click);
    connect(Command6, &QPushButton::clicked, this, &PlotWindow::Command6_Click);
    describeControls(*this);
    new PlotAreaTools(*this);
}

TextBox *PlotWindow::box(Coefficient which) const
{
    switch (which) {
    case Coefficient::K: return Text1;
    case Coefficient::B: return Text2;
    case Coefficient::C: return Text3;
    }
    return nullptr;
}

void PlotWindow::cmd1_Click()
{
    if (m_build)
        m_build(*this);
    setAccessibleDescription(legendDescription(printedLines()));
}

void PlotWindow::Command6_Click()
{
    for (TextBox *text : {Text1, Text2, Text3})
        if (text)
            text->Text(QString());
    Picture1->Cls();
    Cls();
    setAccessibleDescription(legendDescription(printedLines()));
}

} // namespace linfunc
