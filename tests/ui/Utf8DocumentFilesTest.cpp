// Documents read into and written from a UTF-8 buffer through the real
// document manager: charset detection, byte-exact round trips of any file,
// the question before a save into a charset that cannot hold a character,
// and file names shown from the file system's UTF-8.
#include "app/ui/DocumentManager.h"
#include "app/ui/OpenDialog.h"
#include "app/ui/OptionsCatalogPage.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/RecentMenu.h"
#include "app/ui/SelectCodePageForm.h"
#include "app/ui/ShellUi.h"
#include "app/ui/StateCommandBindings.h"
#include "core/CharsetConversion.h"
#include "core/CodePages.h"
#include "core/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/SystemCodePageGuard.h"
#include "support/TempDir.h"
#include "text/ui/ChildForm.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>

#include <gtest/gtest.h>
#include <random>

namespace quillet {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using test::TBoxAnswerer;
using test::TTempDir;

class Utf8DocumentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = std::make_unique<TSettingsStore>(m_dir.Path() / "q.ini", TSettingsForm::PerUser);
        m_main = std::make_unique<TQuilletMainForm>();
        m_manager = new TDocumentManager(*m_main);
        m_manager->SetSettingsStore(m_store.get());
        m_main->SetDocumentOpener(m_manager);
        m_state = new TStateCommands(*m_main, *m_manager, *m_store);
        m_main->resize(800, 600);
        m_main->show();
    }
    void TearDown() override
    {
        for (TChildForm* form : m_manager->Forms()) {
            form->MemoSource().SetModified(false);
        }
        m_main.reset();
    }
    TChildForm* Open(const fs::path& file, int codePageIndex = 0)
    {
        TOpenRequest request;
        request.fileName = file.string();
        request.codePageIndex = codePageIndex;
        request.closeEmptyActive = true;
        return m_manager->CreateMDIChild(request) ? m_manager->ActiveForm() : nullptr;
    }
    // Saves the document as the user's Save does, agreeing to any question.
    void SaveUntouched(TChildForm& form)
    {
        TBoxAnswerer boxes({QMessageBox::Yes});
        form.MemoSource().SetModified(true);
        ASSERT_TRUE(m_manager->Save(form));
        EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? std::string() : boxes.texts[0].toStdString());
    }
    QString CodePageStatus() const { return m_main->StatusText(TQuilletMainForm::kPanelCodePage); }

    test::TSystemCodePageGuard m_utf8{kCpUtf8};
    test::TFallbackCodePageGuard m_fallback{kCpWindows1252};
    TTempDir m_dir;
    std::unique_ptr<TSettingsStore> m_store;
    std::unique_ptr<TQuilletMainForm> m_main;
    TDocumentManager* m_manager = nullptr;
    TStateCommands* m_state = nullptr;
};

// Lines of text joined with LF, each ending in a letter so that no trailing
// blank rule can touch them.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "x\n";
    }
    return text;
}

