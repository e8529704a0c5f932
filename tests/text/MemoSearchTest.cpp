/*
 * Drives TMemoSearch over a TMemoSource, checking where the caret lands, what text results and
 * what the prompt was told. Each test calls Load before searching: it keeps trailing blanks, sets
 * the word delimiters, loads the text, hands the search the fake prompt and switches on not-found
 * messages. Tests then set fields of the one TSearchOptions object the search was built with. Some
 * tests assert on fields the search itself rewrote, such as WholeWordsOnly, PromptOnReplace and
 * ReplaceAll. Carets are TTextPoint{column, line}, and after a forward match the caret sits at the
 * match's end.
 */
#include "text/MemoSearch.h"

#include "core/CodePages.h"
#include "support/BufferText.h"
#include "support/SystemCodePageGuard.h"

#include <deque>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace quillet {
namespace {

// Records every message and replies to replace questions from a queue instead of asking a user.
class TFakeSearchPrompt final : public ISearchPrompt {
public:
    void ShowError(const std::string& text) override { errors.push_back(text); }
    void ShowInfo(const std::string& text) override { infos.push_back(text); }
    // Each question is recorded and checked to carry the "&All" button label; with the queue empty
    // the test fails and Cancel ends the replace.
    TReplaceAnswer AskReplace(const std::string& text, const TSearchMessages& messages) override
    {
        questions.push_back(text);
        EXPECT_EQ(messages.all, "&All");
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question";
            return TReplaceAnswer::Cancel;
        }
        const TReplaceAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> errors;
    std::vector<std::string> infos;
    std::vector<std::string> questions;
    std::deque<TReplaceAnswer> answers;
};

class MemoSearchTest : public ::testing::Test {
protected:
    void Load(std::string_view text)
    {
        source.SetKeepTrailingBlanks(true);
        source.SetDelimeters("/{}+-*():=,;><$.#[]^@&~|%'\"");
        source.LoadFromText(text);
        search.SetPrompt(&prompt);
        options.ShowNotFound = true;
    }
    std::string Text() const { return test::JoinedLines(source); }
    TTextPoint Caret() const { return source.GetCaretPoint(); }

    TMemoSource source;
    TSearchOptions options;
    // Declared after source and options, which it takes at construction, so both already exist
    // when it is built.
    TMemoSearch search{source, options};
    TFakeSearchPrompt prompt;
};

TEST_F(MemoSearchTest, FindFromTheCaretThenFindNext)
{
    Load("xx ab ab\nab");
    // Upper-case text finds lower-case "ab", so these options compare without case.
    options.TextToFind = "AB";
    options.Origin = soFromCursor;
    source.JumpTo(3, 0); // right before an occurrence
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(Caret(), (TTextPoint{5, 0}));
    EXPECT_EQ(source.FoundRect(), (TTextRect{3, 0, 5, 0}));
    EXPECT_TRUE(source.FoundVisible());
    EXPECT_TRUE(search.FindNext());
    EXPECT_EQ(Caret(), (TTextPoint{8, 0}));
    EXPECT_TRUE(search.FindNext());
    EXPECT_EQ(Caret(), (TTextPoint{2, 1}));
    // After the last match the caret stays put and one not-found message is shown.
    EXPECT_FALSE(search.FindNext());
    EXPECT_EQ(Caret(), (TTextPoint{2, 1}));
    EXPECT_EQ(prompt.infos, std::vector<std::string>{"Search string \"AB\" not found."});
    source.CursorLeft();
    EXPECT_FALSE(source.FoundVisible()); // the next change bracket clears the mark
}

TEST_F(MemoSearchTest, EntireScopeIgnoresTheCaretAndBackwardSkipsTrailingBlanks)
{
    Load("ab  \ncd ab  ");
    source.JumpTo(1, 1);
    options.Direction = sdBackward;
    options.TextToFind = "b ";
    // The only "b " on each line lies in the trailing blanks, which a backward search skips, so
    // nothing is found.
    EXPECT_FALSE(search.Find());
    options.TextToFind = "ab";
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(Caret(), (TTextPoint{3, 1})); // backwards the caret goes to the start
    ASSERT_TRUE(search.FindNext());
    EXPECT_EQ(Caret(), (TTextPoint{0, 0}));
}

TEST_F(MemoSearchTest, SelectFoundTextOption)
{
    Load("one two");
    source.SetOptions(source.Options() | soSelectFoundText);
    options.TextToFind = "two";
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(source.GetSelectedText(), "two");
}

TEST_F(MemoSearchTest, WholeWordsSwitchedOffForTextWithDelimiters)
{
    Load("xa.by ab");
    options.WholeWordsOnly = true;
    options.TextToFind = "a.b";
    // The '.' in "a.b" is one of the delimiters set by Load, so the search clears WholeWordsOnly
    // in the options and then finds the text inside "xa.by".
    EXPECT_TRUE(search.Find());
    EXPECT_FALSE(options.WholeWordsOnly);

    options.WholeWordsOnly = true;
    options.TextToFind = "ab";
    // The only "ab" is the word at column 6, so the caret ends at 8.
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(Caret(), (TTextPoint{8, 0}));
}

TEST_F(MemoSearchTest, EmptyMatchesMoveOn)
{
    Load("ab\nc");
    options.RegularExpr = true;
    // "x*" matches an empty string at every column; each Find Next must step one column and pass
    // to the next line after the end, giving five stops in "ab\nc".
    options.TextToFind = "x*";
    std::vector<TTextPoint> carets;
    ASSERT_TRUE(search.Find());
    carets.push_back(Caret());
    // Capped at 10 so a series that never advances fails instead of looping.
    while (search.FindNext() && carets.size() < 10) {
        carets.push_back(Caret());
    }
    EXPECT_EQ(carets, (std::vector<TTextPoint>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}));
}

