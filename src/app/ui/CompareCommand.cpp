/*
 * Connects the main form to the compare window and binds the "SearchDifferences" command. The form
 * gets a getter for the single compare window, and a language change retranslates that window when
 * it is open. Each run of the command builds a fresh TCompareContext: callbacks list the open
 * documents, give the active one, let the user pick a file, and create a new document. It also
 * carries the save filter, syntax context and view settings, then hands control to
 * TCompareForm::SearchDifferences.
 */
#include "app/ui/CompareCommand.h"

#include "app/CommandTable.h"
#include "app/ui/CommandBindings.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/DocumentManagerSettings.h"
#include "app/ui/OpenDialog.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/SelectCodePageForm.h"
#include "compare/ui/CompareForm.h"
#include "core/SettingsStore.h"
#include "text/ui/ChildForm.h"

namespace quillet {

void BindCompareCommand(TQuilletMainForm& form, TDocumentManager& documents, const TSyntaxContext& syntax)
{
    form.SetCompareWindow([] {
        return static_cast<QWidget*>(TCompareForm::Instance());
    });
    // An open compare window follows the main window into a new language.
    QObject::connect(&form, &TQuilletMainForm::LanguageChanged, &form, [] {
        if (TCompareForm* compare = TCompareForm::Instance()) {
            compare->Retranslate();
        }
    });
    // The syntax context is copied into the command, while form and documents are captured by
    // reference, so both must outlive the binding.
    form.Commands().Bind("SearchDifferences", [&form, &documents, syntax] {
        TCompareContext context;
        context.mainWindow = &form;
        context.Documents = [&documents] {
            return documents.Forms();
        };
        context.ActiveDocument = [&form] {
            return CurrentTextDocument(form.MdiArea());
        };
        context.fileFilter = documents.SaveFilter();
        // Only the first chosen file is used, together with the code page picked in the dialog.
        // Cancelling or choosing no file gives nullopt.
        context.ChooseFile = [](QWidget* parent, const std::string& filter) -> std::optional<TCompareFile> {
            const std::optional<TOpenChoice> choice = TOpenDialog::ExecOpen(parent, filter);
            if (!choice || choice->files.empty()) {
                return std::nullopt;
            }
            return TCompareFile{choice->files.front(), choice->codePageIndex};
        };
        // The new document gets the requested code page. When New leaves no active form, nullptr
        // is returned as is.
        context.NewDocument = [&documents](int codePageIndex) {
            documents.New();
            TChildForm* document = documents.ActiveForm();
            if (document != nullptr) {
                document->SetCodePage(codePageIndex, CharsetName(codePageIndex));
            }
            return document;
        };
        context.syntax = syntax;
        context.viewSettings = NactiMemoProperty(Settings());
        TCompareForm::SearchDifferences(context);
    });
}

} // namespace quillet
