/*
 * Reads the function description pane's page for window tests: a depth-first search finds the pane
 * below a given window, then its page either reports whether it has loaded or runs a script
 * returning one element's inner text.
 */
#include "DescriptionPageProbe.h"

#include "editors/description/FunDecWnd.h"

namespace programtest {

namespace {

// Checks the window itself before its children, depth first, so the first pane in that order wins;
// nullptr when none is found.
CKXFunDecWnd* FindPane(wxWindow* window)
{
    if (!window)
        return nullptr;
    if (auto* pane = dynamic_cast<CKXFunDecWnd*>(window))
        return pane;
    for (wxWindow* child : window->GetChildren()) {
        if (CKXFunDecWnd* pane = FindPane(child))
            return pane;
    }
    return nullptr;
}

} // namespace

bool DescriptionPageReady(wxWindow* pane)
{
    CKXFunDecWnd* description = FindPane(pane);
    // Short-circuits, so Page() is called only on a pane that was found.
    return description && description->Page()->IsPageReady();
}

std::string DescriptionPageText(wxWindow* pane, const char* id)
{
    CKXFunDecWnd* description = FindPane(pane);
    if (!description)
        return "<failed>";
    const auto text = description->Page()->RunPageScript(
        std::string("(function(){var e=document.getElementById('") + id + "');return e?e.innerText:'<none>';})()");
    std::string value = text.value_or("<failed>");
    // A block element's text ends with its line break.
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

} // namespace programtest
