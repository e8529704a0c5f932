// Process entry: the start-up steps in their order, then the main window's
// event loop.
#include "app/CommandLine.h"
#include "app/InstanceHandover.h"
#include "app/MimeAppsAssociations.h"
#include "app/OpenFilesMessage.h"
#include "app/ui/DocumentOpeners.h"
#include "app/ui/ExitAfterPaint.h"
#include "app/ui/FaultGuard.h"
#include "app/ui/ProgramWindow.h"
#include "app/ui/QuilletMainForm.h"
#include "app/ui/ShellUi.h"
#include "core/CodePages.h"
#include "core/DocumentPrefetch.h"
#include "core/SettingsStore.h"
#include "core/Translations.h"
#include "platform/UserPaths.h"
#include "platform/qt/LocalInstanceChannel.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtPrimarySelection.h"
#include "text/ui/MemoStyles.h"

#include <QApplication>
#include <QLocale>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <string>

using namespace quillet;

namespace {

// Files smaller than this load in a few milliseconds: not worth a thread.
constexpr std::uintmax_t kPrefetchMinBytes = 8u << 20;

std::vector<std::string> Arguments(int argc, char** argv)
{
    // argv after QApplication took its own options; kept as the file
    // system's bytes.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

// The locale's codeset: the C library's when the locale is installed, else
// the one its name in the environment gives (LC_ALL, LC_CTYPE, LANG).
std::string LocaleCharset()
{
    if (std::setlocale(LC_CTYPE, "") != nullptr) {
        if (const char* codeset = nl_langinfo(CODESET); codeset != nullptr) {
            return codeset;
        }
    }
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return std::string(LocaleCodeset(value));
        }
    }
    return {};
}

// The system code page from QUILLET_CODEPAGE, the "SystemCodePage" setting
// or the locale (its codeset: UTF-8 or not), and the language's single-byte
// code page that files which are not valid UTF-8 are read in.
void ChooseCodePage()
{
    const char* env = std::getenv("QUILLET_CODEPAGE");
    const std::optional<std::string_view> envValue =
        env != nullptr ? std::optional<std::string_view>(env) : std::nullopt;
    const std::string localeName = QLocale::system().name().toStdString();
    const std::string setting = Settings().ReadString("Global", "SystemCodePage", "");
    SetSystemCodePage(ChooseSystemCodePage(envValue, localeName, setting, LocaleCharset()));
    SetFallbackCodePage(LanguageCodePage(localeName));
}

} // namespace

int main(int argc, char** argv)
{
    TGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillet"));
    QApplication::setApplicationVersion(QStringLiteral("4.1"));
    QApplication::setOrganizationName(QStringLiteral("Norvane"));
    const std::vector<std::string> arguments = Arguments(argc, argv);
    const TUserPaths paths;

    const std::filesystem::path program = ToFileName(QCoreApplication::applicationFilePath());
    SetGlobalSettings(ChooseSettingsStore(program, paths.SettingsFile()));
    TMimeAppsAssociations associations(paths.ConfigHome() / "mimeapps.list", std::string(kDesktopId), Settings());

    // Releasing the file associations is a run of its own, with no window.
    if (arguments.size() == 1 && SwitchPassed(arguments, "removefromregistry")) {
        std::string error;
        if (associations.ReleaseAll(error)) {
            return 0;
        }
        std::fprintf(stderr, "quillet: %s\n", error.c_str());
        ShowMessage(nullptr, QMessageBox::Critical, FromUtf8(error));
        return 1;
    }

    ChooseCodePage();
    Translator().SetLanguageFolders({paths.DataFolder() / "Languages", program.parent_path() / "Languages"});

    std::error_code ec;
    const std::string startDirectory = MakeStartDirectory(std::filesystem::current_path(ec).string());

    TLocalInstanceChannel channel(TLocalInstanceChannel::DefaultSocketPath(paths.RuntimeFolder().string()),
        kOpenFilesIdentifier,
        kOpenFilesMaxText);
    {
        TInstanceHandover handover(channel, Settings());
        if (handover.AlreadyRunning(arguments, startDirectory)) {
            return 1;
        }
        if (!handover.Error().empty()) {
            ShowMessage(nullptr, QMessageBox::Critical, FromUtf8(handover.Error()));
        }
        if (handover.ShouldListen()) {
            std::string error;
            if (!channel.Listen(error)) {
                std::fprintf(stderr, "quillet: later starts cannot reach this instance: %s\n", error.c_str());
            }
        } else {
            channel.Release();
        }
    }

    // A large file named first (before any switch that may make it a hex
    // document) is read on a second thread while the window is built;
    // opening it takes those bytes if the file is still the same.
    if (!arguments.empty() && !IsSwitchArgument(arguments.front())) {
        PrefetchDocument(arguments.front(), kPrefetchMinBytes);
    }

    // Shared by every document; declared before the main window so it
    // outlives the window and its documents.
    TQtClipboard clipboard(FromSystemText, ToSystemText);
    TQtPrimarySelection primarySelection(FromSystemText, ToSystemText);
    if (TQtPrimarySelection::IsSupported()) {
        SetPrimarySelection(&primarySelection);
    }
    TProgramSetup setup;
    setup.clipboard = &clipboard;
    setup.dataFolders = {paths.DataFolder(), program.parent_path()};
    setup.associations = &associations;
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    setup.desktopEntry = FindDesktopEntry(kDesktopId, paths.DataHome(), dataDirs != nullptr ? dataDirs : "");
    TProgramWindow window(setup);
    TQuilletMainForm& form = window.Form();
    std::unique_ptr<TLoggingDocumentOpener> testLog;
    if (const char* logFile = std::getenv("QUILLET_TEST_OPEN_LOG"); logFile != nullptr && *logFile != '\0') {
        testLog = std::make_unique<TLoggingDocumentOpener>(logFile);
        form.SetDocumentOpener(testLog.get());
    }
    channel.SetHandler([&form](std::string_view message) {
        return form.WMCopyData(message);
    });

    TExitAfterPaint::InstallWhenAsked();
    form.show();
    form.RunStartup(arguments, startDirectory);
    DropPrefetchedDocument(); // not opened as a text document after all
    const int result = QApplication::exec();
    channel.SetHandler(nullptr);
    SetPrimarySelection(nullptr);
    Settings().Flush();
    return result == 0 ? 0 : result;
}
