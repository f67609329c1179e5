// What a build keeps of the modules it reads: the TLL-function map, filled
// from export lists and emptied at the start of every build.

#include "compiler/TRunManagerList.h"
#include "compiler/TllModuleReader.h"

#include "../ProjectFolder.h"
#include "../TestText.h"

#include <scrivcore/GlobalRunTime.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using testtext::toUtf8;

// compilerCheck empties the TLL-function map (shown below), so every test starts and ends with an
// empty map.
class TllRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalRunTime::compilerCheck(nullptr, nullptr); }
    void TearDown() override { GlobalRunTime::compilerCheck(nullptr, nullptr); }

    // On failure the reader writes into message_ a message naming the path "/p/m.tll".
    bool parse(std::u16string_view exportText)
    {
        return parseTllExportList(u"/p/m.tll", message_.data(), message_.size(), nullptr, exportText);
    }

    static std::string parametersOf(std::u16string_view name)
    {
        std::u16string parameters;
        return findTllFunction(name, &parameters) ? toUtf8(parameters) : "<none>";
    }

    std::array<char16_t, GlobalRunTime::kTllErrorBufferSize> message_{};
};

TEST_F(TllRegistrationTest, LinesAreRegisteredWithTheirParameterText)
{
    // Each export line is "\a", the name, a tab, the parameter text and "\n"; the parameter text
    // is stored as written.
    ASSERT_TRUE(parse(u"\aadd\t(a, &b = 5)\n\a清空\t()\n"));
    EXPECT_EQ(parametersOf(u"add"), "(a, &b = 5)");
    EXPECT_EQ(parametersOf(u"清空"), "()");
    EXPECT_EQ(parametersOf(u"Add"), "<none>") << "names are case-sensitive";
}

TEST_F(TllRegistrationTest, LinesBeforeAFailingOneStayRegistered)
{
    // "9second" fails the line and reading stops: "first" stays registered, and "third" is never
    // read.
    EXPECT_FALSE(parse(u"\afirst\t()\n\a9second\t()\n\athird\t()\n"));
    EXPECT_EQ(toUtf8(message_.data()), "错误格式的tll文件:/p/m.tll");
    EXPECT_EQ(parametersOf(u"first"), "()");
    EXPECT_EQ(parametersOf(u"third"), "<none>");
}

TEST_F(TllRegistrationTest, CompilerCheckAndEveryBuildEmptyTheMap)
{
    ASSERT_TRUE(parse(u"\akept\t()\n"));
    EXPECT_TRUE(GlobalRunTime::compilerCheck(nullptr, nullptr));
    EXPECT_EQ(parametersOf(u"kept"), "<none>");

    ProjectFolder folder;
    std::array<char16_t, GlobalRunTime::kErrorBufferSize> buffer{};
    // The unary + turns both captureless lambdas into plain function pointers of one type, so they
    // can share an initializer list.
    for (auto build : {+[](const char16_t* f, char16_t* e) { return GlobalRunTime::compiler(f, e); },
                       +[](const char16_t* f, char16_t* e) { return GlobalRunTime::compilerTll(f, u"", nullptr, e); }}) {
        ASSERT_TRUE(parse(u"\akept\t()\n"));
        // The build's result is ignored; only the emptying of the map is checked.
        build(folder.text().c_str(), buffer.data());
        EXPECT_EQ(parametersOf(u"kept"), "<none>");
    }
}

TEST_F(TllRegistrationTest, ABuildLeavesItsModulesRegistered)
{
    ProjectFolder module;
    module.write("m.t", "tllexport add(a, b)\nend\n");
    ProjectFolder folder;
    std::array<char16_t, GlobalRunTime::kErrorBufferSize> buffer{};
    // The module is built into m.tll inside the folder, and building the folder then reads it and
    // registers add.
    ASSERT_TRUE(GlobalRunTime::compilerTll(module.text().c_str(), u"", folder.pathOf("m.tll").c_str(), buffer.data()));
    ASSERT_TRUE(GlobalRunTime::compiler(folder.text().c_str(), buffer.data()));
    EXPECT_EQ(parametersOf(u"add"), "(a, b)");
}

} // namespace
