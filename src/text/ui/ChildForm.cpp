/*
 * Manages one document in an MDI sub-window: a TMemoSource buffer shared by two TTarnMemo views in
 * a QSplitter, with the second view hidden until the window is split. The views report through
 * callbacks to MemoStateChange, MemoScrolled and MemoClickGutter, which refresh the caption, the
 * status and the matching-bracket marks, and mirror scrolling to the other view. A
 * QFileSystemWatcher on the file and on its folder drives CheckFileChanged, which compares
 * modification times and offers a reload. Folding, the ten bookmark slots tracked in m_usedSlots,
 * settings and closing all act on the shared buffer and set view options on both views.
 */
#include "text/ui/ChildForm.h"

#include "core/AppTitle.h"
#include "core/Translations.h"
#include "syntax/ui/StyleQt.h"
#include "text/ui/TarnMemo.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// A splitter pane smaller than this many pixels closes the split in CheckSplitSizes; ToggleSplit
// gives the second pane at least this much.
constexpr int kMinViewSize = 20;

// Angle brackets count too, so `<` and `>` are matched like the other pairs.
bool IsBracket(char c)
{
    return c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}' || c == '<' || c == '>';
}

bool IsOpening(char c)
{
    return c == '(' || c == '[' || c == '{' || c == '<';
}

QString Text(const char* key, const char* english)
{
    return QString::fromStdString(LangStr(key, english));
}

// Only spaces and tabs are stripped, and only at the two ends; an all-blank line gives an empty
// string.
QString Trimmed(std::string_view text)
{
    std::size_t a = 0;
    std::size_t b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) {
        ++a;
    }
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) {
        --b;
    }
    return FromSystemText(text.substr(a, b - a));
}

} // namespace

TChildForm::TChildForm(QWidget* parent)
    : QMdiSubWindow(parent)
{
    // Qt deletes the window once a close is accepted, so the destructor runs after closeEvent lets
    // it go.
    setAttribute(Qt::WA_DeleteOnClose);
    m_source = std::make_unique<TMemoSource>();
    m_source->SetOptions(soBackUnindents | soGroupUndo | soForceCutCopy | soAutoIndent | soSmartTab | soFindTextAtCursor
        | soOverwriteBlocks);
    // These defaults stand until ApplySettings replaces the options and tab stops from the
    // settings.
    m_source->SetTabStops("9,17");
    m_source->SetDelimeters("/{}+-*():=,;><$.#[]^@&~|%'\"");
    // Backups keep the name and mark the extension: a.pas -> a.~pas; a file
    // without an extension gets "name.~" so the backup never replaces the file.
    m_source->OnGetBackupName = [](TMemoSource&, const std::filesystem::path& file, std::filesystem::path& backup) {
        const std::string ext = file.extension().string();
        backup = file;
        // substr(1) drops the dot that extension() returns, so ".pas" becomes ".~pas".
        backup.replace_extension(ext.empty() ? std::string(".~") : ".~" + ext.substr(1));
    };

    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, box);
    m_splitter->setHandleWidth(3);
    m_splitter->setChildrenCollapsible(true);
    // m_memo1 is added first, so the secondary view sits above or left of m_memo; it stays hidden
    // until ToggleSplit.
    m_memo1 = new TTarnMemo(m_splitter);
    m_memo = new TTarnMemo(m_splitter);
    m_splitter->addWidget(m_memo1);
    m_splitter->addWidget(m_memo);
    layout->addWidget(m_splitter);
    setWidget(box);
    SetupView(*m_memo);
    SetupView(*m_memo1);
    m_memo1->hide();
    m_lastFocused = m_memo;
    m_memo->MakeActive();
    setFocusProxy(m_memo);
    // Dragging the handle can shrink a pane below kMinViewSize, and CheckSplitSizes then closes
    // the split.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        CheckSplitSizes();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        CheckFileChanged();
    });
    // The folder is watched as well, so a file replaced by a rename still produces a report there.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        CheckFileChanged();
    });
    UpdateCaption();
    UpdateStatus(chAll);
}

TChildForm::~TChildForm()
{
    // Emitted first, while the views and the buffer still exist.
    emit Destroyed(this);
    // The views unregister from the buffer before it goes.
    delete m_memo;
    delete m_memo1;
    m_memo = nullptr;
    m_memo1 = nullptr;
}

