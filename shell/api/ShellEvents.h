#pragma once

// The shell's event bus: features publish what happened (a project opened
// or closed, the catalogue replaced, a document saved, the last editor
// closed, a build started or ended) and observe what others publish,
// without knowing each other.
// Handlers run on the UI thread, in the order they subscribed; a worker
// publishes by handing the call to the UI thread first.

#include <functional>
#include <map>
#include <string>
#include <vector>

enum class ShellEventKind {
    FrameCreated,     // the main frame and its panes exist
    ProjectOpened,    // path: the project file
    ProjectClosed,
    CatalogReplaced,  // the function catalogue was reloaded
    DocumentSaved,    // path: the file written
    DocumentClosed,   // path: the file of the editor that closed
    LastEditorClosed, // no script or web editor is left open
    BuildStarted,
    BuildEnded,       // success: whether the build succeeded
    ShuttingDown,     // the main frame is closing; workers are being stopped
    EditorsClosing,   // the window's close or a project switch is about to ask
                      // about unsaved editors and close them: work that opens
                      // or changes editors stops first
};

struct ShellEvent {
    ShellEventKind kind;
    std::u16string path;
    bool success = false;
};

class ShellEvents {
public:
    using Handler = std::function<void(const ShellEvent&)>;

    // Returns a token for Unsubscribe.
    int Subscribe(ShellEventKind kind, Handler handler);
    void Unsubscribe(int token);
    void Publish(const ShellEvent& event) const;
    // How many handlers are subscribed (a handler subscribed per opened
    // project would pile up).
    std::size_t SubscriberCount() const { return m_subscriptions.size(); }

private:
    struct Subscription {
        int token;
        ShellEventKind kind;
        Handler handler;
    };
    std::vector<Subscription> m_subscriptions;
    int m_nextToken = 1;
};