TEST_F(MemoSearchTest, MessagesDoubleAmpersandsAndKeepPercentSigns)
{
    Load("text");
    options.TextToFind = "a&b%s%d";
    EXPECT_FALSE(search.Find());
    // The ampersand is doubled in the shown text while the percent signs are kept as typed.
    EXPECT_EQ(prompt.infos, std::vector<std::string>{"Search string \"a&&b%s%d\" not found."});
    options.TextToFind.clear();
    EXPECT_FALSE(search.Find());
    EXPECT_EQ(prompt.infos.back(), "Search string \"\" not found.");
}

TEST_F(MemoSearchTest, PatternErrorsAreReportedOnceAndChangeNothing)
{
    Load("+a");
    options.RegularExpr = true;
    options.TextToFind = "+a";
    EXPECT_FALSE(search.Find());
    EXPECT_EQ(prompt.infos, std::vector<std::string>{"+a is invalid mask at (1)"}); // no "not found" after it

    std::string seen;
    // A handler that sets handled takes the error instead of the prompt, so infos stays at one
    // entry.
    search.OnSearchException = [&](TMemoSearch&, const std::string& error, bool& handled) {
        seen = error;
        handled = true;
    };
    options.ReplaceAll = true;
    EXPECT_FALSE(search.Replace());
    EXPECT_EQ(seen, "+a is invalid mask at (1)");
    EXPECT_EQ(prompt.infos.size(), 1u);
    EXPECT_EQ(Text(), "+a");
    EXPECT_FALSE(source.Modified());
}

TEST_F(MemoSearchTest, SelectionScope)
{
    Load("ab ab ab ab");
    source.SetOptions(source.Options() | soPersistentBlocks);
    options.Scope = ssSelectedText;
    options.TextToFind = "ab";

    // No selection: the first search says so and searches anyway; repeats stop silently.
    EXPECT_TRUE(search.Find());
    EXPECT_EQ(prompt.errors, std::vector<std::string>{"Tried to search marked block but it is invalid."});
    // Passes if Find Next fails or if the search changed Scope away from selected text.
    EXPECT_FALSE(search.FindNext() && options.Scope == ssSelectedText);

    source.SetSelection(TSelKind::selStream, 2, 0, 8, 0); // " ab ab"
    // Scope is set again because the earlier search may have changed it.
    options.Scope = ssSelectedText;
    ASSERT_TRUE(search.Find());
    // Only the two "ab" inside columns 2..8 are found: carets 5 and 8.
    EXPECT_EQ(Caret(), (TTextPoint{5, 0}));
    ASSERT_TRUE(search.FindNext());
    EXPECT_EQ(Caret(), (TTextPoint{8, 0}));
    EXPECT_FALSE(search.FindNext()); // the occurrence at 9 is outside

    prompt.errors.clear();
    options.Origin = soFromCursor;
    source.JumpTo(10, 0);
    // Column 10 lies outside the selected columns, so a search from the cursor refuses to run.
    EXPECT_FALSE(search.Find());
    EXPECT_EQ(prompt.errors,
        std::vector<std::string>{"Tried to search marked block from cursor but cursor is outside block."});
}

