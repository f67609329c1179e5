#pragma once

// The bookkeeping of the scripts a program runs on a web page, without the
// web view: each script is started without waiting and carries a token; its
// answer comes back later, with that token, and goes to the code that asked.
//
// Two rules keep the answers where they belong:
// - While the page holds them (a set-up that must not be disturbed),
//   scripts are held back and started once the hold ends, in the order they
//   were asked for.
// - Once the page's owner has gone (Detach), answers are no longer passed on
//   and held scripts are dropped; AnswersPending() still counts what is on
//   the way, so the web view can be kept until the last answer is in.
//
// Raises nothing; an answer with a token it never gave out is refused.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

class PageScriptQueue {
public:
    // Receives a script's result, or nothing when the script failed.
    using Answer = std::function<void(std::optional<std::string> output)>;
    // Starts a script on the page; its answer must come back with `token`.
    using Starter = std::function<void(const std::string& script, std::uint64_t token)>;

    explicit PageScriptQueue(Starter start);

    // Runs the script now, or once the hold ends. `answer` may be empty
    // when nobody needs the result.
    void Run(std::string script, Answer answer = {});
    // An answer came back. False for a token this queue did not give out
    // (or whose answer already came).
    bool Deliver(std::uint64_t token, std::optional<std::string> output);

    // Holds are counted; the scripts held back start when the last one ends
    // (none once detached).
    void BeginHold();
    void EndHold();
    bool Holding() const { return m_holds > 0; }

    // The page's owner has gone: answers are dropped from now on.
    void Detach();
    bool Detached() const { return m_detached; }

    // Whether the engine may still send an answer: a started script's, or,
    // during a hold, whatever the set-up may still be owed.
    bool AnswersPending() const { return !m_started.empty() || Holding(); }
    std::size_t StartedCount() const { return m_started.size(); }
    std::size_t HeldCount() const { return m_held.size(); }

private:
    struct Held {
        std::string script;
        Answer answer;
    };
    void start(std::string script, Answer answer);

    Starter m_start;
    std::uint64_t m_lastToken = 0;
    std::map<std::uint64_t, Answer> m_started;
    std::deque<Held> m_held;
    int m_holds = 0;
    bool m_detached = false;
};