void TChildForm::SetupView(TTarnMemo& view)
{
    view.SetMemoSource(m_source.get());
    view.SetKeyMapping("Default");
    view.SetWantTabs(true);
    view.SetHorzMaxPos(900);
    view.SetGutterWidth(20);
    view.SetLineNumAlign(TLineNumAlign::Right);
    TTarnMemo::TColors colors = view.Colors();
    colors.selText = 0xFFFFFF;
    colors.selBack = 0x800000;
    view.SetColors(colors);
    view.SetGutterImages(TTarnMemo::StandardGutterImages(14));
    view.SetSpecialSymbols(TSpecialSymbols{255, 187, "\xB6", "_"});
    // Every view routes its reports to the same form handlers, which use the view argument to tell
    // the two apart.
    view.OnStateChange = [this](TTarnMemo& v, std::uint32_t flags) {
        MemoStateChange(v, flags);
    };
    view.OnMemoScroll = [this](TTarnMemo& v, int rows, int) {
        MemoScrolled(v, rows);
    };
    view.OnClickGutter = [this](TTarnMemo& v, int line, int image, int shift) {
        MemoClickGutter(v, line, image, shift);
    };
    // Gives style -1 to the two bracket characters HighlightBrackets found for this view. `ch` is
    // compared with the stored raw index, not the display column, so both the line and the raw
    // position must match.
    view.OnGetColorStyle = [this](TTarnMemo& v, int line, int ch, int& style) {
        const int i = ViewIndex(v);
        for (int k = 0; k < 2; ++k) {
            if (m_brackets[i][k].line == line && m_bracketRaw[i][k] == ch) {
                style = -1;
            }
        }
    };
    // Only style -1, the bracket mark, is changed to bold red; every other style is left as the
    // view resolved it.
    view.OnGetFontFromStyle = [](TTarnMemo&, int style, TResolvedStyle& look) {
        if (style == -1) {
            look.foreground = QColor(255, 0, 0);
            look.font.setBold(true);
        }
    };
}

TTarnMemo& TChildForm::ActiveMemo()
{
    // A focused view wins. With neither focused, the last focused view is used if it is visible,
    // else m_memo, so a hidden secondary view is never returned.
    if (m_memo1->isVisible() && m_memo1->hasFocus()) {
        return *m_memo1;
    }
    if (m_memo->hasFocus()) {
        return *m_memo;
    }
    return m_lastFocused != nullptr && m_lastFocused->isVisible() ? *m_lastFocused : *m_memo;
}

// ---- Document -------------------------------------------------------------------------

void TChildForm::SetFileName(const std::filesystem::path& file)
{
    if (!m_fileName.empty()) {
        // Every path watched for the previous file, including its folder, is dropped before the
        // new ones are added.
        m_watcher.removePaths(m_watcher.files() + m_watcher.directories());
    }
    m_fileName = file;
    if (!file.empty()) {
        const QString path = QString::fromStdString(file.string());
        const QFileInfo info(path);
        if (info.exists()) {
            m_watcher.addPath(path);
        }
        if (!info.absolutePath().isEmpty() && QFileInfo(info.absolutePath()).isDir()) {
            m_watcher.addPath(info.absolutePath());
        }
        // The current time is stored so that the first report after opening is not taken for an
        // outside update.
        RememberFileTime();
    }
    UpdateCaption();
}

void TChildForm::SetUntitledCaption(const QString& caption)
{
    m_untitled = caption;
    UpdateCaption();
}

QString TChildForm::CaptionFileNamePart() const
{
    QString caption = windowTitle();
    // Either slash type counts; the part returned keeps a trailing '*'.
    const int slash = std::max(caption.lastIndexOf(QLatin1Char('/')), caption.lastIndexOf(QLatin1Char('\\')));
    return slash >= 0 ? caption.mid(slash + 1) : caption;
}

void TChildForm::SetCodePage(int index, const QString& name)
{
    m_codePage = index;
    m_codePageName = name;
    UpdateStatus(0);
}

void TChildForm::SetSyntaxName(const QString& name)
{
    m_syntaxName = name;
    UpdateStatus(0);
}