TEST_F(MemoSearchTest, ColumnarSelectionScopeTranslatesColumns)
{
    Load("ab ab\nxab ab\nab");
    source.SetOptions(source.Options() | soPersistentBlocks);
    source.SetSelection(TSelKind::selColumn, 1, 0, 4, 2); // columns 1..4 of every line
    options.Scope = ssSelectedText;
    options.TextToFind = "ab";
    std::vector<TTextPoint> carets;
    ASSERT_TRUE(search.Find());
    carets.push_back(Caret());
    while (search.FindNext() && carets.size() < 10) {
        carets.push_back(Caret());
    }
    EXPECT_EQ(carets, (std::vector<TTextPoint>{{5, 0}, {3, 1}}));

    options.Direction = sdBackward;
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(Caret(), (TTextPoint{1, 1}));
}

TEST_F(MemoSearchTest, ReplaceAllIsOneUndoStep)
{
    Load("aaa\nxa");
    options.TextToFind = "a";
    options.ReplaceWith = "b";
    options.ReplaceAll = true;
    EXPECT_TRUE(search.Replace());
    EXPECT_EQ(search.ReplaceCount(), 4);
    EXPECT_EQ(Text(), "bbb\nxb");
    EXPECT_FALSE(source.FoundVisible());
    source.Undo();
    EXPECT_EQ(Text(), "aaa\nxa");
    EXPECT_FALSE(source.UndoAvailable());
}

TEST_F(MemoSearchTest, ReplaceWithNothingLeavesTheCaretAtEachOccurrence)
{
    Load("xaxa");
    options.TextToFind = "a";
    ASSERT_TRUE(search.Replace());
    // ReplaceWith is empty, so the first "a" is removed and the caret stays at column 1, where it
    // began.
    EXPECT_EQ(Text(), "xxa");
    EXPECT_EQ(Caret(), (TTextPoint{1, 0}));
    ASSERT_TRUE(search.FindNext()); // repeats the replace
    EXPECT_EQ(Text(), "xx");
    // The second "a" had moved to column 2 after the first removal; the caret stays there.
    EXPECT_EQ(Caret(), (TTextPoint{2, 0}));
}

TEST_F(MemoSearchTest, ReplaceBackwardKeepsTheCaretBeforeEachReplacement)
{
    Load("ab ab ab");
    source.JumpTo(8, 0);
    options.Direction = sdBackward;
    options.Origin = soFromCursor;
    options.TextToFind = "ab";
    options.ReplaceWith = "xyz";
    // Searching backward from column 8 replaces the last "ab" and leaves the caret at 6, before
    // "xyz".
    ASSERT_TRUE(search.Replace());
    EXPECT_EQ(Text(), "ab ab xyz");
    EXPECT_EQ(Caret(), (TTextPoint{6, 0}));
    options.ReplaceAll = true;
    // With ReplaceAll now set, Find Next replaces the two remaining occurrences going backward.
    ASSERT_TRUE(search.FindNext());
    EXPECT_EQ(Text(), "xyz xyz xyz");
}

TEST_F(MemoSearchTest, PromptAnswers)
{
    Load("a a a a a");
    options.TextToFind = "a";
    options.ReplaceWith = "b";
    options.PromptOnReplace = true;
    options.ReplaceAll = true;
    prompt.answers = {TReplaceAnswer::No, TReplaceAnswer::No, TReplaceAnswer::No, TReplaceAnswer::Cancel};
    // Three No answers then Cancel: four questions, nothing replaced, and Replace reports false.
    EXPECT_FALSE(search.Replace());
    EXPECT_EQ(Text(), "a a a a a");
    EXPECT_EQ(prompt.questions.size(), 4u);
    EXPECT_EQ(prompt.questions.front(), "Replace this occurence of \"a\"?");

    // Yes replaces one; All replaces the rest as a single undo step.
    options.ReplaceAll = false;
    prompt.answers = {TReplaceAnswer::Yes};
    EXPECT_TRUE(search.Replace());
    EXPECT_EQ(Text(), "b a a a a");
    prompt.answers = {TReplaceAnswer::No};
    // No skips the second "a" but it still counts as found, so Find Next returns true.
    EXPECT_TRUE(search.FindNext());
    prompt.answers = {TReplaceAnswer::All};
    // All replaces the third, fourth and fifth "a" and rewrites the options to ReplaceAll without
    // prompting.
    EXPECT_TRUE(search.FindNext());
    EXPECT_EQ(Text(), "b a b b b");
    EXPECT_FALSE(options.PromptOnReplace);
    EXPECT_TRUE(options.ReplaceAll);
    // Only the All batch is undone; the Yes replacement from the earlier step stays.
    source.Undo();
    EXPECT_EQ(Text(), "b a a a a");
}

