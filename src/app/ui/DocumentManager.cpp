/*
 * Manages the main form's document windows: it creates, opens, reloads, saves and closes them, and
 * keeps the status bar in step with the active one. Opening runs CreateMDIChild, then NewForm,
 * then LoadInto. Saving runs Save or SaveAs, then ConfirmLosingCharacters, then WriteDocument.
 * Each window keeps per-document state in Qt dynamic properties: the lossy-load flag, the
 * lost-character count and first line, and the byte-order mark. Loads set these and saves read or
 * clear them. After a change the manager emits DocumentsChanged, and after an open or a save under
 * a new name it emits FileUsed.
 */
#include "app/ui/DocumentManager.h"

#include "app/ui/ChildDocumentWindow.h"
#include "app/ui/DocumentManagerSettings.h"
#include "app/ui/OpenDialog.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/SelectCodePageForm.h"
#include "app/ui/ShellUi.h"
#include "core/CharsetConversion.h"
#include "core/CodePages.h"
#include "core/DocumentFile.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "core/Unicode.h"
#include "syntax/SchemeCatalog.h"
#include "syntax/TextStyles.h"
#include "text/ui/BusyCursor.h"
#include "text/ui/ChildForm.h"
#include "text/ui/TarnMemo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace quillet {
namespace fs = std::filesystem;

namespace {

// Marks a document opened read-only because its charset could not be held in
// the system code page; a later load that loses nothing lifts it again.
constexpr const char* kLossyProperty = "quilletLossyLoad";
// How many characters the load replaced with "_" and the line of the first;
// kept whatever the read-only state, until a save the user agreed to or a
// load that loses nothing.
constexpr const char* kLostCountProperty = "quilletLostCount";
constexpr const char* kFirstLostLineProperty = "quilletFirstLostLine";

// A lossy load always stores at least 1, so a save still asks even when the load reported a zero
// count; a load that loses nothing stores 0. The first lost line is stored zero-based, and
// ConfirmLosingCharacters adds 1 when it shows it.
void RememberLostCharacters(TChildForm& form, const TDocumentLoad& load)
{
    const std::size_t count = load.lossy ? std::max<std::size_t>(load.lostCount, 1) : 0;
    form.setProperty(kLostCountProperty, QVariant::fromValue<qulonglong>(count));
    form.setProperty(kFirstLostLineProperty, QVariant::fromValue<qulonglong>(load.firstLostLine));
}

// Whether the document's file began with a byte-order mark; a document read
// from a file is written the same way, a new one by the user's choice.
constexpr const char* kByteOrderMarkProperty = "quilletByteOrderMark";

// Only the count is cleared. With a count of 0, ConfirmLosingCharacters ignores the stored line
// and checks the text itself.
void ForgetLostCharacters(TChildForm& form)
{
    form.setProperty(kLostCountProperty, QVariant::fromValue<qulonglong>(0));
}

// Fills the single placeholder of a translated message and converts the UTF-8 result to a QString.
QString Format(std::string_view key, std::string_view defaultText, const std::string& argument)
{
    return FromUtf8(LangFormat(key, defaultText, {argument}));
}

// Absolute and lexically normal, so that two spellings of one path compare
// equal while different names (case included) stay different.
fs::path NormalPath(const fs::path& file)
{
    // If the path cannot be made absolute, the given path is still normalised and returned, so
    // callers always get a usable value.
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    return (error ? file : absolute).lexically_normal();
}

} // namespace

// Converts the path through the file-name decoding used for captions and messages.
QString DisplayName(const fs::path& file)
{
    return FromFileName(file.string());
}

// Parented to the main form, so Qt deletes the manager with it.
TDocumentManager::TDocumentManager(TQuilletMainForm& mainForm)
    : QObject(&mainForm)
    , m_mainForm(mainForm)
{
    // Activating another window refreshes every status panel and tells listeners the command
    // states may have changed.
    connect(m_mainForm.MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        ShowStatus(qobject_cast<TChildForm*>(window));
        emit DocumentsChanged();
    });
    // The filter lets the manager see the main form's Close event before the form handles it.
    m_mainForm.installEventFilter(this);
}

