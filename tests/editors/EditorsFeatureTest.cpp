// The editors as wired into the shell: the start-up steps they add, the
// pinyin table read from the program folder, the keyword list that
// follows the kind of project opened, and the web views' classes and rows.

#include "editors/feature/EditorsFeature.h"

#include "editors/catalog/ApiCatalog.h"
#include "shell/FakeShell.h"

#include <gtest/gtest.h>

#include <wx/object.h>
#include <wx/string.h>

#include <algorithm>
#include <filesystem>

namespace {

bool hasKeyword(const CompletionKeywordList& keywords, std::u16string_view text)
{
    const auto& entries = keywords.entries();
    return std::any_of(entries.begin(), entries.end(), [&](const CompletionKeyword& k) { return k.text == text; });
}

} // namespace

TEST(EditorsFeatureTest, StartUpReadsThePinyinTableFromTheProgramFolderAndTheCatalogue)
{
    shelltest::FakeShell shell;
    EditorsFeature feature;
    feature.Register(shell);
    ASSERT_TRUE(shell.steps.loadTables);
    ASSERT_TRUE(shell.steps.loadCatalog);
    ASSERT_TRUE(shell.steps.clearSymbolTables);

    const std::filesystem::path table(LUMIVARET_PINYIN_TABLE);
    shell.steps.loadTables(table.parent_path().u16string());
    EXPECT_FALSE(feature.Pinyin().empty());
    EXPECT_TRUE(shell.steps.loadCatalog(std::filesystem::path(LUMIVARET_SAMPLE_API_JSON).u16string()));
    EXPECT_FALSE(g_ApiCatalog.GetFunctionNames().empty());
    EXPECT_FALSE(shell.steps.loadCatalog(u"/no/such/api.json"));
}

TEST(EditorsFeatureTest, AModuleProjectAddsTheExportKeywordsToCompletion)
{
    shelltest::FakeShell shell;
    EditorsFeature feature;
    feature.Register(shell);
    shell.steps.loadTables(std::filesystem::path(LUMIVARET_PINYIN_TABLE).parent_path().u16string());
    EXPECT_FALSE(hasKeyword(feature.Keywords(), u"tllexport()...end"));

    shell.moduleProject = true;
    shell.events.Publish({ShellEventKind::ProjectOpened, u"/p/m.lmvproj", true});
    EXPECT_TRUE(hasKeyword(feature.Keywords(), u"tllexport()...end"));
    shell.moduleProject = false;
    shell.events.Publish({ShellEventKind::ProjectOpened, u"/p/a.lmvproj", true});
    EXPECT_FALSE(hasKeyword(feature.Keywords(), u"tllexport()...end"));
}

// The web kinds get their own document and view classes; the rows the web
// views take over run the script view's action while no web view is active.
TEST(EditorsFeatureTest, TheWebViewsRegisterTheirClassesAndHandRowsOn)
{
    shelltest::FakeShell shell;
    int ranBefore = 0;
    CommandRow back;
    back.id = CommandId::ID_EDIT_GOBACK;
    back.run = [&](int) { ++ranBefore; };
    shell.commands.Add(back);
    CommandRow forward;
    forward.id = CommandId::ID_EDIT_GOFORWARD;
    shell.commands.Add(forward);

    EditorsFeature feature;
    feature.Register(shell);
    const std::pair<DocumentKind, std::pair<const char*, const char*>> kinds[] = {
        {DocumentKind::Php, {"CLumivaretPhpDoc", "CLumivaretPhpView"}},
        {DocumentKind::Css, {"CLumivaretCSSDoc", "CLumivaretCSSView"}},
        {DocumentKind::JavaScript, {"CLumivaretJSDoc", "CLumivaretJSView"}},
    };
    for (const auto& [kind, names] : kinds) {
        ASSERT_EQ(shell.documentClasses.count(kind), 1u);
        const auto [document, view] = shell.documentClasses.at(kind);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(wxString(document->GetClassName()), names.first);
        EXPECT_EQ(wxString(view->GetClassName()), names.second);
    }

    // The script view owns the history steps the web views take over: an
    // earlier action of the row is replaced, and with neither a web view nor
    // a script view active the steps are disabled whatever the history holds.
    shell.navigation.Back().push_back({1, 1, 0, u"/p/a.t"});
    shell.navigation.Forward().push_back({1, 1, 0, u"/p/a.t"});
    EXPECT_FALSE(shell.commands.Run(CommandId::ID_EDIT_GOBACK));
    EXPECT_EQ(ranBefore, 0);
    const std::optional<CommandState> state = shell.commands.StateOf(CommandId::ID_EDIT_GOFORWARD);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->enabled);
    EXPECT_FALSE(shell.commands.Run(CommandId::ID_EDIT_GOFORWARD));
}

// The converter follows the installed catalogue: a converter made before a
// load keeps the names it was made with.
TEST(EditorsFeatureTest, KeywordConverterTranslatesTheInstalledCatalogue)
{
    shelltest::FakeShell shell;
    EditorsFeature feature;
    feature.Register(shell);
    g_ApiCatalog.Install({});
    const KeywordConverter before = feature.Converter();
    ASSERT_TRUE(shell.steps.loadCatalog(std::filesystem::path(LUMIVARET_SAMPLE_API_JSON).u16string()));
    EXPECT_EQ(feature.Converter().Convert(u"messagebox(strlen(x))", KeywordLanguage::ToChinese), u"消息框(文本长度(x))");
    EXPECT_EQ(feature.Converter().Convert(u"消息框(1)", KeywordLanguage::ToEnglish), u"messagebox(1)");
    EXPECT_EQ(before.Convert(u"messagebox(1)", KeywordLanguage::ToChinese), u"messagebox(1)");
}
