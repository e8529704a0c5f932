/*
 * Defines the table of edit commands, each pairing a name with an enabling rule and an action on a
 * child form's buffer. It also holds the shared routines that rewrite a selection as one undoable
 * step. Rules and actions use the same checks: Writable rejects a missing form or a read-only
 * buffer, and WritableWithSelection also requires a selection, so an action called while disabled
 * does nothing. Line-based commands pass a rewrite callback to ReplaceSelectionWithLines, while
 * text replacement, encoding and quick templates wrap their delete and insert in BeginUpdate and
 * BeginUndoBlock and then the matching end calls. Encode errors go to a replaceable message
 * handler, with a modal error box when none is set.
 */
#include "text/ui/EditCommands.h"

#include "core/AppTitle.h"
#include "core/Translations.h"
#include "platform/IClipboard.h"
#include "syntax/SyntaxParser.h"
#include "text/Guid.h"
#include "text/MemoSource.h"
#include "text/ui/ChildForm.h"
#include "text/ui/MemoStyles.h"

#include <QDate>
#include <QLocale>
#include <QMessageBox>
#include <QTime>

#include <algorithm>
#include <array>

namespace quillet {
namespace {

// The change kind of the line-rewriting and encoding commands.
constexpr int kReplaceChangeKind = 38;

// A function-local static, so it exists on first use; while it is empty, ShowMessage falls back to
// QMessageBox.
std::function<void(TChildForm*, const QString&)>& MessageHandler()
{
    static std::function<void(TChildForm*, const QString&)> handler;
    return handler;
}

void ShowMessage(TChildForm* form, const QString& text)
{
    if (MessageHandler()) {
        MessageHandler()(form, text);
        return;
    }
    // The title is built from the UTF-8 bytes of kAppTitle with an explicit length.
    QMessageBox::critical(form, QString::fromUtf8(kAppTitle.data(), static_cast<qsizetype>(kAppTitle.size())), text);
}

// Text from Qt into the buffer; characters an 8-bit buffer cannot hold become
// "_", as in every other conversion.
std::string ToSystemCodePage(const QString& text)
{
    return ToSystemTextWith(text, '_');
}

// A document the commands may change: a text document window whose buffer is
// not read-only.
TMemoSource* Writable(TChildForm* form)
{
    if (form == nullptr || form->MemoSource().ReadOnly()) {
        return nullptr;
    }
    return &form->MemoSource();
}

TMemoSource* WritableWithSelection(TChildForm* form)
{
    TMemoSource* source = Writable(form);
    return source != nullptr && source->HasSelection() ? source : nullptr;
}

// ---- Enabling rules ----------------------------------------------------------------

bool Always(TChildForm* form)
{
    // Any open document passes, read-only ones included.
    return form != nullptr;
}

bool IsWritable(TChildForm* form)
{
    return Writable(form) != nullptr;
}

bool HasWritableSelection(TChildForm* form)
{
    return WritableWithSelection(form) != nullptr;
}

bool HasSelection(TChildForm* form)
{
    // Read-only buffers pass this rule too; only a selection is needed.
    return form != nullptr && form->MemoSource().HasSelection();
}

bool CanUndo(TChildForm* form)
{
    const TMemoSource* source = Writable(form);
    return source != nullptr && source->UndoAvailable();
}

bool CanRedo(TChildForm* form)
{
    const TMemoSource* source = Writable(form);
    return source != nullptr && source->RedoAvailable();
}

bool CanPaste(TChildForm* form)
{
    const TMemoSource* source = Writable(form);
    // Paste also needs the buffer to have a clipboard object that holds text.
    return source != nullptr && source->Clipboard() != nullptr && source->Clipboard()->HasText();
}

bool CanComment(TChildForm* form)
{
    const TMemoSource* source = WritableWithSelection(form);
    // Commenting needs a single-line marker from the syntax scheme; an empty marker disables both
    // comment commands.
    return source != nullptr && !CommentMarker(*source).empty();
}

bool HasStreamSelection(TChildForm* form)
{
    const TMemoSource* source = WritableWithSelection(form);
    // Encoding commands accept only stream selections, never column ones.
    return source != nullptr && source->SelectionKind() == TSelKind::selStream;
}

// ---- Actions ---------------------------------------------------------------------------

void DoUndo(TChildForm* form)
{
    // Each action repeats its enabling rule, so running a disabled or stale command changes
    // nothing.
    if (CanUndo(form)) {
        form->MemoSource().Undo();
    }
}

void DoRedo(TChildForm* form)
{
    if (CanRedo(form)) {
        form->MemoSource().Redo();
    }
}

void DoCut(TChildForm* form)
{
    if (HasSelection(form)) {
        form->MemoSource().CutBlock();
    }
}

void DoCopy(TChildForm* form)
{
    if (HasSelection(form)) {
        form->MemoSource().CopyBlock();
    }
}

void DoPaste(TChildForm* form)
{
    if (CanPaste(form)) {
        form->MemoSource().PasteBlock();
    }
}

void DoSelectAll(TChildForm* form)
{
    if (form != nullptr) {
        form->MemoSource().SelectAll();
    }
}

void InsertAtCaret(TChildForm* form, const std::string& text)
{
    if (TMemoSource* source = Writable(form)) {
        source->InsertString(text);
    }
}

void DoInsertTime(TChildForm* form)
{
    InsertAtCaret(form, InsertTimeText());
}

void DoInsertDate(TChildForm* form)
{
    InsertAtCaret(form, InsertDateText());
}

void DoInsertGuid(TChildForm* form)
{
    InsertAtCaret(form, TGuid::NewRandom().InsertText());
}

// Case changes work on the selection, or on the word at the caret without one.
template <void (TMemoSource::*Block)(), void (TMemoSource::*Word)()> void DoCase(TChildForm* form)
{
    // Block and Word are member pointers chosen in the command table, so one template serves all
    // four case commands.
    TMemoSource* source = Writable(form);
    if (source == nullptr) {
        return;
    }
    if (source->HasSelection()) {
        (source->*Block)();
    } else {
        (source->*Word)();
    }
}

void DoAddIndents(TChildForm* form)
{
    if (TMemoSource* source = WritableWithSelection(form)) {
        source->IndentBlock();
    }
}

void DoRemoveIndents(TChildForm* form)
{
    if (TMemoSource* source = WritableWithSelection(form)) {
        source->OutDentBlock();
    }
}

template <TSortOrder Order> void DoSort(TChildForm* form)
{
    // Order is a template argument, so the ascending and descending entries are separate
    // instantiations of this function.
    if (TMemoSource* source = WritableWithSelection(form)) {
        ReplaceSelectionWithLines(*source, [](TLines& lines, bool closingBreak) {
            SortLines(lines, Order, closingBreak);
        });
    }
}

void DoTabsToSpaces(TChildForm* form)
{
    if (TMemoSource* source = WritableWithSelection(form)) {
        // The tab width is clamped first and captured by value in the rewrite callback.
        const int n = ClampSpacesInTab(source->SpacesInTab());
        ReplaceSelectionWithLines(*source, [n](TLines& lines, bool) {
            TabsToSpaces(lines, n);
        });
    }
}

void DoSpacesToTabs(TChildForm* form)
{
    if (TMemoSource* source = WritableWithSelection(form)) {
        const int n = ClampSpacesInTab(source->SpacesInTab());
        ReplaceSelectionWithLines(*source, [n](TLines& lines, bool) {
            SpacesToTabs(lines, n);
        });
    }
}

void DoComment(TChildForm* form)
{
    if (!CanComment(form)) {
        return;
    }
    // The marker is read again rather than taken from CanComment; capturing it by reference holds
    // because ReplaceSelectionWithLines calls the callback before returning.
    const std::string marker = CommentMarker(form->MemoSource());
    ReplaceSelectionWithLines(form->MemoSource(), [&marker](TLines& lines, bool closingBreak) {
        CommentLines(lines, marker, closingBreak);
    });
}

void DoUncomment(TChildForm* form)
{
    if (!CanComment(form)) {
        return;
    }
    const std::string marker = CommentMarker(form->MemoSource());
    ReplaceSelectionWithLines(form->MemoSource(), [&marker](TLines& lines, bool) {
        UncommentLines(lines, marker);
    });
}

void DoRemoveDiacritics(TChildForm* form)
{
    if (TMemoSource* source = WritableWithSelection(form)) {
        // The map is built once per call, for the system code page, and applied to all selected
        // lines.
        const TDiacriticsMap map = TDiacriticsMap::ForSystemCodePage();
        ReplaceSelectionWithLines(*source, [&map](TLines& lines, bool) {
            map.Apply(lines);
        });
    }
}

void DoControlDelete(TChildForm* form)
{
    if (TMemoSource* source = Writable(form)) {
        source->DeleteWordRight();
    }
}

template <TEncodeCommand Command> void DoEncode(TChildForm* form)
{
    if (!HasStreamSelection(form)) {
        return;
    }
    // A message is shown only for a non-None result; ApplyEncodeCommand also returns None when it
    // declines to run.
    const TDecodeError error = ApplyEncodeCommand(form->MemoSource(), Command);
    if (error != TDecodeError::None) {
        ShowMessage(form, DecodeErrorMessage(error));
    }
}

// Lookup is a linear search by exact name, so order matters only for what EditCommands returns;
// "EditPaste" and "EditPaste1" share the same rule and action.
constexpr auto kCommands = std::to_array<TEditCommand>({
    {"EditUndo", CanUndo, DoUndo},
    {"EditRedo", CanRedo, DoRedo},
    {"EditCut", HasSelection, DoCut},
    {"EditCopy", HasSelection, DoCopy},
    {"EditPaste", CanPaste, DoPaste},
    {"EditPaste1", CanPaste, DoPaste},
    {"EditSelectAll", Always, DoSelectAll},
    {"EditInsertTime", IsWritable, DoInsertTime},
    {"EditInsertDate", IsWritable, DoInsertDate},
    {"EditInsertGUID", IsWritable, DoInsertGuid},
    {"EditUpperCase", IsWritable, DoCase<&TMemoSource::UpperCaseBlock, &TMemoSource::UpperCaseWord>},
    {"EditLowerCase", IsWritable, DoCase<&TMemoSource::LowerCaseBlock, &TMemoSource::LowerCaseWord>},
    {"EditInvertCase", IsWritable, DoCase<&TMemoSource::ToggleBlockCase, &TMemoSource::ToggleWordCase>},
    {"EditCapitalize", IsWritable, DoCase<&TMemoSource::CapitalizeBlock, &TMemoSource::CapitalizeWord>},
    {"EditAddIndents", HasWritableSelection, DoAddIndents},
    {"EditRemoveIndents", HasWritableSelection, DoRemoveIndents},
    {"EditSortAsc", HasWritableSelection, DoSort<TSortOrder::Ascending>},
    {"EditSortDesc", HasWritableSelection, DoSort<TSortOrder::Descending>},
    {"EditTabsToSpaces", HasWritableSelection, DoTabsToSpaces},
    {"EditSpacesToTabs", HasWritableSelection, DoSpacesToTabs},
    {"EditCommentBlock", CanComment, DoComment},
    {"EditUncommentBlock", CanComment, DoUncomment},
    {"EditRemoveDiacritics", HasWritableSelection, DoRemoveDiacritics},
    {"ControlDelete", IsWritable, DoControlDelete},
    {"EditEncodeMime", HasStreamSelection, DoEncode<TEncodeCommand::EncodeBase64>},
    {"EditEncodeUU", HasStreamSelection, DoEncode<TEncodeCommand::EncodeUu>},
    {"EditEncodeXX", HasStreamSelection, DoEncode<TEncodeCommand::EncodeXx>},
    {"EditEncodeQP", HasStreamSelection, DoEncode<TEncodeCommand::EncodeQuotedPrintable>},
    {"EditDecodeMime", HasStreamSelection, DoEncode<TEncodeCommand::DecodeBase64>},
    {"EditDecodeUU", HasStreamSelection, DoEncode<TEncodeCommand::DecodeUu>},
    {"EditDecodeXX", HasStreamSelection, DoEncode<TEncodeCommand::DecodeXx>},
    {"EditDecodeQP", HasStreamSelection, DoEncode<TEncodeCommand::DecodeQuotedPrintable>},
    {"EditCrc32", HasStreamSelection, DoEncode<TEncodeCommand::Crc32>},
    {"EditCrc16", HasStreamSelection, DoEncode<TEncodeCommand::Crc16>},
    {"EditMD5", HasStreamSelection, DoEncode<TEncodeCommand::Md5>},
    // The submenu itself has no action; it is enabled like its commands.
    {"MenuEncodeDecodeHash", HasStreamSelection, [](TChildForm*) {}},
    // The enabling rule of the quick-template buttons, which follow it.
    {"BlockQuoteUpdate", CanApplyQuickTemplate, [](TChildForm*) {}},
});

// Deletes the selection and leaves the caret at its former start.
void DeleteSelectionKeepStart(TMemoSource& source)
{
    // The rect is read before DeleteBlock; jumping to its left and top then puts the caret at the
    // point where the selection began.
    const TTextRect rect = source.GetSelectionRect();
    source.DeleteBlock();
    source.JumpTo(rect.left, rect.top);
}

} // namespace

std::span<const TEditCommand> EditCommands()
{
    return kCommands;
}

const TEditCommand* FindEditCommand(std::string_view name)
{
    // Returns a pointer into the static table, valid for the whole program, or nullptr when no
    // name matches.
    for (const TEditCommand& command : kCommands) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

QString DecodeErrorMessage(TDecodeError error)
{
    return QString::fromStdString(LangStr(DecodeErrorKey(error), DecodeErrorText(error)));
}

void SetEditMessageHandler(std::function<void(TChildForm* form, const QString& text)> handler)
{
    // Passing an empty function brings back the QMessageBox fallback.
    MessageHandler() = std::move(handler);
}

bool ReplaceSelectionWithLines(
    TMemoSource& source, const std::function<void(TLines& lines, bool closingBreak)>& rewrite)
{
    // Returns false without changing anything when the buffer is read-only, has no selection, or
    // the selection yields no lines.
    if (source.ReadOnly() || !source.HasSelection()) {
        return false;
    }
    const TSelKind kind = source.SelectionKind();
    const TTextRect rect = source.GetSelectionRect();
    TLines lines = source.GetSelectionStrings(false);
    if (lines.empty()) {
        return false;
    }
    // True for a stream selection ending at column 0 of a later line: selecting lines "a" and "b"
    // down to the start of the next line gives {"a","b",""} with rect.right 0, so the flag is set;
    // a single line never qualifies.
    const bool closingBreak =
        kind == TSelKind::selStream && lines.size() > 1 && lines.back().empty() && rect.right == 0;
    rewrite(lines, closingBreak);

    const bool columnar = kind == TSelKind::selColumn;
    // The count is taken before the edit so that the column clean-up below can tell which trailing
    // lines the paste added.
    const int lineCount = source.GetStrCount();
    // The update and undo brackets make the delete, jump and paste a single change and a single
    // undo step.
    source.BeginUpdate(kReplaceChangeKind);
    source.BeginUndoBlock();
    source.DeleteBlock();
    source.JumpTo(rect.left, rect.top);
    // The paste selects what it inserted, as a stream or as a column.
    source.PasteBlockFromStrings(lines, columnar);
    if (columnar) {
        // A column pasted down to the last line leaves a new empty line below
        // it; the rewritten block replaces lines that exist, so that line goes.
        const TTextPoint caret = source.GetCaretPoint();
        while (source.GetStrCount() > lineCount && source.GetRawLine(source.GetStrCount() - 1).empty()) {
            const int last = source.GetStrCount() - 2;
            source.JumpTo(source.LineLength(last), last);
            source.JoinLines();
        }
        // The caret saved after the paste is restored, with its line clamped in case the joins
        // removed it.
        source.JumpTo(caret.col, std::min(caret.line, source.GetStrCount() - 1));
    }
    source.EndUndoBlock();
    source.EndUpdate();
    return true;
}

// Unlike the lines variant, this also works without a selection by inserting at the caret, and it
// returns false only for a read-only buffer.
bool ReplaceSelectionWithText(TMemoSource& source, std::string_view text)
{
    if (source.ReadOnly()) {
        return false;
    }
    source.BeginUpdate(kReplaceChangeKind);
    source.BeginUndoBlock();
    if (source.HasSelection()) {
        DeleteSelectionKeepStart(source);
    }
    source.InsertString(text);
    source.EndUndoBlock();
    source.EndUpdate();
    return true;
}

std::string CommentMarker(const TMemoSource& source)
{
    // A buffer without a parser, or whose parser is not a TSyntaxParser, gets an empty marker.
    const auto* parser = dynamic_cast<const TSyntaxParser*>(source.SyntaxParser());
    if (parser == nullptr) {
        return {};
    }
    const TSyntaxBlockList& blocks = parser->SyntaxScheme().SyntaxBlocks;
    if (blocks.empty()) {
        return {};
    }
    // Only the first syntax block and its first single-line delimiter are used; if any of the
    // flags is off, the marker is empty.
    const TSyntaxBlock& root = blocks.front();
    if (!root.UseComments || !root.UseSingleLineComments || root.SingleLineCommentDelimiters.empty()) {
        return {};
    }
    return root.SingleLineCommentDelimiters.front().LeftDelimiter;
}

std::string InsertTimeText()
{
    // The time uses the locale's long format and the date its short format; both are converted to
    // the buffer's code page.
    return ToSystemCodePage(QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat));
}

std::string InsertDateText()
{
    return ToSystemCodePage(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
}

TDecodeError ApplyEncodeCommand(TMemoSource& source, TEncodeCommand command)
{
    // Returns None without changes for a read-only buffer, no selection or a column selection, the
    // same cases HasStreamSelection rejects.
    if (source.ReadOnly() || !source.HasSelection() || source.SelectionKind() != TSelKind::selStream) {
        return TDecodeError::None;
    }
    const TEncodeOutcome outcome = RunEncodeCommand(command, source.GetSelectionStrings(false));
    using TAction = TEncodeOutcome::TAction;
    switch (outcome.action) {
    case TAction::Refuse:
        return outcome.error;
    // This inserts without deleting the selection and outside the undo grouping that the two
    // replace actions get below.
    case TAction::InsertAtCaret:
        source.InsertString(outcome.text);
        return TDecodeError::None;
    case TAction::ReplaceWithText:
    case TAction::ReplaceWithLines:
        break;
    }
    source.BeginUpdate(kReplaceChangeKind);
    source.BeginUndoBlock();
    DeleteSelectionKeepStart(source);
    if (outcome.action == TAction::ReplaceWithText) {
        source.InsertString(outcome.text);
    } else {
        source.InsertStrings(outcome.lines, false);
    }
    source.EndUndoBlock();
    source.EndUpdate();
    return TDecodeError::None;
}

bool CanApplyQuickTemplate(TChildForm* form)
{
    const TMemoSource* source = Writable(form);
    // Allowed with no selection or a stream selection; only a column selection disables it.
    return source != nullptr && !(source->HasSelection() && source->SelectionKind() == TSelKind::selColumn);
}

void ApplyQuickTemplate(TChildForm* form, std::string_view templateText)
{
    if (!CanApplyQuickTemplate(form)) {
        return;
    }
    TMemoSource& source = form->MemoSource();
    const bool selected = source.HasSelection();
    // Selected lines are joined with CR LF before the template receives them.
    const std::string selectedText = selected ? JoinLinesCrLf(source.GetSelectionStrings(false)) : std::string();
    const TQuickTemplateResult result = quillet::ApplyQuickTemplate(templateText, selectedText);

    source.BeginUpdate(kReplaceChangeKind);
    source.BeginUndoBlock();
    if (selected) {
        DeleteSelectionKeepStart(source);
    }
    // Read after the deletion, so it is the selection's former start, or the caret when nothing
    // was selected.
    const TTextPoint start = source.GetCaretPoint();
    source.InsertString(result.text);
    // Template positions count characters; the caret and selection take
    // display columns, which differ once a tab stands before them.
    const auto columnOf = [&](std::size_t lineIndex, std::size_t chars) {
        const int line = start.line + static_cast<int>(lineIndex);
        // Only the first template line begins at start.col; later lines begin at raw position 0.
        // The start is converted to characters, the count is added, and the sum is converted back
        // to a display column.
        const int lineStart = lineIndex == 0 ? source.ColToRaw(line, start.col) : 0;
        return source.RawToCol(line, lineStart + static_cast<int>(chars));
    };
    // Without a selection the caret goes to the template's bar when it has one; with a selection
    // the inserted result is selected instead.
    if (!selected && result.hasBar) {
        // A "|" on a later template line keeps its column on that line.
        source.JumpTo(columnOf(result.barLine, result.barColumn), start.line + static_cast<int>(result.barLine));
    } else if (selected) {
        // This is the index of the result's last line; a three-line result whose last line has 5
        // characters selects from start to line start.line + 2 at the display column of character
        // 5.
        const std::size_t last = result.lineCount - 1;
        source.SetSelection(TSelKind::selStream,
            start.col,
            start.line,
            columnOf(last, result.lastLineLength),
            start.line + static_cast<int>(last));
    }
    source.EndUndoBlock();
    source.EndUpdate();
}

} // namespace quillet