bool TDocumentManager::eventFilter(QObject* watched, QEvent* event)
{
    // The document area does not close its windows when the main window
    // closes: each modified document asks first (save, discard or cancel), and
    // one refusal keeps the program open.
    if (watched == &m_mainForm && event->type() == QEvent::Close) {
        // Only modified documents are asked; unmodified ones are left for the normal close.
        // Returning true with the event ignored stops the main form from closing.
        for (TChildForm* form : Forms()) {
            if (form->MemoSource().Modified() && !form->close()) {
                event->ignore();
                return true;
            }
        }
    }
    // Every other event, and a close that no document refused, passes on unchanged.
    return QObject::eventFilter(watched, event);
}

TDocumentManager::~TDocumentManager() = default;

// ---- state -------------------------------------------------------------------------

std::vector<TChildForm*> TDocumentManager::Forms() const
{
    // Skips anything that is not a TChildForm and any hidden window, so a window that is closing
    // is not counted. The order follows the main form's list.
    std::vector<TChildForm*> forms;
    for (QMdiSubWindow* child : m_mainForm.DocumentWindows()) {
        if (auto* form = qobject_cast<TChildForm*>(child); form != nullptr && !form->isHidden()) {
            forms.push_back(form);
        }
    }
    return forms;
}

TChildForm* TDocumentManager::ActiveForm() const
{
    auto* form = qobject_cast<TChildForm*>(m_mainForm.MdiArea()->activeSubWindow());
    if (form == nullptr) {
        // The area has no active window while the application is inactive: the
        // current one is still the one the commands work on.
        form = qobject_cast<TChildForm*>(m_mainForm.MdiArea()->currentSubWindow());
    }
    // A hidden active window counts as none, matching Forms().
    return form != nullptr && !form->isHidden() ? form : nullptr;
}

TChildForm* TDocumentManager::FindOpen(const fs::path& file) const
{
    // Both sides are normalised before comparing. Untitled documents, whose file name is empty,
    // never match.
    const fs::path wanted = NormalPath(file);
    for (TChildForm* form : Forms()) {
        if (!form->FileName().empty() && NormalPath(form->FileName()) == wanted) {
            return form;
        }
    }
    return nullptr;
}

std::string TDocumentManager::FileTypeFilter() const
{
    // An explicitly set filter takes precedence; otherwise the catalog's filter is used. The
    // result is empty when neither is available.
    if (m_fileTypeFilter.empty() && m_syntax.catalog != nullptr) {
        return m_syntax.catalog->FileFilter();
    }
    return m_fileTypeFilter;
}

void TDocumentManager::ChooseSyntaxFor(TChildForm& form)
{
    // Syntax is chosen only once both the catalog and the styles are set; before that, documents
    // stay without a definition.
    if (m_syntax.catalog != nullptr && m_syntax.styles != nullptr) {
        ChooseSyntax(form, m_syntax);
    }
}

void TDocumentManager::ChooseSyntaxAfterRename(TChildForm& form, const fs::path& oldFile)
{
    if (m_syntax.catalog == nullptr || m_syntax.styles == nullptr) {
        return;
    }
    // The new name chooses as opening it would. A name that selects nothing
    // keeps the current definition, unless the document had a name whose
    // extension changed: then it goes back to plain text, as reopening it
    // would show it. An untitled document keeps the one it was given.
    if (const TSchemeEntry* entry = m_syntax.catalog->ForFile(form.FileName())) {
        // Re-parsing is skipped when the new name selects the definition the document already has.
        if (entry->FileName != DocumentSyntaxFile(form)) {
            ZmenSyntaxParser(form, entry->FileName, m_syntax);
        }
    } else if (!oldFile.empty() && oldFile.extension() != form.FileName().extension()) {
        SyntaxNone(form, m_syntax);
    }
}

TSettingsStore& TDocumentManager::SettingsStore() const
{
    // An injected store takes precedence over the global settings.
    return m_settings != nullptr ? *m_settings : Settings();
}

