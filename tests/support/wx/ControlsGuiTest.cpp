// The small controls on a display: the editable list commits and cancels
// through its cell editor, and the progress bar's caption follows its
// range (equal bounds and positions outside the range included) and paints.
// The toolkit's failed checks go to standard error.

#include "support/wx/EditListCtrl.h"
#include "support/wx/ToolkitLog.h"
#include "support/wx/XProgressCtrl.h"

#include "shell/gui/GuiTestMain.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Frame {
    Frame() { window->Show(); }
    ~Frame() { window->Destroy(); }
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "controls", wxDefaultPosition, wxSize(500, 300));
};

TEST(CEditListCtrlOnWx, CommitAndCancelThroughTheCellEditor)
{
    Frame frame;
    auto* list = new CEditListCtrl(frame.window, wxID_ANY);
    list->SetSize(480, 200);
    list->AppendColumn("name", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn("text", wxLIST_FORMAT_LEFT, 320);
    list->CreateToolTip();
    list->SetRows({{u"a", u"first"}, {u"返回值", u"second"}});
    EXPECT_TRUE(guitest::RunEventsUntil([list] { return list->IsShownOnScreen() && list->GetItemCount() == 2; }));

    list->EditRow(1);
    ASSERT_NE(list->CellEditor(), nullptr);
    EXPECT_EQ(list->CellEditor()->GetValue(), "second");
    list->CellEditor()->SetValue("discarded");
    list->EndEdit(false);
    EXPECT_EQ(list->Rows()[1].second, u"second");

    list->EditRow(1);
    list->CellEditor()->SetValue(wxString::FromUTF8("和"));
    list->EndEdit(true);
    EXPECT_EQ(list->Rows()[1].second, u"和");
    EXPECT_EQ(list->GetItemText(1, 1), wxString::FromUTF8("和"));
    EXPECT_EQ(list->GetItemText(1, 0), wxString::FromUTF8("返回值"));
}

// Real input through the X server: a click on a second-column cell opens
// its editor, typed text and Enter commit it; F2 and Enter on the selected
// row open the editor too.
TEST(CEditListCtrlOnWx, ClickAndKeysOpenTheCellEditor)
{
    Frame frame;
    auto* list = new CEditListCtrl(frame.window, wxID_ANY);
    list->SetSize(480, 200);
    list->AppendColumn("name", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn("text", wxLIST_FORMAT_LEFT, 320);
    list->CreateToolTip();
    list->SetRows({{u"a", u""}, {u"b", u"old"}});
    // The clicks land on cells: the list's rows have their places on the
    // screen once the frame is laid out where it stays.
    ASSERT_TRUE(guitest::RunEventsUntilPlaced(*frame.window));

    wxUIActionSimulator input;
    const auto clickCell = [&](int row, int column) {
        wxRect cell;
        ASSERT_TRUE(list->GetSubItemRect(row, column, cell));
        input.MouseMove(list->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2)));
        ASSERT_TRUE(guitest::RunEventsUntil([&] {
            return list->GetScreenRect().Contains(wxGetMousePosition());
        }));
        input.MouseClick();
    };
    clickCell(0, 1);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() != nullptr; }));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() && list->CellEditor()->HasFocus(); }));
    input.Text("first");
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() && list->CellEditor()->GetValue() == "first"; }));
    input.Char(WXK_RETURN);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() == nullptr; }));
    EXPECT_EQ(list->Rows()[0].second, u"first");
    EXPECT_EQ(list->GetItemText(0, 1), "first");

    // A click on the first column edits the second one as well.
    clickCell(1, 0);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() != nullptr; }));
    EXPECT_EQ(list->CellEditor()->GetValue(), "old");
    list->EndEdit(false);

    for (const int key : {WXK_F2, WXK_RETURN}) {
        list->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->SetFocus();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() && !list->CellEditor(); }));
        input.Char(key);
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() != nullptr; })) << key;
        EXPECT_EQ(list->CellEditor()->GetValue(), "old");
        list->EndEdit(false);
    }
}

