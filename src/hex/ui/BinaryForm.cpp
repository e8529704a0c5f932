/*
 * Hosts a hex editor over a THexDocument in an MDI subwindow, loading and saving files, watching
 * them on disk for outside changes, applying view settings and colours, and keeping the window
 * caption and status in step with the document. The editor's StateChanged signal drives
 * UpdateCaption and UpdateStatus and tells listeners that command states changed. Watch must run
 * after m_fileName is set, because it reads that name and records the file time through
 * RememberFileTime. CheckFileChanged compares the file's current time with that recorded time
 * before offering a reload. Closing goes through CloseQuery, which may call Save, and Save defers
 * to the OnSave hook when one is set.
 */
#include "hex/ui/BinaryForm.h"

#include "core/AppTitle.h"
#include "core/DocumentFile.h"
#include "core/Translations.h"
#include "hex/HexDocument.h"
#include "hex/ui/HexEditor.h"
#include "syntax/ui/StyleQt.h"
#include "text/ui/BusyCursor.h"
#include "text/ui/MemoStyles.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>

namespace quillet {

namespace fs = std::filesystem;

namespace {

// Returns the translated text for key as a QString, with english as the fallback passed to
// LangStr.
QString Lang(std::string_view key, std::string_view english)
{
    return QString::fromStdString(LangStr(key, english));
}

} // namespace

TBinaryForm::TBinaryForm(QWidget* parent)
    : QMdiSubWindow(parent)
{
    setObjectName(QStringLiteral("BinaryForm"));
    // The editor is a child of this window, so Qt deletes it with the form; Document() forwards to
    // it, so it has to exist before any later call here.
    m_editor = new THexEditor(this);
    m_editor->setObjectName(QStringLiteral("HexEditor"));
    setWidget(m_editor);
    setFocusProxy(m_editor);
    // The editor merges many document changes into one queued StateChanged, so caption and status
    // are rebuilt once per batch.
    connect(m_editor, &THexEditor::StateChanged, this, [this] {
        UpdateCaption();
        UpdateStatus();
        emit CommandStatesChanged();
    });
    // The editor reports a click in column 1 as a marker click; toggling changes marker state, so
    // command states are refreshed.
    connect(m_editor, &THexEditor::MarkerColumnClicked, this, [this](qint64 row) {
        Document().ToggleMarker(row);
        emit CommandStatesChanged();
    });
    connect(m_editor, &THexEditor::WriteFailed, this, [this](const QString& reason) {
        QMessageBox::critical(
            this, QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())), reason);
    });
    // Both the file and its folder are watched; either notification leads to the same time check,
    // which also re-adds the file path if the watcher no longer holds it.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        CheckFileChanged();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        CheckFileChanged();
    });
    // Pushes the member settings into the document and editor, so the window is consistent before
    // any file is loaded.
    ApplySettings(m_hexSettings, m_viewSettings);
    UpdateCaption();
    UpdateStatus();
}

TBinaryForm::~TBinaryForm() = default;

THexDocument& TBinaryForm::Document()
{
    return m_editor->Document();
}

const THexDocument& TBinaryForm::Document() const
{
    return m_editor->Document();
}

bool TBinaryForm::IsModified() const
{
    return Document().Modified();
}

// ---- document ------------------------------------------------------------------------

bool TBinaryForm::LoadFile(const fs::path& file, bool readOnly)
{
    {
        // The inner block ends the busy cursor before the state updates below. On failure only
        // m_lastError changes; the file name and watched paths stay as they were.
        TBusyCursor busy;
        if (!Document().LoadFromFile(file)) {
            m_lastError = Document().LastError();
            return false;
        }
    }
    // The file is read-only if the caller asks for it or the file itself is read-only, and the
    // view then follows the file's read-only state.
    if (readOnly || IsReadOnlyFile(file)) {
        Document().SetReadOnlyFile(true);
    }
    Document().SetReadOnlyView(Document().ReadOnlyFile());
    Document().SetBackupExtension(BackupExtension(file));
    m_fileName = file;
    // Watch reads m_fileName, so it must come after the assignment above.
    Watch();
    UpdateCaption();
    UpdateStatus();
    return true;
}

void TBinaryForm::NewDocument(const QString& caption)
{
    // With m_fileName cleared, UpdateCaption shows this caption instead of a path.
    m_untitled = caption;
    m_fileName.clear();
    Document().CreateEmptyFile({});
    UpdateCaption();
    UpdateStatus();
}

