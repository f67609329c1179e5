#include "shell/core/StartPagePresenter.h"

#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"

StartPagePresenter::StartPagePresenter(std::function<void(std::u16string path)> openProject)
    : m_openProject(std::move(openProject)),
      m_closeAfterLoad(g_App.Settings.startPageClose),
      m_showAtStart(g_App.Settings.startPageShow)
{
}

StartPageContent StartPagePresenter::Content(std::u16string_view programFolder,
                                             const std::vector<std::u16string>& recent,
                                             const std::array<std::u16string, 3>& webLinks) const
{
    StartPageContent content;
    content.version = g_App.strIdeVersion;
    for (const std::u16string& path : recent) {
        if (!path.empty() && content.recent.size() < kStartPageRecentCount)
            content.recent.push_back(path);
    }
    if (!programFolder.empty())
        CollectAllExamples(programFolder, content);
    content.closeAfterLoad = m_closeAfterLoad;
    content.showAtStart = m_showAtStart;
    content.webLinks = webLinks;
    return content;
}

void StartPagePresenter::OnPageMessage(std::string_view message)
{
    const StartPageClick click = DecodeStartPageMessage(message);
    if (click.kind == StartPageClick::Kind::None)
        return;
    // Every click reads both check boxes first.
    m_closeAfterLoad = click.closeAfterLoad;
    m_showAtStart = click.showAtStart;
    switch (click.kind) {
    case StartPageClick::Kind::CloseAfterLoad:
        g_App.Settings.startPageClose = m_closeAfterLoad;
        break;
    case StartPageClick::Kind::ShowAtStart:
        g_App.Settings.startPageShow = m_showAtStart;
        break;
    case StartPageClick::Kind::RecentProject:
    case StartPageClick::Kind::Example:
        if (m_openProject && !click.path.empty())
            m_openProject(click.path);
        break;
    case StartPageClick::Kind::None:
        break;
    }
}

void StartPagePresenter::OnDestroy()
{
    g_App.Settings.startPageShow = m_showAtStart;
    g_App.Settings.startPageClose = m_closeAfterLoad;
    WriteMainSetting(SettingsKey::kStartPage, SettingsKey::kShow, m_showAtStart ? u"True" : u"False");
    WriteMainSetting(SettingsKey::kStartPage, SettingsKey::kClose, m_closeAfterLoad ? u"True" : u"False");
}