void ApplyEditorSettings(TTarnMemo& view, const TMemoViewSettings& s)
{
    QFont font(QString::fromStdString(s.fontName));
    font.setPointSize(EditorPointSize(s.fontSize));
    font.setStyleHint(QFont::Monospace);
    view.SetOptions(ApplyViewSettings(view.Options(), s));
    view.SetWordWrap(s.wordWrap);
    // Scroll bars on both axes are only wanted without word wrap.
    view.SetScrollBarsBoth(!s.wordWrap);
    view.SetMarginPos(s.marginPosition);
    TTarnMemo::TColors colors = view.Colors();
    colors.margin = s.marginColor;
    colors.gutterBack = s.gutterColor;
    colors.gutterLine = s.gutterLineColor;
    view.SetColors(colors);
    view.SetGutterWidth(s.gutterWidth);
    view.SetMarginPenStyle(s.marginStyle);
    TLineSeparator separator;
    separator.betweenLines = s.visibleLineSeparator;
    separator.betweenWrappedRows = s.wrappedLineSeparator;
    separator.color = s.lineSeparatorColor;
    separator.penStyle = s.lineSeparatorStyle;
    view.SetLineSeparator(separator);
    TLineHighlight highlight;
    highlight.visible = s.lineHighlightVisible;
    highlight.brush = s.lineHighlightColor;
    highlight.pen = s.lineHighlightLineColor;
    highlight.penStyle = s.lineHighlightStyle;
    view.SetLineHighlight(highlight);
    view.SetEditorFont(font);
}

void ApplyEditorSettings(TMemoSource& source, const TMemoViewSettings& s)
{
    TStringsOptions o = source.Options();
    // Sets or clears a single flag in the local copy; the options are written back once, by
    // SetOptions.
    auto set = [&o](TStringsOption flag, bool on) {
        o = on ? (o | flag) : (o & ~static_cast<TStringsOptions>(flag));
    };
    set(soAutoIndent, s.autoIndent);
    set(soSmartTab, s.smartTab);
    set(soUseTabCharacter, s.useTabChar);
    set(soCursorOnTabs, s.cursorOnTabs);
    set(soBackUnindents, s.backUnindent);
    set(soGroupUndo, s.groupUndo);
    set(soBeyondFileEnd, s.cursorEof);
    set(soLimitEOL, !s.limitEol); // the stored key is inverted
    set(soCreateBackups, s.createBackup);
    set(soPersistentBlocks, s.persistentBlock);
    set(soOverwriteBlocks, s.overwriteBlock);
    set(soFindTextAtCursor, s.findTextAtCursor);
    set(soForceCutCopy, s.cutCopyEnabled);
    source.SetOptions(o);
    if (!s.wordWrap) {
        // Turning wrap off resets the block option to bkBoth; with wrap on, the current block
        // option is kept.
        source.SetBlockOption(TBlockOption::bkBoth);
    }
    source.SetHighlightUrls(s.highlightUrls);
    source.SetBlockIndent(s.blockIndent);
    source.SetKeepTrailingBlanks(s.keepTrailingBlank);
    // Stored values outside 0..2 are clamped to the nearest valid format.
    source.SetOutFormat(static_cast<TOutFormat>(std::clamp(s.outFormat, 0, 2)));
    source.SetTabStops(s.tabStops);
    source.SetSpacesInTab(s.spacesInTab);
}

void TChildForm::ApplySettings(const TMemoViewSettings& s)
{
    // The hidden secondary view is configured too, so it matches when the window is split.
    for (TTarnMemo* view : {m_memo, m_memo1}) {
        ApplyEditorSettings(*view, s);
    }
    ApplyEditorSettings(*m_source, s);
}

void TChildForm::UpdateCaption()
{
    QString caption = m_fileName.empty() ? m_untitled : QString::fromStdString(m_fileName.string());
    if (m_source->Modified()) {
        caption += QLatin1Char('*');
    }
    // The caption is only set, and CaptionChanged only emitted, when the text really differs.
    if (caption != windowTitle()) {
        setWindowTitle(caption);
        emit CaptionChanged(caption, CaptionFileNamePart());
    }
}

void TChildForm::UpdateStatus(std::uint32_t flags)
{
    (void)flags;
    TChildStatus status;
    const TTextPoint caret = m_source->GetCaretPoint();
    status.position = QStringLiteral("%1: %2").arg(caret.line + 1).arg(caret.col + 1);
    status.state = m_source->ReadOnly() ? Text("ReadOnly", "Read Only")
        : m_source->Modified()          ? Text("Modified", "Modified")
                                        : QString();
    status.mode = TMemoSource::GetOverwrite() ? Text("Overwrite", "Overwrite") : Text("Insert", "Insert");
    status.syntax = m_syntaxName;
    status.codePage = QLatin1Char(' ') + m_codePageName;
    // `flags` is not used; the whole status is rebuilt and emitted only when some field differs.
    if (!(status == m_status)) {
        m_status = status;
        emit StatusChanged(m_status);
    }
}

