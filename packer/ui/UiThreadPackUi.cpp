/*
 * Implements PackUi for the pack worker by running each request on the UI thread through the
 * packing dialog's CallAfter. Calls that need a result block the worker until the UI thread has
 * run them; progress updates are posted and return at once.
 */
#include "packer/ui/UiThreadPackUi.h"

#include "packer/ui/DialogServices.h"
#include "packer/ui/InputNameDlg.h"
#include "packer/ui/UiText.h"

#include <wx/gauge.h>

#include <future>

UiThreadPackUi::UiThreadPackUi(wxDialog& dialog, wxGauge& progress, const DialogServices& services)
    : m_dialog(dialog)
    , m_progress(progress)
    , m_services(services)
{
}

// The lambdas can capture the caller's locals by reference because the worker stays blocked on the
// future until the work has run. An exception thrown by the work is rethrown in the worker by
// get().
void UiThreadPackUi::runOnUiThread(std::function<void()> work)
{
    std::promise<void> done;
    m_dialog.CallAfter([&] {
        try {
            work();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    done.get_future().get();
}

void UiThreadPackUi::SetProgress(int percent)
{
    // Nothing waits here, so the pointer and percent are copied into the queued call.
    wxGauge* progress = &m_progress;
    m_dialog.CallAfter([progress, percent] { progress->SetValue(percent); });
}

std::optional<std::u16string> UiThreadPackUi::AskArchivePath(const std::u16string& saveFolder,
                                                              const std::u16string& fileName)
{
    std::optional<std::u16string> archivePath;
    runOnUiThread([&] {
        CInputNameDlg dialog(&m_dialog, m_services, ToWxText(fileName), ToWxText(saveFolder));
        if (dialog.ShowModal() == wxID_OK)
            archivePath = dialog.ArchivePath();
    });
    return archivePath;
}

void UiThreadPackUi::ShowMessage(std::u16string_view text, std::u16string_view detail)
{
    runOnUiThread([&] { m_services.showMessage(&m_dialog, ToWxText(text), ToWxText(detail)); });
}

void UiThreadPackUi::RevealInFileManager(const std::u16string& path)
{
    runOnUiThread([&] { m_services.revealInFileManager(ToWxText(path)); });
}
