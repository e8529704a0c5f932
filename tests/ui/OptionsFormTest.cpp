/*
 * Drives the options dialog against a settings store in a per-test temporary folder, a scheme
 * catalog and text styles. Each test builds a TOptionsForm from a fresh TOptionsContext, changes
 * controls on the pages it shows, and presses OK, Apply or Cancel or calls ApplyChanges. It then
 * reads the store back, often through Restart, so only what was flushed to the file counts. Pages
 * are created only once shown, and a page that was never created writes nothing. Some tests add a
 * main window, open documents and a fake binary window to check where the settings arrive after
 * OK.
 */
#include "app/ui/OptionsForm.h"

#include "app/UserActionSettings.h"
#include "app/ui/CommandActions.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/DocumentTabs.h"
#include "app/ui/HexSettingsTarget.h"
#include "app/ui/OptionsCatalogPage.h"
#include "app/ui/OptionsColorsPage.h"
#include "app/ui/OptionsControls.h"
#include "app/ui/OptionsSyntaxPage.h"
#include "app/ui/OptionsUserActionsPage.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/UserActionCommands.h"
#include "core/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/TempDir.h"
#include "syntax/SchemeCatalog.h"
#include "syntax/TextStyles.h"
#include "text/ui/ChildForm.h"
#include "text/ui/TarnMemo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::TBoxAnswerer;
using test::TTempDir;

// A binary document window as the options dialog sees it.
class TFakeBinaryWindow : public QMdiSubWindow, public IHexSettingsTarget {
public:
    // Keeps the last options it was given and counts the calls, so a test can check that OK
    // reached this window exactly once and with which values.
    void ApplyHexOptions(const THexOptions& options) override
    {
        applied = options;
        ++calls;
    }
    THexOptions applied;
    int calls = 0;
};

// Looks up a child widget by object name. A missing one records a non-fatal failure naming it, and
// the null pointer is still returned.
template <typename T> T* Find(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class OptionsFormTest : public ::testing::Test {
protected:
    // LoadAll fills the catalog from the test data folder before any form reads it.
    OptionsFormTest()
    {
        m_file = m_dir.Path() / "Quillet.ini";
        m_store = std::make_unique<TSettingsStore>(m_file, TSettingsForm::PerUser);
        m_catalog.LoadAll();
    }
    // Builds a new context on each call, so a test can add the main window, document manager or
    // callbacks without affecting other tests. The context points at the fixture's members, so
    // replacing m_catalog or m_styles changes what the next form sees.
    TOptionsContext Context()
    {
        TOptionsContext context;
        context.store = m_store.get();
        context.catalog = &m_catalog;
        context.textStyles = &m_styles;
        context.dataFolders = {test::DataPath("../..")};
        return context;
    }
    // The store as another run of the program sees it.
    void Restart() { m_store = std::make_unique<TSettingsStore>(m_file, TSettingsForm::PerUser); }

    // Declared first, so the folder is created before, and destroyed after, the store that writes
    // into it.
    TTempDir m_dir;
    fs::path m_file;
    std::unique_ptr<TSettingsStore> m_store;
    TSchemeCatalog m_catalog{{test::DataPath("../..")}};
    TTextStyles m_styles;
};

// The form starts on Environment, and only that page exists until another is shown. Selecting a
// tree item switches both page and title. A start page passed to the constructor sets the title at
// once.
TEST_F(OptionsFormTest, TreeTitleAndPagesBuiltOnlyWhenShown)
{
    TOptionsForm form(Context());
    EXPECT_EQ(form.CurrentPage(), TOptionsPage::Environment);
    EXPECT_EQ(form.Title()->text(), "Environment");
    EXPECT_EQ(form.Tree()->topLevelItemCount(), 6);
    EXPECT_EQ(form.Tree()->topLevelItem(1)->childCount(), 2); // Display, Colors and Font
    EXPECT_NE(form.Page(TOptionsPage::Environment), nullptr);
    EXPECT_EQ(form.Page(TOptionsPage::UserActions), nullptr);
    form.Tree()->setCurrentItem(form.Tree()->topLevelItem(1)->child(1));
    EXPECT_EQ(form.CurrentPage(), TOptionsPage::ColorsAndFont);
    EXPECT_EQ(form.Title()->text(), "Colors and Font");

    TOptionsForm associations(Context(), TOptionsPage::FileAssociations);
    EXPECT_EQ(associations.Title()->text(), "File Associations");
}

// A failed check shows its message, switches to the page, resets the field
// and stores nothing at all.
TEST_F(OptionsFormTest, ValidationFailureLeavesTheStoreByteIdentical)
{
    // Seeds values through the store and flushes them, then keeps the file's bytes to compare
    // after each failed apply.
    m_store->WriteString("General", "TabStops", "4,8");
    m_store->WriteString("User Actions", "Action1Command", "make");
    ASSERT_TRUE(m_store->Flush());
    const std::string before = TTempDir::Read(m_file);

    TOptionsForm form(Context());
    // User Actions is shown first so that a page which would write is built. The unchanged file
    // then shows that the failed check stops every page, not just the invalid one.
    form.ShowPage(TOptionsPage::UserActions);
    form.ShowPage(TOptionsPage::CodeEditor);
    auto* page = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::CodeEditor));
    auto* tabStops = qobject_cast<QLineEdit*>(page->Control("TabStops"));
    EXPECT_EQ(tabStops->text(), "4,8");
    tabStops->setText("9,9");
    // Leaving the page before applying checks that the failure brings back the page with the bad
    // field.
    form.ShowPage(TOptionsPage::Environment);
    {
        // The answerer captures the message box text and caption instead of showing the box.
        TBoxAnswerer answerer;
        EXPECT_FALSE(form.ApplyChanges());
        ASSERT_EQ(answerer.texts.size(), 1u);
        EXPECT_EQ(answerer.texts[0], "Must be insert a comma separated increasing sequence of integers.");
        EXPECT_EQ(answerer.captions[0], "Quillet 4.1");
    }
    EXPECT_EQ(form.CurrentPage(), TOptionsPage::CodeEditor);
    // After the failure the field holds 9,17 rather than what was typed, and the file bytes are
    // unchanged.
    EXPECT_EQ(tabStops->text(), "9,17");
    EXPECT_EQ(TTempDir::Read(m_file), before);

    // The tab stops now hold a value the check accepts, so the only message comes from the
    // non-numeric indent.
    qobject_cast<QLineEdit*>(page->Control("BlockIndent"))->setText("abc");
    TBoxAnswerer answerer;
    EXPECT_FALSE(form.ApplyChanges());
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0], "\"abc\" is not a valid integer value.");
    EXPECT_EQ(TTempDir::Read(m_file), before);
}

