/*
 * Builds the menu window and turns its button clicks into requests for plot windows. A fixed
 * design, with a small background drawn pixel by pixel, goes to the Window base before the buttons
 * and the label are made. Each click reaches open with its number, 1 to 5, and open hands it to
 * the callback given at construction. main passes openPlotWindow there, so that call lasts until
 * the plot window has closed.
 */
#include "app/frm1.h"

#include "toolkit/fonts.h"

namespace linfunc {

namespace {

WindowDesign menuDesign()
{
    WindowDesign design;
    design.caption = QStringLiteral("Исследование линейной функции");
    design.left = 2880;
    design.top = 2700;
    // Label1 runs from 1080 to 1080 + 6975 = 8055, so 1110 of it lies past this width; a wider
    // window would uncover more of it.
    design.width = 6945;
    design.height = 6555;
    design.backColor = rgbValue(128, 128, 255);
    design.font = designFont(QStringLiteral("MS Sans Serif"), 18);
    // Static, because the design is needed for the base class, before any frm1 member exists.
    design.picture = frm1::backgroundPicture();
    return design;
}

} // namespace

QImage frm1::backgroundPicture()
{
    const QRgb silver = qRgb(192, 192, 192);
    const QRgb cyan = qRgb(0, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(silver);
    for (int row : {0, 1, 5, 6})
        for (int column : {1, 4, 7, 10, 13}) {
            // The last pair starts at column 13 and ends at 14, so columns 0 and 15 stay silver.
            picture.setPixel(column, row, cyan);
            picture.setPixel(column + 1, row, cyan);
        }
    for (int column = 1; column <= 14; ++column)
        if (column != 4)
            picture.setPixel(column, 3, black);
    for (int row : {8, 10, 12, 14})
        for (int column = 4; column <= 14; ++column)
            picture.setPixel(column, row, black);
    return picture;
}

frm1::frm1(std::function<void(int)> openForm) : Window(menuDesign()), m_openForm(std::move(openForm))
{
    setObjectName(QStringLiteral("frm1"));
    const QFont buttonFont = designFont(QStringLiteral("Times NR Cyr MT"), 18);
    Command1 = new Button(this, QStringLiteral("Command1"), QStringLiteral("y = kx"), {2280, 960, 2175, 615},
                          buttonFont, 0);
    Command2 = new Button(this, QStringLiteral("Command2"), QStringLiteral("y = x+b"), {2280, 2040, 2175, 615},
                          buttonFont, 1);
    Command3 = new Button(this, QStringLiteral("Command3"), QStringLiteral("y = kx+b"), {2280, 3120, 2175, 615},
                          buttonFont, 2);
    Command4 = new Button(this, QStringLiteral("Command4"), QStringLiteral("y = |kx|+b"), {2280, 4200, 2175, 615},
                          buttonFont, 3);
    Command5 = new Button(this, QStringLiteral("Command5"), QStringLiteral("y = |kx+b|+c"), {2280, 5400, 2175, 615},
                          buttonFont, 4);
    // Wider than the window: the part past the right edge is cut off.
    Label1 = new Label(this, QStringLiteral("Label1"), QStringLiteral("Выберите вид линейной функции"),
                       {1080, 240, 6975, 735}, designFont(QStringLiteral("Times New Roman"), 18, false, true), kWhite);

    // A screen reader reads the formula from the name and what the button does from the description.
    for (Button *button : {Command1, Command2, Command3, Command4, Command5}) {
        // The texts are read back from the buttons, so this loop has to follow their creation.
        button->setAccessibleName(button->text());
        button->setAccessibleDescription(QStringLiteral("Открыть окно графика функции %1").arg(button->text()));
    }
    Label1->setAccessibleName(Label1->text());
    Label1->setAccessibleDescription(QStringLiteral("Заголовок меню"));

    // Each slot passes a fixed number, which must match the record order in functionKinds:
    // Command3 shows y = kx+b and opens form 3.
    connect(Command1, &Button::Click, this, &frm1::Command1_Click);
    connect(Command2, &Button::Click, this, &frm1::Command2_Click);
    connect(Command3, &Button::Click, this, &frm1::Command3_Click);
    connect(Command4, &Button::Click, this, &frm1::Command4_Click);
    connect(Command5, &Button::Click, this, &frm1::Command5_Click);
}

void frm1::open(int form)
{
    // The callback defaults to empty, and calling an empty std::function throws; without one a
    // click does nothing.
    if (m_openForm)
        m_openForm(form);
}

} // namespace linfunc