void TBinaryForm::SetFromText(const fs::path& file, const std::string& bytes, bool modified, bool readOnly)
{
    // Builds the document from bytes held in memory under the given name; the modified and
    // read-only flags come from the caller, not from disk.
    Document().CreateEmptyFile(file);
    Document().SetAsText(bytes);
    Document().SetModified(modified);
    Document().SetReadOnlyView(readOnly);
    Document().SetBackupExtension(BackupExtension(file));
    if (!bytes.empty()) {
        Document().SetSelStart(0); // an empty document has no byte to stand on
    }
    m_fileName = file;
    Watch();
    UpdateCaption();
    UpdateStatus();
}

bool TBinaryForm::SaveTo(const fs::path& file)
{
    bool saved = false;
    {
        TBusyCursor busy;
        // SaveToFile runs inside the busy-cursor scope; on failure the error is kept in
        // m_lastError and the current name is left unchanged.
        saved = Document().SaveToFile(file);
    }
    if (!saved) {
        m_lastError = Document().LastError();
        return false;
    }
    // A successful save adopts the new name. Watch then records the new file time, so this
    // window's own write is not later reported as an outside change.
    m_fileName = file;
    Document().SetBackupExtension(BackupExtension(file));
    Watch();
    UpdateCaption();
    UpdateStatus();
    emit CommandStatesChanged();
    return true;
}

void TBinaryForm::Watch()
{
    // Drops every watched path first, so only the current file and its folder stay watched.
    m_watcher.removePaths(m_watcher.files() + m_watcher.directories());
    if (m_fileName.empty()) {
        return;
    }
    const QString path = QString::fromStdString(m_fileName.string());
    const QFileInfo info(path);
    // The file is added only while it exists; the folder is watched either way.
    if (info.exists()) {
        m_watcher.addPath(path);
    }
    if (QFileInfo(info.absolutePath()).isDir()) {
        m_watcher.addPath(info.absolutePath());
    }
    RememberFileTime();
}

void TBinaryForm::RememberFileTime()
{
    const QFileInfo info(QString::fromStdString(m_fileName.string()));
    // A missing file gives a null time, so once the file appears its time differs and
    // CheckFileChanged offers a reload.
    m_fileTime = info.exists() ? info.lastModified() : QDateTime();
}

bool TBinaryForm::CheckFileChanged()
{
    // m_asking stops nested prompts while the question is open and watcher signals keep arriving;
    // m_busy blocks checks while Replace All runs over this document.
    if (m_asking || m_busy || m_fileName.empty()) {
        return false;
    }
    const QString path = QString::fromStdString(m_fileName.string());
    const QFileInfo info(path);
    if (!info.exists()) {
        return false;
    }
    // Puts the file back on the watch list when the watcher has dropped it, for example after the
    // file was replaced.
    if (!m_watcher.files().contains(path)) {
        m_watcher.addPath(path);
    }
    // A notification with an unchanged time, such as one caused by this window's own save, is
    // ignored.
    if (info.lastModified() == m_fileTime) {
        return false;
    }
    m_asking = true;
    const int answer =
        Ask(QString::fromStdString(LangFormat(
                "FileTimeChanged", "Another application has updated file \"%s\". Reload it?", {m_fileName.string()})),
            false);
    bool reloaded = false;
    // On Yes the file is reloaded and the view follows its read-only state; if loading fails an
    // error box is shown instead.
    if (answer == QMessageBox::Yes) {
        reloaded = Document().LoadFromFile(m_fileName);
        if (reloaded) {
            Document().SetReadOnlyView(Document().ReadOnlyFile());
            raise();
        } else {
            QMessageBox::critical(this,
                QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())),
                QString::fromStdString(
                    LangFormat("CouldNotOpen", "Could not open file \"%s\".", {m_fileName.string()})));
        }
    }
    // The new time is recorded whatever the answer, so the same change is not asked about again.
    RememberFileTime();
    m_asking = false;
    return reloaded;
}

// ---- settings ------------------------------------------------------------------------

void TBinaryForm::ApplySettings(const THexSettings& hex, const TBinaryViewSettings& view)
{
    // Copies are kept because ApplyColors and ToggleColorSyntax read them later.
    m_hexSettings = hex;
    m_viewSettings = view;
    m_coloring = view.useSyntaxHighlight;
    m_findAtCursor = view.findTextAtCursor;
    THexDocument& doc = Document();
    doc.SetBytesPerLine(hex.lineSize);
    doc.SetBytesPerColumn(hex.columnWidth);
    doc.SetOffsetDisplay(hex.offsetDisplay);
    doc.SetMaskWhiteSpaces(hex.drawSpecialSymbols);
    doc.SetCreateBackup(view.createBackup);
    QFont font(QString::fromStdString(view.fontName));
    // The TypeWriter hint asks Qt for a monospaced substitute if the named font is missing.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(EditorPointSize(view.fontSize));
    // SetCellFont recomputes cell sizes and the column layout.
    m_editor->SetCellFont(font);
    ApplyColors();
    UpdateStatus();
}

