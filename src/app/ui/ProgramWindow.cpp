/*
 * Builds the running main window: it loads the syntax catalog and text styles from Settings(),
 * creates the main form and its document manager, and binds every command group to them. The
 * constructor's order matters where later parts take earlier ones. The projects use the state
 * commands' recent list, and find in files connects to the projects. The options context takes the
 * catalog, styles and documents, plus a callback that reloads the catalog and rebuilds the Syntax
 * menu. Equal syntax contexts built from the shared catalog and styles serve the documents, the
 * Syntax menu and the compare command.
 */
#include "app/ui/ProgramWindow.h"

#include "app/ui/BinaryDocuments.h"
#include "app/ui/CommandActions.h"
#include "app/ui/CommandBindings.h"
#include "app/ui/CompareCommand.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/EditCommandBindings.h"
#include "app/ui/FileCommands.h"
#include "app/ui/MainMenus.h"
#include "app/ui/OptionsCommands.h"
#include "app/ui/OptionsPage.h"
#include "app/ui/ProjectManager.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/ShellUi.h"
#include "app/ui/StateCommandBindings.h"
#include "app/ui/ToDoCommands.h"
#include "app/ui/UserActionCommands.h"
#include "core/CodePages.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "text/ui/ChildForm.h"
#include "text/ui/SyntaxAttach.h"
#include "tools/ui/FindInFiles.h"

#include <QMenu>

namespace quillet {

namespace {

// Wraps the code page lookups in the function set the main form takes.
TCodePageFunctions RealCodePages()
{
    TCodePageFunctions functions;
    functions.cpFromId = [](std::string_view id) {
        return GetCPFromID(id);
    };
    functions.cpIndex = [](int codePage) {
        return GetCPIndex(codePage);
    };
    functions.defaultCp = [] {
        return GetDefaultCP();
    };
    return functions;
}

} // namespace

TProgramWindow::TProgramWindow(const TProgramSetup& setup)
    : m_clipboardSlots(setup.clipboard)
    , m_catalog(setup.dataFolders)
{
    m_catalog.Load(Settings());
    m_textStyles.ReadSettings(Settings());
    m_form = std::make_unique<TQuilletMainForm>();
    TQuilletMainForm& form = *m_form;
    form.SetCodePageFunctions(RealCodePages());
    // Raw pointer; per the header it is owned by the main window.
    m_documents = new TDocumentManager(form);
    form.SetDocumentOpener(m_documents);
    m_documents->SetClipboard(setup.clipboard);
    const TSyntaxContext syntax{&m_catalog, &m_textStyles, Tr, {}, {}};
    m_documents->SetSyntaxContext(syntax);
    BindSyntaxMenu();
    const TActiveTextDocument active = [&form] {
        return CurrentTextDocument(form.MdiArea());
    };
    BindEditCommands(form.Commands(), active, m_clipboardSlots);
    // Each change of the clipboard slots refreshes the hints on the command actions.
    m_clipboardSlots.OnSlotsChanged = [&form, this] {
        ApplyClipboardHints(form.CommandActions(), m_clipboardSlots);
    };
    // The file commands; Read Only replaces the plain toggle with the one that
    // offers to clear the file's read-only attribute.
    for (TFileCommand& command : FileCommands(*m_documents)) {
        // checked may be empty; state.checked is then false rather than calling it.
        form.Commands().Bind(
            command.name, command.execute, [update = command.update, checked = command.checked](TCommandState& state) {
                state.enabled = update();
                state.checked = checked && checked();
            });
    }
    TStateCommands& state = BindStateCommands(form, *m_documents);
    m_projects = new TProjectManager(form, *m_documents, &state.Recent());
    BindProjectCommands(form, *m_documents, *m_projects);
    ConnectProjects(*m_documents, state, *m_projects);
    BindToDoCommands(form, *m_projects);
    TOptionsContext options;
    options.mainForm = &form;
    options.catalog = &m_catalog;
    options.textStyles = &m_textStyles;
    options.documents = m_documents;
    options.dataFolders = setup.dataFolders;
    options.associations = setup.associations;
    options.desktopEntry = setup.desktopEntry;
    // Reloads the catalog from Settings(); m_syntaxMenu stays null when BindSyntaxMenu found no
    // anchor, and the rebuild is then skipped.
    options.onSyntaxDefinitionsChanged = [this] {
        m_catalog.Load(Settings());
        if (m_syntaxMenu != nullptr) {
            m_syntaxMenu->Rebuild();
        }
    };
    // BindUserActionCaptions returns the callback run after the user actions page is applied.
    options.onUserActionsChanged = BindUserActionCaptions(form, Settings());
    BindOptionsCommands(form, options);
    // Find in files and the result window; the project choice searches the
    // open project's members.
    m_findInFiles = BindFindInFiles(form, *m_documents, setup.clipboard);
    ConnectFindInFiles(*m_findInFiles.findInFiles, *m_projects);
    BindCompareCommand(form, *m_documents, syntax);
    // Binary documents take over the commands while a binary window is active.
    m_binaries = new TBinaryDocuments(form, *m_documents);
    m_binaries->SetClipboard(setup.clipboard);
    m_binaries->SetTextStyles(&m_textStyles);
    m_binaries->SetClipboardSlots(&m_clipboardSlots);
    m_binaries->BindCommands(form.Commands());
}

TProgramWindow::~TProgramWindow() = default;

// The Syntax menu: one entry per definition before "None (Plain Text)", for
// the active text document.
void TProgramWindow::BindSyntaxMenu()
{
    TQuilletMainForm& form = *m_form;
    const TMenuAnchor anchor = form.MainMenus().Anchor(QStringLiteral("SyntaxList"));
    QAction* none = form.CommandActions().Action("SyntaxNone");
    // Without the SyntaxList anchor or the SyntaxNone action no menu is built and m_syntaxMenu
    // stays null.
    if (anchor.menu == nullptr || none == nullptr) {
        return;
    }
    const TSyntaxContext syntax{&m_catalog, &m_textStyles, Tr, {}, {}};
    auto* menu = new TSyntaxMenu(*anchor.menu, *none, syntax, &form);
    menu->ActiveForm = [&form] {
        return CurrentTextDocument(form.MdiArea());
    };
    menu->Rebuild();
    // The item states are refreshed each time the menu opens, for the document active at that
    // moment.
    QObject::connect(anchor.menu, &QMenu::aboutToShow, menu, [menu] {
        menu->UpdateItems();
    });
    form.Commands().Bind(
        "SyntaxNone",
        [menu] {
            menu->ChooseNone();
        },
        [&form](TCommandState& state) {
            TChildForm* document = CurrentTextDocument(form.MdiArea());
            state.enabled = document != nullptr;
            // None is checked when the active document has no syntax file.
            state.checked = document != nullptr && DocumentSyntaxFile(*document).empty();
        });
    m_syntaxMenu = menu;
}

} // namespace quillet