// ---- View reports -----------------------------------------------------------------------

void TChildForm::MemoStateChange(TTarnMemo& view, std::uint32_t flags)
{
    if (flags & chModified) {
        UpdateCaption();
    }
    // Only a view that has focus becomes m_lastFocused, so reports from the other view do not move
    // it.
    if (view.hasFocus()) {
        m_lastFocused = &view;
    }
    UpdateStatus(flags);
    // Brackets are searched only for a visible view and only when the caret, text or selection
    // changed.
    if ((flags & (chCaretMoved | chTextChanged | chSelection)) && view.isVisible()) {
        HighlightBrackets(view);
    }
    emit CommandStatesChanged();
}

void TChildForm::MemoScrolled(TTarnMemo& view, int deltaRows)
{
    // m_syncing keeps a scroll caused by this call from being mirrored back to the view that
    // started it.
    if (!m_synchronized || m_syncing || deltaRows == 0 || !IsSplit()) {
        return;
    }
    TTarnMemo& other = &view == m_memo ? *m_memo1 : *m_memo;
    m_syncing = true;
    other.ScrollRows(deltaRows);
    m_syncing = false;
}

void TChildForm::MemoClickGutter(TTarnMemo& view, int line, int imageIndex, int shift)
{
    (void)imageIndex;
    if ((shift & 8) == 0) {
        return; // left button only
    }
    view.setFocus();
    m_lastFocused = &view;
    // The caret moves to column 0 of the clicked line first, because ToggleBookmark acts on the
    // caret line.
    m_source->BeginUpdate(1);
    m_source->JumpTo(0, line);
    m_source->EndUpdate();
    ToggleBookmark();
}

void TChildForm::HighlightBrackets(TTarnMemo& view)
{
    const int i = ViewIndex(view);
    // The old pair is kept so that its lines can be repainted once the marks are cleared.
    const auto old = m_brackets[i];
    m_brackets[i] = {TTextPoint{-1, -1}, TTextPoint{-1, -1}};
    m_bracketRaw[i] = {-1, -1};
    TTextPoint at;
    const char c = m_source->CorrectCharUnderCursor(at);
    if (IsBracket(c) && at.line >= 0 && at.line < m_source->GetStrCount()) {
        TTextPoint partner = at; // the search starts at the bracket
        // An opening bracket is searched forward for its closer, a closing one backward; the
        // partner is written into `partner` only when found.
        const bool found =
            IsOpening(c) ? m_source->FindCloseBracket(c, false, partner) : m_source->FindOpenBracket(c, false, partner);
        if (found) {
            m_brackets[i] = {at, partner};
            // Raw indexes are stored because OnGetColorStyle compares them with the raw character
            // index.
            m_bracketRaw[i] = {m_source->ColToRaw(at.line, at.col), m_source->ColToRaw(partner.line, partner.col)};
        }
    }
    // Lines are repainted only when the pair changed: the old lines to clear their marks, the new
    // ones to draw them.
    if (old != m_brackets[i]) {
        for (const TTextPoint& p : old) {
            if (p.line >= 0) {
                view.InvalidateLines(p.line, p.line);
            }
        }
        for (const TTextPoint& p : m_brackets[i]) {
            if (p.line >= 0) {
                view.InvalidateLines(p.line, p.line);
            }
        }
    }
}

std::array<TTextPoint, 2> TChildForm::BracketPair(const TTarnMemo& view) const
{
    return m_brackets[ViewIndex(view)];
}

// ---- Split, rotate, synchronise -------------------------------------------------------------

bool TChildForm::IsSplit() const
{
    // isVisibleTo(this) keeps the split state correct while the form itself is hidden.
    return m_memo1->isVisibleTo(this);
}

