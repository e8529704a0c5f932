/*
 * Keeps one optional project, a list of member files numbered from 1 with a name, an open flag, a
 * type and a code page each, in step with the main form's document windows and with a dock panel
 * that shows it. The constructor wires the panel, the document area and the document manager's
 * change signal to this object, then registers it with the form, so the caption and the close
 * query can ask about the project. m_names holds the name each tracked window last had, which lets
 * FollowRenames move an entry after a save under a new name, and lets Untrack find the entry while
 * its window is being destroyed. Each change that alters what the panel shows ends in Changed,
 * which rebuilds the tree, the caption and the command states. Documents open only through the
 * form's document opener.
 */
#include "app/ui/ProjectManager.h"

#include "app/DocumentOpener.h"
#include "app/ui/CommandActions.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/MainMenus.h"
#include "app/ui/OpenDialog.h"
#include "app/ui/ProjectTreePanel.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/RecentMenu.h"
#include "app/ui/ShellUi.h"
#include "core/AppTitle.h"
#include "core/CodePages.h"
#include "core/DocumentFile.h"
#include "core/Translations.h"
#include "hex/HexText.h"
#include "hex/ui/BinaryForm.h"
#include "text/ui/BusyCursor.h"
#include "text/ui/ChildForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace quillet {
namespace fs = std::filesystem;

namespace {

// Turns a code-page index, as a text form keeps it, into the string id that project entries store.
std::string CharsetIdOf(int codePageIndex)
{
    return GetIDFromCP(GetCodePage(codePageIndex));
}

// One "description|pattern" string, used by the open dialog and turned into name filters for the
// save dialog.
QString ProjectFilter()
{
    return Tr("ProjectFiles", "Quillet project files (*.qpr)|*.qpr");
}

} // namespace

// The form is the QObject parent, so this object's lifetime follows the window's. The panel starts
// hidden and ShowPanel reveals it once a project exists.
TProjectManager::TProjectManager(TQuilletMainForm& form, TDocumentManager& documents, TRecentMenu* recent)
    : QObject(&form)
    , m_form(form)
    , m_documents(documents)
    , m_recent(recent)
{
    m_panel = new TProjectTreePanel(&form);
    form.addDockWidget(Qt::LeftDockWidgetArea, m_panel);
    m_panel->hide();
    m_panel->SetProjectPopup(
        TMainMenus::BuildPopup(QStringLiteral("ProjectTreePopup"), form.CommandActions(), m_panel));
    m_panel->SetBrowserPopup(TMainMenus::BuildPopup(QStringLiteral("BrowserPopup"), form.CommandActions(), m_panel));
    // "All files" followed by the file types of the syntax definitions.
    m_panel->SetFileTypeFilter(documents.SaveFilter());
    // OpenEntry ignores names that do not start with '/', so activating an untitled member does
    // nothing.
    connect(m_panel, &TProjectTreePanel::ProjectFileActivated, this, [this](const QString& path) {
        OpenEntry(ToFileName(path));
    });
    connect(m_panel, &TProjectTreePanel::SelectionChanged, &form.CommandActions(), &TCommandActions::ScheduleUpdate);
    connect(m_panel, &QDockWidget::visibilityChanged, &form.CommandActions(), &TCommandActions::ScheduleUpdate);
    // Browser files open in the default code page without touching any project entry, so the
    // project's modified flag stays as it was.
    connect(m_panel, &TProjectTreePanel::BrowserFileActivated, this, [this](const QString& path) {
        TOpenRequest request;
        request.fileName = ToFileName(path);
        request.codePageIndex = GetDefaultCP();
        request.closeEmptyActive = true;
        m_form.DocumentOpener().CreateMDIChild(request);
    });

    // Each window that becomes active is tracked, so m_names covers every window that has been
    // active and every window FollowRenames has visited.
    connect(form.MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (window != nullptr) {
            Track(window);
        }
    });
    connect(&documents, &TDocumentManager::DocumentsChanged, this, &TProjectManager::FollowRenames);

    form.SetProjectSession(this);
    // The form asks this for the caption: a window gets the project's file name only when it is a
    // member. A project that was never saved gives an empty string, and the form then shows its
    // untitled text.
    form.SetProjectOfDocument([this](QMdiSubWindow* window) -> std::optional<std::string> {
        if (m_project == nullptr || window == nullptr || IndexOf(window) < 0) {
            return std::nullopt;
        }
        return m_project->FileName().string();
    });
}

