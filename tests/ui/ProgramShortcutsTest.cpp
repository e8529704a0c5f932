// Every key of the program's window has one owner at a time: two enabled
// actions sharing a key in one window make the toolkit run neither.
#include "app/CommandTable.h"
#include "app/ui/BinaryDocuments.h"
#include "app/ui/DocumentManager.h"
#include "app/ui/ProgramWindow.h"
#include "app/ui/QuilletMainForm.h"
#include "core/SettingsStore.h"
#include "platform/fake/FakeClipboard.h"
#include "support/BoxAnswerer.h"
#include "support/TempDir.h"
#include "text/ui/ChildForm.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <set>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::TTempDir;

// Swallows every shortcut the toolkit resolves (so no command runs while the
// keys are tried) and keeps the keys it found ambiguous.
class TShortcutProbe : public QObject {
public:
    // Installed on the application, the probe sees shortcut events for every widget. The
    // destructor removes it, so the filter ends with the probe.
    TShortcutProbe() { qApp->installEventFilter(this); }
    ~TShortcutProbe() override { qApp->removeEventFilter(this); }
    std::set<QString> ambiguous;

protected:
    // Returns true for every shortcut event, so no command runs while keys are tried. An ambiguous
    // one is recorded as the key plus the receiving object's name. All other events pass on.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut) {
            return false;
        }
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        if (shortcut->isAmbiguous()) {
            ambiguous.insert(
                shortcut->key().toString() + QStringLiteral(" (") + watched->objectName() + QStringLiteral(")"));
        }
        return true;
    }
};

// Gathers the first key of every non-empty sequence held by the window's actions and shortcut
// objects. The set drops duplicates, so a key shared by several owners is pressed only once.
std::set<int> KeysOfActions(QWidget& window)
{
    std::set<int> keys;
    const auto add = [&keys](const QList<QKeySequence>& sequences) {
        for (const QKeySequence& sequence : sequences) {
            if (!sequence.isEmpty()) {
                keys.insert(sequence[0].toCombined());
            }
        }
    };
    for (QAction* action : window.findChildren<QAction*>()) {
        add(action->shortcuts());
    }
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
        add(shortcut->keys());
    }
    return keys;
}

class ProgramShortcutsTest : public ::testing::Test {
protected:
    // The window must be shown and active before any key is pressed, since window shortcuts only
    // reach an active window.
    void SetUp() override
    {
        SetGlobalSettings(std::make_unique<TSettingsStore>(fs::path{}, TSettingsForm::PerUser));
        TProgramSetup setup;
        setup.clipboard = &m_clipboard;
        setup.dataFolders = {test::DataPath("../..")};
        m_program = std::make_unique<TProgramWindow>(setup);
        Form().resize(1000, 700);
        Form().show();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
        // A dialog some key opens directly is closed again.
        QObject::connect(&m_closer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        // Every 20 ms the timer rejects whatever modal dialog has become active.
        m_closer.start(20);
    }
    // Clears the modified flags so that destroying the program meets no unsaved document, and
    // destroys it before the fixture's other members.
    void TearDown() override
    {
        for (TChildForm* form : m_program->Documents().Forms()) {
            form->MemoSource().SetModified(false);
        }
        m_program.reset();
    }
    TQuilletMainForm& Form() { return m_program->Form(); }
    // Keys go where the user has focus; with no focused widget, the main form gets them.
    QWidget* FocusOrForm()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr ? focus : &Form();
    }
    bool Open(const fs::path& file, bool asBinary = false)
    {
        TOpenRequest request;
        request.fileName = file.string();
        request.asBinary = asBinary;
        return m_program->Documents().CreateMDIChild(request);
    }
    // Presses every key some action of the window owns, with the focus where
    // the user has it, and returns the keys that found more than one owner.
    std::set<QString> AmbiguousKeys()
    {
        // Refreshes enabled states and drains pending events before the probe starts, so the keys
        // meet the window's current commands.
        Form().UpdateCommands();
        QCoreApplication::processEvents();
        TShortcutProbe probe;
        for (const int combined : KeysOfActions(Form())) {
            // Splits the combined int back into key and modifiers for keyClick.
            const QKeyCombination key = QKeyCombination::fromCombined(combined);
            QTest::keyClick(FocusOrForm(), key.key(), key.keyboardModifiers());
        }
        return probe.ambiguous;
    }

    TTempDir m_dir;
    TFakeClipboard m_clipboard;
    QTimer m_closer;
    std::unique_ptr<TProgramWindow> m_program;
};

TEST_F(ProgramShortcutsTest, NoKeyHasTwoOwnersInAnyWindowState)
{
    // Answers any message box a key raises.
    test::TBoxAnswerer boxes;
    EXPECT_TRUE(AmbiguousKeys().empty()) << "no document";

    ASSERT_TRUE(Open(m_dir.Write("one.txt", "one\n")));
    ASSERT_TRUE(Open(m_dir.Write("two.cpp", "int two;\n")));
    // Opening both panels brings their commands into play as well.
    for (const char* panel : {"ViewResultWindow", "ViewProjectTree"}) {
        Form().Commands().Execute(panel);
    }
    for (const QString& key : AmbiguousKeys()) {
        ADD_FAILURE() << "text documents: " << key.toStdString();
    }

    // The binary document becomes the active one before the keys are tried again.
    ASSERT_TRUE(Open(m_dir.Write("three.bin", std::string("\x01\x02", 2)), true));
    ASSERT_NE(m_program->Binaries().Active(), nullptr);
    for (const QString& key : AmbiguousKeys()) {
        ADD_FAILURE() << "binary document: " << key.toStdString();
    }
}

// The key a user reported dead: Ctrl+W closes the active window.
TEST_F(ProgramShortcutsTest, CtrlWClosesTheActiveDocument)
{
    ASSERT_TRUE(Open(m_dir.Write("one.txt", "one\n")));
    ASSERT_TRUE(Open(m_dir.Write("two.bin", std::string("\x01\x02", 2)), true));
    Form().UpdateCommands();
    // The binary window was opened last and is active, so the first Ctrl+W closes it and leaves
    // the text document.
    QTest::keyClick(FocusOrForm(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_program->Binaries().Forms().size(), 0u);
    ASSERT_EQ(m_program->Documents().Forms().size(), 1u);
    // Commands are refreshed for the text document, now active, before the second press.
    Form().UpdateCommands();
    QTest::keyClick(FocusOrForm(), Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_program->Documents().Forms().empty());
}

} // namespace
} // namespace quillet