// F2 opens the editor with the caret after the text and nothing selected,
// so typing adds to the text; an edit ended by Enter or Escape leaves the
// keyboard focus in the list (a dialog's default button does not take the
// next Enter).
TEST(CEditListCtrlOnWx, TheCellEditorKeepsTheTextAndGivesTheFocusBack)
{
    Frame frame;
    auto* list = new CEditListCtrl(frame.window, wxID_ANY);
    list->SetSize(480, 200);
    list->AppendColumn("name", wxLIST_FORMAT_LEFT, 150);
    list->AppendColumn("text", wxLIST_FORMAT_LEFT, 320);
    list->SetRows({{u"a", u""}, {u"b", u"old"}});
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->IsShownOnScreen(); }));
    const auto listHasFocus = [list] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == list || focus->GetParent() == list);
    };

    wxUIActionSimulator input;
    for (const int endKey : {WXK_RETURN, WXK_ESCAPE}) {
        SCOPED_TRACE(endKey);
        list->SetItemState(1, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list->SetFocus();
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return listHasFocus() && frame.window->IsActive(); }));
        input.Char(WXK_F2);
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() && list->CellEditor()->HasFocus(); }));
        ASSERT_TRUE(guitest::RunEventsUntilIdle());
        wxTextCtrl* editor = list->CellEditor();
        ASSERT_NE(editor, nullptr);
        long from = -1;
        long to = -1;
        editor->GetSelection(&from, &to);
        EXPECT_EQ(from, to) << "selected: " << editor->GetStringSelection();
        EXPECT_EQ(editor->GetInsertionPoint(), editor->GetLastPosition());
        input.Text("x");
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() && list->CellEditor()->GetValue() == "oldx"; }));
        input.Char(endKey);
        ASSERT_TRUE(guitest::RunEventsUntil([&] { return list->CellEditor() == nullptr; }));
        EXPECT_TRUE(guitest::RunEventsUntil(listHasFocus));
        EXPECT_EQ(list->Rows()[1].second, endKey == WXK_RETURN ? u"oldx" : u"old");
        list->SetRows({{u"a", u""}, {u"b", u"old"}});
    }
}

TEST(CXProgressCtrlOnWx, CaptionFollowsTheRange)
{
    Frame frame;
    auto* bar = new CXProgressCtrl(frame.window, wxID_ANY);
    bar->SetSize(104, 24);
    bar->SetLabel(wxString::FromUTF8("上传 "));
    bar->SetRange(0, 100);
    bar->SetPos(45);
    EXPECT_EQ(bar->Caption(), u"上传 45% ");
    bar->SetPos(150);
    EXPECT_EQ(bar->Caption(), u"上传 100% ");
    bar->SetRange(7, 7);
    EXPECT_EQ(bar->Caption(), u"上传 0% ");
    bar->Refresh();
    bar->Update(); // paints with equal bounds without a fault
    auto* vertical = new CXProgressCtrl(frame.window, wxID_ANY, true);
    vertical->SetSize(wxRect(200, 0, 24, 104));
    vertical->SetPos(60);
    vertical->Update();
    EXPECT_TRUE(guitest::RunEventsUntilIdle()); // every queued paint done without a fault
}

// The programs hand the toolkit's failed checks to standard error: a check
// failing inside the toolkit (a menu item id above its range) and one of
// the program's own are a line each there; no box waits for a click, and
// the program goes on.
TEST(ToolkitAssertions, AFailedCheckIsALineOnStandardErrorAndNoBox)
{
    const wxAssertHandler_t testsHandler = wxTheAssertHandler;
    SendToolkitAssertionsToStandardError();
    testing::internal::CaptureStderr();
    {
        wxMenu menu;
        menu.Append(33031, "x");
    }
    wxFAIL_MSG("the program's own check");
    const std::string written = testing::internal::GetCapturedStderr();
    wxSetAssertHandler(testsHandler);

    EXPECT_NE(written.find("invalid itemid value"), std::string::npos) << written;
    EXPECT_NE(written.find("the program's own check"), std::string::npos) << written;
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2) << written;
}

} // namespace
