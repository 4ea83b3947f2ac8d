#pragma once

#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <QImage>
#include <functional>

namespace linfunc {

// The menu window: one button for each kind of function.
class frm1 : public Window
{
    Q_OBJECT
public:
    // openForm(n) shows plot window n (1 to 5) modally.
    explicit frm1(std::function<void(int)> openForm = {});

    static QImage backgroundPicture();

    Button *Command1 = nullptr;
    Button *Command2 = nullptr;
    Button *Command3 = nullptr;
    Button *Command4 = nullptr;
    Button *Command5 = nullptr;
    Label *Label1 = nullptr;

private:
    void Command1_Click() { open(1); }
    void Command2_Click() { open(2); }
    void Command3_Click() { open(3); }
    void Command4_Click() { open(4); }
    void Command5_Click() { open(5); }
    void open(int form);

    std::function<void(int)> m_openForm;
};

} // namespace linfunc