void TChildForm::ToggleSplit()
{
    if (IsSplit()) {
        m_memo1->hide();
        m_memo->setFocus();
        m_lastFocused = m_memo;
        return;
    }
    // The size is measured along the split direction. Example: 301 pixels gives 150 for m_memo1
    // and 151 for m_memo.
    const int total = m_rotated ? m_memo->width() : m_memo->height();
    const int half = total / 2;
    m_memo1->show();
    m_splitter->setSizes({half, std::max(kMinViewSize, total - half)});
    m_memo1->setFocus();
    m_lastFocused = m_memo1;
    // The new view starts where the main view is.
    m_memo1->SetTopLine(m_memo->TopLine(), m_memo->TopSubRow());
}

void TChildForm::RotateView()
{
    if (!IsSplit()) {
        return;
    }
    m_rotated = !m_rotated;
    // The total is taken in the new direction before the orientation changes, then halved.
    const int total = m_rotated ? m_splitter->width() : m_splitter->height();
    m_splitter->setOrientation(m_rotated ? Qt::Horizontal : Qt::Vertical);
    m_splitter->setSizes({total / 2, total - total / 2});
}

void TChildForm::ToggleSynchronizedScrolling()
{
    if (IsSplit()) {
        m_synchronized = !m_synchronized;
    }
}

void TChildForm::SelectSecondWindow()
{
    if (!IsSplit()) {
        return;
    }
    // With neither view focused, focus goes to m_memo1; with either focused, the branches below
    // pick the other view.
    TTarnMemo* target = ActiveMemo().hasFocus() && &ActiveMemo() == m_memo1 ? m_memo : m_memo1;
    if (m_memo->hasFocus()) {
        target = m_memo1;
    } else if (m_memo1->hasFocus()) {
        target = m_memo;
    }
    target->setFocus();
    m_lastFocused = target;
}

void TChildForm::CheckSplitSizes()
{
    if (!IsSplit()) {
        return;
    }
    const QList<int> sizes = m_splitter->sizes();
    const bool tooSmall = std::any_of(sizes.begin(), sizes.end(), [](int s) {
        return s < kMinViewSize;
    });
    // The widgets are checked as well as the splitter sizes, since either can fall below the
    // limit.
    const bool memo1Small = m_memo1->height() < kMinViewSize || m_memo1->width() < kMinViewSize;
    const bool memoSmall = m_memo->height() < kMinViewSize || m_memo->width() < kMinViewSize;
    if (tooSmall || memo1Small || memoSmall) {
        m_memo1->hide();
        m_memo->setFocus();
        m_lastFocused = m_memo;
    }
}

void TChildForm::resizeEvent(QResizeEvent* event)
{
    QMdiSubWindow::resizeEvent(event);
    CheckSplitSizes();
}

void TChildForm::changeEvent(QEvent* event)
{
    QMdiSubWindow::changeEvent(event);
}

void TChildForm::ToggleLineNumbers()
{
    for (TTarnMemo* view : {m_memo, m_memo1}) {
        // Each view flips its own option, so two views that differ before the call still differ
        // after it.
        view->SetOption(moLineNumbers, !HasOption(view->Options(), moLineNumbers));
    }
}

void TChildForm::ToggleWordWrap()
{
    for (TTarnMemo* view : {m_memo, m_memo1}) {
        const bool wrap = !view->WordWrap();
        view->SetWordWrap(wrap);
        view->SetScrollBarsBoth(!wrap);
    }
    // Whether wrap is now off is judged by m_memo alone.
    if (!m_memo->WordWrap()) {
        m_source->SetBlockOption(TBlockOption::bkBoth);
    }
}

// ---- Folding ---------------------------------------------------------------------------------

bool TChildForm::CanCollapse() const
{
    // Collapsing needs a selection that spans more than one line.
    if (m_source->SelectionKind() == TSelKind::selNone) {
        return false;
    }
    return m_source->SelStart().line != m_source->SelEnd().line;
}

bool TChildForm::CanExpandAll() const
{
    return HasOption(m_memo->Options(), moHideInvisibleLines);
}

void TChildForm::CollapseLines()
{
    if (!CanCollapse()) {
        return;
    }
    const int top = std::min(m_source->SelStart().line, m_source->SelEnd().line);
    // The bottom line is clamped to the last line of the buffer.
    const int bottom =
        std::min(std::max(m_source->SelStart().line, m_source->SelEnd().line), m_source->GetStrCount() - 1);
    m_source->BeginUpdate(73);
    m_memo->SetOption(moHideInvisibleLines, true);
    m_memo1->SetOption(moHideInvisibleLines, true);
    for (int i = top; i <= bottom; ++i) {
        if (i != 0) {
            m_source->SetLineVisible(i, false);
        }
    }
    m_source->SetCollapseState(top, csCollapsed);
    // The caret must not stay on a hidden line.
    if (m_source->GetCurLine() > top && m_source->GetCurLine() <= bottom) {
        m_source->ClearSelection();
        m_source->JumpTo(0, top);
    }
    m_source->EndUpdate();
}

