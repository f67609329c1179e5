// The windows dialog's logic over a fake set of open documents: which
// buttons the selection allows, and what saving, closing (several at once,
// all or none: a document the user keeps keeps them all) and activating do
// to the list.

#include "shell/core/WindowsDialogPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

class FakeDocuments final : public IOpenDocuments {
public:
    std::vector<OpenDocumentRow> rows{
        {1, u"a.t", u"/p/a.t", true},
        {2, u"示例", u"", false},
        {3, u"b.t", u"/p/b.t", true},
        {4, u"c.css", u"/p/c.css", false},
    };
    std::set<std::uintptr_t> kept;  // answered "取消" at the save question
    std::vector<std::uintptr_t> activated, saved;
    std::vector<std::vector<std::uintptr_t>> closes;

    std::vector<OpenDocumentRow> List() override { return rows; }
    void Activate(std::uintptr_t key) override { activated.push_back(key); }
    bool Save(std::uintptr_t key) override
    {
        saved.push_back(key);
        for (OpenDocumentRow& row : rows) {
            if (row.key == key)
                row.modified = false;
        }
        return true;
    }
    // As the one close of documents does: every question first, then all
    // close, or none when one is kept.
    bool Close(const std::vector<std::uintptr_t>& keys) override
    {
        closes.push_back(keys);
        if (std::any_of(keys.begin(), keys.end(), [this](std::uintptr_t key) { return kept.contains(key); }))
            return false;
        std::erase_if(rows, [&keys](const OpenDocumentRow& row) {
            return std::find(keys.begin(), keys.end(), row.key) != keys.end();
        });
        return true;
    }
};

std::vector<std::u16string> texts(const WindowsDialogPresenter& presenter)
{
    std::vector<std::u16string> result;
    for (const OpenDocumentRow& row : presenter.Rows())
        result.push_back(WindowsDialogPresenter::RowText(row));
    return result;
}

TEST(WindowsDialogPresenterTest, TheSelectionDecidesWhichButtonsAct)
{
    FakeDocuments documents;
    WindowsDialogPresenter presenter(documents);
    EXPECT_EQ(texts(presenter), (std::vector<std::u16string>{u"a.t*", u"示例", u"b.t*", u"c.css"}));

    struct Case {
        std::vector<std::size_t> selected;
        bool activate, save, close;
    };
    const Case cases[] = {
        {{}, false, false, false},
        {{1}, true, false, true},      // an unmodified page: nothing to save
        {{0}, true, true, true},
        {{1, 3}, false, false, true},  // several: no activation
        {{3, 0}, false, true, true},
        {{9}, false, false, false},    // out of range: ignored
    };
    for (const Case& c : cases) {
        presenter.Select(c.selected);
        EXPECT_EQ(presenter.CanActivate(), c.activate) << c.selected.size();
        EXPECT_EQ(presenter.CanSave(), c.save) << c.selected.size();
        EXPECT_EQ(presenter.CanClose(), c.close) << c.selected.size();
    }
    presenter.Select({});
    EXPECT_FALSE(presenter.ActivateSelected());
    presenter.Select({2});
    EXPECT_TRUE(presenter.ActivateSelected());
    EXPECT_EQ(documents.activated, std::vector<std::uintptr_t>{3});
}

TEST(WindowsDialogPresenterTest, SavingAndClosingActOnEverySelectedDocument)
{
    FakeDocuments documents;
    WindowsDialogPresenter presenter(documents);
    presenter.Select({0, 1, 2});
    presenter.SaveSelected();
    EXPECT_EQ(documents.saved, (std::vector<std::uintptr_t>{1, 3}));
    EXPECT_EQ(texts(presenter), (std::vector<std::u16string>{u"a.t", u"示例", u"b.t", u"c.css"}));
    EXPECT_EQ(presenter.Selection(), (std::vector<std::size_t>{0, 1, 2}));

    presenter.Select({1, 3});
    presenter.CloseSelected();
    EXPECT_EQ(texts(presenter), (std::vector<std::u16string>{u"a.t", u"b.t"}));
    EXPECT_TRUE(presenter.Selection().empty());
}

// The selection is closed as one close, so 取消 for a later document keeps
// the earlier ones open too.
TEST(WindowsDialogPresenterTest, ADocumentKeptOpenKeepsEverySelectedDocumentOpenAndSelected)
{
    FakeDocuments documents;
    documents.kept = {3};
    WindowsDialogPresenter presenter(documents);
    presenter.Select({0, 2, 3});
    presenter.CloseSelected();
    EXPECT_EQ(documents.closes, (std::vector<std::vector<std::uintptr_t>>{{1, 3, 4}}));
    EXPECT_EQ(texts(presenter), (std::vector<std::u16string>{u"a.t*", u"示例", u"b.t*", u"c.css"}));
    EXPECT_EQ(presenter.Selection(), (std::vector<std::size_t>{0, 2, 3}));
}

} // namespace
