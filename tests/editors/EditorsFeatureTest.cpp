// The editors as wired into the shell: the start-up steps they add, the
// pinyin table read from the program folder, and the keyword list that
// follows the kind of project opened.

#include "editors/feature/EditorsFeature.h"

#include "editors/catalog/ApiCatalog.h"
#include "shell/FakeShell.h"

#include <gtest/gtest.h>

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
