/*
 * Wires the code editors into the shell. Register hands the shell's message box to the catalogue
 * and the symbol table, fills the startup steps for the pinyin table, catalogue and symbol tables,
 * and rebuilds the completion keywords on each project open. It also registers the document/view
 * classes and their commands. The pinyin table, symbols and keywords reach the script views
 * through the process-wide ScriptAssistServices. Register and each Set method copy the current
 * services, change their members and install the copy back, so what was set before is kept. The
 * catalogue's install listener replaces the keyword name snapshot, which is why the destructor
 * clears it.
 */
#include "editors/feature/EditorsFeature.h"

#include "editors/catalog/ApiCatalog.h"
#include "editors/scriptview/LumivaretDoc.h"
#include "editors/scriptview/LumivaretView.h"
#include "editors/scriptview/ScriptCommands.h"
#include "editors/scriptview/ScriptViewHost.h"
#include "editors/web/WebCommands.h"
#include "editors/web/WebDocs.h"
#include "editors/web/WebView.h"

// m_pinyin is declared before m_symbols and m_keywords, so it is constructed before they are given
// a reference to it.
EditorsFeature::EditorsFeature() : m_symbols(m_pinyin), m_keywords(m_pinyin), m_library(g_ApiCatalog)
{
}

EditorsFeature::~EditorsFeature()
{
    // The installed listener captures this; clearing it stops the catalogue calling into a
    // destroyed feature.
    g_ApiCatalog.SetInstallListener({});
}

void EditorsFeature::Register(IShell& shell)
{
    // The sink keeps a reference to shell, so it relies on the shell living as long as the
    // catalogue and symbol table may call it.
    const auto showMessage = [&shell](std::u16string_view text) { shell.ShowMessage(text); };
    g_ApiCatalog.SetMessageSink(showMessage);
    m_symbols.SetMessageSink(showMessage);
    // The project tree reads a file's symbols again after its save, after
    // the editor reached its save point: the file's view follows then.
    m_symbols.SetChangeListener([this](std::u16string_view path) { m_scriptViews.FileSymbolsChanged(path); });
    g_ApiCatalog.SetNameFormsProvider([this](std::u16string_view name, auto& full, auto& initials) {
        // Fills the full pinyin and initials forms of a catalogue name so it can be matched by
        // either.
        m_pinyin.PinyinVariants(full, initials, name);
    });

    StartupSteps& steps = shell.Startup();
    steps.loadTables = [this](std::u16string_view programFolder) {
        // A missing table leaves completion by pinyin initials without
        // matches; everything else works.
        m_pinyin.LoadFromFolder(programFolder);
        m_keywords.ClearCompletionKeywords();
        // At start no project is open, so the keywords are built as for a non-module project;
        // ProjectOpened rebuilds them for the real kind.
        m_keywords.BuildCompletionKeywords(false);
    };
    steps.loadCatalog = [](std::u16string_view path) { return g_ApiCatalog.Load(path); };
    steps.clearSymbolTables = [this] { ClearSymbolTables(m_symbols, m_moduleDescriptions); };
    shell.Events().Subscribe(ShellEventKind::ProjectOpened, [this, &shell](const ShellEvent&) {
        m_keywords.ClearCompletionKeywords();
        m_keywords.BuildCompletionKeywords(shell.Project().IsModuleProject());
    });

    g_ApiCatalog.SetInstallListener([this](const ApiCatalog& catalog) {
        // A new snapshot rather than a change, so converters made earlier keep the names they
        // started with.
        m_catalogNames = std::make_shared<const KeywordCatalogNames>(catalog.categories());
    });
    // The snapshot of whatever the catalogue holds at Register, before any install is reported.
    m_catalogNames = std::make_shared<const KeywordCatalogNames>(g_ApiCatalog.categories());

    SetScriptViewShell(&shell);
    // Read-modify-write of the shared services, keeping members set by earlier calls.
    ScriptAssistServices services = ScriptAssist();
    services.pinyin = &m_pinyin;
    services.symbols = &m_symbols;
    services.keywords = &m_keywords;
    services.keywordConverter = [this] { return Converter(); };
    SetScriptAssistServices(std::move(services));
    shell.SetDocumentClasses(DocumentKind::Script, CLASSINFO(CLumivaretDoc), CLASSINFO(CLumivaretView));
    InstallScriptCommands(shell);
    shell.SetDocumentClasses(DocumentKind::Php, CLASSINFO(CLumivaretPhpDoc), CLASSINFO(CLumivaretPhpView));
    shell.SetDocumentClasses(DocumentKind::Css, CLASSINFO(CLumivaretCSSDoc), CLASSINFO(CLumivaretCSSView));
    shell.SetDocumentClasses(DocumentKind::JavaScript, CLASSINFO(CLumivaretJSDoc), CLASSINFO(CLumivaretJSView));
    // After the script view's rows: the web views run them while one is
    // active and hand them on otherwise.
    InstallWebCommands(shell);
    shell.SetScriptViews(&m_scriptViews);
    m_library.Register(shell);
}

void EditorsFeature::SetFunctionPrototypeSink(std::function<void(std::u16string_view)> sink)
{
    ScriptAssistServices services = ScriptAssist();
    services.showFunctionPrototype = std::move(sink);
    SetScriptAssistServices(std::move(services));
}

void EditorsFeature::SetProjectFolders(std::function<EditorProjectFolders()> source)
{
    ScriptAssistServices services = ScriptAssist();
    // source is captured by copy; an empty source gives an empty folder instead of a call.
    services.projectSourceFolder = [source] { return source ? source().sourceFolder : std::u16string(); };
    SetScriptAssistServices(std::move(services));
    m_library.SetProjectFolders(std::move(source));
}

void EditorsFeature::SetProjectCompile(std::function<bool()> compile)
{
    ScriptAssistServices services = ScriptAssist();
    services.compileProject = std::move(compile);
    SetScriptAssistServices(std::move(services));
}