// A page the user never opened stores nothing, so OK cannot wipe sections.
TEST_F(OptionsFormTest, PagesNeverShownStoreNothing)
{
    // Values for three pages that are never shown; after OK they must come back untouched.
    m_store->WriteString("Syntax Definition", "C++.def", "*.cc");
    m_store->WriteString("User Actions", "Action3Caption", "Build");
    m_store->WriteString("HexEditor", "LineSize", "32");
    ASSERT_TRUE(m_store->Flush());
    TOptionsForm form(Context());
    ASSERT_TRUE(form.ApplyChanges());
    Restart();
    EXPECT_EQ(m_store->ReadSection("Syntax Definition"), std::vector<std::string>{"C++.def"});
    EXPECT_EQ(m_store->ReadString("User Actions", "Action3Caption", ""), "Build");
    // Display was never shown, so its section is not even created.
    EXPECT_FALSE(m_store->SectionExists("Display"));
    // Environment is built with the form, so OK writes its values, and OnStartup is read back as
    // 1.
    EXPECT_EQ(m_store->ReadString("Global", "OnStartup", "none"), "1");
}

// One change on every page, stored with OK, is what the next run's dialog
// shows.
TEST_F(OptionsFormTest, EveryPageRoundTripsThroughARestart)
{
    {
        TOptionsForm form(Context());
        // Showing each page once builds all of them, so every page takes part in OK.
        for (int i = 0; i < kOptionsPageCount; ++i) {
            form.ShowPage(static_cast<TOptionsPage>(i));
        }
        auto* env = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Environment));
        qobject_cast<QCheckBox*>(env->Control("MultipleInstance"))->setChecked(true);
        Find<QRadioButton>(env, "OptTabsBottom")->setChecked(true);
        qobject_cast<QComboBox*>(env->Control("OnStartup"))->setCurrentIndex(3);
        auto* editor = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::CodeEditor));
        // The box is labelled as cursor beyond end of line, so ticking it stores LimitEOL as 0.
        // The ticked box comes back after the restart.
        qobject_cast<QCheckBox*>(editor->Control("LimitEOL"))->setChecked(true); // "Cursor beyond EOL"
        qobject_cast<QLineEdit*>(editor->Control("TabStops"))->setText("4");
        qobject_cast<QComboBox*>(editor->Control("OutFormat"))->setCurrentIndex(0);
        auto* display = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Display));
        qobject_cast<QLineEdit*>(display->Control("GutterWidth"))->setText("33");
        qobject_cast<QComboBox*>(display->Control("GutterStyle"))->setCurrentIndex(7);
        auto* margin = qobject_cast<TColorBox*>(display->Control("MarginColor"));
        // Replaces the color dialog. The hook sets the color and returns true as if the user
        // confirmed, so clicking the pick button needs no interaction.
        margin->OnPick = [](std::uint32_t& color) {
            color = 1u | (2u << 8) | (3u << 16); // RGB(1,2,3)
            return true;
        };
        margin->PickButton()->click();
        // The combo shows the color as eight hex digits: 1 | 2<<8 | 3<<16 is 0x030201, shown as
        // $00030201 and stored as decimal 197121.
        EXPECT_EQ(margin->Combo()->currentText(), "$00030201");
        auto* colors = static_cast<TOptionsColorsPage*>(form.Page(TOptionsPage::ColorsAndFont));
        // Colors apply to the selected style, so row 3 is picked before its foreground is set. The
        // same row must be selected again when reading back.
        colors->StyleList()->setCurrentRow(3);
        colors->Foreground()->SetColor(0x0000FF);
        Find<QLineEdit>(colors, "FontSize")->setText("13");
        auto* hex = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::HexEditor));
        // Index 2 of the line size combo is stored as 64.
        qobject_cast<QComboBox*>(hex->Control("LineSize"))->setCurrentIndex(2);
        auto* syntax = static_cast<TOptionsSyntaxPage*>(form.Page(TOptionsPage::SyntaxDefinition));
        ASSERT_GT(syntax->Definitions()->topLevelItemCount(), 1);
        // Unticks the first definition, gives the second new masks and picks a different default
        // definition.
        syntax->Definitions()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        syntax->Definitions()->topLevelItem(1)->setText(1, "*.one;*.two");
        syntax->DefaultDefinition()->setCurrentIndex(2);
        auto* actions = static_cast<TOptionsUserActionsPage*>(form.Page(TOptionsPage::UserActions));
        actions->List()->setCurrentItem(actions->List()->topLevelItem(13));
        actions->CommandBox()->setText("/usr/bin/make");
        // setText does not emit textEdited, so the signal is raised by hand, as a user's typing
        // would raise it.
        actions->CommandBox()->textEdited("/usr/bin/make");
        // Focus goes to the caption box first so that the command box can then gain focus and lose
        // it again.
        actions->CaptionBox()->setFocus();
        actions->CommandBox()->setFocus();
        actions->CaptionBox()->setFocus(); // focus leaves the command box: the caption follows it
        form.OkButton()->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
    }
    Restart();
    // The stored form of the ticked cursor-beyond-EOL box.
    EXPECT_EQ(m_store->ReadString("General", "LimitEOL", ""), "0");
    EXPECT_EQ(m_store->ReadString("Display", "MarginColor", ""), "197121");
    EXPECT_EQ(m_store->ReadString("Display", "GutterStyle", ""), "7");
    EXPECT_EQ(m_store->ReadString("HexEditor", "LineSize", ""), "64");
    // Tabs at the bottom are stored as position 0.
    EXPECT_EQ(m_store->ReadString("Global", "DocumentTabsPos", ""), "0");
    const TUserActionList stored = ReadUserActions(*m_store);
    EXPECT_EQ(stored[13].command, "/usr/bin/make");
    // The test expects the section to hold exactly 140 keys after the page stores it.
    EXPECT_EQ(m_store->ReadSection("User Actions").size(), 140u);

    // The next run rebuilds catalog and styles from the store before the dialog is made. Assigning
    // them to the fixture's members keeps the context's pointers valid.
    TSchemeCatalog reloaded{{test::DataPath("../..")}};
    reloaded.Load(*m_store);
    m_catalog = reloaded;
    TTextStyles styles;
    styles.ReadSettings(*m_store);
    m_styles = styles;
    TOptionsForm form(Context());
    for (int i = 0; i < kOptionsPageCount; ++i) {
        form.ShowPage(static_cast<TOptionsPage>(i));
    }
    auto* env = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Environment));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(env->Control("MultipleInstance"))->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(env, "OptTabsBottom")->isChecked());
    EXPECT_EQ(qobject_cast<QComboBox*>(env->Control("OnStartup"))->currentIndex(), 3);
    auto* editor = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::CodeEditor));
    EXPECT_TRUE(qobject_cast<QCheckBox*>(editor->Control("LimitEOL"))->isChecked());
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor->Control("TabStops"))->text(), "4");
    EXPECT_EQ(qobject_cast<QComboBox*>(editor->Control("OutFormat"))->currentIndex(), 0);
    auto* display = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Display));
    EXPECT_EQ(qobject_cast<QLineEdit*>(display->Control("GutterWidth"))->text(), "33");
    EXPECT_EQ(qobject_cast<TColorBox*>(display->Control("MarginColor"))->Combo()->currentText(), "$00030201");
    auto* colors = static_cast<TOptionsColorsPage*>(form.Page(TOptionsPage::ColorsAndFont));
    // The same style is selected again before its foreground is read.
    colors->StyleList()->setCurrentRow(3);
    EXPECT_EQ(colors->Foreground()->Color(), 0x0000FFu);
    EXPECT_EQ(Find<QLineEdit>(colors, "FontSize")->text(), "13");
    auto* hex = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::HexEditor));
    EXPECT_EQ(qobject_cast<QComboBox*>(hex->Control("LineSize"))->currentText(), "64");
    auto* syntax = static_cast<TOptionsSyntaxPage*>(form.Page(TOptionsPage::SyntaxDefinition));
    EXPECT_EQ(syntax->Definitions()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(syntax->Definitions()->topLevelItem(1)->text(1), "*.one;*.two");
    EXPECT_EQ(syntax->DefaultDefinition()->currentIndex(), 2);
    auto* actions = static_cast<TOptionsUserActionsPage*>(form.Page(TOptionsPage::UserActions));
    EXPECT_EQ(actions->Actions()[13].command, "/usr/bin/make");
    // The caption column shows the stored caption of the edited action.
    EXPECT_EQ(actions->List()->topLevelItem(13)->text(1), actions->Actions()[13].caption.c_str());
}