void TChildForm::ExpandLines()
{
    if (!CanCollapse()) {
        return;
    }
    const int top = std::min(m_source->SelStart().line, m_source->SelEnd().line);
    int bottom = std::max(m_source->SelStart().line, m_source->SelEnd().line);
    const int last = m_source->GetStrCount() - 1;
    bottom = std::min(bottom, last);
    while (bottom < last && (m_source->GetLineState(bottom + 1) & lsFoldBody)) {
        ++bottom;
    }
    m_source->BeginUpdate(73);
    for (int i = bottom; i >= top; --i) {
        m_source->SetLineVisible(i, true);
        m_source->SetCollapseState(i, csNoFold);
    }
    m_source->EndUpdate();
    // After expanding, hiding is switched off in both views only when no fold-body line is left
    // anywhere in the buffer.
    bool anyBody = false;
    for (int i = 0; i <= last && !anyBody; ++i) {
        anyBody = (m_source->GetLineState(i) & lsFoldBody) != 0;
    }
    if (!anyBody) {
        m_memo->SetOption(moHideInvisibleLines, false);
        m_memo1->SetOption(moHideInvisibleLines, false);
    }
}

void TChildForm::ExpandAll()
{
    m_source->BeginUpdate(73);
    for (int i = m_source->GetStrCount() - 1; i >= 0; --i) {
        const std::uint8_t st = m_source->GetLineState(i);
        if (st & lsFoldBody) {
            m_source->SetLineVisible(i, true);
        }
        // Both collapsed and expanded headers lose their fold state, and every body line is shown.
        if (st & (lsFoldCollapsed | lsFoldExpanded)) {
            m_source->SetCollapseState(i, csNoFold);
        }
    }
    m_source->EndUpdate();
    m_memo->SetOption(moHideInvisibleLines, false);
    m_memo1->SetOption(moHideInvisibleLines, false);
}

// ---- Bookmarks and breakpoint -------------------------------------------------------------

void TChildForm::ToggleBookmark()
{
    const int line = m_source->GetCurLine();
    // A bookmark already on the caret line is cleared. Otherwise the first slot free in
    // m_usedSlots is set.
    const int existing = m_source->GetBookmarkFromRange(line, line);
    if (existing >= 1 && existing <= 10) {
        m_source->ClearBookMark(existing);
        m_usedSlots[existing - 1] = false;
        emit CommandStatesChanged();
        return;
    }
    for (int slot = 1; slot <= 10; ++slot) {
        if (!m_usedSlots[slot - 1]) {
            m_source->SetBookMark(slot);
            m_usedSlots[slot - 1] = true;
            emit CommandStatesChanged();
            return;
        }
    }
    // All ten slots used: nothing happens.
}

void TChildForm::ToggleNumberedBookmark(int digit)
{
    if (digit < 0 || digit > 9) {
        return;
    }
    // Digit 0 stands for slot 10; digits 1–9 are their own slots.
    const int slot = digit == 0 ? 10 : digit;
    m_source->ToggleBookMarkKey(digit);
    TTextPoint p;
    // The used flag is read back from the buffer, because ToggleBookMarkKey may have set or
    // cleared the slot.
    m_usedSlots[slot - 1] = m_source->FindBookMark(slot, p);
    emit CommandStatesChanged();
}

void TChildForm::GoToBookmark(int digit)
{
    if (digit < 0 || digit > 9) {
        return;
    }
    TTarnMemo& view = ActiveMemo();
    // The top line is remembered so that the screen is centred only when the jump scrolled the
    // view.
    const int top = view.TopLine();
    view.MakeActive();
    m_source->GoToBookMarkKey(digit);
    if (view.TopLine() != top) {
        view.CenterScreenOnLine();
    }
}

void TChildForm::ClearAllBookmarks()
{
    for (int slot = 1; slot <= 10; ++slot) {
        m_source->ClearBookMark(slot);
    }
    m_usedSlots.fill(false);
    emit CommandStatesChanged();
}

