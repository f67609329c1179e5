#include "support/webview/PageScriptQueue.h"

#include <utility>

PageScriptQueue::PageScriptQueue(Starter start) : m_start(std::move(start))
{
}

void PageScriptQueue::Run(std::string script, Answer answer)
{
    if (m_detached)
        return;
    if (Holding()) {
        m_held.push_back({std::move(script), std::move(answer)});
        return;
    }
    start(std::move(script), std::move(answer));
}

void PageScriptQueue::start(std::string script, Answer answer)
{
    // Token 0 is never given out: the web view reports answers nobody asked
    // for with no token.
    const std::uint64_t token = ++m_lastToken;
    m_started.emplace(token, std::move(answer));
    m_start(script, token);
}

bool PageScriptQueue::Deliver(std::uint64_t token, std::optional<std::string> output)
{
    const auto found = m_started.find(token);
    if (found == m_started.end())
        return false;
    Answer answer = std::move(found->second);
    m_started.erase(found);
    // The answer may run more scripts or detach the page: it is called last.
    if (answer && !m_detached)
        answer(std::move(output));
    return true;
}

void PageScriptQueue::BeginHold()
{
    ++m_holds;
}

void PageScriptQueue::EndHold()
{
    if (m_holds > 0)
        --m_holds;
    while (!Holding() && !m_detached && !m_held.empty()) {
        Held next = std::move(m_held.front());
        m_held.pop_front();
        start(std::move(next.script), std::move(next.answer));
    }
}

void PageScriptQueue::Detach()
{
    m_detached = true;
    m_held.clear();
}