void TBinaryForm::ApplyColors()
{
    // Starts from the editor's current colours, so fields not set below keep their values.
    THexColors colors = m_editor->Colors();
    const QColor plain = ToQColor(m_viewSettings.plainText);
    colors.font = plain;
    if (m_coloring) {
        colors.background = ToQColor(m_hexSettings.background);
        colors.changedBackground = ToQColor(m_hexSettings.changedBackground);
        colors.changedText = ToQColor(m_hexSettings.changedText);
        colors.cursorFrame = ToQColor(m_hexSettings.cursorFrame);
        colors.oddColumn = ToQColor(m_hexSettings.oddColumn);
        colors.evenColumn = ToQColor(m_hexSettings.evenColumn);
        colors.offset = ToQColor(m_hexSettings.offset);
    } else {
        const QColor back = ToQColor(m_viewSettings.plainBackground);
        colors.background = colors.changedBackground = back;
        colors.changedText = colors.cursorFrame = colors.oddColumn = colors.evenColumn = colors.offset = plain;
    }
    m_editor->SetColors(colors);
}

void TBinaryForm::ToggleColorSyntax()
{
    // Affects only this window; the next ApplySettings resets m_coloring from the settings.
    m_coloring = !m_coloring;
    ApplyColors();
}

// ---- caption and status --------------------------------------------------------------

void TBinaryForm::UpdateCaption()
{
    QString caption = m_fileName.empty() ? m_untitled : QString::fromStdString(m_fileName.string());
    // An asterisk marks unsaved changes; the title is set only when the text differs.
    if (IsModified()) {
        caption += QLatin1Char('*');
    }
    if (caption != windowTitle()) {
        setWindowTitle(caption);
    }
}

void TBinaryForm::UpdateStatus()
{
    const THexDocument& doc = Document();
    TBinaryStatus status;
    // The cursor offset is formatted with the data size and the grid's offset display mode.
    status.position = QString::fromStdString(
        FormatOffset(static_cast<std::uint64_t>(doc.GetCursorPos()), doc.GetDataSize(), doc.Grid().offsetDisplay));
    // Read-only wins over modified, and state stays empty when neither applies.
    if (doc.ReadOnlyView()) {
        status.state = QLatin1Char(' ') + Lang("ReadOnly", "Read Only");
    } else if (doc.Modified()) {
        status.state = QLatin1Char(' ') + Lang("Modified", "Modified");
    }
    status.mode =
        QLatin1Char(' ') + (doc.GetIsInsertMode() ? Lang("Insert", "Insert") : Lang("Overwrite", "Overwrite"));
    if (status != m_status) {
        m_status = status;
    }
    // StatusChanged is emitted even when the status text is unchanged.
    emit StatusChanged();
}

// ---- closing -------------------------------------------------------------------------

int TBinaryForm::Ask(const QString& text, bool withCancel)
{
    return AskDocumentQuestion(this, OnQuestion, text, withCancel);
}

// Returns true when the window may close: unmodified documents close at once, Discard closes
// without saving, Save closes only if saving succeeds, and any other answer keeps the window open.
bool TBinaryForm::CloseQuery()
{
    if (m_busy) {
        return false; // Replace All is running over this document
    }
    if (!IsModified()) {
        return true;
    }
    const QString name = m_fileName.empty() ? m_untitled : QString::fromStdString(m_fileName.string());
    const TCloseQuestion::TAnswer answer = m_closeQuestion.Ask(this, OnQuestion, name);
    if (answer != TCloseQuestion::TAnswer::Save) {
        return answer == TCloseQuestion::TAnswer::Discard;
    }
    return Save();
}

// Without the hook, an unmodified document counts as saved, and a modified untitled document fails
// because it has no name to save to.
bool TBinaryForm::Save()
{
    if (OnSave) {
        return OnSave(*this);
    }
    return !IsModified() || (!m_fileName.empty() && SaveTo(m_fileName));
}

void TBinaryForm::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open.
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Stops watching before the window closes, so no reload prompt can follow.
    m_watcher.removePaths(m_watcher.files() + m_watcher.directories());
    QMdiSubWindow::closeEvent(event);
}

void TBinaryForm::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
    // Refreshes the status when this window becomes active, so listeners see this document's
    // values.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        UpdateStatus();
    }
}

} // namespace quillet