TEST_F(MemoSearchTest, ReadOnlyDocumentsAndLinesAreNotChanged)
{
    Load("a\na\na");
    options.TextToFind = "a";
    options.ReplaceWith = "b";
    options.ReplaceAll = true;
    source.SetReadOnly(true);
    // A read-only document rejects the whole replace.
    EXPECT_FALSE(search.Replace());
    EXPECT_EQ(Text(), "a\na\na");

    source.SetReadOnly(false);
    source.SetLineState(1, lsReadOnly, true);
    EXPECT_TRUE(search.Replace());
    EXPECT_EQ(Text(), "b\na\nb");
    EXPECT_EQ(search.ReplaceCount(), 2);
}

// Patterns that match empty must not replace forever, and a new series must
// not skip a match sitting at its start.
TEST_F(MemoSearchTest, ReplaceAllWithEmptyMatchesStopsAtTheEnd)
{
    Load("ab\nc");
    options.RegularExpr = true;
    options.TextToFind = "x*";
    options.ReplaceWith = "-";
    options.ReplaceAll = true;
    EXPECT_TRUE(search.Replace());
    // One dash at each of the three positions of "ab" and the two of "c", line ends included.
    EXPECT_EQ(Text(), "-a-b-\n-c-");

    // Load reloads the text but keeps the options, so RegularExpr and ReplaceAll stay set.
    Load("one\ntwo");
    options.TextToFind = "^";
    options.ReplaceWith = "// ";
    EXPECT_TRUE(search.Replace());
    // "^" matches empty at each line start; the match at (0,0), where the series begins, is
    // replaced too.
    EXPECT_EQ(Text(), "// one\n// two");
}

TEST_F(MemoSearchTest, SearchesNulBytesAndTabs)
{
    Load(std::string("a\0b\n\tx", 6));
    options.TextToFind = std::string("\0b", 2);
    ASSERT_TRUE(search.Find());
    // The NUL byte is searched like any other: "\0b" occupies columns 1..2, so the caret ends at
    // 3.
    EXPECT_EQ(Caret(), (TTextPoint{3, 0}));
    options.TextToFind = "x";
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(Caret(), (TTextPoint{10, 1})); // display columns: the tab reaches column 9
}

// A match that begins or ends inside a tab's span replaces the tab; the rest
// of the span stays as blanks.
TEST_F(MemoSearchTest, ReplaceAcrossTabSpans)
{
    source.SetOptions(source.Options() | soUseTabCharacter);
    Load("\tx\nab\tcd");
    options.ReplaceAll = true;
    options.TextToFind = "  x";
    options.ReplaceWith = "y";
    ASSERT_TRUE(search.Replace());
    options.TextToFind = "b   ";
    options.ReplaceWith = "Q";
    ASSERT_TRUE(search.Replace());
    EXPECT_EQ(Text(), "       y\naQ    cd");
    EXPECT_EQ(Caret(), (TTextPoint{2, 1}));
}

TEST_F(MemoSearchTest, SmartSearchOptionsAndSeriesRules)
{
    Load("alpha beta");
    source.JumpTo(7, 0);
    // With no selection the word under the caret becomes the text to find and scope is global.
    search.SmartSearchOptions();
    EXPECT_EQ(options.TextToFind, "beta");
    EXPECT_EQ(options.Scope, ssGlobal);
    source.JumpTo(5, 0);
    source.SetSelection(TSelKind::selStream, 0, 0, 5, 0);
    // With a selection present the scope switches to the selection.
    search.SmartSearchOptions();
    EXPECT_EQ(options.Scope, ssSelectedText);

    options.FirstSearch = true; // a series that never ran: Find Next waits for Find
    EXPECT_FALSE(search.FindNext());
}

