/*
 * Runs a find-in-files search from its dialog to the "Find in Files" result page, and takes a
 * double-clicked result back to its place in the text. Execute shows the dialog and hands its
 * request to Run. Run checks the pattern, lists the files (a directory walk, the open documents,
 * or the project's members) and searches each one, queuing matches in m_pending. Pump, called from
 * the searcher's callbacks, moves that queue to the page and runs pending events at most once per
 * kPumpInterval, and reports whether the progress window is still up and not cancelled. Open
 * documents get keys in m_documents, so matches and Navigate can refer back to them, and m_running
 * allows only one search at a time.
 */
#include "tools/ui/FindInFiles.h"

#include "text/MemoSource.h"
#include "text/TabStops.h"
#include "text/ui/ChildForm.h"
#include "text/ui/FindForm.h"
#include "text/ui/MemoStyles.h"
#include "text/ui/TarnMemo.h"
#include "tools/FileSearcher.h"
#include "tools/ResultList.h"
#include "tools/ui/FindInFilesProgress.h"
#include "tools/ui/ResultPage.h"
#include "tools/ui/ResultWindow.h"

#include <QApplication>
#include <QMessageBox>

#include <algorithm>

namespace quillet {

namespace {

// Results reach the page, and pending events run, at most this often: often
// enough that a busy machine still sees no pause near 100 ms.
constexpr std::chrono::milliseconds kPumpInterval{20};

// The name a document is searched and listed under: its file, or for a new
// document its caption without "*".
std::string DocumentName(TChildForm& form)
{
    // A saved document is named by its path, and a new document has an empty FileName.
    if (!form.FileName().empty()) {
        return form.FileName().string();
    }
    // For example, a caption "Untitled1*" gives "Untitled1".
    return form.windowTitle().remove(QLatin1Char('*')).toStdString();
}

// Matches a form against a navigation target by exact name, or, for saved documents only, by equal
// cleaned names. `cleaned` is the target's cleaned name, passed in so that Navigate's loop cleans
// it only once; new documents match only by exact caption.
bool SameDocumentName(TChildForm& form, const std::string& name, const std::string& cleaned)
{
    const std::string own = DocumentName(form);
    return own == name || (!form.FileName().empty() && CleanFileName(own) == cleaned);
}

// Builds the 256-entry delimiter table handed to TFileSearcher by asking the source about each
// byte value in turn.
TCharSet DelimitersOf(const TMemoSource& source)
{
    TCharSet set;
    for (int c = 0; c < 256; ++c) {
        set[static_cast<std::size_t>(c)] = source.IsDelimiter(static_cast<unsigned char>(c));
    }
    return set;
}

} // namespace

// Matches not yet handed to the result page; AppendBatch in Flush moves them over and leaves the
// list empty.
struct TFindInFiles::TPending {
    TResultList lines;
};

TFindInFiles::TFindInFiles(TResultWindow& results, QWidget* mainWindow, TFindInFilesHost host)
    : QObject(mainWindow)
    , m_results(results)
    , m_mainWindow(mainWindow)
    , m_host(std::move(host))
    , m_pending(std::make_unique<TPending>())
{
    // A double-click on a result line reaches Navigate with that line's record.
    connect(&m_results, &TResultWindow::NavigateRequested, this, &TFindInFiles::Navigate);
}

TFindInFiles::~TFindInFiles() = default;

bool TFindInFiles::CanExecute() const
{
    // Needs a host callback that gives a non-null active document, and no search already running.
    return !m_running && m_host.activeDocument && m_host.activeDocument() != nullptr;
}

void TFindInFiles::Execute()
{
    if (m_running) {
        return; // one search at a time
    }
    TChildForm* active = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    // True when the host has a project-members callback and it returns a value, even an empty
    // list.
    const bool projectOpen = m_host.projectMembers && m_host.projectMembers().has_value();
    TFindInFilesForm form(active != nullptr ? &active->MemoSource() : nullptr,
        GlobalSearchOptions(),
        projectOpen,
        m_optionsStored,
        m_host.fileTypeFilter ? m_host.fileTypeFilter() : std::string(),
        m_mainWindow);
    // When set, OnExecDialog runs the dialog, and its return value stands in for exec's result.
    const int result = OnExecDialog ? OnExecDialog(form) : form.exec();
    if (result != QDialog::Accepted) {
        return;
    }
    // After the first accepted dialog, later forms are built with m_optionsStored true.
    m_optionsStored = true;
    Run(form.Request());
}

std::uint64_t TFindInFiles::RememberDocument(TChildForm* form)
{
    // Run reads a key of 0 as "a file on disk". Keys grow by one per remembered form and are not
    // removed here, so m_documents grows with every search of open documents.
    const std::uint64_t key = m_nextKey++;
    m_documents[key] = form;
    return key;
}

TChildForm* TFindInFiles::Document(std::uint64_t key) const
{
    const auto it = m_documents.find(key);
    // A key not in the map gives nullptr.
    return it == m_documents.end() ? nullptr : it->second.data();
}

std::vector<TSearchFile> TFindInFiles::ListFiles(const TFindInFilesRequest& request)
{
    // A directory search walks the file system, and Pump's result serves as the walk's keep-going
    // callback, so events run during long walks.
    if (request.where == swDirectories) {
        return SearchFiles(request.directory, request.masks, request.includeSubdirs, [this] {
            return Pump(false);
        });
    }
    // Otherwise the open documents are listed first, each under a fresh key, so that their current
    // text is what gets searched.
    std::vector<TSearchFile> open;
    if (m_host.documents) {
        for (TChildForm* form : m_host.documents()) {
            if (form != nullptr) {
                open.push_back({DocumentName(*form), RememberDocument(form)});
            }
        }
    }
    if (request.where == swProjectFiles && m_host.projectMembers) {
        if (const std::optional<std::vector<std::string>> members = m_host.projectMembers()) {
            // ProjectSearchFiles combines the open documents with the project members, using the
            // host's isBinary callback.
            return ProjectSearchFiles(open, *members, m_host.isBinary);
        }
    }
    // Any other choice, or a project callback that returns no value, searches the open documents
    // only.
    return open;
}

void TFindInFiles::Flush()
{
    // Only a non-empty queue reaches the model and OnBatch, but the match count on the progress
    // window is refreshed on every call.
    if (!m_pending->lines.IsEmpty()) {
        m_results.Page(TResultWindow::kFindInFilesPage).Model().AppendBatch(m_pending->lines);
        if (OnBatch) {
            OnBatch();
        }
    }
    if (m_progress != nullptr) {
        m_progress->SetMatchCount(m_matches);
    }
}

bool TFindInFiles::Pump(bool force)
{
    const auto now = std::chrono::steady_clock::now();
    // Run sets m_lastPump to the clock's epoch, so the first Pump(false) of a search always
    // flushes.
    if (force || now - m_lastPump >= kPumpInterval) {
        Flush();
        // Pending events run here, so the progress window and the result page repaint during the
        // search.
        QCoreApplication::processEvents();
        // The time is taken after the events have run, so their duration does not count toward the
        // next interval.
        m_lastPump = std::chrono::steady_clock::now();
    }
    // False once the progress window is gone or cancelled, and the file loop and both search
    // callbacks stop on false.
    return m_progress != nullptr && !m_progress->IsCancelled();
}

bool TFindInFiles::Run(const TFindInFilesRequest& request)
{
    if (m_running) {
        return false;
    }
    TChildForm* active = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    // Word delimiters come from the active document, or from a default TMemoSource when there is
    // none.
    const TCharSet delimiters = active != nullptr ? DelimitersOf(active->MemoSource()) : DelimitersOf(TMemoSource());
    TFileSearcher searcher(request.text, {request.caseSensitive, request.wholeWords, request.regularExpr}, delimiters);
    // An invalid pattern is reported once, before anything is listed or searched.
    if (!searcher.IsValid()) {
        const QString message = FromSystemText(searcher.ErrorMessage());
        if (OnPatternError) {
            OnPatternError(message);
        } else {
            QMessageBox::information(m_mainWindow, QApplication::applicationDisplayName(), message);
        }
        return false;
    }
    // Set only after the pattern passes, so a rejected pattern leaves no state behind.
    m_running = true;
    if (request.clearResults) {
        m_results.Page(TResultWindow::kFindInFilesPage).Model().Clear();
    }
    m_matches = 0;
    m_pending->lines.Clear();
    auto* progress = new TFindInFilesProgress(m_mainWindow);
    m_progress = progress;
    progress->show();
    m_lastPump = {};
    // From here on there is a single exit, and it restores the cursor and deletes the progress
    // window.
    QApplication::setOverrideCursor(Qt::BusyCursor);

    const std::vector<TSearchFile> files = ListFiles(request);
    m_results.show();
    m_results.raise();
    m_results.ShowPage(TResultWindow::kFindInFilesPage);
    progress->SetFileCount(static_cast<int>(files.size()));

    const TTabStops defaultStops;
    std::string text;
    // Pump runs before each file, so a cancel stops the search before the next file is opened.
    for (std::size_t index = 0; index < files.size() && Pump(false); ++index) {
        const TSearchFile& file = files[index];
        progress->SetFileName(QString::fromStdString(file.fileName));
        // Queues each match under the file's name and key. It returns false to stop this file's
        // search once cancelled, and otherwise returns Pump's answer.
        const auto onMatch = [&](const TFileMatch& match) {
            if (m_progress == nullptr || m_progress->IsCancelled()) {
                return false;
            }
            m_pending->lines.AppendMatch(
                file.fileName, file.documentKey, match.line, match.column, match.length, match.lineText);
            ++m_matches;
            return Pump(false);
        };
        const auto keepGoing = [this] {
            return Pump(false);
        };
        // An open document is searched in its current text, copied so that
        // nothing the pending events do can change it under the search.
        if (TChildForm* form = file.documentKey != 0 ? Document(file.documentKey) : nullptr) {
            text = form->MemoSource().Lines().GetText();
            // Match columns follow the document's own tab stops, while files read from disk use
            // the default TTabStops.
            searcher.SetTabStops(form->MemoSource().TabStops());
            searcher.SearchText(text, onMatch, keepGoing);
        } else if (file.documentKey == 0) {
            searcher.SetTabStops(defaultStops);
            searcher.SearchFile(file.fileName, onMatch, keepGoing);
        }
        progress->SetFileIndex(static_cast<int>(index + 1));
    }
    // Hands over the matches queued since the last pump, which may have been less than
    // kPumpInterval ago.
    Flush();
    QApplication::restoreOverrideCursor();
    // Cleared before the delete, so any later Pump reports false instead of reaching a deleted
    // window.
    m_progress = nullptr;
    delete progress;
    m_running = false;
    return true;
}

void TFindInFiles::Navigate(const TNavigationRecord& record)
{
    const std::optional<TNavigationTarget> target = ParseNavigationRecord(record.text);
    // Records that do not parse, or that name no file, are ignored.
    if (!target || target->fileName.empty()) {
        return;
    }
    TChildForm* referenced = Document(record.documentKey);
    const std::string cleaned = CleanFileName(target->fileName);
    TChildForm* chosen = nullptr;
    // Among the open documents with the target's name, the one the record's key refers to wins;
    // otherwise the last one found in the list is used.
    if (m_host.documents) {
        for (TChildForm* form : m_host.documents()) {
            if (form == nullptr || !SameDocumentName(*form, target->fileName, cleaned)) {
                continue;
            }
            chosen = form;
            if (form == referenced) {
                break;
            }
        }
    }
    // When no open document matches, the host's openFile is asked to open the file.
    if (chosen == nullptr && m_host.openFile) {
        chosen = m_host.openFile(target->fileName);
    }
    if (chosen == nullptr) {
        return;
    }
    if (m_host.activate) {
        m_host.activate(*chosen);
    }
    // The file may have changed since the search: stay inside the text.
    TMemoSource& source = chosen->MemoSource();
    const int lines = source.Lines().Count();
    const int line = std::clamp(target->line, 0, std::max(0, lines - 1));
    const std::string_view raw = source.GetRawLine(line);
    const int length = lines == 0 ? 0 : tabs::DisplayLength(raw, source.TabStops());
    // The record counts bytes of the line with its tabs expanded; the caret
    // counts cells.
    const int cells =
        tabs::ExpandedToCol(raw, static_cast<std::size_t>(std::max(target->column, 0)), source.TabStops());
    // A column past the end of the line, for example on a line shortened since the search, lands
    // at the line's end.
    const int column = std::clamp(cells, 0, length);
    chosen->Memo().CenteredJumpTo(column, line);
    chosen->Memo().setFocus();
}

} // namespace quillet