std::vector<std::string> RandomLines(std::mt19937& random, int count, bool validUtf8)
{
    static const std::vector<std::string> words = {"caf\xC3\xA9",
        "\xE2\x86\x92",
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA",
        "\xD0\xB6\xD1\x83\xD0\xBA",
        "\xE6\xBC\xA2\xE5\xAD\x97",
        "\xF0\x9F\x98\x80",
        "e\xCC\x81",
        "\t",
        " ",
        "plain"};
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        std::string line;
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k) {
            if (validUtf8) {
                line += words[random() % words.size()];
            } else {
                // Any byte but the control bytes that make a file binary and
                // the line ends.
                const int b = static_cast<int>(random() % 0xE0) + 0x20;
                line += b == 0x7F ? '\t' : static_cast<char>(b);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

// Any file, valid UTF-8 or not, marked or not, saves back byte for byte when
// untouched, and keeps every other line's bytes when one line is edited.
TEST_F(Utf8DocumentFilesTest, EveryFileRoundTripsByteForByte)
{
    std::mt19937 random(20261214);
    struct Case {
        const char* name;
        std::string mark;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"real UTF-8", "", RandomLines(random, 60, true)},
        {"real UTF-8 with a mark", "\xEF\xBB\xBF", RandomLines(random, 60, true)},
        {"random bytes", "", RandomLines(random, 60, false)},
        {"random bytes with a UTF-8 mark", "\xEF\xBB\xBF", RandomLines(random, 60, false)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = c.mark + Lines(c.lines);
        const fs::path file = m_dir.Write("corpus" + std::to_string(++n) + ".txt", bytes);
        TChildForm* form = Open(file);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->MemoSource().ReadOnly());
        SaveUntouched(*form);
        EXPECT_EQ(TTempDir::Read(file), bytes);

        std::vector<std::string> edited = c.lines;
        edited[7] = "\xC5\xBEluv";
        form->MemoSource().Lines().Put(7, edited[7] + "x");
        SaveUntouched(*form);
        const bool converted = form->CodePage() == GetCPIndex(kCpWindows1252);
        if (converted) {
            edited[7] = "\x9Eluv"; // the new line in the file's own charset
        }
        EXPECT_EQ(TTempDir::Read(file), c.mark + Lines(edited));
        form->close();
    }
}

// What a file is read as, what the status bar names, and that the document
// can be edited.
TEST_F(Utf8DocumentFilesTest, CharsetIsDetectedAndNamed)
{
    struct Case {
        const char* name;
        int fallback;
        std::string bytes;
        std::string firstLine;
        int codePage;
    };
    const Case cases[] = {
        {"ASCII", kCpWindows1252, "plain\n", "plain", kCpUtf8},
        {"UTF-8",
            kCpWindows1252,
            "caf\xC3\xA9 \xE2\x86\x92 \xC5\x81\xC3\xB3"
            "d\xC5\xBA, \xD0\xB6\xD1\x83\xD0\xBA, "
            "\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80\n",
            "caf\xC3\xA9 \xE2\x86\x92 \xC5\x81\xC3\xB3"
            "d\xC5\xBA, \xD0\xB6\xD1\x83\xD0\xBA, "
            "\xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80",
            kCpUtf8},
        {"Latin-1", kCpWindows1252, "caf\xE9\n", "caf\xC3\xA9", kCpWindows1252},
        {"Windows-1250",
            kCpWindows1250,
            "\xA3\xF3"
            "d\x9F\n",
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA",
            kCpWindows1250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TFallbackCodePageGuard fallback(c.fallback);
        TChildForm* form = Open(m_dir.Write("detect.txt", c.bytes));
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->MemoSource().Lines().GetRaw(0), c.firstLine);
        EXPECT_FALSE(form->MemoSource().ReadOnly());
        EXPECT_EQ(CodePageStatus(), " " + CodePageName(GetCPIndex(c.codePage)));
        form->close();
    }
    EXPECT_EQ(CodePageName(GetCPIndex(kCpUtf8)), "UTF_8");

    // A file read in the fallback can be reopened as UTF-8: its bytes then
    // stand in the buffer as they are, and go back so.
    const std::string broken = "caf\xC3\xA9 \xC3\n";
    TChildForm* form = Open(m_dir.Write("broken.txt", broken));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->CodePage(), GetCPIndex(kCpWindows1252));
    m_manager->OnSelectCodePage = [](int) {
        return std::optional<int>(GetCPIndex(kCpUtf8));
    };
    ASSERT_TRUE(m_manager->ReopenInOtherCodePage(*form));
    EXPECT_EQ(form->MemoSource().Lines().GetRaw(0), "caf\xC3\xA9 \xC3");
    EXPECT_EQ(CodePageStatus(), " UTF_8");
    SaveUntouched(*form);
    EXPECT_EQ(TTempDir::Read(form->FileName()), broken);
}

// Saving a UTF-8 buffer into a charset that cannot hold one of its
// characters asks first, naming the character and its line.
TEST_F(Utf8DocumentFilesTest, SaveIntoASingleByteCharsetNamesTheCharacterItLoses)
{
    test::TFallbackCodePageGuard fallback(kCpWindows1250);
    const std::string bytes = "ok\n\xA3\xF3"
                              "d\x9F\n";
    const fs::path file = m_dir.Write("cz.txt", bytes);
    TChildForm* form = Open(file);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->CodePage(), GetCPIndex(kCpWindows1250));
    form->MemoSource().Lines().Put(1,
        "\xE6\xBC\xA2 \xC5\x81\xC3\xB3"
        "d\xC5\xBA \xE2\x86\x92");
    form->MemoSource().SetModified(true);
    {
        TBoxAnswerer boxes({QMessageBox::No});
        EXPECT_FALSE(m_manager->Save(*form));
        ASSERT_EQ(boxes.texts.size(), 1u);
        const QString text = boxes.texts[0];
        EXPECT_TRUE(text.contains(QStringLiteral("2 characters"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"漢\" (U+6F22) on line 2"))) << text.toStdString();
        EXPECT_EQ(TTempDir::Read(file), bytes) << "nothing is written before the answer";
    }
    TBoxAnswerer boxes({QMessageBox::Yes});
    EXPECT_TRUE(m_manager->Save(*form));
    EXPECT_EQ(TTempDir::Read(file),
        "ok\n_ \xA3\xF3"
        "d\x9F _\n");
}

