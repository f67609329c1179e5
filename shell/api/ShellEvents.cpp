#include "shell/api/ShellEvents.h"

#include <algorithm>

int ShellEvents::Subscribe(ShellEventKind kind, Handler handler)
{
    const int token = m_nextToken++;
    m_subscriptions.push_back({token, kind, std::move(handler)});
    return token;
}

void ShellEvents::Unsubscribe(int token)
{
    std::erase_if(m_subscriptions, [token](const Subscription& s) { return s.token == token; });
}

void ShellEvents::Publish(const ShellEvent& event) const
{
    // A handler may subscribe or unsubscribe while the event goes round:
    // it reaches the subscribers as they were when it was published.
    const std::vector<Subscription> subscribers = m_subscriptions;
    for (const Subscription& subscription : subscribers) {
        if (subscription.kind == event.kind)
            subscription.handler(event);
    }
}