// Find Next looks for what every match holds in runs of loaded lines at once.
// After edits the lines lie in the loaded block, in a replace-all block and in
// their own texts, some out of order: every match must still be found, in
// order, as a search line by line over the same lines finds them.
TEST_F(MemoSearchTest, FindNextThroughAnEditedDocumentMissesNothing)
{
    // Fixed seed so the document and the edits repeat on failure.
    std::mt19937 rng(20261213);
    const char* const words[] = {"the", "fox", "abab", "ababc", "needle", "Needle", "lazy", "ab", "c\tab", "x"};
    std::string text;
    for (int line = 0; line < 12000; ++line) {
        const int count = static_cast<int>(rng() % 6);
        for (int w = 0; w < count; ++w) {
            text += words[rng() % 10];
            text += w + 1 < count ? " " : "";
        }
        text += '\n';
    }
    Load(text);
    options.ReplaceAll = true;
    options.TextToFind = "fox";
    options.ReplaceWith = "ab fox";
    // Replacing every "fox" edits many lines in one batch before the line-by-line edits.
    ASSERT_TRUE(search.Replace());
    options.ReplaceAll = false;
    TExternalStrings& lines = source.Lines();
    for (int edit = 0; edit < 300; ++edit) {
        // Each edit picks a random line and then appends " ababc" to it, inserts a new line,
        // deletes it, or inserts a copy of another line's text.
        const int line = static_cast<int>(rng() % static_cast<unsigned>(lines.Count()));
        switch (rng() % 4) {
        case 0:
            lines.Put(line, std::string(lines.GetRaw(line)) + " ababc");
            break;
        case 1:
            lines.Insert(line, "needle ababc");
            break;
        case 2:
            lines.Delete(line);
            break;
        default: // a loaded line's text moved to another place
            // (line * 7) % Count picks a line elsewhere in the document to copy.
            lines.Insert(line, std::string(lines.GetRaw((line * 7) % lines.Count())));
            break;
        }
    }
    std::vector<std::string> shown;
    for (int line = 0; line < source.GetStrCount(); ++line) {
        // Lines are taken as displayed, tabs expanded, so the reference columns match caret
        // columns; the "c\tab" words put tabs in the text.
        shown.push_back(source.GetExpandedLine(line));
    }
    const TStringLineList list(shown);
    struct TCase {
        const char* text;
        bool caseSensitive;
        bool regularExpr;
    };
    for (const TCase& c : {TCase{"needle", true, false}, TCase{"NEEDLE", false, false}, TCase{"{ab}+c", true, true}}) {
        SCOPED_TRACE(c.text);
        // The reference matcher runs over a plain list of the shown lines, with the same case and
        // pattern settings as the search.
        TTextMatcher matcher(c.text, {c.caseSensitive, false, c.regularExpr}, MakeDelimiters(""));
        std::vector<TTextPoint> expected;
        for (std::optional<TTextMatch> m = matcher.Find(list, {0, 0}, false); m;
             m = matcher.Find(list, {m->point.line, m->point.column + m->length}, false)) {
            // TTextPoint is {column, line}; the expected caret is the match's end.
            expected.push_back({static_cast<int>(m->point.column + m->length), static_cast<int>(m->point.line)});
        }
        options.TextToFind = c.text;
        options.CaseSensitive = c.caseSensitive;
        options.RegularExpr = c.regularExpr;
        options.Origin = soFromCursor;
        // The last, failing Find Next ends the loop without adding a message.
        options.ShowNotFound = false;
        source.JumpTo(0, 0);
        std::vector<TTextPoint> found;
        for (bool more = search.Find(); more; more = search.FindNext()) {
            found.push_back(Caret());
        }
        // Makes sure the edited document still holds enough matches to test anything.
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(found, expected);
    }
}

TEST_F(MemoSearchTest, Utf8FindAndReplaceIgnoringCase)
{
    // The guard sets UTF-8 as the system code page for this test, so multi-byte letters are read
    // as characters.
    test::TSystemCodePageGuard guard(kCpUtf8);
    Load("dom Žluť\nДОМ žluť ok\nO\u212A");
    source.SetOptions(source.Options() | soSelectFoundText);
    options.TextToFind = "žluť";
    ASSERT_TRUE(search.Find());
    EXPECT_EQ(source.GetSelectedText(), "Žluť");
    ASSERT_TRUE(search.FindNext());
    EXPECT_EQ(source.GetSelectedText(), "žluť");
    options.Direction = sdBackward; // from the end of the match: the match itself, then the one before
    ASSERT_TRUE(search.FindNext());
    EXPECT_EQ(source.GetSelectedText(), "žluť");
    ASSERT_TRUE(search.FindNext());
    EXPECT_EQ(source.GetSelectedText(), "Žluť");

    // Replace all, where the Kelvin sign is one character of three bytes.
    source.SetOptions(source.Options() & ~soSelectFoundText);
    source.ClearSelection();
    options.Direction = sdForward;
    options.TextToFind = "дом";
    options.ReplaceWith = "house";
    options.ReplaceAll = true;
    ASSERT_TRUE(search.Replace());
    EXPECT_EQ(Text(), "dom Žluť\nhouse žluť ok\nO\u212A");
    source.Undo();
    EXPECT_EQ(Text(), "dom Žluť\nДОМ žluť ok\nO\u212A");
    options.TextToFind = "ok";
    options.ReplaceWith = "да";
    ASSERT_TRUE(search.Replace());
    EXPECT_EQ(search.ReplaceCount(), 2);
    EXPECT_EQ(Text(), "dom Žluť\nДОМ žluť да\nда");
}

} // namespace
} // namespace quillet