// A name that is not ASCII reaches the caption, the tab, the window list and
// the recent list as it is, nothing replaced.
TEST_F(Utf8DocumentFilesTest, FileNamesAreShownFromTheirUtf8Bytes)
{
    const QString name = QStringLiteral("Łódź 漢字.txt");
    const fs::path file = m_dir.Write(name.toStdString(), "text\n");
    TChildForm* form = Open(file);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(m_main->windowTitle().contains(name)) << m_main->windowTitle().toStdString();
    EXPECT_TRUE(form->windowTitle().contains(name)) << form->windowTitle().toStdString();
    bool inTab = false;
    for (QTabBar* bar : m_main->findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            inTab = inTab || bar->tabText(i).contains(name);
        }
    }
    EXPECT_TRUE(inTab);
    EXPECT_EQ(m_state->Recent().FileAction(0)->text(), QStringLiteral("&0 ") + name);
    bool inWindowList = false;
    for (QMenu* menu : m_main->findChildren<QMenu*>()) {
        emit menu->aboutToShow();
        for (QAction* action : menu->actions()) {
            inWindowList = inWindowList || action->text() == QStringLiteral("&1 ") + FromFileName(file.string());
        }
    }
    EXPECT_TRUE(inWindowList);
    EXPECT_TRUE(FromFileName(file.string()).endsWith(QStringLiteral("/") + name));
}

// The open dialog's code page list starts at the system code page: UTF-8.
TEST_F(Utf8DocumentFilesTest, OpenDialogStartsAtUtf8)
{
    EXPECT_EQ(SystemCodePageEntry(), GetCPIndex(kCpUtf8));
    TOpenDialog dialog(m_main.get(), TOpenDialog::TMode::Open, "All files (*.*)|*.*", SystemCodePageEntry());
    EXPECT_EQ(dialog.CodePageList().currentText(), "UTF_8");
}

// The Environment page offers the system code page: automatic, or a
// single-byte charset stored by its identifier for the next start.
TEST_F(Utf8DocumentFilesTest, EnvironmentPageChoosesTheSystemCodePage)
{
    m_store->WriteString("Global", "SystemCodePage", "cp1250");
    TOptionsCatalogPage page(TOptionsPage::Environment, *m_store);
    auto* list = page.findChild<QComboBox*>(QStringLiteral("OptSystemCodePage"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemData(0).toString(), QString());
    EXPECT_EQ(list->currentText(), CodePageName(GetCPIndex(kCpWindows1250)));
    for (int i = 1; i < list->count(); ++i) {
        EXPECT_TRUE(IsSingleByteCP(GetCPFromID(list->itemData(i).toString().toStdString())));
    }
    QString error;
    list->setCurrentIndex(list->findText(CodePageName(GetCPIndex(kCpKoi8R))));
    ASSERT_TRUE(page.Store(*m_store, error));
    EXPECT_EQ(m_store->ReadString("Global", "SystemCodePage", "?"), "KOI8-R");
    list->setCurrentIndex(0);
    ASSERT_TRUE(page.Store(*m_store, error));
    EXPECT_EQ(m_store->ReadString("Global", "SystemCodePage", "?"), "");
}

// Every entry of the code page list, asked for when opening: the text comes
// into the UTF-8 buffer editable, saves back to the same bytes, and survives
// a reopen in another code page and back.
TEST_F(Utf8DocumentFilesTest, EveryAskedCodePageRoundTripsThroughTheWindow)
{
    std::string high; // every printable byte of a single-byte charset
    for (int b = 0x20; b < 0x100; ++b) {
        high += b == 0x7F ? 'x' : static_cast<char>(b);
    }
    const std::string unicode = "caf\xC3\xA9 \xC5\x81\xC3\xB3"
                                "d\xC5\xBA \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80";
    for (int index = 1; index < kCodePageCount; ++index) {
        const int cp = GetCodePage(index);
        SCOPED_TRACE(GetIDFromCP(cp));
        const bool singleByte = IsSingleByteCP(cp);
        const std::string text = "line one\n"
            + (singleByte ? ConvertCharset(high, cp, kCpUtf8, TConversionMode::Buffer).bytes : unicode) + "\n";
        const std::string bytes =
            std::string(ByteOrderMark(cp)) + ConvertCharset(text, kCpUtf8, cp, TConversionMode::Buffer).bytes;
        const fs::path file = m_dir.Write("every " + std::to_string(index) + ".txt", bytes);

        TChildForm* form = Open(file, index);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->CodePage(), index);
        EXPECT_EQ(form->MemoSource().SaveToText(), text);
        EXPECT_FALSE(form->MemoSource().ReadOnly());
        SaveUntouched(*form);
        EXPECT_EQ(TTempDir::Read(file), bytes);

        int reopenAs = GetCPIndex(kCpIso8859_5);
        m_manager->OnSelectCodePage = [&](int) {
            return std::optional<int>(reopenAs);
        };
        ASSERT_TRUE(m_manager->ReopenInOtherCodePage(*form));
        EXPECT_EQ(form->CodePage(), reopenAs);
        reopenAs = index;
        ASSERT_TRUE(m_manager->ReopenInOtherCodePage(*form));
        EXPECT_EQ(form->MemoSource().SaveToText(), text);
        EXPECT_FALSE(form->MemoSource().ReadOnly());
        form->close();
    }
}

} // namespace
} // namespace quillet