// A child of the main window: it goes when the window goes, after the window
// has stopped asking it anything.
TProjectManager::~TProjectManager() = default;

// ---- document bookkeeping --------------------------------------------------------------

std::string TProjectManager::DocumentName(QMdiSubWindow* window)
{
    // Saved documents are known by their full path. Untitled ones are known by their caption with
    // '*' removed and trimmed, so a caption such as "Untitled2 *" becomes "Untitled2". Windows
    // that are neither form type give an empty name.
    if (auto* binary = qobject_cast<TBinaryForm*>(window)) {
        if (!binary->FileName().empty()) {
            return binary->FileName().string();
        }
        QString caption = binary->UntitledCaption();
        caption.remove(QLatin1Char('*'));
        return ToFileName(caption.trimmed());
    }
    auto* form = qobject_cast<TChildForm*>(window);
    if (form == nullptr) {
        return {};
    }
    if (!form->FileName().empty()) {
        return form->FileName().string();
    }
    // An untitled document is known by its untitled name.
    QString caption = form->CaptionFileNamePart();
    caption.remove(QLatin1Char('*'));
    return ToFileName(caption.trimmed());
}

// Walks the entries 1..Count and leaves out those with an empty name. It gives an empty list when
// there is no project.
std::vector<std::string> TProjectManager::MemberNames() const
{
    std::vector<std::string> names;
    for (int i = 1; m_project != nullptr && i <= m_project->Count(); ++i) {
        if (std::string name = m_project->Name(i); !name.empty()) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

// Gives -1 when there is no project; otherwise it gives the project's own lookup. Callers treat
// only values above 0 as membership.
int TProjectManager::IndexOf(QMdiSubWindow* window) const
{
    return m_project != nullptr ? m_project->GetProjectIndex(DocumentName(window)) : -1;
}

void TProjectManager::Track(QMdiSubWindow* window)
{
    // The destroyed connection is made only on the first sight of a window, so repeated tracking
    // does not stack Untrack calls. The name itself is refreshed on every call.
    if (!m_names.contains(window)) {
        connect(window, &QObject::destroyed, this, &TProjectManager::Untrack);
    }
    m_names[window] = FromFileName(DocumentName(window));
}

void TProjectManager::Untrack(QObject* window)
{
    // A window that is being destroyed can no longer be asked its name, so the name recorded by
    // Track is used. take also drops the map entry, and an unknown window yields an empty name.
    const std::string name = ToFileName(m_names.take(window));
    if (m_project == nullptr) {
        return;
    }
    if (const int i = m_project->GetProjectIndex(name); i > 0) {
        // A closed file stays a member, closed; an untitled document leaves.
        if (!name.empty() && name.front() == '/') {
            m_project->SetOpen(i, false);
        } else {
            m_project->Remove(i);
        }
        m_project->SetModified(true);
        // The window is half destroyed: refresh the views once it is gone.
        QTimer::singleShot(0, this, [this] {
            Changed();
        });
    }
}

void TProjectManager::FollowRenames()
{
    // For each document window, the recorded name is compared with the current one. For example, a
    // window recorded as "Untitled1" that now reports "/home/u/a.c" has its entry renamed, and its
    // type and code page are refreshed. Track then records the current name for every window, new
    // ones included. The views are rebuilt only when some entry actually moved.
    bool renamed = false;
    for (QMdiSubWindow* window : m_form.DocumentWindows()) {
        const QString now = FromFileName(DocumentName(window));
        const auto known = m_names.constFind(window);
        if (known != m_names.constEnd() && *known != now && m_project != nullptr) {
            // Saved under a new name: the entry follows the document.
            if (const int i = m_project->GetProjectIndex(ToFileName(*known)); i > 0 && !now.isEmpty()) {
                m_project->SetName(i, ToFileName(now));
                SetEntryKind(i, window);
                renamed = true;
            }
        }
        Track(window);
    }
    if (renamed) {
        Changed();
    }
}

void TProjectManager::SetEntryKind(int i, QMdiSubWindow* window)
{
    // A window of any other type leaves the entry's type and code page unchanged.
    if (auto* form = qobject_cast<TChildForm*>(window)) {
        m_project->SetType(i, kProjectText);
        m_project->SetCodePage(i, CharsetIdOf(form->CodePage()));
    } else if (qobject_cast<TBinaryForm*>(window) != nullptr) {
        m_project->SetType(i, kProjectBinary);
        m_project->SetCodePage(i, ""); // binary entries have none
    }
}

bool TProjectManager::TakeFileUse(const std::string& file, int codePageIndex, int type)
{
    // Marks an existing member as open with the given type. It stores a code page id only for text
    // entries and an empty one otherwise. It gives false and changes nothing when there is no
    // project or the file is not a member.
    const int i = m_project != nullptr ? m_project->GetProjectIndex(file) : -1;
    if (i < 0) {
        return false;
    }
    m_project->SetOpen(i, true);
    m_project->SetType(i, type);
    m_project->SetCodePage(i, type == kProjectText ? CharsetIdOf(codePageIndex) : "");
    m_project->SetModified(true);
    m_form.CommandActions().ScheduleUpdate();
    return true;
}

void TProjectManager::Changed()
{
    // The panel copes with a null project, which is how it is cleared after Discard.
    // ProjectChanged is emitted last, so listeners see the rebuilt tree and caption.
    m_panel->BuildProjectTree(m_project.get());
    m_form.RefreshCaption();
    m_form.CommandActions().ScheduleUpdate();
    emit ProjectChanged();
}

void TProjectManager::ShowPanel()
{
    if (m_panel->isHidden()) {
        m_panel->show();
    }
}

// ---- opening and closing ------------------------------------------------------------

bool TProjectManager::OpenProject(const std::string& file)
{
    // An open project is closed first, and the user may cancel that through the save question. If
    // loading fails after that, no project remains.
    if (m_project != nullptr && !CloseProject()) {
        return false;
    }
    std::optional<TProject> loaded = TProject::Load(file);
    if (!loaded) {
        ShowMessage(&m_form,
            QMessageBox::Critical,
            FromUtf8(LangFormat("CouldNotOpen", "Could not open file \"%s\".", {file})));
        return false;
    }
    m_project = std::make_unique<TProject>(std::move(*loaded));
    Changed();
    if (m_recent != nullptr) {
        m_recent->AddProject(file);
    }
    // Entries with no stored code page open in the system code page.
    const std::string systemId = GetIDFromCP(GetSystemCodePage());
    auto openEntry = [this, &systemId](int i) {
        const std::string name = m_project->Name(i);
        const std::string id = m_project->CodePage(i);
        TOpenRequest request;
        request.fileName = name;
        request.codePageIndex = GetCPIndex(GetCPFromID(id.empty() ? systemId : id));
        request.closeEmptyActive = true;
        request.asBinary = m_project->Type(i) == kProjectBinary;
        // This lets each window appear before the next one opens. A project can be closed while
        // events run, which is why every later step checks m_project again.
        QCoreApplication::processEvents();
        // Members that are projects (this one included) never open from here,
        // so a project naming itself cannot recurse.
        if (m_project != nullptr && !name.empty() && !IsProject(name)) {
            m_form.DocumentOpener().CreateMDIChild(request);
        }
    };
    // The open members other than the active one open first, and the recorded active file opens
    // last, so it ends as the current window.
    const int active = m_project->ActiveFile();
    for (int i = 1; m_project != nullptr && i <= m_project->Count(); ++i) {
        if (i != active && m_project->IsOpen(i)) {
            openEntry(i);
        }
    }
    if (m_project != nullptr && active > 0 && m_project->IsOpen(active)) {
        openEntry(active);
    }
    if (m_project == nullptr) {
        return false;
    }
    // The freshly loaded project counts as unmodified, whatever the opening loop may have marked.
    m_project->SetModified(false);
    ShowPanel();
    QCoreApplication::processEvents();
    Changed();
    return true;
}

void TProjectManager::NewProject()
{
    if (m_project != nullptr && !CloseProject()) {
        return;
    }
    // OnAskName, when set, replaces the input dialog. nullopt from either source means the user
    // cancelled.
    std::optional<QString> name;
    if (OnAskName) {
        name = OnAskName();
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(&m_form,
            FromUtf8(kAppTitle),
            Tr("InputProjectName", "New project name"),
            QLineEdit::Normal,
            Tr("NonameProject", "Untitled Project"),
            &ok);
        if (ok) {
            name = text;
        }
    }
    if (!name) {
        return;
    }
    if (!IsValidProjectName(ToFileName(*name))) {
        ShowMessage(&m_form,
            QMessageBox::Critical,
            FromUtf8(LangFormat("InvalidProjectName", "\"%s\" is not valid Project name.", {ToUtf8(*name)})));
        return;
    }
    // A new project has no file name, so its first Save goes through SaveAs.
    m_project = std::make_unique<TProject>(TProject::New(ToFileName(*name)));
    ShowPanel();
    Changed();
}

void TProjectManager::OpenProjectDialog()
{
    std::optional<std::string> file;
    bool readOnly = false;
    // readOnly comes only from the built-in dialog. A file from the OnOpenDialog hook always opens
    // writable.
    if (OnOpenDialog) {
        file = OnOpenDialog();
    } else if (const std::optional<TOpenChoice> choice = TOpenDialog::ExecOpen(&m_form, ToUtf8(ProjectFilter()));
               choice && !choice->files.empty()) {
        file = choice->files.front();
        readOnly = choice->readOnly;
    }
    if (!file) {
        return;
    }
    // Through the one opener: a file that is no valid project opens as a document.
    TOpenRequest request;
    request.fileName = *file;
    request.closeEmptyActive = true;
    request.readOnly = readOnly;
    m_form.DocumentOpener().CreateMDIChild(request);
}

void TProjectManager::Discard()
{
    // Drops the project without asking. Member windows stay open; Untrack then finds no project
    // and returns early.
    m_project.reset();
    Changed();
}

bool TProjectManager::CloseProject()
{
    if (m_project == nullptr) {
        return true;
    }
    // FormCloseQuery asks about saving a modified project and may cancel the close.
    if (!m_form.FormCloseQuery()) {
        return false;
    }
    // Guarded: a window may close itself while pending events run.
    std::vector<QPointer<QMdiSubWindow>> members;
    const QList<QMdiSubWindow*> windows = m_form.DocumentWindows();
    // Members are gathered before Discard, because IndexOf finds nothing once the project is gone.
    // Closing them afterwards also means Untrack no longer edits the dropped project. The list is
    // in reverse creation order.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (IndexOf(*it) > 0) {
            members.emplace_back(*it);
        }
    }
    Discard();
    for (const QPointer<QMdiSubWindow>& window : members) {
        if (window != nullptr) {
            window->close();
            // Each window is deleted before the next one closes, so destroyed signals arrive one
            // at a time.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    Changed();
    return true;
}

// ---- saving -----------------------------------------------------------------------

void TProjectManager::RecordActiveFile()
{
    // m_project must be non-null here; both callers have already checked it.
    QMdiSubWindow* active = m_form.MdiArea()->currentSubWindow();
    if (const int i = active != nullptr ? IndexOf(active) : -1; i > 0) {
        m_project->SetActiveFile(i);
    }
}

bool TProjectManager::SaveDocuments()
{
    const QList<QMdiSubWindow*> windows = m_form.DocumentWindows();
    std::vector<QPointer<QMdiSubWindow>> members;
    // Windows that are members are collected first, in reverse creation order. Saving stops at the
    // first document that fails or is cancelled. A window gone meanwhile casts to null and is
    // skipped, and windows of other types are passed over. The result is false also when the
    // project vanished while the documents were saved.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (IndexOf(*it) > 0) {
            members.emplace_back(*it);
        }
    }
    for (const QPointer<QMdiSubWindow>& window : members) {
        if (auto* form = qobject_cast<TChildForm*>(window.data()); form != nullptr && !m_documents.Save(*form)) {
            return false;
        }
        if (auto* binary = qobject_cast<TBinaryForm*>(window.data()); binary != nullptr && !binary->Save()) {
            return false;
        }
    }
    return m_project != nullptr;
}

