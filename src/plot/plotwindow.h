#pragma once

// One plot window, built from its FunctionKind record, and its Clear command.
// Build itself lives in graph/ and comes in as a callable.

#include "plot/functionkind.h"
#include "toolkit/controls.h"
#include "toolkit/window.h"

#include <array>
#include <functional>

namespace linfunc {

class PlotWindow : public Window
{
    Q_OBJECT
public:
    using BuildCommand = std::function<void(PlotWindow &)>;

    explicit PlotWindow(const FunctionKind &kind, BuildCommand build = {});

    const FunctionKind &kind() const { return m_kind; }
    // The box of a coefficient, or null where the kind has none.
    TextBox *box(Coefficient which) const;

    PictureBox *Picture1 = nullptr;
    Label *Label3 = nullptr;
    TextBox *Text1 = nullptr;
    TextBox *Text2 = nullptr;
    TextBox *Text3 = nullptr;
    std::array<Label *, 3> Label1{}; // k, b, c
    Button *cmd1 = nullptr;
    Button *Command6 = nullptr;
    Label *Label2 = nullptr;

    void cmd1_Click();
    void Command6_Click();

private:
    const FunctionKind &m_kind;
    BuildCommand m_build;
};

} // namespace linfunc
