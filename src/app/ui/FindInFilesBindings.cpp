/*
 * Wires the result window and the find-in-files search into the main window. BindFindInFiles
 * creates the docked result window and lets it paste its content into a new document. It fills a
 * TFindInFilesHost with lambdas that reach the document manager and the MDI area, so the search
 * lists, opens and activates documents only through them. BindResultCommands ties the result
 * window's four commands to the command table, with enabled states that follow its content. The
 * lambdas hold references to the form and the manager, so both must outlive the objects made here.
 */
#include "app/ui/FindInFilesBindings.h"

#include "app/CommandTable.h"
#include "app/ui/CommandActions.h"
#include "app/ui/CommandBindings.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainMenus.h"
#include "app/ui/QuilletMainForm.h"
#include "core/CodePages.h"
#include "hex/HexText.h"
#include "text/ui/ChildForm.h"
#include "tools/ui/FindInFiles.h"
#include "tools/ui/ResultWindow.h"

#include <QMdiArea>

namespace quillet {

namespace {

// The result window's commands act on its visible page and are enabled while
// that page holds a line, wherever they are shown: its pop-up menu, the main
// menus or a customised toolbar.
void BindResultCommands(TQuilletMainForm& form, TResultWindow& results)
{
    // Each table entry pairs a command name with a member function of the result window, so one
    // loop binds all four commands.
    const struct {
        const char* name;
        void (TResultWindow::*run)();
    } commands[] = {
        {"EditCopyNew", &TResultWindow::CopyContentIntoNewDocument},
        {"EditCopyLine", &TResultWindow::CopySelectedLineToClipboard},
        {"EditCopyContent", &TResultWindow::CopyContentToClipboard},
        {"EditClear", &TResultWindow::ClearVisiblePage},
    };
    for (const auto& command : commands) {
        form.Commands().Bind(
            command.name,
            [&results, run = command.run] {
                (results.*run)();
            },
            [&results](TCommandState& state) {
                // The result window's commands are enabled only while its visible page holds a
                // line.
                state.enabled = results.HasLines();
            });
    }
    // The pop-up menu is built from the same command actions, so its entries share the bindings
    // and enabled states above.
    results.SetContextMenu(TMainMenus::BuildPopup(QStringLiteral("ResultPopup"), form.CommandActions(), &results));
    // Content changes do not pass through the command table on their own. Scheduling an update
    // makes the enabled states follow lines being added or cleared.
    QObject::connect(
        &results, &TResultWindow::ContentChanged, &form.CommandActions(), &TCommandActions::ScheduleUpdate);
}

} // namespace

TFindInFilesParts BindFindInFiles(TQuilletMainForm& form, TDocumentManager& documents, IClipboard* clipboard)
{
    // Created with the main form as parent, so the form owns the result window.
    auto* results = new TResultWindow(&form);
    results->SetClipboard(clipboard);
    form.addDockWidget(Qt::BottomDockWidgetArea, results);
    results->hide();
    // New() makes the new document the active one, and the text goes into whatever text document
    // is current afterwards. If none is current, the text is dropped.
    results->OnNewDocument = [&form, &documents](const std::string& text) {
        documents.New();
        if (TChildForm* document = CurrentTextDocument(form.MdiArea())) {
            document->MemoSource().Lines().SetText(text);
        }
    };
    QObject::connect(&form, &TQuilletMainForm::LanguageChanged, results, &TResultWindow::Translate);
    BindResultCommands(form, *results);

    TFindInFilesHost host;
    // The search sees the manager's text documents, as Forms() lists them.
    host.documents = [&documents] {
        return documents.Forms();
    };
    host.activeDocument = [&form] {
        return CurrentTextDocument(form.MdiArea());
    };
    // Opening goes through the form's document opener, the same path as any other open request,
    // instead of loading the file directly.
    host.openFile = [&form](const std::string& fileName) -> TChildForm* {
        TOpenRequest request;
        request.fileName = fileName;
        // The charset every plain open starts from, as the open dialog does.
        request.codePageIndex = GetDefaultCP();
        // On failure the opener has already told the user, so the search only receives nullptr.
        if (!form.DocumentOpener().CreateMDIChild(request)) {
            return nullptr;
        }
        // A successful open leaves the file's document active in the MDI area, so the current
        // document is the one asked for.
        return CurrentTextDocument(form.MdiArea());
    };
    host.activate = [&form](TChildForm& document) {
        // A minimized document is restored first, so activating it also shows it.
        if (document.isMinimized()) {
            document.showNormal();
        }
        form.MdiArea()->setActiveSubWindow(&document);
    };
    host.fileTypeFilter = [&documents] {
        return documents.OpenFilter();
    };
    // Project members are typed by the 500-byte content test that adding
    // files to a project uses, not by the 50-byte probe of opening a file.
    host.isBinary = [](const std::string& fileName) {
        return IsHex(fileName);
    };
    // Parented to the main form, which owns it. The host is moved in, so the search keeps its own
    // copy of the lambdas.
    auto* findInFiles = new TFindInFiles(*results, &form, std::move(host));

    form.Commands().Bind(
        "SearchFindFiles",
        [findInFiles] {
            findInFiles->Execute();
        },
        [findInFiles](TCommandState& state) {
            state.enabled = findInFiles->CanExecute();
        });
    form.Commands().Bind(
        "ViewResultWindow",
        [results] {
            // Toggles the dock, and the checked state reports what is visible now. Closing the
            // dock by its own button is therefore reflected too.
            results->setVisible(!results->isVisible());
        },
        [results](TCommandState& state) {
            state.enabled = true;
            state.checked = results->isVisible();
        });
    return {results, findInFiles};
}

} // namespace quillet