bool TProjectManager::WriteTo(const fs::path& file)
{
    // m_project must be non-null, which Save and SaveAs ensure.
    const TDocumentFileResult result = m_project->SaveTo(file);
    if (!result) {
        // The project keeps its names, file name and modified flag, so the
        // exit question still protects the changes.
        ShowMessage(&m_form,
            QMessageBox::Critical,
            FromUtf8(LangFormat("CannotCreateFile", "Cannot create file \"%s\". %s", {file.string(), result.reason})));
        return false;
    }
    return true;
}

bool TProjectManager::Save()
{
    // An unmodified project, or no project at all, counts as saved without writing anything.
    if (m_project == nullptr || !m_project->IsModified()) {
        return true;
    }
    if (m_project->FileName().empty()) {
        return SaveAs();
    }
    // The order matters: the active entry is recorded and the documents are saved before the
    // project file is written, so the file holds their final names.
    TBusyCursor busy;
    RecordActiveFile();
    if (!SaveDocuments() || !WriteTo(m_project->FileName())) {
        m_form.CommandActions().ScheduleUpdate();
        return false;
    }
    Changed();
    return true;
}

bool TProjectManager::SaveAs()
{
    if (m_project == nullptr) {
        return false;
    }
    // The dialog starts at the current file. A project never saved starts at ProjectName followed
    // by kExtension.
    const QString start = m_project->FileName().empty()
        ? FromFileName(m_project->ProjectName() + std::string(TProject::kExtension))
        : FromFileName(m_project->FileName().string());
    std::optional<std::string> chosen;
    if (OnSaveDialog) {
        chosen = OnSaveDialog(start);
    } else {
        QFileDialog dialog(&m_form, FromUtf8(kAppTitle), start);
        dialog.setObjectName(QStringLiteral("ProjectSaveDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilters(DialogNameFilters(ToUtf8(ProjectFilter())));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("qpr"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = ToFileName(dialog.selectedFiles().front());
        }
    }
    if (!chosen || chosen->empty()) {
        return false;
    }
    // The chosen path is made absolute and normalized. kExtension is appended only when the path
    // has no extension: "notes" gets it, while "notes.txt" stays as chosen.
    fs::path file = fs::absolute(*chosen).lexically_normal();
    if (file.extension().empty()) {
        file += TProject::kExtension;
    }
    TBusyCursor busy;
    RecordActiveFile();
    if (!SaveDocuments() || !WriteTo(file)) {
        m_form.CommandActions().ScheduleUpdate();
        return false;
    }
    // The recent list gets the project only after it was written successfully.
    if (m_recent != nullptr) {
        m_recent->AddProject(file.string());
    }
    Changed();
    return true;
}

// ---- members ------------------------------------------------------------------------

void TProjectManager::AddActive()
{
    QMdiSubWindow* active = m_form.MdiArea()->currentSubWindow();
    // Nothing happens without a project or an active window, or when the active window is already
    // a member. A window that is not a text form is stored as binary, with no code page.
    if (m_project == nullptr || active == nullptr || IndexOf(active) > 0) {
        return;
    }
    const std::string name = DocumentName(active);
    if (name.empty()) {
        return;
    }
    auto* form = qobject_cast<TChildForm*>(active);
    m_project->Add(name,
        true,
        form != nullptr ? kProjectText : kProjectBinary,
        form != nullptr ? CharsetIdOf(form->CodePage()) : "");
    Track(active);
    Changed();
}

void TProjectManager::AddFiles(const std::vector<std::string>& files)
{
    if (m_project == nullptr) {
        return;
    }
    bool added = false;
    // Each path is made absolute and normalized before the lookup, so two spellings of one file
    // are not both added. Existing members and project files are skipped. New entries start closed
    // with no code page, and IsHex decides their type.
    for (const std::string& chosen : files) {
        const std::string file = fs::absolute(chosen).lexically_normal().string();
        if (m_project->GetProjectIndex(file) > 0 || IsProject(file)) {
            continue;
        }
        const int type = IsHex(file) ? kProjectBinary : kProjectText;
        m_project->Add(file, false, type, "");
        added = true;
    }
    if (added) {
        Changed();
    }
}

void TProjectManager::AddFilesDialog()
{
    if (OnAddFilesDialog) {
        AddFiles(OnAddFilesDialog());
        return;
    }
    // The code page and hex choices of the dialog do not apply to members.
    if (const std::optional<TOpenChoice> choice = TOpenDialog::ExecOpen(&m_form, m_documents.SaveFilter())) {
        AddFiles(choice->files);
    }
}

void TProjectManager::RemoveActive()
{
    // With no current window, or no project, the index falls outside 1..Count and RemoveEntry does
    // nothing.
    RemoveEntry(IndexOf(m_form.MdiArea()->currentSubWindow()));
}

void TProjectManager::RemoveEntry(int i)
{
    // Indexes outside 1..Count are ignored, which covers the -1 that IndexOf gives without a
    // project.
    if (m_project != nullptr && i >= 1 && i <= m_project->Count()) {
        m_project->Remove(i);
        Changed();
    }
}

void TProjectManager::OpenEntry(const std::string& name)
{
    // Only absolute paths can be opened from disk, so untitled entries are ignored.
    if (m_project == nullptr || name.empty() || name.front() != '/') {
        return;
    }
    TOpenRequest request;
    request.fileName = name;
    request.codePageIndex = GetDefaultCP();
    request.closeEmptyActive = true;
    m_form.DocumentOpener().CreateMDIChild(request);
    // Opening can run events that close the project, so it is checked again. The project is marked
    // modified because the member's open state changes.
    if (m_project != nullptr) {
        m_project->SetModified(true);
        m_form.CommandActions().ScheduleUpdate();
    }
}

} // namespace quillet
