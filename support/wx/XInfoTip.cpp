/*
 * Builds the completion tip's controller, hands it to the base, and forwards the provider and
 * cancel calls through a pointer kept before the move.
 */
#include "support/wx/XInfoTip.h"

CXInfoTip::CXInfoTip(std::optional<FontRequest> font)
{
    auto controller = std::make_unique<CompletionTipController>(Host(), m_timers, font.value_or(DesktopDialogFont()));
    m_completion = controller.get();
    SetController(std::move(controller));
}

void CXInfoTip::SetActiveViewProvider(std::function<std::optional<CompletionViewRef>()> provider)
{
    m_completion->activeView = std::move(provider);
}

void CXInfoTip::CancelTip(wxWindow* view)
{
    m_completion->CancelTip(view);
}