void TDocumentManager::ApplyEditorSettings(TChildForm& form, const TMemoViewSettings& settings)
{
    // The text styles are applied after the view settings, and only when styles are set.
    form.ApplySettings(settings);
    if (m_syntax.styles != nullptr) {
        ApplyTextStyles(form, *m_syntax.styles);
    }
}

void TDocumentManager::ApplyEditorSettings()
{
    // The settings are read once and applied to every visible document, and then one signal is
    // sent.
    const TMemoViewSettings settings = NactiMemoProperty(SettingsStore());
    for (TChildForm* form : Forms()) {
        ApplyEditorSettings(*form, settings);
    }
    emit EditorSettingsApplied();
}

std::string TDocumentManager::OpenFilter() const
{
    // Filters are "description|pattern" pairs joined by "|". The base is "All files
    // (*.*)|*.*|Quillet project files (*.qpr)|*.qpr", and the file-type pairs are appended when
    // there are any.
    std::string filter = LangStr("AllFiles", "All files (*.*)|*.*") + "|"
        + LangStr("ProjectFiles", "Quillet project files (*.qpr)|*.qpr");
    if (const std::string types = FileTypeFilter(); !types.empty()) {
        filter += "|" + types;
    }
    return filter;
}

std::string TDocumentManager::SaveFilter() const
{
    // Same as the open filter but without the project entry.
    std::string filter = LangStr("AllFiles", "All files (*.*)|*.*");
    if (const std::string types = FileTypeFilter(); !types.empty()) {
        filter += "|" + types;
    }
    return filter;
}

// ---- messages ----------------------------------------------------------------------

QMessageBox::StandardButton TDocumentManager::Message(
    QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)
{
    return ShowMessage(&m_mainForm, icon, text, buttons);
}

void TDocumentManager::ReadOnlyMessage(const fs::path& file)
{
    Message(QMessageBox::Critical, Format("ReadOnlyFile", "\"%s\" is Read only file or it is locked.", file.string()));
}

void TDocumentManager::SaveFailedMessage(const fs::path& file, const std::string& reason)
{
    // A write-protected target gets the read-only message; only otherwise is the system's reason
    // shown.
    if (IsWriteProtected(file)) {
        ReadOnlyMessage(file);
        return;
    }
    // A full disk, a quota or an I/O error: the system's reason, not a
    // read-only claim that would send the user looking in the wrong place.
    Message(QMessageBox::Critical,
        FromUtf8(LangFormat("CannotSaveFile", "Cannot save file \"%s\". %s", {file.string(), reason})));
}

void TDocumentManager::ShowStatus(TChildForm* form)
{
    // The status bar shows the active document; without one it is empty.
    const TChildStatus status = form != nullptr ? form->Status() : TChildStatus{};
    m_mainForm.SetStatusText(TQuilletMainForm::kPanelCaret, status.position);
    m_mainForm.SetStatusText(TQuilletMainForm::kPanelState, status.state);
    m_mainForm.SetStatusText(TQuilletMainForm::kPanelMode, status.mode);
    m_mainForm.SetStatusText(TQuilletMainForm::kPanelSyntax, status.syntax);
    m_mainForm.SetStatusText(TQuilletMainForm::kPanelCodePage, status.codePage);
}

void TDocumentManager::ApplyCodePage(TChildForm& form, int index)
{
    // Takes an index into the code-page list, not a charset number, and passes its charset name
    // along.
    form.SetCodePage(index, CharsetName(index));
}

// ---- opening -----------------------------------------------------------------------

