#pragma once

#include "app/ui/FindInFilesBindings.h"
#include "syntax/SchemeCatalog.h"
#include "syntax/TextStyles.h"
#include "text/ui/ClipboardSlots.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace quillet {

class IClipboard;
class TBinaryDocuments;
class TDocumentManager;
class TMimeAppsAssociations;
class TProjectManager;
class TQuilletMainForm;
class TSyntaxMenu;

// What the program's window is built from; each pointer must outlive it.
struct TProgramSetup {
    IClipboard* clipboard = nullptr;
    // Folders holding the data folders (definitions, languages), in search order.
    std::vector<std::filesystem::path> dataFolders;
    TMimeAppsAssociations* associations = nullptr; // may be null: the page is read-only
    std::filesystem::path desktopEntry;
};

// The main window wired as the program runs it: every command bound (edit,
// file, state, projects, to-do, options, find in files, compare, binary
// documents), sharing one clipboard, one set of definitions and styles.
class TProgramWindow {
public:
    explicit TProgramWindow(const TProgramSetup& setup);
    ~TProgramWindow();
    TProgramWindow(const TProgramWindow&) = delete;
    TProgramWindow& operator=(const TProgramWindow&) = delete;

    TQuilletMainForm& Form() { return *m_form; }
    TDocumentManager& Documents() { return *m_documents; }
    TBinaryDocuments& Binaries() { return *m_binaries; }
    TProjectManager& Projects() { return *m_projects; }
    const TFindInFilesParts& FindInFiles() const { return m_findInFiles; }

private:
    void BindSyntaxMenu();

    TClipboardSlots m_clipboardSlots;
    TSchemeCatalog m_catalog;
    TTextStyles m_textStyles;
    std::unique_ptr<TQuilletMainForm> m_form;
    // Owned by the main window.
    TDocumentManager* m_documents = nullptr;
    TSyntaxMenu* m_syntaxMenu = nullptr;
    TProjectManager* m_projects = nullptr;
    TBinaryDocuments* m_binaries = nullptr;
    TFindInFilesParts m_findInFiles;
};

} // namespace quillet
