#pragma once

// Reads the function description pane's page for the program's window
// tests (its own file: the page's headers and the projects' headers name
// one type alike).

#include <string>

class wxWindow;

namespace programtest {

// Whether the description page below the window has loaded.
bool DescriptionPageReady(wxWindow* pane);
// The text of the page's element with that id ("<none>" when there is no
// such element, "<failed>" when the page cannot answer).
std::string DescriptionPageText(wxWindow* pane, const char* id);

} // namespace programtest