TChildForm* TDocumentManager::NewForm(const QString& caption)
{
    // WA_DeleteOnClose deletes the window once its close is accepted. The form is not in the
    // document area yet: the caller must either add it with AddMdiChild or delete it.
    auto* form = new TChildDocumentWindow(); // answers the program's close question itself
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->SetUntitledCaption(caption);
    form->MemoSource().SetClipboard(m_clipboard);
    // New documents start with the current editor settings and styles, as ApplyEditorSettings
    // gives the open ones.
    ApplyEditorSettings(*form, NactiMemoProperty(SettingsStore()));
    // A right click in either view shows the main window's document pop-up.
    form->Memo().SetPopupMenu(m_mainForm.DocumentPopup());
    form->Memo1().SetPopupMenu(m_mainForm.DocumentPopup());
    // The window's own save and reload requests go through the manager, so they get the same
    // checks and messages as the commands. Reload keeps the current code page.
    form->OnSave = [this](TChildForm& f) {
        return Save(f);
    };
    form->OnReload = [this](TChildForm& f) {
        return Reload(f, f.CodePage());
    };
    connect(form, &TChildForm::StatusChanged, this, [this, form] {
        // Status changes from a background window do not overwrite the status bar, but listeners
        // are still told.
        if (ActiveForm() == form) {
            ShowStatus(form);
        }
        emit DocumentsChanged();
    });
    connect(form, &TChildForm::CommandStatesChanged, this, &TDocumentManager::DocumentsChanged);
    return form;
}

