#pragma once

// The main frame's status bar. Its elements keep their command ids: 120
// status text, 160 the progress bar (present only between its creation and
// removal), 121 caret position (clicking it asks for the go-to-line
// dialog), 159 file size, 162 the link to the platform's web site. Each
// element can carry a tooltip. A new text is painted with the next paint,
// never at once: texts are set from inside other windows' paints.

#include <wx/statusbr.h>

#include <map>
#include <vector>

class wxGauge;
class wxStaticText;
class wxGenericHyperlinkCtrl;

class CMainStatusBar : public wxStatusBar {
public:
    explicit CMainStatusBar(wxWindow* parent);

    bool HasElement(int id) const;
    void SetElementText(int id, const wxString& text, const wxString& tip);
    // Back to the element's state at creation: no text, its label as tooltip.
    void ResetElement(int id);
    wxString ElementText(int id) const;
    wxString ElementTip(int id) const;

    // Adds (true) or removes (false) the progress bar, range 0 to 100.
    void ShowProgressBar(bool show);
    bool HasProgressBar() const { return m_progress != nullptr; }
    // Moves the bar when it exists.
    void SetProgressPos(int position);
    int ProgressPos() const;

    // The web site behind the link (empty: the link does nothing).
    void SetLinkAddress(const wxString& address) { m_linkAddress = address; }

protected:
    void DoUpdateStatusText(int field) override;

private:
    void RebuildFields();
    void PlaceChildren();
    int FieldOf(int id) const;
    void OnSize(wxSizeEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    std::vector<int> m_elements; // ids in field order
    std::map<int, wxString> m_texts;
    std::map<int, wxString> m_tips;
    std::map<int, wxString> m_labels;
    wxGauge* m_progress = nullptr;
    wxStaticText* m_progressLabel = nullptr;
    wxGenericHyperlinkCtrl* m_link = nullptr;
    wxString m_linkAddress;
};