// Apply stores without accepting the dialog, and a later Cancel must not store the edit made after
// Apply.
TEST_F(OptionsFormTest, ApplyStoresAndCancelAfterwardsStoresNothingMore)
{
    TOptionsForm form(Context(), TOptionsPage::CodeEditor);
    auto* editor = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::CodeEditor));
    auto* indent = qobject_cast<QLineEdit*>(editor->Control("BlockIndent"));
    indent->setText("4");
    form.ApplyButton()->click();
    // Apply must not close the dialog with Accepted.
    EXPECT_TRUE(form.isVisible() || form.result() != QDialog::Accepted);
    indent->setText("6");
    form.CancelButton()->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    Restart();
    // Only the value present at Apply reaches the file.
    EXPECT_EQ(m_store->ReadString("General", "BlockIndent", ""), "4");
}

// OK reaches both views of every open text window and every binary window,
// and the main window's tab bar and Esc.
TEST_F(OptionsFormTest, OkAppliesToEveryOpenDocument)
{
    // Two new text documents come through the manager, and one fake binary window is added
    // straight to the MDI area.
    TQuilletMainForm main;
    auto* documents = new TDocumentManager(main);
    documents->SetSettingsStore(m_store.get());
    main.SetDocumentOpener(documents);
    main.show();
    documents->New();
    documents->New();
    auto* binary = new TFakeBinaryWindow;
    main.AddMdiChild(binary);
    // The binary window is not one of the manager's text forms.
    ASSERT_EQ(documents->Forms().size(), 2u);

    TOptionsContext context = Context();
    context.mainForm = &main;
    context.documents = documents;
    TOptionsForm form(context, TOptionsPage::Display);
    auto* display = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Display));
    qobject_cast<QLineEdit*>(display->Control("MarginPosition"))->setText("66");
    form.ShowPage(TOptionsPage::HexEditor);
    auto* hex = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::HexEditor));
    qobject_cast<QComboBox*>(hex->Control("OffsetDisplay"))->setCurrentIndex(2);
    form.ShowPage(TOptionsPage::ColorsAndFont);
    // Font size 0 is accepted and stored; the views draw the desktop's size.
    Find<QLineEdit>(form.Page(TOptionsPage::ColorsAndFont), "FontSize")->setText("0");
    form.ShowPage(TOptionsPage::Environment);
    auto* env = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Environment));
    qobject_cast<QCheckBox*>(env->Control("UseESCtoExit"))->setChecked(true);
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(m_store->ReadString("Color Scheme", "FontSize", ""), "0");
    // With font size 0 the views use the system fixed font's point size. pointSize gives -1 for a
    // font sized in pixels, so the check falls back to 10.
    const int desktopSize = QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSize();

    // Both Memo and Memo1 of each document get the new margin.
    for (TChildForm* document : documents->Forms()) {
        EXPECT_EQ(document->Memo().MarginPos(), 66);
        EXPECT_EQ(document->Memo1().MarginPos(), 66);
        EXPECT_EQ(document->Memo().EditorFont().pointSize(), desktopSize > 0 ? desktopSize : 10);
    }
    // The binary window was reached exactly once, with the chosen offset display index.
    EXPECT_EQ(binary->calls, 1);
    EXPECT_EQ(binary->applied.offsetDisplay, 2);
    EXPECT_TRUE(main.Options().useEscToExit);
    // Clears the modified state of every document before the main window is destroyed.
    for (TChildForm* document : documents->Forms()) {
        document->MemoSource().SetModified(false);
    }
}

