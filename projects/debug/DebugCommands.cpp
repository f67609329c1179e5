/*
 * Runs the four debug commands and turns a debugged run's messages into script view marks, output
 * rows and the variable list, all through IShell. Start checks the dormant flag, the busy flag and
 * the save of all documents before it sets busy. BeginRun installs a run and makes the last
 * delivery number current; DeliverToUi's functions post each message to the UI thread, where
 * Handle passes it to the pause, output or variables handler. Stop resets the run and the flags,
 * and the step commands clear the pause and resume the run in a mode.
 */
#include "projects/debug/DebugCommands.h"

#include "projects/debug/VariableText.h"

#include "shell/api/CommandIds.h"
#include "shell/api/FilesNotWritten.h"

#include <string>

using namespace CommandId;

namespace {

constexpr uint32_t kPausedKind = static_cast<uint32_t>(FrameMessage::WM_DEBUG_PAUSED);
constexpr uint32_t kOutputKind = static_cast<uint32_t>(FrameMessage::WM_DEBUG_OUTPUT);

bool isTrimmed(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isTrimmed(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmed(text.back()))
        text.remove_suffix(1);
    return text;
}

// std::to_string gives only ASCII digits and a minus sign, so widening each char to char16_t keeps
// the text.
std::u16string decimal(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

// Splices the format around its %d and %s: the text before %d, the line in decimal, the text
// between the two markers, then the path; text after %s is not added.
std::u16string FormatPauseRow(int line, std::u16string_view path)
{
    std::u16string row;
    const std::u16string_view format = kPauseRowFormat;
    const std::size_t number = format.find(u"%d");
    const std::size_t file = format.find(u"%s");
    row += format.substr(0, number);
    row += decimal(line);
    row += format.substr(number + 2, file - number - 2);
    row += path;
    return row;
}

DebugCommands::DebugCommands(IShell& shell)
    : m_shell(shell), m_alive(std::make_shared<DebugCommands*>(this))
{
}

// The alive pointer is cleared first so that messages already queued for the UI thread find no
// object and are dropped; the worker is joined before the run is reset.
DebugCommands::~DebugCommands()
{
    *m_alive = nullptr;
    JoinWorker();
    m_run.reset();
}

void DebugCommands::Register()
{
    CommandTable& commands = m_shell.Commands();
    commands.Install(ID_DEBUG_START, [this](int) { OnStartDebug(); });
    commands.Install(ID_DEBUG_STOP, [this](int) { OnStopDebug(); });
    commands.Install(ID_DEBUG_STEP_OVER, [this](int) { OnStepOver(); });
    commands.Install(ID_DEBUG_STEP, [this](int) { OnSingleStep(); });
}

void DebugCommands::OnStartDebug()
{
    if (!debugEnabled) {
        m_shell.SetStatusText(kDebugStartDormantText, u"");
        return;
    }
    m_shell.SetStatusText(u"运行...", u"开始运行项目");
    if (m_shell.Busy()) {
        m_shell.ShowMessage(u"正在调试中,先等待调试结束");
        return;
    }
    // When the save returns false the start stops before the busy flag is set, so nothing is left
    // marked as running.
    if (!m_shell.SaveAllDocuments(kNotRun)) {
        m_shell.SetStatusText(u"就绪", u"");
        return;
    }
    m_shell.ShowPane(ID_VIEW_OUTPUTWND);
    m_shell.Busy() = true;
    // A thread from an earlier start has to be joined first, since assigning to a joinable
    // std::thread ends the program.
    JoinWorker();
    // The run holds the busy flag until the stop command clears it.
    m_worker = std::thread([&bridge = m_shell.Bridge()] {
        bridge.PostMessageBox(u"调试功能待实现", {}, MessageIcon::Information);
    });
    m_shell.SetStatusText(u"就绪", u"");
}

void DebugCommands::OnStopDebug()
{
    if (!debuggeeRunning)
        return;
    m_shell.SetStatusText(u"停止运行", u"停止运行项目");
    m_run.reset(); // ends the runner and removes the record
    // Zero matches no delivery number, as each one comes from a pre-increment starting at 1, so
    // messages of the stopped run still queued are dropped.
    m_currentDelivery = 0;
    m_shell.Busy() = false;
    debuggeeRunning = false;
    paused = false;
    ClearPauseMarks();
    m_shell.SetStatusText(u"就绪", u"");
    m_shell.ClearVariables();
}

void DebugCommands::OnStepOver()
{
    if (!paused)
        return;
    paused = false;
    ClearPauseMarks();
    m_shell.ClearVariables();
    m_shell.SetStatusText(u"就绪", u"");
    if (m_run)
        m_run->Resume(MatchDebugBreakPoint);
}

void DebugCommands::OnSingleStep()
{
    if (!paused)
        return;
    ClearPauseMarks();
    m_shell.SetStatusText(u"单步运行", u"单步运行项目");
    paused = false;
    if (m_run)
        m_run->Resume(MatchDebugStep);
    m_shell.ClearVariables();
    m_shell.SetStatusText(u"就绪", u"");
}

bool DebugCommands::OnDebuggeePaused(int line, std::u16string_view path)
{
    m_shell.RaiseFrame();
    // Without a view of the file (it cannot be opened) no other view's
    // caret or marks move.
    const bool shown = m_shell.ActivateScriptView(path);
    IScriptViews* views = m_shell.ScriptViews();
    if (shown && views) {
        views->GoToLine(line);
        views->MarkPausedLine(line);
    }
    m_shell.AddOutputLine(FormatPauseRow(line, path), false);
    // The runner waits for the step signal from here on.
    paused = true;
    return shown;
}

void DebugCommands::OnDebuggeeText(std::u16string_view text)
{
    AddDebuggeeOutput(text);
}

void DebugCommands::OnDebuggeeVariables(std::u16string_view text)
{
    if (std::optional<VariableListContent> content = ParseVariableText(text))
        m_shell.ShowVariables(std::move(*content));
}

void DebugCommands::AddDebuggeeOutput(std::u16string_view text)
{
    text = trimmed(text);
    // Each part before a line feed becomes a row and the rest is trimmed again, so empty lines
    // vanish: " x\n\n y " gives the rows "x" and "y". The last part is added after the loop, so an
    // all-space text still adds one empty row.
    for (std::size_t feed = text.find(u'\n'); !text.empty() && feed != std::u16string_view::npos;
         feed = text.find(u'\n')) {
        m_shell.AddOutputLine(text.substr(0, feed), false);
        text = trimmed(text.substr(feed + 1));
    }
    m_shell.AddOutputLine(text, false);
}

void DebugCommands::Handle(const DebugMessage& message)
{
    // Messages that fail IsValidDebugMessage are dropped, and kinds other than the three below are
    // ignored.
    if (!IsValidDebugMessage(message))
        return;
    switch (message.kind) {
    case kPausedKind: OnDebuggeePaused(message.line, message.text); break;
    case kOutputKind: OnDebuggeeText(message.text); break;
    case kDebugVariablesKind: OnDebuggeeVariables(message.text); break;
    default: break;
    }
}

DebugSession::Delivery DebugCommands::DeliverToUi()
{
    // Each call takes the next number and BeginRun makes the last one current, so a run's function
    // must be made before BeginRun: with calls giving 1 and 2, BeginRun makes 2 current and
    // messages from function 1 are dropped on the UI thread.
    return [alive = m_alive, &bridge = m_shell.Bridge(), delivery = ++m_lastDelivery](DebugMessage message) {
        bridge.PostToUi([alive, delivery, message = std::move(message)] {
            DebugCommands* commands = *alive;
            if (commands && commands->m_currentDelivery == delivery)
                commands->Handle(message);
        });
    };
}

void DebugCommands::BeginRun(std::unique_ptr<DebugSession> run)
{
    m_run = std::move(run);
    m_currentDelivery = m_lastDelivery;
    m_shell.Busy() = true;
    debuggeeRunning = true;
    paused = false;
}

void DebugCommands::JoinWorker()
{
    if (m_worker.joinable())
        m_worker.join();
}

void DebugCommands::ClearPauseMarks()
{
    if (IScriptViews* views = m_shell.ScriptViews())
        views->ClearPausedLineMarks();
}