bool TDocumentManager::CreateMDIChild(const TOpenRequest& request)
{
    // An untouched empty untitled document gives way to the file being opened.
    if (request.closeEmptyActive && !request.isNew) {
        // New documents never replace the active one. Posted deletions are flushed so the closed
        // window is gone before the new one is added.
        TChildForm* active = ActiveForm();
        if (active != nullptr && active->FileName().empty() && !active->MemoSource().Modified()) {
            active->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    if (request.isNew) {
        TChildForm* form = NewForm(FromFileName(request.fileName));
        ApplyCodePage(*form, 0);
        ChooseSyntaxFor(*form);
        m_mainForm.AddMdiChild(form);
        emit DocumentsChanged();
        return true;
    }

    // The normalised name is used both for the duplicate check and as the document's file name.
    const fs::path file = NormalPath(request.fileName);
    if (m_mainForm.Options().dontOpenMultiple) {
        // With the option set, an already open file is only activated, and restored if minimised.
        // It is not reloaded, and true is returned.
        if (TChildForm* open = FindOpen(file); open != nullptr) {
            if (open->isMinimized()) {
                open->showNormal();
            }
            m_mainForm.MdiArea()->setActiveSubWindow(open);
            return true;
        }
    }

    std::error_code error;
    const bool exists = fs::exists(file, error);
    // Asking for binary skips file-type detection and passes empty types to ChooseOpenKind.
    const TFileTypes types = request.asBinary ? TFileTypes{} : GetFileTypes(file);
    switch (ChooseOpenKind(types, false, exists, request.asBinary, false)) {
    case TOpenKind::Binary:
        // Binary files and projects are handed to their callbacks when set; otherwise the user is
        // told and nothing opens.
        if (OnOpenBinary) {
            return OnOpenBinary(file.string(), request.readOnly);
        }
        Message(QMessageBox::Information,
            Format("BinaryNotAvailable",
                "\"%s\" is a binary file. Binary documents cannot be opened yet, so it was not opened.",
                file.string()));
        return false;
    case TOpenKind::Project:
        if (OnOpenProject) {
            return OnOpenProject(file.string());
        }
        Message(QMessageBox::Information,
            Format("ProjectNotAvailable",
                "\"%s\" is a project. Projects are not available yet, so it was not opened.",
                file.string()));
        return false;
    case TOpenKind::Text:
        break;
    }

    TChildForm* form = NewForm(DisplayName(file));
    // A symlink whose target is missing is not offered for creation; it goes on to LoadInto. A
    // created document exists only in memory until it is saved, and no FileUsed is emitted.
    if (!exists && !fs::is_symlink(file, error)) {
        const auto answer = Message(QMessageBox::Question,
            Format("FileNotExists", "File \"%s\" does not exists. Create new?", file.string()),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            delete form;
            return false;
        }
        ApplyCodePage(*form, 0);
        form->SetFileName(file);
        ChooseSyntaxFor(*form);
        m_mainForm.AddMdiChild(form);
        emit DocumentsChanged();
        return true;
    }
    // The form was never shown, so on failure it is deleted directly.
    if (!LoadInto(*form, file, request.codePageIndex, request.readOnly)) {
        delete form;
        return false;
    }
    ChooseSyntaxFor(*form);
    m_mainForm.AddMdiChild(form);
    emit DocumentsChanged();
    emit FileUsed(file.string(), form->CodePage(), 0);
    // The lossy warning comes only after the window is in place, so the user sees the document it
    // refers to.
    if (form->property(kLossyProperty).toBool()) {
        Message(QMessageBox::Warning, Format(kLossyLoadKey, kLossyLoadDefault, file.string()));
    }
    return true;
}

bool TDocumentManager::LoadInto(TChildForm& form, const fs::path& file, int codePageIndex, bool readOnly)
{
    // The busy cursor lasts only for the file read, not for the message that may follow.
    TDocumentLoad load;
    {
        TBusyCursor busy;
        load = LoadTextDocument(file, codePageIndex, true);
    }
    if (!load.result) {
        Message(QMessageBox::Critical, Format("CouldNotOpen", "Could not open file \"%s\".", file.string()));
        return false;
    }
    TMemoSource& source = form.MemoSource();
    // Read-only is lifted while the text and undo history are replaced, and set again afterwards.
    // For example, a lossy load of a writable file that was not asked for read-only still ends
    // read-only.
    source.SetReadOnly(false);
    source.TakeText(std::move(load.text), false);
    source.ClearUndoBuffer();
    // The fresh text counts as unmodified, and clearing undo keeps the load itself from being
    // undone.
    source.SetModified(false);
    source.SetReadOnly(readOnly || load.readOnlyFile || load.lossy);
    form.setProperty(kLossyProperty, load.lossy);
    RememberLostCharacters(form, load);
    form.setProperty(kByteOrderMarkProperty, load.byteOrderMark);
    // The code page applied is the one the load reports, which may differ from the requested
    // index.
    ApplyCodePage(form, load.codePageIndex);
    form.SetFileName(file);
    return true;
}

bool TDocumentManager::Reload(TChildForm& form, int codePageIndex)
{
    const fs::path file = form.FileName();
    if (file.empty()) {
        return false;
    }
    TDocumentLoad load;
    {
        TBusyCursor busy;
        load = LoadTextDocument(file, codePageIndex, false);
    }
    // A file that has vanished counts as a failure here; the document keeps its current text.
    if (!load.result || load.notFound) {
        Message(QMessageBox::Critical, Format("CouldNotOpen", "Could not open file \"%s\".", file.string()));
        return false;
    }
    TMemoSource& source = form.MemoSource();
    const bool wasReadOnly = source.ReadOnly();
    const bool wasLossy = form.property(kLossyProperty).toBool();
    source.SetReadOnly(false);
    source.TakeText(std::move(load.text), false);
    source.ClearUndoBuffer();
    source.SetModified(false);
    // A lossy reload is always read-only. Otherwise the old read-only state stays only if the
    // lossy load had not set it. For example: read-only asked by the user and not lossy stays
    // read-only; read-only only because of a lossy load, now clean, becomes writable.
    source.SetReadOnly(load.lossy || (wasReadOnly && !wasLossy));
    form.setProperty(kLossyProperty, load.lossy);
    RememberLostCharacters(form, load);
    form.setProperty(kByteOrderMarkProperty, load.byteOrderMark);
    // The name is unchanged, so only the remembered file time is refreshed. The code page is left
    // to the caller, as ReopenInOtherCodePage does.
    form.RememberFileTime();
    emit DocumentsChanged();
    if (load.lossy) {
        Message(QMessageBox::Warning, Format(kLossyLoadKey, kLossyLoadDefault, file.string()));
    }
    return true;
}

// ---- saving ------------------------------------------------------------------------

std::string TDocumentManager::WriteDocument(TChildForm& form, const fs::path& file, int codePageIndex)
{
    // Returns an empty string on success, otherwise the reason to show.
    TBusyCursor busy;
    TMemoSource& source = form.MemoSource();
    const int charset = GetCodePage(codePageIndex);
    const QVariant kept = form.property(kByteOrderMarkProperty);
    // A mark recorded from the file, or from an earlier save, is kept. Otherwise every non-UTF-8
    // charset passes true, and UTF-8 follows the WriteUTF8BOM setting, which defaults to off.
    const bool mark = kept.isValid() ? kept.toBool()
                                     : charset != kCpUtf8 || SettingsStore().ReadBool("General", "WriteUTF8BOM", false);
    // The buffer's own charset is written as it stands, unless a UTF-8 buffer
    // keeps the byte-order mark its file had.
    if (charset == GetSystemCodePage() && (charset != kCpUtf8 || !mark)) {
        // A failure with no reason falls back to the error text.
        const TFileResult result = source.SaveToFile(file);
        return result.ok ? std::string() : (result.reason.empty() ? result.error : result.reason);
    }
    // Any other charset, or UTF-8 with a mark, is converted from the whole text. The mark is
    // recorded only after a successful write.
    const TDocumentFileResult result = SaveTextDocument(file, source.SaveToText(), codePageIndex, mark);
    if (result.ok) {
        form.setProperty(kByteOrderMarkProperty, mark);
    }
    return result.ok ? std::string() : result.reason;
}

namespace {

// How a message names a character of the buffer: itself and its code point,
// or the value of a byte outside any UTF-8 sequence.
std::string DescribeCharacter(std::string_view text, std::size_t offset, const TUnheldCharacters& unheld)
{
    // 32 bytes hold either form. For example, an invalid byte gives "byte 0xC3", and é gives
    // "\"é\" (U+00E9)", its full UTF-8 sequence quoted.
    char code[32];
    if (!unheld.firstValid) {
        std::snprintf(code, sizeof code, "byte 0x%02X", static_cast<unsigned>(unheld.first));
        return code;
    }
    std::snprintf(code, sizeof code, " (U+%04X)", static_cast<unsigned>(unheld.first));
    const std::size_t length = NextUtf8Char(text, offset) - offset;
    return "\"" + std::string(text.substr(offset, length)) + "\"" + code;
}

} // namespace

bool TDocumentManager::ConfirmLosingCharacters(TChildForm& form, const fs::path& file, int codePageIndex)
{
    // A nonzero count means the load already replaced characters. A count of zero means checking
    // the current text against the target charset instead.
    const qulonglong count = form.property(kLostCountProperty).toULongLong();
    if (count == 0) {
        const int charset = GetCodePage(codePageIndex);
        // Nothing is checked when the system code page is not UTF-8 or the target is UTF-8; only
        // saving a UTF-8 buffer to another charset can lose characters.
        if (GetSystemCodePage() != kCpUtf8 || charset == kCpUtf8) {
            return true;
        }
        // Checked before anything is written: the whole text, as the save converts it.
        std::string text;
        TUnheldCharacters unheld;
        {
            TBusyCursor busy;
            text = form.MemoSource().SaveToText();
            // The text is kept after the scan so the offset of the first unheld character can be
            // described and turned into a line.
            unheld = FindUnheldCharacters(text, charset);
        }
        if (unheld.count == 0) {
            return true;
        }
        const QString question = FromUtf8(LangFormat("SaveCannotHold",
            "%s cannot hold %d characters of \"%s\", the first %s on line %d. Saving writes \"_\" in their "
            "place. Save anyway?",
            {ToUtf8(CharsetName(codePageIndex)),
                static_cast<long long>(unheld.count),
                file.string(),
                DescribeCharacter(text, unheld.firstOffset, unheld),
                static_cast<long long>(LineOfOffset(text, unheld.firstOffset) + 1)}));
        return Message(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    // The stored line is zero-based; the message shows it one-based.
    const qulonglong line = form.property(kFirstLostLineProperty).toULongLong() + 1;
    const QString text = FromUtf8(LangFormat("SaveLosesCharacters",
        "%d characters of \"%s\" could not be held when it was read and show as \"_\" (the first on line %d). "
        "Saving writes \"_\" in their place. Save anyway?",
        {static_cast<long long>(count), file.string(), static_cast<long long>(line)}));
    return Message(QMessageBox::Warning, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TDocumentManager::Save(TChildForm& form)
{
    // An unmodified document that has a file is not rewritten. An untitled one always goes to Save
    // As.
    if (!form.MemoSource().Modified() && !form.FileName().empty()) {
        return true;
    }
    if (form.FileName().empty()) {
        return SaveAs(form);
    }
    const fs::path file = form.FileName();
    // The order is: read-only check, then the loss question, then the write. Each step can stop
    // the save before any file is touched.
    if (IsReadOnlyFile(file)) {
        ReadOnlyMessage(file);
        return false;
    }
    if (!ConfirmLosingCharacters(form, file, form.CodePage())) {
        return false;
    }
    if (const std::string reason = WriteDocument(form, file, form.CodePage()); !reason.empty()) {
        SaveFailedMessage(file, reason);
        return false;
    }
    // The loss is written out, so later saves no longer ask about characters the load replaced.
    ForgetLostCharacters(form);
    form.MemoSource().SetModified(false);
    // The save replaced the file by a rename: watch the new file again.
    form.SetFileName(file);
    emit DocumentsChanged();
    return true;
}

bool TDocumentManager::SaveAs(TChildForm& form)
{
    // Trailing "*" characters are stripped from the suggested name.
    QString startName = form.FileName().empty() ? form.windowTitle() : DisplayName(form.FileName());
    while (startName.endsWith(QLatin1Char('*'))) {
        startName.chop(1);
    }
    const std::string filter = SaveFilter();
    const std::optional<TSaveChoice> choice = OnSaveDialog
        ? OnSaveDialog(startName, form.CodePage())
        : TOpenDialog::ExecSave(&m_mainForm, filter, startName, form.CodePage());
    if (!choice || choice->fileName.empty()) {
        return false;
    }
    // The extension of the chosen filter may be applied before the name is normalised.
    const fs::path file = NormalPath(ChangeExtDialog(choice->fileName, filter, choice->filterIndex));
    std::error_code error;
    if (fs::exists(file, error)) {
        const auto answer = Message(QMessageBox::Warning,
            Format("FileExists", "File \"%s\" already exists. Do you want to owerwrite it?", file.string()),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            return false;
        }
        // Read-only is checked only after the user agrees to overwrite.
        if (IsReadOnlyFile(file)) {
            ReadOnlyMessage(file);
            return false;
        }
    }
    // The question names the document's current file when it has one; the charset checked is the
    // one chosen in the dialog.
    if (!ConfirmLosingCharacters(form, form.FileName().empty() ? file : form.FileName(), choice->codePageIndex)) {
        return false;
    }
    // Whether the target existed decides which failure message fits.
    const bool existed = fs::exists(file, error);
    if (const std::string reason = WriteDocument(form, file, choice->codePageIndex); !reason.empty()) {
        if (existed) {
            SaveFailedMessage(file, reason);
        } else {
            // No file was there to be read-only: say what went wrong instead.
            Message(QMessageBox::Critical,
                FromUtf8(LangFormat("CannotCreateFile", "Cannot create file \"%s\". %s", {file.string(), reason})));
        }
        return false;
    }
    const fs::path oldFile = form.FileName();
    TMemoSource& source = form.MemoSource();
    source.SetModified(false);
    // The new file was written by the user's choice, so the read-only, lossy and lost-character
    // state from the old load is dropped.
    source.SetReadOnly(false);
    form.setProperty(kLossyProperty, false);
    ForgetLostCharacters(form);
    ApplyCodePage(form, choice->codePageIndex);
    form.SetFileName(file);
    // The old name is needed to tell whether the extension changed.
    ChooseSyntaxAfterRename(form, oldFile);
    emit DocumentsChanged();
    emit FileUsed(file.string(), form.CodePage(), 0);
    return true;
}

bool TDocumentManager::SaveAll()
{
    bool allSaved = true;
    const std::vector<TChildForm*> forms = Forms();
    // Runs from the last window to the first. A failed or cancelled save does not stop the others,
    // but makes the result false. Untitled documents each open a Save As dialog.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if ((*it)->MemoSource().Modified() && !Save(**it)) {
            allSaved = false;
        }
    }
    return allSaved;
}

// ---- commands ----------------------------------------------------------------------

void TDocumentManager::New()
{
    // The counter grows on every New and is never reused; the third New, for example, uses number
    // 3.
    ++m_untitledCounter;
    TOpenRequest request;
    request.fileName = UntitledName(LangStr("Noname", "Untitled"), m_untitledCounter);
    request.isNew = true;
    request.closeEmptyActive = true;
    // isNew means closeEmptyActive has no effect here.
    CreateMDIChild(request);
}

void TDocumentManager::Open()
{
    const std::optional<TOpenChoice> choice =
        OnOpenDialog ? OnOpenDialog() : TOpenDialog::ExecOpen(&m_mainForm, OpenFilter());
    if (!choice) {
        return;
    }
    // Every file gets the same code page, read-only and binary choices. A failed file does not
    // stop the rest.
    for (const std::string& file : choice->files) {
        TOpenRequest request;
        request.fileName = file;
        request.codePageIndex = choice->codePageIndex;
        request.closeEmptyActive = true;
        request.asBinary = choice->asHex;
        request.readOnly = choice->readOnly;
        CreateMDIChild(request);
    }
}

void TDocumentManager::Close()
{
    if (TChildForm* form = ActiveForm()) {
        // close() may be refused by the window's own question. Flushing the deferred deletion
        // removes an accepted window before listeners read the list again.
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        emit DocumentsChanged();
    }
}

void TDocumentManager::CloseAll()
{
    // Pending events are handled first, so windows already closing are gone before the list is
    // taken.
    QCoreApplication::processEvents();
    const std::vector<TChildForm*> forms = Forms();
    // Closes from the last window to the first. A refused close does not stop the rest.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        (*it)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    emit DocumentsChanged();
}

bool TDocumentManager::Revert(TChildForm& form)
{
    if (form.FileName().empty()) {
        return false;
    }
    // Untitled documents have nothing to revert to. A No answer returns false without reloading.
    const auto answer = Message(QMessageBox::Question,
        Format("Revert", "Do you want to reload last saved version of \"%s\"?", form.FileName().filename().string()),
        QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes && Reload(form, form.CodePage());
}

bool TDocumentManager::ReopenInOtherCodePage(TChildForm& form)
{
    if (form.FileName().empty()) {
        return false;
    }
    // Reloading discards edits, so a modified document needs explicit consent.
    if (form.MemoSource().Modified()) {
        const auto answer = Message(QMessageBox::Question,
            Tr("ReopenCP", "Current document was changed. Your changes will be lost. Do you really want to continue?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            return false;
        }
    }
    const std::optional<int> index = OnSelectCodePage ? OnSelectCodePage(form.CodePage())
                                                      : TSelectCodePageForm::Choose(&m_mainForm, form.CodePage());
    // A cancelled dialog or an index outside the code-page list ends without touching the
    // document.
    if (!index || *index < 0 || *index >= kCodePageCount) {
        return false;
    }
    if (!Reload(form, *index)) {
        return false;
    }
    // Reload does not apply the code page itself, so the new index is applied only after it
    // succeeds.
    ApplyCodePage(form, *index);
    emit FileUsed(form.FileName().string(), *index, 0);
    return true;
}

void TDocumentManager::ToggleReadOnly(TChildForm& form)
{
    TMemoSource& source = form.MemoSource();
    // Changing the file attribute is offered only when leaving read-only on a file that is itself
    // read-only.
    if (!form.FileName().empty() && source.ReadOnly() && IsReadOnlyFile(form.FileName())) {
        const auto answer = Message(QMessageBox::Question,
            Format("FileIsReadOnly",
                "File \"%s\" is Read only. Do you want to change file attribute now?",
                form.FileName().string()),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            // A failed attribute change is reported, but the toggle below still happens.
            if (const TDocumentFileResult result = ClearReadOnlyAttribute(form.FileName()); !result) {
                Message(QMessageBox::Critical, FromUtf8(result.reason));
            }
        }
    }
    source.SetReadOnly(!source.ReadOnly());
    // Clearing the lossy flag makes a later Reload treat the current read-only state as the user's
    // own and keep it.
    form.setProperty(kLossyProperty, false);
    emit DocumentsChanged();
}

} // namespace quillet