bool TChildForm::AnyBookmarkUsed() const
{
    return std::any_of(m_usedSlots.begin(), m_usedSlots.end(), [](bool b) {
        return b;
    });
}

QString TChildForm::BookmarkCaption(int slot) const
{
    if (slot < 1 || slot > 10) {
        return {};
    }
    TTextPoint p;
    QString text;
    if (m_source->FindBookMark(slot, p) && p.line < m_source->GetStrCount()) {
        text = Trimmed(m_source->GetExpandedLine(p.line));
    }
    // The text is cut to 50 characters before '&' is doubled, so the limit counts the line's own
    // characters. Example: a 60-character line shows its first 50 plus " ...".
    const bool longer = text.size() > 50;
    text = text.left(50);
    // "&" in the line's text would become an accelerator: double it.
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (longer) {
        text += QStringLiteral(" ...");
    }
    // slot % 10 makes slot 10 show accelerator "&0", matching digit key 0.
    return QStringLiteral("&%1  %2").arg(slot % 10).arg(text);
}

void TChildForm::ToggleBreakpoint()
{
    // The breakpoint always goes through m_memo, whichever view is active.
    m_memo->ToggleImageAndTextStyle("BreakPoint");
}

// ---- Closing and outside changes --------------------------------------------------------------

int TChildForm::Ask(const QString& text, bool withCancel)
{
    return AskDocumentQuestion(this, OnQuestion, text, withCancel);
}

bool TChildForm::CloseQuery()
{
    // An unmodified document closes without a question.
    if (!m_source->Modified()) {
        return true;
    }
    QString name = m_fileName.empty() ? windowTitle() : QString::fromStdString(m_fileName.filename().string());
    // An untitled window's name is its caption without the modified mark.
    if (m_fileName.empty() && name.endsWith(QLatin1Char('*'))) {
        name.chop(1);
    }
    const TCloseQuestion::TAnswer answer = m_closeQuestion.Ask(this, OnQuestion, name);
    // Cancel refuses the close and Discard allows it; only Save goes on.
    if (answer != TCloseQuestion::TAnswer::Save) {
        return answer == TCloseQuestion::TAnswer::Discard;
    }
    bool saved = false;
    // OnSave is used when set. Without it, an untitled document is not saved and the close is
    // refused.
    if (OnSave) {
        saved = OnSave(*this);
    } else if (!m_fileName.empty()) {
        const TFileResult result = m_source->SaveToFile(m_fileName);
        saved = result.ok;
        if (!saved) {
            QMessageBox::critical(this,
                QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())),
                QString::fromStdString(result.error));
        }
    }
    return saved;
}

void TChildForm::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Watching stops only after the close is accepted, so a refused close keeps its reports.
    m_watcher.removePaths(m_watcher.files() + m_watcher.directories());
    QMdiSubWindow::closeEvent(event);
}

void TChildForm::RememberFileTime()
{
    const QFileInfo info(QString::fromStdString(m_fileName.string()));
    // A missing file stores a null time.
    m_fileTime = info.exists() ? info.lastModified() : QDateTime();
}

bool TChildForm::CheckFileChanged()
{
    // m_asking drops reports that arrive while the reload question is open.
    if (m_asking || m_fileName.empty()) {
        return false;
    }
    const QString path = QString::fromStdString(m_fileName.string());
    const QFileInfo info(path);
    if (!info.exists()) {
        return false; // a file that no longer exists is left alone
    }
    // A file replaced by rename drops out of the watcher: watch it again.
    if (!m_watcher.files().contains(path)) {
        m_watcher.addPath(path);
    }
    const QDateTime time = info.lastModified();
    if (time == m_fileTime) {
        return false;
    }
    m_asking = true; // reports during the question are not asked twice
    const int answer =
        Ask(QString::fromStdString(LangFormat(
                "FileTimeChanged", "Another application has updated file \"%s\". Reload it?", {path.toStdString()})),
            false);
    bool reloaded = false;
    if (answer == QMessageBox::Yes && OnReload) {
        reloaded = OnReload(*this);
        if (reloaded) {
            raise();
            if (mdiArea() == nullptr) {
                activateWindow();
            }
        }
    }
    // The time is updated whatever the answer, so a declined reload is not offered again until the
    // file changes once more.
    m_fileTime = QFileInfo(path).lastModified();
    m_asking = false;
    return reloaded;
}

} // namespace quillet