// A user switched the tab bar off from the View menu; OK in Options, nothing
// touched, switched it on again: the pages show what the program uses now.
TEST_F(OptionsFormTest, PagesShowTheRunningTabBarAndOkKeepsIt)
{
    // Each case changes the tab bar through a View menu action and opens Options on Environment to
    // check what it shows. It then presses OK with nothing touched and checks that the running
    // place and the stored flag still match.
    TQuilletMainForm main;
    main.show();
    // UpdateCommands refreshes the actions' enabled and checked state before they are triggered.
    main.UpdateCommands();
    ASSERT_EQ(main.DocumentTabs().Place(), TDocumentTabs::TPlace::Top);
    QAction* top = main.CommandActions().Action("ViewTabsTop");
    QAction* bottom = main.CommandActions().Action("ViewTabsBottom");
    struct Case {
        const char* name;
        QAction* action;
        TDocumentTabs::TPlace place;
        bool tabs;
        bool atTop;
    };
    // When the tab bar is switched off, the tab box is cleared while the top radio button stays
    // selected.
    const Case cases[] = {
        {"switched off", top, TDocumentTabs::TPlace::None, false, true},
        {"moved to the bottom", bottom, TDocumentTabs::TPlace::Bottom, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.UpdateCommands();
        c.action->trigger();
        ASSERT_EQ(main.DocumentTabs().Place(), c.place);
        TOptionsContext context = Context();
        context.mainForm = &main;
        TOptionsForm form(context, TOptionsPage::Environment);
        auto* env = static_cast<TOptionsCatalogPage*>(form.Page(TOptionsPage::Environment));
        EXPECT_EQ(qobject_cast<QCheckBox*>(env->Control("DocumentTabs"))->isChecked(), c.tabs);
        EXPECT_EQ(Find<QRadioButton>(env, "OptTabsTop")->isChecked(), c.atTop);
        form.OkButton()->click();
        EXPECT_EQ(main.DocumentTabs().Place(), c.place);
        // Reading with a fallback of true shows that the false in the first case was actually
        // written.
        EXPECT_EQ(m_store->ReadBool("Global", "DocumentTabs", true), c.tabs);
    }
}

// Captions stored on the User Actions page reach the main window's commands,
// and a language change keeps them.
TEST_F(OptionsFormTest, StoredUserActionCaptionsReachTheMainWindow)
{
    TQuilletMainForm main;
    TOptionsContext context = Context();
    context.mainForm = &main;
    // The callback that OK runs after storing user actions. It copies captions from the store onto
    // the main window's commands.
    context.onUserActionsChanged = BindUserActionCaptions(main, *m_store);
    QAction* first = main.CommandActions().Action("ToolsUserAction1");
    QAction* third = main.CommandActions().Action("ToolsUserAction3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    // Before any change the command shows its default text.
    EXPECT_EQ(first->text(), "User Action 1");

    TOptionsForm form(context, TOptionsPage::UserActions);
    auto* actions = static_cast<TOptionsUserActionsPage*>(form.Page(TOptionsPage::UserActions));
    // Edits the first action's caption; setText alone would not emit textEdited.
    actions->List()->setCurrentItem(actions->List()->topLevelItem(0));
    actions->CaptionBox()->setText("Compile");
    actions->CaptionBox()->textEdited("Compile");
    form.OkButton()->click();
    EXPECT_EQ(first->text(), "Compile");
    EXPECT_EQ(first->statusTip(), "Compile");
    // Untouched actions keep their default text and tooltip.
    EXPECT_EQ(third->text(), "User Action 3");
    EXPECT_EQ(third->toolTip(), "User Action 3");
    // Reapplying the language rebuilds the command texts, and the stored caption must survive it.
    main.UpdateLanguage("");
    EXPECT_EQ(first->text(), "Compile");
    EXPECT_EQ(third->text(), "User Action 3");
}

} // namespace
} // namespace quillet
