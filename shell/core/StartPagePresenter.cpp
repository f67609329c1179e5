/*
 * Builds the start page's content while recording, for each clickable element id, the project that
 * element may open, then turns page messages into switch changes or project opens checked against
 * that record. The two switch members start from the settings in memory, follow every decoded
 * click, and are written back to the settings and the settings file when the page goes. Content
 * must run before any click can open a project, because the record starts empty.
 */
#include "shell/core/StartPagePresenter.h"

#include "shell/core/AppState.h"
#include "shell/core/MainSettings.h"

#include "support/text/Utf8Codec.h"

StartPagePresenter::StartPagePresenter(std::function<void(std::u16string path)> openProject)
    : m_openProject(std::move(openProject)),
      m_closeAfterLoad(g_App.Settings.startPageClose),
      m_showAtStart(g_App.Settings.startPageShow)
{
}

StartPageContent StartPagePresenter::Content(std::u16string_view programFolder,
                                             const std::vector<std::u16string>& recent,
                                             const std::array<std::u16string, 3>& webLinks)
{
    StartPageContent content;
    content.version = g_App.strIdeVersion;
    // Each build replaces the record, so only the elements of the latest page can open projects.
    m_projectsOnPage.clear();
    for (const std::u16string& path : recent) {
        if (!path.empty() && content.recent.size() < kStartPageRecentCount) {
            // The id counts shown buttons, not list positions: with recent {"", a, b}, a becomes
            // button 0 and b button 1.
            m_projectsOnPage["ProHistroyButton" + std::to_string(content.recent.size())] = path;
            content.recent.push_back(path);
        }
    }
    if (!programFolder.empty())
        CollectAllExamples(programFolder, content);
    for (std::size_t c = 0; c < kExampleCategories.size(); ++c) {
        if (!content.examples[c])
            continue;
        const auto& examples = *content.examples[c];
        // Only the first twelve examples of a category get ids, for example "BasicCommand0" to
        // "BasicCommand11"; any later example opens nothing.
        for (std::size_t i = 0; i < examples.size() && i < kClickableExamplesPerCategory; ++i) {
            const std::string id = support::ToUtf8(kExampleCategories[c].linkPrefix) + std::to_string(i);
            m_projectsOnPage[id] = examples[i].path;
        }
    }
    content.closeAfterLoad = m_closeAfterLoad;
    content.showAtStart = m_showAtStart;
    content.webLinks = webLinks;
    return content;
}

void StartPagePresenter::OnPageMessage(std::string_view message)
{
    const StartPageClick click = DecodeStartPageMessage(message);
    // A message that decodes to no click changes neither switch.
    if (click.kind == StartPageClick::Kind::None)
        return;
    // Every click reads both check boxes first.
    m_closeAfterLoad = click.closeAfterLoad;
    m_showAtStart = click.showAtStart;
    switch (click.kind) {
    case StartPageClick::Kind::CloseAfterLoad:
        // Only the clicked switch reaches the settings in memory here; both reach them in
        // OnDestroy.
        g_App.Settings.startPageClose = m_closeAfterLoad;
        break;
    case StartPageClick::Kind::ShowAtStart:
        g_App.Settings.startPageShow = m_showAtStart;
        break;
    case StartPageClick::Kind::RecentProject:
    case StartPageClick::Kind::Example:
        if (m_openProject && !click.path.empty() && isOnPage(click))
            m_openProject(click.path);
        break;
    case StartPageClick::Kind::None:
        break;
    }
}

bool StartPagePresenter::isOnPage(const StartPageClick& click) const
{
    const auto found = m_projectsOnPage.find(click.elementId);
    // Both the id and the path must match, so a message that names a listed id with another path
    // opens nothing.
    return found != m_projectsOnPage.end() && found->second == click.path;
}

void StartPagePresenter::OnDestroy()
{
    g_App.Settings.startPageShow = m_showAtStart;
    g_App.Settings.startPageClose = m_closeAfterLoad;
    WriteMainSetting(SettingsKey::kStartPage, SettingsKey::kShow, m_showAtStart ? u"True" : u"False");
    WriteMainSetting(SettingsKey::kStartPage, SettingsKey::kClose, m_closeAfterLoad ? u"True" : u"False");
}
