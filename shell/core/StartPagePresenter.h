#pragma once

// What the start page does, without its window: the content it shows (the
// settings' two switches, the recent projects, the examples beside the
// program), the clicks the page reports (a switch changes the setting in
// memory; a recent project or an example is handed to openProject, which
// asks the main frame to open it once the click is done), and the
// settings written when the page goes: [StartPage] Show, then Close, each
// "True" or "False". A click opens only the project that the content put
// on the page under the clicked element's id; any other path is ignored.
// An example is handed on as the page lists it, in the program folder;
// the load opens an installed copy's example from the user's copy of it.
// UI thread only.

#include "shell/core/StartPageBuilder.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class StartPagePresenter {
public:
    explicit StartPagePresenter(std::function<void(std::u16string path)> openProject);

    // The page for the program folder, the recent list (newest first) and
    // the platform's web site, forum and tutorial addresses; its projects
    // are the ones later clicks may open.
    StartPageContent Content(std::u16string_view programFolder, const std::vector<std::u16string>& recent,
                             const std::array<std::u16string, 3>& webLinks);
    // A message of the page's script.
    void OnPageMessage(std::string_view message);
    // The page's window goes: the two switches are written.
    void OnDestroy();

    bool CloseAfterLoad() const { return m_closeAfterLoad; }
    bool ShowAtStart() const { return m_showAtStart; }

private:
    bool isOnPage(const StartPageClick& click) const;

    // The project of each clickable element of the page, by its id.
    std::map<std::string, std::u16string, std::less<>> m_projectsOnPage;
    std::function<void(std::u16string path)> m_openProject;
    bool m_closeAfterLoad;
    bool m_showAtStart;
};
